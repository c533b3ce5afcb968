/*
 * Checks the equipment rules through the EquipmentWorld fixture: each test builds a character with
 * Chara, makes weapon records and instances with Item, and wears them with EquipSlot, which
 * derives effective and current stats again. The derived numbers are then compared with values
 * worked out by hand. The first group covers attack and defence: stat-requirement penalties, the
 * level penalty, percentage effects, the 999 cap, where effects apply, the ignored spare weapon
 * and hero-fairy mastery. Later groups cover slot storage, weapon swapping, who may equip what,
 * effect sums, the worn items' questions and the one-time random spell draw.
 */
#include "gamedata/equipment.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gamedata/equipment_fixture.h"

namespace {

using Equipment = EquipmentWorld;

// --- Attack and defence --------------------------------------------------------------

TEST_F(Equipment, RequirementMarginsCostTenTwentyOrThirtyPercent) {
    // Level 10: the margin of a stat s is s * 10 / 10 - 60 = s - 60.
    struct Case {
        // Only the base stats are set here. The margin is taken from them after Chara has already
        // derived stats, and EquipSlot derives them again.
        int strength;
        int agility;
        int requirement;
        int attack;  // the weapon's 100 after the penalty, plus strength
    };
    // The bands shown are: a margin of zero or more costs nothing, -1 to -10 costs ten percent,
    // -11 to -20 costs twenty and -21 costs thirty. For example, strength 49 at level 10 gives a
    // margin of -11, so the weapon's 100 drops to 80 and strength adds 49, for 129.
    const Case cases[] = {
        {60, 60, 1, 100 + 60},  // margin 0: no loss
        {59, 59, 1, 90 + 59},   // -1
        {50, 50, 1, 90 + 50},   // -10: still ten percent
        {49, 49, 1, 80 + 49},   // -11
        {40, 40, 1, 80 + 40},   // -20
        {39, 39, 1, 70 + 39},   // -21
        {10, 10, 0, 100 + 10},  // no requirement
        {10, 10, 77, 100 + 10}, // an unknown kind asks nothing
        {80, 45, 6, 80 + 80},   // strength and agility: the lower margin (-15) counts
        {80, 45, 2, 80 + 80},   // agility alone (-15)
    };
    for (const Case& c : cases) {
        CharaRecord rec = Chara(10);
        rec.baseStats[STAT_STRENGTH] = static_cast<uint16_t>(c.strength);
        rec.baseStats[STAT_AGILITY] = static_cast<uint16_t>(c.agility);
        EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = 100, .requirement = c.requirement}));
        // The current value is checked as well, because EquipSlot refreshes current stats along
        // with effective ones; only HP and MP are kept, as a later test shows.
        EXPECT_EQ(rec.effStats[STAT_ATTACK], c.attack) << c.strength << "/" << c.agility << " kind " << c.requirement;
        EXPECT_EQ(rec.curStats[STAT_ATTACK], c.attack);
    }
}

TEST_F(Equipment, AnItemWithoutRequirementKeepsItsValueBesideAPenalisedWeapon) {
    // At level 10 every stat of 39 gives a margin of 39 - 60 = -21, which is the thirty-percent
    // band.
    CharaRecord rec = Chara(10, 39);  // margin -21 for every stat
    EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = 100, .defence = 30, .requirement = 1}));
    EquipSlot(&rec, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .attack = 50, .defence = 40}));
    // The armour has no requirement, so its 50 counts in full: 100 * 70 / 100 + 50 + 39 = 159.
    EXPECT_EQ(rec.effStats[STAT_ATTACK], 70 + 50 + 39);
    // Defence: the weapon's 30 loses 30 % as well; the level stands in for strength.
    EXPECT_EQ(rec.effStats[STAT_DEFENCE], 21 + 40 + 10);
}

