// Stand-in for the battle grid's screen geometry: only what the menu
// toolkit's formation-grid hover needs (the cell under a point and the
// formation marker picture). The battle subsystem replaces it with its own.
#pragma once

class Sprite;

inline constexpr int kBattleGridSize = 16;
inline constexpr int kBattleGridCellCount = kBattleGridSize * kBattleGridSize;
// Cell overlay set 1: the formation hover marker.
inline constexpr int kCellOverlaySet1 = 1841;

// 1 with the cell (row x 16 + column) whose rectangle from its top-left to
// its bottom-right grid point holds the point; 0 when none does (*cell is
// then left alone). y is measured from screen line 224.
int FindCellAtScreenPoint(int x, int y, int* cell);

// The overlay picture of set 1 for the cell, at the cell's overlay corner,
// mirrored for columns 8-15 (the right half of a row mirrors the left).
void SetFacingFrameSet1(Sprite* sprite, int cell);
