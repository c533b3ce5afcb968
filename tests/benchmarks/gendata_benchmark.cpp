// The generation of a whole game root (tables, scenarios, every picture,
// sound and movie) as the build runs it, into a fresh folder each time.
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter=BM_GenerateGameRoot --benchmark_repetitions=5
//
// Reports the time per run and, as counters, the processor time (which a
// busy machine does not inflate) and the bytes the files hold.
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <string>

#include "gendata/game_root.h"
#include "support/test_support.h"

namespace {

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double BytesUnder(const std::string& root) {
    double bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) bytes += static_cast<double>(entry.file_size());
    return bytes;
}

void BM_GenerateGameRoot(benchmark::State& state) {
    double cpu = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        state.ResumeTiming();
        const double start = CpuSeconds();
        std::string error;
        if (!GenerateGameRoot(dir.Path(), &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        cpu += CpuSeconds() - start;
        state.PauseTiming();
        bytes = BytesUnder(dir.Path());
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = bytes;
}

}  // namespace

BENCHMARK(BM_GenerateGameRoot)->Unit(benchmark::kMillisecond)->UseRealTime();
