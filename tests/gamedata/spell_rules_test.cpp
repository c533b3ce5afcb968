/*
 * Tests the spell rules by scripting the shared random stream and counting how many draws each
 * call takes. ScriptDraws searches for a seed whose next one or two draws meet a predicate and
 * reseeds the stream with SRand. DrawsSince then replays a copy of the stream from a saved state
 * to count the draws a call made. Each test writes spell records into the item table through
 * SpellRecord and builds zero-resistance targets through Target, on top of the EquipmentWorld
 * fixture. The order inside a test matters: script the draws, save the state, make the call, then
 * count.
 */
#include "gamedata/spell_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "gamedata/conditions.h"
#include "gamedata/equipment_fixture.h"

namespace {

// How many draws the shared stream made since it stood at `before`; -1 when
// more than `limit`.
int DrawsSince(uint32_t before, int limit = 6) {
    // The copy starts at the saved state, so a match at n = 0 means the call drew nothing. A call
    // that drew twice matches after two Next steps and gives 2. At most limit + 1 states are
    // compared before giving up.
    GameRand copy(before);
    for (int n = 0; n <= limit; ++n) {
        if (copy.State() == gGameRand.State()) return n;
        copy.Next();
    }
    return -1;
}

// Seeds the shared stream so that its next draws satisfy `wanted`: the tests
// script the dice through it and state the result they expect.
void ScriptDraws(const std::function<bool(int first, int second)>& wanted) {
    // The search is linear from seed 1, and the first matching seed wins, so a given predicate
    // always picks the same seed and every run sees the same dice. The candidate stream is a
    // separate generator, so the shared stream is untouched until SRand.
    for (uint32_t seed = 1; seed < 1000000; ++seed) {
        GameRand peek(seed);
        const int first = peek.Next();
        const int second = peek.Next();
        if (wanted(first, second)) {
            SRand(seed);
            return;
        }
    }
    // FAIL() only returns from this helper, so the calling test goes on with the stream as it was
    // and its own expectations report the wrong draws.
    FAIL() << "no seed gives those draws";
}

class SpellRules : public EquipmentWorld {
protected:
    void SetUp() override {
        EquipmentWorld::SetUp();
        // Every test in this fixture runs with item location class 3, set only after the base
        // world is ready.
        SetItemLocationClass(3);
    }

    // item.dat record `number` as a spell; returns the number.
    static int SpellRecord(int number, int effect, int power, int level = 0) {
        // This writes straight into the global table, so a record keeps any field an earlier case
        // set unless the caller overwrites or clears it. Each value is narrowed to a byte, so
        // numbers above 255 wrap.
        ItemRecord& r = gItemTable.records[number];
        r.number = static_cast<uint16_t>(number);
        r.effect = static_cast<uint8_t>(effect);
        r.power = static_cast<uint8_t>(power);
        r.level = static_cast<uint8_t>(level);
        return number;
    }

