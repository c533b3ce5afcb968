// The real binary, headless, after one file around a saved game was lost:
// the slot list (missing, or missing with the slot's own copy of its entry)
// or the player record (missing, all zeros, a folder; with the slot's copy
// of it or without, and without a hero to be read either). Each start says
// on the screen what was lost and what was kept; then a new game is made in
// the same slot or in another, and a second start must still show every
// game, its files as they were unless the player chose to make the new game
// over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "platform/bmp_reader.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/surface.h"
#include "support/test_support.h"

namespace {

const char* const kParts[] = {"01c", "02c", "03c", "04c", "05c", "06c", "07c", "08c", "09c", "10c", "11c", "12c",
                              "13c", "14c", "15c", "16c", "17c", "18c", "20c", "23c", "24c", "25c", "26c", "27c"};

// What the title says when a start found a file lost.
const std::string kListRebuilt = "prompt: スロット一覧が失われていたので、セーブデータから作り直しました。\n";
const std::string kListKept = "prompt: スロット一覧が失われました。作り直せないゲームも消さずに残してあります。\n";
const std::string kRecordRebuilt = "prompt: プレイヤー１の記録が失われていたので、セーブデータから作り直しました。\n";
const std::string kRecordFromHero =
    "prompt: プレイヤー１の記録が失われていたので、セーブデータから作り直しました。クリア記録は０からです。\n";
const std::string kRecordKept =
    "prompt: プレイヤー１の記録が失われました。作り直せないゲームも消さずに残してあります。\n";
// Slot 1's game (the command line's code) and the new games' typed code.
const std::string kFirstGameRow = "title: [ 12-34-56-78-90 ]\n";
const std::string kNewGameRow = "title: [ 22-22-22-22-22 ]\n";
const std::string kUnreadableRow = "title: 読み込めないゲームが残っています\n";

std::string Press(int frame, const std::string& key) { return std::to_string(frame) + " press " + key + "\n"; }

size_t Find(const std::string& text, const std::string& part, size_t from = 0) { return text.find(part, from); }

// From the main menu at `from`: player 1's slot screen, a new game in the
// slot of `slotKeys` (each key 30 frames after the last: a refused key first
// is pressed in vain), easy, the first scenario, the code 2222222222, made;
// then back to the main menu and quit.
std::string NewGameFrom(int from, const std::vector<int>& slotKeys) {
    std::string s = Press(from, "1") + Press(from + 30, "1") + Press(from + 60, "0");  // ゆうしゃ: 新規ゲーム
    int at = from + 90;
    for (int key : slotKeys) {
        s += Press(at, std::to_string(key));
        at += 30;
    }
    s += Press(at, "1") + Press(at + 30, "0") + Press(at + 60, "1");  // ＥＡＳＹ, the scenario, はい: typed
    for (int i = 0; i < 10; ++i) s += Press(at + 90 + 10 * i, "2");
    s += Press(at + 200, "Enter") + Press(at + 230, "1");  // メイキング
    at += 500;  // the making and its save
    return s + Press(at, "9") + Press(at + 30, "9") + Press(at + 60, "9") + Press(at + 90, "1");
}

// A start that shows player 1's slots from the main menu at `from` and quits.
std::string LookAtSlotsFrom(int from) {
    return Press(from, "1") + Press(from + 30, "1") + Press(from + 60, "9") + Press(from + 90, "9") +
           Press(from + 120, "9") + Press(from + 150, "1");
}

class LostSavesTest : public ::testing::Test {
protected:
    void SetUp() override { lock_ = dir_ / "lock"; }

    // A fresh game root: player 1 "ゆうしゃ" made at the title, and slot 1
    // made by the command line's new game (code 1234567890); what is on disk
    // of it kept for the checks.
    void MakePlayerAndGame(const std::string& name) {
        root_ = dir_ / name;
        ASSERT_TRUE(CopyGeneratedGameRoot(root_));
        const std::string makePlayer = Press(10, "Enter") + Press(40, "1") + Press(70, "1") + Press(100, "1") +
                                       "130 text ゆうしゃ\n" + Press(150, "Down") + Press(170, "Enter") +
                                       Press(200, "9") + Press(230, "9") + Press(260, "1");
        std::string output;
        ASSERT_EQ(RunGame({"--input", Script(makePlayer)}, &output), 0) << output;
        ASSERT_EQ(RunGame({"--new-game", "0,1,1234567890", "--frames", "60"}, &output), 0) << output;
        parts_ = SlotOne();
        for (const auto& part : parts_) ASSERT_FALSE(part.empty());
        entry_ = ListEntry(0);
        ASSERT_EQ(entry_.size(), 64u);
        ASSERT_EQ(entry_[0], 12);
        record_ = ReadFileBytes(Save("vel1c00"));
        ASSERT_EQ(record_.size(), 460u);
        ASSERT_EQ(record_[21], 2);
        ASSERT_EQ(record_[186], 1);  // slot 1 made
    }

    // A second game of player 1, made at the title in slot 2 (the typed
    // code): the record's mask then holds slots 1 and 2.
    void MakeSecondGame() {
        std::string output;
        const std::string made = Play(Press(10, "Enter") + NewGameFrom(40, {2}), 1200, &output);
        ASSERT_NE(Find(made, kNewGameRow), std::string::npos) << made;
        ASSERT_EQ(ReadFileBytes(Save("vel1c00"))[186], 1 | 2);
    }

