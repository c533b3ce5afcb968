// Spells and items in battle: each category's effect once, through the
// full action, with the generated item table's spells.
#include <cstring>

#include "battle/battle_actions.h"
#include "battle_fixture.h"

namespace {

// Members 0 and 1 stand on row 9 and opponents 5, 6 and 7 on row 4, all with 500 HP and MP, so any
// effect shows as a move away from 500 and an untouched unit still reads 500.
class BattleEffectsTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        Member(0);
        Member(1);
        Group({100, 100, 100});
        SetUpUnits();
        Stand(0, 5, 9);
        Stand(1, 6, 9);
        Stand(5, 5, 4);
        Stand(6, 6, 4);
        Stand(7, 7, 4);
        for (int u : {0, 1, 5, 6, 7}) {
            SetStat(u, STAT_MAX_HP, 500);
            SetStat(u, STAT_HP, 500);
            SetStat(u, STAT_MAX_MP, 500);
            SetStat(u, STAT_MP, 500);
            SetStat(u, STAT_INTELLIGENCE, 200);
            UnitChara(u)->templ.level = u < 5 ? 20 : 1;
            // Every unit starts in kin group 0, so only the sleep test's group 8 sets any apart.
            UnitChara(u)->templ.kinGroup = 0;
        }
    }

    // A spell of the generated table with that action code.
    static int SpellWithCode(uint8_t code) {
        // The first matching entry wins; on no match the test fails and entry 0 is returned so the
        // cast still runs.
        for (int n = 0; n < kItemCount; ++n) {
            const ItemRecord& r = gItemTable.records[n];
            if (ItemActionCodeOfNumber(n) == code && r.scroll != 1 && r.name[0]) return n;
        }
        ADD_FAILURE() << "no spell of code " << static_cast<int>(code);
        return 0;
    }

    // Unit u casts the spell of the code from its first spell slot.
    static int Cast(int u, uint8_t code, int t1 = kNoUnit, int t2 = kNoUnit, int cell = 0, int* after = nullptr) {
        // The spell goes into slot 0 because the block names slot 0. The block must be set before
        // ExecuteUnitAction reads it for the same unit and source.
        UnitChara(u)->spellScroll[0] = SpellWithCode(code);
        UnitActionBlock block;
        block.code = code;
        block.slot = 0;
        block.target1 = t1;
        block.target2 = t2;
        block.cell = cell;
        SetUnitActionBlock(u, SOURCE_SPELL, block);
        int weight = 0;
        // The action's result is returned as is; the HP-cost test expects 1 when the caster has
        // fallen. The weight goes to after only when a pointer is given.
        const int fell = ExecuteUnitAction(SOURCE_SPELL, u, &weight);
        if (after) *after = weight;
        return fell;
    }
};

TEST_F(BattleEffectsTest, AHealRestoresAndTheRestoredKindIsUnmoved) {
    SetStat(1, STAT_HP, 100);
    Cast(0, 0x00, 1);
    EXPECT_GT(UnitHp(1), 100);
    // The same heal on a unit of kind 245 leaves its HP at 100.
    UnitChara(1)->templ.type = 245;
    SetStat(1, STAT_HP, 100);
    Cast(0, 0x00, 1);
    EXPECT_EQ(UnitHp(1), 100);
}

TEST_F(BattleEffectsTest, AMindCureWakesAndSendsTheUnitBackToItsOwnDecisions) {
    AddCondition(UnitChara(1), COND_SLEEP, 9);
    UnitChara(1)->templ.level = 1;
    // An attack order with a target is set up so the cure can be seen to clear both back to
    // CMD_AUTO and kNoUnit.
    Unit(1).command = CMD_ATTACK;
    Unit(1).target = 6;
    Cast(0, 0x21, 1);
    EXPECT_FALSE(UnitConditions(1) & COND_SLEEP);
    EXPECT_EQ(Unit(1).command, CMD_AUTO);
    EXPECT_EQ(Unit(1).target, kNoUnit);
}

TEST_F(BattleEffectsTest, MagicRestoresAndTheFullRestoreDoesBoth) {
    SetStat(1, STAT_MP, 100);
    Cast(0, 0x10, 1);
    EXPECT_GT(UnitMp(1), 100);
    SetStat(1, STAT_HP, 100);
    SetStat(1, STAT_MP, 100);
    Cast(0, 0xE0, 1);
    EXPECT_GT(UnitHp(1), 100);
    EXPECT_GT(UnitMp(1), 100);
}

// The clone lands in slot 10. A second cast by the same source leaves slot 11 empty, because
// HasCloneAlready reports 1 once Unit(0).hasClone is set.
TEST_F(BattleEffectsTest, ACloneStandsBesideItsSourceAndOnlyOnce) {
    Cast(0, 0x8C, 0);
    const int clone = 10;
    ASSERT_FALSE(IsUnitSlotEmpty(clone));
    EXPECT_EQ(Unit(clone).cloneSource, 0);
    EXPECT_EQ(UnitType(clone), UnitType(0));
    EXPECT_EQ(UnitDistance(clone, 0), 1);
    EXPECT_EQ(Unit(0).hasClone, 1);
    EXPECT_EQ(HasCloneAlready(SpellWithCode(0x8C), 0, ITEM_KIND_SCROLL, UnitChara(0)), 1);
    Cast(0, 0x8C, 0);
    EXPECT_TRUE(IsUnitSlotEmpty(11));
}

