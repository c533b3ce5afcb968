/*
 * Routes the field's triggers to the scenario slots and the side slots. Each Raise/Has entry point
 * scans one family's slots from the highest index down and asks MatchTrigger whether the previous
 * step (while the second script is armed) or the cursor's step answers; the first slot that takes
 * the trigger posts a request and ends the scan. The occurrence checks test place, then marker and
 * code, then the step condition, then chance, and may write the member a condition picks into the
 * slot. RunHeldEvents and RunHeldSideEvents release posted requests, and the start rolls run after
 * field steps.
 */
#include "events/event_triggers.h"

#include "battle/battle_figures.h"
#include "events/event_conditions.h"
#include "events/event_slot_common.h"
#include "events/event_slots.h"
#include "events/event_steps.h"
#include "events/field_triggers.h"
#include "events/script_runner.h"
#include "events/side_slots.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

// Nonzero makes both scans answer 0 before touching any slot and stops SideEventStartCheck and
// PollStoryTriggers; EventStartRoll does not read it.
int gEventTriggersOff = 0;

namespace {

// Region index under the party's overland coordinates; PartyRegionArea treats a negative result as
// no region.
int PartyRegion() { return RegionIndexAt(gFieldState.overlandX, gFieldState.overlandY); }

// The area code of the region under the party on the overland map.
int PartyRegionArea() {
    // A negative or past-the-end index answers -1 without reading gWorldMap.regions; the side
    // check requires area >= 1, so -1 never matches there.
    const int r = PartyRegion();
    if (r < 0 || static_cast<size_t>(r) >= gWorldMap.regions.size()) return -1;
    return gWorldMap.regions[static_cast<size_t>(r)].placeNumber;
}

// Area code of the dungeon the party is in, or -1 when its index has no record.
int CurrentDungeonArea() {
    const DungeonRecord* d = GetDungeonRecord(gFieldState.dungeonIndex);
    return d ? static_cast<int>(d->placeNumber) : -1;
}

// Place number of the current town, or -1 when its index has no record.
int CurrentTownId() {
    const TownRecord* t = GetTownRecord(gFieldState.townIndex);
    return t ? static_cast<int>(t->placeNumber) : -1;
}

// The town with this place number is found by id, then its map coordinates give the region; -1
// when no record comes back.
int TownRegionOfArea(int area) {
    const TownRecord* t = GetTownRecord(TownIndexById(area));
    return t ? RegionIndexAt(t->x, t->y) : -1;
}

// Region holding the dungeon's entrance cell, or -1 when the dungeon has no record.
int DungeonEntranceRegion(int dungeon) {
    const DungeonRecord* d = GetDungeonRecord(dungeon);
    return d ? RegionIndexAt(d->x, d->y) : -1;
}

// The party stands on a marker (with the floor for a dungeon marker).
bool OnMarkerCell(int fieldKind, int x, int y, int floorValue) {
    // A marker of another field kind never matches, so an overland marker cannot fire in a town at
    // the same coordinates.
    if (fieldKind != gFieldState.fieldKind) return false;
    int px = 0, py = 0;
    GetPartyPosition(&px, &py);
    if (px != x || py != y) return false;
    // Dungeon markers keep the floor one-based: floor index 0 matches a marker floor of 1. Other
    // field kinds ignore the floor value.
    return fieldKind != FIELD_DUNGEON || gFieldState.floor + 1 == floorValue;
}

// Occurrence 1 passes on Rand() % 100 below 10 and occurrence 2 below 20, so about 10% and 20% of
// calls; every other occurrence always passes.
bool PassesChance(int occurrence) {
    if (occurrence == 1) return Rand() % 100 < 10;
    if (occurrence == 2) return Rand() % 100 < 20;
    return true;
}

// The code test of both systems; `onMarker` says whether the party stands
// on the step's marker.
bool PassesCode(int code, int argument, int occurrence, bool onMarker, bool scenario) {
    // Field step 101 answers occurrences 1 and 2 anywhere and 3 only on the marker, and for
    // scenario steps also 22-34, 36 and 37 only on the marker. 102 answers only occurrence 4; 104,
    // 105 and 108 need the occurrence to equal the argument (a 105 trigger with argument 11
    // matches only an occurrence-11 step); 110 needs occurrence 21 and a recorded fallen unit. Any
    // other code fails.
    switch (code) {
    case 101:
        if (occurrence == 1 || occurrence == 2) return true;
        if (occurrence == 3) return onMarker;
        if (scenario && ((occurrence >= 22 && occurrence <= 34) || occurrence == 36 || occurrence == 37))
            return onMarker;
        return false;
    case 102: return occurrence == 4;
    case 104:
    case 105:
    case 108: return occurrence == argument;
    case 110: return occurrence == 21 && gLastFallenUnit != -1;  // read, not taken: both systems ask
    default: return false;
    }
}

// Urgent when the main actor or any companion (entries of -1 ignored) is out of the party, which
// posts request 1, or when a nonzero deadline has been reached by the clock, which posts request
// 2. Hold is cleared either way, and the party test comes first, so a slot that is both posts 1.
bool IsUrgentSide(SideEventSlot& s) {
    const EventPeople& p = s.people;
    bool missing = p.mainActor != -1 && !IsRosterIndexInParty(p.mainActor);
    for (LeI32 c : p.companions)
        if (c != -1 && !IsRosterIndexInParty(c)) missing = true;
    if (missing) {
        s.request = 1;
        s.hold = 0;
        return true;
    }
    if (s.deadline != 0 && gGame.clock >= s.deadline) {
        s.request = 2;
        s.hold = 0;
        return true;
    }
    return false;
}

// A live slot has an event, a nonzero state and reserved other than 1; SideEventStartCheck only
// moves slots from state 0 to 1.
bool IsSideSlotLive(const SideEventSlot& s) { return s.eventNumber != -1 && s.state != 0 && s.reserved != 1; }

// The item trigger's own test: the step's condition names the used item.
bool MatchesItem(int slot, int step, int item, bool scenario) {
    // An item step has condition kind 11 with the item number as its value; a step GetScriptStep
    // cannot fetch never matches.
    ScriptStep st;
    const ScriptPolicy& policy = scenario ? kEventScriptPolicy : kSideScriptPolicy;
    return GetScriptStep(policy, slot, step, &st) && st.conditionKind == 11 && st.conditionValue == item;
}

// Which of a slot's two waiting steps the trigger answers: 3 the previous
// step (while the second script is armed), 4 the cursor's step, 0 neither.
// An item trigger (106) also needs the step's condition to name the item.
template <class Slot, class Check>
int MatchTrigger(const Slot& s, int slot, int code, int argument, int item, bool scenario, Check check, int* step) {
    // The previous step is tried first, so when both waiting steps answer, the slot reports 3 with
    // the previous step's number.
    if (s.secondScriptArmed && s.previous.step != -1 && check(slot, s.previous, code, argument) &&
        (code != 106 || MatchesItem(slot, s.previous.step, item, scenario))) {
        *step = s.previous.step;
        return 3;
    }
    // The cursor's step is tried only when the previous one did not answer or the second script is
    // not armed.
    if (s.cursor.step != -1 && check(slot, s.cursor, code, argument) &&
        (code != 106 || MatchesItem(slot, s.cursor.step, item, scenario))) {
        *step = s.cursor.step;
        return 4;
    }
    return 0;
}

// The first live urgent slot ends the scan with 0 after posting its request, so lower slots are
// not tried on this trigger. A matched slot gets request 3 or 4; an item trigger also stores the
// user as member index and holds the slot.
int ScanSide(int code, int argument, int item, int user) {
    if (gEventTriggersOff) return 0;
    for (int slot = kSideEventSlots - 1; slot >= 0; --slot) {
        SideEventSlot& s = gSideEventSlots[slot];
        if (!IsSideSlotLive(s)) continue;
        if (IsUrgentSide(s)) return 0;
        int step = -1;
        const int match = MatchTrigger(s, slot, code, argument, item, false, CheckSideStepOccurrence, &step);
        if (!match) continue;
        s.request = match;
        if (code == 106) {
            s.memberIndex = user;
            s.hold = 1;
            return 1;
        }
        ScriptStep st;
        // The request stays posted on this path, so RunHeldSideEvents reports it pending although
        // the caller was told nothing waits: step number below 1, step not fetched, or a first
        // script that is only the end.
        if (step < 1 || !GetScriptStep(kSideScriptPolicy, slot, step, &st) ||
            (st.script1 && IsScriptOnlyEnd(*st.script1)))
            return 0;
        s.hold = 1;
        return 1;
    }
    return 0;
}

// Scenario slots need state 1 and go other than 1. A passed nonzero deadline posts request 2 and
// sets go at once, ending the scan with 0 so the request runs without a waiting caller.
int ScanScenario(int code, int argument, int item, int user) {
    if (gEventTriggersOff) return 0;
    for (int slot = kScenarioEventSlots - 1; slot >= 0; --slot) {
        EventSlot& s = gEventSlots[slot];
        if (s.state != 1 || s.go == 1) continue;
        if (s.deadline != 0 && gGame.clock >= s.deadline) {
            s.request = 2;
            s.go = 1;
            return 0;
        }
        int step = -1;
        const int match = MatchTrigger(s, slot, code, argument, item, true, CheckEventStepOccurrence, &step);
        if (!match) continue;
        s.request = match;
        if (code == 106) {
            s.memberIndex = user;
            s.go = 0;
            return 1;
        }
        ScriptStep st;
        // A step whose first script is only the end keeps its posted request but leaves go as it
        // was; RunHeldEvents releases it later.
        if (GetScriptStep(kEventScriptPolicy, slot, step, &st) && st.script1 && IsEventScriptOnlyEnd(slot, *st.script1))
            return 0;
        // go 0 marks the taken request as waiting to be released by RunHeldEvents.
        s.go = 0;
        return 1;
    }
    return 0;
}

}  // namespace

