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

// "a", "a and b", "a, b and c".
std::string JoinedWithAnd(const std::vector<std::string>& items) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) joined += (i ? (i + 1 == items.size() ? " and " : ", ") : "") + items[i];
    return joined;
}

}  // namespace

std::string SlotNumberList(const std::vector<int>& slots) {
    std::vector<std::string> numbers;
    for (int slot : slots) numbers.push_back(std::to_string(slot + 1));
    return JoinedWithAnd(numbers);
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

// The bits a record's fields may hold: events 0-299 are the low eight bits
// of each word, four of the last; the mastery masks name weapon types 0-19.
uint32_t EventBitsOfWord(size_t word) { return word + 1 < std::size(PlayerRecord{}.eventsDone) ? 0xFFu : 0x0Fu; }
constexpr uint32_t kWeaponTypeBits = (1u << kWeaponMasteryTypes) - 1;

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
    for (size_t word = 0; word < std::size(record.eventsDone); ++word)
        if ((static_cast<uint32_t>(static_cast<int32_t>(record.eventsDone[word])) & ~EventBitsOfWord(word)) != 0)
            return "its player's events done name no event";
    if ((static_cast<uint16_t>(record.slotMask) >> kSlotsPerPlayer) != 0) return "its player's slots are not 1-6";
    if ((static_cast<uint32_t>(static_cast<int32_t>(record.mastery)) & ~kWeaponTypeBits) != 0)
        return "its player's mastery names no weapon type";
    for (const LeI32& mask : record.slotMastery)
        if ((static_cast<uint32_t>(static_cast<int32_t>(mask)) & ~kWeaponTypeBits) != 0)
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
    // The player is the hero of its games: of one gender.
    if (record.gender != kPlayerFree && hero.gender != record.gender) return "its hero is not of its player's gender";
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

namespace {

// Whether a copy's bytes tell of a game of no player (SlotCopyNamesNoPlayer),
// with the slot's part 02c (`head`, empty when it cannot be read).
bool CopyBytesNameNoPlayer(const std::vector<uint8_t>& bytes, int player, int slot, const std::vector<uint8_t>& head) {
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
    return !UnwritableEntryField(copy.entry) && !head.empty() && !EntryNotGameOf(copy.entry, player, slot, head);
}

std::vector<uint8_t> ReadCopyBytes(int player, int slot) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(SlotPartPath(player, slot, kSlotCopySuffix), &bytes, kSlotCopySize + 1)) bytes.clear();
    return bytes;
}

}  // namespace

bool SlotCopyNamesNoPlayer(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    std::vector<uint8_t> head;
    if (!ReadGameHead(player, slot, &head, nullptr)) head.clear();
    return CopyBytesNameNoPlayer(ReadCopyBytes(player, slot), player, slot, head);
}

bool SlotHoldsUnfinishedFirstSave(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    return DamagedRecordNames(SlotFileName(player, slot, "commit"), SlotFileName(player, slot, "19c"));
}

namespace {

// The same player: name and gender.
bool SamePlayer(const PlayerRecord& a, const PlayerRecord& b) {
    return a.gender == b.gender && Cp932FieldText(a.name, sizeof a.name) == Cp932FieldText(b.name, sizeof b.name);
}

bool SameHero(const SlotHero& a, const SlotHero& b) {
    return a.gender == b.gender && Cp932FieldText(a.name, sizeof a.name) == Cp932FieldText(b.name, sizeof b.name);
}

// What one slot's files tell, read once a start.
struct SlotEvidence {
    bool onDisk = false;               // something stands where one of its parts goes
    bool mark = false;                 // its copy names no player
    bool unfinishedFirstSave = false;  // a first save that never finished left it
    bool copyProves = false;           // its own copy proves itself and names a player in use
    SlotCopy copy{};
    bool heroRead = false;  // the hero of part 05c
    SlotHero hero{};
    std::vector<uint8_t> head;  // part 02c, whole; empty when it cannot be read
};

std::array<SlotEvidence, kSlotDirEntryCount> gEvidence;
// The game root the evidence was read under: another root is another game
// folder, whose slots are read anew.
std::string gEvidenceRoot;
bool gEvidenceTaken = false;

SlotEvidence ReadEvidence(int player, int slot, bool onDisk) {
    SlotEvidence e;
    e.onDisk = onDisk;
    if (!onDisk) return e;
    if (!ReadGameHead(player, slot, &e.head, nullptr)) e.head.clear();
    const std::vector<uint8_t> bytes = ReadCopyBytes(player, slot);
    e.mark = CopyBytesNameNoPlayer(bytes, player, slot, e.head);
    SlotCopy copy;
    e.copyProves = !e.mark && DecodeSlotCopy(bytes, &copy, nullptr) && !e.head.empty() &&
                   SlotCopyFitsGame(copy, player, slot, e.head, nullptr) && InUse(copy.record);
    if (e.copyProves) e.copy = copy;
    e.unfinishedFirstSave = !e.mark && !e.copyProves && SlotHoldsUnfinishedFirstSave(player, slot);
    e.heroRead = ReadSlotHero(player, slot, &e.hero, nullptr);
    return e;
}

const SlotEvidence& Evidence(int player, int slot) {
    if (!gEvidenceTaken || gEvidenceRoot != GetGameRoot()) TakeSlotEvidence();
    return gEvidence[static_cast<size_t>(player * kSlotsPerPlayer + slot)];
}

// The copies that prove themselves of the player's slots (null elsewhere).
void ProvingCopies(int player, const SlotCopy* (&copies)[kSlotsPerPlayer]) {
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const SlotEvidence& e = Evidence(player, slot);
        copies[slot] = e.copyProves ? &e.copy : nullptr;
    }
}

}  // namespace

