#include "ui/list_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/dungeon_keys.h"
#include "list_fixture.h"
#include "ui/menu_checks.h"

namespace {

class ListPagerTest : public ListWorld {
protected:
    void TearDown() override {
        FreeRows(&rows_);
        ListWorld::TearDown();
    }
    // The numbers and kinds of the rows, as "number/kind" texts.
    std::vector<std::string> Written(int count) const {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(std::to_string(rows_[i].id) + "/" + std::to_string(rows_[i].kind));
        return out;
    }
    ListRow* rows_ = nullptr;
    ListPager pager_;
};

using Texts = std::vector<std::string>;

TEST_F(ListPagerTest, PagesOfEight) {
    EXPECT_EQ(ListPageCount(0), 0);
    EXPECT_EQ(ListPageCount(8), 1);
    EXPECT_EQ(ListPageCount(9), 2);
    EXPECT_EQ(ListPageCount(16), 2);

    // An empty list has no pages and no array.
    EXPECT_EQ(CountBagRows(&rows_, &pager_, 0, 0), 0);
    EXPECT_EQ(rows_, nullptr);
    EXPECT_EQ(pager_.pages, 0);
    EXPECT_EQ(FillBagRows(rows_, 0, &pager_, 0, 0), 0);
}

TEST_F(ListPagerTest, PageRowsStopAtTheEndOrAnEmptyRow) {
    ListRow list[11];
    for (int i = 0; i < 11; ++i) list[i] = {uint32_t(100 + i), ROW_KIND_ITEM, int16_t(i)};
    ListRow page[9];
    for (ListRow& r : page) r = {7, 7, 7};
    PageItemRows(page, list, 8, 11);
    EXPECT_EQ(page[0].id, 7);  // the selected row's copy is not the page's
    EXPECT_EQ(page[1].id, 8);
    EXPECT_EQ(page[3].id, 10);
    EXPECT_EQ(page[3].reference, 110u);
    for (int i = 4; i <= 8; ++i) EXPECT_EQ(page[i].id, -1) << i;

    list[2].id = -1;
    PageItemRows(page, list, 0, 11);
    EXPECT_EQ(page[2].id, 1);
    EXPECT_EQ(page[3].id, -1);
    EXPECT_EQ(page[4].id, -1);  // nothing after the empty row
}

TEST_F(ListPagerTest, MagicSlotsAsAPage) {
    Item(30, false, 10, "ジュモン");
    Item(40, true);
    const int32_t scroll = ItemItem(40);
    // Spell slot 2 empty, a scroll in scroll slot 1.
    const int32_t refs[8] = {30, -1, 31, scroll, -1, -1, -1, -1};
    char keys[kMenuKeySetSize] = "123456789";
    pager_.selection = 4;
    FillEquipSlotPage(&pager_, keys, refs, ROW_KIND_SPELL);
    EXPECT_EQ(pager_.selection, -1);
    EXPECT_EQ(pager_.count, 8);
    EXPECT_EQ(pager_.pages, 1);
    EXPECT_STREQ(keys, "1349");
    EXPECT_EQ(pager_.rows[1].kind, ROW_KIND_SPELL);
    EXPECT_EQ(pager_.rows[1].id, 30);  // a spell slot holds the number itself
    EXPECT_EQ(pager_.rows[2].id, -1);
    EXPECT_EQ(pager_.rows[3].id, 31);
    EXPECT_EQ(pager_.rows[4].kind, ROW_KIND_SCROLL);
    EXPECT_EQ(pager_.rows[4].id, 40);  // a scroll slot holds an instance
    EXPECT_EQ(pager_.rows[4].reference, uint32_t(scroll));
    EXPECT_EQ(pager_.rows[0].id, -1);
}

// The bag: by class, then weapon type / sealed or not / item, then price.
TEST_F(ListPagerTest, BagRowsSortedAndFiltered) {
    Weapon(1, WEAPON_TYPE_BOW, 50);
    Weapon(2, WEAPON_TYPE_SWORD, 300);
    Weapon(3, WEAPON_TYPE_SWORD, 200);
    Weapon(4, WEAPON_TYPE_SHIELD, 10);
    Item(5, true, 20);
    Item(6, false, 5);
    Item(7, true, 10);
    const int32_t ids[] = {ItemItem(6), ItemItem(5, true), WeaponItem(4), WeaponItem(1),
                           ItemItem(7),  WeaponItem(2),    WeaponItem(3)};
    for (int32_t id : ids) AddBagItem(id);
    gItemTable.records[6].discard = 0;

    ASSERT_EQ(CountBagRows(&rows_, &pager_, 0, 0), 7);
    EXPECT_EQ(pager_.pages, 1);
    ASSERT_EQ(FillBagRows(rows_, 7, &pager_, 0, 0), 1);
    EXPECT_EQ(Written(7), (Texts{"3/1", "2/1", "1/1", "4/1", "7/0", "5/5", "6/3"}));
    EXPECT_EQ(rows_[0].reference, uint32_t(ids[6]));

    FreeRows(&rows_);
    ASSERT_EQ(CountBagRows(&rows_, &pager_, 1, 1), 5);  // no sealed scroll, no undiscardable item
    ASSERT_EQ(FillBagRows(rows_, 5, &pager_, 1, 1), 1);
    EXPECT_EQ(Written(5), (Texts{"3/1", "2/1", "1/1", "4/1", "7/0"}));

    // A fill that finds another number of rows than were counted writes none.
    AddBagItem(WeaponItem(1));
    rows_[0].id = 99;
    EXPECT_EQ(FillBagRows(rows_, 5, &pager_, 1, 1), 0);
    EXPECT_EQ(rows_[0].id, 99);
}

TEST_F(ListPagerTest, TownListsBySource) {
    AllocItemWorldLists(1, {});
    Weapon(1, WEAPON_TYPE_SWORD, 100).sale = SALE_NEVER;
    Weapon(2, WEAPON_TYPE_SWORD, 50);
    Item(3, true, 30);
    Item(4, false, 10).qualification = 1;  // sold singly only
    AddTownStockItem(0, WeaponItem(1));
    AddTownStockItem(0, WeaponItem(2));
    AddTownStockItem2(0, ItemItem(3));
    AddTownStockItem2(0, ItemItem(4));
    AddTownStockItem2(0, WeaponItem(2));  // not a magic house's ware

    ASSERT_EQ(CountTownListRows(&rows_, &pager_, TOWN_LIST_STOCK_UNSOLD), 1);
    ASSERT_EQ(FillTownListRows(rows_, 1, &pager_, TOWN_LIST_STOCK_UNSOLD), 1);
    EXPECT_EQ(Written(1), (Texts{"1/1"}));
    FreeRows(&rows_);
    ASSERT_EQ(CountTownListRows(&rows_, &pager_, TOWN_LIST_STOCK_SOLD), 1);
    ASSERT_EQ(FillTownListRows(rows_, 1, &pager_, TOWN_LIST_STOCK_SOLD), 1);
    EXPECT_EQ(Written(1), (Texts{"2/1"}));
    FreeRows(&rows_);

    // The magic house: each ware singly and as a bundle of ten.
    ASSERT_EQ(CountTownListRows(&rows_, &pager_, TOWN_LIST_STOCK_BUNDLES), 3);
    ASSERT_EQ(FillTownListRows(rows_, 3, &pager_, TOWN_LIST_STOCK_BUNDLES), 1);
    EXPECT_EQ(Written(3), (Texts{"3/0", "3/4", "4/3"}));
    FreeRows(&rows_);

    // The stored items, but never a key.
    AddStoredItem(ItemItem(3));
    AddStoredItem(CreateItemInstance(ITEM_KIND_KEY, 2, ITEM_STATE_KEY, 0));
    ASSERT_EQ(CountTownListRows(&rows_, &pager_, TOWN_LIST_STORED), 1);
    ASSERT_EQ(FillTownListRows(rows_, 1, &pager_, TOWN_LIST_STORED), 1);
    EXPECT_EQ(Written(1), (Texts{"3/0"}));
}

TEST_F(ListPagerTest, SelectableEquipmentBestFirstForAMember) {
    Weapon(1, WEAPON_TYPE_SWORD, 0).attack = 10;
    Weapon(2, WEAPON_TYPE_SWORD, 80).attack = 30;
    Weapon(3, WEAPON_TYPE_BOW, 40).attack = 20;
    Weapon(4, WEAPON_TYPE_ARMOUR, 40).defence = 5;
    for (int n : {1, 2, 3, 4}) AddBagItem(WeaponItem(n));
    Member(0, {(1u << WEAPON_TYPE_SWORD) | (1u << WEAPON_TYPE_BOW)});

    // For the member: weapons it can hold, hardest blow first.
    ASSERT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_EQUIPMENT, 1, 0), 3);
    ASSERT_EQ(FillSelectableStock(rows_, 3, &pager_, SELECT_LIST_EQUIPMENT, 1, 0), 1);
    EXPECT_EQ(Written(3), (Texts{"2/1", "3/1", "1/1"}));
    FreeRows(&rows_);

    // Without a member: by type, then price with "no price" last, then number.
    ASSERT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_EQUIPMENT, 0, -1), 4);
    ASSERT_EQ(FillSelectableStock(rows_, 4, &pager_, SELECT_LIST_EQUIPMENT, 0, -1), 1);
    EXPECT_EQ(Written(4), (Texts{"2/1", "1/1", "3/1", "4/1"}));
    FreeRows(&rows_);

    EXPECT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_EQUIPMENT, 3, -1), 1);  // the armour
    FreeRows(&rows_);
    EXPECT_EQ(CountSelectableStock(&rows_, &pager_, 4, 0, -1), 0);  // no such list
}

