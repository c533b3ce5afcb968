/*
 * Builds and keeps the battle field for the party's current spot in a single record: the place
 * (dungeon, town or overland), a seeded random stream, the obstacle grid, the occupancy grid and
 * the four exit sides. SetupBattleLocation must run first, because the layout, the exits and the
 * backgrounds all read the place index, floor, style and party position it stores.
 * LayoutBattleObstacles then seeds the stream from that spot, redraws obstacle layouts until the
 * free cells reach the field's edges, and fills the exits. Background pictures are chosen from the
 * party's neighbouring cells. BuildBattleFieldVisuals makes one entry per single obstacle or block
 * corner in grid order, so FindObstacleAtCell's index also selects that entry.
 */
#include "battle/battle_field.h"

#include <algorithm>
#include <vector>

#include "battle/battle_grid.h"
#include "battle/battle_pacing.h"
#include "battle/battle_state.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "platform/sprite.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/dungeon_records.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

// The one field record that every function here reads and writes; ClearBattleField resets it.
BattleFieldRecord gBattleField;

// Layouts are drawn until the free cells join the edges; a field that never
// comes out joined after this many tries keeps its last layout.
constexpr int kLayoutTries = 1000;

// First picture of the changed-town set by day; the night set starts at the next constant. Like
// the other town sets, each holds seven pictures.
constexpr int kTownChangedSetDay = 48188;
constexpr int kTownChangedSetNight = 48195;
// Picture the field marker sprite shows.
constexpr int kFieldMarkerPicture = 3526;

// --- Visuals -------------------------------------------------------------------

struct BackgroundPiece {
    // Picture number the piece shows, kept so RedrawBackgroundPieces can reapply it.
    int32_t cell = 0;
    Sprite* sprite = nullptr;
};
// One per single obstacle or block corner, in grid order; the entry stays even when no sprite was
// made, so positions match FindObstacleAtCell's index.
struct ObstacleSprite {
    int32_t cell = 0;
    // 1 for the animated dungeon picture; redraws restart its animation.
    int32_t animated = 0;
    Sprite* sprite = nullptr;
};

// Indexed like BattleBackground::pieces: 0 NW corner, 1 north, 2 NE corner, 3 west, 4 ground, 5
// east, 6 south.
BackgroundPiece gPieces[7];
std::vector<ObstacleSprite> gObstacleSprites;
Sprite* gMarkerSprite = nullptr;
[[maybe_unused]] const int kMarkerSpriteKept = KeepSpriteHandles(&gMarkerSprite, 1);

struct PieceSpot {
    int x, y, depth;
};
// Screen x, y and depth for each piece, in the same index order as gPieces.
constexpr PieceSpot kPieceSpots[7] = {
    {0, 128, 6030}, {154, 128, 6020}, {768, 128, 6030}, {0, 128, 6020},
    {0, 224, 6010}, {870, 128, 6020}, {0, 561, 6020},
};

// --- The party's surroundings ----------------------------------------------------

// The tile of an overland cell; beyond the map's edge the neighbouring
// world's cell when an open passage joins them, else 65 (coast: closed).
int WorldTileAcrossEdge(int x, int y) {
    if (gWorldMap.OnMap(x, y)) return gWorldMap.Cell(x, y).tile;
    WorldCell cell{};
    if (ReadBeyondBorderCell(x, y, &cell)) return cell.tile;
    return 65;
}

enum TerrainClass { CLASS_LAND = 0, CLASS_COAST = 1, CLASS_SEA = 2 };

int ClassOfTile(int tile) {
    if (IsWorldTile49to64(tile)) return CLASS_SEA;
    if (IsWorldTile65to111(tile)) return CLASS_COAST;
    return CLASS_LAND;
}

int OverlandClass(int x, int y) { return ClassOfTile(WorldTileAcrossEdge(x, y)); }

// Terrain class of the party's tile: 1 forest, 2 desert, 3 foothills, 0 else.
int GroundClass(int tile) {
    if (IsWorldTile1to16(tile) || IsWorldTile1to16Alt(tile)) return 1;
    if (IsWorldTile17to32(tile)) return 2;
    if (IsWorldTile33to48(tile)) return 3;
    return 0;
}

// Also false when the dungeon floor record is missing, which makes every cell a wall for
// DungeonWall and closed for DungeonExitOpen.
bool DungeonOnFloor(int x, int y) {
    const DungeonFloor* floor = GetDungeonFloor(gBattleField.placeIndex, gBattleField.placeFloor);
    return floor && x >= 0 && y >= 0 && x < floor->width && y < floor->height;
}

// Rock, solid or a closed gate; a cell off the floor counts as a wall.
bool DungeonWall(int x, int y) {
    if (!DungeonOnFloor(x, y)) return true;
    const int d = gBattleField.placeIndex, f = gBattleField.placeFloor;
    return IsDungeonCellRock(d, f, x, y) || IsDungeonCellSolid6(d, f, x, y) || IsDungeonCellClosedGate(d, f, x, y);
}

