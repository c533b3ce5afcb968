// The battle field: the 16 x 16 grid a battle is fought on, made from the
// place where the party stands. The place goes into gBattleField; the
// obstacles are laid out from the field's own random stream, seeded by the
// place (the same spot of the same game always gives the same field), until
// the free cells join the top edge with the left, right and bottom edges;
// the neighbouring cells of the party's map decide on which sides a unit may
// leave and which background pictures frame the grid. This file also owns
// the sprites of the background, the obstacles and the field marker.
#pragma once

#include <cstdint>

inline constexpr int kGridSize = 16;
inline constexpr int kGridCells = kGridSize * kGridSize;

enum LocationKind : uint8_t { LOCATION_OVERLAND = 0, LOCATION_TOWN = 1, LOCATION_DUNGEON = 2 };

// The codes of the obstacle grid.
enum GridCellCode : uint8_t {
    GRID_OPEN = 240,          // free and joined to the open area
    GRID_OBSTACLE = 241,      // a single-cell obstacle (has a sprite)
    GRID_BLOCK_CORNER = 242,  // top-left cell of a 2 x 2 obstacle (has a sprite)
    GRID_BLOCK_PART = 243,    // the other three cells of a 2 x 2 obstacle
    GRID_MARKED = 244,        // marked by a battle action; free
    GRID_CUT_OFF = 255,       // free, but the open area does not reach it
};
inline constexpr uint8_t kNoOccupant = 240;

// The sides of the field in the order of exitOpen: the exit sides.
enum ExitSide : uint8_t { EXIT_NORTH = 0, EXIT_WEST = 1, EXIT_EAST = 2, EXIT_SOUTH = 3 };

struct BattleFieldRecord {
    uint32_t fieldSeed = 0;       // the field stream's state; first the packed place key
    uint8_t locationKind = 0;     // LocationKind
    int32_t placeLevel = 0;
    int32_t placeIndex = 0;       // town or dungeon index
    int32_t placeFloor = 0;
    int32_t placeStyle = 0;       // town layout variant or dungeon style
    int32_t nightFlag = 0;
    uint8_t obstacleGrid[kGridCells] = {};
    uint8_t occupancyGrid[kGridCells] = {};
    int32_t exitOpen[4] = {};     // north, west, east, south
};

// --- The record --------------------------------------------------------------

void ClearBattleField();
const BattleFieldRecord& GetBattleField();
// The grids for the path finder (it keeps the pointers).
const uint8_t* ObstacleGridData();
const uint8_t* OccupancyGridData();

int IsExitOpen(int side);  // ExitSide
void SetExitOpen(int side, int open);
int AnyExitOpen();

// --- Place and layout ------------------------------------------------------------

// The place fields and the battle location of the party from the field
// state, and the item and weapon location classes. fieldKind is the field's
// FieldKind (6000, 7000, 8000).
void SetupBattleLocation(int fieldKind);
// Seeds the field stream from the place, lays out the obstacles and fills
// the open sides; the obstacle count (0 in a town).
int LayoutBattleObstacles(int locationKind);

// The field's own stream: fieldSeed * 1103515245 + 12345; a value from the
// smaller to the larger of hi and lo, both included (lo when they are equal).
int FieldRandom(int hi, int lo);
// Stores the seed, then skips the game's field-seed offset of draws.
void SeedFieldRandom(uint32_t seed);
void SetFieldSeed(uint32_t seed);
uint32_t GetFieldSeed();

// The parts of the layout, for tests: n obstacles wanted; blocks + singles
// made. The grid is left coded 255 and 241-243.
int LayoutObstacles(int n);
// Flood-fills the free cells from the top row: 1 when they touch columns 0
// and 15 and row 15 (the fill's cells coded 240), else 0 (all back to 255).
int IsFieldConnected();
// Lays out n obstacles until the field is joined, at most `tries` times;
// *count the last layout's obstacles, *joined whether it joined. A field
// that never joined keeps its last layout with every free cell open.
void LayoutUntilJoined(int n, int tries, int* count, int* joined);
void FillExitSides(int locationKind);
// Tests: set the grid directly.
void SetObstacleCode(int cell, uint8_t code);

// --- Cell accessors --------------------------------------------------------------

int GetObstacleCodeAt(int cell);  // 255 outside the grid
int GetObstacleCode(int row, int column);
int IsCodeNearFieldCell(int column, int row, int code);
// 1 and the obstacle's index (its 241 or 242 cell in row-major order) when
// the cell belongs to an obstacle.
int FindObstacleAtCell(int cell, int* index);
int FindObstacleAt(int column, int row, int* index);
void MarkFieldCell(int cell);

void SetOccupant(int slot, int cell);  // slot 0-15 or kNoOccupant
int GetOccupantCode(int row, int column);
int GetOccupantAt(int cell, int* slot);
int GetOccupant(int column, int row, int* slot);
void ClearOccupancy();

// --- Pictures --------------------------------------------------------------------

// The seven background pictures and the obstacle picture set (first picture
// of the run) chosen for the place; tests read them.
struct BattleBackground {
    int32_t pieces[7] = {};
    int32_t obstacleBase = 0;  // -1 for a town
};
BattleBackground ChooseBattleBackground();

void BuildBattleFieldVisuals();
void RedrawBattleFieldVisuals();
void RedrawBackgroundPieces();
void HideBattleFieldVisuals();
void DestroyBattleFieldVisuals();
int GetObstacleSpriteDepth(int k);
void SetObstacleSpriteDepth(int k, int depth);
void ShowFieldMarker();
