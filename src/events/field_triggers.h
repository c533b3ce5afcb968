// What the field asks of the events: the triggers it raises on arrival and
// after steps, the waits for the slots to run what they took, the marks
// running events put on towns, and the story scenes it hands over to.
#pragma once

#include "events/story_triggers.h"

// Occurrence 102 (arrival at a place) over the nine slots and over the
// three side slots: 1 when a slot took the request.
int HasEventAt102();
int HasSideEventAt102();
// A trigger over the nine slots (the side slots): 1 when a slot took it.
int RaiseEventTrigger(int occurrence, int argument);
int RaiseSideEventTrigger(int occurrence, int argument);
// Occurrence 105 (the party uses a service: 11 camp sleep, 12 inn stay ...)
// with its place code, over the nine slots and over the three side slots.
int HasEventAt105(int placeCode);
int HasSideEventAt105(int placeCode);
// The item trigger (occurrence 106) of an item used outside battle by the
// member of a party slot, over the nine slots and the side slots: only a
// step whose condition waits for that item matches it.
int HasEventAt106(int itemNumber, int userSlot);
int HasSideEventAt106(int itemNumber, int userSlot);
// Per-step upkeep and the start rolls of the slots.
void RollEventStarts();
void RollSideEventStarts();
void StepSideEventSlots();
// 1 once no request of the slots is pending.
int RunHeldEvents();
int RunHeldSideEvents();

int IsTownMarkedByEvent(int town);
int IsTownEventActive();
// The scene of the town's running event (an item's call in a town with a
// town-wide event): the town's arrival trigger is raised as entering the
// town raises it, and the slot that takes it runs; clears *running at its
// end.
void StartTownEventScene(int* running);
int IsCastleClosedByEvent();

// The hand-written story events: the check after a move (the pending scene
// and the gift's marker are story_triggers.h's).
void PollStoryTriggers();

// The castle-gate scene: the field sets state[0] 1 and state[1] 0; the scene
// writes 3 (view may show), 4 (hide it), 0 at its end, and leaves 1 in
// state[1] when the party goes into the castle grounds.
void StartCastleGateScene(int* state);
// The two scenes before the story dungeon, the sphinx and the megalith;
// each clears *state at its end (the sphinx writes 2 first, when the view
// should hide).
void StartDungeonStoryScene1(int* state);
void StartDungeonStoryScene2(int* state);
// The scenes of the grail put on the megalith (item 276) and of the horn
// at the strait (item 277, which writes 2 once the party is on board);
// each clears *state at its end.
void StartItemScene276(int* state);
void StartItemScene277(int* state);
// The smoke that spills from a chest before the battle against the party's
// own copies: the narration until confirmed, then an auto-save; clears
// *state at its end.
void StartChestSmokeScene(int* state);
