// Turns: the initiative order and its recompute, the end test's outcomes,
// what the start of a turn and the automatic decision do, the spells a unit
// casts of its own accord, and a unit that goes over to the other side.
#include "battle/battle_actions.h"
#include "battle/battle_ai.h"
#include "battle/battle_messages.h"
#include "battle_fixture.h"
#include "events/battle_story_hooks.h"
#include "worldgen/kingdoms.h"

namespace {

class BattleTurnsTest : public BattleFixture {
protected:
    // A caster who always weighs a spell of its own, by personality 1 0 0
    // (single attacks second), with the bolt (spell 0), intelligence 200
    // and 500 MP.
    static void MakeBoltCaster(int u) {
        CharaRecord* rec = UnitChara(u);
        rec->templ.actionChance = 100;
        rec->templ.traits = 0;
        rec->templ.battleFlags = 0x01;
        rec->spellScroll[0] = 0;
        SetStat(u, STAT_INTELLIGENCE, 200);
        SetStat(u, STAT_MAX_MP, 500);
        SetStat(u, STAT_MP, 500);
    }
};

TEST_F(BattleTurnsTest, TheFasterUnitActsTwiceForEachTurnOfTheSlower) {
    Member(0);
    Group({100});
    SetUpUnits();
    SetStat(0, STAT_AGILITY, 20);
    SetStat(5, STAT_AGILITY, 40);
    InitInitiative();
    // Base 40 * 3 / 2 = 60: intervals 40 and 20.
    EXPECT_EQ(GetInitiativeBase(), 60);
    EXPECT_EQ(Initiative(0).interval, 40);
    EXPECT_EQ(Initiative(5).interval, 20);
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) {
        int u = -1;
        ASSERT_EQ(PickNextActor(&u), 1);
        order.push_back(u);
        SetInitiativeWeight(u, 0);
        ChargeInitiative(u);
    }
    // Equal counters go to the lower slot.
    EXPECT_EQ(order, (std::vector<int>{5, 0, 5, 5, 0, 5, 5, 0}));
}

TEST_F(BattleTurnsTest, ANewUnitKeepsEveryoneShareOfTheirWait) {
    Member(0);
    Group({100, 100});
    SetUpUnits();
    Unit(6).present = Unit(6).active = 0;
    SetStat(0, STAT_AGILITY, 20);
    SetStat(5, STAT_AGILITY, 40);
    InitInitiative();                // intervals 40 and 20
    Initiative(0).counter = 10;      // waited 30 of its 40
    Initiative(5).counter = 20;      // waited nothing yet
    Unit(6).present = Unit(6).active = 1;
    SetStat(6, STAT_AGILITY, 80);
    RecomputeInitiative();
    // Base 120: intervals 100, 80, 40. The hero's counter becomes
    // 100 - ceil(30 * 100 / 40) = 25; the opponent's 80 - 0; the newcomer
    // waits its whole interval.
    EXPECT_EQ(Initiative(0).counter, 25);
    EXPECT_EQ(Initiative(5).counter, 80);
    EXPECT_EQ(Initiative(6).counter, 40);
}

TEST_F(BattleTurnsTest, TheEndTestWeighsFallsBeforeRetreats) {
    Member(0);
    Member(2);  // roster 2: the first story character
    Group({100, 100});
    gScenarioBlock.characters[0].secondCode = 1;
    struct Case {
        const char* what;
        void (*arrange)();
        int kind;
        int result;  // -1: the battle goes on
    } cases[] = {
        {"everyone stands", [] {}, 0, -1},
        {"the opponents are gone", [] {
             MarkUnitGone(5);
             MarkUnitGone(6);
         }, 0, RESULT_VICTORY},
        {"the hero left", [] { AddRetreatedUnit(0, UnitChara(0)); }, 0, RESULT_RETREAT},
        {"the hero fell", [] { AddFallenUnit(0, UnitChara(0)); }, 0, RESULT_DEFEAT},
        {"a story character fell as the hero left",
         [] {
             AddRetreatedUnit(0, UnitChara(0));
             AddFallenUnit(1, UnitChara(1));
         },
         0, RESULT_DEFEAT},
        {"a story group without marked targets", [] { MarkUnitGone(5); }, 10, -1},
        {"a story group's marked target is gone",
         [] {
             Unit(5).role = 1;
             MarkUnitGone(5);
         },
         10, RESULT_VICTORY},
    };
    for (const Case& c : cases) {
        ResetBattleState();
        OpenField();
        SetUpUnits(c.kind);
        c.arrange();
        int result = -1;
        const int ended = CheckBattleEnd(&result);
        EXPECT_EQ(ended, c.result >= 0) << c.what;
        if (ended) {
            EXPECT_EQ(result, c.result) << c.what;
        }
    }
    gScenarioBlock.characters[0].secondCode = 0;
}

