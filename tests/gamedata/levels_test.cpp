/*
 * Checks the level rules against values worked out in the tests: the experience each level needs,
 * experience and gold rewards, stat gains, level changes, learning speech and spells, spell
 * evolution and the special treasure. Random results are predicted by seeding the shared generator
 * with SRand and building a GameRand with the same seed, whose draws are replayed in the same
 * order; DrawsSince and gGameRand.State() then show how many draws a call used. Records come from
 * Grown(), which starts from EquipmentWorld::Chara and clears the template's spells and evolved
 * spells.
 */
#include "gamedata/levels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "gamedata/chara_fixture.h"

namespace {

using Levels = CharaWorld;

// A record of that level with every growth g, base stats `stat`, nothing worn.
CharaRecord Grown(int level, int g, int stat) {
    // Chara supplies the level and the base stats; only the template fields that change level-up
    // results are set after it.
    CharaRecord rec = EquipmentWorld::Chara(level, stat);
    for (uint8_t& growth : rec.templ.growth) growth = static_cast<uint8_t>(g);
    rec.templ.gender = GENDER_MALE;
    rec.templ.type = 100;
    for (LeU16& spell : rec.templ.spells) spell = kNoSpell;
    for (LeU16& spell : rec.templ.evolvedSpell) spell = kNoSpell;
    return rec;
}

// --- Experience and rewards -------------------------------------------------------------

TEST_F(Levels, ExperienceOfEachLevel) {
    struct Case {
        int level;
        int32_t exp;
    };
    // The values follow 2(L + 1)^4: level 3 gives 2 × 4^4 = 512 and level 29 gives 2 × 30^4 =
    // 1620000; at level 255 the product is far above the int32 range and the result stays at
    // INT32_MAX.
    for (const Case& c : {Case{0, 2}, Case{1, 32}, Case{2, 162}, Case{3, 512}, Case{29, 1620000}, Case{255, INT32_MAX}})
        EXPECT_EQ(ExpForNextLevel(c.level), c.exp) << c.level;
}

TEST_F(Levels, ExperienceRewardByTheLevelGap) {
    struct Case {
        int hero, opponent, factor;
        int draws;
        // Maps X, the gap in experience between the opponent's level and the next, to the expected
        // reward before the lower bound of 1 is applied.
        int64_t (*result)(int64_t x);
    };
    const Case cases[] = {
        // A level-1 opponent of a level-1 hero: X = 32 - 2 - (a draw modulo 1) = 30.
        {1, 1, 3, 1, [](int64_t x) { return x / 11 + 3; }},
        {5, 9, 2, 1, [](int64_t x) { return x / 11 + 50; }},
        {10, 5, 1, 1, [](int64_t x) { return (x / 11 / 7 + 100) / 5; }},
        // A hero of level 20 and above against level 19: divided by 2h - 36, not by the gap.
        {20, 19, 2, 1, [](int64_t x) { return x / 11 / 4 + 800; }},
        {25, 10, 1, 1, [](int64_t x) { return (x / 11 / 17 / 14 + 625) / 15; }},
        {3, 2, 0, 1, [](int64_t x) { return (x / 11 / 3 + 1) / 1; }},  // a factor of 0 still gives 1
    };
    for (const Case& c : cases) {
        Live(0, kHeroCharaType, GENDER_MALE, c.hero);
        SRand(77);
        GameRand r(77);
        const int64_t a = c.opponent;
        const int64_t twiceA4 = 2 * a * a * a * a;
        // X is 2(a + 1)^4 − 2a^4 minus one draw taken modulo ⌈2a^4 / 8⌉; for a = 9 that is 2 ×
        // 10^4 − 2 × 9^4 = 6878, less a draw modulo 1641.
        const int64_t x = 2 * (a + 1) * (a + 1) * (a + 1) * (a + 1) - twiceA4 - r.Next() % ((twiceA4 + 7) / 8);
        // Whatever the formula gives, the reward is never below 1.
        EXPECT_EQ(CalcExpReward(c.opponent, c.factor), std::max<int64_t>(c.result(x), 1)) << c.hero << " vs " << c.opponent;
        // Each case makes exactly one draw, whatever the gap between the levels.
        EXPECT_EQ(DrawsSince(77), c.draws);
    }
    Live(0, kHeroCharaType, GENDER_MALE, 1);
    SRand(5);
    // With a level-1 opponent the modulus is 1, so any seed gives X = 30 and a reward of 30 / 11 +
    // 3 = 5.
    EXPECT_EQ(CalcExpReward(1, 3), 30 / 11 + 3);
    // A level-0 opponent: the modulus is 0, so no draw and no division by it.
    Live(0, kHeroCharaType, GENDER_MALE, 4);
    SRand(5);
    // With no draw X is 2 − 0 = 2, so the reward is (0 + 16) / 4 = 4.
    EXPECT_EQ(CalcExpReward(0, 1), (2 / 11 / 6 + 16) / 4);
    EXPECT_EQ(DrawsSince(5), 0);
}

TEST_F(Levels, GoldRewardGrowsWithTheLevel) {
    SRand(9);
    GameRand r(9);
    // At level 5 with factor 4 the fixed part is 1296 × 4 / 2000 = 2 in integer division, plus one
    // draw modulo 72.
    EXPECT_EQ(CalcGoldReward(5, 4), uint32_t(r.Next() % 72 + 1296 * 4 / 2000));
    // Moduli of 0 (a factor of 0, or level 0 whose square halves to 0) draw nothing.
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(CalcGoldReward(7, 0), 0u);
    EXPECT_EQ(CalcGoldReward(0, 5), 0u);
    EXPECT_EQ(gGameRand.State(), before);
}

// --- Levels without messages ----------------------------------------------------------------

TEST_F(Levels, WornItemsAddToTheGainOfTheMaxima) {
    CharaRecord rec = Grown(4, 2, 10);
    EquipSlot(&rec, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .effects = {{5, 3}, {7, 10}, {6, 2}}}));
    EquipSlot(&rec, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = {{8, 50}}}));
    rec.curStats[STAT_MAX_HP] = 150;
    rec.curStats[STAT_MAX_MP] = 40;
    for (int kind : {STAT_KIND_MAX_HP, STAT_KIND_MAX_MP, STAT_KIND_STRENGTH}) {
        // The same seed before both calls makes them draw the same base gain, so their difference
        // is the part the worn items add; strength gets no extra.
        SRand(11);
        const int plain = RollStatGain(kind, ORIGIN_OTHER, &rec, 4);
        SRand(11);
        const int extra = kind == STAT_KIND_MAX_HP ? 3 + 15 : kind == STAT_KIND_MAX_MP ? 2 + 20 : 0;
        EXPECT_EQ(StatGainWithEquip(kind, ORIGIN_OTHER, &rec, 4), plain + extra) << kind;
    }
}