void TakeSlotEvidence() {
    const std::array<bool, kSlotDirEntryCount> onDisk = SlotsWithPartsOnDisk();
    for (int player = 0; player < kPlayerCount; ++player)
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            const size_t index = static_cast<size_t>(player * kSlotsPerPlayer + slot);
            gEvidence[index] = ReadEvidence(player, slot, onDisk[index]);
        }
    gEvidenceRoot = GetGameRoot();
    gEvidenceTaken = true;
}

void RetakeSlotEvidence(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return;
    if (!gEvidenceTaken || gEvidenceRoot != GetGameRoot()) {
        TakeSlotEvidence();
        return;
    }
    gEvidence[static_cast<size_t>(player * kSlotsPerPlayer + slot)] =
        ReadEvidence(player, slot, AnySlotPartThere(player, slot));
}

bool TakeHeroOfProvingCopy(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    SlotCopy copy;
    if (!ReadSlotCopy(player, slot, &copy, nullptr) || !InUse(copy.record) || !SamePlayer(copy.record, gPlayers[player]))
        return false;
    CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    if (!hero) return false;
    const std::string loading = "loading " + ResolveGamePath(SlotPartPath(player, slot, "")) + "*: the hero in " +
                                ResolveGamePath(SlotPartPath(player, slot, "05c"));
    bool taken = false;
    if (!SameHero(RunningGameHero(), copy.hero)) {
        StoreCp932Field(hero->personalName, sizeof hero->personalName,
                        Cp932FieldText(copy.hero.name, sizeof copy.hero.name));
        hero->templ.gender = copy.hero.gender;
        ReportOnce(loading + " is not the one its own copy of the record was saved with, and that copy proves itself: "
                             "the game takes the copy's hero (name and gender), and its next save writes the part "
                             "whole again");
        taken = true;
    }
    // A hero of level 0, which no game holds, would make every save's copy
    // prove nothing (its entry's level is the hero's): the copy's entry
    // holds the level the hero was saved at.
    if (hero->templ.level == 0) {
        hero->templ.level = static_cast<uint8_t>(static_cast<int32_t>(copy.entry.level));
        ReportOnce(loading + " is of level 0, which no game holds, and its own copy of the record, which proves "
                             "itself, was saved at level " + std::to_string(hero->templ.level) +
                   ": the game takes that level, and its next save writes the part whole again");
        taken = true;
    }
    return taken;
}

SlotClaim ClaimOfSlot(int player, int slot, ClaimWitness* by) {
    auto told = [by](ClaimWitness what, SlotClaim claim) {
        if (by) *by = what;
        return claim;
    };
    if (by) *by = CLAIM_BY_NOTHING;
    if (!IsPlayerSlot(player, slot)) return SLOT_CLAIM_NONE;
    const SlotEvidence& e = Evidence(player, slot);
    if (!e.onDisk) return SLOT_CLAIM_NONE;
    if (e.mark) return told(CLAIM_BY_MARK, SLOT_CLAIM_NO_ONES);
    const PlayerRecord& record = gPlayers[player];
    // The one file that proves itself decides alone: a hero, a list entry or
    // a record that disagrees with it lost a bit, not the game.
    if (e.copyProves)
        return told(CLAIM_BY_COPY,
                    InUse(record) && SamePlayer(e.copy.record, record) ? SLOT_CLAIM_PLAYERS : SLOT_CLAIM_OTHERS);
    // (A copy that stands for the slot's game was put in place after its
    // parts: the save that wrote them finished.)
    if (e.unfinishedFirstSave) return told(CLAIM_BY_UNFINISHED_FIRST_SAVE, SLOT_CLAIM_NO_ONES);
    if (!InUse(record)) return SLOT_CLAIM_UNKNOWN;
    // The player is the hero of every game: renamed on the journey, the hero
    // keeps the gender, and the record its name.
    if (e.heroRead) {
        if (e.hero.gender != record.gender) return told(CLAIM_BY_HERO_OF_OTHER_GENDER, SLOT_CLAIM_UNKNOWN);
        if (Cp932FieldText(e.hero.name, sizeof e.hero.name) == Cp932FieldText(record.name, sizeof record.name))
            return told(CLAIM_BY_HERO, SLOT_CLAIM_PLAYERS);
    }
    // The list keeps its entries by the entry's number, not by the player:
    // the entry of a deleted player's game stays there for the next player
    // made in the entry. It tells of this player's game only in a slot that
    // the player's own record holds.
    const SlotDirEntry& entry = Entry(player, slot);
    if ((static_cast<uint16_t>(record.slotMask) & (1u << slot)) && !IsSlotDirEntryEmpty(entry) && !e.head.empty() &&
        !EntryNotGameOf(entry, player, slot, e.head))
        return told(CLAIM_BY_ENTRY, SLOT_CLAIM_PLAYERS);
    return SLOT_CLAIM_UNKNOWN;
}