    // A target of that level and family whose resistances are all 0: its
    // intelligence and morale are 0 unless a test sets them.
    static CharaRecord Target(int level = 0, int family = FAMILY_HUMANOID) {
        // Intelligence growth is set to 5 because a zero growth makes a target immune to charm,
        // panic and sleep, as the family test shows. Targets built here therefore stay reachable
        // by those spells.
        CharaRecord rec = EquipmentWorld::Chara(level, 0);
        rec.templ.family = static_cast<uint8_t>(family);
        rec.templ.growth[STAT_KIND_INTELLIGENCE] = 5;
        return rec;
    }
};

// --- The contest, through the cures ---------------------------------------------------------

TEST_F(SpellRules, TheContestOfTheCures) {
    // Each case pairs a predicate on the first draw with the success value and the number of draws
    // RollCureSuccess is expected to take.
    struct Case {
        const char* what;
        int power;  // s = power + 1
        int level;  // r = 2 * level
        std::function<bool(int)> draw;
        int success;
        int draws;
    };
    // The zero-resistance cases separate the branches: a score of 9 succeeds without touching the
    // stream, while a score of 10 draws once and can still fail.
    const Case cases[] = {
        // Ten times the resistance or more: 90 %, so 10 % still fails.
        {"q 10, low draw", 19, 10, [](int x) { return x % 100 == 89; }, 1, 1},
        {"q 10, high draw", 19, 10, [](int x) { return x % 100 == 90; }, 0, 1},
        {"q 200, high draw", 199, 1, [](int x) { return x % 100 == 99; }, 0, 1},
        // Below that: s - Rand() % r must stay above 0.
        {"q 5, draw below s", 4, 5, [](int x) { return x % 10 == 4; }, 1, 1},
        {"q 5, draw at s", 4, 5, [](int x) { return x % 10 == 5; }, 0, 1},
        // No resistance: a small score needs no draw, a large one still may fail.
        {"r 0, s 9", 8, 0, [](int) { return true; }, 1, 0},
        {"r 0, s 10, high draw", 9, 0, [](int x) { return x % 100 == 95; }, 0, 1},
    };
    // Record 50 is rewritten every case with effect 47, so only its power differs between cases.
    for (const Case& c : cases) {
        const int spell = SpellRecord(50, 47, c.power);
        const CharaRecord target = Target(c.level);
        ScriptDraws([&](int x, int) { return c.draw(x); });
        // The state is saved after scripting and before the call, so DrawsSince counts only the
        // cure's own draws.
        const uint32_t before = gGameRand.State();
        EXPECT_EQ(RollCureSuccess(spell, &target, 1), c.success) << c.what;
        EXPECT_EQ(DrawsSince(before), c.draws) << c.what;
    }
}

TEST_F(SpellRules, CuresRemoveOnlyTheirConditions) {
    // The eight cure-relevant bits. COND_DYING and COND_DEAD are added in some cases to show that
    // no cure here clears them.
    constexpr uint16_t kAll = COND_SEAL | COND_POISON | COND_CHARM | COND_DRUNK | COND_PANIC | COND_PARALYSIS |
                              COND_SLEEP | COND_STONE;
    struct Case {
        int (*cure)(int32_t, CharaRecord*, int);
        uint16_t before;
        uint16_t after;
        int answer;
    };
    // By the expected masks, CureMindConditions clears charm, drunk, panic and sleep, and
    // CureAllConditions clears all eight but keeps dying and dead. A cure that finds none of its
    // bits answers 0 and changes nothing.
    const Case cases[] = {
        {CurePoisonParalysis, kAll | COND_DYING, (kAll & ~(COND_POISON | COND_PARALYSIS)) | COND_DYING, 1},
        {CurePoisonParalysis, COND_PARALYSIS, 0, 1},
        {CurePoisonParalysis, COND_SLEEP, COND_SLEEP, 0},
        {CureMindConditions, kAll, COND_SEAL | COND_POISON | COND_PARALYSIS | COND_STONE, 1},
        {CureStone, kAll, kAll & ~COND_STONE, 1},
        {CureStone, 0, 0, 0},
        {CureAllConditions, kAll | COND_DYING | COND_DEAD, COND_DYING | COND_DEAD, 1},
    };
    const int spell = SpellRecord(50, 50, 3);  // s 4 against r 0: no draw
    for (const Case& c : cases) {
        CharaRecord target = Target();
        // Every timed condition first gets a 5-turn counter. The mask is then overwritten
        // directly, so counters exist even for bits the case leaves unset. The loop below can then
        // check that a cleared bit also has its turns zeroed.
        for (int i = 0; i < kTimedConditionCount; ++i) AddCondition(&target, static_cast<uint16_t>(1u << i), 5);
        target.conditions = c.before;
        // `&c - cases` streams the case's index, so a failure names its row.
        EXPECT_EQ(c.cure(spell, &target, 1), c.answer) << &c - cases;
        EXPECT_EQ(target.conditions, c.after) << &c - cases;
        for (int i = 0; i < kTimedConditionCount; ++i) {
            const uint16_t bit = static_cast<uint16_t>(1u << i);
            // Only bits that were set before and are gone after are checked; bits the cure keeps
            // may keep their turns.
            if ((c.before & bit) && !(c.after & bit)) {
                EXPECT_EQ(GetConditionTurns(&target, bit), 0);
            }
        }
    }
    // A failed contest cures nothing: 4 - Rand() % 100 against level 50.
    CharaRecord strong = Target(50);
    // A level 50 target raises the resistance far above the score of 4, so the scripted draw makes
    // the contest fail and poison stays.
    strong.conditions = COND_POISON;
    ScriptDraws([](int x, int) { return x % 100 == 50; });
    EXPECT_EQ(CurePoisonParalysis(spell, &strong, 1), 0);
    EXPECT_EQ(strong.conditions, COND_POISON);
}

// --- Castability ----------------------------------------------------------------------------

TEST_F(SpellRules, CastabilityByScrollByteConditionsCostAndQualification) {
    // scroll is the record's scroll byte (0 magic, 1 scroll, other values neither), range is its
    // target byte, and costKind with cost states the price. qualification restricts the caster's
    // family.
    struct Case {
        const char* what;
        int scroll;
        int range;
        uint16_t conditions;
        int costKind;
        int cost;
        int qualification;
        int family;
        int castable;
    };
    // By these rows, charm blocks magic, and stone blocks it at range 4, while seal and sleep do
    // not. A scroll is blocked by seal and drunk but not poison. A byte of 2 is castable despite
    // stone, a short MP purse and an unmet qualification.
    const Case cases[] = {
        {"magic, one target, charmed", 0, 2, COND_CHARM, 0, 0, 0, 0, 0},
        {"magic, range 4, stone", 0, 4, COND_STONE, 0, 0, 0, 0, 0},
        {"magic, range 2, sealed", 0, 2, COND_SEAL, 0, 0, 0, 0, 1},
        {"magic, range 3, asleep", 0, 3, COND_SLEEP, 0, 0, 0, 0, 1},
        {"magic, MP 40 for 40", 0, 2, 0, 1, 40, 0, 0, 1},
        {"magic, MP 40 for 41", 0, 2, 0, 1, 41, 0, 0, 0},
        {"magic, HP 50 for 51", 0, 3, 0, 2, 51, 0, 0, 0},
        {"magic, hero fairies only", 0, 2, 0, 0, 0, 1, FAMILY_FAIRY, 0},
        {"magic, a hero fairy", 0, 2, 0, 0, 0, 1, FAMILY_HERO_FAIRY, 1},
        {"scroll, sealed", 1, 3, COND_SEAL, 0, 0, 0, 0, 0},
        {"scroll, drunk", 1, 3, COND_DRUNK, 0, 0, 0, 0, 0},
        {"scroll, poisoned", 1, 3, COND_POISON, 0, 0, 0, 0, 1},
        {"scroll, MP short", 1, 3, 0, 1, 41, 0, 0, 0},
        {"other byte, stone, MP short", 2, 2, COND_STONE, 1, 99, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // Record 60 is reused and every field the cases vary is set again each time, so no row
        // inherits the previous one's scroll, cost or qualification.
        const int spell = SpellRecord(60, 1, 5);
        ItemRecord& r = gItemTable.records[spell];
        r.scroll = static_cast<uint8_t>(c.scroll);
        r.target = static_cast<uint8_t>(c.range);
        r.costKind = static_cast<uint8_t>(c.costKind);
        r.cost = static_cast<uint8_t>(c.cost);
        r.qualification = static_cast<uint8_t>(c.qualification);
        CharaRecord caster = Target(10, c.family);
        // MP 40 and HP 50 are the purses the cost rows are measured against: an MP cost of 40 is
        // affordable, 41 is not, and an HP cost of 51 is not.
        caster.curStats[STAT_MP] = 40;
        caster.curStats[STAT_HP] = 50;
        caster.conditions = c.conditions;
        EXPECT_EQ(CanCastSpell(spell, &caster), c.castable) << c.what;
    }
    // Not here: environment 2 is a battle's only.
    gItemTable.records[60] = {};
    SpellRecord(60, 1, 5);
    gItemTable.records[60].environment = 2;
    const CharaRecord caster = Target(10);
    EXPECT_EQ(CanCastSpell(60, &caster), 0);
    // A number outside the table is nobody's spell.
    EXPECT_EQ(CanCastSpell(kItemCount, &caster), 0);
    EXPECT_EQ(CanCastSpell(-1, &caster), 0);
}

TEST_F(SpellRules, ReadingAScrollNeedsAPresentInstanceWithUses) {
    const int spell = SpellRecord(70, 47, 5);
    gItemTable.records[spell].scroll = 1;
    const CharaRecord reader = Target(10);
    // The last argument is the use count. The instance made with 0 is still expected to be
    // readable.
    const int32_t fresh = CreateItemInstance(ITEM_KIND_SCROLL, spell, ITEM_STATE_SCROLL, 1);
    const int32_t unlimited = CreateItemInstance(ITEM_KIND_SCROLL, spell, ITEM_STATE_SCROLL, 0);
    const int32_t spent = CreateItemInstance(ITEM_KIND_SCROLL, spell, ITEM_STATE_SCROLL, 1);
    // Spending the single charge leaves an instance with no uses, which must be refused.
    UseItemCharge(spent);
    // The weapon instance is created before record 1 becomes a spell. Its refusal therefore comes
    // from its kind, not from an empty record with the same number.
    const int32_t weapon = Item({});  // weapon number 1 is not item.dat's 1
    SpellRecord(1, 47, 5);
    EXPECT_EQ(CanReadScroll(fresh, &reader), 1);
    EXPECT_EQ(CanReadScroll(unlimited, &reader), 1);
    EXPECT_EQ(CanReadScroll(spent, &reader), 0);
    EXPECT_EQ(CanReadScroll(weapon, &reader), 0);
    // 12345 names no instance created in this test.
    EXPECT_EQ(CanReadScroll(12345, &reader), 0);
    CharaRecord sealed = reader;
    sealed.conditions = COND_SEAL;
    EXPECT_EQ(CanReadScroll(fresh, &sealed), 0);
}

TEST_F(SpellRules, CostsAndPowersByNumberOrByInstance) {
    const int spell = SpellRecord(80, 45, 33);
    gItemTable.records[spell].costKind = 2;
    gItemTable.records[spell].cost = 7;
    const int32_t instance = CreateItemInstance(ITEM_KIND_ITEM, spell, ITEM_STATE_ITEM, 0);
    // byNumber 1 reads id as an item.dat record number, 0 as an item instance. Both paths must
    // report the record's cost kind 2, cost 7 and power 33 in every output.
    for (const auto& [id, byNumber] : {std::pair{int32_t{spell}, 1}, std::pair{instance, 0}}) {
        uint16_t kind = 0, amount = 0, a = 0, b = 0, once = 0;
        GetSpellCost(id, &kind, &amount, byNumber);
        GetSpellPowerPair(id, &a, &b, byNumber);
        EXPECT_EQ(GetSpellPowerOnce(id, &once, byNumber), 1);
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(amount, 7);
        EXPECT_EQ(a, 33);
        EXPECT_EQ(b, 33);
        EXPECT_EQ(once, 33);
    }
    // Nothing named: zero, and the cures and rolls do nothing.
    uint16_t power = 9;
    // The id after the only instance names nothing, and the output is reset to 0 rather than left
    // at 9.
    GetSpellPower(instance + 1, &power, 0);
    EXPECT_EQ(power, 0);
    CharaRecord target = Target();
    target.conditions = COND_POISON;
    // Ids outside the table must neither cure nor roll, and must leave the stream untouched.
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(CurePoisonParalysis(kItemCount + 5, &target, 1), 0);
    EXPECT_EQ(RollLaySpirits(-1, &target, 1), 0);
    EXPECT_EQ(DrawsSince(before), 0);
    EXPECT_EQ(target.conditions, COND_POISON);
    // Effect names are indexed by effect number; 74 is the last name and 75 gives nullptr.
    EXPECT_EQ(SpellEffectName(0), std::string("なし"));
    EXPECT_EQ(SpellEffectName(74), std::string("精霊召喚"));
    EXPECT_EQ(SpellEffectName(75), nullptr);
}

// --- Drains ----------------------------------------------------------------------------------

TEST_F(SpellRules, DrainsAreHalvedByShieldsAndKindsAndCut) {
    // Roster entry 1's type 220 is the kind the drain rules treat like a shield, so targets of
    // type 220 see the drain halved.
    AllocRoster();
    GetRosterChara(1)->templ.type = 220;
    struct Case {
        const char* what;
        int hp;
        int type;
        int allElementArmour;
        int cut;
        int drained;
    };
    // With power 80: the drain is capped at the target's HP (30, or 0), halved once per shield or
    // halving kind (80 to 40, and 20 for type 382 plus a shield), and cut by a percentage (25
    // gives 60). A cut over 100 gives 0 rather than wrapping.
    const Case cases[] = {
        {"plain", 500, 0, 0, 0, 80},
        {"the target's HP is less", 30, 0, 0, 0, 30},
        {"no HP", 0, 0, 0, 0, 0},
        {"a magic shield", 500, 0, 1, 0, 40},
        {"roster entry 1's kind", 500, 220, 0, 0, 40},
        {"type 249", 500, 249, 0, 0, 40},
        {"type 382 and a shield", 500, 382, 1, 0, 20},
        {"a quarter cut", 500, 0, 0, 25, 60},
        {"a cut beyond 100", 500, 0, 0, 150, 0},
    };
    const int spell = SpellRecord(90, 9, 80);
    for (const Case& c : cases) {
        CharaRecord target = Target();
        target.templ.type = static_cast<uint16_t>(c.type);
        // All-element armour (element 4) in slot A acts as the magic shield in these cases. Gear
        // effect 36 carries the cut as a percentage.
        if (c.allElementArmour) EquipSlot(&target, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .element = 4}));
        if (c.cut) EquipSlot(&target, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = {{36, c.cut}}}));
        target.curStats[STAT_HP] = static_cast<uint16_t>(c.hp);
        // MP is set equal to HP so the same expected value serves both the HP and the MP drain.
        target.curStats[STAT_MP] = static_cast<uint16_t>(c.hp);
        // The 999 sentinels show whether a function wrote its output at all.
        uint16_t hp = 999, mp = 999, fixed = 999;
        CalcHpDrain(spell, &target, &hp, 1);
        CalcMpDrain(spell, &target, &mp, 1);
        EXPECT_EQ(hp, c.drained) << c.what;
        EXPECT_EQ(mp, c.drained) << c.what;
        EXPECT_EQ(target.curStats[STAT_HP], c.hp) << "a drain only computes";
        // Fixed-power damage is only compared where HP covers the full power of 80; the capped
        // rows apply only to drains.
        if (c.hp >= 80) {
            CalcFixedPowerDamage(spell, &target, &fixed, 1);
            EXPECT_EQ(fixed, c.drained) << c.what;
        }
    }
    // The weakened power halves only for shields and roster entry 1's kind.
    CharaRecord target = Target();
    target.templ.type = 220;
    EquipSlot(&target, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .element = 4}));
    // The spell-screen ward counts as one more shield. With all-element armour, the ward and
    // roster entry 1's kind, the power 80 halves three times: 80 / 2 / 2 / 2 = 10.
    SetWard(&target, WARD_SPELL_SCREEN, 3, 44);
    uint16_t weakened = 0;
    CalcWeakenedPower(spell, &target, &weakened, 1);
    EXPECT_EQ(weakened, 10);
    // Type 382 is not roster entry 1's kind, so only the two shields halve the power, giving 20 as
    // the test expects.
    target.templ.type = 382;
    CalcWeakenedPower(spell, &target, &weakened, 1);
    EXPECT_EQ(weakened, 20);
}

