// Spell and skill rules: whether a character can cast a spell now, what it
// costs, whether it takes hold of its target and how much it does (cures,
// drains, charm and status spells, wards, raising and lowering, damage).
//
// Spells, the skills of monsters and the magic of items are item.dat records
// named by their spell effect code (ItemRecord::effect). The battle and the
// camp choose targets, pay the costs and show the messages; nothing here
// shows anything.
//
// Every operation takes its spell as (spell, byNumber): with byNumber set the
// spell is an item.dat number, otherwise an ItemInstance id whose record is
// used. A spell that names no record (a number outside the table, an id of no
// instance or of a weapon) does nothing: outputs 0, answer 0, no draw.
//
// The order of the Rand() draws is part of each rule and is written beside
// it. A draw "modulo n" with n of 0 or less gives 0 without drawing.
// Output pointers may be null.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"
#include "gamedata/item_tables.h"

// The spell effect codes these rules serve.
enum SpellEffect : int {
    SPELL_NONE = 0,
    SPELL_FIRE_BOLT = 1,
    SPELL_FIRE_STORM = 2,
    SPELL_LIGHTNING_BOLT = 3,
    SPELL_LIGHTNING_STORM = 4,
    SPELL_COLD_BLADE = 5,
    SPELL_COLD_STORM = 6,
    SPELL_LETHAL_BLADE = 7,
    SPELL_LETHAL_STORM = 8,
    SPELL_HP_DRAIN = 9,
    SPELL_MP_DRAIN = 10,
    SPELL_MP_LOSS = 11,
    SPELL_LAY_SPIRITS = 12,
    SPELL_CALAMITY_STORM = 13,
    SPELL_STONE = 24,
    SPELL_SEAL = 25,
    SPELL_CHARM = 27,
    SPELL_PANIC = 28,
    SPELL_SLEEP = 29,
    SPELL_PARALYSIS = 30,
    SPELL_RAISE_MORALE = 31,
    SPELL_LOWER_MORALE = 32,
    SPELL_RAISE_STRENGTH = 33,
    SPELL_LOWER_STRENGTH = 34,
    SPELL_RAISE_DEXTERITY = 35,
    SPELL_LOWER_DEXTERITY = 36,
    SPELL_RAISE_AGILITY = 37,
    SPELL_LOWER_AGILITY = 38,
    SPELL_LEVITATION = 39,
    SPELL_ICE_SHIELD = 41,
    SPELL_AIR_SHIELD = 42,
    SPELL_HALO_SHIELD = 43,
    SPELL_SPELL_SCREEN = 44,
    SPELL_HP_RESTORE = 45,
    SPELL_MP_RESTORE = 46,
};
inline constexpr int kSpellEffectCount = 75;  // codes 0-74

// The name of effect code 0-74 as item information shows it ("なし",
// "火炎攻撃" ...); null for any other code.
const char* SpellEffectName(int effect);

// The table record of (spell, byNumber) into *out: 1, or 0 with a zeroed
// record when the spell names no record.
int GetSpellRecord(int32_t spell, int byNumber, ItemRecord* out);

// --- Castability and cost ----------------------------------------------------

// Whether rec may cast item.dat spell `spell` now, with its current HP and
// MP: the spell must be usable here (ItemUsableHere); a spell or an item's
// magic (scroll byte 0) of range 2 or 4 is barred by stone, sleep,
// drunkenness, panic and charm; reading a scroll (scroll byte 1) by those and
// seal. Both then need the cost at hand (kind 1 MP, kind 2 HP) and, for
// qualification 1, the hero fairy family. Any other scroll byte only needs
// the place.
int CanCastSpell(int spell, const CharaRecord* rec);
// The scroll (or item) instance exists, is not spent, has uses left, and its
// own record passes CanCastSpell.
int CanReadScroll(int32_t instance, const CharaRecord* rec);

void GetSpellCost(int32_t spell, uint16_t* kind, uint16_t* amount, int byNumber);
void GetSpellPower(int32_t spell, uint16_t* power, int byNumber);
// Both outputs get the power (the HP and the MP of a double restore).
void GetSpellPowerPair(int32_t spell, uint16_t* a, uint16_t* b, int byNumber);
// The power; answers 1.
int GetSpellPowerOnce(int32_t spell, uint16_t* power, int byNumber);

// --- Cures ------------------------------------------------------------------------

// The contest of power + 1 against twice the target's level.
int RollCureSuccess(int32_t spell, const CharaRecord* target, int byNumber);
// RollCureSuccess, then on success the conditions named go (those present);
// 1 when anything was removed.
int CurePoisonParalysis(int32_t spell, CharaRecord* target, int byNumber);
int CureMindConditions(int32_t spell, CharaRecord* target, int byNumber);  // sleep, charm, panic, drunk
int CureStone(int32_t spell, CharaRecord* target, int byNumber);
int CureAllConditions(int32_t spell, CharaRecord* target, int byNumber);

// --- Drains and fixed powers ------------------------------------------------------------