bool SlotEntryIsItsGame(int player, int slot) {
    if (!IsPlayerSlot(player, slot)) return false;
    const SlotEvidence& e = Evidence(player, slot);
    return e.head.empty() || !EntryNotGameOf(Entry(player, slot), player, slot, e.head);
}

int SlotPartSavedFrom(int player, int slot, int* savedPlayer) {
    if (!IsPlayerSlot(player, slot) || SlotEntryIsItsGame(player, slot)) return -1;
    const SlotEvidence& e = Evidence(player, slot);
    const SlotDirEntry& entry = Entry(player, slot);
    if (std::memcmp(e.head.data() + kGameSeedsOffset, entry.seeds, sizeof entry.seeds) != 0) return -1;
    ByteReader in(e.head);
    const int32_t saved = in.ReadI32();
    *savedPlayer = in.ReadU8();
    return saved;
}

uint16_t PlayerSlotsOnDisk(int player) {
    if (player < 0 || player >= kPlayerCount) return 0;
    uint16_t mask = 0;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const SlotEvidence& e = Evidence(player, slot);
        if (e.onDisk && !e.mark && !(e.unfinishedFirstSave && !e.copyProves))
            mask = static_cast<uint16_t>(mask | (1u << slot));
    }
    return mask;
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

EntryRebuild RebuildEntries() {
    EntryRebuild rebuild;
    const std::array<bool, kSlotDirEntryCount> onDisk = SlotsWithPartsOnDisk();
    for (int player = 0; player < kPlayerCount; ++player) {
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            const int index = player * kSlotsPerPlayer + slot;
            if (!onDisk[static_cast<size_t>(index)]) continue;
            SlotDirEntry& entry = Entry(player, slot);
            SlotCopy copy;
            if (!IsSlotDirEntryEmpty(entry)) {
                // Where the slot's own copy proves itself, the list's entry is
                // that copy's, byte for byte: the list carries no checksum,
                // and an entry that lost a bit would stand for good (a game
                // ended or not, its difficulty and options, its titles and
                // counts), and its next save would write the damage into the
                // copy, which would then prove it. One of another game would
                // show that game's code and title.
                if (!ReadSlotCopy(player, slot, &copy, nullptr) ||
                    std::memcmp(&entry, &copy.entry, sizeof entry) == 0)
                    continue;
                const bool otherGame = std::memcmp(entry.seeds, copy.entry.seeds, sizeof entry.seeds) != 0;
                entry = copy.entry;
                rebuild.rebuilt.push_back(index);
                rebuild.replaced.push_back(index);
                if (otherGame) rebuild.otherGame.push_back(index);
                continue;
            }
            std::string why;
            if (ReadSlotCopy(player, slot, &copy, &why)) {
                entry = copy.entry;
                rebuild.rebuilt.push_back(index);
            } else if (!SlotHoldsUnfinishedFirstSave(player, slot) && !SlotCopyNamesNoPlayer(player, slot)) {
                // (A game of no player, deleted or left by a first save that
                // never finished, is held back from nothing.)
                rebuild.kept.push_back(index);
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

// The slots whose own copy proves itself when every one of them names one
// and the same player, and that player is not the one the record in use
// holds: no play leaves that (a deletion marks the copies, a renamed hero
// leaves the record's name), so the record is no record of its games.
// Empty otherwise: no such copy, copies that name different players, or
// copies that name the record's player.
std::vector<int> SlotsWhoseCopiesContradictRecord(int player) {
    std::vector<int> slots;
    const PlayerRecord* named = nullptr;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const SlotEvidence& e = Evidence(player, slot);
        if (!e.copyProves) continue;
        if (!named)
            named = &e.copy.record;
        else if (!SamePlayer(e.copy.record, *named))
            return {};
        slots.push_back(slot);
    }
    if (named && SamePlayer(*named, gPlayers[player])) return {};
    return slots;
}

const char* Plural(size_t n, const char* one, const char* more) { return n > 1 ? more : one; }

// "slot 3" or "slots 3 and 5", of player 2.
std::string SlotsOfPlayer(const std::vector<int>& slots, int player) {
    return std::string(Plural(slots.size(), "slot ", "slots ")) + SlotNumberList(slots) + " of player " +
           std::to_string(player + 1);
}

std::vector<int> SlotsOfMask(uint16_t mask) {
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
        if (mask & (1u << slot)) slots.push_back(slot);
    return slots;
}

// The record the slot's own copy holds, where that copy proves itself and
// names the player of `record` (by name and gender); null otherwise.
const PlayerRecord* CopyOfRecordsPlayer(int player, int slot, const PlayerRecord& record) {
    const SlotEvidence& e = Evidence(player, slot);
    return e.copyProves && SamePlayer(e.copy.record, record) ? &e.copy.record : nullptr;
}

// The counts of the record's own player that its games' copies, which prove
// themselves, hold more of: these only grow (endings reached, events done,
// weapon uses and mastery), so a record that holds less lost them. Taken
// back into `record`; answers what grew, as a report names it, and the
// slots whose copies gave it.
std::string GrowFromCopies(int player, PlayerRecord* record, std::vector<int>* from) {
    bool endings = false, events = false, weapons = false;  // what grew
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const PlayerRecord* proving = CopyOfRecordsPlayer(player, slot, *record);
        if (!proving) continue;
        const PlayerRecord& copy = *proving;
        bool gave = false;
        for (int d = 0; d < 3; ++d)
            if (copy.endings[d] > record->endings[d]) {
                record->endings[d] = static_cast<int32_t>(copy.endings[d]);
                gave = endings = true;
            }
        for (size_t w = 0; w < std::size(record->eventsDone); ++w) {
            const int32_t had = record->eventsDone[w];
            const int32_t both = had | static_cast<int32_t>(copy.eventsDone[w]);
            if (both != had) {
                record->eventsDone[w] = both;
                gave = events = true;
            }
        }
        for (int s = 0; s < kSlotsPerPlayer; ++s)
            for (int t = 0; t < kWeaponMasteryTypes; ++t)
                if (copy.weaponUses[s][t] > record->weaponUses[s][t]) {
                    record->weaponUses[s][t] = static_cast<uint16_t>(copy.weaponUses[s][t]);
                    gave = weapons = true;
                }
        const int32_t mastery = static_cast<int32_t>(record->mastery) | static_cast<int32_t>(copy.mastery);
        if (mastery != record->mastery) {
            record->mastery = mastery;
            gave = weapons = true;
        }
        if (gave) from->push_back(slot);
    }
    // In the order a record holds them.
    std::vector<std::string> named;
    if (endings) named.push_back("the endings reached");
    if (events) named.push_back("the events done");
    if (weapons) named.push_back("the weapon records");
    return JoinedWithAnd(named);
}

// What a record in use holds that no game writes, held to the rule a
// copy's record is held to (a record the start takes must be one a save can
// copy: else every save would leave the slot's copy as it was, and the
// copies would never move again). Mended in `record`: counts below 0 go to
// 0 (the copies that hold them have given them back already), bits of no
// event, slot or weapon type and the last four bytes are cleared; a slot of
// the mask of which nothing is on disk, in the slot list or in the player's
// copies that prove themselves is let go; and the mastery each game was made
// with is the one its own copy holds, where that copy proves itself. Answers
// what was mended, each as a report says it ("held …: cleared").
std::vector<std::string> MendWhatNoGameWrites(int player, PlayerRecord* record) {
    std::vector<std::string> mended;
    auto unwritten = [&mended](const std::string& what, const char* done) {
        mended.push_back("held " + what + ", which no game writes: " + done);
    };
    bool below = false;
    for (LeI32& count : record->endings)
        if (count < 0) {
            count = 0;
            below = true;
        }
    if (below) unwritten("endings reached below 0", "set to 0");
    bool events = false;
    for (size_t word = 0; word < std::size(record->eventsDone); ++word) {
        const uint32_t used = EventBitsOfWord(word);
        const uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(record->eventsDone[word]));
        if ((bits & ~used) == 0) continue;
        record->eventsDone[word] = static_cast<int32_t>(bits & used);
        events = true;
    }
    if (events) unwritten("events done that name no event", "cleared");
    uint16_t mask = record->slotMask;
    if (mask >> kSlotsPerPlayer) {
        mask = static_cast<uint16_t>(mask & ((1u << kSlotsPerPlayer) - 1));
        unwritten("slots beyond the sixth", "cleared");
    }
    // A slot held by the mask alone: its game would be said lost at every
    // start, with an entry the list does not hold.
    std::vector<int> nothing;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        if (!(mask & (1u << slot)) || Evidence(player, slot).onDisk || !IsSlotDirEntryEmpty(Entry(player, slot)))
            continue;
        bool copied = false;
        for (int other = 0; other < kSlotsPerPlayer && !copied; ++other) {
            const PlayerRecord* copy = CopyOfRecordsPlayer(player, other, *record);
            copied = copy && (static_cast<uint16_t>(copy->slotMask) & (1u << slot));
        }
        if (copied) continue;
        mask = static_cast<uint16_t>(mask & ~(1u << slot));
        nothing.push_back(slot);
    }
    record->slotMask = mask;
    if (!nothing.empty())
        mended.push_back("held " + SlotsOfPlayer(nothing, player) + ", of which nothing is on disk, in the slot list " +
                         "or in the own copies of the record: let go");
    const uint32_t mastery = static_cast<uint32_t>(static_cast<int32_t>(record->mastery));
    if (mastery & ~kWeaponTypeBits) {
        record->mastery = static_cast<int32_t>(mastery & kWeaponTypeBits);
        unwritten("a mastery of no weapon type", "cleared");
    }
    std::vector<int> made, unmade;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const PlayerRecord* own = CopyOfRecordsPlayer(player, slot, *record);
        const int32_t had = record->slotMastery[slot];
        const int32_t is = own ? static_cast<int32_t>(own->slotMastery[slot])
                               : static_cast<int32_t>(static_cast<uint32_t>(had) & kWeaponTypeBits);
        if (is == had) continue;
        record->slotMastery[slot] = is;
        (own ? made : unmade).push_back(slot);
    }
    if (!unmade.empty())
        unwritten("for " + SlotsOfPlayer(unmade, player) + " a mastery of no weapon type", "cleared");
    if (!made.empty())
        mended.push_back("held for " + SlotsOfPlayer(made, player) + " another mastery than the " +
                         Plural(made.size(), "game was", "games were") + " made with, as " +
                         Plural(made.size(), "its", "their") + " own cop" + Plural(made.size(), "y", "ies") +
                         " of the record, which prove" + Plural(made.size(), "s itself", " themselves") +
                         ", hold" + Plural(made.size(), "s", "") + ": taken from " +
                         Plural(made.size(), "that copy", "those copies"));
    if (std::any_of(std::begin(record->reserved456), std::end(record->reserved456), [](uint8_t b) { return b != 0; })) {
        std::memset(record->reserved456, 0, sizeof record->reserved456);
        unwritten("its last four bytes not zero", "cleared");
    }
    return mended;
}

}  // namespace

