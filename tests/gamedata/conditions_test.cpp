/*
 * Checks the character condition rules: timed condition bits with turn counters, HP and MP
 * percentages with the dying rule, wards, regeneration rolls, weapon and element matching, and
 * small random duration rolls. Each test builds records through the EquipmentWorld fixture or
 * WithHp and then calls the rule functions directly. Tests that count random draws compare the
 * generator state before and after a call with DrawsSince. Where a roll's exact value is expected,
 * a separate GameRand seeded the same way as SRand recomputes the draw. gBattleKind is global
 * state that some tests write before building records.
 */
#include "gamedata/conditions.h"

#include <gtest/gtest.h>

#include "gamedata/equipment_fixture.h"

namespace {

using Conditions = EquipmentWorld;

// Builds a bare record with only current and maximum HP set, and every equipment slot set to
// kEmptySlot, so equipment-based rules find no items. For example, WithHp(4, 100) gives a record
// at 4 percent HP.
CharaRecord WithHp(int hp, int maximum) {
    CharaRecord rec{};
    rec.curStats[STAT_HP] = static_cast<uint16_t>(hp);
    rec.curStats[STAT_MAX_HP] = static_cast<uint16_t>(maximum);
    for (int i = 0; i < kEquipSlotCount; ++i) rec.equip[i] = kEmptySlot;
    return rec;
}

// --- Adding, clearing and ticking ----------------------------------------------------

TEST_F(Conditions, ImmunityLetsTheBitInButAddsNoTurns) {
    // For each case, the expected counter is 0 when the immunity matches the bit, and 3 + 4 = 7
    // otherwise, because turns accumulate over the two additions.
    struct Case {
        int immunity;
        uint16_t bit;
        int turns;  // after two additions of 3 and 4
    };
    const Case cases[] = {
        {IMMUNITY_POISON, COND_POISON, 0},       {IMMUNITY_DRUNK, COND_DRUNK, 0},
        {IMMUNITY_PARALYSIS, COND_PARALYSIS, 0}, {IMMUNITY_POISON, COND_DRUNK, 7},
        {IMMUNITY_NONE, COND_POISON, 7},         {IMMUNITY_PARALYSIS, COND_SLEEP, 7},
    };
    for (const Case& c : cases) {
        CharaRecord rec = WithHp(100, 100);
        rec.templ.immunity = static_cast<uint8_t>(c.immunity);
        AddCondition(&rec, c.bit, 3);
        // AddCondition returns the bit even for an immune character, so the bit is set but carries
        // no turns.
        EXPECT_EQ(AddCondition(&rec, c.bit, 4), c.bit);
        EXPECT_EQ(GetConditionTurns(&rec, c.bit), c.turns) << c.immunity << " " << c.bit;
        // With no turns left, the tick removes the bit. With 7 turns it stays set.
        TickCondition(&rec, c.bit);
        // An immune character's fresh condition ends at the next tick.
        EXPECT_EQ(HasCondition(rec.conditions, c.bit) != 0, c.turns != 0);
    }
}

TEST_F(Conditions, MasksDyingAndDeadAddNoTurnsAndCountersSaturate) {
    CharaRecord rec = WithHp(100, 100);
    // A mask of two bits sets both bits but stores no turns for either. So do COND_DEAD below and,
    // by the test name, dying.
    EXPECT_EQ(AddCondition(&rec, COND_POISON | COND_SLEEP, 9), COND_POISON | COND_SLEEP);
    EXPECT_EQ(GetConditionTurns(&rec, COND_POISON), 0);
    EXPECT_EQ(GetConditionTurns(&rec, COND_SLEEP), 0);
    AddCondition(&rec, COND_DEAD, 9);
    EXPECT_EQ(GetConditionTurns(&rec, COND_DEAD), 0);
    // 65000 + 65000 exceeds 16 bits, and the counter stops at 0xFFFF instead of wrapping.
    AddCondition(&rec, COND_STONE, 65000);
    AddCondition(&rec, COND_STONE, 65000);
    EXPECT_EQ(GetConditionTurns(&rec, COND_STONE), 0xFFFF);

    ClearCondition(&rec, COND_STONE);
    EXPECT_EQ(HasCondition(rec.conditions, COND_STONE), 0);
    EXPECT_EQ(GetConditionTurns(&rec, COND_STONE), 0);
    // Clearing COND_NORMAL empties the whole word, and HasCondition then answers 1 for a mask of
    // 0.
    ClearCondition(&rec, COND_NORMAL);
    EXPECT_EQ(HasCondition(rec.conditions, 0), 1);
}

TEST_F(Conditions, AddingNormalKeepsOnlyDyingOutsideTheDirectorsScenes) {
    // Adding COND_NORMAL wipes every bit and timed counter. Only under kBattleKindDirector is
    // dying also dropped, so the word there is 0 rather than COND_DYING.
    for (int kind : {0, 1, static_cast<int>(kBattleKindDirector)}) {
        gBattleKind.kind = static_cast<uint8_t>(kind);
        CharaRecord rec = WithHp(100, 100);
        AddCondition(&rec, COND_SLEEP, 5);
        AddCondition(&rec, COND_SEAL, 2);
        rec.conditions = static_cast<uint16_t>(rec.conditions | COND_DYING | COND_DEAD);
        const uint16_t word = AddCondition(&rec, COND_NORMAL, 0);
        EXPECT_EQ(word, kind == kBattleKindDirector ? 0 : COND_DYING) << kind;
        EXPECT_EQ(rec.conditions, word);
        EXPECT_EQ(GetConditionTurns(&rec, COND_SLEEP), 0);
        EXPECT_EQ(GetConditionTurns(&rec, COND_SEAL), 0);
    }
}

TEST_F(Conditions, WornWardsSpeedTheRecovery) {
    struct Case {
        int wards;
        int turns;  // the sleep counter after one tick from 5
    };
    // One tick from 5 leaves 4 with no wards, 3 with one, 1 with two, and 0 with three, which ends
    // the sleep.
    for (const Case& c : {Case{0, 4}, Case{1, 3}, Case{2, 1}, Case{3, 0}}) {
        CharaRecord rec = EquipmentWorld::Chara(10);
        // Sleep wards on the worn slots, and one on the spare that never counts.
        const int worn[] = {SLOT_ARMOUR_A, SLOT_ARMOUR_B, SLOT_ARMOUR_C};
        for (int i = 0; i < c.wards; ++i)
            EquipSlot(&rec, worn[i], Item({.type = WEAPON_TYPE_ARMOUR + i, .effects = {{19, 1}}}));
        // The same effect on SLOT_WEAPON2 must not change the result, so each case still matches
        // the count of worn wards alone.
        EquipSlot(&rec, SLOT_WEAPON2, Item({.effects = {{19, 1}}}));
        AddCondition(&rec, COND_SLEEP, 5);
        TickCondition(&rec, COND_SLEEP);
        EXPECT_EQ(GetConditionTurns(&rec, COND_SLEEP), c.turns) << c.wards;
        EXPECT_EQ(HasCondition(rec.conditions, COND_SLEEP) != 0, c.turns != 0) << c.wards;
    }
}

TEST_F(Conditions, TicksEndConditionsAndUpdateDying) {
    // 3 of 100 HP is 3 percent, below the dying limit, so every full tick reports COND_DYING.
    CharaRecord rec = WithHp(3, 100);
    AddCondition(&rec, COND_POISON, 1);
    AddCondition(&rec, COND_PANIC, 2);
    rec.conditions = static_cast<uint16_t>(rec.conditions | COND_CHARM);  // a bit with no turns left
    // The first tick ends the poison at 1 turn and drops the charm, which has no turns. Panic goes
    // from 2 to 1, and the tick returns the new word.
    EXPECT_EQ(TickAllConditions(&rec), COND_PANIC | COND_DYING);
    EXPECT_EQ(TickAllConditions(&rec), COND_DYING);
    TickCondition(&rec, COND_DYING);  // not a timed bit: nothing happens
    EXPECT_EQ(rec.conditions, COND_DYING);
}

TEST_F(Conditions, TheDirectorKeepsTheDeadAsleep) {
    // Under the director kind, a sleeping character who is both dying and dead has the sleep
    // counter set to 999 instead of counted down.
    gBattleKind.kind = kBattleKindDirector;
    CharaRecord rec = WithHp(0, 100);
    rec.conditions = COND_DYING | COND_DEAD | COND_SLEEP;
    TickCondition(&rec, COND_SLEEP);
    EXPECT_EQ(GetConditionTurns(&rec, COND_SLEEP), 999);
    EXPECT_NE(HasCondition(rec.conditions, COND_SLEEP), 0);

    rec.conditions = COND_DYING | COND_SLEEP;  // only dying: an ordinary tick
    // Index 6 of condTurns is the counter that GetConditionTurns reads for COND_SLEEP, as the
    // read-back of 1 after one tick from 2 shows.
    rec.condTurns[6] = 2;
    TickCondition(&rec, COND_SLEEP);
    EXPECT_EQ(GetConditionTurns(&rec, COND_SLEEP), 1);

    gBattleKind.kind = 0;
    rec.conditions = COND_DYING | COND_DEAD | COND_SLEEP;
    rec.condTurns[6] = 2;
    TickCondition(&rec, COND_SLEEP);
    EXPECT_EQ(GetConditionTurns(&rec, COND_SLEEP), 1);
}

// --- HP ---------------------------------------------------------------------------------

TEST_F(Conditions, DyingBelowFivePercentOrAtOneHp) {
    struct Case {
        int hp;
        int maximum;
        int percent;
        int dying;
    };
    // A record is dying at under 5 percent or at exactly 1 HP. For example, 1/10 is 10 percent but
    // still dying. A zero maximum gives 100 percent when HP is above 0, and 0 percent at 0 HP.
    const Case cases[] = {
        {4, 100, 4, 1}, {5, 100, 5, 0}, {1, 10, 10, 1}, {0, 100, 0, 1},
        {2, 10, 20, 0}, {0, 0, 0, 1},   {5, 0, 100, 0},  // no maximum: no division
    };
    for (const Case& c : cases) {
        CharaRecord rec = WithHp(c.hp, c.maximum);
        // Each record starts in the opposite state, so the test proves that UpdateDyingCondition
        // both sets and clears the bit.
        rec.conditions = c.dying ? 0 : COND_DYING;  // the rule sets and clears
        EXPECT_EQ(GetHpPercent(&rec), c.percent) << c.hp << "/" << c.maximum;
        EXPECT_EQ(UpdateDyingCondition(&rec), c.dying) << c.hp << "/" << c.maximum;
        EXPECT_EQ(HasCondition(rec.conditions, COND_DYING) != 0, c.dying != 0);
    }
    CharaRecord rec{};
    rec.curStats[STAT_MP] = 30;
    rec.curStats[STAT_MAX_MP] = 40;
    // 30 of 40 MP is 75 percent.
    EXPECT_EQ(GetMpPercent(&rec), 75);
}

TEST_F(Conditions, ChangeHpCapsHealingAndSparesOrKills) {
    struct Case {
        int hp;
        int delta;
        int lethal;
        int result;
        int after;
        int change;
        int dying;
    };
    // The result is 1 on a kill or when healing hits the cap. The change is the amount actually
    // applied: 30 - 50 without lethal stops at 1 HP, a change of 29, and 80 + 50 stops at 100, a
    // change of 20.
    const Case cases[] = {
        {30, -50, 0, 0, 1, 29, 1},   // spared at 1 HP
        {30, -50, 1, 1, 0, 30, 1},   // killed
        {30, -30, 1, 1, 0, 30, 1},   // exactly to 0 is a kill
        {30, -10, 1, 0, 20, 10, 0},
        {80, 50, 0, 1, 100, 20, 0},  // capped at the maximum
        {80, 5, 0, 0, 85, 5, 0},
        {4, 0, 1, 0, 4, 0, 1},       // no change still updates dying
    };
    for (const Case& c : cases) {
        CharaRecord rec = WithHp(c.hp, 100);
        // change starts at -1 so that the test shows ChangeHp always writes it, even for a zero
        // delta.
        int change = -1;
        EXPECT_EQ(ChangeHp(&rec, c.delta, &change, c.lethal), c.result) << c.hp << " " << c.delta;
        EXPECT_EQ(rec.curStats[STAT_HP], c.after) << c.hp << " " << c.delta;
        EXPECT_EQ(change, c.change) << c.hp << " " << c.delta;
        EXPECT_EQ(HasCondition(rec.conditions, COND_DYING) != 0, c.dying != 0) << c.hp << " " << c.delta;
    }
    CharaRecord rec = WithHp(10, 100);
    EXPECT_EQ(ChangeHp(&rec, -3, nullptr, 1), 0);  // the change is optional
}

// --- Wards -------------------------------------------------------------------------------

TEST_F(Conditions, WardsTickDownAndClearWithTheirValue) {
    CharaRecord rec = EquipmentWorld::Chara(10);
    // A ward set with zero turns still counts until the next TickWards, which clears it together
    // with its value.
    SetWard(&rec, WARD_SHIELD, 0, 41);  // a value with no turns
    SetWard(&rec, WARD_SPELL_SCREEN, 2, 44);
    EXPECT_EQ(HasWard(&rec, WARD_SHIELD), 1);
    // HasWard answers 1 for the shield but the stored value for the spell screen.
    EXPECT_EQ(HasWard(&rec, WARD_SPELL_SCREEN), 44);  // the screen answers its value
    EXPECT_EQ(IsWard0Value(&rec, 41), 1);
    EXPECT_EQ(IsWard1Value(&rec, 44), 1);

    TickWards(&rec);
    EXPECT_EQ(HasWard(&rec, WARD_SHIELD), 0);
    EXPECT_EQ(IsWard0Value(&rec, 41), 0);
    EXPECT_EQ(rec.wardTurns[WARD_SPELL_SCREEN], 1);
    TickWards(&rec);
    EXPECT_EQ(HasWard(&rec, WARD_SPELL_SCREEN), 0);
    EXPECT_EQ(rec.wardValue[WARD_SPELL_SCREEN], 0);

    SetWard(&rec, 3, 5, 39);  // not a ward kind: nothing
    EXPECT_EQ(HasWard(&rec, 3), 0);
    ClearWard(&rec, -1);
}

TEST_F(Conditions, BuiltInSpellsActAsWards) {
    CharaRecord rec = EquipmentWorld::Chara(10);
    // Spells built into worn gear make HasWard answer 1 for levitation and the shield without any
    // timed ward set. The spell screen stays 0.
    EquipSlot(&rec, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = {{24, Spell(130, 39)}, {24, Spell(131, 43)}}}));
    EXPECT_EQ(HasWard(&rec, WARD_LEVITATION), 1);
    EXPECT_EQ(HasWard(&rec, WARD_SHIELD), 1);
    EXPECT_EQ(HasWard(&rec, WARD_SPELL_SCREEN), 0);
    EXPECT_EQ(IsWard2Value(&rec, 39), 0);  // the value asks only the timed ward
}

