// Placement, place records and names on hand-made and sample worlds.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_world.h"
#include "world_fixture.h"
#include "worldgen/kingdoms.h"
#include "worldgen/place_names.h"
#include "worldgen/placement.h"

namespace {

class PlacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        FreeGeneratedWorlds();
        SRand(3);
    }
    void TearDown() override {
        FreeGeneratedWorlds();
        FreeRoster();
        gCurrentWorld = 0;
    }
    static void Fill(int code) {
        for (WorldCell& c : gWorldMap.cells) c.terrain = code;
    }
    static std::string Name(const char* field) { return std::string(Cp932FieldText(field, kPlaceNameSize)); }
};

TEST_F(PlacesTest, PlaceRecordsAreIndexedByWorld) {
    gWorldPlan.worlds[0].dungeonCount = 3;
    gWorldPlan.worlds[1].dungeonCount = 4;
    gWorldPlan.worlds[2].dungeonCount = 2;
    gWorldPlan.worlds[3].dungeonCount = 3;
    gWorldPlan.worlds[1].townCount = 2;
    AllocatePlaceRecords();
    EXPECT_EQ(gWorld.dungeons.size(), 13u);  // and the final dungeon
    EXPECT_EQ(gWorld.head.dungeonCount, 13);
    EXPECT_EQ(gWorld.head.dungeonBytes, 13 * 153);
    EXPECT_EQ(gWorldPlan.doorBudget, 100 / 13);
    EXPECT_EQ(gWorld.dungeons[12].world2, -1);
    EXPECT_EQ(FirstDungeonOf(2), 7);
    EXPECT_EQ(LastDungeonOf(2), 8);
    EXPECT_EQ(DungeonIndexBeforeWorld(2), 6);
    EXPECT_EQ(TotalDungeonCount(), 12);
    EXPECT_EQ(LastDungeonOf(-1), -1);
    EXPECT_EQ(FirstTownOf(1), 0);
    EXPECT_EQ(LastTownOf(0), -1);  // no towns in world 0
    EXPECT_EQ(TownIndexById(0), -1);
    gWorld.towns[1].placeNumber = 8;
    EXPECT_EQ(TownIndexById(8), 1);
    EXPECT_EQ(TownIndexByWorldNumber(2, 3), 1);
    gWorld.dungeons[8].placeNumber = 13;
    EXPECT_EQ(DungeonIndexById(3, 3, 1), 8);
    EXPECT_EQ(DungeonIndexById(3, 4, 1), 9);  // none: the next world's first
    int index = -1;
    EXPECT_EQ(DungeonIndexByKey(13, &index), 1);
    EXPECT_EQ(index, 8);
    EXPECT_EQ(DungeonIndexByKey(14, &index), 0);
    EXPECT_EQ(GetDungeonRecord(13), nullptr);
    EXPECT_EQ(GetTownRecord(-1), nullptr);
    EXPECT_EQ(PlanMapSize(9), 0);
}

// A damaged plan (a save's, a test's patterned bytes) can hold any count:
// the index queries stay within what a world can have, never overflowing.
TEST_F(PlacesTest, PlaceQueriesHoldDamagedPlanCountsToAWorldsMost) {
    for (int w = 0; w < kWorldCount; ++w) {
        gWorldPlan.worlds[w].dungeonCount = w == 1 ? -5 : 0x7FFFFFFF;
        gWorldPlan.worlds[w].townCount = w == 2 ? static_cast<int32_t>(0x80000000u) : 0x7FFFFFF0;
    }
    EXPECT_EQ(WorldDungeonCount(0), kMaxWorldDungeons);
    EXPECT_EQ(WorldDungeonCount(1), 0);
    EXPECT_EQ(FirstDungeonOf(3), 2 * kMaxWorldDungeons);
    EXPECT_EQ(LastDungeonOf(3), 3 * kMaxWorldDungeons - 1);
    EXPECT_EQ(LastDungeonOf(1), kMaxWorldDungeons - 1);  // none: last before first
    EXPECT_EQ(TotalDungeonCount(), 3 * kMaxWorldDungeons);
    EXPECT_EQ(WorldTownCount(2), 0);
    EXPECT_EQ(LastTownOf(3), 3 * kMaxWorldTowns - 1);
    EXPECT_EQ(TotalTownCount(), 3 * kMaxWorldTowns);
}