    // Every file of the save folder, by name.
    std::map<std::string, std::vector<uint8_t>> SaveFolder() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& file : std::filesystem::directory_iterator(root_ + "/save"))
            files[file.path().filename().string()] = ReadFileBytes(file.path().string());
        return files;
    }

    // Player 1's record lost with all that could name the player again:
    // slot 1's own copy of the record and its hero (the roster part).
    void LoseAllThatNamesThePlayer() {
        std::filesystem::remove(Save("vel1c00"));
        std::filesystem::remove(Save("vel10000ent"));
        std::filesystem::remove(Save("vel1000005c"));
    }

    int RunGame(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {"--headless", "--root", root_, "--lock-dir", lock_});
        GameProcess run = Start(args, dir_ / ("out" + std::to_string(runs_++) + ".txt"));
        EXPECT_GT(run.pid, 0);
        const int code = Wait(&run);
        if (output) *output = run.output;
        return code;
    }
    // Runs the script; the text log.
    std::string Play(const std::string& script, int frames, std::string* output) {
        const std::string log = dir_ / ("log" + std::to_string(runs_) + ".txt");
        EXPECT_EQ(RunGame({"--input", Script(script), "--text-log", log, "--frames", std::to_string(frames)}, output),
                  0)
            << *output;
        return ReadFileText(log);
    }
    std::string Script(const std::string& text) {
        const std::string path = dir_ / ("input" + std::to_string(runs_) + ".txt");
        std::ofstream(path) << text;
        return path;
    }

    std::string Save(const std::string& name) const { return root_ + "/save/" + name; }
    std::vector<std::vector<uint8_t>> SlotOne() const {
        std::vector<std::vector<uint8_t>> parts;
        for (const char* part : kParts) parts.push_back(ReadFileBytes(Save(std::string("vel10000") + part)));
        return parts;
    }
    // The 64 bytes of entry n in the list on disk (empty without a list).
    std::vector<uint8_t> ListEntry(int n) const {
        const std::vector<uint8_t> list = ReadFileBytes(Save("vel10000c"));
        if (list.size() != 1538) return {};
        return std::vector<uint8_t>(list.begin() + 2 + 64 * n, list.begin() + 2 + 64 * (n + 1));
    }

    TempDir dir_;
    std::string root_;
    std::string lock_;
    int runs_ = 0;
    std::vector<std::vector<uint8_t>> parts_;
    std::vector<uint8_t> entry_;
    std::vector<uint8_t> record_;
};

// The list lost, then a new game in slot 2: the first start says so over
// the title, shows slot 1 with its game, and writes the list again; the
// second start shows both games, slot 1's files and entry as they were, and
// slot 1 loads.
TEST_F(LostSavesTest, ALostListShowsItsGameAndANewGameInAnotherSlotKeepsIt) {
    MakePlayerAndGame("game");
    std::filesystem::remove(Save("vel10000c"));
    std::string output;
    const std::string frame = dir_ / "notice.bmp";
    const std::string log = dir_ / "first.log";
    ASSERT_EQ(RunGame({"--input", Script(Press(10, "Enter") + Press(60, "Enter") + NewGameFrom(90, {2})),
                       "--text-log", log, "--frames", "1200", "--dump-frame", "40:" + frame},
                      &output),
              0)
        << output;
    const std::string first = ReadFileText(log);
    const size_t notice = Find(first, kListRebuilt);
    ASSERT_NE(notice, std::string::npos) << first;
    EXPECT_LT(notice, Find(first, "title: メインメニュー\n")) << "said before the menu";
    EXPECT_NE(Find(first, kFirstGameRow, notice), std::string::npos) << first;  // slot 1 listed, not free
    EXPECT_EQ(Find(first, "ゲームを作成できませんでした。"), std::string::npos) << first;
    EXPECT_NE(Find(output, "vm5: the save slot list " + Save("vel10000c") +
                               " is missing while slots are saved; the entries of slot 1 of player 1 are rebuilt "
                               "from the slots' own copies\n"),
              std::string::npos)
        << output;
    // The line stands over the title's picture, in the prompt window's bar.
    Surface shown, background;
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(frame), &shown));
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(root_ + "/GRAPHIC/PANEL/OPM_01.BMP"), &background));
    EXPECT_EQ(shown.Pixel(100, 100), background.Pixel(100, 100));
    int covered = 0;
    for (int x = 40; x < 600; x += 8) covered += shown.Pixel(x, 480) != background.Pixel(x, 480);
    EXPECT_GT(covered, 60) << "the bar and its line";

    EXPECT_EQ(SlotOne(), parts_);
    EXPECT_EQ(ListEntry(0), entry_);
    ASSERT_EQ(ListEntry(1).size(), 64u);
    EXPECT_EQ(ListEntry(1)[0], 22);

    const std::string second = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
    EXPECT_EQ(Find(second, "prompt: "), std::string::npos) << "nothing lost the second time: " << second;
    EXPECT_NE(Find(second, kFirstGameRow), std::string::npos) << second;
    EXPECT_NE(Find(second, kNewGameRow), std::string::npos) << second;
    EXPECT_EQ(SlotOne(), parts_);
    EXPECT_EQ(ListEntry(0), entry_);

    const std::string loaded = Play(Press(10, "Enter") + Press(40, "1") + Press(70, "1") + Press(100, "1"), 300, &output);
    EXPECT_NE(Find(loaded, "prologue: "), std::string::npos) << loaded;
    EXPECT_EQ(Find(loaded, "セーブデータを読み込めませんでした。"), std::string::npos) << loaded;
}