TEST_F(Levels, FixedStatsOnALevelChange) {
    CharaRecord rec = Grown(3, 250, 990);  // targets of 1250 and more
    rec.templ.fixedStat[STAT_KIND_STRENGTH] = 1;
    rec.templ.statValue[STAT_KIND_STRENGTH] = 40;
    rec.templ.fixedStat[STAT_KIND_CHARM] = 1;
    rec.templ.statValue[STAT_KIND_CHARM] = 41;
    rec.templ.fixedStat[STAT_KIND_AGILITY] = 1;
    rec.templ.statValue[STAT_KIND_AGILITY] = 42;
    rec.templ.fixedStat[STAT_KIND_MAX_MP] = 1;
    rec.templ.statValue[STAT_KIND_MAX_MP] = 43;
    // On this level change only agility and max MP take their fixed values; fixed strength and
    // charm grow like any other stat and reach the 999 cap.
    RecomputeBaseStatsForLevel(ORIGIN_OTHER, &rec, 5);
    EXPECT_EQ(rec.templ.level, 5);
    EXPECT_EQ(rec.baseStats[STAT_STRENGTH], 999);  // creation would give the template's 40
    EXPECT_EQ(rec.baseStats[STAT_CHARM], 999);
    EXPECT_EQ(rec.baseStats[STAT_AGILITY], 42);
    EXPECT_EQ(rec.baseStats[STAT_MAX_MP], 43);
    EXPECT_EQ(rec.baseStats[STAT_INTELLIGENCE], 999);  // raised toward its target, capped
    EXPECT_EQ(rec.baseStats[STAT_MAX_HP], 999);
    EXPECT_EQ(rec.baseStats[STAT_HP], 990);  // the level rules grow the maxima only
}