TEST_F(BattleEffectsTest, ACloneTakesItsSourcesLookNameAndAges) {
    CharaRecord* source = UnitChara(0);  // the spell clones its caster
    source->startAge = 17;
    source->age = 23;
    source->ageKnown = 1;
    Cast(0, 0x8C, 0);
    const int clone = 10;
    ASSERT_FALSE(IsUnitSlotEmpty(clone));
    const CharaRecord* copy = UnitChara(clone);
    EXPECT_EQ(copy->templ.appearance, source->templ.appearance);
    EXPECT_EQ(copy->templ.gender, source->templ.gender);
    EXPECT_EQ(std::memcmp(copy->personalName, source->personalName, kCharaNameSize), 0);
    EXPECT_EQ(copy->startAge, 17);
    EXPECT_EQ(copy->age, 23);
    EXPECT_EQ(copy->ageKnown, 1);
}

// An amount loses one percent for each step beyond the first (integer
// division), at most 30; the farthest two cells of the grid are 30 steps
// apart, 29 beyond the first. The answer says whether anything is left.
TEST_F(BattleEffectsTest, ASpellWeakensWithDistanceUpToItsCap) {
    // Worked from (0, 0): column 2 is 2 steps, 1 beyond the first, so 100 becomes 99; column 11
    // loses 10; (15, 15) is 30 steps, so 100 loses 29. 99 loses 99 * 29 / 100 = 28 and also keeps
    // 71, and 1 loses nothing, so only 0 answers 0.
    struct Case {
        int column, row, amount, left, answer;
    } cases[] = {
        {1, 0, 100, 100, 1}, {2, 0, 100, 99, 1},  {11, 0, 100, 90, 1},
        {15, 15, 100, 71, 1}, {15, 15, 99, 71, 1}, {15, 15, 1, 1, 1}, {15, 15, 0, 0, 0},
    };
    Stand(0, 0, 0);
    for (const Case& c : cases) {
        Stand(5, c.column, c.row);
        uint16_t amount = static_cast<uint16_t>(c.amount);
        EXPECT_EQ(AttenuateByDistance(0, 5, &amount), c.answer) << c.column << "," << c.row << " " << c.amount;
        EXPECT_EQ(amount, c.left) << c.column << "," << c.row << " " << c.amount;
    }
}

TEST_F(BattleEffectsTest, ADrainMovesTheSameAmountFromVictimToDrinker) {
    // The drinker starts at 300 so its gain is not hidden by the 500 maximum.
    SetStat(0, STAT_HP, 300);
    Cast(0, 0x30, 0, 5);
    const int lost = 500 - UnitHp(5);
    EXPECT_GT(lost, 0);
    EXPECT_EQ(UnitHp(0), 300 + lost);
}

TEST_F(BattleEffectsTest, ThreeSleeplessOfASideAreProofAgainstSleep) {
    // All three opponents share kin group 8, so the whole side is proof against sleep.
    for (int u : {5, 6, 7}) UnitChara(u)->templ.kinGroup = 8;
    Cast(0, 0x57, 5);
    for (int u : {5, 6, 7}) EXPECT_FALSE(UnitConditions(u) & COND_SLEEP) << u;
}

TEST_F(BattleEffectsTest, SmokeHoldsTheOtherSideAndCannotBeLaidTwice) {
    Cast(0, 0x54);
    const int turns = GetSmokeTurns();
    EXPECT_GT(turns, 0);
    for (int u : {5, 6, 7}) EXPECT_TRUE(IsInSmoke(u)) << u;
    EXPECT_FALSE(IsInSmoke(1));
    // A second smoke while one holds leaves the turn count as the first cast set it.
    Cast(0, 0x54);
    EXPECT_EQ(GetSmokeTurns(), turns);
}

TEST_F(BattleEffectsTest, AWardAndARaiseHoldAndTheSameRaiseTwiceDoesNothing) {
    Cast(0, 0x61, 1);
    EXPECT_EQ(IsWard0Value(UnitChara(1), 41), 1);
    const int agility = UnitStat(1, STAT_AGILITY);
    Cast(0, 0x83, 1);
    const int raised = UnitStat(1, STAT_AGILITY);
    EXPECT_GT(raised, agility);
    // Casting the same raise again leaves agility at the first raise's value.
    Cast(0, 0x83, 1);
    EXPECT_EQ(UnitStat(1, STAT_AGILITY), raised);
}

