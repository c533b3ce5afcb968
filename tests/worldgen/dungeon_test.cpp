// Dungeon floors: cells, tiling, carving and the generator on hand-made
// dungeons and on sample worlds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon_checks.h"
#include "gamedata/game_record.h"
#include "platform/game_rand.h"
#include "support/test_world.h"
#include "world_fixture.h"
#include "worldgen/dungeon_carving.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/dungeon_generator.h"
#include "worldgen/kingdoms.h"

namespace {

using dungeon_checks::Cell;

// Each test starts from a zeroed game record with no generated worlds, and frees them again
// afterwards, so no dungeon data passes between tests.
class DungeonTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        FreeGeneratedWorlds();
    }
    void TearDown() override { FreeGeneratedWorlds(); }

    // World 0 with dungeons of these floor counts (and the joining dungeon),
    // each floor `size` cells a side, set up for building.
    static void MakeDungeons(const std::vector<int>& floors, int size = 40, int level = 4) {
        TestWorld w;
        for (size_t i = 0; i < floors.size(); ++i) w.dungeons.push_back("d" + std::to_string(i));
        w.dungeonFloors = floors;
        SetUpTestWorld(w);
        // Every dungeon record, the joining one included, gets the same size, level, kind 0 and
        // entrance kind 2; single tests then change fields of dungeon 0 or 1.
        for (DungeonRecord& d : gWorld.dungeons) {
            d.floorSize = size;
            d.level = level;
            d.kind = 0;
            d.entranceKind = 2;
        }
        BeginDungeonGeneration();
    }

    // A floor of dungeon 0 from rows of `#` rock and `.` floor.
    static void DrawFloor(const std::vector<std::string>& rows) {
        // The floor is as many cells a side as there are rows, so every row must be at least that
        // long or rows[y][x] reads past its end.
        DungeonRecord& d = gWorld.dungeons[0];
        d.floorCount = 1;
        d.floorSize = static_cast<int>(rows.size());
        SetUpDungeonFloors(2, 0);
        DungeonFloorData* f = GetDungeonFloorData(0, 0);
        // Any character but '.' becomes rock, so a marker such as '7' must be overwritten
        // afterwards.
        for (int y = 0; y < f->rec.height; ++y)
            for (int x = 0; x < f->rec.width; ++x)
                f->cells[static_cast<size_t>(y) * f->rec.width + x].code = rows[y][x] == '.' ? DCELL_FLOOR : DCELL_ROCK;
    }
};

// The block of a pattern: `.` floor, `#` rock, `?` the given fill.
void PatternBlock(const char* pattern, char fill, int codes[9]) {
    // The nine characters fill the block row by row, top left first; after '?' is replaced,
    // anything not '.' counts as rock.
    for (int i = 0; i < 9; ++i) {
        const char c = pattern[i] == '?' ? fill : pattern[i];
        codes[i] = c == '.' ? DCELL_FLOOR : DCELL_ROCK;
    }
}

// --- Tiling -------------------------------------------------------------------------

struct EdgeCase {
    int tile;
    const char* pattern;
};
// One pattern per tile from 2 to 48; the '?' cells are the ones the tile ignores, tried both as
// floor and as rock.
constexpr EdgeCase kEdgeCases[] = {
    {2, "?#?#..?.."},  {3, "#.#......"},  {4, "?#?..#..?"},  {5, "?#?#..?.#"},  {6, "#.#...?#?"},
    {7, "?#?..##.?"},  {8, "?#?#.#?.?"},  {9, "?#?#..?#?"},  {10, "?#?...?#?"}, {11, "?#?..#?#?"},
    {12, "?..#..?.."}, {13, "..?..#..?"}, {14, "........."}, {15, "#.....#.."}, {16, "#.#...#.#"},
    {17, "..#.....#"}, {18, "#.?..##.?"}, {19, "?#?#.#?#?"}, {20, "?.##..?.#"}, {21, "?.?#.#?.?"},
    {22, "?#?......"}, {23, "#........"}, {24, "..#......"}, {25, "........#"}, {26, "......#.."},
    {27, "?..#..?#?"}, {28, "......#.#"}, {29, "..?..#?#?"}, {30, "?.##..?#?"}, {31, "?#?...#.#"},
    {32, "#.?..#?#?"}, {33, "?.?#.#?#?"}, {34, "......?#?"}, {35, "#.#...#.."}, {36, "#.#.....#"},
    {37, "..#...#.#"}, {38, "#.....#.#"}, {39, "?.##..?.."}, {40, "?..#..?.#"}, {41, "#.?..#..?"},
    {42, "..?..##.?"}, {43, "?#?...#.."}, {44, "?#?.....#"}, {45, "#.....?#?"}, {46, "..#...?#?"},
    {47, "#.......#"}, {48, "..#...#.."},
};

