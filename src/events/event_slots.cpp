/*
 * Runs each scenario event slot as its own task, one frame at a time. StartEventSlotTasks spawns
 * one EventSlotTask per slot. A task waits while its slot's state is 0. While the state is 1 it
 * polls IsEventRequestDue, which refreshes the slot's field markers on idle frames. On a due
 * request the task builds the cast, runs the step, hides the markers, takes any world switch, and
 * then either records the step run next or ends the slot. After a step, RecordEventStep,
 * AfterEventStepRecorded and FillEventMarkerPictures must run in that order, because the last two
 * read the cursors that the first sets. Setting gEventSlotsStop to 255 makes every task leave its
 * loop.
 */
#include "events/event_slots.h"

#include <cstdint>
#include <cstring>

#include "events/event_conditions.h"
#include "events/event_placement.h"
#include "events/event_slot_common.h"
#include "events/event_steps.h"
#include "events/script_runner.h"
#include "events/side_slots.h"
#include "field/field_markers.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "field/wandering_groups.h"
#include "platform/task.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

// 0 lets the slot tasks run. 255 asks every slot task to stop.
uint8_t gEventSlotsStop = 0;

namespace {

// Set when the tasks are spawned. It is cleared only when the task of the last slot ends.
bool gEventSlotTasksStarted = false;
// One cast buffer per slot, reused across the requests of that slot's task.
SideEventCast gEventCasts[kEventSlotCount];

EventSlot& Slot(int slot) { return gEventSlots[slot]; }

bool GetStep(int slot, int n, ScriptStep* step) { return GetScriptStep(kEventScriptPolicy, slot, n, step) != 0; }

bool IsStepOf(int slot, int n) { return n >= 1 && n <= ScriptStepCount(kEventScriptPolicy, slot); }

void SetDeadlineAndLists(int slot) {
    EventSlot& s = Slot(slot);
    // The deadline and the lists come from the previous step, so this must follow RecordEventStep.
    const int p = s.previous.step;
    s.deadline = StepDeadline(kEventScriptPolicy, slot, p);
    uint8_t effect = s.effect;
    FillEffectLists(kEventScriptPolicy, slot, p, &effect);
    s.effect = effect;
}

void RefreshCursorMarker(int slot, const EventCursor& c, CharaRecord* picture) {
    EventSlot& s = Slot(slot);
    // Shows or removes the marker of cursor c. Steps with no first actor, or whose first actor is
    // a held actor, are left alone.
    if (c.step < 1 || c.step > kScenarioEventSteps) return;
    ScriptStep step;
    if (!GetStep(slot, c.step, &step)) return;
    const EventActorEntry& first = step.actors[0];
    if (first.kind == 0 || first.kind == 255 || IsHeldActorSpec(s.people, first)) return;
    if (!IsEventMarkerOccurrence(c.occurrence)) return;
    const EventStepMarker& m = s.markers[c.step - 1];
    if (m.fieldKind == -1) return;
    int member = s.memberIndex;
    // The area number is built from world and area. Example: world 2, area 3 gives 2 * 5 + 3 - 5 =
    // 8.
    const int area = c.world * 5 + c.area - 5;
    // memberIndex is updated only when the step's condition holds at the marker's place. Otherwise
    // the marker is taken off the field.
    if (IsAtEventMarkerPlace(s.cursor, m.floor) && StepConditionHolds(step, area, c.occurrence, true, &member)) {
        s.memberIndex = member;
        // The marker kind is the way the character faces, standing and
        // walking on the spot like every figure on the field: the still
        // pose would show its collapsed picture, a body on the ground.
        AddScriptMarker(m.key, m.x, m.y, m.markerKind, picture, 0);
    } else {
        RemoveFieldMarkerB(m.key);
    }
}

void HideCursorMarker(int slot, const EventCursor& c) {
    // Removes the marker without checking the party's place, as long as the step has a first actor
    // and a marker occurrence.
    if (c.step < 1 || c.step > kScenarioEventSteps || !IsEventMarkerOccurrence(c.occurrence)) return;
    ScriptStep step;
    if (!GetStep(slot, c.step, &step) || step.actors[0].kind == 0 || step.actors[0].kind == 255) return;
    RemoveFieldMarkerB(Slot(slot).markers[c.step - 1].key);
}

void PrepareEventCast(int which, int slot, SideEventCast* cast) {
    EventSlot& s = Slot(slot);
    // The cast is zeroed first, so unfilled positions read as kind 0 and end the cast.
    std::memset(static_cast<void*>(cast), 0, sizeof *cast);
    // `which` 2 restores the previous step's saved cast. Any other value releases the held actors
    // and builds a fresh cast for the cursor step.
    if (which == 2) {
        RestoreSavedCast(kEventScriptPolicy, slot, s.previous.step, cast);
        return;
    }
    ReleaseHeldActors(&s.people);
    const int step = s.cursor.step;
    if (step >= 1 && step <= kScenarioEventSteps)
        BuildEventCast(kEventScriptPolicy, slot, step, s.actorNames[step - 1][0],
                       static_cast<int>(sizeof s.actorNames[0][0]), IsEventMarkerOccurrence(s.cursor.occurrence),
                       cast);
    // A memberIndex of -1 leaves mainActor as it was.
    if (s.memberIndex != -1) s.people.mainActor = RosterOfPartySlot(s.memberIndex);
}

void EndEventSlot(int slot) {
    EventSlot& s = Slot(slot);
    // Markers, held actors and the joiner are dealt with before InitEventSlot puts the slot back
    // to its start, because they are read from the slot as it stands.
    HideEventMarkers(slot);
    s.request = s.go = 0;
    s.memberIndex = -1;
    ReleaseHeldActors(&s.people);
    ReturnJoinerToRoster(&s.people);
    InitEventSlot(slot);
    // State 2 is set after the reset, so the slot counts as done and not as not started.
    s.state = 2;
}

void OnEventSlotTaskEnd(void* slot) {
    // The argument is the slot index carried in a pointer. Only the last slot's task clears the
    // started flag.
    if (reinterpret_cast<intptr_t>(slot) == kEventSlotCount - 1) gEventSlotTasksStarted = false;
}

}  // namespace

