// The movement rules of the field on small hand-made maps and on a world
// built from a sample scenario: overland steps, border crossings and what
// lies beyond a border, dungeon cells, stairs and exits, town steps, doors
// and building slots.
#include <gtest/gtest.h>

#include <vector>

#include "field/dungeon_moves.h"
#include "field/field_route.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/overland_moves.h"
#include "field/party_affinity.h"
#include "gamedata/chara.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/task.h"
#include "field/town_moves.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_map.h"

namespace {

// World w's stored map: size x size plain cells (tile 0, overlay 32).
void StoreFlatMap(int w, int size) {
    // Builds the flat map in the live gWorldMap and then copies it into slot w. Whatever map was
    // live before is overwritten, which is why callers store the world they will play last.
    AllocateWorldCells(&gWorldMap, size);
    AllocateRegionCells(&gWorldMap);
    // Only the overlay is written here. The tile keeps whatever AllocateWorldCells left in it.
    for (WorldCell& c : gWorldMap.cells) c.overlay = TERRAIN_PLAIN;
    CopyWorldMapToSlot(w);
}

void Link(int w, int side, int partner, int kind, int x, int y, int flag = 0) {
    WorldLink& l = gWorldPlan.worlds[w].links[side];
    l.partner = partner;
    l.kind = kind;
    l.x = x;
    l.y = y;
    l.flag = flag;
}

// Worlds 0 and 1 side by side: world 0 (size0) west of world 1 (size1),
// joined by an open edge passage on row `row`; the game plays world 0.
void TwoWorlds(int size0, int size1, int row) {
    // SetUpTestWorld allocates the generated world state that OverlandTest's TearDown frees.
    SetUpTestWorld({.name = "テスト王国", .mapSize = size0});
    StoreFlatMap(1, size1);
    // World 1 is stored first and world 0 last, so the live map ends as world 0's, matching
    // gCurrentWorld = 0.
    StoreFlatMap(0, size0);
    gCurrentWorld = 0;
    // Kind 1 is the open edge passage. The slots are placed on the facing edges, east at column
    // size0 - 1 and west at column 0, on the same row.
    Link(0, LINK_EAST, 2, 1, size0 - 1, row);
    Link(1, LINK_WEST, 1, 1, 0, row);
    // Clears state and command so every case starts with the party at the defaults and no leftover
    // moved flag.
    gFieldState = FieldState{};
    gFieldCommand = FieldCommand{};
}

class OverlandTest : public ::testing::Test {
protected:
    void TearDown() override { FreeGeneratedWorlds(); }
};

// A tile that takes a step may still be refused as the landing cell of a border crossing. For
// example, 64/37 is steppable but not an arrival, and so are 1088/38 and 7999/38, while 8000/0
// passes both. Where the two functions differ in this table, only the arrival check refuses.
TEST(OverlandRules, TilesNeedAWayOnlyWhereTheRulesSay) {
    struct Case {
        int tile, overlay, step, arrival;
    };
    const Case cases[] = {
        {0, 32, 1, 1},      {33, 32, 1, 1},     {120, 40, 1, 1},   {1104, 62, 1, 1},  // land and towns
        {65, 30, 0, 0},     {111, 30, 0, 0},    {65, 37, 1, 1},    {111, 38, 1, 1},   // water, path, bridge
        {65, 44, 0, 0},     {112, 30, 0, 0},    {119, 38, 1, 1},                      // the sea border set
        {49, 31, 0, 0},     {64, 37, 1, 0},     {1065, 31, 0, 0},  {1088, 38, 1, 0},  // mountains
        {3000, 87, 0, 0},   {7999, 38, 1, 0},   {8000, 0, 1, 1},   {1128, 77, 1, 1},  // gate parts, links
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOverlandTilePassable(c.tile, c.overlay), c.step) << c.tile << "/" << c.overlay;
        EXPECT_EQ(IsArrivalTilePassable(c.tile, c.overlay), c.arrival) << c.tile << "/" << c.overlay;
    }
}

// A refused step still turns the party (overlandFacing becomes STEP_EAST) but leaves position and
// moved untouched.
TEST_F(OverlandTest, AStepMovesOntoPassableCellsOnly) {
    TwoWorlds(40, 40, 20);
    gFieldState.overlandX = 5;
    gFieldState.overlandY = 5;
    gWorldMap.Cell(6, 5).tile = 70;  // water east
    RunOverlandMove(STEP_EAST);
    EXPECT_EQ(gFieldState.overlandX, 5);
    EXPECT_EQ(gFieldCommand.moved, 0);
    EXPECT_EQ(gFieldState.overlandFacing, STEP_EAST);
    // Same water tile, only the overlay changes: the bridge overlay is what makes the cell
    // passable.
    gWorldMap.Cell(6, 5).overlay = 38;  // a bridge over it
    RunOverlandMove(STEP_EAST);
    EXPECT_EQ(gFieldState.overlandX, 6);
    EXPECT_EQ(gFieldCommand.moved, 1);
    EXPECT_EQ(gFieldCommand.cls, CMDCLASS_MOVE);
    // The north border of world 0 has no link: refused, nothing moves.
    gFieldState.overlandY = 0;
    // The bridge step set moved to 1, so it is cleared here. Otherwise the refusal at the north
    // border could not be told apart from the earlier step.
    gFieldCommand.moved = 0;
    RunOverlandMove(STEP_NORTH);
    EXPECT_EQ(gFieldState.overlandY, 0);
    EXPECT_EQ(gFieldCommand.moved, 0);
}

