/*
 * Holds one side event per slot, and each slot is served by a SideEventSlotTask spawned once. A
 * draw takes registered events first and then a shuffled number range, and PlaceEventInSlot marks
 * the winner used and sets the slot up. The task waits for state 1, records step 1, then serves
 * the request codes posted in s.request until a step result of 0 or -1, or an abandon, ends the
 * event. RecordSideStep moves the cursor into previous and works out the new area, and the step
 * accessors read that same cursor and the per-step arrays. After an end, the next event is drawn
 * only while the slot holds a draw credit, and then the game autosaves.
 */
#include "events/side_slots.h"

#include <cstring>
#include <string>
#include <vector>

#include "events/event_conditions.h"
#include "events/event_placement.h"
#include "events/event_slot_common.h"
#include "events/event_steps.h"
#include "events/script_runner.h"
#include "field/field_markers.h"
#include "field/field_state.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/footprints.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/system_data.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

// Written only by SideEventSlotTask in this file, at the moment state 1 starts an event.
int32_t gSideEventStartedFlags[kSideEventSlots];

namespace {

// Played after an event that ran to its end (a result of 0, or a step whose script is only an
// end), never after an abandon or a -1 result.
constexpr int kEndSound = 94;
constexpr int kFirstWorldEvents = 193;  // events 0-192 may be drawn by any slot
constexpr int kMarkerPose = 3;

// One cast buffer per slot, used only by that slot's task. It is zeroed before each request that
// builds or restores a cast, and it is kept afterwards so AfterSideStepRecorded can store from it.
SideEventCast gSideCasts[kSideEventSlots];

SideEventSlot& Slot(int slot) { return gSideEventSlots[slot]; }

bool GetStep(int slot, int n, ScriptStep* step) { return GetScriptStep(kSideScriptPolicy, slot, n, step) != 0; }

// An event that has been placed once is never drawn again while it stays in this list.
bool IsUsedSideEvent(int event) {
    for (int32_t used : gUsedSideEvents)
        if (used == event) return true;
    return false;
}

// Takes the first free (-1) entry; when no entry is -1, nothing is written.
void AppendUsedSideEvent(int event) {
    for (int32_t& used : gUsedSideEvents)
        if (used == -1) {
            used = event;
            return;
        }
}

// Marks only the first unused registration of the event, so a duplicate registration stays open.
void MarkRegisteredEventUsed(int event) {
    for (RegisteredEvent& r : gGame.registeredEvents)
        if (r.eventId == event && r.used == 0) {
            r.used = 1;
            return;
        }
}

bool IsSideEventNumber(int event) { return event >= 0 && event < kSideEventCount; }

// Areas 1-5 and 21 count as the first world; only a new game's first draw checks this.
bool FirstStepInFirstWorld(const EventRecord& record) {
    const int area = record.steps[0].fields.areaNumber;
    return (area >= 1 && area <= 5) || area == 21;
}

// The number and used checks come before GetEventRecord, so out-of-range or used numbers are never
// looked up. With first nonzero, the event must also open in the first world.
bool Qualifies(int event, int first) {
    if (!IsSideEventNumber(event) || IsUsedSideEvent(event)) return false;
    const EventRecord* record = GetEventRecord(event);
    if (!record || record->head.stepCount == 0) return false;
    if (!EventStartConditionHolds(*record) || !IsEventTownReady(*record)) return false;
    return first == 0 || FirstStepInFirstWorld(*record);
}

// Six directory entries per player, so player 1 in save slot 2 reads entry 8; an index outside the
// directory means no preference.
bool PreferUnseen() {
    const int index = gGame.player * 6 + gGame.saveSlot;
    if (index < 0 || index >= kSlotDirEntryCount) return false;
    return (gSlotDirectory[index].optionBits & 16) != 0;
}

// Removes a random element, one draw each, until none are left.
void ShuffleInto(std::vector<int> group, std::vector<int>* out) {
    // group arrives by value and is used up here: one Rand() per element, so three elements cost
    // three draws.
    while (!group.empty()) {
        const size_t pick = static_cast<size_t>(Rand()) % group.size();
        out->push_back(group[pick]);
        group.erase(group.begin() + static_cast<long>(pick));
    }
}

// The event a draw over lo .. hi - 1 takes; -1 none.
int DrawFromRange(int lo, int hi, int first) {
    // Registered events are queued ahead of every range number, so a qualifying registered event
    // always wins the draw.
    std::vector<int> candidates;
    // GetRegisteredEvent lists up to five; -1 ends the list early.
    for (int n = 0; n < 5; ++n) {
        const int event = GetRegisteredEvent(n);
        if (event == -1) break;
        if (IsSideEventNumber(event)) candidates.push_back(event);
    }
    // Unused registrations from the game record follow. An event may appear twice, which changes
    // nothing because the first qualifying entry returns.
    for (const RegisteredEvent& r : gGame.registeredEvents)
        if (r.used == 0 && IsSideEventNumber(r.eventId)) candidates.push_back(r.eventId);
    std::vector<int> unseen, seen;
    const bool prefer = PreferUnseen();
    // With the preference on, numbers whose footprint was seen go into a second group that is
    // shuffled in after all unseen ones; with it off, every number lands in the first group.
    for (int event = lo; event < hi; ++event)
        (prefer && IsEventFootprintSeen(event) ? seen : unseen).push_back(event);
    ShuffleInto(std::move(unseen), &candidates);
    ShuffleInto(std::move(seen), &candidates);
    // For example, a draw over 193..263 checks the registered events first, then the 71 range
    // numbers in shuffled order, and takes the first that qualifies.
    for (int event : candidates)
        if (Qualifies(event, first)) return event;
    return -1;
}

// Both used lists are updated before the slot takes the number and SetUpSideEvent prepares it.
void PlaceEventInSlot(int slot, int event) {
    MarkRegisteredEventUsed(event);
    AppendUsedSideEvent(event);
    Slot(slot).eventNumber = event;
    SetUpSideEvent(slot);
}

// A pending event that still qualifies (with no first-world limit) takes the slot, and the number
// stays pending until the task starts the event. Otherwise the pending number is dropped and a
// normal draw runs, which may leave the slot empty.
void PlaceNextEvent(int slot) {
    const int pending = gPendingSideEvent;
    if (pending != -1 && Qualifies(pending, 0)) {
        PlaceEventInSlot(slot, pending);
        return;
    }
    gPendingSideEvent = -1;
    DrawSideEvent(slot, 0);
}

// The marker of one cursor: shown while the party is at its place and the
// step's condition holds.
void RefreshCursorMarker(int slot, const SideStepCursor& c, const CharaRecord& picture) {
    SideEventSlot& s = Slot(slot);
    // Only occurrence 3 steps carry markers; markers are indexed by step - 1, so the step must be
    // at least 1.
    if (c.occurrence != 3 || c.step < 1) return;
    ScriptStep step;
    if (!GetStep(slot, c.step, &step)) return;
    const EventActorEntry& first = step.actors[0];
    // An actor kind of 0 or 255, or an actor the slot already holds, gets no marker.
    if (first.kind == 0 || first.kind == 255 || IsHeldActorSpec(s.people, first)) return;
    const SideStepMarker& m = s.markers[c.step - 1];
    if (m.key == -1) return;
    // StepConditionHolds may choose a party member; that choice is stored only when the marker is
    // shown.
    int member = s.memberIndex;
    if (IsAtStepPlace(s.cursor.area, s.cursor.locationKind, s.stepDungeons[c.step - 1], m.floor) &&
        StepConditionHolds(step, c.area, c.occurrence, false, &member)) {
        s.memberIndex = member;
        AddFieldMarker(m.key, m.x, m.y, kMarkerPose, const_cast<CharaRecord*>(&picture));
    } else {
        // Called every frame while the task waits, so the marker disappears as soon as the party
        // leaves the place or the condition fails.
        RemoveFieldMarker(m.key);
    }
}

// Uses the same guards as RefreshCursorMarker except the held-actor check, so a marker is removed
// even when its actor is now held.
void HideCursorMarker(int slot, const SideStepCursor& c) {
    if (c.occurrence != 3 || c.step < 1) return;
    ScriptStep step;
    if (!GetStep(slot, c.step, &step)) return;
    if (step.actors[0].kind == 0 || step.actors[0].kind == 255) return;
    const int key = Slot(slot).markers[c.step - 1].key;
    if (key != -1) RemoveFieldMarker(key);
}

void TakeBackHandedOutItems(int slot) {
    SideEventSlot& s = Slot(slot);
    // The list ends at the first kNoHandedOutItem entry. Item class 1 passes 0 as the second
    // argument and every other class passes 1.
    for (const HandedOutItem& item : s.handedOut) {
        if (item.number == kNoHandedOutItem) break;
        TakeItemFromParty(item.number, item.itemClass == 1 ? 0 : 1, -1);
    }
}

// The step a request leads to exists; anything else ends the event.
bool IsStepOf(int slot, int n) { return n >= 1 && n <= ScriptStepCount(kSideScriptPolicy, slot); }

// The region is recomputed from the town's coordinates only while the town record is unchanged; a
// missing or changed town leaves the stored region as it was.
void TrackSpecialTownRegion(int slot) {
    const TownRecord* town = GetTownRecord(SpecialTownIndex());
    if (town && town->changed == 0) Slot(slot).specialTownRegion = RegionIndexAt(town->x, town->y);
}

}  // namespace

