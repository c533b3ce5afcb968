// Decisions of units the player does not steer: whether a defender leaves
// the field, by its morale and, badly hurt, by its origin and traits; and
// the default target of a unit too dull to choose, drawn at random.
#include "battle/battle_decisions.h"
#include "battle_fixture.h"

namespace {

class BattleDecisionsTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        Member(0);
        Member(11);
        Group({100, 100});
        SetUpUnits();
        Stand(0, 5, 12);
        Stand(1, 14, 15);
        Stand(5, 5, 9);
        Stand(6, 12, 2);
        for (int u : {0, 1, 5, 6}) {
            CharaRecord* rec = UnitChara(u);
            rec->templ.flags = 0;
            rec->templ.traits = 0;
            rec->templ.battleFlags = 0;
            rec->templ.moveKind = 0;
            rec->morale = 100;
            SetStat(u, STAT_MAX_HP, 100);
            SetStat(u, STAT_HP, 100);
        }
    }
};

// The first draw of each seed, % 100: 19 → 100 (0), 112 → 404 (4), 51 → 205
// (5), 83 → 309 (9), 22 → 110 (10), 86 → 319 (19), 25 → 120 (20), 31 → 139
// (39), 123 → 440 (40), 34 → 149 (49), 65 → 250 (50), 37 → 159 (59), 68 →
// 260 (60), 40 → 169 (69), 71 → 270 (70).
uint32_t SeedDrawing(int firstPercent) {
    switch (firstPercent) {
    case 0: return 19;
    case 4: return 112;
    case 5: return 51;
    case 9: return 83;
    case 10: return 22;
    case 19: return 86;
    case 20: return 25;
    case 39: return 31;
    case 40: return 123;
    case 49: return 34;
    case 50: return 65;
    case 59: return 37;
    case 60: return 68;
    case 69: return 40;
    case 70: return 71;
    default: ADD_FAILURE() << "no seed drawing " << firstPercent; return 1;
    }
}

// A defender badly hurt (below a third of its HP, morale 100 so that no
// morale roll draws) leaves when the first draw % 100 is below its chance:
// the table by origin and traits, tried one below the chance and at it.
TEST_F(BattleDecisionsTest, AHurtDefenderLeavesByTheChanceOfItsOriginAndTraits) {
    struct Row {
        int unit;
        int origin;
        bool bold, steady, fierce;  // second trait 0x01, 0x02; trait 0x02
        int chance;                 // 0: never
    } rows[] = {
        {0, ORIGIN_MEMBER, true, false, true, 0},   {0, ORIGIN_MEMBER, true, true, false, 10},
        {0, ORIGIN_MEMBER, false, true, true, 20},  {0, ORIGIN_MEMBER, false, false, false, 50},
        {5, ORIGIN_GROUP, true, true, true, 0},     {5, ORIGIN_GROUP, true, true, false, 10},
        {5, ORIGIN_GROUP, true, false, true, 20},   {5, ORIGIN_GROUP, true, false, false, 50},
        {5, ORIGIN_GROUP, false, true, true, 40},   {5, ORIGIN_GROUP, false, true, false, 50},
        {5, ORIGIN_GROUP, false, false, true, 60},  {5, ORIGIN_GROUP, false, false, false, 70},
        {5, ORIGIN_CREATED_EXTRA, false, false, false, 0},
    };
    for (const Row& r : rows) {
        CharaRecord* rec = UnitChara(r.unit);
        Unit(r.unit).origin = static_cast<uint8_t>(r.origin);
        rec->templ.battleFlags = static_cast<uint8_t>((r.bold ? 0x01 : 0) | (r.steady ? 0x02 : 0));
        rec->templ.traits = r.fierce ? TRAIT_FIERCE : 0;
        SetStat(r.unit, STAT_HP, 33);  // 33 * 3 < 100
        const int tries[2] = {r.chance > 0 ? r.chance - 1 : 0, r.chance > 0 ? r.chance : 0};
        for (int k = 0; k < 2; ++k) {
            const bool leaves = r.chance > 0 && k == 0;
            Unit(r.unit).command = CMD_DEFEND;
            SRand(SeedDrawing(tries[k]));
            DecideDefenceStep(r.unit);
            EXPECT_EQ(Unit(r.unit).command == CMD_LEAVE, leaves)
                << "origin " << r.origin << " bold " << r.bold << " steady " << r.steady << " fierce " << r.fierce
                << ", first draw " << tries[k];
        }
    }
}

