/*
 * Covers the item instance store and the code around it. Instances get ids from zero across all
 * kinds and carry a kind, a record number, a state and uses. Sentinel answers come back for
 * unknown ids. Record queries decide where items and weapon effects work and what a spell's
 * element is. Instances move between per-place id lists read through per-list cursors, returned
 * items go to a randomly drawn town with a store, and instances and id lists round-trip through
 * their save layout while damaged input is refused. Each test starts from a zeroed gGame with
 * freshly allocated weapon and item tables and both location classes at 0, and TearDown frees the
 * world lists, tables and generated worlds.
 */
#include "gamedata/item_instances.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/story_flags.h"
#include "platform/codec.h"
#include "platform/game_rand.h"
#include "support/test_world.h"

namespace {

class ItemInstanceTest : public ::testing::Test {
protected:
    // gGame is zeroed first because it holds itemInstanceCount and storedItemCount. The full
    // weapon and item tables are allocated so tests can set records by number, and location class
    // 0 makes both ItemUsableHere and WeaponEffectsApplyHere answer 0 until a test sets a class.
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        FreeGeneratedWorlds();
        FreeItemWorld();
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        SetItemLocationClass(0);
        SetWeaponLocationClass(0);
    }
    void TearDown() override {
        FreeItemWorld();
        FreeItemTables();
        FreeGeneratedWorlds();
    }
};

TEST(ItemInstanceLayout, InstanceFieldsLieAtTheirSaveOffsets) {
    // Bytes 0 to 3 hold the id, little-endian; byte 4 is the kind (5, a scroll); bytes 5 and 6
    // hold number 0x012C = 300; byte 7 is the state (17, sealed); byte 8 gives limited 1; byte 12
    // gives uses 3.
    const uint8_t image[13] = {0x04, 0x03, 0x02, 0x01, 5, 0x2C, 0x01, 17, 1, 0, 0, 0, 3};
    ItemInstance instance;
    std::memcpy(&instance, image, sizeof instance);
    EXPECT_EQ(instance.id, 0x01020304u);
    EXPECT_EQ(instance.kind, ITEM_KIND_SCROLL);
    EXPECT_EQ(instance.number, 300);
    EXPECT_EQ(instance.state, ITEM_STATE_SEALED);
    EXPECT_EQ(instance.limited, 1u);
    EXPECT_EQ(instance.usesLeft, 3);
}

// --- Instances ----------------------------------------------------------------

TEST_F(ItemInstanceTest, IdsRunFromZeroAcrossAllKinds) {
    // Ids are handed out in order of creation whatever the kind, and itemInstanceCount follows
    // them.
    EXPECT_EQ(CreateItemInstance(ITEM_KIND_WEAPON, 12, ITEM_STATE_EQUIPMENT, 0), 0);
    EXPECT_EQ(CreateItemInstance(ITEM_KIND_SCROLL, 94, ITEM_STATE_SEALED, 2), 1);
    EXPECT_EQ(CreateItemInstance(ITEM_KIND_KEY, 3, ITEM_STATE_KEY, 0), 2);
    EXPECT_EQ(gGame.itemInstanceCount, 3);
    // Created with 0 uses, an instance is unlimited; with 2 uses it is limited.
    EXPECT_EQ(IsItemLimited(0), 0);
    EXPECT_EQ(IsItemLimited(1), 1);
    EXPECT_EQ(GetItemUsesLeft(1), 2);
    EXPECT_EQ(GetItemNumber(2), 3);
    EXPECT_EQ(FindItemInstance(ITEM_KIND_SCROLL, 94), 1);
    // Both kind and number must match.
    EXPECT_EQ(FindItemInstance(ITEM_KIND_ITEM, 94), kNoItem);
    CreateItemInstance(ITEM_KIND_SCROLL, 94, ITEM_STATE_SCROLL, 0);
    // With two scrolls of number 94, the lower id is returned.
    EXPECT_EQ(FindItemInstance(ITEM_KIND_SCROLL, 94), 1);  // the first made
}

