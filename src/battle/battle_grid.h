// The battle grid's geometry and the placement of units on it: where the
// 16 x 16 grid lies on the screen in perspective, the screen points of cells
// for units, markers, cursors and obstacles, the cell under the mouse, the
// directions and distances between units, where every unit stands when a
// battle starts, and the paths toward a target's line or a field edge.
//
// Cells are numbered row * 16 + column, row 0 the far (top) edge.
#pragma once

#include <cstdint>

class Sprite;

inline constexpr int kBattleGridSize = 16;
inline constexpr int kBattleGridCellCount = kBattleGridSize * kBattleGridSize;

// The facing of units and the four sides of the field. (The exit sides of
// the field record count north, west, east, south instead.)
enum Direction : int { DIR_WEST = 0, DIR_NORTH = 1, DIR_EAST = 2, DIR_SOUTH = 3 };

// Cell overlay picture sets.
inline constexpr int kCellOverlaySet0 = 1457;
inline constexpr int kCellOverlaySet1 = 1841;
inline constexpr int kCellOverlaySet2 = 1713;
inline constexpr int kCellOverlaySet3 = 1585;
inline constexpr int kCellOverlaySet4 = 1969;

struct ScreenPoint {
    int x;
    int y;
};

// --- Geometry ------------------------------------------------------------------

// Grid point of row line r (0-16) and column line c (0-16).
ScreenPoint GridPoint(int r, int c);
// The centre of the cell.
ScreenPoint CellMarkerPoint(int cell);
// Top-left of a cell overlay picture.
ScreenPoint CellOverlayCorner(int cell);
// The centre moved 14 px left: where unit markers stand.
void GetUnitMarkerPoint(int cell, int* x, int* y);
// Top-left corners of the unit pictures of body kinds 0, 1, 2 and of a
// single obstacle picture.
const ScreenPoint* GetCellPointRaised30(int cell);
const ScreenPoint* GetCellPointRaised60(int cell);
const ScreenPoint* GetCellPointRaised104(int cell);
const ScreenPoint* GetObstacleAnchor(int cell);
// The 2 x 2 obstacle anchor by row * 15 + column of its top-left cell.
const ScreenPoint* GetBlockAnchor(int index);

// 1 and the cell whose rectangle from its top-left to its bottom-right grid
// point holds the point (the first in row-major order); 0 when none does
// (*cell is then left alone). y is measured from screen line 224.
int FindCellAtScreenPoint(int x, int y, int* cell);

// The overlay picture of the set (0-4) for the cell at its overlay corner,
// mirrored for columns 8-15 (the right half of a row mirrors the left).
void PlaceCellOverlay(Sprite* sprite, int cell, int set);
void SetFacingFrameSet1(Sprite* sprite, int cell);

// --- Directions and distances ----------------------------------------------------

int OppositeDirection(int d);
int CellDistance(int col1, int row1, int col2, int row2);
int UnitDistance(int a, int b);
// 1 when b stands on one of the four cells next to a; *d the direction.
int AdjacentDirection(int a, int b, int* d);
// 1 when a and b share a column or a row; *d the direction toward b.
int LineDirection(int a, int b, int* d);
// The direction from a toward b, the longer axis first (ties horizontal).
int FacingTowardUnit(int a, int b, int* d);
int IsWithinSquare(int a, int b, int r);
int HasAdjacentHostile(int a);
// The neighbouring cell in direction d, -1 outside the grid.
int CellInDirection(int cell, int d);
int CanStepToward(int a, int d);
int FindFreeNeighbour(int a, int* cell);

// --- Blocking ----------------------------------------------------------------------

// The 21 blocking codes for walkers and for fliers.
const uint8_t* WalkerBlockCodes();
const uint8_t* FlierBlockCodes();
inline constexpr int kBlockCodeCount = 21;
int IsCellBlockedFor(int unit, int cell);

// --- Placement ---------------------------------------------------------------------

// The planned cell of formation (x, y) (0-7) for a unit placed for side s.
int FormationCellOnSide(int side, int x, int y);
int FormationCellInCentre(int side, int x, int y);
int RandomCellOnOppositeSide(int side, int* facing);
// A random cell on that edge, or on a random open edge for side 255 (any
// edge when none is open).
int RandomEdgeCell(int side, int* facing);
int IsCellUnclaimed(int slot, int cell);
void PlaceUnitAtEdge(int slot, int side);
int FindFrontDeployCell(int slot, int side, int* cell);

void DeployAllUnits();
void RedeployAllUnits();
void DeployUnit(int slot, int wideSearch);
void SetUnitCellAndFacing(int slot, int cell, int facing);

// --- Paths -------------------------------------------------------------------------

// The battle's path finder, set up over the field's two grids.
void SetupBattlePathFinder();
void ReleaseBattlePathFinder();
// Points the path finder at the unit's blocking codes (none with ignore).
void SetPathBlockingFor(int unit, int ignoreBlocking);
// A path from the unit's cell; the number of path cells (the start
// included), 0 when none.
int FindUnitPath(int unit, int toCell, int maxSteps, int* reached, int axis);
int PathStepCell(int index, int* direction);

int FindFreeCellInColumn(int a, int column, int row, int* cell);
int FindFreeCellInRow(int a, int column, int row, int* cell);
int FindLineUpCell(int a, int b, int* cell);
int FindPathToEdge(int a, int side, int* cell, int* steps, int ignoreBlocking);