// The list lost, then a new game in slot 1: the slot screen of the new game
// shows slot 1 with its game before the player chooses it, and the game made
// there is the one the second start lists.
TEST_F(LostSavesTest, ALostListShowsItsGameBeforeANewGameIsMadeOverIt) {
    MakePlayerAndGame("game");
    std::filesystem::remove(Save("vel10000c"));
    std::string output;
    const std::string first = Play(Press(10, "Enter") + Press(60, "Enter") + NewGameFrom(90, {1}), 1200, &output);
    const size_t notice = Find(first, kListRebuilt);
    ASSERT_NE(notice, std::string::npos) << first;
    const size_t choosing = Find(first, "prompt: スロットを選択してください。\n", notice);
    ASSERT_NE(choosing, std::string::npos) << first;
    const size_t making = Find(first, "prompt: メイキング中です・・・\n", choosing);
    ASSERT_NE(making, std::string::npos) << first;
    const size_t shownRow = Find(first, kFirstGameRow, choosing);
    EXPECT_LT(shownRow, making) << "slot 1's game stood on the screen the slot was chosen on: " << first;
    ASSERT_EQ(ListEntry(0).size(), 64u);
    EXPECT_EQ(ListEntry(0)[0], 22);

    const std::string second = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
    EXPECT_EQ(Find(second, "prompt: "), std::string::npos) << second;
    EXPECT_NE(Find(second, kNewGameRow), std::string::npos) << second;
    EXPECT_EQ(Find(second, kFirstGameRow), std::string::npos) << second;
    EXPECT_EQ(ListEntry(0)[60], 0);  // the new game's save count
}

// A game made from the command line on a fresh root, before any player was
// made, is no deleted player's: its hero is made player 1, and the title
// lists the game on the player's slot screen, where a new game made in
// slot 2 leaves it as it was.
TEST_F(LostSavesTest, AGameMadeBeforeAnyPlayerStaysListed) {
    root_ = dir_ / "fresh";
    ASSERT_TRUE(CopyGeneratedGameRoot(root_));
    std::string output;
    ASSERT_EQ(RunGame({"--new-game", "2,2,1234567890", "--frames", "300"}, &output), 0) << output;
    parts_ = SlotOne();
    for (const auto& part : parts_) ASSERT_FALSE(part.empty());
    const std::string shown = Play(Press(10, "Enter") + NewGameFrom(40, {2}), 1200, &output);
    EXPECT_EQ(Find(shown, "title: プレイヤー１の性別\n"), std::string::npos) << "player 1 is made: " << shown;
    EXPECT_EQ(Find(shown, "失われ"), std::string::npos) << shown;
    const size_t row = Find(shown, kFirstGameRow);
    EXPECT_LT(row, Find(shown, "prompt: スロットを選択してください。\n")) << "listed before the new game: " << shown;
    EXPECT_EQ(SlotOne(), parts_);
    ASSERT_EQ(ListEntry(1).size(), 64u);
    EXPECT_EQ(ListEntry(1)[0], 22) << "the new game went to slot 2";
    ASSERT_EQ(ListEntry(0).size(), 64u);
    EXPECT_EQ(ListEntry(0)[0], 12);
}

// The list lost with the slot's own copy of its entry: slot 1 cannot be
// rebuilt. It is said, shown as a game that cannot be read (never as free),
// and the new-game setup refuses it: the key of slot 1 does nothing, slot 2
// takes the game. The second start still shows slot 1 so, its files as they
// were; with the list put back it lists as before.
TEST_F(LostSavesTest, ASlotThatCannotBeRebuiltIsKeptFromANewGame) {
    MakePlayerAndGame("game");
    const std::vector<uint8_t> list = ReadFileBytes(Save("vel10000c"));
    std::filesystem::remove(Save("vel10000c"));
    std::filesystem::remove(Save("vel10000ent"));
    std::string output;
    const std::string first = Play(Press(10, "Enter") + Press(60, "Enter") + NewGameFrom(90, {1, 2}), 1200, &output);
    const size_t notice = Find(first, kListKept);
    ASSERT_NE(notice, std::string::npos) << first;
    EXPECT_NE(Find(first, kUnreadableRow, notice), std::string::npos) << first;
    EXPECT_EQ(Find(first, kFirstGameRow), std::string::npos) << first;
    EXPECT_NE(Find(output, "slot 1 of player 1 cannot be rebuilt"), std::string::npos) << output;
    EXPECT_EQ(SlotOne(), parts_);
    ASSERT_EQ(ListEntry(1).size(), 64u);
    EXPECT_EQ(ListEntry(1)[0], 22) << "the new game went to slot 2";
    EXPECT_EQ(ListEntry(0)[0], 0xFF);

    const std::string second = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
    EXPECT_NE(Find(second, kUnreadableRow), std::string::npos) << second;
    EXPECT_NE(Find(second, kNewGameRow), std::string::npos) << second;
    EXPECT_EQ(SlotOne(), parts_);

    // The list put back, slot 2's entry with it lost: slot 1 lists again, and
    // slot 2 comes back from its own copy.
    WriteFileBytes(Save("vel10000c"), list);
    const std::string back = Play(Press(10, "Enter") + Press(60, "Enter") + LookAtSlotsFrom(90), 400, &output);
    EXPECT_NE(Find(back, kListRebuilt), std::string::npos) << back;
    EXPECT_NE(Find(back, kFirstGameRow), std::string::npos) << back;
    EXPECT_NE(Find(back, kNewGameRow), std::string::npos) << back;
    EXPECT_EQ(Find(back, kUnreadableRow), std::string::npos) << back;
}