// --- Recording a step ----------------------------------------------------------------------

int GetSideStepOwnArea(int step, int slot) {
    ScriptStep s;
    if (!GetStep(slot, step, &s)) return -1;
    // Area codes 1-20 are used as written, while 0 and 21-24 take the area stored for this step
    // (for example, step 3 with code 22 reads stepAreas[2]). Any other code gives -1.
    int area = -1;
    if (s.area >= 1 && s.area <= 20)
        area = s.area;
    else if (s.area == 0 || (s.area >= 21 && s.area <= 24))
        area = Slot(slot).stepAreas[step - 1];
    // A zero or negative area is returned without a place lookup; a positive one is narrowed by
    // FindNearestPlace using the step's place kind and occurrence.
    if (area < 1) return area;
    return FindNearestPlace(area, GetStepLocationKind(kSideScriptPolicy, slot, step), s.occurrence);
}

int GetSideStepAreaCode(int step, int slot) {
    ScriptStep s;
    if (!GetStep(slot, step, &s)) return -1;
    if (s.locationKind != 7) return GetSideStepOwnArea(step, slot);
    // A location kind 7 step takes its area elsewhere: the current step uses the previous cursor's
    // area, and any other step uses the area of the step whose place it resolves to.
    if (step == Slot(slot).cursor.step) return Slot(slot).previous.area;
    const int place = ResolveStepPlaceStep(kSideScriptPolicy, slot, step);
    return place >= 1 ? GetSideStepOwnArea(place, slot) : -1;
}

