// One file around a saved game lost: the slot list (missing, unreadable, a
// folder, or without the slot's entry) or the player record (missing, all
// zeros, a folder, of the wrong size, of no gender). What the slots' own
// copies hold is rebuilt, exactly; without them, the player from the hero
// of its games; a slot that cannot be rebuilt is kept from new games; a
// deleted player is not made again. And a save whose last flush of the
// folder fails is said as what it is: saved.
#include <algorithm>
#include <climits>
#include <functional>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "meta/ending.h"
#include "meta/new_game_setup.h"
#include "meta/slot_commit.h"
#include "meta/slot_parts.h"
#include "meta/slot_recovery.h"
#include "meta/title.h"
#include "meta/title_common.h"
#include "platform/file_io.h"
#include "platform/ime.h"
#include "platform/text_log.h"
#include "slot_fixture.h"
#include "ui/menu_fixture.h"

namespace {

constexpr int kPlayer = 1;
constexpr int kSlot = 2;
constexpr int kOtherSlot = 4;
constexpr uint8_t kSeeds[5] = {12, 34, 56, 78, 90};

class LostSavesTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        for (int player = 0; player < kPlayerCount; ++player)
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
    }
    void TearDown() override {
        SetFolderFlushFailure(0);
        SlotTest::TearDown();
    }

    static SlotDirEntry& EntryOf(int slot) { return gSlotDirectory[kPlayer * kSlotsPerPlayer + slot]; }

    // Player 2 ("ゆうしゃ", male, with endings, events and weapon records)
    // and a game of its in `slot`, saved: the list, the record and the
    // slot's own copy on disk.
    void MakeGame(int slot, int seed, int player = kPlayer) {
        FillGame(seed);
        gGame.player = static_cast<uint8_t>(player);
        gGame.saveSlot = slot;
        std::memcpy(gGame.worldSeeds, kSeeds, sizeof kSeeds);
        PlayerRecord& record = gPlayers[player];
        if (record.gender == kPlayerFree) {
            StoreCp932Field(record.name, sizeof record.name, "ゆうしゃ");
            record.gender = kPlayerMale;
        }
        record.endings[0] = record.endings[0] + 1;
        record.eventsDone[3] = static_cast<int32_t>(record.eventsDone[3]) | (1 << seed);
        record.mastery = static_cast<int32_t>(record.mastery) | (1 << seed);
        record.weaponUses[slot][4] = static_cast<uint16_t>(70 + seed);
        record.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(record.slotMask) | (1u << slot));
        record.slotMastery[slot] = record.mastery;
        // The hero, renamed in the game ("レオン").
        GetRosterChara(kHeroRosterIndex)->templ.gender = GENDER_MALE;
        ClearSlotDirEntry(player, slot);
        SlotDirEntry& entry = gSlotDirectory[player * kSlotsPerPlayer + slot];
        std::memcpy(entry.seeds, kSeeds, sizeof kSeeds);
        entry.difficulty = 3;
        entry.optionBits = 8 | 16;
        entry.level = 1;
        StoreCp932Field(entry.scenarioTitle, sizeof entry.scenarioTitle, "星降る谷の誓い");
        entry.saveCount = 40;
        ASSERT_EQ(SaveSlotAll(player, slot, 0), 1);
        ASSERT_EQ(entry.saveCount, 41);
    }

    std::string ListPath() const { return OnDisk("save/vel10000c"); }
    std::string RecordPath() const { return OnDisk("save/vel1c01"); }
    std::string CopyPath(int slot) const { return OnDisk("save/" + SlotFileName(kPlayer, slot, kSlotCopySuffix)); }
    std::string HeroPath(int slot) const { return OnDisk("save/" + SlotFileName(kPlayer, slot, "05c")); }

    // Every file of the save folder: its bytes and when it was last written.
    struct FileState {
        std::vector<uint8_t> bytes;
        std::filesystem::file_time_type written;
        bool operator==(const FileState&) const = default;
    };
    std::map<std::string, FileState> SaveFolder() const {
        std::map<std::string, FileState> files;
        for (const auto& file : std::filesystem::directory_iterator(OnDisk("save")))
            if (file.is_regular_file())
                files[file.path().filename().string()] = {ReadFileBytes(file.path().string()), file.last_write_time()};
        return files;
    }
    static std::vector<uint8_t> Bytes(const PlayerRecord& record) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        return {bytes, bytes + sizeof record};
    }

    // The player as the title makes one in a free entry.
    static void MakePlayerAgain() {
        PlayerRecord& record = gPlayers[kPlayer];
        record.gender = kPlayerFemale;
        StoreCp932Field(record.name, sizeof record.name, "ミラ");
        record.slotMask = PlayerSlotsOnDisk(kPlayer);
        ASSERT_EQ(SavePlayerRecord(kPlayer), 1);
    }

    // The next start: the system data, then the title's records and its
    // recovery. What the title says on the screen.
    static std::string NextStart() {
        std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
        LoadSystemData();
        std::memset(gPlayers, 0, sizeof gPlayers);
        for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
        return RecoverLostGames();
    }
    // A start with a new game asked for on the command line: its refusal.
    static std::string CommandLineStart(int player, int slot) {
        std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
        LoadSystemData();
        return ClaimPlayerForCommandLineGame(player, slot);
    }
};

// The list missing, unreadable or a folder: the entry comes back from the
// slot's own copy byte for byte (save count, difficulty, options, titles),
// said on standard error and on the screen, and the list is written again.
TEST_F(LostSavesTest, ALostSlotListIsRebuiltFromTheSlotsOwnCopies) {
    MakeGame(kSlot, 1);
    const SlotDirEntry saved = EntryOf(kSlot);
    const std::vector<uint8_t> list = ReadFileBytes(ListPath());
    const std::string slotName = "slot 3 of player 2";
    struct Case {
        const char* what;
        void (*damage)(const std::string& path);
        std::string said;
    } cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); },
         "vm5: the save slot list " + ListPath() + " is missing while slots are saved; the entries of " + slotName +
             " are rebuilt from the slots' own copies\n"},
        {"unreadable", [](const std::string& path) { WriteFileBytes(path, {0xC2, 0x01, 7}); },
         "vm5: cannot read the save slot list " + ListPath() + " (3 bytes, 1538 expected); the file is left as it is; "
             "the entries of " + slotName + " are rebuilt from the slots' own copies\n"
             "vm5: kept the unreadable " + ListPath() + " as " + ListPath() + ".bad\n"},
        {"a folder", PutFolderAt,
         "vm5: moved the folder " + ListPath() + " aside as " + ListPath() + ".folder: a save writes its file there\n"
             "vm5: the save slot list " + ListPath() + " was a folder, not a file; the entries of " + slotName +
             " are rebuilt from the slots' own copies\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(ListPath());
        StderrCapture capture;
        const std::string shown = NextStart();
        EXPECT_EQ(capture.Take(), c.said);
        EXPECT_EQ(shown, "スロット一覧が失われていたので、セーブデータから作り直しました。");
        EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &saved, sizeof saved), 0);
        EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
        EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, kSlot));
        EXPECT_EQ(ReadFileBytes(ListPath()), list) << "written again at once";
        EXPECT_EQ(NextStart(), "") << "nothing is lost the next time";
        EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &saved, sizeof saved), 0);
        ResetGame();
        EXPECT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(ListPath() + ".folder/inside"));
    EXPECT_EQ(ReadFileBytes(ListPath() + ".bad"), (std::vector<uint8_t>{0xC2, 0x01, 7}));
}

// A list that lacks the entry of a slot whose files are there (as a list
// written while the entry was lost left it) gets the entry back.
TEST_F(LostSavesTest, AListWithoutASlotsEntryGetsItBack) {
    MakeGame(kSlot, 1);
    const SlotDirEntry saved = EntryOf(kSlot);
    const std::vector<uint8_t> list = ReadFileBytes(ListPath());
    ClearSlotDirEntry(kPlayer, kSlot);
    ASSERT_EQ(WriteSlotDirectory(), 1);
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "スロット一覧が失われていたので、セーブデータから作り直しました。");
    EXPECT_EQ(capture.Take(), "vm5: the save slot list " + ListPath() +
                                  " held no entry for slot 3 of player 2, whose files are saved: rebuilt from the "
                                  "slots' own copies\n");
    EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &saved, sizeof saved), 0);
    EXPECT_EQ(ReadFileBytes(ListPath()), list);
}

// A slot whose own copy is gone with the list cannot be rebuilt: it is said,
// shown as a game that cannot be read, kept from new games, and the list is
// not written; with the list back it is listed as before.
TEST_F(LostSavesTest, ASlotThatCannotBeRebuiltIsKeptAsItIs) {
    MakeGame(kSlot, 1);
    const SlotDirEntry saved = EntryOf(kSlot);
    const std::vector<uint8_t> list = ReadFileBytes(ListPath());
    std::filesystem::remove(ListPath());
    for (const char* copy : {"vel10102ent", ""}) {
        SCOPED_TRACE(copy);
        if (*copy) {
            std::filesystem::remove(OnDisk(std::string("save/") + copy));
        } else {
            // A copy of another game (its seeds are not the slot's) is none.
            SlotCopy other{};
            other.player = kPlayer;
            other.slot = kSlot;
            std::memcpy(other.entry.seeds, "\1\2\3\4\5", 5);
            other.entry.difficulty = 1;
            other.entry.level = 1;
            WriteFileBytes(OnDisk("save/vel10102ent"), EncodeSlotCopy(other));
        }
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "スロット一覧が失われました。作り直せないゲームも消さずに残してあります。");
        CheckListedSlots();
        const std::string said = capture.Take();
        if (*copy) {  // said once a run, in one line that promises nothing a start breaks
            EXPECT_EQ(said, "vm5: the save slot list " + ListPath() +
                                " is missing while slots are saved; slot 3 of player 2 cannot be rebuilt (no usable "
                                "copy of the entry in the slot's files: " + CopyPath(kSlot) + ": missing): not "
                                "loaded, and no new game is made over it\n");
        }
        EXPECT_FALSE(IsSlotListed(kPlayer, kSlot));
        EXPECT_TRUE(SlotHoldsUnreadableGame(kPlayer, kSlot));
        EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, kOtherSlot));
        EXPECT_FALSE(std::filesystem::exists(ListPath())) << "no list of empty entries stands for the lost one";
        EXPECT_EQ(SaveSystemData(), 1);
        EXPECT_FALSE(std::filesystem::exists(ListPath()));
    }
    WriteFileBytes(ListPath(), list);
    EXPECT_EQ(NextStart(), "");
    EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
    EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, kSlot));
    EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &saved, sizeof saved), 0);
}

// The player record missing, all zeros, a folder, of the wrong size or of
// no gender while games of the player are listed: the player is made again from the slots'
// copies, exactly as it was after the last save, and written; a record that
// could not be read is kept aside, a folder moved aside.
TEST_F(LostSavesTest, ALostPlayerRecordIsMadeAgainFromItsSlots) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    const PlayerRecord made = gPlayers[kPlayer];
    ASSERT_EQ(static_cast<uint16_t>(made.slotMask), (1 << kSlot) | (1 << kOtherSlot));
    const std::vector<uint8_t> recordFile = ReadFileBytes(RecordPath());
    ASSERT_EQ(recordFile.size(), 460u);
    // One damage, one line: what was found, what became of the file, and
    // that the player is made again.
    auto madeAgain = [this](const std::string& found, const std::string& aside = "") {
        return "vm5: the player record " + RecordPath() + " " + found +
               " while slots 3 and 5 of player 2 are saved: " + (aside.empty() ? "" : "it is kept as " + aside + ", and ") +
               "the player is made again from the slots' own copies of the record\n";
    };
    struct Case {
        const char* what;
        void (*damage)(const std::string& path);
        std::string said;
    } cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); }, madeAgain("was missing")},
        {"all zeros", [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>(460, 0)); },
         madeAgain("was empty")},
        {"a folder", PutFolderAt,
         "vm5: moved the folder " + RecordPath() + " aside as " + RecordPath() + ".folder: a save writes its file there\n" +
             madeAgain("was a folder, not a file")},
        {"cut short", [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>(100, 2)); },
         madeAgain("could not be read (100 bytes, 460 expected)", RecordPath() + ".bad")},
        // A record in use has the gender 2 or 3: a byte of another value is
        // no record, and its slot mask nothing to trust.
        {"of no gender",
         [](const std::string& path) {
             std::vector<uint8_t> bytes = ReadFileBytes(path);
             bytes[21] = 1;
             bytes[186] = 0;
             WriteFileBytes(path, bytes);
         },
         madeAgain("could not be read (its gender byte is 1, not 0, 2 or 3)", RecordPath() + ".bad2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(RecordPath());
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。");
        EXPECT_EQ(capture.Take(), c.said);
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
        EXPECT_EQ(ReadFileBytes(RecordPath()), recordFile);
        EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
        EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
        EXPECT_EQ(NextStart(), "");
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(RecordPath() + ".folder/inside"));
    // Each record that could not be read is kept under a name of its own.
    std::vector<uint8_t> noGender = recordFile;
    noGender[21] = 1;
    noGender[186] = 0;
    EXPECT_EQ(ReadFileBytes(RecordPath() + ".bad"), std::vector<uint8_t>(100, 2));
    EXPECT_EQ(ReadFileBytes(RecordPath() + ".bad2"), noGender);
}

// A record that reads but is not wholly its games' player's. One whose slot
// mask lost a slot (a bit flipped) would show that game free, for a new game
// to be made over it: the slot's own copy names the player, so the slot goes
// back into the mask and the record is written; a bit of a slot of which
// nothing is on disk, in the list or in the copies is let go (the title
// would say at every start that a game there, which never was, cannot be
// loaded). One that every copy of its games contradicts (another
// player's record copied over it, a character of its name or its gender
// changed) is no record of them: kept aside, the player made again from the
// copies. Where the copies name different players, the game whose copy
// names another is kept, never listed, never offered for a new game, and
// the record stays as it is. Each is said in one line; a start that finds
// nothing wrong writes nothing.
TEST_F(LostSavesTest, ARecordThatReadsButIsWrongHidesNoGame) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    const PlayerRecord made = gPlayers[kPlayer];
    const uint16_t both = (1 << kSlot) | (1 << kOtherSlot);

    PlayerRecord lostBit = made;
    lostBit.slotMask = (1 << kSlot) | 1;  // slot 1 has no files
    WriteFileBytes(RecordPath(), Bytes(lostBit));
    {
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録から抜けていたスロットを、セーブデータから戻しました。\n"
                               "プレイヤー２の記録の誤りを直しました。");
        EXPECT_EQ(capture.Take(), "vm5: the player record " + RecordPath() +
                                      " did not hold slot 5 of player 2, whose own copy of the record names that "
                                      "player: it is the player's again\n"
                                      "vm5: the player record " + RecordPath() +
                                      " held slot 1 of player 2, of which nothing is on disk, in the slot list or in "
                                      "the own copies of the record: let go\n");
    }
    PlayerRecord mended = made;
    mended.slotMask = both;
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &mended, sizeof mended), 0);
    EXPECT_EQ(ReadFileBytes(RecordPath()), Bytes(mended));
    EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
    EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
    EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, 0));
    {
        const auto before = SaveFolder();
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "");
        EXPECT_EQ(capture.Take(), "");
        EXPECT_EQ(SaveFolder(), before) << "nothing written";
    }

    // Another player's record over the file (another name), or the record's
    // gender or a character of its name changed: both copies prove
    // themselves and name one player, the one both heroes were saved with.
    // No play leaves a record every copy of its games contradicts: it is
    // kept aside as one that cannot be read, and the player made again from
    // the copies, as it was after its last save. Said in one line.
    const struct Case {
        const char* what;
        const char* name;
        uint8_t gender;
    } cases[] = {{"another player's record", "ふたりめ", kPlayerMale},
                 {"a character of the name changed", "ゆうしや", kPlayerMale},
                 {"the gender changed", "ゆうしゃ", kPlayerFemale}};
    int aside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRecord other = made;
        StoreCp932Field(other.name, sizeof other.name, c.name);
        other.gender = c.gender;
        WriteFileBytes(RecordPath(), Bytes(other));
        const std::string keptAs = RecordPath() + (aside++ ? ".bad" + std::to_string(aside) : ".bad");
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録がセーブデータと合わなかったので、セーブデータから作り直しました。");
        EXPECT_EQ(capture.Take(), "vm5: the player record " + RecordPath() +
                                      " names another player than the own copies of the record in slots 3 and 5 of "
                                      "player 2 do, which all name one player: it is kept as " + keptAs +
                                      ", and the player is made again from the slots' own copies of the record\n");
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
        EXPECT_EQ(ReadFileBytes(RecordPath()), Bytes(made));
        EXPECT_EQ(ReadFileBytes(keptAs), Bytes(other));
        EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
        EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
        EXPECT_EQ(NextStart(), "");
    }

    // Copies that disagree with each other: the record is not made again
    // from either. The game whose copy names another player is kept, never
    // listed, never offered for a new game, and the record stays as it is.
    SlotCopy stranger;
    ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(CopyPath(kOtherSlot)), &stranger, nullptr));
    StoreCp932Field(stranger.record.name, sizeof stranger.record.name, "ふたりめ");
    WriteFileBytes(CopyPath(kOtherSlot), EncodeSlotCopy(stranger));
    const auto before = SaveFolder();
    {
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録と合わないセーブデータは、読み込まず消さずに残してあります。");
        EXPECT_EQ(capture.Take(), "vm5: the own copy of slot 5 of player 2 names another player than the player "
                                  "record " + RecordPath() + " does: that game is not loaded, and not written over by "
                                  "a new game, while the record and the copies disagree\n");
    }
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
    EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
    EXPECT_FALSE(IsSlotListed(kPlayer, kOtherSlot));
    EXPECT_TRUE(SlotHoldsUnreadableGame(kPlayer, kOtherSlot)) << "never free, no new game over it";
    EXPECT_EQ(SaveFolder(), before) << "nothing written";
}

