// What the story does to the overland maps: a town turned into its changed
// form and back, inner links between worlds opened and closed, a gate on a
// world border built or pulled down, a mountain pass opened or closed.
//
// Each rewrite works on the live map (gWorldMap) when the world concerned is
// the one being played, else on that world's stored map, and writes a
// cell's terrain, overlay and tile together so that nothing has to be tiled
// again. World numbers are 1-based, as the event scripts give them; a number
// outside 1-4, a town that does not exist or a cell off its map changes
// nothing.
#pragma once

// The town's changed flag := changed; its cells show the changed town (72, or
// the block 73-76) or the normal one (40, or 40, 62, 63, 64). A hidden town
// keeps its tiles until it is revealed: only terrain and overlay change.
void RewriteTownOnMap(int townIndex, int changed);

// The kind-4 link between worlds a and b, on both maps: 77 when open, plain
// ground when closed. A side without such a link is left alone.
void SetInnerLinkOpen(int worldA, int worldB, int open);
// The kind-5 link between a and b, on both maps: the open or the closed mark
// of the side of the world it stands on.
void SetMarkedLinkOpen(int worldA, int worldB, int open);
// World a's gate toward b (a kind-3 edge link on the side that closes it):
// built with its side pieces, or pulled down to plain ground with the sides
// back to sea. Building a built gate or pulling down an open one leaves the
// side cells as they are.
void SetGateClosed(int worldA, int worldB, int closed);
// World a's mountain pass toward b (a kind-2 edge link on the side that
// closes it): mountain when closed, plain ground when open.
void SetMountainPassClosed(int worldA, int worldB, int closed);
