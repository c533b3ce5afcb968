// The field views: which pictures a cell of the overland map, a dungeon
// floor and a town shows, where the views put their origins and the party,
// how far the party lights a dungeon, the marker lists, and the field music.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <set>

#include "field/dungeon_view.h"
#include "field/field_markers.h"
#include "field/field_sounds.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/gate_opening.h"
#include "field/mini_map.h"
#include "field/overland_view.h"
#include "field/town_view.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gendata/image_catalogue.h"
#include "support/test_world.h"
#include "ui/menu_fixture.h"
#include "ui/message_window.h"
#include "ui/sound_effects.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_pictures.h"
#include "worldgen/town_tables.h"

namespace {

// P and S equal OverlandPaletteBase(0, 0) and OverlandSecondBase(0, 0) as the palette test below
// checks, so each expected picture in the table is one of these bases plus an offset.
constexpr int P = 53, S = 46233;  // day phase 0 bases
// Short name for "no picture" in the expectation tables.
constexpr int X = kNoViewCell;

TEST(OverlandView, EachTileRuleChoosesItsPictures) {
    // The first three fields are the cell as read from the map; the rest are the expected
    // pictures. The water flag is compared with animateBack, and every row that expects it has the
    // animated back P + 112.
    const struct {
        int tile, upper, overlay;
        int front, frontDepth, tile2, back;
        bool water;
    } cases[] = {
        {70, 0, 37, P + 127, 6000, P + 70, P + 112, true},       // water with a ford
        {70, 0, 38, P + 125, 6000, P + 70, P + 112, true},       // a bridge
        {70, 0, 30, X, 6000, P + 70, P + 112, true},             // open water
        {122, 124, 32, P + 124, 4999, P + 122, X, false},        // the patch over the party
        {129, 1140, 32, S + 140, 4999, P + 129, X, false},
        {124, 7, 32, X, 6000, P + 0, X, false},                  // patch ground, no upper tile
        {1140, 1140, 32, S + 140, 4999, P + 0, X, false},
        {126, 0, 32, X, 6000, P + 126, P + 0, false},
        {2500, 124, 32, X, 6000, X, X, false},                   // nothing at all
        {-3, 0, 32, X, 6000, X, X, false},
        {1131, 0, 32, S + 131, 6000, P + 0, X, false},           // a link cell
        {1152, 0, 32, S + 152, 6000, P + 0, X, false},
        {3021, 0, 32, P + 130, 6000, P + 21, P + 112, true},     // site blocks
        {4021, 0, 32, P + 131, 6000, P + 0, P + 112, true},
        {5007, 0, 32, P + 132, 6000, P + 7, P + 112, true},
        {6007, 0, 32, P + 133, 6000, P + 0, P + 112, true},
        {7007, 0, 32, P + 134, 6000, P + 7, P + 112, true},
        {40, 0, 32, X, 6000, P + 40, X, false},                  // plain tiles
        {1010, 124, 33, P + 124, 4999, S + 10, X, false},
    };
    // Each row is one rule. For example, tile 122 under upper 124 gets the front P + 124 at depth
    // 4999 and the tile P + 122, while upper 1140 takes its front from the second base, S + 140.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        const OverlandCellPictures p = OverlandCellImages(c.tile, c.upper, c.overlay, P, S);
        EXPECT_EQ(p.front, c.front);
        // A cell with no front picture has no depth to compare, so frontDepth is checked only when
        // a front exists.
        if (p.front != X) {
            EXPECT_EQ(p.frontDepth, c.frontDepth);
        }
        EXPECT_EQ(p.tile, c.tile2);
        EXPECT_EQ(p.back, c.back);
        EXPECT_EQ(p.animateBack, c.water);
    }
}

TEST(OverlandView, PalettesFollowTheDayPhaseAndTheSpecialWorld) {
    const int palettes[2][4] = {{53, 188, 323, 458}, {593, 728, 863, 998}};
    // Each day phase adds 135 to the palette base and 154 to the second base. The special world
    // carries on as if from phase 4: 458 + 135 = 593 and 46695 + 154 = 46849.
    const int seconds[2][4] = {{46233, 46387, 46541, 46695}, {46849, 47003, 47157, 47311}};
    for (int special = 0; special < 2; ++special)
        for (int phase = 0; phase < 4; ++phase) {
            EXPECT_EQ(OverlandPaletteBase(phase, special), palettes[special][phase]);
            EXPECT_EQ(OverlandSecondBase(phase, special), seconds[special][phase]);
        }
}