TEST_F(PlacesTest, DungeonKindsFollowWhatLiesAround) {
    SetUpTestWorld({.mapSize = 20});
    Fill(TERRAIN_PLAIN);
    gWorldMap.SetTerrain(11, 9, TERRAIN_SEA);
    std::set<int> nearSea, nearMountains, inland;
    for (int i = 0; i < 200; ++i) nearSea.insert(DungeonKindBySurroundings(10, 10));
    gWorldMap.SetTerrain(11, 9, TERRAIN_MOUNTAIN);
    for (int i = 0; i < 200; ++i) nearMountains.insert(DungeonKindBySurroundings(10, 10));
    for (int i = 0; i < 200; ++i) inland.insert(DungeonKindBySurroundings(3, 3));
    EXPECT_EQ(nearSea, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(nearMountains, (std::set<int>{0, 1, 3}));
    EXPECT_EQ(inland, (std::set<int>{0, 1}));
}

// The start: one draw per side tried, below and right of the block among
// them; with no plain side, the nearest plain cell.
TEST_F(PlacesTest, TheStartStandsBesideTheCapital) {
    SetUpTestWorld({.towns = {"都"}, .mapSize = 20});
    Fill(TERRAIN_MOUNTAIN);
    gWorld.towns[0].x = 8;
    gWorld.towns[0].y = 8;
    gWorldMap.SetTerrain(8, 10, TERRAIN_PLAIN);  // below the block
    PlaceStartPosition();
    EXPECT_EQ(gGame.startX, 8);
    EXPECT_EQ(gGame.startY, 10);
    EXPECT_EQ(gGame.startFacing, 1);
    gWorldMap.SetTerrain(8, 10, TERRAIN_MOUNTAIN);
    gWorldMap.SetTerrain(10, 8, TERRAIN_PLAIN);  // right of the block
    PlaceStartPosition();
    EXPECT_EQ(gGame.startX, 10);
    EXPECT_EQ(gGame.startFacing, 0);
    gWorldMap.SetTerrain(10, 8, TERRAIN_MOUNTAIN);
    gWorldMap.SetTerrain(14, 9, TERRAIN_PLAIN);  // none beside: the nearest plain
    gWorldMap.SetTerrain(2, 2, TERRAIN_PLAIN);
    PlaceStartPosition();
    EXPECT_EQ(gGame.startX, 14);
    EXPECT_EQ(gGame.startY, 9);
    EXPECT_EQ(gGame.startFacing, 0);
}

// A world that offers no site for its places fails and is built again,
// rather than searching for ever.
TEST_F(PlacesTest, AWorldWithoutSitesFailsItsPlacement) {
    LoadSampleScenario(1);
    BuildKingdomRecords(2);
    AllocatePlaceRecords();
    gCurrentWorld = 1;
    AllocateCurrentWorldMap();
    Fill(TERRAIN_MOUNTAIN);
    EXPECT_EQ(PlaceTownsAndDungeons(), -1);
    gCurrentWorld = 0;
    AllocateCurrentWorldMap();
    Fill(TERRAIN_MOUNTAIN);
    EXPECT_EQ(PlaceTownsAndDungeons(), -1);  // not even the capital
}

TEST_F(PlacesTest, DungeonsNamedAfterCharactersFitTheirField) {
    SetUpTestWorld({.dungeons = {"", ""}});
    DungeonRecord& last = gWorld.dungeons[1];  // world 0's last; record 2 is the final dungeon
    last.kind = 1;
    gKingdoms[0].namesCharacterFlag = 1;
    AllocRoster();
    struct Case {
        const char* character;
        const char* dungeon;
    };
    const Case cases[] = {
        {"ガルディアスン", "ガルディアスの遺跡"},      // 14 bytes: the first 12
        {"剣聖　ガルド", "ガルドの遺跡"},              // the part after the full-width space
        {"　ａｂｃｄｅｆｇｈ", "ａｂｃｄｅｆｇｈの遺"},  // cut to the field at a character
        {"ガルド", "ガルドの遺跡"},
    };
    for (const Case& c : cases) {
        StoreCp932Field(GetRosterChara(37)->personalName, kCharaNameSize, c.character);
        NameDungeons();
        EXPECT_EQ(Name(last.name), c.dungeon) << Cp932ToUtf8(c.character);
    }
    EXPECT_EQ(Name(gWorld.dungeons[0].name), "");
    EXPECT_EQ(Name(gWorld.dungeons[2].name), "");
    // No name to give (no such character, or nothing after its space): the
    // dungeon keeps its own, never a bare "の遺跡".
    for (const char* nameless : {"", "剣聖　"}) {
        StoreCp932Field(last.name, kPlaceNameSize, "コビシャテの遺跡");
        StoreCp932Field(GetRosterChara(37)->personalName, kCharaNameSize, nameless);
        NameDungeons();
        EXPECT_EQ(Name(last.name), "コビシャテの遺跡") << Cp932ToUtf8(nameless);
    }
}

TEST_F(PlacesTest, NamesAreUniqueOnTheirFirstCharacters) {
    SetUpTestWorld({.towns = {"アイウエオの町", "", ""}, .dungeons = {"カキク", ""}, .mapSize = 20});
    StoreCp932Field(gWorldMap.rec.landNames[5], kLandNameSize, "サシスセ山地");
    StoreCp932Field(gWorldMap.rec.secondName, kWorldNameSize, "タチツテトナ");
    auto townNamed = [](const char* name) {
        StoreCp932Field(gWorld.towns[1].name, kPlaceNameSize, name);
        return IsPlaceNameUnique(PLACE_NAME_TOWN, 1, 4);
    };
    EXPECT_EQ(townNamed("アイウエカ"), -1);  // another town's first four
    EXPECT_EQ(townNamed("アイウカ"), 1);
    EXPECT_EQ(townNamed("サシスセ"), -1);  // a land name
    EXPECT_EQ(townNamed("タチツテ"), -1);  // the map's second name
    StoreCp932Field(gWorld.dungeons[1].name, kPlaceNameSize, "カキクケ");
    EXPECT_EQ(IsPlaceNameUnique(PLACE_NAME_DUNGEON, 1, 3), -1);  // dungeons compare three
    StoreCp932Field(gWorld.dungeons[1].name, kPlaceNameSize, "カキコ");
    EXPECT_EQ(IsPlaceNameUnique(PLACE_NAME_DUNGEON, 1, 3), 1);
}

TEST_F(PlacesTest, MapNamesFallBackAndLongNamesAreCutAtACharacter) {
    SetUpTestWorld({.towns = {"", ""}, .mapSize = 20});
    gWorldPlan.worlds[0].townCount = 1;
    gWorldPlan.worlds[2].townCount = 1;
    gCurrentWorld = 0;
    StoreCp932Field(gKingdoms[0].name, kKingdomNameSize, "北のアディミフィナ");  // 18 bytes
    StoreCp932Field(gKingdoms[0].secondName, kKingdomNameSize, "都");
    NamePlaces();
    EXPECT_EQ(Name(gWorldMap.rec.mapName), "北のアディミフィナ王");
    EXPECT_EQ(Name(gWorld.head.castleName), "北のアディミフィナ城");
    const std::string town = Name(gWorld.towns[0].name);
    EXPECT_EQ(town.substr(town.size() - 4), "の町");
    // World 2 without a kingdom name takes world 0's.
    gCurrentWorld = 2;
    NamePlaces();
    EXPECT_EQ(Name(gWorldMap.rec.mapName), "北のアディミフィナ王");
    EXPECT_EQ(Name(gWorldMap.rec.secondName), "都");
}

TEST_F(PlacesTest, TownDetailsFollowThePlaceNumbers) {
    SetUpTestWorld({.towns = {"", "", ""}, .mapSize = 20});
    const int places[3] = {1, 7, 3};
    for (int t = 0; t < 3; ++t) {
        gWorldPlan.townPlan[t].placeNumber = places[t];
        gWorld.towns[t].placeNumber = places[t];
        gWorld.towns[t].x = 2 + 5 * t;
        gWorld.towns[t].y = 4;
    }
    gWorld.towns[0].type = TOWN_CAPITAL;
    gWorldPlan.townPlan[1].kind = TOWN_FAIRY;
    gChosenTownKind = 1;  // place 8
    PlaceTownDetails();
    EXPECT_EQ(gWorld.towns[0].flags, 246);
    EXPECT_EQ(gWorld.towns[0].type, TOWN_CAPITAL);
    EXPECT_EQ(gWorld.towns[0].layoutType, 23);
    EXPECT_EQ(gWorld.towns[1].flags, 73);  // place 7 is the last of 7, 9, 10
    EXPECT_EQ(gWorld.towns[1].type, TOWN_FAIRY);
    EXPECT_EQ(Name(gWorld.towns[1].name), "小妖精の国");
    EXPECT_EQ(gWorld.towns[1].layoutType, 22);
    EXPECT_EQ(gWorld.towns[2].flags, 58);
    EXPECT_EQ(gWorld.towns[2].layoutType, 13);  // place 3 is not the chosen one
    EXPECT_EQ(gWorldMap.Terrain(12, 4), TERRAIN_TOWN);
    EXPECT_EQ(gWorldMap.Terrain(13, 5), TERRAIN_PLAIN);
}

}  // namespace