// A row of a table of damages, played in a game root of its own (so that
// every line it says is said afresh): the save folder as two games left it,
// then the row's damages, then a start (the system data, the records, the
// title's recovery and its look at the listed slots). What the row states:
// slot 3 listed or held back, the lines on standard error and on the
// screen, and the files the start changed. Lines name files by
// placeholders: {list}, {record}, {copy} (slot 3's own copy), {hero} (slot
// 3's part 05c; {hero5} slot 5's), {slot} (the names of slot 3's files
// before their part), {why} (why slot 3's copy was not taken).
class DamageTable {
public:
    enum Shown { LISTED, HELD };
    struct Outcome {
        Shown shown;
        std::string screen;
        std::string said;
        std::set<std::string> changed;  // "list", "record", "record.bad"
    };

    DamageTable(const std::string& base, std::map<std::string, std::vector<uint8_t>> saved)
        : base_(base), saved_(std::move(saved)) {}

    // A new game root holding the saved folder.
    void Begin(const std::string& name) {
        root_ = base_ + "/" + name;
        std::filesystem::create_directories(root_ + "/save");
        for (const auto& [file, bytes] : saved_) WriteFileBytes(root_ + "/save/" + file, bytes);
        SetGameRoot(root_);
    }
    std::string Save(const std::string& file) const { return root_ + "/save/" + file; }
    std::string List() const { return Save("vel10000c"); }
    std::string Record() const { return Save("vel1c01"); }
    std::string Copy(int slot) const { return Save(SlotFileName(kPlayer, slot, kSlotCopySuffix)); }
    std::string Hero(int slot) const { return Save(SlotFileName(kPlayer, slot, "05c")); }

    std::string Expand(std::string text, const std::string& why) const {
        const std::pair<const char*, std::string> marks[] = {
            {"{list}", List()},        {"{record}", Record()}, {"{copy}", Copy(kSlot)},
            {"{hero}", Hero(kSlot)},  {"{why}", why},         {"{slot}", Save(SlotFileName(kPlayer, kSlot, ""))},
            {"{hero5}", Hero(kOtherSlot)}};
        for (const auto& [mark, value] : marks)
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
                text.replace(at, std::strlen(mark), value);
        return text;
    }

    std::map<std::string, std::vector<uint8_t>> Files() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& file : std::filesystem::directory_iterator(root_ + "/save"))
            files[file.path().filename().string()] = ReadFileBytes(file.path().string());
        return files;
    }

    // The start, and what it changed, by the names the rows use.
    std::set<std::string> Start(std::string* screen, std::string* said) {
        const auto before = Files();
        StderrCapture capture;
        std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
        LoadSystemData();
        std::memset(gPlayers, 0, sizeof gPlayers);
        for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
        *screen = RecoverLostGames();
        CheckListedSlots();
        *said = capture.Take();
        const auto after = Files();
        std::set<std::string> changed;
        const std::pair<const char*, std::string> named[] = {
            {"list", "vel10000c"}, {"record", "vel1c01"}, {"record.bad", "vel1c01.bad"}};
        for (const auto& [name, file] : named) {
            const auto was = before.find(file), is = after.find(file);
            if ((was == before.end()) != (is == after.end()) || (was != before.end() && was->second != is->second))
                changed.insert(name);
        }
        for (const auto& [file, bytes] : after)
            if (!before.count(file) && file != "vel10000c" && file != "vel1c01" && file != "vel1c01.bad")
                changed.insert(file);
        return changed;
    }

private:
    std::string base_, root_;
    std::map<std::string, std::vector<uint8_t>> saved_;
};

// The disk decides whether a slot is free, not the record's mask. Two games
// of the player, in slots 3 and 5; around slot 3 every combination of the
// damages a save folder meets: the record's mask lost the slot's bit, its
// name or gender changed, or the record lost; the list lost or the slot's
// entry erased; the slot's own copy damaged (a bit flipped), missing or cut.
// Each row states its outcome, worked out from the rule: the copy, where it
// proves itself, decides alone (a record every proving copy contradicts is
// made again from them); without it, the list's entry of the game in a slot
// the record holds shows the game the player's (the hero, renamed レオン on
// the journey, is of the player's gender but not the player's name, and
// shows nothing); without either the game is held back. Never free: a game
// held back is refused on the command line too, and no file changes.
TEST_F(LostSavesTest, ASlotWhoseFilesStandIsNeverFreeByTheRecordsWord) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    std::map<std::string, std::vector<uint8_t>> saved;
    for (const auto& [name, state] : SaveFolder()) saved[name] = state.bytes;
    DamageTable table(dir_.Path() + "/rows", saved);
    auto record = [&table](void (*change)(PlayerRecord*)) {
        PlayerRecord changed;
        std::memcpy(&changed, ReadFileBytes(table.Record()).data(), sizeof changed);
        change(&changed);
        WriteFileBytes(table.Record(), Bytes(changed));
    };
    using Damage = std::function<void()>;
    const std::map<std::string, Damage> damages = {
        {"record whole", [] {}},
        {"mask bit lost", [&] { record([](PlayerRecord* r) { r->slotMask = 1 << kOtherSlot; }); }},
        {"name changed", [&] { record([](PlayerRecord* r) { StoreCp932Field(r->name, sizeof r->name, "ゆうしや"); }); }},
        {"gender changed", [&] { record([](PlayerRecord* r) { r->gender = kPlayerFemale; }); }},
        {"record lost", [&] { std::filesystem::remove(table.Record()); }},
        {"list whole", [] {}},
        {"list lost", [&] { std::filesystem::remove(table.List()); }},
        {"entry erased",
         [&] {
             SlotDirEntry entries[kSlotDirEntryCount];
             ASSERT_TRUE(DecodeSlotDirectory(ReadFileBytes(table.List()), entries, nullptr));
             std::memset(entries[kPlayer * kSlotsPerPlayer + kSlot].seeds, 0xFF, 5);
             WriteFileBytes(table.List(), EncodeSlotDirectory(entries));
         }},
    };
    // The copy: whole, or not taken, each way with its reason.
    const struct CopyDamage {
        const char* what;
        Damage damage;
        const char* why;
    } copyDamages[] = {
        {"copy damaged",
         [&] {
             std::vector<uint8_t> bytes = ReadFileBytes(table.Copy(kSlot));
             bytes[30] ^= 0x04;
             WriteFileBytes(table.Copy(kSlot), bytes);
         },
         "its checksum does not hold: damaged"},
        {"copy missing", [&] { std::filesystem::remove(table.Copy(kSlot)); }, "missing"},
        {"copy cut",
         [&] {
             std::vector<uint8_t> bytes = ReadFileBytes(table.Copy(kSlot));
             bytes.resize(300);
             WriteFileBytes(table.Copy(kSlot), bytes);
         },
         "300 bytes, 556 expected"},
    };

    // What the start says, line by line.
    const std::string listAll = "vm5: the save slot list {list} is missing while slots are saved; the entries of slot 3 "
                                "of player 2 and slot 5 of player 2 are rebuilt from the slots' own copies\n";
    const std::string listKept = "vm5: the save slot list {list} is missing while slots are saved; the entries of slot 5 "
                                 "of player 2 are rebuilt from the slots' own copies; slot 3 of player 2 cannot be "
                                 "rebuilt (no usable copy of the entry in the slot's files: {copy}: {why}): not loaded, "
                                 "and no new game is made over it\n";
    const std::string entryBack = "vm5: the save slot list {list} held no entry for slot 3 of player 2, whose files are "
                                  "saved: rebuilt from the slots' own copies\n";
    const std::string entryKept = "vm5: the save slot list {list} held no entry for slot 3 of player 2, whose files are "
                                  "saved, and it cannot be rebuilt (no usable copy of the entry in the slot's files: "
                                  "{copy}: {why}): not loaded, and no new game is made over it\n";
    const std::string maskMended = "vm5: the player record {record} did not hold slot 3 of player 2, whose own copy of "
                                   "the record names that player: it is the player's again\n";
    const std::string contradictedBoth = "vm5: the player record {record} names another player than the own copies of "
                                         "the record in slots 3 and 5 of player 2 do, which all name one player: it is "
                                         "kept as {record}.bad, and the player is made again from the slots' own "
                                         "copies of the record\n";
    const std::string contradictedOne = "vm5: the player record {record} names another player than the own copy of the "
                                        "record in slot 5 of player 2 does: it is kept as {record}.bad, and the player "
                                        "is made again from the slots' own copies of the record\n";
    const std::string recordMissing = "vm5: the player record {record} was missing while slots 3 and 5 of player 2 are "
                                      "saved: the player is made again from the slots' own copies of the record\n";
    const std::string nobodyTells = "vm5: slot 3 of player 2 cannot be loaded: neither its own copy of the record, nor "
                                    "its hero, nor its entry in the slot list shows whose game it is; its files "
                                    "{slot}* are left as they are, and no new game is made over them\n";
    // What the screen says.
    const std::string listRebuilt = "スロット一覧が失われていたので、セーブデータから作り直しました。";
    const std::string listLost = "スロット一覧が失われました。作り直せないゲームも消さずに残してあります。";
    const std::string bothRebuilt = "スロット一覧とプレイヤー２の記録が失われていたので、セーブデータから作り直しました。";
    const std::string bothLost = "スロット一覧とプレイヤー２の記録が失われました。作り直せないゲームも消さずに残してあります。";
    const std::string recordRebuilt = "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。";
    const std::string contradicted = "プレイヤー２の記録がセーブデータと合わなかったので、セーブデータから作り直しました。";
    const std::string mended = "プレイヤー２の記録から抜けていたスロットを、セーブデータから戻しました。";
    using T = DamageTable;
    const std::set<std::string> none, list{"list"}, rec{"record"}, listRec{"list", "record"},
        aside{"record", "record.bad"}, listAside{"list", "record", "record.bad"};
    const struct Row {
        const char* record;
        const char* list;
        bool copyWhole;  // else each of copyDamages
        DamageTable::Outcome outcome;
    } rows[] = {
        {"record whole", "list whole", true, {T::LISTED, "", "", none}},
        {"record whole", "list whole", false, {T::LISTED, "", "", none}},
        {"record whole", "list lost", true, {T::LISTED, listRebuilt, listAll, list}},
        {"record whole", "list lost", false, {T::HELD, listLost, listKept, list}},
        {"record whole", "entry erased", true, {T::LISTED, listRebuilt, entryBack, list}},
        {"record whole", "entry erased", false, {T::HELD, "", entryKept, none}},
        {"mask bit lost", "list whole", true, {T::LISTED, mended, maskMended, rec}},
        // The entry, with no copy: not a slot the record holds.
        {"mask bit lost", "list whole", false, {T::HELD, "", nobodyTells, none}},
        {"mask bit lost", "list lost", true, {T::LISTED, listRebuilt + "\n" + mended, listAll + maskMended, listRec}},
        {"mask bit lost", "list lost", false, {T::HELD, listLost, listKept, list}},
        {"mask bit lost", "entry erased", true, {T::LISTED, listRebuilt + "\n" + mended, entryBack + maskMended, listRec}},
        {"mask bit lost", "entry erased", false, {T::HELD, "", entryKept, none}},
        {"name changed", "list whole", true, {T::LISTED, contradicted, contradictedBoth, aside}},
        // Made again from slot 5's copy, holding slot 3 too: its entry tells.
        {"name changed", "list whole", false, {T::LISTED, contradicted, contradictedOne, aside}},
        {"name changed", "list lost", true,
         {T::LISTED, listRebuilt + "\n" + contradicted, listAll + contradictedBoth, listAside}},
        {"name changed", "list lost", false,
         {T::HELD, listLost + "\n" + contradicted, listKept + contradictedOne, listAside}},
        {"name changed", "entry erased", true,
         {T::LISTED, listRebuilt + "\n" + contradicted, entryBack + contradictedBoth, listAside}},
        {"name changed", "entry erased", false, {T::HELD, contradicted, entryKept + contradictedOne, aside}},
        {"gender changed", "list whole", true, {T::LISTED, contradicted, contradictedBoth, aside}},
        {"gender changed", "list whole", false, {T::LISTED, contradicted, contradictedOne, aside}},
        {"gender changed", "list lost", true,
         {T::LISTED, listRebuilt + "\n" + contradicted, listAll + contradictedBoth, listAside}},
        {"gender changed", "list lost", false,
         {T::HELD, listLost + "\n" + contradicted, listKept + contradictedOne, listAside}},
        {"gender changed", "entry erased", true,
         {T::LISTED, listRebuilt + "\n" + contradicted, entryBack + contradictedBoth, listAside}},
        {"gender changed", "entry erased", false, {T::HELD, contradicted, entryKept + contradictedOne, aside}},
        {"record lost", "list whole", true, {T::LISTED, recordRebuilt, recordMissing, rec}},
        {"record lost", "list whole", false, {T::LISTED, recordRebuilt, recordMissing, rec}},
        {"record lost", "list lost", true, {T::LISTED, bothRebuilt, listAll + recordMissing, listRec}},
        {"record lost", "list lost", false, {T::HELD, bothLost, listKept + recordMissing, listRec}},
        {"record lost", "entry erased", true, {T::LISTED, bothRebuilt, entryBack + recordMissing, listRec}},
        {"record lost", "entry erased", false, {T::HELD, recordRebuilt, entryKept + recordMissing, rec}},
    };
    const SlotDirEntry game = EntryOf(kSlot);
    int n = 0;
    for (const Row& row : rows) {
        for (size_t c = 0; c < (row.copyWhole ? 1 : std::size(copyDamages)); ++c) {
            const std::string copyWhat = row.copyWhole ? "copy whole" : copyDamages[c].what;
            SCOPED_TRACE(std::string(row.record) + ", " + row.list + ", " + copyWhat);
            table.Begin("row" + std::to_string(n++));
            damages.at(row.record)();
            damages.at(row.list)();
            if (!row.copyWhole) copyDamages[c].damage();
            const std::string why = row.copyWhole ? "" : copyDamages[c].why;
            std::string screen, said;
            const std::set<std::string> changed = table.Start(&screen, &said);
            const DamageTable::Outcome& expected = row.outcome;
            EXPECT_EQ(screen, expected.screen);
            EXPECT_EQ(said, table.Expand(expected.said, why));
            EXPECT_EQ(changed, expected.changed);
            EXPECT_EQ(IsSlotListed(kPlayer, kSlot), expected.shown == T::LISTED);
            EXPECT_EQ(SlotHoldsUnreadableGame(kPlayer, kSlot), expected.shown == T::HELD);
            EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
            if (expected.shown == T::LISTED) {
                EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &game, sizeof game), 0) << "the row shows its own game";
                continue;
            }
            // A game held back takes no new game from the command line either.
            const auto before = table.Files();
            StderrCapture refusal;
            std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
            LoadSystemData();
            EXPECT_NE(ClaimPlayerForCommandLineGame(kPlayer, kSlot), "");
            refusal.Take();
            EXPECT_EQ(table.Files(), before) << "no file changes";
        }
    }
    SetGameRoot(dir_.Path());
}

