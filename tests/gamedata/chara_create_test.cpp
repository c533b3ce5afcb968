/*
 * Tests character creation. CreateChara fills a CharaRecord from a template, drawing level,
 * spells, gender, age, birth time, HP and stats from the seeded game generator in a fixed order;
 * it also names the character, gives it a serial and seeds affinities for roster adventurers. The
 * helpers RollLevelNearHero, SpellGrantRoll, RollAppearanceVariant, RollStatGain, BuildPersonName,
 * GenerateUniqueName and the affinity seeders are also tested alone. Templates, live roster
 * entries and items come from chara_fixture.h helpers. Most tests replay the expected draws on a
 * local GameRand seeded like the global generator, then compare values and generator states, so
 * any extra or missing draw fails.
 */
#include "gamedata/chara_create.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "gamedata/chara_fixture.h"

namespace {

using Creation = CharaWorld;

// A readable summary of everything creation decides (names in CP932, like
// the literals below).
std::string Summary(const CharaRecord& r) {
    // The field order here matches the golden strings in GoldenRecords; changing it means
    // rewriting every one of them.
    std::ostringstream out;
    out << "L" << int(r.templ.level) << " g" << int(r.templ.gender) << " pic" << r.templ.appearance << " kind '"
        << Cp932FieldText(r.templ.name, kCharaNameSize) << "' name '"
        << Cp932FieldText(r.personalName, kCharaNameSize) << "' age" << int(r.startAge) << "/"
        << int(r.age) << " known" << int(r.ageKnown) << " birth" << r.birthTime << " morale" << int(r.morale)
        << " spells";
    for (int i = 0; i < 3; ++i) out << " " << r.spellScroll[i];
    out << " base";
    for (int i = 0; i < kStatBlockSize; ++i) out << " " << r.baseStats[i];
    out << " cur";
    for (int i = 0; i < kStatBlockSize; ++i) out << " " << r.curStats[i];
    out << " exp " << r.exp << "/" << r.expNext << " aff";
    for (int i = 0; i < 4; ++i) out << " " << int(r.affinity[i]);
    return out.str();
}

// --- The order of the draws -------------------------------------------------------------

TEST_F(Creation, DrawsComeInTheirFixedOrder) {
    CharaTemplate& t = Template(100);
    t.gender = GENDER_MALE;
    const uint8_t growth[8] = {5, 0, 3, 4, 2, 3, 1, 2};
    std::memcpy(t.growth, growth, sizeof growth);
    Live(0, kHeroCharaType, GENDER_MALE, 10);

    // SRand and r share a seed, so r.Next() yields exactly the draws CreateChara will consume, in
    // the order they are replayed below.
    SRand(4242);
    GameRand r(4242);
    const int level = 10 - r.Next() % 2;  // near the hero's 10
    const int age = 18 + r.Next() % 20;
    const int known = r.Next() % 100 >= 50;
    const int high = r.Next() % 5;        // a year of 312,000 units: 4 * 65536 + 49,856
    const int low = r.Next() % 49857;
    // growth[0] feeds max HP: r % level + level × 5 + 4 gives 54 to 63 at level 10. growth[1], the
    // MP growth, is 0, so MP takes no draw and stays 0.
    const int hp = r.Next() % level + level * 5 + 4;
    // Growth entries 2 to 7 give the six stats from STAT_INTELLIGENCE on, each r % level + level ×
    // growth; strength is the second of them.
    int stats[6];
    for (int k = 0; k < 6; ++k) stats[k] = r.Next() % level + level * growth[k + 2];  // no MP growth: no draw

    CharaRecord rec;
    CreateChara(100, ORIGIN_OTHER, &rec, 0, 0);
    // Equal generator states show that CreateChara drew these twelve values and no more.
    EXPECT_EQ(gGameRand.State(), r.State());
    EXPECT_EQ(rec.templ.level, level);
    EXPECT_EQ(rec.startAge, age);
    EXPECT_EQ(rec.age, age);
    EXPECT_EQ(rec.ageKnown, known);
    EXPECT_EQ(rec.birthTime, high * 65536 + low);
    EXPECT_EQ(rec.morale, 100);
    EXPECT_EQ(rec.baseStats[STAT_MAX_HP], hp);
    EXPECT_EQ(rec.baseStats[STAT_HP], hp);
    EXPECT_EQ(rec.baseStats[STAT_MAX_MP], 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(rec.baseStats[STAT_INTELLIGENCE + k], stats[k]) << k;
    EXPECT_EQ(rec.baseStats[STAT_ATTACK], stats[1]);   // both from strength
    EXPECT_EQ(rec.baseStats[STAT_DEFENCE], stats[1]);
    EXPECT_EQ(rec.curStats[STAT_ATTACK], stats[1]);    // no items: strength
    EXPECT_EQ(rec.curStats[STAT_DEFENCE], level);      // no items: the level
    EXPECT_EQ(rec.curStats[STAT_HP], hp);              // unhurt
    EXPECT_EQ(rec.exp, ExpForNextLevel(level - 1));
    EXPECT_EQ(rec.expNext, ExpForNextLevel(level));
    EXPECT_EQ(Name(rec.personalName), "ヒト");
    // The record takes the serial counter's current value, and the counter moves on by one.
    EXPECT_EQ(rec.serial, 1);
    EXPECT_EQ(gCharaSerialCounter, 2u);
    for (int slot = 0; slot < kEquipSlotCount; ++slot) EXPECT_EQ(rec.equip[slot], kEmptySlot);
    for (int a = 0; a < kCharaAffinityCount; ++a) EXPECT_EQ(rec.affinity[a], 0);  // not a roster adventurer
}

TEST_F(Creation, GoldenRecords) {
    // A Dana adventurer of random gender with three spells and a made-up name.
    CharaTemplate& dana = Template(213, "ダーナ");
    dana.gender = GENDER_RANDOM;
    dana.randomName = 1;
    dana.appearance = 1;
    dana.traits = TRAIT_YOUTH;
    const uint8_t danaGrowth[8] = {6, 3, 4, 2, 3, 3, 2, 3};
    std::memcpy(dana.growth, danaGrowth, sizeof danaGrowth);
    dana.spells[0] = 94;
    dana.spells[1] = 95;
    dana.spells[2] = 96;
    // A generic kind with fixed strength and agility.
    CharaTemplate& elf = Template(330, "ヤマビト");
    elf.gender = GENDER_FEMALE;
    elf.level = 7;
    const uint8_t elfGrowth[8] = {4, 2, 3, 2, 2, 2, 2, 2};
    std::memcpy(elf.growth, elfGrowth, sizeof elfGrowth);
    elf.fixedStat[STAT_KIND_STRENGTH] = 1;
    elf.statValue[STAT_KIND_STRENGTH] = 77;
    elf.fixedStat[STAT_KIND_AGILITY] = 1;
    elf.statValue[STAT_KIND_AGILITY] = 50;
    // An elder of a pictured type, male, named by appending syllables.
    CharaTemplate& elder = Template(256, "ロウジン");
    elder.gender = GENDER_MALE;
    elder.randomName = 1;
    elder.traits = TRAIT_ELDER;
    const uint8_t elderGrowth[8] = {3, 1, 2, 1, 1, 1, 1, 2};
    std::memcpy(elder.growth, elderGrowth, sizeof elderGrowth);
    // The level-5 hero puts the roster adventurers at levels 3 and 5. The live entries 0 and 1 are
    // the targets of the first two affinity values in each summary.
    Live(0, kHeroCharaType, GENDER_MALE, 5);
    Live(1, 220, GENDER_FEMALE, 3);

    struct Case {
        int type;
        int origin;
        int level;
        uint32_t seed;
        const char* summary;
    };
    // The Dana ages 17 and 19 fall in the youth range 15 to 19, and the elder's 58 falls in 40 to
    // 79. The creature's level argument 3 loses to its template's 7. The generic kind shows its
    // race as the kind and keeps the template name as its personal name, and its fixed agility
    // shows as 999. Pictures 2 and 1 for Dana and 318 for the elder match the PictureVariants
    // table.
    const Case cases[] = {
        {213, ORIGIN_ROSTER, 0, 1,
         "L3 g3 pic2 kind 'ダーナ' name 'レビ・ニフォーン' age17/17 known1 birth143931 morale100 spells 94 -1 -1 base 24 9 24 9 13 4 17 9 10 10 4 4 cur 24 9 24 9 13 4 17 9 10 10 4 3 exp 162/512 aff 110 100 0 0"},
        {213, ORIGIN_ROSTER, 0, 2024,
         "L5 g2 pic1 kind 'ダーナ' name 'マー・ギレリ・ト' age19/19 known0 birth199927 morale100 spells 94 -1 -1 base 35 19 35 19 23 17 15 19 12 19 17 17 cur 35 19 35 19 23 17 15 19 12 19 17 5 exp 1250/2592 aff 100 110 0 0"},
        {330, ORIGIN_CREATURE, 3, 7,
         "L7 g3 pic0 kind 'エルフ' name 'ヤマビト' age19/19 known0 birth7040 morale100 spells -1 -1 -1 base 34 20 34 20 24 77 20 999 14 16 77 77 cur 34 20 34 20 24 77 20 999 14 16 77 7 exp 4802/8192 aff 0 0 0 0"},
        {256, ORIGIN_OTHER, 12, 99,
         "L12 g2 pic318 kind 'ロウジン' name 'ロウジン　マシュマ' age58/58 known1 birth229343 morale100 spells -1 -1 -1 base 41 16 41 16 34 14 22 18 19 24 14 14 cur 41 16 41 16 34 14 22 18 19 24 14 12 exp 41472/57122 aff 0 0 0 0"},
    };
    // There is no SCOPED_TRACE; the streamed type and seed identify a failing row.
    for (const Case& c : cases) {
        SRand(c.seed);
        CharaRecord rec;
        CreateChara(c.type, c.origin, &rec, c.level, 0);
        EXPECT_EQ(Summary(rec), c.summary) << c.type << " seed " << c.seed;
    }
}

// The serial counter is reset along with the seed because the serial is part of the record. Two
// runs from the same seed and counter must then write identical bytes.
TEST_F(Creation, TheSameDrawsGiveTheSameBytes) {
    CharaTemplate& t = Template(213, "ダーナ");
    t.gender = GENDER_RANDOM;
    t.randomName = 1;
    t.growth[0] = 5;
    t.spells[1] = 95;
    Live(0, kHeroCharaType, GENDER_MALE, 8);
    CharaRecord first, second;
    SRand(31337);
    gCharaSerialCounter = 9;
    CreateChara(213, ORIGIN_ROSTER, &first, 0, 0);
    SRand(31337);
    gCharaSerialCounter = 9;
    CreateChara(213, ORIGIN_ROSTER, &second, 0, 0);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

// --- Level, gender, spells, pictures ---------------------------------------------------------

TEST_F(Creation, TheTemplatesLevelWinsOverTheArgumentAndTheHero) {
    Live(0, kHeroCharaType, GENDER_MALE, 10);
    struct Case {
        int templateLevel;
        int argument;
        int low, high;
    };
    // A template level of 12 beats the argument. With template level 0, the argument 5 is used,
    // and 256 + 5 also gives 5, so only the argument's low byte counts. An argument of 0 falls
    // back to the near-hero roll, 9 or 10 for a hero at 10.
    for (const Case& c : {Case{12, 5, 12, 12}, Case{0, 5, 5, 5}, Case{0, 256 + 5, 5, 5}, Case{0, 0, 9, 10}}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            Template(100).level = static_cast<uint8_t>(c.templateLevel);
            SRand(seed);
            CharaRecord rec;
            CreateChara(100, ORIGIN_OTHER, &rec, c.argument, 0);
            EXPECT_GE(rec.templ.level, c.low) << c.templateLevel << " " << c.argument;
            EXPECT_LE(rec.templ.level, c.high) << c.templateLevel << " " << c.argument;
        }
    }
}

TEST_F(Creation, TheLevelNearTheHero) {
    struct Case {
        int hero, low, high;
    };
    // Heroes at 0 and 1 give 1, 2 gives 1 to 2, 3 gives 1 to 3, 7 gives 5 to 7, 8 gives 7 to 8 and
    // 12 gives 11 to 12. Heroes at 13 and 99 give exactly their own level. Exactly one draw is
    // taken even when the range holds one value.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 1, 3}, Case{7, 5, 7}, Case{8, 7, 8},
                          Case{12, 11, 12}, Case{13, 13, 13}, Case{99, 99, 99}}) {
        Live(0, kHeroCharaType, GENDER_MALE, c.hero);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SRand(seed);
            const int level = RollLevelNearHero();
            EXPECT_GE(level, c.low) << c.hero;
            EXPECT_LE(level, c.high) << c.hero;
            EXPECT_EQ(DrawsSince(seed), 1) << c.hero;  // always one draw
        }
    }
}

