// The possessions and use screens driven by keys from the camp: what each
// step offers, where equipment goes, items used from the bag and from a
// member's slots, and the item codes the camp acts on.
#include <gtest/gtest.h>

#include "camp/camp_fixture.h"
#include "camp/possessions_screen.h"
#include "gamedata/conditions.h"
#include "ui/list_pager.h"
#include "ui/list_pages.h"

namespace {

class PossessionsTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        hero_ = Member(0, "アレン", 10, 100);
        second_ = Member(1, "リナ", 10, 100);
    }
    // Keys pressed one after another, each followed by a few frames.
    void Keys(std::initializer_list<int> keys) {
        for (int key : keys) {
            Press(NumKey(key));
            Frames(3);
        }
    }
    void Enter() {
        Press(kVkEnter);
        Frames(3);
    }
    // The label a first-set button shows, "" for none.
    std::string Label(int slot) { return Text(gMenuWidgets.buttons[slot]); }
    int32_t Tool(int number, const char* name, int target, int power, int uses, int verb = 3) {
        ItemRecord& r = ItemDef(number, name);
        r.target = static_cast<uint8_t>(target);
        r.power = static_cast<uint8_t>(power);
        r.uses = static_cast<uint8_t>(uses);
        r.useVerb = static_cast<uint8_t>(verb);
        return CreateItemInstance(ITEM_KIND_ITEM, number, ITEM_STATE_ITEM, uses);
    }
    CharaRecord* hero_ = nullptr;
    CharaRecord* second_ = nullptr;
};

TEST_F(PossessionsTest, ArmourGoesStraightToItsSlotAndAWeaponAsksWhichHand) {
    const int32_t armour = NewWeapon(WEAPON_TYPE_ARMOUR, 0, 6, "革の鎧");
    const int32_t sword = NewWeapon(WEAPON_TYPE_SWORD, 12, 0, "短剣");
    AddBagItem(armour);
    AddBagItem(sword);
    StartTheCamp();
    Keys({3, 1});  // 所持品, 武装
    EXPECT_TRUE(Shown("所持品の総数  2/99"));
    // The list puts weapons before armour: row 2 is the armour.
    Keys({2, 0, 1});  // the row, 決定, 装備する
    EXPECT_TRUE(Shown("誰が装備しますか？"));
    Keys({2});  // リナ
    EXPECT_EQ(GetEquipSlot(second_, SLOT_ARMOUR_A), armour);
    EXPECT_FALSE(Shown("どちらに装備しますか？"));

    Keys({1, 0, 1, 2});  // the sword, 決定, 装備する, リナ
    EXPECT_TRUE(Shown("どちらに装備しますか？"));
    Keys({2});  // 武器２
    EXPECT_EQ(GetEquipSlot(second_, SLOT_WEAPON2), sword);
    EXPECT_EQ(BeginBagList(), 0);
}

TEST_F(PossessionsTest, ASealedScrollOffersNeitherEquipNorUse) {
    ItemDef(219, "探索の巻物").scroll = 1;
    AddBagItem(CreateItemInstance(ITEM_KIND_SCROLL, 219, ITEM_STATE_SEALED, 1));
    StartTheCamp();
    Keys({3, 2, 1, 0});  // 所持品, 巻物, the row, 決定
    EXPECT_EQ(Label(1), "");
    EXPECT_EQ(Label(2), "");
    EXPECT_EQ(Label(3), "捨てる");
}

TEST_F(PossessionsTest, BackFromWhoEquipsKeepsTheSelectedRow) {
    for (int i = 0; i < 10; ++i) AddBagItem(NewWeapon(WEAPON_TYPE_DAGGER, 1 + i));
    StartTheCamp();
    Keys({3, 1});
    Press(107);  // keypad +: the second page
    Frames(3);
    Keys({2, 0, 1});  // row 2 of page 2, 決定, 装備する
    Keys({9, 9});     // back to the action menu, back to the list
    EXPECT_EQ(gItemListResume, 9) << "the tenth item stays selected";
}

TEST_F(PossessionsTest, AnItemThatMayNotBeThrownAwayStays) {
    const int32_t relic = NewWeapon(WEAPON_TYPE_GEAR, 0, 1, "聖印");
    gWeaponTable.records[GetItemNumber(relic)].discard = 0;
    AddBagItem(relic);
    StartTheCamp();
    Keys({3, 1, 1, 0, 3, 1});  // 所持品, 武装, the row, 決定, 捨てる, 捨てる (key 1 of the question)
    EXPECT_TRUE(Shown("捨てられないアイテムです！！"));
    Enter();
    EXPECT_EQ(BeginBagList(), 1);
}

// "捨てますか？" answers "捨てる" on key 1 and "取消" on 9.
TEST_F(PossessionsTest, TheDiscardQuestionTakesKeyOne) {
    AddBagItem(NewWeapon(WEAPON_TYPE_DAGGER, 3, 0, "短剣"));
    StartTheCamp();
    Keys({3, 1, 1, 0, 3});  // 所持品, 武装, the row, 決定, 捨てる
    ASSERT_TRUE(Shown("捨てますか？"));
    EXPECT_EQ(Label(1), "捨てる");
    Keys({9});  // 取消: back to the action menu
    EXPECT_EQ(BeginBagList(), 1);
    Keys({3, 1});
    EXPECT_EQ(BeginBagList(), 0);
}