// Place is judged first. Occurrence 2 counts only on the overland, comparing the party's region
// with the one the kind points at: kind 2 the dungeon entrance, 3 and 4 the town's region, 1, 5
// and 6 the region computed below. An item trigger stops after the place test, leaving its own
// test to MatchesItem.
int CheckSideStepOccurrence(int slot, const SideStepCursor& c, int code, int argument) {
    SideEventSlot& s = gSideEventSlots[slot];
    const int stepNumber = c.step;
    ScriptStep step;
    if (!GetScriptStep(kSideScriptPolicy, slot, stepNumber, &step)) return 0;
    const int area = c.area, kind = c.locationKind, occurrence = c.occurrence;
    const int dungeon = GetSideStepDungeon(stepNumber, slot);
    // Kinds 5 and 6 take their region from the town with this area id; the others take the step's
    // stored region.
    const int region = kind == 5 || kind == 6 ? TownRegionOfArea(area) : GetSideStepRegion(stepNumber, slot);

    bool place = false;
    const int fieldKind = gFieldState.fieldKind;
    if (occurrence == 2) {
        if (fieldKind == FIELD_OVERLAND && IsAreaInCurrentWorld(area) && kind >= 1 && kind <= 6) {
            int wanted = region;
            if (kind == 2) wanted = DungeonEntranceRegion(dungeon);
            if (kind == 3 || kind == 4) wanted = TownRegionOfArea(area);
            place = wanted >= 0 && wanted == PartyRegion();
        }
    } else if (fieldKind == FIELD_OVERLAND) {
        // Kind 0 is accepted in every field kind; the others only in their own field: 1 overland,
        // 2 dungeon, 3-6 town.
        place = area >= 1 && PartyRegionArea() == area && (kind == 1 || kind == 0);
    } else if (fieldKind == FIELD_DUNGEON) {
        // Besides the area code, the step must name the very dungeon index the party is in.
        place = area >= 1 && CurrentDungeonArea() == area && (kind == 2 || kind == 0) &&
                dungeon == gFieldState.dungeonIndex;
    } else if (fieldKind == FIELD_TOWN) {
        place = area >= 1 && CurrentTownId() == area && ((kind >= 3 && kind <= 6) || kind == 0);
    }
    if (!place) return 0;

    if (code == 106) return 1;
    bool onMarker = false;
    // Steps are one-based; the marker is read only for steps 1..kSideEventSteps, otherwise
    // onMarker stays false. A marker with key -1 is unset.
    if (stepNumber >= 1 && stepNumber <= kSideEventSteps) {
        const SideStepMarker& m = s.markers[stepNumber - 1];
        onMarker = m.key != -1 && OnMarkerCell(m.fieldKind, m.x, m.y, m.floor);
    }
    if (!PassesCode(code, argument, occurrence, onMarker, false)) return 0;

    // The member a condition picks is written back only when the condition holds, and before the
    // chance roll, so a failed roll still leaves the new member index.
    int member = s.memberIndex;
    // A closed-facility trigger (108) answers only steps whose condition kind is 15.
    if (code == 108 && step.conditionKind != 15) return 0;
    if (!StepConditionHolds(step, area, occurrence, false, &member)) return 0;
    s.memberIndex = member;
    return PassesChance(occurrence) ? 1 : 0;
}

