// The tactics of spells cast of a unit's own accord: a sure score is always
// taken, ties go by the tie lists (read backward by a bold unit), the group
// attacks score by the table, opponents never call clones or spirits, and
// the fixed-rate caster reads its own spells and aims its drains.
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

// Two status spells of equal score: the tie lists of category 0x50 are
// [0x50] [0x52] [0x53] [0x54] [0x55 0x56 0x57 0x58 0x51]; the first list
// position holding either code wins, each list read from its last code
// for a unit with the bold bit (traitFlags2 0x01). Three hale foes with MP:
// the spells of effects 27, 28, 30 and the group stone (24, code 5) score
// alike, and for the bold (EvalStatus1) the single stone (24, code 4) and
// the seal (25) alike too. Seed 19
// draws 100: 0 % 100 passes any score.
TEST_F(BattleAiTest, TiesGoByTheTieListsReadBackwardByTheBold) {
    struct Case {
        const char* what;
        bool bold;
        int first, second;  // spell numbers in slots 0 and 1
        uint8_t winner;
    } cases[] = {
        {"panic before paralysis", false, 86, 80, 0x55},
        {"backward: paralysis before panic", true, 80, 86, 0x58},
        {"charm before the group stone", false, 77, 66, 0x56},
        {"backward: the group stone before charm", true, 77, 66, 0x51},
        {"the first list before the second, also backward", true, 69, 61, 0x50},
    };
    ASSERT_EQ(ItemActionCodeOfNumber(80), 0x55);
    ASSERT_EQ(ItemActionCodeOfNumber(86), 0x58);
    ASSERT_EQ(ItemActionCodeOfNumber(77), 0x56);
    ASSERT_EQ(ItemActionCodeOfNumber(66), 0x51);
    ASSERT_EQ(ItemActionCodeOfNumber(69), 0x52);
    ASSERT_EQ(ItemActionCodeOfNumber(61), 0x50);
    for (const Case& c : cases) {
        CharaRecord* rec = UnitChara(0);
        rec->templ.traits = 0;
        rec->templ.battleFlags = c.bold ? 0x01 : 0;
        rec->spellScroll[0] = c.first;
        rec->spellScroll[1] = c.second;
        Unit(0).target = 5;
        SRand(19);
        ASSERT_EQ(ChooseTacticalSpell(0), 1) << c.what;
        EXPECT_EQ(GetUnitActionBlock(0, SOURCE_SPELL).code, c.winner) << c.what;
    }
}

// The group attacks of the first two evaluators with three or four foes:
// above half MP the requiem needs three undead foes (80) and the MP loss
// three foes with MP (50); below half they score 45 and 20 whatever the
// counts. Requiem: spell 46 (effect 12); group MP loss: spell 43 (effect 11).
TEST_F(BattleAiTest, GroupAttacksWithThreeFoesScoreByTheTable) {
    struct Case {
        const char* evaluator;
        int spell, mp;  // the caster's MP of 500
        bool undead, foesHaveMp;
        int score;
    } cases[] = {
        {"EvalGroupAttack1", 46, 400, true, true, 80},   {"EvalGroupAttack1", 46, 400, false, true, 0},
        {"EvalGroupAttack1", 46, 100, true, true, 45},   {"EvalGroupAttack1", 46, 100, false, true, 45},
        {"EvalGroupAttack1", 43, 400, false, true, 50},  {"EvalGroupAttack1", 43, 400, false, false, 0},
        {"EvalGroupAttack1", 43, 100, false, true, 20},  {"EvalGroupAttack1", 43, 100, false, false, 20},
        {"EvalGroupAttack2", 46, 100, false, true, 45},  {"EvalGroupAttack2", 43, 100, false, false, 20},
        {"EvalGroupAttack4", 46, 100, false, true, 0},   {"EvalGroupAttack4", 43, 100, false, true, 10},
    };
    UnitChara(0)->templ.traits = 0;
    for (const Case& c : cases) {
        SetStat(0, STAT_MP, c.mp);
        for (int u : {5, 6, 7}) {
            UnitChara(u)->templ.family = c.undead ? FAMILY_UNDEAD : FAMILY_HUMANOID;
            SetStat(u, STAT_MP, c.foesHaveMp ? 500 : 0);
        }
        const TacticsEvaluator evaluate = FindTacticsEvaluator(c.evaluator);
        ASSERT_NE(evaluate, nullptr) << c.evaluator;
        int target1 = 0, target2 = 0;
        EXPECT_EQ(evaluate(c.spell, 0, 5, &target1, &target2, 1), c.score)
            << c.evaluator << " spell " << c.spell << " MP " << c.mp << " undead " << c.undead << " MP foes "
            << c.foesHaveMp;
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