namespace {

TEST_F(PlacesTest, StoryQueriesReadTheWorlds) {
    gWorldPlan.worlds[0].dungeonCount = 2;
    gWorldPlan.worlds[1].dungeonCount = 3;
    AllocatePlaceRecords();
    StoreCp932Field(gWorld.dungeons[2].name, kPlaceNameSize, "ボクの迷宮");
    EXPECT_EQ(IsDungeonCountPlus3(2), 1);
    EXPECT_EQ(IsDungeonCountPlus3(5), 0);
    EXPECT_EQ(std::string(GetDungeonNameCountMinus3()), "ボクの迷宮");
    std::memset(gWorld.dungeons[2].name, 'x', kPlaceNameSize);  // a name without its NUL
    EXPECT_EQ(std::string(GetDungeonNameCountMinus3()), std::string(kPlaceNameSize, 'x'));
    gWorldPlan.worlds[0].dungeonCount = 0;
    gWorldPlan.worlds[1].dungeonCount = 1;
    EXPECT_EQ(std::string(GetDungeonNameCountMinus3()), "");

    PerWorld(2).storyFlagToSet = 57;  // the marker '9'
    PerWorld(3).storyFlagToSet = 57;
    gCurrentWorld = 2;
    EXPECT_EQ(IsInMarkedArea(), 1);
    gCurrentWorld = 3;
    EXPECT_EQ(IsInMarkedArea(), 0);  // only the first such world
}

}  // namespace
