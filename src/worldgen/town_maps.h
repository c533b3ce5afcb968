// The walkable maps of the towns: a street layout chosen by the town's type,
// the buildings of its facilities stamped into the layout's building slots,
// the streets that cannot be reached from the entrance removed, and in the
// town that holds a dungeon, that dungeon's entrance. Also the cell access,
// the cell tests the field and the events use, and the facility state words
// the facilities keep in the town record.
//
// Coordinates are (x, y) = (column, row); a town or cell that does not exist
// reads as 0 and takes no write.
#pragma once

#include "worldgen/dungeon_records.h"

// Facility flags of a town record (the facility reached through a building's
// door).
enum TownFacilityBit : int32_t {
    FACILITY_INN = 1 << 0,
    FACILITY_INN2 = 1 << 1,
    FACILITY_STORE = 1 << 2,
    FACILITY_STORE2 = 1 << 3,
    FACILITY_TAVERN = 1 << 4,
    FACILITY_MAGIC = 1 << 5,
    FACILITY_TEMPLE = 1 << 6,
    FACILITY_CASTLE = 1 << 7,
    FACILITY_HOUSE_A = 1 << 8,  // set by the builder
    FACILITY_HOUSE_B = 1 << 9,
    FACILITY_HOUSE = 1 << 10,
};

// For every town in index order: AllocTownMap, then BuildTownMap.
void BuildAllTownMaps(int difficulty);
// Zeroed cells by the town's layout type (21 x 32, 42 x 22 or 42 x 32).
void AllocTownMap(int unused, int town);
// Entrance, layout, buildings, unreachable streets removed, the facility
// state words, and the dungeon entrance when the town holds the world's
// in-town dungeon. 1.
int BuildTownMap(int town);
// The variant by the town type and layout type, its streets copied in.
void ChooseTownLayout(int town);
// Facilities, private houses and fillers into the building slots.
void PlaceTownBuildings(int town);
// Streets not joined to the entrance become open ground.
void DropUnreachableTownCells(int town);
// The entrance of the town's dungeon on a square of street (cell 240).
void PlaceDungeonInTown(int town);

// Facility state words (the town record's words 0-21).
void ResetTownState1(int town);  // words 4, 5 := 0; 6 := flags & 2
void ResetTownState2(int town);  // word 7 := 0; 9-12 := 3, 0, 0, 0 (the tavern)
void ResetTownState3(int town);  // word 13 := 0; 15 := flags & 8 (the store word)
void ResetTownState4(int town);  // word 16 := 0
void ResetTownState5(int town);  // word 18 := 0
void ResetTownState6(int town);  // word 20 := 0
// ResetTownState2 for every town (a new month).
void ResetAllTownsState2();

// Tile layer 1 and 2 of every cell of every town := its code.
void TileAllTownMaps();

// Cell access: the code (0 outside the map for both), swap, and the item and
// entrance changes (225, 226, 241).
int GetTownCell(int town, int x, int y);
int ReadTownCellSafe(int town, int x, int y);
int SwapTownCell(int code, int town, int x, int y);
void SetTownCellItemFound(int town, int x, int y);
void SetTownCellItemTaken(int town, int x, int y);
void SetTownCellDungeonEntranceUsed(int town, int x, int y);

int IsTownCellEmpty(int town, int x, int y);                // 0
int IsTownCell2(int town, int x, int y);                    // 2
int IsTownCell4(int town, int x, int y);                    // 4
int IsTownCell8(int town, int x, int y);                    // 8
int IsTownCellItem(int town, int x, int y);                 // 224
int IsTownCellItemFound(int town, int x, int y);            // 225
int IsTownCellItemTaken(int town, int x, int y);            // 226
int IsTownCellDungeonEntrance(int town, int x, int y);      // 240
int IsTownCellDungeonEntranceUsed(int town, int x, int y);  // 241

// From (x, y), every 4-connected cell holding `from` gets `to`.
void FloodReplaceTownCells(int town, int x, int y, int from, int to);
void ReplaceTownCellCode(int town, int from, int to);
// The 3 x 3 block centred on (x, y) lies inside the map and every cell of it
// holds `code`.
int IsTownSpaceFree3x3(int town, int x, int y, int code);
// Draws cells until one is the centre of a square of street; it becomes a
// hidden item spot (224). 1 with its position; 0, with nothing drawn, when
// the map holds no such square.
int PlaceTownItemSpot(int town, int* x, int* y);

// The land name at the town's position on the current world map; null for
// town types 3 to 6 and for a town that does not exist.
const char* GetTownEntranceLandName(int town);