// The one file that proves itself decides: slot 3's own copy is whole and
// of its game, and each file with no checksum around it is damaged, alone
// and all together: the hero of part 05c (its gender, its name), the list's
// entry (another game's), the record's mask, name, gender, counts and mastery. The
// slot stays the player's; the record comes back from the copies (made again
// where they all contradict it; its lost slot and counts taken back where it
// is theirs), the list's entry from the slot's copy; a hero that is not the
// one the copy was saved with is named in one line; no player is made of a
// name or gender the copies contradict. Without the proof (the copy
// damaged), a witness may show the game the player's but never lists it
// with another game's entry, and a hero of the other gender shows nothing.
TEST_F(LostSavesTest, AProvingCopyIsNeverOverruledByAFileWithNoChecksum) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    const PlayerRecord made = gPlayers[kPlayer];
    const SlotDirEntry game = EntryOf(kSlot);
    std::map<std::string, std::vector<uint8_t>> saved;
    for (const auto& [name, state] : SaveFolder()) saved[name] = state.bytes;
    DamageTable table(dir_.Path() + "/rows", saved);
    auto record = [&table](const std::function<void(PlayerRecord*)>& change) {
        PlayerRecord changed;
        std::memcpy(&changed, ReadFileBytes(table.Record()).data(), sizeof changed);
        change(&changed);
        WriteFileBytes(table.Record(), Bytes(changed));
    };
    constexpr size_t kHero = 8 + offsetof(RosterEntry, chara);
    constexpr size_t kHeroGender = kHero + offsetof(CharaRecord, templ) + offsetof(CharaTemplate, gender);
    auto hero = [&table](int slot, const std::function<void(std::vector<uint8_t>*)>& change) {
        std::vector<uint8_t> bytes = ReadFileBytes(table.Hero(slot));
        change(&bytes);
        WriteFileBytes(table.Hero(slot), bytes);
    };
    auto heroNamed = [&hero](const char* name) {
        hero(kSlot, [name](std::vector<uint8_t>* bytes) {
            char* field = reinterpret_cast<char*>(bytes->data() + kHero + offsetof(CharaRecord, personalName));
            StoreCp932Field(field, kCharaNameSize, name);
        });
    };
    auto heroFemale = [&hero](int slot) {
        hero(slot, [](std::vector<uint8_t>* bytes) { (*bytes)[kHeroGender] = kPlayerFemale; });
    };
    auto otherEntry = [&table] {
        SlotDirEntry entries[kSlotDirEntryCount];
        ASSERT_TRUE(DecodeSlotDirectory(ReadFileBytes(table.List()), entries, nullptr));
        SlotDirEntry& entry = entries[kPlayer * kSlotsPerPlayer + kSlot];
        std::memcpy(entry.seeds, "\1\2\3\4\5", 5);
        entry.level = 7;
        StoreCp932Field(entry.scenarioTitle, sizeof entry.scenarioTitle, "別の物語");
        WriteFileBytes(table.List(), EncodeSlotDirectory(entries));
    };
    // One bit of slot 3's entry in the list, at byte `byte` of the entry.
    auto entryBit = [&table](size_t byte, uint8_t bit) {
        std::vector<uint8_t> list = ReadFileBytes(table.List());
        list[2 + (kPlayer * kSlotsPerPlayer + kSlot) * sizeof(SlotDirEntry) + byte] ^= bit;
        WriteFileBytes(table.List(), list);
    };
    auto copyDamaged = [&table] {
        std::vector<uint8_t> bytes = ReadFileBytes(table.Copy(kSlot));
        bytes[30] ^= 0x04;
        WriteFileBytes(table.Copy(kSlot), bytes);
    };
    auto maskLost = [&record] { record([](PlayerRecord* r) { r->slotMask = 1 << kOtherSlot; }); };
    auto countsLost = [&record] {
        record([](PlayerRecord* r) {
            r->endings[0] = 0;
            r->eventsDone[3] = 0;
            r->weaponUses[kSlot][4] = 0;
        });
    };

    const std::string heroOne = "vm5: the hero in {hero} is not the one the own copy of the record of slot 3 of player "
                                "2 was saved with: that copy proves itself, and the game is the player's\n";
    const std::string heroBoth = "vm5: the heroes in {hero} and {hero5} are not the ones the own copies of the record "
                                 "of slots 3 and 5 of player 2 were saved with: those copies prove themselves, and "
                                 "the games are the player's\n";
    const std::string entryReplaced = "vm5: the save slot list {list} held for slot 3 of player 2 an entry that is not "
                                      "the game of the slot's part 02c: taken from the slot's own copy\n";
    const std::string contradictedBoth = "vm5: the player record {record} names another player than the own copies of "
                                         "the record in slots 3 and 5 of player 2 do, which all name one player: it is "
                                         "kept as {record}.bad, and the player is made again from the slots' own "
                                         "copies of the record\n";
    const std::string recordMissing = "vm5: the player record {record} was missing while slots 3 and 5 of player 2 are "
                                      "saved: the player is made again from the slots' own copies of the record\n";
    const std::string entryDiffers = "vm5: the save slot list {list} held for slot 3 of player 2 an entry that "
                                     "differs from the slot's own copy, which proves itself: taken from that copy\n";
    const std::string listMended = "スロット一覧の誤りを、セーブデータから直しました。";
    const std::string recordMended = "プレイヤー２の記録の誤りを直しました。";
    auto unwritten = [](const char* what) {
        return "vm5: the player record {record} held " + std::string(what) + ", which no game writes: cleared\n";
    };
    const std::string contradicted = "プレイヤー２の記録がセーブデータと合わなかったので、セーブデータから作り直しました。";
    const std::string disputed = "プレイヤー２の記録と合わないセーブデータは、読み込まず消さずに残してあります。";
    using T = DamageTable;
    const std::set<std::string> none, list{"list"}, rec{"record"}, aside{"record", "record.bad"},
        listAside{"list", "record", "record.bad"};
    const struct Row {
        const char* what;
        std::function<void()> damage;
        DamageTable::Outcome outcome;
    } rows[] = {
        {"the hero's gender", [&] { heroFemale(kSlot); }, {T::LISTED, "", heroOne, none}},
        {"the hero's name", [&] { heroNamed("ミナ"); }, {T::LISTED, "", heroOne, none}},
        {"the list's entry another game's", otherEntry, {T::LISTED, listMended, entryReplaced, list}},
        // The entry of the game itself, one bit lost: ended (the row would
        // lose its load key), or of another difficulty (the ending would
        // count on it), or another save count.
        {"the list's entry ended", [&] { entryBit(offsetof(SlotDirEntry, cleared), 1); },
         {T::LISTED, listMended, entryDiffers, list}},
        {"the list's entry of another difficulty", [&] { entryBit(offsetof(SlotDirEntry, difficulty), 2); },
         {T::LISTED, listMended, entryDiffers, list}},
        {"the list's entry's save count", [&] { entryBit(offsetof(SlotDirEntry, saveCount) + 2, 0x10); },
         {T::LISTED, listMended, entryDiffers, list}},
        {"the record's mask", maskLost,
         {T::LISTED, "プレイヤー２の記録から抜けていたスロットを、セーブデータから戻しました。",
          "vm5: the player record {record} did not hold slot 3 of player 2, whose own copy of the record names that "
          "player: it is the player's again\n",
          rec}},
        {"the record's name",
         [&] { record([](PlayerRecord* r) { StoreCp932Field(r->name, sizeof r->name, "ゆうしや"); }); },
         {T::LISTED, contradicted, contradictedBoth, aside}},
        {"the record's gender", [&] { record([](PlayerRecord* r) { r->gender = kPlayerFemale; }); },
         {T::LISTED, contradicted, contradictedBoth, aside}},
        {"the record's counts", countsLost,
         {T::LISTED, "プレイヤー２の記録に足りなかったクリア記録などを、セーブデータから戻しました。",
          "vm5: the player record {record} holds less of the endings reached, the events done and the weapon "
          "records than the own copies of the record in slots 3 and 5 of player 2 do, which only grow: it takes "
          "back what they hold\n",
          rec}},
        // The mastery alone: weapon type 2, which only slot 5's game earned.
        {"the record's mastery", [&] { record([](PlayerRecord* r) { r->mastery = 1 << 1; }); },
         {T::LISTED, "プレイヤー２の記録に足りなかったクリア記録などを、セーブデータから戻しました。",
          "vm5: the player record {record} holds less of the weapon records than the own copy of the record in slot "
          "5 of player 2 does, which only grow: it takes back what that copy holds\n",
          rec}},
        // What no game writes in the record, which no save could copy:
        // byte 40 bit 5 (events word 1, bit 21), the slot mask's bit 6,
        // the mastery's bit 25, byte 459.
        {"the record's events of no event",
         [&] { record([](PlayerRecord* r) { r->eventsDone[1] = static_cast<int32_t>(r->eventsDone[1]) | 1 << 21; }); },
         {T::LISTED, recordMended, unwritten("events done that name no event"), rec}},
        {"the record's seventh slot",
         [&] { record([](PlayerRecord* r) { r->slotMask = static_cast<uint16_t>(r->slotMask | 1 << 6); }); },
         {T::LISTED, recordMended, unwritten("slots beyond the sixth"), rec}},
        {"the record's mastery of no weapon",
         [&] { record([](PlayerRecord* r) { r->mastery = static_cast<int32_t>(r->mastery) | 1 << 25; }); },
         {T::LISTED, recordMended, unwritten("a mastery of no weapon type"), rec}},
        {"the record's last byte", [&] { record([](PlayerRecord* r) { r->reserved456[3] = 8; }); },
         {T::LISTED, recordMended, unwritten("its last four bytes not zero"), rec}},
        {"all of them",
         [&] {
             heroFemale(kSlot);
             otherEntry();
             maskLost();
             countsLost();
             record([](PlayerRecord* r) {
                 StoreCp932Field(r->name, sizeof r->name, "ふたりめ");
                 r->gender = kPlayerFemale;
             });
         },
         {T::LISTED, listMended + "\n" + contradicted, entryReplaced + contradictedBoth + heroOne, listAside}},
        {"both heroes' gender, the record lost",
         [&] {
             heroFemale(kSlot);
             heroFemale(kOtherSlot);
             std::filesystem::remove(table.Record());
         },
         {T::LISTED, "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。", recordMissing + heroBoth,
          rec}},
        // Slot 3's own copy, sealed, names another player: the game is that
        // player's, held back; slot 5's names this one, and the record stays.
        {"the lower slot's copy another player's",
         [&] {
             SlotCopy copy;
             ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(table.Copy(kSlot)), &copy, nullptr));
             StoreCp932Field(copy.record.name, sizeof copy.record.name, "ふたりめ");
             WriteFileBytes(table.Copy(kSlot), EncodeSlotCopy(copy));
         },
         {T::HELD, disputed,
          "vm5: the own copy of slot 3 of player 2 names another player than the player record {record} does: that "
          "game is not loaded, and not written over by a new game, while the record and the copies disagree\n",
          none}},
        // No copy proves the game: the hero named as the player shows it the
        // player's, but the entry is another game's.
        {"no proof, the hero the player, the entry another game's",
         [&] {
             copyDamaged();
             heroNamed("ゆうしゃ");
             otherEntry();
         },
         {T::HELD, "",
          "vm5: slot 3 of player 2 cannot be loaded: its entry in the save slot list {list} is not the game of its part "
          "02c, and no copy of the entry in its files proves which is; its files {slot}* are left as they are, and no "
          "new game is made over them\n",
          none}},
        // Part 02c, of the game the entry holds, saved from another slot (its
        // slot number read as 4): no copy proves it this slot's game.
        {"part 02c saved from another slot",
         [&] {
             std::vector<uint8_t> head = ReadFileBytes(table.Save(SlotFileName(kPlayer, kSlot, "02c")));
             head[offsetof(GameRecord, saveSlot)] ^= 1;
             WriteFileBytes(table.Save(SlotFileName(kPlayer, kSlot, "02c")), head);
         },
         {T::HELD, "",
          "vm5: slot 3 of player 2 cannot be loaded: its part 02c, {slot}02c, holds its game but was saved from slot "
          "4 of player 2, and no copy of the entry in its files proves it the game of this slot; its files {slot}* "
          "are left as they are, and no new game is made over them\n",
          none}},
        // Without the proof, a hero of the other gender is no player of the
        // entry's, whatever its mask and entry say.
        {"no proof, a hero of the other gender",
         [&] {
             copyDamaged();
             heroFemale(kSlot);
         },
         {T::HELD, disputed,
          "vm5: the hero of slot 3 of player 2 is not of the gender the player record {record} holds, and no copy of "
          "the record proves its player: that game is not loaded, and not written over by a new game\n",
          none}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        table.Begin("row" + std::to_string(n++));
        row.damage();
        std::string screen, said;
        const std::set<std::string> changed = table.Start(&screen, &said);
        EXPECT_EQ(screen, row.outcome.screen);
        EXPECT_EQ(said, table.Expand(row.outcome.said, ""));
        EXPECT_EQ(changed, row.outcome.changed);
        EXPECT_EQ(IsSlotListed(kPlayer, kSlot), row.outcome.shown == T::LISTED);
        EXPECT_EQ(SlotHoldsUnreadableGame(kPlayer, kSlot), row.outcome.shown == T::HELD);
        EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
        if (row.outcome.shown == T::LISTED) {
            // The game's own entry, and the player as its copies tell it.
            EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &game, sizeof game), 0);
            EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
        }
        if (!row.outcome.changed.count("record")) continue;
        EXPECT_EQ(ReadFileBytes(table.Record()), Bytes(gPlayers[kPlayer])) << "written as it stands";
    }
    SetGameRoot(dir_.Path());
}

// One bit of part 05c lost beside a copy that proves itself: player 1 is
// ゆうしゃ 女 and so is the hero of its slot 1, of level 2. Its gender byte
// (byte 98 of the part) read as 2, male; or a byte of its name, ゆうしゃ read
// as ゆうざゃ; or its level read as 0; or nothing lost. Where its name or
// gender is lost, the start lists the game and names the part once; the
// load takes the copy's hero into the game (name and gender, or the level of
// the copy's entry), said in one line naming the part; a whole game's load
// says no such line. Two saves (as F5 makes them) then write copies that
// prove themselves, their save count raised, and the part with the copy's
// hero; the next start says nothing. Each row in a save folder of its own.
TEST_F(LostSavesTest, ALoadTakesTheHeroThatTheProvingCopyHolds) {
    PlayerRecord& player = gPlayers[0];
    StoreCp932Field(player.name, sizeof player.name, "ゆうしゃ");
    player.gender = kPlayerFemale;
    {
        StderrCapture capture;
        MakeGame(0, 1, 0);
    }
    CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    StoreCp932Field(hero->personalName, sizeof hero->personalName, "ゆうしゃ");
    hero->templ.gender = kPlayerFemale;
    ASSERT_EQ(SaveSlotAll(0, 0, 0), 1);
    SlotCopy saved;
    ASSERT_TRUE(ReadSlotCopy(0, 0, &saved, nullptr));
    std::map<std::string, std::vector<uint8_t>> folder;
    for (const auto& [name, state] : SaveFolder()) folder[name] = state.bytes;
    constexpr size_t kHero = 8 + offsetof(RosterEntry, chara);
    constexpr size_t kHeroGender = kHero + offsetof(CharaRecord, templ) + offsetof(CharaTemplate, gender);
    static_assert(kHeroGender == 98);
    // The trail byte of し (0x82 0xB5), the name's third character.
    constexpr size_t kHeroNameByte = kHero + offsetof(CharaRecord, personalName) + 5;
    constexpr size_t kHeroLevel = kHero + offsetof(CharaRecord, templ) + offsetof(CharaTemplate, level);
    ASSERT_EQ(GetRosterChara(kHeroRosterIndex)->templ.level, 2);
    const struct Row {
        const char* what;
        size_t byte;  // 0: nothing damaged
        uint8_t was, is;
        bool seen;  // at the start (the hero's name and gender): the level is the load's alone
    } rows[] = {
        {"nothing lost", 0, 0, 0, false},
        {"the gender", kHeroGender, 3, 2, true},
        {"the name", kHeroNameByte, 0xB5, 0xB4, true},
        // A level of 0, which no game holds: every save's copy would prove
        // nothing (its entry's level is the hero's).
        {"the level", kHeroLevel, 2, 0, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string root = dir_.Path() + "/row" + std::to_string(n++);
        for (const auto& [name, bytes] : folder) PutFile("row" + std::to_string(n - 1) + "/save/" + name, bytes);
        SetGameRoot(root);
        const std::string slot = root + "/save/" + SlotFileName(0, 0, "");
        const std::string part = slot + "05c";
        if (row.byte) {
            std::vector<uint8_t> roster = ReadFileBytes(part);
            ASSERT_EQ(roster[row.byte], row.was);
            roster[row.byte] = row.is;
            WriteFileBytes(part, roster);
        }
        {
            StderrCapture capture;
            EXPECT_EQ(NextStart(), "");
            EXPECT_EQ(capture.Take(), row.seen ? "vm5: the hero in " + part + " is not the one the own copy of the "
                                                 "record of slot 1 of player 1 was saved with: that copy proves "
                                                 "itself, and the game is the player's\n"
                                               : "");
        }
        ASSERT_TRUE(IsSlotListed(0, 0));
        ResetGame();
        {
            StderrCapture capture;
            ASSERT_EQ(LoadSlotAll(0, 0), 1);
            // (The filled game's encounter table names a file no root holds:
            // said too.)
            const std::string said = capture.Take();
            const std::string line =
                "vm5: loading " + slot + "*: the hero in " + part +
                (row.seen ? " is not the one its own copy of the record was saved with, and that copy proves itself: "
                            "the game takes the copy's hero (name and gender), and its next save writes the part "
                            "whole again\n"
                          : " is of level 0, which no game holds, and its own copy of the record, which proves "
                            "itself, was saved at level 2: the game takes that level, and its next save writes the "
                            "part whole again\n");
            const size_t at = said.find(line);
            if (!row.byte) {
                EXPECT_EQ(said.find(part), std::string::npos) << "a whole game's load says nothing of its hero: "
                                                              << said;
            } else {
                ASSERT_NE(at, std::string::npos) << said;
                EXPECT_EQ(said.find(part), at + line.find(part)) << "the part is named once: " << said;
                EXPECT_EQ(said.find(part, at + line.size()), std::string::npos) << "the part is named once: " << said;
            }
        }
        EXPECT_EQ(GetRosterChara(kHeroRosterIndex)->templ.gender, kPlayerFemale);
        EXPECT_EQ(Cp932FieldText(GetRosterChara(kHeroRosterIndex)->personalName, kCharaNameSize), "ゆうしゃ");
        EXPECT_EQ(GetRosterChara(kHeroRosterIndex)->templ.level, 2);
        {
            StderrCapture capture;
            ASSERT_EQ(SaveSlotAll(0, 0, 0), 1);
            ASSERT_EQ(SaveSlotAll(0, 0, 0), 1);
            EXPECT_EQ(capture.Take(), "") << "each save writes a copy that proves itself";
        }
        SlotCopy copy;
        ASSERT_TRUE(ReadSlotCopy(0, 0, &copy, nullptr));
        EXPECT_EQ(copy.entry.saveCount, saved.entry.saveCount + 2);
        EXPECT_EQ(std::memcmp(&copy.hero, &saved.hero, sizeof copy.hero), 0);
        if (row.byte) EXPECT_EQ(ReadFileBytes(part)[row.byte], row.was);
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "");
        EXPECT_EQ(capture.Take(), "");
    }
    SetGameRoot(dir_.Path());
}

