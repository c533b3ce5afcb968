// What a battle writes back: the outcome of each member after a retreat or
// a victory, the rewards of the defeated, the key of a story group, and the
// hero's victory count by weapon type.
#include <cstring>

#include "battle/battle_outcome.h"
#include "battle_fixture.h"
#include "gamedata/levels.h"
#include "meta/player_records.h"

namespace {

class BattleOutcomeTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        gGame.player = 0;
        gGame.saveSlot = 2;
        gPlayers[0] = PlayerRecord{};
    }
    BattleRequest Write(int result) {
        BattleRequest request{};
        request.kind = gBattleKind.kind;
        WriteBattleOutcome(&request, result);
        ComputeBattleRewards(&request);
        return request;
    }
    int32_t WeaponOfType(int type) {
        for (int n = 0; n < gWeaponTable.count; ++n)
            if (gWeaponTable.records[n].type == type) return CreateItemInstance(ITEM_KIND_WEAPON, n, 32, 0);
        ADD_FAILURE() << "no weapon of type " << type;
        return -1;
    }
};

TEST_F(BattleOutcomeTest, ExperienceAndGoldAreTheSumsOverTheDefeated) {
    Member(0);
    Group({100, 100});
    SetUpUnits();
    const DefeatedEntry entries[] = {{100, 4, 10, 20, 0, 0, 0}, {101, 9, 3, 0, 0, 0, 0}, {102, 2, 0, 7, 0, 0, 0}};
    for (const DefeatedEntry& e : entries) AddDefeatedEntry(e);
    MarkUnitGone(5);
    MarkUnitGone(6);
    SRand(5);
    const BattleRequest r = Write(RESULT_VICTORY);
    // Each entry in order: its experience, then its gold (each rule draws).
    SRand(5);
    const int32_t exp1 = CalcExpReward(4, 10);
    const uint32_t gold1 = CalcGoldReward(4, 20);
    const int32_t exp2 = CalcExpReward(9, 3);
    const uint32_t gold3 = CalcGoldReward(2, 7);
    EXPECT_EQ(r.experience, exp1 + exp2);
    EXPECT_EQ(r.gold, static_cast<int32_t>(gold1 + gold3));
    EXPECT_EQ(r.opponentOutcome[0], OUTCOME_FALLEN);
    EXPECT_EQ(r.opponentOutcome[2], OUTCOME_NONE);
}

TEST_F(BattleOutcomeTest, APartyOfTwoLeavesTheOtherSlotsEmpty) {
    Member(0);
    Member(11);
    Group({100});
    SetUpUnits();
    MarkUnitGone(1);
    const BattleRequest r = Write(RESULT_VICTORY);
    EXPECT_EQ(r.memberOutcome[0], OUTCOME_PRESENT);
    EXPECT_EQ(r.memberOutcome[1], OUTCOME_FALLEN);
    for (int s = 2; s < 5; ++s) EXPECT_EQ(r.memberOutcome[s], OUTCOME_NONE) << s;
}

TEST_F(BattleOutcomeTest, ARetreatSettlesWhoWasLeftBehind) {
    Member(0);
    Member(5);   // a story companion: stays with the party whatever
    Member(12);  // an ordinary member, hemmed in
    Group({100});
    SetUpUnits();
    Stand(0, 3, 0);
    Stand(1, 8, 8);
    Stand(2, 12, 12);
    for (int c : {11 * 16 + 12, 13 * 16 + 12, 12 * 16 + 11, 12 * 16 + 13}) SetObstacleCode(c, GRID_OBSTACLE);
    Unit(0).exitSide = EXIT_NORTH;
    RetreatUnit(0);
    MarkUnitGone(0);
    const BattleRequest r = Write(RESULT_RETREAT);
    EXPECT_EQ(r.result, RESULT_RETREAT);
    EXPECT_EQ(r.retreatSide, EXIT_NORTH);
    EXPECT_EQ(r.memberOutcome[0], OUTCOME_RETREATED);
    EXPECT_EQ(r.memberOutcome[1], OUTCOME_LEFT_BEHIND);
    EXPECT_TRUE(r.memberOutcome[2] == OUTCOME_LEFT_PARTY || r.memberOutcome[2] == OUTCOME_LOST)
        << static_cast<int>(r.memberOutcome[2]);
}

TEST_F(BattleOutcomeTest, AMemberWhoLeftBeforeAVictoryIsSeparatedAndTheOthersResentIt) {
    for (int seed = 1; seed < 40; ++seed) {
        ResetBattleState();
        OpenField();
        ResetParty();
        Member(0);
        Member(11);
        Member(12);
        for (int a : {0, 11, 12})
            for (int b : {0, 11, 12}) GetRosterChara(a)->affinity[b] = 150;
        Group({100});
        SetUpUnits();
        RetreatUnit(2);
        MarkUnitGone(2);
        MarkUnitGone(5);
        SRand(static_cast<uint32_t>(seed));
        const BattleRequest r = Write(RESULT_VICTORY);
        const uint8_t o = r.memberOutcome[2];
        EXPECT_TRUE(o == OUTCOME_SEPARATED || o == OUTCOME_LEFT_PARTY || o == OUTCOME_LOST) << static_cast<int>(o);
        if (o != OUTCOME_SEPARATED) continue;
        EXPECT_EQ(GetRosterAffinity(12, 0), 152);
        EXPECT_EQ(GetRosterAffinity(0, 12), 148);
        EXPECT_EQ(GetRosterAffinity(11, 12), 148);
        return;
    }
    FAIL() << "no seed kept the member in the party";
}

