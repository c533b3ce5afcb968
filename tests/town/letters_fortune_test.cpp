// What the fortune teller, the tavern's rumours and the letters read of the
// side events: hint endings, random-message lines out of range, the
// fortunes that need female members, the once-a-day random letter.
#include <cstring>

#include "events/event_records.h"
#include "events/side_slots.h"
#include "events/training_letters.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "town/fortune.h"
#include "town/town_letters.h"
#include "town/town_fixture.h"
#include "gamedata/rand_msg.h"
#include "worldgen/event_table.h"
#include "worldgen/letters.h"
#include "worldgen/world_map.h"

namespace {

class SideEventText : public TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        AllocEventTable(&gEventTable, kEventRecordCount);
        AllocRandMsgTable(&gRandMsgTable, kRandMsgCount);
        for (SideEventSlot& s : gSideEventSlots) s.eventNumber = -1;
        // Event 5 runs in slot 0 at its first step, a step somewhere in the
        // world (location kind 4) at an ordinary occurrence.
        EventRecord& event = gEventTable.records[5];
        event.head.stepCount = 1;
        event.head.randMsg = 7;
        event.steps[0].fields.locationKind = 4;
        event.steps[0].fields.occurrence = 1;
        SideEventSlot& slot = gSideEventSlots[0];
        slot.eventNumber = 5;
        slot.state = 2;
        slot.reserved = 0;
        slot.cursor.step = 1;
        std::strcpy(gRandMsgTable.records[7].texts[2], "ABC");
    }
    void TearDown() override {
        for (SideEventSlot& s : gSideEventSlots) s = SideEventSlot{};
        FreeEventTable(&gEventTable);
        FreeRandMsgTable(&gRandMsgTable);
        TownTest::TearDown();
    }
    static void SetHintByte(int h) {
        reinterpret_cast<uint8_t*>(&gEventTable.records[5].steps[0].fields)[17] = static_cast<uint8_t>(h);
    }
};

TEST_F(SideEventText, HintEndingOnlyForHintBytesOneToFifteen) {
    const struct {
        int h;
        const char* ending;
    } rows[] = {
        {0, nullptr},
        {1, "そなたの強さが必要とされるようじゃ。"},
        {15, "時の流れに従い、運命も刻一刻と流れるものじゃ。"},
        {16, nullptr},
        {255, nullptr},
    };
    for (const auto& row : rows) {
        SetHintByte(row.h);
        const std::string text = SideEventHintText(0);
        EXPECT_NE(text.find("何かが待っているであろう。"), std::string::npos) << row.h;
        if (row.ending)
            EXPECT_NE(text.find(row.ending), std::string::npos) << row.h;
        else
            EXPECT_EQ(text.find("\r\n"), std::string::npos) << row.h;
    }
}

TEST_F(SideEventText, RandomMessageOutsideTheTableGivesNoLine) {
    EXPECT_EQ(SlotRandomLine(0, 2), "ABC");
    gEventTable.records[5].head.randMsg = 300;
    EXPECT_EQ(SlotRandomLine(0, 2), "");
    gEventTable.records[5].head.randMsg = 0xFFFF;
    EXPECT_EQ(SlotRandomLine(0, 2), "");
    EXPECT_EQ(SlotRandomLine(0, 10), "");
    EXPECT_EQ(SlotRandomLine(3, 2), "");
}

TEST_F(SideEventText, RunningSlotsOnly) {
    EXPECT_EQ(PickRunningSideSlot(), 0);
    gSideEventSlots[0].reserved = 1;
    EXPECT_EQ(PickRunningSideSlot(), 255);
    gSideEventSlots[0].reserved = 0;
    gSideEventSlots[0].state = 0;
    EXPECT_EQ(PickRunningSideSlot(), 255);
}

TEST_F(SideEventText, StartedFlagsAreClearedWhetherOrNotALetterIsWritten) {
    Member(0, "勇者");
    gSideEventStartedFlags[0] = 1;
    gSideEventStartedFlags[1] = 1;  // a slot without an event
    gLastLetterDay = -1;
    // Nobody stays in a town to write: no letter, and the flags are spent.
    EXPECT_EQ(CheckLettersAfterRest(), 0);
    EXPECT_EQ(gSideEventStartedFlags[0], 0);
    EXPECT_EQ(gSideEventStartedFlags[1], 0);
    EXPECT_EQ(BeginLettersInTransit() + BeginArrivedLetters(), 0);
}

TEST_F(SideEventText, AMetAdventurerPassesOnTheHintOfAPlaceOfThisWorld) {
    gCurrentWorld = 0;
    EventStepFields& step = gEventTable.records[5].steps[0].fields;
    step.areaNumber = 1;  // the town of area 1, in world (1 - 1) / 5 = 0
    Town()->type = 1;
    Town()->id = 1;
    ASSERT_FALSE(gWorldMap.regions.empty());
    gWorldMap.regions[0].placeNumber = 1;
    const struct {
        int occurrence;
        int world;
        int hint;
        int kind;
    } rows[] = {{1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 0, -1}, {1, 1, 0, -1}};
    for (const auto& row : rows) {
        step.occurrence = static_cast<uint8_t>(row.occurrence);
        gCurrentWorld = row.world;
        int slot = -1, kind = -1;
        EXPECT_EQ(GetFortuneHint(&slot, &kind), row.hint) << row.occurrence << " " << row.world;
        EXPECT_EQ(kind, row.kind) << row.occurrence << " " << row.world;
        if (row.hint) {
            EXPECT_EQ(slot, 0);
        }
    }
    gCurrentWorld = 0;
}

