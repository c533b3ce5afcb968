// The event slots: three side-event slots over the events of Event.dat
// (side_slots.h), and nine slots over the scenario's event lines. Each slot
// is a task. The nine run from the start of the game to their line's end;
// slot 8's end leads to the ending, and a line that ends with -1 stops all
// nine without it.
#pragma once

#include <cstdint>

#include "events/event_records.h"

inline constexpr int kSideEventSlotCount = 3;
inline constexpr int kEventSlotCount = 9;

// 255 asks the nine slot tasks to end.
extern uint8_t gEventSlotsStop;

// Clears the requests of the three side-event slots and spawns their tasks,
// which live for the whole run. Called once, at boot.
void ResetSideEventSlots();

// Spawns the nine event-slot tasks unless they run already, and clears their
// stop request. Called on entering the game.
void StartEventSlotTasks();
// Asks the nine event-slot tasks to end (when the field task ends).
void StopEventSlotTasks();
bool AreEventSlotTasksRunning();

// A new game: every line on its first step, running, with its regions,
// markers and names chosen; the epilogue number and evidence states zeroed.
void StartEventsForNewGame();

// Records step n of the slot's line (test 1: arm the previous step's second
// script when it has one and is another step).
void RecordEventStep(int slot, int n, int test);
// After a step was recorded: cast kept, deadline and member lists set.
void AfterEventStepRecorded(const SideEventCast* cast, int slot);
void FillEventMarkerPictures(int slot);
void RefreshEventMarkers(int slot);
void HideEventMarkers(int slot);
// Every slot's markers removed and member index -1 (before a save or load).
void HideAllEventMarkers();
// Whether the party stands at the marker place of the cursor.
bool IsAtEventMarkerPlace(const EventCursor& cursor, int floorValue);
// Whether a scenario step's occurrence puts a marker on the field.
bool IsEventMarkerOccurrence(int occurrence);
// A request of 101-199 moves the line at once (answers false); otherwise
// true when a request waits with its go flag set.
bool IsEventRequestDue(int slot);
// A request of 200-203 switches the overland map to that world.
void SwitchWorldIfRequested(int slot);
// The switch made now, when one waits, and taken off the request (so the
// slot task makes none after the script): true when there was one.
bool TakeWorldSwitch(int slot);

// The task of a scenario slot, for tests that drive it themselves.
void EventSlotTask(void* slot);
