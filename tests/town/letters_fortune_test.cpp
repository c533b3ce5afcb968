// What the fortune teller, the tavern's rumours and the letters read of the
// side events: hint endings, random-message lines out of range, the
// fortunes that need female members, the once-a-day random letter.
#include <cstring>

#include "events/event_records.h"
#include "events/side_slots.h"
#include "town/fortune.h"
#include "town/town_letters.h"
#include "town/town_fixture.h"
#include "gamedata/rand_msg.h"
#include "worldgen/event_table.h"
#include "worldgen/letters.h"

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
