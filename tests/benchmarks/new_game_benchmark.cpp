// The whole nine-step build of a new game for the largest sample scenario,
// through the per-frame driver as the game runs it, texts written to disk.
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter=BM_NewGameBuild --benchmark_repetitions=9
//
// Reports the total per build and, as counters, the time of each step (step
// 4 summed over its frames) and of the slowest single frame: a frame far over
// 16 ms is a visible hitch in the window. The _cpu counters are the
// process's processor time, which a busy machine does not inflate; the
// difference is mostly the texts flushed to disk in step 8.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

#include "gamedata/game_record.h"
#include "meta/new_game.h"
#include "meta/system_data.h"
#include "support/test_support.h"
#include "world/world_dump.h"
#include "worldgen/game_tables.h"

namespace {

constexpr int kLargestScenario = 2;

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_NewGameBuild(benchmark::State& state) {
    TempDir dir;
    if (!CopyGeneratedGameRoot(dir.Path())) {
        state.SkipWithError("no generated game data");
        return;
    }
    ScopedGameRoot root(dir.Path());
    LoadGameTables();
    uint8_t seeds[5];
    ParseSeedCode("4242424242", seeds);
    double stepSeconds[10] = {};
    double stepCpu[10] = {};
    double slowestFrame = 0, slowestCpu = 0;
    for (auto _ : state) {
        ResetGameRecordDefaults();
        StartNewGameBuild(kLargestScenario, 2, seeds);
        while (gNewGameBuildStep != 0) {
            const int step = gNewGameBuildStep;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuSeconds();
            RunNewGameBuildStep();
            const double cpu = CpuSeconds() - cpuStart;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            stepSeconds[step] += seconds;
            stepCpu[step] += cpu;
            if (seconds > slowestFrame) slowestFrame = seconds;
            if (cpu > slowestCpu) slowestCpu = cpu;
        }
        if (!gNewGameBuildDone) state.SkipWithError("the build failed");
    }
    const double n = static_cast<double>(state.iterations());
    for (int step = 1; step <= 9; ++step) {
        state.counters["step" + std::to_string(step) + "_ms"] = stepSeconds[step] * 1000.0 / n;
        state.counters["step" + std::to_string(step) + "_cpu_ms"] = stepCpu[step] * 1000.0 / n;
    }
    state.counters["slowest_frame_ms"] = slowestFrame * 1000.0;
    state.counters["slowest_frame_cpu_ms"] = slowestCpu * 1000.0;
    FreeGameTables();
}
BENCHMARK(BM_NewGameBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
