/*
 * Holds the battle field's 16 x 16 perspective grid: screen anchors, directions and distances
 * between units' cells, blocking, the start placement of every unit, and path searches. The anchor
 * tables are built once from the drawn grid lines on first use. Placement has two steps:
 * DeployAllUnits picks cells by battle kind and side, then DeployUnit moves each unit to an
 * acceptable cell and claims it in the occupancy grid, so ClearOccupancy must come first. Path
 * queries share gBattlePaths, set up on first use, and FindPathToEdge reuses one flood while the
 * start, code list and both grids stay the same.
 */
#include "battle/battle_grid.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdlib>

#include "battle/battle_field.h"
#include "battle/battle_kind.h"
#include "battle/battle_state.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/grid_path_finder.h"
#include "platform/sprite.h"

namespace {

// The y of the first grid line. FindCellAtScreenPoint measures y from here, so its callers give y
// relative to the grid's top.
constexpr int kGridTop = 224;

// The 17 grid lines drawn in perspective: y, left end x, right end x. The 15
// points between the ends lie evenly spaced.
struct GridLine {
    int y;
    int left;
    int right;
};
// Indexed by line, 0 at the top. Lines widen downward, so cells grow toward the viewer.
constexpr GridLine kGridLines[kBattleGridSize + 1] = {
    {224, 155, 868}, {239, 148, 875}, {254, 141, 882}, {270, 133, 890}, {287, 125, 898}, {304, 117, 906},
    {322, 109, 914}, {342, 100, 923}, {361, 91, 932},  {382, 81, 942},  {404, 71, 952},  {427, 60, 963},
    {450, 49, 974},  {476, 37, 986},  {502, 25, 998},  {530, 12, 1011}, {559, 0, 1023},
};

// Unrounded x of point c (0..16) on line r. For example, r 0 and c 8 give 155 + 713 * 8 / 16 =
// 511.5.
double ExactX(int r, int c) {
    const GridLine& line = kGridLines[r];
    return line.left + (line.right - line.left) * c / 16.0;
}

// The block anchors' x of the first and the fifteenth row as the grid was
// drawn; the rows between spread from column 7 by the row's mean cell width.
constexpr int kBlockRow0[15] = {131, 176, 221, 266, 311, 357, 402, 447, 492, 537, 582, 627, 672, 718, 763};
constexpr int kBlockRow14[15] = {16, 77, 139, 201, 262, 324, 386, 447, 509, 571, 632, 694, 756, 817, 879};

// Every per-cell anchor, plus 15 block anchors for each of the 16 rows. Tables() builds it once,
// and each getter reads a copy that has been clamped.
struct GeometryTables {
    ScreenPoint marker[kBattleGridCellCount];
    ScreenPoint overlay[kBattleGridCellCount];
    ScreenPoint raised30[kBattleGridCellCount];
    ScreenPoint raised60[kBattleGridCellCount];
    ScreenPoint raised104[kBattleGridCellCount];
    ScreenPoint obstacle[kBattleGridCellCount];
    ScreenPoint block[kBattleGridSize * 15];

    GeometryTables() {
        for (int cell = 0; cell < kBattleGridCellCount; ++cell) {
            const int r = cell / 16, c = cell % 16;
            // The marker is the mean x of the cell's four corners at the mid y of its row. For
            // cell 0 this is (155 + 199.5625 + 148 + 193.4375) / 4 = 174 and (224 + 239) / 2 =
            // 231.5, which lround turns into (174, 232), so raised30 is (150, 194).
            const double cx = (ExactX(r, c) + ExactX(r, c + 1) + ExactX(r + 1, c) + ExactX(r + 1, c + 1)) / 4.0;
            const double cy = (kGridLines[r].y + kGridLines[r + 1].y) / 2.0;
            const ScreenPoint m{static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))};
            marker[cell] = m;
            // The further-left of the cell's two left corners, rounded up, on the cell's top line.
            // Cell 0 gets (148, 224).
            overlay[cell] = {static_cast<int>(std::ceil(std::min(ExactX(r, c), ExactX(r + 1, c)))), kGridLines[r].y};
            raised30[cell] = {m.x - 24, m.y - 38};
            raised60[cell] = {m.x - 40, m.y - 68};
            raised104[cell] = {m.x - 64, m.y - 112};
            obstacle[cell] = {m.x - 32, m.y - 68};
        }
        // The x of each block anchor spreads from 447 at column 7 by the row's mean cell width,
        // which is the top and bottom line lengths over 32. Row 0 gives (713 + 727) / 32 = 45.
        // Rows 0 and 14-15 take the drawn tables instead. The y is 68 above the next row's marker,
        // clamped to row 15, and row 15 uses 506.
        for (int r = 0; r < kBattleGridSize; ++r) {
            const int below = std::min(r + 1, kBattleGridSize - 1);
            const double width =
                ((kGridLines[r].right - kGridLines[r].left) + (kGridLines[r + 1].right - kGridLines[r + 1].left)) /
                32.0;
            for (int c = 0; c < 15; ++c) {
                int x = 447 + static_cast<int>(std::lround((c - 7) * width));
                if (r == 0) x = kBlockRow0[c];
                if (r >= 14) x = kBlockRow14[c];
                const int y = r == 15 ? 506 : marker[below * 16].y - 68;
                block[r * 15 + c] = {x, y};
            }
        }
    }
};