// The player record missing, all zeros or a folder: the first start makes
// the player again from its slot and says so (from the slot's own copy of
// the record, or without it from the slot's hero, when the counters start
// again); the player list names it and its slot screen shows slot 1. A new
// game in slot 2 (or in slot 1, shown first) is recorded, and the second
// start shows the player with its games.
TEST_F(LostSavesTest, ALostPlayerRecordIsMadeAgainAndANewGameKeepsItsGames) {
    using Damage = void (*)(const std::string& path);
    const Damage remove = [](const std::string& path) { std::filesystem::remove(path); };
    const Damage zeros = [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>(460, 0)); };
    struct Case {
        const char* what;
        Damage damage;
        bool copyLost;
        int slot;
    } cases[] = {
        {"missing", remove, false, 2},
        {"all zeros", zeros, false, 1},
        {"a folder", PutFolderAt, false, 2},
        {"missing with the copy", remove, true, 1},
        {"all zeros with the copy", zeros, true, 2},
        {"a folder with the copy", PutFolderAt, true, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePlayerAndGame("game" + std::to_string(n++));
        c.damage(Save("vel1c00"));
        if (c.copyLost) std::filesystem::remove(Save("vel10000ent"));
        std::string output;
        const std::string first =
            Play(Press(10, "Enter") + Press(60, "Enter") + NewGameFrom(90, {c.slot}), 1200, &output);
        const size_t notice = Find(first, c.copyLost ? kRecordFromHero : kRecordRebuilt);
        ASSERT_NE(notice, std::string::npos) << first;
        const size_t named = Find(first, "menu: ゆうしゃ\n", notice);
        EXPECT_NE(named, std::string::npos) << "the player list names the player: " << first;
        EXPECT_NE(Find(first, kFirstGameRow, named), std::string::npos) << first;
        EXPECT_EQ(Find(first, "title: プレイヤー１の性別"), std::string::npos) << "not asked as a free entry";
        EXPECT_NE(Find(output, "vm5: the player record " + Save("vel1c00") + " was "), std::string::npos) << output;
        const std::vector<uint8_t> record = ReadFileBytes(Save("vel1c00"));
        ASSERT_EQ(record.size(), 460u);
        EXPECT_EQ(record[21], 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data())), std::string(record_.begin(), record_.begin() + 8));
        EXPECT_EQ(record[186], c.slot == 1 ? 1 : (1 | 2));

        const std::string second = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
        EXPECT_EQ(Find(second, "prompt: "), std::string::npos) << second;
        EXPECT_NE(Find(second, "menu: ゆうしゃ\n"), std::string::npos) << second;
        EXPECT_NE(Find(second, kNewGameRow), std::string::npos) << second;
        if (c.slot == 2) {
            EXPECT_NE(Find(second, kFirstGameRow), std::string::npos) << second;
            EXPECT_EQ(SlotOne(), parts_);
            EXPECT_EQ(ListEntry(0), entry_);
        }
        if (c.damage == &PutFolderAt) {
            EXPECT_TRUE(PathExists(Save("vel1c00.folder/inside")));
        }
    }
}

