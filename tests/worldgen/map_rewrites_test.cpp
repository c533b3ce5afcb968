#include "worldgen/map_rewrites.h"

#include <gtest/gtest.h>

#include <vector>

#include "field/field_state.h"
#include "support/test_world.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kSize = 20;
constexpr int kSeaTile = 80;
constexpr int kGroundTile = 7;

// Two worlds of 20 x 20 plain cells (tile 7) with a row of sea (tile 80) along
// their top: world 0 is played (towns 0 and 1), world 1 is stored (town 2).
class MapRewrites : public ::testing::Test {
protected:
    void SetUp() override {
        FreeGeneratedWorlds();
        gWorldPlan = WorldPlan{};
        gCurrentWorld = 1;
        FillMap();
        CopyWorldMapToSlot(1);
        gCurrentWorld = 0;
        FillMap();
        CopyWorldMapToSlot(0);
        gWorldPlan.worlds[0].townCount = 2;
        gWorldPlan.worlds[1].townCount = 1;
        AllocatePlaceRecords();
        Town(0, 13, 3, 3);
        Town(1, 22, 10, 10);
        Town(2, 23, 5, 5);
    }
    void TearDown() override {
        FreeGeneratedWorlds();
        gWorldPlan = WorldPlan{};
        gCurrentWorld = 0;
    }

    static void FillMap() {
        AllocateWorldCells(&gWorldMap, kSize);
        AllocateRegionCells(&gWorldMap);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                WorldCell& c = gWorldMap.Cell(x, y);
                c.terrain = c.overlay = y == 0 ? TERRAIN_SEA : TERRAIN_PLAIN;
                c.tile = y == 0 ? kSeaTile : kGroundTile;
            }
    }
    static void Town(int index, int layout, int x, int y) {
        TownRecord& t = gWorld.towns[index];
        t.layoutType = layout;
        t.x = x;
        t.y = y;
    }
    // world: 1-based, as the rewrites take it.
    static void Link(int world, int slot, int partner, int kind, int x, int y, int origin = 0) {
        WorldLink& l = gWorldPlan.worlds[world - 1].links[slot];
        l.partner = partner;
        l.kind = kind;
        l.x = x;
        l.y = y;
        l.originMark = origin;
    }

    // A cell of world w (0-based): live for the played world, else stored.
    static WorldCell Cell(int w, int x, int y) {
        return w == gCurrentWorld ? gWorldMap.Cell(x, y) : *WorldMapSlotCell(w, x, y);
    }
    static void ExpectCell(int w, int x, int y, int code, int tile) {
        const WorldCell c = Cell(w, x, y);
        EXPECT_EQ(c.terrain, code) << "world " << w << " (" << x << ", " << y << ")";
        EXPECT_EQ(c.overlay, code) << "world " << w << " (" << x << ", " << y << ")";
        EXPECT_EQ(c.tile, tile) << "world " << w << " (" << x << ", " << y << ")";
    }
};

