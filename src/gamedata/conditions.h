// Conditions, wards, resistances and recovery: the rules every caller shares
// for a character's condition bits and their turn counters, the three timed
// wards, its current HP and MP, HP and MP coming back by themselves, and the
// questions the damage rules ask about resistances and weaknesses.
//
// A condition's "turn" is whatever step the caller counts with: battle turns
// or time steps of the world clock. In a battle of kind 6 (the director's
// scripted scenes) two rules change; the kind in force is gBattleKind's.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

// The codes of resistKind and weakKind: 1-3 the elements; 4-9 and 11 name
// weapon materials; 10 every weapon of a material other than 1, 2 and 6;
// 12 attacks by one character type (resistType or weakType).
enum ResistanceKind : uint8_t {
    RESIST_FIRE = 1,
    RESIST_COLD = 2,
    RESIST_LIGHTNING = 3,
    RESIST_COMMON_MATERIALS = 10,
    RESIST_CHARA_TYPE = 12,
};

// --- Conditions ---------------------------------------------------------------------

// mask 0: whether the word is 0 (normal); otherwise the bits in common.
int HasCondition(uint16_t conditions, uint16_t mask);
// bit 0: every counter 0 and only dying kept (nothing kept in a battle of
// kind 6). Otherwise the bits are set, and a single timed bit gets the turns
// added to its counter (not beyond 65535), except poison, drunkenness and
// paralysis on a record immune to them: the bit is set with no turns added,
// so a fresh one ends at the next tick. Returns the new word.
uint16_t AddCondition(CharaRecord* rec, uint16_t bit, int turns);
// bit 0 clears the word; otherwise the bits go, and a single timed bit's
// counter becomes 0.
void ClearCondition(CharaRecord* rec, uint16_t bit);
// The counter of a single timed bit; 0 for any other mask.
uint16_t GetConditionTurns(const CharaRecord* rec, uint16_t bit);

// One turn of a single timed bit: the counter falls by 1, or by 2 per worn
// ward item against it, not below 0; a counter at 0 removes the bit. Other
// masks change nothing.
void TickCondition(CharaRecord* rec, uint16_t bit);
// TickCondition for the eight timed bits in bit order, then
// UpdateDyingCondition. Returns the word.
uint16_t TickAllConditions(CharaRecord* rec);
// Dying when the HP percent is below 5 or the HP is exactly 1: sets the bit
// and answers 1; otherwise clears it and answers 0.
int UpdateDyingCondition(CharaRecord* rec);

// Current HP (MP) * 100 / current maximum; 0 when the HP (MP) is 0. A
// positive value over a maximum of 0 counts as 100.
int GetHpPercent(const CharaRecord* rec);
int GetMpPercent(const CharaRecord* rec);

// delta > 0: HP rises, capped at the current maximum; answers 1 when capped;
// *change gets the real gain. delta <= 0: HP falls; at 0 or below the HP
// becomes 0 and 1 is answered, except with lethal 0, when it stays at 1 and
// 0 is answered; *change gets the HP lost. Then UpdateDyingCondition.
int ChangeHp(CharaRecord* rec, int delta, int* change, int lethal);

// --- Wards -----------------------------------------------------------------------
// Kinds 0-2 (WardKind); any other kind changes nothing and answers 0.

// Kind 0: the shield is up or a worn item's built-in spell has effect 41, 42
// or 43. Kind 1: the spell screen's value when up, else 1 when an item's
// spell has effect 44. Kind 2: levitation is up or an item's spell has
// effect 39.
int HasWard(const CharaRecord* rec, int kind);
int IsWard0Value(const CharaRecord* rec, int value);
int IsWard1Value(const CharaRecord* rec, int value);
int IsWard2Value(const CharaRecord* rec, int value);
void SetWard(CharaRecord* rec, int kind, int turns, int value);
void ClearWard(CharaRecord* rec, int kind);
// Each running counter falls by 1; then every ward at 0 turns is cleared.
void TickWards(CharaRecord* rec);
// The layers against a spell of element e (0: none): the items in slots 2
// and 3 of that element or of all elements (only "all" for e = 0), and the
// spell screen (up, or built into an item).
int CountMagicShields(const CharaRecord* rec, int element);

// --- Recovery -------------------------------------------------------------------------

// 1 when Rand() % 200 < the current maximum HP (MP) + 10.
int RollHpRegen(const CharaRecord* rec);
int RollMpRegen(const CharaRecord* rec);
// The number of worn HP (MP) regeneration effects.
int CountHpRegenItems(const CharaRecord* rec);
int CountMpRegenItems(const CharaRecord* rec);
int HasBattleHpRegen(const CharaRecord* rec);  // template flag 0x08
int HasMpRegen(const CharaRecord* rec);        // template flag 0x10
// RollMpRegen for a kind that regains MP; 0 without a draw otherwise.
int RollMpRegenIfFlag(const CharaRecord* rec);
// Per time step: a draw every time for HP; for MP only with flag 0x10.
int HpRegenPerStep(const CharaRecord* rec);
int MpRegenPerStep(const CharaRecord* rec);
// Per battle turn: 1 by the kind's flag, plus the items; no draw.
int HpRegenPerTurn(const CharaRecord* rec);
int MpRegenPerTurn(const CharaRecord* rec);
// Camp sleep and the inn: a draw whatever the kind, plus the items.
int MpRegenWhileResting(const CharaRecord* rec);

// --- Damage questions ---------------------------------------------------------------

// The attacker's main weapon is the bane of (fails against) the target's
// family: its byte b in 1-16 names family b - 1. No main weapon: 0.
int WeaponBanesFamily(const CharaRecord* attacker, const CharaRecord* target);
int WeaponFailsFamily(const CharaRecord* attacker, const CharaRecord* target);
// By the target's resistKind (weakKind): a material its attacker's main
// weapon is made of, any weapon of an uncommon material (10), or the
// attacker's type (12, weapon or not).
int ResistsWeapon(const CharaRecord* attacker, const CharaRecord* target);
int IsWeakToWeapon(const CharaRecord* attacker, const CharaRecord* target);
// resistKind (weakKind) is the element e, 1-3.
int ResistsElement(const CharaRecord* rec, int element);
int IsWeakToElement(const CharaRecord* rec, int element);

// --- Small rolls ------------------------------------------------------------------------

// A spell's turns by the level gap d = caster - target: e for d < -2, more
// draws of Rand() % e the closer the gap and up to 3e for d > 2. A base of 0
// gives a random term of 0 without drawing.
uint16_t RollEffectDuration(int base, int casterLevel, int targetLevel);
// Rand() % 2n + 1, raised to (n + 1) / 2 when smaller. n <= 0 draws nothing
// and gives 1.
int RollHalfToDouble(int n);
// 4 turns per drink.
int DrinkDrunkTurns(int drinks);
// 1 when a * 14 < b in 16 bits, else a * 14 - b + 1.
int CalcDepthVsStrength(int a, int b);