// Unlike DungeonWall, an off-floor cell is closed here, and a locked door blocks an exit without
// drawing as a wall.
bool DungeonExitOpen(int x, int y) {
    if (!DungeonOnFloor(x, y)) return false;
    const int d = gBattleField.placeIndex, f = gBattleField.placeFloor;
    return !IsDungeonCellRock(d, f, x, y) && !IsDungeonCellSolid6(d, f, x, y) &&
           !IsDungeonCellClosedGate(d, f, x, y) && !IsDungeonCellLockedDoor(d, f, x, y);
}

bool TownOnMap(int x, int y) {
    const TownRecord* town = GetTownRecord(gBattleField.placeIndex);
    return town && x >= 0 && y >= 0 && x < town->mapWidth && y < town->mapHeight;
}

// 0 by day, 1 by night, plus 2 in the other world; e.g. night in the other world gives 3, which
// indexes the four picture runs.
int BackgroundSet() { return gBattleField.nightFlag + (gCurrentWorld == kOtherWorld ? 2 : 0); }

// Each piece takes a picture from its run by the terrain class of the matching neighbour; cells
// beyond the map go through WorldTileAcrossEdge, so a closed border draws as coast.
BattleBackground ChooseOverlandBackground() {
    static constexpr int kRunStart[4] = {2138, 2172, 2298, 2332};
    const BattleLocation& at = GetBattleLocation();
    const int x = at.partyX, y = at.partyY;
    const int set = BackgroundSet();
    const int base = kRunStart[set];
    const int tile = WorldTileAcrossEdge(x, y);
    BattleBackground bg;
    // Run order: NW corner 8, NE corner 8, north 3, west 4, east 4, south 3, ground 4.
    bg.pieces[4] = base + 30 + GroundClass(tile);
    // North and south pictures: land 0, coast 1, sea 2; e.g. sea to the north gives base + 18.
    auto borderNS = [](int cls) { return cls == CLASS_SEA ? 2 : cls == CLASS_COAST ? 1 : 0; };
    bg.pieces[1] = base + 16 + borderNS(OverlandClass(x, y - 1));
    bg.pieces[6] = base + 27 + borderNS(OverlandClass(x, y + 1));
    // West and east have a fourth picture: a coast cell whose own north neighbour is also coast
    // uses 2 instead of 1.
    auto borderWE = [&](int sx) {
        const int cls = OverlandClass(sx, y);
        if (cls == CLASS_SEA) return 3;
        if (cls == CLASS_COAST) return OverlandClass(sx, y - 1) == CLASS_COAST ? 2 : 1;
        return 0;
    };
    bg.pieces[3] = base + 19 + borderWE(x - 1);
    bg.pieces[5] = base + 23 + borderWE(x + 1);
    // Corners look at the diagonal cell d, the side cell s and the north cell n; e.g. a coast
    // diagonal with only the north cell coast gives 4, so the NE piece is base + 12.
    auto corner = [&](int dx) {
        const int d = OverlandClass(x + dx, y - 1), s = OverlandClass(x + dx, y), n = OverlandClass(x, y - 1);
        const bool nCoast = n == CLASS_COAST, sCoast = s == CLASS_COAST;
        if (d == CLASS_SEA) return nCoast ? 7 : 6;
        if (d == CLASS_COAST) return nCoast && sCoast ? 5 : nCoast ? 4 : sCoast ? 3 : 2;
        return nCoast ? 0 : 1;
    };
    bg.pieces[0] = base + corner(-1);
    bg.pieces[2] = base + 8 + corner(1);
    // Twelve obstacle pictures per ground class, six for day then six for night (odd sets are
    // night); e.g. desert (2) in set 1 gives 2450 + 24 + 6 = 2480.
    const int obstacleRun = set < 2 ? 2450 : 2498;
    bg.obstacleBase = obstacleRun + 12 * GroundClass(tile) + (set % 2 ? 6 : 0);
    return bg;
}