TEST_F(Creation, RandomGenderAndTheSpellRollsBeforeIt) {
    // The roll passes from 100 - a - b: a 10 while the gender byte is 1,
    // b 10 for the six Dana-like types.
    struct Case {
        int gender, type, threshold;
    };
    // A spell is granted when r % 100 is at or above the threshold. That is 70 for random-gender
    // type 100, 80 for random-gender type 213, 60 for male type 100 and 70 for female type 353:
    // chances of 30, 20, 40 and 30 percent.
    for (const Case& c : {Case{GENDER_RANDOM, 100, 70}, Case{GENDER_RANDOM, 213, 80}, Case{GENDER_MALE, 100, 60},
                          Case{GENDER_FEMALE, 353, 70}}) {
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            SRand(seed);
            GameRand r(seed);
            EXPECT_EQ(SpellGrantRoll(c.gender, c.type), r.Next() % 100 >= c.threshold ? 1 : 0);
        }
    }
    // Creation rolls spells 2 and 3 while the gender is still 1, then resolves it.
    CharaTemplate& t = Template(100);
    t.gender = GENDER_RANDOM;
    // Template level 1 means no level draw, so the first three draws are spell 2, spell 3 and then
    // the gender. Spell 1 is always kept.
    t.level = 1;
    t.spells[0] = 90;
    t.spells[1] = 91;
    t.spells[2] = 92;
    int females = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SRand(seed);
        GameRand r(seed);
        const bool second = r.Next() % 100 >= 70;
        const bool third = r.Next() % 100 >= 70;
        const bool female = r.Next() % 100 < 30;
        CharaRecord rec;
        CreateChara(100, ORIGIN_OTHER, &rec, 0, 0);
        EXPECT_EQ(rec.spellScroll[0], 90);
        EXPECT_EQ(rec.spellScroll[1], second ? 91 : -1) << seed;
        EXPECT_EQ(rec.spellScroll[2], third ? 92 : -1) << seed;
        EXPECT_EQ(rec.templ.gender, female ? GENDER_FEMALE : GENDER_MALE) << seed;
        females += female;
    }
    // A character is female when r % 100 < 30, so about 120 of 400, within a margin of 30.
    EXPECT_NEAR(females, 120, 30);
}