TEST_F(BattleTurnsTest, NobodyButTheBeastLeavesItsHuntAndTheyArePickedInTurn) {
    Member(0);
    Group({100});
    SetUpUnits();
    SetBeastQuestRunning(1);
    InitInitiative();
    Unit(5).command = CMD_LEAVE;
    const int before = Initiative(5).counter;
    ExecuteUnitCommand(5);
    EXPECT_EQ(Unit(5).command, CMD_AUTO);
    EXPECT_GT(Initiative(5).counter, before) << "charged, so the next pick may go to another";
    EXPECT_FALSE(IsUnitSlotEmpty(5));
    SetBeastQuestRunning(0);
}

TEST_F(BattleTurnsTest, AnAmbushSleepHoldsUntilTheFirstBlow) {
    Member(0);
    Group({100});
    SetUpUnits(BATTLE_SLEEP_AMBUSH);
    CharaRecord* hero = UnitChara(0);
    Unit(0).ambushSleep = 1;
    AddCondition(hero, COND_SLEEP, 1);
    for (int turn = 0; turn < 3; ++turn) {
        RunStartOfTurnConditions(0);
        EXPECT_TRUE(hero->conditions & COND_SLEEP) << turn;
    }
    int taken = 0;
    DamageUnitHp(0, 1, &taken);
    EXPECT_FALSE(hero->conditions & COND_SLEEP);
    EXPECT_EQ(Unit(0).ambushSleep, 0);
}

TEST_F(BattleTurnsTest, AHurtArcherWithAFoeBesideItHoldsWithoutARoll) {
    Member(0);
    Group({100});
    SetUpUnits();
    int bow = -1;
    for (int n = 0; n < gWeaponTable.count && bow < 0; ++n)
        if (gWeaponTable.records[n].type == WEAPON_TYPE_BOW) bow = n;
    ASSERT_GE(bow, 0);
    EquipSlot(UnitChara(0), SLOT_WEAPON1, CreateItemInstance(ITEM_KIND_WEAPON, bow, 32, 0));
    UnitChara(0)->curStats[STAT_HP] = 1;
    UnitChara(0)->morale = 150;
    Stand(0, 5, 5);
    Stand(5, 6, 5);
    Unit(0).command = CMD_AUTO;
    const uint32_t state = gGameRand.State();
    DecideAutomatically(0);
    EXPECT_EQ(Unit(0).command, CMD_AUTO);
    EXPECT_EQ(gGameRand.State(), state);
}

// A unit ordered to attack without a target picks one before it weighs a
// spell of its own, so the bolt it casts lands there; with nobody to aim at
// it casts nothing. Personality 1 0 0 weighs single attacks second, the
// bolt (spell 0) at 70 above half MP. Seed 19 draws 100 (the spell's
// chance, 0 < 100), 15331 (41 is no threshold for intelligence 200: the
// nearest enemy), 209 (9 < 70: the bolt).
TEST_F(BattleTurnsTest, ASpellOfItsOwnIsAimedAtTheTargetItPicksFirst) {
    Member(0);
    Group({100, 100});
    SetUpUnits();
    Stand(0, 5, 12);
    Stand(5, 5, 4);
    Stand(6, 9, 1);
    MakeBoltCaster(0);
    for (int u : {5, 6}) {
        SetStat(u, STAT_MAX_HP, 900);
        SetStat(u, STAT_HP, 900);
    }
    Unit(0).command = CMD_ATTACK;
    Unit(0).target = kNoUnit;
    SRand(19);
    ExecuteUnitCommand(0);
    EXPECT_EQ(Unit(0).target, 5);
    EXPECT_LT(UnitMp(0), 500) << "the bolt was cast";
    EXPECT_LT(UnitHp(5), 900) << "and struck the nearest foe";
    EXPECT_EQ(UnitHp(6), 900);
    // Nobody takes part on the other side: no bolt is cast at nobody.
    Unit(5).takesPart = Unit(6).takesPart = 0;
    Unit(0).command = CMD_DEFEND;
    Unit(0).target = kNoUnit;
    SetStat(0, STAT_MP, 500);
    SRand(19);
    ExecuteUnitCommand(0);
    EXPECT_EQ(UnitMp(0), 500);
}