// A function-local static, so the tables are built on the first call and shared after that.
const GeometryTables& Tables() {
    static const GeometryTables tables;
    return tables;
}

int Column(int cell) { return cell % kBattleGridSize; }
int Row(int cell) { return cell / kBattleGridSize; }
// Takes column first and row second, the reverse of the field getters' (row, column) order.
bool Inside(int column, int row) { return column >= 0 && column < kBattleGridSize && row >= 0 && row < kBattleGridSize; }
// Row-major order: CellOf(8, 4) is 72.
int CellOf(int column, int row) { return row * kBattleGridSize + column; }

// IsCellBlockedFor and the path finder pick one of these two lists by UnitFlies. A cell is blocked
// when its obstacle code or occupant code appears in the chosen list.
constexpr uint8_t kWalkerCodes[kBlockCodeCount] = {0, 1, 2,  3,  4,  5,  6,   7,   8,   9,  10,
                                                   11, 12, 13, 14, 15, 255, 241, 242, 243, 255};
constexpr uint8_t kFlierCodes[kBlockCodeCount] = {0, 1, 2,  3,  4,  5,  6,   7,   8,   9,   10,
                                                  11, 12, 13, 14, 15, 255, 255, 255, 255, 255};

// Set up on first use, found by Width() being 0, and shared by every path query. PathStepCell
// reads the last path it found.
GridPathFinder gBattlePaths;

// A linear scan over all kBlockCodeCount entries.
bool CodeInList(const uint8_t* list, uint8_t code) {
    for (int i = 0; i < kBlockCodeCount; ++i)
        if (list[i] == code) return true;
    return false;
}

// Random x and y of a formation, x drawn first.
void RandomFormation(int* x, int* y) {
    *x = Rand() % 8;
    *y = Rand() % 8;
}

// Draws cells from `draw` until one is unclaimed; a bounded number of tries
// (a grid of 256 cells always has room for 16 units).
template <typename Draw>
int DrawUnclaimed(int slot, Draw draw) {
    int cell = 0;
    for (int tries = 0; tries < 4096; ++tries) {
        cell = draw();
        if (IsCellUnclaimed(slot, cell)) return cell;
    }
    // After 4096 claimed draws this returns the last cell even though it is claimed. DeployUnit
    // then settles the clash through occupancy.
    return cell;
}

// Reads the member's tactics value1 and value2 as formation x and y. It answers 0 for an empty
// slot, missing tactics, or either value above 7, and the caller then draws a random formation
// point.
int PartyFormationXY(int slot, int* x, int* y) {
    RosterTactics* tactics = nullptr;
    if (GetPartyTactics(slot, &tactics) == kPartySlotEmpty || !tactics) return 0;
    const uint32_t fx = tactics->value1, fy = tactics->value2;
    if (fx > 7 || fy > 7) return 0;  // unset (0xFFFF), or out of the 8 x 8 grid
    *x = static_cast<int>(fx);
    *y = static_cast<int>(fy);
    return 1;
}

// The search offsets (dcolumn, drow) of radius 1 by the party's facing.
constexpr int kWide[4][8][2] = {
    {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}},
    {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
    {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}},
    {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}},
};
// Two offsets along one axis, facing first and then its opposite. DeployUnit uses these for party
// slots 0-4.
constexpr int kNarrow[4][2][2] = {
    {{0, 1}, {0, -1}},
    {{-1, 0}, {1, 0}},
    {{0, -1}, {0, 1}},
    {{1, 0}, {-1, 0}},
};

// A cell must be on the grid and have no occupant. Fliers need nothing more. Walkers also need an
// open obstacle code and no block corner or block part near the cell.
bool AcceptableDeployCell(int slot, int column, int row) {
    if (!Inside(column, row)) return false;
    if (GetOccupantCode(row, column) != kNoOccupant) return false;
    if (UnitFlies(slot)) return true;
    return GetObstacleCode(row, column) == GRID_OPEN && !IsCodeNearFieldCell(column, row, GRID_BLOCK_CORNER) &&
           !IsCodeNearFieldCell(column, row, GRID_BLOCK_PART);
}

}  // namespace

// --- Geometry ------------------------------------------------------------------

ScreenPoint GridPoint(int r, int c) {
    // Clamped to 0..16, not 0..15, because points are line crossings, and there is one more line
    // than there are cells.
    r = std::clamp(r, 0, kBattleGridSize);
    c = std::clamp(c, 0, kBattleGridSize);
    const GridLine& line = kGridLines[r];
    // Rounds to the nearest pixel by adding 8 before dividing. For r 0 and c 8 this gives 155 +
    // (5704 + 8) / 16 = 512, while the exact value is 511.5.
    return {line.left + ((line.right - line.left) * c + kBattleGridSize / 2) / kBattleGridSize, line.y};
}

