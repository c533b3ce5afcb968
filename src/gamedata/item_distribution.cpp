/*
 * Spreads the items of a new game over the generated world: town stocks and chests, dungeon floor
 * chests and loot, the overland loot lists, and instances created but placed nowhere.
 * DistributeNewGameItems runs the steps in a fixed order on one random stream. Before them,
 * BuildLevelTables turns the levels of towns and regions into ten-entry tables from level class to
 * level. The finders take the least loaded town or dungeon for a class, and the placers fall back
 * from store to chest to loot. The step counters and level tables are file-wide state, reset or
 * rebuilt at the start of each distribution.
 */
#include "gamedata/item_distribution.h"

#include <algorithm>

#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/unique_weapons.h"
#include "meta/slot_directory.h"
#include "platform/game_rand.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/kingdoms.h"
#include "worldgen/land_mass.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

// Level class to town or region level, rebuilt by BuildLevelTables and read by every finder and by
// PlaceDropLevel.
int gShopLevelTable[kLevelClassCount];
int gMagicLevelTable[kLevelClassCount];
int gPlaceLevelTable[kLevelClassCount];

namespace {

constexpr int kMaxPlaceLevel = 20;
constexpr int kChestCapacity = 4;  // a chest never takes a fifth item from the level placement
constexpr int kRandomPhaseItems = 22;

// Town facility bits.
constexpr int kStoreFirstKind = 0x4;
// HasGeneralStore accepts either store bit; FindLevelStoreTown and PlaceItemInStoreTown need the
// second.
constexpr int kStoreSecondKind = 0x8;
constexpr int kMagicHouse = 0x20;

// Counted only by PlaceItemByLevel, one per item sent to a town or a dungeon.
int gTownPlaced = 0;
int gDungeonPlaced = 0;

WeaponRecord Weapon(int number) {
    WeaponRecord r;
    GetWeaponRecord(&r, number);
    return r;
}

ItemRecord Item(int number) {
    ItemRecord r;
    GetItemRecord(&r, number);
    return r;
}

bool IsWeaponGroupKind(int kind) { return kind >= ITEM_KIND_WEAPON && kind <= ITEM_KIND_GEAR; }

// The record's level as the level placement reads it.
int RecordLevel(int kind, int number) {
    return IsWeaponGroupKind(kind) ? Weapon(number).level : Item(number).level;
}

// Equipment is created with zero uses.
int RecordUses(int kind, int number) { return IsWeaponGroupKind(kind) ? 0 : Item(number).uses; }

// Level / 2, at most 9: the class of the town placements and the loot.
int HalfLevelClass(int kind, int number) { return std::min(RecordLevel(kind, number) / 2, kLevelClassCount - 1); }

// The class of the level placement: weapons by level - 1, other items by
// their level; halved below 20, else 9.
int LevelClass(int kind, int number) {
    int v = RecordLevel(kind, number);
    if (IsWeaponGroupKind(kind)) v = v > 0 ? v - 1 : 0;
    return v < 20 ? v / 2 : kLevelClassCount - 1;
}

// The kind of an instance of a Weapon.dat record, by its type.
int WeaponKind(int number) {
    switch (Weapon(number).type) {
    case WEAPON_TYPE_ARMOUR: return ITEM_KIND_ARMOUR;
    case WEAPON_TYPE_SHIELD: return ITEM_KIND_SHIELD;
    case WEAPON_TYPE_GEAR: return ITEM_KIND_GEAR;
    default: return ITEM_KIND_WEAPON;
    }
}

int ItemKindOf(int number) { return Item(number).scroll == 1 ? ITEM_KIND_SCROLL : ITEM_KIND_ITEM; }

// A new instance in the state it has where it goes: equipment 32, other
// items 48, scrolls 16 for sale and 17 (sealed) lying in chests and loot.
int32_t Create(int kind, int number, bool forSale) {
    int state = ITEM_STATE_ITEM;
    if (IsWeaponGroupKind(kind)) state = ITEM_STATE_EQUIPMENT;
    else if (kind == ITEM_KIND_SCROLL) state = forSale ? ITEM_STATE_SCROLL : ITEM_STATE_SEALED;
    return CreateItemInstance(kind, number, state, RecordUses(kind, number));
}

int TownCountAll() { return static_cast<int>(gWorld.towns.size()); }
// Towns without a record read as level 0 with no facilities, so they pass no store test.
int TownFlags(int town) { return GetTownRecord(town) ? static_cast<int>(GetTownRecord(town)->flags) : 0; }
int TownLevel(int town) { return GetTownRecord(town) ? static_cast<int>(GetTownRecord(town)->level) : 0; }
bool HasGeneralStore(int town) { return (TownFlags(town) & (kStoreFirstKind | kStoreSecondKind)) != 0; }
// The return of BeginTownTreasureList is taken as the number of items in the town chest.
int TownChestCount(int town) { return BeginTownTreasureList(town); }

// The overland loot list of a level class: the list of its place level, the
// one the field's battles take their drops from.
int PlaceDropLevel(int c) { return PlaceDropIndex(gPlaceLevelTable[std::clamp(c, 0, 9)]); }

void ToPlaceLoot(int c, int32_t id) { AddPlaceDropItem(PlaceDropLevel(c), id); }

// A chest of the town when it holds at most three items, else the overland
// loot of the class.
void ToTownChestOrLoot(int town, int c, int32_t id) {
    // A chest of three items still takes a fourth; at four the item spills to the overland loot.
    if (TownChestCount(town) <= kChestCapacity - 1) AddTownTreasureItem(town, id);
    else ToPlaceLoot(c, id);
}

bool IsBarrierChest(int dungeon, int floor, int x, int y) {
    return ReadDungeonCellSafe(dungeon, floor, x, y) == DCELL_BARRIER_CHEST;
}

// Leaves out the last dungeon entry; an empty list gives 0, not -1.
int RegularDungeonCount() { return std::max(0, static_cast<int>(gWorld.dungeons.size()) - 1); }

// Draws until `want` candidates without an instance yet are placed, as the
// placement always did; it stops once none is left to find.
template <typename Place>
void PlaceUnplacedCandidates(const std::vector<uint16_t>& candidates, int kind, int want, Place place) {
    // Draws may repeat; an already placed number is redrawn without counting, so place creating an
    // instance is what keeps a number from being placed twice.
    auto unplaced = [&](int number) { return FindItemInstance(kind, number) < 0; };
    const int count = static_cast<int>(candidates.size());
    // With no more candidates than wanted, each unplaced one is placed once in table order and no
    // random number is drawn.
    if (count <= want) {
        for (uint16_t number : candidates)
            if (unplaced(number)) place(number);
        return;
    }
    for (int placed = 0; placed < want;) {
        // Checked before each draw so that a fully placed list ends the loop rather than redrawing
        // forever.
        if (std::none_of(candidates.begin(), candidates.end(), unplaced)) return;
        const int number = candidates[static_cast<size_t>(Rand() % count)];
        if (!unplaced(number)) continue;
        place(number);
        ++placed;
    }
}

// 0 when the current player or slot is out of range, which turns every option off.
int SlotOptionBits() {
    const int player = gGame.player, slot = gGame.saveSlot;
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return 0;
    return gSlotDirectory[player * kSlotsPerPlayer + slot].optionBits;
}

constexpr int kExplorationScrollsOption = 0x8;
constexpr uint16_t kExplorationScrolls[] = {219, 222, 223};

bool IsExplorationScroll(uint16_t n) {
    return std::find(std::begin(kExplorationScrolls), std::end(kExplorationScrolls), n) !=
           std::end(kExplorationScrolls);
}

// --- The steps --------------------------------------------------------------------------

// Step 3: the items the scenario gives each town.
void PlaceScenarioTownItems() {
    for (int w = 0; w < kWorldCount; ++w)
        for (int g = 0; g < kMaxGroups; ++g) {
            // World w, group g is town id w * 5 + g + 1: world 1, group 2 is id 8.
            const int town = TownIndexById(w * 5 + g + 1);
            if (town < 0 || g >= gKingdoms[w].groupCount) continue;
            for (const ScenarioItemEntry& e : gKingdoms[w].groups[g].town.entries) {
                if (!e.present) continue;
                const int number = e.number;
                const int kind = e.isItem == 1 ? ItemKindOf(number) : WeaponKind(number);
                // Stores get a for-sale instance. A chest holding four or more items sends the
                // number to PlaceItemInTown, which creates its own instance; otherwise the chest
                // gets a sealed one.
                if (HasGeneralStore(town)) AddTownStockItem(town, Create(kind, number, true));
                else if (TownChestCount(town) > kChestCapacity - 1) PlaceItemInTown(kind, number);
                else AddTownTreasureItem(town, Create(kind, number, false));
            }
        }
}

// Step 4: the items the scenario lays at the bottom of its dungeons: the
// deepest floor's chest while it has room, else that floor's loot.
void PlaceScenarioDungeonItems() {
    for (int w = 0; w < kWorldCount; ++w) {
        // The index advances once per scenario dungeon across the world's groups, skipped ones
        // included, so each group's dungeons follow the previous group's.
        int dungeon = FirstDungeonOf(w);
        for (int g = 0; g < gKingdoms[w].groupCount && g < kMaxGroups; ++g)
            for (int k = 0; k < gKingdoms[w].groups[g].dungeonCount; ++k, ++dungeon) {
                const DungeonRecord* rec = GetDungeonRecord(dungeon);
                if (!rec || dungeon > LastDungeonOf(w)) continue;
                const int floors = DungeonFloorCount(dungeon);
                if (floors < 1) continue;
                const int deepest = floors - 1;
                int x, y;
                // A 256-floor count never uses a chest; the chest cell is found once and its item
                // count checked for each entry.
                const bool chest = floors != 256 && FloorChestCell(dungeon, deepest, &x, &y);
                for (const ScenarioItemEntry& e : gKingdoms[w].groups[g].dungeons[k].floorEntries) {
                    if (!e.present) continue;
                    const int number = e.number;
                    const int kind = e.isItem == 1 ? ItemKindOf(number) : WeaponKind(number);
                    const int32_t id = Create(kind, number, false);
                    if (chest && BeginFloorTreasureList(dungeon, deepest) < kChestCapacity)
                        AddFloorTreasureItem(dungeon, deepest, id);
                    else
                        AddFloorDropItem(dungeon, deepest, id);
                }
            }
    }
}

// Step 10: one spell or scroll of each action range.
struct ActionRange {
    int lo, hi;
};
// Means up to the end of the item table, where CollectItemNumbers stops anyway.
constexpr int kOpen = kItemCount - 1;
// Inclusive item-number ranges, collected in mode 4 (returns on sale or no town chance); each
// range draws from the random stream in turn, so their order matters.
constexpr ActionRange kActionRanges[] = {
    {0, 4},      {5, 7},      {8, 12},     {13, 15},    {16, 20},    {21, 23},    {24, 28},    {29, 31},
    {32, 34},    {35, 37},    {38, 42},    {43, 45},    {46, 48},    {61, 65},    {66, 68},    {69, 73},
    {74, 76},    {77, 79},    {80, 82},    {83, 85},    {86, 88},    {89, 93},    {94, 96},    {97, 99},
    {100, 104},  {105, 107},  {108, 112},  {113, 115},  {116, 120},  {121, 123},  {124, 128},  {129, 131},
    {132, 136},  {137, 139},  {140, 144},  {145, 147},  {148, 152},  {153, 155},  {156, 158},  {159, 163},
    {164, 168},  {169, 171},  {172, 176},  {177, 179},  {181, 185},  {186, 188},  {189, 193},  {194, 198},
    {199, 203},  {204, 208},  {209, 211},  {212, 216},  {217, 219},  {224, 228},  {229, 233},  {234, 238},
    {239, 243},  {244, 248},  {50, 51},    {52, kOpen}, {53, kOpen}, {54, kOpen}, {55, kOpen}, {56, kOpen},
    {220, kOpen}, {221, kOpen}, {222, kOpen}, {223, kOpen}, {180, kOpen}, {49, kOpen}, {57, 60},  {326, 330},
    {331, kOpen}, {0, 0},     {0, 0},      {0, 0},      {0, 0},
};
static_assert(std::size(kActionRanges) == 77);
constexpr int kChanceRange = 69;  // 49 and above: the first candidate, three times in ten
constexpr int kTwoNewRange = 70;  // 57-60: two that have no instance yet
static_assert(kActionRanges[kChanceRange].lo == 49 && kActionRanges[kTwoNewRange].lo == 57);

}  // namespace

