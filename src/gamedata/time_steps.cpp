/*
 * Updates characters as the world clock moves, and rebuilds them between paired kinds. The
 * per-move steps read gGame's clock, phase and calendar. They work either on party slots through
 * TryGetPartyChara or on the whole roster through GetRosterEntry and GetRosterChara. All form
 * changes go through ChangeIntoForm and ChangeBackToForm. These snapshot the record, rebuild it
 * with CreateChara, copy back what PutBack names, and rescale HP and MP to keep the share lost.
 * The record's formState, savedLevel, savedBaseStats and formEndTime carry the state from a change
 * to its reversal, so a change back relies on an earlier change having filled them.
 */
#include "gamedata/time_steps.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gamedata/chara_create.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "ui/clamped_math.h"

namespace {

// AgeRoster's loop skips this roster index, so that entry's age is never rewritten there.
constexpr int kNoAgeingEntry = 1;  // the enemy of the story keeps its age
// kHalfDay is how long a 342 form lasts before it may revert; kTwoDays is the wait after reverting
// before IsTransformOver allows a new change.
constexpr uint32_t kHalfDay = kDayLength / 2;
constexpr uint32_t kTwoDays = kDayLength * 2;

// Phases 2 and above count as night: the night form changes there and goes back in phases 0 and 1.
bool IsNightPeriod() { return gGame.phase >= 2; }

// The clock has reached a record's form time (formEndTime may be anything a
// save holds: compared in 64 bits).
bool ClockReached(int32_t time) { return int64_t{gGame.clock} >= int64_t{time}; }

// The sum is taken in 64 bits and capped at the int32 maximum, so a clock near the top gives the
// largest time instead of wrapping to a negative one.
void SetFormEndTime(CharaRecord* rec, uint32_t after) {
    const uint64_t end = uint64_t{gGame.clock} + after;
    rec->formEndTime = static_cast<int32_t>(std::min<uint64_t>(end, std::numeric_limits<int32_t>::max()));
}

// What a form change carries over from the record it rebuilds.
void PutBack(CharaRecord* rec, const CharaRecord& before) {
    rec->exp = before.exp;
    rec->expNext = before.expNext;
    for (int k = 0; k < kSpellSlotCount; ++k) rec->spellScroll[k] = before.spellScroll[k];
    std::memcpy(rec->affinity, before.affinity, sizeof rec->affinity);
}

// The steps every change into the other form shares. Returns the record as
// it was before.
CharaRecord ChangeIntoForm(CharaRecord* rec, int changedType) {
    // The copy is taken before CreateChara overwrites the record, because PutBack and the HP/MP
    // rescale read the old values from it.
    const CharaRecord before = *rec;
    // The normal form's base stats and level are kept in the record itself, for ChangeBackToForm
    // to restore.
    std::copy(std::begin(rec->baseStats), std::end(rec->baseStats), std::begin(rec->savedBaseStats));
    rec->savedLevel = rec->templ.level;
    rec->formState = kFormChanged;
    CreateChara(changedType, ORIGIN_ROSTER, rec, rec->templ.level, 1);
    PutBack(rec, before);
    // The changed kind starts with the same fraction of HP and MP missing, measured against its
    // own maxima.
    RescaleHpMpOnTransform(before.curStats, rec->curStats);
    return before;
}

// The steps every change back shares: the kind comes back at its saved level
// and stats, and the levels gained in the other form are added on top.
CharaRecord ChangeBackToForm(CharaRecord* rec, int normalType) {
    const CharaRecord before = *rec;
    rec->formState = kFormNormal;
    // These are the levels earned while changed. For example, a change at level 10 with the kind
    // now at 13 gives 3; the rebuild happens at 10 and AddCharaLevels adds the 3.
    const int gained = rec->templ.level - rec->savedLevel;
    CreateChara(normalType, ORIGIN_ROSTER, rec, rec->savedLevel, 1);
    // The level and base stats are forced back to the saved values before any levels gained are
    // added on top.
    rec->templ.level = rec->savedLevel;
    std::copy(std::begin(rec->savedBaseStats), std::end(rec->savedBaseStats), std::begin(rec->baseStats));
    // With no levels gained, only the derived stats are recomputed and the character is restored;
    // the rescale below then overwrites HP and MP anyway.
    if (gained == 0) {
        RecalcCharaStats(rec);
        RestoreCharaFully(rec);
    } else {
        AddCharaLevels(ORIGIN_ROSTER, rec, gained, 1);
    }
    PutBack(rec, before);
    RescaleHpMpOnTransform(before.curStats, rec->curStats);
    return before;
}

// Keeps the percentage lost, using integer division. For example, HP 30 of 120 gives lost = 100 -
// 25 = 75, and a new maximum of 200 gives 200 - 150 = 50. An old maximum of 0 counts as nothing
// lost, which gives newMax.
uint16_t Rescaled(int oldValue, int oldMax, int newMax) {
    int lost = oldMax > 0 ? 100 - oldValue * 100 / oldMax : 0;
    // A value above its maximum lost nothing: the share stays within 0-100,
    // so the result never leaves 0 .. newMax.
    lost = std::clamp(lost, 0, 100);
    return static_cast<uint16_t>(newMax - newMax * lost / 100);
}

// A linear search of the fixed kHpLeechTypes list.
bool IsHpLeech(int type) { return std::find(std::begin(kHpLeechTypes), std::end(kHpLeechTypes), type) != std::end(kHpLeechTypes); }

}  // namespace

