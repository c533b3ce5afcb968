#include "meta/slot_recovery.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <map>

#include "gamedata/roster.h"
#include "meta/name_entry.h"
#include "meta/save_slots.h"
#include "meta/slot_commit.h"
#include "meta/slot_parts.h"
#include "meta/title.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

namespace {

constexpr size_t kGameSeedsOffset = offsetof(GameRecord, worldSeeds);
constexpr size_t kGameRecordPartSize = kGameRecordSavedSize + kStoryStateSize;  // part 02c
// The scenario options a new game may set: double experience and gold,
// exploration scrolls, unseen events first.
constexpr uint32_t kAllScenarioOptions = 4 | 8 | 16;

SlotDirEntry& Entry(int player, int slot) { return gSlotDirectory[player * kSlotsPerPlayer + slot]; }

bool IsPlayerSlot(int player, int slot) {
    return player >= 0 && player < kPlayerCount && slot >= 0 && slot < kSlotsPerPlayer;
}

bool InUse(const PlayerRecord& record) { return record.gender == kPlayerMale || record.gender == kPlayerFemale; }

bool SameName(const PlayerRecord& a, const PlayerRecord& b) { return std::memcmp(a.name, b.name, sizeof a.name) == 0; }

const char* const kFullWidthDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

}  // namespace

std::string SlotNumberList(const std::vector<int>& slots) {
    std::string names;
    for (size_t i = 0; i < slots.size(); ++i)
        names += (i ? (i + 1 == slots.size() ? " and " : ", ") : "") + std::to_string(slots[i] + 1);
    return names;
}

std::array<bool, kSlotDirEntryCount> SlotsWithPartsOnDisk() {
    std::array<bool, kSlotDirEntryCount> found{};
    DIR* dir = ::opendir(ResolveGamePath("save").c_str());
    if (!dir) return found;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (const dirent* entry = ::readdir(dir)) {
        // "vel1" + player + slot + a part's suffix, in any case.
        std::string name = entry->d_name;
        if (name.size() != 11) continue;
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (name.compare(0, 4, "vel1") != 0 || !digit(name[4]) || !digit(name[5]) || !digit(name[6]) ||
            !digit(name[7]))
            continue;
        const int player = (name[4] - '0') * 10 + (name[5] - '0');
        const int slot = (name[6] - '0') * 10 + (name[7] - '0');
        if (player >= kPlayerCount || slot >= kSlotsPerPlayer) continue;
        for (const SlotPart& part : kSlotParts)
            if (name.compare(8, 3, part.suffix) == 0) found[static_cast<size_t>(player * kSlotsPerPlayer + slot)] = true;
    }
    ::closedir(dir);
    return found;
}

std::vector<uint8_t> EncodeSlotCopy(const SlotCopy& copy) {
    ByteWriter out;
    out.WriteU32(kSlotCopyMagic);
    out.WriteU8(copy.player);
    out.WriteU8(copy.slot);
    out.WriteRecord(copy.entry);
    out.WriteRecord(copy.record);
    out.WriteRecord(copy.hero);
    out.WriteU32(Crc32(out.Bytes()));
    return out.TakeBytes();
}

bool DecodeSlotCopy(std::span<const uint8_t> bytes, SlotCopy* out, std::string* why) {
    auto refuse = [why](std::string what) {
        if (why) *why = std::move(what);
        return false;
    };
    ByteReader in(bytes);
    const bool ours = in.ReadU32() == kSlotCopyMagic;
    // A copy written before copies carried a checksum has that size, and so
    // has one of today's cut short there: neither is taken.
    if (bytes.size() != kSlotCopySize)
        return refuse(std::to_string(bytes.size()) + " bytes, " + std::to_string(kSlotCopySize) + " expected" +
                      (ours && bytes.size() == kUncheckedSlotCopySize
                           ? " (the size of a copy written before copies carried a checksum)"
                           : ""));
    if (!ours) return refuse("not a slot's copy");
    const std::span<const uint8_t> checked = bytes.first(kSlotCopyCheckedSize);
    ByteReader sum(bytes.subspan(kSlotCopyCheckedSize));
    if (sum.ReadU32() != Crc32(checked)) return refuse("its checksum does not hold: damaged");
    SlotCopy copy;
    copy.player = in.ReadU8();
    copy.slot = in.ReadU8();
    in.ReadRecord(&copy.entry);
    in.ReadRecord(&copy.record);
    in.ReadRecord(&copy.hero);
    if (!in.Ok() || in.Remaining() != 4) return refuse("cut short");
    *out = copy;
    return true;
}

namespace {

// A NUL-ended text of at most `most` bytes inside a field of `width`, made
// of whole CP932 characters and no control bytes: what the game stores in
// a name or title field.
bool IsFieldText(const char* field, size_t width, size_t most) {
    const void* end = std::memchr(field, '\0', width);
    if (!end) return false;
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - field);
    return length <= most && IsCp932Text(std::string_view(field, length));
}

