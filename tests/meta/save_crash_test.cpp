// A save killed outright (SIGKILL, in a child process) after each step of its
// commit: the next start must clear every temporary and leave the slot, with
// its chronicle, wholly as it was before the save or wholly as the save
// meant it, and the slot must load as that.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "meta/ending.h"
#include "meta/slot_commit.h"
#include "platform/file_io.h"
#include "worldgen/game_texts.h"
#include "slot_fixture.h"

namespace {

using FolderFiles = std::map<std::string, std::vector<uint8_t>>;

int gKillAtStep = 0;
int gLastStep = 0;

void KillAtStep(int step) {
    if (step == gKillAtStep) raise(SIGKILL);
}

void CountStep(int step) { gLastStep = step; }

// The steps to kill the save after: every step of the commit; under the
// sanitizers, of the two runs over the members (flushing the temporaries,
// renaming them) only the first two, the last and every fourth.
std::vector<int> KillPoints(int members) {
#if defined(__SANITIZE_ADDRESS__)
    const int every = 13;  // each save is slow under the sanitizers
#else
    const int every = 1;
#endif
    std::vector<int> points;
    auto run = [&](int first) {
        for (int i = 1; i <= members; ++i)
            if (i <= 2 || i == members || i % every == 0) points.push_back(first + i - 1);
    };
    run(1);
    for (int step = members + 1; step <= members + 3; ++step) points.push_back(step);  // record written, flushed, placed
    run(members + 4);
    points.push_back(2 * members + 4);  // the folder flushed
    points.push_back(2 * members + 5);  // the record removed
    return points;
}

class SaveCrashTest : public SlotTest {
protected:
    void TearDown() override {
        SetCommitStepHook(nullptr);
        DiscardPendingGameTexts();
        SlotTest::TearDown();
    }

    FolderFiles Files() const {
        FolderFiles files;
        for (const std::string& name : SaveFolderNames()) files[name] = ReadFileBytes(OnDisk("save/" + name));
        return files;
    }

    void PutFolder(const FolderFiles& files) const {
        std::filesystem::remove_all(OnDisk("save"));
        for (const auto& [name, bytes] : files) PutFile("save/" + name, bytes);
    }

    // The game about to be saved: its records and the entry written since the
    // last save (a new game in the slot, as its making lists it).
    void NewGameState() {
        FillGame(2);
        ListRunningGame();
    }

    // Kills the save after each step in a child, with the folder as `before`
    // and the game set up by `prepare`; after the next start the folder must
    // be `before` or `after` and the slot load as the matching image.
    template <typename Prepare, typename Save = int (*)()>
    void KillEverywhere(int members, const FolderFiles& before, const FolderFiles& after,
                        const std::vector<std::vector<uint8_t>>& oldImage,
                        const std::vector<std::vector<uint8_t>>& newImage, Prepare prepare,
                        Save save = [] { return SaveSlotAll(1, 2, 0); }) {
        int old = 0, renewed = 0;
        for (int kill : KillPoints(members)) {
            SCOPED_TRACE(testing::Message() << "killed after step " << kill);
            PutFolder(before);
            ReadSlotDirectory();  // the list in memory is the one on disk, as after a start
            prepare();
            gKillAtStep = kill;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                SetCommitStepHook(KillAtStep);
                save();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            DiscardPendingGameTexts();  // the process that held them is gone

            LoadSystemData();  // the next start
            const FolderFiles files = Files();
            const bool isOld = files == before;
            const bool isNew = files == after;
            ASSERT_TRUE(isOld || isNew) << "a mixed slot or a temporary is left";
            (isOld ? old : renewed)++;
            ResetGame();
            ASSERT_EQ(LoadSlotAll(1, 2), 1);
            ASSERT_EQ(GameImage(), isNew ? newImage : oldImage);
        }
        // The kills fell on both sides of the moment the commit is decided.
        EXPECT_GT(old, 0);
        EXPECT_GT(renewed, 0);
    }

    // Saves with the step counter on; the number of steps taken.
    static int CountedSave() {
        SetCommitStepHook(CountStep);
        EXPECT_EQ(SaveSlotAll(1, 2, 0), 1);
        SetCommitStepHook(nullptr);
        return gLastStep;
    }

