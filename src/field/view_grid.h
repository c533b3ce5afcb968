// The sprite grids the field views are made of: a window of cells with a few
// sprites each, plus one spare row and one spare column that show the line
// of cells leaving the window while the view scrolls by one cell.
//
// A scroll draws every cell at its place for the new position first, then
// moves each sprite back by one cell and lets it glide to that place; the
// spare line shows the cells that leave the window on the other side and is
// cleared again when the glide ends, so nothing off screen stays drawn.
#pragma once

#include <vector>

class Sprite;

// Sets the depth only when it differs: placing a sprite in the depth order
// walks the element list, so a per-frame redraw must not do it needlessly.
void SetDepthIfChanged(Sprite* sprite, int depth);
// Shows `cell` at (x, y) and depth; a negative cell clears the picture.
void ShowViewCell(Sprite* sprite, int cell, int x, int y, int depth);

// The unit offset (dx, dy) of a facing: 0 west, 1 north, 2 east, 3 south;
// (0, 0) for anything else.
void FacingStep(int facing, int* dx, int* dy);

// The glide step of the field views: 4 x the movement-speed option (1-4;
// anything else counts as 1) pixels per frame.
int FieldGlideStep();

class ViewGrid {
public:
    // `layers` sprites for each of columns x rows cells and the spare lines.
    void Create(int columns, int rows, int layers);
    void Destroy();
    bool Created() const { return !cells_.empty(); }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    // The sprites of view cell (c, r), `layers` of them: c in -1..columns and
    // r in -1..rows, where column -1 or columns and row -1 or rows are the
    // spare lines (only one of the two outside at a time). Null outside.
    Sprite** At(int c, int r);
    // The spare line of a scroll in direction (dx, dy): the cells that leave
    // the window, column -dx side or row -dy side. Calls fn(c, r, sprites).
    template <typename F>
    void ForEachLeaving(int dx, int dy, F fn) {
        if (dx != 0) {
            const int c = dx > 0 ? -1 : columns_;
            for (int r = 0; r < rows_; ++r) fn(c, r, At(c, r));
        } else if (dy != 0) {
            const int r = dy > 0 ? -1 : rows_;
            for (int c = 0; c < columns_; ++c) fn(c, r, At(c, r));
        }
    }

    // Clears the pictures of every sprite, or of the spare lines only.
    void ClearAll();
    void ClearSpares();

    // Moves every sprite (cells and spare lines) `cellSize` pixels times
    // (dx, dy) back from where it is drawn and arms its glide to there.
    void StartGlide(int dx, int dy, int cellSize, int step);
    // One glide step for every sprite; 1 once all have arrived (then the
    // spare lines are cleared).
    int StepGlide();

private:
    int columns_ = 0, rows_ = 0, layers_ = 0;
    std::vector<Sprite*> cells_;
    std::vector<Sprite*> spareRow_;     // columns cells
    std::vector<Sprite*> spareColumn_;  // rows cells
    bool gliding_ = false;
};