// Each case rebuilds both worlds, so no case inherits the arrival cell or flags of the one before.
TEST_F(OverlandTest, CrossingABorderNeedsAnOpenPassageOnBothSides) {
    struct Case {
        const char* what;
        int kind, ownFlag, partnerFlag, arrivalTile, arrivalOverlay;
        bool crosses;
    };
    const Case cases[] = {
        {"open passage", 1, 0, 0, 0, 32, true},
        {"gate side without its gate", 3, 0, 0, 0, 32, true},
        {"inner link on the slot", 4, 0, 0, 0, 32, false},
        {"marked inner link", 5, 0, 0, 0, 32, false},
        {"own slot flagged", 1, 1, 0, 0, 32, false},
        {"partner slot flagged", 1, 0, 1, 0, 32, false},
        {"mountain on arrival", 1, 0, 0, 50, 31, false},
        {"mountain variant on arrival", 1, 0, 0, 1070, 38, false},
        {"gate on arrival", 1, 0, 0, 4130, 38, false},
        {"bridge on arrival", 1, 0, 0, 80, 38, true},
    };
    for (const Case& c : cases) {
        TwoWorlds(60, 40, 20);
        // Replaces TwoWorlds' default links with the case's kind and flags; column 59 is the east
        // edge of the 60-cell world.
        Link(0, LINK_EAST, 2, c.kind, 59, 20, c.ownFlag);
        Link(1, LINK_WEST, 1, c.kind, 0, 20, c.partnerFlag);
        // The arrival cell lives in world 1's stored slot: load it, edit it, store it back, then
        // reload world 0 so the live map is again the one the party stands on.
        CopyWorldMapFromSlot(1);
        gWorldMap.Cell(0, 20).tile = c.arrivalTile;
        gWorldMap.Cell(0, 20).overlay = c.arrivalOverlay;
        CopyWorldMapToSlot(1);
        CopyWorldMapFromSlot(0);
        // Set to -1 so that reading 0 after a crossing shows the crossing wrote it.
        gMiniMapWorld = -1;
        gFieldState.overlandX = 59;
        gFieldState.overlandY = 20;
        RunOverlandMove(STEP_EAST);
        if (c.crosses) {
            EXPECT_EQ(gCurrentWorld, 1) << c.what;
            // A width of 40 shows the live map was swapped to world 1's, not just the world index.
            EXPECT_EQ(gWorldMap.rec.width, 40) << c.what;
            EXPECT_EQ(gFieldState.overlandX, 0) << c.what;
            EXPECT_EQ(gFieldState.overlandY, 20) << c.what;
            EXPECT_EQ(gMiniMapWorld, 0) << c.what;
            EXPECT_EQ(gFieldCommand.moved, 1) << c.what;
        } else {
            EXPECT_EQ(gCurrentWorld, 0) << c.what;
            EXPECT_EQ(gFieldState.overlandX, 59) << c.what;
            EXPECT_EQ(gFieldCommand.moved, 0) << c.what;
        }
    }
}

// The whole east side is read from the partner, not only the passage row. Row 39 returns the
// partner's overlay 31 even though the passage is on row 20. Any cell outside both maps reads 30.
TEST_F(OverlandTest, BeyondABorderOnlyThePartnersOwnCellsAreRead) {
    // A 60-cell world beside a 40-cell one: rows 40-59 beyond the east
    // border lie outside the partner's map, and every corner is closed.
    TwoWorlds(60, 40, 20);
    CopyWorldMapFromSlot(1);
    // Marks three partner cells with distinct overlays so each read can be traced to the cell it
    // came from.
    gWorldMap.Cell(0, 20).overlay = 33;
    gWorldMap.Cell(0, 39).overlay = 31;
    gWorldMap.Cell(39, 5).overlay = 36;
    CopyWorldMapToSlot(1);
    CopyWorldMapFromSlot(0);
    struct Case {
        int x, y, code;
    };
    const Case cases[] = {
        {60, 20, 33}, {60, 39, 31}, {61, 20, 32},  // the partner's first columns
        {60, 40, 30}, {60, 59, 30},                // below the partner's last row
        {60, -1, 30}, {-1, -1, 30}, {60, 60, 30},  // corners
        {-1, 20, 30}, {20, -1, 30}, {20, 60, 30},  // borders without a passage
        {59, 20, 32},                              // on the map itself
    };
    for (const Case& c : cases) EXPECT_EQ(ReadRouteOverlandCode(c.x, c.y), c.code) << c.x << "," << c.y;

    // From the 40-cell side, the west border wraps onto the 60-cell map's
    // last column, not onto column 39.
    TwoWorlds(40, 60, 20);
    Link(0, LINK_WEST, 2, 1, 0, 20);
    Link(1, LINK_EAST, 1, 1, 59, 20);
    CopyWorldMapFromSlot(1);
    gWorldMap.Cell(59, 20).overlay = 35;
    gWorldMap.Cell(39, 20).overlay = 36;
    CopyWorldMapToSlot(1);
    CopyWorldMapFromSlot(0);
    // Column -1 maps onto the partner's last column, 59 (overlay 35), not onto column 39 (overlay
    // 36). This shows the partner's own width is used.
    EXPECT_EQ(ReadRouteOverlandCode(-1, 20), 35);
    WorldCell cell{};
    // Row 39 is inside this 40-cell map, so the read succeeds. Row 45 is beyond this map's height
    // and fails even though the 60-cell partner has that row. Column -61 lies past the partner's
    // far side.
    EXPECT_EQ(ReadBeyondBorderCell(-1, 39, &cell), 1);
    EXPECT_EQ(ReadBeyondBorderCell(-1, 45, &cell), 0);   // beyond this map's corner, whatever the partner holds
    EXPECT_EQ(ReadBeyondBorderCell(-61, 20, &cell), 0);  // beyond the partner's far side
}