// Why the entry holds no value the game writes; null when every field does.
const char* UnwritableEntryField(const SlotDirEntry& entry) {
    if (IsSlotDirEntryEmpty(entry)) return "its entry holds no game";
    for (uint8_t seed : entry.seeds)
        if (seed > 99) return "its entry's seeds are not a scenario code";
    if (entry.cleared > 1) return "its entry's cleared flag is not 0 or 1";
    if (entry.difficulty < 1 || entry.difficulty > 3) return "its entry's difficulty is not 1-3";
    if ((static_cast<uint32_t>(static_cast<int32_t>(entry.optionBits)) & ~kAllScenarioOptions) != 0)
        return "its entry's options are not among 4, 8 and 16";
    // The level is the hero's, a byte, from 1 on.
    if (entry.level < 1 || entry.level > 255) return "its entry's level is not 1-255";
    if (!IsFieldText(entry.scenarioTitle, sizeof entry.scenarioTitle, sizeof entry.scenarioTitle - 1))
        return "its entry's scenario title is not a text";
    if (!IsFieldText(entry.worldName, sizeof entry.worldName, sizeof entry.worldName - 1))
        return "its entry's world name is not a text";
    if (entry.saveCount < 0) return "its entry's save count is below 0";
    return nullptr;
}

// The same for the player's record. A free record is a copy of no player:
// nothing is taken from it but that.
const char* UnwritableRecordField(const PlayerRecord& record) {
    const uint8_t gender = record.gender;
    if (gender == kPlayerFree) return nullptr;
    if (gender != kPlayerMale && gender != kPlayerFemale) return "its player's gender is not one of the game's";
    // Nine characters of two bytes at most, as the name entry takes them.
    if (!IsFieldText(record.name, sizeof record.name, kNameMaxBytes) || record.name[0] == '\0')
        return "its player's name is not a name";
    for (const LeI32& count : record.endings)
        if (count < 0) return "its player's endings reached are below 0";
    // Events 0-299: the low eight bits of each word, four of the last.
    for (size_t word = 0; word < std::size(record.eventsDone); ++word) {
        const uint32_t used = word + 1 < std::size(record.eventsDone) ? 0xFFu : 0x0Fu;
        if ((static_cast<uint32_t>(static_cast<int32_t>(record.eventsDone[word])) & ~used) != 0)
            return "its player's events done name no event";
    }
    if ((static_cast<uint16_t>(record.slotMask) >> kSlotsPerPlayer) != 0) return "its player's slots are not 1-6";
    constexpr uint32_t kWeaponTypes = (1u << kWeaponMasteryTypes) - 1;
    if ((static_cast<uint32_t>(static_cast<int32_t>(record.mastery)) & ~kWeaponTypes) != 0)
        return "its player's mastery names no weapon type";
    for (const LeI32& mask : record.slotMastery)
        if ((static_cast<uint32_t>(static_cast<int32_t>(mask)) & ~kWeaponTypes) != 0)
            return "its player's mastery names no weapon type";
    for (uint8_t byte : record.reserved456)
        if (byte != 0) return "its player's record is not one of the game's";
    return nullptr;
}

// The same for the hero the copy was saved with: roster entry 0, male or
// female and named as a character's name field holds it. A deletion that
// could read neither the slot's copy nor its hero leaves a copy of no player
// and of no hero, all zeros.
const char* UnwritableHeroField(const SlotHero& hero, const PlayerRecord& record) {
    static constexpr SlotHero kNoHero{};
    if (record.gender == kPlayerFree && std::memcmp(&hero, &kNoHero, sizeof hero) == 0) return nullptr;
    if (hero.gender != kPlayerMale && hero.gender != kPlayerFemale) return "its hero's gender is not one of the game's";
    if (!IsFieldText(hero.name, sizeof hero.name, kCharaNameSize - 1) || hero.name[0] == '\0')
        return "its hero's name is not a name";
    return nullptr;
}

// Why the entry is not the game of the slot's part 02c (`head`, its first
// 401 bytes or more): the game's seeds, saved from this player's slot. Null
// when it is.
const char* EntryNotGameOf(const SlotDirEntry& entry, int player, int slot, std::span<const uint8_t> head) {
    if (head.size() < kGameSeedsOffset + sizeof entry.seeds ||
        std::memcmp(head.data() + kGameSeedsOffset, entry.seeds, sizeof entry.seeds) != 0)
        return "its entry is not the game of the slot's part 02c";
    // The game record names the slot it was saved from.
    ByteReader in(head);
    const int32_t savedSlot = in.ReadI32();
    const uint8_t savedPlayer = in.ReadU8();
    if (!in.Ok() || savedSlot != slot || savedPlayer != player) return "the slot's part 02c is the game of another slot";
    return nullptr;
}

// The slot's part 02c, whole.
bool ReadGameHead(int player, int slot, std::vector<uint8_t>* head, std::string* why) {
    std::string headWhy;
    if (!ReadWholeFile(SlotPartPath(player, slot, "02c"), head, kGameRecordPartSize + 1, &headWhy)) {
        if (why) *why = "the slot's part 02c: " + headWhy;
        return false;
    }
    if (head->size() != kGameRecordPartSize) {
        if (why) *why = "the slot's part 02c holds " + std::to_string(head->size()) + " bytes";
        return false;
    }
    return true;
}

