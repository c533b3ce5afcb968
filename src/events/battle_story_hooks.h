// What the battle and the field's aftermath ask of the story: the special
// quests that watch a battle (the quest beast, the story events that guard
// a member, the spirits' quest), the undead companion who may rise again,
// the quest items a departing member takes, and the sage's stage.
//
// Stand-in: the story quests and the story events come with the events'
// later parts. Until then no quest runs, nothing watches a battle, no quest
// item is held and the sage's story has not begun; nothing here draws a
// random number.
#pragma once

// The beast quest runs (its beast, type 382, hunts the hero). The stand-in
// keeps a flag the quest's own record will replace.
int IsBeastQuestRunning();
void SetBeastQuestRunning(int running);
// Asked after each turn step of a battle during the beast quest: 1 when its
// scene ran and the battle ends.
int RunBeastQuestBattleHook();
// After the battle's outcome: the special quest's battle hook.
void RunSpecialQuestBattleHook();
// A story event of kind 3 or 5 watches the party member in that party
// slot; its hook runs when the unit is defeated.
int StoryEventWatchesMember(int partySlot);
void RunStoryDefeatHook(int partySlot);
// The story quest's own drop for a defeated template: 1 when it leaves a
// chest.
int StoryQuestDropFor(int templateType);
// A story scene of kind 3 is pending: its target's roster index, -1 none.
int PendingUndeadRevivalTarget();
// Runs the pending scene for the unit at its cell.
void RunUndeadRevivalScene(int cell, void* chara);
// A spirit summoned through the spirits' choice counts for their quest.
void CountSpiritForQuest(int spirit);
// The story check after a battle (RestoreFieldAfterBattle).
void RunPostBattleStoryCheck();
// The sage's story stage (4: the journey to the other world).
int GetSageEventStage();
// A member who leaves the party gives back the quest item it holds.
void ReclaimQuestItem(int rosterIndex);
