#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "meta/slot_commit.h"
#include "meta/slot_recovery.h"
#include "meta/title.h"
#include "slot_fixture.h"
#include "worldgen/game_tables.h"

namespace {

class SaveSlotsTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        // A recognisable head, so that the part file shows where it came from.
        auto* bytes = reinterpret_cast<uint8_t*>(&gGame);
        for (size_t i = 0; i < sizeof gGame; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
        SetPlayableHead();
        gGame.player = 1;
        gGame.saveSlot = 3;
        gGame.autoSave = 1;
        gCurrentScene = SCENE_FIELD;
        gGameOverFlag = 0;
        for (int player = 0; player < kPlayerCount; ++player)
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
        ListRunningGame();
    }

    std::vector<uint8_t> HeadBytes() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&gGame);
        return std::vector<uint8_t>(bytes, bytes + kGameRecordSavedSize);
    }

    std::vector<uint8_t> DirectoryBytes() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(gSlotDirectory);
        return std::vector<uint8_t>(bytes, bytes + sizeof gSlotDirectory);
    }

    bool SaveFolderEmpty() const { return SaveFolderNames().empty(); }

    static std::vector<std::string> PartNames(int player, int slot) {
        std::vector<std::string> names;
        for (const SlotPart& part : kSlotParts) names.push_back(SlotFileName(player, slot, part.suffix));
        return names;
    }
};

TEST(SlotPartPathTest, NamesPlayerSlotAndPart) {
    EXPECT_EQ(SlotPartPath(1, 3, "17c"), "save\\vel1010317c");
    EXPECT_EQ(SlotPartPath(0, 0, "02c"), "save\\vel1000002c");
    EXPECT_EQ(SlotPartPath(3, 55, "02c"), "save\\vel1035502c");
}

// A new game's slot: the 24 parts, the slot list and the slot's own copy of
// its entry and nothing else, the fixed ones at their sizes, the counted ones
// in their empty form.
TEST_F(SaveSlotsTest, ASaveWritesTheTwentyFourPartsAtTheirSizes) {
    std::vector<uint8_t> head = HeadBytes();
    EXPECT_EQ(AutoSave(), 1);
    std::vector<std::string> written = PartNames(1, 3);
    written.insert(written.begin(), "vel10000c");
    written.push_back("vel10103ent");
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10103ent")).size(), kSlotCopySize);
    EXPECT_EQ(SaveFolderNames(), written);
    struct Size {
        const char* suffix;
        size_t bytes;
    };
    const Size sizes[] = {
        {"01c", 79349}, {"02c", 975},  {"03c", 2880},  {"04c", 105},  {"05c", 20672}, {"06c", 2721},
        {"07c", 20},    {"08c", 6},    {"09c", 4},     {"10c", 8},    {"11c", 88},    {"12c", 4},
        {"13c", 4},     {"14c", 4},    {"15c", 16},    {"16c", 59},   {"17c", 97},    {"18c", 607},
        {"20c", 8},     {"23c", 11104}, {"24c", 15797}, {"25c", 6472}, {"26c", 56},   {"27c", 258473},
    };
    for (const Size& size : sizes) EXPECT_EQ(Part(1, 3, size.suffix).size(), size.bytes) << size.suffix;
    std::vector<uint8_t> part02 = Part(1, 3, "02c");
    EXPECT_EQ(std::vector<uint8_t>(part02.begin(), part02.begin() + 401), head);
    const auto* story = reinterpret_cast<const uint8_t*>(&gStoryState);
    EXPECT_EQ(std::vector<uint8_t>(part02.begin() + 401, part02.end()), std::vector<uint8_t>(story, story + 574));
    std::vector<uint8_t> part16 = Part(1, 3, "16c");
    EXPECT_EQ(std::vector<uint8_t>(part16.begin(), part16.begin() + 8),
              (std::vector<uint8_t>{0x90, 0x01, 0, 0, 51, 0, 0, 0}));  // 400 entries, 51 bytes
    EXPECT_EQ(gSlotDirectory[1 * kSlotsPerPlayer + 3].saveCount, 1);
    // The fixed parts keep their sizes whatever the game holds.
    FillGame(3);
    ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);
    for (const SlotPart& part : kSlotParts) {
        if (part.fixedSize) {
            EXPECT_EQ(Part(1, 3, part.suffix).size(), part.fixedSize) << part.suffix;
        }
    }
}

