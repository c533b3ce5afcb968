// The parts of a field step that later field work fills in, called in the
// step loop's order: the story hooks and quarrels, and the party's lines at
// locked doors. Until then
// each does nothing and answers "nothing happened".
#pragma once

// Story hooks of a step and the special meetings.
void CheckLetterDelivery();
int IsPartyOnSageCell();
void RunSageScene();
int IsQuestMeetingDue();
void RunQuestMeetingScene();
int CheckStoryStepHook();
// While the goddess has not appeared (not in scripted walks without
// events), and her scene with the field hidden, ending in an auto-save.
int AreStatNumbersHiddenHook();
void RunGoddessScene();
int CheckMemberQuarrel();
void UpdateTownNpcMarker();
void UpdateQuestNpcMarker();

// The party's lines at a locked door, by a random speaking member.
void SayLockedDoor(const char* keyName);
void SayDoorOpened(const char* keyName);
