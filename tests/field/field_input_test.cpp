// Field input: the keys and the mouse boxes that make field commands, the
// control option's decoders and F12, and the click-to-move route planned
// on the grid of visible cells.
#include <gtest/gtest.h>

#include <string>

#include "field/field_input.h"
#include "field/field_route.h"
#include "field/field_state.h"
#include "field/dungeon_view.h"
#include "field/field_view.h"
#include "field/overland_view.h"
#include "field/town_view.h"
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
    // Dungeon 0's single floor of 5 x 5, the party at (2, 2) on a cell of
    // this code.
    void EnterDungeon(int code) {
        gWorld.bodies.resize(1);
        DungeonFloorData floor{};
        floor.rec.width = 5;
        floor.rec.height = 5;
        floor.cells.assign(25, DungeonCell{});
        floor.cells[2 * 5 + 2].code = static_cast<uint8_t>(code);
        gWorld.bodies[0].floors = {floor};
        GetDungeonRecord(0)->kind = 0;
        gFieldState.fieldKind = FIELD_DUNGEON;
        gFieldState.dungeonIndex = 0;
        gFieldState.floor = 0;
        gFieldState.dungeonX = gFieldState.dungeonY = 2;
        UpdateFieldViewOrigin();
    }
    // Town 0 of layout 13 with the party at (x, y); dungeon 0's entrance
    // lies under the party when `entrance`, else on the world map.
    void EnterTown(int x, int y, bool entrance) {
        TownRecord* town = GetTownRecord(0);
        town->layoutType = 13;
        town->mapWidth = 21;
        town->mapHeight = 32;
        GetTownCells(0)->assign(21 * 32, TownCell{});
        DungeonRecord* dungeon = GetDungeonRecord(0);
        dungeon->place = entrance ? 0 : kOnWorldMap;
        dungeon->x = x;
        dungeon->y = y;
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = 0;
        gFieldState.townX = x;
        gFieldState.townY = y;
        UpdateFieldViewOrigin();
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

// A walking key, or the left button beside the party, gives its move in
// every frame it is held, from the first: nothing of an earlier hold
// holds it back (the field's glide paces the walk, not the decoder).
TEST_F(FieldInputTest, AHeldWalkKeyGivesItsMoveEveryFrame) {
    MouseAt(512 + 90, 344 + 10);  // east of the party, within reach
    const struct {
        int key;
        int code;
        bool mouse;
    } cases[] = {{98, FIELDCMD_DOWN, false}, {79, FIELDCMD_RIGHT, false}, {kVkLeftButton, FIELDCMD_RIGHT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Idle();
        std::string steps;
        for (int frame = 1; frame <= 20; ++frame) {
            Hold({c.key});
            const int code = c.mouse ? DecodeFieldMouse() : DecodeFieldKeys();
            steps += code == c.code ? 's' : code == FIELDCMD_NONE ? '.' : '?';
        }
        EXPECT_EQ(steps, std::string(20, 's'));
        Idle();
        EXPECT_EQ(c.mouse ? DecodeFieldMouse() : DecodeFieldKeys(), FIELDCMD_NONE) << "let go: no move";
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
    EnterDungeon(DCELL_STAIRS_UP);
    // Anchor (472, 274): the up button's box is y 290-318.
    EXPECT_EQ(ClickAt(500, 300, {kVkLeftButton}), FIELDCMD_ASCEND);
    EXPECT_EQ(ClickAt(500, 330, {kVkLeftButton}), FIELDCMD_NONE) << "no down stair here";
    GetDungeonRecord(0)->kind = 2;  // a cave: the boxes stand 32 pixels higher
    EXPECT_EQ(ClickAt(500, 262, {kVkLeftButton}), FIELDCMD_ASCEND);
    // Far from the party a dungeon still steps: no range limit.
    EXPECT_EQ(HoldAt(900, 320, {kVkLeftButton}), FIELDCMD_RIGHT);

    // A town of layout 13, the party at (10, 31) on its south border row.
    EnterTown(10, 31, false);
    // Scroll row 20: anchor (471, 516); the box below the figure is y
    // 562-590, x 497-525. The border needs no button (a step leaves), so
    // only a dungeon entrance there acts.
    EXPECT_EQ(ClickAt(510, 575, {kVkLeftButton}), FIELDCMD_NONE);
    EnterTown(10, 31, true);
    EXPECT_EQ(ClickAt(510, 575, {kVkLeftButton}), FIELDCMD_ACT);
    gFieldState.townY = 25;
    UpdateFieldViewOrigin();
    // Anchor (471, 228): the upper box (y 244-272) leaves on a right click.
    EXPECT_EQ(ClickAt(510, 250, {kVkRightButton}), FIELDCMD_LEAVE);
}

// What the party stands on shows under it for the keys and the mouse: the
// site hint on the overland map, the stair buttons in a dungeon, the
// entrance button in a town; the key that would use it, or the pointer over
// its box, lights it.
TEST_F(FieldInputTest, TheFeatureUnderThePartyShowsAndLights) {
    CreateOverlandView();
    CreateDungeonView();
    CreateTownView();
    constexpr int kNone = -1, kM = 77, kUp = 38;
    enum Place { OVERLAND, OVERLAND_SITE, UP_STAIRS, DOWN_STAIRS, TOWN, TOWN_ENTRANCE };
    auto go = [&](Place place) {
        // As the view's switch to another kind does.
        HideSiteHint();
        HideStairButtons();
        HideTownHighlight();
        gFieldState.siteKind = place == OVERLAND_SITE ? SITE_DUNGEON : SITE_NONE;
        if (place == OVERLAND || place == OVERLAND_SITE) {
            gFieldState.fieldKind = FIELD_OVERLAND;
            UpdateFieldViewOrigin();
        }
        if (place == UP_STAIRS) EnterDungeon(DCELL_STAIRS_UP);
        if (place == DOWN_STAIRS) EnterDungeon(DCELL_STAIRS_DOWN);
        if (place == TOWN || place == TOWN_ENTRANCE) EnterTown(10, 12, place == TOWN_ENTRANCE);
    };
    // The picture each view's highlight shows: the overland hint, the up
    // and down buttons, the town's highlight.
    auto shown = [&] {
        return std::vector<int>{Cell(SiteHintSprite()), Cell(UpStairButton()), Cell(DownStairButton()),
                                Cell(TownHighlightSprite())};
    };
    using V = std::vector<int>;
    const struct KeyCase {
        Place place;
        std::set<int> held;
        V cells;
    } keyCases[] = {
        {OVERLAND, {kM}, {kNone, kNone, kNone, kNone}},
        {OVERLAND_SITE, {}, {2939, kNone, kNone, kNone}},
        {OVERLAND_SITE, {kM}, {2940, kNone, kNone, kNone}},
        {OVERLAND_SITE, {kVkEnter}, {2940, kNone, kNone, kNone}},
        {OVERLAND_SITE, {kUp}, {2939, kNone, kNone, kNone}},
        {UP_STAIRS, {}, {kNone, 2935, kNone, kNone}},
        {UP_STAIRS, {kUp}, {kNone, 2937, kNone, kNone}},
        {UP_STAIRS, {kVkEnter}, {kNone, 2937, kNone, kNone}},
        {UP_STAIRS, {kM}, {kNone, 2935, kNone, kNone}},
        {DOWN_STAIRS, {}, {kNone, kNone, 2936, kNone}},
        {DOWN_STAIRS, {kM}, {kNone, kNone, 2938, kNone}},
        {DOWN_STAIRS, {kVkEnter}, {kNone, kNone, 2938, kNone}},  // Enter with only a way down
        {DOWN_STAIRS, {kUp}, {kNone, kNone, 2936, kNone}},
        {TOWN, {kVkEnter}, {kNone, kNone, kNone, kNone}},
        {TOWN_ENTRANCE, {}, {kNone, kNone, kNone, 2936}},
        {TOWN_ENTRANCE, {kM}, {kNone, kNone, kNone, 2938}},
    };
    SetMode(1);
    for (const KeyCase& c : keyCases) {
        go(c.place);
        Idle();
        Hold(c.held);
        FieldInputRecord record{};
        ReadFieldInput(&record);
        EXPECT_EQ(shown(), c.cells) << "place " << c.place << " with " << c.held.size() << " key(s) held";
        EXPECT_EQ(record.hasCommand, 0) << "held keys other than moves give nothing";
    }
    // The mouse: anchors overland (471, 276), dungeon (472, 274), town at
    // (10, 12) of layout 13 with scroll row 7: (471, 228).
    const struct MouseCase {
        Place place;
        int x, y;
        V cells;
    } mouseCases[] = {
        {OVERLAND, 510, 340, {kNone, kNone, kNone, kNone}},
        {OVERLAND_SITE, 700, 500, {2939, kNone, kNone, kNone}},
        {OVERLAND_SITE, 510, 340, {2940, kNone, kNone, kNone}},
        {UP_STAIRS, 700, 500, {kNone, 2935, kNone, kNone}},
        {UP_STAIRS, 510, 300, {kNone, 2937, kNone, kNone}},
        {DOWN_STAIRS, 510, 300, {kNone, kNone, 2936, kNone}},
        {DOWN_STAIRS, 510, 330, {kNone, kNone, 2938, kNone}},
        {TOWN, 700, 500, {kNone, kNone, kNone, kNone}},
        {TOWN, 510, 250, {kNone, kNone, kNone, 2946}},  // the upper box: leaving
        {TOWN_ENTRANCE, 700, 500, {kNone, kNone, kNone, 2936}},
        {TOWN_ENTRANCE, 510, 285, {kNone, kNone, kNone, 2938}},
    };
    SetMode(0);
    for (const MouseCase& c : mouseCases) {
        go(c.place);
        MouseAt(c.x, c.y);
        Idle();
        DecodeFieldMouse();
        EXPECT_EQ(shown(), c.cells) << "place " << c.place << " pointer " << c.x << "," << c.y;
    }
    DestroyTownView();
    DestroyDungeonView();
    DestroyOverlandView();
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

// A route may run into the neighbouring world through an open edge passage,
// and a second route then starts where the first ended, over there.
TEST_F(FieldInputTest, ASecondRouteStartsWhereTheFirstEndedAcrossAPassage) {
    CopyWorldMapToSlot(1);  // world 1: the same plain 40 x 40 map
    gWorldPlan.worlds[0].links[LINK_EAST] = WorldLink{};
    gWorldPlan.worlds[0].links[LINK_EAST].partner = 2;
    gWorldPlan.worlds[0].links[LINK_EAST].kind = 1;
    gWorldPlan.worlds[1].links[LINK_WEST] = WorldLink{};
    gWorldPlan.worlds[1].links[LINK_WEST].partner = 1;
    gWorldPlan.worlds[1].links[LINK_WEST].kind = 1;
    gFieldState.overlandX = 37;
    UpdateFieldViewOrigin();  // origin x 26: pointer column c is map x 26 + c
    auto pointAtCell = [&](int column, int row) {
        MouseAt(48 * (column - 1) + 20, 48 * row + 40);
        Idle();
    };
    pointAtCell(16, 6);
    ASSERT_EQ(MakeRouteToPointer(), 1);
    const RouteWaypoint* end = GetRouteWaypoint(0, GetRouteLength(0) - 1);
    EXPECT_EQ(end->x, 42);
    EXPECT_EQ(end->y, 20);
    pointAtCell(16, 9);
    ASSERT_EQ(MakeRouteToPointer(), 1);
    EXPECT_EQ(GetRouteLength(1), 3);
    EXPECT_EQ(GetRouteWaypoint(1, 2)->x, 42);
    EXPECT_EQ(GetRouteWaypoint(1, 2)->y, 23);
    gWorldPlan.worlds[0].links[LINK_EAST] = WorldLink{};
    gWorldPlan.worlds[1].links[LINK_WEST] = WorldLink{};
}

}  // namespace
