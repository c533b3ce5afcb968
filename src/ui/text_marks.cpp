#include "ui/text_marks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "field/field_state.h"
#include "meta/epilogue_links.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

// The marks, as the two Shift-JIS bytes of each symbol.
constexpr std::string_view kMarkHero = "★";
constexpr std::string_view kMarkEntry1 = "●";
constexpr std::string_view kMarkEntry4 = "△";
constexpr std::string_view kMarkPlural = "○";
constexpr std::string_view kPluralSuffix = "達";
constexpr std::string_view kMarkFlaggedTown = "☆";
constexpr std::string_view kMarkMarkedTown = "◎";
// The circled digits ① (87 40) onwards.
constexpr uint8_t kCircledLead = 0x87;
constexpr uint8_t kCircledOne = 0x40;
constexpr int kLastEpilogueDigit = 13;

constexpr int kPluralFromMembers = 2;
constexpr uint8_t kKeptNameCause = 3;   // the entry still carries the name it came with
constexpr uint8_t kPlaceKindLand = 1;   // overland: a region; otherwise a dungeon

// The text's bytes to examine: never beyond its terminator.
std::string_view ExaminedPart(const char* text, size_t length) {
    return std::string_view(text, strnlen(text, length));
}

// Stores the result plus whatever followed the examined bytes.
void ReplaceHeapText(char** text, std::string result, size_t examined) {
    result += *text + examined;
    char* fresh = NewHeapText(result);
    delete[] *text;
    *text = fresh;
}

// One pair (or the lone last byte of an odd text) at pos; empty past the end.
std::string_view PairAt(std::string_view text, size_t pos) {
    return pos < text.size() ? text.substr(pos, 2) : std::string_view();
}

int CircledDigit(std::string_view pair) {
    if (pair.size() != 2 || static_cast<uint8_t>(pair[0]) != kCircledLead) return 0;
    const int n = static_cast<uint8_t>(pair[1]) - kCircledOne + 1;
    return n >= 1 && n <= kLastEpilogueDigit ? n : 0;
}

bool IsRosterIndex(int i) { return i >= 0 && i < kRosterCount; }

std::string_view RosterName(int index) {
    return Cp932FieldText(GetRosterChara(index)->personalName, kCharaNameSize);
}

// Entries that may have changed their looks name themselves by the name kept
// in their header while their cause says so.
std::string_view KeptOrRosterName(int index) {
    if (RosterCauseIs(index, kKeptNameCause)) return Cp932FieldText(GetRosterEntry(index)->trueName, kCharaNameSize);
    return RosterName(index);
}

// Rand() % n; a range of one place or none has nothing to draw from, and
// Rand() % 0 would divide by zero: place 0 without a draw.
int DrawBelow(int n) { return n > 0 ? Rand() % n : 0; }

int TownCount() { return WorldTownCount(CurrentPlacesWorld()); }
int RegionCount() { return static_cast<int>(gWorldMap.regions.size()); }
std::string_view WorldName() { return Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize); }
std::string_view WorldTownName(int town) {
    return town >= 0 && town < TownCount() ? TownName(FirstTownOfWorld() + town) : std::string_view();
}
uint32_t WorldTownFlags(int town) {
    const TownRecord* t = town >= 0 && town < TownCount() ? GetTownRecord(FirstTownOfWorld() + town) : nullptr;
    return t ? static_cast<uint32_t>(static_cast<int32_t>(t->flags)) : 0;
}
std::string_view WorldDungeonName(int dungeon) {
    return dungeon >= 0 && dungeon < WorldDungeonCount(CurrentPlacesWorld()) ? DungeonName(FirstDungeonOfWorld() + dungeon)
                                                                        : std::string_view();
}
std::string_view LandName(int region) {
    if (region < 0 || region >= RegionCount()) return "";
    const int k = gWorldMap.regions[static_cast<size_t>(region)].nameIndex;
    return k >= 0 && k < kLandNameCount ? Cp932FieldText(gWorldMap.rec.landNames[k], kLandNameSize)
                                        : std::string_view();
}
EpilogueLinks* Links() { return &gEpilogueLinks; }

// The last town of a world is left out of the random choice.
int DrawTown() { return DrawBelow(TownCount() - 1); }

// The k-th (k drawn) town whose flag word has the bit; -1 without a draw when
// no town has it.
int DrawFlaggedTown(uint32_t bit) {
    const int towns = TownCount();
    int count = 0;
    for (int t = 0; t < towns; ++t)
        if (WorldTownFlags(t) & bit) ++count;
    if (count == 0) return -1;
    int k = Rand() % count;
    for (int t = 0; t < towns; ++t)
        if ((WorldTownFlags(t) & bit) && k-- == 0) return t;
    return -1;
}

int PartnerOf(const EpilogueLinks* links, int i, bool second) {
    if (!links || !IsRosterIndex(i)) return -1;
    const int p = second ? links->secondPartner[i] : links->firstPartner[i];
    return IsRosterIndex(p) ? p : -1;
}

// Partners share one town: the later of a pair in roster order takes the
// town remembered for the earlier; a character without a partner draws one.
int RememberedTownFor(int i) {
    EpilogueLinks* links = Links();
    const int p = PartnerOf(links, i, false);
    int town;
    if (p < 0 || (i != 0 && (p == 0 || p > i))) {
        town = DrawTown();
    } else {
        uint8_t& kept = links->rememberedTown[p];
        if (kept == kNoRememberedTown) kept = static_cast<uint8_t>(DrawTown());
        town = kept;
    }
    if (links && IsRosterIndex(i)) links->rememberedTown[i] = static_cast<uint8_t>(town);
    return town;
}

