// Automatic battles over new games of every sample scenario: each ends, the
// same seed fights the same battle again, every unit's HP stays within its
// maximum; a lone hero and a party of five both fight. Damaged requests are
// refused as a retreat that cost nothing, a battle that finds no task slot
// is refused at once, and a battle played frame by frame fits the task
// slots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "battle/battle_messages.h"
#include "battle/battle_pacing.h"
#include "battle/battle_runs.h"
#include "battle/battle_state.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/item_tables.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
// A sanitizer build fights 12 battles per scenario and any other build 300; seeds run from 1000
// upward, so the two builds share the first 12 seeds.
constexpr int kBattlesPerScenario = 12;
#else
constexpr int kBattlesPerScenario = 300;
#endif
// Only the first kRepeated battles are kept and fought a second time, so the repeat check always
// covers seeds 1000 to 1009.
constexpr int kRepeated = 10;

// Each test runs once for every sample scenario given at the instantiation below (0, 1 and 2), and
// GetParam() is the scenario number.
class BattleSweep : public ::testing::TestWithParam<int> {
protected:
    // Runs once per scenario's suite. The tables are loaded after the game root exists, and
    // TearDownTestSuite undoes the steps in reverse order: tables, then root, then the temporary
    // folder.
    static void SetUpTestSuite() {
        std::error_code error;
        // The error_code overload keeps is_directory from throwing. The temporary folder goes to
        // /dev/shm only when that path is a writable directory.
        if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
            setenv("VM5_TEST_TMP", "/dev/shm", 1);
        dir_ = new TempDir;
        // The copy also reports through `error`, so a missing generated data folder fails the
        // suite with its message instead of throwing.
        std::filesystem::copy(VM5_GENERATED_DATA, *dir_ / "Data", std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        root_ = new ScopedGameRoot(dir_->Path());
        LoadGameTables();
    }
    static void TearDownTestSuite() {
        FreeGameTables();
        delete root_;
        delete dir_;
    }
    // Every test starts from a freshly built game: the fixture's scenario, difficulty 2 and one
    // fixed seed code. Battles resolve at once until TearDown turns that off.
    void SetUp() override {
        WorldBuildRequest request;
        request.scenario = GetParam();
        request.difficulty = 2;
        ASSERT_TRUE(ParseSeedCode("0123456789", request.seeds));
        std::string error;
        ASSERT_TRUE(BuildRequestedNewGame(request, &error)) << error;
        SetBattleInstant(1);
    }
    void TearDown() override { SetBattleInstant(0); }

    // Roster characters 10 and on join until the party has five.
    static void FillParty() {
        // Stops when the party is full or the roster ends. An entry is skipped unless it is
        // active, not already in a party slot and above level 0, so calling this on a full party
        // adds nobody.
        for (int index = 10; index < kRosterCount && CountPartyMembers() < kPartySlotCount; ++index) {
            const RosterEntry* entry = GetRosterEntry(index);
            if (entry->state == ROSTER_ACTIVE && FindPartySlot(index) == kPartySlotEmpty && entry->chara.templ.level > 0)
                AddPartyMember(CountPartyMembers(), index);
        }
    }

    // What one battle leaves: the finished request and the transcript written while it was fought.
    struct Fought {
        BattleRequest request;
        std::string transcript;
    };
    // The battle of a seed from the start: a lone hero for even seeds, a
    // party of five for odd ones.
    static Fought Fight(const BattleSnapshot& start, uint32_t seed) {
        // The snapshot puts every seed back on the same world. The party is filled before SRand,
        // so the group choice and the whole battle draw only from the seed. A failed group choice
        // returns an empty Fought.
        RestoreBattleSnapshot(start);
        if (seed % 2) FillParty();
        SRand(seed);
        Fought f{};
        std::string why;
        const int index = ChooseBattleGroup(-1, &why);
        EXPECT_GE(index, 0) << why;
        if (index < 0) return f;
        gCurrentEnemyGroup = index;
        SetBattleTranscript(&f.transcript);
        f.request = FightAutomaticBattle(BattleKindOfGroup(gEnemyGroups[static_cast<size_t>(index)]));
        // The transcript is detached before returning: f is returned by value, so the pointer into
        // its string would not stay valid.
        SetBattleTranscript(nullptr);
        return f;
    }

    static TempDir* dir_;
    static ScopedGameRoot* root_;
};
TempDir* BattleSweep::dir_ = nullptr;
ScopedGameRoot* BattleSweep::root_ = nullptr;

void ExpectHpInRange(const CharaRecord& rec, const std::string& who) {
    EXPECT_LE(rec.curStats[STAT_HP], rec.curStats[STAT_MAX_HP]) << who;
    EXPECT_LE(rec.curStats[STAT_MP], rec.curStats[STAT_MAX_MP]) << who;
    EXPECT_LE(rec.curStats[STAT_MAX_HP], kStatCap) << who;
}

TEST_P(BattleSweep, BattlesEndTheSameWayEachTimeWithHpInRange) {
    BattleSnapshot start;
    TakeBattleSnapshot(&start);
    std::vector<Fought> first;
    // Counts results by their value; only the victory and defeat counts are recorded.
    int ended[256] = {};
    for (int b = 0; b < kBattlesPerScenario; ++b) {
        const uint32_t seed = 1000u + static_cast<uint32_t>(b);
        Fought f = Fight(start, seed);
        const int result = f.request.result;
        EXPECT_TRUE(result == RESULT_VICTORY || result == RESULT_RETREAT || result == RESULT_STORY_TARGET ||
                    result == RESULT_DEFEAT)
            << "seed " << seed << " result " << result;
        EXPECT_EQ(f.request.done, 1);
        EXPECT_GE(f.request.turnsTaken, 0);
        ++ended[result];
        // The chara is fetched for every slot but checked only where a member sits.
        for (int s = 0; s < kPartySlotCount; ++s)
            if (const CharaRecord* rec = GetPartyChara(s); GetPartyMember(s) != kPartySlotEmpty)
                ExpectHpInRange(*rec, "member " + std::to_string(s) + " seed " + std::to_string(seed));
        // gCurrentEnemyGroup still names the group the last Fight chose, so these are the
        // opponents of that battle.
        for (uint32_t m = 0; m < gEnemyGroups[static_cast<size_t>(gCurrentEnemyGroup)].memberCount; ++m)
            ExpectHpInRange(gEnemyGroups[static_cast<size_t>(gCurrentEnemyGroup)].members[m],
                            "opponent " + std::to_string(m) + " seed " + std::to_string(seed));
        if (b < kRepeated) first.push_back(std::move(f));
    }
    // Fighting seeds 1000 to 1009 again must give the same transcript and a request equal byte for
    // byte.
    for (int b = 0; b < kRepeated && b < static_cast<int>(first.size()); ++b) {
        const Fought again = Fight(start, 1000u + static_cast<uint32_t>(b));
        EXPECT_EQ(again.transcript, first[static_cast<size_t>(b)].transcript) << "seed " << 1000 + b;
        EXPECT_EQ(std::memcmp(&again.request, &first[static_cast<size_t>(b)].request, sizeof again.request), 0);
    }
    RecordProperty("victories", ended[RESULT_VICTORY]);
    RecordProperty("defeats", ended[RESULT_DEFEAT]);
}

// The seed 5 and the restored snapshot make every case damage the same group. The damage lambda
// runs after gCurrentEnemyGroup is set, so the "no group" case replaces that index with 77.
TEST_P(BattleSweep, DamagedRequestsAreRefusedAsARetreatThatCostNothing) {
    BattleSnapshot start;
    TakeBattleSnapshot(&start);
    struct Case {
        const char* what;
        std::function<void(EnemyGroup*, BattleRequest*)> damage;
    } cases[] = {
        {"six members", [](EnemyGroup* g, BattleRequest*) { g->memberCount = 6; }},
        {"no member", [](EnemyGroup* g, BattleRequest*) { g->memberCount = 0; }},
        {"an unknown template", [](EnemyGroup* g, BattleRequest*) { g->members[0].templ.type = 999; }},
        {"level 0", [](EnemyGroup* g, BattleRequest*) { g->members[0].templ.level = 0; }},
        {"a spell out of range", [](EnemyGroup* g, BattleRequest*) { g->members[0].spellScroll[0] = 5000; }},
        {"an unknown item", [](EnemyGroup* g, BattleRequest*) { g->members[0].equip[0] = 123456; }},
        {"an unknown kind", [](EnemyGroup*, BattleRequest* r) { r->kind = 12; }},
        {"no group", [](EnemyGroup*, BattleRequest*) { gCurrentEnemyGroup = 77; }},
    };
    for (const Case& c : cases) {
        RestoreBattleSnapshot(start);
        SRand(5);
        const int index = ChooseBattleGroup(-1, nullptr);
        ASSERT_GE(index, 0);
        gCurrentEnemyGroup = index;
        // HP is taken before the battle; unchanged HP afterwards shows the refused battle cost
        // nothing.
        const uint16_t hp = GetPartyChara(0)->curStats[STAT_HP];
        BattleRequest request{};
        request.kind = BATTLE_PARTY_STEPPED;
        c.damage(&gEnemyGroups[static_cast<size_t>(index)], &request);
        ResetBattleState();
        RunBattleAtOnce(&request);
        EXPECT_EQ(request.done, 1) << c.what;
        EXPECT_EQ(request.result, RESULT_RETREAT) << c.what;
        EXPECT_EQ(request.retreatSide, -1) << c.what << ": the party stays where it is";
        EXPECT_EQ(request.turnsTaken, 0) << c.what;
        EXPECT_EQ(request.experience, 0) << c.what;
        EXPECT_EQ(request.memberOutcome[0], OUTCOME_RETREATED) << c.what;
        EXPECT_EQ(GetPartyChara(0)->curStats[STAT_HP], hp) << c.what;
    }
}

TEST_P(BattleSweep, BattlesPlayedFrameByFrameFitTheTaskSlots) {
    // A full party against groups of five, each battle a task of its own
    // with its hit tasks and effect jobs, frame by frame: the most tasks
    // alive at once stays well inside the slots the game has.
    BattleSnapshot start;
    TakeBattleSnapshot(&start);
    SetBattleInstant(0);
    ResetTasks();
    FakeMenuInput input;
    InputManager manager(&input);
    for (int key : kGameKeys) manager.AddKey(key);
    PublishInputManager(&manager);
    // Its destructor runs on every way out of the test, an ASSERT's early return included, so the
    // local manager is never left published after it is gone.
    struct Unpublish {
        ~Unpublish() { PublishInputManager(nullptr); }
    } unpublish;
    // Pressed on every eighth frame and released on the next, so each press arrives as a new key
    // down.
    constexpr int kVkNum1 = 97;
    gGame.battleMessageSpeed = 4;
    gGame.inputMode = INPUT_KEYS;
    // Tasks alive before any battle; the peak is judged by what the battles added on top of them.
    const int before = LiveTaskCount();
    int peak = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        RestoreBattleSnapshot(start);
        FillParty();
        // Every member casts storms over the whole group whenever it can.
        for (int s = 0; s < CountPartyMembers(); ++s) {
            CharaRecord* rec = GetPartyChara(s);
            rec->templ.actionChance = 100;
            rec->spellScroll[0] = 5;
            rec->curStats[STAT_MP] = rec->curStats[STAT_MAX_MP] = 999;
        }
        SRand(seed);
        const int index = ChooseBattleGroup(-1, nullptr);
        ASSERT_GE(index, 0);
        gCurrentEnemyGroup = index;
        EnemyGroup& group = gEnemyGroups[static_cast<size_t>(index)];
        while (group.memberCount < kEnemyGroupMembers) AddEnemyGroupMember(&group, group.members[0]);
        BattleRequest request{};
        request.kind = BATTLE_PARTY_STEPPED;
        ResetBattleState();
        StartBattle(&request);
        // The 200000-frame cap turns a battle that never ends into a failed ASSERT instead of a
        // hang.
        for (int frame = 0; frame < 200000 && !request.done; ++frame) {
            // "行動" whenever the top menu asks.
            if (frame % 8 == 0) input.down.insert(kVkNum1);
            if (frame % 8 == 1) input.down.clear();
            PollInput();
            RunTaskRound();
        }
        ASSERT_EQ(request.done, 1) << "seed " << seed;
        peak = std::max(peak, PeakBattleTaskCount());
    }
    KillAllTasks();
    // Across the six seeds, the most tasks the battles added must stay below half of the task
    // slots.
    EXPECT_LT(peak - before, kTaskSlotCount / 2);
    RecordProperty("peak_battle_tasks", peak - before);
    std::printf("battle tasks at their peak: %d\n", peak - before);
}