TEST_F(Conditions, MagicShieldsCountArmourOfTheElementAndTheScreen) {
    CharaRecord rec = EquipmentWorld::Chara(10);
    EquipSlot(&rec, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .element = ELEMENT_FIRE}));
    EquipSlot(&rec, SLOT_ARMOUR_B, Item({.type = WEAPON_TYPE_SHIELD, .element = ELEMENT_ALL}));
    // The fire armour and the all-element shield each count once against fire: 1 + 1 = 2.
    EXPECT_EQ(CountMagicShields(&rec, ELEMENT_FIRE), 2);
    SetWard(&rec, WARD_SPELL_SCREEN, 3, 44);
    // An active spell screen adds one more, from 2 to 3.
    EXPECT_EQ(CountMagicShields(&rec, ELEMENT_FIRE), 3);
    EXPECT_EQ(CountMagicShields(&rec, ELEMENT_COLD), 2);
    EXPECT_EQ(CountMagicShields(&rec, ELEMENT_NONE), 2);  // only the all-element armour
    ClearWard(&rec, WARD_SPELL_SCREEN);
    // After the timed screen is cleared, the spell built into the gear brings the fire count back
    // to 3.
    EquipSlot(&rec, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = {{24, Spell(132, 44)}}}));
    EXPECT_EQ(CountMagicShields(&rec, ELEMENT_FIRE), 3);
}

