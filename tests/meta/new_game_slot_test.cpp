// A new game made in its slot the way the title's setup and the command line
// make it: the first save, the slot's directory entry, the player's slot bit
// and the chronicle; a made slot loads and saves back byte for byte; a first
// save that fails leaves the slot, its entry and the player as they were.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "meta/chronicle.h"
#include "meta/new_game.h"
#include "meta/new_game_setup.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "meta/slot_recovery.h"
#include "meta/system_data.h"
#include "meta/title.h"
#include "meta_test_fixture.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "support/test_support.h"
#include "worldgen/game_tables.h"
#include "worldgen/game_texts.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

constexpr uint8_t kSeeds[5] = {31, 41, 59, 26, 53};
constexpr int kPlayer = 0;
constexpr int kSlot = 2;

// Every test in a game root of its own, holding a copy of the generated
// Data folder; the tables are loaded from it.
class NewGameSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code error;
        std::filesystem::copy(VM5_GENERATED_DATA, dir_ / "Data", std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
        for (int p = 0; p < kPlayerCount; ++p)
            for (int s = 0; s < kSlotsPerPlayer; ++s) ClearSlotDirEntry(p, s);
        // No record file here: nothing held or found by another root's reads.
        for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
        std::memset(gPlayers, 0, sizeof gPlayers);
        LoadGameTables();
    }
    void TearDown() override {
        DiscardPendingGameTexts();
        FreeWorldData();
        FreeScenario();
        FreeGameTables();
        std::memset(gPlayers, 0, sizeof gPlayers);
    }

    static void MakePlayer() {
        gPlayers[kPlayer].gender = kPlayerMale;
        std::strcpy(gPlayers[kPlayer].name, "ユウ");
        gPlayers[kPlayer].mastery = 0x15;
    }

    // The new game as the setup makes it, up to the first save.
    static void Build(int scenario, const uint8_t seeds[5]) {
        ResetGameRecordDefaults();
        ResetParty();
        gGame.player = kPlayer;
        gGame.saveSlot = kSlot;
        BeginNewGameSlot(kPlayer, kSlot, seeds, 2, 4);
        StartNewGameBuild(scenario, 2, seeds);
        for (long calls = 0; gNewGameBuildStep != 0 && calls < 100000; ++calls) RunNewGameBuildStep();
        ASSERT_EQ(gNewGameBuildDone, 1) << NewGameBuildError();
    }

    std::vector<uint8_t> OnDisk(const std::string& name) const { return ReadFileBytes(dir_ / ("save/" + name)); }

    std::vector<std::vector<uint8_t>> Slot(int slot) const {
        std::vector<std::vector<uint8_t>> parts;
        for (const SlotPart& part : kSlotParts) parts.push_back(OnDisk(SlotFileName(kPlayer, slot, part.suffix)));
        return parts;
    }

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

class NewGameSlotScenarioTest : public NewGameSlotTest, public ::testing::WithParamInterface<int> {};