TEST_F(DungeonTest, EachEdgePatternGivesItsTileWhateverItsOpenCorners) {
    for (const EdgeCase& c : kEdgeCases)
        for (char fill : {'.', '#'}) {
            int codes[9];
            PatternBlock(c.pattern, fill, codes);
            // Dungeon -1 means no variant can be drawn, so comparing the generator state before
            // and after proves that no random number was used.
            const uint32_t before = gGameRand.State();
            EXPECT_EQ(ChooseDungeonEdgeTile(codes, -1, 1), c.tile) << c.pattern << " with " << fill;
            EXPECT_EQ(gGameRand.State(), before) << "no dungeon, no draw";
        }
    // Sealed and closed gates count as rock, open gates and everything else
    // as open.
    int gates[9] = {6, 7, 6, 8, 1, 64, 16, 2, 9};
    // Tile 22 is the pattern '?#?......', solid only in the top middle, so of these codes only the
    // 7 at index 1 reads as rock.
    EXPECT_EQ(ChooseDungeonEdgeTile(gates, -1, 0), 22);
    int solid[9] = {};
    EXPECT_EQ(ChooseDungeonEdgeTile(solid, -1, 0), 14);
}

// The variant draws: a table of draws wanted from the stream (modulus,
// lowest, highest), the dungeon's entrance kind and the tile that results.
struct VariantCase {
    int tile;
    int entranceKind;
    // Each entry is a modulus, then the lowest and highest value the draw reduced by it must give.
    std::vector<std::array<int, 3>> draws;
    int expected;
};

TEST_F(DungeonTest, VariantTilesFollowTheirDraws) {
    MakeDungeons({3});
    // For example, tile 14 with entrance kind 2 draws once mod 100: 0–29 leads to a second draw
    // mod 2 that picks 1000 or 1001, while 30–99 keeps 14 after the one draw. With entrance kind 0
    // the plain tile still costs two draws.
    const std::vector<VariantCase> cases = {
        {14, 2, {{100, 0, 29}, {2, 1, 1}}, 1001},
        {14, 2, {{100, 0, 29}, {2, 0, 0}}, 1000},
        {14, 2, {{100, 30, 99}}, 14},
        {14, 0, {{100, 30, 99}, {100, 0, 99}}, 14},
        {2, 2, {{100, 0, 29}}, 1002},
        {22, 3, {{100, 0, 29}}, 1003},
        {29, 2, {{100, 0, 29}}, 1009},
        {10, 2, {{100, 0, 29}, {2, 1, 1}}, 1016},
        {10, 2, {{100, 0, 29}, {2, 0, 0}}, 1011},
        {21, 2, {{100, 0, 29}, {2, 1, 1}}, 1014},
        {5, 0, {{100, 0, 99}, {100, 0, 59}}, 1010},
        {5, 1, {{100, 0, 99}, {100, 60, 99}}, 5},
        {5, 2, {{100, 0, 99}}, 5},
        {7, 1, {{100, 0, 99}, {100, 0, 59}}, 1012},
        {30, 0, {{100, 0, 99}, {100, 0, 59}}, 1015},
        {32, 0, {{100, 0, 99}, {100, 0, 59}}, 1017},
        {12, 0, {{100, 0, 29}, {100, 0, 59}}, 1005},
    };
    for (const VariantCase& c : cases) {
        // A seed whose first draws are the wanted ones.
        uint32_t seed = 1;
        // Seeds from 1 upward are tried until every listed draw falls in its range; the loop has
        // no other exit.
        for (;; ++seed) {
            GameRand probe(seed);
            bool ok = true;
            for (const auto& d : c.draws) {
                const int v = probe.Next() % d[0];
                ok = ok && v >= d[1] && v <= d[2];
            }
            if (ok) break;
        }
        gWorld.dungeons[0].entranceKind = c.entranceKind;
        int codes[9];
        // The block is the tile's own pattern with every '?' as floor; each tile used above
        // appears in kEdgeCases, so codes is always filled.
        for (const EdgeCase& e : kEdgeCases)
            if (e.tile == c.tile) PatternBlock(e.pattern, '.', codes);
        // The test relies on SRand(seed) giving the game's stream the same numbers as
        // GameRand(seed) gave the probe.
        SRand(seed);
        EXPECT_EQ(ChooseDungeonEdgeTile(codes, 0, 1), c.expected) << "tile " << c.tile << " seed " << seed;
        GameRand after(seed);
        // After exactly as many draws as the case lists, the states match only if the tile chooser
        // took no more and no fewer.
        for (size_t i = 0; i < c.draws.size(); ++i) after.Next();
        EXPECT_EQ(gGameRand.State(), after.State()) << "tile " << c.tile << ": the number of draws";
    }
    // No variant beside a gate: no draw at all.
    int codes[9] = {1, 1, 1, 1, 1, 1, 1, 8, 1};
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(ChooseDungeonEdgeTile(codes, 0, 1), 14);
    EXPECT_EQ(gGameRand.State(), before);
}

