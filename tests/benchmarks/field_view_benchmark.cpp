// One field frame as the game runs it: the view task draws the cells around
// the party (every sprite of the three views and the party exists, about
// 1,600 of them), then the frame is composed and presented through the
// headless output. Over a new game of the first sample scenario built from
// a fixed code, with the generated pictures.
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter='BM_OverlandFrame|BM_TownFrame' --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "field_scene.h"

namespace {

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