// A record taken at the start with a bit no game writes (byte 40 bit 5, an
// event word's unused bits) would make every save leave the slot's own copy
// as it was: a hero renamed in play and saved would then be named back at
// the next load, from that stale copy. The start mends the record (said),
// and the renamed hero keeps its name through every save and load.
TEST_F(LostSavesTest, ARenamedHeroKeepsItsNameThroughEveryLoadAndSave) {
    MakeGame(kSlot, 1);
    std::vector<uint8_t> record = ReadFileBytes(RecordPath());
    record[40] ^= 1 << 5;
    WriteFileBytes(RecordPath(), record);
    {
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録の誤りを直しました。");
        EXPECT_EQ(capture.Take(), "vm5: the player record " + RecordPath() +
                                      " held events done that name no event, which no game writes: cleared\n");
    }
    for (const char* name : {"ミナ", "ソラ"}) {
        SCOPED_TRACE(name);
        ResetGame();
        {
            StderrCapture capture;
            ASSERT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
        }
        // 旅の記録, 名前の変更: the hero renamed, and the game saved.
        CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
        StoreCp932Field(hero->personalName, sizeof hero->personalName, name);
        {
            StderrCapture capture;
            ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
            EXPECT_EQ(capture.Take(), "") << "the slot's own copy is written";
        }
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "");
        ResetGame();
        ASSERT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
        EXPECT_EQ(Cp932FieldText(GetRosterChara(kHeroRosterIndex)->personalName, kCharaNameSize), name);
        EXPECT_EQ(capture.Take().find("the hero in"), std::string::npos);
    }
}

// A name or a level no game holds, as a damaged part gives it (a world name
// with a control byte, a hero of level 0), is not taken into the slot's
// entry: the entry keeps its own, and the save writes a copy that proves
// itself, its save count raised, as every save does.
TEST_F(LostSavesTest, ASaveTakesIntoTheEntryNoNameOrLevelNoGameHolds) {
    MakeGame(kSlot, 1);
    const SlotDirEntry before = EntryOf(kSlot);
    // The map being played, which the save stores into its slot first.
    char* world = gWorldMap.rec.secondName;
    ASSERT_EQ(std::string(Cp932FieldText(world, kWorldNameSize)),
              Cp932FieldText(before.worldName, sizeof before.worldName));
    world[2] = '\x01';
    GetRosterChara(kHeroRosterIndex)->templ.level = 0;
    {
        StderrCapture capture;
        ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
        EXPECT_EQ(capture.Take(), "");
    }
    SlotCopy copy;
    ASSERT_TRUE(ReadSlotCopy(kPlayer, kSlot, &copy, nullptr));
    SlotDirEntry expected = before;
    expected.saveCount = before.saveCount + 1;
    EXPECT_EQ(std::memcmp(&copy.entry, &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &expected, sizeof expected), 0);
}

// A save whose entry in memory is not its game's (another game's code, as a
// list that held another game's entry gave it) writes the slot, but not a
// copy its own check refuses: the slot's copy stays the one that proves
// itself, said in one line, and the next start takes the entry back from it.
TEST_F(LostSavesTest, ASaveNeverWritesACopyItsOwnCheckRefuses) {
    MakeGame(kSlot, 1);
    const SlotDirEntry game = EntryOf(kSlot);
    const std::vector<uint8_t> copy = ReadFileBytes(CopyPath(kSlot));
    std::memcpy(EntryOf(kSlot).seeds, "\1\2\3\4\5", 5);
    {
        StderrCapture capture;
        ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
        EXPECT_EQ(capture.Take(), "vm5: saving " + OnDisk("save/vel10102*") +
                                      ": its own copy of the record is left as it was, as the one this save would "
                                      "write proves nothing (its entry is not the game of the slot's part 02c)\n");
    }
    EXPECT_EQ(ReadFileBytes(CopyPath(kSlot)), copy);
    SlotCopy read;
    EXPECT_TRUE(ReadSlotCopy(kPlayer, kSlot, &read, nullptr));
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "スロット一覧の誤りを、セーブデータから直しました。");
    EXPECT_EQ(std::memcmp(EntryOf(kSlot).seeds, game.seeds, sizeof game.seeds), 0);
    EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
}

// The command line makes no game over one that cannot be read, as the title
// offers none: the list lost while the slot's copy is damaged, a part
// missing, a hero of the other gender with no copy. Refused in one line, no file
// touched; a slot that holds nothing may take the game.
TEST_F(LostSavesTest, TheCommandLineMakesNoGameOverOneThatCannotBeRead) {
    MakeGame(kSlot, 1);
    const PlayerRecord made = gPlayers[kPlayer];
    const std::vector<uint8_t> list = ReadFileBytes(ListPath());
    const std::vector<uint8_t> copy = ReadFileBytes(CopyPath(kSlot));
    const std::string part = OnDisk("save/" + SlotFileName(kPlayer, kSlot, "07c"));
    const std::vector<uint8_t> letters = ReadFileBytes(part);
    const std::vector<uint8_t> roster = ReadFileBytes(HeroPath(kSlot));
    const struct Case {
        const char* what;
        std::function<void()> damage;
        std::string why;
    } cases[] = {
        {"the list lost, a bit of the copy flipped",
         [&] {
             std::filesystem::remove(ListPath());
             std::vector<uint8_t> flipped = copy;
             flipped[30] ^= 0x04;
             WriteFileBytes(CopyPath(kSlot), flipped);
         },
         "the slot list holds no entry for it"},
        {"a part missing", [&] { std::filesystem::remove(part); }, part + " is missing"},
        {"a hero of the other gender, no copy",
         [&] {
             std::filesystem::remove(CopyPath(kSlot));
             std::vector<uint8_t> roster = ReadFileBytes(HeroPath(kSlot));
             roster[8 + offsetof(RosterEntry, chara) + offsetof(CharaRecord, templ) + offsetof(CharaTemplate, gender)] =
                 kPlayerFemale;
             WriteFileBytes(HeroPath(kSlot), roster);
         },
         "its hero is not of the player's gender"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(ListPath(), list);
        WriteFileBytes(CopyPath(kSlot), copy);
        WriteFileBytes(part, letters);
        WriteFileBytes(HeroPath(kSlot), roster);
        WriteFileBytes(RecordPath(), Bytes(made));
        c.damage();
        const auto before = SaveFolder();
        StderrCapture capture;
        EXPECT_EQ(CommandLineStart(kPlayer, kSlot),
                  "slot 3 of player 2 holds a game that cannot be read (" + c.why +
                      "); no new game is made over it: start the game without --new-game, where the title keeps it");
        EXPECT_EQ(CommandLineStart(kPlayer, kOtherSlot), "");
        capture.Take();
        EXPECT_EQ(SaveFolder(), before);
    }
}

// The command line reads every player's record before it makes a player
// again: another player's record, with games of its on disk and more in it
// than their copies hold (an ending reached since), stays as it is.
TEST_F(LostSavesTest, TheCommandLineLeavesTheOtherPlayersRecords) {
    constexpr int kOther = 2;
    MakeGame(kSlot, 1, kOther);
    gPlayers[kOther].endings[2] = 7;
    ASSERT_EQ(SavePlayerRecord(kOther), 1);
    const PlayerRecord other = gPlayers[kOther];
    const std::string otherPath = OnDisk("save/" + PlayerRecordFileName(kOther));
    const std::vector<uint8_t> otherFile = ReadFileBytes(otherPath);
    StderrCapture capture;
    EXPECT_EQ(CommandLineStart(0, 0), "");
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(ReadFileBytes(otherPath), otherFile);
    EXPECT_EQ(std::memcmp(&gPlayers[kOther], &other, sizeof other), 0);
}

// A record in use whose name is no name (none, bytes that start no
// character, a lead byte without its trail, a control byte) would be shown,
// and made the hero of a new game, as it stands: it is a record that cannot
// be read. With games on disk it is kept aside, each under a name of its
// own, and the player made again from the slots' copies; with none, it is
// said, and kept aside before a player made in the entry is written.
TEST_F(LostSavesTest, ARecordWhoseNameIsNoNameIsDamaged) {
    MakeGame(kSlot, 1);
    const PlayerRecord made = gPlayers[kPlayer];
    const struct Case {
        const char* what;
        std::vector<uint8_t> name;  // the 21 bytes
        const char* why;
    } cases[] = {
        {"21 bytes of 0xFF", std::vector<uint8_t>(21, 0xFF), "its player's name is not whole characters ending in a NUL"},
        {"a lone lead byte", {0x82}, "its player's name is not whole characters ending in a NUL"},
        {"no name", {}, "its player is in use but has no name"},
        {"0x80", {'A', 0x80}, "its player's name is not whole characters ending in a NUL"},
        {"0xA0", {0xA0}, "its player's name is not whole characters ending in a NUL"},
        {"0xFD", {0xFD, 0x40}, "its player's name is not whole characters ending in a NUL"},
        {"a trail byte of 0x20", {0x82, 0x20}, "its player's name is not whole characters ending in a NUL"},
        {"a control byte", {'A', 0x07}, "its player's name is not whole characters ending in a NUL"},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = Bytes(made);
        std::fill(damaged.begin(), damaged.begin() + 21, 0);
        std::copy(c.name.begin(), c.name.end(), damaged.begin());
        damaged[21] = kPlayerFemale;
        WriteFileBytes(RecordPath(), damaged);
        PlayerRecord unread{};
        std::string why;
        EXPECT_FALSE(DecodePlayerRecord(damaged, &unread, &why));
        EXPECT_EQ(why, c.why);
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。");
        const std::string aside = RecordPath() + (++kept == 1 ? ".bad" : ".bad" + std::to_string(kept));
        // One damage, one line: why, where the file went, who is made again.
        EXPECT_EQ(capture.Take(), "vm5: the player record " + RecordPath() + " could not be read (" + c.why +
                                      ") while slot 3 of player 2 is saved: it is kept as " + aside +
                                      ", and the player is made again from the slots' own copies of the record\n");
        EXPECT_EQ(ReadFileBytes(aside), damaged);
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
        EXPECT_EQ(ReadFileBytes(RecordPath()), Bytes(made));
    }

    // Player 4, of no game: said, and the player made there is written only
    // once the damaged record is kept.
    const std::string path = OnDisk("save/" + PlayerRecordFileName(3));
    std::vector<uint8_t> damaged(sizeof(PlayerRecord), 0);
    std::fill(damaged.begin(), damaged.begin() + 21, 0xFF);
    damaged[21] = kPlayerFemale;
    WriteFileBytes(path, damaged);
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "");
    EXPECT_EQ(capture.Take(), "vm5: cannot read the player record " + path +
                                  " (its player's name is not whole characters ending in a NUL); the player is free\n");
    EXPECT_EQ(gPlayers[3].gender, kPlayerFree);
    StoreCp932Field(gPlayers[3].name, sizeof gPlayers[3].name, "ミラ");
    gPlayers[3].gender = kPlayerFemale;
    StderrCapture keeping;
    ASSERT_EQ(SavePlayerRecord(3), 1);
    EXPECT_EQ(keeping.Take(), "vm5: kept the unreadable " + path + " as " + path + ".bad\n");
    EXPECT_EQ(ReadFileBytes(path + ".bad"), damaged);
    EXPECT_EQ(ReadFileBytes(path), Bytes(gPlayers[3]));
}

// Both lost at once: the list comes back from the copies, then the player.
TEST_F(LostSavesTest, TheListAndTheRecordLostTogetherComeBackTogether) {
    MakeGame(kSlot, 1);
    const PlayerRecord made = gPlayers[kPlayer];
    const SlotDirEntry saved = EntryOf(kSlot);
    std::filesystem::remove(ListPath());
    std::filesystem::remove(RecordPath());
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "スロット一覧とプレイヤー２の記録が失われていたので、セーブデータから作り直しました。");
    capture.Take();
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
    EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &saved, sizeof saved), 0);
    EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
}

// A deleted player is not made again: the deletion leaves its slots' copies
// naming no player (the parts stay), so its free record is no loss, whether
// the record is zeros or gone, and a player made in the entry starts with no
// slot. A game saved while its player was free (as the command line once
// made one) makes none either.
TEST_F(LostSavesTest, ADeletedPlayerOrAGameOfNoPlayerMakesNoPlayer) {
    MakeGame(kSlot, 1);
    const SlotDirEntry entry = EntryOf(kSlot);
    WriteFileBytes(CopyPath(kOtherSlot), {1, 2, 3});  // a copy without parts goes
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    EXPECT_EQ(ReadFileBytes(RecordPath()), std::vector<uint8_t>(sizeof(PlayerRecord), 0));
    SlotCopy copy;
    ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(CopyPath(kSlot)), &copy, nullptr));
    EXPECT_EQ(std::memcmp(&copy.entry, &entry, sizeof entry), 0);
    EXPECT_EQ(copy.record.gender, kPlayerFree);
    EXPECT_FALSE(std::filesystem::exists(CopyPath(kOtherSlot)));
    // The copy of no player as written before the copies carried a checksum
    // (the magic, the entry, a record of zeros) keeps the player deleted too.
    std::vector<uint8_t> unchecked(kUncheckedSlotCopySize, 0);
    std::memcpy(unchecked.data(), "VM5E", 4);
    std::memcpy(unchecked.data() + 4, &entry, sizeof entry);
    for (int form = 0; form < 3; ++form) {
        const bool recordThere = form == 0;
        SCOPED_TRACE(form);
        if (form == 2) WriteFileBytes(CopyPath(kSlot), unchecked);
        if (!recordThere) std::filesystem::remove(RecordPath());
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "");
        EXPECT_EQ(capture.Take(), "");
        EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
        EXPECT_TRUE(SlotFilesExist(kPlayer, kSlot));
        EXPECT_EQ(PlayerSlotsOnDisk(kPlayer), 0);
    }
    MakePlayerAgain();
    EXPECT_EQ(gPlayers[kPlayer].slotMask, 0);
    EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, kSlot));

    // A game saved while its player is free.
    std::memset(&gPlayers[kPlayer], 0, sizeof gPlayers[kPlayer]);
    ASSERT_EQ(SavePlayerRecord(kPlayer), 1);
    FillGame(3);
    GetRosterChara(kHeroRosterIndex)->templ.gender = GENDER_MALE;  // as every game's hero is
    gGame.saveSlot = kOtherSlot;
    std::memcpy(gGame.worldSeeds, kSeeds, sizeof kSeeds);
    std::memcpy(EntryOf(kOtherSlot).seeds, kSeeds, sizeof kSeeds);
    EntryOf(kOtherSlot).difficulty = 2;
    ASSERT_EQ(SaveSlotAll(kPlayer, kOtherSlot, 0), 1);
    EXPECT_EQ(NextStart(), "");
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
}

// A copy of no player tells that a game is no one's only when it proves
// itself as far as such a copy can: whole, of the slot, with an entry empty
// or one the game writes, and a hero the game writes (or none). Sealed with
// any other value, it is no copy, and the game stays its player's.
TEST_F(LostSavesTest, ACopyOfNoPlayerProvesItselfToo) {
    MakeGame(kSlot, 1);
    SlotCopy deleted;
    ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(CopyPath(kSlot)), &deleted, nullptr));
    std::memset(&deleted.record, 0, sizeof deleted.record);
    const struct Case {
        const char* what;
        void (*change)(SlotCopy*);
        bool noOnes;
    } cases[] = {
        {"as a deletion writes it", [](SlotCopy*) {}, true},
        {"with an empty entry", [](SlotCopy* c) { std::memset(c->entry.seeds, 0xFF, sizeof c->entry.seeds); }, true},
        {"with no hero", [](SlotCopy* c) { c->hero = SlotHero{}; }, true},
        {"an entry of difficulty 9", [](SlotCopy* c) { c->entry.difficulty = 9; }, false},
        {"a hero of gender 0", [](SlotCopy* c) { c->hero.gender = 0; }, false},
        {"a hero of gender 1 with no name", [](SlotCopy* c) { c->hero = SlotHero{{}, 1}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotCopy copy = deleted;
        c.change(&copy);
        WriteFileBytes(CopyPath(kSlot), EncodeSlotCopy(copy));
        TakeSlotEvidence();  // as a start reads it
        EXPECT_EQ(SlotCopyNamesNoPlayer(kPlayer, kSlot), c.noOnes);
        EXPECT_EQ(PlayerSlotsOnDisk(kPlayer), c.noOnes ? 0 : 1 << kSlot);
    }
}

// A deletion while neither the slot's copy nor its hero could be read
// leaves a copy of no player and of no hero: one the game writes, so the
// list lost gives the slot's entry back from it, and the player stays
// deleted.
TEST_F(LostSavesTest, ADeletedPlayersCopyWithoutAHeroStillGivesTheEntry) {
    MakeGame(kSlot, 1);
    const SlotDirEntry entry = EntryOf(kSlot);
    const std::vector<uint8_t> hero = ReadFileBytes(HeroPath(kSlot));
    std::filesystem::remove(HeroPath(kSlot));
    std::filesystem::remove(CopyPath(kSlot));
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    SlotCopy copy;
    ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(CopyPath(kSlot)), &copy, nullptr));
    EXPECT_EQ(copy.hero.gender, 0);
    WriteFileBytes(HeroPath(kSlot), hero);
    std::filesystem::remove(ListPath());
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "スロット一覧が失われていたので、セーブデータから作り直しました。");
    capture.Take();
    EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &entry, sizeof entry), 0);
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_EQ(PlayerSlotsOnDisk(kPlayer), 0);
}

