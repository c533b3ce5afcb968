/*
 * Tests the yes/no checks the menus use to decide which members, items and slots to offer: who may
 * equip a weapon, spell or scroll; class flag groups; equipment classes and record bytes; camp use
 * by field kind; paying costs; condition classes; party-wide queries; dislike levels; and
 * recruitability. Each test builds records through the shared world's helpers, then changes a
 * single field and checks again, so each case shows which byte decides the answer. Each Member
 * call takes the next free party slot, and the checks take that slot number while Chara and
 * GetRosterEntry take roster indexes.
 */
#include "ui/menu_checks.h"

#include <gtest/gtest.h>

#include "list_fixture.h"

namespace {

class MenuChecks : public ListWorld {};

// --- Who may equip what -------------------------------------------------------------------

TEST_F(MenuChecks, EquipmentNeedsTheClassFlagTheGenderAndTheQualification) {
    // member gives the class flags, family, type and gender of the member that is added for the
    // case.
    struct Case {
        const char* what;
        int type, genderRule, qualification;
        TestMember member;
        int expected;
    };
    const uint32_t swordsOnly = 1u << WEAPON_TYPE_SWORD;
    const Case cases[] = {
        {"a sword for a swordsman", WEAPON_TYPE_SWORD, 0, 0, {swordsOnly}, 1},
        {"a bow for a swordsman", WEAPON_TYPE_BOW, 0, 0, {swordsOnly}, 0},
        {"a shield needs its own bit", WEAPON_TYPE_SHIELD, 0, 0, {swordsOnly}, 0},
        {"a shield with bit 21", WEAPON_TYPE_SHIELD, 0, 0, {1u << 21}, 1},
        {"gender byte 1 fits a man", WEAPON_TYPE_SWORD, 1, 0, {swordsOnly, 0, 100, GENDER_MALE}, 1},
        {"gender byte 1 refuses a woman", WEAPON_TYPE_SWORD, 1, 0, {swordsOnly, 0, 100, GENDER_FEMALE}, 0},
        {"gender byte 1 refuses the unset", WEAPON_TYPE_SWORD, 1, 0, {swordsOnly, 0, 100, GENDER_UNSET}, 0},
        {"gender byte 2 fits a woman", WEAPON_TYPE_SWORD, 2, 0, {swordsOnly, 0, 100, GENDER_FEMALE}, 1},
        {"use kind 4 fits type 352 of any family", WEAPON_TYPE_SWORD, 0, 4, {swordsOnly, FAMILY_DRAGON, 352}, 1},
        {"use kind 4 refuses other types", WEAPON_TYPE_SWORD, 0, 4, {swordsOnly, FAMILY_HUMANOID, 100}, 0},
        {"use kind 0 refuses beasts", WEAPON_TYPE_SWORD, 0, 0, {swordsOnly, FAMILY_BEAST}, 0},
        {"use kind 5 fits beasts", WEAPON_TYPE_SWORD, 0, 5, {swordsOnly, FAMILY_BEAST}, 1},
        {"use kind 8 fits nobody", WEAPON_TYPE_SWORD, 0, 8, {swordsOnly}, 0},
    };
    // ResetParty empties the party before each case so Member(10) takes slot 0 again. In
    // CanMemberEquip the second argument 1 asks about equipment and the third is the party slot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetParty();
        WeaponRecord& w = Weapon(7, c.type);
        w.genderRule = static_cast<uint8_t>(c.genderRule);
        w.qualification = static_cast<uint8_t>(c.qualification);
        Member(10, c.member);
        EXPECT_EQ(CanMemberEquip(7, 1, 0), c.expected);
        EXPECT_EQ(CanMemberEquip(7, 1, -1), 1);  // nobody to fit: any weapon
    }
    EXPECT_EQ(CanMemberEquip(7, 1, 3), 0);     // an empty slot equips nothing
    EXPECT_EQ(CanMemberEquip(9999, 1, -1), 0); // nor is there such a weapon
}

// Slot 0 carries only the spell bit and slot 1 only the scroll bit, so each slot passes exactly
// one of kinds 2 and 3 while the qualification is 0.
TEST_F(MenuChecks, SpellsAndScrollsByQualificationSlotAndClassBits) {
    Member(0, {kClassFlagSpells});
    Member(10, {kClassFlagScrolls});
    ItemRecord& r = Item(5, true);
    EXPECT_EQ(CanMemberEquip(5, 2, 0), 1);
    EXPECT_EQ(CanMemberEquip(5, 2, 1), 0);  // no spell bit
    EXPECT_EQ(CanMemberEquip(5, 3, 1), 1);
    EXPECT_EQ(CanMemberEquip(5, 3, 0), 0);
    EXPECT_EQ(CanMemberEquip(5, 4, 0), 0);  // no other kind is equipped
    EXPECT_EQ(CanMemberEquip(5, 2, -1), 1);
    r.qualification = 1;  // the hero's kind only: slot 0
    EXPECT_EQ(CanMemberEquip(5, 2, 0), 1);
    EXPECT_EQ(CanMemberEquip(5, 3, 1), 0);
    r.qualification = 2;  // cannot be equipped, not even with nobody to fit
    EXPECT_EQ(CanMemberEquip(5, 2, 0), 0);
    EXPECT_EQ(CanMemberEquip(5, 2, -1), 0);
}

