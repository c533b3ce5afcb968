// The battle field: its own random stream, the obstacle layout and its
// joined open area, the open sides by the party's surroundings, and the
// obstacle a cell belongs to.
#include <set>

#include "battle_fixture.h"
#include "worldgen/world_map.h"

namespace {

using BattleFieldTest = BattleFixture;

// The cells of the layout's joined open area touch the left, right and
// bottom edges, and each one connects to the top row through free cells.
void ExpectJoinedFromTheTop() {
    bool left = false, right = false, bottom = false, top = false;
    for (int k = 0; k < 16; ++k) {
        left = left || GetObstacleCode(k, 0) == GRID_OPEN;
        right = right || GetObstacleCode(k, 15) == GRID_OPEN;
        bottom = bottom || GetObstacleCode(15, k) == GRID_OPEN;
        top = top || GetObstacleCode(0, k) == GRID_OPEN;
    }
    EXPECT_TRUE(left && right && bottom);
    // Every open cell has an open or top-row path: flood the open cells
    // from the top row's free and obstacle-adjacent starts.
    std::set<int> reached;
    std::vector<int> stack;
    for (int c = 0; c < 16; ++c) stack.push_back(c);
    while (!stack.empty()) {
        const int cell = stack.back();
        stack.pop_back();
        if (reached.count(cell)) continue;
        reached.insert(cell);
        const int col = cell % 16, row = cell / 16;
        const int next[4][2] = {{col, row - 1}, {col - 1, row}, {col, row + 1}, {col + 1, row}};
        for (const auto& n : next)
            if (n[0] >= 0 && n[0] < 16 && n[1] >= 0 && n[1] < 16 && GetObstacleCode(n[1], n[0]) == GRID_OPEN)
                stack.push_back(n[1] * 16 + n[0]);
    }
    for (int cell = 0; cell < 256; ++cell) {
        if (GetObstacleCodeAt(cell) == GRID_OPEN) {
            EXPECT_TRUE(reached.count(cell)) << cell;
        }
    }
}

std::vector<uint8_t> Grid() {
    std::vector<uint8_t> g(256);
    for (int c = 0; c < 256; ++c) g[static_cast<size_t>(c)] = static_cast<uint8_t>(GetObstacleCodeAt(c));
    return g;
}

TEST_F(BattleFieldTest, TheFieldStreamFollowsItsFormula) {
    // state = state * 1103515245 + 12345; v = (state >> 16) & 0x7FFF; the
    // value is min + trunc(n * (v / 32767.1)). From 0 the states give v =
    // 0, 21468, 9988, 22117, worked out by hand.
    SetFieldSeed(0);
    EXPECT_EQ(FieldRandom(26, 0), 0);
    EXPECT_EQ(FieldRandom(15, 0), 10);  // 16 * 21468 / 32767.1 = 10.48
    EXPECT_EQ(FieldRandom(0, 15), 4);   // the order of the ends does not matter
    EXPECT_EQ(FieldRandom(7, 7), 7);    // equal ends: that end, the stream still moves
    SetFieldSeed(0);
    for (int i = 0; i < 4; ++i) FieldRandom(1, 0);
    EXPECT_EQ(GetFieldSeed() >> 16 & 0x7FFF, 22117u);
    // The game's field-seed offset skips draws after seeding.
    gGame.battleDrawOffset = 3;
    SeedFieldRandom(0);
    EXPECT_EQ(FieldRandom(3, 0), 2);  // v = 22117: 4 * 22117 / 32767.1 = 2.7
}

// LayoutObstacles(200) from field seed 2, whose stream gives v = 908, 22817,
// 10239, 12914, 25837, 27095, 29976 (FieldRandom(k, 0) is trunc((k + 1) *
// v / 32767.1)):
// - blocks: c = min(200 / 4, 5) = 5; trunc(6 * 908 / 32767.1) = 0, 0 % 5 +
//   1 = one block; its row trunc(16 * 22817 / 32767.1) = 11, then its
//   column trunc(16 * 10239 / 32767.1) = 4: corner cell 11 * 16 + 4;
// - 196 singles wanted, more than can be made, so none is taken away;
// - cell (0, 0): e = trunc(3 * 12914 / 32767.1) = 1, odd: an obstacle; f =
//   trunc(4 * 25837 / 32767.1) % 3 = 0: its right neighbour too;
// - cell (0, 2): e = trunc(3 * 27095 / 32767.1) = 2, even: free; f =
//   trunc(4 * 29976 / 32767.1) % 3 = 0: its right neighbour, cell 3.
TEST_F(BattleFieldTest, TheLayoutDrawsBlocksRowFirstThenEachSingleAndItsCompanion) {
    SetFieldSeed(2);
    LayoutObstacles(200);
    const struct {
        int cell, code;
    } expected[] = {
        {11 * 16 + 4, GRID_BLOCK_CORNER}, {11 * 16 + 5, GRID_BLOCK_PART}, {12 * 16 + 4, GRID_BLOCK_PART},
        {12 * 16 + 5, GRID_BLOCK_PART},   {0, GRID_OBSTACLE},             {1, GRID_OBSTACLE},
        {16, GRID_CUT_OFF},               {17, GRID_CUT_OFF},             {2, GRID_CUT_OFF},
        {3, GRID_OBSTACLE},               {18, GRID_CUT_OFF},             {19, GRID_CUT_OFF},
    };
    for (const auto& e : expected) EXPECT_EQ(GetObstacleCodeAt(e.cell), e.code) << "cell " << e.cell;
    int corners = 0;
    for (int c = 0; c < 256; ++c) corners += GetObstacleCodeAt(c) == GRID_BLOCK_CORNER;
    EXPECT_EQ(corners, 1);
}

TEST_F(BattleFieldTest, ALayoutIsJoinedAndRepeatsForTheSameSpotOnly) {
    gFieldState.fieldKind = FIELD_DUNGEON;
    for (int x = 3; x < 40; x += 7) {
        BattleLocation& at = GetBattleLocation();
        at.partyX = x;
        at.partyY = 11;
        gGame.battleDrawOffset = 5;
        const int count = LayoutBattleObstacles(LOCATION_DUNGEON);
        EXPECT_GE(count, 0);
        ExpectJoinedFromTheTop();
        for (int c = 0; c < 256; ++c) {
            const int code = GetObstacleCodeAt(c);
            EXPECT_TRUE(code == GRID_OPEN || code == GRID_OBSTACLE || code == GRID_BLOCK_CORNER ||
                        code == GRID_BLOCK_PART || code == GRID_CUT_OFF)
                << c;
        }
        const std::vector<uint8_t> first = Grid();
        EXPECT_EQ(LayoutBattleObstacles(LOCATION_DUNGEON), count);
        EXPECT_EQ(Grid(), first) << "the same spot of the same game";
        gGame.battleDrawOffset = 6;
        LayoutBattleObstacles(LOCATION_DUNGEON);
        EXPECT_NE(Grid(), first) << "another game's field-seed offset";
    }
}

TEST_F(BattleFieldTest, ATownFieldIsOpenEverywhere) {
    GetBattleLocation().partyX = 5;
    EXPECT_EQ(LayoutBattleObstacles(LOCATION_TOWN), 0);
    for (int c = 0; c < 256; ++c) EXPECT_EQ(GetObstacleCodeAt(c), GRID_OPEN);
}

TEST_F(BattleFieldTest, BlocksComeOnlyFromFourObstaclesOn) {
    struct Case {
        int wanted;
        bool blocks;
        int made;  // -1: any up to wanted
    } cases[] = {{0, false, 0}, {3, false, -1}, {4, true, 1}, {20, true, -1}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed < 40; ++seed) {
            SetFieldSeed(seed);
            const int made = LayoutObstacles(c.wanted);
            int corners = 0, singles = 0;
            for (int cell = 0; cell < 256; ++cell) {
                corners += GetObstacleCodeAt(cell) == GRID_BLOCK_CORNER;
                singles += GetObstacleCodeAt(cell) == GRID_OBSTACLE;
            }
            EXPECT_EQ(corners > 0, c.blocks) << c.wanted;
            EXPECT_EQ(made, corners + singles) << c.wanted;
            EXPECT_LE(4 * corners + singles, c.wanted) << c.wanted;
            if (c.made >= 0) {
                EXPECT_EQ(made, c.made) << c.wanted;
            }
            if (c.wanted == 4) {
                EXPECT_EQ(singles, 0);
            }
        }
    }
}

