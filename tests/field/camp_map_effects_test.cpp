// What camp spells and items do to the field: the search in each field kind
// with its draws against the power, the locator's lines, the marks laid
// around the party and the rainbow bridge's look ahead.
#include <gtest/gtest.h>

#include <string>

#include "field/camp_map_effects.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "gamedata/dungeon_keys.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_world.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_map.h"

namespace {

// A plain 40 x 40 world with two towns and two dungeons of world 0.
class CampMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpTestWorld({.name = "テスト王国", .towns = {"東の町", "西の町"}, .dungeons = {"北の迷宮", "南の塔"},
                        .mapSize = 40});
        for (WorldCell& c : gWorldMap.cells) c.terrain = c.overlay = TERRAIN_PLAIN;
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_OVERLAND;
        gOverlandOriginX = 0;
        gOverlandOriginY = 0;
        SRand(7);
    }
    void TearDown() override {
        FreeGeneratedWorlds();
        gFieldState = FieldState{};
    }
    static void HideTown(int t, int x, int y) {
        TownRecord* town = GetTownRecord(t);
        town->x = x;
        town->y = y;
        town->hidden = 1;
    }
    static void HideDungeon(int d, int x, int y) {
        DungeonRecord* dungeon = GetDungeonRecord(d);
        dungeon->x = x;
        dungeon->y = y;
        dungeon->place = kOnWorldMap;
        dungeon->hidden = 1;
    }
};

// The overland window is 23 x 13 cells from the view's origin; a draw of
// 0-599 must fall below the power, so 600 finds all and 0 nothing.
TEST_F(CampMapTest, TheOverlandSearchFindsTheHiddenSitesOfItsWindowByPower) {
    const int t0 = FirstTownOfWorld(), d0 = FirstDungeonOfWorld();
    HideTown(t0, 22, 12);         // the window's last cell
    HideTown(t0 + 1, 23, 5);      // one column beyond it
    HideDungeon(d0, 0, 0);        // its first cell
    HideDungeon(d0 + 1, 10, 13);  // one row below it

    SearchSurroundings(0, nullptr);
    EXPECT_EQ(GetTownRecord(t0)->hidden, 1) << "no draw falls below 0";
    EXPECT_EQ(GetDungeonRecord(d0)->hidden, 1);

    SearchSurroundings(600, nullptr);
    EXPECT_EQ(GetTownRecord(t0)->hidden, 0);
    EXPECT_EQ(GetDungeonRecord(d0)->hidden, 0);
    EXPECT_EQ(GetTownRecord(t0 + 1)->hidden, 1) << "outside the window";
    EXPECT_EQ(GetDungeonRecord(d0 + 1)->hidden, 1) << "outside the window";

    // The window follows the view.
    gOverlandOriginX = 10;
    gOverlandOriginY = 5;
    SearchSurroundings(600, nullptr);
    EXPECT_EQ(GetTownRecord(t0 + 1)->hidden, 0);
    EXPECT_EQ(GetDungeonRecord(d0 + 1)->hidden, 0);
}

TEST_F(CampMapTest, TheMarksAroundThePartyChangeOnlyTheirTiles) {
    gFieldState.overlandX = 20;
    gFieldState.overlandY = 20;
    auto tile = [](int x, int y) -> LeI32& { return gWorldMap.Cell(x, y).tile; };
    for (WorldCell& c : gWorldMap.cells) c.tile = 0;
    EXPECT_EQ(BridgeNeighbourWater(), 0) << "no water around";
    EXPECT_EQ(PavePathAround(), 0);
    EXPECT_EQ(MarkNeighbourTiles49To64(), 0);

    // Each mark re-tiles what it changed: the tiles are laid again before
    // the next.
    tile(21, 20) = 70;  // water east
    tile(21, 21) = 70;  // water south-east: a diagonal, not a neighbour
    EXPECT_EQ(BridgeNeighbourWater(), 1);
    EXPECT_EQ(gWorldMap.Cell(21, 20).overlay, 44);
    EXPECT_NE(gWorldMap.Cell(21, 21).overlay, 44) << "only the four neighbours";
    for (WorldCell& c : gWorldMap.cells) c.tile = 0;
    tile(20, 19) = 50;  // a mountain north
    EXPECT_EQ(MarkNeighbourTiles49To64(), 1);
    EXPECT_EQ(gWorldMap.Cell(20, 19).overlay, 44);
    for (WorldCell& c : gWorldMap.cells) c.tile = 0;
    tile(21, 21) = 70;
    EXPECT_EQ(PavePathAround(), 1) << "the 3 x 3 block takes the diagonal too";
    EXPECT_EQ(gWorldMap.Cell(21, 21).overlay, 37);

    gFieldState.fieldKind = FIELD_TOWN;
    EXPECT_EQ(BridgeNeighbourWater(), 0) << "overland only";
    EXPECT_EQ(PavePathAround(), 0);
}

// The bridge looks one cell ahead for water and two cells ahead for the
// site, by the facing only; two cells ahead off the map refuses.
TEST_F(CampMapTest, TheRainbowBridgeLooksAheadByTheFacing) {
    const int last = GetWorldMapSize() - 1;
    struct Case {
        int x, facing;      // the party on row 10
        int waterX, siteX;  // cells on row 10
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {last - 3, 2, last - 2, last - 1, 1, "water east, the site beyond"},
        {last - 3, 0, last - 2, last - 1, 0, "facing away from them"},
        {last - 1, 2, last, -1, 0, "two cells ahead is off the map"},
        {last - 3, 2, -1, last - 1, 0, "no water between"},
    };
    for (const Case& c : cases) {
        for (WorldCell& cell : gWorldMap.cells) {
            cell.tile = 0;
            cell.terrain = TERRAIN_PLAIN;
        }
        if (c.waterX >= 0) gWorldMap.Cell(c.waterX, 10).tile = 112;
        if (c.siteX >= 0) gWorldMap.Cell(c.siteX, 10).terrain = 5;  // the site while flag 47 is clear
        gFieldState.overlandX = c.x;
        gFieldState.overlandY = 10;
        gFieldState.overlandFacing = c.facing;
        EXPECT_EQ(CanLayRainbowBridge(), c.expected) << c.why;
    }
}