TEST_F(Creation, PictureVariants) {
    struct Case {
        int type, gender;
        int drawn, other;  // r = 1, r = 0; equal when no draw is made
    };
    const Case cases[] = {
        {213, GENDER_FEMALE, 2, 317}, {213, GENDER_MALE, 1, 316},   {256, GENDER_FEMALE, 256, 334},
        {256, GENDER_MALE, 318, 318}, {276, GENDER_FEMALE, 276, 276}, {277, GENDER_UNSET, 320, 320},
        {278, GENDER_MALE, 321, 385}, {32, GENDER_FEMALE, 32, 333},  {7, GENDER_FEMALE, 3, 337},
        {7, GENDER_MALE, 3, 337},     {54, GENDER_MALE, 7, 383},     {279, GENDER_MALE, 279, 384},
        {100, GENDER_FEMALE, 77, 77},  // no variant: the template's own picture
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SRand(seed);
            GameRand r(seed);
            const uint16_t picture = RollAppearanceVariant(c.type, c.gender, 77);
            // Where both pictures are equal, no draw may be taken. Otherwise one draw picks
            // `drawn` when odd and `other` when even.
            if (c.drawn == c.other) {
                EXPECT_EQ(picture, c.drawn) << c.type;
                EXPECT_EQ(DrawsSince(seed), 0) << c.type;
            } else {
                EXPECT_EQ(picture, r.Next() % 2 == 1 ? c.drawn : c.other) << c.type << " seed " << seed;
            }
        }
    }
}

