/*
 * Plans and builds the heirs a new game takes over from an imported earlier roster.
 * PrepareHeirCouples resets the file-wide plan and fixes the couple named by the story outcome
 * bits. FindCouples then pairs the rest by mutual affinity, couples that cannot have a child are
 * struck, and up to four singles come from the earlier party list. BuildHeirRecords runs that
 * preparation and allocates the planned count. It then writes record 0's spouse, one child per
 * couple through MakeHeir and InheritSpells, and the singles in random order, lowering the count
 * for each planned heir it cannot write.
 */
#include "gamedata/heirs.h"

#include <algorithm>
#include <cstring>

#include "platform/cp932.h"
#include "platform/game_rand.h"

HeirRecords gHeirRecords;

namespace {

// State 5 marks an empty entry; an entry is active-active when its state and cause bytes both hold
// 4.
constexpr uint8_t kStateEmpty = 5;
constexpr uint8_t kStateActive = 4;
constexpr uint8_t kCauseActive = 4;
// Both affinity bytes, b toward i and i toward b, must reach this for i to be a candidate.
constexpr int kMutualAffinity = 180;
constexpr int32_t kListEnd = 0xFFFF;
constexpr int kOutcomeCouple4 = 16;  // the story joined records 0 and 4
constexpr int kOutcomeCouple5 = 17;  // or records 0 and 5

// Shared by the preparation and the build; the build clears each couple's partner entries as it
// consumes them.
HeirPlan gPlan;

using Records = std::span<const ImportedCharaRecord>;

// Records the story owns: they never have children and never come along
// as singles.
bool IsStoryRecord(int i) { return (i >= 0 && i <= 6) || (i >= 32 && i <= 34); }

bool IsRecord(Records records, int i) { return i >= 0 && i < static_cast<int>(records.size()); }

// The kind block as a template: its first 72 bytes, the rest zero.
CharaTemplate Kind(Records records, int i) {
    CharaTemplate t{};
    std::memcpy(static_cast<void*>(&t), records[static_cast<size_t>(i)].chara.kind, kImportedKindBlockSize);
    return t;
}

uint8_t State(Records records, int i) { return records[static_cast<size_t>(i)].header[kImportedStateOffset]; }
uint8_t Cause(Records records, int i) { return records[static_cast<size_t>(i)].header[kImportedCauseOffset]; }
bool IsActiveActive(Records records, int i) {
    return State(records, i) == kStateActive && Cause(records, i) == kCauseActive;
}
int Affinity(Records records, int from, int to) { return records[static_cast<size_t>(from)].chara.affinity[to]; }
bool HasRandomName(Records records, int i) { return Kind(records, i).randomName != 0; }

// A record that may look for a partner or be found as one.
bool TakesPart(Records records, int i) {
    if (State(records, i) == kStateEmpty) return false;
    const CharaTemplate kind = Kind(records, i);
    // A zero gender excludes the record; FindCouples only pairs records whose genders differ.
    if (kind.gender == 0) return false;
    const int f = kind.family;
    return f == FAMILY_HUMANOID || f == FAMILY_FAIRY || f == FAMILY_HERO_FAIRY || f == FAMILY_ROYAL ||
           f == FAMILY_SMALL_FAIRY;
}

// Records 2-6 neither search nor get found, so records 4 and 5 pair with record 0 only through the
// story outcome bits.
bool IsNeverSearching(int i) { return i >= 2 && i <= 6; }

bool IsType243or244(Records records, int i) {
    const int type = Kind(records, i).type;
    return type == 243 || type == 244;
}

// Record 0's spouse comes along as heir 0 (and counts as an heir) only so.
bool SpouseComesAlong(Records records, int s) {
    // A spouse failing this is still chosen and counted by FindCouples, then subtracted in
    // PrepareHeirCouples and skipped by the build.
    return IsRecord(records, s) && State(records, s) == kStateActive && Kind(records, s).type != 244;
}

// Null outcomes read as all bits clear; bit 17 is byte 2 under mask 0x02.
bool OutcomeBit(const uint8_t* outcomes, int bit) {
    return outcomes && (outcomes[bit / 8] & (1u << (bit % 8))) != 0;
}

// Entry k sits at byte 4 + 4k, so k = 3 reads bytes 16-19; memcpy avoids an unaligned int32 read.
int32_t SelectionAt(const uint8_t* selection, int k) {
    int32_t v;
    std::memcpy(&v, selection + 4 + 4 * k, sizeof v);
    return v;
}

void SetPartners(int a, int b) {
    gPlan.partner[a] = b;
    gPlan.partner[b] = a;
}

void ResetPlan() {
    std::fill(std::begin(gPlan.partner), std::end(gPlan.partner), -1);
    gPlan.spouse = -1;
    std::fill(std::begin(gPlan.singles), std::end(gPlan.singles), -1);
    gPlan.singleCount = 0;
    std::fill(std::begin(gPlan.used), std::end(gPlan.used), uint8_t{0});
}

Records Clip(Records records) { return records.first(std::min<size_t>(records.size(), kImportedCharaCount)); }

// The kind block, the name and the spell slots of record i, as it comes along.
void CopyAlong(Records records, int i, CharaRecord* out) {
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    const ImportedCharaPart& part = records[static_cast<size_t>(i)].chara;
    std::memcpy(static_cast<void*>(&out->templ), part.kind, kImportedKindBlockSize);
    StoreCp932Field(out->personalName, kCharaNameSize, Cp932FieldText(part.personalName, kCharaNameSize));
    for (int k = 0; k < kSpellSlotCount; ++k) out->spellScroll[k] = part.spellSlots[k];
}

}  // namespace