// The occurrences that put a marker on the field: 3, 22-34, 36 and 37.
bool IsEventMarkerOccurrence(int o) { return o == 3 || (o >= 22 && o <= 34) || o == 36 || o == 37; }

void RecordEventStep(int slot, int n, int test) {
    EventSlot& s = Slot(slot);
    ScriptStep step;
    if (!GetStep(slot, n, &step)) return;
    // The old cursor becomes the previous one only when n > 1, so recording step 1 keeps the
    // previous cursor as it was.
    if (n > 1) s.previous = s.cursor;
    s.cursor.step = n;
    s.cursor.world = step.worldNumber;
    s.cursor.area = step.areaNumber;
    // Location kind 7 keeps the earlier location and dungeon, and occurrence 18 keeps the earlier
    // occurrence.
    if (step.locationKind != 7) {
        s.cursor.locationKind = step.locationKind;
        s.cursor.dungeon = step.dungeonNumber;
    }
    if (step.occurrence != 18) s.cursor.occurrence = step.occurrence;
    // For n > 1 the second script is armed only when test is 1, the previous step differs from n,
    // and the previous step has a second script.
    if (n > 1) {
        s.secondScriptArmed = 0;
        ScriptStep previous;
        if (test == 1 && s.previous.step != n && GetStep(slot, s.previous.step, &previous) && previous.secondScript)
            s.secondScriptArmed = 1;
    }
}

void AfterEventStepRecorded(const SideEventCast* cast, int slot) {
    EventSlot& s = Slot(slot);
    // Reads previous.step and secondScriptArmed, so RecordEventStep must run first.
    StoreCastToSlot(kEventScriptPolicy, slot, s.previous.step, s.secondScriptArmed, cast);
    SetDeadlineAndLists(slot);
}

void FillEventMarkerPictures(int slot) {
    EventSlot& s = Slot(slot);
    CharaRecord* pictures = s.people.markerPictures;
    ScriptStep previous;
    // When the previous step is still live through its second script, its picture moves to
    // position 1 before position 0 is rebuilt, so its marker keeps its face.
    if (s.secondScriptArmed && IsEventMarkerOccurrence(s.previous.occurrence) &&
        GetStep(slot, s.previous.step, &previous) && previous.actors[0].kind != 0 && previous.actors[0].kind != 255)
        pictures[1] = pictures[0];
    ScriptStep step;
    if (!IsEventMarkerOccurrence(s.cursor.occurrence) || !GetStep(slot, s.cursor.step, &step)) return;
    CharaRecord picture{};
    // If no picture can be built, position 0 keeps its old picture.
    if (BuildMarkerPicture(kEventScriptPolicy, slot, step, &picture)) pictures[0] = picture;
}

