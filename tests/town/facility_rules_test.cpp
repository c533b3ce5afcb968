// The rules of the facilities that decide money, time and items: opening
// hours, the inn's price, haggling and rest, the trades, the temple and the
// compass, the bar's stock, mood and bill.
#include "gamedata/conditions.h"
#include "town/facility_visit.h"
#include "town/inn.h"
#include "town/tavern.h"
#include "town/tavern_bar.h"
#include "town/temple.h"
#include "town/trade.h"
#include "town/town_fixture.h"
#include "ui/facility_rules.h"

namespace {

using FacilityRules = TownTest;

TEST_F(FacilityRules, OpeningHoursFollowTheDayPhase) {
    struct Row {
        uint32_t clock;
        int closedWord;
        int tavern;
        int store;
    };
    // Phase = (clock mod 800) / 200.
    const Row rows[] = {
        {0, 0, 0, 1},    {199, 0, 0, 1},  {200, 0, 2, 1},  {400, 0, 1, 2},
        {600, 0, 1, 0},  {799, 0, 1, 0},  {1400, 0, 1, 0}, {1000, 0, 2, 1}, {400, 2, 2, 2},
        {600, 2, 2, 0},  {800, 2, 0, 1},
    };
    for (const Row& row : rows) {
        gGame.clock = row.clock;
        Town()->facilityWords[TAVERN_WORD_CLOSED] = row.closedWord;
        EXPECT_EQ(GetTavernOpenState(), row.tavern) << row.clock << " " << row.closedWord;
        EXPECT_EQ(GetShopOpenState(), row.store) << row.clock;
    }
}

TEST_F(FacilityRules, BitsWithoutAFacilityStartNothing) {
    struct Row {
        int bit;
        int result;
    };
    // 2048-8192 open nothing and end the visit; a bit the table does not
    // know answers 1 with the running flag down, so the visit ends too.
    const Row rows[] = {{2048, 0}, {4096, 0}, {8192, 0}, {3, 1}, {0, 1}};
    for (const Row& row : rows) {
        FacilityVisitRecord record{};
        record.facilityBit = row.bit;
        FacilityRequest request{0, 0};
        int held = HELD_NONE;
        EXPECT_EQ(DispatchFacility(&record, &request, &held), row.result) << row.bit;
        EXPECT_EQ(request.running, 0) << row.bit;
        EXPECT_EQ(held, HELD_NONE) << row.bit;
    }
}

TEST_F(FacilityRules, InnPriceAndRest) {
    for (int s = 0; s < 4; ++s) Member(s, "仲間", 5);
    // (2 + 1) x 4 members x 5.
    EXPECT_EQ(GetRoomPrice(), 60u);

    GetPartyChara(1)->curStats[STAT_HP] = 1;
    gGame.clock = 100;
    InnRest();
    EXPECT_EQ(static_cast<uint32_t>(gGame.clock), 420u);
    EXPECT_GT(GetPartyChara(1)->curStats[STAT_HP], 1);

    // The fairy town lets a whole month pass as well.
    Town()->type = TOWN_FAIRY;
    InnRest();
    EXPECT_EQ(static_cast<uint32_t>(gGame.clock), 420u + 320u + 20u * 800u);
}

TEST_F(FacilityRules, RestGivesMoraleOnlyUpToOneHundred) {
    Member(0, "勇者");
    Member(1, "仲間");
    Member(2, "病人");
    GetRosterChara(0)->morale = 90;
    GetRosterChara(1)->morale = 150;
    GetRosterChara(2)->morale = 40;
    AddCondition(GetRosterChara(2), COND_POISON, 1000);
    InnRest();
    EXPECT_EQ(GetRosterChara(0)->morale, 100);
    EXPECT_EQ(GetRosterChara(1)->morale, 150);  // above 100 already: kept
    EXPECT_EQ(GetRosterChara(2)->morale, 40);   // a condition: nothing
}

TEST_F(FacilityRules, HaggleNeedsLevelGoldAndPrice) {
    Member(0, "勇者", 3);
    gParty.gold = 30;
    EXPECT_EQ(CanHaggle(60, 1), 0);  // below level 4
    GetPartyChara(0)->templ.level = 4;
    EXPECT_EQ(CanHaggle(60, 1), 1);
    EXPECT_EQ(CanHaggle(62, 1), 0);  // gold below half the price
    EXPECT_EQ(CanHaggle(60, 2), 0);  // the second needs level 9
    GetPartyChara(0)->templ.level = 9;
    EXPECT_EQ(CanHaggle(60, 2), 1);
    EXPECT_EQ(CanHaggle(5, 2), 0);  // and a price of 6 or more
}

TEST_F(FacilityRules, RoyalCompanionWinsEveryHaggle) {
    Member(0, "勇者");
    EXPECT_EQ(RoyalInParty(), 0);
    // Roster entry 4 of the royal family travels with the party.
    RosterEntry* royal = GetRosterEntry(4);
    royal->state = ROSTER_ACTIVE;
    royal->chara.templ.family = 14;
    AddPartyMember(1, 4);
    EXPECT_EQ(RoyalInParty(), 1);
    royal->subState = 3;
    EXPECT_EQ(RoyalInParty(), 0);
    // 60 -> 45 -> 33.
    EXPECT_EQ(HaggledPrice(60), 45u);
    EXPECT_EQ(HaggledPrice(HaggledPrice(60)), 33u);
}

TEST_F(FacilityRules, OrdinaryGoodsStayOneOfAKindGoodsGo) {
    Member(0, "勇者");
    gParty.gold = 1000;
    const int32_t ordinary = NewItem(1, 30, 0);
    const int32_t unique = NewItem(2, 50, 1);
    AddTownStockItem(0, ordinary);
    AddTownStockItem(0, unique);

    ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_STORE, 0, ordinary, ROW_KIND_ITEM, kTradeToBag, 0), 1); }));
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(BeginTownStockList(0), 2);  // a copy took its place
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 970u);

    ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_RARE, 0, unique, ROW_KIND_ITEM, kTradeToBag, 0), 1); }));
    EXPECT_EQ(BeginBagList(), 2);
    EXPECT_EQ(BeginTownStockList(0), 1);
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 920u);

    // Sold back, the one-of-a-kind item is offered again (among the rare goods).
    SellItem(unique);
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(BeginTownStockList(0), 2);
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 945u);
    // An ordinary item sold is gone.
    SellItem(ordinary);
    EXPECT_EQ(BeginTownStockList(0), 2);
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 960u);
}

