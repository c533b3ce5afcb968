// The land mass, terrain and region passes on small hand-made maps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_world.h"
#include "worldgen/land_mass.h"
#include "worldgen/regions.h"
#include "worldgen/world_map.h"

namespace {

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        for (int i = 0; i < 18; ++i) gGame.phaseOffsets[i] = static_cast<uint8_t>(i + 1);
        gGame.worldSeeds[1] = 3;
        SetUpTestWorld({.mapSize = 40});
        SRand(11);
    }
    void TearDown() override { FreeGeneratedWorlds(); }
    static void Fill(int code) {
        for (WorldCell& c : gWorldMap.cells) c.terrain = code;
    }
    // Fills region (rx, ry) from a list of (code, count) runs, row by row.
    static void FillRegion(int rx, int ry, std::initializer_list<std::pair<int, int>> runs) {
        int i = 0;
        for (const auto& [code, count] : runs)
            for (int k = 0; k < count; ++k, ++i) gWorldMap.SetTerrain(rx * 10 + i % 10, ry * 10 + i / 10, code);
    }
};

TEST_F(TerrainTest, TheLandMassNeverDigsTheBorderAndNothingIsAllSea) {
    BuildLandMass(0);
    EXPECT_EQ(TerrainCount(TERRAIN_SEA), 1600);
    EXPECT_EQ(TerrainSharePercent(TERRAIN_SEA), 100);
    BuildLandMass(1400);
    EXPECT_GT(TerrainCount(TERRAIN_PLAIN), 300);
    for (int i = 0; i < 40; ++i)
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(gWorldMap.Terrain(i, d), TERRAIN_SEA);
            EXPECT_EQ(gWorldMap.Terrain(i, 39 - d), TERRAIN_SEA);
            EXPECT_EQ(gWorldMap.Terrain(d, i), TERRAIN_SEA);
            EXPECT_EQ(gWorldMap.Terrain(39 - d, i), TERRAIN_SEA);
        }
}

TEST_F(TerrainTest, FloodFillJoinsOnlyOrthogonalNeighbours) {
    Fill(TERRAIN_PLAIN);
    gWorldMap.SetTerrain(5, 5, TERRAIN_MOUNTAIN);
    gWorldMap.SetTerrain(6, 5, TERRAIN_MOUNTAIN);
    gWorldMap.SetTerrain(7, 6, TERRAIN_MOUNTAIN);  // only a diagonal neighbour
    FloodFillTerrain(5, 5, TERRAIN_MOUNTAIN, TERRAIN_SEA);
    EXPECT_EQ(TerrainCount(TERRAIN_SEA), 2);
    EXPECT_EQ(gWorldMap.Terrain(7, 6), TERRAIN_MOUNTAIN);
    FloodFillTerrain(0, 0, TERRAIN_MOUNTAIN, TERRAIN_SEA);  // not that code: nothing
    EXPECT_EQ(TerrainCount(TERRAIN_SEA), 2);
}

TEST_F(TerrainTest, PatchesGrowOnPlainOnlyAndFoothillsBesideMountains) {
    Fill(TERRAIN_PLAIN);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x + y) % 3 == 0) gWorldMap.SetTerrain(x, y, x % 2 ? TERRAIN_SEA : TERRAIN_MOUNTAIN);
    EXPECT_EQ(AddTerrainPatches(5, 200, TERRAIN_FOREST), 1);
    EXPECT_GT(TerrainCount(TERRAIN_FOREST), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            if ((x + y) % 3 != 0) continue;
            ASSERT_EQ(gWorldMap.Terrain(x, y), x % 2 ? TERRAIN_SEA : TERRAIN_MOUNTAIN);
        }

    Fill(TERRAIN_PLAIN);
    gWorldMap.SetTerrain(20, 20, TERRAIN_MOUNTAIN);
    AddFoothills(3);  // 118 % of the draws pass
    EXPECT_EQ(TerrainCount(TERRAIN_FOOTHILL), 8);
    EXPECT_EQ(gWorldMap.Terrain(22, 20), TERRAIN_PLAIN);  // a foothill is no mountain to the next
}

TEST_F(TerrainTest, PassesWithNothingToDoDrawNothing) {
    // A pocket already marked: the pocket pass ends at once.
    Fill(TERRAIN_PLAIN);
    for (int i = 0; i < 20; ++i) gWorldMap.SetTerrain(10 + i % 5, 10 + i / 5, TERRAIN_POCKET_MARK);
    uint32_t state = gGameRand.State();
    MarkInlandPocket();
    EXPECT_EQ(gGameRand.State(), state);
    // No mountain in the inner band: the mountain blocks would never end.
    Fill(TERRAIN_PLAIN);
    gWorldMap.SetTerrain(1, 1, TERRAIN_MOUNTAIN);
    AddMountainBlocks();
    EXPECT_EQ(gGameRand.State(), state);
    // With mountains the blocks go down and their surroundings hold.
    Fill(TERRAIN_MOUNTAIN);
    AddMountainBlocks();
    EXPECT_GT(TerrainCount(TERRAIN_MOUNTAIN_BLOCK_NW), 0);
    EXPECT_EQ(TerrainCount(TERRAIN_MOUNTAIN_BLOCK_NW), TerrainCount(TERRAIN_MOUNTAIN_BLOCK_SE));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (gWorldMap.Terrain(x, y) == TERRAIN_MOUNTAIN_BLOCK_NW) {
                EXPECT_EQ(gWorldMap.Terrain(x + 1, y), TERRAIN_MOUNTAIN_BLOCK_NE);
                EXPECT_EQ(gWorldMap.Terrain(x, y + 1), TERRAIN_MOUNTAIN_BLOCK_SW);
                EXPECT_EQ(gWorldMap.Terrain(x + 1, y + 1), TERRAIN_MOUNTAIN_BLOCK_SE);
            }
}