// --- Charm and status spells --------------------------------------------------------------

// Immune, halved or plain, seen against a resistance of 0 with a score of 10:
// immune fails with no draw, halved (5) succeeds with no draw, plain draws.
enum Reach { IMMUNE, HALVED, PLAIN };

Reach Observe(const std::function<int()>& roll) {
    // Draws below 90 mod 100 make a plain roll with score 10 against resistance 0 succeed with one
    // draw. The hit and the draw count together then tell the three reaches apart. Any other
    // pairing fails the expectations below.
    ScriptDraws([](int x, int) { return x % 100 < 90; });
    const uint32_t before = gGameRand.State();
    const int hit = roll();
    const int draws = DrawsSince(before);
    if (!hit && draws == 0) return IMMUNE;
    if (hit && draws == 0) return HALVED;
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(draws, 1);
    return PLAIN;
}

TEST_F(SpellRules, FamiliesAgainstCharmAndStatusSpells) {
    const int charm = SpellRecord(100, SPELL_CHARM, 27);  // (0 + 27) / 3 + 1 = 10
    const int status = SpellRecord(101, SPELL_SLEEP, 9);  // 9 + 1 = 10
    // Per family 0-16: charm, then stone, seal, panic, sleep, paralysis.
    const char* const expected[kCreatureFamilyCount] = {
        "PPPPPP", "PPPPPP", "IIIIII", "IPPIIP", "HHHHHH", "PPPPPP", "PPPPPP", "IIIIII", "IIIIII",
        "IIIIII", "IHHIIH", "HHHHHH", "HHHHHH", "PPPPPP", "PPPPPP", "PPPPPP", "PPPPPP",
    };
    // The order of kinds must match the letters after the first in each expected string.
    const int kinds[] = {SPELL_STONE, SPELL_SEAL, SPELL_PANIC, SPELL_SLEEP, SPELL_PARALYSIS};
    auto letter = [](Reach r) { return r == IMMUNE ? 'I' : r == HALVED ? 'H' : 'P'; };
    const CharaRecord caster = Target(1);  // level gap below -2: turns = base, no draw
    for (int family = 0; family < kCreatureFamilyCount; ++family) {
        // Each family's row of letters is built from one charm roll and five status rolls against
        // the same level 10 target.
        const CharaRecord target = Target(10, family);
        std::string seen;
        seen += letter(Observe([&] { return RollCharmSpell(charm, 0, 0, &caster, &target, nullptr, 1); }));
        for (int kind : kinds)
            seen += letter(Observe([&] { return RollStatusSpell(status, kind, &caster, &target, nullptr, 1); }));
        EXPECT_EQ(seen, expected[family]) << "family " << family;
    }
    // No intelligence growth: immune to charm, panic and sleep only.
    CharaRecord dull = Target(10);
    dull.templ.growth[STAT_KIND_INTELLIGENCE] = 0;
    std::string seen;
    seen += letter(Observe([&] { return RollCharmSpell(charm, 0, 0, &caster, &dull, nullptr, 1); }));
    for (int kind : kinds)
        seen += letter(Observe([&] { return RollStatusSpell(status, kind, &caster, &dull, nullptr, 1); }));
    EXPECT_EQ(seen, "IPPIIP");
    // Not a status kind: no roll at all.
    EXPECT_EQ(Observe([&] { return RollStatusSpell(status, SPELL_CHARM, &caster, &dull, nullptr, 1); }), IMMUNE);
}