int GetSideStepDungeon(int step, int slot) {
    ScriptStep s;
    if (!GetStep(slot, step, &s)) return -1;
    // Kind 7 borrows the dungeon of its resolved place step; stepDungeons is indexed by step - 1.
    const int place = s.locationKind == 7 ? ResolveStepPlaceStep(kSideScriptPolicy, slot, step) : step;
    return place >= 1 ? static_cast<int>(Slot(slot).stepDungeons[place - 1]) : -1;
}

int GetSideStepRegion(int step, int slot) {
    ScriptStep s;
    if (!GetStep(slot, step, &s)) return -1;
    const SideEventSlot& sl = Slot(slot);
    if (s.locationKind == 7) {
        const int place = ResolveStepPlaceStep(kSideScriptPolicy, slot, step);
        return place >= 1 ? static_cast<int>(sl.stepRegions[place - 1]) : -1;
    }
    // Steps without a marker use the stored region. Occurrence 3 steps compute it from the marker
    // position, in the world of the cursor's current area.
    if (s.occurrence != 3) return sl.stepRegions[step - 1];
    const SideStepMarker& m = sl.markers[step - 1];
    return RegionIndexInWorld(AreaWorld(sl.cursor.area), m.x, m.y);
}

int GetSideSlotCurrentStep(int slot) {
    if (slot < 0 || slot >= kSideEventSlots) return 0;
    const SideEventSlot& s = Slot(slot);
    return s.state == 0 || s.cursor.step < 1 ? 1 : static_cast<int>(s.cursor.step);
}

void RecordSideStep(int slot, int n) {
    SideEventSlot& s = Slot(slot);
    ScriptStep step;
    if (!GetStep(slot, n, &step)) return;
    // Step 1 starts a fresh event, so previous is overwritten only from step 2 on.
    if (n > 1) s.previous = s.cursor;
    s.cursor.step = n;
    // Starting from the cursor's area means a step with an area code outside 0-24 keeps the
    // current area, which may still be narrowed by FindNearestPlace.
    int area = s.cursor.area;
    if (step.area >= 1 && step.area <= 20)
        area = step.area;
    else if (step.area == 0 || (step.area >= 21 && step.area <= 24))
        area = s.stepAreas[n - 1];
    if (area >= 1) area = FindNearestPlace(area, GetStepLocationKind(kSideScriptPolicy, slot, n), step.occurrence);
    // A kind 7 step happens where the previous one did: the area is replaced and the place kind is
    // left unchanged.
    if (step.locationKind == 7)
        area = s.previous.area;
    else
        s.cursor.locationKind = step.locationKind;
    s.cursor.area = area;
    // Occurrence 18 leaves the recorded occurrence as it was.
    if (step.occurrence != 18) s.cursor.occurrence = step.occurrence;
    if (n > 1) {
        ScriptStep previous;
        // The second script is armed only when the step just left has one; it is read through
        // previous.step, which was set above.
        s.secondScriptArmed = GetStep(slot, s.previous.step, &previous) && previous.secondScript ? 1 : 0;
    }
}

