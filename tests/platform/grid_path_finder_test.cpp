#include "platform/grid_path_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cell codes of the test maps.
constexpr uint8_t kWall = 7;      // obstacle grid
constexpr uint8_t kUnit = 9;      // occupancy grid
constexpr uint8_t kGravel = 3;    // obstacle grid, never a blocking code
const std::vector<uint8_t> kBothCodes = {kWall, kUnit};

// A map drawn in characters, one string per row:
//   .  open          #  wall (obstacle grid)     o  unit (occupancy grid)
//   ,  gravel (an obstacle code that does not block)
//   S  start   T  target   *  start and target   Y  start on a unit
//   X  target on a wall    G  target on a unit
//   R  open; where a path to an unreachable target must end
struct Map {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> obstacles;
    std::vector<uint8_t> units;
    int start = -1;
    int target = -1;
    int end = -1;
};

Map Parse(const std::vector<std::string>& rows) {
    Map m;
    m.height = static_cast<int>(rows.size());
    m.width = static_cast<int>(rows[0].size());
    for (int row = 0; row < m.height; ++row) {
        for (int column = 0; column < m.width; ++column) {
            const int cell = column + row * m.width;
            const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
            m.obstacles.push_back(c == '#' || c == 'X' ? kWall : c == ',' ? kGravel : 0);
            m.units.push_back(c == 'o' || c == 'Y' || c == 'G' ? kUnit : 0);
            if (c == 'S' || c == '*' || c == 'Y') m.start = cell;
            if (c == 'T' || c == '*' || c == 'X' || c == 'G') m.target = cell;
            if (c == 'R') m.end = cell;
        }
    }
    return m;
}

// Checks the listed path against the expected step directions, following
// them from the start.
void ExpectPath(const GridPathFinder& finder, const Map& m, int count, const std::string& directions) {
    ASSERT_EQ(count, static_cast<int>(directions.size()) + 1);
    EXPECT_EQ(finder.PathStep(0, nullptr), m.start);
    const int delta[4] = {-1, -m.width, 1, m.width};
    int cell = m.start;
    for (int i = 1; i < count; ++i) {
        const int want = directions[static_cast<size_t>(i - 1)] - '0';
        cell += delta[want];
        int direction = -1;
        EXPECT_EQ(finder.PathStep(i, &direction), cell) << "step " << i;
        EXPECT_EQ(direction, want) << "step " << i;
    }
    EXPECT_EQ(finder.PathStep(count, nullptr), -1);
    if (m.end >= 0) {
        EXPECT_EQ(cell, m.end);
    }
}

struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    int axis;
    int maxSteps;
    int count;
    int reached;
    const char* directions;  // 0 left, 1 up, 2 right, 3 down
    std::vector<uint8_t> codes = kBothCodes;
};