std::string SlotName(int player, int slot) {
    return "slot " + std::to_string(slot + 1) + " of player " + std::to_string(player + 1);
}

}  // namespace

bool SlotCopyFitsGame(const SlotCopy& copy, int player, int slot, std::span<const uint8_t> head, std::string* why) {
    auto refuse = [why](std::string what) {
        if (why) *why = std::move(what);
        return false;
    };
    if (copy.player != player || copy.slot != slot) return refuse("it is the copy of " + SlotName(copy.player, copy.slot));
    if (const char* what = UnwritableEntryField(copy.entry)) return refuse(what);
    if (const char* what = UnwritableRecordField(copy.record)) return refuse(what);
    if (const char* what = UnwritableHeroField(copy.hero, copy.record)) return refuse(what);
    if (const char* what = EntryNotGameOf(copy.entry, player, slot, head)) return refuse(what);
    return true;
}

bool ReadSlotCopy(int player, int slot, SlotCopy* out, std::string* why) {
    if (!IsPlayerSlot(player, slot)) return false;
    std::vector<uint8_t> bytes;
    SlotCopy copy;
    if (!ReadWholeFile(SlotPartPath(player, slot, kSlotCopySuffix), &bytes, kSlotCopySize + 1, why) ||
        !DecodeSlotCopy(bytes, &copy, why))
        return false;
    std::vector<uint8_t> head;
    if (!ReadGameHead(player, slot, &head, why)) return false;
    if (!SlotCopyFitsGame(copy, player, slot, head, why)) return false;
    *out = copy;
    return true;
}

bool SlotCopyNamesHero(const SlotCopy& copy, const SlotHero& hero) {
    return copy.hero.gender == hero.gender && copy.record.gender == hero.gender &&
           Cp932FieldText(copy.hero.name, sizeof copy.hero.name) == Cp932FieldText(hero.name, sizeof hero.name);
}

SlotHero RunningGameHero() {
    SlotHero hero{};
    const CharaRecord* chara = GetRosterChara(kHeroRosterIndex);
    if (!chara) return hero;
    StoreCp932Field(hero.name, sizeof hero.name, Cp932FieldText(chara->personalName, sizeof chara->personalName));
    hero.gender = chara->templ.gender;
    return hero;
}

bool DecodeSlotHero(std::span<const uint8_t> roster, SlotHero* out, std::string* why) {
    auto refuse = [why](std::string what) {
        if (why) *why = std::move(what);
        return false;
    };
    // As a load reads the part: whole, of its one size, every byte used.
    constexpr size_t kPartSize = 8 + kRosterByteSize;
    if (roster.size() != kPartSize)
        return refuse(std::to_string(roster.size()) + " bytes, " + std::to_string(kPartSize) + " expected");
    ByteReader in(roster);
    RosterBlockImage image;
    if (!ParseRosterBlock(&in, &image) || !in.Ok() || !in.AtEnd()) return refuse("not a roster of 41 entries");
    const CharaRecord& hero = image.entries[kHeroRosterIndex].chara;
    const uint8_t gender = hero.templ.gender;
    if (gender != kPlayerMale && gender != kPlayerFemale) return refuse("its hero is neither male nor female");
    const std::string_view name = Cp932FieldText(hero.personalName, sizeof hero.personalName);
    if (name.empty()) return refuse("its hero has no name");
    // A player made again from the hero takes this name: one that is no
    // name would leave a record that cannot be read.
    if (!IsCp932Text(name)) return refuse("its hero's name is not whole characters");
    SlotHero taken{};
    StoreCp932Field(taken.name, sizeof taken.name, name);
    taken.gender = gender;
    *out = taken;
    return true;
}

bool ReadSlotHero(int player, int slot, SlotHero* out, std::string* why) {
    if (!IsPlayerSlot(player, slot)) return false;
    std::vector<uint8_t> bytes;
    return ReadWholeFile(SlotPartPath(player, slot, "05c"), &bytes, 8 + kRosterByteSize + 1, why) &&
           DecodeSlotHero(bytes, out, why);
}