// --- Recovery -----------------------------------------------------------------------------

TEST_F(Conditions, RegenerationDrawsOnlyWhereTheRulesSay) {
    // The rolls in these cases must always succeed, so each value is decided by the flags and the
    // worn effects, not by chance.
    CharaRecord rec = EquipmentWorld::Chara(10, 190);  // 190 + 10 beats every draw
    EquipSlot(&rec, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .effects = {{3, 1}, {3, 1}, {4, 1}}}));
    // The spare slot's effects must not be counted in any case's value.
    EquipSlot(&rec, SLOT_WEAPON2, Item({.effects = {{3, 1}, {4, 1}}}));  // the spare: ignored
    struct Case {
        int flags;
        int (*rule)(const CharaRecord*);
        int value;
        int draws;
    };
    const Case cases[] = {
        {0, HpRegenPerStep, 1 + 2, 1},
        {0, MpRegenPerStep, 0 + 1, 0},
        {CHARA_FLAG_MP_REGEN, MpRegenPerStep, 1 + 1, 1},
        {0, RollMpRegenIfFlag, 0, 0},
        {CHARA_FLAG_MP_REGEN, RollMpRegenIfFlag, 1, 1},
        {0, HpRegenPerTurn, 0 + 2, 0},
        {CHARA_FLAG_HP_REGEN, HpRegenPerTurn, 1 + 2, 0},
        {CHARA_FLAG_MP_REGEN, MpRegenPerTurn, 1 + 1, 0},
        {0, MpRegenWhileResting, 1 + 1, 1},
    };
    for (const Case& c : cases) {
        rec.templ.flags = static_cast<uint8_t>(c.flags);
        // Each case records the generator state, so the test checks how many draws a rule makes as
        // well as its result. Some rules draw only when their flag is set.
        const uint32_t before = gGameRand.State();
        EXPECT_EQ(c.rule(&rec), c.value) << &c - cases;
        EXPECT_EQ(DrawsSince(before), c.draws) << &c - cases;
    }
}