// The item is level 10. Below that level it counts a third rounded up, so 30 counts 10 and 31
// counts 11. At level 10 or above it counts in full.
TEST_F(Equipment, AnItemAboveTheWearersLevelCountsAThird) {
    struct Case {
        int charaLevel;
        int value;
        int counted;
    };
    for (const Case& c : {Case{9, 30, 10}, Case{9, 31, 11}, Case{10, 30, 30}, Case{11, 31, 31}}) {
        CharaRecord rec = Chara(c.charaLevel, 90);
        EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = c.value, .level = 10}));
        EXPECT_EQ(rec.effStats[STAT_ATTACK], c.counted + 90) << c.charaLevel << " " << c.value;
    }
}

TEST_F(Equipment, ALevelZeroRecordDividesItsMarginByOne) {
    // Level 0 is divided as if it were 1, which lands the margin in the ten-percent band: 100
    // becomes 90, plus strength 5.
    CharaRecord rec = Chara(0, 5);  // margin 5 * 10 / 1 - 60 = -10
    EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = 100, .requirement = 3}));
    EXPECT_EQ(rec.effStats[STAT_ATTACK], 90 + 5);
}

// In these items, codes 12, 15 and 16 raise strength, intelligence and agility by a percent. Code
// 9 raises attack and is summed over items (20 + 30 = 50), and code 10 raises defence.
TEST_F(Equipment, PercentsOfTheWornItemsRaiseStatsAttackAndDefence) {
    CharaRecord rec = Chara(10, 100);
    rec.baseStats[STAT_STRENGTH] = 101;
    rec.baseStats[STAT_INTELLIGENCE] = 900;
    EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = 50, .effects = {{9, 20}, {12, 10}, {15, 20}}}));
    EquipSlot(&rec, SLOT_ARMOUR_A,
              Item({.type = WEAPON_TYPE_ARMOUR, .defence = 40, .effects = {{9, 30}, {10, 25}, {16, 5}}}));
    EXPECT_EQ(rec.effStats[STAT_STRENGTH], 111);      // 101 * 110 / 100, truncated
    EXPECT_EQ(rec.effStats[STAT_INTELLIGENCE], 999);  // 900 * 120 / 100 capped
    EXPECT_EQ(rec.effStats[STAT_AGILITY], 105);
    EXPECT_EQ(rec.effStats[STAT_CHARM], 100);
    // The attack percent is applied after the stat percents, since the sum uses the raised
    // strength 111: (50 + 111) * 150 / 100 = 241.
    EXPECT_EQ(rec.effStats[STAT_ATTACK], (50 + 111) * 150 / 100);
    // The defence base here is the armour's 40 plus the level 10, then raised by 25 percent: 62.
    EXPECT_EQ(rec.effStats[STAT_DEFENCE], (40 + 10) * 125 / 100);
    // The pools and the current HP and MP pass through unchanged.
    EXPECT_EQ(rec.effStats[STAT_MAX_HP], 100);
    EXPECT_EQ(rec.effStats[STAT_HP], 100);
}

TEST_F(Equipment, AttackAndDefenceStopAt999) {
    // A level-99 wearer with every stat at 999, and attack and defence percents in the thousands,
    // drive both sums far past the cap.
    CharaRecord rec = Chara(99, 999);
    EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = 255, .defence = 255, .effects = {{9, 6000}, {10, 5000}}}));
    EXPECT_EQ(rec.effStats[STAT_ATTACK], 999);
    EXPECT_EQ(rec.effStats[STAT_DEFENCE], 999);
    // Above 16 bits the formula keeps its largest value instead of wrapping
    // round to a small one.
    EXPECT_EQ(CalcAttackPower(&rec), 0xFFFF);
}

