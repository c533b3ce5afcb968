// The scene director driven as an event script drives it: a command word,
// `busy` cleared, frames until the director reports; the scene's battle,
// a member who leaves or goes over, a unit that falls, and the fallbacks
// that keep a command from hanging. Battles are fought at once.
#include <array>

#include "battle/battle_decisions.h"
#include "battle/scene_director.h"
#include "battle_fixture.h"
#include "gamedata/item_lists.h"
#include "platform/task.h"

namespace {

class SceneDirectorTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ResetTasks();
        gDirectorBattleChoice = 0;
        gBag.ids.clear();
        gStoredItems.ids.clear();
        for (FieldSceneCast& c : request_.cast) c = {-1, -1, -1, 0};
        request_.commandWord = DIRECTOR_POSE;
        request_.busy = 0;
        request_.unit = 0;
        request_.battleKind = -1;
        request_.rebuild = 0;
        request_.subCommand = -1;
        request_.stepBack = 0;
    }
    void TearDown() override {
        StopFieldSceneDirector();
        Frames(2);
        KillAllTasks();
        ResetTasks();
        gDirectorBattleChoice = 0;
        gBag.ids.clear();
        gStoredItems.ids.clear();
        BattleFixture::TearDown();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunTaskRound();
    }
    // The first command: the director builds its scene and carries it out.
    int Start(int command) {
        request_.commandWord = command;
        StartFieldSceneDirector(&request_);
        return Await();
    }
    // The runner's hand-shake: the word, busy cleared, frames until done.
    int Command(int command, int unit = 0) {
        request_.commandWord = command;
        request_.unit = unit;
        request_.busy = 0;
        return Await();
    }
    int Await() {
        for (int frame = 0; frame < 2000 && request_.busy == 0; ++frame) RunTaskRound();
        return request_.busy;
    }
    // The hero strong, the members and the group weak.
    void Cast() {
        Member(0, 300, 60);
        Member(1, 301, 10);
        Member(2, 302, 10);
        Group({100, 100}, 1);
        request_.cast[0] = {1, 0, -1, 0};
        request_.cast[1] = {2, 1, -1, 0};
    }

    FieldSceneRequest request_{};
};

TEST_F(SceneDirectorTest, AScriptPosesFightsAndSendsAMemberAway) {
    Cast();
    const CharaRecord* third = GetRosterChara(2);
    ASSERT_EQ(Start(DIRECTOR_POSE), 1);
    EXPECT_TRUE(IsFieldSceneDirectorRunning());
    EXPECT_EQ(GetDirectorState(), DIRECTOR_IDLE);
    // The cast stands against the party as the two marked targets, and
    // the director tells where each stands.
    for (int i : {0, 1}) {
        const int u = kFirstOpponentUnit + i;
        EXPECT_EQ(Unit(u).role, i + 1);
        EXPECT_EQ(Unit(u).team, TEAM_OTHER);
        EXPECT_EQ(Unit(u).command, CMD_AUTO);
        EXPECT_EQ(request_.cast[i].cell, Unit(u).cell);
    }

    // The battle of the scene (kind 6): won once both marked targets fell.
    ASSERT_EQ(Command(DIRECTOR_BATTLE), 2);
    EXPECT_GT(request_.experienceTotal, 0);
    EXPECT_GT(request_.turnsTotal, 0);
    EXPECT_EQ(request_.rebuild, 1);
    const int experience = request_.experienceTotal;

    // A member walks off: gone from the roster, the party closed up, the
    // scene rebuilt first because the battle asked for it.
    ASSERT_EQ(Command(DIRECTOR_MEMBER_LEAVES, 1), 1);
    EXPECT_EQ(GetRosterEntry(1)->state, ROSTER_GONE);
    EXPECT_EQ(CountPartyMembers(), 2);
    EXPECT_EQ(GetPartyMember(1), 2u);
    EXPECT_EQ(UnitChara(1), third);
    EXPECT_TRUE(IsUnitSlotEmpty(2));
    EXPECT_EQ(request_.experienceTotal, experience);

    // Another battle adds to the totals; an unknown word is a pose.
    gDirectorBattleChoice = 1;
    request_.rebuild = 0;
    ASSERT_EQ(Command(DIRECTOR_BATTLE), 2);
    ASSERT_EQ(Command(50), 1);
    EXPECT_EQ(request_.experienceTotal, experience);
}

