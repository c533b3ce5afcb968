/*
 * Draws the dungeon view as a grid of four sprites per cell around the party, and places the two
 * stair buttons. DrawDungeonView first lets RevealAroundParty copy object layers into the shown
 * overlays of nearby cells. It then asks DungeonCellImages for each cell's pictures, from the base
 * tile, the shown overlay and whether the cell lies inside the reveal radius, and DrawCell puts
 * them on that cell's sprites. StartDungeonGlide redraws, draws the cells the grid hands back for
 * the move direction, then starts a one-cell slide that StepDungeonGlide advances. The grid and
 * button sprites are file state, so CreateDungeonView must run before any drawing.
 */
#include "field/dungeon_view.h"

#include <algorithm>

#include "field/field_state.h"
#include "field/field_view.h"
#include "field/view_grid.h"
#include "gamedata/party.h"
#include "platform/sprite.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kLayers = 4;  // ground, tile, animation, top
// A smaller depth draws in front. kTopDepth (4999) puts the top layer and the buttons over the
// 6000-6002 layers, and an unseen cell's ground picture uses it to cover the cell.
constexpr int kGroundDepth = 6000, kTileDepth = 6001, kAnimationDepth = 6002, kTopDepth = 4999;
constexpr int kBase[4] = {1133, 1214, 1295, 1376};
constexpr int kObject[4] = {47465, 47491, 47517, 47543};
constexpr int kWaterCode = 73;
constexpr int kButtonX = 498, kButtonUpY = 290, kButtonDownY = 320, kButtonDepth = 4999;
constexpr int kUpButton = 2935, kDownButton = 2936, kUpLit = 2937, kDownLit = 2938;

ViewGrid gGrid;
Sprite* gUpButton = nullptr;
[[maybe_unused]] const int kUpButtonKept = KeepSpriteHandles(&gUpButton, 1);
Sprite* gDownButton = nullptr;
[[maybe_unused]] const int kDownButtonKept = KeepSpriteHandles(&gDownButton, 1);

// Both ends are inclusive: Within(48, 2, 48) is true.
bool Within(int v, int lo, int hi) { return v >= lo && v <= hi; }

struct ViewContext {
    int dungeon, floor, kind, cave, partyX, partyY, radius;
};

// One snapshot per draw, so every cell uses the same party position, entrance kind and radius.
ViewContext CurrentContext() {
    ViewContext v{};
    v.dungeon = gFieldState.dungeonIndex;
    v.floor = gFieldState.floor;
    v.kind = CurrentDungeonEntranceKind();
    v.cave = IsCaveEntranceKind(v.kind);
    v.partyX = gFieldState.dungeonX;
    v.partyY = gFieldState.dungeonY;
    v.radius = DungeonRevealRadius();
    return v;
}

void DrawCell(const ViewContext& v, Sprite** s, int mapX, int mapY, int px, int py) {
    const DungeonCell* cell = GetDungeonCellRecord(v.dungeon, v.floor, mapX, mapY);
    const int tile = cell ? static_cast<int>(cell->baseTile) : 0;
    const int overlay = cell ? static_cast<int>(cell->overlay) : 0;
    // The lit area is a square: with radius 1 and the party at (10, 5), cells 9-11 by 4-6 are lit
    // (9 cells); radius 2 lights 25.
    const int lit = std::abs(mapX - v.partyX) <= v.radius && std::abs(mapY - v.partyY) <= v.radius;
    const DungeonCellPictures p = DungeonCellImages(v.kind, tile, overlay, lit);
    // Outside caves the ground and tile layers sit 8 pixels above the animation and top layers of
    // the same cell.
    const int lowY = v.cave ? py : py - 8;
    // A picture the cell keeps still moves with its cell.
    auto place = [&](Sprite* sprite, int cell, int y, int depth) {
        if (!sprite) return;
        if (cell == kDungeonNoChange) sprite->SetPosition(px, y);
        else ShowViewCell(sprite, cell, px, y, depth);
    };
    place(s[0], p.ground, lowY, p.groundDepth);
    place(s[1], p.tile, lowY, kTileDepth);
    // Only seen cave cells set water, because an unseen cell returns before the flag is set.
    if (p.water) {
        ShowViewCell(s[2], DungeonImages(v.kind).base + kWaterCode, px, py, kAnimationDepth);
        if (s[2]) s[2]->Animate(8, 8, 3, 1, -1);
    } else if (s[2]) {
        s[2]->ClearImage();
    }
    ShowViewCell(s[3], p.top, px, py, kTopDepth);
}

}  // namespace