TEST_F(Equipment, EffectsCountOnlyWhereTheyApply) {
    CharaRecord rec = Chara(10, 100);
    // Effect place 2 applies outdoors only; location class 3 is a dungeon.
    EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = 50, .effectPlace = 2, .effects = {{9, 100}, {12, 100}}}));
    EXPECT_EQ(rec.effStats[STAT_STRENGTH], 100);
    EXPECT_EQ(rec.effStats[STAT_ATTACK], 150);  // the item's own value still counts
    SetWeaponLocationClass(7);                  // outdoors by day
    // Changing the location class alone does not touch the record; the stats have to be
    // recalculated before the percents show.
    RecalcCharaKeepHpMp(&rec);
    EXPECT_EQ(rec.effStats[STAT_STRENGTH], 200);
    // Strength 100 * 200 / 100 = 200, then (50 + 200) * 200 / 100 = 500.
    EXPECT_EQ(rec.effStats[STAT_ATTACK], (50 + 200) * 200 / 100);
}

TEST_F(Equipment, TheSpareWeaponNeverCounts) {
    CharaRecord rec = Chara(10, 100);
    // Every part of the spare weapon is left out. Attack stays at bare strength 100 and defence at
    // the level 10, and its effects are neither summed nor counted.
    EquipSlot(&rec, SLOT_WEAPON2, Item({.attack = 200, .defence = 50, .effects = {{9, 50}, {12, 50}, {11, 7}}}));
    EXPECT_EQ(rec.effStats[STAT_ATTACK], 100);
    EXPECT_EQ(rec.effStats[STAT_DEFENCE], 10);
    EXPECT_EQ(rec.effStats[STAT_STRENGTH], 100);
    EXPECT_EQ(SumCriticalBonus(&rec), 0);
    int count = -1;
    // The count is preset to -1 so that the test proves CountEquipEffect writes 0 into it.
    EXPECT_EQ(CountEquipEffect(&rec, 11, &count), 0);
    EXPECT_EQ(count, 0);
    // A type of 255 is the answer when no weapon is in the main hand.
    EXPECT_EQ(GetWeaponType(&rec), 255);
}

// The mastery bit is looked up in gPlayers[gGame.player].slotMastery[gGame.saveSlot], so only slot
// 2 of player 1 counts here.
TEST_F(Equipment, HeroFairiesStrikeHarderWithAWeaponTypeTheSlotMastered) {
    gGame.player = 1;
    gGame.saveSlot = 2;
    struct Case {
        int family;
        uint32_t mastery;
        int slot;  // where the mastery is recorded
        int attack;
    };
    const Case cases[] = {
        {FAMILY_HERO_FAIRY, 1u << WEAPON_TYPE_SWORD, 2, 150 * 130 / 100},
        {FAMILY_HERO_FAIRY, 1u << WEAPON_TYPE_AXE, 2, 150},   // another type
        {FAMILY_HERO_FAIRY, 1u << WEAPON_TYPE_SWORD, 3, 150}, // another slot's game
        {FAMILY_HUMANOID, 1u << WEAPON_TYPE_SWORD, 2, 150},   // not a hero fairy
    };
    for (const Case& c : cases) {
        // The players are cleared for each case, so a bit set in an earlier case cannot leak into
        // the next one.
        std::memset(static_cast<void*>(gPlayers), 0, sizeof gPlayers);
        gPlayers[1].slotMastery[c.slot] = static_cast<int32_t>(c.mastery);
        CharaRecord rec = Chara(10, 100);
        rec.templ.family = static_cast<uint8_t>(c.family);
        EquipSlot(&rec, SLOT_WEAPON1, Item({.attack = 50}));
        EXPECT_EQ(rec.effStats[STAT_ATTACK], c.attack) << c.family << " " << c.mastery << " " << c.slot;
    }
}