// Each range sends one random match to PlaceItemByLevel. Range 69 places its lowest match three
// times in ten, and range 70 places two numbers not yet placed. With the exploration option, its
// three scrolls are kept out of the draws and added to the bag at the end as for-sale scrolls.
void PlaceSpellsByActionRange() {
    const bool exploration = (SlotOptionBits() & kExplorationScrollsOption) != 0;
    for (int r = 0; r < static_cast<int>(std::size(kActionRanges)); ++r) {
        std::vector<uint16_t> candidates = CollectItemNumbers(4, kActionRanges[r].lo, kActionRanges[r].hi);
        if (candidates.empty()) continue;
        if (r == kChanceRange) {
            // The 30% roll is drawn whenever the range has a match.
            if (Rand() % 100 < 30) PlaceItemByLevel(ItemKindOf(candidates[0]), candidates[0]);
            continue;
        }
        if (r == kTwoNewRange) {
            // Kinds follow the records, so the two are told apart by number.
            const int count = static_cast<int>(candidates.size());
            auto unplaced = [](int n) {
                return FindItemInstance(ITEM_KIND_SCROLL, n) < 0 && FindItemInstance(ITEM_KIND_ITEM, n) < 0;
            };
            // Stops early once every match has an instance, so a range with one unplaced number
            // places just that one.
            for (int placed = 0; placed < 2;) {
                if (std::none_of(candidates.begin(), candidates.end(), unplaced)) break;
                const int number = candidates[static_cast<size_t>(Rand() % count)];
                if (!unplaced(number)) continue;
                PlaceItemByLevel(ItemKindOf(number), number);
                ++placed;
            }
            continue;
        }
        if (exploration) std::erase_if(candidates, IsExplorationScroll);
        // Removing the exploration scrolls can empty a range, which then places nothing.
        if (candidates.empty()) continue;
        const int number = candidates[static_cast<size_t>(Rand() % static_cast<int>(candidates.size()))];
        PlaceItemByLevel(ItemKindOf(number), number);
    }
    if (exploration)
        for (uint16_t number : kExplorationScrolls)
            AddBagItem(CreateItemInstance(ITEM_KIND_SCROLL, number, ITEM_STATE_SCROLL, Item(number).uses));
}