TEST_F(Conditions, RegenRollComparesWithTheMaximumPlusTen) {
    CharaRecord rec = EquipmentWorld::Chara(10, 0);
    for (int seed = 1; seed <= 50; ++seed) {
        SRand(static_cast<uint32_t>(seed));
        GameRand expected(static_cast<uint32_t>(seed));
        // The expected success is a draw mod 200 below 10, recomputed with a second generator from
        // the same seed.
        EXPECT_EQ(RollHpRegen(&rec), expected.Next() % 200 < 10 ? 1 : 0) << seed;
    }
}

// --- Damage questions -------------------------------------------------------------------------

TEST_F(Conditions, WeaponsAgainstFamiliesMaterialsAndTypes) {
    CharaRecord attacker = EquipmentWorld::Chara(10);
    attacker.templ.type = 77;
    CharaRecord target = EquipmentWorld::Chara(10);
    EXPECT_EQ(WeaponBanesFamily(&attacker, &target), 0);  // no weapon
    target.templ.resistKind = RESIST_CHARA_TYPE;
    target.templ.resistType = 77;
    EXPECT_EQ(ResistsWeapon(&attacker, &target), 1);  // by type, weapon or not

    const int32_t weapon = Item({});
    EquipSlot(&attacker, SLOT_WEAPON1, weapon);
    RecordOf(weapon).baneFamily = 16;
    RecordOf(weapon).futileFamily = 9;
    target.templ.family = FAMILY_SMALL_FAIRY;
    EXPECT_EQ(WeaponBanesFamily(&attacker, &target), 1);
    EXPECT_EQ(WeaponFailsFamily(&attacker, &target), 0);
    target.templ.family = FAMILY_UNDEAD;
    EXPECT_EQ(WeaponFailsFamily(&attacker, &target), 1);
    RecordOf(weapon).futileFamily = 0;  // no family
    target.templ.family = 0;
    EXPECT_EQ(WeaponFailsFamily(&attacker, &target), 0);

    struct Case {
        int kind;
        int material;
        int matches;
    };
    // Each kind is compared with the weapon material. Kinds 4 to 9 and 11 match one material each.
    // Kind 10 matches material 3 but not 1, 2 or 6. Kinds 0, 1 and 12 match nothing tried.
    const Case cases[] = {
        {4, 1, 1},  {5, 2, 1},  {6, 3, 1},  {7, 4, 1},  {8, 5, 1}, {9, 11, 1}, {11, 6, 1},
        {4, 2, 0},  {9, 9, 0},  {10, 3, 1}, {10, 1, 0}, {10, 2, 0}, {10, 6, 0}, {12, 1, 0},
        {1, 1, 0},  {0, 0, 0},
    };
    for (const Case& c : cases) {
        RecordOf(weapon).material = static_cast<uint8_t>(c.material);
        target.templ.resistKind = static_cast<uint8_t>(c.kind);
        target.templ.weakKind = static_cast<uint8_t>(c.kind);
        target.templ.resistType = 5;
        target.templ.weakType = 5;
        // Resistance and weakness use the same kind table, so both answers agree in every case.
        EXPECT_EQ(ResistsWeapon(&attacker, &target), c.matches) << c.kind << " " << c.material;
        EXPECT_EQ(IsWeakToWeapon(&attacker, &target), c.matches) << c.kind << " " << c.material;
    }
}