class FieldViewWorld : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Clears the whole game record before the world is built, so nothing an earlier test set
        // in it carries over.
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        // The 40-cell map size fixes the border that the open-sea test probes at -1 and 40.
        SetUpTestWorld({.name = "テスト王国", .towns = {"ミドルの町"}, .dungeons = {"風の塔"}, .dungeonFloors = {1},
                        .mapSize = 40});
        // Every cell becomes tile 40 with overlay 32, which the tile table maps to plain P + 40
        // with no front or back.
        for (WorldCell& c : gWorldMap.cells) c.tile = 40, c.overlay = 32;
        gFieldState = FieldState{};
        ResetParty();  // nobody to speak unless a test adds members
    }
    // Clears the markers, generated worlds and field state that tests build, so the next test
    // starts from SetUp alone.
    void TearDown() override {
        ClearAllFieldMarkers();
        FreeGeneratedWorlds();
        gFieldState = FieldState{};
        MenuTest::TearDown();
    }
    // A 9 x 9 floor of dungeon 0: floor cells of area 1 with object tile 2,
    // a wall of another area down column 6.
    void MakeFloor() {
        // The gate tests clear the floors before calling this, so the floor added here is always
        // floor 0.
        DungeonFloorData& f = GetDungeonBody(0)->floors.emplace_back();
        f.rec.width = f.rec.height = 9;
        f.rec.cellCount = 81;
        f.cells.assign(81, DungeonCell{});
        for (int i = 0; i < 81; ++i) {
            DungeonCell& c = f.cells[static_cast<size_t>(i)];
            c.code = DCELL_FLOOR;
            c.baseTile = c.objectTile = 2;
            // Cells are stored row by row, so i % 9 == 6 picks column x = 6 of every row; for
            // example, i = 15 is (6, 1).
            c.areaTag = c.secondTag = (i % 9 == 6) ? 2 : 1;
        }
    }
    // A non-zero overlay marks a cell the reveal has reached; the dungeon picture table draws
    // overlay 0 as "never seen".
    static int Seen(int x, int y) { return GetDungeonCellRecord(0, 0, x, y)->overlay != 0; }
};

TEST_F(FieldViewWorld, CellsBeyondAClosedBorderOrACornerShowOpenSea) {
    const struct {
        int x, y;
    } outside[] = {{-1, 5}, {40, 5}, {5, -1}, {5, 40}, {-1, -1}, {40, 40}, {-3, 45}};
    for (const auto& c : outside) {
        int tile = 0, upper = 0, overlay = 0;
        ReadOverlandViewCell(c.x, c.y, &tile, &upper, &overlay);
        EXPECT_EQ(tile, 104) << c.x << "," << c.y;
        EXPECT_EQ(upper, 0xFFFF);
        // Open sea is tile 104 with no upper tile (0xFFFF) and overlay 30, the same overlay the
        // tile table draws as open water.
        EXPECT_EQ(overlay, 30);
    }
    int tile = 0, upper = 0, overlay = 0;
    // The last cell inside the 40-cell map still reads back the fill from SetUp, so the border
    // starts exactly at 40.
    ReadOverlandViewCell(39, 39, &tile, &upper, &overlay);
    EXPECT_EQ(tile, 40);
    EXPECT_EQ(overlay, 32);
}

