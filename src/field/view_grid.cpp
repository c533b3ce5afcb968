/*
 * Implements the sprite grid and the small helpers the field views share: a cell draw that clears
 * on a negative cell, a facing-to-offset table and the per-frame glide step. ViewGrid keeps three
 * flat sprite arrays (window cells, spare row and spare column), with `layers` sprites per cell,
 * and At maps a cell to the first of its layers. A scroll calls StartGlide once and then StepGlide
 * every frame until it returns 1, which also clears the spare lines.
 */
#include "field/view_grid.h"

#include "gamedata/game_record.h"
#include "platform/sprite.h"

void SetDepthIfChanged(Sprite* sprite, int depth) {
    if (!sprite) return;
    int now = 0;
    sprite->GetDepth(&now);
    if (now != depth) sprite->SetDepth(depth);
}

void ShowViewCell(Sprite* sprite, int cell, int x, int y, int depth) {
    if (!sprite) return;
    if (cell < 0) {
        sprite->ClearImage();
        return;
    }
    sprite->SetCell(cell);
    sprite->SetPosition(x, y);
    SetDepthIfChanged(sprite, depth);
}

void FacingStep(int facing, int* dx, int* dy) {
    // Both tables are indexed by facing; for example, facing 2 gives (1, 0), one cell east.
    static const int kX[4] = {-1, 0, 1, 0};
    static const int kY[4] = {0, -1, 0, 1};
    const bool valid = facing >= 0 && facing < 4;
    *dx = valid ? kX[facing] : 0;
    *dy = valid ? kY[facing] : 0;
}

int FieldGlideStep() {
    const int speed = gGame.movementSpeed;
    // Speed 3 gives 12 pixels a frame, while 0 or 7 fall back to 4.
    return 4 * (speed >= 1 && speed <= 4 ? speed : 1);
}

namespace {

void CreateAll(std::vector<Sprite*>* sprites, size_t count) {
    // assign fills every slot with null first, so each pointer handed to CreateSprite starts
    // empty.
    sprites->assign(count, nullptr);
    for (Sprite*& s : *sprites) CreateSprite(&s);
}

void DestroyAll(std::vector<Sprite*>* sprites) {
    for (Sprite*& s : *sprites) DestroySprite(&s);
    sprites->clear();
}

void ClearImages(std::vector<Sprite*>* sprites) {
    for (Sprite* s : *sprites)
        if (s) s->ClearImage();
}

}  // namespace

void ViewGrid::Create(int columns, int rows, int layers) {
    // Destroying first lets Create be called again with new sizes without keeping the old sprites.
    Destroy();
    columns_ = columns;
    rows_ = rows;
    layers_ = layers;
    CreateAll(&cells_, static_cast<size_t>(columns * rows * layers));
    CreateAll(&spareRow_, static_cast<size_t>(columns * layers));
    CreateAll(&spareColumn_, static_cast<size_t>(rows * layers));
}

void ViewGrid::Destroy() {
    DestroyAll(&cells_);
    DestroyAll(&spareRow_);
    DestroyAll(&spareColumn_);
    columns_ = rows_ = layers_ = 0;
    gliding_ = false;
}

Sprite** ViewGrid::At(int c, int r) {
    if (cells_.empty()) return nullptr;
    const bool inColumns = c >= 0 && c < columns_;
    const bool inRows = r >= 0 && r < rows_;
    // Cells are stored row by row, with the layers of one cell side by side; with 10 columns and 3
    // layers, cell (2, 1) starts at (1*10+2)*3 = 36.
    if (inColumns && inRows) return &cells_[static_cast<size_t>((r * columns_ + c) * layers_)];
    // A corner, where both c and r are outside, matches neither spare line and gives null.
    if (inColumns && (r == -1 || r == rows_)) return &spareRow_[static_cast<size_t>(c * layers_)];
    if (inRows && (c == -1 || c == columns_)) return &spareColumn_[static_cast<size_t>(r * layers_)];
    return nullptr;
}

void ViewGrid::ClearAll() {
    ClearImages(&cells_);
    ClearSpares();
}

void ViewGrid::ClearSpares() {
    ClearImages(&spareRow_);
    ClearImages(&spareColumn_);
}

void ViewGrid::StartGlide(int dx, int dy, int cellSize, int step) {
    auto arm = [&](std::vector<Sprite*>& sprites) {
        for (Sprite* s : sprites) {
            if (!s) continue;
            int x = 0, y = 0;
            s->GetPosition(&x, &y);
            // The sprite jumps one cell by (dx, dy) and glides back to where the new view drew it,
            // so the freshly drawn view slides in from that offset.
            s->SetPosition(x + dx * cellSize, y + dy * cellSize);
            s->SetGlide(x, y, step);
        }
    };
    arm(cells_);
    arm(spareRow_);
    arm(spareColumn_);
    gliding_ = true;
}

int ViewGrid::StepGlide() {
    // With no glide running there is nothing to wait for, so a caller's wait loop ends at once.
    if (!gliding_) return 1;
    int done = 1;
    auto step = [&](std::vector<Sprite*>& sprites) {
        for (Sprite* s : sprites)
            if (s && !s->StepGlide()) done = 0;
    };
    step(cells_);
    step(spareRow_);
    step(spareColumn_);
    if (done) {
        gliding_ = false;
        // The spare lines show the leaving cells until arrival, so they are cleared only once
        // every sprite is in place.
        ClearSpares();
    }
    return done;
}