bool SlotCopyNamesNoPlayer(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(SlotPartPath(player, slot, kSlotCopySuffix), &bytes, kSlotCopySize + 1)) return false;
    // A copy from before the checksums is taken for this alone, and only as a
    // deletion wrote it, its record all zeros: a player deleted then stays
    // deleted. One of today's cut to that size holds the player's name
    // there (where the old layout had the gender, it has the name's NUL
    // padding): it is no copy, and never tells that a game is no one's.
    if (bytes.size() == kUncheckedSlotCopySize)
        return ByteReader(bytes).ReadU32() == kSlotCopyMagic &&
               std::all_of(bytes.begin() + kUncheckedSlotCopySize - sizeof(PlayerRecord), bytes.end(),
                           [](uint8_t byte) { return byte == 0; });
    // Of today's, only one that proves itself as far as a copy of no player
    // can: whole, naming the slot, its entry empty (the list had none when
    // the player was deleted) or one the game writes that holds the game of
    // the slot's part 02c (a mark left from a game before tells nothing of
    // the one there now), its hero one the game writes. Any other leaves the
    // game its player's.
    SlotCopy copy;
    if (!DecodeSlotCopy(bytes, &copy, nullptr) || copy.player != player || copy.slot != slot ||
        copy.record.gender != kPlayerFree || UnwritableHeroField(copy.hero, copy.record))
        return false;
    if (IsSlotDirEntryEmpty(copy.entry)) return true;
    std::vector<uint8_t> head;
    return !UnwritableEntryField(copy.entry) && ReadGameHead(player, slot, &head, nullptr) &&
           !EntryNotGameOf(copy.entry, player, slot, head);
}

namespace {

// PlayerSlotsOnDisk with the folder's slots already looked up.
uint16_t PlayerSlotsAmong(int player, const std::array<bool, kSlotDirEntryCount>& onDisk) {
    uint16_t mask = 0;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
        if (onDisk[static_cast<size_t>(player * kSlotsPerPlayer + slot)] && !SlotCopyNamesNoPlayer(player, slot) &&
            !SlotHoldsUnfinishedFirstSave(player, slot))
            mask = static_cast<uint16_t>(mask | (1u << slot));
    return mask;
}

}  // namespace

namespace {

// The same player: name and gender.
bool SamePlayer(const PlayerRecord& a, const PlayerRecord& b) {
    return a.gender == b.gender && Cp932FieldText(a.name, sizeof a.name) == Cp932FieldText(b.name, sizeof b.name);
}

// The copy that tells whose game the slot holds: it stands for the slot's
// game (ReadSlotCopy), names a player in use, and its hero is the hero of
// the slot's roster, as a lost player is made again only from such copies.
// (The record's name is the player's, whatever the hero was renamed to.)
bool ReadOwnersCopy(int player, int slot, SlotCopy* out) {
    SlotHero hero;
    return ReadSlotCopy(player, slot, out, nullptr) && InUse(out->record) &&
           ReadSlotHero(player, slot, &hero, nullptr) && SlotCopyNamesHero(*out, hero);
}

}  // namespace

bool SlotHoldsUnfinishedFirstSave(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    return DamagedRecordNames(SlotFileName(player, slot, "commit"), SlotFileName(player, slot, "19c"));
}

SlotClaim ClaimOfSlot(int player, int slot, std::string* by) {
    auto told = [by](const char* what, SlotClaim claim) {
        if (by) *by = what;
        return claim;
    };
    if (by) by->clear();
    if (!AnySlotPartThere(player, slot)) return SLOT_CLAIM_NONE;
    if (SlotCopyNamesNoPlayer(player, slot)) return SLOT_CLAIM_NO_ONES;
    const PlayerRecord& record = gPlayers[player];
    SlotCopy copy;
    if (ReadOwnersCopy(player, slot, &copy))
        return told("its own copy of the record",
                    InUse(record) && SamePlayer(copy.record, record) ? SLOT_CLAIM_PLAYERS : SLOT_CLAIM_OTHERS);
    // (A copy that stands for the slot's game was put in place after its
    // parts: the save that wrote them finished.)
    if (SlotHoldsUnfinishedFirstSave(player, slot)) return SLOT_CLAIM_NO_ONES;
    if (!InUse(record)) return SLOT_CLAIM_UNKNOWN;
    // The player is the hero of every game: renamed on the journey, the hero
    // keeps the gender, and the record its name.
    SlotHero hero;
    if (ReadSlotHero(player, slot, &hero, nullptr)) {
        if (hero.gender != record.gender) return told("its hero", SLOT_CLAIM_OTHERS);
        if (Cp932FieldText(hero.name, sizeof hero.name) == Cp932FieldText(record.name, sizeof record.name))
            return told("its hero", SLOT_CLAIM_PLAYERS);
    }
    // The list keeps the entry under the player's number, as the save of
    // the game wrote it.
    const SlotDirEntry& entry = Entry(player, slot);
    std::vector<uint8_t> head;
    if (!IsSlotDirEntryEmpty(entry) && ReadGameHead(player, slot, &head, nullptr) &&
        !EntryNotGameOf(entry, player, slot, head))
        return told("the slot list's entry", SLOT_CLAIM_PLAYERS);
    return SLOT_CLAIM_UNKNOWN;
}

uint16_t PlayerSlotsOnDisk(int player) {
    if (player < 0 || player >= kPlayerCount) return 0;
    return PlayerSlotsAmong(player, SlotsWithPartsOnDisk());
}

bool SlotPartsThere(int player, int slot) {
    for (const SlotPart& part : kSlotParts)
        if (!GameFileExists(SlotPartPath(player, slot, part.suffix))) return false;
    return true;
}

