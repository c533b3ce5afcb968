// Many seed codes for every sample scenario and difficulty: every build of
// the places of a world ends and keeps the invariants of its dungeons and
// towns.
#include <gtest/gtest.h>

#include <set>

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

class PlacesSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(PlacesSweep, EveryCodeBuildsPlacesThatKeepTheInvariants) {
    const SweepCase c = GetParam();
    LoadSampleScenario(c.scenario);
    GameRand codes(static_cast<uint32_t>(7000 + c.scenario * 10 + c.difficulty));
    // Dungeon cell codes, 1000 + dungeon kinds, 2000 + dungeon types, 3000 +
    // link types, 4000 + 100 x town layout types + variant.
    std::set<int> seen;
    for (int n = 0; n < kSweepCodes; ++n) {
        const WorldBuildRequest request = SweepRequest(c.scenario, c.difficulty, codes);
        const std::string where = RequestText(request);
        SCOPED_TRACE(where);
        std::string error;
        ASSERT_TRUE(BuildRequestedWorld(request, &error)) << error;
        dungeon_checks::ExpectDungeonInvariants(c.difficulty, where);
        town_checks::ExpectTownInvariants(where);
        if (HasFailure()) return;
        for (const DungeonRecord& d : gWorld.dungeons) {
            seen.insert(1000 + d.kind);
            seen.insert(2000 + d.type);
        }
        for (const DungeonBody& b : gWorld.bodies) {
            for (const DungeonFloorData& f : b.floors)
                for (const DungeonCell& cell : f.cells) seen.insert(cell.code);
            for (const DungeonLink& l : b.links1) seen.insert(3000 + l.type);
        }
        for (const TownRecord& t : gWorld.towns) seen.insert(4000 + t.layoutType * 100 + t.layoutVariant);
        // The same code builds the same places again.
        if (n % 25 == 0) {
            const std::string first = DumpWorlds(request);
            ASSERT_TRUE(BuildRequestedWorld(request, &error)) << error;
            ASSERT_TRUE(first == DumpWorlds(request)) << "a second build differs";
        }
    }
#ifndef VM5_SANITIZE_BUILD
    // What the sweep reaches: every dungeon kind; plain, special and in-town
    // dungeons; stairs, warps, the five traps, locked doors, pits, chests
    // and pocket chests, gates (sealed, or closed at the easiest
    // difficulty); the capital's castle layout and the ordinary ones.
    std::vector<int> expected = {DCELL_STAIRS_UP, DCELL_STAIRS_DOWN, DCELL_WARP, DCELL_LOCKED_DOOR,
                                 DCELL_PIT_HIDDEN, DCELL_CHEST, DCELL_BARRIER_CHEST,
                                 c.difficulty == 1 ? DCELL_CLOSED_GATE : DCELL_SEALED_GATE,
                                 2000 + DUNGEON_PLAIN, 2000 + DUNGEON_SPECIAL, 2000 + DUNGEON_IN_TOWN, 6300};
    for (int k = 0; k < 5; ++k) expected.push_back(DCELL_TRAP_HIDDEN + k);
    for (int kind = 0; kind <= 4; ++kind) expected.push_back(1000 + kind);
    for (int v = 3; v <= 8; ++v) expected.push_back(5300 + v);
    // The first sample's labyrinth and the second's pair of joined dungeons.
    if (c.scenario == 0)
        for (int type : {LINK_LABYRINTH, LINK_LABYRINTH_OTHER, LINK_BACK_TO_LABYRINTH}) expected.push_back(3000 + type);
    if (c.scenario == 1)
        for (int type : {DUNGEON_CONTINUES_BELOW, DUNGEON_CONTINUES_FROM}) expected.push_back(2000 + type);
    for (int k : expected) EXPECT_TRUE(seen.count(k)) << "never met: " << k;
#endif
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, PlacesSweep, ::testing::ValuesIn(kEverySweepCase), SweepCaseName);

}  // namespace
