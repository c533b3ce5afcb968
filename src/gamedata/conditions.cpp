/*
 * Keeps a character record's condition word, the turn counters of its timed condition bits, its
 * three timed wards and its current HP in step, and answers the recovery, resistance and duration
 * questions the battle and world rules ask. A timed bit and its counter go together: AddCondition
 * and TickCondition change both, and TickAllConditions closes each step with UpdateDyingCondition,
 * which ChangeHp also calls, so the dying bit always follows the HP. The worn equipment is read
 * through the equipment module (ward items, regeneration items, built-in spell effects, the main
 * weapon), and the battle kind in force comes from gBattleKind.
 */
#include "gamedata/conditions.h"

#include <algorithm>

#include "battle/battle_kind.h"
#include "gamedata/equipment.h"
#include "platform/game_rand.h"

namespace {

// Per timed bit in bit order: the item effect that counts as a ward against it.
constexpr int kWardEffectOfCondition[kTimedConditionCount] = {
    EFFECT_SEAL_WARD,  EFFECT_POISON_WARD,    EFFECT_CHARM_WARD, EFFECT_DRUNK_WARD,
    EFFECT_PANIC_WARD, EFFECT_PARALYSIS_WARD, EFFECT_SLEEP_WARD, EFFECT_STONE_WARD,
};

// The spell effect codes of the wards.
constexpr int kShieldEffects[] = {41, 42, 43};
constexpr int kSpellScreenEffect = 44;
constexpr int kLevitationEffect = 39;

// The sleep counter forced in a director battle onto a record that is both dying and dead.
constexpr uint16_t kDirectorSleepTurns = 1000;
constexpr int kDyingPercent = 5;
constexpr int kRegenRollRange = 200;
constexpr int kRegenRollBonus = 10;

// Read at each call, so the rules follow the battle kind in force at that moment.
bool InDirectorBattle() { return gBattleKind.kind == kBattleKindDirector; }

// Whether the record's immunity keeps the turns of this bit from adding up.
bool ImmuneTo(const CharaRecord* rec, uint16_t bit) {
    switch (bit) {
    case COND_POISON: return rec->templ.immunity == IMMUNITY_POISON;
    case COND_DRUNK: return rec->templ.immunity == IMMUNITY_DRUNK;
    case COND_PARALYSIS: return rec->templ.immunity == IMMUNITY_PARALYSIS;
    default: return false;
    }
}

// Example: 3 of 80 gives 300 / 80 = 3, which is below the dying limit of 5.
int Percent(uint16_t value, uint16_t maximum) {
    if (value == 0) return 0;
    if (maximum == 0) return 100;
    return static_cast<int>(value) * 100 / maximum;
}

bool IsWardKind(int kind) { return kind >= 0 && kind < kWardCount; }

// Rand() % modulus, or 0 without a draw for a modulus of 0 or less.
int Draw(int modulus) { return modulus > 0 ? Rand() % modulus : 0; }

// The weapon material named by a resistance kind of 4-9 or 11; -1 for others.
int MaterialOfResistKind(int kind) {
    // A fixed translation, not a sequence: kind 9 names material 11 and kind 11 names material 6.
    switch (kind) {
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    case 7: return 4;
    case 8: return 5;
    case 9: return 11;
    case 11: return 6;
    default: return -1;
    }
}

// Whether an attack by `attacker` matches the resistance kind (and type).
int MatchesWeaponKind(const CharaRecord* attacker, int kind, int type) {
    // Type 12 is checked before the weapon, so it matches even for an unarmed attacker; every
    // material kind answers 0 without a main weapon.
    if (kind == RESIST_CHARA_TYPE) return attacker->templ.type == type ? 1 : 0;
    WeaponRecord weapon;
    if (!GetEquippedWeaponRecord(attacker->equip, SLOT_WEAPON1, &weapon)) return 0;
    if (kind == RESIST_COMMON_MATERIALS)
        return weapon.material != 1 && weapon.material != 2 && weapon.material != 6 ? 1 : 0;
    const int material = MaterialOfResistKind(kind);
    return material >= 0 && weapon.material == material ? 1 : 0;
}

int FamilyByte(const CharaRecord* attacker, const CharaRecord* target, bool bane) {
    WeaponRecord weapon;
    if (!GetEquippedWeaponRecord(attacker->equip, SLOT_WEAPON1, &weapon)) return 0;
    const int b = bane ? weapon.baneFamily : weapon.futileFamily;
    // A byte of 0 names no family. Example: b = 5 matches a target of family 4.
    return b >= 1 && b <= 16 && target->templ.family == b - 1 ? 1 : 0;
}

// One layer when the armour in the slot is of element e or of all elements
// (for e = 0 only "all" counts).
int ShieldLayer(const CharaRecord* rec, int slot, int element) {
    WeaponRecord item;
    if (!GetEquippedWeaponRecord(rec->equip, slot, &item)) return 0;
    // An all-elements item counts against every spell, even one of element 0; an item of element 0
    // never counts.
    if (item.element == ELEMENT_ALL) return 1;
    return element != 0 && item.element == element ? 1 : 0;
}

}  // namespace

