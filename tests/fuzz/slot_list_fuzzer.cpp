// The slot list as a start reads it, whatever its bytes, beside a saved slot
// whose own copy of its entry is fuzzed too: the read never takes a list in
// part, an entry comes either from the list whole or from the slot's copy
// whole (and only when that copy proves itself: its checksum, the slot it
// names, fields the game can write, the slot's game; then also in place of
// a list's entry that differs from it in any byte), a list that could not
// be read is never written over by one of empty entries, a list written
// back reads as it was written, and the title's questions about the slots
// stay within their answers.
//
// The input: one byte of flags (bit 0: no list on disk, bit 1: no copy, bits
// 2 and 3: the list's and the copy's bytes are patches over good files,
// three bytes each, a 16-bit offset and the byte, the copy's sealed with
// its checksum again; bits 4-7: the player record's slot mask), two bytes
// of the list's length, the list's bytes, then the copy's. An empty input
// is a good list and a good copy, so every change starts from a save as the
// game writes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "meta/slot_recovery.h"
#include "meta/title.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "save_folder_fuzz.h"

namespace {

using namespace save_folder_fuzz;

constexpr int kPlayer = 1;
constexpr int kSlot = 3;
constexpr int kIndex = kPlayer * kSlotsPerPlayer + kSlot;
constexpr uint8_t kSeeds[5] = {12, 34, 56, 78, 90};

std::vector<uint8_t> gGoodList;
std::vector<uint8_t> gGoodCopy;

SlotDirEntry GameEntry() {
    SlotDirEntry entry{};
    std::memcpy(entry.seeds, kSeeds, sizeof kSeeds);
    entry.difficulty = 2;
    entry.optionBits = 8;
    entry.level = 7;
    entry.saveCount = 3;
    std::strcpy(entry.scenarioTitle, "Sina");
    std::strcpy(entry.worldName, "World");
    return entry;
}

bool SameEntry(const SlotDirEntry& a, const SlotDirEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot("slot-list");
    // Slot 4 of player 2 saved: every part there (empty will do: the list's
    // reader looks only at their presence), its game record with its seeds.
    for (const SlotPart& part : kSlotParts) Put(SlotFileName(kPlayer, kSlot, part.suffix), nullptr, 0);
    std::vector<uint8_t> head(kGameRecordSavedSize + kStoryStateSize, 0);
    std::memcpy(head.data() + offsetof(GameRecord, worldSeeds), kSeeds, sizeof kSeeds);
    head[offsetof(GameRecord, saveSlot)] = kSlot;
    head[offsetof(GameRecord, player)] = kPlayer;
    Put(SlotFileName(kPlayer, kSlot, "02c"), head.data(), head.size());
    SlotDirEntry entries[kSlotDirEntryCount];
    for (SlotDirEntry& entry : entries) {
        entry = SlotDirEntry{};
        std::memset(entry.seeds, 0xFF, sizeof entry.seeds);
    }
    entries[kIndex] = GameEntry();
    gGoodList = EncodeSlotDirectory(entries);
    SlotCopy copy{};
    copy.player = kPlayer;
    copy.slot = kSlot;
    copy.entry = GameEntry();
    copy.record.gender = kPlayerMale;
    std::strcpy(copy.record.name, "Hero");
    copy.hero.gender = kPlayerMale;
    std::strcpy(copy.hero.name, "Hero");
    gGoodCopy = EncodeSlotCopy(copy);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t flags = size ? data[0] : 0;
    const uint8_t* rest = size ? data + 1 : data;
    const size_t left = size ? size - 1 : 0;
    std::vector<uint8_t> list = gGoodList, copy = gGoodCopy;
    if (left >= 2) {
        const size_t length = (rest[0] | rest[1] << 8) % (left - 1);
        list.assign(rest + 2, rest + 2 + length);
        copy.assign(rest + 2 + length, rest + left);
        if (flags & 4) list = Patched(gGoodList, list);
        if (flags & 8) copy = Resealed(Patched(gGoodCopy, copy));
    }
    const bool listThere = !(flags & 1), copyThere = !(flags & 2);
    const std::string copyName = SlotFileName(kPlayer, kSlot, kSlotCopySuffix);
    std::filesystem::remove(OnDisk("vel10000c"));
    for (int n = 1; n <= kDamagedAsideNames; ++n) std::filesystem::remove(DamagedAsideName(OnDisk("vel10000c"), n));
    std::filesystem::remove(OnDisk(copyName));
    if (listThere) Put("vel10000c", list.data(), list.size());
    if (copyThere) Put(copyName, copy.data(), copy.size());

    // What the reader may take: the list whole, or nothing of it.
    SlotDirEntry decoded[kSlotDirEntryCount];
    const bool listRead = listThere && DecodeSlotDirectory(list, decoded, nullptr);
    if (ReadSlotDirectory() != (listRead ? 1 : 0)) std::abort();
    TakeSlotListLoss();
    for (int index = 0; index < kSlotDirEntryCount; ++index) {
        const SlotDirEntry& entry = gSlotDirectory[index];
        if (listRead && !IsSlotDirEntryEmpty(decoded[index])) {
            // The list's own entry, whole; but for the saved slot beside a
            // copy that proves itself, that copy's entry, whole, byte for
            // byte.
            SlotCopy proving;
            const bool replaced = index == kIndex && copyThere && ReadSlotCopy(kPlayer, kSlot, &proving, nullptr);
            if (!SameEntry(entry, replaced ? proving.entry : decoded[index])) std::abort();
            continue;
        }
        if (IsSlotDirEntryEmpty(entry)) continue;
        // Only the saved slot's entry comes back, from its copy whole, and
        // only a copy of the slot's game that names the slot and holds
        // values the game writes.
        if (index != kIndex || !copyThere) std::abort();
        SlotCopy taken;
        if (!DecodeSlotCopy(copy, &taken, nullptr) || !SameEntry(entry, taken.entry)) std::abort();
        if (taken.player != kPlayer || taken.slot != kSlot) std::abort();
        if (entry.difficulty < 1 || entry.difficulty > 3 || entry.cleared > 1 || entry.level < 1 ||
            entry.level > 255 || entry.saveCount < 0 || (entry.optionBits & ~(4 | 8 | 16)) != 0)
            std::abort();
        if (!std::memchr(entry.scenarioTitle, 0, sizeof entry.scenarioTitle) ||
            !std::memchr(entry.worldName, 0, sizeof entry.worldName))
            std::abort();
        if (std::memcmp(entry.seeds, kSeeds, sizeof kSeeds) != 0) std::abort();
        // Its hero too: male or female and named, or none in a copy of no
        // player.
        const SlotHero& hero = taken.hero;
        const bool noHero = taken.record.gender == kPlayerFree && hero.gender == 0 &&
                            std::all_of(std::begin(hero.name), std::end(hero.name), [](char c) { return c == 0; });
        if (!noHero && ((hero.gender != kPlayerMale && hero.gender != kPlayerFemale) || hero.name[0] == '\0' ||
                        !std::memchr(hero.name, 0, kCharaNameSize)))
            std::abort();
    }

    // The title's questions.
    gPlayers[kPlayer] = PlayerRecord{};
    gPlayers[kPlayer].gender = kPlayerMale;
    gPlayers[kPlayer].slotMask = static_cast<uint16_t>(flags >> 4 << kSlot);
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const bool listed = IsSlotListed(kPlayer, slot);
        const bool unreadable = SlotHoldsUnreadableGame(kPlayer, slot);
        if (listed && unreadable) std::abort();
        if (slot != kSlot && (listed || unreadable)) std::abort();  // no files there
    }
    gGame.player = kPlayer;
    gGame.saveSlot = kSlot;
    const int difficulty = CurrentSlotDifficulty();
    if (difficulty < 1 || difficulty > 3) std::abort();

    // Written back, it reads as it was; a list that could not be read is
    // never written over by one of empty entries.
    SlotDirEntry before[kSlotDirEntryCount];
    std::memcpy(before, gSlotDirectory, sizeof before);
    bool allEmpty = true;
    for (const SlotDirEntry& entry : before) allEmpty = allEmpty && IsSlotDirEntryEmpty(entry);
    if (!WriteSlotDirectory()) std::abort();
    const std::vector<uint8_t> onDisk = Get("vel10000c");
    if (listThere && !listRead && allEmpty && onDisk != list) std::abort();
    if (onDisk == EncodeSlotDirectory(before)) {
        if (ReadSlotDirectory() != 1) std::abort();
        TakeSlotListLoss();
        if (std::memcmp(before, gSlotDirectory, sizeof before) != 0) std::abort();
    }
    return 0;
}
