// The triggers by which places tell the event slots that something happened
// (field steps, entering a place or a facility, a service, an item used),
// the occurrence checks that decide whether a slot's step answers, and the
// start chances after every field step.
//
// Trigger codes: 101 a field step, 102 a place or facility entered, 104 a
// facility entered (argument: its occurrence code), 105 a service used
// (argument: its place code), 106 an item used, 108 a closed facility, 110
// after a field encounter. A trigger that a slot takes posts a request and
// answers 1; the caller then waits, a frame at a time, until RunHeldEvents
// or RunHeldSideEvents answers 1. Urgent requests (a deadline passed, an
// actor of the event left the party) are posted by any trigger and served
// without a waiting caller (the answer is 0).
#pragma once

#include "events/event_records.h"

// The field's calls (field_triggers.h declares them for the field):
// RaiseSideEventTrigger, RaiseEventTrigger, HasSideEventAt102,
// HasEventAt102, RunHeldSideEvents, RunHeldEvents.
// Set by the headless game's --no-events: no slot takes a trigger and no
// drawn event starts (scripted walks).
extern int gEventTriggersOff;

int HasSideEventAt105(int placeCode);
int HasEventAt105(int placeCode);
int HasSideEventAt106(int item, int user);
int HasEventAt106(int item, int user);

// Whether a side slot's cursor answers a trigger (place, code, condition,
// chance); the member a condition picks becomes the slot's member index.
int CheckSideStepOccurrence(int slot, const SideStepCursor& cursor, int code, int argument);
int CheckEventStepOccurrence(int slot, const EventCursor& cursor, int code, int argument);

// After every field step. The side check starts drawn events (once story
// flag 0 is set) by their start chance; the scenario roll changes nothing
// but makes the field wait a frame when a roll passes. Each waits a frame
// (only from a task) when something passed.
void SideEventStartCheck();
void EventStartRoll();
// The threshold below which rand() % 1000 starts a drawn side event of
// start chance `base` per mille at start-chance level 0-2.
int SideEventStartThreshold(int base, int level);