namespace {
// Out-of-range cells read the edge entries rather than memory outside the tables.
int ClampCell(int cell) { return std::clamp(cell, 0, kBattleGridCellCount - 1); }
}  // namespace

ScreenPoint CellMarkerPoint(int cell) { return Tables().marker[ClampCell(cell)]; }
ScreenPoint CellOverlayCorner(int cell) { return Tables().overlay[ClampCell(cell)]; }

void GetUnitMarkerPoint(int cell, int* x, int* y) {
    const ScreenPoint p = CellMarkerPoint(cell);
    if (x) *x = p.x - 14;
    if (y) *y = p.y;
}

const ScreenPoint* GetCellPointRaised30(int cell) { return &Tables().raised30[ClampCell(cell)]; }
const ScreenPoint* GetCellPointRaised60(int cell) { return &Tables().raised60[ClampCell(cell)]; }
const ScreenPoint* GetCellPointRaised104(int cell) { return &Tables().raised104[ClampCell(cell)]; }
const ScreenPoint* GetObstacleAnchor(int cell) { return &Tables().obstacle[ClampCell(cell)]; }
// The block table has 16 * 15 = 240 entries, so indices are clamped to 0..239.
const ScreenPoint* GetBlockAnchor(int index) { return &Tables().block[std::clamp(index, 0, kBattleGridSize * 15 - 1)]; }

// Each cell is tested as the box from its top-left crossing to its bottom-right crossing, with the
// left and top edges excluded. The first cell in row-major order that contains the point wins, and
// the answer is 0 when none does.
int FindCellAtScreenPoint(int x, int y, int* cell) {
    for (int r = 0; r < kBattleGridSize; ++r) {
        for (int c = 0; c < kBattleGridSize; ++c) {
            const ScreenPoint a = GridPoint(r, c), b = GridPoint(r + 1, c + 1);
            if (a.x < x && x <= b.x && a.y - kGridTop < y && y <= b.y - kGridTop) {
                if (cell) *cell = r * kBattleGridSize + c;
                return 1;
            }
        }
    }
    return 0;
}

void PlaceCellOverlay(Sprite* sprite, int cell, int set) {
    static constexpr int kBases[5] = {kCellOverlaySet0, kCellOverlaySet1, kCellOverlaySet2, kCellOverlaySet3,
                                      kCellOverlaySet4};
    if (!sprite || cell < 0 || cell >= kBattleGridCellCount || set < 0 || set > 4) return;
    const int r = Row(cell), c = Column(cell);
    // Frames exist for columns 0-7 only, and the right half folds onto them. For example, column
    // 12 uses frame column 3, mirrored.
    const int half = c < kBattleGridSize / 2 ? c : kBattleGridSize - 1 - c;
    // Both halves share their frames: the right half mirrors them. A cell
    // set again keeps the effect it had, so start from no picture.
    sprite->ClearImage();
    sprite->SetCell(kBases[set] + r * 8 + half);
    if (c >= kBattleGridSize / 2) sprite->MirrorX();
    const ScreenPoint corner = CellOverlayCorner(cell);
    sprite->SetPosition(corner.x, corner.y);
}

// Places the same set-1 frames as PlaceCellOverlay, but takes x from GridPoint's rounded crossings
// rather than the table's rounded-up exact x.
void SetFacingFrameSet1(Sprite* sprite, int cell) {
    if (!sprite || cell < 0 || cell >= kBattleGridCellCount) return;
    const int r = Row(cell), c = Column(cell);
    const int half = c < kBattleGridSize / 2 ? c : kBattleGridSize - 1 - c;
    sprite->ClearImage();
    sprite->SetCell(kCellOverlaySet1 + r * 8 + half);
    if (c >= kBattleGridSize / 2) sprite->MirrorX();
    sprite->SetPosition(std::min(GridPoint(r, c).x, GridPoint(r + 1, c).x), kGridLines[r].y);
}

// --- Directions and distances ----------------------------------------------------

int OppositeDirection(int d) { return (d + 2) & 3; }

// Manhattan distance, which counts steps along the grid axes.
int CellDistance(int col1, int row1, int col2, int row2) { return std::abs(col1 - col2) + std::abs(row1 - row2); }

int UnitDistance(int a, int b) {
    const int ca = Unit(a).cell, cb = Unit(b).cell;
    return CellDistance(Column(ca), Row(ca), Column(cb), Row(cb));
}

// Only the four orthogonal neighbours count. A diagonal, a further cell, or the same cell answers
// 0 and leaves *d unchanged. North is the row above.
int AdjacentDirection(int a, int b, int* d) {
    const int ca = Unit(a).cell, cb = Unit(b).cell;
    const int dc = Column(cb) - Column(ca), dr = Row(cb) - Row(ca);
    int dir = -1;
    if (dr == 0 && dc == -1) dir = DIR_WEST;
    if (dr == 0 && dc == 1) dir = DIR_EAST;
    if (dc == 0 && dr == -1) dir = DIR_NORTH;
    if (dc == 0 && dr == 1) dir = DIR_SOUTH;
    if (dir < 0) return 0;
    if (d) *d = dir;
    return 1;
}