TEST_F(SpellRules, WardsOfTheKindDoubleTheResistance) {
    // Intelligence 50, morale 100: r = 100 against s = 100 (q = 10). One draw
    // of 150 mod 200: plain it succeeds (50 < 90); with one ward of the kind
    // (r 200, q 5) 100 - 150 fails, and so on for more.
    struct Case {
        const char* what;
        int kind;
        std::initializer_list<TestEffect> wards;
        int success;
    };
    const Case cases[] = {
        {"no ward", SPELL_SLEEP, {}, 1},
        {"a sleep ward", SPELL_SLEEP, {{19, 1}}, 0},
        {"a panic ward against sleep", SPELL_SLEEP, {{34, 1}}, 1},
        {"a panic ward", SPELL_PANIC, {{34, 1}}, 0},
        {"a stone ward", SPELL_STONE, {{30, 1}}, 0},
        {"a paralysis ward", SPELL_PARALYSIS, {{29, 1}}, 0},
        {"no ward against seal", SPELL_SEAL, {{20, 1}, {19, 1}}, 1},
    };
    // Spell level 4 is the turn count a successful roll reports, since the level 1 caster is far
    // below the target.
    const int spell = SpellRecord(110, SPELL_SLEEP, 99, 4);
    const CharaRecord caster = Target(1);
    for (const Case& c : cases) {
        CharaRecord target = Target(10);
        // Gear effects 19, 34, 30 and 29 act as the sleep, panic, stone and paralysis wards in
        // these rows. Effect 20 is not a seal ward.
        EquipSlot(&target, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = c.wards}));
        target.curStats[STAT_INTELLIGENCE] = 50;  // after equipping, which refreshes the block
        target.morale = 100;
        // A draw of 150 mod 400 is also 150 mod 200 and 50 mod 100, so one seed serves every
        // resistance this test produces.
        ScriptDraws([](int x, int) { return x % 400 == 150; });
        // 77 is a sentinel: a failed roll must overwrite it with 0.
        uint16_t turns = 77;
        EXPECT_EQ(RollStatusSpell(spell, c.kind, &caster, &target, &turns, 1), c.success) << c.what;
        EXPECT_EQ(turns, c.success ? 4 : 0) << c.what;
    }
    // A magic-shield layer doubles it the same way; against stone it makes the
    // target immune outright.
    CharaRecord shielded = Target(10);
    EquipSlot(&shielded, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .element = 4}));
    shielded.curStats[STAT_INTELLIGENCE] = 50;
    shielded.morale = 100;
    ScriptDraws([](int x, int) { return x % 400 == 150; });
    // The magic-shield layer doubles the resistance to 200 as one ward would, so the same draw
    // fails.
    EXPECT_EQ(RollStatusSpell(spell, SPELL_SLEEP, &caster, &shielded, nullptr, 1), 0);
    // Intelligence 0 would give no resistance, yet stone still fails without drawing, because the
    // shield makes the target immune to it.
    shielded.curStats[STAT_INTELLIGENCE] = 0;
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(RollStatusSpell(spell, SPELL_STONE, &caster, &shielded, nullptr, 1), 0);
    EXPECT_EQ(DrawsSince(before), 0);
}