TEST_F(FieldViewWorld, OriginsFollowTheParty) {
    // The party's overland (20, 3) gives the origin (9, -3), its position minus (11, 6). Dungeon
    // (2, 30) gives (-4, 26), its position minus (6, 4). Neither origin is clamped at zero.
    gFieldState.overlandX = 20, gFieldState.overlandY = 3;
    gFieldState.dungeonX = 2, gFieldState.dungeonY = 30;
    TownRecord* town = GetTownRecord(0);
    const struct {
        int layout, x, y, sx, sy;
    } towns[] = {
        {13, 20, 31, 0, 20}, {13, 3, 2, 0, 0},   {22, 41, 21, 21, 10}, {22, 15, 9, 5, 4},
        {23, 41, 31, 21, 20}, {23, 0, 0, 0, 0},  {23, 20, 20, 10, 15},
    };
    // The rows fit scroll = party − (10, 5), clamped between 0 and a limit per layout. For
    // example, layout 22 at (15, 9) scrolls to (5, 4), but at (41, 21) it stops at (21, 10).
    // Layout 13 never scrolls sideways.
    for (const auto& t : towns) {
        town->layoutType = t.layout;
        gFieldState.townX = t.x, gFieldState.townY = t.y;
        // One call updates the overland, dungeon and town origins together; the checks after the
        // loop rely on the last call.
        UpdateFieldViewOrigin();
        EXPECT_EQ(gTownScrollX, t.sx) << t.layout << " " << t.x;
        EXPECT_EQ(gTownScrollY, t.sy) << t.layout << " " << t.y;
    }
    EXPECT_EQ(gOverlandOriginX, 9);
    EXPECT_EQ(gOverlandOriginY, -3);
    EXPECT_EQ(gDungeonOriginX, -4);
    EXPECT_EQ(gDungeonOriginY, 26);
}

TEST(TownView, AnchorsAndSlotsSitWhereThePicturesExpectThem) {
    const struct {
        int x, y, ax, ay;
    } anchors[] = {{3, 2, 135, 84}, {20, 20, 471, 228}};
    for (const auto& a : anchors) {
        int sx = 0, sy = 0, ax = 0, ay = 0;
        // In the origin test, layout 23 leaves the party at (3, 2) unscrolled but scrolls (20, 20)
        // to (10, 15). The two anchors differ by (336, 144) pixels.
        TownScrollPixels(23, a.x, a.y, &sx, &sy);
        TownPartyAnchor(a.x, a.y, sx, sy, &ax, &ay);
        EXPECT_EQ(ax, a.ax);
        EXPECT_EQ(ay, a.ay);
    }
    // The six slots of layout 13 lie in three rows 432 pixels apart, and the middle row sits 48
    // pixels further out on each side.
    const int slots[6][2] = {{200, 224}, {536, 224}, {152, 656}, {584, 656}, {200, 1088}, {536, 1088}};
    for (int s = 0; s < 6; ++s) {
        int x = 0, y = 0;
        TownSlotPosition(13, s, &x, &y);
        EXPECT_EQ(x, slots[s][0]);
        EXPECT_EQ(y, slots[s][1]);
    }
}

TEST(TownPictures, BackgroundsFollowLayoutVariantNightAndRuin) {
    const struct {
        int layout, variant, night, changed, cell;
    } cases[] = {
        {13, 0, 0, 0, 2588},  {13, 11, 1, 0, 2657}, {13, 4, 0, 1, 48349}, {13, 5, 1, 1, 48417},
        {13, 6, 0, 1, 2624},  {22, 1, 0, 0, 48311}, {22, 4, 1, 0, 48402}, {22, 4, 1, 1, 48402},
        {22, 10, 0, 0, 2648}, {23, 5, 0, 0, 48329}, {23, 8, 1, 0, 48394}, {23, 7, 0, 1, 48364},
        {23, 8, 1, 1, 48435}, {23, 10, 1, 0, 48408}, {23, 12, 0, 0, kTownNoPicture}, {14, 0, 0, 0, kTownNoPicture},
    };
    // Layout 22, variant 4 at night gives 48402 whether or not the town has changed. Layout 14 is
    // outside the three layouts the next test walks and has no picture, and neither does variant
    // 12 of layout 23.
    for (const auto& c : cases)
        EXPECT_EQ(TownBackgroundCell(c.layout, c.variant, c.night, c.changed), c.cell)
            << c.layout << " " << c.variant << " " << c.night << " " << c.changed;
    EXPECT_EQ(TownBuildingCell(0, 0, 0), 2658);
    EXPECT_EQ(TownBuildingCell(8, 1, 0), 2658 + 48 + 3);
    EXPECT_EQ(TownBuildingCell(10, 0, 0), 2714);
    EXPECT_EQ(TownBuildingCell(14, 0, 0), 48205);
    EXPECT_EQ(TownDoorCell(13, 0, 0), 48203);
    // Door pictures depend on the state too: picture 0 has none once changed, while picture 31 has
    // one.
    EXPECT_EQ(TownDoorCell(9, 0, 0), kTownNoPicture);
    EXPECT_EQ(TownDoorCell(31, 0, 1), 48231);
    EXPECT_EQ(TownDoorCell(43, 1, 1), 48297);
    EXPECT_EQ(TownDoorCell(0, 0, 1), kTownNoPicture);
}