TEST_P(NewGameSlotScenarioTest, TheSlotIsMadeAndLoadsAndSavesBackByteForByte) {
    MakePlayer();
    Build(GetParam(), kSeeds);
    if (HasFatalFailure()) return;
    ChronicleFenrir();  // a working entry from before the first save is not the new game's
    ASSERT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);

    const SlotDirEntry& entry = gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot];
    EXPECT_EQ(std::memcmp(entry.seeds, kSeeds, 5), 0);
    EXPECT_EQ(entry.cleared, 0);
    EXPECT_EQ(entry.difficulty, 2);
    EXPECT_EQ(entry.optionBits, 4);
    EXPECT_EQ(entry.level, 1);
    EXPECT_EQ(entry.saveCount, 0);
    EXPECT_EQ(Cp932FieldText(entry.scenarioTitle, 21), Cp932FieldText(gScenario.title, sizeof gScenario.title));
    EXPECT_EQ(Cp932FieldText(entry.worldName, 21), Cp932FieldText(gWorldMap.rec.secondName, 21));
    EXPECT_FALSE(Cp932FieldText(entry.worldName, 21).empty());
    // The list on disk holds the entry.
    const std::vector<uint8_t> directory = OnDisk("vel10000c");
    ASSERT_EQ(directory.size(), kSlotDirectoryFileSize);
    EXPECT_EQ(std::memcmp(directory.data() + 2 + 64 * (kPlayer * kSlotsPerPlayer + kSlot), &entry, 64), 0);
    // The player's record on disk holds the slot and its weapon mastery.
    const std::vector<uint8_t> player = OnDisk("vel1c00");
    ASSERT_EQ(player.size(), sizeof(PlayerRecord));
    PlayerRecord record;
    std::memcpy(&record, player.data(), sizeof record);
    EXPECT_EQ(record.slotMask, 1 << kSlot);
    EXPECT_EQ(record.slotMastery[kSlot], 0x15);
    // The chronicle begins empty.
    EXPECT_TRUE(OnDisk("vel10002adv").empty());
    EXPECT_TRUE(OnDisk("vel10002tmp").empty());
    EXPECT_EQ(SlotFilesExist(kPlayer, kSlot), 1);
    const auto made = Slot(kSlot);
    EXPECT_EQ(made[1].size(), 975u);

    // Another game in memory, then the made slot back: saved again it is
    // the same, part for part.
    const uint8_t other[5] = {7, 7, 7, 7, 7};
    Build((GetParam() + 1) % 3, other);
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
    ASSERT_EQ(SaveSlotAll(kPlayer, 5, 0), 1);
    const auto again = Slot(5);
    for (int part = 0; part < kSlotPartCount; ++part) {
        const size_t i = static_cast<size_t>(part);
        if (std::string(kSlotParts[part].suffix) == "02c") {
            // The game record's slot number is the only difference.
            ASSERT_EQ(again[i].size(), made[i].size());
            EXPECT_EQ(std::memcmp(again[i].data() + 1, made[i].data() + 1, made[i].size() - 1), 0);
        } else {
            EXPECT_TRUE(again[i] == made[i]) << kSlotParts[part].suffix;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, NewGameSlotScenarioTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Scenario" + std::to_string(info.param); });

// A slot that cannot be written leaves the game on disk, its entry and the
// player's record as they were, and says why.
TEST_F(NewGameSlotTest, AFirstSaveThatFailsLeavesTheOldSlotListed) {
    MakePlayer();
    SlotDirEntry& entry = gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot];
    const uint8_t old[5] = {1, 2, 3, 4, 5};
    std::memcpy(entry.seeds, old, 5);
    entry.level = 12;
    entry.saveCount = 40;
    const SlotDirEntry before = entry;
    Build(0, kSeeds);
    if (HasFatalFailure()) return;
    std::filesystem::remove_all(dir_ / "save");
    WriteFileBytes(dir_ / "save", {1});  // a file where the folder should be
    StderrCapture capture;
    EXPECT_EQ(RecordNewGameSlot(kPlayer, kSlot), 0);
    EXPECT_NE(capture.Take().find("vm5: cannot save "), std::string::npos);
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);
    EXPECT_EQ(gPlayers[kPlayer].slotMask, 0);
}

