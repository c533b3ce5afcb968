/*
 * Draws the overland view around the party, one grid of three sprites a cell. Each cell's stored
 * tile, upper tile and overlay (or, beyond the border, the partner world's cell or open sea) go
 * through OverlandCellImages and land on the front, tile and back sprites. Both picture bases come
 * from the day phase and whether the current world is special, and are fetched once per draw. A
 * glide redraws the view, redraws the cells the grid reports for the step, then is advanced by
 * polling StepOverlandGlide.
 */
#include "field/overland_view.h"

#include "field/field_state.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "field/view_grid.h"
#include "gamedata/game_record.h"
#include "platform/sprite.h"
#include "worldgen/kingdoms.h"
#include "worldgen/world_map.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kLayers = 3;  // front, tile, back
// Row 0 is a normal world, row 1 a special one; the column is phase & 3, so phase 6 in a normal
// world picks 323.
constexpr int kPaletteBases[2][4] = {{53, 188, 323, 458}, {593, 728, 863, 998}};
constexpr int kSecondBases[2][4] = {{46233, 46387, 46541, 46695}, {46849, 47003, 47157, 47311}};
// Tile 104 lies in OverlandCellImages' water range, so sea beyond the border gets the water
// animation and its upper code is never read.
constexpr int kDefaultTile = 104;
constexpr int kNoUpperTile = 0xFFFF;
// Given to every cell beyond the border; being neither 37 nor 38, it never adds a ford or bridge
// front.
constexpr int kSeaOverlay = 30;
constexpr int kHintCell = 2939;
constexpr int kHintX = 497, kHintY = 324, kHintDepth = 4998;

ViewGrid gGrid;
Sprite* gHint = nullptr;
// The registration runs during static initialisation; the stored result is not read here.
[[maybe_unused]] const int kHintKept = KeepSpriteHandles(&gHint, 1);

bool Within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Sets the front above the party for the two upper cases, e.g. upper 1140 gives second + 140; any
// other value clears the front.
void UpperTileRule(int upper, int palette, int second, OverlandCellPictures* out) {
    if (upper == 124) {
        out->front = palette + 124;
        out->frontDepth = kOverlandUpperDepth;
    } else if (Within(upper, 1134, 1149)) {
        out->front = second + (upper - 1000);
        out->frontDepth = kOverlandUpperDepth;
    } else {
        out->front = kNoViewCell;
    }
}

void WaterAnimation(int palette, OverlandCellPictures* out) {
    out->back = palette + 112;
    out->animateBack = true;
}

// The sprite array is front, tile, back; only the back's animation is guarded against a null
// sprite.
void DrawCell(Sprite** s, int mapX, int mapY, int px, int py, int palette, int second) {
    int tile = 0, upper = 0, overlay = 0;
    ReadOverlandViewCell(mapX, mapY, &tile, &upper, &overlay);
    const OverlandCellPictures p = OverlandCellImages(tile, upper, overlay, palette, second);
    ShowViewCell(s[0], p.front, px, py, p.frontDepth);
    ShowViewCell(s[1], p.tile, px, py, kOverlandTileDepth);
    ShowViewCell(s[2], p.back, px, py, kOverlandBackDepth);
    if (p.animateBack && s[2]) s[2]->Animate(8, 8, 3, 1, -1);
}

}  // namespace

int OverlandPaletteBase(int phase, int specialWorld) {
    return kPaletteBases[specialWorld ? 1 : 0][phase & 3];
}

int OverlandSecondBase(int phase, int specialWorld) {
    return kSecondBases[specialWorld ? 1 : 0][phase & 3];
}