int CheckEventStepOccurrence(int slot, const EventCursor& c, int code, int argument) {
    EventSlot& s = gEventSlots[slot];
    const int stepNumber = c.step;
    ScriptStep step;
    if (!GetScriptStep(kEventScriptPolicy, slot, stepNumber, &step)) return 0;
    // Scenario cursors give world and area separately; world 2, area 3 becomes area code 2 * 5 + 3
    // - 5 = 8. The dungeon index is looked up only for kind 2.
    const int area = c.world * 5 + c.area - 5, kind = c.locationKind, occurrence = c.occurrence;
    const int dungeon = kind == 2 ? DungeonIndexById(c.world, c.area, c.dungeon) : -1;
    const int region = GetEventStepRegion(stepNumber, slot);
    // The cursor's world is one-based and gCurrentWorld zero-based: world 1 matches gCurrentWorld
    // 0.
    if (c.world - 1 != gCurrentWorld) return 0;

    bool place = false;
    const int fieldKind = gFieldState.fieldKind;
    if (occurrence == 2) {
        if (fieldKind == FIELD_OVERLAND) {
            int wanted = -1;
            if (kind == 1) wanted = region;
            if (kind == 2) wanted = DungeonEntranceRegion(dungeon);
            if (kind >= 3 && kind <= 5) wanted = TownRegionOfArea(area);
            place = wanted >= 0 && wanted == PartyRegion();
        }
    } else if (fieldKind == FIELD_OVERLAND) {
        // Kind 0 and 1 steps with occurrence 0 or 22-33 answer anywhere on the overland without an
        // area test; otherwise the party's region must carry the area, where kinds 3-5 answer only
        // for occurrence 34.
        if ((kind == 1 || kind == 0) && (occurrence == 0 || (occurrence >= 22 && occurrence <= 33)))
            place = true;
        else if (PartyRegionArea() == area)
            place = kind == 1 || kind == 0 || (kind >= 3 && kind <= 5 && occurrence == 34);
    } else if (fieldKind == FIELD_DUNGEON) {
        // Only the dungeon index is compared here, with no area test.
        place = (kind == 2 || kind == 0) && dungeon == gFieldState.dungeonIndex;
    } else if (fieldKind == FIELD_TOWN) {
        // The town is matched by the index of the town whose id is the area code.
        place = TownIndexById(area) == gFieldState.townIndex && ((kind >= 3 && kind <= 6) || kind == 0);
    }
    if (!place) return 0;

    if (code == 106) return 1;
    bool onMarker = false;
    // A marker whose field kind is -1 is unset.
    if (stepNumber >= 1 && stepNumber <= kScenarioEventSteps) {
        const EventStepMarker& m = s.markers[stepNumber - 1];
        onMarker = m.fieldKind != -1 && OnMarkerCell(m.fieldKind, m.x, m.y, m.floor);
    }
    if (!PassesCode(code, argument, occurrence, onMarker, true)) return 0;

    int member = s.memberIndex;
    if (code == 108 && step.conditionKind != 15) return 0;
    if (!StepConditionHolds(step, area, occurrence, true, &member)) return 0;
    s.memberIndex = member;
    return PassesChance(occurrence) ? 1 : 0;
}

