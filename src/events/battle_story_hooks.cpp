/*
 * Connects battle events to the story quests. Most functions only forward to the quest code. Two
 * file-level values carry state through a battle. When RunStoryDefeatHook sees a flower bearer
 * fall, it remembers that member, and RunPostBattleStoryCheck takes the member only after the
 * battle and then clears the value. OnPartyUnitActed counts poison or flower progress after each
 * party action and can run a pending poison scene straight away.
 */
#include "events/battle_story_hooks.h"

#include "battle/battle_kind.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "events/event_records.h"
#include "events/story_quest.h"
#include "events/story_quests.h"
#include "events/story_triggers.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"

namespace {
int gBeastQuestRunning = 0;
int gFallenFlowerBearer = -1;  // the watched bearer who fell in the battle under way
}  // namespace

// Either source is enough: while GetBeastQuestTarget returns nonzero, SetBeastQuestRunning(0) does
// not make this report 0.
int IsBeastQuestRunning() { return gBeastQuestRunning || GetBeastQuestTarget() ? 1 : 0; }
void SetBeastQuestRunning(int running) { gBeastQuestRunning = running ? 1 : 0; }
int RunBeastQuestBattleHook() { return CheckBeastCalmed(); }
void RunSpecialQuestBattleHook() { CountBeastBattle(gBattleKind.kind); }

int StoryEventWatchesMember(int partySlot) {
    if (!gStoryScenePending) return 0;
    if (gPendingStoryScene.kind == STORY_SCENE_POISON) return IsPoisonQuestMember(partySlot);
    if (gPendingStoryScene.kind == STORY_SCENE_FLOWER) return IsFairyQuestMember(partySlot);
    return 0;
}

void RunStoryDefeatHook(int partySlot) {
    // The undead's revival waits for the end of the turn step; the flower's
    // bearer is taken once the battle is over.
    if (gPendingStoryScene.kind == STORY_SCENE_FLOWER) {
        const uint32_t member = GetPartyMember(partySlot);
        // A later fall in the same battle overwrites an earlier one, so only the last bearer to
        // fall is taken.
        if (member != kPartySlotEmpty) gFallenFlowerBearer = static_cast<int>(member);
    }
}

int StoryQuestDropFor(int templateType) { return CheckStoryChestReward(templateType); }

int PendingUndeadRevivalTarget() {
    if (!gStoryScenePending || gPendingStoryScene.kind != STORY_SCENE_POISON) return -1;
    return gStoryQuest.q3Member;
}

void RunUndeadRevivalScene(int, void* chara) {
    int unit = -1;
    // Only party-side units below kFirstOpponentUnit are searched, and the last match wins. When
    // the record stands on no party unit, -1 is passed on as it is.
    for (int u = 0; u < kFirstOpponentUnit; ++u)
        if (UnitChara(u) == chara) unit = u;
    RunPendingStoryScene(unit, chara);
}

void CountSpiritForQuest(int spirit) { CountElementActionOfSpirit(spirit); }

void RunPostBattleStoryCheck() {
    // Reset to -1 so that a later battle with no fall takes nobody.
    if (gFallenFlowerBearer >= 0) {
        TakeFallenFlowerBearer(gFallenFlowerBearer);
        gFallenFlowerBearer = -1;
    }
    CheckAfterBattleStoryScenes();
}

void OnPartyUnitActed(int partySlot) {
    // Quest type 3 goes with the poison members and type 5 with the fairy members. The scene check
    // comes after the count, so it sees the new value.
    if (gGame.storyQuestType == 3 && IsPoisonQuestMember(partySlot)) {
        CountPoisonQuestTurn();
        CheckBattleStoryScenes();
    } else if (gGame.storyQuestType == 5 && IsFairyQuestMember(partySlot)) {
        RecordFlowerPlace();
        CheckBattleStoryScenes();
    }
    // The smoke rises over a member still standing at once; a fallen one
    // rises again at the end of the step.
    if (gStoryScenePending && gPendingStoryScene.kind == STORY_SCENE_POISON && !IsUnitSlotEmpty(partySlot)) {
        CharaRecord* chara = UnitChara(partySlot);
        if (chara && chara->curStats[STAT_HP] > 0) RunPendingStoryScene(partySlot, chara);
    }
}

int GetSageEventStage() { return gStoryState.sageState; }
void ReclaimQuestItem(int rosterIndex) { ReclaimQuestItem(GetRosterChara(rosterIndex)); }
