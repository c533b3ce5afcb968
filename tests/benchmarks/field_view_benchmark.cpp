// One field frame as the game runs it: the view task draws the cells around
// the party (every sprite of the three views and the party exists, about
// 1,600 of them), then the frame is composed and presented through the
// headless output. Over a new game of the first sample scenario built from
// a fixed code, with the generated pictures.
//
//   build/tests/benchmarks/field_view_benchmark --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>

#include "field/field_state.h"
#include "field/field_task.h"
#include "gamedata/game_record.h"
#include "meta/new_game.h"
#include "meta/system_data.h"
#include "platform/headless/headless_backend.h"
#include "platform/image_tables.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "support/test_support.h"
#include "world/world_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/place_records.h"

namespace {

// A built game on the field, its view shown; null when something is missing.
struct FieldScene {
    TempDir dir;
    HeadlessBackend backend{HeadlessOptions{}};
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ScopedGameRoot> root;

    bool Open(std::string* error) {
        if (!CopyGeneratedGameRoot(dir.Path())) return *error = "no generated game data", false;
        root = std::make_unique<ScopedGameRoot>(dir.Path());
        if (!backend.Open()) return *error = "no headless output", false;
        renderer = std::make_unique<Renderer>(&backend.GetVideo());
        ImageTables tables;
        if (!LoadImageTables(&tables)) return *error = "no image tables", false;
        renderer->SetImageTables(std::move(tables));
        SetSpriteRenderer(renderer.get());
        LoadGameTables();
        ResetGameRecordDefaults();
        uint8_t seeds[5];
        ParseSeedCode("0123456789", seeds);
        StartNewGameBuild(0, 2, seeds);
        while (gNewGameBuildStep != 0) RunNewGameBuildStep();
        if (!gNewGameBuildDone) return *error = "the build failed", false;
        ResetTasks();
        gCurrentScene = gFieldState.fieldKind;
        StartFieldTask();
        Frames(8);
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) RunTaskRound();
    }
    void IntoFirstTown() {
        const TownRecord* town = GetTownRecord(FirstTownOf(gCurrentWorld));
        if (!town) return;
        gFieldState.fieldKind = FIELD_TOWN;
        gCurrentScene = FIELD_TOWN;
        gFieldState.townIndex = FirstTownOf(gCurrentWorld);
        gFieldState.townX = town->entranceX;
        gFieldState.townY = town->entranceY - 6;
        Frames(8);
    }
    ~FieldScene() {
        gCurrentScene = SCENE_TITLE;
        Frames(3);
        KillAllTasks();
        ResetTasks();
        ReleaseSpriteRenderer();
        if (renderer) renderer->Shutdown();
        FreeGameTables();
    }
};

void RunFrames(benchmark::State& state, bool town) {
    FieldScene scene;
    std::string error;
    if (!scene.Open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (town) scene.IntoFirstTown();
    for (auto _ : state) {
        RunTaskRound();
        RenderFrame(scene.renderer.get());
    }
    state.counters["live_sprites"] = LiveSpriteCount();
}

void BM_OverlandFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_TownFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_OverlandFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