// Styles 0 and 1 use seven corner pictures and two per side; styles 2 and 3 merge corner variants
// 0 and 1 into six pictures but give the sides a third picture.
BattleBackground ChooseDungeonBackground() {
    static constexpr int kRunStart[4] = {2206, 2229, 2252, 2275};
    const int style = std::clamp(gBattleField.placeStyle, 0, 3);
    const int base = kRunStart[style];
    const BattleLocation& at = GetBattleLocation();
    const int x = at.partyX, y = at.partyY;
    const bool sharedCorner = style >= 2;  // styles 2, 3: variants 0 and 1 share a picture
    // Offsets of each piece's first picture within the run.
    const int nw = 0, ne = sharedCorner ? 6 : 7, north = sharedCorner ? 12 : 14;
    const int west = north + 2, east = west + (sharedCorner ? 3 : 2), south = east + (sharedCorner ? 3 : 2);
    auto cornerPicture = [&](int v) { return sharedCorner ? std::max(0, v - 1) : v; };
    auto sidePicture = [&](int v) { return sharedCorner ? v : std::min(v, 1); };
    BattleBackground bg;
    bg.pieces[4] = base + 22;
    // North and south add 1 when the neighbour is a wall, and an off-floor cell counts as a wall.
    bg.pieces[1] = base + north + (DungeonWall(x, y - 1) ? 1 : 0);
    bg.pieces[6] = base + south + (DungeonWall(x, y + 1) ? 1 : 0);
    // 2 off the floor, 1 for a wall (2 in styles 2-3 when the cell above it is also a wall), 0
    // when open.
    auto sideVariant = [&](int sx) {
        if (!DungeonOnFloor(sx, y)) return 2;
        if (DungeonWall(sx, y)) return sharedCorner && DungeonWall(sx, y - 1) ? 2 : 1;
        return 0;
    };
    bg.pieces[3] = base + west + sidePicture(sideVariant(x - 1));
    bg.pieces[5] = base + east + sidePicture(sideVariant(x + 1));
    // Gives 0-6 from the diagonal, side (s) and north (n) cells; e.g. a wall diagonal with only
    // the north cell a wall gives 5, which style 0 draws as base + 5 and style 2 as base + 4.
    auto corner = [&](int dx) {
        if (!DungeonOnFloor(x + dx, y - 1)) return 6;
        const bool s = DungeonWall(x + dx, y), n = DungeonWall(x, y - 1);
        if (!DungeonWall(x + dx, y - 1)) return n ? 2 : s ? 1 : 0;
        return s && n ? 6 : s ? 4 : n ? 5 : 3;
    };
    bg.pieces[0] = base + nw + cornerPicture(corner(-1));
    bg.pieces[2] = base + ne + cornerPicture(corner(1));
    // Ten obstacle pictures per style: singles at 0-3, block corners at 4-5 and the animated one
    // at 6.
    bg.obstacleBase = 2546 + 10 * style;
    return bg;
}

// The set depends on the layout style and on whether the north cell's code is 4; e.g. style 4 in
// an unchanged town by day gives set 1 + 4/3 = 2, whose first picture is 2366 + 28 = 2394.
BattleBackground ChooseTownBackground() {
    const BattleLocation& at = GetBattleLocation();
    const int style = gBattleField.placeStyle;
    const TownRecord* town = GetTownRecord(gBattleField.placeIndex);
    // A party on row 0, or a missing town record, never counts the north cell.
    const bool northIsGate = at.partyY > 0 && TownOnMap(at.partyX, at.partyY - 1) &&
                             GetTownCell(gBattleField.placeIndex, at.partyX, at.partyY - 1) == 4;
    int set;
    if (style >= 9 && style <= 11)
        set = northIsGate ? 4 : 5;
    else if (style >= 0 && style <= 2 && northIsGate)
        set = 0;
    else if (town && town->changed)
        set = 6;
    else
        set = 1 + std::clamp(style, 0, 8) / 3;
    const int night = gBattleField.nightFlag ? 1 : 0;
    const int b = set == 6 ? (night ? kTownChangedSetNight : kTownChangedSetDay) : 2366 + 14 * set + 7 * night;
    BattleBackground bg;
    // Town sets store their pictures as NW, NE, north, west, east, south, ground; this maps each
    // piece index to its place in that run.
    const int order[7] = {0, 2, 1, 3, 6, 4, 5};
    for (int p = 0; p < 7; ++p) bg.pieces[p] = b + order[p];
    // No obstacle pictures: BuildBattleFieldVisuals makes no obstacle sprite for a negative base,
    // and towns are laid out without obstacles anyway.
    bg.obstacleBase = -1;
    return bg;
}

}  // namespace

// --- The record --------------------------------------------------------------

void ClearBattleField() {
    gBattleField = BattleFieldRecord{};
    // A zero cell would read as slot 0 in GetOccupantAt, so the occupancy grid is refilled with
    // kNoOccupant after the reset.
    std::fill(std::begin(gBattleField.occupancyGrid), std::end(gBattleField.occupancyGrid), kNoOccupant);
}

const BattleFieldRecord& GetBattleField() { return gBattleField; }
const uint8_t* ObstacleGridData() { return gBattleField.obstacleGrid; }
const uint8_t* OccupancyGridData() { return gBattleField.occupancyGrid; }

// Any side outside 0-3 reads as closed, and SetExitOpen ignores it.
int IsExitOpen(int side) { return side >= 0 && side < 4 ? gBattleField.exitOpen[side] : 0; }
void SetExitOpen(int side, int open) {
    if (side >= 0 && side < 4) gBattleField.exitOpen[side] = open ? 1 : 0;
}
int AnyExitOpen() {
    for (int s = 0; s < 4; ++s)
        if (gBattleField.exitOpen[s]) return 1;
    return 0;
}

