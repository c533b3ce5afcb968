// Many seed codes for every sample scenario and difficulty: every build of
// the places of a world ends and keeps the invariants of its dungeons and
// towns.
#include <gtest/gtest.h>

#include <cstdio>

#include "dungeon_checks.h"
#include "town_checks.h"
#include "platform/game_rand.h"
#include "world_fixture.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
constexpr int kSweepCodes = 2;
#else
constexpr int kSweepCodes = 100;
#endif

struct SweepCase {
    int scenario;
    int difficulty;
};

class PlacesSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(PlacesSweep, EveryCodeBuildsPlacesThatKeepTheInvariants) {
    const SweepCase c = GetParam();
    LoadSampleScenario(c.scenario);
    GameRand codes(static_cast<uint32_t>(7000 + c.scenario * 10 + c.difficulty));
    for (int n = 0; n < kSweepCodes; ++n) {
        WorldBuildRequest request;
        request.scenario = c.scenario;
        request.difficulty = c.difficulty;
        for (uint8_t& seed : request.seeds) seed = static_cast<uint8_t>(codes.Next() % 100);
        char where[64];
        std::snprintf(where, sizeof where, "scenario %d difficulty %d code %02d%02d%02d%02d%02d", c.scenario,
                      c.difficulty, request.seeds[0], request.seeds[1], request.seeds[2], request.seeds[3],
                      request.seeds[4]);
        SCOPED_TRACE(where);
        std::string error;
        ASSERT_TRUE(BuildRequestedWorld(request, &error)) << error;
        dungeon_checks::ExpectDungeonInvariants(c.difficulty, where);
        town_checks::ExpectTownInvariants(where);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, PlacesSweep,
                         ::testing::Values(SweepCase{0, 1}, SweepCase{0, 2}, SweepCase{0, 3}, SweepCase{1, 1},
                                           SweepCase{1, 2}, SweepCase{1, 3}, SweepCase{2, 1}, SweepCase{2, 2},
                                           SweepCase{2, 3}),
                         [](const auto& info) {
                             return "Scenario" + std::to_string(info.param.scenario) + "Difficulty" +
                                    std::to_string(info.param.difficulty);
                         });

}  // namespace