TEST_F(OverlandTest, TownBlocksAreFoundFromEveryCell) {
    SetUpTestWorld({.name = "テスト王国", .towns = {"ミドルの町"}, .dungeons = {"風の塔"}, .mapSize = 40});
    TownRecord* town = GetTownRecord(0);
    town->value255 = 255;
    town->x = 10;
    town->y = 12;
    // A town occupies a 2x2 block of tiles 1104-1107, with its record's x,y on the upper-left
    // cell.
    const int tiles[4][3] = {{10, 12, 1104}, {11, 12, 1105}, {10, 13, 1106}, {11, 13, 1107}};
    for (const auto& t : tiles) gWorldMap.Cell(t[0], t[1]).tile = t[2];
    for (const auto& t : tiles) {
        int index = -1;
        EXPECT_EQ(FindTownAt(t[0], t[1], &index), 1) << t[0] << "," << t[1];
        EXPECT_EQ(index, 0);
    }
    int index = -1;
    // Column 12 is just east of the block, so no town is found there.
    EXPECT_EQ(FindTownAt(12, 13, &index), 0);
    // Stepping onto the lower-right cell stands the party on the town.
    gFieldState = FieldState{};
    gFieldState.overlandX = 12;
    gFieldState.overlandY = 13;
    // A west step from (12,13) lands on (11,13), the block's lower-right cell, and still counts as
    // standing on town 0.
    RunOverlandMove(STEP_WEST);
    EXPECT_EQ(gFieldState.siteKind, SITE_TOWN);
    EXPECT_EQ(gFieldState.townIndex, 0);
}

TEST_F(OverlandTest, AnInnerLinkWithoutAWayBackRefusesTheStep) {
    TwoWorlds(40, 40, 20);
    // Kind 5 is an inner link on the north slot at (8,8). Stepping onto its tile 1131 from (8,9)
    // tries to cross.
    Link(0, LINK_NORTH, 2, 5, 8, 8);
    gWorldMap.Cell(8, 8).tile = 1131;
    gFieldState.overlandX = 8;
    gFieldState.overlandY = 9;
    RunOverlandMove(STEP_NORTH);  // world 1 has no slot back to world 0 (its west slot is an edge passage)
    EXPECT_EQ(gCurrentWorld, 1) << "the edge slot leads back to world 1 as well";
    // Without any slot back, the party stays where it was.
    TwoWorlds(40, 40, 20);
    // Clearing world 1's west slot removes its only link back to world 0, so the inner link has no
    // return and the step is refused.
    gWorldPlan.worlds[1].links[LINK_WEST] = WorldLink{};
    Link(0, LINK_NORTH, 2, 5, 8, 8);
    gWorldMap.Cell(8, 8).tile = 1131;
    gFieldState.overlandX = 8;
    gFieldState.overlandY = 9;
    RunOverlandMove(STEP_NORTH);
    EXPECT_EQ(gCurrentWorld, 0);
    EXPECT_EQ(gFieldState.overlandY, 9);
    EXPECT_EQ(gFieldCommand.moved, 0);
}

// --- Dungeons, on a built world ----------------------------------------------------

class DungeonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { built_ = BuildSampleWorld(Request(0, 1, "0123456789")); }
    static void TearDownTestSuite() { FreeGeneratedWorlds(); }
    void SetUp() override {
        // A failed build in SetUpTestSuite is reported here, once per test, instead of letting
        // each test run on a missing world.
        ASSERT_TRUE(built_);
        gFieldState = FieldState{};
        gFieldCommand = FieldCommand{};
        gCurrentWorld = 0;
        // Reloads world 0's map because a previous test may have left another world live.
        CopyWorldMapFromSlot(0);
    }
    // The first cell of a code on the party's floor.
    static bool FindCell(int code, int* x, int* y) {
        const DungeonFloor* f = GetDungeonFloor(gFieldState.dungeonIndex, gFieldState.floor);
        for (int yy = 0; f && yy < f->height; ++yy)
            for (int xx = 0; xx < f->width; ++xx)
                if (GetDungeonCell(gFieldState.dungeonIndex, gFieldState.floor, xx, yy) == code) {
                    *x = xx;
                    *y = yy;
                    return true;
                }
        return false;
    }
    static bool built_;
    // Entering a dungeon writes the chronicle: keep it out of the folder the test runs in.
    TempDir dir_;
    // Declared after dir_ so dir_ is constructed first; root_ reads dir_.Path() while being
    // initialised.
    ScopedGameRoot root_{dir_.Path()};
};
bool DungeonTest::built_ = false;

TEST_F(DungeonTest, EnteringStandsTheMovePartyOnTheEntryStairs) {
    // For every dungeon of world 0: floor 0, facing south, standing on stairs. It is a down stair
    // for kind 4 dungeons and an up stair for all others.
    for (int d = FirstDungeonOf(0); d <= LastDungeonOf(0); ++d) {
        const DungeonRecord* rec = GetDungeonRecord(d);
        ASSERT_EQ(EnterDungeon(d), 1) << d;
        EXPECT_EQ(gFieldState.floor, 0);
        EXPECT_EQ(gFieldState.dungeonFacing, STEP_SOUTH);
        const int code = GetDungeonCell(d, 0, gFieldState.dungeonX, gFieldState.dungeonY);
        EXPECT_EQ(rec->kind == 4 ? IsDungeonCellStairsDown(d, 0, gFieldState.dungeonX, gFieldState.dungeonY)
                                 : IsDungeonCellStairsUp(d, 0, gFieldState.dungeonX, gFieldState.dungeonY),
                  1)
            << d << " code " << code;
        EXPECT_EQ(rec->campWord, 1);
    }
    // Indices below zero or past the last dungeon are refused with 0.
    EXPECT_EQ(EnterDungeon(-1), 0);
    EXPECT_EQ(EnterDungeon(TotalDungeonCount() + 5), 0);
}

