// Movement on the overland map: the step rule of a cell, crossings into the
// neighbouring worlds through open edge passages and inner links, the town
// and dungeon entrances under the party, entering them, and the edits that
// reveal hidden sites and lay path marks and bridges.
#pragma once

#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

// One step in a StepDirection (command codes 0-3).
void RunOverlandMove(int direction);
// What the overland cell under the party holds (a town, a dungeon entrance
// or the link to the joining dungeon, else nothing), noted in the field
// state as a step onto it notes it. Whatever puts the party on the map
// without a step (a warp, a retreat's step back, the escape, the boarding
// of the bridge) calls it too, so that the top bar, the site hint and the
// pointer's enter box know the cell from the first frame. The hidden town
// placed under the party does not: it waits for the next step.
void NoteSiteUnderParty();
// Act, ascend or descend (codes 16, 17, 18): enters the town or dungeon
// under the party; 17 does nothing here.
void RunOverlandAct(int code);

// The step rule of the current map: tiles of water, mountains, the sea
// border set and the gate parts need a path mark (overlay 37) or a bridge
// (38). Off the map: 0.
int IsOverlandCellPassable(int x, int y);
// The same rule on a tile and overlay.
int IsOverlandTilePassable(int tile, int overlay);
// The rule for the cell a border crossing arrives on, on the partner's map:
// water and the sea border set without a path mark or bridge, mountains
// (their variants too) and gate parts block.
int IsArrivalTilePassable(int tile, int overlay);

// 1 and the index when a town (dungeon entrance) of the current world
// covers the cell: a 2 x 2 block on the map, else a record at exactly that
// cell.
int FindTownAt(int x, int y, int* index);
int FindDungeonEntranceAt(int x, int y, int* index);
// 1 and the 1-based partner world when the cell is the current world's open
// link to the joining dungeon (tile 1128), or an open inner link (tiles
// 1130-1133), of a link slot with a partner.
int FindFinalDungeonLinkAt(int x, int y, int* partner);
int FindInnerWorldLinkAt(int x, int y, int* partner);

// The current world's link slot on a side (LinkSlot order north, south,
// west, east) when it is an open edge passage: a partner, an edge kind, and
// neither it nor the partner's opposite slot flagged. The partner's world
// index (0-3) and its opposite slot go out. Null otherwise, and always in a
// world without link slots (the other world).
const WorldLink* OpenEdgeLink(int side, int* partnerWorld, const WorldLink** partnerSlot);

// A cell beyond the border of the current map as the neighbouring world
// shows it: 1 and its stored cell when (x, y) lies beyond exactly one
// border, that border is an open edge passage, and the coordinate wrapped
// onto the partner's map lies on it; 0 for corners, closed borders and
// anything outside the partner's map.
int ReadBeyondBorderCell(int x, int y, WorldCell* out);

// Revealing a hidden site (sensing, map effects): the block cells get the
// codes of the dungeon kind or town type.
void RevealDungeonEntrance(int dungeon);
void RevealTown(int town);
// The story's hidden town: placed at the party's overland position, or
// hidden again and taken off the map.
void PlaceHiddenTown();
void RemoveHiddenTown();
// Overlay marks of the map effects; 1 when the cell's tile allowed it.
int MarkTile49To64At(int x, int y);
int MarkTile65To119At(int x, int y);
int MarkPathAt(int x, int y);
int MakeBridgeAt(int x, int y);