// Fixed agility yields 999 whatever statValue holds (40 here). Fixed strength and max HP take
// their values, and current HP starts at the fixed 120.
TEST_F(Creation, FixedStatsAtCreation) {
    CharaTemplate& t = Template(100);
    t.level = 5;
    t.gender = GENDER_MALE;
    t.fixedStat[STAT_KIND_AGILITY] = 1;
    t.statValue[STAT_KIND_AGILITY] = 40;
    t.fixedStat[STAT_KIND_STRENGTH] = 1;
    t.statValue[STAT_KIND_STRENGTH] = 66;
    t.fixedStat[STAT_KIND_MAX_HP] = 1;
    t.statValue[STAT_KIND_MAX_HP] = 120;
    CharaRecord rec;
    CreateChara(100, ORIGIN_ROSTER, &rec, 0, 0);
    EXPECT_EQ(rec.baseStats[STAT_AGILITY], 999);
    EXPECT_EQ(rec.baseStats[STAT_STRENGTH], 66);
    EXPECT_EQ(rec.baseStats[STAT_MAX_HP], 120);
    EXPECT_EQ(rec.curStats[STAT_HP], 120);
}

// Types 324, 330, 340 and 341 show a race name as the kind, while the personal name keeps the
// template's. Types 323 and 342, on either side, have no race name.
TEST_F(Creation, GenericKindsKeepTheTemplateNameAndShowTheirRace) {
    for (int type : {324, 330, 340, 341}) Template(type, "ナナシ").level = 1;
    struct Case {
        int type;
        const char* race;
    };
    for (const Case& c : {Case{324, "アルセイド"}, Case{330, "エルフ"}, Case{340, "ぺリング"}, Case{341, "ペリング"}}) {
        CharaRecord rec;
        CreateChara(c.type, ORIGIN_OTHER, &rec, 0, 0);
        EXPECT_EQ(Name(rec.personalName), "ナナシ");
        EXPECT_EQ(Name(rec.templ.name), c.race);
    }
    EXPECT_EQ(GetGenericRaceName(323), nullptr);
    EXPECT_EQ(GetGenericRaceName(342), nullptr);
}