bool IsPlayerDeletionPending(int player) {
    if (player < 0 || player >= kPlayerCount) return false;
    return IsCommitPending(PlayerRecordFileName(player) + "commit") != 0;
}

std::string PendingDeletionWords(int player) {
    const std::string record = PlayerRecordFileName(player) + "commit";
    const std::string why = UnfinishedCommitTrouble(record);
    return "player " + std::to_string(player + 1) + " is deleted, but its deletion is not finished (" +
           ResolveGamePath("save\\" + record) + " stands" + (why.empty() ? "" : ": " + why) + ")";
}

namespace {

// The recovery of every entry (`only` -1), or of the one entry a deletion
// emptied: the list's losses are then left for the next whole recovery, and
// no other entry is looked at, so no line of theirs is made again.
std::string Recover(int only) {
    const SlotListLoss loss = only < 0 ? TakeSlotListLoss() : SlotListLoss{};
    TakeSlotEvidence();
    std::string lost;
    bool kept = !loss.kept.empty();
    bool countsLost = false;  // a player made again from a hero alone
    // Entries the list lost, and entries it held of another game.
    const bool listMended = !loss.replaced.empty();
    if (loss.rebuilt.size() > loss.replaced.size() || kept) lost = "スロット一覧";
    std::vector<std::string> unwritten;  // rebuilt in memory, but not on disk
    auto recordName = [](int player) { return std::string("プレイヤー") + kFullWidthDigits[player + 1] + "の記録"; };
    auto playerName = [](int player) { return std::string("プレイヤー") + kFullWidthDigits[player + 1]; };
    auto addTo = [](std::string* list, const std::string& name) { *list += (list->empty() ? "" : "と") + name; };
    // Records that read but had lost a slot or counts of theirs, or whose
    // games another player's copies name, or that every copy of their games
    // contradicts; entries a deletion left another player's games in;
    // deletions not finished: each said in a line of its own.
    std::string mendedRecords, grownRecords, fixedRecords, disputedRecords, contradictedRecords, othersBack,
        pendingDeletions;
    auto looked = [only](int player) { return only < 0 || player == only; };
    // What follows moves only the players' records: the slots' files stay.
    for (int player = 0; player < kPlayerCount; ++player) {
        if (!looked(player)) continue;
        const PlayerFileFound found = PlayerRecordFound(player);
        const std::string gamePath = PlayerRecordPath(player);
        const std::string path = ResolveGamePath(gamePath);
        if (IsPlayerDeletionPending(player)) {
            // Decided: nothing of its files is read or written as if it were
            // not, until a start or a save finishes it. Decided in this run,
            // the deletion has said so itself.
            std::memset(&gPlayers[player], 0, sizeof gPlayers[player]);
            if (!WasPlayerDeletedThisRun(player))
                ReportOnce(PendingDeletionWords(player) +
                           ": the player stays deleted, and no player is made in its entry until a later start or "
                           "save finishes it");
            addTo(&pendingDeletions, playerName(player));
            continue;
        }
        // A folder there fails every write of the record, and so every save
        // of the player's games: moved aside (said), it goes.
        if (found == PLAYER_FILE_FOLDER) ClearFolderAt(gamePath);
        std::string what = RecordFoundWhat(player, found);
        // A record every proving copy of its games contradicts is as good as
        // one that cannot be read: kept aside, and the player made again.
        const std::vector<int> contradicting =
            InUse(gPlayers[player]) ? SlotsWhoseCopiesContradictRecord(player) : std::vector<int>();
        const bool contradicted = !contradicting.empty();
        if (InUse(gPlayers[player]) && !contradicted) continue;
        // Emptied by a deletion in this run: what stays of the entry's games
        // is another player's (the deletion marked the rest).
        const bool deleted = !contradicted && WasPlayerDeletedThisRun(player);
        if (contradicted)
            what = std::string("names another player than the own cop") + Plural(contradicting.size(), "y", "ies") +
                   " of the record in " + SlotsOfPlayer(contradicting, player) + Plural(contradicting.size(), " does", " do") +
                   (contradicting.size() > 1 ? ", which all name one player" : "");
        const uint16_t onDisk = PlayerSlotsOnDisk(player);
        // The copies that prove themselves, before any hero.
        const SlotCopy* given[kSlotsPerPlayer];
        ProvingCopies(player, given);
        PlayerRecord rebuilt;
        const bool fromCopies = MergePlayerRecordCopies(given, &rebuilt);
        // Without such a copy the slots' heroes still name the player: the
        // first that reads. Not a deleted player's: no player is made of what
        // its deletion left.
        int heroSlot = -1;
        std::string whyNoHero;
        for (int slot = 0; !fromCopies && !deleted && heroSlot < 0 && slot < kSlotsPerPlayer; ++slot) {
            if (!(onDisk & (1u << slot))) continue;
            const SlotEvidence& e = Evidence(player, slot);
            if (e.heroRead) {
                heroSlot = slot;
            } else if (whyNoHero.empty()) {
                std::string why;
                SlotHero unused;
                ReadSlotHero(player, slot, &unused, &why);
                whyNoHero = ResolveGamePath(SlotPartPath(player, slot, "05c")) + ": " + why;
            }
        }
        const std::vector<int> slots =
            SlotsOfMask(static_cast<uint16_t>(onDisk | (fromCopies ? static_cast<uint16_t>(rebuilt.slotMask) : 0)));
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
            if (onDisk == 0 || deleted) {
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
            const SlotHero& hero = Evidence(player, heroSlot).hero;
            std::memset(&rebuilt, 0, sizeof rebuilt);
            std::memcpy(rebuilt.name, hero.name, sizeof rebuilt.name);
            rebuilt.gender = hero.gender;
            countsLost = true;
        }
        // Every game of the player on disk is its own, a slot without a copy
        // (saved before the copies were) too; not one whose own copy names
        // another player than the one made.
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            const SlotCopy* copy = given[slot];
            if ((onDisk & (1u << slot)) && (!copy || SamePlayer(copy->record, rebuilt)))
                rebuilt.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(rebuilt.slotMask) | (1u << slot));
        }
        // A record file that cannot be moved aside is not written over: the
        // player is made again for this run, and plays on from memory.
        bool held;
        const std::string aside = keepAside(&held);
        gPlayers[player] = rebuilt;
        if (deleted) {
            // The games of the player made; those of yet another player are
            // said as such below (held back, as the record and their copies
            // disagree).
            std::vector<int> others;
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
                if (given[slot] && SamePlayer(given[slot]->record, rebuilt)) others.push_back(slot);
            ReportOnce("the deletion of player " + std::to_string(player + 1) + " emptied its record " + path +
                       ", and " + SlotsOfPlayer(others, player) +
                       Plural(others.size(), " holds a game whose own copy of the record names",
                              " hold games whose own copies of the record name") +
                       " another player: that player is made again from " +
                       Plural(others.size(), "it", "them"));
        } else {
            ReportOnce("the player record " + path + " " + what + saved +
                       (fromCopies ? "" : ", with no usable copy of the record") +
                       (held ? ", and " + aside + ", and for this run" : aside.empty() ? ":" : ": " + aside + ", and") +
                       (fromCopies ? std::string(" the player is made again from the slots' own copies of the record")
                                   : " the player is made again from the hero of slot " + std::to_string(heroSlot + 1) +
                                         " (name and gender); the endings reached, events done, weapon records and "
                                         "mastery start again"));
        }
        if (held) {
            HoldPlayerRecordFile(player);
            unwritten.push_back(recordName(player));
        } else if (!SavePlayerRecord(player)) {  // a failure is said; the player plays on from memory
            unwritten.push_back(recordName(player));
        }
        addTo(deleted ? &othersBack : contradicted ? &contradictedRecords : &lost,
              deleted ? playerName(player) : recordName(player));
    }
    // The disk decides whose game a slot holds, not the record's mask: a
    // game shown by its own copy or its hero to be the player's goes back
    // into the mask, and what its copy holds of the counts that only grow
    // back into the record; one whose copy names another player, or that
    // nothing can tell (a hero of the other gender), is kept, neither loaded
    // nor written over (SlotHoldsUnreadableGame).
    for (int player = 0; player < kPlayerCount; ++player) {
        PlayerRecord& record = gPlayers[player];
        if (!looked(player) || !InUse(record)) continue;
        const std::string path = ResolveGamePath(PlayerRecordPath(player));
        std::map<ClaimWitness, std::vector<int>> mended;  // by what told
        std::vector<int> disputed, otherGender, heroDiffers;
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
            ClaimWitness by;
            const SlotClaim claim = ClaimOfSlot(player, slot, &by);
            if (claim == SLOT_CLAIM_OTHERS) disputed.push_back(slot);
            if (claim == SLOT_CLAIM_UNKNOWN && by == CLAIM_BY_HERO_OF_OTHER_GENDER) otherGender.push_back(slot);
            if (claim != SLOT_CLAIM_PLAYERS) continue;
            if (!(static_cast<uint16_t>(record.slotMask) & (1u << slot))) mended[by].push_back(slot);
            const SlotEvidence& e = Evidence(player, slot);
            if (by == CLAIM_BY_COPY && e.heroRead && !SameHero(e.hero, e.copy.hero)) heroDiffers.push_back(slot);
        }
        bool write = false;
        if (!mended.empty()) {
            addTo(&mendedRecords, recordName(player));
            std::vector<int> all;
            std::string whose;
            for (const auto& [by, slots] : mended) {
                all.insert(all.end(), slots.begin(), slots.end());
                // The copy names, the hero is.
                const bool more = slots.size() > 1;
                const std::string told = by == CLAIM_BY_HERO ? (more ? "heroes are that player" : "hero is that player")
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
            write = true;
        }
        std::vector<int> gave;
        const std::string grew = GrowFromCopies(player, &record, &gave);
        if (!grew.empty()) {
            ReportOnce("the player record " + path + " holds less of " + grew + " than the own cop" +
                       Plural(gave.size(), "y", "ies") + " of the record in " + SlotsOfPlayer(gave, player) +
                       Plural(gave.size(), " does", " do") + ", which only grow: it takes back what " +
                       Plural(gave.size(), "that copy holds", "they hold"));
            addTo(&grownRecords, recordName(player));
            write = true;
        }
        const std::vector<std::string> unwritable = MendWhatNoGameWrites(player, &record);
        if (!unwritable.empty()) {
            std::string line = "the player record " + path;
            for (size_t i = 0; i < unwritable.size(); ++i) line += (i ? "; it " : " ") + unwritable[i];
            ReportOnce(line);
            addTo(&fixedRecords, recordName(player));
            write = true;
        }
        if (write && !SavePlayerRecord(player)) unwritten.push_back(recordName(player));
        if (!heroDiffers.empty()) {
            const bool more = heroDiffers.size() > 1;
            std::vector<std::string> files;
            for (int slot : heroDiffers) files.push_back(ResolveGamePath(SlotPartPath(player, slot, "05c")));
            ReportOnce(std::string("the hero") + (more ? "es" : "") + " in " + JoinedWithAnd(files) + Plural(heroDiffers.size(), " is", " are") +
                       " not the one" + (more ? "s" : "") + " the own cop" + (more ? "ies" : "y") + " of the record of " +
                       SlotsOfPlayer(heroDiffers, player) + (more ? " were" : " was") + " saved with: " +
                       (more ? "those copies prove themselves, and the games are" : "that copy proves itself, and the game is") +
                       " the player's");
        }
        if (!otherGender.empty())
            ReportOnce(std::string("the hero") + Plural(otherGender.size(), "", "es") + " of " +
                       SlotsOfPlayer(otherGender, player) + Plural(otherGender.size(), " is", " are") +
                       " not of the gender the player record " + path + " holds, and no copy of the record proves " +
                       Plural(otherGender.size(), "its", "their") + " player: " +
                       (otherGender.size() > 1 ? "those games are" : "that game is") +
                       " not loaded, and not written over by a new game");
        if (!disputed.empty())
            ReportOnce(std::string("the own cop") + Plural(disputed.size(), "y", "ies") + " of " +
                       SlotsOfPlayer(disputed, player) + Plural(disputed.size(), " names", " name") +
                       " another player than the player record " + path + " does: " +
                       (disputed.size() > 1 ? "those games are" : "that game is") +
                       " not loaded, and not written over by a new game, while the record and the copies disagree");
        if (!disputed.empty() || !otherGender.empty()) addTo(&disputedRecords, recordName(player));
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
    if (listMended) addLine("スロット一覧の誤りを、セーブデータから直しました。");
    if (!contradictedRecords.empty())
        addLine(contradictedRecords + "がセーブデータと合わなかったので、セーブデータから作り直しました。");
    if (!mendedRecords.empty()) addLine(mendedRecords + "から抜けていたスロットを、セーブデータから戻しました。");
    if (!grownRecords.empty()) addLine(grownRecords + "に足りなかったクリア記録などを、セーブデータから戻しました。");
    if (!fixedRecords.empty()) addLine(fixedRecords + "の誤りを直しました。");
    if (!othersBack.empty())
        addLine(othersBack + "の欄に残っていた別のプレイヤーのゲームから、そのプレイヤーを作り直しました。");
    if (!disputedRecords.empty()) addLine(disputedRecords + "と合わないセーブデータは、読み込まず消さずに残してあります。");
    if (!pendingDeletions.empty())
        addLine(pendingDeletions + "の削除が書き込み途中のため、その欄には新しいプレイヤーを作れません。");
    if (!unwritten.empty()) {
        std::string what;
        for (const std::string& name : unwritten) what += (what.empty() ? "" : "と") + name;
        addLine(what + "は書き込めなかったため、今回の起動中だけ有効です。");
    }
    return lines;
}

}  // namespace