// Base and object pictures differ per kind, while kinds 0 and 2 share one set of top pictures and
// kinds 1 and 3 share the other.
DungeonImageSet DungeonImages(int k) {
    if (k < 0 || k > 3) k = 0;
    const bool even = k == 0 || k == 2;
    return DungeonImageSet{kBase[k],           even ? 47569 : 47650, even ? 47731 : 47812,
                           kObject[k],         even ? 47893 : 47919, even ? 47945 : 47971};
}

int IsCaveEntranceKind(int k) { return k == 2 || k == 3; }

// The overlay range chooses the layers, and -1 clears a layer. For example, non-cave lit overlay
// 1005 gives tile object+5 and top objectLitTop+5. Overlay 1 always takes the unlit top, and
// overlays past 1999 keep ground and tile as they are.
DungeonCellPictures DungeonCellImages(int kind, int t, int o, int lit) {
    const DungeonImageSet set = DungeonImages(kind);
    const bool cave = IsCaveEntranceKind(kind);
    DungeonCellPictures p;
    // The top picture is indexed by the tile code, and caves never get a top layer.
    auto wallTop = [&] { return cave ? -1 : (lit ? set.litTop : set.unlitTop) + t; };
    if (o == 0) {  // not seen yet: covered by the ground picture in front of all
        p.ground = set.base;
        p.groundDepth = kTopDepth;
        p.tile = -1;
        return p;
    }
    if (Within(o, 1000, 1999)) {
        p.tile = set.object + (o - 1000);
        if (!cave) p.top = (lit ? set.objectLitTop : set.objectUnlitTop) + (o - 1000);
    } else if (o == 1) {
        p.tile = set.base + t;
        if (!cave) p.top = set.unlitTop + t;
    } else if (Within(o, 2, 48)) {
        p.tile = set.base + t;
        p.top = wallTop();
    } else if (Within(o, 49, 60)) {
        p.ground = set.base + o;
        p.tile = set.base + t;
        p.top = wallTop();
    } else if (Within(o, 61, 72)) {
        if (!cave) {
            p.ground = set.base + o;
            p.tile = set.base + t;
            // Lit, only overlays 71 and 72 keep a top (litTop+t), so the party is not hidden under
            // other lit cells. Unlit, every such cell takes unlitTop+t.
            p.top = lit ? (o >= 71 ? set.litTop + t : -1) : set.unlitTop + t;
        } else {
            // Cave cells show tiles 71 and 72 themselves, and any other tile shows the overlay
            // code instead.
            p.tile = set.base + (t == 71 || t == 72 ? t : o);
        }
    } else {
        p.ground = kDungeonNoChange;
        p.tile = kDungeonNoChange;
    }
    p.water = cave;
    return p;
}

int DungeonRevealRadius() { return CountPartyAttr68Is2() > 0 ? 2 : 1; }

// The copy into overlay is permanent, so a revealed cell stays shown after the party leaves. Cells
// off the floor return no record and are skipped, and nothing happens when the party's own cell
// has none.
void RevealAroundParty(int dungeon, int floor, int x, int y, int radius) {
    const DungeonCell* party = GetDungeonCellRecord(dungeon, floor, x, y);
    if (!party) return;
    const int area = party->areaTag;
    for (int cy = y - radius; cy <= y + radius; ++cy)
        for (int cx = x - radius; cx <= x + radius; ++cx) {
            DungeonCell* cell = GetDungeonCellRecord(dungeon, floor, cx, cy);
            if (cell && (cell->areaTag == area || cell->secondTag == 0)) cell->overlay = cell->objectTile;
        }
}