// The column test runs first, so two units on the same cell answer DIR_SOUTH. A unit in neither
// a's row nor its column answers 0.
int LineDirection(int a, int b, int* d) {
    const int ca = Unit(a).cell, cb = Unit(b).cell;
    if (Column(ca) == Column(cb)) {
        if (d) *d = Row(cb) < Row(ca) ? DIR_NORTH : DIR_SOUTH;
        return 1;
    }
    if (Row(ca) == Row(cb)) {
        if (d) *d = Column(cb) >= Column(ca) ? DIR_EAST : DIR_WEST;
        return 1;
    }
    return 0;
}

// The axis with the larger gap wins, and ties go to west or east. For example, dc 3 with dr -3
// gives DIR_EAST, and the same cell also gives DIR_EAST.
int FacingTowardUnit(int a, int b, int* d) {
    const int ca = Unit(a).cell, cb = Unit(b).cell;
    const int dc = Column(cb) - Column(ca), dr = Row(cb) - Row(ca);
    int dir;
    if (std::abs(dr) > std::abs(dc))
        dir = dr < 0 ? DIR_NORTH : DIR_SOUTH;
    else
        dir = dc < 0 ? DIR_WEST : DIR_EAST;
    if (d) *d = dir;
    return dir;
}

// Chebyshev distance: both gaps must be at most r, so diagonals count as 1.
int IsWithinSquare(int a, int b, int r) {
    const int ca = Unit(a).cell, cb = Unit(b).cell;
    return std::abs(Column(ca) - Column(cb)) <= r && std::abs(Row(ca) - Row(cb)) <= r;
}

// Only orthogonal neighbours count, through AdjacentDirection.
int HasAdjacentHostile(int a) {
    for (int u = 0; u < kBattleUnitCount; ++u) {
        if (u == a || IsUnitSlotEmpty(u) || !AreEnemies(a, u)) continue;
        if (AdjacentDirection(a, u, nullptr)) return 1;
    }
    return 0;
}

// Answers -1 off the grid or for any value that is not one of the four directions.
int CellInDirection(int cell, int d) {
    int c = Column(cell), r = Row(cell);
    switch (d) {
    case DIR_WEST: --c; break;
    case DIR_NORTH: --r; break;
    case DIR_EAST: ++c; break;
    case DIR_SOUTH: ++r; break;
    default: return -1;
    }
    return Inside(c, r) ? CellOf(c, r) : -1;
}

// An occupied cell stops every unit. Obstacle, block-corner and block-part codes stop only units
// for which UnitFlies is false.
int CanStepToward(int a, int d) {
    const int cell = CellInDirection(Unit(a).cell, d);
    if (cell < 0) return 0;
    int occupant = 0;
    if (GetOccupantAt(cell, &occupant)) return 0;
    if (UnitFlies(a)) return 1;
    const int code = GetObstacleCodeAt(cell);
    return code != GRID_OBSTACLE && code != GRID_BLOCK_CORNER && code != GRID_BLOCK_PART;
}

// Tries north, west, east, south and takes the first free cell. Obstacles are passed only when
// UnitFliesByNature holds, unlike CanStepToward, which asks UnitFlies.
int FindFreeNeighbour(int a, int* cell) {
    static constexpr int kOrder[4] = {DIR_NORTH, DIR_WEST, DIR_EAST, DIR_SOUTH};
    for (int d : kOrder) {
        const int n = CellInDirection(Unit(a).cell, d);
        if (n < 0) continue;
        int occupant = 0;
        if (GetOccupantAt(n, &occupant)) continue;
        const int code = GetObstacleCodeAt(n);
        const bool obstacle = code == GRID_OBSTACLE || code == GRID_BLOCK_CORNER || code == GRID_BLOCK_PART;
        if (obstacle && !UnitFliesByNature(a)) continue;
        if (cell) *cell = n;
        return 1;
    }
    return 0;
}

// --- Blocking ----------------------------------------------------------------------

const uint8_t* WalkerBlockCodes() { return kWalkerCodes; }
const uint8_t* FlierBlockCodes() { return kFlierCodes; }

// Cells off the grid count as blocked. The occupant code is matched against the same list as the
// obstacle code.
int IsCellBlockedFor(int unit, int cell) {
    if (cell < 0 || cell >= kBattleGridCellCount) return 1;
    const uint8_t* list = UnitFlies(unit) ? kFlierCodes : kWalkerCodes;
    return CodeInList(list, static_cast<uint8_t>(GetObstacleCodeAt(cell))) ||
           CodeInList(list, static_cast<uint8_t>(GetOccupantCode(Row(cell), Column(cell))));
}

// --- Placement ---------------------------------------------------------------------