// A task that holds its slot until released.
int gRelease = 0;
// Keeps its task slot, waking once a frame, until gRelease is set. Each test sets gRelease to 0
// before spawning holders and back to 1 before KillAllTasks.
void HoldSlot(void*) {
    while (!gRelease) WaitFrames(1);
}

// Every slot but one is held, and StartBattle takes the last. The battle's hit tasks and effect
// jobs then find no slot, yet it must still fight turns to the end.
TEST_P(BattleSweep, ABattleWhoseJobsFindNoSlotRunsThemItself) {
    BattleSnapshot start;
    TakeBattleSnapshot(&start);
    FillParty();
    for (int s = 0; s < CountPartyMembers(); ++s) {
        CharaRecord* rec = GetPartyChara(s);
        rec->templ.actionChance = 100;
        rec->spellScroll[0] = 5;
        rec->curStats[STAT_MP] = rec->curStats[STAT_MAX_MP] = 999;
    }
    SRand(2);
    const int index = ChooseBattleGroup(-1, nullptr);
    ASSERT_GE(index, 0);
    gCurrentEnemyGroup = index;
    SetBattleInstant(0);
    ResetTasks();
    gRelease = 0;
    // The loop also stops if a spawn fails before only one slot is left.
    while (LiveTaskCount() < kTaskSlotCount - 1 && SpawnTask(HoldSlot, nullptr, nullptr, nullptr)) {
    }
    BattleRequest request{};
    request.kind = BATTLE_PARTY_STEPPED;
    ResetBattleState();
    StartBattle(&request);  // the last slot
    for (int frame = 0; frame < 200000 && !request.done; ++frame) RunTaskRound();
    EXPECT_EQ(request.done, 1);
    EXPECT_NE(request.turnsTaken, 0) << "fought, not refused";
    gRelease = 1;
    KillAllTasks();
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, BattleSweep, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The test names read Scenario0, Scenario1 and Scenario2.
                             return "Scenario" + std::to_string(info.param);
                         });

// With every slot held, StartBattle cannot spawn its task. It must mark the request done as a
// retreat right away, since a caller waiting on `done` would otherwise never see it.
TEST(BattleTaskSlots, ABattleThatCannotStartIsRefusedAtOnce) {
    ResetTasks();
    gRelease = 0;
    int held = 0;
    while (SpawnTask(HoldSlot, nullptr, nullptr, nullptr)) ++held;
    EXPECT_EQ(held, kTaskSlotCount);
    BattleRequest request{};
    request.kind = BATTLE_PARTY_STEPPED;
    SetBattleInstant(0);
    StartBattle(&request);
    EXPECT_EQ(request.done, 1) << "its caller would wait for ever";
    EXPECT_EQ(request.result, RESULT_RETREAT);
    gRelease = 1;
    KillAllTasks();
}

}  // namespace
