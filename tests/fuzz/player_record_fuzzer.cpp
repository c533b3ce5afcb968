// A player record as the title reads it, whatever its bytes, beside two
// listed slots of that player whose own copies of the record, and the first
// one's hero (its roster part), are fuzzed too. A copy that proves itself
// (whole, and of the slot's game) decides alone whose game its slot holds:
// a record that reads is taken whole, its mask only taking back the games
// such a copy names it in, or, with no such copy, whose hero is the player
// by name and gender, and its endings, events done and weapon records
// taking back what those copies of its player hold more of, what no game
// writes mended as a copy's record holds it (bits of nothing cleared, counts
// below 0 set to 0, a slot of which nothing is on disk let go, each game's
// mastery its own copy's); a game whose
// copy names another player, or with no copy a hero of the other gender,
// is kept from listing and new games (both said); unless every copy that
// proves itself names one other player: then the record is kept aside and
// the player made again from them, as a free or unreadable one is made
// again from the copies of a player in use that prove themselves, with the
// name, gender and counters those copies hold, or else from a hero that
// reads, by its name and gender alone, with every slot of the player on
// disk but one whose copy names another; what is written is what is in
// memory; a player that cannot be made again is said when games of its are
// on disk; a game of the player on disk is never shown free, also to a
// player made again in the entry; and the title's questions about the
// player stay within their answers.
//
// The input: one byte whose low bits say which files are on disk, two bytes
// of the record's length, the record's bytes, two bytes of the first copy's
// length, its bytes, two bytes of the hero part's length, its bytes, then
// the second copy's (patched copies are sealed with their checksum again,
// so that their fields are fuzzed behind it). An empty input is a good
// record, two good copies and a good hero, so every change starts from a
// save as the game writes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "meta/slot_recovery.h"
#include "meta/title.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "save_folder_fuzz.h"