bool IsAtEventMarkerPlace(const EventCursor& c, int floorValue) {
    const int o = c.occurrence;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND:
        // On the overland there is no world check: only the location kind and occurrence decide.
        return (c.locationKind == 1 && (o == 3 || (o >= 22 && o <= 33))) ||
               (c.locationKind >= 3 && c.locationKind <= 5 && o == 34);
    case FIELD_DUNGEON:
        // c.world is 1-based, and a marker's floor is stored as the floor + 1.
        return (o == 3 || o == 36 || o == 37) && c.world - 1 == gCurrentWorld && c.locationKind == 2 &&
               c.dungeon != 0 && DungeonIndexById(c.world, c.area, c.dungeon) == gFieldState.dungeonIndex &&
               floorValue == gFieldState.floor + 1;
    case FIELD_TOWN:
        return o == 3 && c.world - 1 == gCurrentWorld && c.locationKind >= 3 && c.locationKind <= 6 &&
               TownIndexById(c.world * 5 + c.area - 5) == gFieldState.townIndex;
    default: return false;
    }
}

void RefreshEventMarkers(int slot) {
    // Shows the current cursor's marker, and the previous cursor's marker too while the second
    // script is armed.
    if (!IsFieldScene()) return;  // no field, no markers (the title, a battle, a menu)
    EventSlot& s = Slot(slot);
    RefreshCursorMarker(slot, s.cursor, &s.people.markerPictures[0]);
    if (s.secondScriptArmed) RefreshCursorMarker(slot, s.previous, &s.people.markerPictures[1]);
}

void HideEventMarkers(int slot) {
    EventSlot& s = Slot(slot);
    HideCursorMarker(slot, s.cursor);
    if (s.secondScriptArmed) HideCursorMarker(slot, s.previous);
}

void HideAllEventMarkers() {
    for (int slot = 0; slot < kEventSlotCount; ++slot) {
        HideEventMarkers(slot);
        // memberIndex is cleared for every slot along with its markers.
        Slot(slot).memberIndex = -1;
    }
}

bool IsEventRequestDue(int slot) {
    EventSlot& s = Slot(slot);
    const int request = s.request;
    // Requests 101-199 jump to step request - 100 without running it. Example: 105 records step 5
    // with test 0, which disarms the second script. An unknown step only clears the request.
    // Either way the request is not due.
    if (request >= 101 && request <= 199) {
        HideEventMarkers(slot);
        s.memberIndex = -1;
        s.request = s.go = 0;
        if (IsStepOf(slot, request - 100)) {
            RecordEventStep(slot, request - 100, 0);
            FillEventMarkerPictures(slot);
            SetDeadlineAndLists(slot);
        }
        return false;
    }
    // Any other nonzero request is due once go is 1, world switches (200 and up) included. An idle
    // slot refreshes its markers.
    if (request != 0 && s.go == 1) return true;
    RefreshEventMarkers(slot);
    return false;
}

void SwitchWorldIfRequested(int slot) {
    const int request = Slot(slot).request;
    // Requests of 200 and up carry a world number: 202 means world 2. A world out of range is
    // ignored, and the request is not cleared here.
    if (request < 200) return;
    const int world = request - 200;
    if (world >= kWorldCount) return;
    if (world != gCurrentWorld) {
        StoreCurrentWorldMap();
        LoadWorldMap(world);
        // The mini map keeps the world being left, and the map is reloaded only when the world
        // changes. The scene becomes the overland in every case.
        gMiniMapWorld = gCurrentWorld;
        gCurrentWorld = world;
    }
    gCurrentScene = FIELD_OVERLAND;
    gFieldState.fieldKind = FIELD_OVERLAND;
    // The place the party left (the lair it warped out of) is no longer
    // under it.
    NoteSiteUnderParty();
    UpdateFieldViewOrigin();
    ClearFieldEnemyGroups();
}

bool TakeWorldSwitch(int slot) {
    EventSlot& s = Slot(slot);
    if (s.request < 200) return false;
    SwitchWorldIfRequested(slot);
    // The request is cleared even when the world number was out of range.
    s.request = 0;
    return true;
}

