/*
 * Answers the game's questions about running events by scanning the side slots and the scenario
 * slots and reading, for each, the step in force at its previous cursor. GetScriptStep turns that
 * step into an effect kind and mask. Town effects test mask bits against fixed town ids, facility
 * effects test a facility bit and the slot's place against the current town, and person lists are
 * read from the slot's people record. Each Any* helper returns 1 at the first match, and the
 * combined queries ask scenario slots before side slots. The abandon calls change side slots by
 * setting request to 1 and hold to 0.
 */
#include "events/event_queries.h"

#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/field_triggers.h"
#include "events/script_language.h"
#include "field/field_state.h"
#include "worldgen/place_records.h"

namespace {

// Story quest type whose q1 fields the training-quest queries read.
constexpr uint8_t kTrainingQuest = 1;

// A side slot counts only when all three hold: a nonzero state, an event number other than -1, and
// reserved 0.
bool IsRunningSide(const SideEventSlot& s) { return s.state != 0 && s.eventNumber != -1 && s.reserved == 0; }

// The effect kind and mask of the step in force, 0 when none.
int SideEffect(int slot, int* mask) {
    ScriptStep step;
    const SideEventSlot& s = gSideEventSlots[slot];
    // Returns 0 without touching *mask when the slot is idle or the step cannot be read, which is
    // why every caller starts mask at 0.
    if (!IsRunningSide(s) || !GetScriptStep(kSideScriptPolicy, slot, s.previous.step, &step)) return 0;
    *mask = step.effectMask;
    return step.effectKind;
}

// Scenario counterpart of SideEffect: a slot counts only while its state is exactly 1, and the
// step comes from the event script policy at the previous cursor.
int ScenarioEffect(int slot, int* mask) {
    ScriptStep step;
    const EventSlot& s = gEventSlots[slot];
    if (s.state != 1 || !GetScriptStep(kEventScriptPolicy, slot, s.previous.step, &step)) return 0;
    *mask = step.effectMask;
    return step.effectKind;
}

bool MaskSelectsTown(int mask, int town) {
    const TownRecord* rec = GetTownRecord(town);
    if (!rec) return false;
    // Bit 0 of the mask never selects a town, because bit i+1 (2 << i) maps to EventMaskTownId(i).
    // A mask of 0x04 selects id 3, and 0x06 selects ids 1 and 3. The answer is false when the town
    // has no record.
    for (int i = 0; i < 8; ++i)
        if ((mask & (2 << i)) && EventMaskTownId(i) == rec->placeNumber) return true;
    return false;
}

bool InList(const LeI32* list, int count, int rosterIndex) {
    for (int i = 0; i < count; ++i)
        if (list[i] == rosterIndex) return true;
    return false;
}

// The area code of the town the field shows, or -1 outside a town or when the town has no record;
// the facility queries then report nothing.
int CurrentTownId() {
    if (gFieldState.fieldKind != FIELD_TOWN) return -1;
    const TownRecord* t = GetTownRecord(gFieldState.townIndex);
    return t ? static_cast<int>(t->placeNumber) : -1;
}

// Returns 1 at the first running side slot whose test passes, so later slots are not examined.
template <typename Test>
int AnySide(Test test) {
    for (int slot = 0; slot < kSideEventSlots; ++slot)
        if (IsRunningSide(gSideEventSlots[slot]) && test(slot)) return 1;
    return 0;
}

template <typename Test>
int AnyScenario(Test test) {
    for (int slot = 0; slot < kScenarioEventSlots; ++slot)
        if (gEventSlots[slot].state == 1 && test(slot)) return 1;
    return 0;
}

int SideTownEffect(int kind, int town) {
    return AnySide([&](int slot) {
        int mask = 0;
        return SideEffect(slot, &mask) == kind && MaskSelectsTown(mask, town);
    });
}

int ScenarioTownEffect(int kind, int town) {
    return AnyScenario([&](int slot) {
        int mask = 0;
        return ScenarioEffect(slot, &mask) == kind && MaskSelectsTown(mask, town);
    });
}

// Scenario lists count only while the step in force has their effect.
int ScenarioList(int effect, int rosterIndex) {
    // Effect 3 reads the four guests and 7 the five afflicted members. Any other effect, which
    // from the callers here is 8, reads the five reserved members.
    return AnyScenario([&](int slot) {
        int mask = 0;
        if (ScenarioEffect(slot, &mask) != effect) return false;
        const EventPeople& p = gEventSlots[slot].people;
        if (effect == 3) return InList(p.guests, 4, rosterIndex);
        if (effect == 7) return InList(p.afflicted, 5, rosterIndex);
        return InList(p.reservedMembers, 5, rosterIndex);
    });
}

// Unlike the queries, this flags every running slot that holds the character, not just the first.
// which is 0 for guests, 1 for afflicted members, and anything else for reserved members.
void Abandon(int which, int rosterIndex) {
    for (SideEventSlot& s : gSideEventSlots) {
        if (!IsRunningSide(s)) continue;
        const EventPeople& p = s.people;
        const bool held = which == 0   ? InList(p.guests, 4, rosterIndex)
                          : which == 1 ? InList(p.afflicted, 5, rosterIndex)
                                       : InList(p.reservedMembers, 5, rosterIndex);
        if (held) {
            s.request = 1;
            s.hold = 0;
        }
    }
}

}  // namespace