namespace {

using namespace save_folder_fuzz;

constexpr int kPlayer = 2;
constexpr int kSlots[2] = {0, 4};
constexpr uint8_t kSeeds[5] = {3, 1, 4, 1, 5};

std::vector<uint8_t> gGoodRecord;
std::vector<uint8_t> gGoodCopies[2];
std::vector<uint8_t> gGoodHero;  // part 05c of both slots, the first's fuzzed

SlotDirEntry GameEntry(int slot) {
    SlotDirEntry entry{};
    std::memcpy(entry.seeds, kSeeds, sizeof kSeeds);
    entry.difficulty = 1 + slot % 3;
    entry.level = 5;
    return entry;
}

// Takes `length` bytes from the input (a two-byte length first), or none.
std::vector<uint8_t> Take(const uint8_t** data, size_t* left) {
    if (*left < 2) return {};
    const size_t length = ((*data)[0] | (*data)[1] << 8) % (*left - 1);
    std::vector<uint8_t> bytes(*data + 2, *data + 2 + length);
    *data += 2 + length;
    *left -= 2 + length;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot("player-record");
    SlotDirEntry entries[kSlotDirEntryCount];
    for (SlotDirEntry& entry : entries) {
        entry = SlotDirEntry{};
        std::memset(entry.seeds, 0xFF, sizeof entry.seeds);
    }
    // The first slot's roster as a save writes it, its hero named as the
    // player; the second slot's the same.
    AllocRoster();
    std::strcpy(GetRosterChara(kHeroRosterIndex)->personalName, "Hero");
    GetRosterChara(kHeroRosterIndex)->templ.gender = kPlayerFemale;
    const SlotHero hero = RunningGameHero();
    ByteWriter roster;
    WriteRosterBlock(&roster);
    gGoodHero = roster.TakeBytes();
    FreeRoster();
    PlayerRecord record{};
    std::strcpy(record.name, "Hero");
    record.gender = kPlayerFemale;
    record.endings[1] = 2;
    record.eventsDone[5] = 0x21;
    record.mastery = 0x9;
    for (int n = 0; n < 2; ++n) {
        const int slot = kSlots[n];
        for (const SlotPart& part : kSlotParts) Put(SlotFileName(kPlayer, slot, part.suffix), nullptr, 0);
        // Its game record: the seeds, the player and the slot.
        std::vector<uint8_t> head(kGameRecordSavedSize + kStoryStateSize, 0);
        std::memcpy(head.data() + offsetof(GameRecord, worldSeeds), kSeeds, sizeof kSeeds);
        head[offsetof(GameRecord, saveSlot)] = static_cast<uint8_t>(slot);
        head[offsetof(GameRecord, player)] = kPlayer;
        Put(SlotFileName(kPlayer, slot, "02c"), head.data(), head.size());
        Put(SlotFileName(kPlayer, slot, "05c"), gGoodHero.data(), gGoodHero.size());
        entries[kPlayer * kSlotsPerPlayer + slot] = GameEntry(slot);
        record.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(record.slotMask) | (1u << slot));
        record.slotMastery[slot] = 0x9;
        record.weaponUses[slot][2] = static_cast<uint16_t>(10 + n);
        gGoodCopies[n] = EncodeSlotCopy({kPlayer, static_cast<uint8_t>(slot), GameEntry(slot), record, hero});
    }
    const std::vector<uint8_t> list = EncodeSlotDirectory(entries);
    Put("vel10000c", list.data(), list.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    gGoodRecord.assign(bytes, bytes + sizeof record);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t flags = size ? data[0] : 0;
    const uint8_t* rest = size ? data + 1 : data;
    size_t left = size ? size - 1 : 0;
    std::vector<uint8_t> record = gGoodRecord;
    std::vector<uint8_t> copies[2] = {gGoodCopies[0], gGoodCopies[1]};
    std::vector<uint8_t> hero = gGoodHero;
    if (left >= 2) {
        record = Take(&rest, &left);
        copies[0] = Take(&rest, &left);
        hero = Take(&rest, &left);
        copies[1] = std::vector<uint8_t>(rest, rest + left);
        if (flags & 8) record = Patched(gGoodRecord, record);
        for (int n = 0; n < 2; ++n)
            if (flags & (16 << n)) copies[n] = Resealed(Patched(gGoodCopies[n], copies[n]));
        if (flags & 64) hero = Patched(gGoodHero, hero);
    }
    const std::string recordName = PlayerRecordFileName(kPlayer);
    std::filesystem::remove(OnDisk(recordName));
    for (int n = 1; n <= kDamagedAsideNames; ++n) std::filesystem::remove(DamagedAsideName(OnDisk(recordName), n));
    if (!(flags & 1)) Put(recordName, record.data(), record.size());
    for (int n = 0; n < 2; ++n) {
        const std::string name = SlotFileName(kPlayer, kSlots[n], kSlotCopySuffix);
        std::filesystem::remove(OnDisk(name));
        if (!(flags & (2 << n))) Put(name, copies[n].data(), copies[n].size());
    }
    Put(SlotFileName(kPlayer, kSlots[0], "05c"), hero.data(), hero.size());
    // A start reads what the slots' files tell.
    TakeSlotEvidence();

    if (ReadSlotDirectory() != 1) std::abort();
    TakeSlotListLoss();
    std::memset(gPlayers, 0, sizeof gPlayers);
    const int loaded = LoadPlayerRecord(kPlayer);
    PlayerRecord decoded{};
    const bool readable = !(flags & 1) && DecodePlayerRecord(record, &decoded, nullptr);
    if (loaded != (readable ? 1 : 0)) std::abort();
    if (readable && std::memcmp(&decoded, &gPlayers[kPlayer], sizeof decoded) != 0) std::abort();
    const PlayerRecord before = gPlayers[kPlayer];
    // The player's games on disk: both slots, less those whose copy names no
    // player.
    const uint16_t onDisk = PlayerSlotsOnDisk(kPlayer);
    if ((onDisk & ~((1u << kSlots[0]) | (1u << kSlots[1]))) != 0) std::abort();
    for (int n = 0; n < 2; ++n) {
        // A copy of no player: one of today's, whole, of this slot, its
        // player free, its entry empty or one the game writes, its hero one
        // the game writes or none; or one of before the checksums as a
        // deletion wrote it (its record all zeros; a copy of today's cut to
        // that size is none). Anything else leaves the game its player's.
        const std::vector<uint8_t>& bytes = copies[n];
        const bool there = !(flags & (2 << n));
        const bool noOnes = !((onDisk >> kSlots[n]) & 1);
        if (there && bytes.size() == kUncheckedSlotCopySize) {
            const bool deletion =
                std::memcmp(bytes.data(), "VM5E", 4) == 0 &&
                std::all_of(bytes.end() - sizeof(PlayerRecord), bytes.end(), [](uint8_t b) { return b == 0; });
            if (noOnes != deletion) std::abort();
            continue;
        }
        SlotCopy copy;
        const bool ofNoPlayer = there && DecodeSlotCopy(bytes, &copy, nullptr) && copy.player == kPlayer &&
                                copy.slot == kSlots[n] && copy.record.gender == kPlayerFree;
        const SlotHero& hero = copy.hero;
        const bool noHero = hero.gender == 0 && std::all_of(std::begin(hero.name), std::end(hero.name),
                                                            [](char c) { return c == 0; });
        const bool heroWritten = noHero || ((hero.gender == kPlayerMale || hero.gender == kPlayerFemale) &&
                                            hero.name[0] != '\0' && std::memchr(hero.name, 0, kCharaNameSize));
        const SlotDirEntry& entry = copy.entry;
        const bool entryWritten =
            IsSlotDirEntryEmpty(entry) || (entry.difficulty >= 1 && entry.difficulty <= 3 && entry.cleared <= 1 &&
                                           entry.level >= 1 && entry.level <= 255 && entry.saveCount >= 0);
        if (noOnes && !(ofNoPlayer && heroWritten && entryWritten)) std::abort();
        // One as a deletion writes it (the good copy's entry and hero, or
        // none) is no one's.
        SlotCopy good;
        if (!DecodeSlotCopy(gGoodCopies[n], &good, nullptr)) std::abort();
        const bool asDeleted = ofNoPlayer &&
                               (IsSlotDirEntryEmpty(entry) || std::memcmp(&entry, &good.entry, sizeof entry) == 0) &&
                               (noHero || std::memcmp(&hero, &good.hero, sizeof hero) == 0);
        if (asDeleted && !noOnes) std::abort();
    }
    // The slots' heroes: the first's fuzzed, the second's good.
    SlotHero heroes[2] = {};
    const bool heroReadable[2] = {DecodeSlotHero(hero, &heroes[0], nullptr),
                                  DecodeSlotHero(gGoodHero, &heroes[1], nullptr)};
    if (!heroReadable[1]) std::abort();
    for (int n = 0; n < 2; ++n) {
        if (!heroReadable[n]) continue;
        if (heroes[n].gender != kPlayerMale && heroes[n].gender != kPlayerFemale) std::abort();
        if (std::memchr(heroes[n].name, '\0', sizeof heroes[n].name) == nullptr || heroes[n].name[0] == '\0')
            std::abort();
    }
    // The hero a player without copies is made again from: the first of
    // its games on disk that reads.
    int heroSlot = -1;
    for (int n = 0; n < 2 && heroSlot < 0; ++n)
        if (((onDisk >> kSlots[n]) & 1) && heroReadable[n]) heroSlot = n;

    // The copies that tell whose game each slot holds: whole, standing for
    // the slot's game, of a player in use. The hero does not decide.
    SlotCopy owners[2] = {};
    bool owned[2] = {};
    for (int n = 0; n < 2; ++n)
        owned[n] = ((onDisk >> kSlots[n]) & 1) && ReadSlotCopy(kPlayer, kSlots[n], &owners[n], nullptr) &&
                   owners[n].record.gender != kPlayerFree;

    auto samePlayer = [](const PlayerRecord& a, const PlayerRecord& b) {
        return a.gender == b.gender && Cp932FieldText(a.name, sizeof a.name) == Cp932FieldText(b.name, sizeof b.name);
    };
    // A record in use that every copy proving itself contradicts (they all
    // name one other player) is no record of its games.
    bool contradicted = false;
    if (before.gender != kPlayerFree) {
        const PlayerRecord* named = nullptr;
        bool agree = true;
        for (int n = 0; n < 2; ++n) {
            if (!owned[n]) continue;
            if (!named)
                named = &owners[n].record;
            else if (!samePlayer(*named, owners[n].record))
                agree = false;
        }
        contradicted = named && agree && !samePlayer(*named, before);
    }

    const std::string said = RecoverLostGames();
    const PlayerRecord& after = gPlayers[kPlayer];
    bool disputed[2] = {};
    if (before.gender != kPlayerFree && !contradicted) {
        // A record in use is the player's own. Its mask takes back the games
        // on disk that are the player's: whose copy names it (by name and
        // gender), or, with no such copy, whose hero is the player; and its
        // counts what the copies naming it hold more of; written. A game
        // whose copy names another player, or with no copy whose hero is of
        // the other gender, is said.
        PlayerRecord expected = before;
        bool mended = false;
        for (int n = 0; n < 2; ++n) {
            if (!((onDisk >> kSlots[n]) & 1)) continue;  // no one's
            const uint16_t bit = static_cast<uint16_t>(1u << kSlots[n]);
            bool players = false;
            if (owned[n]) {
                players = samePlayer(owners[n].record, before);
                disputed[n] = !players;
                if (players) {
                    const PlayerRecord& copy = owners[n].record;
                    for (int d = 0; d < 3; ++d)
                        expected.endings[d] = std::max<int32_t>(expected.endings[d], copy.endings[d]);
                    for (size_t w = 0; w < std::size(expected.eventsDone); ++w)
                        expected.eventsDone[w] = static_cast<int32_t>(expected.eventsDone[w]) |
                                                 static_cast<int32_t>(copy.eventsDone[w]);
                    for (int s = 0; s < kSlotsPerPlayer; ++s)
                        for (int t = 0; t < kWeaponMasteryTypes; ++t)
                            expected.weaponUses[s][t] =
                                std::max<uint16_t>(expected.weaponUses[s][t], copy.weaponUses[s][t]);
                    expected.mastery = static_cast<int32_t>(expected.mastery) | static_cast<int32_t>(copy.mastery);
                }
            } else if (heroReadable[n]) {
                disputed[n] = heroes[n].gender != before.gender;
                players = !disputed[n] && Cp932FieldText(heroes[n].name, sizeof heroes[n].name) ==
                                              Cp932FieldText(before.name, sizeof before.name);
            }
            if (players && !(static_cast<uint16_t>(before.slotMask) & bit)) {
                expected.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(expected.slotMask) | bit);
                mended = true;
            }
        }
        // What no game writes is held to the rule of a copy's record: counts
        // below 0 (after the copies gave theirs back) set to 0, bits of no
        // event, slot or weapon type and the last four bytes cleared, a slot
        // of the mask of which nothing is on disk (only the player's two are,
        // and the list holds no other) let go unless a copy naming the player
        // holds it, and each game's mastery the one its own copy holds.
        constexpr uint32_t kWeaponTypes = (1u << kWeaponMasteryTypes) - 1;
        for (LeI32& count : expected.endings)
            if (count < 0) count = 0;
        for (size_t w = 0; w < std::size(expected.eventsDone); ++w)
            expected.eventsDone[w] = static_cast<int32_t>(expected.eventsDone[w]) & (w + 1 < 38 ? 0xFF : 0x0F);
        uint16_t keep = static_cast<uint16_t>((1u << kSlots[0]) | (1u << kSlots[1]));
        for (int n = 0; n < 2; ++n)
            if (owned[n] && samePlayer(owners[n].record, before))
                keep = static_cast<uint16_t>(keep | (static_cast<uint16_t>(owners[n].record.slotMask) & 0x3F));
        expected.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(expected.slotMask) & keep);
        expected.mastery = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(expected.mastery)) & kWeaponTypes);
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            int32_t mastery = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(expected.slotMastery[slot])) &
                                                   kWeaponTypes);
            for (int n = 0; n < 2; ++n)
                if (kSlots[n] == slot && owned[n] && samePlayer(owners[n].record, before))
                    mastery = owners[n].record.slotMastery[slot];
            expected.slotMastery[slot] = mastery;
        }
        std::memset(expected.reserved456, 0, sizeof expected.reserved456);
        const bool grew = std::memcmp(&expected, &before, sizeof before) != 0;
        if (std::memcmp(&expected, &after, sizeof after) != 0) std::abort();
        // (A hero that differs from its proving copy's is named on standard
        // error alone: nothing is mended, nothing held back.)
        if (said.empty() != !(grew || disputed[0] || disputed[1])) std::abort();
        if (mended || grew) {
            const std::vector<uint8_t> written = Get(recordName);
            if (written.size() != sizeof after || std::memcmp(written.data(), &after, sizeof after) != 0) std::abort();
        }
    } else if (after.gender != kPlayerFree) {
        // Made again: from the copies that prove themselves, or else from
        // the hero, holding every game of the player on disk but those whose
        // copy names another, and no other slot, written as it stands in
        // memory.
        if (after.gender != kPlayerMale && after.gender != kPlayerFemale) std::abort();
        if (std::memchr(after.name, '\0', sizeof after.name) == nullptr) std::abort();
        const uint16_t mask = after.slotMask;
        uint16_t expectedMask = 0;
        for (int n = 0; n < 2; ++n)
            if (((onDisk >> kSlots[n]) & 1) && (!owned[n] || samePlayer(owners[n].record, after)))
                expectedMask = static_cast<uint16_t>(expectedMask | (1u << kSlots[n]));
        if (mask != expectedMask) std::abort();
        const SlotCopy* first = nullptr;
        for (int n = 0; n < 2 && !first; ++n)
            if (owned[n]) first = &owners[n];
        if (first) {
            if (first->record.gender != after.gender ||
                std::memcmp(first->record.name, after.name, sizeof after.name - 1) != 0)
                std::abort();
            for (int n = 0; n < 2; ++n)
                if (owned[n] && samePlayer(owners[n].record, after) &&
                    static_cast<int32_t>(owners[n].record.endings[0]) > static_cast<int32_t>(after.endings[0]))
                    std::abort();
        } else {
            // The hero's name and gender, and nothing else the record held.
            if (heroSlot < 0 || heroes[heroSlot].gender != after.gender ||
                std::memcmp(heroes[heroSlot].name, after.name, sizeof after.name) != 0)
                std::abort();
            PlayerRecord bare{};
            std::memcpy(bare.name, after.name, sizeof bare.name);
            bare.gender = after.gender;
            bare.slotMask = after.slotMask;
            if (std::memcmp(&bare, &after, sizeof bare) != 0) std::abort();
        }
        if (said.empty()) std::abort();
        const std::vector<uint8_t> written = Get(recordName);
        if (written.size() != sizeof after || std::memcmp(written.data(), &after, sizeof after) != 0) std::abort();
        // The record contradicted is kept aside as it was.
        if (contradicted && Get(recordName + ".bad") != record) std::abort();
        for (int n = 0; n < 2; ++n) disputed[n] = owned[n] && !samePlayer(owners[n].record, after);
    } else {
        // Not made again: said when games of the player are on disk (then
        // no hero of theirs could be read), else nothing was lost.
        if (said.empty() != (onDisk == 0)) std::abort();
        if (heroSlot >= 0) std::abort();
        // A player made again in the entry takes those games.
        gPlayers[kPlayer].gender = kPlayerMale;
        gPlayers[kPlayer].slotMask = PlayerSlotsOnDisk(kPlayer);
    }

    // The title's questions about the player: the games on disk of its mask
    // never free (the record as read, or as made again: then all of them).
    gGame.player = kPlayer;
    gGame.saveSlot = kSlots[flags >> 7];
    const int events = CountCompletedEvents();
    if (events < 0 || events > kPlayerEventCount) std::abort();
    (void)CurrentSlotWeaponMastery();
    (void)Cp932FieldText(after.name, sizeof after.name);
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const bool listed = IsSlotListed(kPlayer, slot), unreadable = SlotHoldsUnreadableGame(kPlayer, slot);
        if (listed && unreadable) std::abort();
        for (int n = 0; n < 2; ++n)
            if (kSlots[n] == slot && disputed[n] && (listed || !unreadable)) std::abort();
        // A game on disk that is no one's by proof is the only one free.
        if (gPlayers[kPlayer].gender != kPlayerFree && (onDisk & (1u << slot)) && !listed && !unreadable)
            std::abort();
    }
    return 0;
}