int FormationCellOnSide(int side, int x, int y) {
    // Maps an 8 x 8 formation point to a half of the grid. x is the distance out from the centre
    // line, and y is the spread along it. For example, west with x 0 and y 0 gives CellOf(8, 4),
    // which is 72, inside columns 8-15 and rows 4-11.
    switch (side) {
    case DIR_WEST: return CellOf(8 + x, 4 + y);
    case DIR_NORTH: return CellOf(11 - y, 8 + x);
    case DIR_EAST: return CellOf(7 - x, 11 - y);
    default: return CellOf(4 + y, 7 - x);
    }
}

// The same formation, rotated by side, but inside the central block of columns and rows 4-11. West
// (0, 0) gives cell 68, and east (0, 0) gives cell 187.
int FormationCellInCentre(int side, int x, int y) {
    switch (side) {
    case DIR_WEST: return CellOf(4 + x, 4 + y);
    case DIR_NORTH: return CellOf(11 - y, 4 + x);
    case DIR_EAST: return CellOf(11 - x, 11 - y);
    default: return CellOf(4 + y, 11 - x);
    }
}

// The facing handed back equals the side placed on, in the same way that party members are given
// facing equal to their own side.
int RandomCellOnOppositeSide(int side, int* facing) {
    int x = 0, y = 0;
    RandomFormation(&x, &y);
    const int opposite = OppositeDirection(side & 3);
    if (facing) *facing = opposite;
    return FormationCellOnSide(opposite, x, y);
}

// kNoUnit draws a random side until its exit is open. AnyExitOpen keeps that loop from running
// when no exit is open. The facing is the opposite of the edge chosen.
int RandomEdgeCell(int side, int* facing) {
    if (side == kNoUnit) {
        // Sides as drawn: 0 west, 1 north, 2 east, 3 south.
        static constexpr int kExitOf[4] = {EXIT_WEST, EXIT_NORTH, EXIT_EAST, EXIT_SOUTH};
        if (AnyExitOpen()) {
            do side = Rand() % 4;
            while (!IsExitOpen(kExitOf[side]));
        } else {
            // Land hemmed in on every side: any edge will do.
            side = Rand() % 4;
        }
    }
    // Any other value is folded onto the four sides.
    side &= 3;
    int cell = 0;
    switch (side) {
    case DIR_WEST: cell = CellOf(0, Rand() % 16); break;
    case DIR_NORTH: cell = CellOf(Rand() % 16, 0); break;
    case DIR_EAST: cell = CellOf(15, Rand() % 16); break;
    default: cell = CellOf(Rand() % 16, 15); break;
    }
    if (facing) *facing = OppositeDirection(side);
    return cell;
}

// Reads each other slot's cell rather than the occupancy grid, so it also works before DeployUnit
// has claimed anything.
int IsCellUnclaimed(int slot, int cell) {
    for (int u = 0; u < kBattleUnitCount; ++u)
        if (u != slot && !IsUnitSlotEmpty(u) && Unit(u).cell == cell) return 0;
    return 1;
}

// Accepts a cell that is free or already held by this slot. After 4096 failures it keeps the last
// cell drawn.
void PlaceUnitAtEdge(int slot, int side) {
    int facing = 0;
    int cell = 0;
    for (int tries = 0; tries < 4096; ++tries) {
        cell = RandomEdgeCell(side, &facing);
        int occupant = 0;
        if (!GetOccupantAt(cell, &occupant) || occupant == slot) break;
    }
    SetUnitCellAndFacing(slot, cell, facing);
}

// Works outward from the centre line, x 0 to 3, with eight random y values in 2..5 for each x. The
// first unclaimed cell wins.
int FindFrontDeployCell(int slot, int side, int* cell) {
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 8; ++k) {
            const int y = 2 + Rand() % 4;
            const int c = FormationCellOnSide(side, x, y);
            if (IsCellUnclaimed(slot, c)) {
                if (cell) *cell = c;
                return 1;
            }
        }
    return 0;
}

// Only sets the cell and facing. The occupancy grid is left to DeployUnit.
void SetUnitCellAndFacing(int slot, int cell, int facing) {
    Unit(slot).cell = ClampCell(cell);
    Unit(slot).facing = static_cast<uint8_t>(facing & 3);
}

