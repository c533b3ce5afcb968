// The tests an event makes of the party and the world before it takes a
// record or lets a step happen: the record's start condition, the special
// town an event may depend on, a step's condition kind, and whether an
// area code lies in the world being played.
#pragma once

#include "events/event_steps.h"
#include "worldgen/event_table.h"

// Area codes 1-20 name an area of world (code - 1) / 5. Anything below 1
// names no world at all.
int AreaWorld(int area);
bool IsAreaInCurrentWorld(int area);

// Whether the field is what runs: the overland map, a dungeon or a town.
bool IsFieldScene();

// The start condition of an Event.dat record (its header's kind and value).
bool EventStartConditionHolds(const EventRecord& record);

// The town location kinds 5 and 6 depend on: the town after the per-world
// groups (-1 when there is none).
int SpecialTownIndex();
// The first step with location kind 5 or 6 decides whether the special town
// is of the kind it needs; an event without one passes.
bool IsEventTownReady(const EventRecord& record);
// The location kind (5 or 6) of the first step that has one, else 0.
int FindEventTownStepKind(const EventRecord& record);

// A step's condition. `area` is the step's area code, `occurrence` its
// occurrence; the member a condition picks is written to *memberIndex (a
// party slot). A step of camp talk (occurrence 20) is about the member the
// hero talked to in camp: once the area is found in the world being played,
// that member is written there before the kind is looked at. Scenario
// steps (scenario true) take the last matching member where side steps take
// the first, and count kind 12 as "at least".
bool StepConditionHolds(const ScriptStep& step, int area, int occurrence, bool scenario, int* memberIndex);
