// Loads of slots with a part missing, cut short, padded, with a count blown
// up or with random damage: each is either read whole or refused, and a
// refused load leaves every record of the running game, and its unsaved
// chronicle entries, exactly as they were.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "events/story_quests.h"
#include "events/story_triggers.h"
#include "slot_fixture.h"
#include "support/mutations.h"

namespace {

class HostileSlotTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        FillGame(1);
        ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
        good_ = SlotOnDisk(1, 2);
        Playing();
    }

    // The game running when the load is tried, with an entry not saved yet.
    void Playing() {
        FillGame(4);
        std::filesystem::remove(OnDisk("save/vel10102tmp"));
        ChronicleFenrir();
        playing_ = GameImage();
        working_ = ReadFileBytes(OnDisk("save/vel10102tmp"));
    }

    void PutPart(int index, const std::vector<uint8_t>& bytes) {
        PutFile("save/" + SlotFileName(1, 2, kSlotParts[index].suffix), bytes);
    }

    // The load is refused, says which part (unless that very line was said
    // before), and changes nothing.
    void ExpectRefused(int index) {
        StderrCapture capture;
        ASSERT_EQ(LoadSlotAll(1, 2), 0);
        const std::string said = capture.Take();
        if (!said.empty()) {
            EXPECT_EQ(said.rfind("vm5: cannot load " + PartOnDisk(1, 2, kSlotParts[index].suffix) + " (", 0), 0u)
                << said;
            EXPECT_NE(said.find("); the game is left as it was\n"), std::string::npos) << said;
        }
        ASSERT_EQ(GameImage(), playing_);
        ASSERT_EQ(ReadFileBytes(OnDisk("save/vel10102tmp")), working_);
    }

    static int IndexOf(const char* suffix) {
        for (int i = 0; i < kSlotPartCount; ++i)
            if (std::string(kSlotParts[i].suffix) == suffix) return i;
        return -1;
    }

    static void PutWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    std::vector<std::vector<uint8_t>> good_;
    std::vector<std::vector<uint8_t>> playing_;
    std::vector<uint8_t> working_;
};

// Parts whose bytes this program reads field by field.
bool IsRead(int index) {
    return kSlotParts[index].fixedSize != 0 || SlotBlockBytes(index).empty() ||
           std::string(kSlotParts[index].suffix) == "06c";
}

TEST_F(HostileSlotTest, MissingCutAndPaddedPartsAreRefused) {
    for (int index = 0; index < kSlotPartCount; ++index) {
        SCOPED_TRACE(kSlotParts[index].suffix);
        std::filesystem::remove(PartOnDisk(1, 2, kSlotParts[index].suffix));
        ExpectRefused(index);
        if (IsRead(index)) {
            std::vector<uint8_t> bytes = good_[index];
            bytes.pop_back();
            PutPart(index, bytes);
            ExpectRefused(index);
            bytes = good_[index];
            bytes.push_back(0);
            PutPart(index, bytes);
            ExpectRefused(index);
        }
        PutPart(index, good_[index]);
    }
    EXPECT_EQ(LoadSlotAll(1, 2), 1);  // the slot itself was good all along
}

