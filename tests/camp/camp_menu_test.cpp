// The camp menu and its sleep, run as the field runs them: the menu's
// entries, the sleep with its clock, daily rest and morale, the refusals,
// and leaving the camp.
#include <gtest/gtest.h>

#include "camp/camp_fixture.h"
#include "camp/camp_sleep.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "gamedata/conditions.h"
#include "meta/save_notice.h"
#include "platform/sprite.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

class CampMenuTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        hero_ = Member(0, "アレン");
        second_ = Member(1, "リナ");
    }
    // Sleep chosen from the menu, run until the menu is back or the camp
    // closed.
    void Sleep() {
        Press(NumKey(5));
        RunUntil([] { return gSubScreenState != CAMP_SLEEP; });
        Frames(2);
    }
    CharaRecord* hero_ = nullptr;
    CharaRecord* second_ = nullptr;
};

TEST_F(CampMenuTest, TheMenuOffersItsNineEntriesAndItsLastClosesTheCamp) {
    StartTheCamp();
    ASSERT_TRUE(MenuShown());
    for (const char* label : {"状態", "装備", "所持品", "使う", "睡眠", "作戦", "環境設定", "旅の記録", "キャンプ終了"})
        EXPECT_TRUE(Shown(label)) << Cp932ToUtf8(label);
    Press(NumKey(9));
    Frames(2);
    EXPECT_FALSE(CampRunning());
    EXPECT_EQ(request_.itemCode, -1);
    EXPECT_EQ(request_.resultCode, -1);
    EXPECT_EQ(gMenuWidgets.buttons[9], nullptr) << "the buttons are gone";
}

// The camp's saves on opening and on leaving that fail are said on the
// screen each time, and the camp goes on.
TEST_F(CampMenuTest, FailedSavesOnOpeningAndLeavingAreSaid) {
    const ScopedGameRoot root(dir_.Path());
    WriteFileBytes(dir_ / "save", {1, 2, 3});  // a file where the save folder goes
    gGame.autoSave = 1;
    StderrCapture capture;
    StartTheCamp();
    EXPECT_TRUE(IsSaveFailedNoticeShown());
    EXPECT_EQ(CountShown(kSaveFailedText), 1);
    ASSERT_TRUE(MenuShown());
    Press(NumKey(9));
    Frames(2);
    EXPECT_FALSE(CampRunning());
    EXPECT_EQ(CountShown(kSaveFailedText), 2);
    EXPECT_NE(capture.Take().find("cannot save"), std::string::npos);
}

TEST_F(CampMenuTest, TheRightButtonClosesTheCamp) {
    SetMode(INPUT_KEYS_MOUSE);
    StartTheCamp();
    Release({kVkRightButton});
    RunTaskRound();
    Frames(2);
    EXPECT_FALSE(CampRunning());
}

TEST_F(CampMenuTest, ASleepPassesThreeHundredTwentyUnitsOnceADay) {
    hero_->curStats[STAT_HP] = 10;
    AddCondition(second_, COND_POISON, 1000);
    StartTheCamp();
    Sprite* const sleepButton = gMenuWidgets.buttons[5];
    const uint32_t start = gGame.clock;
    Sleep();
    EXPECT_EQ(gGame.clock - start, 320u) << "40 steps of 8";
    EXPECT_EQ(gGame.sleptToday, 1);
    EXPECT_EQ(gParty.sleeping, 0u);
    EXPECT_TRUE(Shown("ただいま睡眠中です。"));
    EXPECT_EQ(gSubScreenState, CAMP_MENU);
    EXPECT_EQ(gMenuWidgets.buttons[5], sleepButton) << "the menu's buttons stayed through the sleep";
    EXPECT_GT(hero_->curStats[STAT_HP], 10) << "the rest brought HP back";
    EXPECT_EQ(GetRosterMorale(0), 103) << "a member without a condition gains 3 morale";
    EXPECT_EQ(GetRosterMorale(1), 100) << "a poisoned one does not";

    // The same day: refused, and the clock stands.
    const uint32_t after = gGame.clock;
    Press(NumKey(5));
    Frames(3);
    EXPECT_TRUE(Shown("今日はすでに睡眠を取りました。"));
    Press(kVkEnter);
    Frames(3);
    EXPECT_EQ(gGame.clock, after);
    EXPECT_EQ(gSubScreenState, CAMP_MENU);
    EXPECT_TRUE(CampRunning());
}