TEST_F(DungeonTest, CellsOutsideTheFloorReadAsRockAndTheBorderRepeatsTheCorner) {
    MakeDungeons({3}, 20);
    SetUpDungeonFloors(2, 0);
    SwapDungeonCell(DCELL_CHEST, 0, 1, 0, 0);
    SwapDungeonCell(DCELL_FLOOR, 0, 1, 1, 0);
    // Arguments run dungeon, floor, x, y: one column left of the floor, one row past the 20th, and
    // floor 7 of a three-floor dungeon all read as 0.
    EXPECT_EQ(ReadDungeonCellSafe(0, 1, -1, 0), 0);
    EXPECT_EQ(ReadDungeonCellSafe(0, 1, 0, 20), 0);
    EXPECT_EQ(ReadDungeonCellSafe(0, 7, 0, 0), 0);
    EXPECT_EQ(ReadDungeonCellSafe(0, 1, 0, 0), DCELL_CHEST);
    EXPECT_EQ(SwapDungeonCell(DCELL_FLOOR, 0, 1, 20, 0), 0);  // outside: nothing stored
    int n[9];
    GetDungeonNeighbourhood(n, 0, 1, 0, 0);
    // Neighbours outside the floor repeat the corner cell (0, 0), the chest, so indexes 0–3 and 6
    // equal the centre; (1, 0) is the floor just stored, and the two cells below are still rock.
    const int expected[9] = {64, 64, 64, 64, 64, 1, 64, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(n[i], expected[i]) << i;
    EXPECT_EQ(IsDungeonCellTreasure64(0, 1, 0, 0), 1);
    // 400 cells minus the chest and the one floor cell gives 398; with the last argument 0 the
    // same count comes back as a share of 400, which here is 0.
    EXPECT_EQ(CountFloorCellsByCode(0, 1, DCELL_ROCK, 1), 400 - 2);
    EXPECT_EQ(CountFloorCellsByCode(0, 1, DCELL_ROCK, 0), 0);  // as a share: 398 / 400
}

TEST_F(DungeonTest, OpeningAGateRetilesItAndItsFourNeighbours) {
    MakeDungeons({3});
    DrawFloor({"#######", "#.....#", "#.....#", "###7###", "#.....#", "#.....#", "#######"});
    // Cell (3, 3) of the 7-wide floor is index 3 * 7 + 3 = 24, the '7' row's middle.
    GetDungeonFloorData(0, 0)->cells[3 * 7 + 3].code = DCELL_CLOSED_GATE;
    TileDungeonFloor(0, 0);
    const DungeonFloorData* f = GetDungeonFloorData(0, 0);
    EXPECT_EQ(Cell(*f, 3, 3).objectTile, 61);  // floor above and below
    EXPECT_EQ(Cell(*f, 3, 3).baseTile, 1);
    // Opening changes the code and base tile of the gate itself, then the neighbours must be tiled
    // again.
    OpenDungeonGate(0, 0, 3, 3);
    EXPECT_EQ(Cell(*f, 3, 3).code, DCELL_OPEN_GATE);
    EXPECT_EQ(Cell(*f, 3, 3).baseTile, 71);
    // The cell above now sees an open gate below it: no longer the edge of
    // a wall (tile 22 had a solid cell below), and a gate in the block
    // keeps it plain.
    int n[9];
    GetDungeonNeighbourhood(n, 0, 0, 3, 2);
    // The stored tile of the cell above must equal a fresh choice from its current block, which
    // holds only if opening retiled it.
    EXPECT_EQ(Cell(*f, 3, 2).baseTile, ChooseDungeonEdgeTile(n, -1, 0));
}

TEST_F(DungeonTest, ThreeFloorsMeetTheMiddleOneTwiceBehindALockedDoor) {
    MakeDungeons({3});
    SRand(11);
    int built = 0;
    while (!GenerateNextDungeon(2)) ++built;
    ASSERT_EQ(DungeonBuildCounter(), 1);
    const DungeonBody* body = GetDungeonBody(0);
    const DungeonFloor& middle = body->floors[1].rec;
    EXPECT_EQ(middle.routeState, 2);
    // Route positions 0 to 3: floor 0, the middle floor's first area, its second area behind the
    // door, then the deepest floor.
    EXPECT_EQ(middle.area1Position, 1);
    EXPECT_EQ(middle.area2Position, 2);
    EXPECT_EQ(body->floors[2].rec.area1Position, 3);
    const DoorRecord& door = middle.doors[0];
    ASSERT_EQ(door.state, DOOR_PLACED);
    EXPECT_EQ(door.keyNumber, 0);
    EXPECT_EQ(door.routePosition, 2);
    EXPECT_EQ(Cell(body->floors[1], door.chestX, door.chestY).areaTag, AREA_TWO);
    // The areas are joined by the door only: no stairs leave area 1 onwards
    // and none arrive in area 2 from floor 0.
    EXPECT_EQ(middle.stairs[STAIRS_NEXT_DOWN + 0].x, kNone16);
    // Arrival slot 1 is empty, as the second area is entered only through the door.
    EXPECT_EQ(middle.stairs[STAIRS_PREV_UP + 1].x, kNone16);
    EXPECT_EQ(middle.stairs[STAIRS_NEXT_DOWN + 1].targetFloor, 2);
    // The deepest floor's door pocket is the second door; every door is
    // counted.
    EXPECT_EQ(body->floors[2].rec.doors[0].keyNumber, 1);
    // Two doors, keys 0 and 1, so the world's key count is 2.
    EXPECT_EQ(gWorld.head.keyCount, 2);
    dungeon_checks::ExpectAllFloorsReached(0, "three floors");
    // Every regular dungeon is built: the next call reports it at once.
    EXPECT_EQ(GenerateNextDungeon(2), 1);
}

TEST_F(DungeonTest, AFailedBuildIsRepeatedAndItsDoorsAreNotCounted) {
    MakeDungeons({3, 4});
    // A 6-cell floor leaves too little room, so every build of dungeon 1 fails while dungeon 0
    // stays counted.
    gWorld.dungeons[1].floorSize = 6;  // no room to start a floor
    SRand(5);
    EXPECT_EQ(GenerateNextDungeon(2), 0);
    EXPECT_EQ(DungeonBuildCounter(), 1);
    const int keys = gWorld.head.keyCount;
    EXPECT_GT(keys, 0);
    EXPECT_EQ(GenerateNextDungeon(2), 0);
    EXPECT_EQ(DungeonBuildCounter(), 1);
    // The unchanged key count shows that doors from the failed attempt are rolled back before the
    // retry.
    EXPECT_EQ(gWorld.head.keyCount, keys);
    gWorld.dungeons[1].floorSize = 30;
    while (!GenerateNextDungeon(2)) {
    }
    EXPECT_EQ(DungeonBuildCounter(), 2);
    EXPECT_GT(gWorld.head.keyCount, keys);
    // Index 2 is the joining dungeon after two regular ones: one floor and level 0.
    FinishDungeons(2);
    EXPECT_EQ(DungeonFloorCount(2), 1);
    EXPECT_EQ(gWorld.dungeons[2].level, 0);
}

TEST_F(DungeonTest, CarversFillTheirShareAndMirrorTheCave) {
    MakeDungeons({3});
    SetUpDungeonFloors(2, 0);
    SRand(21);
    for (int floor = 0; floor < 3; ++floor) {
        DungeonFloorData* f = GetDungeonFloorData(0, floor);
        // The carvers start from (5, 5), so that cell is opened first on each 40 by 40 floor of
        // 1600 cells.
        f->cells[5 * 40 + 5].code = DCELL_FLOOR;
        int ex, ey;
        if (floor == 0) {
            ASSERT_EQ(CarveWalkFloor(0, 0, 5, 5, &ex, &ey, 1), 1);
            // Every run counts one besides the cells it digs: the walk stops
            // short of three fifths, but well past a quarter.
            const int carved = CountFloorCellsByCode(0, 0, DCELL_FLOOR, 1);
            EXPECT_GT(carved, 1600 / 4);
            EXPECT_LT(carved, 1600 * 3 / 5);
        } else if (floor == 1) {
            // The second carver mode may fail on a seed; that floor is then skipped, its mark
            // check included.
            if (CarveWalkFloor(0, 1, 5, 5, &ex, &ey, 2) != 1) continue;
            EXPECT_GT(CountFloorCellsByTag(0, 1, AREA_TWO, 1), 0);
        } else {
            ASSERT_EQ(CarveMirroredCave(0, 2, 5, 5, &ex, &ey), 1);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    // The cave is symmetric on both axes: (x, y) matches (39 - x, y) and (x, 39 -
                    // y).
                    ASSERT_EQ(Cell(*f, x, y).code, Cell(*f, 39 - x, y).code);
                    ASSERT_EQ(Cell(*f, x, y).code, Cell(*f, x, 39 - y).code);
                }
        }
        // Codes from DCELL_MARK_TUNNEL upward are working marks that each carver must clear before
        // returning.
        for (const DungeonCell& c : f->cells) EXPECT_LT(c.code, DCELL_MARK_TUNNEL) << "a mark left behind";
    }
}