// A save that cannot be written fails, and says so once with the slot and
// the reason, however often the auto-save tries again; the old slot stays.
TEST_F(SaveSlotsTest, AFailedSaveIsSaidOnceAndKeepsTheOldSlot) {
    // A file where the save folder should be.
    WriteFileBytes(OnDisk("save"), {1, 2, 3});
    StderrCapture capture;
    EXPECT_EQ(AutoSave(), 0);
    EXPECT_EQ(AutoSave(), 0);
    std::string said = capture.Take();
    EXPECT_EQ(said, "vm5: cannot save " + OnDisk("save/vel10103*") + " (" + OnDisk("save/vel1010301c.new") +
                        ": cannot create it: Not a directory); the slot on disk stays as it was\n");
    EXPECT_EQ(ReadFileBytes(OnDisk("save")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(gSlotDirectory[1 * kSlotsPerPlayer + 3].saveCount, 0);
}

// A part whose temporary cannot be put down (a folder stands where it goes,
// and something at every name it would be moved aside under) leaves the
// whole old slot, no temporaries and the directory entry as it was.
TEST_F(SaveSlotsTest, APartThatCannotBeWrittenLeavesTheWholeOldSlot) {
    ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);
    const auto old = SlotOnDisk(1, 3);
    const std::vector<uint8_t> directory = DirectoryBytes();
    gGame.musicVolumeStep = 1;  // something to tell the new slot by
    const std::string blocked = OnDisk("save/vel1010317c.new");
    std::filesystem::create_directories(blocked + "/inside");
    TakeEveryFolderAsideName(blocked);
    StderrCapture capture;
    EXPECT_EQ(SaveSlotAll(1, 3, 0), 0);
    const std::string said = capture.Take();
    EXPECT_NE(said.find("vm5: a folder stands at " + blocked + ", where a save writes its file, and cannot be moved "
                        "aside (" + blocked + ".folder to " + blocked + ".folder10 are all taken); saves that write "
                        "it fail until it is moved\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("vel1010317c.new: cannot create it: Is a directory); the slot on disk stays as it was"),
              std::string::npos)
        << said;
    EXPECT_EQ(SlotOnDisk(1, 3), old);
    EXPECT_EQ(DirectoryBytes(), directory);
    std::vector<std::string> expected = PartNames(1, 3);
    expected.push_back("vel10000c");  // the list written with the first save
    expected.push_back("vel10103ent");  // and the slot's own copy of its entry
    expected.push_back("vel1010317c.new");
    for (int n = 1; n <= kFolderAsideNames; ++n)
        expected.push_back(std::filesystem::path(FolderAsideName(blocked, n)).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SaveFolderNames(), expected);  // only the folders in the way are left
}

// Each of these must leave the player's save as it was: closing the window in
// the middle of a scene runs the exit functions that auto-save, after the
// party has been cleared.
TEST_F(SaveSlotsTest, AutoSaveWritesNothingWhenItMustNot) {
    struct Case {
        const char* what;
        int32_t autoSave;
        int32_t scene;
        int32_t gameOver;
        bool shutdown;
    };
    const Case cases[] = {
        {"auto-save off", 0, SCENE_FIELD, 0, false},
        {"auto-save not exactly on", 2, SCENE_FIELD, 0, false},
        {"ending runs", 1, SCENE_ENDING, 0, false},
        {"game lost", 1, SCENE_FIELD, 1, false},
        {"game lost, other flag value", 1, SCENE_BATTLE, -1, false},
        {"shut-down begun", 1, SCENE_FIELD, 0, true},
    };
    const std::vector<uint8_t> previous(975, 0x3C);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile("save/vel1010302c", previous);
        std::vector<uint8_t> directory = DirectoryBytes();
        gGame.autoSave = c.autoSave;
        gCurrentScene = c.scene;
        gGameOverFlag = c.gameOver;
        ClearShutdownMark();
        if (c.shutdown) MarkShutdownBegun();

        EXPECT_EQ(AutoSave(), 0);
        EXPECT_EQ(SaveFolderNames(), std::vector<std::string>{"vel1010302c"});
        EXPECT_EQ(Part(1, 3, "02c"), previous);
        EXPECT_EQ(DirectoryBytes(), directory);
    }
    // The same state with every guard open does write.
    ClearShutdownMark();
    gGame.autoSave = 1;
    gCurrentScene = SCENE_FIELD;
    gGameOverFlag = 0;
    EXPECT_EQ(AutoSave(), 1);
    EXPECT_NE(Part(1, 3, "02c"), previous);
}

// The shut-down order of the frame loop: mark, clear, then kill the tasks,
// whose exit functions auto-save.
void AutoSaveOnExit(void* result) { *static_cast<int*>(result) = AutoSave(); }
void WaitForever(void*) {
    for (;;) WaitFrames(1);
}