// Step 11: twenty pieces of random loot. The exploration scrolls of the slot
// option are kept only out of the action ranges: the loot may hold them too.
void PlaceRandomLoot() {
    // Numbers 0-253 that return on sale; draws repeat, so one number can be placed more than once.
    const std::vector<uint16_t> candidates = CollectItemNumbers(2, 0, 253);
    if (candidates.empty()) return;
    for (int i = 0; i < 20; ++i) {
        const int number = candidates[static_cast<size_t>(Rand() % static_cast<int>(candidates.size()))];
        const int kind = ItemKindOf(number);
        const int32_t id = Create(kind, number, false);
        const int c = HalfLevelClass(kind, number);
        // Rolls 20-99, eight in ten, send the sealed instance to the overland loot of its
        // half-level class. The rest go to a second-kind store town, else to the chest or loot of
        // a town of level at least twice the class.
        if (Rand() % 100 > 19) {
            ToPlaceLoot(c, id);
            continue;
        }
        const int store = FindLevelStoreTown(c);
        if (store >= 0) AddTownStockItem(store, id);
        else ToTownChestOrLoot(FindTownAtLeast(c), c, id);
    }
}

namespace {

// Step 12: equipment that cannot be sold, one level pair at a time (all
// levels at once for group 4).
void PlaceGroupEquipment(int group, int n) {
    // Instances are created for sale before PlaceWeaponInShop picks the town.
    auto place = [group](int number) { PlaceWeaponInShop(number, Create(group, number, true)); };
    // Group 4 draws n across levels 1-20 at once. The others draw n per level pair 1-2, 3-4 up to
    // 19-20, so group 1 with n = 4 places up to 40 pieces.
    if (group == 4) {
        PlaceUnplacedCandidates(CollectEquipmentNumbers(group, 1, 1, 20), group, n, place);
        return;
    }
    for (int lo = 1; lo <= 19; lo += 2)
        PlaceUnplacedCandidates(CollectEquipmentNumbers(group, 1, lo, lo + 1), group, n, place);
}

// Levels run from n up to 6, 12, 20 and 24 in turn, n pieces each, among numbers that return on
// sale or have no town chance. The ranges overlap, and the unplaced check keeps a number from
// being placed twice. Group 1 with n = 10 finds nothing for 10-6, then draws from 10-12, 10-20 and
// 10-24.
void PlaceDeepEquipment(int group, int n) {
    for (int hi : {6, 12, 20, 24})
        PlaceUnplacedCandidates(CollectEquipmentNumbers(group, 4, n, hi), group, n,
                                [group](int number) { PlaceItemByLevel(group, number); });
}

// Draws n times with repetition among levels 1-20 that return on sale, each through
// PlaceItemInTown, which creates a new instance every time; a list no longer than n places each
// number once.
void PlaceRandomEquipment(int group, int n) {
    const std::vector<uint16_t> candidates = CollectEquipmentNumbers(group, 2, 1, 20);
    const int count = static_cast<int>(candidates.size());
    if (count <= n) {
        for (uint16_t number : candidates) PlaceItemInTown(group, number);
        return;
    }
    for (int i = 0; i < n; ++i) PlaceItemInTown(group, candidates[static_cast<size_t>(Rand() % count)]);
}

// Creates for-sale instances that are placed nowhere.
void CreateWeapons(std::initializer_list<int> numbers) {
    for (int number : numbers) Create(WeaponKind(number), number, true);
}

// Groups run 1 to 4, each with shop pieces, fixed created pieces, level-ranged pieces and random
// pieces; moving a call changes the random numbers every later call draws.
void PlaceEquipment() {
    PlaceGroupEquipment(1, 4);
    CreateWeapons({kFirstPlacedSpecialWeapon});
    for (uint16_t number : kPlacedSpecialCopies) CreateWeapons({number});
    for (int number = 460; number <= 463; ++number) CreateWeapons({number});
    for (int number = 465; number <= 475; ++number) CreateWeapons({number});
    PlaceDeepEquipment(1, 10);
    PlaceRandomEquipment(1, 20);

    PlaceGroupEquipment(2, 2);
    CreateWeapons({453, 478, 476});
    PlaceDeepEquipment(2, 6);
    PlaceRandomEquipment(2, 15);

    PlaceGroupEquipment(3, 2);
    CreateWeapons({454});
    PlaceDeepEquipment(3, 5);
    PlaceRandomEquipment(3, 10);

    PlaceGroupEquipment(4, 10);
    CreateWeapons({464, 479, 480, 477});
    PlaceDeepEquipment(4, 5);
    PlaceRandomEquipment(4, 10);
}

// Steps 13 and 14: where the filled chests stand.
void PlaceChestCells() {
    // Only town chests holding items get a spot; a town whose spot cannot be found keeps no
    // position.
    for (int t = 0; t < TownCountAll(); ++t) {
        if (TownChestCount(t) == 0) continue;
        int x, y;
        if (PlaceTownItemSpot(t, &x, &y)) SetTownTreasurePosition(t, x, y);
    }
    // A floor chest gets its position only when it holds items and its barrier-chest cell is
    // found; the loop below marks each deepest floor's chest cell whether it holds anything or
    // not.
    for (int d = 0; d < RegularDungeonCount(); ++d)
        for (int f = 0; f < DungeonFloorCount(d); ++f) {
            int x, y;
            if (BeginFloorTreasureList(d, f) > 0 && FloorChestCell(d, f, &x, &y)) SetFloorTreasurePosition(d, f, x, y);
        }
    for (int d = 0; d < RegularDungeonCount(); ++d) {
        int x, y;
        const int deepest = DungeonFloorCount(d) - 1;
        if (deepest >= 0 && FloorChestCell(d, deepest, &x, &y)) SetDungeonCellTreasure96(d, deepest, x, y);
    }
}

}  // namespace