TEST_F(Equipment, TryingAnItemLeavesTheRecordAsItWas) {
    CharaRecord rec = Chara(10, 100);
    const int32_t a = Item({.attack = 20});
    const int32_t b = Item({.attack = 60, .defence = 5});
    const int32_t armour = Item({.type = WEAPON_TYPE_ARMOUR, .attack = 10, .defence = 30});
    EquipSlot(&rec, SLOT_WEAPON1, a);
    EquipSlot(&rec, SLOT_WEAPON2, b);
    CharaRecord before = rec;

    // The tried item replaces the main-hand weapon, so a's 20 is dropped and only b's 60 plus
    // strength 100 counts.
    EXPECT_EQ(CalcAttackWith(&rec, b), 60 + 100);  // b is worn as the spare: tried in the hand
    EXPECT_EQ(CalcDefenceWith(&rec, b, 0), 5 + 10);
    EXPECT_EQ(CalcAttackWith(&rec, a), 20 + 100);  // already in the hand
    // Armour is added beside the worn weapon rather than replacing it: 20 + 10 + 100 = 130.
    EXPECT_EQ(CalcAttackWith(&rec, armour), 20 + 10 + 100);
    EXPECT_EQ(CalcDefenceWith(&rec, armour, 0), 30 + 10);
    // No equipment class: a character without items.
    rec.effStats[STAT_STRENGTH] = 77;
    before.effStats[STAT_STRENGTH] = 77;
    EXPECT_EQ(CalcAttackWith(&rec, kNoItem), 77);
    // With no item the result is the bare character: attack is strength 77 and defence is the
    // level 10 when the last argument is 0.
    EXPECT_EQ(CalcDefenceWith(&rec, kNoItem, 0), 10);
    EXPECT_EQ(CalcDefenceWith(&rec, kNoItem, 1), CalcDefencePower(&rec));
    // The whole record is compared byte for byte, which proves that trying items wrote nothing
    // back into it.
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
}

// --- Slots ---------------------------------------------------------------------

TEST_F(Equipment, ChangingAWornSlotRecomputesAndKeepsHpAndMp) {
    CharaRecord rec = Chara(10, 100);
    // HP and MP are set below their maximum to show that equipping and removing keep them as they
    // are.
    rec.curStats[STAT_HP] = 7;
    rec.curStats[STAT_MP] = 3;
    const int32_t sword = Item({.attack = 40, .effects = {{12, 10}}});
    EquipSlot(&rec, SLOT_WEAPON1, sword);
    EXPECT_EQ(rec.curStats[STAT_STRENGTH], 110);
    EXPECT_EQ(rec.curStats[STAT_ATTACK], 150);
    EXPECT_EQ(rec.curStats[STAT_HP], 7);
    EXPECT_EQ(rec.curStats[STAT_MP], 3);

    EXPECT_EQ(TakeOffEquipSlot(&rec, SLOT_WEAPON1), sword);
    EXPECT_EQ(GetEquipSlot(&rec, SLOT_WEAPON1), kEmptySlot);
    EXPECT_EQ(rec.curStats[STAT_ATTACK], 100);
    EXPECT_EQ(rec.curStats[STAT_HP], 7);

    RestoreCharaFully(&rec);
    EXPECT_EQ(rec.curStats[STAT_HP], 100);
    // Kinds outside the worn range are refused by every store and taker.
    EXPECT_EQ(TakeOffEquipSlot(&rec, 5), kEmptySlot);
    EXPECT_EQ(TakeSpellScrollSlot(&rec, 24), kEmptySlot);
    EXPECT_EQ(TakeToolSlot(&rec, 40), kEmptySlot);
}

TEST_F(Equipment, SpellScrollAndToolSlotsStoreWithoutRecomputing) {
    CharaRecord rec = Chara(10, 100);
    // A stat that no recomputation would produce acts as a marker: if it is still 1 at the end,
    // nothing was recomputed.
    rec.effStats[STAT_ATTACK] = 1;  // a recomputation would put 100 back
    SetSpellScrollSlot(&rec, SLOT_SPELL2, 0xFFFF);
    SetSpellScrollSlot(&rec, SLOT_SCROLL5, 9);
    SetToolSlot(&rec, SLOT_TOOL8, 11);
    // A spell slot holding 0xFFFF comes back as -1, not as the stored value.
    EXPECT_EQ(TakeSpellScrollSlot(&rec, SLOT_SPELL2), -1);  // a spell slot's 0xFFFF reads as empty
    EXPECT_EQ(TakeSpellScrollSlot(&rec, SLOT_SCROLL5), 9);
    EXPECT_EQ(TakeToolSlot(&rec, SLOT_TOOL8), 11);
    EXPECT_EQ(GetToolSlot(&rec, SLOT_TOOL8), kEmptySlot);
    EXPECT_EQ(rec.effStats[STAT_ATTACK], 1);
}