TEST_F(BattleFieldTest, AFieldThatNeverJoinsKeepsItsLastLayoutOpen) {
    // A layout whose free cells do not join the edges (far more obstacles
    // than any place asks for): the bounded retries leave the last layout
    // with its free cells open instead of drawing for ever.
    uint32_t seed = 0;
    for (uint32_t s = 1; s < 100000 && !seed; ++s) {
        SetFieldSeed(s);
        LayoutObstacles(200);
        if (!IsFieldConnected()) seed = s;
    }
    ASSERT_NE(seed, 0u) << "no unjoined layout to try";
    SetFieldSeed(seed);
    int count = 0, joined = 1;
    LayoutUntilJoined(200, 1, &count, &joined);
    EXPECT_EQ(joined, 0);
    for (int c = 0; c < 256; ++c) EXPECT_NE(GetObstacleCodeAt(c), GRID_CUT_OFF) << c;
}

TEST_F(BattleFieldTest, APartOfABlockNamesItsBlocksObstacle) {
    for (int c = 0; c < 256; ++c) SetObstacleCode(c, GRID_OPEN);
    SetObstacleCode(1 * 16 + 3, GRID_OBSTACLE);  // index 0
    SetObstacleCode(4 * 16 + 6, GRID_BLOCK_CORNER);  // index 1
    SetObstacleCode(4 * 16 + 7, GRID_BLOCK_PART);
    SetObstacleCode(5 * 16 + 6, GRID_BLOCK_PART);
    SetObstacleCode(5 * 16 + 7, GRID_BLOCK_PART);
    int index = -1;
    EXPECT_EQ(FindObstacleAtCell(5 * 16 + 7, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(FindObstacleAtCell(1 * 16 + 3, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindObstacleAtCell(2 * 16 + 3, &index), 0);
}

TEST_F(BattleFieldTest, OverlandSidesCloseTowardCoastMountainsAndTheMapsEdge) {
    AllocateWorldCells(&gWorldMap, 20);
    for (WorldCell& cell : gWorldMap.cells) cell.tile = 1;
    BattleLocation& at = GetBattleLocation();
    at.partyX = 0;
    at.partyY = 5;
    gWorldMap.Cell(0, 4).tile = 70;  // north: coast
    gWorldMap.Cell(0, 6).tile = 50;  // south: mountains
    FillExitSides(LOCATION_OVERLAND);
    EXPECT_EQ(IsExitOpen(EXIT_NORTH), 0);
    EXPECT_EQ(IsExitOpen(EXIT_WEST), 0);  // beyond the edge, no world joined: coast
    EXPECT_EQ(IsExitOpen(EXIT_EAST), 1);
    EXPECT_EQ(IsExitOpen(EXIT_SOUTH), 0);
    gWorldMap = WorldMap{};
}

TEST_F(BattleFieldTest, TheOverlandFrameFollowsTheCellsAroundTheParty) {
    // Forest under the party, coast to the north, sea to the west and
    // north-west, land elsewhere; by day in a normal world the run starts
    // at 2138: NW corner +0, NE +8, north +16, west +19, east +23, south
    // +27, ground +30.
    AllocateWorldCells(&gWorldMap, 20);
    for (WorldCell& cell : gWorldMap.cells) cell.tile = 130;
    BattleLocation& at = GetBattleLocation();
    at.partyX = 5;
    at.partyY = 5;
    gWorldMap.Cell(5, 5).tile = 3;    // forest
    gWorldMap.Cell(5, 4).tile = 70;   // north: coast
    gWorldMap.Cell(4, 5).tile = 50;   // west: sea
    gWorldMap.Cell(4, 4).tile = 50;   // north-west: sea
    const BattleBackground bg = ChooseBattleBackground();
    EXPECT_EQ(bg.pieces[0], 2138 + 7);       // diagonal sea, north coast
    EXPECT_EQ(bg.pieces[1], 2138 + 16 + 1);  // north coast
    EXPECT_EQ(bg.pieces[2], 2138 + 8 + 0);   // diagonal land, north coast
    EXPECT_EQ(bg.pieces[3], 2138 + 19 + 3);  // west sea
    EXPECT_EQ(bg.pieces[4], 2138 + 30 + 1);  // forest ground
    EXPECT_EQ(bg.pieces[5], 2138 + 23 + 0);  // east land
    EXPECT_EQ(bg.pieces[6], 2138 + 27 + 0);  // south land
    EXPECT_EQ(bg.obstacleBase, 2450 + 12);   // forest obstacles by day
    gWorldMap = WorldMap{};
}

}  // namespace