const HeirPlan& GetHeirPlan() { return gPlan; }

// Nonzero when records 2 and 4 are both active-active; when 2 and 5 are and record 4's cause is 5;
// or, with record 2 not active-active, when 4 is and 5's cause is 2 or 3, or 5 is and 4's cause is
// 2 or 3. Fewer than six records give 0.
int IsRecord0Spoken(Records records) {
    if (records.size() < 6) return 0;
    const bool r2 = IsActiveActive(records, 2), r4 = IsActiveActive(records, 4), r5 = IsActiveActive(records, 5);
    const int c4 = Cause(records, 4), c5 = Cause(records, 5);
    if (r2 && r4) return 1;
    if (r2 && r5 && c4 == 5) return 1;
    if (!r2 && ((r4 && (c5 == 2 || c5 == 3)) || (r5 && (c4 == 2 || c4 == 3)))) return 1;
    return 0;
}

// Counts the fixed story couple once, through partner[i] > i. Each unpaired searcher b gathers the
// unpaired, opposite-gender records of mutual affinity at least 180 that share b's highest
// affinity. A single candidate pairs with b unless either is marked used; a tie of two or more
// pairs nobody and marks b and all of them used.
int FindCouples(Records records) {
    records = Clip(records);
    const int n = static_cast<int>(records.size());
    int count = 0;
    for (int i = 0; i < n; ++i)  // the couple the story fixed counts as planned
        if (gPlan.partner[i] > i) ++count;
    const bool record0Spoken = IsRecord0Spoken(records) != 0;
    for (int b = 0; b < n; ++b) {
        if (gPlan.partner[b] != -1 || IsNeverSearching(b) || !TakesPart(records, b)) continue;
        const int gender = Kind(records, b).gender;
        int candidates[kImportedCharaCount];
        int found = 0, best = -1;
        for (int i = 0; i < n; ++i) {
            if (i == b || IsNeverSearching(i) || !TakesPart(records, i) || gPlan.partner[i] != -1) continue;
            if (Kind(records, i).gender == gender) continue;
            if (Affinity(records, b, i) < kMutualAffinity || Affinity(records, i, b) < kMutualAffinity) continue;
            if (i == 0 && record0Spoken) continue;
            const int affinity = Affinity(records, b, i);
            // A higher affinity restarts the list and an equal one appends: affinities 200, 220,
            // 220 from b leave two candidates and no couple.
            if (affinity > best) {
                best = affinity;
                found = 0;
            }
            if (affinity == best) candidates[found++] = i;
        }
        // Record 0 draws its spouse among the candidates, then still goes through the pairing
        // below with the same candidates.
        if (b == 0 && found > 0) {
            gPlan.spouse = candidates[Rand() % found];
            ++count;
        }
        if (found >= 2) {
            gPlan.used[b] = 1;
            for (int k = 0; k < found; ++k) gPlan.used[candidates[k]] = 1;
        } else if (found == 1) {
            const int f = candidates[0];
            // A used mark on either side spreads to the other and blocks the couple.
            if (gPlan.used[b]) {
                gPlan.used[f] = 1;
            } else if (gPlan.used[f]) {
                gPlan.used[b] = 1;
            } else {
                SetPartners(b, f);
                ++count;
            }
        }
    }
    return count;
}

