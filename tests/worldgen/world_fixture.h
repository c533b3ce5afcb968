// Worlds built from the sample scenarios, for the world tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gendata/scenario_data.h"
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