// Every picture the town tables name is a building, a door or a ground
// piece of the generated picture set, and every door stands on its
// building's picture.
TEST(TownPictures, TheTablesNameCellsOfTheirKindInThePictureSet) {
    const ImageCatalogue cat = BuildImageCatalogue();
    // The catalogue holds a role for each generated cell, indexed by the cell number the tables
    // return.
    auto role = [&](int cell) { return cat.roles[static_cast<size_t>(cell)]; };
    for (int layout : {13, 22, 23})
        for (int variant = 0; variant < kTownVariantCount; ++variant)
            for (int n = 0; n < 4; ++n) {
                // Bit 0 of n is night and bit 1 is changed, so n = 2 checks the changed day
                // picture.
                const int base = TownBackgroundCell(layout, variant, n & 1, n >> 1);
                // A background is made of pieces stored at descending cells: base, base − 1, and
                // so on. The frames test reads them the same way.
                for (int p = 0; p < TownBackgroundPieceCount(layout); ++p)
                    EXPECT_EQ(role(base - p), CellRole::TownBackground) << layout << " " << variant << " " << p;
            }
    for (int id = 0; id < kTownPictureCount; ++id)
        for (int n = 0; n < 4; ++n) {
            const int night = n & 1, changed = n >> 1;
            const int building = TownBuildingCell(id, night, changed);
            EXPECT_EQ(role(building), CellRole::Building) << id << " " << n;
            const int door = TownDoorCell(id, night, changed);
            if (door != kTownNoPicture) {
                EXPECT_EQ(role(door), CellRole::Door) << id << " " << n;
            }
            int dx = 0, dy = 0;
            TownDoorOffset(id, &dx, &dy);
            // Pictures 9 to 12 must report no door place at all.
            if (id >= 9 && id <= 12) {
                EXPECT_EQ(dx, kTownNoDoorOffset) << "fillers have no door";
            }
            // A picture with no door place may not have a door picture; the bounds checks below
            // need a place, so they are skipped.
            if (dx == kTownNoDoorOffset) {
                EXPECT_EQ(door, kTownNoPicture) << "a door picture needs a place " << id << " " << n;
                continue;
            }
            // The 48 × 96 door must fit inside its building's picture. With picture 13's offset
            // (192, 96) below, the building needs to be at least 240 wide and 192 tall.
            const ImageCell& b = cat.cells[static_cast<size_t>(building)];
            EXPECT_GE(dx, 0) << id;
            EXPECT_LE(dx + 48, b.right - b.left) << id;
            EXPECT_LE(dy + 96, b.bottom - b.top) << id;
        }
    int dx = 0, dy = 0;
    TownDoorOffset(13, &dx, &dy);
    EXPECT_EQ(dx, 192);
    EXPECT_EQ(dy, 96);
}

