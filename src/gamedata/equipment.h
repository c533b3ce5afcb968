// Equipment: the item slots of a character record, who may use which item,
// and the effective stat block derived from the base block and the four worn
// items (slots 0, 2, 3 and 4; the spare weapon in slot 1 never counts).
//
// Every change of a worn slot through EquipSlot, TakeOffEquipSlot,
// SwapWeapons or RestoreMainWeapon recomputes the effective and current
// blocks at once. Item effects count only where they apply (the weapon
// location class, item_instances.h).
#pragma once

#include <cstdint>

#include "gamedata/chara.h"
#include "gamedata/item_tables.h"

// Item effect codes this file and its neighbours name.
enum EquipEffectCode : int {
    EFFECT_PARTY_SUM = 1,
    EFFECT_PARTY_COUNT = 2,
    EFFECT_HP_REGEN = 3,
    EFFECT_MP_REGEN = 4,
    EFFECT_ATTACK_PERCENT = 9,
    EFFECT_DEFENCE_PERCENT = 10,
    EFFECT_CRITICAL = 11,
    EFFECT_STRENGTH_PERCENT = 12,
    EFFECT_DEXTERITY_PERCENT = 13,
    EFFECT_INSIGHT_PERCENT = 14,
    EFFECT_INTELLIGENCE_PERCENT = 15,
    EFFECT_AGILITY_PERCENT = 16,
    EFFECT_EXP_SHARE_PERCENT = 17,
    EFFECT_EXP_SHARE_COUNT = 18,
    EFFECT_SLEEP_WARD = 19,
    EFFECT_SEAL_WARD = 20,
    EFFECT_DRUNK_WARD = 21,
    EFFECT_POISON_WARD = 22,
    EFFECT_BUILT_IN_SPELL = 24,
    EFFECT_PARALYSIS_WARD = 29,
    EFFECT_STONE_WARD = 30,
    EFFECT_CHARM_WARD = 31,
    EFFECT_CHARM_PERCENT = 32,
    EFFECT_PANIC_WARD = 34,
    EFFECT_EVASION = 35,
    EFFECT_MAGIC_DAMAGE_CUT = 36,
};

// --- Slot stores (the getters are in chara.h) -----------------------------------
// A kind outside a function's range changes nothing; the takers then answer -1.

// Stores the id, then RecalcCharaStats and RefreshCurrentStats.
void EquipSlot(CharaRecord* rec, int kind, int32_t id);          // kinds 0-4
// The old id; the slot becomes -1 and the stats are recomputed the same way.
int32_t TakeOffEquipSlot(CharaRecord* rec, int kind);            // kinds 0-4
// Plain stores and take-outs, no recomputation.
void SetSpellScrollSlot(CharaRecord* rec, int kind, int32_t value);  // kinds 16-23
int32_t TakeSpellScrollSlot(CharaRecord* rec, int kind);  // a spell slot's 0xFFFF answers -1
void SetToolSlot(CharaRecord* rec, int kind, int32_t id);        // kinds 32-39
int32_t TakeToolSlot(CharaRecord* rec, int kind);

// Exchanges the hand and the spare weapon, tells the story quests, recomputes.
void SwapWeapons(CharaRecord* rec);
// Swaps back when the spare slot holds the remembered main weapon; always
// tells the story quests and recomputes.
void RestoreMainWeapon(CharaRecord* rec);

// --- Stat derivation --------------------------------------------------------------

// The effective block: the base block with the six stat percentages of the
// worn items, then attack and defence; every value at most 999. Maximum HP,
// maximum MP, HP and MP are copied unchanged.
void RecalcCharaStats(CharaRecord* rec);
// The current block takes the effective block except the current HP and MP.
void RefreshCurrentStats(CharaRecord* rec);
// The current block takes the whole effective block.
void RestoreCharaFully(CharaRecord* rec);
// RecalcCharaStats, then RefreshCurrentStats.
void RecalcCharaKeepHpMp(CharaRecord* rec);

// Attack and defence from the effective block.
uint16_t CalcAttackPower(const CharaRecord* rec);
uint16_t CalcDefencePower(const CharaRecord* rec);
// The formulas over any stat block (the stat-raising spells pass the current
// one): per worn item its value under the requirement penalty and the level
// third, summed in 16 bits, plus strength (attack) or the level (defence),
// times (100 + the items' attack or defence percent) / 100. Hero fairies
// with a mastered weapon type in hand get 130 % attack. Results above 65535
// stay 65535.
uint16_t AttackWorker(const CharaTemplate* templ, const LeI32 equip[kEquipSlotCount],
                      const LeU16 stats[kStatBlockSize]);
