// The trades as the player goes through them by keys and as they charge:
// raised town prices charged as the lists show them, a bundle of ten bought
// for a member, the storage's limit and the magic house's treatment.
#include <functional>

#include "events/event_queries.h"
#include "events/event_records.h"
#include "gamedata/conditions.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "town/trade.h"
#include "town/town_fixture.h"
#include "ui/facility_rules.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/event_table.h"

namespace {

constexpr int kPriceEvent = 7;

class TradeTest : public TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        gGame.autoSave = 0;
        ClearAllSideEventSlots();
        Member(0, "勇者");
        Member(1, "リナ");
    }
    void TearDown() override {
        ClearAllSideEventSlots();
        FreeEventTable(&gEventTable);
        TownTest::TearDown();
    }
    // A side event runs whose step in force raises the prices of the town
    // with id 1: the fixture's town.
    static void RaisePrices() {
        AllocEventTable(&gEventTable, kEventRecordCount);
        EventRecord& record = gEventTable.records[kPriceEvent];
        record.head.stepCount = 1;
        record.steps[0].fields.effectKind = 2;
        record.steps[0].fields.mask = 2 << 0;  // town id 1
        SideEventSlot& slot = gSideEventSlots[0];
        slot.eventNumber = kPriceEvent;
        slot.state = 2;
        slot.reserved = 0;
        slot.previous.step = 1;
    }
    // A key pressed, then a few frames.
    void Key(int vk) {
        Press(vk);
        Frames(3);
    }
    // Runs the body in a task and gives back whether it is still running
    // through `running`.
    void Spawn(std::function<void()> body) {
        body_ = std::move(body);
        running_ = 1;
        ASSERT_TRUE(SpawnTask([](void* t) { static_cast<TradeTest*>(t)->body_(); }, this,
                              [](void* t) { static_cast<TradeTest*>(t)->running_ = 0; }, this));
        Frames(3);
    }
    static uint32_t Gold() { return static_cast<uint32_t>(gParty.gold); }

    std::function<void()> body_;
    int running_ = 0;
};

// Each price is worked out from the record's price: the full price (ten
// times for a bundle), a hundredth (at least 1) from the storage, doubled
// while the town's prices are raised; what the store pays is half, never
// raised.
TEST_F(TradeTest, RaisedPricesAreChargedAsTheListsShowThem) {
    RaisePrices();
    ASSERT_EQ(IsTownPriceRaised(0), 1);
    struct Case {
        int mode, rowKind, price;
        uint32_t charged;
    };
    const Case cases[] = {
        {TRADE_STORE, ROW_KIND_ITEM, 30, 60},      {TRADE_RARE, ROW_KIND_ITEM, 45, 90},
        {TRADE_MAGIC, ROW_KIND_ITEM, 7, 14},       {TRADE_MAGIC, ROW_KIND_BUNDLE, 7, 140},
        {TRADE_STORAGE, ROW_KIND_ITEM, 250, 4},    {TRADE_STORAGE, ROW_KIND_ITEM, 50, 2},
        {TRADE_STORE, ROW_KIND_EQUIPMENT, 75, 150},
    };
    for (const Case& c : cases) {
        gParty.gold = 10000;
        int32_t item = -1;
        if (c.rowKind == ROW_KIND_EQUIPMENT) {
            item = NewWeapon(WEAPON_TYPE_SWORD, 5);
            gWeaponTable.records[GetItemNumber(item)].price = c.price;
        } else {
            item = NewItem(3, c.price, 0);
        }
        if (c.mode == TRADE_STORAGE)
            AddStoredItem(item);
        else if (c.mode == TRADE_MAGIC)
            AddTownStockItem2(0, item);
        else
            AddTownStockItem(0, item);
        EXPECT_EQ(TradePrice(c.mode, c.rowKind, GetItemNumber(item)), c.charged) << c.mode << " " << c.price;
        ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(c.mode, 0, item, c.rowKind, kTradeToBag, 0), 1); }));
        EXPECT_EQ(Gold(), 10000 - c.charged) << c.mode << " " << c.price;
    }
    gItemTable.records[3].price = 7;
    EXPECT_EQ(GetItemValue(4, 3), 140) << "the shared value doubles too";
    gParty.gold = 0;
    const int32_t sold = NewItem(9, 50, 0);
    AddBagItem(sold);
    SellItem(sold);
    EXPECT_EQ(Gold(), 25u) << "half of 50, not raised";
}

// The player's way: the list shows the raised price, and the same is paid.
TEST_F(TradeTest, TheStoreChargesThePriceItsListShows) {
    RaisePrices();
    gParty.gold = 1000;
    AddTownStockItem(0, NewItem(3, 30, 0));
    Spawn([] { RunTradeList(TRADE_STORE); });
    EXPECT_TRUE(Shown("    60Ｇ"));
    Key(NumKey(1));  // the row
    Key(NumKey(0));  // パーティー所持
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(Gold(), 940u);
    Key(NumKey(9));
    ASSERT_TRUE(RunUntil([&] { return running_ == 0; }));
}