TEST_F(HostileSlotTest, CountsBeyondTheBytesAreRefused) {
    struct Case {
        const char* suffix;
        size_t at;
        uint32_t value;
    };
    const size_t guests = 3;
    const size_t groupCount = 53 + 4 + 4 + guests * 21 + 2652 + 4;
    const Case cases[] = {
        {"05c", 4, 0x7FFFFFFF},     // the roster's byte size
        {"05c", 4, 20664 + 504},    // one entry too many
        {"06c", 57, 0x7FFFFFFF},    // the guest count
        {"06c", 57, 2},
        {"06c", groupCount, 1},     // the wandering groups
        {"06c", groupCount, 0xFFFFFFFF},
        {"09c", 0, 0x80000000u},    // the item instances
        {"09c", 0, 45},
        {"13c", 0, 0xFFFFFFFF},     // the bag
        {"14c", 0, 100},            // the stored items
        {"16c", 0, 401},            // the encyclopedia's entry count
        {"16c", 4, 50},             // and its byte size
        {"17c", 93, 4},             // a world that does not exist
        {"17c", 93, 0xFFFFFFFF},
        {"17c", 24, 0x7FFFFFFF},    // the party off every overland map
        {"17c", 73, 0xFFFFFFFF},    // or off every dungeon floor
        {"17c", 45, 257},           // or off every town map
        {"17c", 28, 60},            // or off the overland map it is on
        {"17c", 16, 0},             // no kind of field
        {"17c", 16, 8000},          // in a town the world does not hold
        {"17c", 16, 7000},          // in a dungeon the world does not hold
        {"01c", 0, 300},            // a side event beyond Event.dat
        {"01c", 26428, 0xFFFFFFFE},
        {"01c", 26428 + 4, 3},      // slot 1, running, in a state no game writes
        {"01c", 26428 + 5, 17},     // at a step beyond the sixteen
        {"01c", 26428 + 26412, 9},  // with an unknown request
        {"01c", 26428 + 26424, 5},  // about party slot 5
        {"01c", 26428 + 23032, 41}, // about roster entry 41
        {"01c", 79284, 300},        // an event used beyond the table
        {"18c", 0, 0x00000903},     // an unknown quest state and type
        {"18c", 457, 41},           // a quest member beyond the roster
        {"27c", 3 * 28712 + 4, 3},  // slot 3 in an unknown state
        {"27c", 3 * 28712 + 5, 33}, // at a step beyond the line's 32
        {"27c", 3 * 28712 + 28408, 250},  // asking for a world that does not exist
        {"27c", 3 * 28712 + 28412, 2},    // a go flag of 2
        {"27c", 3 * 28712 + 28352, 0x7FFFFFFF},  // a member kept ill beyond the roster
        {"03c", 46, 0x7FFFFFFF},    // an overland map's width
        {"03c", 54, 401},           // its cell count
        {"03c", 70, 0x7FFFFFF0},    // its cells' byte size
        {"04c", 85, 0x7FFFFFFF},    // the dungeon count
        {"04c", 85, 4},
        {"04c", 93, 0},             // the dungeon array's size
        {"04c", 97 + 105 + 16, 0x7FFFFFFF - 431},  // the first dungeon's floor capacity
        {"04c", 97 + 105 + 16, 2 * 432},
        {"06c", groupCount + 4 + 37, 6},  // a group of six
        {"10c", 0, 0x7FFFFFFF},     // the towns with chests
        {"10c", 4, 1025},           // the dungeons
        {"10c", 16, 0x40000000},    // the first chest's items
        {"11c", 0, 21},             // not 20 place lists
        {"11c", 8, 0xFFFFFFFF},     // the first place's loot
        {"12c", 0, 0x7FFFFFFF},     // the towns' stock
        {"12c", 4, 1000},
        {"15c", 8, 0x7FFFFFFF},     // more once-flags than their bits
        {"15c", 12, 0x7FFFFFFF},    // their byte size
        {"23c", 50 + 120, 0x7FFFFFFF},  // world 0's dungeon count in the plan
        {"23c", 50 + 120, 0xFFFFFFFF},
        {"23c", 50 + 3 * 136 + 120, 31},
        {"23c", 50 + 136 + 124, 11},    // world 1's town count
        {"23c", 50 + 124, 0x80000000u},
        {"26c", 12, 0x7FFFFFFF},    // the first event line's count
        {"27c", 4 * 28712, 5},      // slot 4 saying it is slot 5
        {"20c", 0, 0x7FFFFFFF},     // the message count
        {"20c", 8 + 10, 0xFFFF0000u},  // the first text's length (after the source and line bytes)
        {"07c", 0, 0x80000000u},    // a negative next letter id
        {"07c", 0, 0x7FFFFFFF},     // a next letter id at the largest int
        {"07c", 20, 0x7FFFFFFF},    // a letter id after which no id could be counted
        {"07c", 20, 0x7FFFFFFE},    // one after which the next id would reach the largest int
        {"07c", 20 + 4 * 479, 0xFFFFFFFF},  // a kept letter of -1, no letter's
        {"07c", 20, 0xFFFFFFFF},    // a negative one
        {"07c", 20 + 4 * 479, 0x80000000u},  // a kept letter's
        {"07c", 4, 0x7FFFFFFF},     // the letter count
        {"07c", 4, 0xFFFFFFFF},
        {"07c", 8, 0x00100000},     // the kept letters, far beyond the bytes
        {"07c", 12, 0xFFFFFFFF},    // the letters in transit
        {"07c", 16, 2},             // one arrived letter too many for the bytes
        {"08c", 0, 0x0003FFFF},     // the key count
        {"08c", 0, 0x00030004},     // one key too many
        {"08c", 2, 0x00FF0003},     // the held keys
        {"08c", 6 + 3 * 41 + 3 * 17, 0x00020003},  // a held key that does not exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.suffix << " at " << c.at << " = " << c.value);
        const int index = IndexOf(c.suffix);
        std::vector<uint8_t> bytes = good_[index];
        ASSERT_LE(c.at + 4, bytes.size());
        PutWord(&bytes, c.at, c.value);
        PutPart(index, bytes);
        ExpectRefused(index);
        PutPart(index, good_[index]);
    }
}

