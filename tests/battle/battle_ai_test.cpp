// The tactics of spells cast of a unit's own accord: a sure score is always
// taken, opponents never call clones or spirits, and the fixed-rate caster
// reads its own spells and aims its drains.
#include "battle/battle_ai.h"
#include "battle_fixture.h"

namespace {

class BattleAiTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        Member(0);
        Member(11);
        Group({100, 100, 100});
        SetUpUnits();
        for (int u : {0, 1, 5, 6, 7}) {
            SetStat(u, STAT_MAX_MP, 500);
            SetStat(u, STAT_MP, 500);
            for (int k = 0; k < kSpellScrollSlotCount; ++k) UnitChara(u)->spellScroll[k] = kEmptySlot;
        }
    }
    static int SpellOfEffect(int effect, int category) {
        for (int n = 0; n < kItemCount; ++n)
            if (gItemTable.records[n].effect == effect && (ItemActionCodeOfNumber(n) & 0xF0) == category &&
                gItemTable.records[n].scroll != 1)
                return n;
        ADD_FAILURE() << "no spell of effect " << effect;
        return 0;
    }
};

TEST_F(BattleAiTest, ACureTheCasterNeedsScoresAHundredAndIsAlwaysCast) {
    // Personality 0 1 1: the cure is the table's second entry.
    UnitChara(0)->templ.traits = TRAIT_TAKES_OTHER_SEX | 0x10;
    UnitChara(0)->templ.battleFlags = 0;
    UnitChara(0)->spellScroll[0] = SpellOfEffect(47, 0x20);
    AddCondition(UnitChara(0), COND_POISON, 9);
    Unit(0).target = 5;
    for (uint32_t seed = 1; seed < 30; ++seed) {
        SRand(seed);
        ASSERT_EQ(ChooseTacticalSpell(0), 1) << seed;
        const UnitActionBlock block = GetUnitActionBlock(0, SOURCE_SPELL);
        EXPECT_EQ(block.code & 0xF0, 0x20);
        EXPECT_EQ(block.target1, 0);
    }
}

TEST_F(BattleAiTest, OpponentsNeverCallSpiritsMembersMay) {
    const int water = 58;  // the water spirit's call (usable anywhere)
    ASSERT_EQ(ItemActionCodeOfNumber(water), 0xC1);
    for (int u : {0, 5}) {
        UnitChara(u)->templ.traits = 0;
        UnitChara(u)->templ.battleFlags = 0x01;  // personality 1 0 0: raises by the second evaluator
        UnitChara(u)->spellScroll[0] = water;
    }
    Unit(0).target = 5;
    Unit(5).target = 0;
    Member(12);  // three on the party's side too
    SetUpUnits();
    for (int u : {0, 1, 2, 5, 6, 7}) {
        SetStat(u, STAT_MAX_MP, 500);
        SetStat(u, STAT_MP, 500);
    }
    Unit(0).target = 5;
    Unit(5).target = 0;
    int memberCasts = 0;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        SRand(seed);
        memberCasts += ChooseTacticalSpell(0);
        SRand(seed);
        EXPECT_EQ(ChooseTacticalSpell(5), 0) << seed;
    }
    EXPECT_GT(memberCasts, 0);
}

TEST_F(BattleAiTest, TheFixedRateCasterReadsItsOwnSpellsAndAimsItsDrains) {
    // Type 380 in an opponent slot: its own record decides, not the party
    // member's of the same number.
    CharaRecord* caster = UnitChara(7);
    caster->templ.type = 380;
    const int hpDrain = SpellOfEffect(9, 0x30), mpDrain = SpellOfEffect(10, 0x40);
    caster->spellScroll[0] = hpDrain;
    UnitChara(2 < CountPartyMembers() ? 2 : 1)->spellScroll[0] = SpellOfEffect(47, 0x20);
    Unit(7).target = 0;
    ASSERT_EQ(ChooseFixedRateSpell(7), 1);
    UnitActionBlock block = GetUnitActionBlock(7, SOURCE_SPELL);
    EXPECT_EQ(block.code, 0x30);
    EXPECT_EQ(block.target2, 0) << "the victim is its target";
    EXPECT_TRUE(block.target1 == 7 || (block.target1 >= 5 && block.target1 <= 9)) << block.target1;
    // The MP drain: the caster drinks from its target.
    caster->spellScroll[0] = mpDrain;
    Unit(7).target = 1;
    ASSERT_EQ(ChooseFixedRateSpell(7), 1);
    block = GetUnitActionBlock(7, SOURCE_SPELL);
    EXPECT_EQ(block.code, 0x40);
    EXPECT_EQ(block.target1, 7);
    EXPECT_EQ(block.target2, 1);
    EXPECT_EQ(ChooseFixedRateSpell(5), 0) << "only type 380 casts by rate";
}

}  // namespace