void AfterSideStepRecorded(const SideEventCast* cast, int slot) {
    SideEventSlot& s = Slot(slot);
    // Works on the step just left, so RecordSideStep must already have moved the cursor. The
    // effect byte goes through a local and is written back.
    const int p = s.previous.step;
    StoreCastToSlot(kSideScriptPolicy, slot, p, s.secondScriptArmed, cast);
    s.deadline = StepDeadline(kSideScriptPolicy, slot, p);
    uint8_t effect = s.effect;
    FillEffectLists(kSideScriptPolicy, slot, p, &effect);
    s.effect = effect;
}

void PrepareSideEventCast(SideEventCast* cast, int slot, int which) {
    SideEventSlot& s = Slot(slot);
    if (which == 1) {
        // Held actors are released before a fresh cast is built, so a rebuilt step does not keep
        // the holds of an earlier build.
        ReleaseHeldActors(&s.people);
        const int step = s.cursor.step;
        // Actor names are stored per step; no cast is built for a step outside 1..kSideEventSteps.
        if (step >= 1 && step <= kSideEventSteps)
            BuildEventCast(kSideScriptPolicy, slot, step, s.actorNames[step - 1][0],
                           static_cast<int>(sizeof s.actorNames[0][0]), s.cursor.occurrence == 3, cast);
        // A member chosen by the marker's condition becomes the main actor.
        if (s.memberIndex != -1) s.people.mainActor = RosterOfPartySlot(s.memberIndex);
        // Step 1 marks the event seen and completed as soon as its first cast is built.
        if (step == 1) {
            MarkEventFootprintSeen(s.eventNumber);
            MarkEventCompleted(s.eventNumber);
        }
        return;
    }
    // Any which other than 1 restores the cast saved for the previous step.
    RestoreSavedCast(kSideScriptPolicy, slot, s.previous.step, cast);
}

void FillSideMarkerPictures(int slot) {
    SideEventSlot& s = Slot(slot);
    CharaRecord* pictures = s.people.markerPictures;
    ScriptStep previous;
    // When a second script is armed for a previous marker step whose first actor has a nonzero a,
    // picture 0 is copied into place 1 before the current step may replace it, so both markers
    // keep a picture.
    if (s.secondScriptArmed && s.previous.occurrence == 3 && GetStep(slot, s.previous.step, &previous) &&
        previous.actors[0].a != 0)
        pictures[1] = pictures[0];
    ScriptStep step;
    // A current step without a marker leaves picture 0 unchanged, as does a failed
    // BuildMarkerPicture.
    if (s.cursor.occurrence != 3 || !GetStep(slot, s.cursor.step, &step)) return;
    CharaRecord picture{};
    if (BuildMarkerPicture(kSideScriptPolicy, slot, step, &picture)) pictures[0] = picture;
}

bool IsAtStepPlace(int area, int locationKind, int dungeon, int floorValue) {
    if (!IsAreaInCurrentWorld(area)) return false;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: return locationKind == 1;
    case FIELD_DUNGEON:
        // The field floor is 0-based and floorValue is 1-based: field floor 2 matches floorValue
        // 3.
        return locationKind == 2 && dungeon == gFieldState.dungeonIndex && gFieldState.floor + 1 == floorValue;
    case FIELD_TOWN:
        return locationKind >= 3 && locationKind <= 6 && TownIndexById(area) == gFieldState.townIndex;
    default: return false;
    }
}

void RefreshSideEventMarkers(int slot) {
    if (!IsFieldScene()) return;  // no field, no markers (the title, a battle, a menu)
    SideEventSlot& s = Slot(slot);
    RefreshCursorMarker(slot, s.cursor, s.people.markerPictures[0]);
    // The previous step's marker is refreshed only while its second script is armed; both markers
    // are hidden regardless.
    if (s.secondScriptArmed) RefreshCursorMarker(slot, s.previous, s.people.markerPictures[1]);
}