TEST_F(TerrainTest, AdvancingTheStreamDiscardsThePhaseOffsetAndSeed2) {
    SRand(5);
    GameRand probe(5);
    for (int i = 0; i < 4 + 3; ++i) probe.Next();  // phase 3: offset 4, seed2 3
    AdvanceRandomStream(3);
    EXPECT_EQ(gGameRand.State(), probe.State());
    for (int i = 0; i < 3 + 3; ++i) probe.Next();  // phase 19: seed2 itself, twice
    AdvanceRandomStream(19);
    EXPECT_EQ(gGameRand.State(), probe.State());
}

// The regions of a 40-cell map: a row of sea with two shore regions at the
// top, land below, and a lake in the land.
TEST_F(TerrainTest, RegionTypesKindsAndNames) {
    Fill(TERRAIN_PLAIN);
    FillRegion(0, 0, {{TERRAIN_SEA, 100}});
    FillRegion(1, 0, {{TERRAIN_SEA, 50}, {TERRAIN_PLAIN, 50}});  // exactly 50: a shore
    FillRegion(2, 0, {{TERRAIN_SEA, 60}, {TERRAIN_PLAIN, 40}});
    FillRegion(3, 0, {{TERRAIN_SEA, 90}, {TERRAIN_PLAIN, 10}});  // exactly 90: open sea
    FillRegion(0, 1, {{TERRAIN_MOUNTAIN, 58}, {TERRAIN_FOREST, 42}});  // 58 - 16 ties with 42: forest
    FillRegion(1, 2, {{TERRAIN_SEA, 100}});                              // a lake inside the land
    FillRegion(3, 3, {{TERRAIN_INLAND_SEA, 20}, {TERRAIN_PLAIN, 80}});   // more than 15: inland water
    BuildRegions(0);
    auto type = [](int rx, int ry) { return static_cast<int>(gWorldMap.Region(rx, ry).workingType); };
    EXPECT_EQ(type(0, 0), REGION_OPEN_SEA);
    EXPECT_EQ(type(1, 0), REGION_SHORE);
    EXPECT_EQ(type(2, 0), REGION_SHORE);
    EXPECT_EQ(type(3, 0), REGION_OPEN_SEA);
    EXPECT_EQ(type(0, 1), REGION_FOREST);
    EXPECT_EQ(type(1, 2), REGION_ENCLOSED_SEA);
    EXPECT_EQ(type(3, 3), REGION_INLAND_WATER);
    EXPECT_EQ(type(2, 2), REGION_PLAIN);
    EXPECT_EQ(gWorldMap.Region(0, 1).kind, 1);
    EXPECT_EQ(gWorldMap.Region(1, 0).kind, 2);
    EXPECT_EQ(gWorldMap.Region(3, 3).kind, 3);
    EXPECT_EQ(gWorldMap.Region(1, 2).kind, 0);
    EXPECT_EQ(TerrainCount(TERRAIN_INLAND_SEA), 0);  // turned into sea

    ASSERT_EQ(NameRegions(0), 1);
    for (int k = 0; k < 4; ++k) EXPECT_NE(Cp932FieldText(gWorldMap.rec.landNames[k], kLandNameSize), "") << k;
    EXPECT_EQ(gWorldMap.Region(0, 0).nameIndex, 3);  // open sea is the sea coast
    const RegionCell& lake = gWorldMap.Region(1, 2);
    const std::string lakeName(Cp932FieldText(gWorldMap.rec.landNames[lake.nameIndex], kLandNameSize));
    EXPECT_EQ(lakeName.substr(lakeName.size() - 2), "湾") << Cp932ToUtf8(lakeName);
    EXPECT_EQ(lake.keptType, REGION_ENCLOSED_SEA);
    // The two shore regions form one area.
    EXPECT_EQ(gWorldMap.Region(1, 0).nameIndex, gWorldMap.Region(2, 0).nameIndex);
    NoteRegionKinds();
    EXPECT_EQ(gGame.regionKind3, 1);
    EXPECT_EQ(gGame.regionKind5, 0);
}

TEST_F(TerrainTest, TheTwentySixthAreaFailsTheWorld) {
    SetUpTestWorld({.mapSize = 80});
    for (int ry = 0; ry < 8; ++ry)
        for (int rx = 0; rx < 8; ++rx) FillRegion(rx, ry, {{(rx + ry) % 2 ? TERRAIN_FOREST : TERRAIN_PLAIN, 100}});
    BuildRegions(0);
    EXPECT_EQ(NameRegions(0), -1);
    EXPECT_NE(Cp932FieldText(gWorldMap.rec.landNames[kAreaNameLimit], kLandNameSize), "");
}

}  // namespace