int TownPlacedCount() { return gTownPlaced; }
int DungeonPlacedCount() { return gDungeonPlaced; }

// --- Level tables -------------------------------------------------------------------------

void FillLevelTable(int table[kLevelClassCount], const int counts[21], int total, bool regions) {
    int c[kMaxPlaceLevel + 1] = {};
    int highest = 1;
    for (int level = 1; level <= kMaxPlaceLevel; ++level) {
        // With nothing counted, the highest level stays 1 and the table fills with 1.
        if (counts[level] == 0 || total <= 0) continue;
        c[level] = (counts[level] * kMaxPlaceLevel + total - 1) / total;
        highest = level;
    }
    int below = 0;
    for (int level = 1; level <= highest; ++level) {
        c[level] /= 2;
        if (level < highest) below += c[level];
    }
    // Region tables raise the highest level only when the sum is at most nine. Above ten they take
    // one from each nonzero level, from level 1 up, until the excess is gone.
    if (!regions) {
        if (below < kLevelClassCount) c[highest] = kLevelClassCount - below;
    } else if (below + c[highest] <= kLevelClassCount - 1) {
        c[highest] = kLevelClassCount - below;
    } else {
        int excess = below + c[highest] - kLevelClassCount;
        for (int level = 1; level <= kMaxPlaceLevel && excess > 0; ++level)
            if (c[level] > 0) --c[level], --excess;
    }
    // Ten entries at most: counts that add up to more are cut, and a table
    // left short repeats its last level.
    int n = 0;
    for (int level = 1; level <= kMaxPlaceLevel && n < kLevelClassCount; ++level)
        for (int k = 0; k < c[level] && n < kLevelClassCount; ++k) table[n++] = level;
    for (; n < kLevelClassCount; ++n) table[n] = n > 0 ? table[n - 1] : 1;
}