// CLASS_FLAG_EQUIPMENT sub-kinds test different ranges of flag bits. In these single-bit cases,
// sub-kinds 2 to 5 pass with bits 19, 20, 21 and 22 respectively, while bit 20 fails sub-kind 4.
TEST_F(MenuChecks, ClassFlagGroups) {
    struct Case {
        uint32_t flags;
        int type, subKind, expected;
    };
    const Case cases[] = {
        {0, CLASS_FLAG_ANY, 0, 0},                  // no flags allow nothing
        {1u << 30, CLASS_FLAG_ANY, 0, 1},
        {1u << 22, CLASS_FLAG_EQUIPMENT, 0, 1},     // sub-kind 0: types 0-22
        {1u << 22, CLASS_FLAG_EQUIPMENT, 1, 0},     // 1: weapons 0-19
        {1u << 19, CLASS_FLAG_EQUIPMENT, 2, 1},
        {1u << 20, CLASS_FLAG_EQUIPMENT, 3, 1},
        {1u << 20, CLASS_FLAG_EQUIPMENT, 4, 0},
        {1u << 21, CLASS_FLAG_EQUIPMENT, 4, 1},
        {1u << 22, CLASS_FLAG_EQUIPMENT, 5, 1},
        {kClassFlagSpells, CLASS_FLAG_SPELLS, 0, 1},
        {kClassFlagSpells, CLASS_FLAG_SCROLLS, 0, 0},
        {kClassFlagScrolls, CLASS_FLAG_SCROLLS, 0, 1},
    };
    // Each case is checked on the record directly and through party slot 0, so both entry points
    // must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.type << "/" << c.subKind);
        ResetParty();
        CharaRecord* rec = Member(10, {c.flags});
        EXPECT_EQ(CharaHasClassFlag(rec, c.type, c.subKind), c.expected);
        EXPECT_EQ(MemberHasClassFlag(0, c.type, c.subKind), c.expected);
    }
    // After the loop only slot 0 is filled, so slot 4 has nobody and gives 0.
    EXPECT_EQ(MemberHasClassFlag(4, CLASS_FLAG_ANY, 0), 0);
}

TEST_F(MenuChecks, EquipmentClassesAndTheTestsOfTheRecordBytes) {
    Weapon(1, WEAPON_TYPE_WHIP);
    Weapon(2, WEAPON_TYPE_ARMOUR);
    Weapon(3, WEAPON_TYPE_SHIELD);
    Weapon(4, WEAPON_TYPE_GEAR);
    // EquipTypeClass gives 1 for the whip, 3 for armour, 4 for the shield and 5 for gear, and 0
    // for a number with no weapon.
    EXPECT_EQ(EquipTypeClass(1), 1);
    EXPECT_EQ(EquipTypeClass(2), 3);
    EXPECT_EQ(EquipTypeClass(3), 4);
    EXPECT_EQ(EquipTypeClass(4), 5);
    EXPECT_EQ(EquipTypeClass(-1), 0);
    EXPECT_EQ(IsEquipmentTypeBelow20(1), 1);
    EXPECT_EQ(IsEquipmentTypeBelow20(2), 0);

    // IsItemTypeFree reads the discard byte, IsItemUsableKind the sale byte.
    gWeaponTable.records[1].discard = 0;
    // The second argument picks the table, 1 for weapons and 3 for items. A discard byte of 0
    // answers 1, while weapon 2 keeps the fixture's default and answers 0.
    EXPECT_EQ(IsItemTypeFree(1, 1), 1);
    EXPECT_EQ(IsItemTypeFree(2, 1), 0);
    ItemRecord& item = Item(1, false);
    EXPECT_EQ(IsItemTypeFree(1, 3), 0);
    item.discard = 0;
    EXPECT_EQ(IsItemTypeFree(1, 3), 1);
    // In both tables sale bytes 1 and 2 count as usable, and 0 and 3 do not.
    for (int sale : {0, 1, 2, 3}) {
        item.sale = static_cast<uint8_t>(sale);
        gWeaponTable.records[1].sale = static_cast<uint8_t>(sale);
        EXPECT_EQ(IsItemUsableKind(1, 3), sale == 1 || sale == 2) << sale;
        EXPECT_EQ(IsItemUsableKind(1, 1), sale == 1 || sale == 2) << sale;
    }
    for (int target = 0; target <= 6; ++target) {
        item.target = static_cast<uint8_t>(target);
        EXPECT_EQ(IsSingleTargetSpell(1), target == 2) << target;
    }

    // Out of a slot: equipment always, a sealed scroll or an item that cannot
    // be equipped never.
    Item(2, true);
    const int32_t open = ItemItem(2), sealed = ItemItem(2, true);
    EXPECT_EQ(IsNotUnequippable(WeaponItem(1), 1, 1), 1);
    EXPECT_EQ(IsNotUnequippable(open, 0, 2), 1);
    EXPECT_EQ(IsNotUnequippable(sealed, 0, 2), 0);
    // Qualification 2 makes the open scroll fail as well, matching CanMemberEquip, which refuses
    // it.
    gItemTable.records[2].qualification = 2;
    EXPECT_EQ(IsNotUnequippable(open, 0, 2), 0);
}

