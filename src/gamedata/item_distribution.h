// The items of a new world: every item the party can find, buy or be given
// is created as an item instance and laid into one of the world's lists (a
// town's shop stocks, a town's or a floor's chest, the loot of a floor or of
// an overland place level) in one pass after the dungeons, the towns, the
// roster and the keys exist. Items are matched to places by level: an item's
// level class 0-9 is mapped to the town, dungeon and region levels the world
// actually has. Every draw comes from the game's one random stream, in a
// fixed order: the same seed code gives the same items everywhere.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kLevelClassCount = 10;

// The level tables of the distribution: level class -> place level 1-20, for
// towns with a general store (either kind), towns with a magic house and the
// overland regions.
extern int gShopLevelTable[kLevelClassCount];
extern int gMagicLevelTable[kLevelClassCount];
extern int gPlaceLevelTable[kLevelClassCount];

// The whole distribution of a new game (after ResetItemWorld and SetUpKeys).
void DistributeNewGameItems(int difficulty);

// Two steps of the distribution, in its order: one spell or scroll of each
// of the 77 action ranges (with the scrolls the slot option 0x8 puts into the
// bag), then twenty pieces of random loot.
void PlaceSpellsByActionRange();
void PlaceRandomLoot();

// The three level tables from the world's towns and regions.
void BuildLevelTables();
// One table from counts of places per level 1-20 (index 0 unused) and the
// number of places counted. A region table trims an excess where a town
// table does not; either way at most ten entries are written, and a class
// without an entry takes the highest level written (level 1 when none).
void FillLevelTable(int table[kLevelClassCount], const int counts[21], int total, bool regions);

// Items placed in towns and in dungeons by PlaceItemByLevel since the start.
int TownPlacedCount();
int DungeonPlacedCount();

// --- Choice of places (level class c) -------------------------------------------------

int FindLevelTown(int c);       // a store of either kind, fewest chest + first stock; -1 none
int FindLevelStoreTown(int c);  // the same, stores of the second kind only
int FindLevelMagicTown(int c);  // a magic house, fewest second stock; -1 none
int FindTownAtLeast(int c);     // level >= 2c, fewest items; town 0 when none
int FindDungeonAtLeast(int c);  // level >= 2c, not the joining dungeon, fewest items; 0 when none

// --- Placement ------------------------------------------------------------------------

int PlaceItemByLevel(int kind, int number);
void PlaceItemInTown(int kind, int number);
void PlaceWeaponInShop(int number, int32_t id);
void PlaceSpellInMagicShop(int number, int32_t id);
void PlaceItemInStoreTown(int kind, int number);

// --- Candidate filters ------------------------------------------------------------------
// Mode tests the sale byte: 0 any, 1 never sold (0), 2 sold (1), 3 sold and
// kept from the chance placement in towns (2), 4 either of those two.

std::vector<uint16_t> CollectItemNumbers(int mode, int lo, int hi);
// Group 1 the weapons (types 0-19), 2-4 the armour types 20-22; levels lo..hi
// (exactly lo when hi is 0); modes 2-4 leave out the group's special pieces.
std::vector<uint16_t> CollectEquipmentNumbers(int group, int mode, int lo, int hi);

// The chest cell of a floor: the chest behind its locked door, else behind
// its sealed gate, when that cell is a chest behind a barrier (code 80).
int FloorChestCell(int dungeon, int floor, int* x, int* y);