// --- Place and layout ------------------------------------------------------------

void SetupBattleLocation(int fieldKind) {
    // Place index, floor and style are zeroed first, so a dungeon or town whose record is missing
    // keeps style 0.
    BattleLocation& at = GetBattleLocation();
    gBattleField.placeIndex = 0;
    gBattleField.placeFloor = 0;
    gBattleField.placeStyle = 0;
    if (fieldKind == FIELD_DUNGEON) {
        gBattleField.locationKind = LOCATION_DUNGEON;
        gBattleField.placeIndex = gFieldState.dungeonIndex;
        gBattleField.placeFloor = gFieldState.floor;
        if (const DungeonRecord* d = GetDungeonRecord(gFieldState.dungeonIndex)) {
            gBattleField.placeLevel = d->level;
            // The dungeon kinds 0-3 are the four picture styles; the tower
            // and the undefined kinds take the first.
            gBattleField.placeStyle = d->kind >= 0 && d->kind <= 3 ? static_cast<int>(d->kind) : 0;
        }
        at.partyX = gFieldState.dungeonX;
        at.partyY = gFieldState.dungeonY;
        at.partyFacing = gFieldState.dungeonFacing;
    } else if (fieldKind == FIELD_TOWN) {
        gBattleField.locationKind = LOCATION_TOWN;
        gBattleField.placeIndex = gFieldState.townIndex;
        if (const TownRecord* t = GetTownRecord(gFieldState.townIndex)) {
            gBattleField.placeLevel = t->level;
            gBattleField.placeStyle = t->layoutVariant;
        }
        at.partyX = gFieldState.townX;
        at.partyY = gFieldState.townY;
        at.partyFacing = gFieldState.townFacing;
    } else {
        gBattleField.locationKind = LOCATION_OVERLAND;
        const int r = RegionIndexAt(gFieldState.overlandX, gFieldState.overlandY);
        // The overland level is half the region's level, rounded down (region level 7 gives 3); a
        // position in no region gives 0.
        gBattleField.placeLevel =
            r >= 0 && static_cast<size_t>(r) < gWorldMap.regions.size() ? gWorldMap.regions[static_cast<size_t>(r)].level >> 1 : 0;
        at.partyX = gFieldState.overlandX;
        at.partyY = gFieldState.overlandY;
        at.partyFacing = gFieldState.overlandFacing;
    }
    // Facing is kept to 0-3 whatever the field state held.
    at.partyFacing = at.partyFacing & 3;
    // Night when gGame.phase / 2 is nonzero, which for non-negative phases means 2 and up; it is
    // set before the weapon class below reads it.
    gBattleField.nightFlag = gGame.phase / 2 ? 1 : 0;
    if (gBattleField.locationKind == LOCATION_DUNGEON) {
        SetItemLocationClass(6);
        SetWeaponLocationClass(6);
    } else {
        SetItemLocationClass(4);
        SetWeaponLocationClass(gBattleField.nightFlag ? 10 : 8);
    }
}

// A linear congruential step using the C standard's example rand constants advances the seed on
// every call, even when hi equals lo. Bits 16-30 then give v in 0..32767. Because v*c stays below
// 1, the result runs inclusively from the smaller bound to the larger: FieldRandom(26, 0) gives
// 0..26, and callers fold the top value with % or &.
int FieldRandom(int hi, int lo) {
    gBattleField.fieldSeed = gBattleField.fieldSeed * 1103515245u + 12345u;
    const int v = static_cast<int>((gBattleField.fieldSeed >> 16) & 0x7FFF);
    if (hi == lo) return lo;
    const int m = std::min(hi, lo);
    const int n = std::abs(hi - lo) + 1;
    const double c = 1.0 / 32767.1;
    return m + static_cast<int>(n * (v * c));
}

// Skips gGame.battleDrawOffset draws, capped at 255, so one seed gives a different but repeatable
// stream for each offset; a negative offset skips none.
void SeedFieldRandom(uint32_t seed) {
    gBattleField.fieldSeed = seed;
    const int skips = std::min<int>(gGame.battleDrawOffset, 255);
    for (int i = 0; i < skips; ++i) FieldRandom(1, 0);
}

// Sets the seed without the skips that SeedFieldRandom applies.
void SetFieldSeed(uint32_t seed) { gBattleField.fieldSeed = seed; }
uint32_t GetFieldSeed() { return gBattleField.fieldSeed; }