int EventMaskTownId(int bit) {
    // Index i stands for mask bit 2 << i; indices outside 0..7 give -1.
    static const int kIds[8] = {1, 3, 6, 8, 11, 13, 16, 17};
    return bit >= 0 && bit < 8 ? kIds[bit] : -1;
}

// --- Side events --------------------------------------------------------------------------------

int IsTownMarkedBySideEvent(int town) { return SideTownEffect(1, town); }
int IsTownPriceRaisedBySideEvent(int town) { return SideTownEffect(2, town); }

// Side lists count whenever the slot runs, whatever its step's effect, unlike the scenario lists,
// which need the matching effect.
int IsCharaHeldBySideEvent(int rosterIndex) {
    return AnySide([&](int slot) { return InList(gSideEventSlots[slot].people.guests, 4, rosterIndex); });
}

int IsTownEventActiveBySideEvent() {
    return AnySide([&](int slot) {
        int mask = 0;
        return SideEffect(slot, &mask) == 4;
    });
}

// The side slot's previous area is compared with the town id directly. The facility is bit 2 <<
// facility, so the castle (5) needs mask bit 0x40.
int IsFacilityClosedBySideEvent(int facility) {
    const int town = CurrentTownId();
    return AnySide([&](int slot) {
        int mask = 0;
        return town != -1 && gSideEventSlots[slot].previous.area == town && SideEffect(slot, &mask) == 5 &&
               (mask & (2 << facility)) != 0;
    });
}

int IsAilmentHeldBySideEvent(int rosterIndex) {
    return AnySide([&](int slot) { return InList(gSideEventSlots[slot].people.afflicted, 5, rosterIndex); });
}

int IsCharaReservedBySideEvent(int rosterIndex) {
    return AnySide([&](int slot) { return InList(gSideEventSlots[slot].people.reservedMembers, 5, rosterIndex); });
}

void AbandonSideEventsHoldingGuest(int rosterIndex) { Abandon(0, rosterIndex); }
void AbandonSideEventsHoldingAilment(int rosterIndex) { Abandon(1, rosterIndex); }
void AbandonSideEventsReserving(int rosterIndex) { Abandon(2, rosterIndex); }

// --- Scenario events ------------------------------------------------------------------------------

int IsTownMarkedByScenarioEvent(int town) { return ScenarioTownEffect(1, town); }
int IsTownPriceRaisedByScenarioEvent(int town) { return ScenarioTownEffect(2, town); }
int IsCharaHeldByScenarioEvent(int rosterIndex) { return ScenarioList(3, rosterIndex); }
int IsAilmentHeldByScenarioEvent(int rosterIndex) { return ScenarioList(7, rosterIndex); }
int IsCharaReservedByScenarioEvent(int rosterIndex) { return ScenarioList(8, rosterIndex); }

int IsTownEventActiveByScenarioEvent() {
    return AnyScenario([&](int slot) {
        int mask = 0;
        return ScenarioEffect(slot, &mask) == 4;
    });
}

int IsFacilityClosedByScenarioEvent(int facility) {
    const int town = CurrentTownId();
    return AnyScenario([&](int slot) {
        int mask = 0;
        const EventCursor& c = gEventSlots[slot].previous;
        // The scenario cursor splits the place into world and area, joined as world * 5 + area -
        // 5: world 2, area 3 gives 8, which must equal the current town id.
        return town != -1 && c.world * 5 + c.area - 5 == town && ScenarioEffect(slot, &mask) == 5 &&
               (mask & (2 << facility)) != 0;
    });
}

// --- Both -------------------------------------------------------------------------------------------

int IsTownMarkedByEvent(int town) { return IsTownMarkedByScenarioEvent(town) || IsTownMarkedBySideEvent(town); }
// Each combined query asks the scenario slots first and, through ||, asks the side slots only when
// none matched.
int IsTownPriceRaised(int town) {
    return IsTownPriceRaisedByScenarioEvent(town) || IsTownPriceRaisedBySideEvent(town);
}
int IsCharaHeldByEvent(int r) { return IsCharaHeldByScenarioEvent(r) || IsCharaHeldBySideEvent(r); }
int IsTownEventActive() { return IsTownEventActiveByScenarioEvent() || IsTownEventActiveBySideEvent(); }
int IsAilmentHeldByEvent(int r) { return IsAilmentHeldByScenarioEvent(r) || IsAilmentHeldBySideEvent(r); }
int IsCharaReservedByEvent(int r) { return IsCharaReservedByScenarioEvent(r) || IsCharaReservedBySideEvent(r); }
int IsFacilityClosedByEvent(int f) { return IsFacilityClosedByScenarioEvent(f) || IsFacilityClosedBySideEvent(f); }
int IsCastleClosedByEvent() { return IsFacilityClosedByEvent(EVENT_FACILITY_CASTLE); }

// --- The training quest (story quest 1) ------------------------------------------------------------

int IsTrainingQuestChara(int rosterIndex) {
    const StoryQuest& q = gStoryQuest;
    // All four conditions must hold, so a finished or inactive quest never matches its member.
    return q.type == kTrainingQuest && q.active != 0 && q.finished == 0 && q.q1Member == rosterIndex ? 1 : 0;
}

int IsTrainingQuestRecruitStage() {
    // Only the quest type and stage are tested here; the odd stages 1 to 7 count whatever the
    // active and finished fields hold.
    const int32_t stage = gStoryQuest.q1Stage;
    return gStoryQuest.type == kTrainingQuest && (stage == 1 || stage == 3 || stage == 5 || stage == 7) ? 1 : 0;
}