// --- Per clock move -------------------------------------------------------------------

void PayWages() {
    // Slot 0 is skipped, and the loop runs only up to the member count. For example, a level-12
    // member earns 144, capped at the int32 maximum.
    const int count = CountPartyMembers();
    for (int slot = 1; slot < count; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty) continue;
        const int level = rec->templ.level;
        AddClampInt(&rec->wages, level * level, std::numeric_limits<int32_t>::max());
    }
}

void DailyKinAffinity() {
    const int count = CountPartyMembers();
    for (int i = 0; i < count; ++i) {
        CharaRecord* m = nullptr;
        // The value returned besides the record is what AdjustRosterAffinity is given as the
        // member's index.
        const uint32_t mIndex = TryGetPartyChara(i, &m);
        if (mIndex == kPartySlotEmpty) continue;
        if (m->templ.dislikedType == kNoCharaType && m->templ.kinGroup == 0) continue;
        for (int j = 0; j < count; ++j) {
            CharaRecord* c = nullptr;
            const uint32_t cIndex = TryGetPartyChara(j, &c);
            if (j == i || cIndex == kPartySlotEmpty) continue;
            // The disliked-kind test wins: a member of the disliked kind loses affinity even when
            // it shares the kin group.
            if (m->templ.dislikedType == c->templ.type)
                AdjustRosterAffinity(static_cast<int>(mIndex), static_cast<int>(cIndex), -1);
            else if (m->templ.kinGroup == c->templ.kinGroup)
                AdjustRosterAffinity(static_cast<int>(mIndex), static_cast<int>(cIndex), 1);
        }
    }
}

void AgeRoster() {
    if (!gRoster.entries) return;
    // The length of a year in clock units, computed in 64 bits so the product cannot overflow.
    const uint64_t year = uint64_t{gGame.monthsPerYear} * gGame.daysPerMonth * kDayLength;
    if (year == 0) return;  // no calendar yet
    const uint64_t clock = gGame.clock;
    for (int i = 0; i < kRosterCount; ++i) {
        if (i == kNoAgeingEntry) continue;
        RosterEntry* entry = GetRosterEntry(i);
        if (entry->state == 0 || entry->state == ROSTER_TRAVEL || entry->state == ROSTER_EMPTY) continue;
        CharaRecord& rec = entry->chara;
        // Adds the whole years passed; the next line adds one more once the clock's position in
        // the year has passed birthTime. For example, birthTime 100 with clock % year at 150 gives
        // +1.
        uint64_t age = rec.startAge + clock / year;
        if (int64_t{rec.birthTime} < static_cast<int64_t>(clock % year)) ++age;
        // The age field is a byte, so larger sums stop at 255.
        rec.age = static_cast<uint8_t>(std::min<uint64_t>(age, 255));
    }
}

void TickTransformations() {
    if (!gRoster.entries) return;
    for (int i = 0; i < kRosterCount; ++i) {
        CharaRecord* rec = GetRosterChara(i);
        const int type = rec->templ.type;
        // Only a 342 that is still changed and whose formEndTime has come reverts; RevertFrom342
        // itself does not check.
        if (type == kTimedFormChangedType) {
            if (rec->formState == kFormChanged && ClockReached(rec->formEndTime)) RevertFrom342(rec);
        } else if (type == kNightFormType || type == kNightFormChangedType) {
            // A night kind is toggled only when its form disagrees with the period;
            // ToggleNightForm re-checks both before acting.
            const bool changed = rec->formState == kFormChanged;
            if (changed != IsNightPeriod()) ToggleNightForm(rec);
        }
    }
}