TEST_F(ListPagerTest, SelectableScrollsAndItems) {
    Item(5, true).environment = 2;  // a battle spell
    Item(6, true);
    Item(7, false);
    Item(8, false).environment = 5;  // dungeon camps only
    AddBagItem(ItemItem(5));
    AddBagItem(ItemItem(6, true));
    AddBagItem(ItemItem(6));
    AddBagItem(ItemItem(7));
    AddBagItem(ItemItem(8));
    Member(0, {kClassFlagScrolls});

    ASSERT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_SCROLLS, 0, -1), 3);
    ASSERT_EQ(FillSelectableStock(rows_, 3, &pager_, SELECT_LIST_SCROLLS, 0, -1), 1);
    EXPECT_EQ(Written(3), (Texts{"5/0", "6/0", "6/5"}));  // open ones first, the sealed as kind 5
    FreeRows(&rows_);
    // To use in a town camp: open and usable here.
    EXPECT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_SCROLLS, 2, -1), 1);
    FreeRows(&rows_);
    EXPECT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_ITEMS, 2, -1), 1);
    FreeRows(&rows_);
    gFieldState.fieldKind = FIELD_DUNGEON;
    EXPECT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_ITEMS, 2, -1), 2);
    FreeRows(&rows_);
    // For a member: what it may carry (scroll bit), never a sealed scroll.
    EXPECT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_ITEMS, 0, 0), 2);
    FreeRows(&rows_);
    EXPECT_EQ(CountSelectableStock(&rows_, &pager_, SELECT_LIST_SCROLLS, 0, 0), 0);  // no spell bit
}