TEST_F(Levels, AddingLevelsKeepsTheProgressWithinTheLevel) {
    CharaRecord rec = Grown(3, 2, 10);
    rec.exp = 200;
    rec.curStats[STAT_HP] = 4;
    // 200 is 38 past level 3's start of 162, so at level 4, which starts at 512, the record keeps
    // those 38 points.
    AddCharaLevels(ORIGIN_ROSTER, &rec, 1, 0);
    EXPECT_EQ(rec.templ.level, 4);
    EXPECT_EQ(rec.exp, 200 - 162 + 512);
    EXPECT_EQ(rec.expNext, 1250);
    EXPECT_EQ(rec.curStats[STAT_HP], 4);  // not healed
    EXPECT_GT(rec.curStats[STAT_MAX_HP], 10);

    // The last argument heals: with 0 above HP stayed at 4, with 1 here HP is filled to the
    // maximum.
    AddCharaLevels(ORIGIN_ROSTER, &rec, 2, 1);
    EXPECT_EQ(rec.templ.level, 6);
    // 550 was 38 past 512; level 6 starts at 2592, so 2630.
    EXPECT_EQ(rec.exp, 550 - 512 + 2592);
    EXPECT_EQ(rec.baseStats[STAT_HP], rec.baseStats[STAT_MAX_HP]);
    EXPECT_EQ(rec.curStats[STAT_HP], rec.curStats[STAT_MAX_HP]);  // healed
}

TEST_F(Levels, RaisingToALevelRollsEveryStatAfresh) {
    // A base of 500 is far above the 5 to 9 range checked below, which shows the old base stats
    // are dropped rather than grown.
    CharaRecord rec = Grown(2, 1, 500);
    rec.exp = 40;
    RaiseCharaToLevel(ORIGIN_OTHER, &rec, 5, 1);
    EXPECT_EQ(rec.templ.level, 5);
    // Growth 1 at level 5: a target of 5-9 from a cleared block (HP 9-13).
    for (int index : {STAT_INTELLIGENCE, STAT_STRENGTH, STAT_CHARM, STAT_AGILITY, STAT_DEXTERITY, STAT_INSIGHT}) {
        EXPECT_GE(rec.baseStats[index], 5) << index;
        EXPECT_LE(rec.baseStats[index], 9) << index;
    }
    EXPECT_LE(rec.baseStats[STAT_MAX_HP], 13);
    EXPECT_EQ(rec.curStats[STAT_HP], rec.curStats[STAT_MAX_HP]);
    // 40 is 8 past level 2's start of 32, so the record keeps 8 points on top of level 5's start
    // of 1250.
    EXPECT_EQ(rec.exp, 40 - 32 + 1250);
    EXPECT_EQ(rec.expNext, 2592);

    // Already there: only healed, nothing drawn.
    rec.curStats[STAT_HP] = 1;
    const CharaRecord before = rec;
    const uint32_t state = gGameRand.State();
    RaiseCharaToLevel(ORIGIN_OTHER, &rec, 4, 0);
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
    RaiseCharaToLevel(ORIGIN_OTHER, &rec, 5, 1);
    EXPECT_EQ(rec.curStats[STAT_HP], rec.curStats[STAT_MAX_HP]);
    EXPECT_EQ(rec.templ.level, 5);
    EXPECT_EQ(gGameRand.State(), state);
}

// --- Speech and spells --------------------------------------------------------------------------

TEST_F(Levels, ABabblerLearnsToSpeakAboveIntelligence50) {
    struct Case {
        int speech, intelligence;
        bool draws;
    };
    // A babbler at intelligence 50 makes no draw; at 51 it draws once and learns when the draw
    // modulo 100 is below 51; a speaker never draws.
    for (const Case& c : {Case{SPEECH_BABBLES, 50, false}, Case{SPEECH_BABBLES, 51, true}, Case{SPEECH_SPEAKS, 90, false}}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            CharaRecord rec = Grown(3, 1, 10);
            rec.templ.speechKind = static_cast<uint8_t>(c.speech);
            rec.curStats[STAT_INTELLIGENCE] = static_cast<uint16_t>(c.intelligence);
            SRand(seed);
            GameRand r(seed);
            const bool learns = c.draws && r.Next() % 100 < c.intelligence;
            EXPECT_EQ(RollLearnSpeech(&rec), learns ? 1 : 0);
            EXPECT_EQ(rec.templ.speechKind, learns ? SPEECH_SPEAKS : c.speech);
            EXPECT_EQ(DrawsSince(seed), c.draws ? 1 : 0);
        }
    }
}