TEST_F(Equipment, SwapAndRestoreTheMainWeapon) {
    CharaRecord rec = Chara(10, 100);
    const int32_t main = Item({.attack = 10});
    const int32_t spare = Item({.attack = 70});
    EquipSlot(&rec, SLOT_WEAPON1, main);
    EquipSlot(&rec, SLOT_WEAPON2, spare);
    // The memo is set by hand; RestoreMainWeapon uses it to find the main weapon.
    rec.mainWeaponMemo = main;

    SwapWeapons(&rec);
    EXPECT_EQ(GetEquipSlot(&rec, SLOT_WEAPON1), spare);
    EXPECT_EQ(GetEquipSlot(&rec, SLOT_WEAPON2), main);
    // Swapping recomputes: the spare's 70 is now in the hand, plus strength 100.
    EXPECT_EQ(rec.curStats[STAT_ATTACK], 170);

    RestoreMainWeapon(&rec);
    EXPECT_EQ(GetEquipSlot(&rec, SLOT_WEAPON1), main);
    EXPECT_EQ(rec.curStats[STAT_ATTACK], 110);

    // The remembered weapon is not the spare: nothing moves, but the stats
    // are still derived anew.
    rec.effStats[STAT_ATTACK] = 1;
    RestoreMainWeapon(&rec);
    EXPECT_EQ(GetEquipSlot(&rec, SLOT_WEAPON1), main);
    EXPECT_EQ(rec.effStats[STAT_ATTACK], 110);
}

// --- Who may use what -------------------------------------------------------------

TEST_F(Equipment, QualificationKindsByFamilyAndDanaKinds) {
    struct Case {
        int family;
        int type;
        int kind;
        int expected;
    };
    // Each row is family, type, kind and the expected answer. Among these rows only kinds 4, 6 and
    // 7 depend on the type. For example, family 0 passes kind 4 with type 237, 386 or 213 but
    // fails it with 243.
    const Case cases[] = {
        {0, 100, 0, 1},  {8, 100, 0, 1},  {14, 100, 0, 1}, {2, 100, 0, 0},
        {13, 100, 1, 1}, {0, 100, 1, 0},  {14, 100, 2, 1}, {15, 100, 3, 1},
        {0, 237, 4, 1},  {0, 386, 4, 1},  {0, 243, 4, 0},  {0, 213, 4, 1},
        {12, 100, 5, 1}, {5, 100, 5, 1},  {1, 100, 6, 1},  {0, 352, 6, 1},
        {0, 100, 6, 0},  {0, 100, 7, 1},  {0, 248, 7, 0},  {15, 100, 7, 0},
        {6, 100, 7, 0},  {0, 100, 8, 0},  {13, 100, 255, 0},
    };
    for (const Case& c : cases) {
        CharaTemplate templ{};
        templ.family = static_cast<uint8_t>(c.family);
        templ.type = static_cast<uint16_t>(c.type);
        EXPECT_EQ(MeetsEquipQualification(&templ, c.kind), c.expected)
            << "family " << c.family << " type " << c.type << " kind " << c.kind;
    }
}