TEST_F(SaveSlotsTest, ExitFunctionsRunAtShutDownDoNotSave) {
    int result = -1;
    ASSERT_EQ(SpawnTask(WaitForever, nullptr, AutoSaveOnExit, &result), 1);
    RunTaskRound();
    MarkShutdownBegun();
    EXPECT_TRUE(IsShutdownBegun());
    KillAllTasks();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(SaveFolderEmpty());

    // Without the mark the same exit function saves.
    ClearShutdownMark();
    ResetTasks();
    ASSERT_EQ(SpawnTask(WaitForever, nullptr, AutoSaveOnExit, &result), 1);
    RunTaskRound();
    KillAllTasks();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(PathExists(PartOnDisk(1, 3, "02c")));
}

TEST_F(SaveSlotsTest, NoSlotOutsideTheTablesIsWrittenOrRead) {
    struct Case {
        int player;
        int slot;
    };
    const Case cases[] = {{7, 0}, {4, 0}, {255, 3}, {0, 6}, {0, 49}, {0, -1}, {3, 56}, {1, 100}, {1, INT_MIN}};
    std::vector<uint8_t> directory = DirectoryBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << ", slot " << c.slot);
        gGame.player = static_cast<uint8_t>(c.player);
        gGame.saveSlot = c.slot;
        EXPECT_EQ(AutoSave(), 0);
        EXPECT_EQ(SaveSlotAll(c.player, c.slot, 0), 0);
        EXPECT_EQ(LoadSlotAll(c.player, c.slot), 0);
        EXPECT_EQ(SlotFilesExist(c.player, c.slot), 0);
        EXPECT_TRUE(SaveFolderEmpty());
        EXPECT_EQ(DirectoryBytes(), directory);
    }
    EXPECT_EQ(SaveSlotAll(-1, 0, 0), 0);
    EXPECT_TRUE(SaveFolderEmpty());
}

TEST_F(SaveSlotsTest, HiddenSlotsAreWrittenWithoutTouchingTheDirectory) {
    struct Case {
        int player;
        int slot;
        bool listed;
    };
    const Case cases[] = {{0, 0, true}, {3, 5, true}, {1, 50, false}, {2, 55, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << ", slot " << c.slot);
        std::vector<uint8_t> directory = DirectoryBytes();
        const std::vector<uint8_t> listOnDisk = ReadFileBytes(OnDisk("save/vel10000c"));
        gGame.player = static_cast<uint8_t>(c.player);
        gGame.saveSlot = c.slot;
        EXPECT_EQ(AutoSave(), 1);
        EXPECT_EQ(Part(c.player, c.slot, "02c").size(), 975u);
        if (c.listed) {
            EXPECT_EQ(SlotFilesExist(c.player, c.slot), 1);  // the list went with the save
            SlotDirEntry& entry = gSlotDirectory[c.player * kSlotsPerPlayer + c.slot];
            EXPECT_EQ(entry.saveCount, 1);
            ClearSlotDirEntry(c.player, c.slot);  // the rest of the directory must be untouched
        } else {
            EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c")), listOnDisk);
        }
        EXPECT_EQ(DirectoryBytes(), directory);
    }
}

TEST_F(SaveSlotsTest, SaveCountStaysPositiveAndStopsAtTheTop) {
    const int32_t cases[][2] = {{0, 1}, {41, 42}, {-5, 1}, {INT_MIN, 1}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c[0]);
        gSlotDirectory[2 * kSlotsPerPlayer + 4].saveCount = c[0];
        EXPECT_EQ(SaveSlotAll(2, 4, 0), 1);
        EXPECT_EQ(gSlotDirectory[2 * kSlotsPerPlayer + 4].saveCount, c[1]);
    }
    // keepEntry leaves the count alone.
    gSlotDirectory[2 * kSlotsPerPlayer + 4].saveCount = 7;
    EXPECT_EQ(SaveSlotAll(2, 4, 1), 1);
    EXPECT_EQ(gSlotDirectory[2 * kSlotsPerPlayer + 4].saveCount, 7);
}