TEST_F(Creation, RebuildingAsAnotherKindKeepsWhatTheCharacterOwns) {
    CharaTemplate& before = Template(100, "マエ");
    before.level = 4;
    before.gender = GENDER_MALE;
    before.growth[STAT_KIND_STRENGTH] = 9;
    CharaTemplate& after = Template(101, "アト");
    after.level = 6;
    after.gender = GENDER_MALE;
    after.growth[STAT_KIND_STRENGTH] = 1;
    Live(0, kHeroCharaType, GENDER_FEMALE, 3);
    CharaRecord rec;
    CreateChara(100, ORIGIN_ROSTER, &rec, 0, 0);
    const int32_t sword = Item({.attack = 5});
    rec.equip[SLOT_WEAPON1] = sword;
    rec.tools[2] = 17;
    rec.affinity[0] = 150;
    rec.startAge = 33;
    rec.age = 34;
    rec.birthTime = 4321;
    rec.morale = 180;
    const int32_t serial = rec.serial;

    // A last argument of 1 rebuilds an existing record. The serial, equipment, tools, ages, birth
    // time, morale and affinities survive, the serial counter does not move, and the stats are
    // rolled again for the new template.
    CreateChara(101, ORIGIN_OTHER, &rec, 0, 1);
    EXPECT_EQ(rec.serial, serial);
    EXPECT_EQ(rec.equip[SLOT_WEAPON1], sword);
    EXPECT_EQ(rec.tools[2], 17);
    EXPECT_EQ(rec.startAge, 33);
    EXPECT_EQ(rec.age, 34);
    EXPECT_EQ(rec.birthTime, 4321);
    EXPECT_EQ(rec.morale, 180);
    EXPECT_EQ(Name(rec.personalName), "アト");  // a kind without random names: its name
    EXPECT_EQ(rec.affinity[0], 150);
    // Strength rolled from zero for the new kind: level 6, growth 1.
    EXPECT_EQ(rec.templ.level, 6);
    // Growth 1 at level 6 gives r % 6 + 6, so 6 to 11, whatever the old strength growth of 9 had
    // produced.
    EXPECT_GE(rec.baseStats[STAT_STRENGTH], 6);
    EXPECT_LE(rec.baseStats[STAT_STRENGTH], 11);
    // The kept sword still adds its attack of 5 on top of strength.
    EXPECT_EQ(rec.curStats[STAT_ATTACK], rec.curStats[STAT_STRENGTH] + 5);
    EXPECT_EQ(gCharaSerialCounter, uint32_t(serial) + 1);
}

TEST_F(Creation, AStoryChangeOfKindHappensAtTheAskedLevelAndKeepsTheNameAndWhatItIsAskedTo) {
    Template(100, "マエ").gender = GENDER_FEMALE;
    Template(244, "アト").gender = GENDER_MALE;  // a kind of no level of its own
    Template(246, "リュウ").level = 20;          // a kind with one
    Live(0, kHeroCharaType, GENDER_MALE, 3);
    // Level 0 keeps the record's level 12 when the new kind has none, and a level asked for
    // overrides even the kind's 20. REBUILD_KEEP_GENDER keeps the old female gender; otherwise the
    // new kind's gender is taken, which is unset for 246. REBUILD_KEEP_APPEARANCE keeps picture
    // 77; otherwise it becomes 0 in these rows. The personal name survives unless it was cleared,
    // in which case the kind's name fills it.
    const struct {
        int type, level, keep, wantLevel, wantGender, wantAppearance;
        bool cleared;
        const char* wantName;
    } cases[] = {
        {244, 0, 0, 12, GENDER_MALE, 0, false, "ルーシー"},                       // its own level
        {244, 9, REBUILD_KEEP_GENDER, 9, GENDER_FEMALE, 0, false, "ルーシー"},    // the level asked
        {246, 12, REBUILD_KEEP_APPEARANCE, 12, GENDER_UNSET, 77, false, "ルーシー"},  // over the kind's 20
        {244, 12, 0, 12, GENDER_MALE, 0, true, "アト"},                          // a cleared name: the kind's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.level);
        CharaRecord rec;
        // The character is created at level 12 so the rows can tell the record's level apart from
        // the kind's.
        CreateChara(100, ORIGIN_ROSTER, &rec, 12, 0);
        StoreCp932Field(rec.personalName, sizeof rec.personalName, "ルーシー");
        if (c.cleared) rec.personalName[0] = 0;
        rec.templ.appearance = 77;
        rec.equip[SLOT_WEAPON1] = Item({.attack = 5});
        const int32_t serial = rec.serial, sword = rec.equip[SLOT_WEAPON1];
        ASSERT_EQ(RebuildCharaAsType(&rec, c.type, c.level, c.keep), 1);
        EXPECT_EQ(rec.templ.type, c.type);
        EXPECT_EQ(rec.templ.level, c.wantLevel);
        EXPECT_EQ(rec.templ.gender, c.wantGender);
        EXPECT_EQ(rec.templ.appearance, c.wantAppearance);
        EXPECT_EQ(Name(rec.personalName), c.wantName);
        EXPECT_EQ(rec.serial, serial);
        EXPECT_EQ(rec.equip[SLOT_WEAPON1], sword);
        EXPECT_EQ(rec.curStats[STAT_HP], rec.curStats[STAT_MAX_HP]);  // healed
    }
    CharaRecord rec;
    CreateChara(100, ORIGIN_OTHER, &rec, 5, 0);
    // A type equal to kCharaTemplateCount is out of range: the call returns 0 and the record keeps
    // type 100.
    EXPECT_EQ(RebuildCharaAsType(&rec, kCharaTemplateCount, 5, 0), 0);
    EXPECT_EQ(rec.templ.type, 100);
}