// Every free cell starts as GRID_CUT_OFF, and IsFieldConnected later turns the reachable ones to
// GRID_OPEN. The result is blocks plus singles: each block counts once here, though it covers four
// cells and used four of n.
int LayoutObstacles(int n) {
    uint8_t* grid = gBattleField.obstacleGrid;
    std::fill(grid, grid + kGridCells, GRID_CUT_OFF);
    if (n <= 0) return 0;
    int blocks = 0;
    if (n >= 4) {
        // Up to one 2x2 block per four obstacles, at most five; e.g. n = 23 gives c = 5 and b from
        // 1 to 5.
        const int c = std::min(n / 4, 5);
        const int b = FieldRandom(c, 0) % c + 1;
        for (int k = 0; k < b; ++k) {
            for (;;) {
                // Corners come from rows and columns 0-14, so the block's far row and column never
                // pass 15; a spot is redrawn until all four of its cells are free.
                const int row = FieldRandom(15, 0) % 15;
                const int column = FieldRandom(15, 0) % 15;
                const int cell = row * kGridSize + column;
                if (grid[cell] == GRID_CUT_OFF && grid[cell + 1] == GRID_CUT_OFF && grid[cell + kGridSize] == GRID_CUT_OFF &&
                    grid[cell + kGridSize + 1] == GRID_CUT_OFF) {
                    grid[cell] = GRID_BLOCK_CORNER;
                    grid[cell + 1] = grid[cell + kGridSize] = grid[cell + kGridSize + 1] = GRID_BLOCK_PART;
                    ++blocks;
                    break;
                }
            }
        }
        // 4 * b never exceeds n here, so n stays non-negative.
        n -= 4 * b;
    }
    auto nearBlock = [](int column, int row) {
        return IsCodeNearFieldCell(column, row, GRID_BLOCK_CORNER) || IsCodeNearFieldCell(column, row, GRID_BLOCK_PART);
    };
    int singles = 0;
    // Visits the top-left cell of each 2x2 tile; a tile whose top-left cell lies within one cell
    // of a block gets no obstacle.
    for (int row = 0; row < kGridSize; row += 2) {
        for (int column = 0; column < kGridSize; column += 2) {
            if (nearBlock(column, row)) continue;
            // e is 0, 1 or 2, so the top-left cell becomes an obstacle only for 1, about one tile
            // in three.
            const int e = FieldRandom(2, 0);
            if (e & 1) {
                grid[row * kGridSize + column] = GRID_OBSTACLE;
                ++singles;
            } else {
                grid[row * kGridSize + column] = GRID_CUT_OFF;
            }
            // A second obstacle goes into the tile unless that cell is near a block: f = 0 picks
            // the right cell, 1 the cell below and 2 the diagonal.
            const int f = FieldRandom(3, 0) % 3;
            const int cc = column + (f == 1 ? 0 : 1), cr = row + (f == 0 ? 0 : 1);
            if (cc < kGridSize && cr < kGridSize && !nearBlock(cc, cr)) {
                grid[cr * kGridSize + cc] = GRID_OBSTACLE;
                ++singles;
            }
        }
    }
    // With too many singles, random obstacle cells are freed until exactly n remain, and blocks
    // are never removed; with fewer than n, the layout is kept as drawn.
    if (singles > n) {
        int removed = 0;
        while (removed < singles - n) {
            const int row = FieldRandom(16, 0) & 15;
            const int column = FieldRandom(16, 0) & 15;
            if (grid[row * kGridSize + column] == GRID_OBSTACLE) {
                grid[row * kGridSize + column] = GRID_CUT_OFF;
                ++removed;
            }
        }
        singles = n;
    }
    return blocks + singles;
}

// Flood-fills from each top-row cell in turn over GRID_CUT_OFF cells, marking them GRID_OPEN. Each
// cell is marked before it is pushed, so it enters the stack at most once.
int IsFieldConnected() {
    uint8_t* grid = gBattleField.obstacleGrid;
    int stack[kGridCells * 4];
    for (int i = 0; i < kGridSize; ++i) {
        int top = 0;
        if (grid[i] == GRID_CUT_OFF) grid[i] = GRID_OPEN;
        stack[top++] = i;
        while (top > 0) {
            const int cell = stack[--top];
            const int column = cell % kGridSize, row = cell / kGridSize;
            const int next[4][2] = {{column, row - 1}, {column - 1, row}, {column, row + 1}, {column + 1, row}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[0] >= kGridSize || n[1] < 0 || n[1] >= kGridSize) continue;
                const int c = n[1] * kGridSize + n[0];
                if (grid[c] != GRID_CUT_OFF) continue;
                grid[c] = GRID_OPEN;
                stack[top++] = c;
            }
        }
        // Success needs an open cell in the left column, in the right column and in the bottom
        // row. The reached cells keep GRID_OPEN, and free cells that were not reached stay
        // GRID_CUT_OFF.
        bool left = false, right = false, bottom = false;
        for (int k = 0; k < kGridSize; ++k) {
            left = left || grid[k * kGridSize] == GRID_OPEN;
            right = right || grid[k * kGridSize + 15] == GRID_OPEN;
            bottom = bottom || grid[15 * kGridSize + k] == GRID_OPEN;
        }
        if (left && right && bottom) return 1;
        // A failed start is undone so the next start sees the grid unchanged; when every start
        // fails, no cell is left GRID_OPEN.
        for (int c = 0; c < kGridCells; ++c)
            if (grid[c] == GRID_OPEN) grid[c] = GRID_CUT_OFF;
    }
    return 0;
}