// --- Conditions ---------------------------------------------------------------------

int HasCondition(uint16_t conditions, uint16_t mask) {
    // Because of the mask 0 test, HasCondition(word, COND_NORMAL) asks for a clean word and not
    // for a bit.
    if (mask == 0) return conditions == 0 ? 1 : 0;
    return conditions & mask;
}

uint16_t AddCondition(CharaRecord* rec, uint16_t bit, int turns) {
    if (bit == COND_NORMAL) {
        for (int i = 0; i < kTimedConditionCount; ++i) rec->condTurns[i] = 0;
        // Only the dying bit survives the reset, because it follows the HP and not a cure; in a
        // director battle the word goes to 0 as well.
        rec->conditions = InDirectorBattle() ? 0 : static_cast<uint16_t>(rec->conditions & COND_DYING);
        return rec->conditions;
    }
    rec->conditions = static_cast<uint16_t>(rec->conditions | bit);
    const int index = ConditionTurnIndex(bit);
    // An immune record still gets the bit; its counter stays as it was, so a bit added fresh
    // (counter 0) falls away at its next tick.
    if (index >= 0 && !ImmuneTo(rec, bit)) {
        const int total = static_cast<int>(rec->condTurns[index]) + turns;
        // Negative turns can shorten the counter. Example: 65000 + 1000 is clamped to 65535, and 5
        // - 10 to 0.
        rec->condTurns[index] = static_cast<uint16_t>(std::clamp(total, 0, 0xFFFF));
    }
    return rec->conditions;
}

void ClearCondition(CharaRecord* rec, uint16_t bit) {
    if (bit == COND_NORMAL) {
        rec->conditions = 0;
        return;
    }
    rec->conditions = static_cast<uint16_t>(rec->conditions & ~bit);
    const int index = ConditionTurnIndex(bit);
    if (index >= 0) rec->condTurns[index] = 0;
}

uint16_t GetConditionTurns(const CharaRecord* rec, uint16_t bit) {
    const int index = ConditionTurnIndex(bit);
    return index >= 0 ? static_cast<uint16_t>(rec->condTurns[index]) : 0;
}

void TickCondition(CharaRecord* rec, uint16_t bit) {
    const int index = ConditionTurnIndex(bit);
    if (index < 0) return;
    // A director battle keeps a record that is dying and dead asleep: its sleep counter is set
    // back to 1000 before each tick.
    if (InDirectorBattle() && bit == COND_SLEEP &&
        (rec->conditions & (COND_DYING | COND_DEAD)) == (COND_DYING | COND_DEAD))
        rec->condTurns[index] = kDirectorSleepTurns;
    int wards = 0;
    CountEquipEffect(rec, kWardEffectOfCondition[index], &wards);
    int turns = rec->condTurns[index];
    // Example: counter 7 with two ward items falls by 4 to 3; counter 3 with two items would reach
    // max(0, -1) = 0.
    if (turns != 0) turns = std::max(0, turns - (wards == 0 ? 1 : 2 * wards));
    rec->condTurns[index] = static_cast<uint16_t>(turns);
    // A counter that was already 0 also drops its bit here.
    if (turns == 0) rec->conditions = static_cast<uint16_t>(rec->conditions & ~bit);
}

uint16_t TickAllConditions(CharaRecord* rec) {
    for (int i = 0; i < kTimedConditionCount; ++i) TickCondition(rec, static_cast<uint16_t>(1u << i));
    UpdateDyingCondition(rec);
    return rec->conditions;
}

int UpdateDyingCondition(CharaRecord* rec) {
    // The HP of exactly 1 counts as dying whatever the maximum, e.g. 1 of 10 HP (10 percent).
    if (GetHpPercent(rec) < kDyingPercent || rec->curStats[STAT_HP] == 1) {
        rec->conditions = static_cast<uint16_t>(rec->conditions | COND_DYING);
        return 1;
    }
    rec->conditions = static_cast<uint16_t>(rec->conditions & ~COND_DYING);
    return 0;
}