TEST_F(FacilityRules, BundleCostsTenTimesAndNeedsTenPlaces) {
    Member(0, "勇者");
    gParty.gold = 1000;
    const int32_t herb = NewItem(3, 7, 0);
    AddTownStockItem2(0, herb);
    EXPECT_EQ(TradePrice(TRADE_MAGIC, ROW_KIND_BUNDLE, 3), 70u);
    for (int i = 0; i < 90; ++i) AddBagItem(NewItem(4, 1, 0));
    // 90 + 10 would be 100: refused.
    ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_MAGIC, 0, herb, ROW_KIND_BUNDLE, kTradeToBag, 0), 0); }));
    EXPECT_EQ(BeginBagList(), 90);
    RemoveBagItem(BagListAt(0));
    ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_MAGIC, 0, herb, ROW_KIND_BUNDLE, kTradeToBag, 0), 1); }));
    EXPECT_EQ(BeginBagList(), 99);
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 930u);
    EXPECT_EQ(BeginTownStockList2(0), 1);  // ordinary goods: a copy took its place
}

TEST_F(FacilityRules, FullBagRefusesAndChangesNothing) {
    Member(0, "勇者");
    gParty.gold = 1000;
    const int32_t herb = NewItem(3, 7, 0);
    AddTownStockItem(0, herb);
    for (int i = 0; i < 99; ++i) AddBagItem(NewItem(4, 1, 0));
    ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_STORE, 0, herb, ROW_KIND_ITEM, kTradeToBag, 0), 0); }));
    EXPECT_EQ(BeginBagList(), 99);
    EXPECT_EQ(BeginTownStockList(0), 1);
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 1000u);
    EXPECT_TRUE(Shown("持物がいっぱいです！！"));
}

TEST_F(FacilityRules, StorageCostsAHundredthAtLeastOne) {
    NewWeapon(1, 5);  // record 1, price 0
    EXPECT_EQ(TradePrice(TRADE_STORAGE, ROW_KIND_EQUIPMENT, 1), 1u);
    gWeaponTable.records[1].price = 250;
    EXPECT_EQ(TradePrice(TRADE_STORAGE, ROW_KIND_EQUIPMENT, 1), 2u);
    gWeaponTable.records[1].price = 50;
    EXPECT_EQ(TradePrice(TRADE_STORAGE, ROW_KIND_EQUIPMENT, 1), 1u);
    Member(0, "勇者");
    gParty.gold = 10;
    const int32_t stored = NewItem(5, 500, 0);
    AddStoredItem(stored);
    ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_STORAGE, 0, stored, ROW_KIND_ITEM, kTradeToBag, 0), 1); }));
    EXPECT_EQ(BeginStoredList(), 0);
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 5u);
}