TEST_F(MapRewrites, TownsChangeOnTheLiveMapOrInTheirStoredSlot) {
    struct Case {
        int town, changed, world;
        std::vector<int> codes, tiles;  // (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)
    };
    const Case cases[] = {
        {1, 1, 0, {73, 74, 75, 76}, {1120, 1121, 1122, 1123}},  // the played world's last town
        {1, 0, 0, {40, 62, 63, 64}, {1104, 1105, 1106, 1107}},
        {2, 1, 1, {73, 74, 75, 76}, {1120, 1121, 1122, 1123}},  // another world's town
        {2, 0, 1, {40, 62, 63, 64}, {1104, 1105, 1106, 1107}},
        {0, 1, 0, {72}, {1129}},                                // a one-cell town
        {0, 0, 0, {40}, {121}},
    };
    static constexpr int kOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "town " << c.town << " changed " << c.changed);
        RewriteTownOnMap(c.town, c.changed);
        const TownRecord& t = gWorld.towns[c.town];
        EXPECT_EQ(t.changed, c.changed);
        for (size_t i = 0; i < c.codes.size(); ++i)
            ExpectCell(c.world, t.x + kOffsets[i][0], t.y + kOffsets[i][1], c.codes[i], c.tiles[i]);
        // The other copy of the map stays as it was.
        const WorldCell other = c.world == 0 ? *WorldMapSlotCell(0, t.x, t.y) : gWorldMap.Cell(t.x, t.y);
        EXPECT_EQ(other.terrain, TERRAIN_PLAIN);
        EXPECT_EQ(other.tile, kGroundTile);
        EXPECT_EQ(Cell(c.world, t.x + 2, t.y).terrain, TERRAIN_PLAIN);  // nothing beyond the block
    }

    // A hidden town changes its codes but keeps the ground's tiles.
    gWorld.towns[2].hidden = 1;
    WorldMapSlotCell(1, 5, 5)->tile = 33;
    RewriteTownOnMap(2, 1);
    ExpectCell(1, 5, 5, 73, 33);
    ExpectCell(1, 6, 6, 76, 1107);

    // No such town: nothing at all.
    RewriteTownOnMap(3, 1);
    RewriteTownOnMap(-1, 1);
}

TEST_F(MapRewrites, InnerLinksOpenAndCloseOnBothMaps) {
    Link(1, LINK_EAST, 2, 4, 18, 5);
    Link(2, LINK_NORTH, 1, 4, 4, 2);
    Link(2, LINK_WEST, 1, 4, 1, 7);  // a later slot wins
    Link(2, LINK_SOUTH, 1, 5, 9, 9);  // another kind
    SetInnerLinkOpen(1, 2, 1);
    ExpectCell(0, 18, 5, 77, 1128);
    ExpectCell(1, 1, 7, 77, 1128);
    ExpectCell(1, 4, 2, TERRAIN_PLAIN, kGroundTile);
    ExpectCell(1, 9, 9, TERRAIN_PLAIN, kGroundTile);
    SetInnerLinkOpen(2, 1, 0);
    ExpectCell(0, 18, 5, TERRAIN_PLAIN, 0);
    ExpectCell(1, 1, 7, TERRAIN_PLAIN, 0);

    // One side without a link: the other still changes.
    Link(3, LINK_SOUTH, 1, 4, 6, 6);
    CopyWorldMapToSlot(2);  // world 3's map: the played one's copy
    SetInnerLinkOpen(1, 3, 1);
    ExpectCell(2, 6, 6, 77, 1128);
    ExpectCell(0, 18, 5, TERRAIN_PLAIN, 0);
}

TEST_F(MapRewrites, MarkedLinksShowTheMarkOfTheirSide) {
    const struct {
        int slot;
        int open, openTile, closed, closedTile;
    } cases[] = {
        {LINK_NORTH, 81, 1131, 85, 1151},
        {LINK_SOUTH, 80, 1130, 84, 1150},
        {LINK_WEST, 79, 1133, 83, 1153},
        {LINK_EAST, 78, 1132, 82, 1152},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        gWorldPlan.worlds[0] = WorldPlanEntry{};
        gWorldPlan.worlds[1] = WorldPlanEntry{};
        Link(1, c.slot, 2, 5, 3 + c.slot, 4);
        Link(2, 3 - c.slot, 1, 5, 8, 3 + c.slot);
        SetMarkedLinkOpen(1, 2, 1);
        ExpectCell(0, 3 + c.slot, 4, c.open, c.openTile);
        const auto& back = cases[3 - c.slot];
        ExpectCell(1, 8, 3 + c.slot, back.open, back.openTile);
        SetMarkedLinkOpen(2, 1, 0);
        ExpectCell(0, 3 + c.slot, 4, c.closed, c.closedTile);
        ExpectCell(1, 8, 3 + c.slot, back.closed, back.closedTile);
    }
}

