/*
 * Draws the current town from sprites held in file-level handles: up to six background pieces, a
 * building picture and a door picture for each of the 12 slots, an item marker, an entrance marker
 * and one highlight. DrawTownView works out the scroll from the party's cell and places every
 * layer relative to it. StartTownGlide draws at the new scroll, moves each sprite back to where
 * the old scroll showed it, and sets it to glide home, which StepTownGlide then advances.
 * CreateTownView makes every handle and DestroyTownView frees them all and ends any glide. The
 * game phase chooses day or night pictures, and the town record's changed flag chooses the ruined
 * ones.
 */
#include "field/town_view.h"

#include <algorithm>

#include "field/field_state.h"
#include "field/field_view.h"
#include "field/view_grid.h"
#include "gamedata/game_record.h"
#include "platform/sprite.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/town_pictures.h"
#include "worldgen/town_tables.h"

namespace {

// Background piece handles. A layout uses TownBackgroundPieceCount of them, and DrawAt clears the
// rest.
constexpr int kPieces = 6;
constexpr int kBackgroundDepth = 6003, kBuildingDepth = 6002, kDoorDepth = 6001, kMarkerDepth = 6000;
constexpr int kHighlightDepth = 4999;
// Stands in for the building id of slots past the layout's count, so those slots draw nothing.
constexpr int kNoBuilding = 255;
constexpr int kItemFoundCell = 1187, kItemTakenCell = 1188, kEntranceCell = 1185;
constexpr int kDoorCell = 2936, kDoorLitCell = 2938, kExitCell = 2945;

Sprite* gPieces[kPieces] = {};
[[maybe_unused]] const int kPiecesKept = KeepSpriteHandles(gPieces);
Sprite* gBuildings[kTownMaxSlots] = {};
[[maybe_unused]] const int kBuildingsKept = KeepSpriteHandles(gBuildings);
Sprite* gDoors[kTownMaxSlots] = {};
[[maybe_unused]] const int kDoorsKept = KeepSpriteHandles(gDoors);
Sprite* gItemMarker = nullptr;
[[maybe_unused]] const int kItemMarkerKept = KeepSpriteHandles(&gItemMarker, 1);
Sprite* gEntranceMarker = nullptr;
[[maybe_unused]] const int kEntranceMarkerKept = KeepSpriteHandles(&gEntranceMarker, 1);
Sprite* gHighlight = nullptr;
[[maybe_unused]] const int kHighlightKept = KeepSpriteHandles(&gHighlight, 1);
// StartTownGlide sets this. It is cleared when every sprite has finished its glide, or when the
// view is destroyed.
bool gGliding = false;

const TownRecord* CurrentTown() { return GetTownRecord(gFieldState.townIndex); }

// Slots a layout uses: 6 for layout 13, 8 for layout 22, and all 12 for any other layout.
int SlotCount(int layoutType) { return layoutType == 13 ? 6 : layoutType == 22 ? 8 : 12; }

// When there is no town record, the scroll is worked out as for layout 13.
void CurrentScroll(int* x, int* y) {
    const TownRecord* town = CurrentTown();
    TownScrollPixels(town ? static_cast<int>(town->layoutType) : 13, gFieldState.townX, gFieldState.townY, x, y);
}

// Visits every handle in one fixed order, so create, destroy, hide and glide all cover the same
// set.
template <typename F>
void ForAllSprites(F fn) {
    for (Sprite*& s : gPieces) fn(&s);
    for (Sprite*& s : gBuildings) fn(&s);
    for (Sprite*& s : gDoors) fn(&s);
    fn(&gItemMarker);
    fn(&gEntranceMarker);
    fn(&gHighlight);
}

// Scans the whole map. When several cells carry a marker code, the last one in row order wins, so
// at most one item marker and one entrance marker show. Code 225 picks the found picture and 226
// the taken one.
void DrawMarkers(const TownRecord& town, int sx, int sy) {
    int itemX = -1, itemY = -1, itemCell = -1, entranceX = -1, entranceY = -1;
    for (int y = 0; y < town.mapHeight; ++y)
        for (int x = 0; x < town.mapWidth; ++x) {
            const int code = GetTownCell(gFieldState.townIndex, x, y);
            if (code == 225 || code == 226) {
                itemX = x, itemY = y, itemCell = code == 225 ? kItemFoundCell : kItemTakenCell;
            } else if (code == 241) {
                entranceX = x, entranceY = y;
            }
        }
    if (itemCell >= 0) ShowViewCell(gItemMarker, itemCell, 48 * itemX - 9 - sx, 48 * itemY - 16 - sy, kMarkerDepth);
    else if (gItemMarker) gItemMarker->ClearImage();
    if (entranceX >= 0)
        ShowViewCell(gEntranceMarker, kEntranceCell, 48 * entranceX - 9 - sx, 48 * entranceY - 8 - sy, kMarkerDepth);
    else if (gEntranceMarker) gEntranceMarker->ClearImage();
}

// Draws every layer under the given scroll. Without a town record, the whole view is hidden
// instead.
void DrawAt(int sx, int sy) {
    const TownRecord* town = CurrentTown();
    if (!town) {
        HideTownView();
        return;
    }
    const int layout = town->layoutType;
    const int night = IsTownNight();
    const int changed = town->changed != 0;
    // base is the first piece's cell, and piece p shows base - p, so the pieces of one background
    // are numbered downward.
    const int base = TownBackgroundCell(layout, town->layoutVariant, night, changed);
    const int pieces = TownBackgroundPieceCount(layout);
    for (int p = 0; p < kPieces; ++p) {
        if (p >= pieces || base == kTownNoPicture) {
            if (gPieces[p]) gPieces[p]->ClearImage();
            continue;
        }
        int x = 0, y = 0;
        TownBackgroundPiecePosition(layout, p, &x, &y);
        ShowViewCell(gPieces[p], base - p, x - sx, y - sy, kBackgroundDepth);
    }
    const int slots = SlotCount(layout);
    // Runs over all 12 slots. Slots past the layout's count, and slots without a picture, have
    // both their building and door pictures cleared.
    for (int s = 0; s < kTownMaxSlots; ++s) {
        const int id = s < slots ? static_cast<int>(town->buildings[s]) : kNoBuilding;
        const int cell = id == kNoBuilding ? kTownNoPicture : TownBuildingCell(id, night, changed);
        if (cell == kTownNoPicture) {
            if (gBuildings[s]) gBuildings[s]->ClearImage();
            if (gDoors[s]) gDoors[s]->ClearImage();
            continue;
        }
        int x = 0, y = 0;
        TownSlotPosition(layout, s, &x, &y);
        ShowViewCell(gBuildings[s], cell, x - sx, y - sy, kBuildingDepth);
    }
    DrawMarkers(*town, sx, sy);
}

}  // namespace