void HideSideEventMarkers(int slot) {
    SideEventSlot& s = Slot(slot);
    HideCursorMarker(slot, s.cursor);
    HideCursorMarker(slot, s.previous);
}

void EndSideEvent(int slot) {
    SideEventSlot& s = Slot(slot);
    // Both people steps run before ClearSideEventSlot wipes the slot.
    ReleaseHeldActors(&s.people);
    ReturnJoinerToRoster(&s.people);
    ClearSideEventSlot(slot);
}

CharaRecord* FindHeldActorRecord(int event, int step, int actor) {
    // Negative event numbers never match; all others are passed on as unsigned values.
    if (event < 0) return nullptr;
    return FindSideEventHeldActor(static_cast<uint32_t>(event), static_cast<uint32_t>(step),
                                  static_cast<uint32_t>(actor));
}

// --- Drawing -------------------------------------------------------------------------------------

int DrawSideEvent(int slot, int first) {
    if (slot < 0 || slot >= kSideEventSlots) return -1;
    int event = -1;
    // A first draw and slot 0 use the shared range 0-192. Slot 1 draws from 193-263 and any other
    // slot from 264 up to kSideEventCount, and both fall back to 0-192 when their own range yields
    // nothing.
    if (first || slot == 0) {
        event = DrawFromRange(0, kFirstWorldEvents, first);
    } else {
        event = slot == 1 ? DrawFromRange(193, 264, 0) : DrawFromRange(264, kSideEventCount, 0);
        if (event == -1) event = DrawFromRange(0, kFirstWorldEvents, 0);
    }
    if (event != -1) PlaceEventInSlot(slot, event);
    return event;
}

void StartSideEventsForNewGame() {
    ClearAllSideEventSlots();
    for (int slot = 0; slot < kSideEventSlots; ++slot) DrawSideEvent(slot, 1);
    // Only slot 0 starts with a credit, so only its first finished event draws a successor until
    // milestones add credits.
    Slot(0).drawCredit = 1;
}

// --- Upkeep --------------------------------------------------------------------------------------

int CheckHeroLevelMilestone() {
    const CharaRecord* hero = GetRosterChara(0);
    if (!hero) return 0;
    const int level = hero->templ.level;
    // The last seen level is remembered, so each milestone fires once per level change: going from
    // level 5 to 6 fires, and a later check still at 6 returns 0.
    if (level == gSideEventHeroLevel) return 0;
    gSideEventHeroLevel = static_cast<uint8_t>(level);
    if (level != 6 && level != 11 && level != 16) return 0;
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        SideEventSlot& s = Slot(slot);
        // Empty or reserved slots draw at once instead of gaining a credit.
        if (s.eventNumber == -1 || s.reserved == 1) {
            DrawSideEvent(slot, 0);
            continue;
        }
        s.drawCredit = s.drawCredit + 1;
        // An idle slot, or one still at step 1, is sent request 1 (abandon) and released from
        // hold. Its task then ends the event, and the new credit draws a replacement.
        if (s.state == 0 || (s.state == 2 && s.cursor.step == 1)) {
            s.state = 2;
            s.request = 1;
            s.hold = 0;
        }
    }
    // Slot 0 gains one more credit on top of the one the loop may have given it.
    Slot(0).drawCredit = Slot(0).drawCredit + 1;
    return 1;
}

void SideEventFieldUpkeep() {
    // Slots are visited from last to first; only occupied, unreserved slots with specialTown set
    // track the region.
    for (int slot = kSideEventSlots - 1; slot >= 0; --slot) {
        const SideEventSlot& s = Slot(slot);
        if (s.eventNumber != -1 && s.reserved == 0 && s.specialTown) TrackSpecialTownRegion(slot);
    }
    CheckHeroLevelMilestone();
}

// --- The task -----------------------------------------------------------------------------------