TEST(DungeonView, EachShownOverlayChoosesItsPictures) {
    // B1, 1214, 1295 and 1376 are the tile bases of kinds 0 to 3, 81 apart. B2 and B3 are kind 0's
    // unlit and lit tops, and O is the base for overlays of 1000 and up.
    const int B1 = 1133, B2 = 47569, B3 = 47731, O = 47465;
    // The table rows show the cases. Overlay 0 is covered by B1 at depth 4999. Overlay 20 picks
    // its top by light. A closed gate (62) loses its top when lit, and an open gate (71) draws
    // both a ground and a lit top. Caves (kinds 2 and 3) have no top and flag water. Overlay 500
    // gives kDungeonNoChange.
    const struct {
        int kind, t, o, lit;
        int ground, groundDepth, tile, top;
        bool water;
    } cases[] = {
        {0, 5, 0, 1, B1, 4999, -1, -1, false},                  // never seen: covered
        {0, 5, 1, 1, -1, 6000, B1 + 5, B2 + 5, false},          // rock tops are never lit
        {0, 5, 20, 1, -1, 6000, B1 + 5, B3 + 5, false},
        {0, 5, 20, 0, -1, 6000, B1 + 5, B2 + 5, false},
        {1, 5, 20, 1, -1, 6000, 1214 + 5, 47812 + 5, false},
        {0, 5, 51, 0, B1 + 51, 6000, B1 + 5, B2 + 5, false},    // stairs on the ground layer
        {0, 1, 62, 1, B1 + 62, 6000, B1 + 1, -1, false},        // a lit closed gate has no top
        {0, 1, 62, 0, B1 + 62, 6000, B1 + 1, B2 + 1, false},
        {0, 71, 71, 1, B1 + 71, 6000, B1 + 71, B3 + 71, false}, // an open gate has
        {0, 0, 1003, 1, -1, 6000, O + 3, 47945 + 3, false},
        {0, 0, 1003, 0, -1, 6000, O + 3, 47893 + 3, false},
        {2, 5, 20, 1, -1, 6000, 1295 + 5, -1, true},            // caves: no top, water
        {3, 5, 62, 1, -1, 6000, 1376 + 62, -1, true},
        {2, 71, 62, 1, -1, 6000, 1295 + 71, -1, true},
        {0, 5, 500, 1, kDungeonNoChange, 6000, kDungeonNoChange, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.t << " " << c.o << " " << c.lit);
        const DungeonCellPictures p = DungeonCellImages(c.kind, c.t, c.o, c.lit);
        EXPECT_EQ(p.ground, c.ground);
        // Depth is only compared when there is a ground picture.
        if (p.ground >= 0) {
            EXPECT_EQ(p.groundDepth, c.groundDepth);
        }
        EXPECT_EQ(p.tile, c.tile);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.water, c.water);
    }
}

TEST_F(FieldViewWorld, ThePartyLightsItsAreaAndFarSightReachesFurther) {
    MakeFloor();
    // Radius 1 around (4, 4) lights the 3 × 3 block from (3, 3) to (5, 5), so exactly nine cells.
    RevealAroundParty(0, 0, 4, 4, 1);
    std::set<std::pair<int, int>> seen;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (Seen(x, y)) seen.insert({x, y});
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_TRUE(seen.count({3, 3}) && seen.count({5, 5}));
    // From (5, 4), radius 1 reaches column 6, but that column's area tag is 2 against the party's
    // 1.
    RevealAroundParty(0, 0, 5, 4, 1);
    EXPECT_FALSE(Seen(6, 4)) << "another area stays unseen";
    // A cell without a second tag is lit whatever its area.
    GetDungeonCellRecord(0, 0, 6, 3)->secondTag = 0;
    RevealAroundParty(0, 0, 5, 4, 1);
    EXPECT_TRUE(Seen(6, 3));
    // Radius 2 reaches the diagonal (2, 2) and (4, 6), so the lit region is a square. (1, 4) is
    // three columns away and stays dark.
    RevealAroundParty(0, 0, 4, 4, 2);
    EXPECT_TRUE(Seen(2, 2));
    EXPECT_TRUE(Seen(4, 6));
    EXPECT_FALSE(Seen(1, 4));
    // This has no expectation; the call only has to run without reading or writing cells outside
    // the 9 × 9 floor.
    RevealAroundParty(0, 0, -5, 40, 2);  // off the floor: nothing, no access outside

    // SetUp leaves the party empty, which gives radius 1; one member of kinGroup 2 raises it to 2.
    EXPECT_EQ(DungeonRevealRadius(), 1);
    AllocRoster();
    ResetParty();
    GetRosterEntry(0)->state = ROSTER_ACTIVE;
    AddPartyMember(0, 0);
    GetRosterChara(0)->templ.kinGroup = 2;
    EXPECT_EQ(DungeonRevealRadius(), 2);
    ResetParty();
    FreeRoster();
}

