// The battle: one automatic 16-unit battle from request to outcome (five
// members, five opponents, six guests), the tactics' choice of a spell for
// one unit holding eight, and one frame of the battle screen with sixteen
// units and the field's obstacles (compose and present through the headless
// output), and the busiest frame the player sees: the same with the command
// bar, the popup panel, the cell cursors and the cross, 24 sparks of a
// burst, the smoke cover and a line in the title strip. Over a new game of
// the first sample scenario, with the generated data and pictures.
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter='Battle|TacticalChoice'
//       --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// The instructions of one battle of 16 units, and of the hero alone against
// one opponent: the measured runs battle-16 and battle-2.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "battle/battle_ai.h"
#include "battle/battle_command_bar.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_pacing.h"
#include "battle/battle_runs.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "gamedata/item_instances.h"
#include "measured_runs.h"
#include "platform/cp932.h"
#include "gamedata/item_tables.h"
#include "platform/game_rand.h"
#include "platform/headless/headless_backend.h"
#include "platform/image_tables.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "support/test_support.h"
#include "ui/hud_bars.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"

namespace {

// A new game with a full party, six guests and a group of five met on the
// start cell.
struct BattleScene {
    TempDir dir;
    std::unique_ptr<ScopedGameRoot> root;
    BattleSnapshot start;

