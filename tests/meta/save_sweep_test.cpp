// One bit of one byte of a file that a start reads to decide a slot, for
// every bit of every such byte: player 1's slot 1 list entry, player 1's
// record, the slot's own copy, the hero's entry of its part 05c, and the head
// of its part 02c (the slot, the player and the seeds, with what lies
// between). The save folder holds two players with two games each.
//
// After each damage and one start the game is listed, with its own copy's
// entry, or (damage in the game's own parts, which no copy mends) held back,
// said in one line. A listed game loads with the copy's entry and hero, and
// its next save writes the slot's own copy (its save count moves), with no
// line saying the copy was left as it was. Nothing of the other player
// changes, every mend is said (at most one line on standard error and one
// on the screen), and a second start says nothing new: nothing for a listed
// game, the same one line for a game held back.
//
// Every bit of every byte, but for the slot's own copy, where every bit
// breaks the checksum and one bit a byte (the bit changing with the byte)
// proves each byte; under the sanitizers one bit a byte throughout. With
// VM5_SWEEP_EVERY_BIT set, every bit of every file. A failing case names its
// file, byte and bit.
//
// Every case runs in a save folder of its own (the parts linked to the
// base's, which the game only ever replaces, the rest copied), so that each
// line is said afresh; the second start runs with the folder renamed, so
// that a line it repeated would be said again.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "meta/slot_recovery.h"
#include "meta/title.h"
#include "slot_fixture.h"