// A slot list that cannot be written after a good first save does not unmake
// the game: the failure is said, the slot stays in the player's record and
// in the list in memory, and is on the list once the list can be written.
TEST_F(NewGameSlotTest, AListThatCannotBeWrittenLeavesTheGameMade) {
    MakePlayer();
    // A list on disk that cannot be read, and no room to keep it aside:
    // every name a file kept aside may take is taken.
    std::filesystem::create_directories(dir_ / "save/vel10000c.bad/inside");
    for (int n = 2; n <= kDamagedAsideNames; ++n) WriteFileBytes(DamagedAsideName(dir_ / "save/vel10000c", n), {0});
    WriteFileBytes(dir_ / "save/vel10000c", {1, 2, 3});
    {
        StderrCapture unread;
        ReadSlotDirectory();
    }
    Build(0, kSeeds);
    if (HasFatalFailure()) return;
    StderrCapture capture;
    EXPECT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);
    const std::string said = capture.Take();
    EXPECT_NE(said.find("vm5: cannot move the unreadable " + (dir_ / "save/vel10000c") + " aside"), std::string::npos)
        << said;
    EXPECT_NE(said.find("vm5: the new game is saved in slot 3 of player 1, but the slot list could not be written; "
                        "the slot is listed once the list can be written\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("could not be made"), std::string::npos) << said;
    EXPECT_EQ(gPlayers[kPlayer].slotMask, 1 << kSlot);
    const SlotDirEntry& entry = gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot];
    EXPECT_EQ(std::memcmp(entry.seeds, kSeeds, 5), 0);
    EXPECT_EQ(OnDisk("vel10000c"), (std::vector<uint8_t>{1, 2, 3}));

    std::filesystem::remove_all(dir_ / "save/vel10000c.bad");
    ASSERT_EQ(WriteSlotDirectory(), 1);
    EXPECT_EQ(OnDisk("vel10000c.bad"), (std::vector<uint8_t>{1, 2, 3})) << "kept under the first name free";
    const std::vector<uint8_t> directory = OnDisk("vel10000c");
    ASSERT_EQ(directory.size(), kSlotDirectoryFileSize);
    EXPECT_EQ(std::memcmp(directory.data() + 2 + 64 * (kPlayer * kSlotsPerPlayer + kSlot), &entry, 64), 0);
    EXPECT_EQ(SlotFilesExist(kPlayer, kSlot), 1);
}

// A new game over an occupied slot writes nothing before its first save,
// and a first save that fails leaves every file of the old game (its parts,
// texts and prologue) byte for byte; a first save that works brings the new
// game's texts with it.
TEST_F(NewGameSlotTest, TheOldGameKeepsItsTextsUntilTheNewGameIsSaved) {
    MakePlayer();
    Build(0, kSeeds);
    if (HasFatalFailure()) return;
    ASSERT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);
    EXPECT_TRUE(PendingGameTexts().empty());
    EXPECT_FALSE(OnDisk(SlotFileName(kPlayer, kSlot, "19c")).empty());
    auto folder = [&] {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& file : std::filesystem::directory_iterator(dir_ / "save"))
            files[file.path().filename().string()] = ReadFileBytes(file.path());
        return files;
    };
    const auto old = folder();

    const uint8_t other[5] = {8, 6, 4, 2, 0};
    Build(1, other);
    if (HasFatalFailure()) return;
    EXPECT_EQ(folder(), old);  // a crash before the first save loses nothing
    ASSERT_FALSE(PendingGameTexts().empty());
    // The prologue's temporary cannot be made (a folder stands there, and
    // something at every name it would be moved aside under): the commit is
    // abandoned.
    const std::filesystem::path blocker = dir_ / ("save/" + SlotFileName(kPlayer, kSlot, "19c") + ".new");
    std::filesystem::create_directories(blocker / "x");
    TakeEveryFolderAsideName(blocker.string());
    {
        StderrCapture capture;
        EXPECT_EQ(RecordNewGameSlot(kPlayer, kSlot), 0);
    }
    std::filesystem::remove_all(blocker);
    FreeEveryFolderAsideName(blocker.string());
    EXPECT_EQ(folder(), old);
    EXPECT_TRUE(PendingGameTexts().empty());

    // Made again, the slot holds the new game's texts.
    Build(1, other);
    if (HasFatalFailure()) return;
    std::vector<PendingGameText> made = PendingGameTexts();
    ASSERT_EQ(made.size(), gScenario.texts.size() + 1);
    ASSERT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);
    for (const PendingGameText& text : made)
        EXPECT_EQ(OnDisk(SlotFileName(kPlayer, kSlot, text.suffix.c_str())), text.bytes) << text.suffix;
    EXPECT_NE(OnDisk(SlotFileName(kPlayer, kSlot, "19c")), old.at(SlotFileName(kPlayer, kSlot, "19c")));
}