int GetHpPercent(const CharaRecord* rec) { return Percent(rec->curStats[STAT_HP], rec->curStats[STAT_MAX_HP]); }
int GetMpPercent(const CharaRecord* rec) { return Percent(rec->curStats[STAT_MP], rec->curStats[STAT_MAX_MP]); }

int ChangeHp(CharaRecord* rec, int delta, int* change, int lethal) {
    const int hp = rec->curStats[STAT_HP];
    int result = 0;
    int next;
    if (delta > 0) {
        const int maximum = rec->curStats[STAT_MAX_HP];
        next = hp + delta;
        if (next > maximum) {
            next = maximum;
            result = 1;
        }
        if (change) *change = next - hp;
    } else {
        next = hp + delta;
        if (next <= 0) {
            // Example: HP 10 and delta -15 give 0, answer 1 and change 10 with lethal set; without
            // it HP stays at 1, answer 0 and change 9.
            next = lethal ? 0 : 1;
            result = lethal ? 1 : 0;
        }
        if (change) *change = std::max(0, hp - next);
    }
    rec->curStats[STAT_HP] = static_cast<uint16_t>(next);
    UpdateDyingCondition(rec);
    return result;
}

// --- Wards -----------------------------------------------------------------------

int HasWard(const CharaRecord* rec, int kind) {
    switch (kind) {
    case WARD_SHIELD:
        if (rec->wardValue[WARD_SHIELD] != 0) return 1;
        for (int effect : kShieldEffects)
            if (HasEquipSpellEffect(rec, effect)) return 1;
        return 0;
    case WARD_SPELL_SCREEN:
        // The stored value itself is answered, so callers can read the screen's strength; with
        // none stored, an item's built-in effect 44 gives 1.
        if (rec->wardValue[WARD_SPELL_SCREEN] != 0) return rec->wardValue[WARD_SPELL_SCREEN];
        return HasEquipSpellEffect(rec, kSpellScreenEffect);
    case WARD_LEVITATION:
        if (rec->wardValue[WARD_LEVITATION] != 0) return 1;
        return HasEquipSpellEffect(rec, kLevitationEffect);
    default:
        return 0;
    }
}

int IsWard0Value(const CharaRecord* rec, int value) { return rec->wardValue[WARD_SHIELD] == value ? 1 : 0; }
int IsWard1Value(const CharaRecord* rec, int value) { return rec->wardValue[WARD_SPELL_SCREEN] == value ? 1 : 0; }
int IsWard2Value(const CharaRecord* rec, int value) { return rec->wardValue[WARD_LEVITATION] == value ? 1 : 0; }

void SetWard(CharaRecord* rec, int kind, int turns, int value) {
    if (!IsWardKind(kind)) return;
    // Turns are clamped to 0-65535 while the value is cut to its low byte.
    rec->wardTurns[kind] = static_cast<uint16_t>(std::clamp(turns, 0, 0xFFFF));
    rec->wardValue[kind] = static_cast<uint8_t>(value);
}

void ClearWard(CharaRecord* rec, int kind) {
    if (!IsWardKind(kind)) return;
    rec->wardTurns[kind] = 0;
    rec->wardValue[kind] = 0;
}

void TickWards(CharaRecord* rec) {
    for (int kind = 0; kind < kWardCount; ++kind)
        if (rec->wardTurns[kind] != 0) rec->wardTurns[kind] = static_cast<uint16_t>(rec->wardTurns[kind] - 1);
    for (int kind = 0; kind < kWardCount; ++kind)
        if (rec->wardTurns[kind] == 0) ClearWard(rec, kind);
}

int CountMagicShields(const CharaRecord* rec, int element) {
    // At most three layers: two armour slots and the spell screen.
    int layers = ShieldLayer(rec, SLOT_ARMOUR_A, element) + ShieldLayer(rec, SLOT_ARMOUR_B, element);
    if (HasWard(rec, WARD_SPELL_SCREEN) || HasEquipSpellEffect(rec, kSpellScreenEffect)) ++layers;
    return layers;
}

// --- Recovery -------------------------------------------------------------------------

int RollHpRegen(const CharaRecord* rec) {
    // Example: a maximum of 40 lets the draws 0-49 pass, 50 of the 200; a maximum of 190 or more
    // passes every draw.
    return Rand() % kRegenRollRange < rec->curStats[STAT_MAX_HP] + kRegenRollBonus ? 1 : 0;
}

int RollMpRegen(const CharaRecord* rec) {
    return Rand() % kRegenRollRange < rec->curStats[STAT_MAX_MP] + kRegenRollBonus ? 1 : 0;
}