void LayoutUntilJoined(int n, int tries, int* count, int* joined) {
    int made = 0, ok = 0;
    // Each try draws a new layout from the continuing seed stream, so the tries differ but the
    // whole sequence repeats for a given seed. count reports the last layout's count; with tries
    // <= 0 nothing is drawn and count is 0.
    for (int t = 0; t < tries && !ok; ++t) {
        made = LayoutObstacles(n);
        ok = IsFieldConnected();
    }
    if (!ok) {
        // The last layout stands; its free cells all count as open so that
        // every unit can still be placed and moved.
        for (uint8_t& code : gBattleField.obstacleGrid)
            if (code == GRID_CUT_OFF) code = GRID_OPEN;
    }
    if (count) *count = made;
    if (joined) *joined = ok;
}

// An overland side is closed on coast or sea, and beyond the map edge a border without an open
// passage reads as coast. A town side is closed when it is off the map or its cell code is 0 or 2.
void FillExitSides(int locationKind) {
    const BattleLocation& at = GetBattleLocation();
    const int x = at.partyX, y = at.partyY;
    const int sides[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};  // north, west, east, south
    for (int s = 0; s < 4; ++s) {
        const int nx = sides[s][0], ny = sides[s][1];
        int open = 0;
        if (locationKind == LOCATION_OVERLAND) {
            const int tile = WorldTileAcrossEdge(nx, ny);
            open = !(IsWorldTile65to111(tile) || IsWorldTile49to64(tile));
        } else if (locationKind == LOCATION_TOWN) {
            if (TownOnMap(nx, ny)) {
                const int code = GetTownCell(gBattleField.placeIndex, nx, ny);
                open = code != 0 && code != 2;
            }
        } else {
            open = DungeonExitOpen(nx, ny);
        }
        gBattleField.exitOpen[s] = open ? 1 : 0;
    }
}

// Example key: a party at (3, 5) on floor 2 of place 1 gives 0x01020503.
int LayoutBattleObstacles(int locationKind) {
    const BattleLocation& at = GetBattleLocation();
    // The place key: the values ORed in as they are, so a coordinate beyond
    // 255 runs into the next field (the same spot still gives the same key).
    gBattleField.fieldSeed = static_cast<uint32_t>(at.partyX) | static_cast<uint32_t>(at.partyY) << 8 |
                             static_cast<uint32_t>(gBattleField.placeFloor) << 16 |
                             static_cast<uint32_t>(gBattleField.placeIndex) << 24;
    // The grid is cleared to open first, so a town, which skips the layout, has every cell free
    // and a count of 0.
    std::fill(std::begin(gBattleField.obstacleGrid), std::end(gBattleField.obstacleGrid), GRID_OPEN);
    int count = 0;
    if (locationKind != LOCATION_TOWN) {
        SeedFieldRandom(gBattleField.fieldSeed);
        int n;
        if (locationKind == LOCATION_OVERLAND) {
            // Obstacle targets by the party's tile: 20-45 in forest, 0-25 in desert, 15-40 in
            // foothills and 5-25 elsewhere; the % folds FieldRandom's top value to 0.
            const int tile = gWorldMap.OnMap(at.partyX, at.partyY) ? static_cast<int>(gWorldMap.Cell(at.partyX, at.partyY).tile) : 0;
            if (IsWorldTile1to16(tile) || IsWorldTile1to16Alt(tile))
                n = 20 + FieldRandom(26, 0) % 26;
            else if (IsWorldTile17to32(tile))
                n = FieldRandom(26, 0) % 26;
            else if (IsWorldTile33to48(tile))
                n = 15 + FieldRandom(26, 0) % 26;
            else
                n = 5 + FieldRandom(21, 0) % 21;
        } else {
            // Dungeon style 1 draws 0-20 obstacles; the other styles draw 5-25.
            n = gBattleField.placeStyle == 1 ? FieldRandom(21, 0) % 21 : 5 + FieldRandom(21, 0) % 21;
        }
        int joined = 0;
        LayoutUntilJoined(n, kLayoutTries, &count, &joined);
    }
    FillExitSides(locationKind);
    return count;
}

void SetObstacleCode(int cell, uint8_t code) {
    if (cell >= 0 && cell < kGridCells) gBattleField.obstacleGrid[cell] = code;
}

// --- Cell accessors --------------------------------------------------------------

int GetObstacleCodeAt(int cell) {
    // An off-grid cell reads as GRID_CUT_OFF, not as open.
    return cell >= 0 && cell < kGridCells ? static_cast<int>(gBattleField.obstacleGrid[cell]) : GRID_CUT_OFF;
}
// Takes the row first, unlike IsCodeNearFieldCell and FindObstacleAt, which take the column first.
int GetObstacleCode(int row, int column) {
    if (row < 0 || row >= kGridSize || column < 0 || column >= kGridSize) return GRID_CUT_OFF;
    return gBattleField.obstacleGrid[row * kGridSize + column];
}