// min(power, the target's current HP (MP)), halved per magic-shield layer
// (no element), for roster entry 1's type, for type 249 and for type 382,
// then cut by the target's magic damage cut percent. The target is not
// changed.
void CalcHpDrain(int32_t spell, const CharaRecord* target, uint16_t* amount, int byNumber);
void CalcMpDrain(int32_t spell, const CharaRecord* target, uint16_t* amount, int byNumber);
// The power, halved and cut as the drains are.
void CalcFixedPowerDamage(int32_t spell, const CharaRecord* target, uint16_t* out, int byNumber);
// The power halved per magic-shield layer and once more for roster entry 1's
// type (the MP loss of effect 11).
void CalcWeakenedPower(int32_t spell, const CharaRecord* target, uint16_t* out, int byNumber);

// --- Charm and status spells ------------------------------------------------------------
// modeA and modeB are the battle's flags. On success *turns gets the
// condition's turns (RollEffectDuration of the spell's level byte and the two
// levels); on failure 0. Draws: the contest's one draw (none when the score
// is 0, or below 10 against a resistance of 0), then the duration's.

int RollCharmSpell(int32_t spell, int modeA, int modeB, const CharaRecord* caster, const CharaRecord* target,
                   uint16_t* turns, int byNumber);
// RollCharmSpell, then charm with those turns.
int CastCharm(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
              uint16_t* turns, int byNumber);

// kind: the effect code 24 stone, 25 seal, 28 panic, 29 sleep or 30
// paralysis; any other kind fails without a draw.
int RollStatusSpell(int32_t spell, int kind, const CharaRecord* caster, const CharaRecord* target,
                    uint16_t* turns, int byNumber);
// RollStatusSpell of their kind, then the condition with those turns.
int CastSleep(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber);
int CastParalysis(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber);
int CastStone(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber);
int CastPanic(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber);
int CastSeal(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber);

// --- Wards ----------------------------------------------------------------------------
// The ward for `power` turns with the value of its effect code (shields on
// ward 0, the spell screen on ward 1, levitation on ward 2); *power gets the
// power.

void CastShield41(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);
void CastShield42(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);
void CastShield43(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);
void CastSpellScreen(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);
void CastLevitation(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);

// --- Raising and lowering ------------------------------------------------------------------

// The current stat rises by the power up to 500 (nothing at 500 or more),
// then the current attack and defence are worked out anew from the current
// block. RaiseMorale: up to 200, nothing at 200 or more. *power gets the
// power.
void RaiseStrength(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);
void RaiseAgility(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);
void RaiseDexterity(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);
void RaiseMorale(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber);

// The contest of ((the caster's intelligence / (modeA ? 4 : 3) + power) / 2
// + 1) mod 125 against the target's resistance; *amount gets that score on
// success, 0 on failure. The morale form affects only humanoids, fairies,
// beasts, magic beasts, demons and dragons.
int RollLowerStatSpell(int32_t spell, int modeA, int modeB, const CharaRecord* caster,
                       const CharaRecord* target, uint16_t* amount, int byNumber);
int RollLowerMoraleSpell(int32_t spell, int modeA, int modeB, const CharaRecord* caster,
                         const CharaRecord* target, uint16_t* amount, int byNumber);
// On success a stat above 20 falls by the amount, not below 20 (then attack
// and defence anew); at 20 or below nothing changes and the call still
// succeeds.
int LowerStrength(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                  uint16_t* amount, int byNumber);
int LowerAgility(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                 uint16_t* amount, int byNumber);
int LowerDexterity(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                   uint16_t* amount, int byNumber);
int LowerMorale(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                uint16_t* amount, int byNumber);

// --- Damage ----------------------------------------------------------------------------

// The damage of effect `effect` (group: 2, 4, 6, 8, 13; single: 1, 3, 5, 7;
// another effect does nothing): b = (I / 2 + P) / 2 + 1 (modeB 0) or / 5 + 1,
// D = b / 5 + Rand() % (4b / 5), doubled on a weakness to the element, halved
// per protection layer, for type 249 and for type 382, then cut by the magic
// damage cut percent. One draw, none when 4b / 5 is 0. 1 when the damage is
// above 0.
int CalcDamageSpellGroup(int32_t spell, int effect, int modeB, const CharaRecord* caster,
                         const CharaRecord* target, uint16_t* damage, int byNumber);
int CalcDamageSpellSingle(int32_t spell, int effect, int modeB, const CharaRecord* caster,
                          const CharaRecord* target, uint16_t* damage, int byNumber);
int CastFireStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                  uint16_t* damage, int byNumber);
int CastColdStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                  uint16_t* damage, int byNumber);
int CastLightningStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                       uint16_t* damage, int byNumber);
int CastLethalStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                    uint16_t* damage, int byNumber);
int CastCalamityStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                      uint16_t* damage, int byNumber);
int CastFireBolt(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                 uint16_t* damage, int byNumber);
int CastColdBlade(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                  uint16_t* damage, int byNumber);
int CastLightningBolt(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                      uint16_t* damage, int byNumber);
int CastLethalBlade(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                    uint16_t* damage, int byNumber);

// --- Rites -------------------------------------------------------------------------------

// The undead rite: u = Rand() % (target's level + 1), then v = Rand() % power;
// succeeds when v > u on an undead or spirit that is not of roster entry 1's
// type. Both draws are made whatever the target.
int RollLaySpirits(int32_t spell, const CharaRecord* target, int byNumber);
// Succeeds when Rand() % (rec's level) < power; *power gets the power.
int RollLevelGate(int32_t spell, const CharaRecord* rec, uint16_t* power, int byNumber);