    // `full`: five members, six guests and five opponents; else the hero
    // alone against the group's first member.
    bool Open(std::string* error, bool full = true) {
        if (!CopyGeneratedGameRoot(dir.Path())) return *error = "no generated game data", false;
        root = std::make_unique<ScopedGameRoot>(dir.Path());
        LoadGameTables();
        WorldBuildRequest request;
        request.scenario = 0;
        request.difficulty = 2;
        ParseSeedCode("0123456789", request.seeds);
        if (!BuildRequestedNewGame(request, error)) return false;
        SetBattleInstant(1);
        for (int index = 10; full && index < kRosterCount; ++index) {
            const RosterEntry* entry = GetRosterEntry(index);
            if (entry->state != ROSTER_ACTIVE || entry->chara.templ.level == 0) continue;
            if (CountPartyMembers() < kPartySlotCount)
                AddPartyMember(CountPartyMembers(), index);
            else if (CountRosterRefs() < 6)
                RegisterRosterRef(index);
        }
        SRand(3);
        const int index = ChooseBattleGroup(-1, error);
        if (index < 0) return false;
        gCurrentEnemyGroup = index;
        EnemyGroup& group = gEnemyGroups[static_cast<size_t>(index)];
        if (full) {
            while (group.memberCount < kEnemyGroupMembers) AddEnemyGroupMember(&group, group.members[0]);
        } else {
            std::memset(static_cast<void*>(&group.members[1]), 0, sizeof group.members - sizeof group.members[0]);
            group.memberCount = 1;
        }
        TakeBattleSnapshot(&start);
        return true;
    }
    ~BattleScene() {
        SetBattleInstant(0);
        ResetBattleState();
        FreeGameTables();
    }
};

// The turns the battle of seed 1 took in the first run of this process.
// Each run builds its game afresh; a run whose seed 1 fights another battle
// kept something of an earlier game, and its times would measure other
// battles.
int gFirstRunTurns = -1;

// Empty when this run's battle of seed 1 took the first run's turns; else
// what differs.
std::string CompareWithFirstRun(int turns) {
    if (gFirstRunTurns < 0) gFirstRunTurns = turns;
    if (turns == gFirstRunTurns) return {};
    return "a repeat fought another battle: seed 1 took " + std::to_string(turns) + " turns, " +
           std::to_string(gFirstRunTurns) + " in the first run";
}

void BM_AutomaticBattle(benchmark::State& state) {
    BattleScene scene;
    std::string error;
    if (!scene.Open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    uint32_t seed = 1;
    long turns = 0, battles = 0, units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RestoreBattleSnapshot(scene.start);
        SRand(seed++);
        state.ResumeTiming();
        const BattleRequest r = FightAutomaticBattle(BATTLE_PARTY_STEPPED);
        benchmark::DoNotOptimize(r.result);
        turns += r.turnsTaken;
        ++battles;
        int present = 0;
        for (int u = 0; u < kBattleUnitCount; ++u) present += UnitChara(u) ? 1 : 0;
        units = present;
        if (battles == 1) error = CompareWithFirstRun(r.turnsTaken);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["mean_turns"] = battles ? static_cast<double>(turns) / static_cast<double>(battles) : 0;
    state.counters["units"] = static_cast<double>(units);
}

// Automatic battles with the seeds 1 to `count`, each from the same start:
// a measured run of that many battles.
int MeasureBattles(int count, std::string* error, bool full) {
    BattleScene scene;
    if (!scene.Open(error, full)) return 0;
    for (int seed = 1; seed <= count; ++seed) {
        RestoreBattleSnapshot(scene.start);
        SRand(static_cast<uint32_t>(seed));
        RunMeasuredPart([] { benchmark::DoNotOptimize(FightAutomaticBattle(BATTLE_PARTY_STEPPED).result); });
    }
    return count;
}
VM5_MEASURED_RUN("battle-16", [](int count, std::string* error) { return MeasureBattles(count, error, true); });
VM5_MEASURED_RUN("battle-2", [](int count, std::string* error) { return MeasureBattles(count, error, false); });

void BM_TacticalChoice(benchmark::State& state) {
    BattleScene scene;
    std::string error;
    if (!scene.Open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RestoreBattleSnapshot(scene.start);
    ResetBattleState();
    gBattleKind.kind = BATTLE_PARTY_STEPPED;
    SetupBattleLocation(gFieldState.fieldKind);
    LayoutBattleObstacles(GetBattleField().locationKind);
    SetupBattleUnits(BATTLE_PARTY_STEPPED);
    BuildSideSlotLists();
    DeployAllUnits();
    // An opponent holding eight spells and scrolls of every kind.
    CharaRecord* caster = UnitChara(5);
    static constexpr int kSpells[3] = {5, 83, 181};
    for (int k = 0; k < 3; ++k) caster->spellScroll[k] = kSpells[k];
    static constexpr int kScrolls[5] = {0, 32, 108, 159, 204};
    for (int k = 0; k < 5; ++k) caster->spellScroll[3 + k] = CreateItemInstance(5, kScrolls[k], 16, 3);
    caster->curStats[STAT_MP] = caster->curStats[STAT_MAX_MP] = 500;
    Unit(5).target = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        SRand(seed++);
        benchmark::DoNotOptimize(ChooseTacticalSpell(5));
    }
}

// The battle screen of a new game's group: obstacles, sixteen units. The
// caller renders; Close tears it down.
struct BattleScreen {
    std::unique_ptr<Renderer> renderer;
    bool Open(BattleScene* scene, HeadlessBackend* backend, std::string* error) {
        if (!scene->Open(error) || !backend->Open()) {
            if (error->empty()) *error = "no headless output";
            return false;
        }
        renderer = std::make_unique<Renderer>(&backend->GetVideo());
        ImageTables tables;
        if (!LoadImageTables(&tables)) return *error = "no image tables", false;
        renderer->SetImageTables(std::move(tables));
        SetSpriteRenderer(renderer.get());
        SetBattleInstant(0);
        RestoreBattleSnapshot(scene->start);
        ResetBattleState();
        gBattleKind.kind = BATTLE_PARTY_STEPPED;
        SetupBattleLocation(gFieldState.fieldKind);
        LayoutBattleObstacles(GetBattleField().locationKind);
        // As many obstacles as a forest gives at most.
        int count = 0, joined = 0;
        SetFieldSeed(7);
        LayoutUntilJoined(45, 1000, &count, &joined);
        SetObstacleCount(count);
        SetupBattleUnits(BATTLE_PARTY_STEPPED);
        BuildSideSlotLists();
        DeployAllUnits();
        BuildBattleFieldVisuals();
        CreateUnitSpriteSlots();
        ShowAllUnitSprites();
        return true;
    }
    void Close() {
        DestroyUnitSpriteSlots();
        DestroyBattleFieldVisuals();
        ReleaseSpriteRenderer();
        renderer->Shutdown();
    }
};

void RunSmokeCoverStart(void*) { StartSmokeCover(); }

void BM_BusiestBattleFrame(benchmark::State& state) {
    BattleScene scene;
    HeadlessBackend backend{HeadlessOptions{}};
    BattleScreen screen;
    std::string error;
    if (!screen.Open(&scene, &backend, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ResetTasks();
    // The command bar of a member's orders with the panel open beside it.
    static const std::string kLabels[10] = {Utf8ToCp932("個別"), Utf8ToCp932("攻撃"), Utf8ToCp932("防御"),
                                            Utf8ToCp932("撤退"), Utf8ToCp932("魔法"), Utf8ToCp932("移動"),
                                            Utf8ToCp932("防衛"), Utf8ToCp932("持替"), Utf8ToCp932("道具"),
                                            Utf8ToCp932("取消")};
    CreateCommandBarSprites();
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, kLabels[0].c_str(), 0);
    for (int r = 1; r < 10; ++r) SetBattleButtonRow(r, BUTTON_NORMAL, r, BUTTON_FONT_NORMAL, kLabels[r].c_str(), 0);
    static constexpr int kGroups[8] = {4, 5, 6, 13, 14, 15, 16, 17};
    for (int e = 0; e < 8; ++e) SetPanelEntry(e, 0, kGroups[e], -1);
    OpenPanelAt(600, 300);
    PlacePanel(8, 0);
    SetCellCursorActor(CURSOR_ACTOR, Unit(0).cell);
    SetCellCursorNeutral(CURSOR_MOVING, Unit(5).cell);
    ShowUnitCross(Unit(0).cell);
    // A burst's 24 sparks at once, the smoke cover, a line in the strip.
    Sprite* sparks[24] = {};
    SRand(5);
    for (Sprite*& spark : sparks) {
        if (!CreateSprite(&spark)) continue;
        spark->Place(3372, Rand() % 864, Rand() % 320 + 128, 5001);
        spark->Animate(8, 1, 3, 0, 0);
    }
    SpawnTask(RunSmokeCoverStart, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) RunTaskRound();
    // Argument 0 hides the cover, to tell its share.
    if (state.range(0) == 0) {
        RequestSmokeCoverHide();
        RunTaskRound();
    }
    const std::string line = Utf8ToCp932("大鼠は7のダメージ！");
    ShowTitleStripRight(line.c_str(), 0);
    RenderFrame(screen.renderer.get());
    for (auto _ : state) RenderFrame(screen.renderer.get());
    state.counters["live_sprites"] = LiveSpriteCount();
    state.counters["smoke_cover"] = IsSmokeCoverShown();
    EndSmokeCover();
    for (int i = 0; i < 3; ++i) RunTaskRound();
    KillAllTasks();
    for (Sprite*& spark : sparks) DestroySprite(&spark);
    CloseTitleStrip();
    DestroyCommandBarSprites();
    screen.Close();
}

void BM_BattleFrame(benchmark::State& state) {
    BattleScene scene;
    std::string error;
    HeadlessBackend backend{HeadlessOptions{}};
    if (!scene.Open(&error) || !backend.Open()) {
        state.SkipWithError(error.empty() ? "no headless output" : error.c_str());
        return;
    }
    auto renderer = std::make_unique<Renderer>(&backend.GetVideo());
    ImageTables tables;
    if (!LoadImageTables(&tables)) {
        state.SkipWithError("no image tables");
        return;
    }
    renderer->SetImageTables(std::move(tables));
    SetSpriteRenderer(renderer.get());
    SetBattleInstant(0);
    RestoreBattleSnapshot(scene.start);
    ResetBattleState();
    gBattleKind.kind = BATTLE_PARTY_STEPPED;
    SetupBattleLocation(gFieldState.fieldKind);
    LayoutBattleObstacles(GetBattleField().locationKind);
    // As many obstacles as a forest gives at most.
    int count = 0, joined = 0;
    SetFieldSeed(7);
    LayoutUntilJoined(45, 1000, &count, &joined);
    SetObstacleCount(count);
    SetupBattleUnits(BATTLE_PARTY_STEPPED);
    BuildSideSlotLists();
    DeployAllUnits();
    BuildBattleFieldVisuals();
    CreateUnitSpriteSlots();
    ShowAllUnitSprites();
    RenderFrame(renderer.get());
    for (auto _ : state) RenderFrame(renderer.get());
    int units = 0;
    for (int u = 0; u < kBattleUnitCount; ++u) units += IsUnitSlotEmpty(u) ? 0 : 1;
    state.counters["units"] = units;
    state.counters["obstacles"] = GetObstacleCount();
    state.counters["live_sprites"] = LiveSpriteCount();
    DestroyUnitSpriteSlots();
    DestroyBattleFieldVisuals();
    ReleaseSpriteRenderer();
    renderer->Shutdown();
}

BENCHMARK(BM_AutomaticBattle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TacticalChoice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestBattleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