void StepRecovery() {
    // Goes over every party slot, not just up to the member count; empty slots are skipped.
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty) continue;
        if (HasCondition(rec->conditions, COND_NORMAL) || HasCondition(rec->conditions, COND_DYING)) {
            // HP's draw comes first.
            const int hp = HpRegenPerStep(rec);
            const int mp = MpRegenPerStep(rec);
            // Both values stop at their current maxima.
            AddClampU16(&rec->curStats[STAT_HP], static_cast<uint32_t>(hp), rec->curStats[STAT_MAX_HP]);
            AddClampU16(&rec->curStats[STAT_MP], static_cast<uint32_t>(mp), rec->curStats[STAT_MAX_MP]);
        }
        TickWards(rec);
        CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
        // Only a leech below its maximum HP feeds, and only while the hero has at least 2 HP.
        if (IsHpLeech(rec->templ.type) && rec->curStats[STAT_HP] < rec->curStats[STAT_MAX_HP] &&
            hero->curStats[STAT_HP] >= 2) {
            AddClampU16(&rec->curStats[STAT_HP], 1, rec->curStats[STAT_MAX_HP]);
            // The floor of 1 together with the check above means the hero never drops below 1 HP
            // from this.
            SubClampU16(&hero->curStats[STAT_HP], 1, 1);
        }
        // Conditions count down after the regeneration, so this step's regeneration uses the
        // conditions as they were when the step began.
        TickAllConditions(rec);
    }
}

int CountDownPartyEffect(uint32_t units) {
    const uint32_t left = gParty.effectTimer;
    // An already empty timer gives 0, so the 1 is reported only on the move to 0. For example, 5
    // left with 8 units gives 0 left and 1.
    if (left == 0) return 0;
    SubClampU32(&gParty.effectTimer, units, 0);
    return gParty.effectTimer == 0u ? 1 : 0;
}

// --- Form changes -------------------------------------------------------------------------

int TransformInto342(CharaRecord* rec) {
    if (rec->formState == kFormChanged) return 0;
    const CharaRecord before = ChangeIntoForm(rec, kTimedFormChangedType);
    // The original ages come from the snapshot taken before the rebuild; RollAge then gives the
    // new form its own ages.
    rec->savedStartAge = before.startAge;
    rec->savedAge = before.age;
    rec->startAge = rec->age = RollAge(rec->templ.traits);
    // From now on, formEndTime is the earliest time at which the 342 reverts.
    SetFormEndTime(rec, kHalfDay);
    return 1;
}

int RevertFrom342(CharaRecord* rec) {
    ChangeBackToForm(rec, kTimedFormType);
    rec->startAge = rec->savedStartAge;
    rec->age = rec->savedAge;
    // After the revert, formEndTime is the time from which a new change is allowed, which
    // IsTransformOver checks.
    SetFormEndTime(rec, kTwoDays);
    return 1;
}

int ToggleForm343(CharaRecord* rec) {
    // A form state other than 0 or 1 falls through to 0 with nothing done.
    if (rec->formState == kFormNormal) {
        ChangeIntoForm(rec, kToggleFormChangedType);
        return 1;
    }
    if (rec->formState == kFormChanged) ChangeBackToForm(rec, kToggleFormType);
    return 0;
}

int ToggleNightForm(CharaRecord* rec) {
    const bool night = IsNightPeriod();
    if (rec->formState == kFormNormal && night) {
        const CharaRecord before = ChangeIntoForm(rec, kNightFormChangedType);
        // The gender survives the rebuild from the snapshot, and the picture is fixed to
        // kNightFormAppearance.
        rec->templ.gender = before.templ.gender;
        rec->templ.appearance = kNightFormAppearance;
        return 1;
    }
    if (rec->formState == kFormChanged && !night) {
        const CharaRecord before = ChangeBackToForm(rec, kNightFormType);
        rec->templ.gender = before.templ.gender;
    }
    return 0;
}

int IsTransformOver(int partySlot) {
    CharaRecord* rec = nullptr;
    if (TryGetPartyChara(partySlot, &rec) == kPartySlotEmpty) return 0;
    // 1 only for a normal form whose wait has passed; a changed form always gives 0.
    return rec->formState == kFormNormal && ClockReached(rec->formEndTime) ? 1 : 0;
}

// Only the HP and MP entries of the new block are written; everything else in it is left as
// CreateChara set it.
void RescaleHpMpOnTransform(const LeU16 (&oldBlock)[kStatBlockSize], LeU16 (&newBlock)[kStatBlockSize]) {
    newBlock[STAT_HP] = Rescaled(oldBlock[STAT_HP], oldBlock[STAT_MAX_HP], newBlock[STAT_MAX_HP]);
    newBlock[STAT_MP] = Rescaled(oldBlock[STAT_MP], oldBlock[STAT_MAX_MP], newBlock[STAT_MAX_MP]);
}
