// Levels, experience and rewards: the experience each level needs, what a
// defeated opponent yields, a level gained in play with one line of text per
// change (the level-up scene), levels set directly without messages, spells
// that evolve with use, and the note by which one kind of opponent
// guarantees a treasure.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

// A level is gained by experience only below this one (the status screen
// shows no experience figures from it on).
inline constexpr int kExpLevelCap = 30;

// 2 * (L + 1)^4: the experience total at which level L + 1 begins (level L
// begins at ExpForNextLevel(L - 1), level 1 at 0). Kept within 32 bits.
int32_t ExpForNextLevel(int level);
// Experience and gold for defeating a character of level `level` with the
// table factor `factor`, compared with the hero's level. A modulus of 0 (a
// level-0 opponent, a factor of 0) gives a random term of 0 without drawing.
int32_t CalcExpReward(int level, int factor);
uint32_t CalcGoldReward(int level, int factor);

// RollStatGain plus, for the maxima, the worn items' flat and percent gains
// per level (effects 5 and 7 for HP, 6 and 8 for MP).
uint16_t StatGainWithEquip(int kind, int origin, CharaRecord* rec, int level);
// Sets the level and adds each stat's gain toward it (capped at 999) to the
// base block; fixed stats take their value instead, except fixed strength and
// charm, which become 999.
void RecomputeBaseStatsForLevel(int origin, CharaRecord* rec, int level);
// n more levels without messages, keeping the progress within the level;
// full also heals.
void AddCharaLevels(int origin, CharaRecord* rec, int n, int full);
// Up to level L with every stat rolled afresh for it; a record already at L
// or above is only healed (when full).
void RaiseCharaToLevel(int origin, CharaRecord* rec, int level, int full);

// A babbling kind with current intelligence above 50 may learn to speak
// (one draw, chance = the intelligence in percent). 1 when it did.
int RollLearnSpeech(CharaRecord* rec);
// Spell 2 of the kind into an empty spell slot 17 on a SpellGrantRoll, else
// spell 3 into an empty slot 18 on another; the spell goes to *spell when
// given. 1 when one was learned.
int LearnTemplateSpell(CharaRecord* rec, int32_t* spell);

// The spell slot k (0-2) was cast once more: its use counter rises, up to
// 65535, when the slot holds a spell.
void CountSpellUse(CharaRecord* rec, int k);
// Whether the spell of slot k may evolve: an evolved spell exists and the
// uses, current intelligence and current maximum MP reach what it needs.
int CanEvolveSpell(const CharaRecord* rec, int k);
// Lets it evolve: 1 when the slot's spell changed (the use counter stays).
int EvolveSpell(CharaRecord* rec, int32_t* oldSpell, int32_t* newSpell, int k);

// --- The level-up scene -------------------------------------------------------------

// One level gained in play, with a line for the level and for every change
// it brings (stats, speech, a spell learned, spells evolved). Waits for each
// line: call it from a task.
void LevelUpWithMessages(CharaRecord* rec);
// One line in the title strip above the party bar, held by the message speed
// (0: until confirmed; 1-4: 360, 240, 120, 60 frames, or until confirmed).
void ShowLevelUpLine(const char* text);

struct LevelUpRequest {
    int32_t partySlot = 0;  // 0-4
    uint8_t done = 0;       // set when the scene is over
};
// Starts the scene for the party member of the request's slot: its sound,
// the animated glow over the member's panel, the lines, and the experience
// of the next level. 0 when no task could be started (done is then set).
int StartLevelUpTask(LevelUpRequest* request);

// --- The special treasure ----------------------------------------------------------

// For each defeated opponent that may leave a chest: raises the battle-ended
// flag; the first opponent of type 44 in a game also notes item 262 as a
// pending treasure (1).
int NoteSpecialTreasure(int type);
// The pending treasure while the battle-ended flag is up (then lowered), else 0.
int32_t TakeSpecialTreasureFlag();
// The pending treasure, with its item id; clears it.
int32_t TakeSpecialTreasureItem(int32_t* id);
// The battle-ended flag (not saved).
extern int gBattleJustEnded;