TEST_F(CampMenuTest, ANewDayAllowsTheNextSleep) {
    StartTheCamp();
    Sleep();
    ASSERT_EQ(gGame.sleptToday, 1);
    AdvanceTime(800, 0);  // past the next day boundary
    EXPECT_EQ(gGame.sleptToday, 0);
    const uint32_t start = gGame.clock;
    Sleep();
    EXPECT_EQ(gGame.clock - start, 320u);
}

// The rules of a dungeon hold inside it only: the field keeps the index of
// the last dungeon after the party has left it.
TEST_F(CampMenuTest, TheRestRuleHoldsOnlyInsideTheDungeon) {
    struct Case {
        int fieldKind;
        int timeMode;
        int rule;
    };
    for (const Case c : {Case{FIELD_DUNGEON, 2, 2}, Case{FIELD_DUNGEON, 1, 1}, Case{FIELD_DUNGEON, 0, 0},
                         Case{FIELD_OVERLAND, 2, 0}, Case{FIELD_TOWN, 2, 0}, Case{FIELD_OVERLAND, 1, 0}}) {
        gFieldState.fieldKind = c.fieldKind;
        gFieldState.dungeonIndex = 0;
        GetDungeonRecord(0)->timeMode = c.timeMode;
        EXPECT_EQ(CurrentRestRule(), c.rule) << c.fieldKind << " " << c.timeMode;
    }
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = 99;
    EXPECT_EQ(CurrentRestRule(), 0) << "no such dungeon";
}

TEST_F(CampMenuTest, NoSleepInADungeonOfRuleTwoButOutsideItTheSleepRuns) {
    GetDungeonRecord(0)->timeMode = 2;
    gFieldState.dungeonIndex = 0;
    gFieldState.fieldKind = FIELD_DUNGEON;
    StartTheCamp();
    const uint32_t start = gGame.clock;
    Press(NumKey(5));
    Frames(3);
    EXPECT_TRUE(Shown("ここでは睡眠を取れません。"));
    Press(kVkEnter);
    Frames(3);
    EXPECT_EQ(gGame.clock, start);
    EXPECT_EQ(gGame.sleptToday, 0);
    EXPECT_EQ(gSubScreenState, CAMP_MENU);

    // Back on the overland map with the dungeon's index still kept.
    gFieldState.fieldKind = FIELD_OVERLAND;
    Sleep();
    EXPECT_EQ(gGame.clock - start, 320u);
}

// A line whose step waits for a night in the camp on the party's land takes
// the sleep: the camp then closes and lets the line's event go, to run on
// the field, instead of keeping its menu up and leaving the event to go with
// the next trigger anywhere, beside that trigger's own event.
TEST_F(CampMenuTest, ASleepALineWaitedForClosesTheCampAndLetsTheLineGo) {
    const int region = RegionIndexAt(gFieldState.overlandX, gFieldState.overlandY);
    ASSERT_GE(region, 0);
    gWorldMap.regions[static_cast<size_t>(region)].placeNumber = 2;
    SinaEventEntry step;
    step.fields.worldNumber = 1;
    step.fields.areaNumber = 2;
    step.fields.locationKind = 1;
    step.fields.occurrence = 11;
    step.fields.timedFlag = 1;
    step.script1 = std::string("\\ms(0,A)\r\n\\wk\r\n\\fn") + '\0';
    SinaGroup line;
    line.steps.push_back(step);
    constexpr int kLine = 5;
    gScenarioSummary.lists[kLine].assign(1, line);
    ResetEventRecords();
    StartEventsForNewGame();
    StartTheCamp();
    Sleep();
    EXPECT_EQ(gGame.clock, 160u) << "a sleep an event waits for is half as long";
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(gEventSlots[kLine].request, 4);
    EXPECT_EQ(gEventSlots[kLine].go, 1) << "the camp let the line's event go";
    // No slot task runs here: the request is taken away, and the camp's wait
    // for the events ends.
    gEventSlots[kLine].request = gEventSlots[kLine].go = 0;
    Frames(3);
    EXPECT_FALSE(CampRunning());
    gScenarioSummary.lists[kLine].clear();
    ResetEventRecords();
}

TEST_F(CampMenuTest, RestStepsInATownRunTheirFullLengthWithoutAnAmbush) {
    gFieldState.fieldKind = FIELD_TOWN;
    int elapsed = -1;
    struct Run {
        int* out;
    } run{&elapsed};
    SpawnTask([](void* r) { *static_cast<Run*>(r)->out = CampRestSteps(320, 0); }, &run, nullptr, nullptr);
    RunUntil([&] { return elapsed >= 0; });
    EXPECT_EQ(elapsed, 320);
}

}  // namespace