namespace {

constexpr int kTarget = 0;  // player 1, slot 1
constexpr int kTargetSlot = 0;
// Player 1's games are in slots 1 and 4, player 2's in slots 2 and 5.
constexpr int kGames[2][2] = {{0, 3}, {1, 4}};
constexpr const char* kNames[2] = {"ゆうしゃ", "ふたりめ"};
constexpr uint8_t kGenders[2] = {kPlayerFemale, kPlayerMale};
constexpr uint8_t kHeroLevel = 4;  // one bit from 0

struct FileStat {
    ino_t inode;
    off_t size;
    bool operator==(const FileStat&) const = default;
};

class SaveSweepTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        for (int player = 0; player < kPlayerCount; ++player)
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
        for (int player = 0; player < 2; ++player) {
            StoreCp932Field(gPlayers[player].name, sizeof gPlayers[player].name, kNames[player]);
            gPlayers[player].gender = kGenders[player];
        }
        // Slot 1 first, then the others: slot 4's copy holds the record as
        // the later save left it, slot 1's as the earlier did.
        int seed = 1;
        for (int player = 0; player < 2; ++player)
            for (int slot : kGames[player]) MakeGame(player, slot, seed++);
        for (const auto& file : std::filesystem::directory_iterator(OnDisk("save")))
            base_[file.path().filename().string()] = ReadFileBytes(file.path().string());
        ASSERT_TRUE(DecodeSlotCopy(base_.at(File(kSlotCopySuffix)), &copy_, nullptr));
        ASSERT_EQ(copy_.entry.saveCount, 11);
        std::memcpy(entries_, gSlotDirectory, sizeof entries_);
    }

    // A game of the player in the slot, saved: its hero is the player (name
    // and gender), of level 4; the record counts events, weapons and mastery.
    void MakeGame(int player, int slot, int seed) {
        FillGame(seed);
        gGame.player = static_cast<uint8_t>(player);
        gGame.saveSlot = slot;
        ListRunningGame();
        CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
        StoreCp932Field(hero->personalName, sizeof hero->personalName, kNames[player]);
        hero->templ.gender = kGenders[player];
        hero->templ.level = kHeroLevel;
        SlotDirEntry& entry = gSlotDirectory[player * kSlotsPerPlayer + slot];
        entry.difficulty = 1 + seed % 3;
        entry.optionBits = seed % 2 ? 8 : 4 | 16;
        StoreCp932Field(entry.scenarioTitle, sizeof entry.scenarioTitle, "星降る谷の誓い");
        entry.saveCount = 9 + seed;
        PlayerRecord& record = gPlayers[player];
        record.endings[seed % 3] = record.endings[seed % 3] + 2;
        record.eventsDone[seed] = static_cast<int32_t>(record.eventsDone[seed]) | (0x41 << (seed % 2));
        record.weaponUses[slot][seed] = static_cast<uint16_t>(90 + seed);
        record.mastery = static_cast<int32_t>(record.mastery) | (1 << (seed + 3));
        record.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(record.slotMask) | (1u << slot));
        record.slotMastery[slot] = record.mastery;
        ASSERT_EQ(SaveSlotAll(player, slot, 0), 1);
    }

    static std::string File(const char* suffix) { return SlotFileName(kTarget, kTargetSlot, suffix); }

    // The case's save folder: the base, then the damage.
    void PutBase(const std::string& root, const std::string& damaged, size_t byte, int bit) const {
        std::filesystem::create_directories(root + "/save");
        for (const auto& [name, bytes] : base_) {
            const std::string path = root + "/save/" + name;
            std::vector<uint8_t> data = bytes;
            if (name == damaged) {
                data[byte] = static_cast<uint8_t>(data[byte] ^ (1u << bit));
                WriteFileBytes(path, data);
            } else if (IsPart(name)) {
                std::filesystem::create_hard_link(OnDisk("save/" + name), path);
            } else {
                WriteFileBytes(path, data);
            }
        }
    }

    static bool IsPart(const std::string& name) {
        for (const SlotPart& part : kSlotParts)
            if (name.size() == 11 && name.compare(8, 3, part.suffix) == 0) return true;
        return false;
    }

    // What the start said on standard error and on the screen.
    struct Said {
        std::string err, screen;
    };
    static Said Start() {
        StderrCapture capture;
        std::memset(gSlotDirectory, 0, sizeof gSlotDirectory);
        LoadSystemData();
        std::memset(gPlayers, 0, sizeof gPlayers);
        for (int p = 0; p < kPlayerCount; ++p) LoadPlayerRecord(p);
        Said said;
        said.screen = RecoverLostGames();
        CheckListedSlots();
        said.err = capture.Take();
        return said;
    }

    static size_t Lines(const std::string& text) {
        if (text.empty()) return 0;
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + (text.back() == '\n' ? 0 : 1);
    }

    // The other player's files, and player 1's other game, as they stand.
    static std::map<std::string, FileStat> Untouched(const std::string& root) {
        std::map<std::string, FileStat> files;
        for (const auto& file : std::filesystem::directory_iterator(root + "/save")) {
            const std::string name = file.path().filename().string();
            const bool other = name.compare(0, 6, "vel101") == 0 || name == PlayerRecordFileName(1) ||
                               name.compare(0, 8, SlotFileName(kTarget, kGames[0][1], "")) == 0;
            if (!other) continue;
            struct stat st;
            if (::stat(file.path().c_str(), &st) == 0) files[name] = {st.st_ino, st.st_size};
        }
        return files;
    }

    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    // One case: what went wrong, empty when nothing did.
    std::string Case(const std::string& damaged, size_t byte, int bit, bool gamesOwnPart) {
        std::ostringstream wrong;
        // A path of its own: a line names its files.
        const std::string root = dir_.Path() + "/case" + std::to_string(++cases_);
        PutBase(root, damaged, byte, bit);
        SetGameRoot(root);
        const auto others = Untouched(root);
        const std::vector<uint8_t> list = ReadFileBytes(root + "/save/vel10000c");
        const std::vector<uint8_t> record = ReadFileBytes(root + "/save/" + PlayerRecordFileName(kTarget));

        const Said first = Start();
        const bool listed = IsSlotListed(kTarget, kTargetSlot);
        const bool held = SlotHoldsUnreadableGame(kTarget, kTargetSlot);
        if (Lines(first.err) > 1) wrong << "the start said " << Lines(first.err) << " lines; ";
        if (Lines(first.screen) > 1) wrong << "the start showed " << Lines(first.screen) << " notices; ";
        const bool rewritten = ReadFileBytes(root + "/save/vel10000c") != list ||
                               ReadFileBytes(root + "/save/" + PlayerRecordFileName(kTarget)) != record;
        if (rewritten && first.err.empty()) wrong << "the start mended a file and said nothing; ";
        for (int player = 0; player < 2; ++player)
            for (int slot : kGames[player])
                if ((player != kTarget || slot != kTargetSlot) && !IsSlotListed(player, slot))
                    wrong << "slot " << slot + 1 << " of player " << player + 1 << " is not listed; ";
        if (listed == held) wrong << (listed ? "listed and held; " : "neither listed nor held; ");
        if (held && (!gamesOwnPart || Lines(first.err) != 1)) wrong << "held: " << first.err << "; ";
        if (listed) {
            if (std::memcmp(&gSlotDirectory[kTarget * kSlotsPerPlayer + kTargetSlot], &copy_.entry,
                            sizeof copy_.entry) != 0)
                wrong << "the list's entry is not the copy's; ";
            ResetGame();
            std::string loading;
            int loaded;
            {
                StderrCapture capture;
                loaded = LoadSlotAll(kTarget, kTargetSlot);
                loading = capture.Take();
            }
            if (!loaded) wrong << "the load failed: " << loading;
            if (std::memcmp(&gSlotDirectory[kTarget * kSlotsPerPlayer + kTargetSlot], &copy_.entry,
                            sizeof copy_.entry) != 0)
                wrong << "the game runs with an entry that is not the copy's; ";
            const SlotHero hero = RunningGameHero();
            if (std::memcmp(&hero, &copy_.hero, sizeof hero) != 0) wrong << "the game's hero is not the copy's; ";
            std::string saving;
            int saved;
            {
                StderrCapture capture;
                saved = SaveSlotAll(kTarget, kTargetSlot, 0);
                saving = capture.Take();
            }
            SlotCopy copy;
            if (!saved) wrong << "the save failed: " << saving;
            if (saving.find("left as it was") != std::string::npos) wrong << "the save: " << saving;
            if (!ReadSlotCopy(kTarget, kTargetSlot, &copy, nullptr))
                wrong << "the save wrote no copy that proves itself; ";
            else if (copy.entry.saveCount != copy_.entry.saveCount + 1)
                wrong << "the copy's save count is " << copy.entry.saveCount << "; ";
        }
        if (Untouched(root) != others) wrong << "the other player's files changed; ";
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
            if (std::memcmp(&gSlotDirectory[1 * kSlotsPerPlayer + slot], &entries_[1 * kSlotsPerPlayer + slot],
                            sizeof(SlotDirEntry)) != 0)
                wrong << "the other player's entry of slot " << slot + 1 << " changed; ";

        std::filesystem::rename(root, root + "b");
        SetGameRoot(root + "b");
        const Said second = Start();
        const Said expected = held ? Said{Replace(first.err, root + "/", root + "b/"), ""} : Said{};
        if (second.err != expected.err) wrong << "the second start said: " << second.err;
        if (second.screen != expected.screen) wrong << "the second start showed: " << second.screen;
        if (IsSlotListed(kTarget, kTargetSlot) != listed) wrong << "the second start lists it otherwise; ";
        SetGameRoot(dir_.Path());
        std::filesystem::remove_all(root + "b");
        return wrong.str();
    }

    // Every bit of bytes [from, to) of the target slot's file, or one bit a
    // byte (the bit changing with the byte): under the sanitizers, and for
    // a file whose every bit meets one rule (`oneBitAByte`). With
    // VM5_SWEEP_EVERY_BIT set in the environment, every bit everywhere.
    void Sweep(const std::string& file, size_t from, size_t to, bool gamesOwnPart, bool oneBitAByte = false) {
        ASSERT_LE(to, base_.at(file).size());
#ifdef VM5_SANITIZE_BUILD
        oneBitAByte = true;  // each case is slow under the sanitizers
#endif
        if (const char* every = std::getenv("VM5_SWEEP_EVERY_BIT"); every && *every) oneBitAByte = false;
        int cases = 0, failed = 0;
        std::string first;
        for (size_t byte = from; byte < to; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                if (oneBitAByte && bit != static_cast<int>(byte % 8)) continue;
                ++cases;
                const std::string wrong = Case(file, byte, bit, gamesOwnPart);
                if (wrong.empty()) continue;
                if (++failed <= 12) first += "\n  " + file + " byte " + std::to_string(byte) + " bit " +
                                             std::to_string(bit) + ": " + wrong;
            }
        }
        EXPECT_EQ(failed, 0) << failed << " of " << cases << " cases failed; the first:" << first;
        std::printf("[ sweep    ] %s bytes %zu-%zu: %d cases, %d failed\n", file.c_str(), from, to - 1, cases, failed);
    }

    std::map<std::string, std::vector<uint8_t>> base_;
    SlotCopy copy_{};
    SlotDirEntry entries_[kSlotDirEntryCount];
    int cases_ = 0;
};