bool AnySlotPartThere(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    return SlotsWithPartsOnDisk()[static_cast<size_t>(player * kSlotsPerPlayer + slot)];
}

bool MergePlayerRecordCopies(const SlotCopy* const (&copies)[kSlotsPerPlayer], PlayerRecord* out) {
    PlayerRecord merged;
    std::memset(&merged, 0, sizeof merged);
    bool any = false;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        if (!copies[slot]) continue;
        const PlayerRecord& record = copies[slot]->record;
        if (!InUse(record)) continue;
        if (!any) {
            std::memcpy(merged.name, record.name, sizeof merged.name);
            merged.name[sizeof merged.name - 1] = '\0';
            merged.gender = record.gender;
            any = true;
        } else if (record.gender != merged.gender || !SameName(record, merged)) {
            continue;  // another player's: not this one's to give
        }
        for (int d = 0; d < 3; ++d) merged.endings[d] = std::max<int32_t>(merged.endings[d], record.endings[d]);
        for (size_t w = 0; w < std::size(merged.eventsDone); ++w)
            merged.eventsDone[w] = static_cast<int32_t>(merged.eventsDone[w]) | static_cast<int32_t>(record.eventsDone[w]);
        for (int s = 0; s < kSlotsPerPlayer; ++s)
            for (int t = 0; t < kWeaponMasteryTypes; ++t)
                merged.weaponUses[s][t] = std::max<uint16_t>(merged.weaponUses[s][t], record.weaponUses[s][t]);
        merged.mastery = static_cast<int32_t>(merged.mastery) | static_cast<int32_t>(record.mastery);
        merged.slotMastery[slot] = static_cast<int32_t>(record.slotMastery[slot]);
        merged.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(merged.slotMask) | (1u << slot));
    }
    if (any) *out = merged;
    return any;
}

EntryRebuild RebuildEmptyEntries() {
    EntryRebuild rebuild;
    const std::array<bool, kSlotDirEntryCount> onDisk = SlotsWithPartsOnDisk();
    for (int player = 0; player < kPlayerCount; ++player) {
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            SlotDirEntry& entry = Entry(player, slot);
            if (!IsSlotDirEntryEmpty(entry) || !onDisk[static_cast<size_t>(player * kSlotsPerPlayer + slot)]) continue;
            SlotCopy copy;
            std::string why;
            if (ReadSlotCopy(player, slot, &copy, &why)) {
                entry = copy.entry;
                rebuild.rebuilt.push_back(player * kSlotsPerPlayer + slot);
            } else {
                rebuild.kept.push_back(player * kSlotsPerPlayer + slot);
                rebuild.why.push_back(ResolveGamePath(SlotPartPath(player, slot, kSlotCopySuffix)) + ": " + why);
            }
        }
    }
    return rebuild;
}

namespace {

// What stood where the player's record goes, as a report says it.
std::string RecordFoundWhat(int player, PlayerFileFound found) {
    switch (found) {
    case PLAYER_FILE_MISSING: return "was missing";
    case PLAYER_FILE_FOLDER: return "was a folder, not a file";
    case PLAYER_FILE_DAMAGED: return "could not be read (" + PlayerRecordTrouble(player) + ")";
    default: return "was empty";
    }
}

// The slots whose own copy proves itself (ReadOwnersCopy) when every one of
// them names one and the same player, and that player is not the one the
// record in use holds: no play leaves that (a deletion marks the copies,
// a renamed hero leaves the record's name), so the record is no record of
// its games. Empty otherwise: no such copy, copies that name different
// players, or copies that name the record's player.
std::vector<int> SlotsWhoseCopiesContradictRecord(int player, const std::array<bool, kSlotDirEntryCount>& onDisk) {
    std::vector<int> slots;
    PlayerRecord named{};
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        SlotCopy copy;
        if (!onDisk[static_cast<size_t>(player * kSlotsPerPlayer + slot)] || !ReadOwnersCopy(player, slot, &copy))
            continue;
        if (slots.empty())
            named = copy.record;
        else if (!SamePlayer(copy.record, named))
            return {};
        slots.push_back(slot);
    }
    if (!slots.empty() && SamePlayer(named, gPlayers[player])) return {};
    return slots;
}

const char* Plural(size_t n, const char* one, const char* more) { return n > 1 ? more : one; }

// "slot 3" or "slots 3 and 5", of player 2.
std::string SlotsOfPlayer(const std::vector<int>& slots, int player) {
    return std::string(Plural(slots.size(), "slot ", "slots ")) + SlotNumberList(slots) + " of player " +
           std::to_string(player + 1);
}

}  // namespace

