#include "worldgen/kingdoms.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "world_fixture.h"
#include "worldgen/world_generator.h"

namespace {

class KingdomTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeGeneratedWorlds();
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        LoadSampleScenario(0);
        SRand(7);
    }
    void TearDown() override { FreeGeneratedWorlds(); }
    static std::string Name(const char* field) { return std::string(Cp932FieldText(field, kKingdomNameSize)); }
};

TEST_F(KingdomTest, BuildsTheKingdomsPerWorldBlockAndPlanFromTheScenario) {
    // The scenario's partner bytes do not matter: the partners are fixed.
    for (SinaPlace& place : gScenario.places)
        for (int e = 0; e < 3; ++e) place.head.links[2 * e] = 9;
    BuildKingdomRecords(2);
    static constexpr int kPartners[4][3] = {{2, 3, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}};
    for (int w = 0; w < kWorldCount; ++w)
        for (int e = 0; e < 3; ++e) EXPECT_EQ(gKingdoms[w].links[e].partner, kPartners[w][e]);

    // Sizes by size group: worlds 0 and 1 (flag 1) take 4 groups, 2 and 3 take 5.
    EXPECT_EQ(PlanMapSize(0), 60);
    EXPECT_EQ(PlanMapSize(1), 60);
    EXPECT_EQ(PlanMapSize(2), 80);
    EXPECT_EQ(PlanMapSize(3), 80);
    EXPECT_EQ(GamePerWorld().worldCount, 4);

    // Scenario kind 2 is the tower (4), kind 4 a cave (2).
    EXPECT_EQ(PerWorld(0).groups[2].dungeons[0].kind, 4);
    EXPECT_EQ(PerWorld(0).groups[3].dungeons[0].kind, 2);
    EXPECT_EQ(PerWorld(0).groups[1].dungeons[1].floorCount, 4);
    EXPECT_EQ(PerWorld(0).groups[1].dungeons[1].placeNumber, 2);

    // The capital, the fairy town, the town-less last group of world 3.
    EXPECT_EQ(PerWorld(0).groups[0].townKind, TOWN_CAPITAL);
    EXPECT_EQ(PerWorld(1).groups[1].townKind, TOWN_FAIRY);
    EXPECT_EQ(PerWorld(3).groups[2].townCount, 0);
    EXPECT_EQ(gWorldPlan.worlds[3].townCount, 2);
    EXPECT_EQ(TotalTownCount(), 14);
    EXPECT_EQ(TotalDungeonCount(), 17);
    EXPECT_EQ(gWorldPlan.townPlan[5].kind, TOWN_FAIRY);
    EXPECT_EQ(gWorldPlan.townPlan[5].placeNumber, 7);
    EXPECT_EQ(gWorldPlan.dungeonCopies[9].inTown, 1);
    EXPECT_EQ(gWorldPlan.dungeonCopies[9].placeNumber, 0);
    EXPECT_EQ(gWorldPlan.inTownDungeon, -1);
    EXPECT_EQ(gWorldPlan.specialDungeonWorld, 4);

    // Only the special world draws its area and flag.
    for (int w = 0; w < 3; ++w) EXPECT_EQ(PerWorld(w).storyFlagToSet, kNoStoryFlag) << w;
    const int flag = PerWorld(3).storyFlagToSet;
    EXPECT_TRUE(flag == 54 || flag == 55 || flag == 57) << flag;
    EXPECT_LE(PerWorld(3).specialAreaType, 1);

    // The layout: world 0 in the middle, each linked world beside its partner.
    EXPECT_EQ(gLayoutGrid[3][3], 1);
    for (int w = 1; w < kWorldCount; ++w) {
        const WorldPlanEntry& e = gWorldPlan.worlds[w];
        EXPECT_EQ(gLayoutGrid[e.gridRow][e.gridColumn], w + 1);
    }
    // The gate link of worlds 2 and 3 carries its marks on the two sides.
    int origins = 0, arrivals = 0;
    for (int w = 2; w <= 3; ++w)
        for (const WorldLink& l : gWorldPlan.worlds[w].links) {
            if (l.kind != 3) continue;
            origins += l.originMark;
            arrivals += l.arrivalMark;
        }
    EXPECT_EQ(origins, 1);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(KingdomTest, MarksGetRandomNamesThatFitTheirFields) {
    StoreCp932Field(gScenario.places[0].head.name, kKingdomNameFieldSize, "①と②");
    StoreCp932Field(gScenario.places[1].head.name, kKingdomNameFieldSize, "大きな国①");
    StoreCp932Field(gScenario.places[2].head.name, kKingdomNameFieldSize, "北の国");
    StoreCp932Field(gScenario.places[3].head.secondName, kKingdomSecondNameFieldSize, "⑧の都");
    BuildKingdomRecords(1);
    const std::string first = Name(gKingdoms[0].name);
    EXPECT_EQ(first.size(), 7u * 2 + 4) << Cp932ToUtf8(first);  // the name, "と", "②" kept
    EXPECT_EQ(first.substr(first.size() - 2), "②");
    // "大きな国" and a 7-character name do not fit 20 bytes: cut at a character.
    const std::string long1 = Name(gKingdoms[1].name);
    EXPECT_EQ(long1.size(), 20u);
    EXPECT_EQ(long1.substr(0, 8), "大きな国");
    EXPECT_EQ(long1.substr(8, 12), first.substr(0, 12));
    EXPECT_EQ(Name(gKingdoms[2].name), "北の国");
    const std::string capital = Name(gKingdoms[3].secondName);
    EXPECT_EQ(capital.size(), 9u * 2 + 2);
    EXPECT_EQ(capital.substr(18), "の");  // "都" no longer fits
}

// A world whose four sides are all taken gets no neighbour instead of a draw
// that never ends.
TEST_F(KingdomTest, AWorldHemmedInOnAllSidesGetsNoNeighbour) {
    for (int w = 0; w < kWorldCount; ++w)
        for (int e = 0; e < 3; ++e) gScenario.places[w].head.links[2 * e + 1] = 1;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SRand(seed);
        BuildKingdomRecords(1);
        int placed = 0;
        for (const auto& row : gLayoutGrid)
            for (int cell : row) placed += cell != 0;
        EXPECT_GE(placed, 4);
    }
}

TEST_F(KingdomTest, TheScenarioBlockTravelsWithTheSave) {
    BuildKingdomRecords(2);
    ByteWriter out;
    WriteScenarioBlock(&out);
    ASSERT_EQ(out.Size(), sizeof(ScenarioBlock));
    const ScenarioBlock saved = gScenarioBlock;
    ClearKingdomRecords();
    ByteReader in(out.Bytes());
    ASSERT_EQ(ReadScenarioBlock(&in), 1);
    EXPECT_EQ(std::memcmp(&saved, &gScenarioBlock, sizeof saved), 0);
    EXPECT_EQ(Cp932FieldText(gKingdoms[1].groups[2].encounterFile, kEncounterFileNameSize), "Enc00_08.dat");
    ByteReader shortRead(out.Bytes().data(), out.Size() - 1);
    EXPECT_EQ(ReadScenarioBlock(&shortRead), 0);
}

}  // namespace