TEST_F(ItemInstanceTest, StockInstancesTakeTheirStateAndUsesFromTheKind) {
    // Uses come from the item table: 3 for record 40 and 0 for record 41.
    gItemTable.records[40].uses = 3;
    gItemTable.records[41].uses = 0;
    struct Case {
        int kind, number, state, uses, limited;
    };
    // Scrolls and items take the record's uses and are limited exactly when those uses are
    // nonzero; weapons, gear and keys get 0 uses and no limit.
    const Case cases[] = {
        {ITEM_KIND_WEAPON, 5, ITEM_STATE_EQUIPMENT, 0, 0}, {ITEM_KIND_GEAR, 478, ITEM_STATE_EQUIPMENT, 0, 0},
        {ITEM_KIND_SCROLL, 40, ITEM_STATE_SCROLL, 3, 1},   {ITEM_KIND_ITEM, 40, ITEM_STATE_ITEM, 3, 1},
        {ITEM_KIND_ITEM, 41, ITEM_STATE_ITEM, 0, 0},       {ITEM_KIND_KEY, 9, ITEM_STATE_KEY, 0, 0},
    };
    for (const Case& c : cases) {
        const int32_t id = CreateStockItemInstance(c.kind, c.number);
        ASSERT_NE(id, kNoItem) << c.kind;
        EXPECT_EQ(GetItemKind(id), c.kind);
        EXPECT_EQ(GetItemNumber(id), c.number);
        EXPECT_EQ(GetItemState(id), c.state) << c.kind;
        EXPECT_EQ(GetItemUsesLeft(id), c.uses) << c.kind;
        EXPECT_EQ(IsItemLimited(id), c.limited) << c.kind;
    }
    const int32_t count = CountItemInstances();
    // Kinds 0 and 8 fall outside the known kinds: nothing is made and the count stays put.
    EXPECT_EQ(CreateStockItemInstance(0, 1), kNoItem);
    EXPECT_EQ(CreateStockItemInstance(8, 1), kNoItem);
    EXPECT_EQ(CountItemInstances(), count);
}

