// The counted id lists that hold item instances: the party's bag, the stored
// items, and the world lists of a built world (town chests, floor chests,
// overland loot by place level, floor loot, the towns' shop stocks). Items
// move between lists and character slots by id; no operation here ever
// deletes an instance.
//
// Every list is read through a Begin operation, which answers the count and
// opens that list for its own cursor, and the matching At operation, which
// answers the id at a position counted from the head. Town, dungeon, floor
// and place numbers come from data and saves, so all of them are checked: a
// number outside the built world adds nothing, removes nothing and reads as
// an empty list.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/codec.h"

// A counted list of instance ids in order.
struct ItemIdList {
    std::vector<int32_t> ids;
    int32_t Count() const { return static_cast<int32_t>(ids.size()); }
};

// A chest at cell (x, y) of a town or a dungeon floor, and what lies in it.
struct TreasureSpot {
    int32_t x = 0;
    int32_t y = 0;
    ItemIdList items;
};

inline constexpr int kPlaceLevelCount = 20;  // overland place levels 0-19
// The overland drop list of a region level 1-20: the new-game distribution
// lays loot there and the field's battles take it from there, so both use
// this one index (clamped to the lists).
inline int PlaceDropIndex(int level) {
    return level - 1 < 0 ? 0 : level - 1 >= kPlaceLevelCount ? kPlaceLevelCount - 1 : level - 1;
}
// Bounds on the world shape taken from the world records, so that a damaged
// count cannot size a huge allocation.
inline constexpr int kMaxItemWorldTowns = 1024;
inline constexpr int kMaxItemWorldDungeons = 1024;
inline constexpr int kMaxDungeonFloors = 256;

extern ItemIdList gBag;
// Its count is mirrored into gGame.storedItemCount after every change.
extern ItemIdList gStoredItems;
// The world lists, one entry per town and per dungeon floor of the built
// world; empty while no world is built.
extern std::vector<TreasureSpot> gTownTreasure;
extern std::vector<std::vector<TreasureSpot>> gFloorTreasure;  // [dungeon][floor]
extern std::array<ItemIdList, kPlaceLevelCount> gPlaceDrops;
extern std::vector<std::vector<ItemIdList>> gFloorDrops;      // [dungeon][floor]
// Per town: [0] the general store's stock, [1] the spells and scrolls of a
// town with a magic house.
extern std::vector<std::array<ItemIdList, 2>> gTownStock;

// --- Any list ---------------------------------------------------------------

// Appends; returns the new count.
int32_t AddToItemList(ItemIdList* list, int32_t id);
// Removes the first entry with that id; 1 when there was one, else 0.
int RemoveFromItemList(ItemIdList* list, int32_t id);
void ClearItemList(ItemIdList* list);
// The id at position n from the head, or -1 when n is not in 0 .. count - 1.
int32_t ItemListAt(const ItemIdList* list, int n);

// --- The lists of the world ---------------------------------------------------
// Add answers the new count (0 when the list does not exist); Remove 1 when
// the id was there.

int32_t AddTownTreasureItem(int town, int32_t id);
int RemoveTownTreasureItem(int town, int32_t id);
int32_t BeginTownTreasureList(int town);
int32_t TownTreasureListAt(int n);
void SetTownTreasurePosition(int town, int32_t x, int32_t y);

int32_t AddFloorTreasureItem(int dungeon, int floor, int32_t id);
int RemoveFloorTreasureItem(int dungeon, int floor, int32_t id);
int32_t BeginFloorTreasureList(int dungeon, int floor);
int32_t FloorTreasureListAt(int n);
void SetFloorTreasurePosition(int dungeon, int floor, int32_t x, int32_t y);
// The floor's treasure position; 0 (outputs untouched) for a floor without a
// spot.
int GetFloorTreasurePosition(int dungeon, int floor, int32_t* x, int32_t* y);

int32_t AddPlaceDropItem(int placeLevel, int32_t id);
int RemovePlaceDropItem(int placeLevel, int32_t id);
int32_t BeginPlaceDropList(int placeLevel);
int32_t PlaceDropListAt(int n);

int32_t AddFloorDropItem(int dungeon, int floor, int32_t id);
int RemoveFloorDropItem(int dungeon, int floor, int32_t id);
int32_t BeginFloorDropList(int dungeon, int floor);
int32_t FloorDropListAt(int n);

int32_t AddTownStockItem(int town, int32_t id);
int RemoveTownStockItem(int town, int32_t id);
int32_t BeginTownStockList(int town);
int32_t TownStockListAt(int n);

int32_t AddTownStockItem2(int town, int32_t id);
int RemoveTownStockItem2(int town, int32_t id);
int32_t BeginTownStockList2(int town);
int32_t TownStockList2At(int n);

// The bag: the callers keep its limit of 99.
int32_t AddBagItem(int32_t id);
int RemoveBagItem(int32_t id);
int32_t BeginBagList();
int32_t BagListAt(int n);

int32_t AddStoredItem(int32_t id);
int RemoveStoredItem(int32_t id);
int32_t BeginStoredList();
int32_t StoredListAt(int n);

// Load counters of the item distribution: chest + general store of a town;
// the second stock of a town; loot + chest over every floor of a dungeon.
int32_t CountTownItems(int town);
int32_t CountTownStock2(int town);
int32_t CountDungeonItems(int dungeon);

// 1 when the bag holds a scroll or other item (kinds 5, 6) of that item.dat
// number.
int BagHoldsItemRecord(int number);

// --- World set-up -------------------------------------------------------------

// Gives the world lists one empty entry per town and per floor of each
// dungeon (chest positions 0), dropping what they held. Negative counts count
// as 0; counts beyond the bounds above are cut to them.
void AllocItemWorldLists(int townCount, std::span<const int> floorCounts);
// A new game: frees the instance list (count 0), empties the stored items and
// the bag, then allocates the world lists for the built world, whose shape
// comes from the world's town and dungeon records (an empty world before one
// is built).
void ResetItemWorld();
// The world data is freed: frees the world lists, empties the stored items and
// the bag and frees the instance list.
void FreeItemWorld();

// An item leaves its owner for good (a character stripped of its items). By
// the sale byte of its record: 0 — it lies nowhere from now on; otherwise a
// town is drawn with Rand() % townCount until one with a general store comes
// up, and the id joins that town's first stock. A world without any town that
// has a store (or without towns) keeps nothing and draws nothing, rather than
// drawing for ever. Keys and ids that name no instance are left alone.
// Returns the town, or -1 when the item went to none.
int ReturnItemToTown(int32_t id);

// --- Saves --------------------------------------------------------------------

// A list as a save stores it: int32 count, then the int32 ids in order.
void WriteItemIdList(ByteWriter* out, const ItemIdList& list);
// Reads that layout into the list. 0 (list untouched) when the count is
// negative or beyond the bytes present.
int ReadItemIdList(ByteReader* in, ItemIdList* list);
// A list read aside replaces the list (the stored items' count follows).
void ReplaceItemList(ItemIdList* list, ItemIdList&& from);