TEST(GridPathFinderTest, PathsDirectionsAndReach) {
    const PathCase cases[] = {
        {"start is target", {"...", ".*.", "..."}, 0, 0, 1, 1, ""},
        {"corridor right", {"S...T"}, 0, 0, 5, 1, "2222"},
        {"corridor left", {"T...S"}, 1, 0, 5, 1, "0000"},
        {"one column wide", {"T", ".", "S"}, 0, 0, 3, 1, "11"},
        {"diagonal down-right, vertical first", {"S...", "....", "....", "...T"}, 0, 0, 7, 1, "323232"},
        {"diagonal down-right, horizontal first", {"S...", "....", "....", "...T"}, 1, 0, 7, 1, "232323"},
        {"diagonal up-left, vertical first", {"T...", "....", "....", "...S"}, 0, 0, 7, 1, "101010"},
        {"diagonal up-left, horizontal first", {"T...", "....", "....", "...S"}, 1, 0, 7, 1, "010101"},
        {"round a wall, vertical first", {"S.#..", "..#..", "..#T.", "....."}, 0, 0, 8, 1, "3233221"},
        {"round a wall, horizontal first", {"S.#..", "..#..", "..#T.", "....."}, 1, 0, 8, 1, "2333221"},
        {"round a unit", {"S.o.T", "....."}, 0, 0, 7, 1, "322212"},
        {"gravel does not block", {"S,,,T"}, 0, 0, 5, 1, "2222"},
        {"start on a unit walks out", {"Y..T"}, 0, 0, 4, 1, "222"},
        // A blocked goal is stepped onto, not listed.
        {"walled target next to the start", {"SX"}, 0, 0, 1, 1, ""},
        {"walled target", {"S..X"}, 0, 0, 3, 1, "22"},
        {"target on a unit", {"S..G"}, 0, 0, 3, 1, "22"},
        // Unreachable target: nearest by Manhattan, then by steps, then row-major.
        {"enclosed target, first in row order", {"S.R..", ".###.", ".#T#.", ".###.", "....."}, 0, 0, 3, 0, "22"},
        {"enclosed target, fewer steps wins", {".....", ".###.", "R#T#.", ".###.", "S...."}, 0, 0, 3, 0, "11"},
        {"start shut in", {"S#..", "##.T"}, 0, 0, 0, 0, ""},
        // Step limits: 0 none, n at most n steps.
        {"limit 0", {"S.......T"}, 0, 0, 9, 1, "22222222"},
        {"limit 1", {"S.......T"}, 0, 1, 2, 0, "2"},
        {"limit 3", {"S.......T"}, 0, 3, 4, 0, "222"},
        {"limit exactly the length", {"S.......T"}, 0, 8, 9, 1, "22222222"},
        {"limit reaching a walled goal", {"S..X"}, 0, 3, 3, 1, "22"},
        {"limit one short of a walled goal", {"S..X"}, 0, 2, 3, 0, "22"},
        {"limit towards an enclosed target", {"S....", ".###.", ".#T#.", ".###.", "....."}, 0, 1, 2, 0, "2"},
        // Which codes block, over both grids.
        {"no codes: nothing blocks", {"S#o#T"}, 0, 0, 5, 1, "2222", {}},
        {"only units block", {"S#o#T", "....."}, 0, 0, 7, 1, "322212", {kUnit}},
        {"only walls block", {"S.o.T", ".#.#.", "....."}, 0, 0, 5, 1, "2222", {kWall}},
        {"only walls block, detour", {"S.#.T", "....."}, 0, 0, 7, 1, "322212", {kWall}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Map m = Parse(c.rows);
        GridPathFinder finder;
        ASSERT_EQ(finder.Setup(m.width, m.height, c.codes.data(), static_cast<unsigned>(c.codes.size()),
                               m.obstacles.data(), m.units.data()),
                  1);
        int reached = -7;
        const int count = finder.FindPath(m.start % m.width, m.start / m.width, m.target % m.width,
                                          m.target / m.width, c.maxSteps, &reached, c.axis);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(reached, c.reached);
        if (count > 0 && count == c.count) ExpectPath(finder, m, count, c.directions);
        if (count == 0) {
            EXPECT_EQ(finder.PathStep(0, nullptr), -1);
        }
    }
}

TEST(GridPathFinderTest, BadSizesAndCellsFailWithoutTouchingMemory) {
    GridPathFinder finder;
    int reached = 5;
    EXPECT_EQ(finder.FindPath(0, 0, 0, 0, 0, &reached, 0), 0);  // never set up
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(finder.PathStep(0, nullptr), -1);

    const int badSizes[][2] = {{0, 4}, {4, 0}, {-1, 4}, {4, -3}, {1 << 16, 1 << 16}};
    for (const auto& size : badSizes) {
        EXPECT_EQ(finder.Setup(size[0], size[1], nullptr, 0, nullptr, nullptr), 0) << size[0] << "x" << size[1];
        EXPECT_EQ(finder.ByteSize(), 0);
        EXPECT_EQ(finder.FindPath(0, 0, 0, 0, 0, nullptr, 0), 0);
    }

    // Null grids and a null code list are simply not consulted.
    ASSERT_EQ(finder.Setup(4, 3, nullptr, 2, nullptr, nullptr), 1);
    EXPECT_EQ(finder.ByteSize(), 4 * 3 * 4);
    ASSERT_EQ(finder.FindPath(0, 0, 3, 2, 0, &reached, 0), 6);
    EXPECT_EQ(reached, 1);

    const int badCells[][4] = {{-1, 0, 3, 2}, {4, 0, 3, 2}, {0, -1, 3, 2}, {0, 3, 3, 2},
                               {0, 0, -1, 2}, {0, 0, 4, 2}, {0, 0, 3, -1}, {0, 0, 3, 3}};
    for (const auto& c : badCells) {
        reached = 5;
        EXPECT_EQ(finder.FindPath(c[0], c[1], c[2], c[3], 0, &reached, 0), 0)
            << c[0] << "," << c[1] << " -> " << c[2] << "," << c[3];
        EXPECT_EQ(reached, 0);
        EXPECT_EQ(finder.PathStep(0, nullptr), -1);  // the earlier path is gone
    }
    EXPECT_EQ(finder.PathStep(-1, nullptr), -1);
    EXPECT_EQ(finder.PathStep(12, nullptr), -1);

    finder.Release();
    EXPECT_EQ(finder.ByteSize(), 0);
    EXPECT_EQ(finder.FindPath(0, 0, 3, 2, 0, &reached, 0), 0);
}

TEST(GridPathFinderTest, ReusedWithNewCodesGridsAndSizes) {
    const Map walled = Parse({"S#T", ".#.", "..."});
    const Map open = Parse({"S.T", ".#.", "..."});
    GridPathFinder finder;
    ASSERT_EQ(finder.Setup(3, 3, kBothCodes.data(), 2, walled.obstacles.data(), walled.units.data()), 1);
    int reached = 0;
    EXPECT_EQ(finder.FindPath(0, 0, 2, 0, 0, &reached, 0), 7);

    finder.SetBlockValues(kBothCodes.data(), 0);  // count 0: nothing blocks
    EXPECT_EQ(finder.FindPath(0, 0, 2, 0, 0, &reached, 0), 3);

    finder.SetBlockValues(kBothCodes.data(), 2);
    finder.SetGrid(open.obstacles.data());
    EXPECT_EQ(finder.FindPath(0, 0, 2, 0, 0, &reached, 0), 3);
    EXPECT_EQ(reached, 1);

    // A larger grid after a smaller one: indexes use the new width.
    const Map wide = Parse({"......", "S....T"});
    ASSERT_EQ(finder.Setup(6, 2, kBothCodes.data(), 2, wide.obstacles.data(), wide.units.data()), 1);
    ASSERT_EQ(finder.FindPath(0, 1, 5, 1, 0, &reached, 1), 6);
    ExpectPath(finder, wide, 6, "22222");
}

}  // namespace