TEST_F(Levels, TheKindsSpellsAreLearnedIntoEmptySlots) {
    CharaRecord rec = Grown(3, 1, 10);
    rec.templ.spells[1] = 95;
    rec.templ.spells[2] = 96;
    // The template spell of index i goes into spell slot i, so with slot 1 holding 94 only spell
    // 96, for slot 2, can be learned.
    rec.spellScroll[1] = 94;  // slot 17 taken: only spell 3 may come
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        rec.spellScroll[2] = kEmptySlot;
        SRand(seed);
        GameRand r(seed);
        // A pass is a draw modulo 100 of 60 or more, 40 chances in 100; on a miss the output is
        // left untouched, which the sentinel −7 shows.
        const bool passes = r.Next() % 100 >= 60;
        int32_t learned = -7;
        EXPECT_EQ(LearnTemplateSpell(&rec, &learned), passes ? 1 : 0);
        EXPECT_EQ(rec.spellScroll[2], passes ? 96 : kEmptySlot);
        EXPECT_EQ(learned, passes ? 96 : -7);
    }
    // With both target slots full the call returns 0 without drawing, and a null output pointer is
    // accepted.
    rec.spellScroll[2] = 93;  // both taken: nothing, and no draw
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(LearnTemplateSpell(&rec, nullptr), 0);
    EXPECT_EQ(gGameRand.State(), before);
}

TEST_F(Levels, SpellsEvolveWithUse) {
    CharaRecord rec = Grown(3, 1, 10);
    rec.spellScroll[0] = 94;
    rec.templ.evolvedSpell[0] = 97;
    // All three needs must be met, each as "at least": three uses, intelligence 20 and max MP 15
    // pass exactly, and max MP 14 fails.
    rec.templ.evolveNeed[0] = 3;   // uses
    rec.templ.evolveNeed[1] = 20;  // intelligence
    rec.templ.evolveNeed[2] = 15;  // maximum MP
    rec.curStats[STAT_INTELLIGENCE] = 20;
    rec.curStats[STAT_MAX_MP] = 15;
    CountSpellUse(&rec, 0);
    CountSpellUse(&rec, 0);
    EXPECT_EQ(CanEvolveSpell(&rec, 0), 0);
    CountSpellUse(&rec, 0);
    EXPECT_EQ(CanEvolveSpell(&rec, 0), 1);
    rec.curStats[STAT_MAX_MP] = 14;
    EXPECT_EQ(CanEvolveSpell(&rec, 0), 0);
    rec.curStats[STAT_MAX_MP] = 15;

    // The use counter saturates at 0xFFFF instead of wrapping round to 0.
    rec.spellUses[0] = 0xFFFF;
    CountSpellUse(&rec, 0);
    EXPECT_EQ(rec.spellUses[0], 0xFFFF);  // stops at the top
    int32_t before = 0, after = 0;
    EXPECT_EQ(EvolveSpell(&rec, &before, &after, 0), 1);
    EXPECT_EQ(before, 94);
    EXPECT_EQ(after, 97);
    EXPECT_EQ(rec.spellScroll[0], 97);
    EXPECT_EQ(rec.spellUses[0], 0xFFFF);  // the counter is not reset

    // 0xFFFF in a spell slot counts as empty.
    rec.spellScroll[1] = 0xFFFF;  // an empty slot counts no use and evolves nothing
    rec.templ.evolvedSpell[1] = 98;
    CountSpellUse(&rec, 1);
    EXPECT_EQ(rec.spellUses[1], 0);
    EXPECT_EQ(EvolveSpell(&rec, nullptr, nullptr, 1), 0);
    // Slot indexes outside the spell slots, such as 3 and −1, change and allow nothing.
    CountSpellUse(&rec, 3);  // not a spell slot
    EXPECT_EQ(CanEvolveSpell(&rec, -1), 0);
}

// --- The special treasure ------------------------------------------------------------------

TEST_F(Levels, TheSpecialTreasureIsNotedOncePerGame) {
    CreateItemInstance(ITEM_KIND_ITEM, 100, ITEM_STATE_ITEM, 0);
    // The treasure is the second instance created, so the id taken at the end must be its own and
    // not the first instance's.
    const int32_t treasure = CreateItemInstance(ITEM_KIND_ITEM, 262, ITEM_STATE_ITEM, 0);
    // With the battle-ended flag cleared, there is no flag to take before a treasure is noted.
    gBattleJustEnded = 0;
    EXPECT_EQ(TakeSpecialTreasureFlag(), 0);
    EXPECT_EQ(NoteSpecialTreasure(45), 0);
    // Only 44 is noted, and only the first time in a game.
    EXPECT_EQ(NoteSpecialTreasure(44), 1);
    EXPECT_EQ(NoteSpecialTreasure(44), 0);  // once per game
    EXPECT_EQ(TakeSpecialTreasureFlag(), 1);
    EXPECT_EQ(TakeSpecialTreasureFlag(), 0);  // the battle-ended flag was taken
    int32_t id = -1;
    EXPECT_EQ(TakeSpecialTreasureItem(&id), 1);
    EXPECT_EQ(id, treasure);
    EXPECT_EQ(TakeSpecialTreasureItem(&id), 0);
}

}  // namespace