// After a save the entry shows the hero's level and the current world's name;
// the first save of a new game (keepEntry 1) hands the entry's name to the
// world instead.
TEST_F(SaveSlotsTest, TheEntryFollowsTheHeroAndTheWorld) {
    FillGame(3);
    SlotDirEntry& entry = gSlotDirectory[1 * kSlotsPerPlayer + 2];
    GetRosterChara(0)->templ.level = 17;
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    EXPECT_EQ(entry.level, 17);
    EXPECT_EQ(Cp932FieldText(entry.worldName, 21), "ガルディア");

    StoreCp932Field(entry.worldName, 21, "新しい世界");
    entry.level = 1;
    ASSERT_EQ(SaveSlotAll(1, 2, 1), 1);
    EXPECT_EQ(entry.level, 1);
    EXPECT_EQ(Cp932FieldText(reinterpret_cast<const char*>(gGame.worldMapSlots[gCurrentWorld] + 25), 21),
              "新しい世界");
}

// Load then save with nothing between gives every part byte for byte, the
// parts that travel as blocks included.
TEST_F(SaveSlotsTest, LoadThenSaveGivesEveryPartBack) {
    FillGame(1);
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    // Blocks with something in them, as their owners will write them.
    for (const SlotPart& part : kSlotParts) {
        if (SlotBlockBytes(static_cast<int>(&part - kSlotParts)).empty()) continue;
        if (std::string(part.suffix) == "02c" || std::string(part.suffix) == "06c") continue;
        std::vector<uint8_t> bytes = Part(1, 2, part.suffix);
        if (!part.fixedSize) bytes.resize(bytes.size() + 333);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 5 + part.suffix[1]);
        PutFile("save/" + SlotFileName(1, 2, part.suffix), bytes);
    }
    const auto saved = SlotOnDisk(1, 2);

    ResetGame();
    std::memset(&gGame, 0, sizeof gGame);
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    ASSERT_EQ(SaveSlotAll(1, 4, 0), 1);
    EXPECT_EQ(SlotOnDisk(1, 4), saved);
}

// Save, change everything, load: every record is back as it was saved.
TEST_F(SaveSlotsTest, ALoadBringsBackEveryRecord) {
    FillGame(2);
    const auto image = GameImage();
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    FillGame(5);
    ASSERT_NE(GameImage(), image);
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    EXPECT_EQ(GameImage(), image);
    EXPECT_EQ(gCharaSerialCounter, 502u);
    EXPECT_EQ(gGame.storedItemCount, 7);
    EXPECT_EQ(CountItemInstances(), 42);
    ASSERT_EQ(KeyCount(), 3);
    EXPECT_EQ(BeginHeldKeyList(), 2);
    EXPECT_EQ(HeldKeyAt(0), 2);
    char keyName[kKeyNameFieldSize];
    ASSERT_EQ(GetKeyName(1, keyName), 1);
    EXPECT_EQ(Cp932FieldText(keyName, kKeyNameFieldSize), "古い鉄");
    EXPECT_EQ(GetLockKey(GetLockRecord(2)->doorKey), GetLockRecord(2)->key);
    CharaRecord* guest = nullptr;
    uint32_t id = 0;
    ASSERT_EQ(GetRosterRefIdAt(0, &id), 1);
    ASSERT_EQ(GetRosterRefChara(id, &guest), 1);
    EXPECT_EQ(guest, GetRosterChara(9));  // relinked to the loaded roster
    // The guests of a running side event and of a scenario event slot are
    // relinked to the actors those records hold.
    ASSERT_EQ(GetRosterRefIdAt(1, &id), 1);
    ASSERT_EQ(GetRosterRefChara(id, &guest), 1);
    EXPECT_EQ(guest, &gSideEventSlots[1].people.held[0].record);
    EXPECT_EQ(guest->serial, 4244);
    ASSERT_EQ(GetRosterRefIdAt(2, &id), 1);
    ASSERT_EQ(GetRosterRefChara(id, &guest), 1);
    EXPECT_EQ(guest, &gEventSlots[3].people.held[2].record);
    // The map of the world being played is the current map again.
    const WorldMap slot = WorldMapSlot(gCurrentWorld);
    EXPECT_EQ(gWorldMap.rec.width, slot.rec.width);
    EXPECT_EQ(gWorldMap.cells.size(), slot.cells.size());
    EXPECT_EQ(Cp932FieldText(gWorldMap.rec.secondName, 21), "エルシオン");
    ASSERT_EQ(EventSlotLine(6).size(), 1u);
    EXPECT_EQ(EventSlotLine(6)[0].steps[1].script2, std::string("end") + '\0');
    // The letters and their lists, and the id the next letter takes.
    ASSERT_EQ(gLetterBook.letters.size(), 5u);
    EXPECT_EQ(gLetterBook.nextId, 25);
    const char* body = nullptr;
    ASSERT_EQ(GetLetterBody(22, &body), 1);
    EXPECT_STREQ(body, "北の森で待っています。");
    EXPECT_EQ(BeginKeptLetters(), 1);
    EXPECT_EQ(GetKeptLetterId(0), 20);
    EXPECT_EQ(GetLetterInTransitId(0), 21);
    EXPECT_EQ(GetArrivedLetterId(0), 22);
    EXPECT_EQ(CreateLetter(7, "a", "b", "c", "d"), 25);
}