TEST_F(DungeonTest, TrapKindsGrowWithTheLevel) {
    // Level 0: only kind 1; level 20 and more: kind 5 the most common.
    for (int level : {0, 21}) {
        MakeDungeons({5}, 40, level);
        SRand(static_cast<uint32_t>(level + 1));
        while (!GenerateNextDungeon(2)) {
        }
        int kinds[5] = {};
        for (const DungeonFloorData& f : GetDungeonBody(0)->floors)
            for (const DungeonCell& c : f.cells)
                if (c.code >= DCELL_TRAP_HIDDEN && c.code < DCELL_TRAP_SEEN) ++kinds[c.code - DCELL_TRAP_HIDDEN];
        if (level == 0) {
            EXPECT_GT(kinds[0], 0);
            for (int k = 1; k < 5; ++k) EXPECT_EQ(kinds[k], 0);
        } else {
            for (int k = 0; k < 4; ++k) EXPECT_GE(kinds[4], kinds[k]);
        }
    }
}

TEST_F(DungeonTest, TheJoiningDungeonIsOneColumnBetweenTwoWaysOut) {
    MakeDungeons({3});
    while (!GenerateNextDungeon(2)) {
    }
    FinishDungeons(2);
    // With one regular dungeon, index 1 is the joining dungeon.
    const DungeonFloorData& f = GetDungeonBody(1)->floors[0];
    EXPECT_EQ(Cell(f, 20, 1).code, DCELL_STAIRS_UP);
    EXPECT_EQ(Cell(f, 20, 38).code, DCELL_STAIRS_UP);
    // Target floor -1 is a way out of the dungeon, as at both ends of this column.
    EXPECT_EQ(f.rec.stairs[STAIRS_PREV_UP].targetFloor, -1);
    EXPECT_EQ(f.rec.stairs[STAIRS_PREV_UP + 1].targetOccurrence, 1);
    // Tiled at once, the overlay of the middle three columns set.
    EXPECT_EQ(Cell(f, 20, 1).objectTile, 51);
    // Only columns 19 to 21 copy the object tile into the overlay; column 10 keeps 0.
    EXPECT_EQ(Cell(f, 19, 10).overlay, Cell(f, 19, 10).objectTile);
    EXPECT_EQ(Cell(f, 10, 10).overlay, 0);
}