// Deleting a player gives away only its own games. The record names
// ゆうしゃ; slot 3's own copy names it, slot 5's another player (ふたりめ),
// so the copies disagree and slot 5 is held back. A deletion that cannot be
// written leaves the player, its record and every copy as they were, said.
// One that can marks slot 3 alone, with the record freed, in one commit;
// ふたりめ's game stays as it was, and the title's recovery then makes that
// player again from it, with its game listed.
TEST_F(LostSavesTest, DeletingAPlayerGivesAwayOnlyItsOwnGames) {
    MakeGame(kSlot, 1);
    const PlayerRecord mine = gPlayers[kPlayer];
    StoreCp932Field(gPlayers[kPlayer].name, sizeof gPlayers[kPlayer].name, "ふたりめ");
    MakeGame(kOtherSlot, 2);
    gPlayers[kPlayer] = mine;
    gPlayers[kPlayer].slotMask = (1 << kSlot) | (1 << kOtherSlot);
    ASSERT_EQ(SavePlayerRecord(kPlayer), 1);
    {
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録と合わないセーブデータは、読み込まず消さずに残してあります。");
    }
    ASSERT_TRUE(IsSlotListed(kPlayer, kSlot));
    ASSERT_TRUE(SlotHoldsUnreadableGame(kPlayer, kOtherSlot));
    const PlayerRecord before = gPlayers[kPlayer];
    const auto folder = SaveFolder();

    SetGameRoot(dir_.Path(), ROOT_READ_ONLY);
    {
        StderrCapture capture;
        EXPECT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 0);
        const std::string said = capture.Take();
        EXPECT_EQ(said.rfind("vm5: cannot delete player 2 (", 0), 0u) << said;
        EXPECT_NE(said.find("); the player stays as it was\n"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    SetGameRoot(dir_.Path());
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &before, sizeof before), 0);
    EXPECT_EQ(SaveFolder(), folder) << "nothing marked, nothing freed";

    const std::vector<uint8_t> strangers = ReadFileBytes(CopyPath(kOtherSlot));
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_EQ(ReadFileBytes(RecordPath()), std::vector<uint8_t>(sizeof(PlayerRecord), 0));
    EXPECT_TRUE(SlotCopyNamesNoPlayer(kPlayer, kSlot));
    EXPECT_EQ(ReadFileBytes(CopyPath(kOtherSlot)), strangers);
    // No line calls the record the deletion wrote lost.
    StderrCapture capture;
    EXPECT_EQ(RecoverLostGames(), "プレイヤー２の欄に残っていた別のプレイヤーのゲームから、そのプレイヤーを作り直しました。");
    EXPECT_EQ(capture.Take(), "vm5: the deletion of player 2 emptied its record " + RecordPath() +
                                  ", and slot 5 of player 2 holds a game whose own copy of the record names another "
                                  "player: that player is made again from it\n");
    EXPECT_STREQ(gPlayers[kPlayer].name, "ふたりめ");
    EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
    EXPECT_FALSE(IsSlotListed(kPlayer, kSlot));
    EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, kSlot)) << "ゆうしゃ's game is no one's now";
    EXPECT_EQ(NextStart(), "");
}

// The player's slot 3 held back (its own copy damaged and its list entry
// erased: nothing tells whose game it is) and slot 5 listed: a deletion
// takes both, as the player saw both under it. Nothing of the player is
// left for the next start to make again (not from slot 3's hero), no line
// calls its record lost, and the next start finds nothing.
TEST_F(LostSavesTest, ADeletionTakesEveryGameThePlayerSawUnderIt) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    std::vector<uint8_t> copy = ReadFileBytes(CopyPath(kSlot));
    copy[30] ^= 0x04;
    WriteFileBytes(CopyPath(kSlot), copy);
    ClearSlotDirEntry(kPlayer, kSlot);
    ASSERT_EQ(WriteSlotDirectory(), 1);
    {
        StderrCapture capture;
        NextStart();
    }
    ASSERT_TRUE(SlotHoldsUnreadableGame(kPlayer, kSlot));
    ASSERT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
    StderrCapture capture;
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    EXPECT_EQ(RecoverLostGames(), "");
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_TRUE(SlotCopyNamesNoPlayer(kPlayer, kSlot));
    EXPECT_TRUE(SlotCopyNamesNoPlayer(kPlayer, kOtherSlot));
    EXPECT_EQ(PlayerSlotsOnDisk(kPlayer), 0);
    EXPECT_EQ(NextStart(), "");
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_EQ(ReadFileBytes(RecordPath()), std::vector<uint8_t>(sizeof(PlayerRecord), 0));
}

// A deletion leaves the list's entry of its game as it was, and its mark in
// the slot's own copy. A player made in the entry afterwards (female ミラ,
// male タロウ; the deleted game's hero is the male レオン), and then the mark
// damaged (a bit flipped): the deleted game is never listed under the new
// player, nor taken into its record: nothing that proves itself tells whose
// it is, so it is held back, said in one line; and it goes with that player
// in turn when the player is deleted.
TEST_F(LostSavesTest, WhatADeletionLeftCountsForNoLaterPlayer) {
    MakeGame(kSlot, 1);
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    std::map<std::string, std::vector<uint8_t>> saved;
    for (const auto& [name, state] : SaveFolder()) saved[name] = state.bytes;
    DamageTable table(dir_.Path() + "/players", saved);
    const struct Case {
        const char* name;
        uint8_t gender;
        std::string screen;
        std::string said;
    } cases[] = {
        {"ミラ", kPlayerFemale, "プレイヤー２の記録と合わないセーブデータは、読み込まず消さずに残してあります。",
         "vm5: the hero of slot 3 of player 2 is not of the gender the player record {record} holds, and no copy of "
         "the record proves its player: that game is not loaded, and not written over by a new game\n"},
        {"タロウ", kPlayerMale, "",
         "vm5: slot 3 of player 2 cannot be loaded: neither its own copy of the record, nor its hero, nor its entry in "
         "the slot list shows whose game it is; its files {slot}* are left as they are, and no new game is made over "
         "them\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.Begin("player" + std::to_string(n++));
        std::string screen, said;
        table.Start(&screen, &said);
        ASSERT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
        // Made at the title: the games on disk that are no one's are not its.
        PlayerRecord& made = gPlayers[kPlayer];
        StoreCp932Field(made.name, sizeof made.name, c.name);
        made.gender = c.gender;
        made.slotMask = PlayerSlotsOnDisk(kPlayer);
        ASSERT_EQ(made.slotMask, 0);
        ASSERT_EQ(SavePlayerRecord(kPlayer), 1);
        const std::vector<uint8_t> record = ReadFileBytes(table.Record());
        std::vector<uint8_t> mark = ReadFileBytes(table.Copy(kSlot));
        mark[40] ^= 0x01;
        WriteFileBytes(table.Copy(kSlot), mark);

        EXPECT_EQ(table.Start(&screen, &said), std::set<std::string>());
        EXPECT_EQ(screen, c.screen);
        EXPECT_EQ(said, table.Expand(c.said, ""));
        EXPECT_FALSE(IsSlotListed(kPlayer, kSlot));
        EXPECT_TRUE(SlotHoldsUnreadableGame(kPlayer, kSlot));
        EXPECT_EQ(ReadFileBytes(table.Record()), record) << "the slot is not taken into the record";

        ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
        EXPECT_TRUE(SlotCopyNamesNoPlayer(kPlayer, kSlot));
        table.Start(&screen, &said);
        EXPECT_EQ(screen, "");
        EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    }
    SetGameRoot(dir_.Path());
}

// A deletion takes a game held back whose own copy proves nothing (a bit
// flipped), whose hero is the player (ゆうしゃ) and whose entry in the list
// is another game's. Its mark tells of the game it stands beside: it keeps
// no entry of that other game, so it proves the game no one's. A player made
// next in the entry, of the hero's very name and gender, gets the game
// neither in its mask nor in its rows.
TEST_F(LostSavesTest, ADeletionsMarkKeepsNoEntryOfAnotherGame) {
    MakeGame(kSlot, 1);
    CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    StoreCp932Field(hero->personalName, sizeof hero->personalName, "ゆうしゃ");
    ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
    std::vector<uint8_t> copy = ReadFileBytes(CopyPath(kSlot));
    copy[30] ^= 0x04;
    WriteFileBytes(CopyPath(kSlot), copy);
    std::memcpy(EntryOf(kSlot).seeds, "\1\2\3\4\5", 5);
    ASSERT_EQ(WriteSlotDirectory(), 1);
    {
        StderrCapture capture;
        NextStart();
    }
    ASSERT_EQ(ClaimOfSlot(kPlayer, kSlot), SLOT_CLAIM_PLAYERS);
    ASSERT_TRUE(SlotHoldsUnreadableGame(kPlayer, kSlot));
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    EXPECT_TRUE(SlotCopyNamesNoPlayer(kPlayer, kSlot));

    // Made at the title: the slots as their files tell it now.
    TakeSlotEvidence();
    PlayerRecord& made = gPlayers[kPlayer];
    StoreCp932Field(made.name, sizeof made.name, "ゆうしゃ");
    made.gender = kPlayerMale;
    made.slotMask = PlayerSlotsOnDisk(kPlayer);
    EXPECT_EQ(made.slotMask, 0);
    ASSERT_EQ(SavePlayerRecord(kPlayer), 1);
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "");
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(gPlayers[kPlayer].slotMask, 0);
    EXPECT_FALSE(IsSlotListed(kPlayer, kSlot));
    EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, kSlot)) << "its row shows a free slot";
}

// Player 2's games in slots 1, 3 and 5, the own copy of each proving itself:
// slot 1's names the player (ゆうしゃ), slot 3's ふたりめ, slot 5's さんにんめ.
// A player made again from the copies, once the record is lost or once a
// deletion took slot 1, is the lowest slot's player: its mask holds only the
// slots whose copies name it, and its line names only those; the third
// player's game is held back, said in a line of its own.
TEST_F(LostSavesTest, APlayerMadeAgainTakesOnlyTheGamesWhoseCopiesNameIt) {
    MakeGame(0, 1);
    const PlayerRecord first = gPlayers[kPlayer];
    StoreCp932Field(gPlayers[kPlayer].name, sizeof gPlayers[kPlayer].name, "ふたりめ");
    MakeGame(kSlot, 2);
    StoreCp932Field(gPlayers[kPlayer].name, sizeof gPlayers[kPlayer].name, "さんにんめ");
    MakeGame(kOtherSlot, 3);
    gPlayers[kPlayer] = first;
    gPlayers[kPlayer].slotMask = 1 | 1 << kSlot | 1 << kOtherSlot;
    ASSERT_EQ(SavePlayerRecord(kPlayer), 1);
    std::map<std::string, std::vector<uint8_t>> saved;
    for (const auto& [name, state] : SaveFolder()) saved[name] = state.bytes;
    DamageTable table(dir_.Path() + "/made", saved);
    const std::string held = "プレイヤー２の記録と合わないセーブデータは、読み込まず消さずに残してあります。";
    const struct Case {
        const char* what;
        bool deleted;  // else the record lost
        const char* name;
        int slot;  // the one game of the player made
        std::string screen;
        std::string said;
    } cases[] = {
        {"the record lost", false, "ゆうしゃ", 0,
         "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。\n" + held,
         "vm5: the player record {record} was missing while slots 1, 3 and 5 of player 2 are saved: the player is made "
         "again from the slots' own copies of the record\n"
         "vm5: the own copies of slots 3 and 5 of player 2 name another player than the player record {record} does: "
         "those games are not loaded, and not written over by a new game, while the record and the copies disagree\n"},
        {"the player deleted", true, "ふたりめ", kSlot,
         "プレイヤー２の欄に残っていた別のプレイヤーのゲームから、そのプレイヤーを作り直しました。\n" + held,
         "vm5: the deletion of player 2 emptied its record {record}, and slot 3 of player 2 holds a game whose own copy "
         "of the record names another player: that player is made again from it\n"
         "vm5: the own copy of slot 5 of player 2 names another player than the player record {record} does: that "
         "game is not loaded, and not written over by a new game, while the record and the copies disagree\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.Begin("case" + std::to_string(n++));
        std::string screen, said;
        if (c.deleted) {
            table.Start(&screen, &said);
            ASSERT_EQ(screen, held);
            StderrCapture capture;
            ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
            screen = RecoverEntryAfterDeletion(kPlayer);
            said = capture.Take();
        } else {
            std::filesystem::remove(table.Record());
            table.Start(&screen, &said);
        }
        EXPECT_EQ(screen, c.screen);
        EXPECT_EQ(said, table.Expand(c.said, ""));
        EXPECT_STREQ(gPlayers[kPlayer].name, c.name);
        EXPECT_EQ(gPlayers[kPlayer].slotMask, 1 << c.slot);
        EXPECT_EQ(ReadFileBytes(table.Record()), Bytes(gPlayers[kPlayer]));
        EXPECT_TRUE(IsSlotListed(kPlayer, c.slot));
        EXPECT_TRUE(SlotHoldsUnreadableGame(kPlayer, kOtherSlot));
    }
    SetGameRoot(dir_.Path());
}

// A deletion decided but not put wholly in place: the rename of slot 5's
// marked copy fails (a folder stands where it goes, once the commit record
// is in place). The deletion stands: said in one line; the title's recovery
// in the same run holds the player as deleted (with no second line) and
// writes nothing of its own, its record file stays as the commit left it,
// and neither the title nor the command line makes a player in the entry. A
// start while the rename still fails holds it so (one line); once it can be
// done, a start finishes the deletion: the player free, its games no one's.
// A folder put where a member of a commit goes once its record stands:
// the commit is decided, and that member's rename fails.
namespace decided_rename {
std::string gRecord, gInTheWay;
void PutFolderOnceDecided(int) {
    if (gInTheWay.empty() || !IsCommitPending(gRecord)) return;
    std::filesystem::remove(gInTheWay);
    std::filesystem::create_directories(gInTheWay + "/inside");
    gInTheWay.clear();
}
}  // namespace decided_rename

namespace deletion_rename {
std::string gInTheWay;
void PutFolderInTheWay(int step) {
    if (step != 6) return;  // the commit record is in place
    std::filesystem::remove(gInTheWay);
    std::filesystem::create_directories(gInTheWay + "/inside");
}
}  // namespace deletion_rename

TEST_F(LostSavesTest, ADeletionDecidedButNotFinishedStaysDeleted) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    const std::vector<uint8_t> record = ReadFileBytes(RecordPath());
    deletion_rename::gInTheWay = CopyPath(kOtherSlot);
    SetCommitStepHook(deletion_rename::PutFolderInTheWay);
    {
        StderrCapture capture;
        EXPECT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
        SetCommitStepHook(nullptr);
        EXPECT_EQ(capture.Take(), "vm5: deleted player 2, but cannot put " + CopyPath(kOtherSlot) +
                                      " in place: Is a directory: the deletion is finished by a later start or save; "
                                      "until then the player stays deleted, and no player is made in its entry\n");
    }
    EXPECT_TRUE(IsPlayerDeletionPending(kPlayer));
    const auto folder = SaveFolder();
    {
        StderrCapture capture;
        EXPECT_EQ(RecoverLostGames(), "プレイヤー２の削除が書き込み途中のため、その欄には新しいプレイヤーを作れません。");
        EXPECT_EQ(capture.Take(), "") << "the deletion has said it";
    }
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_EQ(SaveFolder(), folder) << "nothing of the deletion's files is written as if it were not decided";
    EXPECT_EQ(ReadFileBytes(RecordPath()), record) << "its rename comes last";
    // A later start, the rename still failing: one line, with why.
    const std::string pending = "player 2 is deleted, but its deletion is not finished (" +
                                OnDisk("save/vel1c01commit") + " stands: cannot put " + CopyPath(kOtherSlot) +
                                " in place: Is a directory)";
    {
        StderrCapture capture;
        EXPECT_EQ(CommandLineStart(kPlayer, 0),
                  pending + ": no new game is made in its entry until a later start finishes it");
        EXPECT_EQ(capture.Take(), "") << "the refusal is the command line's one line";
    }
    {
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の削除が書き込み途中のため、その欄には新しいプレイヤーを作れません。");
        EXPECT_EQ(capture.Take(), "vm5: " + pending +
                                      ": the player stays deleted, and no player is made in its entry until a later "
                                      "start or save finishes it\n");
    }
    EXPECT_EQ(SaveFolder(), folder);
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    // And once it can be done.
    std::filesystem::remove_all(CopyPath(kOtherSlot));
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "");
    EXPECT_EQ(capture.Take(), "");
    EXPECT_FALSE(IsPlayerDeletionPending(kPlayer));
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_EQ(ReadFileBytes(RecordPath()), std::vector<uint8_t>(sizeof(PlayerRecord), 0));
    EXPECT_EQ(PlayerSlotsOnDisk(kPlayer), 0);
}