TEST_F(Equipment, CanEquipNeedsTheTypeTheGenderAndTheQualification) {
    struct Case {
        uint32_t mask;
        int gender;
        int rule;
        int qualification;
        int expected;
    };
    const uint32_t swords = 1u << WEAPON_TYPE_SWORD;
    // Rule 0 admits any gender, rule 1 admits male or unset, rule 2 admits only female, and rule 3
    // admits none of the genders shown. Qualification 1 refuses this family-0 character.
    const Case cases[] = {
        {swords, GENDER_MALE, 0, 0, 1},
        {~swords, GENDER_MALE, 0, 0, 0},
        {swords, GENDER_MALE, 1, 0, 1},
        {swords, GENDER_UNSET, 1, 0, 1},
        {swords, GENDER_FEMALE, 1, 0, 0},
        {swords, GENDER_FEMALE, 2, 0, 1},
        {swords, GENDER_MALE, 2, 0, 0},
        {swords, GENDER_MALE, 3, 0, 0},
        {swords, GENDER_MALE, 0, 1, 0},  // hero fairies only
    };
    // A single sword serves every case; its record's gender rule and qualification are rewritten
    // before each check.
    const int32_t sword = Item({});
    for (const Case& c : cases) {
        CharaRecord rec = Chara(10);
        rec.templ.equipMask = c.mask;
        rec.templ.gender = static_cast<uint8_t>(c.gender);
        RecordOf(sword).genderRule = static_cast<uint8_t>(c.rule);
        RecordOf(sword).qualification = static_cast<uint8_t>(c.qualification);
        EXPECT_EQ(CanEquipItem(&rec, sword), c.expected) << c.gender << " rule " << c.rule;
    }
    CharaRecord rec = Chara(10);
    // An id with no instance, a scroll, and a type too high for the 32-bit mask are each refused.
    EXPECT_EQ(CanEquipItem(&rec, 999), 0);  // no such item
    EXPECT_EQ(CanEquipItem(&rec, CreateItemInstance(ITEM_KIND_SCROLL, 3, ITEM_STATE_SCROLL, 0)), 0);
    const int32_t odd = Item({.type = 40});  // a type beyond the mask's bits
    EXPECT_EQ(CanEquipItem(&rec, odd), 0);
}

// --- Effect sums and the worn items' questions --------------------------------------------

TEST_F(Equipment, EffectsAreSummedAndCountedPerEntry) {
    CharaRecord rec = Chara(10);
    // Code 19 appears twice in the armour and once in the gear, so it counts as three entries and
    // sums to 1 + 2 + 4 = 7.
    EquipSlot(&rec, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .effects = {{19, 1}, {19, 2}, {35, 15}}}));
    EquipSlot(&rec, SLOT_ARMOUR_C, Item({.type = WEAPON_TYPE_GEAR, .effects = {{19, 4}, {36, 40}}}));
    EXPECT_EQ(CountSleepWards(&rec), 3);  // an item carrying the code twice counts twice
    EXPECT_EQ(SumEquipEffect(&rec, 19), 7);
    EXPECT_EQ(SumEvasionBonus(&rec), 15);
    EXPECT_EQ(SumMagicDamageCut(&rec), 40);
    EXPECT_EQ(CountPoisonWards(&rec), 0);
    int count = 0;
    EXPECT_EQ(CountEquipEffect(&rec, 36, &count), 1);
    EXPECT_EQ(count, 1);
}

TEST_F(Equipment, BuiltInSpellsAreFoundByTheirSpellEffect) {
    CharaRecord rec = Chara(10);
    // Spell fills an item.dat record. Effect code 24 on a worn item names that record, and its
    // effect is what HasEquipSpellEffect matches.
    const int screen = Spell(120, 44);
    const int shield = Spell(121, 42);
    EquipSlot(&rec, SLOT_ARMOUR_B, Item({.type = WEAPON_TYPE_SHIELD, .effects = {{24, screen}}}));
    EquipSlot(&rec, SLOT_WEAPON2, Item({.effects = {{24, shield}}}));  // the spare: ignored
    EXPECT_EQ(HasEquipSpellEffect(&rec, 44), 1);
    EXPECT_EQ(HasEquipSpellEffect(&rec, 42), 0);
    EXPECT_EQ(HasEquipSpellEffect(&rec, 0), 0);
}