TEST_F(HostileSlotTest, AMessageWithoutItsEndIsRefused) {
    const int index = IndexOf("20c");
    std::vector<uint8_t> bytes = good_[index];
    // The first entry: serial, year, month, day, source, line, then the
    // text's length (NUL included) and the text.
    const size_t length = bytes[8 + 12] | bytes[8 + 13] << 8;
    ASSERT_EQ(bytes[8 + 14 + length - 1], 0);
    bytes[8 + 14 + length - 1] = 'x';
    PutPart(index, bytes);
    ExpectRefused(index);
}

// A side event is found by its number in the loaded Event.dat: a slot whose
// event that table does not hold is refused, not played on without it.
TEST_F(HostileSlotTest, ASideEventTheLoadedTableDoesNotHoldIsRefused) {
    AllocEventTable(&gEventTable, 40);  // the saved slot runs event 41
    ExpectRefused(IndexOf("01c"));
    AllocEventTable(&gEventTable, kEventRecordCount);
    EXPECT_EQ(LoadSlotAll(1, 2), 1);
}

// A letter's texts are read as C strings: each must end inside its field.
TEST_F(HostileSlotTest, ALetterTextWithoutItsEndIsRefused) {
    const int index = IndexOf("07c");
    const size_t letter = 20;  // after the next id and the four counts
    struct Field {
        size_t at, size;
    };
    for (const Field f : {Field{29, 19}, Field{48, 19}, Field{67, 11}, Field{78, 400}}) {
        SCOPED_TRACE(f.at);
        std::vector<uint8_t> bytes = good_[index];
        ASSERT_LE(letter + 479, bytes.size());
        std::fill_n(bytes.begin() + static_cast<long>(letter + f.at), f.size, 'x');
        PutPart(index, bytes);
        ExpectRefused(index);
    }
    PutPart(index, good_[index]);
}

// A game record whose calendar or options cannot be played is refused: an
// all-zero head ("暦 0年 0日") and single fields out of range, each byte set
// at its offset in the head.
TEST_F(HostileSlotTest, AnUnplayableGameRecordHeadIsRefused) {
    const int index = IndexOf("02c");
    {
        SCOPED_TRACE("all zero");
        std::vector<uint8_t> bytes = good_[index];
        std::fill_n(bytes.begin(), 401, 0);
        PutPart(index, bytes);
        ExpectRefused(index);
    }
    const struct {
        size_t at;
        uint8_t value;
    } cases[] = {
        {158, 0},    // a day of no length
        {179, 9},    // nine months a year
        {179, 14},
        {181, 30},   // thirty days a month
        {185, 13},   // a start month beyond the year (of 12)
        {187, 0},    // start day 0
        {189, 0},    // no double-name month at the start
        {193, 13},   // the current month
        {195, 26},   // the current day (of 25)
        {197, 13},   // the current double-name month
        {178, 4},    // a fifth phase
        {217 + 11, 25},  // the twelfth month's colour
        {231, 255},  // the second colour
        {205, 'x'},  // the era name without its end
        {236, 0},    // animation speed
        {237, 5},    // message speed
        {238, 5},    // battle message speed
        {239, 5},    // music volume
        {240, 5},    // effect volume
        {241, 3},    // control
        {242, 5},    // movement speed
        {243, 0},    // cursor speed
        {260, 3},    // music choice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << c.at << " = " << int{c.value});
        std::vector<uint8_t> bytes = good_[index];
        bytes[c.at] = c.value;
        PutPart(index, bytes);
        ExpectRefused(index);
    }
    std::vector<uint8_t> bytes = good_[index];
    std::fill_n(bytes.begin() + 206, 11, 'x');  // the month text without its end
    PutPart(index, bytes);
    ExpectRefused(index);
    PutPart(index, good_[index]);
    EXPECT_EQ(LoadSlotAll(1, 2), 1);
}

// A next letter id at the last one a book reaches loads, but no letter is
// written after it, and nothing is kept for the one not written: the game
// saves and loads again as it is.
TEST_F(HostileSlotTest, ANextLetterIdAtTheTopLoadsAndCountsNoFurther) {
    const int index = IndexOf("07c");
    std::vector<uint8_t> bytes = good_[index];
    PutWord(&bytes, 0, 0x7FFFFFFE);
    PutPart(index, bytes);
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    const size_t kept = gLetterBook.kept.size();
    const int id = CreateLetter(2000, "レオン", "ミラ", "様", "北の森で待っています。");
    EXPECT_EQ(id, -1);
    KeepLetter(id);
    EXPECT_EQ(gLetterBook.kept.size(), kept);
    EXPECT_EQ(gLetterBook.nextId, 0x7FFFFFFE);
    ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);
    EXPECT_EQ(LoadSlotAll(1, 3), 1);
}