TEST_F(FieldViewWorld, MarkersKeepOnePerKeyAndStandInFrontOfOrBehindTheParty) {
    CharaRecord a{}, b{};
    // The return value is the key's 1-based place in the list, not a count. Re-adding key 7
    // returns its old place 1 and keeps x at 10.
    EXPECT_EQ(AddFieldMarker(7, 10, 10, 3, &a), 1);
    EXPECT_EQ(AddFieldMarker(8, 11, 10, 3, &a), 2);
    EXPECT_EQ(AddFieldMarker(7, 12, 12, 0, &b), 1) << "the same key only changes the character";
    ASSERT_EQ(FieldMarkerCount(MARKER_LIST_FIELD), 2);
    EXPECT_EQ(FindFieldMarker(MARKER_LIST_FIELD, 7)->chara, &b);
    EXPECT_EQ(FindFieldMarker(MARKER_LIST_FIELD, 7)->x, 10);
    // Removing a key that is not in the list changes nothing; only key 7's removal drops the count
    // to 1.
    RemoveFieldMarker(99);
    RemoveFieldMarker(7);
    EXPECT_EQ(FieldMarkerCount(MARKER_LIST_FIELD), 1);
    // Each list keeps its own keys: key 7 takes place 1 in the script list independently of the
    // field list.
    EXPECT_EQ(AddScriptMarker(7, 1, 1, 0, &a, 1), 1);
    EXPECT_EQ(AddGiftMarker(1, 1, 1, 0, &a), 1);
    EXPECT_EQ(AddGiftMarker(2, 1, 1, 0, &a), 2);
    ClearGiftMarkers();
    EXPECT_EQ(FieldMarkerCount(MARKER_LIST_GIFT), 0);
    RemoveFieldMarkerB(7);
    EXPECT_EQ(FieldMarkerCount(MARKER_LIST_SCRIPT), 0);

    gFieldState.fieldKind = FIELD_OVERLAND;
    gFieldState.overlandX = 20, gFieldState.overlandY = 20;
    UpdateFieldViewOrigin();
    // With the party on row 20, the row below gets depth 5000, while the party's row and the row
    // above get 5002.
    EXPECT_EQ(FieldMarkerDepth(21), 5000);
    EXPECT_EQ(FieldMarkerDepth(20), 5002);
    EXPECT_EQ(FieldMarkerDepth(19), 5002);
    int sx = 0, sy = 0;
    ASSERT_EQ(FieldMarkerScreenPosition(20, 20, 1, &sx, &sy), 1);
    EXPECT_EQ(sx, kOverlandPartyX);
    EXPECT_EQ(sy, kOverlandPartyY) << "a medium figure on the party's cell stands where the party does";
    // The origin is (9, 14). Column 9 is the first one shown, while x 8 and row 27 (view row 13)
    // both report 0.
    EXPECT_EQ(FieldMarkerScreenPosition(9, 20, 0, &sx, &sy), 1);
    EXPECT_EQ(FieldMarkerScreenPosition(8, 20, 0, &sx, &sy), 0);
    EXPECT_EQ(FieldMarkerScreenPosition(20, 27, 0, &sx, &sy), 0);
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonX = 10, gFieldState.dungeonY = 10;
    UpdateFieldViewOrigin();
    EXPECT_EQ(FieldMarkerDepth(11), 5000);
    ASSERT_EQ(FieldMarkerScreenPosition(10, 10, 0, &sx, &sy), 1);
    // The party at (10, 10) puts the dungeon origin at (4, 6). Column 17 is view column 13 and
    // reports 0 below.
    EXPECT_EQ(sx, -8 + 480 + 17);
    EXPECT_EQ(sy, -40 + 320 + 24);
    EXPECT_EQ(FieldMarkerScreenPosition(17, 10, 0, &sx, &sy), 0);
}

