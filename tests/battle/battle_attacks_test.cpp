// Attacks: the damage of a blow against hand-worked cases, criticals, the
// morale and difficulty terms, the range penalty, elemental protection, the
// hit tests' draws and their special targets, the critical roll of each
// origin, the choice of an attack, and what a blow between friends costs.
#include "battle/battle_attacks.h"
#include "battle/battle_grid.h"
#include "battle_fixture.h"

namespace {

// How many draws of the game's stream were taken since it was seeded.
int DrawsSince(uint32_t seed) {
    GameRand probe(seed);
    for (int n = 0; n < 64; ++n) {
        if (probe.State() == gGameRand.State()) return n;
        probe.Next();
    }
    return -1;
}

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

    // A plain weapon of the type (none of the special materials) in the
    // unit's main hand.
    static void Arm(int u, int type) {
        for (int n = 0; n < gWeaponTable.count; ++n) {
            const WeaponRecord& w = gWeaponTable.records[n];
            if (w.type == type && w.material < 7) {
                EquipSlot(UnitChara(u), SLOT_WEAPON1, CreateItemInstance(ITEM_KIND_WEAPON, n, 32, 0));
                return;
            }
        }
        ADD_FAILURE() << "no plain weapon of type " << type;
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

// Seed 7 gives 61, 17422, 15215; seed 19 gives 100, 15331, 209; seed 37
// gives 159; seed 49 gives 198; seed 80 gives 299. A is the attacker's
// dexterity + level, T the target's agility + level (both at level 10).
TEST_F(BattleAttacksTest, TheDexterityTestDrawsInItsOrderForEachKindOfTarget) {
    GetRosterChara(1)->templ.type = 214;  // roster character 1 of a family the test knows
    enum Kind { PLAIN, FAIRY, ENTRY1, TYPE249, TYPE380 };
    struct Case {
        const char* what;
        Kind kind;
        int a, t;
        uint32_t seed;
        int hit, draws;
    } cases[] = {
        // The target's draw first: 61 % 50 = 11, then 17422 % 50 = 22 > 11.
        {"plain", PLAIN, 50, 50, 7, 1, 2},
        // The attacker's first, halved: 61 % 100 = 61, 61 * 50 / 100 = 30 >
        // 17422 % 50 = 22; against T 41, 30 > 17422 % 41 = 38 fails.
        {"fairy", FAIRY, 100, 50, 7, 1, 2},
        {"fairy, halved", FAIRY, 100, 41, 7, 0, 2},
        // Against twice T, target first: 61 % 80 = 61 beats 22; against
        // T 25: 61 % 50 = 11 < 22.
        {"entry 1, twice T", ENTRY1, 50, 40, 7, 0, 2},
        {"entry 1", ENTRY1, 50, 25, 7, 1, 2},
        // 159 % 30 = 9 < 10: escapes. 100 % 30 = 10 does not, and the plain
        // test follows: 15331 % 50 = 31 < 209 % 250 = 209.
        {"249 escapes", TYPE249, 250, 50, 37, 0, 1},
        {"249 is hit", TYPE249, 250, 50, 19, 1, 3},
        // Only 99 of a hundred reaches type 380: 299 % 100; 198 % 100 = 98.
        {"380 is hit", TYPE380, 50, 50, 80, 1, 1},
        {"380 escapes", TYPE380, 50, 50, 49, 0, 1},
    };
    for (const Case& c : cases) {
        SetStat(0, STAT_DEXTERITY, c.a - 10);
        SetStat(5, STAT_AGILITY, c.t - 10);
        CharaRecord* target = UnitChara(5);
        target->templ.family = c.kind == FAIRY ? FAMILY_SMALL_FAIRY : FAMILY_HUMANOID;
        target->templ.type = static_cast<uint16_t>(c.kind == ENTRY1 ? 214 : c.kind == TYPE249 ? 249 : c.kind == TYPE380 ? 380 : 100);
        SRand(c.seed);
        EXPECT_EQ(DexterityTest(0, 5), c.hit) << c.what;
        EXPECT_EQ(DrawsSince(c.seed), c.draws) << c.what;
    }
}

// Seed 7: 61, 17422. The attack's draw comes first, then the defence's.
TEST_F(BattleAttacksTest, TheStrikeTestDrawsTheAttackFirst) {
    GetRosterChara(1)->templ.type = 214;
    struct Case {
        const char* what;
        bool entry1;
        int attack, defence, morale, hit;
    } cases[] = {
        // 61 % 21 = 19 against 17422 % (30 / 2 + 1) = 14.
        {"plain", false, 20, 30, 100, 1},
        // 19 * 60 / 100 = 11 no longer beats 14.
        {"low morale", false, 20, 30, 60, 0},
        // Against twice the defence: 19 > 17422 % 129 = 7; and a defence
        // of 30 gives 17422 % 61 = 37.
        {"entry 1", true, 20, 64, 100, 1},
        {"entry 1, strong defence", true, 20, 30, 100, 0},
    };
    for (const Case& c : cases) {
        UnitChara(5)->templ.type = static_cast<uint16_t>(c.entry1 ? 214 : 100);
        SRand(7);
        EXPECT_EQ(StrikeTest(5, c.attack, c.defence, c.morale), c.hit) << c.what;
        EXPECT_EQ(DrawsSince(7), 2) << c.what;
    }
}

// Seed 304 gives 1031, 31203; seed 89 gives 329. x is the striker's
// current dexterity.
TEST_F(BattleAttacksTest, TheCriticalRollFollowsTheStrikersOrigin) {
    struct Case {
        const char* what;
        int origin;
        bool dying;
        int x;
        uint32_t seed;
        int critical, draws;
    } cases[] = {
        // A member: 1031 % 1000 = 31 < x.
        {"member", ORIGIN_MEMBER, false, 32, 304, 1, 1},
        {"member, one short", ORIGIN_MEMBER, false, 31, 304, 0, 1},
        {"dying member", ORIGIN_MEMBER, true, 0, 304, 1, 0},
        // A group member: 1031 % 1500 = 1031 < x.
        {"group", ORIGIN_GROUP, false, 1032, 304, 1, 1},
        {"group, one short", ORIGIN_GROUP, false, 1031, 304, 0, 1},
        // Dying: 1031 % 100 = 31 misses the 30, then 31203 % 1500 = 1203.
        {"dying group", ORIGIN_GROUP, true, 1204, 304, 1, 2},
        {"dying group, one short", ORIGIN_GROUP, true, 1203, 304, 0, 2},
        // 329 % 100 = 29 < 30: critical at the first draw.
        {"dying group, first roll", ORIGIN_GROUP, true, 0, 89, 1, 1},
        // Guests and created units: 1031 % 1000; dying, 31203 % 1000 = 203.
        {"guest", ORIGIN_GUEST, false, 32, 304, 1, 1},
        {"dying created", ORIGIN_CREATED_EXTRA, true, 204, 304, 1, 2},
        {"dying created, one short", ORIGIN_CREATED_EXTRA, true, 203, 304, 0, 2},
        {"turned", ORIGIN_TURNED, true, 999, 304, 0, 0},
    };
    for (const Case& c : cases) {
        Unit(0).origin = static_cast<uint8_t>(c.origin);
        SetStat(0, STAT_DEXTERITY, c.x);
        UnitChara(0)->conditions = c.dying ? COND_DYING : 0;
        SRand(c.seed);
        EXPECT_EQ(CriticalRoll(0), c.critical) << c.what;
        EXPECT_EQ(DrawsSince(c.seed), c.draws) << c.what;
    }
}

// Seed 34 draws 149 (49 % 100: the special comes), seed 65 draws 250 (50:
// it does not). The attacker stands at (2, 10).
TEST_F(BattleAttacksTest, TheAttackChoiceTakesTheSpecialThenTheWeaponThenAGoal) {
    SetupBattlePathFinder();
    enum Place { IN_COLUMN, ADJACENT, APART };
    struct Case {
        const char* what;
        int trait, type, weapon;  // weapon type, -1 none
        Place place;
        uint32_t seed;
        int returns, kind, variant, weight, aim, goal;  // goal: the queued cell, -1 none
    } cases[] = {
        // Target in the column, at (2, 4): north.
        {"breath of a fire kind", 1, 77, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 0, 2, DIR_NORTH, -1},
        {"breath of a cold kind", 1, 86, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 1, 2, DIR_NORTH, -1},
        {"breath of a poison kind", 1, 40, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 4, 2, DIR_NORTH, -1},
        {"breath of any other kind", 1, 300, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 240, 2, DIR_NORTH, -1},
        {"trait 2", 2, 300, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 0, 2, DIR_NORTH, -1},
        {"trait 3", 3, 300, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 3, 2, DIR_NORTH, -1},
        {"trait 4", 4, 300, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 1, 2, DIR_NORTH, -1},
        {"trait 5", 5, 300, -1, IN_COLUMN, 34, 1, ATTACK_SPECIAL, 2, 2, DIR_NORTH, -1},
        // 50 % 100 is no special: the bare hands walk to the target's cell.
        {"special missed", 2, 300, -1, IN_COLUMN, 65, 0, ATTACK_NONE, 255, 0, 255, 4 * 16 + 2},
        // Shots in line by weapon type; the boomerang anywhere.
        {"needle", 0, 300, 14, IN_COLUMN, 65, 1, ATTACK_SHOT, 14, 1, DIR_NORTH, -1},
        {"blowpipe", 0, 300, 15, IN_COLUMN, 65, 1, ATTACK_SHOT, 15, 1, DIR_NORTH, -1},
        {"bow", 0, 300, 17, IN_COLUMN, 65, 1, ATTACK_SHOT, 17, 2, DIR_NORTH, -1},
        {"boomerang", 0, 300, 13, APART, 65, 1, ATTACK_SHOT, 13, 3, DIR_NORTH, -1},
        // A shot out of line walks to the nearest cell of the target's
        // (7, 3) column or row: (7, 10), five steps, before (2, 3), seven.
        {"bow out of line", 0, 300, 17, APART, 65, 0, ATTACK_NONE, 255, 0, 255, 10 * 16 + 7},
        // A blade beside the target, at (3, 10): east.
        {"sword beside", 0, 300, 3, ADJACENT, 65, 1, ATTACK_CLOSE, 3, 0, DIR_EAST, -1},
        {"sword apart", 0, 300, 3, APART, 65, 0, ATTACK_NONE, 255, 0, 255, 3 * 16 + 7},
    };
    for (const Case& c : cases) {
        CharaRecord* rec = UnitChara(0);
        rec->templ.battleTrait = static_cast<uint8_t>(c.trait);
        rec->templ.type = static_cast<uint16_t>(c.type);
        TakeOffEquipSlot(rec, SLOT_WEAPON1);
        if (c.weapon >= 0) Arm(0, c.weapon);
        Stand(0, 2, 10);
        if (c.place == IN_COLUMN) Stand(5, 2, 4);
        if (c.place == ADJACENT) Stand(5, 3, 10);
        if (c.place == APART) Stand(5, 7, 3);
        Unit(0).target = 5;
        ClearMoveGoals(0);
        SRand(c.seed);
        EXPECT_EQ(ChooseUnitAction(0), c.returns) << c.what;
        EXPECT_EQ(Unit(0).attackKind, c.kind) << c.what;
        EXPECT_EQ(Unit(0).attackVariant, c.variant) << c.what;
        EXPECT_EQ(Unit(0).actionWeight, c.weight) << c.what;
        EXPECT_EQ(Unit(0).aimFacing, c.aim) << c.what;
        if (c.returns) {
            EXPECT_EQ(Unit(0).shownCommand, c.kind == ATTACK_CLOSE ? 0 : 1) << c.what;
        }
        int goal = -1;
        if (!PopMoveGoal(0, &goal)) goal = -1;
        EXPECT_EQ(goal, c.goal) << c.what;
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

// A panicked archer's piercing shot strikes everyone on its line, the
// nearest first. The opponent it fells first does not spare it the
// complaint of the friend further along, who is struck too: only a fall of
// one of the two would.
TEST_F(BattleAttacksTest, AFriendStruckAfterAnotherFellStillComplains) {
    int crossbow = -1;
    for (int n = 0; n < gWeaponTable.count && crossbow < 0; ++n)
        if (gWeaponTable.records[n].type == WEAPON_TYPE_CROSSBOW && gWeaponTable.records[n].material == 9) crossbow = n;
    ASSERT_GE(crossbow, 0);
    EquipSlot(UnitChara(0), SLOT_WEAPON1, CreateItemInstance(ITEM_KIND_WEAPON, crossbow, 32, 0));
    AddCondition(UnitChara(0), COND_PANIC, 5);
    Stand(0, 2, 8);
    Stand(5, 5, 8);
    Stand(1, 9, 8);
    SetStat(5, STAT_HP, 1);
    SetStat(1, STAT_MAX_HP, 999);
    SetStat(1, STAT_HP, 999);
    for (int u : {1, 5}) AddCondition(UnitChara(u), COND_SLEEP, 5);  // both are hit
    const int before = GetRosterAffinity(1, 0);
    Unit(0).target = 5;
    ASSERT_EQ(ChooseUnitAction(0), 1);
    ResolveAttack(0);
    ASSERT_TRUE(IsUnitFallen(5));
    ASSERT_LT(UnitHp(1), 999);
    // The struck friend's 3, less the 1 every other member gives an attacker.
    EXPECT_EQ(GetRosterAffinity(1, 0), before - 3 + 1);
}

}  // namespace