// The search and the locator over a built world's dungeons and keys.
class CampMapDungeonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BuildSampleWorld(Request(0, 1, "0123456789")));
        gFieldState = FieldState{};
        gCurrentWorld = 0;
        CopyWorldMapFromSlot(0);
        ResetKeyTables();
        SRand(7);
    }
    void TearDown() override {
        FreeKeyTables();
        FreeGeneratedWorlds();
        gFieldState = FieldState{};
    }
    // A dungeon of this kind with at least three floors; -1 none.
    static int DungeonOfKind(bool tower) {
        for (int d = 0; GetDungeonRecord(d); ++d) {
            const DungeonRecord* r = GetDungeonRecord(d);
            if ((r->kind == 4) == tower && r->name[0] != '\0' && GetDungeonFloor(d, 2)) return d;
        }
        return -1;
    }
    static std::string Name(int d) {
        return std::string(Cp932FieldText(GetDungeonRecord(d)->name, kPlaceNameSize));
    }
};

// Hidden traps, pits and warps inside the 13 x 9 window come to light
// against draws of 0-499; a cell beyond the window keeps its secret.
TEST_F(CampMapDungeonTest, TheDungeonSearchRevealsWhatItsWindowHides) {
    const int d = DungeonOfKind(false);
    ASSERT_GE(d, 0);
    const DungeonFloor* floor = GetDungeonFloor(d, 0);
    ASSERT_GT(floor->width, 14);
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = d;
    gFieldState.floor = 0;
    gDungeonOriginX = 0;
    gDungeonOriginY = 0;
    SwapDungeonCell(17, d, 0, 1, 1);   // a hidden trap
    SwapDungeonCell(48, d, 0, 12, 8);  // a hidden pit in the window's last cell
    SwapDungeonCell(10, d, 0, 5, 3);   // an unseen warp
    SwapDungeonCell(16, d, 0, 13, 8);  // a trap one column beyond

    SearchSurroundings(0, nullptr);
    EXPECT_EQ(GetDungeonCell(d, 0, 1, 1), 17);

    SearchSurroundings(500, nullptr);
    EXPECT_EQ(GetDungeonCell(d, 0, 1, 1), 22) << "trap kind 2 revealed";
    EXPECT_EQ(GetDungeonCell(d, 0, 12, 8), 49);
    EXPECT_EQ(GetDungeonCell(d, 0, 5, 3), 11);
    EXPECT_EQ(GetDungeonCell(d, 0, 13, 8), 16) << "outside the window";
    const DungeonCell* shown = GetDungeonCellRecord(d, 0, 12, 8);
    EXPECT_EQ(shown->overlay, shown->objectTile) << "the find is drawn";
}

// The locator names the place by the word of the dungeon's kind while the
// party is in it, "この階" for its own floor, else "地下" or "地上" with the
// floor counted from 1.
TEST_F(CampMapDungeonTest, TheLocatorTellsWhereTheLocksAndTheKeyLie) {
    const int cave = DungeonOfKind(false), tower = DungeonOfKind(true);
    ASSERT_GE(cave, 0);
    AllocKeys(3);
    for (int f : {1, 2}) {
        LockRecord lock{};
        lock.doorKey = static_cast<uint16_t>(100 + f);
        lock.key = 1;
        lock.placed = 1;
        lock.dungeon = static_cast<uint16_t>(cave);
        lock.floor = static_cast<uint16_t>(f);
        gKeys.locks.push_back(lock);
    }
    gKeys.keys[1].placed = 1;
    gKeys.keys[1].dungeon = static_cast<uint16_t>(cave);
    gKeys.keys[1].floor = 0;

    const std::string word(DungeonKindWord(GetDungeonRecord(cave)->kind));
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = cave;
    gFieldState.floor = 1;
    EXPECT_EQ(Cp932ToUtf8(DescribeLocksOfKey(1)),
              Cp932ToUtf8("この鍵で開く錠は、この" + word + "のこの階と地下 3階にあるみたい④。"));

    gFieldState.fieldKind = FIELD_OVERLAND;
    EXPECT_EQ(Cp932ToUtf8(DescribeLocksOfKey(1)),
              Cp932ToUtf8("この鍵で開く錠は、" + Name(cave) + "の地下 2階と地下 3階にあるみたい④。"));
    EXPECT_EQ(Cp932ToUtf8(DescribeKeyOfLock(101)),
              Cp932ToUtf8("この錠を開く鍵は、" + Name(cave) + "の地下 1階にあるみたい④。"));
    EXPECT_EQ(Cp932ToUtf8(DescribeLocksOfKey(2)), Cp932ToUtf8("対象がない②。")) << "a key without locks";

    if (tower >= 0) {
        gKeys.keys[1].dungeon = static_cast<uint16_t>(tower);
        gKeys.keys[1].floor = 2;
        EXPECT_EQ(Cp932ToUtf8(DescribeKeyOfLock(101)),
                  Cp932ToUtf8("この錠を開く鍵は、" + Name(tower) + "の地上 3階にあるみたい④。"));
    }
    TakeKey(1);
    EXPECT_EQ(Cp932ToUtf8(DescribeKeyOfLock(101)), Cp932ToUtf8("いま持っている鍵で開く②！"));
}

}  // namespace
