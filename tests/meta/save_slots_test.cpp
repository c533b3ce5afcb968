#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "meta_test_fixture.h"

namespace {

class SaveSlotsTest : public GameRootTest {
protected:
    void SetUp() override {
        GameRootTest::SetUp();
        // A recognisable head, so that the part file shows where it came from.
        auto* bytes = reinterpret_cast<uint8_t*>(&gGame);
        for (size_t i = 0; i < sizeof gGame; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
        gGame.player = 1;
        gGame.saveSlot = 3;
        gGame.autoSave = 1;
        gCurrentScene = SCENE_FIELD;
        gGameOverFlag = 0;
        for (int player = 0; player < kPlayerCount; ++player)
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
    }

    std::vector<uint8_t> HeadBytes() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&gGame);
        return std::vector<uint8_t>(bytes, bytes + kGameRecordSavedSize);
    }

    std::vector<uint8_t> DirectoryBytes() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(gSlotDirectory);
        return std::vector<uint8_t>(bytes, bytes + sizeof gSlotDirectory);
    }

    // Where part 02c of a slot lies under the game root.
    std::string PartOnDisk(int player, int slot) const {
        std::string path = SlotPartPath(player, slot, "02c");
        path[path.find('\\')] = '/';
        return OnDisk(path);
    }

    bool SaveFolderEmpty() const {
        std::error_code ignored;
        return !std::filesystem::exists(OnDisk("save")) || std::filesystem::is_empty(OnDisk("save"), ignored);
    }
};

TEST(SlotPartPathTest, NamesPlayerSlotAndPart) {
    EXPECT_EQ(SlotPartPath(1, 3, "17c"), "save\\vel1010317c");
    EXPECT_EQ(SlotPartPath(0, 0, "02c"), "save\\vel1000002c");
    EXPECT_EQ(SlotPartPath(3, 55, "02c"), "save\\vel1035502c");
}

TEST_F(SaveSlotsTest, AutoSaveWritesTheRecordHeadThenTheStoryState) {
    std::vector<uint8_t> head = HeadBytes();
    EXPECT_EQ(AutoSave(), 1);
    std::vector<uint8_t> part = ReadFileBytes(OnDisk("save/vel1010302c"));
    ASSERT_EQ(part.size(), 975u);
    EXPECT_EQ(std::vector<uint8_t>(part.begin(), part.begin() + 401), head);
    EXPECT_EQ(std::vector<uint8_t>(part.begin() + 401, part.end()), std::vector<uint8_t>(574, 0));
    EXPECT_EQ(gSlotDirectory[1 * kSlotsPerPlayer + 3].saveCount, 1);
    // Nothing else appears in the folder (no temporary file, no other slot).
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(OnDisk("save"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// A save that cannot be written fails, and says so once with the file and
// the reason, however often the auto-save tries again; the old part stays.
TEST_F(SaveSlotsTest, AFailedSaveIsSaidOnceAndKeepsTheOldPart) {
    // A file where the save folder should be.
    WriteFileBytes(OnDisk("save"), {1, 2, 3});
    StderrCapture capture;
    EXPECT_EQ(AutoSave(), 0);
    EXPECT_EQ(AutoSave(), 0);
    std::string said = capture.Take();
    EXPECT_EQ(said, "vm5: cannot save " + OnDisk("save/vel1010302c") +
                        " (cannot create the temporary file: Not a directory); the file on disk stays as it was\n");
    EXPECT_EQ(ReadFileBytes(OnDisk("save")), (std::vector<uint8_t>{1, 2, 3}));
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
        EXPECT_EQ(ReadFileBytes(OnDisk("save/vel1010302c")), previous);
        EXPECT_EQ(DirectoryBytes(), directory);
    }
    // The same state with every guard open does write.
    ClearShutdownMark();
    gGame.autoSave = 1;
    gCurrentScene = SCENE_FIELD;
    gGameOverFlag = 0;
    EXPECT_EQ(AutoSave(), 1);
    EXPECT_NE(ReadFileBytes(OnDisk("save/vel1010302c")), previous);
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
    EXPECT_TRUE(PathExists(OnDisk("save/vel1010302c")));
}

TEST_F(SaveSlotsTest, NoSlotOutsideTheTablesIsWritten) {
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
        EXPECT_TRUE(SaveFolderEmpty());
        EXPECT_EQ(DirectoryBytes(), directory);
    }
    EXPECT_EQ(SaveSlotAll(-1, 0, 0), 0);
    EXPECT_TRUE(SaveFolderEmpty());
}

TEST_F(SaveSlotsTest, HiddenSlotsAreWrittenWithoutCountingASave) {
    struct Case {
        int player;
        int slot;
        bool counted;
    };
    const Case cases[] = {{0, 0, true}, {3, 5, true}, {1, 50, false}, {2, 55, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << ", slot " << c.slot);
        std::vector<uint8_t> directory = DirectoryBytes();
        gGame.player = static_cast<uint8_t>(c.player);
        gGame.saveSlot = c.slot;
        EXPECT_EQ(AutoSave(), 1);
        EXPECT_EQ(ReadFileBytes(PartOnDisk(c.player, c.slot)).size(), 975u);
        if (c.counted) {
            SlotDirEntry& entry = gSlotDirectory[c.player * kSlotsPerPlayer + c.slot];
            EXPECT_EQ(entry.saveCount, 1);
            entry.saveCount = 0;  // the rest of the directory must be untouched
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

}  // namespace