int CountHpRegenItems(const CharaRecord* rec) {
    int n = 0;
    CountEquipEffect(rec, EFFECT_HP_REGEN, &n);
    return n;
}

int CountMpRegenItems(const CharaRecord* rec) {
    int n = 0;
    CountEquipEffect(rec, EFFECT_MP_REGEN, &n);
    return n;
}

int HasBattleHpRegen(const CharaRecord* rec) { return TestCharaFlags(rec, CHARA_FLAG_HP_REGEN) ? 1 : 0; }
int HasMpRegen(const CharaRecord* rec) { return TestCharaFlags(rec, CHARA_FLAG_MP_REGEN) ? 1 : 0; }
int RollMpRegenIfFlag(const CharaRecord* rec) { return HasMpRegen(rec) ? RollMpRegen(rec) : 0; }

int HpRegenPerStep(const CharaRecord* rec) { return RollHpRegen(rec) + CountHpRegenItems(rec); }
int MpRegenPerStep(const CharaRecord* rec) { return RollMpRegenIfFlag(rec) + CountMpRegenItems(rec); }
int HpRegenPerTurn(const CharaRecord* rec) { return HasBattleHpRegen(rec) + CountHpRegenItems(rec); }
int MpRegenPerTurn(const CharaRecord* rec) { return HasMpRegen(rec) + CountMpRegenItems(rec); }
int MpRegenWhileResting(const CharaRecord* rec) { return RollMpRegen(rec) + CountMpRegenItems(rec); }

// --- Damage questions ---------------------------------------------------------------

int WeaponBanesFamily(const CharaRecord* attacker, const CharaRecord* target) {
    return FamilyByte(attacker, target, true);
}

int WeaponFailsFamily(const CharaRecord* attacker, const CharaRecord* target) {
    return FamilyByte(attacker, target, false);
}

int ResistsWeapon(const CharaRecord* attacker, const CharaRecord* target) {
    return MatchesWeaponKind(attacker, target->templ.resistKind, target->templ.resistType);
}

int IsWeakToWeapon(const CharaRecord* attacker, const CharaRecord* target) {
    return MatchesWeaponKind(attacker, target->templ.weakKind, target->templ.weakType);
}

int ResistsElement(const CharaRecord* rec, int element) {
    const int kind = rec->templ.resistKind;
    return kind >= RESIST_FIRE && kind <= RESIST_LIGHTNING && kind == element ? 1 : 0;
}

int IsWeakToElement(const CharaRecord* rec, int element) {
    const int kind = rec->templ.weakKind;
    return kind >= RESIST_FIRE && kind <= RESIST_LIGHTNING && kind == element ? 1 : 0;
}

// --- Small rolls ------------------------------------------------------------------------

uint16_t RollEffectDuration(int base, int casterLevel, int targetLevel) {
    const int gap = casterLevel - targetLevel;
    int turns;
    // The close gaps draw a second time only when the first draw was above 3.
    auto withBonus = [&](int start) {
        const int first = Draw(base);
        int total = start + first;
        if (first > 3) total += Draw(base);
        return total;
    };
    if (gap < -2) {
        turns = base;
    } else if (gap == -2) {
        turns = base + Draw(base);
    } else if (gap == -1) {
        turns = withBonus(base);
    } else if (gap == 0) {
        // Two independent draws: with base 4 the result runs 4 to 10.
        turns = base + Draw(base);
        turns += Draw(base);
    } else if (gap == 1) {
        turns = withBonus(2 * base);
    } else if (gap == 2) {
        turns = 2 * base + Draw(base);
        turns += Draw(base);
    } else {
        // Gaps of 3 or more give 3 * base plus one draw.
        turns = 3 * base + Draw(base);
    }
    return static_cast<uint16_t>(std::clamp(turns, 0, 0xFFFF));
}

int RollHalfToDouble(int n) {
    // Example: n = 5 draws 1-10, and any draw below 3 is raised to 3.
    const int turns = Draw(2 * n) + 1;
    return std::max(turns, (n + 1) / 2);
}

int DrinkDrunkTurns(int drinks) { return drinks * 4; }

int CalcDepthVsStrength(int a, int b) {
    // Both values are cut to 16 bits first. Example: a = 5, b = 50 gives 70 - 50 + 1 = 21; a = 3,
    // b = 50 gives 1, since 42 < 50.
    const uint16_t depth = static_cast<uint16_t>(a * 14);
    const uint16_t strength = static_cast<uint16_t>(b);
    if (depth < strength) return 1;
    return depth - strength + 1;
}
