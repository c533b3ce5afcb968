// The step loop's questions to the story about its roaming characters: the
// sage in its town, the fairy by the flower of the fairies' quest, the
// goddess before the first step, and the letters written to the party
// after a step.
#pragma once

// The sage: its marker in its town, and its talk when the party steps on it
// (which may send the party into the other world).
void UpdateTownNpcMarker();
int IsPartyOnSageCell();
void RunSageScene();
// The hero fell in the other world: the game of the departure comes back
// and the party wakes at the sage's, with the field hidden meanwhile and
// settled afterwards; 1. 0 when the game of the departure was refused
// (said): the fall then ends the game as anywhere else.
int WakeAtSageAfterFall();
// After a story scene moved the party to another place or world: the view
// starts over there, without the groups, routes and markers of before.
void SettleFieldAfterStoryMove();
// The special quest's roaming character: its marker, and its meeting.
void UpdateQuestNpcMarker();
int IsQuestMeetingDue();
void RunQuestMeetingScene();
// After a step with a move: a running side event or a roster character may
// write the party a letter; 1 when one was written (the step then skips its
// encounter checks).
int CheckStoryStepHook();
// While the goddess has not appeared (not in scripted walks without
// events), and her scene with the field hidden, ending in an auto-save.
int AreStatNumbersHiddenHook();
void RunGoddessScene();