TEST_F(SceneDirectorTest, ABattleReportsRetreatAndDefeatAndTheDefeatEndsTheGame) {
    Cast();
    ASSERT_EQ(Start(DIRECTOR_POSE), 1);
    gDirectorBattleChoice = 2;
    EXPECT_EQ(Command(DIRECTOR_BATTLE), 3);
    EXPECT_EQ(gGameOverFlag, 0);
    gDirectorBattleChoice = 3;
    EXPECT_EQ(Command(DIRECTOR_BATTLE), 4);
    EXPECT_EQ(gGameOverFlag, 1);
    // The director goes on idling until the runner stops it.
    Frames(5);
    EXPECT_TRUE(IsFieldSceneDirectorRunning());
    StopFieldSceneDirector();
    Frames(2);
    EXPECT_FALSE(IsFieldSceneDirectorRunning());
}

TEST_F(SceneDirectorTest, CastEntriesWithoutAUnitAreSkippedAndACellMovesTheUnit) {
    Cast();
    request_.cast[1] = {3, -1, 40, 0};  // no unit: nothing happens
    request_.cast[0] = {5, 0, 17, 0};
    ASSERT_EQ(Start(DIRECTOR_POSE), 1);
    EXPECT_EQ(Unit(5).cell, 17);
    EXPECT_EQ(Unit(5).team, TEAM_PARTY);
    EXPECT_EQ(Unit(5).takesPart, 0);
    EXPECT_EQ(Unit(5).role, 5);
    EXPECT_EQ(Unit(6).role, 0);
    EXPECT_EQ(request_.cast[1].cell, 40);
    // A cell of -1 keeps the unit where it stands.
    request_.cast[0].cell = -1;
    const int before = Unit(5).cell;
    ASSERT_EQ(Command(12), 1);
    EXPECT_EQ(Unit(5).cell, before);
    EXPECT_EQ(request_.cast[0].cell, before);
}

// A member leaves by the side behind it; when that side is closed, by the
// other one; and with both closed it still leaves at the edge instead of
// walking for ever.
TEST_F(SceneDirectorTest, AMemberLeavesByTheSideBehindItOrTheOtherOne) {
    struct Case {
        int facing;
        std::array<int, 4> open;  // north, west, east, south
        int row;                  // where it leaves: row 0 or 15
    };
    const Case cases[] = {
        {DIR_NORTH, {1, 1, 1, 1}, 15},
        {DIR_NORTH, {1, 1, 1, 0}, 0},
        {DIR_NORTH, {0, 1, 1, 0}, 0},
        {DIR_SOUTH, {0, 0, 0, 1}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing * 100 + c.open[0] * 8 + c.open[3]);
        TearDown();
        SetUp();
        Cast();
        Member(3);
        Member(4);  // the last slot: no member moves up into its place
        ASSERT_EQ(Start(DIRECTOR_POSE), 1);
        for (int s = 0; s < 4; ++s) SetExitOpen(s, c.open[static_cast<size_t>(s)]);
        Unit(4).facing = static_cast<uint8_t>(c.facing);
        ASSERT_EQ(Command(DIRECTOR_MEMBER_LEAVES, 4), 1);
        ASSERT_EQ(EventListCount(LIST_RETREATED), 1);
        EXPECT_EQ(Unit(4).cell / 16, c.row);
        EXPECT_EQ(GetRosterEntry(4)->state, ROSTER_GONE);
        EXPECT_EQ(CountPartyMembers(), 4);
    }
}

TEST_F(SceneDirectorTest, StoryItemsOfALeavingMemberComeBackEvenWithAFullBag) {
    Cast();
    CharaRecord* leaving = GetRosterChara(1);
    const int32_t blade = CreateItemInstance(ITEM_KIND_WEAPON, 460, 32, 0);
    const int32_t robe = CreateItemInstance(ITEM_KIND_ARMOUR, 478, 32, 0);
    const int32_t plain = CreateItemInstance(ITEM_KIND_GEAR, 10, 32, 0);
    leaving->equip[1] = blade;
    leaving->equip[2] = robe;
    leaving->equip[4] = plain;
    for (int i = 0; i < 98; ++i) AddBagItem(CreateItemInstance(ITEM_KIND_GEAR, 11, 32, 0));
    ASSERT_EQ(Start(DIRECTOR_POSE), 1);
    ASSERT_EQ(Command(DIRECTOR_MEMBER_LEAVES, 1), 1);
    // The first fills the bag to 99; the second waits with the valuables.
    EXPECT_EQ(gBag.Count(), 99);
    EXPECT_EQ(gBag.ids.back(), blade);
    ASSERT_EQ(gStoredItems.Count(), 1);
    EXPECT_EQ(gStoredItems.ids[0], robe);
    // Other equipment leaves with the member's stripping, as always.
    EXPECT_EQ(leaving->equip[1], kEmptySlot);
    EXPECT_EQ(leaving->equip[2], kEmptySlot);
}