std::string RecoverLostGames() {
    const SlotListLoss loss = TakeSlotListLoss();
    std::string lost;
    bool kept = !loss.kept.empty();
    bool countsLost = false;  // a player made again from a hero alone
    if (!loss.rebuilt.empty() || kept) lost = "スロット一覧";
    std::vector<std::string> unwritten;  // rebuilt in memory, but not on disk
    auto recordName = [](int player) { return std::string("プレイヤー") + kFullWidthDigits[player + 1] + "の記録"; };
    auto addTo = [](std::string* list, const std::string& name) { *list += (list->empty() ? "" : "と") + name; };
    // Records that read but had lost a slot of theirs, or whose games
    // another player's copies or heroes contradict, or that every copy of
    // their games contradicts: each said in a line of its own.
    std::string mendedRecords, disputedRecords, contradictedRecords;
    // What follows moves only the players' records: the slots' files stay.
    const std::array<bool, kSlotDirEntryCount> slotsOnDisk = SlotsWithPartsOnDisk();
    for (int player = 0; player < kPlayerCount; ++player) {
        const PlayerFileFound found = PlayerRecordFound(player);
        const std::string gamePath = PlayerRecordPath(player);
        const std::string path = ResolveGamePath(gamePath);
        // A folder there fails every write of the record, and so every save
        // of the player's games: moved aside (said), it goes.
        if (found == PLAYER_FILE_FOLDER) ClearFolderAt(gamePath);
        std::string what = RecordFoundWhat(player, found);
        // A record every proving copy of its games contradicts is as good as
        // one that cannot be read: kept aside, and the player made again.
        const std::vector<int> contradicting =
            InUse(gPlayers[player]) ? SlotsWhoseCopiesContradictRecord(player, slotsOnDisk) : std::vector<int>();
        const bool contradicted = !contradicting.empty();
        if (InUse(gPlayers[player]) && !contradicted) continue;
        if (contradicted)
            what = std::string("names another player than the own cop") + Plural(contradicting.size(), "y", "ies") +
                   " of the record in " + SlotsOfPlayer(contradicting, player) + Plural(contradicting.size(), " does", " do") +
                   (contradicting.size() > 1 ? ", which all name one player" : "");
        const uint16_t onDisk = PlayerSlotsAmong(player, slotsOnDisk);
        // The copies of the slot's own game whose player is the slot's hero.
        SlotCopy copies[kSlotsPerPlayer];
        const SlotCopy* given[kSlotsPerPlayer] = {};
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
            if ((!IsSlotDirEntryEmpty(Entry(player, slot)) || (onDisk & (1u << slot))) &&
                ReadOwnersCopy(player, slot, &copies[slot]))
                given[slot] = &copies[slot];
        PlayerRecord rebuilt;
        const bool fromCopies = MergePlayerRecordCopies(given, &rebuilt);
        // Without a copy the slots' heroes still name the player: the first
        // that reads.
        int heroSlot = -1;
        SlotHero hero{};
        std::string whyNoHero;
        for (int slot = 0; !fromCopies && heroSlot < 0 && slot < kSlotsPerPlayer; ++slot) {
            if (!(onDisk & (1u << slot))) continue;
            std::string why;
            if (ReadSlotHero(player, slot, &hero, &why))
                heroSlot = slot;
            else if (whyNoHero.empty())
                whyNoHero = ResolveGamePath(SlotPartPath(player, slot, "05c")) + ": " + why;
        }
        std::vector<int> slots;
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
            if ((onDisk | (fromCopies ? static_cast<uint16_t>(rebuilt.slotMask) : 0)) & (1u << slot))
                slots.push_back(slot);
        const std::string saved =
            contradicted ? "" : " while " + SlotsOfPlayer(slots, player) + Plural(slots.size(), " is", " are") + " saved";
        // The record that stood, where it is not a record of the player (it
        // could not be read, or its games contradict it), is kept aside
        // before anything is written there: said in the same line.
        auto keepAside = [&](bool* held) {
            *held = false;
            if (found != PLAYER_FILE_DAMAGED && !contradicted) return std::string();
            std::string aside, why;
            if (MoveDamagedFileAside(gamePath, &aside, &why)) return "it is kept as " + aside;
            *held = true;
            return "it cannot be moved aside (" + why + "): it is left as it is";
        };
        if (!fromCopies && heroSlot < 0) {
            if (onDisk == 0) {
                // A free player of no game: nothing was lost. A file that
                // could not be read is kept aside before a new player's
                // record goes there (SavePlayerRecord).
                if (found == PLAYER_FILE_DAMAGED)
                    ReportOnce("cannot read the player record " + path + " (" + PlayerRecordTrouble(player) +
                               "); the player is free");
                continue;
            }
            // Nothing names the player: its games stay as they are, never
            // loaded and never written over, also once a player is made again
            // in the entry (SlotHoldsUnreadableGame).
            bool held;
            const std::string aside = keepAside(&held);
            ReportOnce("the player record " + path + " " + what + saved +
                       ", and neither a copy of the record nor a hero can be read in them (" + whyNoHero + ")" +
                       (held ? ", and " + aside + ";" : aside.empty() ? ":" : ": " + aside + ";") +
                       " the player stays free, and those games are not loaded and not written over by a new game, "
                       "also for a player made again there");
            addTo(&lost, recordName(player));
            kept = true;
            continue;
        }
        if (!fromCopies) {
            std::memset(&rebuilt, 0, sizeof rebuilt);
            std::memcpy(rebuilt.name, hero.name, sizeof rebuilt.name);
            rebuilt.gender = hero.gender;
            countsLost = true;
        }
        // Every game of the player on disk is its own, a slot without a copy
        // (saved before the copies were) too.
        rebuilt.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(rebuilt.slotMask) | onDisk);
        // A record file that cannot be moved aside is not written over: the
        // player is made again for this run, and plays on from memory.
        bool held;
        const std::string aside = keepAside(&held);
        gPlayers[player] = rebuilt;
        ReportOnce("the player record " + path + " " + what + saved +
                   (fromCopies ? "" : ", with no usable copy of the record") +
                   (held ? ", and " + aside + ", and for this run" : aside.empty() ? ":" : ": " + aside + ", and") +
                   (fromCopies ? std::string(" the player is made again from the slots' own copies of the record")
                               : " the player is made again from the hero of slot " + std::to_string(heroSlot + 1) +
                                     " (name and gender); the endings reached, events done, weapon records and "
                                     "mastery start again"));
        if (held) {
            HoldPlayerRecordFile(player);
            unwritten.push_back(recordName(player));
        } else if (!SavePlayerRecord(player)) {  // a failure is said; the player plays on from memory
            unwritten.push_back(recordName(player));
        }
        addTo(contradicted ? &contradictedRecords : &lost, recordName(player));
    }
    // The disk decides whose game a slot holds, not the record's mask: a
    // game shown by its own copy, its hero or its list entry to be the
    // player's goes back into the mask; one whose copy names another player,
    // or whose hero is of the other gender, is kept, neither loaded nor
    // written over, while the two disagree (SlotHoldsUnreadableGame).
    for (int player = 0; player < kPlayerCount; ++player) {
        PlayerRecord& record = gPlayers[player];
        if (!InUse(record)) continue;
        std::map<std::string, std::vector<int>> mended, disputed;  // by what told
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            if (!slotsOnDisk[static_cast<size_t>(player * kSlotsPerPlayer + slot)]) continue;
            std::string by;
            const SlotClaim claim = ClaimOfSlot(player, slot, &by);
            if (claim == SLOT_CLAIM_OTHERS)
                disputed[by].push_back(slot);
            else if (claim == SLOT_CLAIM_PLAYERS && !(static_cast<uint16_t>(record.slotMask) & (1u << slot)))
                mended[by].push_back(slot);
        }
        if (mended.empty() && disputed.empty()) continue;
        const std::string path = ResolveGamePath(PlayerRecordPath(player));
        if (!mended.empty()) {
            std::vector<int> all;
            std::string whose;
            for (const auto& [by, slots] : mended) {
                all.insert(all.end(), slots.begin(), slots.end());
                // "its own copy of the record" names, "its hero" is, "the
                // slot list's entry" holds.
                const bool more = slots.size() > 1;
                const std::string told = by == "its hero" ? (more ? "heroes are that player" : "hero is that player")
                                         : by == "the slot list's entry"
                                             ? (more ? "entries in the slot list hold those games for that player"
                                                     : "entry in the slot list holds that game for that player")
                                             : (more ? "own copies of the record name that player"
                                                     : "own copy of the record names that player");
                whose += (whose.empty() ? "" : "; ") +
                         (mended.size() > 1 ? std::string(Plural(slots.size(), "slot ", "slots ")) + SlotNumberList(slots) +
                                                  ": " + (more ? "their " : "its ")
                                            : std::string("whose ")) +
                         told;
                for (int slot : slots)
                    record.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(record.slotMask) | (1u << slot));
            }
            std::sort(all.begin(), all.end());
            ReportOnce("the player record " + path + " did not hold " + SlotsOfPlayer(all, player) +
                       (mended.size() > 1 ? " (" + whose + ")" : ", " + whose) + ": " +
                       Plural(all.size(), "it is", "they are") + " the player's again");
            if (!SavePlayerRecord(player)) unwritten.push_back(recordName(player));
            addTo(&mendedRecords, recordName(player));
        }
        for (const auto& [by, slots] : disputed) {
            const bool more = slots.size() > 1;
            ReportOnce(by == "its hero"
                           ? std::string("the hero") + Plural(slots.size(), "", "es") + " of " + SlotsOfPlayer(slots, player) +
                                 Plural(slots.size(), " is", " are") + " not of the gender the player record " + path +
                                 " holds: " + (more ? "those games are" : "that game is") +
                                 " not loaded, and not written over by a new game, while the record and the games "
                                 "disagree"
                           : std::string("the own cop") + Plural(slots.size(), "y", "ies") + " of " +
                                 SlotsOfPlayer(slots, player) + Plural(slots.size(), " names", " name") +
                                 " another player than the player record " + path + " does: " +
                                 (more ? "those games are" : "that game is") +
                                 " not loaded, and not written over by a new game, while the record and the copies "
                                 "disagree");
        }
        if (!disputed.empty()) addTo(&disputedRecords, recordName(player));
    }
    // A failure is said; the entries stay in memory (and a later read of
    // the list keeps them while the file on disk is the one that stood).
    if (!loss.rebuilt.empty() && !WriteSlotDirectory()) unwritten.insert(unwritten.begin(), "スロット一覧");
    // One line each, as the prompt's one line holds no more.
    std::string lines;
    auto addLine = [&lines](const std::string& line) { lines += (lines.empty() ? "" : "\n") + line; };
    if (!lost.empty())
        addLine((kept ? lost + "が失われました。作り直せないゲームも消さずに残してあります。"
                      : lost + "が失われていたので、セーブデータから作り直しました。") +
                (countsLost ? "クリア記録は０からです。" : ""));
    if (!contradictedRecords.empty())
        addLine(contradictedRecords + "がセーブデータと合わなかったので、セーブデータから作り直しました。");
    if (!mendedRecords.empty()) addLine(mendedRecords + "から抜けていたスロットを、セーブデータから戻しました。");
    if (!disputedRecords.empty()) addLine(disputedRecords + "と合わないセーブデータは、読み込まず消さずに残してあります。");
    if (!unwritten.empty()) {
        std::string what;
        for (const std::string& name : unwritten) what += (what.empty() ? "" : "と") + name;
        addLine(what + "は書き込めなかったため、今回の起動中だけ有効です。");
    }
    return lines;
}