TEST_F(DungeonTest, StairsLeadDownAndBackAndOutToTheEntrance) {
    int d = -1;
    for (int i = FirstDungeonOf(0); i <= LastDungeonOf(0) && d < 0; ++i)
        if (GetDungeonRecord(i)->kind != 4 && DungeonFloorCount(i) >= 2 && i != gWorldPlan.inTownDungeon) d = i;
    ASSERT_GE(d, 0);
    ASSERT_EQ(EnterDungeon(d), 1);
    const int entryX = gFieldState.dungeonX, entryY = gFieldState.dungeonY;
    int x = 0, y = 0;
    ASSERT_TRUE(FindCell(DCELL_STAIRS_DOWN, &x, &y));
    gFieldState.dungeonX = x;
    gFieldState.dungeonY = y;
    // 17 on a down stair does nothing. 18 descends onto an up stair on the floor below, and 16
    // from there returns to the same x,y on floor 0.
    EXPECT_EQ(RunDungeonStairs(17), 0) << "ascending on a down stair";
    ASSERT_EQ(RunDungeonStairs(18), 1);
    EXPECT_EQ(gFieldCommand.code, PLACE_TO_FLOOR);
    const int below = gFieldState.floor;
    EXPECT_GT(below, 0);
    EXPECT_EQ(IsDungeonCellStairsUp(d, below, gFieldState.dungeonX, gFieldState.dungeonY), 1);
    ASSERT_EQ(RunDungeonStairs(16), 1);
    EXPECT_EQ(gFieldState.floor, 0);
    EXPECT_EQ(gFieldState.dungeonX, x);
    EXPECT_EQ(gFieldState.dungeonY, y);
    // Up the entry stairs: out onto the entrance.
    gFieldState.dungeonX = entryX;
    gFieldState.dungeonY = entryY;
    // Zeroed so that the later checks against the record's x,y show the exit wrote the overland
    // position.
    gFieldState.overlandX = gFieldState.overlandY = 0;
    ASSERT_EQ(RunDungeonStairs(17), 1);
    EXPECT_EQ(gFieldCommand.code, PLACE_TO_OVERLAND);
    EXPECT_EQ(gFieldCommand.kindCode, KIND_CODE_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, GetDungeonRecord(d)->x);
    EXPECT_EQ(gFieldState.overlandY, GetDungeonRecord(d)->y);
}

TEST_F(DungeonTest, LookupsThatFindNothingKeepThePartyWhereItIs) {
    // Stairs that no record names.
    ASSERT_EQ(EnterDungeon(FirstDungeonOf(0)), 1);
    int x = 0, y = 0;
    ASSERT_TRUE(FindCell(DCELL_FLOOR, &x, &y));
    // Turns a plain floor cell into a down stair that no stair record names. The lookup fails, the
    // call returns 0, cls stays NONE, and the floor is unchanged.
    DungeonCell* cell = GetDungeonCellRecord(gFieldState.dungeonIndex, 0, x, y);
    cell->code = DCELL_STAIRS_DOWN;
    gFieldState.dungeonX = x;
    gFieldState.dungeonY = y;
    gFieldCommand.cls = CMDCLASS_NONE;
    EXPECT_EQ(RunDungeonStairs(18), 0);
    EXPECT_EQ(gFieldCommand.cls, CMDCLASS_NONE);
    EXPECT_EQ(gFieldState.floor, 0);
    // Restored because the built world is shared by the suite.
    cell->code = DCELL_FLOOR;
    // The joining dungeon's way out from a cell no link of the world names.
    const int joining = JoiningDungeonIndex();
    ASSERT_EQ(EnterDungeon(joining), 1);
    gFieldState.overlandX = gFieldState.overlandY = 1;
    // Snapshot taken so both stairs calls can be shown to change neither the overland position nor
    // the world.
    const FieldState before = gFieldState;
    EXPECT_EQ(RunDungeonStairs(17) + RunDungeonStairs(18), 0);
    EXPECT_EQ(gFieldState.overlandX, before.overlandX);
    EXPECT_EQ(gCurrentWorld, 0);
    // No link entry and no pit entry at the party's cell.
    EXPECT_EQ(FollowLinkCell(), 0);
    EXPECT_EQ(FallThroughPit(), 0);
}

TEST_F(DungeonTest, CellsChangeAsTheRulesSay) {
    ASSERT_EQ(EnterDungeon(FirstDungeonOf(0)), 1);
    int x = 0, y = 0;
    ASSERT_TRUE(FindCell(DCELL_FLOOR, &x, &y));
    struct Case {
        int from;
        void (*change)(int, int);
        int to;
    };
    // Traps 16-20 reveal to 21-25. The warp goes 10 to 11 and the pit 48 to 49. Chests 64/80/96
    // open to one above, while clearing any of them leaves floor code 1. The gate closes 6 to 7
    // and opens 7 to 8. Codes already in their changed form, and plain floor, stay as they are.
    const Case cases[] = {
        {16, RevealDungeonTraps, 21}, {17, RevealDungeonTraps, 22}, {18, RevealDungeonTraps, 23},
        {19, RevealDungeonTraps, 24}, {20, RevealDungeonTraps, 25}, {21, RevealDungeonTraps, 21},
        {10, RevealDungeonWarp, 11},  {11, RevealDungeonWarp, 11},  {48, RevealDungeonPit, 49},
        {49, RevealDungeonPit, 49},   {64, OpenDungeonChest, 65},   {80, OpenDungeonChest, 81},
        {96, OpenDungeonChest, 97},   {65, OpenDungeonChest, 65},   {64, ClearDungeonChest, 1},
        {80, ClearDungeonChest, 1},   {96, ClearDungeonChest, 1},   {6, CloseFloorGate, 7},
        {7, OpenFloorGate, 8},        {1, RevealDungeonTraps, 1},
    };
    // All cases act on the same cell record, each starting from its own from code, and the cell is
    // set back to floor afterwards.
    DungeonCell* cell = GetDungeonCellRecord(gFieldState.dungeonIndex, 0, x, y);
    for (const Case& c : cases) {
        cell->code = c.from;
        c.change(x, y);
        EXPECT_EQ(cell->code, c.to) << c.from;
    }
    // Changing the cell's gate codes leaves the floor's first gate record at state 0.
    EXPECT_EQ(GetDungeonFloor(gFieldState.dungeonIndex, 0)->gates[0].state, 0);
    cell->code = DCELL_FLOOR;
}

