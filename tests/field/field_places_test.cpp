// Moves that set the party down on the overland map without a step (a
// retreat's step back, the boarding of the rainbow bridge, the world switch
// of a scenario's warp): from the first frame after, the top bar names the
// cell the party stands on, as a step onto it would, and not the place it
// came from. The hidden town's gate called up under the party is no such
// move: the town is the site under it from the next step onto it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/battle_request.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "field/camp_map_effects.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "field/wandering_groups.h"
#include "gamedata/game_record.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "ui/hud_bars.h"
#include "ui/menu_fixture.h"
#include "worldgen/kingdoms.h"

namespace {

class FieldPlacesTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        savedGame_ = gGame;
        gGame.dayLength = 800;
        // Regions are 10 x 10 cells: the lands of the first row of four.
        SetUpTestWorld({.name = "テスト王国",
                        .towns = {"ミドルの町"},
                        .dungeons = {"北の迷宮"},
                        .mapSize = 40,
                        .lands = {"東の森", "西の丘", "南の浜", "北の山"}});
        TownRecord* town = GetTownRecord(0);
        town->x = 14;
        town->y = 5;
        DungeonRecord* dungeon = GetDungeonRecord(0);
        dungeon->place = kOnWorldMap;
        dungeon->x = 29;
        dungeon->y = 5;
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_OVERLAND;
        gCurrentScene = SCENE_FIELD;
        ASSERT_TRUE(OpenTextLog(dir_ / "shown.log"));
        SetTopBarInfo();
        StartTopBar();
    }
    void TearDown() override {
        StopHudBars();
        Frames(2);
        CloseTextLog();
        FreeGeneratedWorlds();
        gFieldState = FieldState{};
        gGame = savedGame_;
        MenuTest::TearDown();
    }

    // The place of the top bar's last line in the log.
    std::string LastPlace() const {
        const std::string log = ReadFileText(dir_ / "shown.log");
        const size_t at = log.rfind("top bar: ");
        if (at == std::string::npos) return "";
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const std::string gap = Cp932ToUtf8("　");
        const size_t from = line.find(gap);
        if (from == std::string::npos) return "";
        const size_t to = line.find(gap, from + gap.size());
        return line.substr(from + gap.size(), to - from - gap.size());
    }

    TempDir dir_;
    GameRecord savedGame_{};
};

TEST_F(FieldPlacesTest, AfterAMoveWithoutAStepTheTopBarNamesTheCellUnderTheParty) {
    struct Case {
        const char* what;
        int fieldKind, x, y, siteKind;  // where the party stood, as its last step noted it
        std::function<void()> move;
        const char* place;
    };
    const Case cases[] = {
        // Off the town's cell onto a group, beaten back west onto the town.
        {"a retreat back onto the town", FIELD_OVERLAND, 15, 5, SITE_NONE,
         [] {
             BattleRequest request{};
             request.result = RESULT_RETREAT;
             request.retreatSide = SIDE_WEST;
             StepBackAfterRetreat(&request);
         },
         "ミドルの町"},
        // A group that came onto the dungeon's cell, fled from eastward into
        // the next region.
        {"a retreat off the dungeon's cell", FIELD_OVERLAND, 29, 5, SITE_DUNGEON,
         [] {
             BattleRequest request{};
             request.result = RESULT_RETREAT;
             request.retreatSide = SIDE_EAST;
             StepBackAfterRetreat(&request);
         },
         "北の山"},
        // From the dungeon's cell onto the bridge to the west.
        {"the boarding of the bridge", FIELD_OVERLAND, 29, 5, SITE_DUNGEON,
         [] {
             gFieldState.overlandFacing = STEP_WEST;
             StepForwardOverland();
         },
         "南の浜"},
        // Out of the dungeon by a scenario's warp into the same world, onto
        // a plain cell of the second region.
        {"a warp out of the dungeon", FIELD_DUNGEON, 16, 6, SITE_DUNGEON,
         [] {
             gEventSlots[0].request = 200;
             SwitchWorldIfRequested(0);
             gEventSlots[0].request = 0;
         },
         "西の丘"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gFieldState.fieldKind = c.fieldKind;
        gFieldState.overlandX = c.x;
        gFieldState.overlandY = c.y;
        gFieldState.siteKind = static_cast<uint8_t>(c.siteKind);
        gFieldState.dungeonIndex = 0;
        gFieldState.townIndex = 0;
        Frames(1);
        c.move();
        Frames(1);
        EXPECT_EQ(LastPlace(), Cp932ToUtf8(c.place));
    }
}

// The story's hidden town, whose gate an item calls up where the party
// stands (the town of index group count - 2: here the first), moves there,
// but the site under the party stays as its last step noted it: the land,
// no Enter hint. A step off and back onto the gate finds the town.
TEST_F(FieldPlacesTest, TheHiddenTownCalledUpUnderThePartyIsFoundByTheNextStep) {
    gFieldState.overlandX = 5;
    gFieldState.overlandY = 5;
    gFieldState.siteKind = SITE_NONE;
    PerWorld(0).groupCount = 2;
    GetTownRecord(0)->hidden = 1;
    Frames(1);
    PlaceHiddenTown();
    Frames(1);
    ASSERT_EQ(GetTownRecord(0)->x, 5);
    ASSERT_EQ(GetTownRecord(0)->y, 5);
    EXPECT_EQ(gFieldState.siteKind, SITE_NONE);
    EXPECT_EQ(LastPlace(), Cp932ToUtf8("東の森"));
    RunOverlandMove(STEP_EAST);
    RunOverlandMove(STEP_WEST);
    Frames(1);
    EXPECT_EQ(gFieldState.overlandX, 5);
    EXPECT_EQ(gFieldState.siteKind, SITE_TOWN);
    EXPECT_EQ(LastPlace(), Cp932ToUtf8("ミドルの町"));
}

}  // namespace