bool SlotHoldsUnreadableGame(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    if (gPlayers[player].gender == kPlayerFree) return false;
    const SlotClaim claim = ClaimOfSlot(player, slot);
    if (claim == SLOT_CLAIM_NONE || claim == SLOT_CLAIM_NO_ONES) return false;
    return claim != SLOT_CLAIM_PLAYERS || !IsSlotListed(player, slot);
}

int DeletePlayerAndMarkItsSlots(int player) {
    if (player < 0 || player >= kPlayerCount || !InUse(gPlayers[player])) return 0;
    const std::string recordPath = PlayerRecordPath(player);
    auto refuse = [player](const std::string& why) {
        ReportOnce("cannot delete player " + std::to_string(player + 1) + " (" + why + "); the player stays as it was");
        return 0;
    };
    if (IsPlayerRecordFileHeld(player))
        return refuse("the file at " + ResolveGamePath(recordPath) + " is kept as it is, as it could not be moved aside");
    // The player's games turn into games of no player, in the same commit
    // as the record: a slot left the player's would be taken by the next
    // player made in the entry, and never be its to load.
    std::vector<FileSetMember> members;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        if (ClaimOfSlot(player, slot) != SLOT_CLAIM_PLAYERS) continue;
        const std::string path = SlotPartPath(player, slot, kSlotCopySuffix);
        if (!ClearFolderAt(path)) return refuse("a folder stands where " + ResolveGamePath(path) + " goes");
        // The entry and hero of the copy there, the list's entry while it
        // holds one (a list lost meanwhile leaves the copy's).
        SlotCopy copy{};
        std::vector<uint8_t> bytes;
        if (ReadWholeFile(path, &bytes, kSlotCopySize + 1) && DecodeSlotCopy(bytes, &copy, nullptr) &&
            copy.player == player && copy.slot == slot) {
            if (!IsSlotDirEntryEmpty(Entry(player, slot))) copy.entry = Entry(player, slot);
        } else {
            copy = SlotCopy{};
            copy.player = static_cast<uint8_t>(player);
            copy.slot = static_cast<uint8_t>(slot);
            copy.entry = Entry(player, slot);
            ReadSlotHero(player, slot, &copy.hero, nullptr);
        }
        std::memset(&copy.record, 0, sizeof copy.record);
        members.push_back({SlotFileName(player, slot, kSlotCopySuffix), EncodeSlotCopy(copy)});
    }
    if (!ClearFolderAt(recordPath)) return refuse("a folder stands where " + ResolveGamePath(recordPath) + " goes");
    const PlayerRecord none{};
    const auto* zeros = reinterpret_cast<const uint8_t*>(&none);
    members.push_back({PlayerRecordFileName(player), {zeros, zeros + sizeof none}});
    std::string why;
    bool decided = false;
    if (!CommitFileSet(PlayerRecordFileName(player) + "commit", members, &why, &decided) && !decided)
        return refuse(why);
    // Decided, the deletion is finished at the next start at the latest.
    if (!why.empty()) ReportOnce("deleted player " + std::to_string(player + 1) + ", but " + why);
    std::memset(&gPlayers[player], 0, sizeof gPlayers[player]);
    // Copies where no file of the slot stands tell of nothing.
    const std::array<bool, kSlotDirEntryCount> onDisk = SlotsWithPartsOnDisk();
    bool removed = false;
    std::string last;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        if (onDisk[static_cast<size_t>(player * kSlotsPerPlayer + slot)]) continue;
        last = ResolveGamePath(SlotPartPath(player, slot, kSlotCopySuffix));
        removed = ::unlink(last.c_str()) == 0 || removed;
    }
    if (removed) SyncFolderOf(last);
    return 1;
}