// Only levels 1-20 count; a town with a general store and a magic house counts in both tables.
void BuildLevelTables() {
    int shop[21] = {}, magic[21] = {}, place[21] = {};
    int shops = 0, magics = 0, regions = 0;
    for (int t = 0; t < TownCountAll(); ++t) {
        const int level = TownLevel(t);
        if (level < 1 || level > kMaxPlaceLevel) continue;
        if (HasGeneralStore(t)) ++shop[level], ++shops;
        if (TownFlags(t) & kMagicHouse) ++magic[level], ++magics;
    }
    for (int w = 0; w < kWorldCount; ++w) {
        const WorldMap map = WorldMapSlot(w);
        for (const RegionCell& region : map.regions) {
            const int level = region.level;
            if (level < 1 || level > kMaxPlaceLevel) continue;
            ++place[level], ++regions;
        }
    }
    FillLevelTable(gShopLevelTable, shop, shops, false);
    FillLevelTable(gMagicLevelTable, magic, magics, false);
    FillLevelTable(gPlaceLevelTable, place, regions, true);
}

// --- Places -----------------------------------------------------------------------------------

namespace {

// Among the towns that pass, the one with the fewest items by `load`; ties
// keep the earlier index. -1 when none passes.
template <typename Pass, typename Load>
int FewestTown(Pass pass, Load load) {
    int best = -1, bestLoad = 0;
    for (int t = 0; t < TownCountAll(); ++t) {
        if (!pass(t)) continue;
        const int l = load(t);
        if (best < 0 || l < bestLoad) best = t, bestLoad = l;
    }
    return best;
}

// Out-of-range classes are clamped, so every class reads a table entry.
int ClassIndex(int c) { return std::clamp(c, 0, kLevelClassCount - 1); }

}  // namespace

