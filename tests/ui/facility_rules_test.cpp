/*
 * Checks facility prices, table lookups, use-menu labels and the experience-sharing rules against
 * a one-town world built through ListWorld and SetUpTestWorld. SetUp fixes the player, save slot 0
 * at difficulty 2 and the weapon location class, and TearDown clears that slot entry and frees the
 * generated worlds, so each test starts from the same state. Party adds members and Wear gives one
 * an armour with a worn effect code. The share and scale tests read MemberExpShare and
 * ScaleExperienceAward, and the last test runs ShareExperience as a task stepped one frame at a
 * time.
 */
#include "ui/facility_rules.h"

#include <gtest/gtest.h>

#include "gamedata/equipment.h"
#include "gamedata/levels.h"
#include "list_fixture.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "support/test_world.h"
#include "worldgen/world_generator.h"

namespace {

class FacilityRulesTest : public ListWorld {
protected:
    void SetUp() override {
        ListWorld::SetUp();
        SetUpTestWorld({.towns = {"マチ"}});
        gGame.player = 0;
        gGame.saveSlot = 0;
        ClearSlotDirEntry(0, 0);
        // Difficulty 2 is the setting where ScaleExperienceAward leaves an award as it is (101
        // stays 101).
        gSlotDirectory[0].difficulty = 2;
        SetWeaponLocationClass(3);
    }
    void TearDown() override {
        ClearSlotDirEntry(0, 0);
        FreeGeneratedWorlds();
        ListWorld::TearDown();
    }
    // Party members 1..n in slots 0..n-1.
    void Party(int n) {
        for (int i = 1; i <= n; ++i) Member(i);
    }
    // Puts on the member an armour whose worn effect has that code.
    void Wear(int slot, int code, int value = 1) {
        // Armour numbers are 10 + slot, so each member wears a record of its own. effectPlace 1
        // together with the code sets the worn effect that MemberExpShare reads.
        const int number = 10 + slot;
        WeaponRecord& r = Weapon(number, WEAPON_TYPE_ARMOUR);
        r.effectPlace = 1;
        r.effects[0].code = static_cast<uint8_t>(code);
        r.effects[0].value = static_cast<uint16_t>(value);
        EquipParty2(slot, WeaponItem(number));
    }
};

TEST_F(FacilityRulesTest, FeesFollowTownLevelPartyAndCharm) {
    GetTownRecord(0)->level = 2;
    Party(3);
    GetPartyChara(0)->effStats[STAT_CHARM] = 100;
    gParty.gold = 10000;
    // With town level 2, three members and charm 100, the stay, fortune and delivery fees come to
    // 45, 80 and 90. Cure prices rise with the rank given: 6, 9, 15 and 21 for ranks 1, 2, 3 and
    // 7.
    EXPECT_EQ(GetInnStayPrice(), 45u);
    EXPECT_EQ(GetFortuneFee(), 80u);
    EXPECT_EQ(GetDeliveryFee(), 90u);
    EXPECT_EQ(GetCurePrice(1), 6u);
    EXPECT_EQ(GetCurePrice(2), 9u);
    EXPECT_EQ(GetCurePrice(3), 15u);
    EXPECT_EQ(GetCurePrice(7), 21u);
    // Charm 600 brings the fortune fee down to exactly 0.
    GetPartyChara(0)->effStats[STAT_CHARM] = 600;
    EXPECT_EQ(GetFortuneFee(), 0u);
    GetPartyChara(0)->effStats[STAT_CHARM] = 900;  // a negative fee is none
    EXPECT_EQ(GetFortuneFee(), 0u);
}

TEST_F(FacilityRulesTest, TableEntriesByNumberAndKind) {
    Weapon(5, 21, 300, "タテ");
    Weapon(6, 23, 50);
    Item(7, true, 40, "マキモノ");
    Item(8, false, 12);
    EXPECT_EQ(GetItemRowKind(5, 1), ITEM_KIND_SHIELD);
    // Type 23 maps to no row kind, so the lookup answers 255.
    EXPECT_EQ(GetItemRowKind(6, 1), 255);
    EXPECT_EQ(GetItemRowKind(7, 2), ITEM_KIND_SCROLL);
    EXPECT_EQ(GetItemRowKind(8, 2), ITEM_KIND_ITEM);
    EXPECT_EQ(GetItemValue(1, 5), 300);
    // The first argument changes the value: item 8 is worth 120 under 4 but its table value 12
    // under 6.
    EXPECT_EQ(GetItemValue(4, 8), 120);
    EXPECT_EQ(GetItemValue(6, 8), 12);
    EXPECT_EQ(std::string(GetStockItemName(5, 1)), "タテ");
    EXPECT_EQ(std::string(GetStockItemName(7, 0)), "マキモノ");
    // An unknown number answers an empty name rather than null, so std::string can be built from
    // it.
    EXPECT_EQ(std::string(GetStockItemName(99999, 1)), "");
}

TEST_F(FacilityRulesTest, UseMenuLabels) {
    Item(7, false).useVerb = 4;
    const char* labels[kUseMenuLabelCount];
    // With no item (-1), the third argument picks the set for kind 2: 0 fills only the first and
    // last entries, while 1 gives a different first verb and numbered entries. Item 7's useVerb 4
    // then sets its own first verb.
    GetItemKindLabel(2, -1, 0, labels);
    EXPECT_EQ(std::string(labels[0]), "使う");
    EXPECT_EQ(std::string(labels[1]), "");
    EXPECT_EQ(std::string(labels[9]), "戻る");
    GetItemKindLabel(2, -1, 1, labels);
    EXPECT_EQ(std::string(labels[0]), "唱える");
    EXPECT_EQ(std::string(labels[4]), "巻物１");
    GetItemKindLabel(1, 7, 1, labels);
    EXPECT_EQ(std::string(labels[0]), "飲む");
    EXPECT_EQ(std::string(labels[8]), "道具８");
}

TEST_F(FacilityRulesTest, ShareWithoutHoldersRoundsUp) {
    Party(3);
    // 100 over three members is 33.3, rounded up to 34 for each.
    for (int m = 0; m < 3; ++m) EXPECT_EQ(MemberExpShare(m, 100), 34u);
}

TEST_F(FacilityRulesTest, HoldersTakeAFullPartAndOthersSplitOne) {
    Party(4);
    // Members 0 and 2 wear effect 18. With 90, each holder gets 90 / 3 = 30 and the other two
    // share one part, 15 each. With 91 the holders still get 30 and the others 16.
    Wear(0, 18);
    Wear(2, 18);
    struct Case {
        uint32_t award, holder, other;
    } cases[] = {{90, 30, 15}, {91, 30, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(MemberExpShare(0, c.award), c.holder) << c.award;
        EXPECT_EQ(MemberExpShare(2, c.award), c.holder) << c.award;
        EXPECT_EQ(MemberExpShare(1, c.award), c.other) << c.award;
        EXPECT_EQ(MemberExpShare(3, c.award), c.other) << c.award;
    }
}

TEST_F(FacilityRulesTest, ShareBonusAndEmptyParty) {
    EXPECT_EQ(MemberExpShare(0, 100), 0u);  // no members: nothing, no division
    Party(2);
    // Effect 17 with value 50 on member 1: member 0 gets the plain half, 50, and member 1 gets 75.
    Wear(1, 17, 50);
    EXPECT_EQ(MemberExpShare(0, 100), 50u);
    EXPECT_EQ(MemberExpShare(1, 100), 75u);
}

TEST_F(FacilityRulesTest, AwardScalesByDifficultyAndOption) {
    struct Case {
        int difficulty, bits;
        uint32_t award, scaled;
    } cases[] = {{1, 0, 101, 202},
                 {2, 0, 101, 101},
                 {3, 0, 101, 50},
                 {1, 4, 101, 404},
                 // Too large to double: the award stays at the counter's largest value.
                 {1, 0, 4000000000u, 4294967295u},
                 {1, 4, 3000000000u, 4294967295u},
                 {2, 4, 2147483648u, 4294967295u}};
    for (const Case& c : cases) {
        gSlotDirectory[0].difficulty = c.difficulty;
        gSlotDirectory[0].optionBits = c.bits;
        EXPECT_EQ(ScaleExperienceAward(c.award), c.scaled) << c.difficulty << " " << c.bits;
    }
}

// Carries the award into the task and the done flag that the task's exit callback sets.
struct ShareRun {
    uint32_t award;
    int done;
};

void ShareTask(void* arg) {
    auto* run = static_cast<ShareRun*>(arg);
    ShareExperience(run->award, 0);
}

TEST_F(FacilityRulesTest, SharingLevelsUpUntilTheCapAndNeverLoopsThere) {
    Party(2);
    CharaRecord* low = GetPartyChara(0);
    CharaRecord* capped = GetPartyChara(1);
    low->templ.level = 1;
    low->exp = 0;
    low->expNext = ExpForNextLevel(1);
    // Past the experience of level 31: the level-ups stop at the cap.
    capped->templ.level = kExpLevelCap - 1;
    // The capped member's experience is already beyond the cap's threshold, so the test shows
    // level-ups halt at kExpLevelCap instead of repeating.
    capped->exp = ExpForNextLevel(kExpLevelCap) + 1000;
    capped->expNext = ExpForNextLevel(kExpLevelCap - 1);
    const int32_t cappedExp = capped->exp;
    // ShareExperience runs as a task, so the loop steps frames until the exit callback sets done,
    // giving up after 20000.
    gGame.messageSpeed = 4;
    ShareRun run{200, 0};
    ASSERT_TRUE(SpawnTask(ShareTask, &run, [](void* r) { static_cast<ShareRun*>(r)->done = 1; }, &run));
    for (int i = 0; i < 20000 && !run.done; ++i) Frame();
    ASSERT_EQ(run.done, 1);
    // 200 split over two members gives each 100. The low member levels up and its next threshold
    // moves past 100, while the capped member still takes its 100 at the cap.
    EXPECT_EQ(low->exp, 100);
    EXPECT_GT(low->templ.level, 1);
    EXPECT_GT(low->expNext, 100);
    EXPECT_EQ(capped->templ.level, kExpLevelCap);
    EXPECT_EQ(capped->exp, cappedExp + 100);
}

}  // namespace