    // A new game's prologue as its build leaves it pending (the filled
    // records are no world whose names a scenario text could take).
    static void StageTexts(const char* prologue) { StagePrologueFile(1, prologue); }
};

TEST_F(SaveCrashTest, AKilledSaveLeavesTheOldSlotOrTheNewOne) {
    FillGame(1);
    ChronicleDiscovered("Kasa");
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    const auto oldImage = GameImage();

    NewGameState();
    ChronicleFenrir();
    const FolderFiles before = Files();
    const auto newImage = GameImage();
    const uint64_t waits = FlushWaitCount();
    // 24 parts, the slot list, the slot's own copy and the two chronicle files.
    ASSERT_EQ(CountedSave(), 2 * 28 + 5);
    // The set's files flushed together, the record placed, the members
    // placed, the record removed: four waits for the disk.
    EXPECT_EQ(FlushWaitCount() - waits, 4u);
    const FolderFiles after = Files();
    ASSERT_NE(before, after);
    ASSERT_NE(before.at("vel10000c"), after.at("vel10000c"));
    KillEverywhere(28, before, after, oldImage, newImage, [&] { NewGameState(); });
}

// A new game made over an occupied slot: its texts and prologue go in the
// same commit as its parts, so a kill leaves the old game with its own texts
// or the new game with the new ones, never the old parts with new texts.
TEST_F(SaveCrashTest, ANewGamesTextsAndPartsLandTogether) {
    FillGame(1);
    StageTexts("昔の序章");
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    ASSERT_TRUE(PendingGameTexts().empty());
    const auto oldImage = GameImage();

    NewGameState();
    StageTexts("新しい序章");
    const FolderFiles before = Files();
    ASSERT_TRUE(before.count("vel1010219c"));
    const auto newImage = GameImage();
    ASSERT_EQ(CountedSave(), 2 * 27 + 5);  // 24 parts, the slot list, the slot's own copy and the prologue
    const FolderFiles after = Files();
    ASSERT_NE(after.at("vel1010219c"), before.at("vel1010219c"));
    KillEverywhere(27, before, after, oldImage, newImage, [&] {
        NewGameState();
        StageTexts("新しい序章");
    });
}

// The final save of a completed scenario killed after each step of its
// commit: the next start finds the slot as it was, nothing of the ending on
// disk, or cleared, the ending counted in the player's record and the
// endings reached (what unlocks the new-game options) marked; never the
// ending without what it unlocks.
TEST_F(SaveCrashTest, AKilledEndingsSaveLeavesTheEndingWithWhatItUnlocksOrNeither) {
    FillGame(1);
    PlayerRecord& player = gPlayers[1];
    StoreCp932Field(player.name, sizeof player.name, "ゆうしゃ");
    player.gender = kPlayerMale;
    player.slotMask = 1 << 2;
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    const PlayerRecord record = player;
    const FolderFiles before = Files();
    ASSERT_FALSE(before.count("vel10000e"));
    const auto image = GameImage();
    std::memset(gEndingFlags, 0, sizeof gEndingFlags);
    std::string failure;
    SetCommitStepHook(CountStep);
    ASSERT_EQ(SaveCompletedScenario(&failure), 1);
    SetCommitStepHook(nullptr);
    const int members = (gLastStep - 5) / 2;
    ASSERT_EQ(members, 28);  // 24 parts, the slot list, the record, the slot's own copy, the endings reached
    const FolderFiles after = Files();
    ASSERT_EQ(after.at("vel10000e"), (std::vector<uint8_t>{0, 1, 0, 0}));  // the slot's game is normal
    PutFolder(before);
    KillEverywhere(
        members, before, after, image, image,
        [&] {
            FillGame(1);
            for (uint8_t& seed : gGame.worldSeeds) seed = static_cast<uint8_t>(seed % 100);  // as listed
            player = record;
            std::memset(gEndingFlags, 0, sizeof gEndingFlags);
        },
        [] {
            std::string unused;
            return SaveCompletedScenario(&unused);
        });
}

// What a start-up finds after a crash: a finished record is completed, a
// record that cannot be read is kept aside, and temporaries nothing claims go.
TEST_F(SaveCrashTest, StartUpFinishesOrDropsWhatACrashLeft) {
    FillGame(1);
    ASSERT_EQ(SaveSlotAll(0, 0, 0), 1);
    const FolderFiles saved = Files();
    // A decided commit of two parts, one renamed already, one not; and litter.
    PutFile("save/vel1000001c.new", {1, 2, 3});
    PutFile("save/vel1000002c", {4, 5});
    std::vector<uint8_t> record = {'V', 'M', '5', 'S', 2, 0, 11};
    for (char c : std::string("vel1000001c")) record.push_back(static_cast<uint8_t>(c));
    record.push_back(11);
    for (char c : std::string("vel1000002c")) record.push_back(static_cast<uint8_t>(c));
    PutFile("save/vel10000commit", record);
    PutFile("save/vel1000003c.new", {9});
    PutFile("save/vel10000c.tmp", {9});
    PutFile("save/vel10000commit.new", {9});
    LoadSystemData();
    FolderFiles expected = saved;
    expected["vel1000001c"] = {1, 2, 3};
    expected["vel1000002c"] = {4, 5};
    EXPECT_EQ(Files(), expected);

    // A damaged record of a slot's save that left only the first part
    // waiting, the others neither in place nor waiting: said, kept aside with
    // the slot's temporaries, and the slot not loaded until saved whole.
    PutFile("save/vel1000001c.new", {7});
    PutFile("save/vel10000commit", {'V', 'M', '5', 'S', 1, 0, 3, '.', '.', '/'});
    StderrCapture capture;
    LoadSystemData();
    EXPECT_EQ(capture.Take(), "vm5: cannot read the record of an interrupted save " + OnDisk("save/vel10000commit") +
                                  " (its part vel1000002c was neither put in place nor left waiting); the slot "
                                  "cannot be loaded until it is saved whole again\nvm5: kept the unreadable " +
                                  OnDisk("save/vel10000commit") + " as " + OnDisk("save/vel10000commit.bad") + "\n");
    expected["vel10000commit.bad"] = {'V', 'M', '5', 'S', 1, 0, 3, '.', '.', '/'};
    expected["vel1000001c.new"] = {7};
    EXPECT_EQ(Files(), expected);
    LoadSystemData();  // and it stays so at the next start
    EXPECT_EQ(Files(), expected);
    // A second damaged record of the slot's save is kept beside the first.
    PutFile("save/vel10000commit", {'V', 'M', '5', 'S', 9});
    StderrCapture second;
    LoadSystemData();
    EXPECT_NE(second.Take().find("vm5: kept the unreadable " + OnDisk("save/vel10000commit") + " as " +
                                 OnDisk("save/vel10000commit.bad2") + "\n"),
              std::string::npos);
    expected["vel10000commit.bad2"] = {'V', 'M', '5', 'S', 9};
    EXPECT_EQ(Files(), expected);
    StderrCapture loading;
    EXPECT_EQ(LoadSlotAll(0, 0), 0);
    const std::string refused = loading.Take();
    EXPECT_NE(refused.find("vm5: cannot load " + OnDisk("save/vel10000*") +
                                  " (an interrupted save left its files mixed, and its record cannot be read)"),
              std::string::npos)
        << refused;
    FillGame(1);
    ASSERT_EQ(SaveSlotAll(0, 0, 0), 1);  // written whole
    EXPECT_FALSE(std::filesystem::exists(OnDisk("save/vel10000commit.bad")));
    EXPECT_FALSE(std::filesystem::exists(OnDisk("save/vel10000commit.bad2")));
    EXPECT_FALSE(std::filesystem::exists(OnDisk("save/vel1000001c.new")));
    EXPECT_EQ(LoadSlotAll(0, 0), 1);
}

// A record damaged while its renames were under way: the parts still waiting
// are the tail of the part order, so the save is finished from them, and the
// slot loads as the new game whole, never a mix of the two.
TEST_F(SaveCrashTest, ADamagedRecordNeverLeavesAMixToPlay) {
    FillGame(1);
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);  // the old game
    FillGame(2);
    ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);  // the new one, to copy its files from
    const auto newImage = GameImage();
    const auto fresh = SlotOnDisk(1, 3);
    for (int renamed : {0, 9, 24}) {
        SCOPED_TRACE(testing::Message() << renamed << " parts renamed");
        for (int i = 0; i < kSlotPartCount; ++i) {
            const std::string name = "save/" + SlotFileName(1, 2, kSlotParts[i].suffix);
            PutFile(i < renamed ? name : name + ".new", fresh[static_cast<size_t>(i)]);
        }
        PutFile("save/vel10102commit", {'V', 'M', '5', 'S', 0xFF});
        StderrCapture capture;
        LoadSystemData();
        if (renamed == 0) {  // said once a run
            EXPECT_EQ(capture.Take(), "vm5: cannot read the record of an interrupted save " +
                                          OnDisk("save/vel10102commit") +
                                          "; the save is finished from the files it left\n");
        }
        for (const std::string& name : SaveFolderNames()) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
        EXPECT_FALSE(std::filesystem::exists(OnDisk("save/vel10102commit")));
        EXPECT_EQ(SlotOnDisk(1, 2), fresh);
        ResetGame();
        ASSERT_EQ(LoadSlotAll(1, 2), 1);
        EXPECT_EQ(GameImage(), newImage);
    }
}

}  // namespace
