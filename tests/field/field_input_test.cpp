// Field input: the keys and the mouse boxes that make field commands, the
// control option's decoders and F12, and the click-to-move route planned
// on the grid of visible cells.
#include <gtest/gtest.h>

#include "field/field_input.h"
#include "field/field_route.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "support/test_world.h"
#include "ui/menu_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kMiddleButton = 4;
constexpr int kF5 = 116;
constexpr int kF12 = 123;

class FieldInputTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SetUpTestWorld({.name = "テスト王国", .towns = {"ミドルの町"}, .dungeons = {"風の塔"}, .mapSize = 40});
        for (WorldCell& c : gWorldMap.cells) c.overlay = TERRAIN_PLAIN;
        CopyWorldMapToSlot(0);
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_OVERLAND;
        gFieldState.overlandX = 20;
        gFieldState.overlandY = 20;
        UpdateFieldViewOrigin();
        ClearFieldRoutes();
        SetMode(2);
    }
    void TearDown() override {
        ClearFieldRoutes();
        FreeGeneratedWorlds();
        MenuTest::TearDown();
    }
    // The mouse decoder's answer with the buttons let go at (x, y).
    int ClickAt(int x, int y, std::set<int> buttons) {
        MouseAt(x, y);
        Release(std::move(buttons));
        return DecodeFieldMouse();
    }
    int HoldAt(int x, int y, std::set<int> buttons) {
        MouseAt(x, y);
        Hold(std::move(buttons));
        return DecodeFieldMouse();
    }
};

TEST_F(FieldInputTest, KeysMakeTheirCommands) {
    struct Case {
        int key;
        bool held;  // held keys move; the rest act on release
        int code;
    };
    const Case cases[] = {
        {96, false, FIELDCMD_DESCEND}, {77, false, FIELDCMD_DESCEND}, {40, false, FIELDCMD_DESCEND},
        {99, false, FIELDCMD_MENU_A},  {76, false, FIELDCMD_MENU_A},  {101, false, FIELDCMD_MAP},
        {73, false, FIELDCMD_MAP},     {103, false, FIELDCMD_ASCEND}, {55, false, FIELDCMD_ASCEND},
        {38, false, FIELDCMD_ASCEND},  {105, false, FIELDCMD_CAMP},   {57, false, FIELDCMD_CAMP},
        {36, false, FIELDCMD_CAMP},    {116, false, FIELDCMD_SAVE},   {119, false, FIELDCMD_MENU_D},
        {13, false, FIELDCMD_ACT},     {98, true, FIELDCMD_DOWN},     {75, true, FIELDCMD_DOWN},
        {100, true, FIELDCMD_LEFT},    {85, true, FIELDCMD_LEFT},     {102, true, FIELDCMD_RIGHT},
        {79, true, FIELDCMD_RIGHT},    {104, true, FIELDCMD_UP},      {56, true, FIELDCMD_UP},
        // Arrow keys never move; a held act key does nothing until let go.
        {38, true, FIELDCMD_NONE},     {40, true, FIELDCMD_NONE},     {13, true, FIELDCMD_NONE},
    };
    for (const Case& c : cases) {
        Idle();  // the key of the case before is let go first
        Idle();
        if (c.held)
            Hold({c.key});
        else
            Release({c.key});
        EXPECT_EQ(DecodeFieldKeys(), c.code) << "key " << c.key << (c.held ? " held" : " released");
    }
}

TEST_F(FieldInputTest, TheControlOptionChoosesTheDecoder) {
    FieldInputRecord record{};
    // Keys only: the mouse is not read.
    SetMode(1);
    MouseAt(100, 10);
    Release({kVkLeftButton});
    ReadFieldInput(&record);
    EXPECT_EQ(record.hasCommand, 0);
    // Mouse only: keys are not read, not even F5 outside the map area.
    SetMode(0);
    MouseAt(1020, 700);
    Release({kF5});
    ReadFieldInput(&record);
    EXPECT_EQ(record.hasCommand, 0);
    Hold({98});
    ReadFieldInput(&record);
    EXPECT_EQ(record.hasCommand, 0);
    // Keys and mouse: keys first.
    SetMode(2);
    Hold({98});
    ReadFieldInput(&record);
    EXPECT_EQ(record.hasCommand, 1);
    EXPECT_EQ(record.code, FIELDCMD_DOWN);
    // F12 cycles mouse only -> both -> keys only -> mouse only.
    const int expected[] = {2, 1, 0, 2};
    SetMode(0);
    for (int next : expected) {
        Release({kF12});
        CycleInputModeKey();
        EXPECT_EQ(gGame.inputMode, next);
    }
}