// The player's record (the events done, the weapon mastery) is written with
// the slot of the game record's player; a free player has none.
TEST_F(SaveSlotsTest, TheMadePlayersRecordGoesWithTheSlot) {
    gPlayers[1].gender = kPlayerFemale;
    gPlayers[1].eventsDone[3] = 0x55;
    ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);
    const auto* record = reinterpret_cast<const uint8_t*>(&gPlayers[1]);
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel1c01")), std::vector<uint8_t>(record, record + sizeof(PlayerRecord)));
    gPlayers[1] = PlayerRecord{};
    std::filesystem::remove(OnDisk("save/vel1c01"));
    ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);
    EXPECT_FALSE(PathExists(OnDisk("save/vel1c01")));
}

// A guest whose event no longer holds it, or names a slot or step that does
// not exist, resolves to nothing after a load.
TEST_F(SaveSlotsTest, GuestsOfMissingActorsResolveToNothing) {
    FillGame(2);
    gSideEventSlots[1].people.held[0].step = 3;   // the side event's actor is gone
    RegisterEventGuest(9, 5, 3, nullptr);  // a slot beyond the nine
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    ResetGame();
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    ASSERT_EQ(CountRosterRefs(), 4);
    CharaRecord* guest = nullptr;
    uint32_t id = 0;
    for (int n : {1, 3}) {
        ASSERT_EQ(GetRosterRefIdAt(n, &id), 1);
        EXPECT_EQ(GetRosterRefChara(id, &guest), 0) << n;
    }
    ASSERT_EQ(GetRosterRefIdAt(2, &id), 1);
    EXPECT_EQ(GetRosterRefChara(id, &guest), 1);
}

// Every part is asked for; the slot list is not (an entry it lost is rebuilt
// from the slot's own copy), nor the slot's copy.
TEST_F(SaveSlotsTest, SlotFilesExistNeedsEveryPart) {
    ASSERT_EQ(SaveSlotAll(0, 1, 0), 1);
    std::filesystem::remove(OnDisk("save/vel10000c"));
    std::filesystem::remove(OnDisk("save/vel10001ent"));
    EXPECT_EQ(SlotFilesExist(0, 1), 1);
    EXPECT_EQ(SlotFilesExist(0, 2), 0);
    for (const SlotPart& part : kSlotParts) {
        SCOPED_TRACE(part.suffix);
        const std::string path = PartOnDisk(0, 1, part.suffix);
        std::filesystem::rename(path, path + ".x");
        EXPECT_EQ(SlotFilesExist(0, 1), 0);
        std::filesystem::rename(path + ".x", path);
    }
    EXPECT_EQ(SlotFilesExist(0, 1), 1);
}

// Part 99c: read only, exactly 32 bytes of 16 ids.
TEST_F(SaveSlotsTest, PriorityEventsComeFromPart99c) {
    std::memset(gPriorityEvents, 0xFF, sizeof gPriorityEvents);
    EXPECT_EQ(ReadSlotPart99c(2, 1), 0);  // none: nothing changes
    for (uint16_t id : gPriorityEvents) EXPECT_EQ(id, 0xFFFF);

    std::vector<uint8_t> bytes;
    for (int i = 0; i < 16; ++i) {
        bytes.push_back(static_cast<uint8_t>(i * 17));
        bytes.push_back(static_cast<uint8_t>(i % 2));
    }
    PutFile("save/vel1020199c", bytes);
    EXPECT_EQ(ReadSlotPart99c(2, 1), 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(gPriorityEvents[i], i * 17 + (i % 2) * 256);
        EXPECT_EQ(gGame.registeredEvents[i].eventId, gPriorityEvents[i]);
    }

    std::memset(gPriorityEvents, 0xFF, sizeof gPriorityEvents);
    bytes.pop_back();
    PutFile("save/vel1020199c", bytes);
    StderrCapture capture;
    EXPECT_EQ(ReadSlotPart99c(2, 1), 0);
    EXPECT_EQ(capture.Take(), "vm5: cannot read the priority events " + OnDisk("save/vel1020199c") +
                                  " (31 bytes, 32 expected); none are drawn first\n");
    for (uint16_t id : gPriorityEvents) EXPECT_EQ(id, 0xFFFF);
}