// A record that could not be read at the start (its gender byte 1) is kept
// aside and the player made again from the copies; slot 5 holds a game
// whose copy names another player. Deleting the player in the same run: the
// title's recovery says nothing of the damage the start found (the file is
// the deletion's whole empty record by then), keeps nothing aside, and
// makes the other player again from slot 5, said as that.
TEST_F(LostSavesTest, AfterADeletionNoLineRepeatsTheStartsDamage) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    SlotCopy stranger;
    ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(CopyPath(kOtherSlot)), &stranger, nullptr));
    StoreCp932Field(stranger.record.name, sizeof stranger.record.name, "ふたりめ");
    WriteFileBytes(CopyPath(kOtherSlot), EncodeSlotCopy(stranger));
    std::vector<uint8_t> damaged = ReadFileBytes(RecordPath());
    damaged[21] = 1;
    WriteFileBytes(RecordPath(), damaged);
    {
        StderrCapture capture;
        NextStart();
    }
    ASSERT_STREQ(gPlayers[kPlayer].name, "ゆうしゃ");
    ASSERT_EQ(ReadFileBytes(RecordPath() + ".bad"), damaged);
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    StderrCapture capture;
    EXPECT_EQ(RecoverLostGames(), "プレイヤー２の欄に残っていた別のプレイヤーのゲームから、そのプレイヤーを作り直しました。");
    EXPECT_EQ(capture.Take(), "vm5: the deletion of player 2 emptied its record " + RecordPath() +
                                  ", and slot 5 of player 2 holds a game whose own copy of the record names another "
                                  "player: that player is made again from it\n");
    EXPECT_FALSE(std::filesystem::exists(RecordPath() + ".bad2"));
    EXPECT_STREQ(gPlayers[kPlayer].name, "ふたりめ");
    EXPECT_EQ(ReadFileBytes(RecordPath()), Bytes(gPlayers[kPlayer]));
    // With no other player's game left, nothing is said at all.
    StderrCapture again;
    ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
    EXPECT_EQ(RecoverLostGames(), "");
    EXPECT_EQ(again.Take(), "");
}

// What a first save that never finished left (its commit record damaged and
// kept aside, the slot's files neither the old set nor the new one) is no
// one's game: the record still names the new game's prologue, which only a
// first save carries, and the slot is free for a new game. A damaged record
// of a later save leaves the slot held back: it held a game before.
TEST_F(LostSavesTest, WhatAFirstSaveThatNeverFinishedLeftIsNoOnes) {
    MakeGame(kSlot, 1);
    // The first parts put in place, the others never.
    FillGame(2);
    gGame.saveSlot = kOtherSlot;
    for (const char* part : {"01c", "02c", "03c", "04c", "05c"}) {
        ByteWriter out;
        for (const SlotPart& slotPart : kSlotParts)
            if (std::string(slotPart.suffix) == part) slotPart.write(&out);
        WriteFileBytes(OnDisk("save/" + SlotFileName(kPlayer, kOtherSlot, part)), out.Bytes());
    }
    auto damagedRecord = [](bool firstSave) {
        std::vector<std::string> names;
        for (const SlotPart& part : kSlotParts) names.push_back(SlotFileName(kPlayer, kOtherSlot, part.suffix));
        names.push_back("vel10000c");
        if (firstSave) names.push_back(SlotFileName(kPlayer, kOtherSlot, "19c"));
        names.push_back(SlotFileName(kPlayer, kOtherSlot, kSlotCopySuffix));
        ByteWriter out;
        out.WriteU32(0x53354D56 ^ 0x100);  // the magic damaged
        out.WriteU16(static_cast<uint16_t>(names.size()));
        for (const std::string& name : names) {
            out.WriteU8(static_cast<uint8_t>(name.size()));
            out.WriteBytes(name.data(), name.size());
        }
        return out.Bytes();
    };
    const std::string aside = OnDisk("save/" + SlotFileName(kPlayer, kOtherSlot, "commit") + ".bad");
    for (bool firstSave : {true, false}) {
        SCOPED_TRACE(firstSave ? "a first save" : "a later save");
        WriteFileBytes(aside, damagedRecord(firstSave));
        StderrCapture capture;
        NextStart();
        capture.Take();
        EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
        EXPECT_FALSE(IsSlotListed(kPlayer, kOtherSlot));
        EXPECT_EQ(SlotHoldsUnfinishedFirstSave(kPlayer, kOtherSlot), firstSave);
        EXPECT_EQ(SlotHoldsUnreadableGame(kPlayer, kOtherSlot), !firstSave);
        EXPECT_EQ(CommandLineStart(kPlayer, kOtherSlot).empty(), firstSave);
        capture.Take();
    }
}

// The record lost (missing, all zeros, a folder, of no gender) with the
// slots' copies of it (saved before the copies were, or lost with it:
// missing, damaged, folders, or copies of another game): the player is made
// again from the hero of its first slot, by name and gender, with both its
// games; what only the record held starts again, and the screen says so.
// The next save puts every copy back, a folder there moved aside.
TEST_F(LostSavesTest, ALostRecordWithoutCopiesIsMadeAgainFromTheHero) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    PlayerRecord expected;
    std::memset(&expected, 0, sizeof expected);
    StoreCp932Field(expected.name, sizeof expected.name, "レオン");
    expected.gender = kPlayerMale;
    expected.slotMask = (1 << kSlot) | (1 << kOtherSlot);
    using Damage = void (*)(const std::string& path);
    const Damage remove = [](const std::string& path) { std::filesystem::remove(path); };
    struct Case {
        const char* what;
        Damage record;
        Damage copy;
        const char* found;
        std::string aside;  // where a record that could not be read is kept
    } cases[] = {
        {"missing, no copies", remove, remove, "was missing", ""},
        {"all zeros, damaged copies",
         [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>(460, 0)); },
         [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>(kSlotCopySize, 0x56)); }, "was empty",
         ""},
        {"a folder, folders for copies", PutFolderAt, PutFolderAt, "was a folder, not a file", ""},
        {"of no gender, copies of another game",
         [](const std::string& path) {
             std::vector<uint8_t> bytes = ReadFileBytes(path);
             bytes[21] = 7;
             WriteFileBytes(path, bytes);
         },
         [](const std::string& path) {
             SlotCopy copy;
             ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(path), &copy, nullptr));
             copy.entry.seeds[0] = 99;
             WriteFileBytes(path, EncodeSlotCopy(copy));
         },
         "could not be read (its gender byte is 7, not 0, 2 or 3)", RecordPath() + ".bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.record(RecordPath());
        c.copy(CopyPath(kSlot));
        c.copy(CopyPath(kOtherSlot));
        StderrCapture capture;
        EXPECT_EQ(NextStart(),
                  "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。クリア記録は０からです。");
        const std::string said = capture.Take();
        EXPECT_NE(said.find("vm5: the player record " + RecordPath() + " " + c.found +
                            " while slots 3 and 5 of player 2 are saved, with no usable copy of the record: " +
                            (c.aside.empty() ? "" : "it is kept as " + c.aside + ", and ") +
                            "the player is made again from the hero of slot 3 (name and gender); the endings reached, "
                            "events done, weapon records and mastery start again\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &expected, sizeof expected), 0);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&expected);
        EXPECT_EQ(ReadFileBytes(RecordPath()), std::vector<uint8_t>(bytes, bytes + sizeof expected));
        EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
        EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
        EXPECT_EQ(NextStart(), "");
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &expected, sizeof expected), 0);

        // The games go on: their saves write the copies again.
        StderrCapture quiet;
        for (int slot : {kSlot, kOtherSlot}) {
            ResetGame();
            ASSERT_EQ(LoadSlotAll(kPlayer, slot), 1);
            ASSERT_EQ(SaveSlotAll(kPlayer, slot, 0), 1);
            SlotCopy copy;
            EXPECT_TRUE(ReadSlotCopy(kPlayer, slot, &copy, nullptr));
        }
    }
    EXPECT_TRUE(std::filesystem::exists(CopyPath(kSlot) + ".folder/inside"));
    EXPECT_TRUE(std::filesystem::exists(RecordPath() + ".folder/inside"));
}

// One slot with its copy and one saved before the copies were: the player
// comes back from the copy, whole, and the other game is its own too.
TEST_F(LostSavesTest, ASlotWithoutACopyStaysThePlayersBesideOneWithIt) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    std::filesystem::remove(CopyPath(kOtherSlot));
    std::filesystem::remove(RecordPath());
    SlotCopy copy;
    ASSERT_TRUE(ReadSlotCopy(kPlayer, kSlot, &copy, nullptr));
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。");
    PlayerRecord expected = copy.record;
    expected.slotMask = (1 << kSlot) | (1 << kOtherSlot);
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &expected, sizeof expected), 0);
    EXPECT_TRUE(IsSlotListed(kPlayer, kOtherSlot));
}

// The record and the copies lost, and no hero to be read either (its part
// missing, cut short, not a roster, a hero of no gender or with no name):
// said, the player stays free, and a player made again in the entry takes
// the game as one that cannot be loaded: never free, never loaded.
TEST_F(LostSavesTest, ALostRecordWhoseHeroCannotBeReadKeepsItsGame) {
    MakeGame(kSlot, 1);
    const std::vector<uint8_t> hero = ReadFileBytes(HeroPath(kSlot));
    ASSERT_EQ(hero.size(), 8 + kRosterByteSize);
    auto patched = [&hero](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = hero;
        bytes[at] = value;
        return bytes;
    };
    constexpr size_t kHero = 8 + offsetof(RosterEntry, chara);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty: the part is missing
        std::string why;
        bool loads;
    } cases[] = {
        {"missing", {}, "missing", false},
        {"cut short", std::vector<uint8_t>(hero.begin(), hero.end() - 1), "20671 bytes, 20672 expected", false},
        {"not a roster", patched(4, 0), "not a roster of 41 entries", false},
        {"a hero of no gender", patched(kHero + offsetof(CharaRecord, templ) + offsetof(CharaTemplate, gender), 1),
         "its hero is neither male nor female", true},
        {"a hero with no name", patched(kHero + offsetof(CharaRecord, personalName), 0), "its hero has no name",
         true},
        {"a hero whose name is no name", patched(kHero + offsetof(CharaRecord, personalName), 0xFF),
         "its hero's name is not whole characters", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(&gPlayers[kPlayer], 0, sizeof gPlayers[kPlayer]);
        std::filesystem::remove(RecordPath());
        std::filesystem::remove(CopyPath(kSlot));
        std::filesystem::remove(HeroPath(kSlot));
        if (!c.bytes.empty()) WriteFileBytes(HeroPath(kSlot), c.bytes);
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録が失われました。作り直せないゲームも消さずに残してあります。");
        EXPECT_EQ(capture.Take(), "vm5: the player record " + RecordPath() +
                                      " was missing while slot 3 of player 2 is saved, and neither a copy of the "
                                      "record nor a hero can be read in them (" + HeroPath(kSlot) + ": " + c.why +
                                      "): the player stays free, and those games are not loaded and not written over "
                                      "by a new game, also for a player made again there\n");
        EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
        EXPECT_FALSE(std::filesystem::exists(RecordPath()));

        MakePlayerAgain();
        EXPECT_EQ(gPlayers[kPlayer].slotMask, 1 << kSlot);
        EXPECT_EQ(NextStart(), "");
        // Shown as a game that cannot be read, or listed with its entry
        // (a load of it then says what it finds); either way never free.
        EXPECT_NE(IsSlotListed(kPlayer, kSlot), SlotHoldsUnreadableGame(kPlayer, kSlot));
        EXPECT_EQ(SlotHoldsUnreadableGame(kPlayer, kSlot), c.bytes.empty());
        EXPECT_FALSE(SlotHoldsUnreadableGame(kPlayer, kOtherSlot));
        ResetGame();
        StderrCapture quiet;
        EXPECT_EQ(LoadSlotAll(kPlayer, kSlot), c.loads ? 1 : 0);
    }
}

// A folder standing where the slot's copy or its player's record goes would
// fail every save of the slot: the save moves it aside, with what it holds,
// and writes both.
TEST_F(LostSavesTest, FoldersWhereTheCopyAndTheRecordGoDoNotStopASave) {
    MakeGame(kSlot, 1);
    for (const std::string& path : {CopyPath(kSlot), RecordPath()}) PutFolderAt(path);
    StderrCapture capture;
    ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
    EXPECT_EQ(capture.Take(), "vm5: moved the folder " + RecordPath() + " aside as " + RecordPath() +
                                  ".folder: a save writes its file there\n"
                                  "vm5: moved the folder " + CopyPath(kSlot) + " aside as " + CopyPath(kSlot) +
                                  ".folder: a save writes its file there\n");
    SlotCopy copy;
    EXPECT_TRUE(ReadSlotCopy(kPlayer, kSlot, &copy, nullptr));
    EXPECT_EQ(ReadFileBytes(RecordPath()).size(), sizeof(PlayerRecord));
    EXPECT_TRUE(std::filesystem::exists(CopyPath(kSlot) + ".folder/inside"));
    EXPECT_TRUE(std::filesystem::exists(RecordPath() + ".folder/inside"));
}

// A copy cut to 528 bytes has the size of a copy written before copies
// carried a checksum, and where that layout held the player's gender it holds
// a byte of the name's NUL padding: yet it is no copy of a deleted player.
// With the record lost, the games stay the player's: one copy cut, the
// player comes back from the other slot's copy with both games; both cut,
// from the hero with both; the list lost too, both games show as games that
// cannot be read, kept from a new game. Never free.
TEST_F(LostSavesTest, ACopyCutToTheOldLayoutsSizeHidesNoGame) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    const std::vector<uint8_t> list = ReadFileBytes(ListPath());
    const std::vector<uint8_t> copies[] = {ReadFileBytes(CopyPath(kSlot)), ReadFileBytes(CopyPath(kOtherSlot))};
    const PlayerRecord made = gPlayers[kPlayer];
    const uint16_t both = (1 << kSlot) | (1 << kOtherSlot);
    const struct Case {
        const char* what;
        bool otherCut;
        bool listLost;
        const char* shown;
    } cases[] = {
        {"one copy cut", false, false, "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。"},
        {"both copies cut", true, false,
         "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。クリア記録は０からです。"},
        {"both cut and the list lost", true, true,
         "スロット一覧とプレイヤー２の記録が失われました。作り直せないゲームも消さずに残してあります。"
         "クリア記録は０からです。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(ListPath(), list);
        WriteFileBytes(CopyPath(kOtherSlot), copies[1]);
        auto cut = [](const std::vector<uint8_t>& copy) {
            return std::vector<uint8_t>(copy.begin(), copy.begin() + kUncheckedSlotCopySize);
        };
        WriteFileBytes(CopyPath(kSlot), cut(copies[0]));
        if (c.otherCut) WriteFileBytes(CopyPath(kOtherSlot), cut(copies[1]));
        if (c.listLost) std::filesystem::remove(ListPath());
        std::filesystem::remove(RecordPath());
        StderrCapture capture;
        EXPECT_EQ(NextStart(), c.shown);
        const std::string said = capture.Take();
        if (c.listLost) {
            EXPECT_NE(said.find(CopyPath(kSlot) + ": 528 bytes, 556 expected"), std::string::npos) << said;
        }
        EXPECT_EQ(PlayerSlotsOnDisk(kPlayer), both);
        EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerMale);
        EXPECT_EQ(static_cast<uint16_t>(gPlayers[kPlayer].slotMask), both);
        if (!c.otherCut) {  // as the other slot's copy holds it: no mastery of the slot's own
            PlayerRecord expected = made;
            expected.slotMastery[kSlot] = 0;
            EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &expected, sizeof expected), 0);
        }
        for (int slot : {kSlot, kOtherSlot}) {
            EXPECT_NE(IsSlotListed(kPlayer, slot), SlotHoldsUnreadableGame(kPlayer, slot)) << "never free";
            EXPECT_EQ(SlotHoldsUnreadableGame(kPlayer, slot), c.listLost) << "no new game over it";
        }
    }
}

// The record from several copies: the first player's name and gender, its
// counters at their highest; a copy of another player, or of no player,
// gives nothing.
TEST_F(LostSavesTest, CopiesMergeIntoOnePlayer) {
    SlotCopy copies[3] = {};
    for (SlotCopy& copy : copies) {
        StoreCp932Field(copy.record.name, sizeof copy.record.name, "ゆうしゃ");
        copy.record.gender = kPlayerMale;
    }
    copies[0].record.endings[1] = 3;
    copies[0].record.eventsDone[2] = 0x01;
    copies[0].record.weaponUses[1][7] = 9;
    copies[0].record.slotMastery[0] = 0x10;
    copies[0].record.slotMastery[5] = 0x77;  // another slot's: not taken from this copy
    copies[1].record.endings[1] = 2;
    copies[1].record.eventsDone[2] = 0x02;
    copies[1].record.weaponUses[1][7] = 12;
    copies[1].record.mastery = 0x4;
    copies[1].record.slotMastery[3] = 0x20;
    StoreCp932Field(copies[2].record.name, sizeof copies[2].record.name, "ほかのひと");
    copies[2].record.endings[1] = 99;
    const SlotCopy* given[kSlotsPerPlayer] = {&copies[0], nullptr, nullptr, &copies[1], nullptr, &copies[2]};
    PlayerRecord merged;
    ASSERT_TRUE(MergePlayerRecordCopies(given, &merged));
    EXPECT_STREQ(merged.name, "ゆうしゃ");
    EXPECT_EQ(merged.gender, kPlayerMale);
    EXPECT_EQ(merged.endings[1], 3);
    EXPECT_EQ(merged.eventsDone[2], 0x03);
    EXPECT_EQ(merged.weaponUses[1][7], 12);
    EXPECT_EQ(merged.mastery, 0x4);
    EXPECT_EQ(merged.slotMastery[0], 0x10);
    EXPECT_EQ(merged.slotMastery[3], 0x20);
    EXPECT_EQ(merged.slotMastery[5], 0);
    EXPECT_EQ(merged.slotMask, (1 << 0) | (1 << 3));

    const SlotCopy* none[kSlotsPerPlayer] = {};
    EXPECT_FALSE(MergePlayerRecordCopies(none, &merged));
    SlotCopy nobody{};
    const SlotCopy* freeOnly[kSlotsPerPlayer] = {&nobody};
    EXPECT_FALSE(MergePlayerRecordCopies(freeOnly, &merged));
}