TEST_F(Equipment, MainWeaponAndShieldQuestions) {
    CharaRecord rec = Chara(10);
    // With nothing worn, the answers are type 255, material 0 and the word 0xFFFF.
    EXPECT_EQ(GetWeaponType(&rec), 255);
    EXPECT_EQ(GetWeaponMaterial(&rec), 0);
    EXPECT_EQ(WeaponMaterialIs(&rec, 0), 0);
    EXPECT_EQ(GetWeaponWord32(&rec), 0xFFFF);
    EXPECT_EQ(ShieldElementIs(&rec, 0), 0);

    const int32_t bow = Item({.type = WEAPON_TYPE_BOW, .material = 5});
    RecordOf(bow).spell = 300;
    EquipSlot(&rec, SLOT_WEAPON1, bow);
    EquipSlot(&rec, SLOT_ARMOUR_A, Item({.type = WEAPON_TYPE_ARMOUR, .element = ELEMENT_FIRE}));
    EquipSlot(&rec, SLOT_ARMOUR_B, Item({.type = WEAPON_TYPE_SHIELD, .element = ELEMENT_ALL}));
    EXPECT_EQ(GetWeaponType(&rec), WEAPON_TYPE_BOW);
    EXPECT_EQ(GetWeaponMaterial(&rec), 5);
    EXPECT_EQ(WeaponMaterialIs(&rec, 5), 1);
    // The word comes from the weapon record's spell field, which is 300 here.
    EXPECT_EQ(GetWeaponWord32(&rec), 300);
    // ShieldElementIs answers to the armour's fire and not to the shield's ELEMENT_ALL, and
    // ShieldElementIs2 does the reverse.
    EXPECT_EQ(ShieldElementIs(&rec, ELEMENT_FIRE), 1);
    EXPECT_EQ(ShieldElementIs(&rec, ELEMENT_ALL), 0);
    EXPECT_EQ(ShieldElementIs2(&rec, ELEMENT_ALL), 1);
    EXPECT_EQ(ShieldElementIs2(&rec, ELEMENT_FIRE), 0);
}

TEST_F(Equipment, Entry1TypeIsKnownOnlyAmongItsFourteenTypes) {
    AllocRoster();
    CharaRecord rec = Chara(10);
    // Roster entry 1's type must match the record's type. Type 300 still answers 0 even when it
    // matches, so a match alone is not enough.
    GetRosterChara(1)->templ.type = 220;
    rec.templ.type = 220;
    EXPECT_EQ(IsEntry1Type(&rec), 1);
    rec.templ.type = 221;
    EXPECT_EQ(IsEntry1Type(&rec), 0);
    GetRosterChara(1)->templ.type = 300;
    rec.templ.type = 300;
    EXPECT_EQ(IsEntry1Type(&rec), 0);
}

TEST_F(Equipment, RandomSpellIsDrawnOnceAndAskedAgain) {
    gRandomSpellIndex = 0;
    // With the index cleared, asking without a draw yields 94.
    EXPECT_EQ(PickRandomSpellNumber(0), 94);  // before any draw
    SRand(777);
    GameRand expected(777);
    // Argument 1 makes one draw from the stream seeded with 777 and uses it, modulo
    // kRandomSpellCount, to index kRandomSpells.
    const uint16_t drawn = kRandomSpells[expected.Next() % kRandomSpellCount];
    EXPECT_EQ(PickRandomSpellNumber(1), drawn);
    const uint32_t state = gGameRand.State();
    EXPECT_EQ(PickRandomSpellNumber(0), drawn);
    // Argument 0 returns the stored spell and leaves the random stream untouched.
    EXPECT_EQ(gGameRand.State(), state);  // asking again draws nothing
}

}  // namespace