// --- Sample worlds -------------------------------------------------------------------

TEST_F(DungeonTest, GatesAreSealedButAtTheEasiestDifficulty) {
    for (int difficulty : {1, 3}) {
        const WorldBuildRequest request = Request(0, difficulty, "0123456789");
        ASSERT_TRUE(BuildSampleWorld(request));
        int gates = 0;
        for (const DungeonBody& b : gWorld.bodies)
            for (const DungeonFloorData& f : b.floors) gates += f.rec.gates[0].state == (difficulty == 1 ? 1 : 2);
        EXPECT_GT(gates, 0);
        dungeon_checks::ExpectDungeonInvariants(difficulty, "difficulty " + std::to_string(difficulty));
    }
}

// A scenario whose dungeons keep their last floors for the labyrinth.
TEST_F(DungeonTest, ReservedFloorsBuildOneLabyrinthAndLinkBack) {
    for (const char* code : {"0123456789", "5566778899", "1020304050"}) {
        LoadSampleScenario(0);
        int flagged = 0;
        for (SinaPlace& place : gScenario.places)
            for (SinaPlaceMember& m : place.members)
                for (SinaDungeonDef& d : m.dungeons)
                    if (d.floorCount >= 5) {
                        d.value = 1;
                        ++flagged;
                    }
        ASSERT_GT(flagged, 0);
        const WorldBuildRequest request = Request(0, 2, code);
        std::string error;
        ASSERT_TRUE(BuildRequestedWorld(request, &error)) << error;
        int labyrinths = 0;
        for (int d = 0; d < JoiningDungeonIndex(); ++d) {
            const DungeonRecord& rec = gWorld.dungeons[static_cast<size_t>(d)];
            if (rec.reservedFloor == kNoReservedFloor) continue;
            ++labyrinths;
            const int r = rec.reservedFloor;
            // With n floors the labyrinth takes floors n - 3 and n - 2, leaving r + 2 as the
            // deepest floor.
            EXPECT_EQ(r, rec.floorCount - 3);
            const DungeonBody& body = *GetDungeonBody(d);
            for (int j = 0; j < 40; ++j) {
                const DungeonLink& l = body.links1[static_cast<size_t>(j)];
                // Of the first 40 link entries, 12 are of type 1 and the rest type 255, and all of
                // them lie on link cells of the two labyrinth floors.
                EXPECT_EQ(l.type, j < 12 ? 1 : 255) << "entry " << j;
                EXPECT_TRUE(l.floor == r || l.floor == r + 1);
                EXPECT_EQ(Cell(body.floors[static_cast<size_t>(l.floor)], l.x, l.y).code, DCELL_LINK);
            }
            // Entry 11 leads out of the labyrinth onto an open cell of the deepest floor.
            const DungeonLink& exit = body.links1[11];
            EXPECT_EQ(exit.targetFloor, r + 2);
            EXPECT_NE(Cell(body.floors[static_cast<size_t>(r + 2)], exit.targetX, exit.targetY).code, DCELL_ROCK);
            // Entry 40 leads back from the deepest floor onto a stairs cell of floor r.
            const DungeonLink& back = body.links1[40];
            EXPECT_EQ(back.type, LINK_BACK_TO_LABYRINTH);
            EXPECT_EQ(back.floor, r + 2);
            EXPECT_EQ(back.targetFloor, r);
            const int landing = Cell(body.floors[static_cast<size_t>(r)], back.targetX, back.targetY).code;
            EXPECT_TRUE(landing >= DCELL_STAIRS_UP && landing <= DCELL_STAIRS_BOTH);
            // The deepest floor is reached by the labyrinth alone.
            const DungeonFloor& deepest = body.floors[static_cast<size_t>(r + 2)].rec;
            for (int slot : {STAIRS_PREV_UP, STAIRS_PREV_DOWN}) EXPECT_EQ(deepest.stairs[slot].x, kNone16);
        }
        EXPECT_EQ(labyrinths, flagged) << code;
        dungeon_checks::ExpectDungeonInvariants(2, code);
    }
}

}  // namespace