void SideEventSlotTask(void* argument) {
    // The slot number arrives packed as an integer in the task argument, as
    // StartSideEventSlotTasks passes it.
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(argument));
    SideEventSlot& s = Slot(slot);
    SideEventCast& cast = gSideCasts[slot];
    // chain is 1 while linked steps run back to back, and it is handed to RunSideEventStep.
    int chain = 0;
    bool endSound = false;
    for (;;) {
        while (s.state == 0) WaitFrames(1);
        // State 1 is the start signal: step 1 is recorded, its pictures filled, and the slot set
        // running as state 2.
        if (s.state == 1) {
            RecordSideStep(slot, 1);
            FillSideMarkerPictures(slot);
            s.state = 2;
            gSideEventStartedFlags[slot] = 1;
            ClearScriptFlags();
            gPendingSideEvent = -1;
        }
        int result = 0;
        bool end = false;
        while (!end) {
            // Waits while no request is posted or the slot is on hold, refreshing markers each
            // frame; leaving state 2 breaks out without ending the event.
            while (s.request == 0 || s.hold == 1) {
                if (s.state != 2) break;
                RefreshSideEventMarkers(slot);
                WaitFrames(1);
            }
            // A slot moved out of state 2 falls back to the outer wait with end still false.
            if (s.state != 2) break;
            const int request = s.request;
            switch (request) {
            case 1:
                TakeBackHandedOutItems(slot);
                result = 0;
                end = true;
                break;
            case 2:
                std::memset(static_cast<void*>(&cast), 0, sizeof cast);
                PrepareSideEventCast(&cast, slot, 1);
                // Request 2 steps back one step: at step 4 the result is 3, while at step 1 it is
                // 0, which ends the event.
                result = s.cursor.step - 1;
                break;
            case 3:
                std::memset(static_cast<void*>(&cast), 0, sizeof cast);
                PrepareSideEventCast(&cast, slot, 2);
                // Request 3 replays the previous step's second script with its saved cast; its
                // result can end the event but is never recorded.
                result = RunSideEventStep(&cast, slot, 2, chain);
                break;
            case 4:
                std::memset(static_cast<void*>(&cast), 0, sizeof cast);
                PrepareSideEventCast(&cast, slot, 1);
                result = RunSideEventStep(&cast, slot, 1, chain);
                break;
            default:  // a request no code knows is dropped
                s.request = s.hold = 0;
                continue;
            }
            // An abandon skips the per-request clean-up and goes straight to the end path.
            if (end) break;
            HideSideEventMarkers(slot);
            s.request = s.hold = 0;
            s.memberIndex = -1;
            // A result that names no step of this script counts as 0, a normal end.
            if (result != -1 && result != 0 && !IsStepOf(slot, result)) result = 0;
            // A result of 0 or -1 ends the event. A -1 also skips the end sound, the credit draw
            // and the autosave below.
            if (result == 0 || result == -1) {
                endSound = true;
                end = true;
                break;
            }
            if (request == 3) continue;
            RecordSideStep(slot, result);
            AfterSideStepRecorded(&cast, slot);
            FillSideMarkerPictures(slot);
            // Requests 2 and 4 record the new step, but only request 4 goes on to check for a
            // linked step.
            if (request != 4) continue;
            ScriptStep next;
            // A linked step runs at once because request 4 is posted again, unless its first
            // script is only an end, which ends the event here.
            if (IsLinkedSideStep(slot, result)) {
                if (GetStep(slot, result, &next) && next.script1 && IsScriptOnlyEnd(*next.script1)) {
                    endSound = true;
                    end = true;
                    break;
                }
                s.request = 4;
                chain = 1;
                continue;
            }
            // When nothing chains, chain is reset and one frame passes before the next wait for a
            // request.
            chain = 0;
            WaitFrames(1);
        }
        if (!end) continue;  // the slot was emptied under the task
        // Markers are hidden, the slot ended and the request state cleared before any new event is
        // drawn.
        HideSideEventMarkers(slot);
        EndSideEvent(slot);
        s.request = s.hold = 0;
        s.memberIndex = -1;
        chain = 0;
        if (result == -1) {
            endSound = false;
            continue;
        }
        // A credit is spent only when one is held, and PlaceNextEvent may still leave the slot
        // empty.
        if (s.drawCredit > 0) {
            PlaceNextEvent(slot);
            s.drawCredit = s.drawCredit - 1;
        }
        // Runs after every end except a -1 result, whether or not a new event was placed.
        AutoSave();
        if (endSound) {
            endSound = false;
            StartSound(kEndSound, nullptr, 0);
        }
    }
}

void StartSideEventSlotTasks() {
    // Slots are prepared from last to first, and each task receives its slot number as its
    // argument.
    for (int slot = kSideEventSlots - 1; slot >= 0; --slot) {
        SideEventSlot& s = Slot(slot);
        s.request = s.hold = s.spare = 0;
        s.memberIndex = -1;
        SpawnTask(SideEventSlotTask, reinterpret_cast<void*>(static_cast<intptr_t>(slot)), nullptr, nullptr);
    }
}