int CurrentDungeonEntranceKind() {
    const DungeonRecord* d = GetDungeonRecord(gFieldState.dungeonIndex);
    // Kinds stored outside 0-3 are clamped to the nearest end.
    return d ? std::clamp(static_cast<int>(d->entranceKind), 0, 3) : 0;
}

// Column 6 lands at x = -8 + 480 = 472, the party's column, and row 4 at y = -40 + 320 = 280.
void DungeonViewCellPosition(int c, int r, int* x, int* y) {
    *x = -8 + kDungeonCellSize * c;
    *y = -40 + kDungeonCellSize * r;
}

void CreateDungeonView() {
    // The layer order s[0] ground, s[1] tile, s[2] animation, s[3] top is what DrawCell indexes.
    gGrid.Create(kDungeonViewColumns, kDungeonViewRows, kLayers);
    CreateSprite(&gUpButton);
    CreateSprite(&gDownButton);
}

void DestroyDungeonView() {
    gGrid.Destroy();
    DestroySprite(&gUpButton);
    DestroySprite(&gDownButton);
}

void HideDungeonView() {
    // Only clears images; the sprites stay created, unlike DestroyDungeonView.
    gGrid.ClearAll();
    HideStairButtons();
}

void DrawDungeonView() {
    const ViewContext v = CurrentContext();
    RevealAroundParty(v.dungeon, v.floor, v.partyX, v.partyY, v.radius);
    for (int r = 0; r < kDungeonViewRows; ++r)
        for (int c = 0; c < kDungeonViewColumns; ++c) {
            int px = 0, py = 0;
            DungeonViewCellPosition(c, r, &px, &py);
            DrawCell(v, gGrid.At(c, r), gDungeonOriginX + c, gDungeonOriginY + r, px, py);
        }
}

void StartDungeonGlide(int facing, int step) {
    int dx = 0, dy = 0;
    FacingStep(facing, &dx, &dy);
    // A facing with no step leaves the view untouched.
    if (dx == 0 && dy == 0) return;
    DrawDungeonView();
    const ViewContext v = CurrentContext();
    gGrid.ForEachLeaving(dx, dy, [&](int c, int r, Sprite** s) {
        int px = 0, py = 0;
        DungeonViewCellPosition(c, r, &px, &py);
        DrawCell(v, s, gDungeonOriginX + c, gDungeonOriginY + r, px, py);
    });
    // The grid slides one full cell (80 pixels), with the step size passed through unchanged.
    gGrid.StartGlide(dx, dy, kDungeonCellSize, step);
}

int StepDungeonGlide() { return gGrid.StepGlide(); }

void ShowStairButtons(int stairs, int highlight) {
    // In caves both buttons are lifted kCaveLift (32) pixels.
    const int s = IsCaveEntranceKind(CurrentDungeonEntranceKind()) ? kCaveLift : 0;
    auto up = [&](int cell) { if (gUpButton) gUpButton->Place(cell, kButtonX, kButtonUpY - s, kButtonDepth); };
    auto down = [&](int cell) {
        if (gDownButton) gDownButton->Place(cell, kButtonX, kButtonDownY - s, kButtonDepth);
    };
    // With highlight 0 a missing stair bit leaves that button as it was instead of clearing it.
    // With 1 or 2 the lit button is drawn even without its bit, and the other shows only when
    // stairs is 3.
    switch (highlight) {
    case 0:
        if (stairs & 1) up(kUpButton);
        if (stairs & 2) down(kDownButton);
        break;
    case 1:
        up(kUpLit);
        if (stairs == 3) down(kDownButton);
        else if (gDownButton) gDownButton->ClearImage();
        break;
    case 2:
        down(kDownLit);
        if (stairs == 3) up(kUpButton);
        else if (gUpButton) gUpButton->ClearImage();
        break;
    default:
        break;
    }
}

const Sprite* UpStairButton() { return gUpButton; }
const Sprite* DownStairButton() { return gDownButton; }

void HideStairButtons() {
    if (gUpButton) gUpButton->ClearImage();
    if (gDownButton) gDownButton->ClearImage();
}