// The list and the record lost in a save folder that cannot be written
// (full, or read only): both are rebuilt in memory and the game goes on with
// them, but the title does not say they were made again on disk: it says
// what was rebuilt and that it could not be written, so it holds for this
// run only. Nothing is written, each failure is said on standard error. A
// damaged record that cannot be kept aside is not silently passed over.
TEST_F(LostSavesTest, WhatIsRebuiltButCannotBeWrittenIsSaid) {
    MakeGame(kSlot, 1);
    const SlotDirEntry saved = EntryOf(kSlot);
    const PlayerRecord made = gPlayers[kPlayer];
    std::filesystem::remove(ListPath());
    std::filesystem::remove(RecordPath());
    SetGameRoot(dir_.Path(), ROOT_READ_ONLY);
    StderrCapture capture;
    EXPECT_EQ(NextStart(), "スロット一覧とプレイヤー２の記録が失われていたので、セーブデータから作り直しました。\n"
                           "スロット一覧とプレイヤー２の記録は書き込めなかったため、今回の起動中だけ有効です。");
    const std::string said = capture.Take();
    SetGameRoot(dir_.Path());
    for (const std::string& path : {RecordPath(), ListPath()})
        EXPECT_NE(said.find("vm5: cannot save " + path + " (cannot make its folder: Read-only file system)"),
                  std::string::npos)
            << said;
    EXPECT_FALSE(std::filesystem::exists(ListPath()));
    EXPECT_FALSE(std::filesystem::exists(RecordPath()));
    EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &saved, sizeof saved), 0);
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);

}

// The ending counts what it earns in the save that clears the slot, so the
// slot's own copy of the record holds it: a record lost right after the
// ending (missing, cut short) is made again with that ending and the weapon
// mastery it gave. Worked by hand: the player's endings are 1, 0, 0 and its
// mastery weapon type 1 (MakeGame); the slot's game is hard; of its weapon
// uses, type 7 has reached 100, type 8 only 99, type 4 71.
TEST_F(LostSavesTest, ARecordLostRightAfterAnEndingIsMadeAgainWithIt) {
    MakeGame(kSlot, 1);
    gPlayers[kPlayer].weaponUses[kSlot][7] = 100;
    gPlayers[kPlayer].weaponUses[kSlot][8] = 99;
    PlayerRecord expected = gPlayers[kPlayer];
    expected.endings[2] = 1;
    expected.mastery = 1 << 1 | 1 << 7;
    std::string failure;
    ASSERT_EQ(SaveCompletedScenario(&failure), 1);
    ASSERT_EQ(std::memcmp(&gPlayers[kPlayer], &expected, sizeof expected), 0);
    const struct Case {
        const char* what;
        void (*damage)(const std::string& path);
        std::string said;
    } cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); }, "was missing"},
        {"cut short", [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>(100, 2)); },
         "could not be read (100 bytes, 460 expected)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(RecordPath());
        StderrCapture capture;
        EXPECT_EQ(NextStart(), "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。");
        EXPECT_NE(capture.Take().find("vm5: the player record " + RecordPath() + " " + c.said), std::string::npos);
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &expected, sizeof expected), 0);
        EXPECT_EQ(ReadFileBytes(RecordPath()), Bytes(expected));
    }
}

// The ending's save decided (its commit record stands) but not wholly put
// in place: a rename fails, here the slot's own copy's (a folder took its
// place, as a file immutable or busy would stop it). It is a save: said as
// saved, with what the next start finishes; the ending counted once, the
// entry cleared and the endings reached marked in memory as in the commit,
// and a list written meanwhile carries the cleared entry. Once the folder
// is gone, the next start finishes the commit: the slot is cleared and not
// loadable, the record and the slot's copy hold the one ending, and the
// endings reached (which unlock the new-game options) hold hard's, read
// from the file the commit wrote.
TEST_F(LostSavesTest, AnEndingsSaveDecidedButNotWhollyInPlaceIsASave) {
    MakeGame(kSlot, 1);  // hard
    ASSERT_EQ(gPlayers[kPlayer].endings[2], 0);
    std::memset(gEndingFlags, 0, sizeof gEndingFlags);
    decided_rename::gRecord = SlotFileName(kPlayer, kSlot, "commit");
    decided_rename::gInTheWay = CopyPath(kSlot);
    SetCommitStepHook(decided_rename::PutFolderOnceDecided);
    std::string failure;
    {
        StderrCapture capture;
        EXPECT_EQ(SaveCompletedScenario(&failure), 1);
        SetCommitStepHook(nullptr);
        EXPECT_EQ(capture.Take(), "vm5: saved " + OnDisk("save/vel10102*") + ", but cannot put " + CopyPath(kSlot) +
                                      " in place: Is a directory; the save is finished at the next start\n");
    }
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(IsCommitPending(SlotFileName(kPlayer, kSlot, "commit")));
    EXPECT_EQ(EntryOf(kSlot).cleared, 1);
    EXPECT_EQ(gPlayers[kPlayer].endings[2], 1);
    EXPECT_EQ(gEndingFlags[2], 1);
    const PlayerRecord counted = gPlayers[kPlayer];
    ASSERT_EQ(WriteSlotDirectory(), 1);  // as the shut-down writes it

    std::filesystem::remove_all(CopyPath(kSlot));
    StderrCapture capture;
    NextStart();
    EXPECT_FALSE(IsCommitPending(SlotFileName(kPlayer, kSlot, "commit")));
    EXPECT_EQ(EntryOf(kSlot).cleared, 1);
    EXPECT_EQ(gPlayers[kPlayer].endings[2], 1);
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &counted, sizeof counted), 0);
    SlotCopy copy;
    ASSERT_TRUE(ReadSlotCopy(kPlayer, kSlot, &copy, nullptr));
    EXPECT_EQ(copy.entry.cleared, 1);
    EXPECT_EQ(copy.record.endings[2], 1);
    std::memset(gEndingFlags, 0, sizeof gEndingFlags);
    ASSERT_EQ(LoadEndingFlags(), 1);
    EXPECT_EQ(std::vector<uint8_t>(gEndingFlags, gEndingFlags + 4), (std::vector<uint8_t>{0, 0, 1, 0}));
    EXPECT_EQ(capture.Take(), "");
}

// The ending's save that could not write the slot's own copy (one that
// would prove nothing: the entry in memory another game's; or a folder in
// its place that cannot be moved) is refused whole: a later start takes the
// entry from the copy before it, and would open the ended game again, to be
// counted once more. Said, nothing written, nothing counted.
TEST_F(LostSavesTest, AnEndingsSaveThatCannotWriteItsCopyRecordsNothing) {
    MakeGame(kSlot, 1);
    const PlayerRecord before = gPlayers[kPlayer];
    const SlotDirEntry game = EntryOf(kSlot);
    std::memset(gEndingFlags, 0, sizeof gEndingFlags);
    const std::string slot = OnDisk("save/vel10102*");
    const struct Case {
        const char* what;
        std::function<void()> damage;
        std::string said;
    } cases[] = {
        {"another game's entry", [&] { std::memcpy(EntryOf(kSlot).seeds, "\1\2\3\4\5", 5); },
         "vm5: cannot save " + slot + " as completed (its own copy of the record would prove nothing: its entry is "
         "not the game of the slot's part 02c); the slot on disk stays as it was\n"},
        {"a folder where the copy goes",
         [&] {
             std::filesystem::remove(CopyPath(kSlot));
             std::filesystem::create_directories(CopyPath(kSlot) + "/inside");
             TakeEveryFolderAsideName(CopyPath(kSlot));
         },
         "vm5: a folder stands at " + CopyPath(kSlot) + ", where a save writes its file, and cannot be moved aside (" +
             CopyPath(kSlot) + ".folder to " + CopyPath(kSlot) + ".folder10 are all taken); saves that write it "
             "fail until it is moved\nvm5: cannot save " + slot + " as completed (its own copy of the record cannot "
             "be written, as a folder stands there); the slot on disk stays as it was\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const auto folder = SaveFolder();
        StderrCapture capture;
        std::string failure;
        EXPECT_EQ(SaveCompletedScenario(&failure), 0);
        EXPECT_EQ(failure, "セーブできませんでした。");
        EXPECT_EQ(capture.Take(), c.said);
        EXPECT_EQ(SaveFolder(), folder) << "nothing written";
        EXPECT_EQ(EntryOf(kSlot).cleared, 0);
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &before, sizeof before), 0);
        EXPECT_EQ(gEndingFlags[2], 0);
        EntryOf(kSlot) = game;
    }
}

// A record that cannot be read, or that its games' copies contradict, and
// that cannot be moved aside (every name from .bad to .bad99 taken, or a
// save folder that cannot be written) is not written over: yet its games
// prove the player, who is made again from them for this run, said in one
// line, and on the screen as a record made again that holds for this run
// only. The saves of its games leave the file as it is (their own copies
// carry the record, the ending counted), and so does every write of it. A
// record that reads is held by that alone: no other guard refuses it.
TEST_F(LostSavesTest, ARecordThatCannotBeMovedAsideIsStillThePlayers) {
    MakeGame(kSlot, 1);
    PlayerRecord made = gPlayers[kPlayer];
    PlayerRecord another = made;
    StoreCp932Field(another.name, sizeof another.name, "ふたりめ");
    const std::string taken = RecordPath() + ".bad to " + RecordPath() + ".bad99 are all taken";
    const std::string lost = "プレイヤー２の記録が失われていたので、セーブデータから作り直しました。\n";
    const std::string contradicted = "プレイヤー２の記録がセーブデータと合わなかったので、セーブデータから作り直しました。\n";
    const std::string unreadable = "could not be read (100 bytes, 460 expected) while slot 3 of player 2 is saved, and";
    const std::string otherName = "names another player than the own copy of the record in slot 3 of player 2 does, and";
    const struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool readOnly;
        std::string screen;
        std::string found;
        std::string why;
    } cases[] = {
        {"every name taken", std::vector<uint8_t>(100, 2), false, lost, unreadable, taken},
        {"a save folder that cannot be written", std::vector<uint8_t>(100, 2), true, lost, unreadable,
         "Read-only file system"},
        {"another player's record, every name taken", Bytes(another), false, contradicted, otherName, taken},
    };
    for (int n = 1; n <= kDamagedAsideNames; ++n) WriteFileBytes(DamagedAsideName(RecordPath(), n), {7});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(RecordPath(), c.record);
        if (c.readOnly) SetGameRoot(dir_.Path(), ROOT_READ_ONLY);
        StderrCapture capture;
        EXPECT_EQ(NextStart(), c.screen + "プレイヤー２の記録は書き込めなかったため、今回の起動中だけ有効です。");
        EXPECT_EQ(capture.Take(), "vm5: the player record " + RecordPath() + " " + c.found +
                                      " it cannot be moved aside (" + c.why + "): it is left as it is, and for "
                                      "this run the player is made again from the slots' own copies of the record\n");
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
        EXPECT_TRUE(IsSlotListed(kPlayer, kSlot));
        SetGameRoot(dir_.Path());
        StderrCapture quiet;
        EXPECT_EQ(SavePlayerRecord(kPlayer), 0);
        EXPECT_EQ(ReadFileBytes(RecordPath()), c.record) << "never written over by a write of the record";
        ResetGame();
        ASSERT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
        ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
        EXPECT_EQ(ReadFileBytes(RecordPath()), c.record) << "never written over by a save";
        // Nor by the ending's record of the completed scenario, which its
        // slot's own copy holds: the hard ending counted.
        std::string failure;
        ASSERT_EQ(SaveCompletedScenario(&failure), 1);
        EXPECT_EQ(ReadFileBytes(RecordPath()), c.record) << "never written over by the ending";
        made.endings[2] = made.endings[2] + 1;
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &made, sizeof made), 0);
        SlotCopy copy;
        ASSERT_TRUE(ReadSlotCopy(kPlayer, kSlot, &copy, nullptr));
        EXPECT_EQ(std::memcmp(&copy.record, &made, sizeof made), 0);
        EXPECT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 0) << "a deletion would write over it too";
    }
}

// A copy stands for its slot's game and player only when it proves itself:
// with the list and the record lost, each copy below stands in the slot's
// place. A whole copy gives the entry and the player back as they were. A
// bit flipped anywhere (its checksum no longer holds), a copy written before
// copies carried a checksum, a field sealed with a value the game never
// writes, the copy of the same code in another slot of the player, or of
// another player's game in the same slot: none is taken, the slot shows a
// game that cannot be read, and the player comes back from the hero alone.
// A whole copy of the slot whose hero is not the hero of the slot's roster
// gives the entry, but not the player.
TEST_F(LostSavesTest, ACopyIsTakenOnlyWhenItProvesItself) {
    // Player 1 "たにん" made a game of the same code in the same slot; player
    // 2 one in another slot too. Their copies are kept, their files go.
    StoreCp932Field(gPlayers[0].name, sizeof gPlayers[0].name, "たにん");
    gPlayers[0].gender = kPlayerMale;
    MakeGame(kSlot, 3, 0);
    const std::vector<uint8_t> otherPlayers = ReadFileBytes(OnDisk("save/" + SlotFileName(0, kSlot, kSlotCopySuffix)));
    MakeGame(kOtherSlot, 2);
    const std::vector<uint8_t> otherSlots = ReadFileBytes(CopyPath(kOtherSlot));
    for (const auto& file : std::filesystem::directory_iterator(OnDisk("save")))
        std::filesystem::remove_all(file.path());
    std::memset(gPlayers, 0, sizeof gPlayers);

    MakeGame(kSlot, 1);
    const SlotDirEntry saved = EntryOf(kSlot);
    const PlayerRecord made = gPlayers[kPlayer];
    const std::vector<uint8_t> whole = ReadFileBytes(CopyPath(kSlot));
    ASSERT_EQ(whole.size(), kSlotCopySize);
    SlotCopy good;
    ASSERT_TRUE(DecodeSlotCopy(whole, &good, nullptr));
    EXPECT_EQ(good.player, kPlayer);
    EXPECT_EQ(good.slot, kSlot);
    EXPECT_STREQ(good.hero.name, "レオン");
    PlayerRecord fromHero{};
    StoreCp932Field(fromHero.name, sizeof fromHero.name, "レオン");
    fromHero.gender = kPlayerMale;
    fromHero.slotMask = 1 << kSlot;

    // Bytes of the copy: offsets of its fields.
    constexpr size_t kEntry = 6, kRecord = kEntry + sizeof(SlotDirEntry), kHero = kRecord + sizeof(PlayerRecord);
    auto flipped = [&whole](size_t at, uint8_t bit) {
        std::vector<uint8_t> bytes = whole;
        bytes[at] ^= bit;
        return bytes;
    };
    auto sealed = [&good](void (*change)(SlotCopy*)) {
        SlotCopy copy = good;
        change(&copy);
        return EncodeSlotCopy(copy);
    };
    std::vector<uint8_t> unchecked(whole.begin(), whole.begin() + 4);  // the layout before the checksums
    unchecked.insert(unchecked.end(), whole.begin() + kEntry, whole.begin() + kHero);

    enum Taken { BOTH, NONE };
    const struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Taken taken;
        std::string why;  // said for a copy the entry is not rebuilt from
    } cases[] = {
        {"whole", whole, BOTH, ""},
        {"a bit of the cleared flag", flipped(kEntry + 5, 0x02), NONE, "its checksum does not hold: damaged"},
        {"a bit of the difficulty", flipped(kEntry + 6, 0x01), NONE, "its checksum does not hold: damaged"},
        {"a bit of the options", flipped(kEntry + 10, 0x04), NONE, "its checksum does not hold: damaged"},
        {"a bit of the level", flipped(kEntry + 14, 0x40), NONE, "its checksum does not hold: damaged"},
        {"a bit of the title", flipped(kEntry + 18, 0x10), NONE, "its checksum does not hold: damaged"},
        {"a bit of the player's name", flipped(kRecord, 0x01), NONE, "its checksum does not hold: damaged"},
        {"a bit of the checksum", flipped(kSlotCopySize - 1, 0x80), NONE, "its checksum does not hold: damaged"},
        {"written before the checksums", unchecked, NONE,
         "528 bytes, 556 expected (the size of a copy written before copies carried a checksum)"},
        {"the cleared flag 2", sealed([](SlotCopy* c) { c->entry.cleared = 2; }), NONE,
         "its entry's cleared flag is not 0 or 1"},
        {"the difficulty 4", sealed([](SlotCopy* c) { c->entry.difficulty = 4; }), NONE,
         "its entry's difficulty is not 1-3"},
        {"the option 2", sealed([](SlotCopy* c) { c->entry.optionBits = 8 | 2; }), NONE,
         "its entry's options are not among 4, 8 and 16"},
        {"the level 0", sealed([](SlotCopy* c) { c->entry.level = 0; }), NONE, "its entry's level is not 1-255"},
        {"the level 256", sealed([](SlotCopy* c) { c->entry.level = 256; }), NONE, "its entry's level is not 1-255"},
        {"a title without its end", sealed([](SlotCopy* c) { std::memset(c->entry.scenarioTitle, 'A', 21); }), NONE,
         "its entry's scenario title is not a text"},
        {"a title of control bytes", sealed([](SlotCopy* c) { c->entry.scenarioTitle[0] = 0x07; }), NONE,
         "its entry's scenario title is not a text"},
        {"a world name cut in a character", sealed([](SlotCopy* c) { std::memcpy(c->entry.worldName, "\x82", 2); }),
         NONE, "its entry's world name is not a text"},
        {"a save count below 0", sealed([](SlotCopy* c) { c->entry.saveCount = -1; }), NONE,
         "its entry's save count is below 0"},
        {"the player's gender 1", sealed([](SlotCopy* c) { c->record.gender = 1; }), NONE,
         "its player's gender is not one of the game's"},
        {"a player of no name", sealed([](SlotCopy* c) { c->record.name[0] = '\0'; }), NONE,
         "its player's name is not a name"},
        {"a name with a byte that starts no character",
         sealed([](SlotCopy* c) { StoreCp932Field(c->record.name, sizeof c->record.name, "\xFF\xFF"); }), NONE,
         "its player's name is not a name"},
        {"a name of ten characters", sealed([](SlotCopy* c) {
             StoreCp932Field(c->record.name, sizeof c->record.name, "あいうえおかきくけこ");
         }),
         NONE, "its player's name is not a name"},
        {"endings below 0", sealed([](SlotCopy* c) { c->record.endings[2] = -5; }), NONE,
         "its player's endings reached are below 0"},
        {"event 300 done", sealed([](SlotCopy* c) { c->record.eventsDone[37] = 0x10; }), NONE,
         "its player's events done name no event"},
        {"an event word's ninth bit", sealed([](SlotCopy* c) { c->record.eventsDone[3] = 0x100; }), NONE,
         "its player's events done name no event"},
        {"slot 7", sealed([](SlotCopy* c) { c->record.slotMask = 1 << 6; }), NONE, "its player's slots are not 1-6"},
        {"weapon type 20", sealed([](SlotCopy* c) { c->record.slotMastery[kSlot] = 1 << 20; }), NONE,
         "its player's mastery names no weapon type"},
        {"its last four bytes", sealed([](SlotCopy* c) { c->record.reserved456[3] = 1; }), NONE,
         "its player's record is not one of the game's"},
        {"a hero of gender 0", sealed([](SlotCopy* c) { c->hero.gender = 0; }), NONE,
         "its hero's gender is not one of the game's"},
        {"a hero of no name", sealed([](SlotCopy* c) { std::memset(c->hero.name, 0, sizeof c->hero.name); }), NONE,
         "its hero's name is not a name"},
        {"a hero's name of ten characters", sealed([](SlotCopy* c) {
             StoreCp932Field(c->hero.name, sizeof c->hero.name, "あいうえおかきくけこ");
         }),
         NONE, "its hero's name is not a name"},
        {"the same code in another slot", otherSlots, NONE, "it is the copy of slot 5 of player 2"},
        {"another player's of the same code and slot", otherPlayers, NONE, "it is the copy of slot 3 of player 1"},
        {"sealed for another slot", sealed([](SlotCopy* c) { c->slot = kOtherSlot; }), NONE,
         "it is the copy of slot 5 of player 2"},
        // The copy proves itself: the hero part that disagrees lost a bit, not
        // the game (said). A copy whose player and hero are of two genders
        // is none the game writes.
        {"another hero", sealed([](SlotCopy* c) { StoreCp932Field(c->hero.name, sizeof c->hero.name, "たにん"); }),
         BOTH, ""},
        {"a player of the other gender", sealed([](SlotCopy* c) { c->record.gender = kPlayerFemale; }), NONE,
         "its hero is not of its player's gender"},
    };
    std::set<std::string> told;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(CopyPath(kSlot), c.bytes);
        std::filesystem::remove(ListPath());
        std::filesystem::remove(RecordPath());
        StderrCapture capture;
        const std::string shown = NextStart();
        const std::string said = capture.Take();
        const std::string heroDiffers = "vm5: the hero in " + HeroPath(kSlot) +
                                        " is not the one the own copy of the record of slot 3 of player 2 was saved "
                                        "with: that copy proves itself, and the game is the player's\n";
        EXPECT_EQ(said.find(heroDiffers) != std::string::npos, std::string(c.what) == "another hero") << said;
        switch (c.taken) {
        case BOTH:
            EXPECT_EQ(shown, "スロット一覧とプレイヤー２の記録が失われていたので、セーブデータから作り直しました。");
            break;
        case NONE:
            EXPECT_EQ(shown, "スロット一覧とプレイヤー２の記録が失われました。作り直せないゲームも消さずに残してあります。"
                             "クリア記録は０からです。");
            // Each reason once a run.
            if (told.insert(c.why).second) {
                EXPECT_NE(said.find("(no usable copy of the entry in the slot's files: " + CopyPath(kSlot) + ": " +
                                    c.why + ")"),
                          std::string::npos)
                    << said;
            }
            break;
        }
        EXPECT_EQ(IsSlotListed(kPlayer, kSlot), c.taken != NONE);
        EXPECT_EQ(SlotHoldsUnreadableGame(kPlayer, kSlot), c.taken == NONE);
        if (c.taken != NONE) {
            EXPECT_EQ(std::memcmp(&EntryOf(kSlot), &saved, sizeof saved), 0);
        }
        const PlayerRecord& expected = c.taken == BOTH ? made : fromHero;
        EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &expected, sizeof expected), 0);
        // The slot is the player's all the same, and loads.
        ResetGame();
        EXPECT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
    }
}