// A member who retreated before a victory is settled by rolls: with an
// average affinity of 100 or more toward the others it leaves (32) when the
// first draw % 100 is below 5; below 100 when it is at least (affinity -
// 5) / 2; one who leaves is lost (47) instead when the next draw % 100 is
// below 50; a held member is lost whatever the rolls. Seeds: 510 draws
// 1704, 17150 (4, 50); 6206 draws 20304, 29449 (4, 49); 51 draws 205 (5);
// 123 draws 440, 19053 (40, 53); 31 draws 139 (39).
TEST_F(BattleOutcomeTest, TheSeparationRollsFollowTheAffinityToTheOthers) {
    struct Case {
        const char* what;
        int affinity;
        bool asleep;
        uint32_t seed;
        uint8_t outcome;
    } cases[] = {
        {"fond, 4 < 5, then 50", 150, false, 510, OUTCOME_LEFT_PARTY},
        {"fond, 4 < 5, then 49", 150, false, 6206, OUTCOME_LOST},
        {"fond, 5", 150, false, 51, OUTCOME_SEPARATED},
        {"fond and asleep, 5", 150, true, 51, OUTCOME_LOST},
        {"cool, 40 >= (85 - 5) / 2", 85, false, 123, OUTCOME_LEFT_PARTY},
        {"cool, 39", 85, false, 31, OUTCOME_SEPARATED},
    };
    for (const Case& c : cases) {
        ResetBattleState();
        OpenField();
        ResetParty();
        Member(0);
        Member(11);
        Member(12);
        for (int b : {0, 11}) GetRosterChara(12)->affinity[b] = static_cast<uint8_t>(c.affinity);
        GetRosterChara(12)->conditions = c.asleep ? COND_SLEEP : 0;
        Group({100});
        SetUpUnits();
        RetreatUnit(2);
        MarkUnitGone(2);
        MarkUnitGone(5);
        SRand(c.seed);
        EXPECT_EQ(Write(RESULT_VICTORY).memberOutcome[2], c.outcome) << c.what;
    }
}

TEST_F(BattleOutcomeTest, AStoryGroupsKeyIsDueExactlyForItsStoryResult) {
    Member(0);
    EnemyGroup* group = Group({100});
    group->kind = GROUP_STORY_TARGET_A;
    SetUpUnits(BATTLE_STORY_GROUP);
    DefeatedEntry keyed{100, 3, 1, 1, 1, 0, 0};
    AddDefeatedEntry(keyed);
    MarkUnitGone(5);
    EXPECT_EQ(Write(RESULT_VICTORY).keyFlag, 0);
    GetRosterEntry(1)->chara.templ.type = 100;  // the story's foe among the defeated
    const BattleRequest r = Write(RESULT_VICTORY);
    EXPECT_EQ(r.result, RESULT_STORY_TARGET);
    EXPECT_EQ(r.keyFlag, 1);
}

TEST_F(BattleOutcomeTest, TheHerosVictoriesCountByWeaponType) {
    Member(0);
    Group({100});
    SetUpUnits();
    LeU16* counters = gPlayers[0].weaponUses[2];
    CountHeroItemVictory(RESULT_VICTORY);
    for (int t = 0; t < kWeaponMasteryTypes; ++t) EXPECT_EQ(counters[t], 0) << "no weapon, no count";
    EquipSlot(UnitChara(0), SLOT_WEAPON1, WeaponOfType(WEAPON_TYPE_SWORD));
    CountHeroItemVictory(RESULT_VICTORY);
    CountHeroItemVictory(RESULT_RETREAT);
    EXPECT_EQ(counters[WEAPON_TYPE_SWORD], 1);
    counters[WEAPON_TYPE_SWORD] = 0xFFFF;
    CountHeroItemVictory(RESULT_VICTORY);
    EXPECT_EQ(counters[WEAPON_TYPE_SWORD], 0xFFFF);
    // A type beyond the twenty weapon types has no counter at all.
    counters[WEAPON_TYPE_SWORD] = 0;
    EquipSlot(UnitChara(0), SLOT_WEAPON1, WeaponOfType(WEAPON_TYPE_ARMOUR));
    const PlayerRecord before = gPlayers[0];
    CountHeroItemVictory(RESULT_VICTORY);
    EXPECT_EQ(std::memcmp(&before, &gPlayers[0], sizeof before), 0);
}

TEST_F(BattleOutcomeTest, AnAmbushSleepWithOneTurnLeftEndsWithTheBattle) {
    Member(0);
    Group({100});
    SetUpUnits(BATTLE_SLEEP_AMBUSH);
    AddCondition(UnitChara(0), COND_SLEEP, 1);
    Unit(0).ambushSleep = 1;
    MarkUnitGone(5);
    Write(RESULT_VICTORY);
    EXPECT_FALSE(UnitConditions(0) & COND_SLEEP);
    EXPECT_EQ(Unit(0).ambushSleep, 0);
}

}  // namespace