TEST_F(SaveSweepTest, EveryBitOfTheSlotsListEntry) {
    const size_t entry = 2 + sizeof(SlotDirEntry) * (kTarget * kSlotsPerPlayer + kTargetSlot);
    Sweep(kSlotDirectoryFileName, entry, entry + sizeof(SlotDirEntry), false);
}

TEST_F(SaveSweepTest, EveryBitOfThePlayersRecord) {
    Sweep(PlayerRecordFileName(kTarget), 0, sizeof(PlayerRecord), false);
}

// Every bit of the copy breaks its checksum (CRC-32 misses no single bit),
// so every case meets one rule: one bit a byte proves each byte.
TEST_F(SaveSweepTest, EveryByteOfTheSlotsOwnCopy) {
    Sweep(File(kSlotCopySuffix), 0, kSlotCopySize, false, true);
}

TEST_F(SaveSweepTest, EveryBitOfTheHerosEntryInPart05c) {
    constexpr size_t kHero = 8;  // the roster's counter and size, then entry 0
    Sweep(File("05c"), kHero, kHero + sizeof(RosterEntry), true);
}

TEST_F(SaveSweepTest, EveryBitOfTheHeadOfPart02cThatTheStartReads) {
    // The slot and the player it was saved from, up to the seeds.
    Sweep(File("02c"), 0, offsetof(GameRecord, worldSeeds) + sizeof(GameRecord::worldSeeds), true);
}

}  // namespace