void DeployAllUnits() {
    // DeployUnit claims cells in the occupancy grid, so it must start empty.
    ClearOccupancy();
    const int kind = gBattleKind.kind;
    const BattleLocation& location = GetBattleLocation();
    const int s = location.partyFacing & 3;
    // Kinds 1, 3 and 4 put the party in the central block. In the battle kinds counted as nobody,
    // no cells are chosen, and every unit is only redeployed from where it stands.
    const bool caught = kind == 1 || kind == 3 || kind == 4;
    const bool nobody = (kind >= 11 && kind <= 15) || kind >= 17;
    if (!nobody) {
        // Only member slots are placed. Other party slots keep their cells until DeployUnit.
        for (int slot = 0; slot < kFirstOpponentUnit; ++slot) {
            if (IsUnitSlotEmpty(slot) || Unit(slot).origin != ORIGIN_MEMBER) continue;
            const int side = kind == 7 ? DIR_NORTH : s;
            auto place = [&](int x, int y) {
                return caught ? FormationCellInCentre(side, x, y) : FormationCellOnSide(side, x, y);
            };
            int x = 0, y = 0, cell;
            // A cell from the member's tactics is taken even if it is claimed. Clashes are
            // resolved by DeployUnit's search.
            if (PartyFormationXY(slot, &x, &y)) {
                cell = place(x, y);
            } else {
                cell = DrawUnclaimed(slot, [&] {
                    RandomFormation(&x, &y);
                    return place(x, y);
                });
            }
            SetUnitCellAndFacing(slot, cell, side);
        }
        for (int slot = kFirstOpponentUnit; slot < kFirstExtraUnit; ++slot) {
            if (IsUnitSlotEmpty(slot)) continue;
            int facing = 0;
            int cell;
            // For kind 1, t is the opposite of the group direction, and placing on the opposite of
            // t puts opponents on the group-direction side. For example, group direction 2 gives t
            // 0 and side 2.
            if (kind == 1) {
                const int t = OppositeDirection(location.groupDirection & 3);
                cell = DrawUnclaimed(slot, [&] { return RandomCellOnOppositeSide(t, &facing); });
            } else if (kind == 3 || kind == 4) {
                cell = DrawUnclaimed(slot, [&] { return RandomEdgeCell(kNoUnit, &facing); });
            } else if (kind == 7) {
                cell = DrawUnclaimed(slot, [&] { return RandomCellOnOppositeSide(DIR_NORTH, &facing); });
            } else {
                cell = DrawUnclaimed(slot, [&] { return RandomCellOnOppositeSide(s, &facing); });
            }
            SetUnitCellAndFacing(slot, cell, facing);
        }
        // Extra units stand on the formation's outermost line (x 7) with a random y, or in the
        // central block when the party is caught.
        for (int slot = kFirstExtraUnit; slot < kBattleUnitCount; ++slot) {
            if (IsUnitSlotEmpty(slot)) continue;
            int facing = s, cell;
            if (caught) {
                cell = DrawUnclaimed(slot, [&] {
                    int x = 0, y = 0;
                    RandomFormation(&x, &y);
                    return FormationCellInCentre(s, x, y);
                });
            } else if (kind == 7) {
                facing = DIR_NORTH;
                cell = DrawUnclaimed(slot, [&] { return FormationCellOnSide(DIR_NORTH, 7, Rand() % 8); });
            } else {
                cell = DrawUnclaimed(slot, [&] { return FormationCellOnSide(s, 7, Rand() % 8); });
            }
            SetUnitCellAndFacing(slot, cell, facing);
        }
    }
    // Runs in slot order, so lower slots claim first. Slots 0-4 search narrowly and later slots
    // search widely.
    for (int slot = 0; slot < kBattleUnitCount; ++slot)
        if (!IsUnitSlotEmpty(slot)) DeployUnit(slot, slot > 4);
}

// Keeps every unit's cell but re-resolves all of them with the wide search.
void RedeployAllUnits() {
    ClearOccupancy();
    for (int slot = 0; slot < kBattleUnitCount; ++slot)
        if (!IsUnitSlotEmpty(slot)) DeployUnit(slot, 1);
}

// Search order: the unit's own cell, then rays outward by 1..15 steps along the offsets chosen by
// party facing, then random open free cells, then any unoccupied cell, and finally the unit's own
// cell.
void DeployUnit(int slot, int wideSearch) {
    BattleUnit& unit = Unit(slot);
    const int c = Column(unit.cell), r = Row(unit.cell);
    const int f = GetBattleLocation().partyFacing & 3;
    int found = -1;
    if (AcceptableDeployCell(slot, c, r)) found = CellOf(c, r);
    for (int i = 1; i <= 15 && found < 0; ++i) {
        const int count = wideSearch ? 8 : 2;
        for (int k = 0; k < count && found < 0; ++k) {
            // The offsets are multiplied by i, so only cells along these rays are tried, not every
            // cell in the ring. For example, narrow facing 0 tries r+1, r-1, r+2, r-2, and so on.
            const int dc = (wideSearch ? kWide[f][k][0] : kNarrow[f][k][0]) * i;
            const int dr = (wideSearch ? kWide[f][k][1] : kNarrow[f][k][1]) * i;
            if (AcceptableDeployCell(slot, c + dc, r + dr)) found = CellOf(c + dc, r + dr);
        }
    }
    // The neighbourhood rule and flying are ignored here. Only an open obstacle code and no
    // occupant are needed.
    for (int tries = 0; tries < 4096 && found < 0; ++tries) {
        const int column = Rand() % 16, row = Rand() % 16;
        if (GetObstacleCode(row, column) == GRID_OPEN && GetOccupantCode(row, column) == kNoOccupant)
            found = CellOf(column, row);
    }
    // A field without a free open cell left (never made by the layout):
    // any cell nobody stands on.
    for (int cell = 0; cell < kBattleGridCellCount && found < 0; ++cell)
        if (GetOccupantCode(Row(cell), Column(cell)) == kNoOccupant) found = cell;
    if (found < 0) found = unit.cell;
    unit.cell = found;
    // Claims the cell, so units deployed later see it as occupied.
    SetOccupant(slot, found);
}