// Checks the 3x3 square around the cell, the cell itself included, clipped at the grid edges.
int IsCodeNearFieldCell(int column, int row, int code) {
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c)
            if (r >= 0 && r < kGridSize && c >= 0 && c < kGridSize && gBattleField.obstacleGrid[r * kGridSize + c] == code)
                return 1;
    return 0;
}

// The index counts single obstacles and block corners before the key cell in row-major order, the
// order BuildBattleFieldVisuals uses to fill gObstacleSprites. It therefore matches that cell's
// entry only while the grid is unchanged since the visuals were built. E.g. with singles at cells
// 2 and 9 and a corner at 20, cell 20 gives index 2.
int FindObstacleAtCell(int cell, int* index) {
    if (cell < 0 || cell >= kGridCells) return 0;
    const uint8_t* grid = gBattleField.obstacleGrid;
    int key = -1;
    if (grid[cell] == GRID_OBSTACLE || grid[cell] == GRID_BLOCK_CORNER) {
        key = cell;
    } else if (grid[cell] == GRID_BLOCK_PART) {
        const int column = cell % kGridSize, row = cell / kGridSize;
        for (int r = row - 1; r <= row + 1 && key < 0; ++r)
            for (int c = column - 1; c <= column + 1 && key < 0; ++c)
                if (r >= 0 && r < kGridSize && c >= 0 && c < kGridSize && grid[r * kGridSize + c] == GRID_BLOCK_CORNER)
                    key = r * kGridSize + c;
    }
    if (key < 0) return 0;
    int k = 0;
    for (int c = 0; c < key; ++c)
        if (grid[c] == GRID_OBSTACLE || grid[c] == GRID_BLOCK_CORNER) ++k;
    if (index) *index = k;
    return 1;
}

int FindObstacleAt(int column, int row, int* index) {
    if (row < 0 || row >= kGridSize || column < 0 || column >= kGridSize) return 0;
    return FindObstacleAtCell(row * kGridSize + column, index);
}

// Overwrites any code, an obstacle's included, which shifts the FindObstacleAtCell indexes of
// later obstacles.
void MarkFieldCell(int cell) {
    if (cell >= 0 && cell < kGridCells) gBattleField.obstacleGrid[cell] = GRID_MARKED;
}

// The slot is stored as a byte without a check; GetOccupantAt reads only 0-15 as an occupant.
void SetOccupant(int slot, int cell) {
    if (cell >= 0 && cell < kGridCells) gBattleField.occupancyGrid[cell] = static_cast<uint8_t>(slot);
}

int GetOccupantCode(int row, int column) {
    if (row < 0 || row >= kGridSize || column < 0 || column >= kGridSize) return kNoOccupant;
    return gBattleField.occupancyGrid[row * kGridSize + column];
}

int GetOccupantAt(int cell, int* slot) {
    if (cell < 0 || cell >= kGridCells) return 0;
    const int code = gBattleField.occupancyGrid[cell];
    // Any code above 15 means the cell is empty.
    if (code > 15) return 0;
    if (slot) *slot = code;
    return 1;
}

int GetOccupant(int column, int row, int* slot) {
    if (row < 0 || row >= kGridSize || column < 0 || column >= kGridSize) return 0;
    return GetOccupantAt(row * kGridSize + column, slot);
}

void ClearOccupancy() {
    std::fill(std::begin(gBattleField.occupancyGrid), std::end(gBattleField.occupancyGrid), kNoOccupant);
}

// --- Pictures --------------------------------------------------------------------

BattleBackground ChooseBattleBackground() {
    // Any location kind other than dungeon or town draws as overland.
    switch (gBattleField.locationKind) {
    case LOCATION_DUNGEON: return ChooseDungeonBackground();
    case LOCATION_TOWN: return ChooseTownBackground();
    default: return ChooseOverlandBackground();
    }
}