void TownScrollPixels(int layoutType, int x, int y, int* scrollX, int* scrollY) {
    int column = 0, row = 0;
    TownScrollFor(layoutType, x, y, &column, &row);
    *scrollX = kTownCellSize * column;
    *scrollY = kTownCellSize * row;
}

void TownPartyAnchor(int x, int y, int scrollX, int scrollY, int* ax, int* ay) {
    *ax = kTownCellSize * x - 9 - scrollX;
    *ay = kTownCellSize * y - 12 - scrollY;
}

void TownSlotPosition(int layoutType, int slot, int* x, int* y) {
    int cx = 0, cy = 0;
    TownSlotCorner(layoutType, slot, &cx, &cy);
    *x = kTownCellSize * cx + 8;
    *y = kTownCellSize * cy + 32;
}

// Only the low two bits of the phase count. Phases 2 and 3 give 1, while 0 and 1 give 0; phase 6
// reads as 2, so it is night.
int IsTownNight() { return (gGame.phase & 3) / 2; }

void CreateTownView() {
    ForAllSprites([](Sprite** s) { CreateSprite(s); });
}

void DestroyTownView() {
    ForAllSprites([](Sprite** s) { DestroySprite(s); });
    gGliding = false;
}

void HideTownView() {
    ForAllSprites([](Sprite** s) {
        if (*s) (*s)->ClearImage();
    });
}