TEST_F(Conditions, OnlyTheThreeElementsAreResisted) {
    CharaRecord rec{};
    for (int kind = 0; kind <= 12; ++kind) {
        rec.templ.resistKind = static_cast<uint8_t>(kind);
        rec.templ.weakKind = static_cast<uint8_t>(kind);
        for (int element = 0; element <= 4; ++element) {
            // Only kinds 1 to 3 match elements, and only the element equal to the kind. Kinds
            // above 3 never match here.
            const int expected = kind >= 1 && kind <= 3 && kind == element ? 1 : 0;
            EXPECT_EQ(ResistsElement(&rec, element), expected) << kind << " " << element;
            EXPECT_EQ(IsWeakToElement(&rec, element), expected) << kind << " " << element;
        }
    }
}

// --- Small rolls ---------------------------------------------------------------------------------

TEST_F(Conditions, EffectDurationGrowsWithTheLevelGap) {
    SRand(99);
    uint32_t before = gGameRand.State();
    // A level gap of -10 returns the base of 5 unchanged, with no draw.
    EXPECT_EQ(RollEffectDuration(5, 10, 20), 5);
    EXPECT_EQ(DrawsSince(before), 0);

    struct Gap {
        int gap;
        int low;
        int high;  // with base 5
        int minDraws;
        int maxDraws;
    };
    // With base 5, gaps of -3 or less return 5 without drawing. Gaps from -2 to 2 add one or two
    // draws. Gaps of 3 and more give 15 to 19 with one draw.
    const Gap gaps[] = {
        {-3, 5, 5, 0, 0},  {-2, 5, 9, 1, 1},   {-1, 5, 13, 1, 2}, {0, 5, 13, 2, 2},
        {1, 10, 18, 1, 2}, {2, 10, 18, 2, 2},  {3, 15, 19, 1, 1}, {40, 15, 19, 1, 1},
    };
    for (const Gap& g : gaps) {
        for (int seed = 1; seed <= 100; ++seed) {
            SRand(static_cast<uint32_t>(seed));
            before = gGameRand.State();
            GameRand peek(before);
            // A copy of the generator at the same state predicts the first draw mod 5, which
            // decides whether a gap of 1 or -1 draws a second time.
            const int first = peek.Next() % 5;
            const int turns = RollEffectDuration(5, 20 + g.gap, 20);
            const int draws = DrawsSince(before);
            EXPECT_GE(turns, g.low) << g.gap << " seed " << seed;
            EXPECT_LE(turns, g.high) << g.gap << " seed " << seed;
            EXPECT_GE(draws, g.minDraws) << g.gap;
            EXPECT_LE(draws, g.maxDraws) << g.gap;
            // The close gaps draw again only after a first draw above 3.
            if (g.gap == -1 || g.gap == 1) {
                EXPECT_EQ(draws, first > 3 ? 2 : 1) << g.gap << " seed " << seed;
            }
        }
    }
}

