// Worlds built from the sample scenarios, for the world tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gendata/scenario_data.h"
#include "platform/game_rand.h"
#include "world/world_dump.h"
#include "worldgen/scenario.h"

// Puts sample scenario n into gScenario, as ReadScenario would.
inline void LoadSampleScenario(int n) {
    std::string reason;
    ASSERT_EQ(ParseScenario(EncodeScenario(BuildSampleScenario(n)), &gScenario, &reason), 1) << reason;
    gScenarioSummary = gScenario.events;
}

inline WorldBuildRequest Request(int scenario, int difficulty, const char* code) {
    WorldBuildRequest r;
    r.scenario = scenario;
    r.difficulty = difficulty;
    EXPECT_TRUE(ParseSeedCode(code, r.seeds)) << code;
    return r;
}

// Builds the worlds of a sample scenario; false (with a test failure) when
// the generator refused.
inline bool BuildSample(const WorldBuildRequest& request) {
    LoadSampleScenario(request.scenario);
    std::string error;
    const bool ok = GenerateRequestedWorlds(request, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

// Builds the worlds of a sample scenario and everything in them (dungeons,
// towns, keys, items); false (with a test failure) when the build refused.
inline bool BuildSampleWorld(const WorldBuildRequest& request) {
    LoadSampleScenario(request.scenario);
    std::string error;
    const bool ok = BuildRequestedWorld(request, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

// The codes the golden dumps were made from, a few per sample scenario.
struct GoldenCode {
    int scenario;
    int difficulty;
    const char* code;
};
inline constexpr GoldenCode kGoldenCodes[] = {
    {0, 1, "0123456789"}, {0, 3, "9988776655"}, {1, 2, "1357924680"},
    {1, 1, "0000000000"}, {2, 2, "4242424242"}, {2, 3, "3141592653"},
};

// A sweep over many codes runs once for each sample scenario at each
// difficulty.
struct SweepCase {
    int scenario;
    int difficulty;
};
inline constexpr SweepCase kEverySweepCase[] = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2},
                                                {1, 3}, {2, 1}, {2, 2}, {2, 3}};
inline std::string SweepCaseName(const ::testing::TestParamInfo<SweepCase>& info) {
    return "Scenario" + std::to_string(info.param.scenario) + "Difficulty" + std::to_string(info.param.difficulty);
}

// The next code of a sweep, drawn from `codes`.
inline WorldBuildRequest SweepRequest(int scenario, int difficulty, GameRand& codes) {
    WorldBuildRequest r;
    r.scenario = scenario;
    r.difficulty = difficulty;
    for (uint8_t& seed : r.seeds) seed = static_cast<uint8_t>(codes.Next() % 100);
    return r;
}

// "scenario 0 difficulty 1 code 0123456789", for a failure's trace.
inline std::string RequestText(const WorldBuildRequest& r) {
    char text[64];
    std::snprintf(text, sizeof text, "scenario %d difficulty %d code %02d%02d%02d%02d%02d", r.scenario, r.difficulty,
                  r.seeds[0], r.seeds[1], r.seeds[2], r.seeds[3], r.seeds[4]);
    return text;
}