uint8_t PlaceKind(int i) { return GetRosterEntry(i)->locationKind; }
int PlaceIndex(int i) { return GetRosterEntry(i)->town; }

std::string_view PlaceName(int i, int place) {
    return PlaceKind(i) == kPlaceKindLand ? LandName(place) : WorldDungeonName(place);
}

std::string_view PartnerName(int i, bool second) {
    const int p = PartnerOf(Links(), i, second);
    return p < 0 ? std::string_view() : RosterName(p);
}

// The name a single circled digit stands for.
std::string_view EpilogueDigitName(int digit, int i) {
    switch (digit) {
    case 1: return RosterName(0);
    case 2: return KeptOrRosterName(4);
    case 3: return KeptOrRosterName(5);
    case 4: return RosterName(1);
    case 5: return WorldName();
    case 6: return WorldTownName(DrawTown());
    case 7: return PlaceName(i, DrawBelow(RegionCount() - 1));
    case 8: return PartnerName(i, false);
    case 9: return WorldDungeonName(DrawBelow(RegionCount() - 1));
    case 10: return DungeonName(TotalDungeonCount() - 1);
    case 11: return PartnerName(i, true);
    case 12: return KeptOrRosterName(7);
    case 13: return KeptOrRosterName(8);
    default: return {};
    }
}

// A two-character mark at pos: its text (true) or no match (false).
bool ExpandEpiloguePair(std::string_view first, std::string_view second, int i, std::string* out) {
    const int digit = CircledDigit(second);
    if (first == kMarkHero) {
        if (digit == 6) *out += WorldTownName(RememberedTownFor(i));
        else if (digit == 7) *out += PlaceName(i, PlaceIndex(i));
        else if (digit == 9) *out += WorldDungeonName(PlaceIndex(i));
        else return false;
        return true;
    }
    if (digit == 6 && (first == kMarkFlaggedTown || first == kMarkMarkedTown)) {
        const int town = DrawFlaggedTown(first == kMarkFlaggedTown ? kTownFlagStarMark : kTownFlagCircleMark);
        if (town >= 0) *out += WorldTownName(town);
        return true;
    }
    return false;
}

}  // namespace

char* NewHeapText(std::string_view text) {
    char* copy = new char[text.size() + 1];
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    return copy;
}

void ReplaceMarkInText(size_t length, char** text, const char* mark, const char* replacement) {
    if (!*text) return;
    const std::string_view source = ExaminedPart(*text, length);
    const std::string_view m = mark ? mark : "";
    const std::string_view r = replacement ? replacement : "";
    std::string out;
    out.reserve(source.size());
    size_t pos = 0;
    while (pos < source.size()) {
        if (!m.empty() && source.substr(pos, m.size()) == m) {
            out += r;
            pos += m.size();
        } else {
            out += PairAt(source, pos);
            pos += 2;
        }
    }
    ReplaceHeapText(text, std::move(out), source.size());
}

void ExpandPartyNameMarks(size_t length, char** text) {
    if (!*text) return;
    const std::string_view source = ExaminedPart(*text, length);
    std::string out;
    out.reserve(source.size());
    for (size_t pos = 0; pos < source.size(); pos += 2) {
        const std::string_view pair = PairAt(source, pos);
        if (pair == kMarkHero) out += RosterName(0);
        else if (pair == kMarkEntry1) out += RosterName(1);
        else if (pair == kMarkEntry4) out += RosterName(4);
        else if (pair == kMarkPlural) out += CountPartyMembers() >= kPluralFromMembers ? kPluralSuffix : "";
        else out += pair;
    }
    ReplaceHeapText(text, std::move(out), source.size());
}

void ExpandEpilogueMarks(size_t length, char** text, int rosterIndex) {
    if (!*text) return;
    const std::string_view source = ExaminedPart(*text, length);
    std::string out;
    out.reserve(source.size());
    size_t pos = 0;
    while (pos < source.size()) {
        const std::string_view pair = PairAt(source, pos);
        if (ExpandEpiloguePair(pair, PairAt(source, pos + 2), rosterIndex, &out)) {
            pos += 4;
            continue;
        }
        if (const int digit = CircledDigit(pair)) out += EpilogueDigitName(digit, rosterIndex);
        else out += pair;
        pos += 2;
    }
    ReplaceHeapText(text, std::move(out), source.size());
}

void FormatNumberText(int16_t value, char* out, int fullWidth) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", value);
    char* p = out;
    if (fullWidth) {
        // ０ is 82 4F; the other digits follow it.
        for (const char* d = digits; *d; ++d) {
            if (*d < '0' || *d > '9') continue;
            *p++ = static_cast<char>(0x82);
            *p++ = static_cast<char>(0x4F + (*d - '0'));
        }
    } else {
        if (std::strlen(digits) % 2 != 0) *p++ = ' ';
        for (const char* d = digits; *d; ++d) *p++ = *d;
    }
    *p = '\0';
}

uint16_t CountWideTextLines(const char* text) {
    if (!text) return 0;
    const uint16_t n = static_cast<uint16_t>(std::strlen(text));
    uint16_t count = 0;
    // text[i + 1] may be the terminator, never beyond it.
    for (uint32_t i = 0; i < n; i += 2)
        if (text[i] == '\r' && text[i + 1] == '\n') ++count;
    return count;
}

uint16_t CountTextCrLf(const char* text) {
    if (!text) return 0;
    const uint16_t n = static_cast<uint16_t>(std::strlen(text));
    uint16_t count = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') ++count;
    return count;
}
