/*
 * Checks the world map's saved record layout, how cells are tiled from their 3×3 neighbourhoods,
 * how gates and hidden towns are drawn, and how the live map is copied into and out of per-world
 * slots. PlainMap and Neighbours set up the inputs: PlainMap rebuilds the shared test world with
 * every cell plain, and Neighbours fills a neighbourhood grid indexed [row][column]. The tiling
 * tests call FourSideTile and ChooseWorldTileFromNeighbours directly, while the later tests go
 * through the global gWorldMap and TileWorldMap.
 */
#include "worldgen/world_map.h"

#include <gtest/gtest.h>

#include <set>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "support/layout_check.h"
#include "support/test_world.h"
#include "worldgen/place_records.h"

namespace {

// A 20-cell plain map for world 0 with the given cells changed.
void PlainMap(int size = 20) {
    // The test world is rebuilt first, so each test starts from a fresh map of `size`×`size` cells
    // before every terrain is overwritten with plain.
    SetUpTestWorld({.mapSize = size});
    for (WorldCell& c : gWorldMap.cells) c.terrain = TERRAIN_PLAIN;
}

// Row 0 is the top row and column 0 the left, so [0][1] is the cell above the centre and [1][0]
// the cell to its left.
void Neighbours(Neighbourhood& n, int centre, int fill) {
    for (auto& row : n)
        for (int& v : row) v = fill;
    n[1][1] = centre;
}

TEST(WorldMapRecord, FieldsLieAtTheirSavedOffsets) {
    // Each entry pairs a byte offset and width in the saved record with the value expected there
    // and a reader for it; mapName's first two bytes are combined low byte first.
    ExpectLayout<WorldMapRecord>({
        {4, 4, 0x8183, [](const WorldMapRecord& r) { return static_cast<uint32_t>(static_cast<uint8_t>(r.mapName[0])) | static_cast<uint32_t>(static_cast<uint8_t>(r.mapName[1])) << 8; }},
        {46, 4, 60, [](const WorldMapRecord& r) { return static_cast<uint32_t>(r.width); }},
        {54, 4, 3600, [](const WorldMapRecord& r) { return static_cast<uint32_t>(r.cellCount); }},
        {62, 4, 34, [](const WorldMapRecord& r) { return static_cast<uint32_t>(r.shownCodes[1]); }},
        {708, 4, 6, [](const WorldMapRecord& r) { return static_cast<uint32_t>(r.regionWidth); }},
        {720, 4, 1008, [](const WorldMapRecord& r) { return static_cast<uint32_t>(r.regionBytes); }},
    });
}

TEST(WorldTiling, FourSideTileFollowsItsTable) {
    struct Case {
        bool t, r, b, l;
        int offset;
    };
    // The offset is 4 × vertical + horizontal, where vertical counts none, bottom, both, top as 0
    // to 3 and horizontal counts none, right, both, left as 0 to 3. For example, top, right and
    // left give 4 × 3 + 2 = 14.
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {0, 1, 0, 1, 2}, {0, 0, 0, 1, 3}, {0, 0, 1, 0, 4}, {0, 1, 1, 0, 5},
        {0, 1, 1, 1, 6}, {0, 0, 1, 1, 7}, {1, 0, 1, 0, 8}, {1, 1, 1, 0, 9}, {1, 1, 1, 1, 10}, {1, 0, 1, 1, 11},
        {1, 0, 0, 0, 12}, {1, 1, 0, 0, 13}, {1, 1, 0, 1, 14}, {1, 0, 0, 1, 15},
    };
    for (const Case& c : cases) {
        Neighbourhood n;
        Neighbours(n, 33, 30);
        if (c.t) n[0][1] = 33;
        if (c.r) n[1][2] = 33;
        if (c.b) n[2][1] = 33;
        if (c.l) n[1][0] = 33;
        n[0][0] = n[2][2] = 33;  // corners never count
        // The third argument is the base tile, so each case expects 100 plus its offset.
        EXPECT_EQ(FourSideTile(n, 33, 100), 100 + c.offset) << c.t << c.r << c.b << c.l;
    }
}