// The calendar (255) opens inside the camp after the use and the camp goes
// on; the map (273) closes the camp and opens the map.
TEST_F(PossessionsTest, TheCalendarShowsInTheCampAndTheMapAfterIt) {
    gGame.messageSpeed = 4;
    AddBagItem(Tool(255, "万年暦", 1, 1, 0, 9));
    StartTheCamp();
    Keys({3, 3, 1, 0, 2, 1});  // 所持品, 道具, the row, 決定, 使う, アレン
    ASSERT_TRUE(RunUntil([&] { return Shown("万年暦を広げた。"); }));
    ASSERT_TRUE(RunUntil([&] { return Shown(" calendar: "); }));
    Keys({9});
    ASSERT_TRUE(RunUntil([&] { return Label(1) == "状態"; }));
    EXPECT_TRUE(CampRunning()) << "the camp stays open";

    AddBagItem(Tool(273, "世界地図", 1, 1, 0, 9));
    Keys({3, 3, 2, 0, 2, 1});  // the calendar stays in the bag: the map is row 2
    ASSERT_TRUE(RunUntil([&] { return Shown("世界地図を広げた。"); }));
    ASSERT_TRUE(RunUntil([&] { return gMenuWidgets.buttons[9] != nullptr && Label(9) == "戻る"; }));
    EXPECT_TRUE(CampRunning());
    Keys({9});
    ASSERT_TRUE(RunUntil([&] { return !CampRunning(); }));
    EXPECT_EQ(request_.itemCode, -1) << "the map is the camp's own follow-up";
}

TEST_F(PossessionsTest, AMemberWithoutTheClassFlagIsNotOfferedTools) {
    second_->templ.equipMask = 0x00FFFFFFu;  // no scrolls-and-tools bit
    AddBagItem(Tool(224, "薬草", 2, 20, 1, 4));
    StartTheCamp();
    Keys({4, 2});  // 使う, 道具
    EXPECT_NE(Label(1), "");
    EXPECT_EQ(Label(2), "") << "リナ may not use tools";
    EXPECT_EQ(Label(0), "パーティー所持道具");
}

TEST_F(PossessionsTest, APartyWideToolFromTheBagReturnsToTheRebuiltList) {
    gGame.messageSpeed = 4;
    hero_->curStats[STAT_HP] = 50;
    AddBagItem(Tool(224, "薬草", 3, 20, 1, 4));
    AddBagItem(Tool(225, "傷薬", 3, 20, 1, 4));
    StartTheCamp();
    Keys({4, 2, 0, 1, 0, 1});  // 使う, 道具, the party's stock, row 1, 飲む, アレン
    ASSERT_TRUE(RunUntil([&] { return Shown("アレンは体力が20回復！"); }));
    ASSERT_TRUE(RunUntil([&] { return Label(9) == "戻る" && gSubScreenStep == 1; }));
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_FALSE(Text(gListPages.itemRows[1]).size() > 0) << "one row left";
}

// After a single-target tool from the party's stock was used up, the list
// comes back rebuilt with nothing chosen: the next item took the spent
// one's row and was never chosen.
TEST_F(PossessionsTest, AfterASingleTargetUseThePartyListHasNoChoice) {
    gGame.messageSpeed = 4;
    second_->curStats[STAT_HP] = 50;
    AddBagItem(Tool(224, "薬草", 2, 20, 1, 4));
    AddBagItem(Tool(225, "傷薬", 2, 20, 1, 4));
    StartTheCamp();
    Keys({4, 2, 0, 1, 0, 1, 2});  // 使う, 道具, the party's stock, row 1, 飲む, アレン, on リナ
    ASSERT_TRUE(RunUntil([&] { return Shown("リナは体力が20回復！"); }));
    ASSERT_TRUE(RunUntil([&] { return Label(9) == "戻る" && gSubScreenStep == 1; }));
    Frames(3);
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(gMenuWidgets.listCursor, nullptr) << "no row is marked";
    EXPECT_EQ(Label(0), "") << "no use is offered before a choice";
    EXPECT_EQ(gItemListResume, -1);
}

TEST_F(PossessionsTest, ACasterFelledByItsSpellReturnsToTheFirstStep) {
    gGame.messageSpeed = 4;
    ItemRecord& spell = ItemDef(224, "命の代償");
    spell.target = 1;
    spell.costKind = 2;
    spell.cost = 30;
    spell.useVerb = 1;
    second_->spellScroll[0] = 224;
    second_->curStats[STAT_HP] = 30;
    StartTheCamp();
    Keys({4, 1, 2, 1, 0});  // 使う, 魔法, リナ, 呪文１, 唱える
    ASSERT_TRUE(RunUntil([&] { return CountPartyMembers() == 1 && gSubScreenStep == 0 && MenuShown(); }))
        << ReadFileText(dir_ / "shown.log");
    EXPECT_EQ(GetRosterEntry(1)->state, ROSTER_TRAVEL);
    EXPECT_TRUE(CampRunning()) << "a member who fell is not the hero";
}

}  // namespace