// Counts the couples that can have a child, the spouse when it comes along, and the singles; the
// build may still write fewer.
int PrepareHeirCouples(const HeirImport& import) {
    ResetPlan();
    const Records records = Clip(import.records);
    const int n = static_cast<int>(records.size());
    if (n > 5) {
        if (OutcomeBit(import.outcomes, kOutcomeCouple4))
            SetPartners(0, 4);
        else if (OutcomeBit(import.outcomes, kOutcomeCouple5))
            SetPartners(0, 5);
    }
    int heirs = FindCouples(records);
    if (gPlan.spouse >= 0 && !SpouseComesAlong(records, gPlan.spouse)) --heirs;
    for (int i = 0; i < n; ++i) {
        const int p = gPlan.partner[i];
        if (p < 0) continue;
        // A couple is struck when either record is a story record (i is checked here, its partner
        // on its own turn), has type 243 or 244, or is not in state 4, or when neither has a
        // random name. The story couple with record 0 is thus always struck.
        const bool drop = IsStoryRecord(i) || IsType243or244(records, i) || IsType243or244(records, p) ||
                          State(records, i) != kStateActive || State(records, p) != kStateActive ||
                          (!HasRandomName(records, i) && !HasRandomName(records, p));
        if (drop) {
            gPlan.partner[i] = gPlan.partner[p] = -1;
            --heirs;
        }
    }
    // Four entries at most are read, so the singles never exceed four.
    if (import.selection) {
        for (int k = 0; k < kMaxHeirs; ++k) {
            const int32_t v = SelectionAt(import.selection, k);
            if (v == kListEnd) break;
            if (!IsRecord(records, v) || IsStoryRecord(v)) continue;
            if (gPlan.partner[v] != -1 || v == gPlan.spouse) continue;
            const int type = Kind(records, v).type;
            if (type >= 243 && type <= 246) continue;
            gPlan.singles[gPlan.singleCount++] = v;
            ++heirs;
        }
    }
    return heirs;
}

// Frees earlier heirs first. Heirs go spouse first, then children in record order, then singles;
// each planned heir not written lowers the count, so next() returns null once made reaches it.
int BuildHeirRecords(const HeirImport& import) {
    FreeHeirRecords();
    const int planned = PrepareHeirCouples(import);
    if (planned <= 0) return 0;
    const Records records = Clip(import.records);
    AllocHeirRecords(planned);
    int made = 0;
    auto next = [&]() -> CharaRecord* { return GetHeirRecord(made); };
    // A heir planned but not made; never below the heirs already made.
    auto drop = [&]() {
        if (gHeirRecords.count > made) DropHeirRecord();
    };
    if (gPlan.spouse >= 0 && SpouseComesAlong(records, gPlan.spouse) && next()) {
        CopyAlong(records, gPlan.spouse, next());
        ++made;
    }
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const int k = gPlan.partner[i];
        if (k < 0) continue;
        // Cleared so that the partner's own turn in this loop skips the couple.
        gPlan.partner[i] = gPlan.partner[k] = -1;
        // At most four heirs: a couple after the fourth has no child and only
        // lowers the count, as a single does.
        if (made < kMaxHeirs && next() && MakeHeir(records, i, k, next()))
            ++made;
        else
            drop();
    }
    // j is drawn among the first remaining singles and the rest close up over it: singles 10, 12,
    // 15 with j = 1 write record 12 and leave 10, 15 for the next draw.
    int remaining = gPlan.singleCount;
    while (remaining > 0) {
        if (made < kMaxHeirs && next()) {
            const int j = Rand() % remaining;
            CopyAlong(records, gPlan.singles[j], next());
            ++made;
            std::copy(gPlan.singles + j + 1, gPlan.singles + remaining, gPlan.singles + j);
        } else {
            drop();
        }
        --remaining;
    }
    // Only records written are heirs, whatever the plan counted.
    gHeirRecords.count = std::min(gHeirRecords.count, made);
    return gHeirRecords.count;
}