TEST_F(Conditions, AZeroBaseDrawsNothing) {
    for (int gap : {-3, -2, -1, 0, 1, 2, 3}) {
        const uint32_t before = gGameRand.State();
        // A zero base returns 0 for every gap without touching the generator.
        EXPECT_EQ(RollEffectDuration(0, 10 + gap, 10), 0) << gap;
        EXPECT_EQ(DrawsSince(before), 0) << gap;
    }
    const uint32_t before = gGameRand.State();
    // RollHalfToDouble(0) returns 1 without a draw.
    EXPECT_EQ(RollHalfToDouble(0), 1);
    EXPECT_EQ(DrawsSince(before), 0);
}

TEST_F(Conditions, HalfToDoubleStaysBetweenTheHalfAndTheDouble) {
    for (int n : {1, 4, 5, 30}) {
        for (int seed = 1; seed <= 60; ++seed) {
            SRand(static_cast<uint32_t>(seed));
            GameRand expected(static_cast<uint32_t>(seed));
            // The raw roll is 1 to 2n, then raised to the half, rounded up. For n = 5, a raw 2
            // becomes 3, while a raw 7 stays 7.
            const int raw = expected.Next() % (2 * n) + 1;
            const int turns = RollHalfToDouble(n);
            EXPECT_EQ(turns, raw < (n + 1) / 2 ? (n + 1) / 2 : raw) << n << " seed " << seed;
            EXPECT_GE(turns, (n + 1) / 2);
            EXPECT_LE(turns, 2 * n);
        }
    }
}

TEST_F(Conditions, DrinksAndDepth) {
    // Depth is scaled by 14 and compared with the strength. Below the strength the result is 1,
    // otherwise the excess plus 1.
    EXPECT_EQ(DrinkDrunkTurns(3), 12);
    EXPECT_EQ(CalcDepthVsStrength(3, 50), 1);   // 42 < 50
    EXPECT_EQ(CalcDepthVsStrength(5, 70), 1);   // 70 = 70: 70 - 70 + 1
    EXPECT_EQ(CalcDepthVsStrength(5, 50), 21);
    // 5000 times 14 is 70000, which wraps to 4464 in 16 bits, giving 4465.
    EXPECT_EQ(CalcDepthVsStrength(5000, 0), 70000 % 65536 + 1);  // compared in 16 bits
}

}  // namespace