TEST_F(SpellRules, CharmScoreAndResistanceFollowTheModes) {
    // Charm 60 + power 15 = 75: s = 26 (modeA 0) or 16 (modeA 1). Intelligence
    // 40 at morale 50: r = 20, doubled when modeB is 0 and per charm ward. The
    // scripted draw is 61 mod 80, so 21 mod 40 and 1 mod 20.
    struct Case {
        int modeA;
        int modeB;
        int charmWards;
        int success;
    };
    const Case cases[] = {
        {0, 1, 0, 1},  // 26 vs 20: q 13, the 90 % branch
        {1, 1, 0, 1},  // 16 vs 20: 16 - 1
        {0, 0, 0, 1},  // 26 vs 40: 26 - 21
        {1, 0, 0, 0},  // 16 vs 40: 16 - 21
        {0, 0, 1, 0},  // 26 vs 80: 26 - 61
    };
    const int spell = SpellRecord(120, SPELL_CHARM, 15, 6);
    CharaRecord caster = Target(1);
    caster.curStats[STAT_CHARM] = 60;
    for (const Case& c : cases) {
        CharaRecord target = Target(10);
        if (c.charmWards)
            EquipSlot(&target, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = {{31, 1}}}));
        target.curStats[STAT_INTELLIGENCE] = 40;
        target.morale = 50;
        // The second condition keeps the draw below 90 mod 100, so the row whose score is ten
        // times the resistance or more also succeeds.
        ScriptDraws([](int x, int) { return x % 80 == 61 && x % 100 < 90; });
        uint16_t turns = 0;
        EXPECT_EQ(CastCharm(spell, c.modeA, c.modeB, &caster, &target, &turns, 1), c.success)
            << c.modeA << c.modeB << c.charmWards;
        // A successful charm adds COND_CHARM with turns equal to the spell level of 6 and reports
        // them. A failure leaves no condition and reports 0.
        EXPECT_EQ(HasCondition(target.conditions, COND_CHARM) != 0, c.success == 1);
        EXPECT_EQ(GetConditionTurns(&target, COND_CHARM), c.success ? 6 : 0);
        EXPECT_EQ(turns, c.success ? 6 : 0);
    }
}

TEST_F(SpellRules, StatusCastsAddTheirConditionWithTheRolledTurns) {
    struct Case {
        int (*cast)(int32_t, const CharaRecord*, CharaRecord*, uint16_t*, int);
        uint16_t bit;
    };
    const Case cases[] = {{CastStone, COND_STONE}, {CastSeal, COND_SEAL}, {CastPanic, COND_PANIC},
                          {CastSleep, COND_SLEEP}, {CastParalysis, COND_PARALYSIS}};
    // Level 3 is the base turn count. The level 1 caster gets it without a draw, and each cast is
    // expected to succeed without scripting.
    const int spell = SpellRecord(130, SPELL_SLEEP, 5, 3);
    const CharaRecord caster = Target(1);
    for (const Case& c : cases) {
        CharaRecord target = Target(10);
        uint16_t turns = 0;
        EXPECT_EQ(c.cast(spell, &caster, &target, &turns, 1), 1);
        EXPECT_EQ(target.conditions, c.bit);
        EXPECT_EQ(GetConditionTurns(&target, c.bit), 3);
        EXPECT_EQ(turns, 3);
    }
    // The turns by the level gap: an even match draws twice for them.
    const CharaRecord peer = Target(10);
    CharaRecord target = Target(10);
    ScriptDraws([](int, int) { return true; });
    const uint32_t before = gGameRand.State();
    uint16_t turns = 0;
    EXPECT_EQ(CastSleep(spell, &peer, &target, &turns, 1), 1);
    EXPECT_EQ(DrawsSince(before), 2);
    EXPECT_GE(turns, 3);
    EXPECT_LE(turns, 7);
}

// --- Wards, raising and lowering ------------------------------------------------------