TEST_F(FieldInputTest, OverlandMouseBoxes) {
    // The party stands in view cell (11, 6): anchor (471, 276), centre (512, 344).
    EXPECT_EQ(ClickAt(100, 10, {kVkLeftButton}), FIELDCMD_MENU_A);
    EXPECT_EQ(ClickAt(1000, 10, {kVkLeftButton}), FIELDCMD_MAP);
    EXPECT_EQ(ClickAt(300, 500, {kMiddleButton}), FIELDCMD_MAP);
    EXPECT_EQ(ClickAt(5, 300, {kVkLeftButton}), FIELDCMD_NONE);
    EXPECT_EQ(ClickAt(510, 300, {kVkRightButton}), FIELDCMD_CAMP);
    EXPECT_EQ(gPointer.shape, POINTER_SHAPE7);
    // A site under the party: its box below the figure acts.
    gFieldState.siteKind = SITE_TOWN;
    EXPECT_EQ(ClickAt(510, 340, {kVkLeftButton}), FIELDCMD_ACT);
    gFieldState.siteKind = SITE_NONE;
    // Direct steps while the button is held, within two cells.
    struct Step {
        int x, y, code;
    };
    const Step steps[] = {
        {512 + 90, 344 + 10, FIELDCMD_RIGHT}, {512 - 90, 344 - 10, FIELDCMD_LEFT}, {512 + 10, 344 - 80, FIELDCMD_UP},
        {512 - 10, 344 + 90, FIELDCMD_DOWN},  {512 + 60, 344 + 60, FIELDCMD_RIGHT},  // equal: horizontal
        {512 + 200, 344, FIELDCMD_NONE},                                             // beyond two cells
    };
    for (const Step& s : steps) EXPECT_EQ(HoldAt(s.x, s.y, {kVkLeftButton}), s.code) << s.x << "," << s.y;
    EXPECT_EQ(HoldAt(512 + 90, 344, {}), FIELDCMD_NONE) << "a direct step needs the button held";
    EXPECT_EQ(gPointer.shape, POINTER_DIRECTION2);
    MouseAt(700, 500);
    Wheel(-120);
    EXPECT_EQ(DecodeFieldMouse(), FIELDCMD_DESCEND);
    EXPECT_EQ(ClickAt(700, 500, {kF5}), FIELDCMD_SAVE);
}

TEST_F(FieldInputTest, DungeonStairButtonsAndTownExits) {
    // A one-floor dungeon with an up stair under the party.
    gWorld.bodies.resize(1);
    DungeonFloorData floor{};
    floor.rec.width = 5;
    floor.rec.height = 5;
    floor.cells.assign(25, DungeonCell{});
    floor.cells[2 * 5 + 2].code = DCELL_STAIRS_UP;
    gWorld.bodies[0].floors = {floor};
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = 0;
    gFieldState.dungeonX = gFieldState.dungeonY = 2;
    // Anchor (472, 274): the up button's box is y 290-318.
    EXPECT_EQ(ClickAt(500, 300, {kVkLeftButton}), FIELDCMD_ASCEND);
    EXPECT_EQ(ClickAt(500, 330, {kVkLeftButton}), FIELDCMD_NONE) << "no down stair here";
    GetDungeonRecord(0)->kind = 2;  // a cave: the boxes stand 32 pixels higher
    EXPECT_EQ(ClickAt(500, 262, {kVkLeftButton}), FIELDCMD_ASCEND);
    // Far from the party a dungeon still steps: no range limit.
    EXPECT_EQ(HoldAt(900, 320, {kVkLeftButton}), FIELDCMD_RIGHT);

    // A town of layout 13, the party on its south exit row at (10, 31).
    TownRecord* town = GetTownRecord(0);
    town->layoutType = 13;
    town->mapWidth = 21;
    town->mapHeight = 32;
    GetTownCells(0)->assign(21 * 32, TownCell{});
    gFieldState.fieldKind = FIELD_TOWN;
    gFieldState.townIndex = 0;
    gFieldState.townX = 10;
    gFieldState.townY = 31;
    UpdateFieldViewOrigin();
    // Scroll row 20: anchor (471, 516); the exit box is y 562-590, x 497-525.
    EXPECT_EQ(ClickAt(510, 575, {kVkLeftButton}), FIELDCMD_ACT);
    gFieldState.townY = 25;
    UpdateFieldViewOrigin();
    // Anchor (471, 228): the upper box (y 244-272) leaves on a right click.
    EXPECT_EQ(ClickAt(510, 250, {kVkRightButton}), FIELDCMD_LEAVE);
}