// --- Member digits ----------------------------------------------------------------------

TEST_F(ListPagerTest, SlotSpaceCountsOnlyWithAFullBag) {
    Item(6, false);
    Member(0);
    CharaRecord* full = Member(10);
    for (auto& slot : full->tools) slot = ItemItem(6);
    const int32_t item = ItemItem(6);
    for (int i = 0; i < 98; ++i) AddBagItem(ItemItem(6));
    char keys[kMenuKeySetSize] = "0129";
    FilterMemberKeysBySlotSpace(keys, item);
    EXPECT_STREQ(keys, "0129");  // 98 items: room in the bag still
    AddBagItem(ItemItem(6));
    FilterMemberKeysBySlotSpace(keys, item);
    EXPECT_STREQ(keys, "19");
}

TEST_F(ListPagerTest, MemberDigitFilters) {
    Weapon(1, WEAPON_TYPE_SWORD);
    Item(4, false).costKind = 1;
    gItemTable.records[4].cost = 5;
    CharaRecord* a = Member(0, {1u << WEAPON_TYPE_SWORD});
    CharaRecord* b = Member(10, {1u << WEAPON_TYPE_BOW, FAMILY_HERO_FAIRY});
    CharaRecord* c = Member(11, {kClassFlagSpells, FAMILY_ROYAL});
    a->curStats[STAT_MP] = 5;
    c->curStats[STAT_MP] = 4;

    char keys[kMenuKeySetSize] = "12349";
    FilterMemberKeysByEquip(keys, 1, 1);
    EXPECT_STREQ(keys, "19");  // 4 is an empty slot: nobody to equip
    std::strcpy(keys, "1239");
    FilterMemberKeysByEquip(keys, 4, 0);  // kind 0 is judged as a spell
    EXPECT_STREQ(keys, "39");
    std::strcpy(keys, "1239");
    FilterMemberKeysByClassFlag(CLASS_FLAG_EQUIPMENT, keys);
    EXPECT_STREQ(keys, "129");
    std::strcpy(keys, "1239");
    FilterMemberKeysByCost(4, keys);
    EXPECT_STREQ(keys, "19");

    b->conditions = COND_SEAL;
    c->conditions = COND_SLEEP;
    std::strcpy(keys, "1239");
    FilterMemberKeysByCondition(0, keys);
    EXPECT_STREQ(keys, "129");
    FilterMemberKeysByCondition(2, keys);
    EXPECT_STREQ(keys, "19");

    // Hero fairies never leave; royals only with sub-state 3.
    std::strcpy(keys, "1239");
    FilterDismissableMembers(keys);
    EXPECT_STREQ(keys, "19");
    GetRosterEntry(11)->subState = 3;
    std::strcpy(keys, "1239");
    FilterDismissableMembers(keys);
    EXPECT_STREQ(keys, "139");
}

