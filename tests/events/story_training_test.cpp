// The swordsman's training after the departure, on a fake party in a small
// world: the letters through the inn and back, the last letter's tavern
// town and its ten days, the trainee lost when they pass, and the return at
// the tavern.
#include "events/story_training.h"

#include <gtest/gtest.h>

#include <string>

#include "events/event_records.h"
#include "events/story_quest.h"
#include "events/training_letters.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "story_fixture.h"
#include "worldgen/letters.h"

namespace {

constexpr int kTrainee = 12;
constexpr int kTavernTown = 2;  // the only town with a tavern
constexpr int kVkKey1 = 97;  // keypad 1: はい

// The hero at level 3 in a town of a small world; the trainee has left for
// its training.
class TrainingTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        gGame.dayLength = 800;
        gGame.nextDayStart = 600;
        ResetLetters();
        SetUpTestWorld({.name = "テスト王国", .towns = {"イチの町", "ニの町", "サンの町"}, .townFlags = {0, 4, 16}});
        gFieldState.fieldKind = FIELD_TOWN;
        Chara(0, 3)->serial = 0;
        AddPartyMember(0, 0);
        Chara(kTrainee, 5)->serial = kTrainee;
        // The trainee has left for training: quest 1 underway, stage 1.
        gStoryQuest.type = 1;
        gStoryQuest.active = 2;
        gStoryQuest.q1Member = kTrainee;
        gStoryQuest.q1MemberChosen = 1;
        gStoryQuest.q1Stage = 1;
        gGame.storyQuestType = 1;
        gGame.storyQuestAccepted = 1;
        SRand(5);
    }
    void TearDown() override {
        KillAllTasks();
        ResetLetters();
        FreeGeneratedWorlds();
        StoryTest::TearDown();
    }
    void HeroLevel(int level) { GetRosterChara(0)->templ.level = static_cast<uint8_t>(level); }
    int Stage() const { return gStoryQuest.q1Stage; }
};

// After each letter of the party, the next level the hero gains brings the
// trainee's answer, the last one from the town with the tavern.
TEST_F(TrainingTest, LettersGoBackAndForthUntilTheLastNamesTheTavernTown) {
    for (int waiting = 1; waiting <= 7; waiting += 2) {
        SCOPED_TRACE(waiting);
        ASSERT_EQ(Stage(), waiting);
        CheckTrainingSteps();
        EXPECT_EQ(Stage(), waiting) << "the trainee waits for the party's letter";
        AdvanceTrainingStage(kTrainee);  // the party's letter from the inn
        EXPECT_EQ(gStoryQuest.q1HeroLevel, 3 + waiting / 2);
        CheckTrainingSteps();
        EXPECT_EQ(Stage(), waiting + 1) << "no answer before the hero gains a level";
        HeroLevel(4 + waiting / 2);
        CheckTrainingSteps();
        EXPECT_EQ(Stage(), waiting + 2);
    }
    EXPECT_EQ(gStoryQuest.q1TavernTown, kTavernTown);
    const int last = gStoryQuest.q1LetterId;
    ASSERT_GE(last, 0);
    const char* body = nullptr;
    ASSERT_EQ(GetLetterBody(last, &body), 1);
    EXPECT_NE(std::string(body).find("サンの町の酒場で用心棒をしている"), std::string::npos) << body;
    EXPECT_NE(FindLetterInTransit(last), nullptr);
    // Nothing more comes before the last letter is read.
    HeroLevel(20);
    CheckTrainingSteps();
    EXPECT_EQ(Stage(), 9);
}

// Read, the last letter gives ten days from the next day boundary; the
// tavern of that town then asks for the trainee, and the day the clock
// reaches the deadline the trainee is gone for good.
TEST_F(TrainingTest, TheTenDaysRunFromTheNextDayBoundaryAndThenTheTraineeIsGone) {
    gStoryQuest.q1Stage = 9;
    gStoryQuest.q1TavernTown = kTavernTown;
    gStoryQuest.q1LetterId = 4;
    OnTrainingLetterRead(3);
    EXPECT_EQ(Stage(), 9) << "another letter";
    gGame.clock = 250;
    OnTrainingLetterRead(4);
    EXPECT_EQ(Stage(), 10);
    // The next day boundary 600, then 10 days of 800.
    EXPECT_EQ(gStoryQuest.q1Deadline, 8600);
    EXPECT_EQ(IsTrainingReturnDue(kTavernTown), 1);
    EXPECT_EQ(IsTrainingReturnDue(1), 0);
    gGame.clock = 8599;
    CheckTrainingSteps();
    EXPECT_EQ(Stage(), 10);
    gGame.clock = 8600;
    CheckTrainingSteps();
    EXPECT_EQ(Stage(), 11);
    EXPECT_EQ(gStoryQuest.finished, 1);
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    EXPECT_EQ(GetRosterEntry(kTrainee)->state, ROSTER_GONE);
    EXPECT_EQ(IsTrainingReturnDue(kTavernTown), 0);
}

// At the tavern the trainee comes back as the swordsman at the hero's level
// with the trained sword in hand; answered yes it joins and the quest ends.
TEST_F(TrainingTest, TheTraineeComesBackTrainedAndJoinsWhenAsked) {
    gStoryQuest.q1Stage = 10;
    gStoryQuest.q1TavernTown = kTavernTown;
    gStoryQuest.q1Deadline = 8600;
    gFieldState.townIndex = kTavernTown;
    HeroLevel(9);
    CharaTemplate& trained = gCharaTemplates[kTrainedForm];
    trained.type = kTrainedForm;
    trained.equipMask = 0xFFFFFFFFu;
    trained.speechKind = SPEECH_SPEAKS;
    const int32_t sword = CreateStockItemInstance(1, kQuestItems[1]);
    EquipRoster0(kTrainee, sword);
    ASSERT_NO_FATAL_FAILURE(PlayScene([] { PlayTrainingReturnScene(); }, kVkKey1, -1, 3000));
    const CharaRecord* rec = GetRosterChara(kTrainee);
    EXPECT_EQ(rec->templ.type, kTrainedForm);
    EXPECT_EQ(rec->templ.level, 9);
    EXPECT_NE(FindPartySlot(kTrainee), kPartySlotEmpty);
    EXPECT_EQ(GetItemNumber(GetRosterSlot(kTrainee, SLOT_WEAPON1)), kTrainedSword);
    EXPECT_EQ(gStoryQuest.finished, 1);
    EXPECT_EQ(gGame.storyQuestClosed, 1);
}

}  // namespace