TEST_F(BattleEffectsTest, AttackSpellsHurtTheirTargets) {
    Cast(0, 0xA0);  // a storm over the other side
    for (int u : {5, 6, 7}) EXPECT_LT(UnitHp(u), 500) << u;
    // The storm falls on the other side only: member 1 keeps its 500.
    EXPECT_EQ(UnitHp(1), 500);
    const int hp = UnitHp(6);
    Cast(0, 0xB0, 6);  // a bolt at one
    EXPECT_LT(UnitHp(6), hp);
}

TEST_F(BattleEffectsTest, TheSpiritsChoiceCallsTheLastUnsummonedSpirit) {
    // Spirits 0 to 2 get marks 20 to 22, so the choice calls the spirit of mark 23. It appears as
    // kind 233 in slot 10 with ORIGIN_CREATED_EXTRA.
    for (int spirit = 0; spirit < 3; ++spirit) SetSpiritMark(spirit, static_cast<uint8_t>(20 + spirit));
    Cast(0, 0xC4);
    EXPECT_EQ(IsSummonMarkSet(23), 1);
    const int slot = 10;
    ASSERT_FALSE(IsUnitSlotEmpty(slot));
    EXPECT_EQ(UnitType(slot), 233);
    EXPECT_EQ(Unit(slot).origin, ORIGIN_CREATED_EXTRA);
    Cast(0, 0xC4);
    EXPECT_TRUE(IsUnitSlotEmpty(11)) << "all four called: nothing more";
}

TEST_F(BattleEffectsTest, TheMarkedCellRepelsSpellsAndIsLaidOnce) {
    // Cell 4 * 16 + 6 is row 4, column 6, where opponent 6 stands, so the bolt that follows aims
    // at a unit on the marked cell.
    Cast(0, 0xD2, kNoUnit, kNoUnit, 4 * 16 + 6);
    EXPECT_EQ(GetObstacleCodeAt(4 * 16 + 6), GRID_MARKED);
    EXPECT_EQ(IsMarkedCellUsed(), 1);
    EXPECT_EQ(IsOnFieldMarker(6), 1);
    EXPECT_EQ(IsMarkCellUsedFor(SpellWithCode(0xD2), 0, ITEM_KIND_SCROLL), 1);
    Cast(0, 0xB0, 6);
    EXPECT_EQ(UnitHp(6), 500) << "a unit on the marked cell repels the bolt";
}

TEST_F(BattleEffectsTest, SealAndTeleport) {
    Cast(0, 0xF1);
    EXPECT_EQ(IsMagicSealed(), 1);
    // The teleport moves its caster (the record's first target is the
    // actor): onto a cell someone holds, it stays where it was.
    Cast(0, 0xF2, kNoUnit, kNoUnit, 4 * 16 + 5);
    // Cell 4 * 16 + 5 is held by opponent 5, so the caster stays on its own cell, row 9, column 5.
    EXPECT_EQ(Unit(0).cell, 9 * 16 + 5);
    Cast(0, 0xF2, kNoUnit, kNoUnit, 2 * 16 + 2);
    EXPECT_EQ(Unit(0).cell, 2 * 16 + 2);
    int occupant = -1;
    EXPECT_EQ(GetOccupantAt(2 * 16 + 2, &occupant), 1);
    EXPECT_EQ(occupant, 0);
    // After the move the old cell has no occupant and the new one names unit 0.
    EXPECT_EQ(GetOccupantAt(9 * 16 + 5, &occupant), 0);
}

TEST_F(BattleEffectsTest, ACostInHpThatTakesEverythingFellsTheCasterAfterTheSpell) {
    const int spell = SpellWithCode(0xB0);
    // gItemTable is shared by every test, so the record is copied and put back at the end.
    ItemRecord& record = gItemTable.records[spell];
    const ItemRecord kept = record;
    // Cost kind 2 with cost 50 takes exactly the caster's 50 HP. Cast then returns 1 and slot 0 is
    // empty, but the bolt has still landed.
    record.costKind = 2;
    record.cost = 50;
    SetStat(0, STAT_HP, 50);
    EXPECT_EQ(Cast(0, 0xB0, 6), 1);
    EXPECT_TRUE(IsUnitSlotEmpty(0));
    EXPECT_LT(UnitHp(6), 500) << "the spell still took effect";
    record = kept;
}

TEST_F(BattleEffectsTest, AnActionWeightOfZeroCostsNothingExtra) {
    // The record keeps the weight + 1; a record without one (0) must not
    // wrap round to 255.
    const int spell = SpellWithCode(0x61);
    // The weight byte is changed in the shared table and restored afterwards, as in the HP-cost
    // test.
    ItemRecord& record = gItemTable.records[spell];
    const uint8_t kept = record.battleWeight;
    int after = -1;
    record.battleWeight = 0;
    Cast(0, 0x61, 1, kNoUnit, 0, &after);
    EXPECT_EQ(after, 0);
    record.battleWeight = 200;
    Cast(0, 0x61, 1, kNoUnit, 0, &after);
    EXPECT_EQ(after, 7);
    record.battleWeight = kept;
}

}  // namespace
