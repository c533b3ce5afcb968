// The grid's screen points, directions between units, where units stand
// when a battle starts, and the way to the field's edges.
#include <cmath>
#include <set>
#include <utility>

#include "battle/battle_decisions.h"
#include "battle_fixture.h"

namespace {

using BattleGridTest = BattleFixture;

TEST_F(BattleGridTest, CellPointsFollowThePerspectiveGrid) {
    // The marker point is the centre of the cell's four grid points, to
    // within 1.25 px; the unit and obstacle anchors are it moved exactly.
    auto exactX = [](int r, int c) {
        static constexpr int kLeft[17] = {155, 148, 141, 133, 125, 117, 109, 100, 91, 81, 71, 60, 49, 37, 25, 12, 0};
        static constexpr int kRight[17] = {868, 875, 882, 890, 898, 906, 914, 923, 932,
                                           942, 952, 963, 974, 986, 998, 1011, 1023};
        return kLeft[r] + (kRight[r] - kLeft[r]) * c / 16.0;
    };
    for (int cell : {0, 15, 136, 255, 77}) {
        const int r = cell / 16, c = cell % 16;
        const double cx = (exactX(r, c) + exactX(r, c + 1) + exactX(r + 1, c) + exactX(r + 1, c + 1)) / 4;
        const ScreenPoint m = CellMarkerPoint(cell);
        EXPECT_LE(std::fabs(m.x - cx), 1.25) << cell;
        EXPECT_EQ(GetCellPointRaised30(cell)->x, m.x - 24);
        EXPECT_EQ(GetCellPointRaised60(cell)->y, m.y - 68);
        EXPECT_EQ(GetCellPointRaised104(cell)->x, m.x - 64);
        EXPECT_EQ(GetObstacleAnchor(cell)->y, m.y - 68);
    }
    EXPECT_EQ(CellMarkerPoint(136).y, 372);
    EXPECT_EQ(CellOverlayCorner(0).x, 148);
    EXPECT_EQ(GetBlockAnchor(0)->x, 131);
    EXPECT_EQ(GetBlockAnchor(0)->y, 179);
    EXPECT_EQ(GetBlockAnchor(14 * 15 + 14)->x, 879);
    int cell = -1;
    EXPECT_EQ(FindCellAtScreenPoint(500, 0, &cell), 0);  // on the top line: above the grid
}

TEST_F(BattleGridTest, DirectionsBetweenUnits) {
    Member(0);
    Group({100});
    SetUpUnits();
    struct Case {
        int col, row;
        int facing, line, adjacent;  // -1: none
    } cases[] = {
        {7, 3, DIR_EAST, -1, -1},     // two right, two up: the horizontal answer
        {5, 5, DIR_EAST, DIR_SOUTH, -1},  // the same cell: east toward it, south along the column
        {5, 2, DIR_NORTH, DIR_NORTH, -1},
        {5, 6, DIR_SOUTH, DIR_SOUTH, DIR_SOUTH},
        {4, 5, DIR_WEST, DIR_WEST, DIR_WEST},
        {9, 5, DIR_EAST, DIR_EAST, -1},
        {6, 9, DIR_SOUTH, -1, -1},
    };
    Stand(0, 5, 5);
    for (const Case& c : cases) {
        SetUnitCellAndFacing(5, c.row * 16 + c.col, 0);
        int d = -1;
        FacingTowardUnit(0, 5, &d);
        EXPECT_EQ(d, c.facing) << c.col << "," << c.row;
        d = -1;
        EXPECT_EQ(LineDirection(0, 5, &d), c.line >= 0);
        if (c.line >= 0) {
            EXPECT_EQ(d, c.line);
        }
        d = -1;
        EXPECT_EQ(AdjacentDirection(0, 5, &d), c.adjacent >= 0);
        if (c.adjacent >= 0) {
            EXPECT_EQ(d, c.adjacent);
        }
    }
}

TEST_F(BattleGridTest, FormationsStandOnTheSideThePartyCameFrom) {
    // x the depth from the centre line, y across; a unit placed for side s
    // faces s.
    struct Case {
        int side, x, y, col, row;
    } cases[] = {{DIR_WEST, 0, 0, 8, 4},  {DIR_WEST, 7, 7, 15, 11}, {DIR_NORTH, 0, 0, 11, 8},
                 {DIR_NORTH, 7, 7, 4, 15}, {DIR_EAST, 0, 0, 7, 11}, {DIR_SOUTH, 0, 0, 4, 7}};
    for (const Case& c : cases) EXPECT_EQ(FormationCellOnSide(c.side, c.x, c.y), c.row * 16 + c.col) << c.side;
    EXPECT_EQ(FormationCellInCentre(DIR_EAST, 0, 0), 11 * 16 + 11);
}

TEST_F(BattleGridTest, AMemberWhoseCellIsTakenSlidesAlongItsRowLeftFirst) {
    Member(0);
    Member(1);
    SetUpUnits();
    GetBattleLocation().partyFacing = DIR_NORTH;
    // Facing north, the narrow search tries left (-i, 0), then right.
    Stand(0, 6, 10);
    SetUnitCellAndFacing(1, 10 * 16 + 6, DIR_NORTH);
    DeployUnit(1, 0);
    EXPECT_EQ(Unit(1).cell, 10 * 16 + 5);
    Stand(0, 0, 10);
    SetOccupant(kNoOccupant, 10 * 16 + 5);
    SetUnitCellAndFacing(1, 10 * 16 + 0, DIR_NORTH);
    DeployUnit(1, 0);
    EXPECT_EQ(Unit(1).cell, 10 * 16 + 1) << "no room to the left: to the right, never forward or back";
}

TEST_F(BattleGridTest, WalkersKeepClearOfBlocksFliersNeedNot) {
    Member(0);
    Group({100});
    SetUpUnits();
    SetObstacleCode(5 * 16 + 5, GRID_BLOCK_CORNER);
    SetObstacleCode(5 * 16 + 6, GRID_BLOCK_PART);
    SetObstacleCode(6 * 16 + 5, GRID_BLOCK_PART);
    SetObstacleCode(6 * 16 + 6, GRID_BLOCK_PART);
    SetObstacleCode(0, GRID_CUT_OFF);
    SetUnitCellAndFacing(5, 4 * 16 + 5, 0);
    DeployUnit(5, 1);
    const int cell = Unit(5).cell;
    EXPECT_EQ(IsCodeNearFieldCell(cell % 16, cell / 16, GRID_BLOCK_CORNER), 0) << cell;
    EXPECT_EQ(IsCodeNearFieldCell(cell % 16, cell / 16, GRID_BLOCK_PART), 0) << cell;
    EXPECT_EQ(GetObstacleCodeAt(cell), GRID_OPEN);
    UnitChara(0)->templ.moveKind = 1;
    SetUnitCellAndFacing(0, 4 * 16 + 5, 0);
    DeployUnit(0, 1);
    EXPECT_EQ(Unit(0).cell, 4 * 16 + 5) << "a flier may stand beside a block";
}

TEST_F(BattleGridTest, ALeavingUnitTakesTheNearestOpenSideWestOnATie) {
    Member(0);
    Group({100});
    SetUpUnits();
    Stand(0, 3, 3);
    Unit(0).exitSide = kNoUnit;
    // North and west are three steps away; west is tried first.
    EXPECT_EQ(LeaveStep(0), 0);
    EXPECT_EQ(Unit(0).exitSide, EXIT_WEST);
    SetExitOpen(EXIT_WEST, 0);
    Stand(0, 3, 3);
    Unit(0).exitSide = kNoUnit;
    LeaveStep(0);
    EXPECT_EQ(Unit(0).exitSide, EXIT_NORTH);
}

// The way to the west edge from (3, 3), asked again as the field changes
// under a unit that has not moved: each answer is the field's as it stands.
TEST_F(BattleGridTest, TheWayToAnEdgeFollowsTheFieldAsItChanges) {
    Member(0);
    Group({100});
    SetUpUnits();
    Stand(0, 3, 3);
    Stand(5, 9, 9);
    auto west = [] {
        int cell = -1, steps = 0;
        if (!FindPathToEdge(0, DIR_WEST, &cell, &steps, 0)) return std::pair(-1, 0);
        return std::pair(cell, steps);
    };
    EXPECT_EQ(west(), std::pair(3 * 16 + 0, 4)) << "straight along the row: four cells, the start included";
    SetObstacleCode(3 * 16 + 2, GRID_BLOCK_PART);
    EXPECT_EQ(west(), std::pair(2 * 16 + 0, 5)) << "round the block, the upper row first on a tie";
    Stand(5, 2, 2);
    EXPECT_EQ(west(), std::pair(4 * 16 + 0, 5)) << "the upper way taken by an opponent: the lower one";
    Stand(5, 9, 9);
    EXPECT_EQ(west(), std::pair(2 * 16 + 0, 5)) << "the opponent gone again";
    int cell = -1, steps = 0;
    ASSERT_EQ(FindPathToEdge(0, DIR_WEST, &cell, &steps, 1), 1);
    EXPECT_EQ(std::pair(cell, steps), std::pair(3 * 16 + 0, 4)) << "nothing blocks when told to ignore it";
}

TEST_F(BattleGridTest, AnEdgeIsDrawnEvenWhenNoSideIsOpen) {
    // Land hemmed in on every side: help arriving at an edge still finds one.
    for (int s = 0; s < 4; ++s) SetExitOpen(s, 0);
    for (int i = 0; i < 20; ++i) {
        int facing = -1;
        const int cell = RandomEdgeCell(kNoUnit, &facing);
        const int c = cell % 16, r = cell / 16;
        EXPECT_TRUE(c == 0 || c == 15 || r == 0 || r == 15) << cell;
        EXPECT_GE(facing, 0);
    }
    SetExitOpen(EXIT_SOUTH, 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomEdgeCell(kNoUnit, nullptr) / 16, 15);
}

}  // namespace