// Branches are tested in order and the first match wins, so 1134-1149 take the upper-tile branch
// before the link-cell test.
OverlandCellPictures OverlandCellImages(int t, int u, int v, int palette, int second) {
    OverlandCellPictures out;
    if (Within(t, 65, 111)) {  // water, with a bridge or a ford over it
        if (v == 37) out.front = palette + 127;
        if (v == 38) out.front = palette + 125;
        out.tile = palette + t;
        WaterAnimation(palette, &out);
    } else if (Within(t, 121, 123) || t == 129) {
        UpperTileRule(u, palette, second, &out);
        out.tile = palette + t;
    } else if (t == 124 || Within(t, 1134, 1149)) {
        UpperTileRule(u, palette, second, &out);
        out.tile = palette + 0;
    } else if (t == 126 || t == 128) {
        out.tile = palette + t;
        out.back = palette + 0;
    } else if (Within(t, 2000, 2999) || t < 0) {
        // all three cleared
    } else if (Within(t, 1130, 1133) || Within(t, 1150, 1153)) {  // link cells
        out.front = second + (t - 1000);
        out.tile = palette + 0;
    } else if (Within(t, 3000, 7999)) {  // site and gate blocks
        const int thousand = t / 1000;
        out.front = palette + 127 + thousand;
        out.tile = palette + (thousand % 2 == 1 ? t % 1000 : 0);
        WaterAnimation(palette, &out);
    } else {
        UpperTileRule(u, palette, second, &out);
        // Example: t = 500 draws palette + 500, t = 1200 draws second + 200.
        out.tile = t < 1000 ? palette + t : second + (t - 1000);
    }
    return out;
}

void ReadOverlandViewCell(int x, int y, int* tile, int* upper, int* overlay) {
    if (gWorldMap.OnMap(x, y)) {
        const WorldCell& cell = gWorldMap.Cell(x, y);
        *tile = cell.tile;
        *upper = cell.upperTile;
        *overlay = cell.overlay;
        return;
    }
    *overlay = kSeaOverlay;
    // Corners, closed borders and cells the partner's map does not have
    // (a partner of another size) show open sea, never a read past a map.
    WorldCell beyond{};
    // Only tile and upper come from the partner; its overlay is not copied, so marks and bridges
    // beyond the border do not show.
    if (ReadBeyondBorderCell(x, y, &beyond)) {
        *tile = beyond.tile;
        *upper = beyond.upperTile;
    } else {
        *tile = kDefaultTile;
        *upper = kNoUpperTile;
    }
}

// Column 0 sits at x = -40 and column 22 at 1016; row 0 at y = 32, row 12 at 608.
void OverlandViewCellPosition(int c, int r, int* x, int* y) {
    *x = -40 + kOverlandCellSize * c;
    *y = 32 + kOverlandCellSize * r;
}

int IsCurrentWorldSpecial() {
    const int w = CurrentPlacesWorld();
    if (w < 0 || w >= kWorldCount) return 0;
    return PerWorld(w).isSpecial != 0;
}

void CreateOverlandView() {
    gGrid.Create(kOverlandViewColumns, kOverlandViewRows, kLayers);
    CreateSprite(&gHint);
}

void DestroyOverlandView() {
    gGrid.Destroy();
    DestroySprite(&gHint);
}

void HideOverlandView() {
    gGrid.ClearAll();
    HideSiteHint();
}

void DrawOverlandView() {
    const int special = IsCurrentWorldSpecial();
    const int palette = OverlandPaletteBase(gGame.phase, special);
    const int second = OverlandSecondBase(gGame.phase, special);
    for (int r = 0; r < kOverlandViewRows; ++r)
        for (int c = 0; c < kOverlandViewColumns; ++c) {
            int px = 0, py = 0;
            OverlandViewCellPosition(c, r, &px, &py);
            DrawCell(gGrid.At(c, r), gOverlandOriginX + c, gOverlandOriginY + r, px, py, palette, second);
        }
}

void StartOverlandGlide(int facing, int step) {
    int dx = 0, dy = 0;
    FacingStep(facing, &dx, &dy);
    // A facing that gives no step leaves the view as it is and starts no glide.
    if (dx == 0 && dy == 0) return;
    const int special = IsCurrentWorldSpecial();
    const int palette = OverlandPaletteBase(gGame.phase, special);
    const int second = OverlandSecondBase(gGame.phase, special);
    DrawOverlandView();
    gGrid.ForEachLeaving(dx, dy, [&](int c, int r, Sprite** s) {
        int px = 0, py = 0;
        OverlandViewCellPosition(c, r, &px, &py);
        DrawCell(s, gOverlandOriginX + c, gOverlandOriginY + r, px, py, palette, second);
    });
    gGrid.StartGlide(dx, dy, kOverlandCellSize, step);
}

int StepOverlandGlide() { return gGrid.StepGlide(); }

void ShowSiteHint(int flag) {
    // Flag 0 shows cell 2939, any other flag 2940.
    if (gHint) gHint->Place(kHintCell + (flag != 0), kHintX, kHintY, kHintDepth);
}

const Sprite* SiteHintSprite() { return gHint; }

void HideSiteHint() {
    if (gHint) gHint->ClearImage();
}