uint16_t DefenceWorker(const CharaTemplate* templ, const LeI32 equip[kEquipSlotCount],
                       const LeU16 stats[kStatBlockSize]);
// Attack or defence as if the item stood in the slot of its equipment class
// (1 hand, 2-4 the armour slots); the record is not changed. For an item of
// no equipment class: attack is the effective strength, defence is
// CalcDefencePower with flag set, else the level.
uint16_t CalcAttackWith(const CharaRecord* rec, int32_t id);
uint16_t CalcDefenceWith(const CharaRecord* rec, int32_t id, int flag);

// --- Equipment questions ------------------------------------------------------------

// The Weapon.dat record of the item in slot 0-4; 0 (zeroed record) when the
// slot is empty or its id names no weapon.
int GetEquippedWeaponRecord(const LeI32 equip[kEquipSlotCount], int kind, WeaponRecord* out);
// Whether the record's kind may use the item: its weapon type is in the
// template's equip mask, the gender rule passes and the qualification holds.
int CanEquipItem(const CharaRecord* rec, int32_t id);
// Qualification kinds 0-7 of Weapon.dat; any other kind qualifies nobody.
int MeetsEquipQualification(const CharaTemplate* templ, int kind);
// The Dana kinds (the hero's people): types 213, 237-242, 247, 248, 268,
// 352, 353 and 383-386.
int IsDanaType(int type);

uint16_t SumEquipEffect(const CharaRecord* rec, int code);
int CountEquipEffect(const CharaRecord* rec, int code, int* count);
// One-line forms. The Count forms answer the number of such effects.
uint16_t SumCriticalBonus(const CharaRecord* rec);
int CountSleepWards(const CharaRecord* rec);
int CountDrunkWards(const CharaRecord* rec);
int CountPoisonWards(const CharaRecord* rec);
int CountParalysisWards(const CharaRecord* rec);
int CountStoneWards(const CharaRecord* rec);
int CountCharmWards(const CharaRecord* rec);
int CountPanicWards(const CharaRecord* rec);
uint16_t SumEvasionBonus(const CharaRecord* rec);
uint16_t SumMagicDamageCut(const CharaRecord* rec);
uint16_t SumEquipEffect1(const CharaRecord* rec);
int CountEquipEffect2(const CharaRecord* rec);
uint16_t SumEquipEffect17(const CharaRecord* rec);
int CountEquipEffect18(const CharaRecord* rec);
uint16_t SumEquipEffect23(const CharaRecord* rec);
int CountEquipEffect25(const CharaRecord* rec);
uint16_t SumEquipEffect26(const CharaRecord* rec);
uint16_t SumEquipEffect27(const CharaRecord* rec);
uint16_t SumEquipEffect28(const CharaRecord* rec);
uint16_t SumEquipEffect33(const CharaRecord* rec);

// Whether a worn item (slots 0, 2, 3, 4, where its effects apply) carries a
// built-in spell whose spell effect code is spellEffect.
int HasEquipSpellEffect(const CharaRecord* rec, int spellEffect);

// The main weapon (slot 0): type (255 without), material (0 without), bound
// spell word (0xFFFF without).
uint8_t GetWeaponType(const CharaRecord* rec);
int WeaponMaterialIs(const CharaRecord* rec, int material);
uint8_t GetWeaponMaterial(const CharaRecord* rec);
uint16_t GetWeaponWord32(const CharaRecord* rec);
// The element byte of the item in slot 2 (ShieldElementIs) or slot 3
// (ShieldElementIs2) equals e; 0 for an empty slot.
int ShieldElementIs(const CharaRecord* rec, int element);
int ShieldElementIs2(const CharaRecord* rec, int element);

// The record's type is that of roster entry 1. The scenario gives entry 1
// one of the types 214-227; with any other type there the answer is 0.
int IsEntry1Type(const CharaRecord* rec);

// One of the 21 random spells: flag 1 draws a new place (Rand() % 21);
// both forms answer the spell at the remembered place (the first before any
// draw).
uint16_t PickRandomSpellNumber(int flag);
inline constexpr int kRandomSpellCount = 21;
extern const uint16_t kRandomSpells[kRandomSpellCount];
// The remembered place, 0-20 (not saved: a new run starts at 0).
extern int gRandomSpellIndex;
