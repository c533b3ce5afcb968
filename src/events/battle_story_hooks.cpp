#include "events/battle_story_hooks.h"

int IsBeastQuestRunning() { return 0; }
int RunBeastQuestBattleHook() { return 0; }
void RunSpecialQuestBattleHook() {}
int StoryEventWatchesMember(int) { return 0; }
void RunStoryDefeatHook(int) {}
int StoryQuestDropFor(int) { return 0; }
int PendingUndeadRevivalTarget() { return -1; }
void RunUndeadRevivalScene(int, void*) {}
void CountSpiritForQuest(int) {}
void RunPostBattleStoryCheck() {}
int GetSageEventStage() { return 0; }
void ReclaimQuestItem(int) {}
