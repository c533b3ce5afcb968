// What the battle and the field's aftermath ask of the story: the special
// quests that watch a battle (the quest beast, the story events that guard
// a member, the spirits' quest), the undead companion who may rise again,
// the quest items a departing member takes, and the sage's stage.
#pragma once

// The beast quest's battle runs (its beast, type 382, hunts the hero); tests
// may raise it by hand.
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
// After the action of the party unit in that slot: the quests that watch
// their member's acts (the poison smoke, the flower's bearer).
void OnPartyUnitActed(int partySlot);
// A member who leaves the party gives back the quest item it holds.
void ReclaimQuestItem(int rosterIndex);