// --- Entry points --------------------------------------------------------------------------------

int RaiseSideEventTrigger(int code, int argument) { return ScanSide(code, argument, 0, -1); }
// Non-item triggers pass item 0 and user -1; only the 106 entry points give a real item and user.
int RaiseEventTrigger(int code, int argument) { return ScanScenario(code, argument, 0, -1); }
int HasSideEventAt102() { return RaiseSideEventTrigger(102, 0); }
int HasEventAt102() { return RaiseEventTrigger(102, 0); }
// The service's place code travels as the argument that PassesCode compares with the step's
// occurrence.
int HasSideEventAt105(int placeCode) { return RaiseSideEventTrigger(105, placeCode); }
int HasEventAt105(int placeCode) { return RaiseEventTrigger(105, placeCode); }
int HasSideEventAt106(int item, int user) { return ScanSide(106, 0, item, user); }
int HasEventAt106(int item, int user) { return ScanScenario(106, 0, item, user); }

// Every side slot's hold is cleared, and 1 comes back only when no side slot has a request; no
// request is cleared here, so a waiting caller loops until every request is back to 0.
int RunHeldSideEvents() {
    bool pending = false;
    for (SideEventSlot& s : gSideEventSlots) {
        s.hold = 0;
        if (s.request != 0) pending = true;
    }
    return pending ? 0 : 1;
}

