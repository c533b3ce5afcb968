// The farewell after a won battle: who is mourned, who by, the morale it
// costs, when it never happens, and the scene on the screen.
#include <cstdio>
#include <fstream>
#include <string>

#include "battle/farewell_scene.h"
#include "battle_fixture.h"
#include "platform/cp932.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/menu_fixture.h"

namespace {

// FarewellTest sets up a won battle of a party that stepped into a group, with one opponent group,
// and lets each test make members fall and tune affinities and morale before calling the farewell
// functions.
class FarewellTest : public BattleFixture {
protected:
    // Members 0-3 (the hero first), their affinities 100 and morale 100.
    void Party(int members = 4) {
        // Every pair starts at affinity 100, below the 180 that later makes a survivor close
        // enough, so no farewell happens until a test raises a pair.
        for (int i = 0; i < members; ++i) {
            CharaRecord* rec = Member(i, 300 + i, 10);
            for (int j = 0; j < members; ++j) rec->affinity[j] = 100;
        }
        Group({100});
        SetUpUnits();
        // The request is rebuilt here because the loop tests call Party again after SetUp, and a
        // previous case's kind and result must not carry over.
        request_ = BattleRequest{};
        request_.kind = BATTLE_PARTY_STEPPED;
        request_.result = RESULT_VICTORY;
    }
    // A fallen member goes on both the fallen and the mourned lists and its slot is marked gone.
    static void Fall(int u) {
        AddFallenUnit(u, UnitChara(u));
        AddMournedUnit(u, UnitChara(u));
        MarkUnitGone(u);
    }
    // The value is cast to uint8_t, so the tests keep affinities and morale within 0 to 255.
    static void SetAffinity(int a, int b, int v) { GetRosterChara(a)->affinity[b] = static_cast<uint8_t>(v); }
    static void SetMorale(int a, int v) { GetRosterChara(a)->morale = static_cast<uint8_t>(v); }
    static int Morale(int a) { return GetRosterMorale(a); }