TEST_F(SideEventText, TheCampRetellsAHintOnlyWhileItsEventHasNotPassedTheStep) {
    gEventTable.records[5].head.stepCount = 3;
    const int32_t toldStep2 = (2 << 16) | 5;
    const struct {
        int32_t memory;
        int currentStep;
        int world;
        int slot;
        int32_t kept;
    } rows[] = {
        {toldStep2, 2, 0, 0, toldStep2},        // the step she named is the step under way
        {toldStep2, 1, 0, 0, toldStep2},        // still to come
        {toldStep2, 3, 0, 255, toldStep2},      // passed: not spoken, still remembered
        {(2 << 16) | 6, 2, 0, 255, -1},         // another event's hint is forgotten
        {toldStep2, 2, 10, 255, toldStep2},     // nothing in the other world
    };
    for (const auto& row : rows) {
        gGame.sideEventHints[0] = row.memory;
        gSideEventSlots[0].cursor.step = row.currentStep;
        gCurrentWorld = row.world;
        int step = 0;
        EXPECT_EQ(PickRememberedFortuneHint(&step), row.slot) << row.memory << " " << row.currentStep;
        if (row.slot != 255) {
            EXPECT_EQ(step, 2);
        }
        EXPECT_EQ(gGame.sideEventHints[0], row.kept);
    }
    gCurrentWorld = 0;
}

TEST_F(SideEventText, AReturnedLetterMarksItsCharacterOutOfReach) {
    constexpr int kWriter = 14;
    RosterEntry* writer = GetRosterEntry(kWriter);
    writer->chara.serial = 77;
    const int plain = CreateLetter(77, "旅人", "勇者", "様", "元気？");
    const int returned = CreateLetter(77, "旅人", "勇者", "様", "元気？");
    ReturnLetterUndelivered(returned);
    const struct {
        int letter;
        int state;
        int mainActor;
        int marked;
    } rows[] = {
        {plain, ROSTER_TRAVEL, -1, 0},
        {returned, ROSTER_ACTIVE, -1, 0},         // letters reach it: nothing to mark
        {returned, ROSTER_TRAVEL, kWriter, 0},    // a running side event's main actor
        {returned, ROSTER_TRAVEL, -1, 1},
        {returned, ROSTER_GONE, -1, 1},
    };
    for (const auto& row : rows) {
        writer->outOfReach = 0;
        writer->state = static_cast<uint8_t>(row.state);
        gSideEventSlots[0].people.mainActor = row.mainActor;
        EXPECT_EQ(NoteReturnedLetterRead(row.letter), row.marked) << row.state << " " << row.mainActor;
        EXPECT_EQ(writer->outOfReach, row.marked);
    }
    EXPECT_EQ(NoteReturnedLetterRead(9999), 0);
    ResetLetters();
}

TEST_F(TownTest, TheInnsLetterAndTheLastLetterReadMoveTheTrainingOn) {
    const StoryQuest saved = gStoryQuest;
    Member(0, "勇者", 7);
    StoryQuest& q = gStoryQuest;
    q.type = 1;
    q.active = 2;
    q.finished = 0;
    q.q1Member = 14;
    q.q1Stage = 1;
    q.q1HeroLevel = 0;
    AdvanceTrainingStage(13);  // not the trainee
    EXPECT_EQ(q.q1Stage, 1);
    AdvanceTrainingStage(14);
    EXPECT_EQ(q.q1Stage, 2);
    EXPECT_EQ(q.q1HeroLevel, 7);
    AdvanceTrainingStage(14);  // the trainee writes first
    EXPECT_EQ(q.q1Stage, 2);

    q.q1Stage = 9;
    q.q1LetterId = 5;
    gGame.nextDayStart = 1600;
    OnTrainingLetterRead(4);
    EXPECT_EQ(q.q1Stage, 9);
    OnTrainingLetterRead(5);
    EXPECT_EQ(q.q1Stage, 10);
    EXPECT_EQ(q.q1Deadline, 1600 + 10 * 800);  // ten days from the next day's start
    gStoryQuest = saved;
}

TEST_F(TownTest, FemaleFortunesNeedFemaleMembers) {
    Member(0, "勇者");
    for (int s = 1; s <= 4; ++s) Member(s, "仲間")->templ.gender = GENDER_FEMALE;
    GetPartyChara(4)->templ.gender = GENDER_MALE;
    GetPartyChara(3)->templ.gender = GENDER_MALE;
    // Two female members: kinds 9-11 never come.
    SRand(11);
    for (int i = 0; i < 3000; ++i) {
        const int kind = PickFortuneKind();
        ASSERT_TRUE(kind >= 0 && kind < 18);
        ASSERT_FALSE(kind >= 9 && kind <= 11) << kind;
    }
    GetPartyChara(3)->templ.gender = GENDER_FEMALE;
    bool ten = false, nine = false;
    for (int i = 0; i < 3000; ++i) {
        const int kind = PickFortuneKind();
        ten = ten || kind == 10;
        nine = nine || kind == 9;
    }
    EXPECT_TRUE(ten);    // three are enough for 10 and 11
    EXPECT_FALSE(nine);  // 9 needs four
}

TEST_F(TownTest, RandomLetterIsConsideredOncePerDay) {
    Member(0, "勇者");
    gLastLetterDay = -1;
    gGame.clock = 5 * 800 + 10;
    // The first rest of a game only records the day.
    EXPECT_EQ(SendRandomLetter(), 0);
    EXPECT_EQ(gLastLetterDay, 5);
    // The same day again draws nothing: the random stream stays where it was.
    const int before = Rand();
    SRand(99);
    const int a = Rand();
    SRand(99);
    EXPECT_EQ(SendRandomLetter(), 0);
    EXPECT_EQ(Rand(), a);
    (void)before;
    gGame.clock = 6 * 800;
    SendRandomLetter();
    EXPECT_EQ(gLastLetterDay, 6);
}

}  // namespace