TEST_F(FacilityRules, TemplePurifiesAndUnsealsOnlyTheBag) {
    Member(0, "勇者");
    CharaRecord* stone = Member(1, "石");
    EXPECT_EQ(TempleNeedCheck(), 0);
    const int32_t bagScroll = NewItem(6, 10, 0, 1);
    SetItemState(bagScroll, ITEM_STATE_SEALED);
    AddBagItem(bagScroll);
    const int32_t slotted = NewItem(6, 10, 0, 1);
    SetItemState(slotted, ITEM_STATE_SEALED);
    stone->spellScroll[3] = slotted;
    EXPECT_EQ(TempleNeedCheck(), 3);
    AddCondition(stone, COND_STONE, 0);
    EXPECT_EQ(TempleNeedCheck(), 1);
    TemplePurify(1);
    EXPECT_FALSE(HasCondition(stone->conditions, COND_STONE));
    EXPECT_EQ(GetItemState(bagScroll), ITEM_STATE_SCROLL);
    EXPECT_EQ(GetItemState(slotted), ITEM_STATE_SEALED);
    EXPECT_EQ(TempleNeedCheck(), 0);
}

TEST_F(FacilityRules, CompassWords) {
    Town()->x = 20;
    Town()->y = 20;
    struct Row {
        int dx, dy;
        const char* word;
    };
    // Worked from the boundaries: east side starts at 南 (4) or 北 (12) and
    // loses one for each of ay < 4ax, 2ay < 3ax, 3ay < 2ax; 4ay < ax is 東.
    const Row rows[] = {
        {4, 1, "東南東"}, {5, 1, "東"},   {-1, -4, "北"}, {-1, -3, "北北西"}, {0, 0, "南"},
        {3, 3, "南東"},   {-3, -3, "北西"}, {-5, 1, "西"}, {0, -7, "北"},     {2, -3, "北北東"}, {3, -2, "北東"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(DirectionWord(CompassDirection16(0, 20 + row.dx, 20 + row.dy)), row.word)
            << row.dx << "," << row.dy;
}

TEST_F(FacilityRules, SpecialDrinkStockIsThreeAMonth) {
    Town()->facilityWords[TAVERN_WORD_STOCK] = 3;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(OrderDrink(3), 1);
    EXPECT_EQ(OrderDrink(3), 0);
    EXPECT_EQ(gTavernVisit.drinks, 3);
    // Level 2: (2 + 4) x 20 each.
    EXPECT_EQ(gTavernVisit.bill, 360u);
    EXPECT_EQ(DrinkPrice(2, 1, false), 10u);
    EXPECT_EQ(DrinkPrice(2, 2, false), 40u);
    EXPECT_EQ(DrinkPrice(2, 2, true), 80u);
}

TEST_F(FacilityRules, FifthUnpaidBillBeatsTheLeaderAndClosesEveryTavern) {
    Member(0, "勇者");
    Member(1, "仲間");
    GetPartyChara(0)->curStats[STAT_HP] = 90;
    gParty.gold = 5;
    gTavernVisit = TavernVisit{};
    gTavernVisit.drinks = 1;
    gTavernVisit.bill = 10;
    Town()->facilityWords[TAVERN_WORD_UNPAID] = 3;
    GetRosterChara(1)->affinity[0] = 100;
    ASSERT_TRUE(RunInTask([] { PayTavernBill(); }));
    EXPECT_EQ(GetPartyChara(0)->curStats[STAT_HP], 90);  // the fourth is let off
    EXPECT_EQ(Town()->facilityWords[TAVERN_WORD_CLOSED], 0);
    EXPECT_EQ(static_cast<uint32_t>(gParty.gold), 0u);

    gTavernVisit.drinks = 1;
    gTavernVisit.bill = 10;
    const int affinity = GetRosterAffinity(1, 0);
    ASSERT_TRUE(RunInTask([] { PayTavernBill(); }));
    EXPECT_EQ(GetPartyChara(0)->curStats[STAT_HP], 30);
    EXPECT_EQ(Town()->facilityWords[TAVERN_WORD_CLOSED], 2);
    EXPECT_EQ(Town()->facilityWords[TAVERN_WORD_UNPAID], 5);
    EXPECT_EQ(GetRosterAffinity(1, 0), affinity - 10);
    EXPECT_TRUE(Shown("出ていきやがれ！"));
    // A tenth of a day passed for each serving.
    EXPECT_EQ(static_cast<uint32_t>(gGame.clock), 160u);
}

TEST_F(FacilityRules, MoodRollDrawsRiseThenFall) {
    // Drink 2 at mood 0: rise with 10 %, fall with 10 %; drink 1 never falls.
    SRand(7);
    int rises = 0, falls = 0;
    for (int i = 0; i < 2000; ++i) {
        const int m = RollMood(0, 2);
        rises += m > 0;
        falls += m < 0;
        EXPECT_EQ(RollMood(3, 1), 3);    // at 3 nothing rises, drink 1 never falls
        EXPECT_EQ(RollMood(-2, 3), -2);  // at -2 nothing falls, drink 3 never rises
    }
    EXPECT_GT(rises, 100);
    EXPECT_LT(rises, 300);
    EXPECT_GT(falls, 100);
    EXPECT_LT(falls, 300);
}

}  // namespace