// The morale rolls come before the wounds: below 30 with 20, below 50 with
// 10, below 80 with 5; a defender at 34 HP of 100 is not hurt enough for
// the table.
TEST_F(BattleDecisionsTest, ALowMoraleMakesAnyDefenderLeaveFirst) {
    struct Case {
        int morale, firstPercent;
        bool leaves;
    } cases[] = {{29, 19, true}, {79, 4, true}, {79, 5, false}, {80, 0, false}};
    SetStat(5, STAT_HP, 34);
    for (const Case& c : cases) {
        UnitChara(5)->morale = static_cast<uint8_t>(c.morale);
        Unit(5).command = CMD_DEFEND;
        SRand(SeedDrawing(c.firstPercent));
        DecideDefenceStep(5);
        EXPECT_EQ(Unit(5).command == CMD_LEAVE, c.leaves) << "morale " << c.morale << ", draw " << c.firstPercent;
    }
}

// The story's foe (of roster entry 1's kind, one of 214-227) makes no leave
// decision at all: low morale and deep wounds that send any other defender
// off the field with the first draw 0 leave it standing. The rule knows
// roster entry 1's kind alone: another of the foes' kinds leaves as any.
TEST_F(BattleDecisionsTest, TheStorysFoeNeverDecidesToLeave) {
    GetRosterChara(1)->templ.type = 215;
    struct Case {
        int type;
        bool leaves;
    } cases[] = {{215, false}, {214, true}, {100, true}};
    SetStat(5, STAT_HP, 10);
    UnitChara(5)->morale = 10;
    for (const Case& c : cases) {
        UnitChara(5)->templ.type = static_cast<uint16_t>(c.type);
        Unit(5).command = CMD_DEFEND;
        SRand(SeedDrawing(0));
        DecideDefenceStep(5);
        EXPECT_EQ(Unit(5).command == CMD_LEAVE, c.leaves) << "type " << c.type;
    }
}

// A unit whose intelligence is below rand() % 20 + 30 takes a random main
// slot of the other side instead of the nearest enemy: a member draws
// rand() % 5 + 5, an opponent rand() % 5. Opponent 5 stands three cells
// from member 0; opponent 6 and member 1 far off.
// Seed 13 draws 81, 16376: 81 % 20 + 30 = 31, then 16376 % 5 + 5 = 6.
// Seed 141 draws 499, 15916: 499 % 20 + 30 = 49, then 15916 % 5 + 5 = 6.
// Seed 48 draws 195, 32123, 26750, 10596: opponent 5 first draws its lure
// for each member (95 and 23 % 100, not below 0), then 26750 % 20 + 30 =
// 40, then 10596 % 5 = 1.
TEST_F(BattleDecisionsTest, ADullUnitTakesARandomMainSlotOfTheOtherSide) {
    struct Case {
        const char* what;
        int unit, intelligence;
        uint32_t seed;
        int target;
    } cases[] = {
        {"30 is below 31", 0, 30, 13, 6},
        {"31 is not below 31", 0, 31, 13, 5},
        {"48 is below 49", 0, 48, 141, 6},
        {"49 is not below 49", 0, 49, 141, 5},
        {"an opponent, 39 below 40", 5, 39, 48, 1},
        {"an opponent, 40 not below 40", 5, 40, 48, 0},
    };
    for (const Case& c : cases) {
        SetStat(c.unit, STAT_INTELLIGENCE, c.intelligence);
        Unit(c.unit).target = kNoUnit;
        SRand(c.seed);
        ChooseDefaultTarget(c.unit);
        EXPECT_EQ(Unit(c.unit).target, c.target) << c.what;
    }
}

}  // namespace