// The player record lost and slot 1's own copy cut to 528 bytes (the size of
// a copy written before copies carried a checksum): the player comes back
// from the slot's hero, with slot 1 listed (a new game in slot 2 keeps it),
// or, with the list lost too, with slot 1 shown as a game that cannot be
// read: its key does nothing and the new game goes to slot 2. Slot 1's files
// stay as they were, and the second start shows both games.
TEST_F(LostSavesTest, ACopyCutToTheOldLayoutsSizeKeepsItsGameFromANewGame) {
    const struct Case {
        const char* what;
        bool listLost;
        std::string notice;
        std::string row;
        std::vector<int> slotKeys;
    } cases[] = {
        {"the list kept", false, kRecordFromHero, kFirstGameRow, {2}},
        {"the list lost", true,
         "prompt: スロット一覧とプレイヤー１の記録が失われました。作り直せないゲームも消さずに残してあります。"
         "クリア記録は０からです。\n",
         kUnreadableRow, {1, 2}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePlayerAndGame("cut" + std::to_string(n++));
        std::vector<uint8_t> copy = ReadFileBytes(Save("vel10000ent"));
        ASSERT_EQ(copy.size(), 556u);
        copy.resize(528);
        WriteFileBytes(Save("vel10000ent"), copy);
        std::filesystem::remove(Save("vel1c00"));
        if (c.listLost) std::filesystem::remove(Save("vel10000c"));
        std::string output;
        const std::string first =
            Play(Press(10, "Enter") + Press(60, "Enter") + NewGameFrom(90, c.slotKeys), 1200, &output);
        const size_t notice = Find(first, c.notice);
        EXPECT_NE(notice, std::string::npos) << first;
        const size_t named = Find(first, "menu: ゆうしゃ\n", notice);
        EXPECT_NE(named, std::string::npos) << "the player list names the player: " << first;
        EXPECT_NE(Find(first, c.row, named), std::string::npos) << first;
        EXPECT_EQ(SlotOne(), parts_);
        ASSERT_EQ(ListEntry(1).size(), 64u);
        EXPECT_EQ(ListEntry(1)[0], 22) << "the new game went to slot 2";
        const std::vector<uint8_t> record = ReadFileBytes(Save("vel1c00"));
        ASSERT_EQ(record.size(), 460u);
        EXPECT_EQ(record[186], 1 | 2) << "slot 1 stays the player's";

        const std::string second = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
        EXPECT_EQ(Find(second, "prompt: "), std::string::npos) << "nothing lost the second time: " << second;
        EXPECT_NE(Find(second, c.row), std::string::npos) << second;
        EXPECT_NE(Find(second, kNewGameRow), std::string::npos) << second;
        EXPECT_EQ(SlotOne(), parts_);
    }
}

// The player record lost with the slot's copy of it and the slot's hero (its
// roster part gone): the start says the record was lost and the game kept;
// the player entry is free, and the player made again there sees slot 1 as
// a game that cannot be read: its key does nothing, and the new game goes to
// slot 2. The second start shows both, slot 1's files as they were.
TEST_F(LostSavesTest, ALostPlayerWithoutAHeroKeepsItsGameFromTheNextPlayer) {
    MakePlayerAndGame("game");
    LoseAllThatNamesThePlayer();
    const std::vector<std::vector<uint8_t>> parts = SlotOne();
    std::string output;
    // The notice, then player 1 made again (男, ゆうしゃ) and back to the
    // main menu; then a new game: slot 1 first, in vain, then slot 2.
    const std::string makeAgain = Press(90, "1") + Press(120, "1") + Press(150, "1") + "180 text ゆうしゃ\n" +
                                  Press(200, "Down") + Press(220, "Enter") + Press(250, "9");
    const std::string first =
        Play(Press(10, "Enter") + Press(60, "Enter") + makeAgain + NewGameFrom(280, {1, 2}), 1400, &output);
    const size_t notice = Find(first, kRecordKept);
    ASSERT_NE(notice, std::string::npos) << first;
    const size_t asked = Find(first, "title: プレイヤー１の性別\n", notice);
    EXPECT_NE(asked, std::string::npos) << "the entry is free: " << first;
    EXPECT_NE(Find(first, kUnreadableRow, asked), std::string::npos) << first;
    EXPECT_EQ(Find(first, kFirstGameRow), std::string::npos) << first;
    EXPECT_NE(Find(output, "vm5: the player record " + Save("vel1c00") +
                               " was missing while slot 1 of player 1 is saved, and neither a copy of the record nor "
                               "a hero can be read in them ("),
              std::string::npos)
        << output;
    EXPECT_EQ(SlotOne(), parts);
    EXPECT_EQ(ListEntry(0), entry_) << "its entry stays";
    ASSERT_EQ(ListEntry(1).size(), 64u);
    EXPECT_EQ(ListEntry(1)[0], 22) << "the new game went to slot 2";
    const std::vector<uint8_t> record = ReadFileBytes(Save("vel1c00"));
    ASSERT_EQ(record.size(), 460u);
    EXPECT_EQ(record[186], 1 | 2) << "slot 1 stays the player's";

    const std::string second = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
    EXPECT_EQ(Find(second, "prompt: "), std::string::npos) << second;
    EXPECT_NE(Find(second, kUnreadableRow), std::string::npos) << second;
    EXPECT_NE(Find(second, kNewGameRow), std::string::npos) << second;
    EXPECT_EQ(SlotOne(), parts);
}

// Player 1's record lost beside two games (slot 1 from the command line,
// slot 2 from the title, saved with the player's two endings on normal),
// then a new game from the command line before any start of the title: the
// player is made again from the slots' copies first, as the title would
// (said on standard error), and the new game in slot 1 is that player's. Its
// name, gender and endings are the player's; slot 2 stays hers, as it was,
// and the title has nothing left to make again.
TEST_F(LostSavesTest, ACommandLineGameMakesALostPlayerAgainBeforeItsGame) {
    using Damage = void (*)(const std::string& path);
    const Damage remove = [](const std::string& path) { std::filesystem::remove(path); };
    const Damage zeros = [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>(460, 0)); };
    const struct Case {
        const char* what;
        Damage damage;
        const char* found;
    } cases[] = {{"missing", remove, "missing"}, {"all zeros", zeros, "empty"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePlayerAndGame("cmd" + std::to_string(n++));
        std::vector<uint8_t> record = ReadFileBytes(Save("vel1c00"));
        record[26] = 2;  // two endings reached on normal
        WriteFileBytes(Save("vel1c00"), record);
        std::string output;
        const std::string made = Play(Press(10, "Enter") + NewGameFrom(40, {2}), 1200, &output);
        ASSERT_NE(Find(made, kNewGameRow), std::string::npos) << made;
        const std::vector<uint8_t> slotTwo = ListEntry(1);
        ASSERT_EQ(slotTwo.size(), 64u);
        ASSERT_EQ(slotTwo[0], 22);
        const std::vector<uint8_t> slotTwoRoster = ReadFileBytes(Save("vel1000105c"));
        c.damage(Save("vel1c00"));

        ASSERT_EQ(RunGame({"--new-game", "2,2,4242424242", "--frames", "300"}, &output), 0) << output;
        EXPECT_NE(Find(output, std::string("vm5: the player record ") + Save("vel1c00") + " was " + c.found +
                                   " while slots 1 and 2 of player 1 are saved: the player is made again from the "
                                   "slots' own copies of the record\n"),
                  std::string::npos)
            << output;
        record = ReadFileBytes(Save("vel1c00"));
        ASSERT_EQ(record.size(), 460u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data())), std::string(record_.begin(), record_.begin() + 8));
        EXPECT_EQ(record[21], 2) << "the player's gender";
        EXPECT_EQ(record[22], 0);
        EXPECT_EQ(record[26], 2) << "the endings on normal kept";
        EXPECT_EQ(record[30], 0);
        EXPECT_EQ(record[186], 1 | 2);
        ASSERT_EQ(ListEntry(0).size(), 64u);
        EXPECT_EQ(ListEntry(0)[0], 42) << "the new game is in slot 1";
        EXPECT_EQ(ListEntry(1), slotTwo);
        EXPECT_EQ(ReadFileBytes(Save("vel1000105c")), slotTwoRoster);

        const std::string shown = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
        EXPECT_EQ(Find(shown, "prompt: "), std::string::npos) << "nothing left to make again: " << shown;
        EXPECT_NE(Find(shown, "menu: ゆうしゃ\n"), std::string::npos) << shown;
        EXPECT_NE(Find(shown, "title: [ 42-42-42-42-42 ]\n"), std::string::npos) << shown;
        EXPECT_NE(Find(shown, kNewGameRow), std::string::npos) << shown;
    }
}

