// The camp menu and its sleep, run as the field runs them: the menu's
// entries, the sleep with its clock, daily rest and morale, the refusals,
// and leaving the camp.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "camp/camp_fixture.h"
#include "camp/camp_sleep.h"
#include "events/event_slots.h"
#include "gamedata/conditions.h"
#include "meta/save_notice.h"
#include "platform/sprite.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"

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
// A task that no key ends outlives the test's screens: the test fails
// (killed later, it would abandon what its stack holds to the next test).
TEST_F(CampMenuTest, ATaskLeftRunningFailsTheTest) {
    ASSERT_TRUE(SpawnTask([](void*) {
        for (;;) WaitFrames(1);
    }, nullptr, nullptr, nullptr));
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        LeaveTheScreens();
    }
    KillAllTasks();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("1 task(s) outlive the test"),
              std::string::npos);
}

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

// A scenario step that waits for a night in the camp runs that night: the
// camp closes for it, as for a side event, instead of going back to its menu
// with the step held and never released.
TEST_F(CampMenuTest, AScenarioStepOfTheCampSleepRunsThatNight) {
    constexpr int kArea = 2;
    for (RegionCell& r : gWorldMap.regions) r.placeNumber = kArea;
    for (auto& line : gScenarioSummary.lists) line.clear();
    SinaGroup line;
    SinaEventEntry dream;
    dream.fields.worldNumber = 1;
    dream.fields.areaNumber = kArea;
    dream.fields.locationKind = 1;
    dream.fields.occurrence = 11;  // camp sleep
    dream.fields.timedFlag = 1;
    dream.script1 = std::string("\\ms(0,光の橋の夢を見た。)\r\n\\wk\r\n\\fn") + '\0';
    line.steps.push_back(dream);
    gScenarioSummary.lists[0].assign(1, line);
    StartEventsForNewGame();
    StartEventSlotTasks();
    ASSERT_EQ(gEventSlots[0].state, 1);

    StartTheCamp();
    const uint32_t start = gGame.clock;
    Sleep();
    EXPECT_EQ(gGame.clock - start, 160u) << "a sleep an event waits for is half as long";
    // The message waits for Enter.
    for (int frame = 0; frame < 3000 && (CampRunning() || gEventSlots[0].state != 2); ++frame) {
        if (frame % 10 == 0) Release({kVkEnter});
        else Idle();
        RunTaskRound();
        TakeSounds();
    }
    EXPECT_FALSE(CampRunning()) << "the camp closed for the event";
    EXPECT_EQ(gEventSlots[0].state, 2) << "the step ran and ended its line";
    EXPECT_TRUE(Shown("光の橋の夢を見た。"));
    EXPECT_EQ(gGame.sleptToday, 0);

    StopEventSlotTasks();
    RunUntil([] { return LiveTaskCount() == 0; });
    for (auto& line : gScenarioSummary.lists) line.clear();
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
