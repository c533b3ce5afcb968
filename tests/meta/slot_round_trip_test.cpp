// Slots of worlds built from every sample scenario: a load then a save with
// nothing between gives all 24 parts back byte for byte, and a load brings
// every record back as it was saved.
#include <string>
#include <vector>

#include "gendata/scenario_data.h"
#include "gamedata/dungeon_keys.h"
#include "slot_fixture.h"
#include "world/world_dump.h"

namespace {

class SlotRoundTripTest : public SlotTest, public ::testing::WithParamInterface<int> {
protected:
    // A world built from the scenario, with a roster and a party in it.
    void BuildWorld(int scenario) {
        std::string reason;
        ASSERT_EQ(ParseScenario(EncodeScenario(BuildSampleScenario(scenario)), &gScenario, &reason), 1) << reason;
        gScenarioSummary = gScenario.events;
        WorldBuildRequest request;
        request.scenario = scenario;
        request.difficulty = 2;
        ASSERT_TRUE(ParseSeedCode("3141592653", request.seeds));
        std::string error;
        ASSERT_TRUE(BuildRequestedWorld(request, &error)) << error;
        SetPlayableOptions();  // the tool's record has none
        ResetEncounterOnceFlags();
        AllocRoster();
        ResetParty();
        AddPartyMember(0, 0);
        // On the overland map where the game begins, as a new game starts.
        gFieldState.fieldKind = FIELD_OVERLAND;
        gFieldState.overlandX = static_cast<int32_t>(gGame.startX);
        gFieldState.overlandY = static_cast<int32_t>(gGame.startY);
        gGame.player = 2;
        gGame.saveSlot = 1;
    }
};

TEST_P(SlotRoundTripTest, LoadThenSaveGivesEveryPartBack) {
    BuildWorld(GetParam());
    if (HasFatalFailure()) return;
    ASSERT_GT(gWorld.dungeons.size(), 0u);
    ASSERT_GT(gWorld.bodies[0].floors.size(), 0u);
    ASSERT_GT(KeyCount(), 0);
    TakeKey(1);  // a key found on the way
    ASSERT_EQ(SaveSlotAll(2, 1, 1), 1);
    const auto saved = SlotOnDisk(2, 1);
    const auto image = GameImage();

    ResetGame();
    ASSERT_EQ(LoadSlotAll(2, 1), 1);
    EXPECT_EQ(GameImage(), image);
    ASSERT_EQ(SaveSlotAll(2, 4, 0), 1);
    const auto again = SlotOnDisk(2, 4);
    for (int part = 0; part < kSlotPartCount; ++part)
        EXPECT_TRUE(again[static_cast<size_t>(part)] == saved[static_cast<size_t>(part)]) << kSlotParts[part].suffix;
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, SlotRoundTripTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Scenario" + std::to_string(info.param); });

}  // namespace
