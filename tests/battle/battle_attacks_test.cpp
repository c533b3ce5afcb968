// Attacks: the damage of a blow against hand-worked cases, criticals, the
// morale and difficulty terms, the range penalty, elemental protection, and
// what a blow between friends costs.
#include "battle/battle_attacks.h"
#include "battle_fixture.h"

namespace {

class BattleAttacksTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        Member(0);
        Member(1);
        Group({100});
        SetUpUnits();
        // The attacker: attack 100, morale 100; the target: defence 30 at
        // level 10, so D = 40. No arms, no traits.
        SetStat(0, STAT_ATTACK, 100);
        UnitChara(0)->morale = 100;
        SetStat(5, STAT_DEFENCE, 30);
        UnitChara(5)->templ.level = 10;
        UnitChara(5)->templ.family = FAMILY_HUMANOID;
        UnitChara(5)->templ.resistKind = UnitChara(5)->templ.weakKind = 0;
        Unit(5).shownCommand = CMD_AUTO;
    }
};

// Seed 7 gives the draws 61, 17422, 15215 (state * 214013 + 2531011, bits
// 16-30), worked out by hand.
TEST_F(BattleAttacksTest, ABlowsDamageFollowsItsFormula) {
    struct Case {
        const char* what;
        int attack, morale, difficulty, critical, damage;
    } cases[] = {
        // r = 61 % 15 = 1, t = 17422 % 40 + 80 = 102, e = 40 / 20 = 2:
        // 102 * 25 / 100 + 1 * 60 / 100 - 15215 % 3 - 2 = 25 + 0 - 2 - 2.
        {"plain", 100, 100, 2, 0, 21},
        // r = 61 % 40 = 21, t = 17422 % 60 + 100 = 122: 30 + 12 - 2 - 2.
        {"difficulty 3", 100, 100, 3, 0, 38},
        // Morale above 150: attack 120; 102 * 30 / 100 + 1 * 80 / 100 - 4.
        {"high morale", 100, 151, 2, 0, 26},
        // Morale 50 or less: attack 80; 102 * 20 / 100 + 1 * 40 / 100 - 4.
        {"low morale", 100, 50, 2, 0, 16},
        // A critical: (61 % 51 + 150) * (140 - 40) / 100.
        {"critical", 140, 100, 2, 1, 160},
        // A critical with A - D of 2 or less does 2.
        {"weak critical", 42, 100, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SetStat(0, STAT_ATTACK, c.attack);
        UnitChara(0)->morale = static_cast<uint8_t>(c.morale);
        gSlotDirectory[0].difficulty = static_cast<uint8_t>(c.difficulty);
        SRand(7);
        EXPECT_EQ(CloseDamage(0, 5, c.critical), c.damage) << c.what;
    }
}

TEST_F(BattleAttacksTest, ACriticalRaisesTheStrikersMoraleAndLowersTheTargets) {
    SetStat(0, STAT_ATTACK, 140);
    UnitChara(5)->morale = 100;
    CloseDamage(0, 5, 1);
    EXPECT_EQ(UnitChara(0)->morale, 105);
    EXPECT_EQ(UnitChara(5)->morale, 95);
}

TEST_F(BattleAttacksTest, RangeCostsOnePercentAStepBeyondTheFirst) {
    Stand(0, 0, 0);
    struct Case {
        int col, row, damage;
    } cases[] = {{1, 0, 100}, {2, 0, 99}, {11, 0, 90}, {15, 15, 71}};
    for (const Case& c : cases) {
        Stand(5, c.col, c.row);
        EXPECT_EQ(ApplyRangePenalty(0, 5, 100), c.damage) << c.col << "," << c.row;
    }
}

TEST_F(BattleAttacksTest, FireIsCutByATwoThirdsPerProtectionAndByTheFireShield) {
    // Breath variant 0 (fire), not critical, attack 100, morale 100:
    // 61 % (300 / 20 + 1) + (100 * 100 / 20) / 100 + 1 = 13 + 5 + 1 = 19.
    SRand(7);
    EXPECT_EQ(SpecialDamage(0, 5, 0, 0), 19);
    // A fire resistance (one protection), then the shield ward of value 41.
    UnitChara(5)->templ.resistKind = 1;
    SetWard(UnitChara(5), WARD_SHIELD, 5, 41);
    SRand(7);
    EXPECT_EQ(SpecialDamage(0, 5, 0, 0), 8);  // 19 * 2 / 3 = 12, 12 * 2 / 3 = 8
}

TEST_F(BattleAttacksTest, ASleeperIsAlwaysHitAndTheMarkedCellNever) {
    SetStat(0, STAT_DEXTERITY, 0);
    SetStat(5, STAT_AGILITY, 900);
    AddCondition(UnitChara(5), COND_SLEEP, 5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(DexterityTest(0, 5), 1);
    Stand(5, 4, 4);
    SetFieldMarker(1, 4 * 16 + 4);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(DexterityTest(0, 5), 0);
}

TEST_F(BattleAttacksTest, ABlowBetweenFriendsCostsTheTargetsAffinity) {
    // Member 0 strikes member 1 on its own side (a sleeper, so the blow
    // lands): 1's affinity toward 0 falls by 3 and rises by the 1 every
    // other member gives an attacker.
    const int before = GetRosterAffinity(1, 0);
    Stand(0, 5, 5);
    Stand(1, 6, 5);
    SetStat(1, STAT_HP, 999);
    SetStat(1, STAT_MAX_HP, 999);
    AddCondition(UnitChara(1), COND_SLEEP, 5);
    Unit(0).target = 1;
    ASSERT_EQ(ChooseUnitAction(0), 1);
    ResolveAttack(0);
    EXPECT_EQ(GetRosterAffinity(1, 0), before - 3 + 1);
}

}  // namespace