// A town at exactly the shop table's level for the class, with either store, least loaded by item
// count; -1 when there is none.
int FindLevelTown(int c) {
    const int level = gShopLevelTable[ClassIndex(c)];
    return FewestTown([level](int t) { return TownLevel(t) == level && HasGeneralStore(t); }, CountTownItems);
}

int FindLevelStoreTown(int c) {
    const int level = gShopLevelTable[ClassIndex(c)];
    return FewestTown([level](int t) { return TownLevel(t) == level && (TownFlags(t) & kStoreSecondKind); },
                      CountTownItems);
}

// Reads the magic table and weighs towns by their second stock.
int FindLevelMagicTown(int c) {
    const int level = gMagicLevelTable[ClassIndex(c)];
    return FewestTown([level](int t) { return TownLevel(t) == level && (TownFlags(t) & kMagicHouse); },
                      CountTownStock2);
}

// Any town of level at least twice the class, by combined load, else town 0: class 3 takes towns
// of level 6 or more.
int FindTownAtLeast(int c) {
    const int town = FewestTown([c](int t) { return TownLevel(t) >= 2 * c; },
                                [](int t) { return CountTownItems(t) + CountTownStock2(t); });
    return town < 0 ? 0 : town;
}

// Same rule over the regular dungeons by their record's level; ties keep the lower index, and no
// match gives dungeon 0.
int FindDungeonAtLeast(int c) {
    int best = -1, bestLoad = 0;
    for (int d = 0; d < RegularDungeonCount(); ++d) {
        if (GetDungeonRecord(d)->level < 2 * c) continue;
        const int l = CountDungeonItems(d);
        if (best < 0 || l < bestLoad) best = d, bestLoad = l;
    }
    return best < 0 ? 0 : best;
}

// The first door, when placed, is tried before the first gate, when sealed; its chest cell must
// hold a barrier chest. On 0, x and y are left untouched.
int FloorChestCell(int dungeon, int floor, int* x, int* y) {
    const DungeonFloor* f = GetDungeonFloor(dungeon, floor);
    if (!f) return 0;
    const DoorRecord& door = f->doors[0];
    if (door.state == DOOR_PLACED && IsBarrierChest(dungeon, floor, door.chestX, door.chestY)) {
        *x = door.chestX, *y = door.chestY;
        return 1;
    }
    const GateRecord& gate = f->gates[0];
    if (gate.state == GATE_SEALED && IsBarrierChest(dungeon, floor, gate.chestX, gate.chestY)) {
        *x = gate.chestX, *y = gate.chestY;
        return 1;
    }
    return 0;
}

// --- Placement ------------------------------------------------------------------------------

