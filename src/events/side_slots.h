// The three side-event slots over the events of Event.dat. Each slot holds
// at most one event; its task, which lives for the whole run, starts the
// event when asked, serves the requests triggers post (run a step's
// script, go back a step after a deadline, abandon), records the step the
// script leads to, and when the event ends draws the next one.
#pragma once

#include <cstdint>

#include "events/event_records.h"

// Set to 1 when slot n starts an event; the towns' letters and rumours
// read and clear them.
extern int32_t gSideEventStartedFlags[kSideEventSlots];

// Clears request, hold and the spare word of every slot (member index -1)
// and spawns the three slot tasks. Once, at boot.
void StartSideEventSlotTasks();

// A new game: every slot cleared, a first event drawn for each from events
// 0-192 in the first world, and slot 0 given one draw credit.
void StartSideEventsForNewGame();

// Draws an event for the slot (first: a new game's first draw) and sets it
// up; -1 when nothing qualifies (the slot stays empty).
int DrawSideEvent(int slot, int first);

// After every field step: the special town's region of the slots that
// depend on it, then the hero-level milestones.
void SideEventFieldUpkeep();
// When the hero's level has become 6, 11 or 16: slots that hold no event
// draw one, the others gain a draw credit and give up an event that has
// not got past its first step. 1 when a milestone was handled.
int CheckHeroLevelMilestone();

// Records step n as the slot's current step (the area, place kind and
// occurrence it happens at).
void RecordSideStep(int slot, int n);
// After a step was recorded: keeps the cast's actors that later steps
// bring back, sets the deadline and the lists of members the step keeps.
void AfterSideStepRecorded(const SideEventCast* cast, int slot);
// Builds the cast of the current step (which 1) or restores the cast saved
// for the previous step's second script (which 2).
void PrepareSideEventCast(SideEventCast* cast, int slot, int which);
void FillSideMarkerPictures(int slot);
void RefreshSideEventMarkers(int slot);
void HideSideEventMarkers(int slot);
// Ends the slot's event: held actors released, the joining character
// handed back to the roster, the slot cleared (its draw credit kept).
void EndSideEvent(int slot);

// Whether the party stands at a place: overland (location kind 1), the
// dungeon floor (kind 2) or the area's town (kinds 3-6) of the current
// world.
bool IsAtStepPlace(int area, int locationKind, int dungeon, int floorValue);

// Step accessors of the slot's event.
int GetSideStepOwnArea(int step, int slot);
int GetSideStepAreaCode(int step, int slot);
int GetSideStepDungeon(int step, int slot);
int GetSideStepRegion(int step, int slot);
// The step the slot's event is at: the recorded one, 1 while the slot is
// idle or has recorded none; 0 for a slot outside 0-2.
int GetSideSlotCurrentStep(int slot);

// The character of the held actor (event, step, actor 1-5) in whichever
// slot runs that event; null when none.
CharaRecord* FindHeldActorRecord(int event, int step, int actor);

// The task of a side slot, for tests that drive it themselves.
void SideEventSlotTask(void* slot);
