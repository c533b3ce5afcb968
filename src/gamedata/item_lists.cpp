/*
 * Keeps every item id list as a global: the bag and stored items exist for the whole run, while
 * the town, floor and floor-drop lists are sized by AllocItemWorldLists from the world's shape.
 * Lookups by town, dungeon and floor go through bounds-checked helpers that answer null for an
 * index outside the built world. The null-aware AddTo, RemoveFrom and CountOf wrappers turn that
 * null into a no-op or a count of 0. Reading takes two steps: a Begin call stores the looked-up
 * list in its own cursor slot and returns the count, and the matching At call indexes through that
 * slot. Any change that lands on gStoredItems passes through AfterChange, so the game record's
 * count stays in step.
 */
#include "gamedata/item_lists.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "platform/game_rand.h"
#include "worldgen/place_records.h"

ItemIdList gBag;
ItemIdList gStoredItems;
std::vector<TreasureSpot> gTownTreasure;
std::vector<std::vector<TreasureSpot>> gFloorTreasure;
std::array<ItemIdList, kPlaceLevelCount> gPlaceDrops;
std::vector<std::vector<ItemIdList>> gFloorDrops;
std::vector<std::array<ItemIdList, 2>> gTownStock;

namespace {

// The list each Begin opened for its At; null before the first Begin, after
// a Begin of a list that does not exist, and whenever the world lists are
// reallocated (the pointers would dangle).
struct Cursors {
    const ItemIdList* townTreasure = nullptr;
    const ItemIdList* floorTreasure = nullptr;
    const ItemIdList* placeDrop = nullptr;
    const ItemIdList* floorDrop = nullptr;
    const ItemIdList* townStock = nullptr;
    const ItemIdList* townStock2 = nullptr;
    const ItemIdList* bag = nullptr;
    const ItemIdList* stored = nullptr;
};
// There is one shared set of cursors, so a second Begin of the same kind replaces the first, and
// two walks of the same kind cannot interleave.
Cursors gCursors;

// The stored items' count lives in the game record as well.
void AfterChange(const ItemIdList* list) {
    // The test compares addresses, so only a change to the global list itself updates the record.
    if (list == &gStoredItems) gGame.storedItemCount = gStoredItems.Count();
}

// Answers null for any index outside the vector, for example i = 3 on a 3-entry vector or i = -1,
// so callers test one pointer instead of two bounds.
template <typename T>
T* At(std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

TreasureSpot* TownSpot(int town) { return At(gTownTreasure, town); }

// Two-level lookup: a dungeon outside gFloorTreasure and a floor outside that dungeon both give
// null.
TreasureSpot* FloorSpot(int dungeon, int floor) {
    auto* floors = At(gFloorTreasure, dungeon);
    return floors ? At(*floors, floor) : nullptr;
}

ItemIdList* FloorDrops(int dungeon, int floor) {
    auto* floors = At(gFloorDrops, dungeon);
    return floors ? At(*floors, floor) : nullptr;
}

// Only the town is range-checked; the callers in this file pass which as 0 or 1 only.
ItemIdList* TownStock(int town, int which) {
    auto* stocks = At(gTownStock, town);
    return stocks ? &(*stocks)[static_cast<size_t>(which)] : nullptr;
}

ItemIdList* PlaceDrops(int level) {
    // gPlaceDrops is a fixed array, so its bound is kPlaceLevelCount rather than a world size, and
    // it exists even while no world is built.
    return level >= 0 && level < kPlaceLevelCount ? &gPlaceDrops[static_cast<size_t>(level)] : nullptr;
}

ItemIdList* SpotItems(TreasureSpot* spot) { return spot ? &spot->items : nullptr; }

// These null checks are what make an out-of-world number add nothing, remove nothing and count as
// 0.
int32_t AddTo(ItemIdList* list, int32_t id) { return list ? AddToItemList(list, id) : 0; }
int RemoveFrom(ItemIdList* list, int32_t id) { return list ? RemoveFromItemList(list, id) : 0; }
int32_t CountOf(const ItemIdList* list) { return list ? list->Count() : 0; }

// Stores the list even when it is null, so after a Begin on a missing list the following At calls
// answer kNoItem instead of reading the previously opened list.
int32_t Begin(const ItemIdList** cursor, const ItemIdList* list) {
    *cursor = list;
    return CountOf(list);
}

int32_t CursorAt(const ItemIdList* cursor, int n) { return cursor ? ItemListAt(cursor, n) : kNoItem; }

// Bounds come from the positive constants, so the clamp range is valid; for example, -5 gives 0
// and 5000 with most 1024 gives 1024.
int ClampCount(int count, int most) { return std::clamp(count, 0, most); }

}  // namespace

int32_t AddToItemList(ItemIdList* list, int32_t id) {
    // Appends at the tail with no duplicate check, so the same id may appear twice.
    list->ids.push_back(id);
    AfterChange(list);
    return list->Count();
}

int RemoveFromItemList(ItemIdList* list, int32_t id) {
    // Linear search; with duplicates, only the first match goes and later copies stay.
    auto found = std::find(list->ids.begin(), list->ids.end(), id);
    // Nothing is changed, so the stored-items mirror is left alone too.
    if (found == list->ids.end()) return 0;
    list->ids.erase(found);
    AfterChange(list);
    return 1;
}

void ClearItemList(ItemIdList* list) {
    list->ids.clear();
    AfterChange(list);
}

int32_t ItemListAt(const ItemIdList* list, int n) {
    if (n < 0 || n >= list->Count()) return kNoItem;
    return list->ids[static_cast<size_t>(n)];
}

int32_t AddTownTreasureItem(int town, int32_t id) { return AddTo(SpotItems(TownSpot(town)), id); }
int RemoveTownTreasureItem(int town, int32_t id) { return RemoveFrom(SpotItems(TownSpot(town)), id); }
int32_t BeginTownTreasureList(int town) { return Begin(&gCursors.townTreasure, SpotItems(TownSpot(town))); }
int32_t TownTreasureListAt(int n) { return CursorAt(gCursors.townTreasure, n); }

// A town outside the built world leaves everything unchanged, and no flag says so.
void SetTownTreasurePosition(int town, int32_t x, int32_t y) {
    if (TreasureSpot* spot = TownSpot(town)) {
        spot->x = x;
        spot->y = y;
    }
}

int32_t AddFloorTreasureItem(int dungeon, int floor, int32_t id) {
    return AddTo(SpotItems(FloorSpot(dungeon, floor)), id);
}
int RemoveFloorTreasureItem(int dungeon, int floor, int32_t id) {
    return RemoveFrom(SpotItems(FloorSpot(dungeon, floor)), id);
}
int32_t BeginFloorTreasureList(int dungeon, int floor) {
    return Begin(&gCursors.floorTreasure, SpotItems(FloorSpot(dungeon, floor)));
}
int32_t FloorTreasureListAt(int n) { return CursorAt(gCursors.floorTreasure, n); }

void SetFloorTreasurePosition(int dungeon, int floor, int32_t x, int32_t y) {
    if (TreasureSpot* spot = FloorSpot(dungeon, floor)) {
        spot->x = x;
        spot->y = y;
    }
}

// The outputs are written only when the spot exists.
int GetFloorTreasurePosition(int dungeon, int floor, int32_t* x, int32_t* y) {
    const TreasureSpot* spot = FloorSpot(dungeon, floor);
    if (!spot) return 0;
    *x = spot->x;
    *y = spot->y;
    return 1;
}

int32_t AddPlaceDropItem(int placeLevel, int32_t id) { return AddTo(PlaceDrops(placeLevel), id); }
int RemovePlaceDropItem(int placeLevel, int32_t id) { return RemoveFrom(PlaceDrops(placeLevel), id); }
int32_t BeginPlaceDropList(int placeLevel) { return Begin(&gCursors.placeDrop, PlaceDrops(placeLevel)); }
int32_t PlaceDropListAt(int n) { return CursorAt(gCursors.placeDrop, n); }

int32_t AddFloorDropItem(int dungeon, int floor, int32_t id) { return AddTo(FloorDrops(dungeon, floor), id); }
int RemoveFloorDropItem(int dungeon, int floor, int32_t id) { return RemoveFrom(FloorDrops(dungeon, floor), id); }
int32_t BeginFloorDropList(int dungeon, int floor) { return Begin(&gCursors.floorDrop, FloorDrops(dungeon, floor)); }
int32_t FloorDropListAt(int n) { return CursorAt(gCursors.floorDrop, n); }

int32_t AddTownStockItem(int town, int32_t id) { return AddTo(TownStock(town, 0), id); }
int RemoveTownStockItem(int town, int32_t id) { return RemoveFrom(TownStock(town, 0), id); }
int32_t BeginTownStockList(int town) { return Begin(&gCursors.townStock, TownStock(town, 0)); }
int32_t TownStockListAt(int n) { return CursorAt(gCursors.townStock, n); }

int32_t AddTownStockItem2(int town, int32_t id) { return AddTo(TownStock(town, 1), id); }
int RemoveTownStockItem2(int town, int32_t id) { return RemoveFrom(TownStock(town, 1), id); }
int32_t BeginTownStockList2(int town) { return Begin(&gCursors.townStock2, TownStock(town, 1)); }
int32_t TownStockList2At(int n) { return CursorAt(gCursors.townStock2, n); }

// The bag and the stored items always exist, so these skip the null-aware wrappers; no size limit
// is kept here.
int32_t AddBagItem(int32_t id) { return AddToItemList(&gBag, id); }
int RemoveBagItem(int32_t id) { return RemoveFromItemList(&gBag, id); }
int32_t BeginBagList() { return Begin(&gCursors.bag, &gBag); }
int32_t BagListAt(int n) { return CursorAt(gCursors.bag, n); }

int32_t AddStoredItem(int32_t id) { return AddToItemList(&gStoredItems, id); }
int RemoveStoredItem(int32_t id) { return RemoveFromItemList(&gStoredItems, id); }
int32_t BeginStoredList() { return Begin(&gCursors.stored, &gStoredItems); }
int32_t StoredListAt(int n) { return CursorAt(gCursors.stored, n); }

// A town outside the built world counts 0 from both lists.
int32_t CountTownItems(int town) {
    return CountOf(SpotItems(TownSpot(town))) + CountOf(TownStock(town, 0));
}

int32_t CountTownStock2(int town) { return CountOf(TownStock(town, 1)); }

// Sums both kinds of list over every floor, for example floor drops of 3 and 1 plus chests of 2
// and 0 give 6; an unknown dungeon gives 0.
int32_t CountDungeonItems(int dungeon) {
    int32_t total = 0;
    if (auto* drops = At(gFloorDrops, dungeon))
        for (const ItemIdList& list : *drops) total += list.Count();
    if (auto* spots = At(gFloorTreasure, dungeon))
        for (const TreasureSpot& spot : *spots) total += spot.items.Count();
    return total;
}

// The kind is tested first, so only usable-kind ids are compared by number; the first match
// answers 1.
int BagHoldsItemRecord(int number) {
    for (int32_t id : gBag.ids) {
        const uint8_t kind = GetItemKind(id);
        if (IsUsableKind(kind) && GetItemNumber(id) == number) return 1;
    }
    return 0;
}

void AllocItemWorldLists(int townCount, std::span<const int> floorCounts) {
    // Clears the world-list cursors first, because the assigns below destroy or reallocate the
    // lists they point at; the bag and stored cursors stay valid.
    gCursors.townTreasure = gCursors.floorTreasure = gCursors.floorDrop = nullptr;
    gCursors.townStock = gCursors.townStock2 = gCursors.placeDrop = nullptr;
    const auto towns = static_cast<size_t>(ClampCount(townCount, kMaxItemWorldTowns));
    // Floor counts past the bound are ignored, along with their dungeons.
    const size_t dungeons = std::min(floorCounts.size(), static_cast<size_t>(kMaxItemWorldDungeons));
    gTownTreasure.assign(towns, TreasureSpot{});
    gTownStock.assign(towns, {});
    // The fixed place-level array is emptied rather than resized.
    for (ItemIdList& list : gPlaceDrops) ClearItemList(&list);
    gFloorTreasure.assign(dungeons, {});
    gFloorDrops.assign(dungeons, {});
    for (size_t d = 0; d < dungeons; ++d) {
        // For example, a floor count of 300 becomes 256 and -1 becomes 0.
        const auto floors = static_cast<size_t>(ClampCount(floorCounts[d], kMaxDungeonFloors));
        gFloorTreasure[d].assign(floors, TreasureSpot{});
        gFloorDrops[d].assign(floors, ItemIdList{});
    }
}

void ResetItemWorld() {
    ClearItemInstances();
    ClearItemList(&gStoredItems);
    ClearItemList(&gBag);
    std::vector<int> floors(
        static_cast<size_t>(ClampCount(static_cast<int>(gWorld.dungeons.size()), kMaxItemWorldDungeons)));
    for (size_t d = 0; d < floors.size(); ++d) floors[d] = DungeonFloorCount(static_cast<int>(d));
    AllocItemWorldLists(ClampCount(static_cast<int>(gWorld.towns.size()), kMaxItemWorldTowns), floors);
}

// Passing 0 towns and no floors empties every world list and drops its cursors; shrink_to_fit then
// asks to release the capacity.
void FreeItemWorld() {
    AllocItemWorldLists(0, {});
    gTownTreasure.shrink_to_fit();
    gTownStock.shrink_to_fit();
    gFloorTreasure.shrink_to_fit();
    gFloorDrops.shrink_to_fit();
    ClearItemList(&gStoredItems);
    ClearItemList(&gBag);
    ClearItemInstances();
}

int ReturnItemToTown(int32_t id) {
    const uint8_t kind = GetItemKind(id);
    int sale;
    if (IsWeaponKind(kind)) {
        WeaponRecord weapon;
        GetWeaponRecord(&weapon, GetItemNumber(id));
        sale = weapon.sale;
    } else if (IsUsableKind(kind)) {
        ItemRecord item;
        GetItemRecord(&item, GetItemNumber(id));
        sale = item.sale;
    } else {
        return -1;  // no instance, or a key (its number is no item.dat record)
    }
    // Such an item joins no list; its instance is not deleted here.
    if (sale == SALE_NEVER) return -1;

    const int townCount = static_cast<int>(gTownStock.size());
    auto hasStore = [](int town) {
        return TownStoreWord(town) != 0;
    };
    bool anyStore = false;
    // This scan runs before the draw loop, so the loop cannot spin without end, and a world with
    // no towns returns before any Rand() % 0.
    for (int t = 0; t < townCount && !anyStore; ++t) anyStore = hasStore(t);
    if (!anyStore) return -1;
    // Ends: the stream runs through every 15-bit value, so every town number
    // below 32768 comes up.
    int town;
    do {
        town = Rand() % townCount;
    } while (!hasStore(town));
    // The drawn town is below townCount, so its stock exists and the add always lands.
    AddTownStockItem(town, id);
    return town;
}

// Writes the count first and then the ids, the layout ReadItemIdList expects.
void WriteItemIdList(ByteWriter* out, const ItemIdList& list) {
    out->WriteI32(list.Count());
    for (int32_t id : list.ids) out->WriteI32(id);
}

void ReplaceItemList(ItemIdList* list, ItemIdList&& from) {
    list->ids = std::move(from.ids);
    // Clears the source so it is left definitely empty after the move.
    from.ids.clear();
    AfterChange(list);
}

int ReadItemIdList(ByteReader* in, ItemIdList* list) {
    const uint32_t count = in->ReadCount(INT32_MAX, sizeof(int32_t));
    if (!in->Ok()) return 0;
    // Builds the ids aside, so a read that fails partway leaves the list as it was.
    std::vector<int32_t> ids(count);
    for (int32_t& id : ids) id = in->ReadI32();
    // Catches a read that ran short partway through the ids.
    if (!in->Ok()) return 0;
    list->ids = std::move(ids);
    AfterChange(list);
    return 1;
}