TEST_F(SpellRules, WardSpellsSetTheirWardForThePower) {
    struct Case {
        void (*cast)(int32_t, CharaRecord*, uint16_t*, int);
        int kind;
        int value;
    };
    const Case cases[] = {
        {CastShield41, WARD_SHIELD, 41},        {CastShield42, WARD_SHIELD, 42},
        {CastShield43, WARD_SHIELD, 43},        {CastSpellScreen, WARD_SPELL_SCREEN, 44},
        {CastLevitation, WARD_LEVITATION, 39},
    };
    // One record with power 12 serves every ward spell. Each one reports 12 as the power, sets 12
    // ward turns, and stores its own ward value.
    const int spell = SpellRecord(140, 41, 12);
    for (const Case& c : cases) {
        CharaRecord target = Target();
        uint16_t power = 0;
        c.cast(spell, &target, &power, 1);
        EXPECT_EQ(power, 12);
        EXPECT_EQ(target.wardTurns[c.kind], 12);
        EXPECT_EQ(target.wardValue[c.kind], c.value);
    }
}

TEST_F(SpellRules, RaisingStopsAt500AndMoraleAt200) {
    struct Case {
        void (*raise)(int32_t, CharaRecord*, uint16_t*, int);
        int index;  // -1 morale
        int before;
        int after;
    };
    // With power 20, stats stop at 500 and morale at 200. A stat already above the cap, such as
    // 600, is left as it is rather than pulled down.
    const Case cases[] = {
        {RaiseStrength, STAT_STRENGTH, 495, 500},  {RaiseStrength, STAT_STRENGTH, 500, 500},
        {RaiseAgility, STAT_AGILITY, 100, 120},    {RaiseDexterity, STAT_DEXTERITY, 600, 600},
        {RaiseMorale, -1, 190, 200},               {RaiseMorale, -1, 200, 200},
        {RaiseMorale, -1, 50, 70},
    };
    const int spell = SpellRecord(150, 33, 20);
    for (const Case& c : cases) {
        CharaRecord target = Target(10);
        if (c.index < 0)
            target.morale = static_cast<uint8_t>(c.before);
        else
            target.curStats[c.index] = static_cast<uint16_t>(c.before);
        // Attack is set to 1 as a marker. It is recomputed only when a stat below 500 was raised;
        // morale and stats already at the cap leave it untouched.
        target.curStats[STAT_ATTACK] = 1;  // a mark: recomputed or not
        uint16_t power = 0;
        c.raise(spell, &target, &power, 1);
        EXPECT_EQ(power, 20);
        EXPECT_EQ(c.index < 0 ? int{target.morale} : int{target.curStats[c.index]}, c.after) << &c - cases;
        const bool recomputed = c.index >= 0 && c.before < 500;
        EXPECT_EQ(target.curStats[STAT_ATTACK],
                  recomputed ? AttackWorker(&target.templ, target.equip, target.curStats) : 1)
            << &c - cases;
    }
}

TEST_F(SpellRules, LoweringStopsAt20) {
    // Caster intelligence 0, power 59: s = 30, against r 0 the 90 % branch.
    struct Case {
        int (*lower)(int32_t, int, int, const CharaRecord*, CharaRecord*, uint16_t*, int);
        int index;  // -1 morale
        int before;
        int after;
    };
    // With an amount of 30 and a floor of 20: 25 falls to 20, 51 to 21, and 100 to 70. Morale of
    // 15, already below the floor, is not raised, and the call still returns 1.
    const Case cases[] = {
        {LowerAgility, STAT_AGILITY, 25, 20},   {LowerAgility, STAT_AGILITY, 20, 20},
        {LowerStrength, STAT_STRENGTH, 100, 70}, {LowerDexterity, STAT_DEXTERITY, 51, 21},
        {LowerMorale, -1, 100, 70},             {LowerMorale, -1, 15, 15},
    };
    const int spell = SpellRecord(160, 34, 59);
    const CharaRecord caster = Target(10);
    for (const Case& c : cases) {
        CharaRecord target = Target(10);
        if (c.index < 0)
            target.morale = static_cast<uint8_t>(c.before);
        else
            target.curStats[c.index] = static_cast<uint16_t>(c.before);
        // Defence is the marker here. It is recomputed only when the lowered stat was above 20.
        target.curStats[STAT_DEFENCE] = 1;
        ScriptDraws([](int x, int) { return x % 100 < 90; });
        uint16_t amount = 0;
        EXPECT_EQ(c.lower(spell, 0, 0, &caster, &target, &amount, 1), 1) << &c - cases;
        EXPECT_EQ(amount, 30);
        EXPECT_EQ(c.index < 0 ? int{target.morale} : int{target.curStats[c.index]}, c.after) << &c - cases;
        const bool recomputed = c.index >= 0 && c.before > 20;
        EXPECT_EQ(target.curStats[STAT_DEFENCE],
                  recomputed ? DefenceWorker(&target.templ, target.equip, target.curStats) : 1)
            << &c - cases;
    }
}

TEST_F(SpellRules, TheLoweringScoreWrapsAt125AndMoraleSparesSomeFamilies) {
    const CharaRecord caster = Target(10);
    CharaRecord target = Target(10);
    uint16_t amount = 9;
    // Power 248: (0 + 248) / 2 + 1 = 125, which wraps to a score of 0.
    const int wrapped = SpellRecord(170, 34, 248);
    // A score that wraps to 0 fails at once: no draw, a return of 0, and the amount reset from 9
    // to 0.
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(LowerStrength(wrapped, 0, 0, &caster, &target, &amount, 1), 0);
    EXPECT_EQ(amount, 0);
    EXPECT_EQ(DrawsSince(before), 0);
    // modeA divides the caster's intelligence by 4 rather than 3.
    CharaRecord wise = Target(10);
    wise.curStats[STAT_INTELLIGENCE] = 120;
    // Power 0 leaves only the caster's 120 intelligence. Dividing by 3 gives 40, so (40 + 0) / 2 +
    // 1 = 21. Dividing by 4 gives 30, so the score is 16.
    const int spell = SpellRecord(171, 32, 0);
    for (const auto& [modeA, score] : {std::pair{0, 21}, std::pair{1, 16}}) {
        ScriptDraws([](int x, int) { return x % 100 < 90; });
        EXPECT_EQ(RollLowerStatSpell(spell, modeA, 0, &wise, &target, &amount, 1), 1);
        EXPECT_EQ(amount, score);
    }
    // Only families 0, 1, 5, 6, 11 and 12 lose morale. They drop by the score of 21 from 100 to
    // 79, while every other family fails and keeps 100.
    const char* const affected = "11000110000110000";  // families 0-16
    for (int family = 0; family < kCreatureFamilyCount; ++family) {
        CharaRecord victim = Target(10, family);
        victim.morale = 100;
        ScriptDraws([](int x, int) { return x % 100 < 90; });
        EXPECT_EQ(LowerMorale(spell, 0, 0, &wise, &victim, &amount, 1), affected[family] - '0') << family;
        EXPECT_EQ(victim.morale, affected[family] == '1' ? 79 : 100) << family;
    }
}

