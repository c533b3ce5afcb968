#include "events/battle_story_hooks.h"

#include "events/story_quest.h"
#include "events/story_triggers.h"
#include "gamedata/roster.h"

namespace {
int gBeastQuestRunning = 0;
}  // namespace

int IsBeastQuestRunning() { return gBeastQuestRunning; }
void SetBeastQuestRunning(int running) { gBeastQuestRunning = running ? 1 : 0; }
int RunBeastQuestBattleHook() { return 0; }
void RunSpecialQuestBattleHook() {}
int StoryEventWatchesMember(int) { return 0; }
void RunStoryDefeatHook(int) {}
int StoryQuestDropFor(int templateType) { return CheckStoryChestReward(templateType); }
int PendingUndeadRevivalTarget() { return -1; }
void RunUndeadRevivalScene(int, void*) {}
void CountSpiritForQuest(int) {}
void RunPostBattleStoryCheck() { CheckAfterBattleStoryScenes(); }
int GetSageEventStage() { return 0; }
void ReclaimQuestItem(int rosterIndex) { ReclaimQuestItem(GetRosterChara(rosterIndex)); }