// --- Camp use and costs ------------------------------------------------------------------

TEST_F(MenuChecks, CampUseByEnvironmentAndFieldKind) {
    ItemRecord& spell = Item(3, false);
    const int kinds[3] = {FIELD_OVERLAND, FIELD_TOWN, FIELD_DUNGEON};
    // Expected on the overland map, in a town, in a dungeon.
    const int expected[7][3] = {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    // The table reads as follows: environments 0 and 1 are usable on every field kind, 3
    // everywhere except dungeons, 5 in dungeons only, and 2, 4 and 6 nowhere.
    for (int env = 0; env < 7; ++env) {
        spell.environment = static_cast<uint8_t>(env);
        for (int k = 0; k < 3; ++k) {
            gFieldState.fieldKind = kinds[k];
            EXPECT_EQ(IsUsableInCampHere(3), expected[env][k]) << "environment " << env << " field " << kinds[k];
        }
    }
    spell.environment = 0;
    spell.useVerb = 0;  // cannot be used outside a battle at all
    EXPECT_EQ(IsUsableInCampHere(3), 0);
}

// Cost kind 1 is paid from current MP and kind 2 from current HP, and a cost equal to the current
// value is enough. Kind 3 is never payable, and kind 0 always passes unless the qualification or
// an empty slot refuses it.
TEST_F(MenuChecks, CostsArePaidFromCurrentMpOrHp) {
    CharaRecord* hero = Member(0);
    CharaRecord* other = Member(10);
    hero->curStats[STAT_MP] = 10;
    hero->curStats[STAT_HP] = 9;
    other->curStats[STAT_MP] = 50;
    ItemRecord& r = Item(4, false);
    r.costKind = 1;
    r.cost = 10;
    EXPECT_EQ(CanMemberPayCost(4, 0), 1);  // exactly enough
    hero->curStats[STAT_MP] = 9;
    EXPECT_EQ(CanMemberPayCost(4, 0), 0);
    r.costKind = 2;
    r.cost = 9;
    EXPECT_EQ(CanMemberPayCost(4, 0), 1);
    r.costKind = 3;
    EXPECT_EQ(CanMemberPayCost(4, 0), 0);
    r.costKind = 0;
    EXPECT_EQ(CanMemberPayCost(4, 0), 1);
    EXPECT_EQ(CanMemberPayCost(4, 2), 1);  // nothing to pay, whoever asks
    r.qualification = 1;
    EXPECT_EQ(CanMemberPayCost(4, 1), 0);  // the hero's kind only
    r.costKind = 1;
    EXPECT_EQ(CanMemberPayCost(4, 2), 0);  // an empty slot pays nothing
}

// --- Members ------------------------------------------------------------------------------

TEST_F(MenuChecks, ConditionClasses) {
    // Sleep, stone, drunkenness, panic and charm give class 2, seal alone gives 1, and poison and
    // paralysis give 0. When bits are combined the higher class wins, so seal with charm gives 2.
    CharaRecord* rec = Member(0);
    const struct {
        uint16_t conditions;
        int expected;
    } cases[] = {
        {COND_NORMAL, 0},
        {COND_POISON, 0},
        {COND_POISON | COND_SLEEP, 2},
        {COND_STONE, 2},
        {COND_DRUNK, 2},
        {COND_PANIC, 2},
        {COND_CHARM, 2},
        {COND_SEAL, 1},
        {COND_SEAL | COND_CHARM, 2},
        {COND_PARALYSIS, 0},
    };
    for (const auto& c : cases) {
        rec->conditions = c.conditions;
        EXPECT_EQ(MemberConditionClass(0), c.expected) << c.conditions;
    }
    // Slot 3 has no member, so the answer is 0.
    EXPECT_EQ(MemberConditionClass(3), 0);
}

TEST_F(MenuChecks, PartyQueriesWithMisleadingNames) {
    // PartyHasItemOfCategory: a sealed scroll in the bag.
    Item(2, true);
    AddBagItem(ItemItem(2));
    // An open copy of the scroll does not count; the answer turns to 1 only once the sealed copy
    // is added.
    EXPECT_EQ(PartyHasItemOfCategory(), 0);
    AddBagItem(ItemItem(2, true));
    EXPECT_EQ(PartyHasItemOfCategory(), 1);

    // PartyHasStatusBit128: a petrified member.
    Member(0)->conditions = COND_POISON;
    CharaRecord* second = Member(10);
    EXPECT_EQ(PartyHasStatusBit128(), 0);
    second->conditions = COND_STONE | COND_SEAL;
    // Poison on the first member never counts, while stone counts even when seal is set with it.
    EXPECT_EQ(PartyHasStatusBit128(), 1);
}

TEST_F(MenuChecks, DislikeLevels) {
    // The other chara has type 150, so setting the member's disliked type to 150 later makes the
    // type match.
    CharaRecord* m = Member(0);
    CharaRecord* c = Chara(12, {0xFFFFFFFFu, 0, 150});
    EXPECT_EQ(MemberDislikeLevel(0, 12), 0);  // neither a disliked type nor a kin group
    m->templ.kinGroup = 3;
    EXPECT_EQ(MemberDislikeLevel(0, 12), 0);
    c->templ.kinGroup = 3;
    EXPECT_EQ(MemberDislikeLevel(0, 12), 1);
    m->templ.dislikedType = 150;
    EXPECT_EQ(MemberDislikeLevel(0, 12), 2);  // the disliked type wins over kinship
    m->templ.kinGroup = 0;
    c->templ.kinGroup = 0;
    m->templ.dislikedType = 151;
    EXPECT_EQ(MemberDislikeLevel(0, 12), 1);  // kin group 0 on both sides is a match
    // An empty slot and a roster index with no chara both give 0.
    EXPECT_EQ(MemberDislikeLevel(4, 12), 0);
    EXPECT_EQ(MemberDislikeLevel(0, 99), 0);
}

// --- Recruiting ---------------------------------------------------------------------------

TEST_F(MenuChecks, RecruitingFailsOnEachRule) {
    // Each case first restores the recruitable state through the lambda, then changes one field.
    // Affinity 20 is the lowest value that passes, since 19 fails, and a stamp of 0 fails.
    Member(0);
    // A settled town adventurer, fond enough of the hero.
    const auto recruitable = [this](int index) {
        CharaRecord* c = Chara(index);
        c->affinity[0] = 20;
        RosterEntry* e = GetRosterEntry(index);
        e->stamp = 500;
        return e;
    };
    struct Case {
        const char* what;
        void (*spoil)(RosterEntry*);
    };
    const Case cases[] = {
        {"state 0", [](RosterEntry* e) { e->state = 0; }},
        {"cause 0", [](RosterEntry* e) { e->subState = 0; }},
        {"waiting", [](RosterEntry* e) { e->state = ROSTER_WAITING; }},
        {"held", [](RosterEntry* e) { e->state = ROSTER_HELD; }},
        {"cause 5", [](RosterEntry* e) { e->subState = 5; }},
        {"cause 13", [](RosterEntry* e) { e->subState = 13; }},
        {"out of reach", [](RosterEntry* e) { e->outOfReach = 1; }},
        {"never stamped", [](RosterEntry* e) { e->stamp = 0u; }},
        {"cool toward the hero", [](RosterEntry* e) { e->chara.affinity[0] = 19; }},
        {"babbles", [](RosterEntry* e) { e->chara.templ.speechKind = SPEECH_BABBLES; }},
    };
    EXPECT_EQ(IsRecruitableEntry(15), 0);
    recruitable(15);
    EXPECT_EQ(IsRecruitableEntry(15), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(recruitable(15));
        EXPECT_EQ(IsRecruitableEntry(15), 0);
    }
    recruitable(15);
    AddPartyMember(1, 15);
    EXPECT_EQ(IsRecruitableEntry(15), 0);  // already travelling with the party
    // Roster indexes 2 to 9 are refused even after they are given the full recruitable state.
    for (int royal = 2; royal <= 9; ++royal) {
        recruitable(royal);
        EXPECT_EQ(IsRecruitableEntry(royal), 0) << royal;
    }
    // Indexes -1 and 41, which were never set up, are refused.
    EXPECT_EQ(IsRecruitableEntry(-1), 0);
    EXPECT_EQ(IsRecruitableEntry(41), 0);
}

}  // namespace
