// Invariants of built town maps, shared by the town tests and the sweep of
// seed codes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/town_tables.h"

namespace town_checks {

// The street cells reached from (x, y), marked in a grid of w x h.
inline std::vector<char> StreetsReached(const std::vector<uint8_t>& codes, int w, int h, int x, int y) {
    // Walks a row-major grid from one cell with an explicit stack. It returns all zeros when the
    // start is off the grid or is not a street.
    std::vector<char> seen(codes.size(), 0);
    if (x < 0 || y < 0 || x >= w || y >= h || codes[static_cast<size_t>(y) * w + x] != TCELL_STREET) return seen;
    std::vector<int> stack{y * w + x};
    seen[static_cast<size_t>(stack[0])] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        // Only the four orthogonal neighbours are followed, never diagonals.
        static constexpr int kD[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        for (const auto& d : kD) {
            const int nx = i % w + d[0], ny = i / w + d[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const int j = ny * w + nx;
            // A cell is marked when it is pushed, so each street is visited once.
            if (seen[static_cast<size_t>(j)] || codes[static_cast<size_t>(j)] != TCELL_STREET) continue;
            seen[static_cast<size_t>(j)] = 1;
            stack.push_back(j);
        }
    }
    return seen;
}

// Codes come row by row, width times height of them, in the same layout StreetsReached expects.
inline std::vector<uint8_t> Codes(int town) {
    const TownRecord* t = GetTownRecord(town);
    std::vector<uint8_t> codes;
    for (int y = 0; y < t->mapHeight; ++y)
        for (int x = 0; x < t->mapWidth; ++x) codes.push_back(static_cast<uint8_t>(ReadTownCellSafe(town, x, y)));
    return codes;
}

// The ASSERTs here end this function at their first failure and leave the caller running, so later
// checks may see a partly checked world.
inline void ExpectTownInvariants(const std::string& where) {
    int entrances = 0;
    for (int town = 0; town < static_cast<int>(gWorld.towns.size()); ++town) {
        const std::string at = where + " town " + std::to_string(town);
        const TownRecord& t = gWorld.towns[static_cast<size_t>(town)];
        const TownLayoutSize size = TownLayoutSizeOf(t.layoutType);
        ASSERT_EQ(t.mapWidth, size.width) << at;
        ASSERT_EQ(t.mapHeight, size.height) << at;
        // Each cell's record takes 24 bytes.
        EXPECT_EQ(t.cellBytes, size.width * size.height * 24) << at;
        const std::vector<uint8_t> codes = Codes(town);
        // Every street can be walked to from the entrance.
        const std::vector<char> reached = StreetsReached(codes, t.mapWidth, t.mapHeight, t.entranceX, t.entranceY);
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == TCELL_STREET) { ASSERT_TRUE(reached[i]) << at << " street " << i % t.mapWidth << ", " << i / t.mapWidth; }
        // Every door opens onto a street.
        for (int y = 0; y < t.mapHeight; ++y)
            for (int x = 0; x < t.mapWidth; ++x) {
                if (codes[static_cast<size_t>(y) * t.mapWidth + x] != TCELL_DOOR) continue;
                bool street = false;
                for (const auto& d : {std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{1, 0}})
                    street |= ReadTownCellSafe(town, x + d.first, y + d.second) == TCELL_STREET;
                EXPECT_TRUE(street) << at << " door (" << x << ", " << y << ")";
            }
        // The slots: every one has a building, but the castle's.
        int buildings = 0;
        // A slot holding 255 has no building.
        for (int s = 0; s < kTownMaxSlots; ++s) buildings += t.buildings[s] != 255;
        const bool castle = IsCastleVariant(t.layoutVariant);
        // The castle's slot is the only one of the layout's slots allowed to be empty.
        EXPECT_EQ(buildings, size.slots - (castle ? 1 : 0)) << at;
        if (castle) { EXPECT_EQ(t.buildings[kCastleSlot], 255) << at; }
        // Variant 0 belongs to the capital and variant 9 to the fairy town, each in both
        // directions.
        EXPECT_EQ(t.layoutVariant == 0, t.type == TOWN_CAPITAL) << at;
        EXPECT_EQ(t.layoutVariant == 9, t.type == TOWN_FAIRY) << at;
        EXPECT_EQ(t.facilityWords[kTownStoreWord], t.flags & FACILITY_STORE2) << at;
        EXPECT_EQ(t.facilityWords[9], 3) << at;
        // Entrances are counted over all towns together, not per town.
        for (uint8_t c : codes) entrances += c == TCELL_DUNGEON_ENTRANCE;
    }
    // The world's in-town dungeon has its entrance in its town.
    const DungeonRecord* inTown = GetDungeonRecord(gWorldPlan.inTownDungeon);
    // A world with an in-town dungeon has exactly one entrance cell among all its towns, and a
    // world without one has none.
    EXPECT_EQ(entrances, inTown ? 1 : 0) << where;
    // The dungeon's place is read as the town index, and its x and y as cell coordinates inside
    // that town.
    if (inTown) { EXPECT_EQ(ReadTownCellSafe(inTown->place, inTown->x, inTown->y), TCELL_DUNGEON_ENTRANCE) << where; }
}

}  // namespace town_checks