// --- Paths -------------------------------------------------------------------------

void SetupBattlePathFinder() {
    // Starts with the walkers' blocking list and works directly on the live obstacle and occupancy
    // grids.
    gBattlePaths.Setup(kBattleGridSize, kBattleGridSize, kWalkerCodes, kBlockCodeCount, ObstacleGridData(),
                       OccupancyGridData());
}

void ReleaseBattlePathFinder() { gBattlePaths.Release(); }

void SetPathBlockingFor(int unit, int ignoreBlocking) {
    if (gBattlePaths.Width() == 0) SetupBattlePathFinder();
    // A null list with count 0 means no code blocks.
    if (ignoreBlocking)
        gBattlePaths.SetBlockValues(nullptr, 0);
    else
        gBattlePaths.SetBlockValues(UnitFlies(unit) ? kFlierCodes : kWalkerCodes, kBlockCodeCount);
}

// Uses whatever blocking was last set by SetPathBlockingFor, so callers set it first.
int FindUnitPath(int unit, int toCell, int maxSteps, int* reached, int axis) {
    if (gBattlePaths.Width() == 0) SetupBattlePathFinder();
    const int from = Unit(unit).cell;
    return gBattlePaths.FindPath(Column(from), Row(from), Column(toCell), Row(toCell), maxSteps, reached, axis);
}

int PathStepCell(int index, int* direction) { return gBattlePaths.PathStep(index, direction); }

int FindFreeCellInColumn(int a, int column, int row, int* cell) {
    if (column < 0 || column >= kBattleGridSize) return 0;
    for (int k = 0; k < 2 * kBattleGridSize; ++k) {
        // Searches outward with offsets 0, -1, 1, -2, 2, and so on up to -16 and 15, which covers
        // the whole column from any starting row. On equal distance, the row above is tried first.
        const int offset = k == 0 ? 0 : (k % 2 ? -(k + 1) / 2 : k / 2);
        const int r = row + offset;
        if (r < 0 || r >= kBattleGridSize) continue;
        if (!IsCellBlockedFor(a, CellOf(column, r))) {
            if (cell) *cell = CellOf(column, r);
            return 1;
        }
    }
    return 0;
}

int FindFreeCellInRow(int a, int column, int row, int* cell) {
    if (row < 0 || row >= kBattleGridSize) return 0;
    for (int k = 0; k < 2 * kBattleGridSize; ++k) {
        // The same alternating search along the row, trying the left side first on equal distance.
        const int offset = k == 0 ? 0 : (k % 2 ? -(k + 1) / 2 : k / 2);
        const int c = column + offset;
        if (c < 0 || c >= kBattleGridSize) continue;
        if (!IsCellBlockedFor(a, CellOf(c, row))) {
            if (cell) *cell = CellOf(c, row);
            return 1;
        }
    }
    return 0;
}

namespace {

// The nearest cell on b's row or column along a's path toward the target.
int LineUpCandidate(int a, int b, int target, int* best, int* bestDistance) {
    // maxSteps 0 and axis 0 are passed as they stand. Step 0 is skipped below as the start cell.
    // Distance is measured from a's cell, and ties keep the earlier step.
    const int count = FindUnitPath(a, target, 0, nullptr, 0);
    const int from = Unit(a).cell, bc = Unit(b).cell;
    int found = 0;
    for (int i = 1; i < count; ++i) {
        const int cell = PathStepCell(i, nullptr);
        if (cell < 0) break;
        if (Row(cell) != Row(bc) && Column(cell) != Column(bc)) continue;
        const int d = CellDistance(Column(cell), Row(cell), Column(from), Row(from));
        if (!found || d < *bestDistance) {
            *best = cell;
            *bestDistance = d;
            found = 1;
        }
    }
    return found;
}

}  // namespace

// Builds two targets: a free cell in b's column near a's row, and a free cell in b's row near a's
// column. It follows a path to each and takes the nearest path cell that lines up with b. Ties go
// to the row candidate.
int FindLineUpCell(int a, int b, int* cell) {
    // Sets blocking from a's flying before both searches.
    SetPathBlockingFor(a, 0);
    const int ac = Unit(a).cell, bc = Unit(b).cell;
    int target = 0, c1 = 0, d1 = 0, c2 = 0, d2 = 0;
    int found1 = 0, found2 = 0;
    if (FindFreeCellInColumn(a, Column(bc), Row(ac), &target)) found1 = LineUpCandidate(a, b, target, &c1, &d1);
    if (FindFreeCellInRow(a, Column(ac), Row(bc), &target)) found2 = LineUpCandidate(a, b, target, &c2, &d2);
    if (!found1 && !found2) return 0;
    const int answer = found2 && (!found1 || d2 <= d1) ? c2 : c1;
    if (cell) *cell = answer;
    return 1;
}

