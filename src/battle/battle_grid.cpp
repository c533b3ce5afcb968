#include "battle/battle_grid.h"

#include <algorithm>

#include "platform/sprite.h"

namespace {

constexpr int kGridTop = 224;

// The 17 grid lines drawn in perspective: y, left end x, right end x.
struct GridLine {
    int y;
    int left;
    int right;
};
constexpr GridLine kGridLines[kBattleGridSize + 1] = {
    {224, 155, 868}, {239, 148, 875}, {254, 141, 882}, {270, 133, 890}, {287, 125, 898}, {304, 117, 906},
    {322, 109, 914}, {342, 100, 923}, {361, 91, 932},  {382, 81, 942},  {404, 71, 952},  {427, 60, 963},
    {450, 49, 974},  {476, 37, 986},  {502, 25, 998},  {530, 12, 1011}, {559, 0, 1023},
};

// Grid point of line r and column line c, the columns evenly spaced.
int PointX(int r, int c) {
    const GridLine& line = kGridLines[r];
    const int span = line.right - line.left;
    return line.left + (span * c + kBattleGridSize / 2) / kBattleGridSize;
}

}  // namespace

int FindCellAtScreenPoint(int x, int y, int* cell) {
    for (int r = 0; r < kBattleGridSize; ++r) {
        const int top = kGridLines[r].y - kGridTop;
        const int bottom = kGridLines[r + 1].y - kGridTop;
        if (!(top < y && y <= bottom)) continue;
        for (int c = 0; c < kBattleGridSize; ++c) {
            if (PointX(r, c) < x && x <= PointX(r + 1, c + 1)) {
                if (cell) *cell = r * kBattleGridSize + c;
                return 1;
            }
        }
    }
    return 0;
}

void SetFacingFrameSet1(Sprite* sprite, int cell) {
    if (!sprite || cell < 0 || cell >= kBattleGridCellCount) return;
    const int r = cell / kBattleGridSize;
    const int c = cell % kBattleGridSize;
    const int half = c < kBattleGridSize / 2 ? c : kBattleGridSize - 1 - c;
    // Both halves share their frames: the right half mirrors them. A cell
    // set again keeps the effect it had, so start from no picture.
    sprite->ClearImage();
    sprite->SetCell(kCellOverlaySet1 + r * 8 + half);
    if (c >= kBattleGridSize / 2) sprite->MirrorX();
    sprite->SetPosition(std::min(PointX(r, c), PointX(r + 1, c)), kGridLines[r].y);
}