TEST_F(FieldViewWorld, MiniMapDotsFollowTerrainAndSites) {
    const struct {
        int terrain, tile, cell;
    } cases[] = {
        {36, 0, 48}, {35, 0, 47}, {34, 0, 46}, {33, 0, 45}, {32, 0, 44}, {31, 0, 43}, {70, 0, 43},
        {30, 0, 42}, {3, 7, 45},  {3, 1010, 45}, {3, 124, 46}, {3, 1140, 46}, {3, 70, 42},
    };
    for (const auto& c : cases) {
        gWorldMap.Cell(5, 5).terrain = c.terrain;
        gWorldMap.Cell(5, 5).tile = c.tile;
        EXPECT_EQ(MiniMapDotCell(5, 5), c.cell) << c.terrain << " " << c.tile;
    }
    // A town block: visited, hidden under forest, plain; only its top-left
    // cell finds the town.
    TownRecord* town = GetTownRecord(0);
    town->x = 8, town->y = 9;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) gWorldMap.Cell(8 + dx, 9 + dy).terrain = 39;
    // Terrain 39 alone gives 44. Hidden under terrain 33 the town shows 45 (33 + 12), and with
    // campWord set it shows 49. Only the block's top-left cell at (8, 9) looks the town up.
    EXPECT_EQ(MiniMapDotCell(8, 9), 44);
    town->hidden = 1;
    town->hiddenTerrain[0] = 33;
    EXPECT_EQ(MiniMapDotCell(8, 9), 45);
    town->campWord = 1;
    EXPECT_EQ(MiniMapDotCell(8, 9), 49);
    EXPECT_EQ(MiniMapDotCell(9, 10), 44);
    // A cell off the map gives 42, the same dot as terrain 30.
    EXPECT_EQ(MiniMapDotCell(-1, 3), 42);
    DungeonRecord* dungeon = GetDungeonRecord(0);
    dungeon->x = 20, dungeon->y = 20;
    // With inTownDungeon 0, dungeon 0 is skipped and the cell keeps terrain 41's dot; with -1 the
    // dungeon is found and shows 50.
    gWorldPlan.inTownDungeon = 0;
    gWorldMap.Cell(20, 20).terrain = 41;
    dungeon->campWord = 1;
    EXPECT_EQ(MiniMapDotCell(20, 20), 44) << "the in-town dungeon is not looked for";
    gWorldPlan.inTownDungeon = -1;
    gWorldMap.Cell(20, 20).terrain = 41;
    dungeon->campWord = 1;
    EXPECT_EQ(MiniMapDotCell(20, 20), 50);
}

// A sealed gate east of the party: a labyrinth opens it before its
// animation, a cave after it; either way with its own sound, and the pocket
// behind the gate joins the party's area.
TEST_F(FieldViewWorld, GatesOpenBeforeTheAnimationExceptInCaves) {
    for (int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        // Clearing first makes the floor that MakeFloor adds floor 0 again for each kind.
        GetDungeonBody(0)->floors.clear();
        MakeFloor();
        GetDungeonRecord(0)->kind = kind;
        GetDungeonRecord(0)->entranceKind = kind;
        // The gate goes into column 6, the wall of area 2, with the party at (5, 4) in area 1 next
        // to it.
        SetDungeonCellAndRetile(0, 0, 6, 4, DCELL_SEALED_GATE, 1);
        DungeonFloor* floor = GetDungeonFloor(0, 0);
        floor->gates[0].chestX = 7;
        floor->gates[0].chestY = 4;
        gFieldState.fieldKind = FIELD_DUNGEON;
        gFieldState.dungeonIndex = 0;
        gFieldState.dungeonX = 5, gFieldState.dungeonY = 4;
        UpdateFieldViewOrigin();
        // Drains sounds from setup so that only the gate's own sound is compared.
        TakeSounds();
        GateOpenRequest request{kind, 6, 4, STEP_EAST, 0};
        StartGateOpening(&request);
        // After 3 frames the labyrinth gate is already open while the cave gate is still closed;
        // they play sounds 82 and 83 respectively.
        Frames(3);
        EXPECT_EQ(GetDungeonCell(0, 0, 6, 4), kind == 0 ? DCELL_OPEN_GATE : DCELL_CLOSED_GATE);
        EXPECT_EQ(TakeSounds(), std::vector<int>{kind == 0 ? 82 : 83});
        Frames(40);
        EXPECT_EQ(request.done, 1);
        EXPECT_EQ(GetDungeonCell(0, 0, 6, 4), DCELL_OPEN_GATE);
        // Once opening finishes, the pocket cell (7, 4) behind the gate carries the gate's area
        // tag.
        EXPECT_EQ(GetDungeonCellRecord(0, 0, 7, 4)->areaTag, GetDungeonCellRecord(0, 0, 6, 4)->areaTag);
    }
}