namespace {

// The distances of one breadth-first flood from a unit's cell over the
// field as it stood: a unit looking for its way out asks for each side in
// turn, and units asking while nothing moved share it.
struct EdgeFlood {
    // False until the first flood, so the first call always computes.
    bool valid = false;
    int start = -1;
    const uint8_t* list = nullptr;  // the blocking codes; null: nothing blocks
    // Snapshots of both grids from the last flood. Reuse requires them to match the live grids
    // byte for byte.
    uint8_t obstacles[kBattleGridCellCount] = {};
    uint8_t occupants[kBattleGridCellCount] = {};
    bool blocked[kBattleGridCellCount] = {};
    // Steps from the start, or -1 where the flood did not reach.
    int16_t distance[kBattleGridCellCount] = {};
};

// A single shared cache, so a flood from another start or with another list replaces it.
EdgeFlood gEdgeFlood;

// Reuses the cached flood only when the start, the list pointer and both grids are unchanged.
const EdgeFlood& FloodFrom(int start, const uint8_t* list) {
    EdgeFlood& flood = gEdgeFlood;
    const uint8_t* obstacles = ObstacleGridData();
    const uint8_t* occupants = OccupancyGridData();
    if (flood.valid && flood.start == start && flood.list == list &&
        std::memcmp(flood.obstacles, obstacles, sizeof flood.obstacles) == 0 &&
        std::memcmp(flood.occupants, occupants, sizeof flood.occupants) == 0)
        return flood;
    flood.valid = true;
    flood.start = start;
    flood.list = list;
    std::memcpy(flood.obstacles, obstacles, sizeof flood.obstacles);
    std::memcpy(flood.occupants, occupants, sizeof flood.occupants);
    // A lookup table from code byte to whether it blocks, so each cell takes one check for each of
    // its two codes.
    bool listed[256] = {};
    if (list)
        for (int i = 0; i < kBlockCodeCount; ++i) listed[list[i]] = true;
    for (int c = 0; c < kBattleGridCellCount; ++c) {
        flood.blocked[c] = listed[obstacles[c]] || listed[occupants[c]];
        flood.distance[c] = -1;
    }
    std::array<int, kBattleGridCellCount> queue{};
    int head = 0, tail = 0;
    // The start is queued even if its own codes are listed, so a unit standing in a blocked cell
    // can still flood out.
    flood.distance[start] = 0;
    queue[static_cast<size_t>(tail++)] = start;
    while (head < tail) {
        const int c = queue[static_cast<size_t>(head++)];
        const int column = Column(c), row = Row(c);
        // Neighbours in the order west, north, east, south, with -1 past the grid's edge. Each
        // cell is queued at most once because its distance is set before it is pushed.
        const int next[4] = {column > 0 ? c - 1 : -1, row > 0 ? c - kBattleGridSize : -1,
                             column < kBattleGridSize - 1 ? c + 1 : -1, row < kBattleGridSize - 1 ? c + kBattleGridSize : -1};
        for (int n : next) {
            if (n < 0 || flood.distance[n] >= 0 || flood.blocked[n]) continue;
            flood.distance[n] = static_cast<int16_t>(flood.distance[c] + 1);
            queue[static_cast<size_t>(tail++)] = n;
        }
    }
    return flood;
}

}  // namespace

// The side must be 0..3. The answer is the nearest reachable, unblocked cell on that edge, with
// steps counting cells including the start. For example, a unit at column 3, row 5 going west with
// nothing in the way gets cell CellOf(0, 5) and 4 steps.
int FindPathToEdge(int a, int side, int* cell, int* steps, int ignoreBlocking) {
    if (side < 0 || side > 3) return 0;
    const int start = Unit(a).cell;
    if (start < 0 || start >= kBattleGridCellCount) return 0;
    // One breadth-first flood from the unit gives the path length to every
    // edge cell at once: the same lengths the path finder gives cell by cell.
    const EdgeFlood& flood = FloodFrom(start, ignoreBlocking ? nullptr : UnitFlies(a) ? kFlierCodes : kWalkerCodes);
    int best = -1, bestLength = 0;
    for (int i = 0; i < kBattleGridSize; ++i) {
        int c;
        switch (side) {
        case DIR_NORTH: c = CellOf(i, 0); break;
        case DIR_SOUTH: c = CellOf(i, 15); break;
        case DIR_WEST: c = CellOf(0, i); break;
        default: c = CellOf(15, i); break;
        }
        if (flood.blocked[c]) continue;
        const int d = flood.distance[c];
        if (d < 0) continue;
        const int length = d + 1;  // the path's cells, the start included
        // The strict comparison keeps the first cell scanned when lengths are equal, so the lowest
        // column or row wins.
        if (best < 0 || length < bestLength) {
            best = c;
            bestLength = length;
        }
    }
    if (best < 0) return 0;
    if (cell) *cell = best;
    if (steps) *steps = bestLength;
    return 1;
}
