// The story scenes the field and the battle ask for at fixed points: after
// a field step, after an action of a party unit in battle and once the
// field is back after a battle. A check remembers the kind of the scene due
// and raises the pending flag; the field step or the battle turn then runs
// it. A second flag carries a story item that a won battle leaves in the
// treasure chest.
#pragma once

#include <cstdint>

enum StorySceneKind : uint8_t {
    STORY_SCENE_GIFT = 0,
    STORY_SCENE_TRAINING = 1,
    STORY_SCENE_SPIRITS = 2,
    STORY_SCENE_POISON = 3,
    STORY_SCENE_DRAGON = 4,
    STORY_SCENE_FLOWER = 5,  // runs nothing
    STORY_SCENE_BEAST = 6,
    STORY_SCENE_NONE = 255,
};

struct PendingStoryScene {
    uint8_t kind;        // StorySceneKind
    uint16_t argument;   // the chest's stone number
    int32_t chestItem;   // the item id of a pending story chest
};
extern PendingStoryScene gPendingStoryScene;
extern int32_t gStoryScenePending;
extern int32_t gStoryChestPending;

// After every field step: the gift, the training's departure, the dragon
// and the beast in this order; the last one due is the one that becomes
// pending, unless a scene is pending already.
void CheckFieldStoryScenes();
// After an action of a party unit in battle.
void CheckBattleStoryScenes();
// Once the field is back after a battle; the pending flag as it was before.
int CheckAfterBattleStoryScenes();
int GetPendingStoryScene();
// Runs the pending scene and waits for its end; then nothing is pending.
// Outside a task nothing can wait: only the battle's smoke plays then, at
// once (a battle fought without frames changes its member all the same).
void RunPendingStoryScene(int unit, void* chara);
// After a won battle over a character of that type: 1 when a story chest is
// pending (the chest flag is set anew by every won battle).
int CheckStoryChestReward(int defeatedType);
// The treasure scene takes the pending chest: the item id into *out when a
// chest is pending and out is given (the stone is then found); the flag.
int TakePendingStoryChest(int32_t* out);
// The giver's marker on its cell while the gift can happen in the town.
void RefreshGiftEventMarker();
// The member of that party slot is quest 3's or quest 5's character.
int IsPoisonQuestMember(int partySlot);
int IsFairyQuestMember(int partySlot);
void CountPoisonQuestTurn();
void RecordFlowerPlace();
