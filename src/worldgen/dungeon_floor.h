// The cells of dungeon floors: every read and write of a cell by (dungeon,
// floor, x, y), the questions the field, the battle and the events ask of a
// cell, the flood fills and counts of the generator, and the tiling that
// turns cell codes into the two picture layers of the dungeon view.
//
// Coordinates are (x, y) = (column, row); a dungeon, floor or cell that does
// not exist reads as rock (0) and takes no write, so no caller can reach
// outside a floor.
#pragma once

#include "worldgen/dungeon_records.h"

// --- Floors ---------------------------------------------------------------------

// The floor record and its cells; null when the dungeon or floor does not exist.
DungeonFloorData* GetDungeonFloorData(int dungeon, int floor);
DungeonFloor* GetDungeonFloor(int dungeon, int floor);
// A cell; null outside the floor.
DungeonCell* GetDungeonCellRecord(int dungeon, int floor, int x, int y);

// --- Cell access ------------------------------------------------------------------

// The code of a cell; 0 outside the floor (both names answer the same).
int GetDungeonCell(int dungeon, int floor, int x, int y);
int ReadDungeonCellSafe(int dungeon, int floor, int x, int y);
// Stores the code and returns the old one (no re-tiling); 0 and nothing
// stored outside the floor.
int SwapDungeonCell(int code, int dungeon, int floor, int x, int y);
// Stores the code, re-tiles the cell and, when its overlay is set, sets the
// overlay to the new object tile.
void SetDungeonCellAndRetile(int dungeon, int floor, int x, int y, int code, int variants);
void CloseDungeonGate(int dungeon, int floor, int x, int y);  // code 7
// Code 8, then the four neighbours re-tiled (left, above, right, below).
void OpenDungeonGate(int dungeon, int floor, int x, int y);
void SetDungeonCellTreasure96(int dungeon, int floor, int x, int y);  // no re-tiling

// One code test each.
int IsDungeonCellRock(int dungeon, int floor, int x, int y);         // 0
int IsDungeonCellStairsUp(int dungeon, int floor, int x, int y);     // 2 or 4
int IsDungeonCellStairsDown(int dungeon, int floor, int x, int y);   // 3 or 4
int IsDungeonCellEntrance(int dungeon, int floor, int x, int y);     // 5
int IsDungeonCellSolid6(int dungeon, int floor, int x, int y);       // 6
int IsDungeonCellClosedGate(int dungeon, int floor, int x, int y);   // 7
int IsDungeonCellLink(int dungeon, int floor, int x, int y);         // 9
int IsDungeonCellWarpUnseen(int dungeon, int floor, int x, int y);   // 10
int IsDungeonCellWarpSeen(int dungeon, int floor, int x, int y);     // 11
// Hidden trap of kind 1-5 (codes 16-20) and revealed trap (21-25).
int IsDungeonCellTrapUnseen(int kind, int dungeon, int floor, int x, int y);
int IsDungeonCellTrapSeen(int kind, int dungeon, int floor, int x, int y);
int IsDungeonCellLockedDoor(int dungeon, int floor, int x, int y);   // 32
int IsDungeonCellPitUnseen(int dungeon, int floor, int x, int y);    // 48
int IsDungeonCellPit(int dungeon, int floor, int x, int y);          // 49
int IsDungeonCellTreasure64(int dungeon, int floor, int x, int y);   // 64
int IsDungeonCellTreasure80(int dungeon, int floor, int x, int y);   // 80
int IsDungeonCellTreasure96(int dungeon, int floor, int x, int y);   // 96

// The codes of the 3 x 3 block around (x, y), row by row from the top-left;
// cells outside the floor take the centre's code.
void GetDungeonNeighbourhood(int out[9], int dungeon, int floor, int x, int y);

// --- Counts and floods ----------------------------------------------------------------

// The cells with that code (or area tag); with countFlag 0 the count divided
// by the cell count.
int CountFloorCellsByCode(int dungeon, int floor, int code, int countFlag);
int CountFloorCellsByTag(int dungeon, int floor, int tag, int countFlag);
// From (x, y), every 4-connected cell holding `from` gets `to`; with tag not
// -1 both tags of each such cell become tag. Nothing when (x, y) does not
// hold `from`.
void FloodReplaceFloorCells(int dungeon, int floor, int x, int y, int from, int to, int tag);
// The same for every cell of the floor, connected or not.
void ReplaceFloorCellCode(int dungeon, int floor, int from, int to, int tag);
// Every cell whose area tag is `from` gets `to` (the second tag stays).
void RetagFloorCells(int dungeon, int floor, int from, int to);

// Whether (x, y) lies outside the pocket of the floor's placed door (kind 1)
// or sealed gate (kind 0): 1 when the open cells reached from the barrier's
// chest without crossing the barrier do not include it, 0 when they do, -1
// when that barrier is not placed.
int IsOutsideBarrier(int kind, int dungeon, int floor, int x, int y);

// For the placed door (kind 1) or sealed gate (kind 0) of the floor, the
// first of its neighbours above (facing 1), below (3), left (0) and right (2)
// that is not rock and lies outside the barrier. In a tower's deepest floor a
// down stair found so is replaced by its first neighbour that is floor, a
// chest (64) or a hidden trap (or its last neighbour). 1, or -1 when the
// barrier is not placed or no neighbour qualifies.
int FindFreeCellBesideBarrier(int kind, int dungeon, int floor, int* x, int* y, int* facing);

// The land name of a dungeon's entrance on the current world map (for a
// dungeon inside a town, the town's position): the special area beside it,
// else the name of its region. Null when there is none.
const char* GetDungeonEntranceLandName(int dungeon);

// --- Tiling ---------------------------------------------------------------------------

// The edge tile (2-48, 14 by default) of a 3 x 3 block of codes; codes 0, 6
// and 7 are solid. With a dungeon (>= 0), variants set and no gate in the
// block, the tile may become one of the variant tiles (1000-1017), drawn from
// the game's stream.
int ChooseDungeonEdgeTile(const int codes[9], int dungeon, int variants);
void TileDungeonCell(int dungeon, int floor, int x, int y, int* baseTile, int* objectTile, int variants);
// Every cell of one floor, row by row, with variants: both tiles stored and
// the overlay cleared.
void TileDungeonFloor(int dungeon, int floor);
// Every floor of every dungeon but the joining one (tiled when it is built);
// nothing with fewer than two dungeons.
void TileAllDungeons();