// Kind, name and spell slots come from a parent with a random name, picked 50/50 when both have
// one; maximum HP and MP growth take the larger of the two parents'.
int MakeHeir(Records records, int a, int b, CharaRecord* out) {
    records = Clip(records);
    if (!IsRecord(records, a) || !IsRecord(records, b) || IsStoryRecord(a) || IsStoryRecord(b)) return 0;
    const bool nameA = HasRandomName(records, a), nameB = HasRandomName(records, b);
    if (!nameA && !nameB) return 0;
    int from;
    if (nameA && nameB)
        from = Rand() % 100 >= 50 ? b : a;
    else
        from = nameA ? a : b;
    CopyAlong(records, from, out);
    const CharaTemplate kindA = Kind(records, a), kindB = Kind(records, b);
    for (int stat : {STAT_KIND_MAX_HP, STAT_KIND_MAX_MP})
        out->templ.growth[stat] = std::max(kindA.growth[stat], kindB.growth[stat]);
    InheritSpells(records, a, b, out);
    return 1;
}

// With neither parent having MP growth, or an index outside the span, the child keeps no spells.
// When the child's type is a parent's type, that parent without MP growth gives none, and as the
// sole MP parent it gives its full list. Otherwise each slot copies the spell slot of a 50/50
// parent, stopping at that parent's first empty or 0xFFFF slot.
void InheritSpells(Records records, int a, int b, CharaRecord* out) {
    for (int k = 0; k < kSpellSlotCount; ++k) {
        out->templ.spells[k] = kNoSpell;
        out->spellScroll[k] = kEmptySlot;
    }
    records = Clip(records);
    if (!IsRecord(records, a) || !IsRecord(records, b)) return;
    const CharaTemplate kindA = Kind(records, a), kindB = Kind(records, b);
    const bool mpA = kindA.growth[STAT_KIND_MAX_MP] != 0, mpB = kindB.growth[STAT_KIND_MAX_MP] != 0;
    auto copyFrom = [&](int parent, const CharaTemplate& kind) {
        for (int k = 0; k < kSpellSlotCount; ++k) {
            out->templ.spells[k] = kind.spells[k];
            out->spellScroll[k] = records[static_cast<size_t>(parent)].chara.spellSlots[k];
        }
    };
    if (!mpA && !mpB) return;
    const int type = out->templ.type;
    if (type == kindA.type) {
        if (!mpA) return;
        if (!mpB) return copyFrom(a, kindA);
    }
    if (type == kindB.type) {
        if (!mpB) return;
        if (!mpA) return copyFrom(b, kindB);
    }
    for (int k = 0; k < kSpellSlotCount; ++k) {
        const int parent = Rand() % 100 >= 50 ? b : a;
        const int32_t spell = records[static_cast<size_t>(parent)].chara.spellSlots[k];
        if (spell == kEmptySlot || spell == 0xFFFF) break;
        out->templ.spells[k] = static_cast<uint16_t>(spell);
        out->spellScroll[k] = spell;
    }
}

void AllocHeirRecords(int count) {
    gHeirRecords.records.assign(static_cast<size_t>(std::max(count, 0)), CharaRecord{});
    gHeirRecords.count = std::max(count, 0);
}

int GetHeirCount() { return gHeirRecords.count; }

void FreeHeirRecords() {
    gHeirRecords.records.clear();
    gHeirRecords.records.shrink_to_fit();
    gHeirRecords.count = 0;
}

// Only the count drops; the vector keeps its size and its last reachable entry falls out of
// GetHeirRecord's range.
void DropHeirRecord() {
    if (gHeirRecords.count > 0) --gHeirRecords.count;
}

CharaRecord* GetHeirRecord(int n) {
    if (n < 0 || n >= gHeirRecords.count || static_cast<size_t>(n) >= gHeirRecords.records.size()) return nullptr;
    return &gHeirRecords.records[static_cast<size_t>(n)];
}

// Heirs behind n close up, so heir n + 1 becomes heir n.
int TakeHeirRecord(int n, CharaRecord* out) {
    const CharaRecord* heir = GetHeirRecord(n);
    if (!heir) return 0;
    *out = *heir;
    gHeirRecords.records.erase(gHeirRecords.records.begin() + n);
    --gHeirRecords.count;
    return 1;
}