// --- Names -------------------------------------------------------------------------------

TEST_F(Creation, NamePatterns) {
    // Pattern 0 appends a full-width space and syllables to the kind name until the field holds 18
    // bytes, and returns 7, the characters it wrote after the two of "ヒト". Called again, it finds
    // no room and returns 0. Pattern 1 replaces the name with 3 to 6 two-byte characters and
    // returns that count. Pattern 2 gives 7 or 8 characters with one "・", and pattern 3 gives 8
    // with two.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SRand(seed);
        char name[kCharaNameSize];
        StoreCp932Field(name, sizeof name, "ヒト");
        EXPECT_EQ(BuildPersonName(0, name, GENDER_MALE), 7);
        const std::string zero = Name(name);
        EXPECT_EQ(zero.substr(0, std::string("ヒト　").size()), "ヒト　");
        EXPECT_EQ(Cp932FieldText(name, sizeof name).size(), 18u);
        EXPECT_EQ(BuildPersonName(0, name, GENDER_MALE), 0);  // full: nothing changes
        EXPECT_EQ(Name(name), zero);

        const int one = BuildPersonName(1, name, GENDER_FEMALE);
        EXPECT_GE(one, 3);
        EXPECT_LE(one, 6);
        EXPECT_EQ(Cp932FieldText(name, sizeof name).size(), size_t(2 * one));

        const int two = BuildPersonName(2, name, GENDER_MALE);
        EXPECT_TRUE(two == 7 || two == 8) << two;
        const std::string twoName = Name(name);
        EXPECT_NE(twoName.find("・"), std::string::npos);

        EXPECT_EQ(BuildPersonName(3, name, GENDER_RANDOM), 8);
        const std::string threeName = Name(name);
        const size_t dot = threeName.find("・");
        ASSERT_NE(dot, std::string::npos);
        EXPECT_NE(threeName.find("・", dot + 1), std::string::npos);
        // The field's last byte stays zero after each pattern, so the name ends inside the field.
        EXPECT_EQ(name[kCharaNameSize - 1], '\0');
    }
}

TEST_F(Creation, AClashingNameIsMadeAnewFromTheKindName) {
    CharaTemplate& t = Template(100, "ヒト");
    t.randomName = 1;
    t.gender = GENDER_MALE;
    CharaRecord probe{};
    probe.templ = t;
    // The name the first try would make, given to entry 3.
    SRand(55);
    StoreCp932Field(probe.personalName, kCharaNameSize, "ヒト");
    BuildPersonName(0, probe.personalName, GENDER_MALE);
    std::memcpy(Live(3, 100, GENDER_MALE)->personalName, probe.personalName, kCharaNameSize);

    SRand(55);
    CharaRecord rec{};
    rec.templ = t;
    // kNoRosterSkip leaves no entry out of the check, so entry 3's name counts as taken and
    // another try is drawn.
    GenerateUniqueName(&rec, kNoRosterSkip);
    const std::string name = Name(rec.personalName);
    EXPECT_NE(name, Name(probe.personalName));
    EXPECT_EQ(name.substr(0, std::string("ヒト　").size()), "ヒト　");  // one suffix, not two
    EXPECT_EQ(Cp932FieldText(rec.personalName, kCharaNameSize).size(), 18u);

    // With the clashing entry skipped, the first try stands.
    SRand(55);
    GenerateUniqueName(&rec, 3);
    EXPECT_EQ(Name(rec.personalName), Name(probe.personalName));
}