// A spell of a unit's own accord aimed at a unit that has left the field (a
// fallen one keeps its place as its foes' target) is not cast at nobody:
// the unit pays nothing and goes on as it would without the spell. The
// fixed-rate caster (type 380) aims at its target, which fell: it turns to
// deciding for itself (command 16, weight 0) and, as when no spell comes,
// is not charged, so it is picked again at once. A caster ordered to defend
// whose chosen unit fell defends.
TEST_F(BattleTurnsTest, ASpellOfItsOwnAtAUnitThatLeftTheFieldIsNotCast) {
    Member(0);
    Member(1);
    Group({100});
    SetUpUnits();
    Stand(0, 5, 12);
    Stand(1, 7, 12);
    Stand(5, 5, 4);
    InitInitiative();
    // The caster of fixed rates with a bolt, its target fallen.
    CharaRecord* fixed = UnitChara(5);
    fixed->templ.type = 380;
    fixed->spellScroll[0] = 0;
    SetStat(5, STAT_MAX_MP, 500);
    SetStat(5, STAT_MP, 500);
    Unit(5).target = 1;
    KnockOutUnit(1, 0);
    ASSERT_TRUE(IsUnitSlotEmpty(1));
    ASSERT_EQ(Unit(5).target, 1);
    Unit(5).command = CMD_ATTACK;
    const int counter = Initiative(5).counter;
    ExecuteUnitCommand(5);
    EXPECT_EQ(UnitMp(5), 500) << "no bolt at nobody";
    EXPECT_EQ(Unit(5).command, CMD_AUTO);
    EXPECT_EQ(Unit(5).actionWeight, 0);
    EXPECT_EQ(Initiative(5).counter, counter) << "picked again at once";

    // A member who weighs single attacks second (the bolt at 70 above half
    // MP), ordered to defend, its target (the group's member) fallen: on a
    // draw where its tactics choose the bolt at that target, it defends.
    fixed->templ.type = 100;
    MakeBoltCaster(0);
    Unit(0).target = 5;
    KnockOutUnit(5, 0);
    ASSERT_TRUE(IsUnitSlotEmpty(5));
    uint32_t seed = 1;
    for (; seed < 200; ++seed) {
        SetStat(0, STAT_MP, 500);
        SRand(seed);
        Rand();  // the spell's chance
        if (ChooseTacticalSpell(0) && GetUnitActionBlock(0, SOURCE_SPELL).target1 == 5) break;
    }
    ASSERT_LT(seed, 200u) << "no draw chose the bolt at the fallen unit";
    Unit(0).command = CMD_DEFEND;
    std::string acts;
    SetBattleTranscript(&acts);
    SRand(seed);
    ExecuteUnitCommand(0);
    SetBattleTranscript(nullptr);
    EXPECT_EQ(UnitMp(0), 500) << "no bolt at nobody";
    EXPECT_EQ(acts.find("casts"), std::string::npos) << acts;
    EXPECT_NE(acts.find("defends"), std::string::npos) << acts;
}

// A role belongs to the side a unit leaves: the marked target that goes over
// to the party, and the member of a scene role that goes over to the group,
// are ordinary units on their new side.
TEST_F(BattleTurnsTest, AUnitThatChangesSidesLeavesItsRoleBehind) {
    Member(0);
    Member(11);
    Group({100, 100});
    SetUpUnits(BATTLE_STORY_GROUP);
    Unit(5).role = 1;
    Unit(1).role = 7;
    int slot = -1;
    ASSERT_EQ(MoveUnitToOtherSide(5, &slot, 1), 1);
    EXPECT_EQ(Unit(slot).team, TEAM_PARTY);
    EXPECT_EQ(Unit(slot).role, 0);
    ASSERT_EQ(MoveUnitToOtherSide(1, &slot, 1), 1);
    EXPECT_EQ(Unit(slot).team, TEAM_OTHER);
    EXPECT_EQ(Unit(slot).role, 0);
}

TEST_F(BattleTurnsTest, AShapeShifterOfLevelZeroDrawsWithoutDividingByZero) {
    // Its chance to change draws modulo its level: a level of 0 counts as 1.
    Member(0);
    Group({100});
    SetUpUnits();
    UnitChara(5)->templ.battleTrait = 6;
    UnitChara(5)->templ.level = 0;
    Unit(5).turnsTaken = 40;
    InitInitiative();
    Initiative(0).counter = 1000;
    Initiative(5).counter = 0;
    int result = -1;
    RunBattleTurnStep(&result);
    EXPECT_GE(Unit(5).turnsTaken, 41);
}

}  // namespace
