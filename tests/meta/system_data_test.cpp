#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <initializer_list>
#include <vector>

#include "meta_test_fixture.h"
#include "town/town_letters.h"
#include "worldgen/game_tables.h"

namespace {

using HeadBytes = std::array<uint8_t, kGameRecordSavedSize>;

HeadBytes CurrentHead() {
    HeadBytes bytes;
    std::memcpy(bytes.data(), &gGame, bytes.size());
    return bytes;
}

struct HeadField {
    size_t offset;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Int32Bytes(int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// The head as the program leaves it: the -1 goal and hint words, the sixteen
// empty registered events, and (with options) the option block of a new game.
// Every byte not listed is zero.
HeadBytes ExpectedHead(bool withOptions) {
    std::vector<HeadField> fields;
    if (withOptions) {
        fields.push_back({236, {2, 2, 2, 4, 4, 2, 2, 2}});  // speeds, volumes, input mode, cursor
        fields.push_back({244, {1, 2, 3, 0, 0, 0, 0, 0}});  // first command table
        fields.push_back({252, {1, 2, 3, 4, 5, 6, 7, 8}});  // second command table
    }
    for (size_t offset : {353, 357, 373, 377, 381, 385, 389, 393, 397}) fields.push_back({offset, Int32Bytes(-1)});
    for (size_t i = 0; i < 16; ++i) fields.push_back({273 + 4 * i, {0x00, 0x00, 0xFF, 0xFF}});

    HeadBytes expected{};
    for (const HeadField& field : fields)
        for (size_t i = 0; i < field.bytes.size(); ++i) expected[field.offset + i] = field.bytes[i];
    return expected;
}

void ExpectHead(const HeadBytes& expected) {
    HeadBytes actual = CurrentHead();
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "game record byte " << i;
}

bool AllZero(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

void ExpectEmptyEntry(const SlotDirEntry& entry, int index) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    for (size_t i = 0; i < sizeof entry; ++i)
        EXPECT_EQ(bytes[i], i < 5 ? 0xFF : 0x00) << "directory entry " << index << " byte " << i;
}

void ScrambleMemory() {
    std::memset(&gGame, 0xCC, sizeof gGame);
    std::memset(gSlotDirectory, 0x5A, sizeof gSlotDirectory);
    std::memset(gPriorityEvents, 0x12, sizeof gPriorityEvents);
}

class SystemDataTest : public GameRootTest {};

TEST_F(SystemDataTest, FirstStartGivesZeroBitsEmptyDirectoryAndDefaultOptions) {
    ScrambleMemory();
    LoadSystemData();

    ASSERT_NE(gZukanSeenBits, nullptr);
    ASSERT_NE(gEventSeenBits, nullptr);
    EXPECT_TRUE(AllZero(gZukanSeenBits, kZukanSeenBytes));
    EXPECT_TRUE(AllZero(gEventSeenBits, kEventSeenBytes));
    for (int i = 0; i < kSlotDirEntryCount; ++i) ExpectEmptyEntry(gSlotDirectory[i], i);
    ExpectHead(ExpectedHead(true));
    for (uint16_t id : gPriorityEvents) EXPECT_EQ(id, 0xFFFF);
    // A first start only reads: nothing appears on disk until shut-down.
    EXPECT_FALSE(PathExists(OnDisk("save")));
    EXPECT_FALSE(PathExists(OnDisk("Data")));
}

TEST_F(SystemDataTest, ResetsTouchOnlyTheSavedHead) {
    // Loading a slot runs the system data pair: the generated worlds behind
    // the head must survive it.
    gGame.worldMapSlots[3][727] = 0x5A;
    gGame.perWorldBlock[kPerWorldBlockSize - 1] = 0xA5;
    ResetGameRecordDefaults();
    ClearGameRecord();
    EXPECT_EQ(gGame.worldMapSlots[3][727], 0x5A);
    EXPECT_EQ(gGame.perWorldBlock[kPerWorldBlockSize - 1], 0xA5);
}

TEST_F(SystemDataTest, ShutDownWritesTheThreeFiles) {
    LoadSystemData();
    EXPECT_EQ(SaveSystemData(), 1);

    EXPECT_EQ(ReadFileBytes(OnDisk("Data/ZukanDsb.dat")).size(), 51u);
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/EvFtMkDsb.dat")).size(), 38u);
    std::vector<uint8_t> directory = ReadFileBytes(OnDisk("save/vel10000c"));
    ASSERT_EQ(directory.size(), 1538u);
    EXPECT_EQ(directory[0], 450 & 0xFF);
    EXPECT_EQ(directory[1], 450 >> 8);
    // The bits stay for the rest of the run: a mark after shut-down's write
    // (an exit function) must still find them.
    ASSERT_NE(gZukanSeenBits, nullptr);
    ASSERT_NE(gEventSeenBits, nullptr);
    EXPECT_EQ(MarkZukanSeen(5, 17), 2);
    // No temporary files are left beside the written ones.
    EXPECT_FALSE(PathExists(OnDisk("save/vel10000c.tmp")));
    EXPECT_FALSE(PathExists(OnDisk("Data/ZukanDsb.dat.tmp")));
}

TEST_F(SystemDataTest, ShutDownClearsTheOptions) {
    LoadSystemData();
    gGame.autoSave = 1;
    gGame.musicVolumeStep = 1;
    gGame.cursorSpeed = 4;
    gGame.commandTable2[7] = 9;
    gGame.player = 2;
    gGame.registeredEvents[5].used = 1;
    gGame.registeredEvents[5].eventId = 77;
    SaveSystemData();
    ExpectHead(ExpectedHead(false));
    for (uint16_t id : gPriorityEvents) EXPECT_EQ(id, 0xFFFF);
}

TEST_F(SystemDataTest, BitsAndEntriesSurviveShutDownAndStart) {
    LoadSystemData();
    gZukanSeenBits[0] = 0x01;
    gZukanSeenBits[50] = 0x06;  // the two special entries, 401 and 402
    gEventSeenBits[0] = 0x80;
    gEventSeenBits[37] = 0x0F;  // footprints 296-299, the last ones
    SlotDirEntry& entry = gSlotDirectory[2 * kSlotsPerPlayer + 3];
    const uint8_t seeds[5] = {1, 2, 3, 4, 99};
    std::memcpy(entry.seeds, seeds, sizeof seeds);
    entry.cleared = 1;
    entry.difficulty = 3;
    entry.optionBits = 4 | 16;
    entry.level = 42;
    std::strcpy(entry.scenarioTitle, "Title");
    std::strcpy(entry.worldName, "World");
    entry.saveCount = 1234567;
    SlotDirEntry savedEntries[kSlotDirEntryCount];
    std::memcpy(savedEntries, gSlotDirectory, sizeof savedEntries);
    ASSERT_EQ(SaveSystemData(), 1);

    std::vector<uint8_t> directory = ReadFileBytes(OnDisk("save/vel10000c"));
    ASSERT_EQ(directory.size(), 1538u);
    EXPECT_EQ(std::memcmp(directory.data() + 2 + 15 * 64, &entry, 64), 0) << "entry 15 is not at its place";

    ScrambleMemory();
    LoadSystemData();
    ASSERT_NE(gZukanSeenBits, nullptr);
    ASSERT_NE(gEventSeenBits, nullptr);
    std::vector<uint8_t> zukan(gZukanSeenBits, gZukanSeenBits + kZukanSeenBytes);
    std::vector<uint8_t> events(gEventSeenBits, gEventSeenBits + kEventSeenBytes);
    std::vector<uint8_t> expectedZukan(kZukanSeenBytes, 0), expectedEvents(kEventSeenBytes, 0);
    expectedZukan[0] = 0x01;
    expectedZukan[50] = 0x06;
    expectedEvents[0] = 0x80;
    expectedEvents[37] = 0x0F;
    EXPECT_EQ(zukan, expectedZukan);
    EXPECT_EQ(events, expectedEvents);
    EXPECT_EQ(std::memcmp(gSlotDirectory, savedEntries, sizeof savedEntries), 0);
    ExpectHead(ExpectedHead(true));
}

// After shut-down the bits are gone from memory; a second shut-down without a
// start in between must keep the files as they are, not write empty bits.
TEST_F(SystemDataTest, SecondShutDownKeepsTheBitFiles) {
    LoadSystemData();
    gZukanSeenBits[10] = 0xAA;
    gEventSeenBits[20] = 0x55;
    ASSERT_EQ(SaveSystemData(), 1);
    EXPECT_EQ(SaveSystemData(), 1);

    std::vector<uint8_t> zukan = ReadFileBytes(OnDisk("Data/ZukanDsb.dat"));
    std::vector<uint8_t> events = ReadFileBytes(OnDisk("Data/EvFtMkDsb.dat"));
    ASSERT_EQ(zukan.size(), 51u);
    ASSERT_EQ(events.size(), 38u);
    EXPECT_EQ(zukan[10], 0xAA);
    EXPECT_EQ(events[20], 0x55);
}

TEST_F(SystemDataTest, SeenBitFilesShorterThanTheBitsOrOversizedAreRefused) {
    struct Case {
        size_t zukanSize;
        size_t eventSize;
        bool zukanRead;
        bool eventRead;
    };
    const Case cases[] = {
        {0, 0, false, false},
        {1, 1, false, false},
        {50, 37, false, false},
        {51, 38, true, true},
        {51, 37, true, false},
        {50, 38, false, true},
        {400, 300, true, true},  // longer files: the first bytes are the bits
        {(1u << 16) + 1, 38, false, true},
    };
    StderrCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zukan " << c.zukanSize << " bytes, events " << c.eventSize << " bytes");
        PutFile("Data/ZukanDsb.dat", std::vector<uint8_t>(c.zukanSize, 0xFF));
        PutFile("Data/EvFtMkDsb.dat", std::vector<uint8_t>(c.eventSize, 0xFF));
        LoadSystemData();
        ASSERT_NE(gZukanSeenBits, nullptr);
        ASSERT_NE(gEventSeenBits, nullptr);
        for (int i = 0; i < kZukanSeenBytes; ++i) ASSERT_EQ(gZukanSeenBits[i], c.zukanRead ? 0xFF : 0x00) << i;
        for (int i = 0; i < kEventSeenBytes; ++i) ASSERT_EQ(gEventSeenBits[i], c.eventRead ? 0xFF : 0x00) << i;
    }
    std::string said = capture.Take();
    EXPECT_NE(said.find("vm5: cannot read the encyclopedia record " + OnDisk("Data/ZukanDsb.dat") +
                        " (50 bytes, 51 expected); it starts empty and the file is left as it is\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(OnDisk("Data/ZukanDsb.dat") + " (larger than 65536 bytes)"), std::string::npos) << said;
}

// A seen-bit file that could not be read is not replaced by the empty bits
// of a run that saw nothing; once this run has bits of its own, the damaged
// file is kept aside as .bad and the new bits take its place.
TEST_F(SystemDataTest, UnreadableSeenBitFilesAreKeptUntilReplacedAndThenKeptAside) {
    const std::vector<uint8_t> damagedZukan(50, 0x11), damagedEvents(3, 0x22);
    PutFile("Data/ZukanDsb.dat", damagedZukan);
    PutFile("Data/EvFtMkDsb.dat", damagedEvents);
    StderrCapture capture;
    LoadSystemData();
    ASSERT_EQ(SaveSystemData(), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/ZukanDsb.dat")), damagedZukan);
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/EvFtMkDsb.dat")), damagedEvents);
    EXPECT_FALSE(PathExists(OnDisk("Data/ZukanDsb.dat.bad")));

    LoadSystemData();  // the slot-load pair reads them again
    gZukanSeenBits[3] = 0x04;
    ASSERT_EQ(SaveSystemData(), 1);
    std::string said = capture.Take();
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/ZukanDsb.dat.bad")), damagedZukan);
    std::vector<uint8_t> zukan = ReadFileBytes(OnDisk("Data/ZukanDsb.dat"));
    ASSERT_EQ(zukan.size(), 51u);
    EXPECT_EQ(zukan[3], 0x04);
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/EvFtMkDsb.dat")), damagedEvents);  // still nothing seen there
    EXPECT_NE(said.find("vm5: kept the unreadable " + OnDisk("Data/ZukanDsb.dat") + " as " +
                        OnDisk("Data/ZukanDsb.dat.bad") + "\n"),
              std::string::npos)
        << said;
    // Each damaged file is said once, however often it is read.
    size_t first = said.find("EvFtMkDsb.dat (3 bytes");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("EvFtMkDsb.dat (3 bytes", first + 1), std::string::npos) << said;
}

// A write that fails (here a folder stands where the file goes, and cannot
// be moved aside) is said on standard error with the file and the reason;
// the game goes on, and the entries in memory are kept over the file.
TEST_F(SystemDataTest, FailedWritesAreSaidOnceWithThePathAndTheReason) {
    std::filesystem::create_directories(OnDisk("save/vel10000c/inside"));
    TakeEveryFolderAsideName(OnDisk("save/vel10000c"));
    StderrCapture capture;
    LoadSystemData();
    gSlotDirectory[0].seeds[0] = 1;
    EXPECT_EQ(SaveSystemData(), 0);
    LoadSystemData();
    EXPECT_EQ(gSlotDirectory[0].seeds[0], 1) << "newer than the file";
    EXPECT_EQ(SaveSystemData(), 0);
    std::string said = capture.Take();
    const std::string list = OnDisk("save/vel10000c");
    EXPECT_EQ(said, "vm5: a folder stands at " + list + ", where a save writes its file, and cannot be moved aside (" +
                        list + ".folder to " + list + ".folder10 are all taken); saves that write it fail until it "
                        "is moved\n");
    EXPECT_FALSE(PathExists(OnDisk("save/vel10000c.tmp")));
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/ZukanDsb.dat")).size(), 51u);  // the rest was written
    // With the folder moved, the next write puts the entries in place.
    FreeEveryFolderAsideName(OnDisk("save/vel10000c"));
    EXPECT_EQ(SaveSystemData(), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c")).at(2), 1);
    EXPECT_TRUE(std::filesystem::exists(OnDisk("save/vel10000c.folder/inside")));
}

TEST_F(SystemDataTest, SeenMarksSetTheirBitAndIgnoreNumbersBeyondThem) {
    // Before the first start there are no bits to mark.
    EXPECT_EQ(MarkZukanSeen(5, 17), -1);
    EXPECT_EQ(IsEventFootprintSeen(3), 0);
    LoadSystemData();
    struct Case {
        int templateId;
        int number;
        int byte;
        uint8_t mask;
    };
    const Case zukan[] = {{120, 17, 50, 0x02}, {202, 999, 50, 0x04}, {5, 17, 2, 0x02}, {5, 0, 0, 0x01},
                          {5, 407, 50, 0x80}};
    for (const Case& c : zukan) {
        SCOPED_TRACE(testing::Message() << "template " << c.templateId << ", number " << c.number);
        EXPECT_EQ(IsZukanSeen(c.templateId, c.number), 0);
        EXPECT_EQ(MarkZukanSeen(c.templateId, c.number), c.byte);
        EXPECT_EQ(gZukanSeenBits[c.byte] & c.mask, c.mask);
        EXPECT_EQ(IsZukanSeen(c.templateId, c.number), 1);
    }
    EXPECT_EQ(MarkEventFootprintSeen(299), 37);
    EXPECT_EQ(gEventSeenBits[37], 0x08);
    EXPECT_EQ(IsEventFootprintSeen(299), 1);

    std::vector<uint8_t> zukanBefore(gZukanSeenBits, gZukanSeenBits + kZukanSeenBytes);
    std::vector<uint8_t> eventsBefore(gEventSeenBits, gEventSeenBits + kEventSeenBytes);
    for (int number : {-1, 408, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(MarkZukanSeen(5, number), -1) << number;
        EXPECT_EQ(IsZukanSeen(5, number), 0) << number;
    }
    for (int event : {-1, 300, 303, 304, 100000, INT32_MIN}) {
        EXPECT_EQ(MarkEventFootprintSeen(event), -1) << event;
        EXPECT_EQ(IsEventFootprintSeen(event), 0) << event;
    }
    EXPECT_EQ(std::vector<uint8_t>(gZukanSeenBits, gZukanSeenBits + kZukanSeenBytes), zukanBefore);
    EXPECT_EQ(std::vector<uint8_t>(gEventSeenBits, gEventSeenBits + kEventSeenBytes), eventsBefore);
}

// The bits live at one place for the whole run: a mark between the two
// calls of a load's pair finds them (the second call then reads the files
// just written), and the pair never moves them.
TEST_F(SystemDataTest, TheSeenBitsStayInPlaceAcrossTheSlotLoadPair) {
    LoadSystemData();
    uint8_t* zukan = gZukanSeenBits;
    uint8_t* events = gEventSeenBits;
    MarkZukanSeen(5, 3);
    ASSERT_EQ(SaveSystemData(), 1);
    EXPECT_EQ(MarkEventFootprintSeen(9), 1);
    EXPECT_EQ(IsEventFootprintSeen(9), 1);
    LoadSystemData();
    EXPECT_EQ(gZukanSeenBits, zukan);
    EXPECT_EQ(gEventSeenBits, events);
    EXPECT_EQ(IsZukanSeen(5, 3), 1);
}

// A seen-bit file that could not be written leaves this run's bits in memory
// for the next try, rather than reading the older file back over them.
TEST_F(SystemDataTest, BitsThatCouldNotBeWrittenAreKept) {
    LoadSystemData();
    MarkZukanSeen(5, 30);
    std::filesystem::create_directories(OnDisk("Data/ZukanDsb.dat/x"));
    StderrCapture capture;
    SaveSystemData();
    LoadSystemData();
    EXPECT_EQ(IsZukanSeen(5, 30), 1);
    std::filesystem::remove_all(OnDisk("Data/ZukanDsb.dat"));
    ASSERT_EQ(SaveSystemData(), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("Data/ZukanDsb.dat"))[3], 0x40);
    LoadSystemData();  // written now: read from the file again
    EXPECT_EQ(IsZukanSeen(5, 30), 1);
    capture.Take();
}

// The day of the last random-letter chance belongs to the game that was
// played: a game read from a slot, or a new one, starts without it, so its
// first rest only records the day.
TEST_F(SystemDataTest, AGameReadOrBuiltAnewForgetsTheDayOfTheLastLetter) {
    gLastLetterDay = 12;
    ReloadGameState();
    EXPECT_EQ(gLastLetterDay, -1);
    FreeGameTables();
}

}  // namespace