// Player 1's record lost with all that could name it again (the slot's copy
// and its hero): the command line makes no game, says why in one line and
// ends with status 1; slot 1's files stay as they were and no player is made
// over them.
TEST_F(LostSavesTest, ACommandLineGameIsRefusedWhereALostPlayerCannotBeMadeAgain) {
    MakePlayerAndGame("game");
    LoseAllThatNamesThePlayer();
    const std::vector<std::vector<uint8_t>> parts = SlotOne();
    std::string output;
    EXPECT_EQ(RunGame({"--new-game", "2,2,4242424242", "--frames", "300"}, &output), 1) << output;
    EXPECT_NE(Find(output, "vm5: the record of player 1 is lost and cannot be made again from its slot 1 on disk; "
                           "no new game is made, so that its games are not given to another player: start the game "
                           "without --new-game, where the title keeps them\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(SlotOne(), parts);
    EXPECT_EQ(ListEntry(0), entry_);
    EXPECT_FALSE(PathExists(Save("vel1c00")));
}

// Player 1's record, read whole, lost a bit of its slot mask (slot 2's):
// the first start takes slot 2 back into it from the slot's own copy, says
// so, and shows both games; the folder is then as it was before the bit was
// lost, and the next start has nothing to say.
TEST_F(LostSavesTest, ASlotMaskThatLostASlotIsMendedFromTheSlotsCopy) {
    MakePlayerAndGame("game");
    MakeSecondGame();
    const auto saved = SaveFolder();
    std::vector<uint8_t> record = ReadFileBytes(Save("vel1c00"));
    record[186] = 1;
    WriteFileBytes(Save("vel1c00"), record);
    std::string output;
    const std::string first = Play(Press(10, "Enter") + Press(60, "Enter") + LookAtSlotsFrom(90), 400, &output);
    const size_t notice = Find(first, "prompt: プレイヤー１の記録から抜けていたスロットを、セーブデータから戻しました。\n");
    ASSERT_NE(notice, std::string::npos) << first;
    EXPECT_EQ(Find(first, "失われ"), std::string::npos) << "nothing was lost: " << first;
    EXPECT_NE(Find(first, kFirstGameRow, notice), std::string::npos) << first;
    EXPECT_NE(Find(first, kNewGameRow, notice), std::string::npos) << "slot 2 is not shown free: " << first;
    EXPECT_NE(Find(output, "vm5: the player record " + Save("vel1c00") +
                               " did not hold slot 2 of player 1, whose own copy of the record names that player: "
                               "it is the player's again\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(SaveFolder(), saved);

    const std::string second = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
    EXPECT_EQ(Find(second, "prompt: "), std::string::npos) << second;
    EXPECT_EQ(Find(output, "vm5: "), std::string::npos) << output;
    EXPECT_NE(Find(second, kNewGameRow), std::string::npos) << second;
    EXPECT_EQ(SaveFolder(), saved);
}

// Player 1's record file holds player 2's record (ふたりめ, 男) while slots 1
// and 2 are player 1's (ゆうしゃ, by their own copies, which agree): no play
// leaves that, so the record is no record of those games. The start keeps it
// aside, makes ゆうしゃ again from the copies and says so in one line; the
// title lists both games. No file of the slots changes.
TEST_F(LostSavesTest, ARecordOfAnotherPlayerOverTheFileGivesThePlayerBack) {
    MakePlayerAndGame("game");
    MakeSecondGame();
    const std::vector<uint8_t> mine = ReadFileBytes(Save("vel1c00"));
    // Player 2 made at the title, and its record copied over player 1's.
    const std::string makeOther = Press(10, "Enter") + Press(40, "1") + Press(70, "2") + Press(100, "1") +
                                  "130 text ふたりめ\n" + Press(150, "Down") + Press(170, "Enter") + Press(200, "9") +
                                  Press(230, "9") + Press(260, "1");
    std::string output;
    ASSERT_EQ(RunGame({"--input", Script(makeOther)}, &output), 0) << output;
    const std::vector<uint8_t> other = ReadFileBytes(Save("vel1c01"));
    ASSERT_EQ(other.size(), 460u);
    WriteFileBytes(Save("vel1c00"), other);
    auto slotFiles = [this] {
        auto files = SaveFolder();
        // Slots 1 and 2: "vel1" + 00 + 00 or 01 + a part's suffix (the list
        // is vel10000c).
        std::erase_if(files, [](const auto& file) {
            return file.first == "vel10000c" ||
                   (file.first.rfind("vel10000", 0) != 0 && file.first.rfind("vel10001", 0) != 0);
        });
        return files;
    };
    const auto slots = slotFiles();
    ASSERT_GT(slots.size(), 50u);

    const std::string first = Play(Press(10, "Enter") + Press(60, "Enter") + LookAtSlotsFrom(90), 400, &output);
    const size_t notice =
        Find(first, "prompt: プレイヤー１の記録がセーブデータと合わなかったので、セーブデータから作り直しました。\n");
    ASSERT_NE(notice, std::string::npos) << first;
    const size_t named = Find(first, "menu: ゆうしゃ\n", notice);
    ASSERT_NE(named, std::string::npos) << first;
    EXPECT_NE(Find(first, kFirstGameRow, named), std::string::npos) << first;
    EXPECT_NE(Find(first, kNewGameRow, named), std::string::npos) << first;
    EXPECT_EQ(Find(first, kUnreadableRow), std::string::npos) << first;
    const std::string line = "vm5: the player record " + Save("vel1c00") +
                             " names another player than the own copies of the record in slots 1 and 2 of player 1 "
                             "do, which all name one player: it is kept as " + Save("vel1c00.bad") +
                             ", and the player is made again from the slots' own copies of the record\n";
    EXPECT_NE(Find(output, line), std::string::npos) << output;
    EXPECT_EQ(Find(output, "vm5: ", Find(output, line) + line.size()), std::string::npos) << "one line: " << output;
    EXPECT_EQ(ReadFileBytes(Save("vel1c00.bad")), other);
    EXPECT_EQ(ReadFileBytes(Save("vel1c00")), mine);
    EXPECT_EQ(slotFiles(), slots);
}

// Slot 2's files whole, its list entry and hero too, while the record's mask
// lost its bit (3 → 1), its own copy has a bit flipped, and the list is lost:
// the start says slot 2 cannot be rebuilt, so is neither loaded nor taken
// by a new game, and takes it back into the mask (its hero is the player),
// and the title keeps that word: row 2 shows a game that cannot be read, its
// key does nothing, and a
// new game goes to slot 3. On the command line, with slot 1 so (mask 3 → 2,
// the list lost, its copy damaged), the new game is refused in one line with
// status 1. Neither slot has a file changed.
TEST_F(LostSavesTest, ASlotWhoseFilesStandIsNeverFreeByTheMasksWord) {
    MakePlayerAndGame("game");
    MakeSecondGame();
    const auto whole = SaveFolder();
    auto slotOf = [this](const std::string& prefix) {
        auto files = SaveFolder();
        std::erase_if(files, [&prefix](const auto& file) {
            return file.first == "vel10000c" || file.first.rfind(prefix, 0) != 0;
        });
        return files;
    };
    auto damage = [this](int slot) {
        std::vector<uint8_t> record = ReadFileBytes(Save("vel1c00"));
        record[186] = static_cast<uint8_t>(3 & ~(1 << slot));
        WriteFileBytes(Save("vel1c00"), record);
        std::filesystem::remove(Save("vel10000c"));
        const std::string copyPath = Save("vel1000" + std::to_string(slot) + "ent");
        std::vector<uint8_t> copy = ReadFileBytes(copyPath);
        ASSERT_EQ(copy.size(), 556u);
        copy[40] ^= 0x01;
        WriteFileBytes(copyPath, copy);
    };
    damage(1);
    const auto slotTwo = slotOf("vel10001");
    ASSERT_GT(slotTwo.size(), 25u);
    std::string output;
    const std::string first =
        Play(Press(10, "Enter") + Press(60, "Enter") + Press(110, "Enter") + NewGameFrom(140, {2, 3}), 1300, &output);
    const size_t kept = Find(first, kListKept);
    ASSERT_NE(kept, std::string::npos) << first;
    const size_t unreadable = Find(first, kUnreadableRow, kept);
    ASSERT_NE(unreadable, std::string::npos) << "row 2 is not free: " << first;
    EXPECT_NE(Find(output, "slot 2 of player 1 cannot be rebuilt"), std::string::npos) << output;
    EXPECT_NE(Find(output, "did not hold slot 2 of player 1, whose hero is that player: it is the player's again\n"),
              std::string::npos)
        << output;
    ASSERT_EQ(ListEntry(2).size(), 64u);
    EXPECT_EQ(ListEntry(2)[0], 22) << "the new game went to slot 3";
    EXPECT_EQ(slotOf("vel10001"), slotTwo);

    for (const auto& file : SaveFolder())  // slot 3's game goes, the rest is as it was
        if (file.first.rfind("vel10002", 0) == 0) std::filesystem::remove(Save(file.first));
    for (const auto& [name, bytes] : whole) WriteFileBytes(Save(name), bytes);
    damage(0);
    const auto slotOne = slotOf("vel10000");
    const auto slotTwoAgain = slotOf("vel10001");
    EXPECT_EQ(RunGame({"--new-game", "2,2,4242424242", "--frames", "300"}, &output), 1) << output;
    EXPECT_NE(Find(output, "vm5: slot 1 of player 1 holds a game that cannot be read (the slot list holds no entry "
                           "for it); no new game is made over it: start the game without --new-game, where the "
                           "title keeps it\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(slotOf("vel10000"), slotOne);
    EXPECT_EQ(slotOf("vel10001"), slotTwoAgain);
}

// The list lost and one bit of slot 1's own copy flipped (its parts whole):
// the start says the slot cannot be rebuilt and is kept from new games; the
// command line's new game, in that very slot, is refused in one line with
// status 1, and no file of the save folder changes.
TEST_F(LostSavesTest, ACommandLineGameIsRefusedOverASlotThatCannotBeRebuilt) {
    MakePlayerAndGame("game");
    std::filesystem::remove(Save("vel10000c"));
    std::vector<uint8_t> copy = ReadFileBytes(Save("vel10000ent"));
    ASSERT_EQ(copy.size(), 556u);
    copy[40] ^= 0x01;
    WriteFileBytes(Save("vel10000ent"), copy);
    const auto before = SaveFolder();
    std::string output;
    EXPECT_EQ(RunGame({"--new-game", "2,2,4242424242", "--frames", "300"}, &output), 1) << output;
    EXPECT_NE(Find(output, "slot 1 of player 1 cannot be rebuilt (no usable copy of the entry in the slot's files: " +
                               Save("vel10000ent") + ": its checksum does not hold: damaged): not loaded, and no new "
                               "game is made over it\n"),
              std::string::npos)
        << output;
    EXPECT_NE(Find(output, "vm5: slot 1 of player 1 holds a game that cannot be read (the slot list holds no entry "
                           "for it); no new game is made over it: start the game without --new-game, where the "
                           "title keeps it\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(SaveFolder(), before);
}

// Slot 2 holds a game whose own copy of the record names another player
// (ふたりめ; slot 1's files put there as that slot's, its copy sealed as the
// game seals one, its entry in the list): the title holds that game back.
// Deleting player 1 at the title takes slot 1 with it and at once makes the
// other player again from slot 2, said as that and not as a record lost: in
// the same run the player list names ふたりめ, whose slot screen lists slot
// 2 and shows slot 1 free.
TEST_F(LostSavesTest, ADeletionAtTheTitleGivesAnotherPlayersGameBackAtOnce) {
    MakePlayerAndGame("game");
    for (const char* part : kParts) {
        std::vector<uint8_t> bytes = ReadFileBytes(Save(std::string("vel10000") + part));
        if (std::string(part) == "02c") bytes[0] = 1;  // the game record names the slot it was saved from
        WriteFileBytes(Save(std::string("vel10001") + part), bytes);
    }
    std::vector<uint8_t> list = ReadFileBytes(Save("vel10000c"));
    ASSERT_EQ(list.size(), 1538u);
    std::copy(list.begin() + 2, list.begin() + 2 + 64, list.begin() + 2 + 64);
    WriteFileBytes(Save("vel10000c"), list);
    std::vector<uint8_t> copy = ReadFileBytes(Save("vel10000ent"));
    ASSERT_EQ(copy.size(), 556u);
    // The copy: magic, player, slot, the 64-byte entry, then the record
    // (its name first), the hero, and the CRC-32 of the 552 bytes before it.
    constexpr size_t kName = 4 + 2 + 64, kChecked = 552;
    copy[5] = 1;
    const std::string name = Utf8ToCp932("ふたりめ");
    std::fill(copy.begin() + kName, copy.begin() + kName + 21, 0);
    std::copy(name.begin(), name.end(), copy.begin() + kName);
    const uint32_t sum = Crc32(std::span<const uint8_t>(copy.data(), kChecked));
    for (int i = 0; i < 4; ++i) copy[kChecked + i] = static_cast<uint8_t>(sum >> (8 * i));
    WriteFileBytes(Save("vel10001ent"), copy);

    std::string output;
    const std::string script = Press(10, "Enter") + Press(60, "Enter") +  // the held game said
                               Press(90, "2") + Press(120, "1") + Press(150, "1") +  // プレイヤー削除: 1, はい
                               Press(200, "Enter") + Press(230, "9") +                // the player back said
                               LookAtSlotsFrom(260);
    const std::string log = Play(script, 600, &output);
    const size_t held = Find(log, "prompt: プレイヤー１の記録と合わないセーブデータは、読み込まず消さずに残してあります。\n");
    ASSERT_NE(held, std::string::npos) << log;
    const size_t back =
        Find(log, "prompt: プレイヤー１の欄に残っていた別のプレイヤーのゲームから、そのプレイヤーを作り直しました。\n", held);
    ASSERT_NE(back, std::string::npos) << log;
    const size_t named = Find(log, "menu: ふたりめ\n", back);
    ASSERT_NE(named, std::string::npos) << "the player list names the other player at once: " << log;
    // Slot 2 listed (its code is the first game's), slot 1 free.
    const size_t row = Find(log, kFirstGameRow, named);
    EXPECT_NE(row, std::string::npos) << log;
    EXPECT_NE(Find(log, "title: ・・・・・・・・・・・・・・・・・・・・\n", named), std::string::npos) << log;
    EXPECT_LT(Find(log, "title: ・・・・・・・・・・・・・・・・・・・・\n", named), row) << "row 1 free, row 2 the game";
    EXPECT_EQ(Find(log, "失われ"), std::string::npos) << "no line calls a record lost: " << log;
    EXPECT_NE(Find(output, "vm5: the deletion of player 1 emptied its record " + Save("vel1c00") +
                               ", and slot 2 of player 1 holds a game whose own copy of the record names another "
                               "player: that player is made again from it\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(Find(output, "lost"), std::string::npos) << output;
}

// Player 1's record, of a woman, has 21 bytes of 0xFF for a name: no name
// the game can show or give a hero. The command line's new game keeps it
// aside and makes the player of its hero, whose name is whole text; the
// title lists that player, not the bytes.
TEST_F(LostSavesTest, ARecordWhoseNameIsNoNameGivesNoHeroItsBytes) {
    root_ = dir_ / "noname";
    ASSERT_TRUE(CopyGeneratedGameRoot(root_));
    std::vector<uint8_t> damaged(460, 0);
    std::fill(damaged.begin(), damaged.begin() + 21, 0xFF);
    damaged[21] = 3;
    std::filesystem::create_directories(root_ + "/save");
    WriteFileBytes(Save("vel1c00"), damaged);
    std::string output;
    ASSERT_EQ(RunGame({"--new-game", "2,2,1234567890", "--frames", "60"}, &output), 0) << output;
    EXPECT_NE(Find(output, "vm5: cannot read the player record " + Save("vel1c00") +
                               " (its player's name is not whole characters ending in a NUL); the player is free\n"),
              std::string::npos)
        << output;
    EXPECT_NE(Find(output, "vm5: kept the unreadable " + Save("vel1c00") + " as " + Save("vel1c00") + ".bad\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(ReadFileBytes(Save("vel1c00.bad")), damaged);
    const std::vector<uint8_t> record = ReadFileBytes(Save("vel1c00"));
    ASSERT_EQ(record.size(), 460u);
    const std::string name(reinterpret_cast<const char*>(record.data()));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Cp932ToUtf8(name).find('?'), std::string::npos);
    EXPECT_EQ(record[186], 1);

    const std::string shown = Play(Press(10, "Enter") + LookAtSlotsFrom(40), 400, &output);
    EXPECT_NE(Find(shown, "menu: " + Cp932ToUtf8(name) + "\n"), std::string::npos) << shown;
    EXPECT_EQ(Find(shown, "??"), std::string::npos) << shown;
    EXPECT_NE(Find(shown, kFirstGameRow), std::string::npos) << shown;
}

}  // namespace