// The story quest's counters beyond what play reaches are refused, each
// named: an act after such a load would count past the largest int.
TEST_F(HostileSlotTest, StoryQuestCountersBeyondPlayAreRefused) {
    struct Case {
        size_t at;
        int32_t value;
        const char* field;
    };
    const Case cases[] = {
        {493, 0x7FFFFFFF, "spirit counter"},  // the first element
        {505, -1, "spirit counter"},          // the fourth
        {493, kStoryQuestCountCap + 1, "spirit counter"},
        {525, 0x7FFFFFFF, "action counter"},
        {525, -5, "action counter"},
    };
    const int index = IndexOf("18c");
    std::set<std::string> named;  // each line is said once a run
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at << " = " << c.value);
        std::vector<uint8_t> bytes = good_[index];
        PutWord(&bytes, c.at, static_cast<uint32_t>(c.value));
        PutPart(index, bytes);
        StderrCapture capture;
        ASSERT_EQ(LoadSlotAll(1, 2), 0);
        if (named.insert(c.field).second) {
            EXPECT_NE(capture.Take().find(std::string("the story quest has a ") + c.field + " out of range"),
                      std::string::npos);
        }
        ASSERT_EQ(GameImage(), playing_);
    }
    std::vector<uint8_t> bytes = good_[index];
    bytes[606] = 102;  // the beast's wildness, one above its top
    PutPart(index, bytes);
    StderrCapture capture;
    ASSERT_EQ(LoadSlotAll(1, 2), 0);
    EXPECT_NE(capture.Take().find("the story quest has a wildness out of range"), std::string::npos);
    // At their tops the counters load, count no further, and save and load
    // again.
    bytes = good_[index];
    PutWord(&bytes, 493, kStoryQuestCountCap);
    PutWord(&bytes, 525, kStoryQuestCountCap);
    bytes[606] = 101;
    PutPart(index, bytes);
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    gStoryQuest.type = 2;
    gStoryQuest.active = 1;
    gStoryQuest.finished = 0;
    gGame.storyQuestClosed = 0;
    CountElementAction(20);
    CountPoisonQuestTurn();
    EXPECT_EQ(gStoryQuest.q2Elements[0], kStoryQuestCountCap);
    EXPECT_EQ(gStoryQuest.q3Actions, kStoryQuestCountCap);
    ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);
    EXPECT_EQ(LoadSlotAll(1, 3), 1);
}

TEST_F(HostileSlotTest, AKeyNameWithoutItsEndIsRefused) {
    const int index = IndexOf("08c");
    std::vector<uint8_t> bytes = good_[index];
    // The first key's 21-byte name, after the counts and its three words.
    std::fill(bytes.begin() + 6 + 6, bytes.begin() + 6 + 6 + 21, 'x');
    PutPart(index, bytes);
    ExpectRefused(index);
}

TEST_F(HostileSlotTest, RandomlyDamagedParts) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kCopies = 15;  // each load and comparison is slow under the sanitizers
#else
    constexpr int kCopies = 40;
#endif
    int refused = 0;
    for (int index = 0; index < kSlotPartCount; ++index) {
        if (!IsRead(index)) continue;
        SCOPED_TRACE(kSlotParts[index].suffix);
        Mutator mutate(100 + index);
        for (int i = 0; i < kCopies; ++i) {
            PutPart(index, mutate.Mutate(good_[index]));
            StderrCapture capture;
            if (LoadSlotAll(1, 2)) {
                // What a load accepts, a save writes so that it loads again.
                const auto loaded = GameImage();
                ASSERT_EQ(SaveSlotAll(1, 3, 0), 1) << "copy " << i;
                ASSERT_EQ(LoadSlotAll(1, 3), 1) << "copy " << i;
                gGame.saveSlot = 2;  // the only difference: the slot it came from
                ASSERT_EQ(GameImage(), loaded) << "copy " << i;
                Playing();  // start again from the running game
                continue;
            }
            ++refused;
            ASSERT_EQ(GameImage(), playing_) << "copy " << i;
            ASSERT_EQ(ReadFileBytes(OnDisk("save/vel10102tmp")), working_) << "copy " << i;
        }
        PutPart(index, good_[index]);
    }
    EXPECT_GT(refused, kCopies * 3) << refused;  // the damage does reach the checks
}

}  // namespace