TEST_F(DungeonTest, StepsIntoEachKindOfCell) {
    ASSERT_EQ(EnterDungeon(FirstDungeonOf(0)), 1);
    const int d = gFieldState.dungeonIndex;
    const DungeonFloor* floor = GetDungeonFloor(d, 0);
    // An inner cell with a cell east of it.
    int x = 0, y = 0;
    ASSERT_TRUE(FindCell(DCELL_FLOOR, &x, &y));
    ASSERT_LT(x + 1, floor->width);
    DungeonCell* east = GetDungeonCellRecord(d, 0, x + 1, y);
    const int kept = east->code;
    struct Case {
        int code;
        int cls;
        int code2;
        bool moves;
    };
    const Case cases[] = {
        {DCELL_FLOOR, CMDCLASS_MOVE, KIND_CODE_DUNGEON, true},
        {DCELL_ROCK, CMDCLASS_NONE, 0, false},
        {DCELL_SEALED_GATE, CMDCLASS_FEATURE, FEATURE_CELL_CHANGE, false},
        {DCELL_CLOSED_GATE, CMDCLASS_FEATURE, FEATURE_CELL_CHANGE, false},
        {DCELL_OPEN_GATE, CMDCLASS_MOVE, KIND_CODE_DUNGEON, true},
        {DCELL_LOCKED_DOOR, CMDCLASS_NONE, 0, false},
        {DCELL_PIT_HIDDEN, CMDCLASS_MOVE, KIND_CODE_DUNGEON, true},
        {DCELL_CHEST, CMDCLASS_MOVE, KIND_CODE_DUNGEON, true},
    };
    for (const Case& c : cases) {
        east->code = c.code;
        gFieldState.dungeonX = x;
        gFieldState.dungeonY = y;
        // The command is rebuilt and cls set to NONE on every case, so a refused step shows as
        // CMDCLASS_NONE whatever the previous case or the default left.
        gFieldCommand = FieldCommand{};
        gFieldCommand.cls = CMDCLASS_NONE;
        RunDungeonMove(STEP_EAST);
        EXPECT_EQ(gFieldCommand.cls, c.cls) << c.code;
        if (c.cls != CMDCLASS_NONE) {
            EXPECT_EQ(gFieldCommand.code, c.code2) << c.code;
        }
        EXPECT_EQ(gFieldState.dungeonX, c.moves ? x + 1 : x) << c.code;
        EXPECT_EQ(gFieldCommand.moved, c.moves ? 1 : 0) << c.code;
        // Gate cells are not entered; the command names the gate cell (x + 1) as its target while
        // the party stays put.
        if (c.cls == CMDCLASS_FEATURE) {
            EXPECT_EQ(gFieldCommand.targetX, x + 1);
        }
    }
    east->code = kept;
    // The edge of the floor only turns the party.
    gFieldState.dungeonX = 0;
    gFieldCommand = FieldCommand{};
    RunDungeonMove(STEP_WEST);
    EXPECT_EQ(gFieldState.dungeonX, 0);
    EXPECT_EQ(gFieldCommand.moved, 0);
    EXPECT_EQ(gFieldState.dungeonFacing, STEP_WEST);
}

TEST_F(DungeonTest, BuiltTownsOpenTheirFacilitiesAndTheirDungeon) {
    int doors = 0;
    for (int t = FirstTownOf(0); t <= LastTownOf(0); ++t) {
        ASSERT_EQ(EnterTown(t), 1) << t;
        const TownRecord* town = GetTownRecord(t);
        EXPECT_NE(ReadTownCellSafe(t, gFieldState.townX, gFieldState.townY), TCELL_EMPTY);
        // y + 1 < mapHeight keeps the street cell below each door inside the map.
        for (int y = 0; y + 1 < town->mapHeight; ++y)
            for (int x = 0; x < town->mapWidth; ++x) {
                if (ReadTownCellSafe(t, x, y) != TCELL_DOOR || ReadTownCellSafe(t, x, y + 1) != TCELL_STREET) continue;
                // The expected bit is worked out from the door cell's building slot before the
                // step, then compared with the command's targetY.
                const int bit = FacilityBitOfSlot(FindBuildingSlot(x, y));
                gFieldState.townX = x;
                gFieldState.townY = y + 1;
                gFieldCommand = FieldCommand{};
                RunTownMove(STEP_NORTH);
                EXPECT_EQ(gFieldCommand.cls, CMDCLASS_FEATURE) << t << ": " << x << "," << y;
                EXPECT_EQ(gFieldCommand.targetY, bit);
                EXPECT_EQ(gFieldState.townY, y + 1);
                if (bit != 0) {
                    ++doors;
                    // A nonzero bit must also be set in the town's flags, except 256, which the
                    // test accepts unflagged.
                    EXPECT_TRUE((town->flags & bit) != 0 || bit == 256) << "bit " << bit << " flags " << town->flags;
                }
            }
    }
    EXPECT_GT(doors, 0);
    const int d = gWorldPlan.inTownDungeon;
    if (d < 0) GTEST_SKIP() << "no dungeon inside a town in this world";
    const DungeonRecord* rec = GetDungeonRecord(d);
    ASSERT_EQ(EnterTown(rec->place), 1);
    // The dungeon record's x,y are read here as town cells: the entrance inside the town.
    gFieldState.townX = rec->x;
    gFieldState.townY = rec->y;
    RunTownAct(FIELDCMD_ACT);
    EXPECT_EQ(gFieldCommand.code, PLACE_TO_DUNGEON);
    EXPECT_EQ(gFieldState.dungeonIndex, d);
    // 16 from the entry leads back into the town, onto the same entrance cell.
    ASSERT_EQ(RunDungeonStairs(16), 1);
    EXPECT_EQ(gFieldCommand.code, PLACE_TO_TOWN);
    EXPECT_EQ(gFieldState.townX, rec->x) << "the party comes out on the entrance cell";
}