int RunHeldEvents() {
    // One line's script at a time: the runner's lines, its message and its
    // scene are single. A request left waiting beside the one a trigger just
    // took (a step whose script is only the end, a camp's sleep) goes when
    // the one before it is done, never at the same time: two scripts at once
    // would run each other's lines and leave each line at the other's step.
    for (const EventSlot& s : gEventSlots)
        if (s.state == 1 && s.request != 0 && s.go == 1) return 0;
    // With nothing running, the highest-numbered slot with a request gets go = 1 and the call
    // answers 0, one release per call; 1 comes only once no slot holds any request.
    for (int slot = kScenarioEventSlots - 1; slot >= 0; --slot) {
        EventSlot& s = gEventSlots[slot];
        if (s.request != 0) {
            s.go = 1;
            return 0;
        }
    }
    return 1;
}

// Truncated base + (base + 1000) * level / 3: base 50 gives 50 at level 0, 400 at level 1 and 750
// at level 2. At level 3 it would be at least 1000 for a nonnegative base, matching the start
// check's sure start there.
int SideEventStartThreshold(int base, int level) {
    return static_cast<int>(base + (base + 1000.0) * level / 3.0);
}

void SideEventStartCheck() {
    // Nothing starts before story flag 0 is set or while triggers are off.
    if (!IsStoryFlag0Set() || gEventTriggersOff) return;
    bool started = false;
    for (int slot = kSideEventSlots - 1; slot >= 0; --slot) {
        SideEventSlot& s = gSideEventSlots[slot];
        // Only slots with an event, still at state 0 and reserved 0 may start; a slot whose event
        // has no record is skipped.
        if (s.eventNumber == -1 || s.state != 0 || s.reserved != 0) continue;
        const EventRecord* record = GetEventRecord(s.eventNumber);
        if (!record) continue;
        const int level = s.startChanceLevel;
        // Level 3 or more starts without a roll; a negative level rolls as level 0. State 1 makes
        // the slot live for the trigger scans.
        if (level >= 3 || Rand() % 1000 < SideEventStartThreshold(record->head.startChance, level < 0 ? 0 : level)) {
            s.state = 1;
            started = true;
        }
    }
    // One frame is waited however many slots started, and none when nothing did.
    if (started) WaitFrames(1);
}

// Each idle scenario slot (state 1, no request, go 0) rolls per mille against the start chance of
// its line's first group; a pass changes no slot and only makes the caller wait one frame.
void EventStartRoll() {
    bool passed = false;
    for (int slot = kScenarioEventSlots - 1; slot >= 0; --slot) {
        const EventSlot& s = gEventSlots[slot];
        if (s.state != 1 || s.request != 0 || s.go != 0) continue;
        const std::vector<SinaGroup>& line = EventSlotLine(slot);
        // A slot whose line has no group is skipped.
        if (line.empty()) continue;
        if (Rand() % 1000 < line.front().startChance) passed = true;
    }
    if (passed) WaitFrames(1);
}

// Field-facing names for the start rolls and the side slots' per-step upkeep.
void RollEventStarts() { EventStartRoll(); }
void RollSideEventStarts() { SideEventStartCheck(); }
void StepSideEventSlots() { SideEventFieldUpkeep(); }