// The last flush of the folder fails after every file is in place: the save
// is said as saved (with what is left for the next start), the auto-save
// shows no failure, the count goes on, and the next start removes the
// record and loads the new game. A failure of the flush after the record's
// removal changes nothing that can be seen.
TEST_F(LostSavesTest, ASaveWhoseLastFolderFlushFailsIsSaidAsSaved) {
    MakeGame(kSlot, 1);
    gGame.musicVolumeStep = 1;  // the save to tell
    SetFolderFlushFailure(2);
    const std::string record = OnDisk("save/vel10102commit");
    {
        StderrCapture capture;
        EXPECT_EQ(AutoSave(), 1);
        EXPECT_EQ(capture.Take(), "vm5: saved " + OnDisk("save/vel10102") +
                                      "*, but the save folder could not be flushed (Input/output error): its record " +
                                      record + " stays until the next start, which finishes the save should the "
                                      "machine stop first\n");
    }
    EXPECT_EQ(EntryOf(kSlot).saveCount, 42);
    EXPECT_TRUE(std::filesystem::exists(record));
    EXPECT_EQ(Part(kPlayer, kSlot, "02c")[239], 1);
    SetFolderFlushFailure(0);
    NextStart();
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(ReadFileBytes(ListPath())[2 + 64 * (kPlayer * kSlotsPerPlayer + kSlot) + 60], 42);
    ResetGame();
    ASSERT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
    EXPECT_EQ(gGame.musicVolumeStep, 1);

    // The save after it, with the record of the last still there, is whole.
    gGame.musicVolumeStep = 2;
    SetFolderFlushFailure(2);
    StderrCapture capture;
    EXPECT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
    SetFolderFlushFailure(0);
    EXPECT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(record));
    SetFolderFlushFailure(3);
    EXPECT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(record));
    capture.Take();
    ResetGame();
    ASSERT_EQ(LoadSlotAll(kPlayer, kSlot), 1);
    EXPECT_EQ(gGame.musicVolumeStep, 2);
}

// The title itself, run headless in this process after the start's reads
// (the system data, then the title's own): its keys pressed and let go, what
// it shows written to a text log, a name typed through the input method.
class TitleRunTest : public LostSavesTest, protected HeadlessMenus {
protected:
    // Types `committed` once, as the input method commits a name.
    class TypedName : public TextInputSource {
    public:
        void StartTextInput() override {}
        void StopTextInput() override {}
        std::string GetComposition() override { return {}; }
        std::string TakeCommittedText() override { return std::exchange(committed, std::string()); }
        std::string committed;
    };

    void SetUp() override {
        LostSavesTest::SetUp();
        AttachMenus();
        gTitle = TitleState{};
        PublishImeControl(&ime_);
        ime_.Open();
    }
    void TearDown() override {
        ime_.Close();
        PublishImeControl(nullptr);
        CloseTextLog();
        DetachMenus();
        LostSavesTest::TearDown();
    }

    void StartTitle() {
        std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
        LoadSystemData();
        ASSERT_TRUE(OpenTextLog(OnDisk("shown.log")));
        StartTextLog();
        ASSERT_TRUE(SpawnTask(TitleTask, nullptr, nullptr, nullptr));
        Steps(20);
    }
    // Frames of the game, with what the frame loop does for the input
    // method after the tasks.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
            ApplyQueuedImeText();
        }
    }
    void Press(int key) {
        Release({key});
        RunTaskRound();
        ApplyQueuedImeText();
        Steps(20);
    }
    // Quits from the main menu: ゲーム終了, はい. The title ends.
    void Quit() {
        Press(kKeypad + 9);
        Press(kKeypad + 1);
        EXPECT_EQ(LiveTaskCount(), 0) << "the title ended";
    }
    std::string Shown() {
        CloseTextLog();
        return Utf8ToCp932(ReadFileText(OnDisk("shown.log")));
    }
    // The lines of `log` from `from` on that `source` showed, in order.
    static std::vector<std::string> LinesOf(const std::string& log, const std::string& source, size_t from) {
        std::vector<std::string> lines;
        const std::string mark = " " + source + ": ";
        for (size_t at = log.find(mark, from); at != std::string::npos; at = log.find(mark, at + 1)) {
            const size_t end = log.find('\n', at);
            lines.push_back(log.substr(at + mark.size(), end - at - mark.size()));
        }
        return lines;
    }

    static constexpr int kKeypad = 96;
    static constexpr int kDown = 40;
    TypedName typed_;
    ImeControl ime_{&typed_};
};

// After a deletion at the title, the screen tells only what the deletion did.
// The start showed player 1's game that its record and copy disagree on and
// player 2's (whose slot 5's own copy names ふたりめ) in one line. Deleting
// player 2 marks slot 3 and makes ふたりめ again from slot 5: that, and only
// that, is shown and said, in one line each; player 1's notice is not shown
// again.
TEST_F(TitleRunTest, ADeletionsScreenTellsOnlyWhatTheDeletionDid) {
    StoreCp932Field(gPlayers[0].name, sizeof gPlayers[0].name, "たにん");
    gPlayers[0].gender = kPlayerMale;
    MakeGame(0, 3, 0);
    MakeGame(1, 4, 0);
    SlotCopy stranger;
    const std::string firstCopy = OnDisk("save/" + SlotFileName(0, 1, kSlotCopySuffix));
    ASSERT_TRUE(DecodeSlotCopy(ReadFileBytes(firstCopy), &stranger, nullptr));
    StoreCp932Field(stranger.record.name, sizeof stranger.record.name, "よにんめ");
    WriteFileBytes(firstCopy, EncodeSlotCopy(stranger));
    MakeGame(kSlot, 1);
    const PlayerRecord mine = gPlayers[kPlayer];
    StoreCp932Field(gPlayers[kPlayer].name, sizeof gPlayers[kPlayer].name, "ふたりめ");
    MakeGame(kOtherSlot, 2);
    gPlayers[kPlayer] = mine;
    gPlayers[kPlayer].slotMask = 1 << kSlot | 1 << kOtherSlot;
    ASSERT_EQ(SavePlayerRecord(kPlayer), 1);

    StderrCapture start;
    StartTitle();
    Press(kVkEnter);  // the start's line
    start.Take();
    StderrCapture deletion;
    Press(kKeypad + 2);  // プレイヤー削除
    Press(kKeypad + 2);  // player 2
    Press(kKeypad + 1);  // はい
    Press(kVkEnter);
    EXPECT_EQ(deletion.Take(), "vm5: the deletion of player 2 emptied its record " + RecordPath() +
                                   ", and slot 5 of player 2 holds a game whose own copy of the record names another "
                                   "player: that player is made again from it\n");
    Press(kKeypad + 9);
    Quit();
    const std::string log = Shown();
    const size_t asked = log.find("title: 削除してもよろしいですか？");
    ASSERT_NE(asked, std::string::npos) << log;
    EXPECT_EQ(LinesOf(log, "prompt", 0),
              (std::vector<std::string>{"プレイヤー１の記録とプレイヤー２の記録と合わないセーブデータは、読み込まず消さずに"
                                        "残してあります。",
                                        "プレイヤー２の欄に残っていた別のプレイヤーのゲームから、そのプレイヤーを作り直"
                                        "しました。"}))
        << log;
    EXPECT_LT(log.find("prompt: プレイヤー２の欄"), std::string::npos);
    EXPECT_GT(log.find("prompt: プレイヤー２の欄"), asked);
    EXPECT_STREQ(gPlayers[kPlayer].name, "ふたりめ");
}

// After a deletion the title does not look at the other entries again:
// player 1's deletion, decided but not finished (a folder stands where its
// game's marked copy goes), is shown once by the start; deleting player 2
// then shows nothing of player 1 a second time (its own deletion leaves
// nothing to tell).
TEST_F(TitleRunTest, ADeletionsScreenShowsNoOtherEntrysUnfinishedDeletionAgain) {
    StoreCp932Field(gPlayers[0].name, sizeof gPlayers[0].name, "たにん");
    gPlayers[0].gender = kPlayerMale;
    MakeGame(3, 0, 0);
    MakeGame(kSlot, 1);
    decided_rename::gRecord = PlayerRecordFileName(0) + "commit";
    decided_rename::gInTheWay = OnDisk("save/" + SlotFileName(0, 3, kSlotCopySuffix));
    SetCommitStepHook(decided_rename::PutFolderOnceDecided);
    {
        StderrCapture capture;
        ASSERT_EQ(DeletePlayerAndMarkItsSlots(0), 1);
        SetCommitStepHook(nullptr);
    }
    ASSERT_TRUE(IsPlayerDeletionPending(0));

    StderrCapture quiet;
    StartTitle();
    Press(kVkEnter);     // the start's line
    Press(kKeypad + 2);  // プレイヤー削除
    Press(kKeypad + 2);  // player 2
    Press(kKeypad + 1);  // はい
    Press(kVkEnter);
    Press(kKeypad + 9);
    Quit();
    quiet.Take();
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_TRUE(IsPlayerDeletionPending(0));
    const std::string log = Shown();
    ASSERT_NE(log.find("title: 削除してもよろしいですか？"), std::string::npos) << log;
    EXPECT_EQ(LinesOf(log, "prompt", 0),
              (std::vector<std::string>{"プレイヤー１の削除が書き込み途中のため、その欄には新しいプレイヤーを作れませ"
                                        "ん。"}))
        << log;
}

// A deletion decided but not finished at the start (a folder stands where
// slot 5's marked copy goes): choosing its free entry tries it once more, and
// while it still cannot be finished no player is made there: said, and no
// gender is asked. Once the folder is gone, the next choice finishes it and
// makes the player, whose mask takes the slots as their files tell it now:
// slot 5's game, marked by the deletion just finished, is not its.
TEST_F(TitleRunTest, APlayerIsMadeInADeletedEntryOnlyOnceItsDeletionIsFinished) {
    MakeGame(kSlot, 1);
    MakeGame(kOtherSlot, 2);
    deletion_rename::gInTheWay = CopyPath(kOtherSlot);
    SetCommitStepHook(deletion_rename::PutFolderInTheWay);
    {
        StderrCapture capture;
        ASSERT_EQ(DeletePlayerAndMarkItsSlots(kPlayer), 1);
        SetCommitStepHook(nullptr);
    }
    const std::vector<uint8_t> deleted = ReadFileBytes(RecordPath());
    StderrCapture quiet;
    StartTitle();
    Press(kVkEnter);      // the start's line: the deletion is not finished
    Press(kKeypad + 1);   // プレイヤー選択
    Press(kKeypad + 2);   // player 2, free
    Press(kVkEnter);      // the notice
    ASSERT_TRUE(IsPlayerDeletionPending(kPlayer));
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFree);
    EXPECT_EQ(ReadFileBytes(RecordPath()), deleted) << "no player made in the entry";

    std::filesystem::remove_all(CopyPath(kOtherSlot));
    Press(kKeypad + 2);  // player 2: the deletion is finished now
    Press(kKeypad + 2);  // 女
    typed_.committed = Cp932ToUtf8("ミラ");  // the platform types UTF-8
    Steps(5);
    Press(kDown);
    Press(kVkEnter);
    Press(kKeypad + 9);
    Quit();
    quiet.Take();
    EXPECT_FALSE(IsPlayerDeletionPending(kPlayer));
    EXPECT_TRUE(SlotCopyNamesNoPlayer(kPlayer, kOtherSlot));
    EXPECT_STREQ(gPlayers[kPlayer].name, "ミラ");
    EXPECT_EQ(gPlayers[kPlayer].gender, kPlayerFemale);
    EXPECT_EQ(gPlayers[kPlayer].slotMask, 0) << "no game of the deleted player is the new one's";
    EXPECT_EQ(ReadFileBytes(RecordPath()), Bytes(gPlayers[kPlayer]));
    const std::string log = Shown();
    // (The notice's panel wraps its line.)
    const size_t notice = log.find("caption: このプレイヤーデータの削除が書き込み途中 / のため、新しいプレイヤーを作れません。");
    const size_t asked = log.find("title: プレイヤー２の性別");
    EXPECT_NE(notice, std::string::npos) << log;
    EXPECT_NE(asked, std::string::npos) << log;
    EXPECT_LT(notice, asked) << "the gender is asked only once the deletion is finished: " << log;
    EXPECT_EQ(log.find("title: プレイヤー２の性別", asked + 1), std::string::npos) << log;
}

}  // namespace