TEST_F(ListPagerTest, EmptySlotsAndEmptyMembersLoseTheirDigits) {
    Weapon(1, WEAPON_TYPE_SWORD);
    Weapon(2, WEAPON_TYPE_ARMOUR);
    CharaRecord* a = Member(0);
    Member(10);
    a->equip[0] = WeaponItem(1);
    a->equip[2] = WeaponItem(2);
    a->spellScroll[0] = 30;
    a->tools[7] = WeaponItem(1);

    char keys[kMenuKeySetSize] = "0123456789";
    RemoveEmptySlotKeys(0, SLOT_GROUP_EQUIPMENT, keys);
    EXPECT_STREQ(keys, "0139");
    std::strcpy(keys, "0123456789");
    RemoveEmptySlotKeys(0, SLOT_GROUP_MAGIC, keys);  // the spells never come out
    EXPECT_STREQ(keys, "09");
    std::strcpy(keys, "0123456789");
    RemoveEmptySlotKeys(0, SLOT_GROUP_TOOLS, keys);
    EXPECT_STREQ(keys, "089");

    int16_t items[8];
    GetMemberSlotItems(0, SLOT_GROUP_EQUIPMENT, items);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], -1);
    EXPECT_EQ(items[2], 2);
    EXPECT_EQ(items[5], -1);
    GetMemberSlotItems(0, SLOT_GROUP_MAGIC, items);
    EXPECT_EQ(items[0], 30);

    char labels[10][19];
    std::memset(labels, 'x', sizeof labels);
    std::strcpy(keys, "123459");
    GetMemberNameLabels(labels, keys);
    EXPECT_STREQ(keys, "129");
    EXPECT_EQ(std::string(labels[1]), GetRosterName(0));
    EXPECT_EQ(std::string(labels[2]), GetRosterName(10));
    EXPECT_STREQ(labels[3], "");
    EXPECT_EQ(labels[0][0], 0);

    std::strcpy(keys, "123459");
    InitMemberChoiceLabels(labels, keys, "戻る");
    EXPECT_STREQ(keys, "129");
    EXPECT_STREQ(labels[1], "");
    EXPECT_STREQ(labels[9], "戻る");
}

