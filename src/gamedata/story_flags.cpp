/*
 * Keeps the story flags as bits in the game record's storyFlags bytes, flag n being bit n % 8 of
 * byte n / 8, and offers set, clear and test calls that ignore numbers outside 0 to
 * kStoryFlagCount - 1. The named helpers each wrap one flag, and the conjunction pair is marked so
 * that one of the two is cleared as the other is set. It also picks the name a roster entry shows
 * in the ending and tells which of five relic items is the first to have an instance.
 */
#include "gamedata/story_flags.h"

#include <cstddef>

#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"

// Saves and the import of an earlier game take the flags as these raw bytes.
VM5_CHECK_OFFSET(GameRecord, storyFlags, 5);
// Every bit of the bytes is a flag, so n / 8 for any n in range stays inside the array.
static_assert(sizeof(GameRecord::storyFlags) * 8 == kStoryFlagCount);

namespace {

bool InRange(int n) { return n >= 0 && n < kStoryFlagCount; }

// Flag 10, for example, is byte 1 with mask 0x04.
uint8_t Bit(int n) { return static_cast<uint8_t>(1u << (n % 8)); }

}  // namespace

void SetStoryFlag(int n) {
    if (InRange(n)) gGame.storyFlags[n / 8] |= Bit(n);
}

void ClearStoryFlag(int n) {
    if (InRange(n)) gGame.storyFlags[n / 8] &= static_cast<uint8_t>(~Bit(n));
}

int TestStoryFlag(int n) {
    // A number out of range answers 0 without reading the bytes.
    return InRange(n) && (gGame.storyFlags[n / 8] & Bit(n)) ? 1 : 0;
}

// Kinds 0-6 go through the table (kind 2 tests flag 50), 240 and 241 test flags 57 and 58, and any
// other kind is tested as a flag number itself.
int TestStoryFlagByKind(int kind) {
    static constexpr int kKindFlags[7] = {52, 53, 50, 51, 54, 56, 55};
    if (kind >= 0 && kind < 7) return TestStoryFlag(kKindFlags[kind]);
    if (kind == 240) return TestStoryFlag(57);
    if (kind == 241) return TestStoryFlag(58);
    return TestStoryFlag(kind);
}

// Zero and negatives are ignored, so flag 0 cannot be set through this call.
void SetStoryFlagIfPositive(int n) {
    if (n > 0) SetStoryFlag(n);
}

void ClearAreaFlags() {
    for (int n = STORYFLAG_AREA_FIRST; n <= STORYFLAG_AREA_LAST; ++n) ClearStoryFlag(n);
}

int IsStoryFlag0Set() { return TestStoryFlag(STORYFLAG_CASTLE_GATE); }
void SetStoryFlag0() { SetStoryFlag(STORYFLAG_CASTLE_GATE); }
int IsStoryFlag47Set() { return TestStoryFlag(STORYFLAG_AREA_SEA); }
int IsSphinxSolved() { return TestStoryFlag(STORYFLAG_SPHINX_SOLVED); }
void SetSphinxSolved() { SetStoryFlag(STORYFLAG_SPHINX_SOLVED); }
int IsGrailTaken() { return TestStoryFlag(STORYFLAG_GRAIL_TAKEN); }
void SetGrailTaken() { SetStoryFlag(STORYFLAG_GRAIL_TAKEN); }
int IsStraitCrossed() { return TestStoryFlag(STORYFLAG_STRAIT_CROSSED); }
void SetStraitCrossed() { SetStoryFlag(STORYFLAG_STRAIT_CROSSED); }
int IsTavernTalk63Done() { return TestStoryFlag(STORYFLAG_TAVERN_TALK_63); }
void SetTavernTalk63Done() { SetStoryFlag(STORYFLAG_TAVERN_TALK_63); }
int IsTavernTalk64Done() { return TestStoryFlag(STORYFLAG_TAVERN_TALK_64); }
void SetTavernTalk64Done() { SetStoryFlag(STORYFLAG_TAVERN_TALK_64); }
int IsTavernTalk65Done() { return TestStoryFlag(STORYFLAG_TAVERN_TALK_65); }
void SetTavernTalk65Done() { SetStoryFlag(STORYFLAG_TAVERN_TALK_65); }
int IsTavernTalk67Done() { return TestStoryFlag(STORYFLAG_TAVERN_TALK_67); }
void SetTavernTalk67Done() { SetStoryFlag(STORYFLAG_TAVERN_TALK_67); }
int IsConjunctionCellOn() { return TestStoryFlag(STORYFLAG_CONJUNCTION_ON); }
int IsConjunctionCellOff() { return TestStoryFlag(STORYFLAG_CONJUNCTION_OFF); }

// After either mark call exactly one of the pair is set.
void MarkConjunctionCellOn() {
    SetStoryFlag(STORYFLAG_CONJUNCTION_ON);
    ClearStoryFlag(STORYFLAG_CONJUNCTION_OFF);
}

void MarkConjunctionCellOff() {
    ClearStoryFlag(STORYFLAG_CONJUNCTION_ON);
    SetStoryFlag(STORYFLAG_CONJUNCTION_OFF);
}

// The answer points into one static buffer, so each call overwrites the last one's text. The kept
// name is used only for a listed entry whose type is no longer the listed one and whose kept name
// is not empty, as entry 5 when its type is no longer 315.
const char* GetRosterNameForEnding(int index) {
    // Entries whose character may have changed into another kind on the way;
    // the ending then names them by the name they came with, kept in the
    // header. A character of another kind from the start has nothing kept
    // there: its record's name is the one it came with.
    struct KeptName {
        int index;
        uint16_t type;
    };
    static constexpr KeptName kKeptNames[] = {{4, 30}, {5, 315}, {7, 369}, {8, 370}};
    static char buffer[kCharaNameSize + 1];
    const RosterEntry* entry = GetRosterEntry(index);
    const char* field = entry->chara.personalName;
    for (const KeptName& kept : kKeptNames)
        if (kept.index == index && entry->chara.templ.type != kept.type && entry->trueName[0] != '\0')
            field = entry->trueName;
    const std::string_view name = Cp932FieldText(field, kCharaNameSize);
    // string_view::copy writes no terminator, so it is added by hand.
    name.copy(buffer, name.size());
    buffer[name.size()] = '\0';
    return buffer;
}

// The search stops at the first of items 280-284 that has an instance, so k names that one (0-4)
// or answers 0; with none found only k 255 answers 1.
int FirstRelicIs(int k) {
    static constexpr int kFirstRelic = 280;
    static constexpr int kRelicCount = 5;
    for (int i = 0; i < kRelicCount; ++i)
        if (FindItemInstance(ITEM_KIND_ITEM, kFirstRelic + i) != kNoItem) return k == i ? 1 : 0;
    return k == 255 ? 1 : 0;
}
