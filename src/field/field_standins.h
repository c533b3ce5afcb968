// The parts of a field step that later field work fills in, called in the
// step loop's order: the story hooks and quarrels, and the party's lines at
// locked doors. Until then
// each does nothing and answers "nothing happened".
#pragma once

#include <cstdint>
#include <string>

// Story hooks of a step and the special meetings.
int IsPartyOnSageCell();
void RunSageScene();
int IsQuestMeetingDue();
void RunQuestMeetingScene();
int CheckStoryStepHook();
// While the goddess has not appeared (not in scripted walks without
// events), and her scene with the field hidden, ending in an auto-save.
int AreStatNumbersHiddenHook();
void RunGoddessScene();
void UpdateTownNpcMarker();
void UpdateQuestNpcMarker();

// The party's lines at a locked door, by a random speaking member.
void SayLockedDoor(const char* keyName);
void SayDoorOpened(const char* keyName);

// What the talk with a met adventurer asks of the side events: the place
// name of a slot's current step, a side slot drawn among the running ones
// (255 none) and the random message of a slot's event (empty when none).
// Until those exist there is no running slot and no message.
std::string GetSideStepPlaceNameForSlot(int slot);
int PickLiveSideEventSlot();
std::string BuildSideEventMessageForSlot(int slot);