// A bundle of ten given to a member: one in the chosen place, nine in the
// bag; the bag must take the nine and what the place held, or nothing
// changes.
TEST_F(TradeTest, ABundleBoughtForAMemberPutsTheOtherNineInTheBag) {
    gParty.gold = 1000;
    CharaRecord* rina = GetPartyChara(1);
    const int32_t herb = NewItem(3, 7, 0);
    AddTownStockItem2(0, herb);
    ASSERT_TRUE(RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_MAGIC, TRADE_GROUP_TOOL, herb, ROW_KIND_BUNDLE, 1, 0), 1); }));
    EXPECT_EQ(rina->tools[0], herb);
    ASSERT_EQ(BeginBagList(), 9);
    for (int n = 0; n < 9; ++n) EXPECT_EQ(GetItemNumber(BagListAt(n)), 3);
    EXPECT_EQ(Gold(), 930u);

    // Place 0 now holds a herb: 89 + 9 + 1 fits, 90 + 9 + 1 does not.
    while (BeginBagList() < 90) AddBagItem(NewItem(4, 1, 0));
    const int32_t second = NewItem(3, 7, 0);
    AddTownStockItem2(0, second);
    ASSERT_TRUE(
        RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_MAGIC, TRADE_GROUP_TOOL, second, ROW_KIND_BUNDLE, 1, 0), 0); }));
    EXPECT_TRUE(Shown("持物がいっぱいです！！"));
    EXPECT_EQ(BeginBagList(), 90);
    EXPECT_EQ(rina->tools[0], herb);
    EXPECT_EQ(Gold(), 930u);
    RemoveBagItem(BagListAt(89));
    ASSERT_TRUE(
        RunInTask([&] { EXPECT_EQ(TakeItem(TRADE_MAGIC, TRADE_GROUP_TOOL, second, ROW_KIND_BUNDLE, 1, 0), 1); }));
    EXPECT_EQ(rina->tools[0], second);
    EXPECT_EQ(BeginBagList(), 99);
    EXPECT_EQ(Gold(), 860u);
}

// At 250 stored items the keeper refuses, and the deposit list shows again.
TEST_F(TradeTest, AFullStorageRefusesAndTheDepositListShowsAgain) {
    for (int i = 0; i < 250; ++i) AddStoredItem(NewItem(4, 1, 0));
    const int32_t kept = NewItem(5, 10, 0);
    AddBagItem(kept);
    FacilityRequest visit{FAC_INN, 1};
    gFacilityMode = FAC_INN;
    StartInnVisit(&visit);
    ASSERT_TRUE(RunUntil([] { return gMenuWidgets.buttons[9] != nullptr; }));
    Frames(3);
    Key(NumKey(2));  // 預かり所
    Key(NumKey(1));  // 預ける
    EXPECT_EQ(CountShown("何をお預かりいたしましょう？"), 1);
    Key(NumKey(1));  // the row
    ASSERT_TRUE(RunUntil([&] { return Shown("これ以上は、お預かりできません。"); }));
    Key(kVkEnter);
    ASSERT_TRUE(RunUntil([&] { return CountShown("何をお預かりいたしましょう？") == 2; }))
        << ReadFileText(dir_ / "shown.log");
    EXPECT_EQ(CountShown("どういったご用件でしょう？"), 1) << "not back at the counter's menu";
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(BeginStoredList(), 250);
    Key(NumKey(9));
    Key(NumKey(9));
    Key(NumKey(9));
    ASSERT_TRUE(RunUntil([&] { return visit.running == 0; }));
}

// The treatment stays on the screen for the message's time, whatever key
// is pressed meanwhile.
TEST_F(TradeTest, TheMagicHouseTreatmentTakesTheMessageTime) {
    gGame.messageSpeed = 2;  // 240 frames
    ASSERT_EQ(GetMessageWaitFrames(), 240);
    gParty.gold = 1000;
    AddCondition(GetPartyChara(0), COND_POISON, 1000);
    FacilityRequest visit{FAC_MAGIC_HOUSE, 1};
    gFacilityMode = FAC_MAGIC_HOUSE;
    StartMagicHouseVisit(&visit);
    ASSERT_TRUE(RunUntil([] { return gMenuWidgets.buttons[9] != nullptr; }));
    Frames(3);
    Key(NumKey(2));  // 解毒
    Key(NumKey(1));  // 勇者
    ASSERT_TRUE(RunUntil([&] { return Shown("治療中だよ。"); }));
    EXPECT_FALSE(HasCondition(GetPartyChara(0)->conditions, COND_POISON));
    // Enter every other frame until the house's menu is back.
    const int before = CountShown("買う");
    int frames = 0;
    for (; frames < 1000 && CountShown("買う") == before; ++frames) {
        if (frames % 2)
            Release({kVkEnter});
        else
            Idle();
        RunTaskRound();
        TakeSounds();
    }
    EXPECT_GE(frames, 235);
    EXPECT_LT(frames, 1000) << "the menu came back";
    Frames(5);
    Key(NumKey(9));
    ASSERT_TRUE(RunUntil([&] { return visit.running == 0; }));
}

}  // namespace
