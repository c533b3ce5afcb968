// Carving one dungeon floor and what sits on it: the open space (a random
// walk, two walks for a floor met twice, a cave mirrored in both axes, the
// labyrinth of the reserved floors), the pockets behind locked doors and
// sealed gates, and the finishing passes of a dungeon (chests, traps, pits,
// warps, the labyrinth's way back).
//
// Everything draws from the game's one stream in the order the dungeon
// generator calls it. Cells carry area tags: 1 and 2 the floor's two areas,
// 11 and 12 the pockets behind a barrier reached from area 1 or 2.
// Directions: 0 y + 1, 1 x - 1, 2 y - 1, 3 x + 1. A random interior cell is
// x = Rand() % (width - 2) + 1, then y = Rand() % (height - 2) + 1.
#pragma once

// Barrier kinds.
inline constexpr int kBarrierGate = 0;
inline constexpr int kBarrierDoor = 1;
inline constexpr int kNoReservedFloor = 30;

// --- Cell tests (no side effects) ---------------------------------------------------

// The cell `distance` steps away lies at least `margin` cells inside the floor.
int DungeonStepTest(int dungeon, int floor, int direction, int distance, int x, int y, int margin);
// The cell is floor, not beside a placed door or gate, and blocking it would
// not cut its open neighbours apart.
int DungeonNonCuttingTest(int dungeon, int floor, int x, int y);
// The cell is floor, not beside a placed door or gate, and two of its open
// 4-neighbours lie in a line or a corner.
int DungeonPassageTest(int dungeon, int floor, int x, int y);
// The cell is the placed door's or the placed gate's chest.
int IsBarrierChestCell(int dungeon, int floor, int x, int y);

// --- Carvers ----------------------------------------------------------------------------

// A random walk from (x, y) to three fifths of the cells (route state 0 or
// 1), or two areas of two fifths each that no floor cell joins (state 2).
// 1, or -1 when the second area finds no room. *endX, *endY: where it ended.
int CarveWalkFloor(int dungeon, int floor, int x, int y, int* endX, int* endY, int routeState);
// A walk over a quarter of the cells crossing both middle lines, mirrored in
// both axes. 1.
int CarveMirroredCave(int dungeon, int floor, int x, int y, int* endX, int* endY);
// The labyrinth of floors d and d + 1: twenty crosses joined by 40 links of
// list 1, entry 11 leading to floor d + 2 (its target cell is the exit).
// 1, or -1 when a cross finds no room within its bound.
int BuildLabyrinthFloors(int dungeon, int floorD, int x, int y, int* exitX, int* exitY);

// --- Barriers ---------------------------------------------------------------------------

// A pocket of rock cells dug from a chest site, opened by a locked door (kind
// 1) or a sealed gate (kind 0) onto area `tag` or else the other area. 1 on
// success; -1 when the barrier's record cannot take one or no pocket fits.
int PlaceBarrierPocket(int kind, int dungeon, int floor, int tag);

// --- Finishing passes of a dungeon ----------------------------------------------------

// The labyrinth's way back: a link cell on floor d + 2 leading to a stair of
// floor d. 1, or -1 when no cell fits (the dungeon fails).
int LinkReservedFloors(int dungeon);
void PlaceBarrierChests(int dungeon);
void PlaceTreasureChests(int dungeon);
void PlaceTraps(int dungeon);
void PlacePits(int dungeon);
void PlaceWarps(int dungeon);
void PlaceSecondBarrierChest(int dungeon);
