// The special quests after the gift: the spirits' blessing (2), the poison
// smoke (3), the young black dragon (4), the fairies' companion (5) and the
// untameable beast (6). Each follows its item and its member, reacts to
// battles and steps, and ends in a scene that transforms, rewards or loses
// the member. The swordsman's training (1) lives beside the gift.
//
// The checks below answer whether a quest's scene is due (story_triggers.h
// makes it pending); the Play* functions are the scenes' task bodies.
#pragma once

#include <cstdint>

struct CharaRecord;

inline constexpr int kNoEncounterType = 0xFFFF;

// --- The spirits' blessing --------------------------------------------------------

// A summoned element (action category 20 fire, 21 water, 22 wind, 23 earth)
// counts for the quest; each counter above 9 brings its spirit (at most
// three, none twice).
void CountElementAction(int category);
// Spirit 0-3 (fire, water, wind, earth) drawn by the staff's summons.
void CountElementActionOfSpirit(int spirit);
bool IsSpiritsBlessingDue();
void PlaySpiritsScene();

// --- The poison smoke ------------------------------------------------------------------

// h = 5 × (actions + 2 × the member's filled spell slots) + its level, held
// to 50: the smoke rises on rand() % 100 < h. The member must be in the party
// with more than 999 experience. One draw when those hold.
bool IsPoisonSmokeDue();
// The smoke over the member's unit and its change into an undead form; a
// member still standing keeps the quest open, a fallen one ends it.
void PlayPoisonScene(int unit, CharaRecord* chara);

// --- The young black dragon ---------------------------------------------------------

// The group type the field meets for the quest at a place class (2-8), or
// kNoEncounterType.
int GetDragonQuestEncounter(int placeClass);
bool IsDragonAwakeningDue();
void PlayDragonScene();

// --- The fairies' companion --------------------------------------------------------

int GetFairyQuestEncounter();
// After the member's action in battle: the bearer is ready at the robe's
// level (the robe comes off, stage 1) or, below it, loses the robe.
// True when the watch (pending kind 5) begins.
bool CheckFlowerBearer();
// The fairies' talk on the overland map (one draw when the rest holds).
int IsFairyTalkDue();
void PlayFairyTalkScene();
// The flower's marker: 1 with its cell and the fairy's picture while the
// party is at the stored place in stage 2.
int GetFlowerMarker(int* x, int* y, CharaRecord** chara);
// The party stands on the flower.
int IsFlowerMeetingDue();
void PlayFlowerMeetingScene();
// The watched bearer fell in battle: the fairies take it away.
void TakeFallenFlowerBearer(int rosterIndex);

// --- The untameable beast ------------------------------------------------------------

int GetBeastQuestEncounter(int placeClass);
// After a battle of that kind that the beast fought in the party.
void CountBeastBattle(int battleKind);
// Not in a town: rand() % 100 < wildness (one draw).
bool IsBeastBreakOutDue();
void PlayBeastScene();
// 1 during the beast's own battle.
int GetBeastQuestTarget();
// In the beast's battle after each turn step: 1 once the beast was calmed
// (below a fifth of its hit points, not fallen); its speech has then run.
int CheckBeastCalmed();
void RunBeastBattleSpeech();

// Quest checks run: given, not finished, the story stage still 0.
bool StoryQuestOfType(int type);

// The fairies' talk and the meeting at the flower as the field runs them:
// the field view hidden, the scene's task awaited, then an auto-save.
void RunQuestFieldScene();
void PlayQuestMeetingScene();