// --- Damage ---------------------------------------------------------------------------------

TEST_F(SpellRules, DamageByElementWeaknessAndProtectionLayers) {
    // Intelligence 0 and power 198: b = 100, D = 20 + Rand() % 80, with a
    // scripted draw of 60: 80 before the target's own rules.
    struct Case {
        const char* what;
        int effect;
        int weak;
        int armourElement;  // slot 2, 0 none
        int resist;
        int kin;
        int type;
        int damage;
    };
    // From the base of 80: a fire weakness doubles only fire damage, and a fire shield, a fire
    // resistance and kin group 4 each halve it. Lightning is halved by kin 6 but not kin 4. Lethal
    // damage ignores the fire rules but is halved by all-element armour. Types 249 and 382 halve
    // as well.
    const Case cases[] = {
        {"fire storm", 2, 0, 0, 0, 0, 0, 80},
        {"fire, weak", 2, RESIST_FIRE, 0, 0, 0, 0, 160},
        {"fire, weak to cold", 2, RESIST_COLD, 0, 0, 0, 0, 80},
        {"fire, shield", 1, 0, ELEMENT_FIRE, 0, 0, 0, 40},
        {"fire, shield and resistance", 2, 0, ELEMENT_FIRE, RESIST_FIRE, 0, 0, 20},
        {"fire, shield, resistance and kin 4", 2, 0, ELEMENT_FIRE, RESIST_FIRE, 4, 0, 10},
        {"fire, weak and all-element armour", 1, RESIST_FIRE, ELEMENT_ALL, 0, 0, 0, 80},
        {"lightning, kin 6", 4, 0, 0, 0, 6, 0, 40},
        {"lightning, kin 4", 3, 0, 0, 0, 4, 0, 80},
        {"cold, kin 5 and resistance", 5, 0, 0, RESIST_COLD, 5, 0, 20},
        {"lethal, fire armour", 7, RESIST_FIRE, ELEMENT_FIRE, RESIST_FIRE, 4, 0, 80},
        {"lethal, all-element armour", 8, 0, ELEMENT_ALL, 0, 0, 0, 40},
        {"calamity, type 249", 13, 0, 0, 0, 0, 249, 40},
        {"cold storm, type 382", 6, 0, 0, 0, 0, 382, 40},
    };
    // Power 198 with intelligence 0 gives b = 100: D is 20 plus a draw mod 80, and the scripted 60
    // makes 80.
    const int spell = SpellRecord(180, 2, 198);
    const CharaRecord caster = Target(10);
    for (const Case& c : cases) {
        CharaRecord target = Target(10);
        target.templ.weakKind = static_cast<uint8_t>(c.weak);
        target.templ.resistKind = static_cast<uint8_t>(c.resist);
        target.templ.kinGroup = static_cast<uint8_t>(c.kin);
        target.templ.type = static_cast<uint16_t>(c.type);
        if (c.armourElement)
            EquipSlot(&target, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .element = c.armourElement}));
        ScriptDraws([](int x, int) { return x % 80 == 60; });
        const uint32_t before = gGameRand.State();
        uint16_t damage = 0;
        // Effects 2, 4, 6, 8 and 13 go through the group function, the rest through the single
        // one. Each case takes exactly one draw.
        const bool group = c.effect == 2 || c.effect == 4 || c.effect == 6 || c.effect == 8 || c.effect == 13;
        const int hit = group ? CalcDamageSpellGroup(spell, c.effect, 0, &caster, &target, &damage, 1)
                              : CalcDamageSpellSingle(spell, c.effect, 0, &caster, &target, &damage, 1);
        EXPECT_EQ(damage, c.damage) << c.what;
        EXPECT_EQ(hit, 1) << c.what;
        EXPECT_EQ(DrawsSince(before), 1) << c.what;
    }
}