TEST_F(SaveSlotsTest, EndingFlagsMarkTheSlotsDifficulty) {
    EXPECT_EQ(LoadEndingFlags(), 0);
    gGame.player = 2;
    gGame.saveSlot = 4;
    const int32_t difficulties[] = {3, 0, 1, 7};
    for (int32_t difficulty : difficulties) {
        gSlotDirectory[2 * kSlotsPerPlayer + 4].difficulty = difficulty;
        ASSERT_EQ(SaveEndingFlags(), 1);
    }
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000e")), (std::vector<uint8_t>{1, 0, 1, 0}));
    std::memset(gEndingFlags, 9, sizeof gEndingFlags);
    EXPECT_EQ(LoadEndingFlags(), 1);
    EXPECT_EQ(std::vector<uint8_t>(gEndingFlags, gEndingFlags + 4), (std::vector<uint8_t>{1, 0, 1, 0}));

    PutFile("save/vel10000e", {1, 1, 1});
    StderrCapture capture;
    EXPECT_EQ(LoadEndingFlags(), 0);
    EXPECT_EQ(std::vector<uint8_t>(gEndingFlags, gEndingFlags + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_NE(capture.Take().find("(3 bytes, 4 expected)"), std::string::npos);
}

// The slot list goes to disk with every save of a slot, holding the entry
// as that save left it (not only at shut-down): a crash after the save
// leaves no stale list. A hidden slot has no entry and leaves the list alone.
TEST_F(SaveSlotsTest, TheListIsWrittenWithTheSave) {
    FillGame(3);
    GetRosterChara(0)->templ.level = 23;
    SlotDirEntry& entry = gSlotDirectory[1 * kSlotsPerPlayer + 2];
    entry.saveCount = 6;
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    const std::vector<uint8_t> listed = ReadFileBytes(OnDisk("save/vel10000c"));
    ASSERT_EQ(listed.size(), kSlotDirectoryFileSize);
    SlotDirEntry onDisk;
    std::memcpy(&onDisk, listed.data() + 2 + 64 * (1 * kSlotsPerPlayer + 2), sizeof onDisk);
    EXPECT_EQ(onDisk.saveCount, 7);
    EXPECT_EQ(onDisk.level, 23);
    EXPECT_EQ(Cp932FieldText(onDisk.worldName, 21), "ガルディア");
    EXPECT_EQ(std::memcmp(&onDisk, &entry, sizeof entry), 0);

    ASSERT_EQ(SaveSlotAll(1, 52, 0), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c")), listed);
}

// A load puts the game in the slot and player it was loaded from, whatever
// its own record names: a copied slot, or one whose record was damaged,
// saves where it came from and never over another game. A hidden slot's game
// goes on in its own slot.
TEST_F(SaveSlotsTest, ALoadedGameSavesIntoTheSlotItCameFrom) {
    FillGame(1);  // player 1, slot 2
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    const auto original = SlotOnDisk(1, 2);
    struct Case {
        int player, slot;
        uint8_t recordPlayer;  // what the copy's own record says
        int32_t recordSlot;
        int savesInto;
    } cases[] = {
        {1, 4, 1, 2, 4},     // a copy of slot 2 in slot 4
        {3, 0, 1, 2, 0},     // in another player's slot
        {1, 5, 200, 77, 5},  // a damaged record
        {1, 52, 1, 2, 2},    // the hidden slot of slot 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " slot " << c.slot);
        for (size_t i = 0; i < std::size(kSlotParts); ++i) {
            std::vector<uint8_t> bytes = original[i];
            if (std::string(kSlotParts[i].suffix) == "02c") {
                bytes[4] = c.recordPlayer;
                for (int b = 0; b < 4; ++b) bytes[static_cast<size_t>(b)] = static_cast<uint8_t>(c.recordSlot >> (8 * b));
            }
            PutFile("save/" + SlotFileName(c.player, c.slot, kSlotParts[i].suffix), bytes);
        }
        ResetGame();
        ASSERT_EQ(LoadSlotAll(c.player, c.slot), 1);
        EXPECT_EQ(gGame.player, c.player);
        EXPECT_EQ(gGame.saveSlot, c.savesInto);
        gGame.musicVolumeStep = static_cast<uint8_t>(c.slot);  // the save to tell
        ASSERT_EQ(AutoSave(), 1);
        EXPECT_EQ(Part(c.player, c.savesInto, "02c")[239], c.slot);
        if (c.savesInto != 2) {
            EXPECT_EQ(SlotOnDisk(1, 2), original);
        }
    }
}

// The game saves while a scene runs, never between a scene request and the
// frame that acts on it: a slot's field state holds no request. One that an
// edited or hand-made file holds is said and left aside, so that the loader's
// own scene goes on alone (a boot request would start the logo and a second
// title, which would take the field's keys).
TEST_F(SaveSlotsTest, ASceneRequestInASavedFieldStateIsLeftAside) {
    FillGame(1);
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    const std::vector<uint8_t> saved = Part(1, 2, "17c");
    ASSERT_EQ(saved.size(), sizeof(FieldState) + 4);
    auto word = [](const std::vector<uint8_t>& bytes, size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    EXPECT_EQ(word(saved, 4), MODE_NONE);
    {
        StderrCapture capture;
        ASSERT_EQ(LoadSlotAll(1, 2), 1);
        EXPECT_EQ(capture.Take().find("game mode"), std::string::npos);
    }
    const int32_t requests[] = {MODE_BOOT, MODE_LOGO, MODE_ENDING, MODE_TITLE, MODE_GAME, MODE_GAMEOVER, MODE_QUIT, 77};
    for (const int32_t mode : requests) {
        SCOPED_TRACE(mode);
        std::vector<uint8_t> edited = saved;
        for (int b = 0; b < 4; ++b) edited[4 + static_cast<size_t>(b)] = static_cast<uint8_t>(mode >> (8 * b));
        PutFile("save/" + SlotFileName(1, 2, "17c"), edited);
        gGameMode = MODE_NONE;
        StderrCapture capture;
        ASSERT_EQ(LoadSlotAll(1, 2), 1);
        EXPECT_EQ(gGameMode, MODE_NONE);
        EXPECT_EQ(gFieldState.overlandX, word(saved, 24));  // the rest of the state is the slot's
        EXPECT_NE(capture.Take().find(": its field state asks for game mode " + std::to_string(mode) +
                                      ", which no saved game holds; the request is left aside\n"),
                  std::string::npos);
    }
}

// A slot a player made whose part is missing cannot be loaded, and says so
// once; its entry stays, so that with the part back it loads and lists as
// before, its save count kept.
TEST_F(SaveSlotsTest, AMissingPartNeverErasesTheSlotsEntry) {
    FillGame(1);
    gPlayers[1].gender = kPlayerMale;
    gPlayers[1].slotMask = 1 << 2;
    SlotDirEntry& entry = gSlotDirectory[1 * kSlotsPerPlayer + 2];
    const uint8_t seeds[5] = {12, 34, 56, 78, 90};
    std::memcpy(entry.seeds, seeds, 5);
    // The game of the entry, saved from its slot: the list's entry shows it
    // to be the player's.
    std::memcpy(gGame.worldSeeds, seeds, 5);
    gGame.player = 1;
    gGame.saveSlot = 2;
    entry.saveCount = 41;
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    const SlotDirEntry before = entry;
    const std::string part = PartOnDisk(1, 2, "05c");
    std::filesystem::rename(part, part + ".away");

    StderrCapture capture;
    CheckListedSlots();
    CheckListedSlots();
    EXPECT_EQ(capture.Take(), "vm5: slot 3 of player 2 cannot be loaded: " + part +
                                  " is missing; its entry is kept until the file is back, and no new game is made "
                                  "over its files\n");
    EXPECT_EQ(SlotFilesExist(1, 2), 0);
    EXPECT_FALSE(IsSlotListed(1, 2));
    EXPECT_TRUE(SlotHoldsUnreadableGame(1, 2)) << "its other files are there: never shown as free";
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);

    std::filesystem::rename(part + ".away", part);
    CheckListedSlots();
    EXPECT_TRUE(IsSlotListed(1, 2));
    EXPECT_FALSE(SlotHoldsUnreadableGame(1, 2));
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);
    EXPECT_EQ(LoadSlotAll(1, 2), 1);
}

// A first start has no slots: the shut-down writes the empty list.
TEST_F(SaveSlotsTest, AFirstStartWritesTheEmptyList) {
    StderrCapture capture;
    LoadSystemData();
    EXPECT_EQ(SaveSystemData(), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel10000c")).size(), kSlotDirectoryFileSize);
    EXPECT_EQ(capture.Take(), "");
}

// A folder where a part goes is said as such, and refuses the save before
// anything is decided: no record is left behind to block the later saves,
// and with the folder gone the slot saves and loads.
TEST_F(SaveSlotsTest, AFolderWhereAPartGoesIsSaidAndRefusesTheSaveAtOnce) {
    FillGame(1);
    gPlayers[1].gender = kPlayerMale;
    gPlayers[1].slotMask = 1 << 2;
    std::memcpy(gSlotDirectory[1 * kSlotsPerPlayer + 2].seeds, "\x01\x02\x03\x04\x05", 5);
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    const std::string part = PartOnDisk(1, 2, "17c");
    std::filesystem::remove(part);
    std::filesystem::create_directories(part + "/inside");
    const auto before = SaveFolderNames();

    {
        StderrCapture capture;
        CheckListedSlots();
        EXPECT_EQ(capture.Take(), "vm5: slot 3 of player 2 cannot be loaded: " + part +
                                      " is a folder, not a file; its entry is kept until the file is back, and no "
                                      "new game is made over its files\n");
    }
    EXPECT_EQ(SlotFileTrouble(1, 2), part + " is a folder, not a file");
    StderrCapture capture;
    EXPECT_EQ(SaveSlotAll(1, 2, 0), 0);
    EXPECT_EQ(capture.Take(), "vm5: cannot save " + OnDisk("save/vel10102*") + " (" + part +
                                  " is a folder, not a file); the slot on disk stays as it was\n");
    EXPECT_EQ(SaveFolderNames(), before);
    EXPECT_EQ(IsCommitPending(SlotFileName(1, 2, "commit")), 0);

    std::filesystem::remove_all(part);
    EXPECT_EQ(SaveSlotAll(1, 2, 0), 1);
    EXPECT_EQ(LoadSlotAll(1, 2), 1);
}

// Folders standing where a save writes a temporary or its record are
// cleared by the start's recovery: an empty one removed, another moved aside
// with what it holds. The slot then saves, and loads as whole.
TEST_F(SaveSlotsTest, FoldersWhereASaveWritesAreClearedAtTheStart) {
    FillGame(1);
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    std::filesystem::create_directories(OnDisk("save/vel1010201c.new"));
    std::filesystem::create_directories(OnDisk("save/vel1010217c.new/inside"));
    std::filesystem::create_directories(OnDisk("save/vel10102commit/inside"));
    std::filesystem::create_directories(OnDisk("save/vel10000c.tmp"));
    StderrCapture capture;
    EXPECT_EQ(RecoverSaveFolder(), 1);
    const std::string said = capture.Take();
    for (const char* moved : {"vel1010217c.new", "vel10102commit"})
        EXPECT_NE(said.find("vm5: moved the folder " + OnDisk(std::string("save/") + moved) + " aside as " +
                            OnDisk(std::string("save/") + moved + ".folder") + ": a save writes its file there\n"),
                  std::string::npos)
            << said;
    std::vector<std::string> expected = PartNames(1, 2);
    expected.push_back("vel10000c");
    expected.push_back("vel10102ent");
    expected.push_back("vel10102commit.folder");
    expected.push_back("vel1010217c.new.folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SaveFolderNames(), expected);
    EXPECT_TRUE(std::filesystem::exists(OnDisk("save/vel1010217c.new.folder/inside")));

    gGame.musicVolumeStep = 1;
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    EXPECT_EQ(gGame.musicVolumeStep, 1);
}

// The title's load frees the last game with the tables: nothing of it, its
// heard-message log included, is left for the next game it loads.
TEST_F(SaveSlotsTest, TheTitlesLoadLeavesNothingOfTheLastGame) {
    FillGame(1);
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    FillGame(2);
    AddHeardMessage(9, 7, "「南の塔には近づくな。」");
    ASSERT_EQ(SaveSlotAll(1, 4, 0), 1);
    const std::vector<uint8_t> logOfA = Part(1, 2, "20c");
    const std::vector<uint8_t> logOfB = Part(1, 4, "20c");
    ASSERT_NE(logOfA, logOfB);

    size_t heardLog = 0;
    while (std::string(kSlotParts[heardLog].suffix) != "20c") ++heardLog;
    StderrCapture capture;  // the tables of this game root are missing
    ASSERT_EQ(LoadSlotFromTitle(1, 2), 1);
    EXPECT_EQ(GameImage()[heardLog], logOfA);
    FreeGameTables();  // back to the title
    EXPECT_EQ(gHeardMessages.count, 0u);
    EXPECT_TRUE(gHeardMessages.entries.empty());
    ASSERT_EQ(LoadSlotFromTitle(1, 4), 1);
    EXPECT_EQ(GameImage()[heardLog], logOfB);
}

}  // namespace