int PlaceItemByLevel(int kind, int number) {
    const int sale = IsWeaponGroupKind(kind) ? Weapon(number).sale : Item(number).sale;
    const bool noTown = sale == SALE_NO_TOWN_CHANCE;
    const int c = LevelClass(kind, number);
    const int shopTown = FindLevelTown(c);
    const bool goStore = shopTown >= 0 && HasGeneralStore(shopTown) && BeginTownStockList(shopTown) == 0;
    const bool moreDungeons = gWorld.head.dungeonCount >= gWorld.head.townCount;
    // The 10% roll is drawn whenever dungeons are at least as many as towns, even for an item with
    // no town chance.
    if ((moreDungeons && Rand() % 100 < 10 && !noTown) || goStore) {
        int town = FindLevelTown(c);
        if (town < 0) town = FindTownAtLeast(c);
        if (HasGeneralStore(town)) AddTownStockItem(town, Create(kind, number, true));
        else if (TownChestCount(town) > kChestCapacity - 1) PlaceItemInTown(kind, number);
        else AddTownTreasureItem(town, Create(kind, number, false));
        ++gTownPlaced;
        return town;
    }
    const int dungeon = FindDungeonAtLeast(c);
    const int floors = DungeonFloorCount(dungeon);
    if (floors < 1) return -1;
    // Only the deeper half has candidate chests: with 7 floors, floors 6 down to 3. The least
    // loaded chest under four wins, with ties keeping the deeper floor since the search starts at
    // the bottom.
    const int half = floors / 2;
    int best = -1, bestLoad = 0;
    for (int f = floors - 1; f >= half; --f) {
        int x, y;
        if (!FloorChestCell(dungeon, f, &x, &y)) continue;
        const int load = BeginFloorTreasureList(dungeon, f);
        if (load < kChestCapacity && (best < 0 || load < bestLoad)) best = f, bestLoad = load;
    }
    const int32_t id = Create(kind, number, false);
    if (best >= 0) {
        AddFloorTreasureItem(dungeon, best, id);
    } else {
        // t is drawn in 0 to floors - half - 1 and the floor in 0 to t + half: with 7 floors,
        // floors 0-3 are always possible and floor 6 only when t is 3.
        const int t = Rand() % (floors - half);
        AddFloorDropItem(dungeon, Rand() % (t + half + 1), id);
    }
    ++gDungeonPlaced;
    return dungeon;
}

// Rolls 0-19 send the sealed instance to a second-kind store town of its class, as a for-sale
// scroll if it is a scroll, else to the chest or loot of a town of level at least twice the class.
// Rolls 20-99 send it to the overland loot.
void PlaceItemInTown(int kind, int number) {
    const int c = HalfLevelClass(kind, number);
    const int32_t id = Create(kind, number, false);
    if (Rand() % 100 < 20) {
        const int store = FindLevelStoreTown(c);
        if (store >= 0) {
            if (kind == ITEM_KIND_SCROLL) SetItemState(id, ITEM_STATE_SCROLL);
            AddTownStockItem(store, id);
        } else {
            ToTownChestOrLoot(FindTownAtLeast(c), c, id);
        }
        return;
    }
    ToPlaceLoot(c, id);
}

void PlaceWeaponInShop(int number, int32_t id) {
    const int c = std::min(Weapon(number).level / 2, kLevelClassCount - 1);
    const int town = FindLevelTown(c);
    if (town >= 0) AddTownStockItem(town, id);
    else ToTownChestOrLoot(FindTownAtLeast(c), c, id);
}

void PlaceSpellInMagicShop(int number, int32_t id) {
    const int level = Item(number).level;
    // Level 1 gives class 0, level 9 gives 8, and level 10 and up give 9.
    const int c = level < 10 ? std::max(level - 1, 0) : kLevelClassCount - 1;
    const int town = FindLevelMagicTown(c);
    if (town >= 0) AddTownStockItem2(town, id);
    else ToTownChestOrLoot(FindTownAtLeast(c), c, id);
}

// A fallback town without the second store bit takes the item in its chest while the chest holds
// under four, else through PlaceItemInTown.
void PlaceItemInStoreTown(int kind, int number) {
    const int c = HalfLevelClass(kind, number);
    int town = FindLevelStoreTown(c);
    if (town < 0) town = FindTownAtLeast(c);
    if (TownFlags(town) & kStoreSecondKind) AddTownStockItem(town, Create(kind, number, true));
    else if (TownChestCount(town) >= kChestCapacity) PlaceItemInTown(kind, number);
    else AddTownTreasureItem(town, Create(kind, number, false));
}

// --- Candidates -------------------------------------------------------------------------------

namespace {

// Modes: 0 any, 1 never sold, 2 returns on sale, 3 no town chance, 4 either of the last two; other
// modes match nothing.
bool SaleMatches(int mode, int sale) {
    switch (mode) {
    case 0: return true;
    case 1: return sale == SALE_NEVER;
    case 2: return sale == SALE_RETURNS;
    case 3: return sale == SALE_NO_TOWN_CHANCE;
    case 4: return sale == SALE_RETURNS || sale == SALE_NO_TOWN_CHANCE;
    default: return false;
    }
}

}  // namespace

// Ascending numbers; a lo below 0 starts at 0 and hi is cut at the table count.
std::vector<uint16_t> CollectItemNumbers(int mode, int lo, int hi) {
    std::vector<uint16_t> out;
    for (int n = std::max(lo, 0); n <= hi && n < gItemTable.count; ++n)
        if (SaleMatches(mode, Item(n).sale)) out.push_back(static_cast<uint16_t>(n));
    return out;
}

