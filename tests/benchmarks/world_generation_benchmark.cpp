// Generating every world of the largest sample scenario for one seed code,
// and building every dungeon and town in those worlds.
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter=OfLargestScenario
//
// Besides the time it reports how many values the build drew from the game's
// random stream (the discards of the land-mass steps included).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "gendata/scenario_data.h"
#include "platform/game_rand.h"
#include "world/world_dump.h"
#include "worldgen/scenario.h"
#include "worldgen/town_maps.h"

namespace {

constexpr int kLargestScenario = 2;

void LoadScenario() {
    std::string reason;
    ParseScenario(EncodeScenario(BuildSampleScenario(kLargestScenario)), &gScenario, &reason);
}

// The number of draws between two states of the stream.
uint64_t DrawsBetween(uint32_t from, uint32_t to) {
    GameRand probe(from);
    uint64_t draws = 0;
    while (probe.State() != to) {
        probe.Next();
        ++draws;
    }
    return draws;
}

void BM_GenerateLargestScenario(benchmark::State& state) {
    LoadScenario();
    WorldBuildRequest request;
    request.scenario = kLargestScenario;
    request.difficulty = 2;
    ParseSeedCode("4242424242", request.seeds);
    uint64_t draws = 0;
    for (auto _ : state) {
        std::string error;
        const bool ok = GenerateRequestedWorlds(request, &error);
        if (!ok) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(ok);
    }
    // One more build outside the timing to count its draws, from the seeding
    // of the stream (whose own few dozen draws are included).
    std::string error;
    GenerateRequestedWorlds(request, &error);
    const uint32_t end = gGameRand.State();
    draws = DrawsBetween(request.seeds[3], end);
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_GenerateLargestScenario)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The dungeons (regular ones, the joining dungeon and the pair links) and
// the town maps, each round on freshly generated worlds, which are not timed.
void BM_BuildPlacesOfLargestScenario(benchmark::State& state) {
    LoadScenario();
    WorldBuildRequest request;
    request.scenario = kLargestScenario;
    request.difficulty = 2;
    ParseSeedCode("4242424242", request.seeds);
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        if (!GenerateRequestedWorlds(request, &error)) state.SkipWithError(error.c_str());
        state.ResumeTiming();
        const bool ok = BuildRequestedPlaces(request, &error);
        if (!ok) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_BuildPlacesOfLargestScenario)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The town maps alone, built again on the same worlds.
void BM_BuildTownMapsOfLargestScenario(benchmark::State& state) {
    LoadScenario();
    WorldBuildRequest request;
    request.scenario = kLargestScenario;
    request.difficulty = 2;
    ParseSeedCode("4242424242", request.seeds);
    std::string error;
    if (!BuildRequestedWorld(request, &error)) state.SkipWithError(error.c_str());
    for (auto _ : state) BuildAllTownMaps(request.difficulty);
}
BENCHMARK(BM_BuildTownMapsOfLargestScenario)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