TEST_F(Creation, ANameThatCannotChangeEndsTheSearch) {
    // Eight characters: pattern 0 has no room, every try gives the kind name.
    CharaTemplate& t = Template(100, "アイウエオカキク");
    t.randomName = 1;
    // Entry 2 holds the same eight characters, so every try clashes, yet the call must still
    // return with the kind name.
    std::memcpy(Live(2, 100, GENDER_MALE)->personalName, t.name, kCharaNameSize);
    CharaRecord rec{};
    rec.templ = t;
    GenerateUniqueName(&rec, kNoRosterSkip);
    EXPECT_EQ(Name(rec.personalName), "アイウエオカキク");

    // A record already in the roster never clashes with itself.
    std::memset(GetRosterChara(2)->personalName, 0, kCharaNameSize);
    CharaRecord* inRoster = Live(5, 100, GENDER_MALE);
    inRoster->templ = t;
    GenerateUniqueName(inRoster, kNoRosterSkip);
    EXPECT_EQ(Name(inRoster->personalName), "アイウエオカキク");
}

// --- Stats and affinities ------------------------------------------------------------------

TEST_F(Creation, OriginAdjustmentsRollTheTargetAgain) {
    struct Case {
        int type, gender, kind, origin;
        int growth;      // the template's
        int adjusted;    // the growth of the second roll; -1 for none
    };
    const Case cases[] = {
        {100, GENDER_MALE, STAT_KIND_STRENGTH, ORIGIN_CREATURE, 3, 4},
        {100, GENDER_MALE, STAT_KIND_STRENGTH, ORIGIN_OTHER, 3, -1},
        {100, GENDER_MALE, STAT_KIND_STRENGTH, ORIGIN_ROSTER, 0, -1},
        {213, GENDER_FEMALE, STAT_KIND_STRENGTH, ORIGIN_ROSTER, 3, 2},
        {213, GENDER_MALE, STAT_KIND_STRENGTH, ORIGIN_ROSTER, 3, 4},
        {383, GENDER_FEMALE, STAT_KIND_CHARM, ORIGIN_ROSTER, 2, 3},
        {237, GENDER_MALE, STAT_KIND_CHARM, ORIGIN_CREATURE, 2, 3},
        {386, GENDER_FEMALE, STAT_KIND_CHARM, ORIGIN_ROSTER, 2, 5},
        {241, GENDER_FEMALE, STAT_KIND_CHARM, ORIGIN_ROSTER, 2, 4},
        {241, GENDER_MALE, STAT_KIND_CHARM, ORIGIN_ROSTER, 2, -1},
        {268, GENDER_FEMALE, STAT_KIND_DEXTERITY, ORIGIN_ROSTER, 2, 3},
        {268, GENDER_FEMALE, STAT_KIND_DEXTERITY, ORIGIN_CREATURE, 2, -1},
        {100, GENDER_FEMALE, STAT_KIND_DEXTERITY, ORIGIN_ROSTER, 2, -1},
    };
    const int level = 6;
    for (const Case& c : cases) {
        CharaRecord rec{};
        rec.templ.type = static_cast<uint16_t>(c.type);
        rec.templ.gender = static_cast<uint8_t>(c.gender);
        rec.templ.growth[c.kind] = static_cast<uint8_t>(c.growth);
        // With 3 already in the stat, the gain is the target minus 3, never below 0.
        rec.baseStats[StatKindToIndex(c.kind)] = 3;  // what the stat has already
        SRand(8);
        GameRand r(8);
        // The target is r % level + level × growth; at level 6 with growth 3 that is 18 to 23, a
        // gain of 15 to 20. Where the type, gender and origin call for it, a second draw rolls
        // again with the adjusted growth and replaces the first target. For example, female type
        // 268 rolls dexterity again as growth 3 for roster origin but not as a creature.
        int target = r.Next() % level + level * c.growth;
        if (c.adjusted >= 0) target = r.Next() % level + level * c.adjusted;
        EXPECT_EQ(RollStatGain(c.kind, c.origin, &rec, level), std::max(target - 3, 0)) << c.type << " kind " << c.kind;
        // Equal states show that the second draw is taken only in the adjusted rows.
        EXPECT_EQ(gGameRand.State(), r.State()) << c.type << " kind " << c.kind;
    }
}