// The command line may make a game before any player was made: the game's
// hero is made the player, as the title makes a player before its setup,
// so that the game is someone's (left free, its copy would read as a
// deleted player's, and the player next made there would find the slot
// free). A deleted player's slot stays out of the made player's; a game of
// the entry's on disk that names no one (saved before the copies were) is
// the made player's, never free for its next new game.
TEST_F(NewGameSlotTest, AGameMadeBeforeAnyPlayerMakesItsHeroThePlayer) {
    constexpr int kDeleted = 4;
    constexpr int kKept = 3;
    std::filesystem::create_directories(dir_ / "save");
    WriteFileBytes(dir_ / ("save/" + SlotFileName(kPlayer, kKept, "01c")), {1, 2, 3});
    SlotCopy deleted{};
    deleted.player = kPlayer;
    deleted.slot = kDeleted;
    std::memset(deleted.entry.seeds, 0xFF, sizeof deleted.entry.seeds);  // as a deletion with no entry leaves it
    WriteFileBytes(dir_ / ("save/" + SlotFileName(kPlayer, kDeleted, kSlotCopySuffix)), EncodeSlotCopy(deleted));
    WriteFileBytes(dir_ / ("save/" + SlotFileName(kPlayer, kDeleted, "01c")), {1, 2, 3});
    ASSERT_TRUE(SlotCopyNamesNoPlayer(kPlayer, kDeleted));
    Build(1, kSeeds);
    if (HasFatalFailure()) return;
    const SlotHero hero = RunningGameHero();
    ASSERT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);
    EXPECT_EQ(SlotFilesExist(kPlayer, kSlot), 1);
    const std::vector<uint8_t> bytes = OnDisk("vel1c00");
    PlayerRecord made{};
    ASSERT_TRUE(DecodePlayerRecord(bytes, &made, nullptr));
    EXPECT_EQ(made.gender, hero.gender);
    EXPECT_TRUE(made.gender == kPlayerMale || made.gender == kPlayerFemale);
    EXPECT_EQ(Cp932FieldText(made.name, sizeof made.name), Cp932FieldText(hero.name, sizeof hero.name));
    EXPECT_EQ(Cp932FieldText(made.name, sizeof made.name), "ダーナの勇者");
    EXPECT_EQ(made.slotMask, (1 << kSlot) | (1 << kKept));
    EXPECT_EQ(std::memcmp(&made, &gPlayers[kPlayer], sizeof made), 0);
    // The slot's copy names the player, whose game it is.
    SlotCopy copy;
    ASSERT_TRUE(ReadSlotCopy(kPlayer, kSlot, &copy, nullptr));
    EXPECT_EQ(std::memcmp(&copy.record, &made, sizeof made), 0);
    EXPECT_EQ(std::memcmp(&copy.hero, &hero, sizeof hero), 0);
    EXPECT_FALSE(SlotCopyNamesNoPlayer(kPlayer, kSlot));
    EXPECT_EQ(PlayerSlotsOnDisk(kPlayer), (1 << kSlot) | (1 << kKept));
    EXPECT_TRUE(SlotHoldsUnreadableGame(kPlayer, kKept));
}