// Every one of the 256 neighbourhoods lands on one of the 47 sea tiles: an
// edge counts when it is sea, a corner only with both edges beside it.
TEST(WorldTiling, TheSeaSetCoversEveryNeighbourhoodOnce) {
    std::set<int> offsets;
    for (int bits = 0; bits < 256; ++bits) {
        Neighbourhood n;
        // Bit i of `bits` sets the i-th of these positions, read row by row with the centre
        // skipped: bit 0 is top-left, bit 6 is bottom.
        const int cells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
        Neighbours(n, TERRAIN_SEA, TERRAIN_PLAIN);
        for (int i = 0; i < 8; ++i)
            if (bits & (1 << i)) n[cells[i][0]][cells[i][1]] = TERRAIN_SEA;
        const int tile = ChooseWorldTileFromNeighbours(n, 65);
        // 65 to 111 inclusive is exactly 47 tiles, the size of the set checked below.
        ASSERT_GE(tile, 65);
        ASSERT_LE(tile, 111);
        // A corner without both of its edges changes nothing.
        Neighbourhood stripped = {};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) stripped[r][c] = n[r][c];
        // Each corner keeps its sea only when both edges beside it are sea; otherwise it is turned
        // plain, and the tile must not change.
        const bool up = n[0][1] == 30, left = n[1][0] == 30, right = n[1][2] == 30, down = n[2][1] == 30;
        if (!(up && left)) stripped[0][0] = TERRAIN_PLAIN;
        if (!(up && right)) stripped[0][2] = TERRAIN_PLAIN;
        if (!(down && left)) stripped[2][0] = TERRAIN_PLAIN;
        if (!(down && right)) stripped[2][2] = TERRAIN_PLAIN;
        EXPECT_EQ(ChooseWorldTileFromNeighbours(stripped, 65), tile);
        offsets.insert(tile - 65);
    }
    // All 47 offsets are reached, so no tile of the set goes unused.
    EXPECT_EQ(offsets.size(), 47u);
    Neighbourhood n;
    Neighbours(n, TERRAIN_SEA, TERRAIN_SEA);
    EXPECT_EQ(ChooseWorldTileFromNeighbours(n, 65), 104);  // sea all around
    Neighbours(n, TERRAIN_SEA, TERRAIN_PLAIN);
    EXPECT_EQ(ChooseWorldTileFromNeighbours(n, 65), 81);   // a lone sea cell
}

TEST(WorldTiling, GatesStandWithTheirSides) {
    PlainMap();
    // The top row and the left column are sea, so both gates below stand in sea with land beside
    // them.
    for (int x = 0; x < 20; ++x) gWorldMap.SetTerrain(x, 0, TERRAIN_SEA);
    for (int y = 0; y < 20; ++y) gWorldMap.SetTerrain(0, y, TERRAIN_SEA);
    gWorldMap.SetTerrain(8, 0, TERRAIN_GATE_NS);
    gWorldMap.SetTerrain(0, 9, TERRAIN_GATE_WE);
    // Tiling turns the cells beside each gate into its side terrains: (7,0) and (9,0) for the
    // north–south gate at (8,0), and (0,8) for the west–east gate at (0,9). Each side cell gets a
    // sea-set tile raised by 5000 (left), 7000 (right) or 3000 (top).
    TileWorldMap();
    EXPECT_EQ(gWorldMap.Cell(8, 0).tile, 6132);
    EXPECT_EQ(gWorldMap.Terrain(7, 0), TERRAIN_GATE_NS_LEFT);
    EXPECT_EQ(gWorldMap.Cell(7, 0).overlay, TERRAIN_GATE_NS_LEFT);
    EXPECT_GE(gWorldMap.Cell(7, 0).tile, 5000 + 65);
    EXPECT_LT(gWorldMap.Cell(7, 0).tile, 5000 + 112);
    EXPECT_GE(gWorldMap.Cell(9, 0).tile, 7000 + 65);
    EXPECT_EQ(gWorldMap.Terrain(9, 0), TERRAIN_GATE_NS_RIGHT);
    EXPECT_EQ(gWorldMap.Cell(0, 9).tile, 4130);
    EXPECT_EQ(gWorldMap.Terrain(0, 8), TERRAIN_GATE_WE_TOP);
    EXPECT_GE(gWorldMap.Cell(0, 8).tile, 3000 + 65);
    // Re-tiling around a gate leaves its sides' raised tiles alone.
    const int side = gWorldMap.Cell(7, 0).tile;
    // (7,1) lies just below the left side, so its retile reaches (7,0).
    SetWorldOverlayAndRetile(7, 1, TERRAIN_OPENED);
    EXPECT_EQ(gWorldMap.Cell(7, 0).tile, side);
}