std::string RecoverLostGames() { return Recover(-1); }

std::string RecoverEntryAfterDeletion(int player) {
    if (player < 0 || player >= kPlayerCount) return {};
    return Recover(player);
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
    // The games the player saw under it go with it, in the same commit as
    // the record: its own, and those held back as games nothing names (a
    // slot left so would make the deleted player again from its hero, or be
    // taken by the next player made in the entry). Those whose own copy
    // names another player stay that player's.
    std::vector<FileSetMember> members;
    std::vector<int> marked;
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot) {
        const SlotClaim claim = ClaimOfSlot(player, slot);
        if (claim != SLOT_CLAIM_PLAYERS && claim != SLOT_CLAIM_UNKNOWN) continue;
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
        // A mark must tell of the game it stands beside: an entry that is
        // another game's (or that the game never writes) leaves it empty.
        const SlotEvidence& e = Evidence(player, slot);
        if (!IsSlotDirEntryEmpty(copy.entry) &&
            (UnwritableEntryField(copy.entry) || e.head.empty() || EntryNotGameOf(copy.entry, player, slot, e.head)))
            std::memset(copy.entry.seeds, 0xFF, sizeof copy.entry.seeds);
        if (UnwritableHeroField(copy.hero, copy.record)) copy.hero = SlotHero{};
        members.push_back({SlotFileName(player, slot, kSlotCopySuffix), EncodeSlotCopy(copy)});
        marked.push_back(slot);
    }
    if (!ClearFolderAt(recordPath)) return refuse("a folder stands where " + ResolveGamePath(recordPath) + " goes");
    const PlayerRecord none{};
    const auto* zeros = reinterpret_cast<const uint8_t*>(&none);
    members.push_back({PlayerRecordFileName(player), {zeros, zeros + sizeof none}});
    std::string why;
    bool decided = false;
    const int committed = CommitFileSet(PlayerRecordFileName(player) + "commit", members, &why, &decided);
    if (!committed && !decided) return refuse(why);
    // Decided, the deletion stands: a start or a save finishes what is left
    // of it, and until then the player is held as deleted
    // (IsPlayerDeletionPending).
    if (!committed)
        ReportOnce("deleted player " + std::to_string(player + 1) + ", but " + why +
                   ": the deletion is finished by a later start or save; until then the player stays deleted, and no "
                   "player is made in its entry");
    else if (!why.empty())
        ReportOnce("deleted player " + std::to_string(player + 1) + ", but " + why);
    std::memset(&gPlayers[player], 0, sizeof gPlayers[player]);
    NotePlayerDeleted(player);
    for (int slot : marked) RetakeSlotEvidence(player, slot);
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