// The comment on an opened gate comes from any able member, even one who
// does not talk (who babbles then): the wall form elsewhere, the road form in
// a cave. A party that cannot speak at all says nothing.
TEST_F(FieldViewWorld, AnyAbleMemberCommentsOnTheOpenedGate) {
    AllocRoster();
    ResetParty();
    GetRosterEntry(0)->state = ROSTER_ACTIVE;
    AddPartyMember(0, 0);
    CharaRecord* member = GetRosterChara(0);
    // Only the conditions and speech kind change between cases; the hit points stay at 10
    // throughout.
    member->curStats[STAT_HP] = 10;
    const struct {
        int kind;
        uint16_t conditions;
        bool speaks;
        const char* line;  // empty: nobody speaks; null: babble
    } cases[] = {
        {0, COND_STONE, false, ""},  // first: the text sprite still holds nothing
        {0, 0, false, nullptr},
        {0, 0, true, "壁が崩れ落ちた"},
        {2, 0, true, "道が現れた"},
    };
    gGame.inputMode = 1;  // Enter confirms a line
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        member->conditions = c.conditions;
        member->templ.speechKind = c.speaks ? SPEECH_SPEAKS : 0;
        GetDungeonBody(0)->floors.clear();
        MakeFloor();
        GetDungeonRecord(0)->kind = c.kind;
        GetDungeonRecord(0)->entranceKind = c.kind;
        SetDungeonCellAndRetile(0, 0, 6, 4, DCELL_SEALED_GATE, 1);
        gFieldState.fieldKind = FIELD_DUNGEON;
        gFieldState.dungeonIndex = 0;
        gFieldState.dungeonX = 5, gFieldState.dungeonY = 4;
        UpdateFieldViewOrigin();
        GateOpenRequest request{c.kind, 6, 4, STEP_EAST, 0};
        StartGateOpening(&request);
        std::string said;
        // Records the last non-empty line shown. After 40 frames it presses Enter each round to
        // confirm lines, and stops after 200 steps or when the opening is done.
        for (int i = 0; i < 200 && !request.done; ++i) {
            const std::string text = Text(GetMessageTextSprite());
            if (!text.empty()) said = text;
            if (i > 40) {
                Release({kVkEnter});
                RunTaskRound();
            } else {
                Frame();
            }
        }
        EXPECT_EQ(request.done, 1);
        // A null line means babble: something is said, but not the wall line.
        if (!c.line) {
            EXPECT_FALSE(said.empty());
            EXPECT_EQ(said.find("壁"), std::string::npos) << said;
        } else if (*c.line) {
            EXPECT_NE(said.find(c.line), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
    ResetParty();
    FreeRoster();
}

TEST(FieldMusic, EachPlaceHasItsPiece) {
    const struct {
        int kind, choice, dungeon, world, music;
    } cases[] = {
        {FIELD_OVERLAND, 0, 0, 0, 2}, {FIELD_OVERLAND, 1, 0, 1, 3}, {FIELD_OVERLAND, 2, 0, 2, 4},
        {FIELD_OVERLAND, 7, 0, 3, 4}, {FIELD_OVERLAND, 1, 0, 10, 2}, {FIELD_DUNGEON, 1, 0, 0, 14},
        {FIELD_DUNGEON, 1, 3, 0, 14}, {FIELD_DUNGEON, 1, 4, 0, 15},  {FIELD_DUNGEON, 1, 4, 10, 14},
        {FIELD_DUNGEON, 1, 255, 0, 14}, {FIELD_TOWN, 1, 4, 0, 8},
    };
    // World 10 gives the default pieces in both the overland (2) and the dungeon (14). Only
    // dungeon 4 changes the dungeon piece, to 15, and towns give 8.
    for (const auto& c : cases)
        EXPECT_EQ(FieldMusicId(c.kind, c.choice, c.dungeon, c.world), c.music) << c.kind << " " << c.choice;
}

TEST(FixedSounds, AnUnarmedUnitAndTheElementsHaveTheirEffects) {
    CharaRecord unarmed{};
    // Every equipment slot is -1, so the unit has no weapon.
    for (LeI32& slot : unarmed.equip) slot = -1;
    // The unarmed sound is 19 whether or not the hit is blocked, and also for a null character.
    // There is no second weapon sound or shot sound (-1).
    EXPECT_EQ(WeaponSeId(&unarmed, 1), 19) << "SE01 even when blocked";
    EXPECT_EQ(WeaponSeId(&unarmed, 0), 19);
    EXPECT_EQ(WeaponSeAltId(&unarmed, 1), -1);
    EXPECT_EQ(ShotSeId(&unarmed), -1);
    EXPECT_EQ(WeaponSeId(nullptr, 0), 19);
    // Elements 0, 1 and 4 map to 44, 45 and 46, while 2 and 60 come back unchanged.
    const int elements[][2] = {{0, 44}, {1, 45}, {4, 46}, {2, 2}, {60, 60}};
    for (const auto& e : elements) EXPECT_EQ(ElementSeId(e[0]), e[1]);
}

}  // namespace