TEST(WorldTiling, AHiddenTownIsDrawnAsTheGroundItHidesUnder) {
    PlainMap();
    gWorldPlan.worlds[0].townCount = 1;
    // Place records are allocated after townCount is set, so towns[0] exists for FillTownRecord.
    AllocatePlaceRecords();
    for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 10; ++x) gWorldMap.SetTerrain(x, y, TERRAIN_FOREST);
    // The town's 2×2 block from (6,6) to (7,7) sits inside the forest block, which is the case the
    // assertion expects to leave the town hidden.
    FillTownRecord(0, 1, 0, kNoPartner, 6, 6, TERRAIN_FOREST, TERRAIN_TOWN);
    ASSERT_EQ(gWorld.towns[0].hidden, 1);
    EXPECT_EQ(gWorldMap.Terrain(7, 7), TERRAIN_TOWN_BLOCK + 2);
    TileWorldMap();
    for (int y = 6; y < 8; ++y)
        for (int x = 6; x < 8; ++x) {
            const int t = gWorldMap.Cell(x, y).tile;
            EXPECT_TRUE(IsWorldTile1to16(t)) << x << "," << y << " tile " << t;  // forest
        }
    // Once the town is shown, the same cells take town tiles on the next tiling.
    gWorld.towns[0].hidden = 0;
    TileWorldMap();
    EXPECT_EQ(gWorldMap.Cell(6, 6).tile, 1104);
    EXPECT_EQ(gWorldMap.Cell(7, 7).tile, 1107);
}

TEST(WorldMap, ReadsOffTheMapAsSeaAndCopiesOwnTheirArrays) {
    PlainMap();
    // Reads outside the 20×20 map answer sea, and the region lookups answer -1 or a fixed view
    // type instead of reading out of bounds.
    EXPECT_EQ(ReadWorldTerrainSafe(-1, 0), TERRAIN_SEA);
    EXPECT_EQ(GetWorldTerrain(20, 5), TERRAIN_SEA);
    EXPECT_FALSE(IsWorldPlain(0, 20));
    EXPECT_EQ(RegionIndexAt(15, 12), 3);
    EXPECT_EQ(RegionIndexAt(20, 0), -1);
    EXPECT_EQ(RegionTypeForView(-1, 0), 5);
    EXPECT_EQ(GetWorldRegionCount(), 4);

    CopyWorldMapToSlot(2);
    // The live map changes after the copy, so the slot must still hold plain: the slot keeps its
    // own cells.
    gWorldMap.SetTerrain(3, 3, TERRAIN_DESERT);
    EXPECT_EQ(WorldMapSlot(2).Terrain(3, 3), TERRAIN_PLAIN);
    EXPECT_EQ(WorldMapSlotRecord(2).width, 20);
    EXPECT_EQ(RegionIndexInWorld(2, 15, 12), 3);
    // The stored record is the game record's bytes.
    EXPECT_EQ(gGame.worldMapSlots[2][46], 20);
    CopyWorldMapFromSlot(2);
    EXPECT_EQ(gWorldMap.Terrain(3, 3), TERRAIN_PLAIN);
    // A slot that was never filled has no cells, and freeing the generated worlds empties filled
    // slots too.
    EXPECT_EQ(WorldMapSlot(7).cells.size(), 0u);
    FreeGeneratedWorlds();
    EXPECT_TRUE(WorldMapSlot(2).cells.empty());
}

}  // namespace