TEST_F(SpellRules, DamageModeCutAndTheEntryPoints) {
    const int spell = SpellRecord(181, 2, 198);
    const CharaRecord caster = Target(10);
    CharaRecord target = Target(10);
    uint16_t damage = 0;
    // modeB set: b = 198 / 5 + 1 = 40, D = 8 + Rand() % 32.
    ScriptDraws([](int x, int) { return x % 32 == 30; });
    // With b = 40 the scripted 30 mod 32 gives 8 + 30 = 38.
    EXPECT_EQ(CastFireBolt(spell, 1, &caster, &target, &damage, 1), 1);
    EXPECT_EQ(damage, 38);
    // The worn cut, up to all of it.
    EquipSlot(&target, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = {{36, 60}, {36, 60}}}));
    ScriptDraws([](int x, int) { return x % 80 == 60; });
    EXPECT_EQ(CastLethalStorm(spell, 0, &caster, &target, &damage, 1), 0);
    EXPECT_EQ(damage, 0);
    // Each entry point is its effect; the wrong function for an effect does nothing.
    struct Entry {
        int (*cast)(int32_t, int, const CharaRecord*, const CharaRecord*, uint16_t*, int);
        int weakness;  // doubles exactly the entry's own element
    };
    const Entry entries[] = {
        {CastFireStorm, RESIST_FIRE},         {CastColdStorm, RESIST_COLD},   {CastLightningStorm, RESIST_LIGHTNING},
        {CastFireBolt, RESIST_FIRE},          {CastColdBlade, RESIST_COLD},   {CastLightningBolt, RESIST_LIGHTNING},
        {CastLethalStorm, 0},                 {CastCalamityStorm, 0},         {CastLethalBlade, 0},
    };
    for (const Entry& e : entries) {
        for (int weak = RESIST_FIRE; weak <= RESIST_LIGHTNING; ++weak) {
            // A fresh target without the cutting gear is used for each weakness, so only the
            // weakness decides between 160 and 80.
            CharaRecord plain = Target(10);
            plain.templ.weakKind = static_cast<uint8_t>(weak);
            ScriptDraws([](int x, int) { return x % 80 == 60; });
            e.cast(spell, 0, &caster, &plain, &damage, 1);
            // Each elemental entry doubles exactly on its own element. Lethal and calamity entries
            // (weakness 0) never double.
            EXPECT_EQ(damage, weak == e.weakness ? 160 : 80) << &e - entries << " " << weak;
        }
    }
    const uint32_t before = gGameRand.State();
    // Effect 1 through the group function and effects 2 and 9 through the single one are refused,
    // return 0 and draw nothing.
    EXPECT_EQ(CalcDamageSpellGroup(spell, 1, 0, &caster, &target, &damage, 1), 0);
    EXPECT_EQ(CalcDamageSpellSingle(spell, 2, 0, &caster, &target, &damage, 1), 0);
    EXPECT_EQ(CalcDamageSpellSingle(spell, 9, 0, &caster, &target, &damage, 1), 0);
    EXPECT_EQ(DrawsSince(before), 0);
}

TEST_F(SpellRules, AWeakSpellOfADullCasterMakesNoZeroModulusDraw) {
    // b of 1 (or 2 with the bigger divisor): 4b / 5 is 0, so the random term is
    // 0 and nothing is drawn; from b = 2 on there is a draw.
    struct Case {
        int intelligence;
        int power;
        int modeB;
        int draws;
        int damage;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0},    // b = 1
        {1, 0, 0, 0, 0},    // b = 1
        {0, 4, 1, 0, 0},    // b = 1
        {0, 2, 0, 1, 0},    // b = 2: Rand() % 1
        {9, 5, 0, 1, 1},    // b = 5: 1 + Rand() % 4, scripted 0
    };
    const CharaRecord target = Target(10);
    for (const Case& c : cases) {
        const int spell = SpellRecord(190, 1, c.power);
        CharaRecord caster = Target(10);
        caster.curStats[STAT_INTELLIGENCE] = static_cast<uint16_t>(c.intelligence);
        // Only the b = 5 row reads the draw: 0 mod 4 makes its damage 1 + 0 = 1.
        ScriptDraws([](int x, int) { return x % 4 == 0; });
        const uint32_t before = gGameRand.State();
        uint16_t damage = 99;
        // A cast reports a hit only when its damage is above 0, so the rows dealing 0 expect 0
        // here.
        EXPECT_EQ(CastFireBolt(spell, c.modeB, &caster, &target, &damage, 1), c.damage > 0 ? 1 : 0);
        EXPECT_EQ(damage, c.damage) << c.intelligence << " " << c.power;
        EXPECT_EQ(DrawsSince(before), c.draws) << c.intelligence << " " << c.power;
    }
}

// --- Rites ------------------------------------------------------------------------------------

TEST_F(SpellRules, LayingSpiritsDrawsTheLevelFirstThenThePower) {
    AllocRoster();
    // Roster entry 1's type 216 is the one type the rite refuses, even for an undead target.
    GetRosterChara(1)->templ.type = 216;
    // Level 9 and power 10: u = first % 10, v = second % 10. Draws where the
    // order decides: u 2 and v 7 succeed, the other way round would not.
    const int spell = SpellRecord(200, 12, 10);
    struct Case {
        int family;
        int type;
        int success;
    };
    const Case cases[] = {
        {FAMILY_UNDEAD, 0, 1}, {FAMILY_SPIRIT, 0, 1}, {FAMILY_BEAST, 0, 0}, {FAMILY_UNDEAD, 216, 0},
    };
    for (const Case& c : cases) {
        CharaRecord target = Target(9, c.family);
        target.templ.type = static_cast<uint16_t>(c.type);
        // Every case draws twice, even the beast and type 216 that cannot succeed. With the draws
        // the other way round, the rite must fail in each case.
        ScriptDraws([](int a, int b) { return a % 10 == 2 && b % 10 == 7; });
        uint32_t before = gGameRand.State();
        EXPECT_EQ(RollLaySpirits(spell, &target, 1), c.success) << c.family << " " << c.type;
        EXPECT_EQ(DrawsSince(before), 2);
        ScriptDraws([](int a, int b) { return a % 10 == 7 && b % 10 == 2; });
        EXPECT_EQ(RollLaySpirits(spell, &target, 1), 0);
    }
    // A rite of no power draws only the level and never succeeds.
    const int powerless = SpellRecord(201, 12, 0);
    const CharaRecord undead = Target(0, FAMILY_UNDEAD);
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(RollLaySpirits(powerless, &undead, 1), 0);
    EXPECT_EQ(DrawsSince(before), 1);
}

TEST_F(SpellRules, TheLevelGate) {
    const int spell = SpellRecord(210, 40, 5);
    uint16_t power = 0;
    const CharaRecord rec = Target(10);
    // Against level 10 and power 5, a draw of 4 mod 10 passes and 5 fails. A passing gate reports
    // the spell's power of 5.
    ScriptDraws([](int x, int) { return x % 10 == 4; });
    EXPECT_EQ(RollLevelGate(spell, &rec, &power, 1), 1);
    EXPECT_EQ(power, 5);
    ScriptDraws([](int x, int) { return x % 10 == 5; });
    EXPECT_EQ(RollLevelGate(spell, &rec, &power, 1), 0);
    // Level 0: no draw; any power passes.
    const CharaRecord fresh = Target(0);
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(RollLevelGate(spell, &fresh, &power, 1), 1);
    EXPECT_EQ(DrawsSince(before), 0);
}

}  // namespace