std::vector<uint16_t> CollectEquipmentNumbers(int group, int mode, int lo, int hi) {
    std::vector<uint16_t> out;
    for (int n = 0; n < gWeaponTable.count; ++n) {
        const WeaponRecord w = Weapon(n);
        // Group 1 takes weapon types up to 19, and group g from 2 on takes type 20 + g - 2, so
        // group 4 is type 22.
        const bool inGroup = group == 1 ? w.type <= 19 : w.type == 20 + group - 2;
        if (!inGroup) continue;
        // A zero hi means exactly level lo; modes 2 and up also drop the group's special
        // equipment.
        if (hi == 0 ? w.level != lo : (w.level < lo || w.level > hi)) continue;
        if (!SaleMatches(mode, w.sale)) continue;
        if (mode >= 2 && IsSpecialEquipment(group, n)) continue;
        out.push_back(static_cast<uint16_t>(n));
    }
    return out;
}

// --- The distribution ----------------------------------------------------------------------------

void DistributeNewGameItems(int difficulty) {
    (void)difficulty;
    // Counters are reset and the stream advanced first; every step below draws in this order, so
    // moving one changes where later items land.
    gTownPlaced = 0;
    gDungeonPlaced = 0;
    AdvanceRandomStream(kRandomPhaseItems);
    // Every finder reads these tables, so they come before any placement.
    BuildLevelTables();
    PlaceScenarioTownItems();
    PlaceScenarioDungeonItems();

    // Items that cannot be sold, into the magic houses.
    for (uint16_t number : CollectItemNumbers(1, 0, kItemCount - 1)) {
        if (number == 285 || number == 286 || number == 287 || number == 324 || number == 325) continue;
        // Scrolls go in as for-sale scrolls, other items as plain ones.
        const bool scroll = Item(number).scroll == 1;
        PlaceSpellInMagicShop(number, CreateItemInstance(scroll ? ITEM_KIND_SCROLL : ITEM_KIND_ITEM, number,
                                                         scroll ? ITEM_STATE_SCROLL : ITEM_STATE_ITEM,
                                                         Item(number).uses));
    }

    // Story items that lie nowhere until the story hands them out.
    for (int number : {279, 293, 277, 275, 276, 273, 271, 272, 274}) {
        // The five listed here are created in the scroll state, the other four as items; none is
        // placed anywhere.
        const bool carried = number == 279 || number == 273 || number == 271 || number == 272 || number == 274;
        CreateItemInstance(ITEM_KIND_ITEM, number, carried ? ITEM_STATE_SCROLL : ITEM_STATE_ITEM, Item(number).uses);
    }
    CreateItemInstance(ITEM_KIND_ITEM, 262, ITEM_STATE_ITEM, Item(262).uses);

    // The final dungeon's chests.
    const int final = LastRegularDungeonIndex();
    constexpr int kFinalChestItems[] = {248, 248, 233, 233, 228};
    // A final dungeon of fewer floors keeps the items of its missing floors
    // in its deepest chest rather than nowhere.
    const int finalDeepest = DungeonFloorCount(final) - 1;
    // Floors 1 to 5, each capped at the deepest: a three-floor final dungeon gets its items on
    // floors 1, 2, 2, 2, 2, and the scroll on floor 2.
    for (int f = 0; f < 5; ++f)
        AddFloorTreasureItem(final, std::min(f + 1, finalDeepest), Create(ITEM_KIND_ITEM, kFinalChestItems[f], false));
    AddFloorTreasureItem(final, finalDeepest, Create(ITEM_KIND_SCROLL, 254, false));

    // Each goes through a second-kind store town of its class or the fallback town.
    for (int number = 255; number <= 261; ++number) PlaceItemInStoreTown(ITEM_KIND_ITEM, number);

    for (int number = 263; number <= 270; ++number)
        CreateItemInstance(ITEM_KIND_ITEM, number, ITEM_STATE_ITEM, Item(number).uses);
    for (int number : {290, 291, 292})
        CreateItemInstance(ITEM_KIND_ITEM, number, ITEM_STATE_ITEM, Item(number).uses);
    for (int number = 294; number <= 323; ++number)
        CreateItemInstance(ITEM_KIND_ITEM, number, ITEM_STATE_ITEM, Item(number).uses);

    PlaceSpellsByActionRange();
    PlaceRandomLoot();
    PlaceEquipment();
    // Positions come last, once every chest has what it will hold.
    PlaceChestCells();
}