TEST_F(ItemInstanceTest, UnknownIdsAnswerNoneAndChangeNothing) {
    CreateItemInstance(ITEM_KIND_ITEM, 7, ITEM_STATE_ITEM, 1);
    // Id 1 is one past the only instance; the others test negative values and both ends of the
    // int32 range.
    for (int32_t id : {-1, 1, 5000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(GetItemKind(id), ITEM_KIND_NONE) << id;
        EXPECT_EQ(GetItemNumber(id), 0xFFFF);
        EXPECT_EQ(GetItemState(id), 255);
        EXPECT_EQ(GetItemUsesLeft(id), 255);
        EXPECT_EQ(GetItemEquipClass(id), 255);
        EXPECT_EQ(IsItemLimited(id), 0);
        EXPECT_EQ(IsItemPresent(id), 0);
        EXPECT_EQ(HasUsesLeft(id), 0);
        // An unknown id answers 1 here, the same as an unlimited item.
        EXPECT_EQ(UseItemCharge(id), 1);
        SetItemState(id, 0);
        UnsealScroll(id);
        WeaponRecord weapon;
        ItemRecord item;
        EXPECT_EQ(GetInstanceWeaponRecord(id, &weapon), 0);
        EXPECT_EQ(GetInstanceItemRecord(id, &item), 0);
        // The failed lookup still sets the output record's number to 0.
        EXPECT_EQ(item.number, 0);
    }
    // The writes with unknown ids left instance 0 unchanged.
    EXPECT_EQ(GetItemState(0), ITEM_STATE_ITEM);
    EXPECT_EQ(GetItemUsesLeft(0), 1);
}

TEST_F(ItemInstanceTest, ChargesSpendLimitedItemsOnly) {
    const int32_t oneUse = CreateItemInstance(ITEM_KIND_SCROLL, 94, ITEM_STATE_SCROLL, 1);
    // UseItemCharge answers 0 when the use took the last charge; the instance then turns spent,
    // with 0 uses, and is no longer present.
    EXPECT_EQ(UseItemCharge(oneUse), 0);
    EXPECT_EQ(GetItemState(oneUse), ITEM_STATE_SPENT);
    EXPECT_EQ(GetItemUsesLeft(oneUse), 0);
    EXPECT_EQ(IsItemPresent(oneUse), 0);
    EXPECT_EQ(HasUsesLeft(oneUse), 0);
    EXPECT_EQ(UseItemCharge(oneUse), 0);  // spent stays spent, uses stay at 0
    EXPECT_EQ(GetItemUsesLeft(oneUse), 0);

    const int32_t twoUses = CreateItemInstance(ITEM_KIND_ITEM, 50, ITEM_STATE_ITEM, 2);
    // Two uses: the first answers 1 with one use left, the second 0.
    EXPECT_EQ(UseItemCharge(twoUses), 1);
    EXPECT_EQ(GetItemUsesLeft(twoUses), 1);
    EXPECT_EQ(UseItemCharge(twoUses), 0);

    const int32_t unlimited = CreateItemInstance(ITEM_KIND_ITEM, 50, ITEM_STATE_ITEM, 0);
    // An unlimited item answers 1 and keeps its state.
    EXPECT_EQ(UseItemCharge(unlimited), 1);
    EXPECT_EQ(GetItemState(unlimited), ITEM_STATE_ITEM);
    EXPECT_EQ(HasUsesLeft(unlimited), 1);
    EXPECT_EQ(CountItemInstances(), 3);  // spent items keep their instance
}

TEST_F(ItemInstanceTest, OnlyASealedScrollIsUnsealed) {
    const int32_t sealed = CreateItemInstance(ITEM_KIND_SCROLL, 94, ITEM_STATE_SEALED, 1);
    const int32_t spent = CreateItemInstance(ITEM_KIND_SCROLL, 94, ITEM_STATE_SPENT, 1);
    // Only the sealed instance changes state; the spent one is left as it is.
    EXPECT_TRUE(IsSealedItemState(GetItemState(sealed)));
    UnsealScroll(sealed);
    UnsealScroll(spent);
    EXPECT_EQ(GetItemState(sealed), ITEM_STATE_SCROLL);
    EXPECT_EQ(GetItemState(spent), ITEM_STATE_SPENT);
}

TEST_F(ItemInstanceTest, EquipClassFollowsTheWeaponType) {
    struct Case {
        int kind, type, expected;
    };
    // The class follows the instance's kind, not the weapon type: every weapon gives 1 for types
    // 4, 19 and 3, armour 2, shields 3 for types 21 and 0, gear 4, scrolls 5, items 6 and keys 7.
    const Case cases[] = {
        {ITEM_KIND_WEAPON, 4, 1},  {ITEM_KIND_WEAPON, 19, 1}, {ITEM_KIND_ARMOUR, 20, 2}, {ITEM_KIND_SHIELD, 21, 3},
        {ITEM_KIND_GEAR, 22, 4},   {ITEM_KIND_WEAPON, 3, 1},  {ITEM_KIND_SHIELD, 0, 3},  {ITEM_KIND_GEAR, 40, 4},
        {ITEM_KIND_SCROLL, 20, 5}, {ITEM_KIND_ITEM, 4, 6},    {ITEM_KIND_KEY, 21, 7},
    };
    // Each case takes a new record number from 100 up, so no case's type overwrites another's.
    int number = 100;
    for (const Case& c : cases) {
        gWeaponTable.records[number].type = static_cast<uint8_t>(c.type);
        const int32_t id = CreateItemInstance(c.kind, number++, ITEM_STATE_EQUIPMENT, 0);
        EXPECT_EQ(GetItemEquipClass(id), c.expected) << "kind " << c.kind << " type " << c.type;
    }
}

TEST_F(ItemInstanceTest, InstanceRecordsComeFromTheirOwnTable) {
    gWeaponTable.records[7].attack = 33;
    gItemTable.records[7].power = 44;
    // The same number 7 names a different record in each table: weapons read the weapon table and
    // scrolls the item table.
    const int32_t weapon = CreateItemInstance(ITEM_KIND_WEAPON, 7, ITEM_STATE_EQUIPMENT, 0);
    const int32_t scroll = CreateItemInstance(ITEM_KIND_SCROLL, 7, ITEM_STATE_SCROLL, 0);
    const int32_t key = CreateItemInstance(ITEM_KIND_KEY, 7, ITEM_STATE_KEY, 0);
    WeaponRecord w;
    ItemRecord r;
    ASSERT_EQ(GetInstanceWeaponRecord(weapon, &w), 1);
    EXPECT_EQ(w.attack, 33);
    ASSERT_EQ(GetInstanceItemRecord(scroll, &r), 1);
    EXPECT_EQ(r.power, 44);
    EXPECT_EQ(GetInstanceWeaponRecord(scroll, &w), 0);
    EXPECT_EQ(GetInstanceItemRecord(weapon, &r), 0);
    // A key has no item record.
    EXPECT_EQ(GetInstanceItemRecord(key, &r), 0);
}

// --- Records ------------------------------------------------------------------

TEST_F(ItemInstanceTest, LocationClassesDecideWhereItemsAndEffectsWork) {
    struct Case {
        int locationClass;
        std::set<int> accepted;
    };
    // For classes 3 to 6 an item is accepted at environment 0, at the class's own number, and at 1
    // for odd classes or 2 for even ones; classes 0 and 7 accept nothing.
    const Case itemCases[] = {
        {3, {0, 1, 3}}, {4, {0, 2, 4}}, {5, {0, 1, 5}}, {6, {0, 2, 6}}, {0, {}}, {7, {}},
    };
    for (const Case& c : itemCases) {
        SetItemLocationClass(c.locationClass);
        // The loop runs past the highest class to show that larger environments are refused.
        for (int env = 0; env <= 10; ++env) {
            ItemRecord item{};
            item.environment = static_cast<uint8_t>(env);
            EXPECT_EQ(ItemUsableHere(&item), c.accepted.count(env) ? 1 : 0)
                << "class " << c.locationClass << " environment " << env;
        }
    }
    // For weapons, place 1 is accepted in every class that accepts anything; classes 0 and 4
    // accept nothing.
    const Case weaponCases[] = {
        {3, {1, 3}},          {7, {1, 2, 7}}, {9, {1, 2, 9}}, {6, {1, 3, 4, 6}}, {8, {1, 2, 4, 5, 7, 8}},
        {10, {1, 2, 4, 5, 9, 10}}, {0, {}},   {4, {}},
    };
    for (const Case& c : weaponCases) {
        SetWeaponLocationClass(c.locationClass);
        for (int place = 0; place <= 11; ++place) {
            WeaponRecord weapon{};
            weapon.effectPlace = static_cast<uint8_t>(place);
            EXPECT_EQ(WeaponEffectsApplyHere(&weapon), c.accepted.count(place) ? 1 : 0)
                << "class " << c.locationClass << " place " << place;
        }
    }
}

TEST_F(ItemInstanceTest, WeaponTypesAndEffects) {
    WeaponRecord w{};
    for (int type = 0; type < WEAPON_TYPE_COUNT; ++type) {
        w.type = static_cast<uint8_t>(type);
        // Types 13 to 18 are ranged; below 13 and type 19 are melee.
        const bool ranged = type >= 13 && type <= 18;
        EXPECT_EQ(IsRangedWeaponType(&w), ranged ? 1 : 0) << type;
        EXPECT_EQ(IsMeleeWeaponType(&w), type < 13 || type == 19 ? 1 : 0) << type;
    }
    // Effect 9 sits in slot 0 and effect 24 in slot 2.
    w.effects[0].code = 9;
    w.effects[2].code = 24;
    // The third argument names one slot from 0 to 2, and 3 checks all three.
    EXPECT_EQ(WeaponHasEffect(&w, 24, 2), 1);
    EXPECT_EQ(WeaponHasEffect(&w, 24, 0), 0);
    EXPECT_EQ(WeaponHasEffect(&w, 24, 3), 1);  // any of the three
    EXPECT_EQ(WeaponHasEffect(&w, 11, 3), 0);
}

TEST_F(ItemInstanceTest, SpellElementsAndResistingKinGroups) {
    struct Case {
        int effect;
        Element element;
        int kinGroup;
    };
    // Fire effects 1, 2 and 20 map to kin group 4, lightning 3 and 4 to 6, cold 5 and 21 to 5. The
    // elementless effects 25 and 26 map to 7, 27 to 3 and 29 to 8, while 0, 28 and 74 give no
    // element and group 0.
    const Case cases[] = {
        {1, ELEMENT_FIRE, 4},      {2, ELEMENT_FIRE, 4},      {20, ELEMENT_FIRE, 4}, {3, ELEMENT_LIGHTNING, 6},
        {4, ELEMENT_LIGHTNING, 6}, {5, ELEMENT_COLD, 5},      {21, ELEMENT_COLD, 5}, {25, ELEMENT_NONE, 7},
        {26, ELEMENT_NONE, 7},     {27, ELEMENT_NONE, 3},     {29, ELEMENT_NONE, 8}, {0, ELEMENT_NONE, 0},
        {28, ELEMENT_NONE, 0},     {74, ELEMENT_NONE, 0},
    };
    for (const Case& c : cases) {
        ItemRecord item{};
        item.effect = static_cast<uint8_t>(c.effect);
        EXPECT_EQ(GetSpellElement(&item), c.element) << c.effect;
        EXPECT_EQ(GetSpellResistingKinGroup(&item), c.kinGroup) << c.effect;
        EXPECT_EQ(ItemEffectIs(&item, c.effect), 1);
    }
}

TEST_F(ItemInstanceTest, ActionCodesAndUseVerbsComeFromTheRecord) {
    ItemRecord item{};
    // The code comes from the record number alone; the other fields stay zero.
    const std::pair<int, int> codes[] = {{49, 0xA5}, {50, 0x80}, {0, 0xB0}, {333, 0xF6}, {399, 0xF0}};
    for (const auto& [number, code] : codes) {
        item.number = static_cast<uint16_t>(number);
        EXPECT_EQ(GetItemActionCode(&item), code) << number;
    }
    item.useVerb = 3;
    ASSERT_NE(GetItemUseVerb(&item), nullptr);
    EXPECT_EQ(std::string(GetItemUseVerb(&item)), "\x8e\x67\x82\xc1\x82\xbd");  // "使った" in Shift-JIS
    item.useVerb = 9;
    EXPECT_EQ(std::string(GetItemUseVerb(&item)), "\x8d\x4c\x82\xb0\x82\xbd");  // "広げた"
    // Verbs 0, 10 and 255 give null, so callers must check before making a string.
    for (int verb : {0, 10, 255}) {
        item.useVerb = static_cast<uint8_t>(verb);
        EXPECT_EQ(GetItemUseVerb(&item), nullptr) << verb;
    }
}

// --- Lists --------------------------------------------------------------------

TEST_F(ItemInstanceTest, ItemsMoveBetweenListsAndAreNeverDeleted) {
    // Two towns and no dungeon floors.
    AllocItemWorldLists(2, {});
    const int32_t a = CreateItemInstance(ITEM_KIND_WEAPON, 1, ITEM_STATE_EQUIPMENT, 0);
    const int32_t b = CreateItemInstance(ITEM_KIND_SCROLL, 94, ITEM_STATE_SCROLL, 1);
    // Adding returns the list's new count: 1, then 2.
    EXPECT_EQ(AddTownStockItem(1, a), 1);
    EXPECT_EQ(AddTownStockItem(1, b), 2);

    // Bought: out of the shop, into the bag; deposited: into storage.
    EXPECT_EQ(RemoveTownStockItem(1, a), 1);
    EXPECT_EQ(RemoveTownStockItem(1, a), 0);
    EXPECT_EQ(AddBagItem(a), 1);
    EXPECT_EQ(RemoveBagItem(a), 1);
    EXPECT_EQ(AddStoredItem(a), 1);
    // storedItemCount follows the size of the stored list.
    EXPECT_EQ(gGame.storedItemCount, 1);

    ASSERT_EQ(BeginTownStockList(1), 1);
    EXPECT_EQ(TownStockListAt(0), b);
    EXPECT_EQ(TownStockListAt(1), kNoItem);  // At (count)
    EXPECT_EQ(TownStockListAt(-1), kNoItem);
    ASSERT_EQ(BeginStoredList(), 1);
    EXPECT_EQ(StoredListAt(0), a);
    // Begin returns the list's count and points that list's cursor at it; At reads through the
    // cursor and answers kNoItem out of range.
    EXPECT_EQ(BeginBagList(), 0);
    EXPECT_EQ(BagListAt(0), kNoItem);

    EXPECT_EQ(RemoveStoredItem(a), 1);
    EXPECT_EQ(gGame.storedItemCount, 0);
    // Moving ids between lists never deletes an instance.
    EXPECT_EQ(CountItemInstances(), 2);
    EXPECT_EQ(IsItemPresent(a), 1);
}

TEST_F(ItemInstanceTest, EachListHasItsOwnCursor) {
    const int floors[] = {2, 3};
    // Dungeon 0 has two floors and dungeon 1 three, so (1, 2) is dungeon 1's last floor.
    AllocItemWorldLists(2, floors);
    // Lists take raw ids and need no instances behind them.
    AddTownTreasureItem(0, 10);
    AddTownTreasureItem(0, 11);
    AddFloorTreasureItem(1, 2, 20);
    AddPlaceDropItem(19, 30);
    AddFloorDropItem(0, 1, 40);
    AddTownStockItem(1, 50);
    AddTownStockItem2(1, 60);
    AddBagItem(70);
    AddStoredItem(80);

    // All cursors are set before any read; each read below still reaches its own list, so no Begin
    // moved another list's cursor.
    EXPECT_EQ(BeginTownTreasureList(0), 2);
    EXPECT_EQ(BeginFloorTreasureList(1, 2), 1);
    EXPECT_EQ(BeginPlaceDropList(19), 1);
    EXPECT_EQ(BeginFloorDropList(0, 1), 1);
    EXPECT_EQ(BeginTownStockList(1), 1);
    EXPECT_EQ(BeginTownStockList2(1), 1);
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(BeginStoredList(), 1);
    EXPECT_EQ(TownTreasureListAt(1), 11);
    EXPECT_EQ(FloorTreasureListAt(0), 20);
    EXPECT_EQ(PlaceDropListAt(0), 30);
    EXPECT_EQ(FloorDropListAt(0), 40);
    EXPECT_EQ(TownStockListAt(0), 50);
    EXPECT_EQ(TownStockList2At(0), 60);
    EXPECT_EQ(BagListAt(0), 70);
    EXPECT_EQ(StoredListAt(0), 80);

    // Town 0 counts its two treasure items. Town 1 counts 1: its second stock list is counted only
    // by CountTownStock2. Dungeon 0 counts its floor drop and dungeon 1 its floor treasure.
    EXPECT_EQ(CountTownItems(0), 2);
    EXPECT_EQ(CountTownItems(1), 1);
    EXPECT_EQ(CountTownStock2(1), 1);
    EXPECT_EQ(CountDungeonItems(0), 1);
    EXPECT_EQ(CountDungeonItems(1), 1);

    SetTownTreasurePosition(0, 12, 7);
    SetFloorTreasurePosition(1, 2, 3, 4);
    EXPECT_EQ(gTownTreasure[0].x, 12);
    EXPECT_EQ(gTownTreasure[0].y, 7);
    EXPECT_EQ(gFloorTreasure[1][2].x, 3);
    EXPECT_EQ(gFloorTreasure[1][2].y, 4);
}

TEST_F(ItemInstanceTest, PlacesOutsideTheWorldHoldNothingAndTakeNothing) {
    const int floors[] = {2};
    AllocItemWorldLists(1, floors);
    BeginTownStockList(0);
    // One town, one dungeon of two floors, place levels 0-19.
    const int badPlaces[] = {-1, 1, 1000, INT_MIN};
    const int badFloors[] = {-1, 2, 1000, INT_MIN};
    const int badLevels[] = {-1, 20, INT_MAX, INT_MIN};
    for (int i = 0; i < 4; ++i) {
        const int bad = badPlaces[i];
        EXPECT_EQ(AddTownTreasureItem(bad, 1), 0) << bad;
        EXPECT_EQ(AddTownStockItem(bad, 1), 0);
        EXPECT_EQ(AddTownStockItem2(bad, 1), 0);
        EXPECT_EQ(AddFloorTreasureItem(bad, 0, 1), 0);
        EXPECT_EQ(AddFloorTreasureItem(0, badFloors[i], 1), 0);
        EXPECT_EQ(AddFloorDropItem(bad, 0, 1), 0);
        EXPECT_EQ(AddFloorDropItem(0, badFloors[i], 1), 0);
        EXPECT_EQ(AddPlaceDropItem(badLevels[i], 1), 0);
        EXPECT_EQ(RemoveTownStockItem(bad, 1), 0);
        SetTownTreasurePosition(bad, 1, 1);
        SetFloorTreasurePosition(0, badFloors[i], 1, 1);
        EXPECT_EQ(BeginTownStockList(bad), 0);
        EXPECT_EQ(TownStockListAt(0), kNoItem);
        EXPECT_EQ(BeginFloorDropList(0, badFloors[i]), 0);
        EXPECT_EQ(FloorDropListAt(0), kNoItem);
        EXPECT_EQ(CountTownItems(bad), 0);
        EXPECT_EQ(CountDungeonItems(bad), 0);
    }
    EXPECT_EQ(CountTownItems(0), 0);
    EXPECT_EQ(CountDungeonItems(0), 0);
    for (const ItemIdList& list : gPlaceDrops) EXPECT_EQ(list.Count(), 0);
}

TEST_F(ItemInstanceTest, ResetAndFreeEmptyTheWorldAndDropTheCursors) {
    // Three towns, a dungeon of four floors and a final dungeon with a damaged count.
    SetUpTestWorld({.towns = {"", "", ""}, .dungeons = {""}, .dungeonFloors = {4}});
    // The final dungeon gets a negative floor count, which the reset must not use as a size.
    gWorld.dungeons[1].floorCount = -7;
    CreateItemInstance(ITEM_KIND_WEAPON, 1, ITEM_STATE_EQUIPMENT, 0);
    AddBagItem(0);
    AddStoredItem(0);
    AddPlaceDropItem(3, 0);
    ResetItemWorld();
    EXPECT_EQ(CountItemInstances(), 0);
    EXPECT_EQ(gGame.itemInstanceCount, 0);
    EXPECT_EQ(gGame.storedItemCount, 0);
    EXPECT_EQ(gBag.Count(), 0);
    EXPECT_EQ(gPlaceDrops[3].Count(), 0);
    // The reset rebuilds the lists from the world: three towns, two dungeons, four floors for
    // dungeon 0 and none for the damaged one.
    EXPECT_EQ(gTownStock.size(), 3u);
    ASSERT_EQ(gFloorDrops.size(), 2u);
    EXPECT_EQ(gFloorDrops[0].size(), 4u);
    EXPECT_EQ(gFloorTreasure[1].size(), 0u);
    EXPECT_EQ(CreateItemInstance(ITEM_KIND_ITEM, 1, ITEM_STATE_ITEM, 0), 0);  // ids start again

    AddTownTreasureItem(2, 0);
    ASSERT_EQ(BeginTownTreasureList(2), 1);
    FreeItemWorld();
    // After FreeItemWorld the cursor still set on town 2 answers kNoItem.
    EXPECT_EQ(TownTreasureListAt(0), kNoItem);  // the list it pointed into is gone
    EXPECT_TRUE(gTownStock.empty());
    EXPECT_TRUE(gFloorTreasure.empty());
    EXPECT_EQ(CountItemInstances(), 0);
}

TEST_F(ItemInstanceTest, BagHoldsItemRecordAsksScrollsAndItemsOnly) {
    const int32_t weapon = CreateItemInstance(ITEM_KIND_WEAPON, 57, ITEM_STATE_EQUIPMENT, 0);
    const int32_t item = CreateItemInstance(ITEM_KIND_ITEM, 58, ITEM_STATE_ITEM, 0);
    const int32_t scroll = CreateItemInstance(ITEM_KIND_SCROLL, 59, ITEM_STATE_SCROLL, 0);
    AddBagItem(weapon);
    AddBagItem(item);
    // Weapon 57 is in the bag but is not counted: only item and scroll instances are.
    EXPECT_EQ(BagHoldsItemRecord(57), 0);
    EXPECT_EQ(BagHoldsItemRecord(58), 1);
    EXPECT_EQ(BagHoldsItemRecord(59), 0);
    AddStoredItem(scroll);
    // A scroll in storage does not count until it is in the bag.
    EXPECT_EQ(BagHoldsItemRecord(59), 0);
    AddBagItem(scroll);
    EXPECT_EQ(BagHoldsItemRecord(59), 1);
}

// --- Returning items to towns -------------------------------------------------

TEST_F(ItemInstanceTest, ReturnedItemsGoToADrawnTownWithAStore) {
    SetUpTestWorld({.towns = {"", "", "", "", ""}});
    AllocItemWorldLists(5, {});
    // Only towns 1 and 3 get a store.
    SetTestTownStore(1, 8);
    SetTestTownStore(3, 8);
    gWeaponTable.records[30].sale = SALE_RETURNS;
    // The weapon record allows returns and the item record sells with no town chance; both still
    // go back to a town.
    gItemTable.records[30].sale = SALE_NO_TOWN_CHANCE;
    gItemTable.records[31].sale = SALE_NEVER;
    const int32_t weapon = CreateItemInstance(ITEM_KIND_WEAPON, 30, ITEM_STATE_EQUIPMENT, 0);
    const int32_t scroll = CreateItemInstance(ITEM_KIND_SCROLL, 30, ITEM_STATE_SCROLL, 0);
    const int32_t bound = CreateItemInstance(ITEM_KIND_ITEM, 31, ITEM_STATE_ITEM, 0);

    // The draw: Rand() % 5 until 1 or 3 comes up.
    SRand(12345);
    // Replays the draws: Rand() % 5 is taken again until it hits town 1 or 3.
    GameRand probe(12345);
    int expected;
    do {
        expected = probe.Next() % 5;
    } while (expected != 1 && expected != 3);
    EXPECT_EQ(ReturnItemToTown(weapon), expected);
    // The weapon lies in the first stock list of the drawn town.
    EXPECT_EQ(gTownStock[static_cast<size_t>(expected)][0].ids, std::vector<int32_t>{weapon});
    const int second = ReturnItemToTown(scroll);
    EXPECT_TRUE(second == 1 || second == 3);

    const uint32_t state = gGameRand.State();
    // A record that is never sold draws nothing: the random state is unchanged and the item stays
    // present.
    EXPECT_EQ(ReturnItemToTown(bound), -1);  // cannot be sold: lies nowhere
    EXPECT_EQ(gGameRand.State(), state);
    EXPECT_EQ(CountTownItems(1) + CountTownItems(3), 2);
    EXPECT_EQ(IsItemPresent(bound), 1);
}

TEST_F(ItemInstanceTest, AWorldWithoutAStoreKeepsNothingAndDrawsNothing) {
    gWeaponTable.records[30].sale = SALE_RETURNS;
    const int32_t weapon = CreateItemInstance(ITEM_KIND_WEAPON, 30, ITEM_STATE_EQUIPMENT, 0);
    const int32_t key = CreateItemInstance(ITEM_KIND_KEY, 30, ITEM_STATE_KEY, 0);
    SRand(99);
    const uint32_t state = gGameRand.State();
    SetUpTestWorld({});
    // With no towns, the answer is -1 at once.
    EXPECT_EQ(ReturnItemToTown(weapon), -1);  // no towns at all
    SetUpTestWorld({.towns = {"", "", "", ""}});
    AllocItemWorldLists(4, {});
    EXPECT_EQ(ReturnItemToTown(weapon), -1);  // towns, but no store word is set
    for (int t = 0; t < 4; ++t) SetTestTownStore(t, 1);
    gItemTable.records[30].sale = SALE_RETURNS;
    // Sale settings on item record 30 do not apply to a key of number 30.
    EXPECT_EQ(ReturnItemToTown(key), -1);  // a key's number names no item record
    EXPECT_EQ(ReturnItemToTown(kNoItem), -1);
    // None of the four refusals drew a number.
    EXPECT_EQ(gGameRand.State(), state);
}

// --- Saves --------------------------------------------------------------------

TEST_F(ItemInstanceTest, InstanceListRoundTripsThroughItsSaveLayout) {
    CreateItemInstance(ITEM_KIND_WEAPON, 452, ITEM_STATE_EQUIPMENT, 0);
    CreateItemInstance(ITEM_KIND_SCROLL, 94, ITEM_STATE_SEALED, 3);
    CreateItemInstance(ITEM_KIND_KEY, 2, ITEM_STATE_KEY, 0);
    // Takes one use from instance 1, so its 3 uses become 2 in the save.
    UseItemCharge(1);
    ByteWriter out;
    WriteItemInstances(&out);
    // A 4-byte count, then one 13-byte image per instance.
    ASSERT_EQ(out.Size(), 4u + 3 * 13);
    const std::vector<uint8_t> saved = out.Bytes();
    EXPECT_EQ(saved[0], 3);
    // The kind is byte 4 of each image.
    EXPECT_EQ(saved[4 + 13 + 4], ITEM_KIND_SCROLL);  // the second image's kind byte

    ClearItemInstances();
    ByteReader in(saved);
    ASSERT_EQ(ReadItemInstances(&in), 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(gGame.itemInstanceCount, 3);
    EXPECT_EQ(GetItemNumber(0), 452);
    EXPECT_EQ(GetItemUsesLeft(1), 2);
    EXPECT_EQ(GetItemState(2), ITEM_STATE_KEY);
    // New ids go on after the read ones.
    EXPECT_EQ(CreateItemInstance(ITEM_KIND_ITEM, 1, ITEM_STATE_ITEM, 0), 3);  // ids go on

    ByteWriter again;
    ClearItemInstances();
    ByteReader reread(saved);
    ReadItemInstances(&reread);
    WriteItemInstances(&again);
    // Reading and writing again gives back the exact bytes.
    EXPECT_EQ(again.Bytes(), saved);
}

TEST_F(ItemInstanceTest, DamagedInstanceListsFailAndLeaveTheListAlone) {
    CreateItemInstance(ITEM_KIND_WEAPON, 1, ITEM_STATE_EQUIPMENT, 0);
    CreateItemInstance(ITEM_KIND_WEAPON, 2, ITEM_STATE_EQUIPMENT, 0);
    ByteWriter out;
    WriteItemInstances(&out);
    const std::vector<uint8_t>& good = out.Bytes();

    // Each input is cut short or announces a count that is negative or far beyond the bytes that
    // follow.
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {2, 0, 0},
        std::vector<uint8_t>(good.begin(), good.end() - 1),        // the last image cut short
        {0xFF, 0xFF, 0xFF, 0xFF},                                 // a count of -1
        {0x00, 0x00, 0x00, 0x80},                                 // INT32_MIN
        {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3},                        // two billion announced
    };
    for (const auto& bytes : bad) {
        ByteReader in(bytes);
        EXPECT_EQ(ReadItemInstances(&in), 0) << bytes.size() << " bytes";
        // A refused read leaves both instances, their count and their fields as they were.
        EXPECT_EQ(CountItemInstances(), 2);
        EXPECT_EQ(gGame.itemInstanceCount, 2);
        EXPECT_EQ(GetItemNumber(1), 2);
    }
}

TEST_F(ItemInstanceTest, IdListsRoundTripAndRejectDamagedCounts) {
    AddStoredItem(7);
    // Ids are stored as given, including -1 and 300, which name no instance.
    AddStoredItem(-1);
    AddStoredItem(300);
    ByteWriter out;
    WriteItemIdList(&out, gStoredItems);
    const std::vector<uint8_t> saved = out.Bytes();
    // A 4-byte count plus 4 bytes per id: 4 + 3 × 4 = 16.
    ASSERT_EQ(saved.size(), 16u);

    ClearItemList(&gStoredItems);
    ByteReader in(saved);
    ASSERT_EQ(ReadItemIdList(&in, &gStoredItems), 1);
    EXPECT_EQ(gStoredItems.ids, (std::vector<int32_t>{7, -1, 300}));
    // Reading into gStoredItems also sets storedItemCount.
    EXPECT_EQ(gGame.storedItemCount, 3);

    // The saved list cut by 2 bytes, a count of -1, and a count of 4 followed by a single id.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>(saved.begin(), saved.end() - 2), std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF},
          std::vector<uint8_t>{4, 0, 0, 0, 1, 0, 0, 0}}) {
        ItemIdList list;
        list.ids = {42};
        ByteReader reader(bytes);
        EXPECT_EQ(ReadItemIdList(&reader, &list), 0);
        // A refused read leaves the list's old content.
        EXPECT_EQ(list.ids, std::vector<int32_t>{42});
    }
}

// --- Story query ----------------------------------------------------------------

TEST_F(ItemInstanceTest, FirstRelicIsTheFirstOfTheFiveThatExists) {
    // With no relic made, the answer matches only 255.
    EXPECT_EQ(FirstRelicIs(255), 1);  // none made
    EXPECT_EQ(FirstRelicIs(0), 0);
    CreateItemInstance(ITEM_KIND_WEAPON, 280, ITEM_STATE_EQUIPMENT, 0);  // not an item: does not count
    CreateItemInstance(ITEM_KIND_ITEM, 282, ITEM_STATE_ITEM, 0);
    // The argument is the offset from 280 of the lowest relic number with an item instance; 282
    // gives 2.
    EXPECT_EQ(FirstRelicIs(2), 1);
    EXPECT_EQ(FirstRelicIs(0), 0);
    EXPECT_EQ(FirstRelicIs(255), 0);
    CreateItemInstance(ITEM_KIND_ITEM, 280, ITEM_STATE_ITEM, 0);
    // Record 280, made after 282, now comes first, so the order is by number, not by creation.
    EXPECT_EQ(FirstRelicIs(0), 1);
    EXPECT_EQ(FirstRelicIs(2), 0);
}

}  // namespace