TEST_F(MapRewrites, GatesAreBuiltAndPulledDownOnce) {
    // A north gate on the played map's sea row.
    Link(1, LINK_NORTH, 2, 3, 8, 0, 1);
    SetGateClosed(1, 2, 1);
    ExpectCell(0, 8, 0, 89, 6132);
    ExpectCell(0, 7, 0, 88, kSeaTile + 5000);
    ExpectCell(0, 9, 0, 90, kSeaTile + 7000);
    SetGateClosed(1, 2, 1);  // built already: the sides are raised once
    ExpectCell(0, 7, 0, 88, kSeaTile + 5000);
    ExpectCell(0, 9, 0, 90, kSeaTile + 7000);
    SetGateClosed(1, 2, 0);
    ExpectCell(0, 8, 0, TERRAIN_PLAIN, 0);
    ExpectCell(0, 7, 0, TERRAIN_SEA, kSeaTile);
    ExpectCell(0, 9, 0, TERRAIN_SEA, kSeaTile);
    SetGateClosed(1, 2, 0);  // open already: the sides stay
    ExpectCell(0, 7, 0, TERRAIN_SEA, kSeaTile);
    ExpectCell(0, 9, 0, TERRAIN_SEA, kSeaTile);

    // A west gate on the stored map of world 2, under a sea cell.
    Link(2, LINK_WEST, 1, 3, 0, 1, 1);
    SetGateClosed(2, 1, 1);
    ExpectCell(1, 0, 1, 87, 4130);
    ExpectCell(1, 0, 0, 86, kSeaTile + 3000);
    SetGateClosed(2, 1, 1);
    ExpectCell(1, 0, 0, 86, kSeaTile + 3000);
    SetGateClosed(2, 1, 0);
    ExpectCell(1, 0, 1, TERRAIN_PLAIN, 0);
    ExpectCell(1, 0, 0, TERRAIN_SEA, kSeaTile);
    ExpectCell(0, 0, 1, TERRAIN_PLAIN, kGroundTile);  // only world 2's map

    // Only the side that carries the origin mark has a gate.
    gWorldPlan.worlds[0].links[LINK_NORTH] = WorldLink{};
    Link(1, LINK_SOUTH, 2, 3, 12, 19, 0);
    SetGateClosed(1, 2, 1);
    ExpectCell(0, 12, 19, TERRAIN_PLAIN, kGroundTile);

    // Sides that do not carry the raise keep their tiles when the gate opens
    // rather than going below zero.
    Link(1, LINK_NORTH, 2, 3, 8, 0, 1);
    gWorldMap.Cell(7, 0).tile = 3500;
    SetGateClosed(1, 2, 0);
    ExpectCell(0, 8, 0, TERRAIN_PLAIN, 0);
    ExpectCell(0, 7, 0, TERRAIN_SEA, 3500);
    ExpectCell(0, 9, 0, TERRAIN_SEA, kSeaTile);
}

TEST_F(MapRewrites, MountainPassesAndWorldsOutOfRange) {
    Link(1, LINK_EAST, 2, 2, 19, 12, 1);
    Link(1, LINK_WEST, 2, 2, 0, 12, 0);  // the arrival side: not this one
    SetMountainPassClosed(1, 2, 1);
    ExpectCell(0, 19, 12, TERRAIN_MOUNTAIN, 49);
    ExpectCell(0, 0, 12, TERRAIN_PLAIN, kGroundTile);
    SetMountainPassClosed(1, 2, 0);
    ExpectCell(0, 19, 12, TERRAIN_PLAIN, 0);

    // Worlds out of 1-4 and links off their map change nothing.
    Link(1, LINK_NORTH, 5, 4, 2, 2);
    Link(1, LINK_SOUTH, 2, 4, 40, 2);
    for (int a : {0, 5, -1})
        for (int b : {0, 5, 2}) {
            SetInnerLinkOpen(a, b, 1);
            SetMarkedLinkOpen(a, b, 1);
            SetGateClosed(a, b, 1);
            SetMountainPassClosed(a, b, 1);
        }
    SetInnerLinkOpen(1, 2, 1);
    ExpectCell(0, 2, 2, TERRAIN_PLAIN, kGroundTile);
}

}  // namespace