// --- Party and roster --------------------------------------------------------------------

TEST_F(ListPagerTest, PartyQueries) {
    EXPECT_EQ(FindMostCharmingMember(), -1);
    Member(0, {0xFFFFFFFFu, 0, 100, GENDER_MALE, 40});
    Member(10, {0xFFFFFFFFu, 0, 100, GENDER_MALE, 70});
    Member(11, {0xFFFFFFFFu, 0, 100, GENDER_MALE, 70});
    EXPECT_EQ(CountUsedPartySlots(), 3);
    EXPECT_EQ(FindMostCharmingMember(), 1);  // the first of a tie
    EXPECT_EQ(FindPartySlotOf(11), 2);
    EXPECT_EQ(FindPartySlotOf(12), -1);
    EXPECT_EQ(FindPartySlotOf(0xFFFF), -1);
    EXPECT_STREQ(GetRosterName(99), "");
}

TEST_F(ListPagerTest, RecruitableIdsInOrder) {
    Member(0);
    for (int index : {30, 10, 17, 9}) {
        Chara(index)->affinity[0] = 50;
        GetRosterEntry(index)->stamp = 10;
    }
    uint16_t* ids = nullptr;
    NamePager pager;
    ASSERT_EQ(AllocIdRows(&ids, &pager), 3);  // 9 is of the royal family
    EXPECT_EQ(pager.pages, 1);
    ASSERT_EQ(CollectUsableIds(ids, 3), 3);
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[1], 17);
    EXPECT_EQ(ids[2], 30);
    FreeRows(&ids);
    EXPECT_EQ(ids, nullptr);
}

TEST_F(ListPagerTest, HeldKeysInPickUpOrderWithTheExtraIdLast) {
    ResetKeyTables();
    AllocKeys(12);
    uint16_t* ids = nullptr;
    ShortPager pager;
    // Nothing held and no extra id: no rows, no pages, no array.
    EXPECT_EQ(AllocShortRows(&ids, &pager, -1), 0);
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(pager.pages, 0);
    EXPECT_EQ(FillShortRows(ids, 0, -1), 0);

    for (int key : {7, 2, 9, 0, 11, 4, 5, 3}) TakeKey(key);
    UseKey(2);  // used keys leave the list
    struct Case {
        int extra;
        std::vector<uint16_t> rows;
        int pages;
    };
    const Case cases[] = {
        {-1, {7, 9, 0, 11, 4, 5, 3}, 1},
        {500, {7, 9, 0, 11, 4, 5, 3, 500}, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(AllocShortRows(&ids, &pager, c.extra), static_cast<int>(c.rows.size())) << c.extra;
        EXPECT_EQ(pager.page, 1);
        EXPECT_EQ(pager.pages, c.pages);
        ASSERT_EQ(FillShortRows(ids, pager.count, c.extra), pager.count);
        EXPECT_EQ(std::vector<uint16_t>(ids, ids + pager.count), c.rows) << c.extra;
        FreeRows(&ids);
    }
    // A ninth row opens a second page; a short array is filled no further.
    TakeKey(8);
    ASSERT_EQ(AllocShortRows(&ids, &pager, 500), 9);
    EXPECT_EQ(pager.pages, 2);
    EXPECT_EQ(FillShortRows(ids, 4, 500), 4);
    EXPECT_EQ(std::vector<uint16_t>(ids, ids + 4), (std::vector<uint16_t>{7, 9, 0, 11}));
    FreeRows(&ids);
    FreeKeyTables();
}

}  // namespace