// The command line's game where the player's record cannot be read (its
// gender byte 7) and cannot be moved aside (every name it would be kept
// under taken): the game is the player's for the run, its hero made the
// player, said in one line; the record file stays as it is, and the slot's
// own copy names the player. It never tells a later start that the game is
// no one's: the next start makes the player again from that copy (the file
// held again) and lists the slot.
TEST_F(NewGameSlotTest, AGameOverARecordThatCannotBeMovedAsideIsThePlayersForTheRun) {
    std::filesystem::create_directories(dir_ / "save");
    const std::string record = dir_ / "save/vel1c00";
    std::vector<uint8_t> damaged(sizeof(PlayerRecord), 0);
    damaged[offsetof(PlayerRecord, gender)] = 7;
    WriteFileBytes(record, damaged);
    for (int n = 1; n <= kDamagedAsideNames; ++n) WriteFileBytes(DamagedAsideName(record, n), {7});
    {
        StderrCapture capture;
        LoadSystemData();
        EXPECT_EQ(ClaimPlayerForCommandLineGame(kPlayer, kSlot), "");
        EXPECT_EQ(capture.Take(), "vm5: cannot read the player record " + record +
                                      " (its gender byte is 7, not 0, 2 or 3); the player is free\n");
    }
    Build(1, kSeeds);
    if (HasFatalFailure()) return;
    const SlotHero hero = RunningGameHero();
    {
        StderrCapture capture;
        ASSERT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);
        EXPECT_EQ(capture.Take(), "vm5: the player record " + record + " cannot be moved aside (" + record +
                                      ".bad to " + record + ".bad99 are all taken): it is left as it is, and for this "
                                      "run the new game's hero is player 1, whom the game's own copy of the record "
                                      "names\n");
    }
    EXPECT_EQ(ReadFileBytes(record), damaged);
    SlotCopy copy;
    ASSERT_TRUE(ReadSlotCopy(kPlayer, kSlot, &copy, nullptr));
    EXPECT_EQ(copy.record.gender, hero.gender);
    EXPECT_EQ(Cp932FieldText(copy.record.name, sizeof copy.record.name), Cp932FieldText(hero.name, sizeof hero.name));

    // The next start.
    StderrCapture capture;
    std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
    LoadSystemData();
    std::memset(gPlayers, 0, sizeof gPlayers);
    for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
    EXPECT_EQ(RecoverLostGames(), "プレイヤー１の記録が失われていたので、セーブデータから作り直しました。\n"
                                  "プレイヤー１の記録は書き込めなかったため、今回の起動中だけ有効です。");
    capture.Take();
    EXPECT_EQ(Cp932FieldText(gPlayers[kPlayer].name, sizeof gPlayers[kPlayer].name),
              Cp932FieldText(hero.name, sizeof hero.name));
    EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
    EXPECT_FALSE(SlotCopyNamesNoPlayer(kPlayer, kSlot));
    EXPECT_EQ(ReadFileBytes(record), damaged);
}

// The events a slot's part 99c names are drawn first by the game made in
// that slot: the build keeps them, and the first save holds them.
TEST_F(NewGameSlotTest, ThePriorityEventsOfTheSlotGoIntoTheNewGame) {
    std::vector<uint8_t> ids;
    for (int i = 0; i < 16; ++i) {
        ids.push_back(static_cast<uint8_t>(i < 3 ? 100 + i : 0xFF));
        ids.push_back(static_cast<uint8_t>(i < 3 ? 0 : 0xFF));
    }
    std::filesystem::create_directories(dir_ / "save");
    WriteFileBytes(dir_ / ("save/" + SlotFileName(kPlayer, kSlot, "99c")), ids);
    Build(2, kSeeds);
    if (HasFatalFailure()) return;
    ASSERT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);
    const std::vector<uint8_t> head = OnDisk(SlotFileName(kPlayer, kSlot, "02c"));
    ASSERT_EQ(head.size(), 975u);
    constexpr size_t kPairs = 273;  // 16 pairs of a taken flag and an event id
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(head[kPairs + 4 * i + 2] | head[kPairs + 4 * i + 3] << 8, i < 3 ? 100 + static_cast<int>(i) : 0xFFFF)
            << i;
}

}  // namespace