// --- Towns, on a hand-made map ---------------------------------------------------------

// Two locked doors on two floors made the pair of one key, as a pairing of
// locks would: the held key opens both, each pocket joins the area before
// its own door, and the key is used up.
class LockedDoorTest : public ::testing::Test {
protected:
    // The world is rebuilt for each test, not once per suite, because opening doors and using up
    // keys changes the floors and key tables.
    void SetUp() override {
        ASSERT_TRUE(BuildSampleWorld(Request(0, 1, "0123456789")));
        gFieldState = FieldState{};
        gFieldCommand = FieldCommand{};
        gCurrentWorld = 0;
        CopyWorldMapFromSlot(0);
        ResetKeyTables();
    }
    void TearDown() override {
        // Key tables are freed before the worlds they refer to.
        FreeKeyTables();
        FreeGeneratedWorlds();
    }
};

TEST_F(LockedDoorTest, AHeldKeyOpensEveryDoorOfItsLockAndIsUsedUp) {
    struct Door {
        int dungeon;
        int floor;
    };
    std::vector<Door> doors;
    // Scans dungeons until GetDungeonRecord returns null, keeping the first two floors whose first
    // door has a key number other than 0xFFFF and still shows a locked door.
    for (int d = 0; GetDungeonRecord(d) && doors.size() < 2; ++d)
        for (int f = 0; GetDungeonFloor(d, f) && doors.size() < 2; ++f) {
            const DoorRecord& r = GetDungeonFloor(d, f)->doors[0];
            if (r.keyNumber != 0xFFFF && GetDungeonCell(d, f, r.doorX, r.doorY) == DCELL_LOCKED_DOOR)
                doors.push_back({d, f});
        }
    ASSERT_EQ(doors.size(), 2u);
    // Both locks name key 1 with their own door's key number. That pairing is what lets one key
    // open both doors.
    AllocKeys(2);
    for (const Door& door : doors) {
        LockRecord lock{};
        lock.doorKey = GetDungeonFloor(door.dungeon, door.floor)->doors[0].keyNumber;
        lock.key = 1;
        lock.placed = 1;
        lock.dungeon = door.dungeon;
        lock.floor = door.floor;
        gKeys.locks.push_back(lock);
    }
    // The party in front of the first door.
    const DoorRecord& first = GetDungeonFloor(doors[0].dungeon, doors[0].floor)->doors[0];
    gFieldState.dungeonIndex = doors[0].dungeon;
    gFieldState.floor = doors[0].floor;
    int toDoor = -1;
    for (int dir = 0; dir < 4 && toDoor < 0; ++dir) {
        // Picks a neighbour from which step dir reaches the door. For STEP_EAST the party stands
        // at (doorX - 1, doorY), west of the door; for STEP_SOUTH at (doorX, doorY - 1), north of
        // it. Rock cells and cells off the floor are skipped.
        const int x = first.doorX - (dir == STEP_EAST) + (dir == STEP_WEST);
        const int y = first.doorY - (dir == STEP_SOUTH) + (dir == STEP_NORTH);
        if (GetDungeonCellRecord(doors[0].dungeon, doors[0].floor, x, y) &&
            !IsDungeonCellRock(doors[0].dungeon, doors[0].floor, x, y)) {
            gFieldState.dungeonX = x;
            gFieldState.dungeonY = y;
            toDoor = dir;
        }
    }
    ASSERT_GE(toDoor, 0);
    const int x0 = gFieldState.dungeonX, y0 = gFieldState.dungeonY;
    auto step = [&] {
        gFieldCommand = FieldCommand{};
        gFieldCommand.cls = CMDCLASS_NONE;
        RunDungeonMove(toDoor);
    };

    // Without the key the door stays shut.
    TakeKey(0);
    step();
    EXPECT_EQ(gFieldCommand.cls, CMDCLASS_NONE);
    EXPECT_EQ(GetDungeonCell(doors[0].dungeon, doors[0].floor, first.doorX, first.doorY), DCELL_LOCKED_DOOR);
    EXPECT_EQ(gFieldState.dungeonX, x0);

    TakeKey(1);
    // After TakeKey(1) two keys are held, and the list holds 2 entries.
    ASSERT_EQ(BeginHeldKeyList(), 2);
    step();
    // Opening is its own command: the party stays in front of the door, and only the next step
    // goes through.
    EXPECT_EQ(gFieldCommand.cls, CMDCLASS_FEATURE);
    EXPECT_EQ(gFieldCommand.code, FEATURE_LOCK_OPENED);
    EXPECT_EQ(gFieldCommand.moved, 0);
    EXPECT_EQ(gFieldState.dungeonX, x0);
    EXPECT_EQ(gFieldState.dungeonY, y0);
    for (const Door& door : doors) {
        SCOPED_TRACE(door.floor);
        const DoorRecord& r = GetDungeonFloor(door.dungeon, door.floor)->doors[0];
        // Both paired doors, on their two floors, become code 33 with state 0. Each door's chest
        // cell takes the door cell's area tag.
        EXPECT_EQ(GetDungeonCell(door.dungeon, door.floor, r.doorX, r.doorY), 33);
        EXPECT_EQ(r.state, 0);
        const DungeonCell* pocket = GetDungeonCellRecord(door.dungeon, door.floor, r.chestX, r.chestY);
        ASSERT_NE(pocket, nullptr);
        EXPECT_EQ(pocket->areaTag, GetDungeonCellRecord(door.dungeon, door.floor, r.doorX, r.doorY)->areaTag);
    }
    // The key is used up; the other one is still held.
    EXPECT_EQ(BeginHeldKeyList(), 1);
    EXPECT_EQ(HeldKeyAt(0), 0);
    EXPECT_EQ(GetKeyRecord(1)->held, KEY_USED);
    for (const LockRecord& lock : gKeys.locks) EXPECT_EQ(lock.opened, kLockOpened);
    // The open door lets the party through.
    step();
    EXPECT_EQ(gFieldCommand.moved, 1);
    EXPECT_EQ(gFieldState.dungeonX, static_cast<int>(first.doorX));
    EXPECT_EQ(gFieldState.dungeonY, static_cast<int>(first.doorY));
}

class TownTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpTestWorld({.name = "テスト王国", .towns = {"ミドルの町"}, .mapSize = 40});
        TownRecord* t = GetTownRecord(0);
        // Layout 13 on a 21x32 map, with the entrance on the bottom row, centre column.
        t->layoutType = 13;
        t->mapWidth = 21;
        t->mapHeight = 32;
        t->entranceX = 10;
        t->entranceY = 31;
        t->layoutVariant = 4;  // picture group 15
        t->flags = 1 | 4;
        for (LeI32& b : t->buildings) b = 255;
        t->buildings[0] = 15;  // an inn in slot 0 (columns 4-9, rows 4-10)
        t->buildings[1] = 17;  // a general store in slot 1 (columns 11-16)
        std::vector<TownCell>& cells = *GetTownCells(0);
        cells.assign(21 * 32, TownCell{});
        // Every cell starts as code 1. Rows 4-10 of columns 4-16 then become building body (0),
        // except column 10, which stays 1 as a street between the two buildings.
        for (TownCell& c : cells) c.code = 1;
        // Cells are row-major: index y * 21 + x.
        auto set = [&](int x, int y, int code) { cells[static_cast<size_t>(y) * 21 + x].code = code; };
        for (int y = 4; y <= 10; ++y)
            for (int x = 4; x <= 16; ++x) set(x, y, x == 10 ? 1 : 0);
        set(7, 10, 2);   // the inn's door
        set(13, 10, 2);  // the store's door
        gFieldState = FieldState{};
        gFieldCommand = FieldCommand{};
        // EnterTown runs after the cells are written, so it sees the finished map.
        ASSERT_EQ(EnterTown(0), 1);
    }
    void TearDown() override { FreeGeneratedWorlds(); }
    // Places the party and clears the command, with cls NONE, so each step's result is read fresh.
    void At(int x, int y) {
        gFieldState.townX = x;
        gFieldState.townY = y;
        gFieldCommand = FieldCommand{};
        gFieldCommand.cls = CMDCLASS_NONE;
    }
};

TEST_F(TownTest, EnteringStandsThePartyOnTheEntranceFacingNorth) {
    EXPECT_EQ(gFieldState.townX, 10);
    EXPECT_EQ(gFieldState.townY, 31);
    EXPECT_EQ(gFieldState.townFacing, STEP_NORTH);
    EXPECT_EQ(GetTownRecord(0)->campWord, 1);
}

TEST_F(TownTest, BordersLeadOutExceptTheNorthOne) {
    struct Case {
        int x, y, direction;
        bool leaves;
    };
    const Case cases[] = {
        {0, 15, STEP_WEST, true},  {20, 15, STEP_EAST, true},  {10, 31, STEP_SOUTH, true},
        {10, 0, STEP_NORTH, false}, {1, 15, STEP_WEST, false},
    };
    for (const Case& c : cases) {
        At(c.x, c.y);
        RunTownMove(c.direction);
        EXPECT_EQ(gFieldCommand.cls == CMDCLASS_PLACE && gFieldCommand.code == PLACE_TO_OVERLAND, c.leaves)
            << c.x << "," << c.y;
    }
    At(10, 0);
    RunTownMove(STEP_NORTH);
    EXPECT_EQ(gFieldState.townY, 0);
    EXPECT_EQ(gFieldCommand.moved, 0);
    EXPECT_EQ(gFieldState.townFacing, STEP_NORTH);
}

TEST_F(TownTest, DoorsOpenTheirFacilityAndARuinedTownKeepsTheShopsShut) {
    // The inn's door (7,10) is entered from the street below. The command carries slot 0 in
    // targetX and bit 1 in targetY, and the party does not move.
    At(7, 11);
    RunTownMove(STEP_NORTH);
    EXPECT_EQ(gFieldCommand.cls, CMDCLASS_FEATURE);
    EXPECT_EQ(gFieldCommand.code, FEATURE_FACILITY);
    EXPECT_EQ(gFieldCommand.targetX, 0);
    EXPECT_EQ(gFieldCommand.targetY, 1);
    EXPECT_EQ(gFieldState.townY, 11) << "the party stays on its cell";
    // A changed town: the inn's door still opens its facility, while the store's door refuses the
    // step altogether.
    GetTownRecord(0)->changed = 1;
    At(7, 11);
    RunTownMove(STEP_NORTH);
    EXPECT_EQ(gFieldCommand.code, FEATURE_FACILITY) << "the inn stays open";
    At(13, 11);
    RunTownMove(STEP_NORTH);
    EXPECT_EQ(gFieldCommand.cls, CMDCLASS_NONE) << "the store's door blocks";
    EXPECT_EQ(gFieldState.townY, 11);
    At(12, 11);
    RunTownMove(STEP_NORTH);  // a building's body
    EXPECT_EQ(gFieldState.townY, 11);
    At(10, 11);
    RunTownMove(STEP_NORTH);  // the street between them
    EXPECT_EQ(gFieldState.townY, 10);
    EXPECT_EQ(gFieldCommand.moved, 1);
}

