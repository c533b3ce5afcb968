// The points where a world joins its neighbours: edge links, passages at a
// map border lined up with the partner world's opposite border, and inner
// links, single cells inside the land.
//
// Link kinds: 1 open edge passage, 2 edge passage closed by a mountain on
// its origin side, 3 edge passage with a gate on its origin side, 4 inner
// link without a mark, 5 inner link with a mark cell.
#pragma once

// Places the current world's edge links (kinds 1-3) on its land mass. 1, or
// -1 when one of them finds no plain cell close enough to its border (the
// land mass is then rejected).
int PlaceEdgeLinks();
// Places the current world's inner links (kinds 4 and 5). 1, or -1 when one
// finds no cell whose whole neighbourhood is plain.
int PlaceInnerLinks();