TEST_F(SceneDirectorTest, AMemberGoesOverToTheGroupUnlessItIsFull) {
    Cast();
    ASSERT_EQ(Start(DIRECTOR_POSE), 1);
    EnemyGroup* group = nullptr;
    ASSERT_TRUE(GetEnemyGroup(gCurrentEnemyGroup, &group));
    ASSERT_EQ(Command(DIRECTOR_MEMBER_DEFECTS, 2), 1);
    EXPECT_EQ(group->memberCount, 3u);
    EXPECT_EQ(GetRosterEntry(2)->state, ROSTER_GONE);
    EXPECT_EQ(CountPartyMembers(), 2);
    EXPECT_EQ(Unit(7).team, TEAM_OTHER);
    EXPECT_FALSE(IsUnitSlotEmpty(7));

    // The group full: the command is done and the member stays.
    CharaRecord extra{};
    MakeChara(&extra, 100, 1, 2);
    AddEnemyGroupMember(group, extra);
    AddEnemyGroupMember(group, extra);
    request_.rebuild = 1;
    ASSERT_EQ(Command(DIRECTOR_POSE), 1);
    request_.rebuild = 0;
    ASSERT_EQ(Command(DIRECTOR_MEMBER_DEFECTS, 1), 1);
    EXPECT_EQ(CountPartyMembers(), 2);
    EXPECT_EQ(group->memberCount, 5u);
    EXPECT_EQ(GetRosterEntry(1)->state, ROSTER_ACTIVE);
}

TEST_F(SceneDirectorTest, AUnitFallsForTheMourningAndAnotherEntersFromTheEdge) {
    Cast();
    ASSERT_EQ(Start(DIRECTOR_POSE), 1);
    request_.subCommand = 1;
    ASSERT_EQ(Command(DIRECTOR_UNIT_FALLS, 1), 1);
    EXPECT_TRUE(IsUnitSlotEmpty(1));
    EXPECT_EQ(EventListCount(LIST_MOURNED), 1);
    EXPECT_EQ(SideListEntry(0, 1), 2);

    // A member the script has just added to the group walks in.
    EnemyGroup* group = nullptr;
    ASSERT_TRUE(GetEnemyGroup(gCurrentEnemyGroup, &group));
    CharaRecord joiner{};
    MakeChara(&joiner, 100, 1, 2);
    ASSERT_EQ(AddEnemyGroupMember(group, joiner), 2);
    ASSERT_EQ(Command(DIRECTOR_UNIT_ENTERS, 7), 1);
    EXPECT_FALSE(IsUnitSlotEmpty(7));
    EXPECT_EQ(Unit(7).facing, GetBattleLocation().partyFacing & 3);
    int occupant = -1;
    EXPECT_TRUE(GetOccupantAt(Unit(7).cell, &occupant));
    EXPECT_EQ(occupant, 7);
}

TEST_F(SceneDirectorTest, TheActorSceneWalksItsActorToTheMiddleAndWaitsForTheCaller) {
    Member(0);
    Group({100});
    int32_t flag = 0;
    ASSERT_EQ(StartActorScene(&flag), 1);
    for (int frame = 0; frame < 500 && flag == 0; ++frame) RunTaskRound();
    ASSERT_EQ(flag, 1);
    EXPECT_EQ(Unit(kFirstOpponentUnit).cell, 136);
    EXPECT_EQ(gBattleKind.kind, BATTLE_ACTOR_SCENE);
    flag = 0;
    Frames(3);
    EXPECT_EQ(flag, 1);  // ended: the exit set it again
}

TEST(SceneDirectorWords, UnknownWordsArePoses) {
    for (int word : {0, 3, 30, 43}) EXPECT_EQ(MapDirectorCommand(word), word);
    for (int word : {-1, 44, 45, 50, 1000}) EXPECT_EQ(MapDirectorCommand(word), DIRECTOR_POSE);
}

}  // namespace
