// What the side-event slots and the scenario event slots do alike with the
// people of an event: building a step's cast, keeping the actors later steps
// bring back, the deadline a step sets, the members a step keeps, and the
// release of held actors and of the joining character when an event ends.
#pragma once

#include <cstdint>

#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/script_language.h"

// The roster index in party slot 0-4, -1 for an empty or invalid slot.
int RosterOfPartySlot(int partySlot);
int FindRosterIndexBySerial(int32_t serial);
bool IsRosterIndexInParty(int rosterIndex);

// Builds the cast of step s of the slot's event from its actor entries.
// `names` are the step's five recorded names (`width` bytes each);
// `markerStep` is set when the step is a marker step, whose first actor
// shows the marker's picture.
void BuildEventCast(const ScriptPolicy& policy, int slot, int s, const char* names, int width, bool markerStep,
                    SideEventCast* cast);
// The saved cast of the previous step p with the extra bytes and kinds of
// p's actor entries.
void RestoreSavedCast(const ScriptPolicy& policy, int slot, int p, SideEventCast* cast);
// After a step was recorded over previous step p (< 1: none): keeps the
// cast, the deadline and the lists of kept members. *effect is cleared
// when p has no effect.
void StoreCastToSlot(const ScriptPolicy& policy, int slot, int p, int armed, const SideEventCast* cast);
uint32_t StepDeadline(const ScriptPolicy& policy, int slot, int p);
void FillEffectLists(const ScriptPolicy& policy, int slot, int p, uint8_t* effect);
// The marker picture of a step's first actor; false when it has none.
bool BuildMarkerPicture(const ScriptPolicy& policy, int slot, const ScriptStep& step, CharaRecord* picture);
// A kind-12 cast entry that names one of the slot's held actors.
bool IsHeldActorSpec(const EventPeople& people, const EventActorEntry& castEntry);

void ReleaseHeldActors(EventPeople* people);
void ReturnJoinerToRoster(EventPeople* people);