void BuildBattleFieldVisuals() {
    // Any previous sprites are destroyed first so a rebuild never stacks them; when the battle is
    // not drawn, nothing is built and gObstacleSprites stays empty.
    DestroyBattleFieldVisuals();
    if (!BattleDraws()) return;
    const BattleBackground bg = ChooseBattleBackground();
    for (int p = 0; p < 7; ++p) {
        gPieces[p].cell = bg.pieces[p];
        if (CreateSprite(&gPieces[p].sprite))
            gPieces[p].sprite->Place(bg.pieces[p], kPieceSpots[p].x, kPieceSpots[p].y, kPieceSpots[p].depth);
    }
    const uint8_t* grid = gBattleField.obstacleGrid;
    for (int cell = 0; cell < kGridCells; ++cell) {
        const uint8_t code = grid[cell];
        // One entry per single obstacle or block corner, pushed even without a sprite, keeps the
        // entries aligned with FindObstacleAtCell indexes.
        if (code != GRID_OBSTACLE && code != GRID_BLOCK_CORNER) continue;
        ObstacleSprite o;
        const bool dungeon = gBattleField.locationKind == LOCATION_DUNGEON;
        int animateFrom = -1;
        if (code == GRID_OBSTACLE) {
            // About one dungeon single in ten becomes the animated picture at base + 6, starting
            // on a random frame 0-3. These draws continue the field stream, so the pictures repeat
            // for a place as well.
            if (dungeon && FieldRandom(100, 0) % 100 < 10) {
                FieldRandom(1, 0);
                o.cell = bg.obstacleBase + 6;
                o.animated = 1;
                animateFrom = FieldRandom(4, 0) & 3;
            } else {
                o.cell = bg.obstacleBase + (FieldRandom(4, 0) & 3);
            }
        } else {
            o.cell = bg.obstacleBase + 4 + (FieldRandom(2, 0) & 1);
        }
        // Block anchors come from a 15-wide table because a corner never sits past column 14; e.g.
        // a corner at row 3, column 7 uses anchor 3 * 15 + 7 = 52.
        const ScreenPoint* at = code == GRID_OBSTACLE
                                    ? GetObstacleAnchor(cell)
                                    : GetBlockAnchor((cell / kGridSize) * 15 + std::min(cell % kGridSize, 14));
        // A town's base of -1 makes no sprite, but the entry is still kept.
        if (bg.obstacleBase >= 0 && CreateSprite(&o.sprite)) {
            o.sprite->Place(o.cell, at->x, at->y, 5000);
            if (o.animated) o.sprite->Animate(4, 8, 3, 0, animateFrom);
        }
        gObstacleSprites.push_back(o);
    }
    CreateSprite(&gMarkerSprite);
    ShowFieldMarker();
}

// Reapplies each kept picture and restarts animated obstacles on a fresh random frame, which
// advances the field stream.
void RedrawBattleFieldVisuals() {
    RedrawBackgroundPieces();
    for (int k = 0; k < static_cast<int>(gObstacleSprites.size()); ++k) {
        ObstacleSprite& o = gObstacleSprites[static_cast<size_t>(k)];
        if (!o.sprite) continue;
        o.sprite->SetCell(o.cell);
        if (o.animated) o.sprite->Animate(4, 8, 3, 0, FieldRandom(4, 0) & 3);
    }
    ShowFieldMarker();
}

void RedrawBackgroundPieces() {
    for (BackgroundPiece& p : gPieces)
        if (p.sprite) p.sprite->SetCell(p.cell);
}

// Clears the images but keeps the sprites and entries, so a later redraw can show them again.
void HideBattleFieldVisuals() {
    if (gMarkerSprite) gMarkerSprite->ClearImage();
    for (ObstacleSprite& o : gObstacleSprites)
        if (o.sprite) o.sprite->ClearImage();
    for (BackgroundPiece& p : gPieces)
        if (p.sprite) p.sprite->ClearImage();
}

// Frees every sprite and empties the obstacle entries; BuildBattleFieldVisuals calls this first.
void DestroyBattleFieldVisuals() {
    for (BackgroundPiece& p : gPieces) DestroySprite(&p.sprite);
    for (ObstacleSprite& o : gObstacleSprites) DestroySprite(&o.sprite);
    gObstacleSprites.clear();
    DestroySprite(&gMarkerSprite);
}

// A bad index or a missing sprite answers 5000, the depth obstacles are placed at.
int GetObstacleSpriteDepth(int k) {
    if (k < 0 || k >= static_cast<int>(gObstacleSprites.size()) || !gObstacleSprites[static_cast<size_t>(k)].sprite)
        return 5000;
    int depth = 5000;
    gObstacleSprites[static_cast<size_t>(k)].sprite->GetDepth(&depth);
    return depth;
}

void SetObstacleSpriteDepth(int k, int depth) {
    // Out-of-range indexes and entries without a sprite are ignored.
    if (k < 0 || k >= static_cast<int>(gObstacleSprites.size())) return;
    if (Sprite* s = gObstacleSprites[static_cast<size_t>(k)].sprite) s->SetDepth(depth);
}

void ShowFieldMarker() {
    // The marker is placed 8 pixels left of its cell's obstacle anchor, at depth 6000, between the
    // obstacles' 5000 and the background's 6010-6030.
    if (!gMarkerSprite || !IsFieldMarkerShown()) return;
    const ScreenPoint* at = GetObstacleAnchor(GetFieldMarkerCell());
    gMarkerSprite->Place(kFieldMarkerPicture, at->x - 8, at->y, 6000);
    gMarkerSprite->Animate(3, 10, 2, 0, 0);
}