// --- The route ----------------------------------------------------------------------

TEST_F(FieldInputTest, ARouteIsPlannedOnlyBeyondTwoCellsAndAtMostTwice) {
    // View cell (c, r) of the pointer: x = 48 (c - 1) + 8 .. , y = 48 r + 32 ..
    auto pointAtCell = [&](int column, int row) {
        MouseAt(48 * (column - 1) + 20, 48 * row + 40);
        Idle();
    };
    pointAtCell(13, 6);  // two cells east: a direct step
    Release({kVkLeftButton});
    EXPECT_EQ(IsRouteClick(), 0);
    pointAtCell(16, 6);
    Release({kVkLeftButton});
    EXPECT_EQ(IsRouteClick(), 1);
    ASSERT_EQ(MakeRouteToPointer(), 1);
    EXPECT_EQ(GetRouteCount(), 1);
    EXPECT_EQ(GetRouteLength(0), 5);
    const RouteWaypoint* last = GetRouteWaypoint(0, 4);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kind, 1);
    EXPECT_EQ(last->cell, 20 * 40 + 25);
    EXPECT_EQ(GetRouteWaypoint(0, 0)->kind, 0);
    // The second route starts where the first ends.
    pointAtCell(16, 10);
    ASSERT_EQ(MakeRouteToPointer(), 1);
    EXPECT_EQ(GetRouteLength(1), 4);
    EXPECT_EQ(GetRouteWaypoint(1, 3)->cell, 24 * 40 + 25);
    pointAtCell(5, 2);
    Release({kVkLeftButton});
    EXPECT_EQ(IsRouteClick(), 0) << "a third route is never made";
    EXPECT_EQ(MakeRouteToPointer(), 0);
    // Keys are ignored while a route is pending; the route's steps come first.
    FieldInputRecord record{};
    MouseAt(100, 100);
    Hold({100});
    ReadFieldInput(&record);
    EXPECT_EQ(record.code, FIELDCMD_RIGHT);
    EXPECT_EQ(GetRouteLength(0), 4);
    Release({kVkRightButton});
    EXPECT_EQ(ClearRoutesOnRightClick(), 1);
    EXPECT_EQ(GetRouteCount(), 0);
}

TEST_F(FieldInputTest, RoutesGoRoundWaterAndStopAtClosedBorders) {
    // A wall of sea between the party and the target, open at row 16.
    for (int y = 14; y <= 26; ++y)
        if (y != 16) gWorldMap.Cell(23, y).overlay = TERRAIN_SEA;
    auto pointAtCell = [&](int column, int row) {
        MouseAt(48 * (column - 1) + 20, 48 * row + 40);
        Idle();
    };
    pointAtCell(15, 6);
    ASSERT_EQ(MakeRouteToPointer(), 1);
    bool crossedAtGap = false;
    for (int i = 0; i < GetRouteLength(0); ++i) {
        const int cell = GetRouteWaypoint(0, i)->cell;
        EXPECT_NE(gWorldMap.cells[static_cast<size_t>(cell)].overlay, TERRAIN_SEA);
        if (cell == 16 * 40 + 23) crossedAtGap = true;
    }
    EXPECT_TRUE(crossedAtGap);
    ClearFieldRoutes();
    // Near the east border without a passage: the route heads for the
    // nearest cell on this side and never leaves the map.
    gFieldState.overlandX = 37;
    UpdateFieldViewOrigin();
    pointAtCell(17, 6);  // three cells beyond the border
    ASSERT_EQ(MakeRouteToPointer(), 1);
    const RouteWaypoint* end = GetRouteWaypoint(0, GetRouteLength(0) - 1);
    EXPECT_EQ(end->cell, 20 * 40 + 39);
}

}  // namespace