    BattleRequest request_{};
};

// Morale as worked out from the rule: the closest companion loses 150, the
// others 20, and whoever ends below 50 is raised to 50.
TEST_F(FarewellTest, TheClosestCompanionLosesMostAndNobodyEndsBelowFifty) {
    Party();
    Fall(2);
    SetAffinity(1, 2, 185);
    SetMorale(0, 100);  // 100 - 20 = 80
    SetMorale(1, 60);   // 60 - 150 -> 10 (the roster's floor) -> 50
    SetMorale(3, 65);   // 65 - 20 = 45 -> 50
    // The fallen member's own morale is kept to check that the farewell leaves it alone.
    const int fallenMorale = Morale(2);
    EXPECT_EQ(RunFarewellScene(&request_), 1);
    EXPECT_EQ(Morale(0), 80);
    EXPECT_EQ(Morale(1), 50);
    EXPECT_EQ(Morale(3), 50);
    EXPECT_EQ(Morale(2), fallenMorale);
    // The ring: the body in the middle, the survivors about it.
    EXPECT_EQ(Unit(0).cell, 135);
    EXPECT_EQ(Unit(0).facing, DIR_NORTH);
    EXPECT_EQ(Unit(1).cell, 103);
    EXPECT_EQ(Unit(3).cell, 118);
    EXPECT_EQ(Unit(3).facing, DIR_EAST);
}

TEST_F(FarewellTest, NoSceneWithoutACloseSurvivorOrAfterAnythingButAVictory) {
    struct Case {
        int kind;
        int result;
        int affinity;
    };
    const Case cases[] = {
        {BATTLE_PARTY_STEPPED, RESULT_VICTORY, 179},
        {BATTLE_PARTY_STEPPED, RESULT_RETREAT, 200},
        {BATTLE_PARTY_STEPPED, RESULT_DEFEAT, 200},
        {5, RESULT_VICTORY, 200},
        {BATTLE_DIRECTOR_SCENE, RESULT_VICTORY, 200},
        {8, RESULT_VICTORY, 200},
    };
    for (const Case& c : cases) {
        // kind * 1000 + result names the failing case, for example 2 * 1000 + 1.
        SCOPED_TRACE(c.kind * 1000 + c.result);
        // The fixture is torn down and set up again so each case starts from an empty roster
        // before Party adds members.
        TearDown();
        SetUp();
        Party();
        Fall(2);
        SetAffinity(1, 2, c.affinity);
        request_.kind = static_cast<uint8_t>(c.kind);
        request_.result = static_cast<uint8_t>(c.result);
        EXPECT_EQ(RunFarewellScene(&request_), 0);
        // No scene means no morale cost: every survivor keeps the 100 that Party gave it.
        for (int a : {0, 1, 3}) EXPECT_EQ(Morale(a), 100);
    }
}

TEST_F(FarewellTest, TheMemberWithTheCloserSurvivorIsMournedTheEarlierOnATie) {
    Party();
    Fall(2);
    Fall(3);
    SetAffinity(1, 2, 181);
    SetAffinity(0, 3, 190);
    int mourned = -1, closest = -1, affinity = 0;
    ASSERT_EQ(FindMournedMember(&mourned, &closest, &affinity), 1);
    EXPECT_EQ(mourned, 3);
    EXPECT_EQ(closest, 0);
    EXPECT_EQ(affinity, 190);
    // With both survivors at 190 the tie goes to the earlier member, 2.
    SetAffinity(1, 2, 190);
    ASSERT_EQ(FindMournedMember(&mourned, &closest, &affinity), 1);
    EXPECT_EQ(mourned, 2);
    EXPECT_EQ(closest, 1);
    // The restored form (type 245) is never mourned.
    UnitChara(2)->templ.type = 245;
    ASSERT_EQ(FindMournedMember(&mourned, &closest, &affinity), 1);
    EXPECT_EQ(mourned, 3);
}

TEST_F(FarewellTest, AMemberWhoRetreatedNeitherMournsNorStandsInTheRing) {
    Party();
    Fall(2);
    AddRetreatedUnit(1, UnitChara(1));
    MarkUnitGone(1);
    SetAffinity(1, 2, 200);  // it left: its closeness does not count
    // Member 3 is now the only close survivor, so it loses the 150 and takes the cell member 1
    // held in the first test.
    SetAffinity(3, 2, 180);
    ASSERT_EQ(RunFarewellScene(&request_), 1);
    EXPECT_EQ(Morale(1), 100);
    EXPECT_EQ(Morale(3), 50);  // the closest: 100 - 150, raised to 50
    EXPECT_EQ(Unit(3).cell, 103);
}

// The scene on the screen: the sad tune, and the lines of the exchange
// drawn for a party of three, each confirmed.
class FarewellFramesTest : public FarewellTest {
protected:
    void SetUp() override {
        FarewellTest::SetUp();
        ResetTasks();
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        // Battles are not instant here, so the scene plays out over frames.
        SetBattleInstant(0);
        gGame.inputMode = INPUT_KEYS;
        for (int key : kGameKeys) input_.AddKey(key);
        SetSpriteRenderer(&renderer_);
        PublishInputManager(&input_);
        PublishSoundManager(&sound_);
    }
    void TearDown() override {
        // Tasks are killed before the managers are released, and the steps run in the reverse
        // order of SetUp.
        KillAllTasks();
        ResetTasks();
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        ReleaseSpriteRenderer();
        PublishInputManager(nullptr);
        ReleaseSoundManager();
        FarewellTest::TearDown();
    }
    FakeMenuInput source_;
    // source_ is declared first, so it is built before input_ takes its address.
    InputManager input_{&source_};
    Renderer renderer_{nullptr};
    SoundManager sound_{nullptr};
};

TEST_F(FarewellFramesTest, TheRingHearsTheSadTuneAndTheExchangeUntilTheLastLineIsConfirmed) {
    Party(4);
    Fall(3);
    SetAffinity(1, 3, 200);
    SRand(3);
    // Seed 3's first draw, modulo 5, picks the exchange. The generator is reseeded so the scene
    // draws the same value.
    const int draw = static_cast<int>(Rand() % 5);
    SRand(3);
    int done = 0;
    struct Job {
        BattleRequest* request;
        int* done;
    } job{&request_, &done};
    // The second callback runs when the task ends and raises done, which ends the frame loop.
    ASSERT_EQ(SpawnTask([](void* a) { PlayFarewellScene(static_cast<Job*>(a)->request); }, &job,
                        [](void* a) { *static_cast<Job*>(a)->done = 1; }, &job),
              1);
    const std::string path = ::testing::TempDir() + "farewell_log.txt";
    ASSERT_TRUE(OpenTextLog(path));
    StartTextLog();
    bool tune = false;
    for (int frame = 0; frame < 600 && !done; ++frame) {
        source_.down.clear();
        // Enter goes down on frames 5, 15, 25 and so on, so each line is confirmed in turn.
        if (frame % 10 == 5) source_.down = {kVkEnter};
        PollInput();
        RunTaskRound();
        // The 64 channel handles are scanned for sound 12 while the scene plays.
        for (int handle = 0; handle < 64; ++handle) {
            SoundChannelState state;
            if (sound_.GetChannelState(handle, &state) && state.soundId == 12) tune = true;
        }
    }
    CloseTextLog();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(tune);
    // Each exchange for three survivors has three or four lines.
    const int lines[5] = {4, 3, 4, 3, 4};
    std::ifstream log(path);
    int shown = 0;
    // Each line drawn leaves one " message: " entry in the text log.
    for (std::string line; std::getline(log, line);) shown += line.find(" message: ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(shown, lines[draw]);
    std::remove(path.c_str());
    // Member 1, at affinity 200 the closest, loses 150 from 100 and is raised to 50.
    EXPECT_EQ(Morale(1), 50);
}

}  // namespace