void DrawTownView() {
    int sx = 0, sy = 0;
    CurrentScroll(&sx, &sy);
    DrawAt(sx, sy);
}

// Call this after the party's position has changed, because the cell the party came from is its
// position minus the facing step. For example, if scroll X goes from 192 to 240, each sprite is
// drawn at the new scroll, moved 48 pixels right, and glides 48 pixels left over `step`.
void StartTownGlide(int facing, int step) {
    int dx = 0, dy = 0;
    FacingStep(facing, &dx, &dy);
    const TownRecord* town = CurrentTown();
    const int layout = town ? static_cast<int>(town->layoutType) : 13;
    int sx = 0, sy = 0, oldX = 0, oldY = 0;
    CurrentScroll(&sx, &sy);
    TownScrollPixels(layout, gFieldState.townX - dx, gFieldState.townY - dy, &oldX, &oldY);
    DrawAt(sx, sy);
    ForAllSprites([&](Sprite** s) {
        if (!*s) return;
        int x = 0, y = 0;
        (*s)->GetPosition(&x, &y);
        (*s)->SetPosition(x + sx - oldX, y + sy - oldY);
        (*s)->SetGlide(x, y, step);
    });
    gGliding = true;
}

// Returns 1 at once when no glide runs. Otherwise it steps every sprite's glide and returns 1,
// ending the glide, only when no sprite reports more to do.
int StepTownGlide() {
    if (!gGliding) return 1;
    int done = 1;
    ForAllSprites([&](Sprite** s) {
        if (*s && !(*s)->StepGlide()) done = 0;
    });
    if (done) gGliding = false;
    return done;
}

void ShowTownHighlight(int type, int flag) {
    int sx = 0, sy = 0, ax = 0, ay = 0;
    CurrentScroll(&sx, &sy);
    TownPartyAnchor(gFieldState.townX, gFieldState.townY, sx, sy, &ax, &ay);
    // Type 1 draws a door picture below the anchor, lit for flag 1. Type 2 adds 1 to the exit cell
    // for flag 2. Any other type leaves the highlight as it was.
    if (type == 1) ShowViewCell(gHighlight, flag == 1 ? kDoorLitCell : kDoorCell, ax + 26, ay + 46, kHighlightDepth);
    else if (type == 2) ShowViewCell(gHighlight, kExitCell + (flag == 2), ax + 26, ay + 16, kHighlightDepth);
}

const Sprite* TownHighlightSprite() { return gHighlight; }

void HideTownHighlight() {
    if (gHighlight) gHighlight->ClearImage();
}

// Draws into the slot's door sprite at the slot's position plus the building's door offset. With
// no town, an out-of-range slot or a building without a door picture, nothing changes.
void RedrawBuilding(int slot) {
    const TownRecord* town = CurrentTown();
    if (!town || slot < 0 || slot >= kTownMaxSlots) return;
    const int id = town->buildings[slot];
    const int cell = TownDoorCell(id, IsTownNight(), town->changed != 0);
    if (cell == kTownNoPicture) return;
    int sx = 0, sy = 0, x = 0, y = 0, dx = 0, dy = 0;
    CurrentScroll(&sx, &sy);
    TownSlotPosition(town->layoutType, slot, &x, &y);
    TownDoorOffset(id, &dx, &dy);
    ShowViewCell(gDoors[slot], cell, x + dx - sx, y + dy - sy, kDoorDepth);
}

void ClearBuilding(int slot) {
    if (slot >= 0 && slot < kTownMaxSlots && gDoors[slot]) gDoors[slot]->ClearImage();
}