// The castle's door, front and gate one above the other in column 2 (rows
// 3-5), the street below: the gate scene stands the party on the front, and
// a step south from there walks out through the gate, without the scene.
TEST_F(TownTest, AStepSouthFromTheCastleGroundsWalksOutThroughTheGate) {
    std::vector<TownCell>& cells = *GetTownCells(0);
    // Codes 8, 9 and 4 stacked in column 2 at rows 3, 4 and 5. The party stands on row 4.
    auto set = [&](int x, int y, int code) { cells[static_cast<size_t>(y) * 21 + x].code = code; };
    set(2, 3, 8);
    set(2, 4, 9);
    set(2, 5, 4);
    At(2, 4);
    // In a task: the gate's scene, were it started, would wait there.
    int done = 0;
    // Run in a task: had the gate scene started, it would wait for frames and the done flag would
    // not be set within 60 rounds.
    ASSERT_TRUE(SpawnTask([](void*) { RunTownMove(STEP_SOUTH); }, nullptr,
                          [](void* d) { *static_cast<int*>(d) = 1; }, &done));
    for (int frame = 0; frame < 60 && !done; ++frame) RunTaskRound();
    ASSERT_EQ(done, 1) << "no scene at the gate on the way out";
    EXPECT_EQ(gFieldState.townX, 2);
    // The step south goes from row 4 to row 6: through the gate cell on row 5 onto the street
    // below.
    EXPECT_EQ(gFieldState.townY, 6);
    EXPECT_EQ(gFieldCommand.cls, CMDCLASS_MOVE);
    EXPECT_EQ(gFieldCommand.moved, 1);
}

TEST_F(TownTest, BuildingSlotsAreScannedByLayout) {
    struct Case {
        int layout, x, y, slot;
    };
    const Case cases[] = {
        {13, 4, 4, 0},   {13, 9, 10, 0},  {13, 10, 4, 0},  {13, 11, 4, 1},  {13, 3, 13, 2},   {13, 17, 19, 3},
        {13, 16, 28, 5}, {13, 20, 31, 0}, {22, 32, 12, 7}, {22, 37, 18, 7}, {22, 25, 4, 4},   {23, 33, 13, 9},
        {23, 38, 19, 9}, {23, 32, 22, 11}, {23, 24, 13, 8}, {23, 29, 19, 8}, {23, 31, 19, 0},
    };
    for (const Case& c : cases) {
        GetTownRecord(0)->layoutType = c.layout;
        // The width is set together with the layout, so each case sees a map of that layout's
        // width: 21 for layout 13, 42 for layouts 22 and 23.
        GetTownRecord(0)->mapWidth = c.layout == 13 ? 21 : 42;
        EXPECT_EQ(FindBuildingSlot(c.x, c.y), c.slot) << c.layout << ": " << c.x << "," << c.y;
    }
}

TEST(TownFacilities, TheBitOfASlotFollowsTheLayoutVariantsPictureGroup) {
    struct Case {
        int variant, slot, building, flags, bit;
    };
    // Some buildings give their bit only when the town's flags hold it. Building 15 gives 1 with
    // flags 1 and 0 with flags 0, and building 18 takes 4 out of flags 12. Buildings 19-21, 23, 28
    // and 29 give their bit with no flags. In variants 6-8 building numbers run 30 higher: variant
    // 7 building 38 matches variant 1 building 8, both giving 64.
    const Case cases[] = {
        {4, 0, 15, 1, 1},   {4, 0, 16, 2, 2},   {4, 0, 15, 0, 0},    {4, 0, 17, 8, 8},  {4, 0, 18, 12, 4},
        {4, 0, 19, 0, 16},  {4, 0, 20, 0, 16},  {4, 0, 21, 0, 32},   {4, 0, 23, 0, 64}, {4, 0, 28, 0, 256},
        {4, 0, 29, 0, 256}, {4, 0, 24, 0, 0},   {4, 1, 19, 0, 16},   // no castle in the ordinary groups
        {0, 1, 99, 0, 128}, {9, 1, 45, 0, 128}, {10, 0, 53, 0, 64},  // the castle groups
        {7, 0, 38, 0, 64},  {7, 0, 8, 0, 0},    {1, 0, 8, 0, 64},     // variants 6-8 shift by 30
    };
    for (const Case& c : cases) {
        // A bare record per case: only variant, flags and the one slot's building are set.
        TownRecord t{};
        t.layoutVariant = c.variant;
        t.flags = c.flags;
        t.buildings[c.slot] = c.building;
        EXPECT_EQ(FacilityBitOfTown(t, c.slot), c.bit) << "variant " << c.variant << " building " << c.building;
    }
}

}  // namespace

namespace {

TEST(PartyAffinity, TheAverageTowardTheOthersIsZeroForALoneMember) {
    AllocRoster();
    ResetParty();
    // Three active members, roster index i in party slot i, with the hero at index 0.
    for (int i = 0; i < 3; ++i) {
        GetRosterEntry(i)->state = ROSTER_ACTIVE;
        AddPartyMember(i, i);
    }
    CharaRecord* hero = GetRosterChara(0);
    hero->affinity[1] = 40;
    hero->affinity[2] = 91;
    // The average of 40 and 91 is 65.5; the result 65 shows the division truncates.
    EXPECT_EQ(GetAffinityToOtherMembers(0), 65);
    RemovePartyMember(2);
    RemovePartyMember(1);
    // With the other two removed, the lone hero gets 0 rather than a division by zero.
    EXPECT_EQ(GetAffinityToOtherMembers(0), 0);
    // No fixture here, so the party and roster are torn down by hand.
    ResetParty();
    FreeRoster();
}

}  // namespace