TEST_F(Creation, StatGainsAtLevelZeroDrawNothing) {
    CharaRecord rec{};
    rec.templ.growth[STAT_KIND_MAX_HP] = 5;
    rec.templ.growth[STAT_KIND_INTELLIGENCE] = 5;
    const uint32_t before = gGameRand.State();
    // At level 0, max HP gains only the constant 4 (0 + 0 × 5 + 4) and intelligence gains 0. The
    // unchanged state below shows that none of these three calls draws.
    EXPECT_EQ(RollStatGain(STAT_KIND_MAX_HP, ORIGIN_OTHER, &rec, 0), 4);
    EXPECT_EQ(RollStatGain(STAT_KIND_INTELLIGENCE, ORIGIN_OTHER, &rec, 0), 0);
    EXPECT_EQ(RollStatGain(STAT_KIND_MAX_MP, ORIGIN_OTHER, &rec, 3), 0);  // no MP growth: no draw either
    EXPECT_EQ(gGameRand.State(), before);
}

TEST_F(Creation, AffinitiesFollowDislikesAndAttraction) {
    Live(0, kHeroCharaType, GENDER_MALE);
    Live(1, 220, GENDER_FEMALE);
    Live(2, 150, GENDER_UNSET);
    Live(3, 151, GENDER_FEMALE);
    GetRosterEntry(4)->state = ROSTER_EMPTY;
    GetRosterEntry(4)->chara.templ.gender = GENDER_FEMALE;
    struct Case {
        int gender;
        uint8_t expected[5];  // toward entries 0-4 (4 is not live: untouched 7)
    };
    // Live entries start at 100. A male or unset record gives 110 toward females only. A female
    // record gives 110 toward the male hero and the unset entry. The disliked type 151 gives 60,
    // even toward an attractive gender.
    const Case cases[] = {
        {GENDER_MALE, {100, 110, 100, 60, 7}},
        {GENDER_FEMALE, {110, 100, 110, 60, 7}},
        {GENDER_UNSET, {100, 110, 100, 60, 7}},
    };
    for (const Case& c : cases) {
        CharaRecord rec{};
        rec.templ.gender = static_cast<uint8_t>(c.gender);
        rec.templ.dislikedType = 151;
        std::memset(rec.affinity, 7, sizeof rec.affinity);
        SeedAffinityRow(&rec);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(rec.affinity[j], c.expected[j]) << c.gender << " toward " << j;
    }

    GetRosterChara(1)->templ.dislikedType = 151;
    // SeedAffinityColumn(3) fills each live entry's value toward entry 3 and returns 1. Entry 3's
    // value toward itself is 0, entry 1 now dislikes type 151 and gets 60, and the entry that is
    // not live keeps 0. Index 4, which is not live, and index 41 both return 0.
    EXPECT_EQ(SeedAffinityColumn(3), 1);
    EXPECT_EQ(GetRosterChara(3)->affinity[3], 0);
    EXPECT_EQ(GetRosterChara(0)->affinity[3], 110);  // male toward female
    EXPECT_EQ(GetRosterChara(1)->affinity[3], 60);   // dislikes the type
    EXPECT_EQ(GetRosterChara(2)->affinity[3], 110);  // unset toward female
    EXPECT_EQ(GetRosterChara(4)->affinity[3], 0);    // not live
    EXPECT_EQ(SeedAffinityColumn(4), 0);
    EXPECT_EQ(SeedAffinityColumn(41), 0);
}

TEST_F(Creation, AgesAndWhetherTheyAreKnown) {
    struct Case {
        int traits, low, high;
    };
    // Elder wins when both traits are set, giving 40 to 79. Youth alone gives 15 to 19, and
    // neither gives 18 to 37, matching 18 + r % 20 in the draw-order test.
    for (const Case& c : {Case{TRAIT_ELDER, 40, 79}, Case{TRAIT_ELDER | TRAIT_YOUTH, 40, 79}, Case{TRAIT_YOUTH, 15, 19},
                          Case{0, 18, 37}}) {
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            SRand(seed);
            const int age = RollAge(c.traits);
            EXPECT_GE(age, c.low);
            EXPECT_LE(age, c.high);
        }
    }
    const uint32_t before = gGameRand.State();
    // For random gender the age is always known and no draw is taken. Other genders draw once, and
    // the age is known when r % 100 is 50 or more.
    EXPECT_EQ(RollAgeKnown(GENDER_RANDOM), 1);
    EXPECT_EQ(gGameRand.State(), before);
    SRand(3);
    GameRand r(3);
    EXPECT_EQ(RollAgeKnown(GENDER_MALE), r.Next() % 100 >= 50 ? 1 : 0);
}

}  // namespace