void EventSlotTask(void* argument) {
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(argument));
    EventSlot& s = Slot(slot);
    SideEventCast& cast = gEventCasts[slot];
    // chain is passed to RunEventStep and is 1 only right after a linked step. last keeps the
    // result that ended the slot.
    int chain = 0;
    int last = 0;
    while (gEventSlotsStop != 255) {
        if (s.state == 0) {
            WaitFrames(1);
            continue;
        }
        if (s.state == 2) {
            // A slot that ended with -1 stops every slot task. A slot that ended normally stops
            // them only if it is the last slot, which starts the ending.
            if (last == -1) {
                gEventSlotsStop = 255;
                break;
            }
            if (slot == kEventSlotCount - 1) {
                gGameMode = MODE_ENDING;
                gCurrentScene = SCENE_ENDING;
                gEventSlotsStop = 255;
                break;
            }
            WaitFrames(1);
            continue;
        }
        bool due = false;
        // Polls once per frame. A stop that arrives while waiting ends a running slot and leaves
        // the task at once.
        while (s.state == 1 && !(due = IsEventRequestDue(slot))) {
            WaitFrames(1);
            if (gEventSlotsStop == 255) {
                if (s.state == 1) EndEventSlot(slot);
                return;
            }
        }
        if (!due) continue;
        // Only the low byte 2, 3 or 4 runs anything. Example: a world switch 203 keeps 203 and
        // falls to the default case.
        const int request = s.request & 0xFF;
        int result = s.cursor.step;
        switch (request) {
        case 2:
            PrepareEventCast(1, slot, &cast);
            // Request 2 runs no script and steps the cursor back by one.
            result = s.cursor.step - 1;
            break;
        case 3:
        case 4:
            // Request 3 runs the second script with the saved cast, and request 4 runs the step
            // with a fresh cast.
            PrepareEventCast(request == 3 ? 2 : 1, slot, &cast);
            result = RunEventStep(request == 3 ? 2 : 1, slot, &cast, chain);
            break;
        default: break;  // nothing to run: the switch below, if any, and the request is cleared
        }
        HideEventMarkers(slot);
        SwitchWorldIfRequested(slot);
        s.request = s.go = 0;
        s.memberIndex = -1;
        // A result that is not a step of the slot counts as 0. Both 0 and -1 end the slot, and
        // last keeps which one it was.
        if (result != 0 && result != -1 && !IsStepOf(slot, result)) result = 0;
        if (result == 0 || result == -1) {
            last = result;
            chain = 0;
            EndEventSlot(slot);
            continue;
        }
        // Request 3 does not move the cursor.
        if (request != 2 && request != 4) continue;
        RecordEventStep(slot, result, 1);
        AfterEventStepRecorded(&cast, slot);
        FillEventMarkerPictures(slot);
        if (request != 4) continue;
        if (IsLinkedEventStep(result, slot)) {
            ScriptStep next;
            // A linked next step whose first script only ends the event closes the slot instead of
            // running it.
            if (GetStep(slot, result, &next) && next.script1 && IsEventScriptOnlyEnd(slot, *next.script1)) {
                last = 0;
                chain = 0;
                EndEventSlot(slot);
                continue;
            }
            // Re-arming request 4 with go set makes the next IsEventRequestDue return true at
            // once, so the linked step runs with chain 1 without waiting for a frame.
            s.request = 4;
            s.go = 1;
            chain = 1;
            continue;
        }
        chain = 0;
        WaitFrames(1);
    }
    // The lines that were running end with the field; one that never
    // started stays as it is.
    if (s.state == 1) EndEventSlot(slot);
}

void ResetSideEventSlots() { StartSideEventSlotTasks(); }

void StartEventSlotTasks() {
    // A stop asked for by the field that just ended may not have reached the
    // slot tasks yet (they run before a later field task in the round). A new
    // game must keep its slots, so the stop is withdrawn whether or not the
    // tasks still run.
    gEventSlotsStop = 0;
    // Tasks that are still alive are reused and are never spawned twice.
    if (gEventSlotTasksStarted) return;
    gEventSlotTasksStarted = true;
    for (intptr_t index = 0; index < kEventSlotCount; ++index) {
        void* argument = reinterpret_cast<void*>(index);
        // The slot index is both the task's argument and its end callback's argument.
        SpawnTask(EventSlotTask, argument, OnEventSlotTaskEnd, argument);
    }
}

// Only sets the flag. Each task sees it on its next frame.
void StopEventSlotTasks() { gEventSlotsStop = 255; }

// True from spawning until the last slot's task ends.
bool AreEventSlotTasksRunning() { return gEventSlotTasksStarted; }

void StartEventsForNewGame() {
    for (int slot = 0; slot < kEventSlotCount; ++slot) {
        InitEventSlot(slot);
        SetUpEventSlot(slot);
        // A slot with steps starts with step 1 recorded. A slot with none is still set to running,
        // with its cursor as InitEventSlot left it.
        if (ScriptStepCount(kEventScriptPolicy, slot) > 0) {
            RecordEventStep(slot, 1, 1);
            FillEventMarkerPictures(slot);
        }
        Slot(slot).state = 1;
        // bankF is zeroed after SetUpEventSlot, so nothing set up there survives in it.
        std::memset(Slot(slot).bankF, 0, sizeof Slot(slot).bankF);
    }
    gEpilogueTextNumber = 0;
    std::memset(gEvidenceStates, 0, sizeof gEvidenceStates);
}
