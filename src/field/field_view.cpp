/*
 * Runs one task that draws the field for whichever kind gFieldState names, steered by
 * gFieldViewState, which the Show, Hide, Rebuild and Stop calls set from outside. Each shown frame
 * hides the other kinds' layers when the kind has changed, then draws the current kind and the
 * party figure, updates the markers and logs the place line if it differs from the last one. A
 * rebuild runs the one-cell glide of the layers, the markers and, in towns, the party figure in a
 * frame loop of its own until every glide ends, then returns to shown. StartFieldView computes the
 * origins and town scroll before it spawns the task.
 */
#include "field/field_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "field/dungeon_view.h"
#include "field/field_markers.h"
#include "field/field_route.h"
#include "field/field_sounds.h"
#include "field/field_state.h"
#include "field/overland_view.h"
#include "field/town_view.h"
#include "field/view_grid.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

int gFieldViewState = VIEW_STOP;
int gOverlandOriginX = 0, gOverlandOriginY = 0;
int gDungeonOriginX = 0, gDungeonOriginY = 0;
int gTownScrollX = 0, gTownScrollY = 0;
int gFieldGlideDone = 0;

namespace {

constexpr int kPartyDepth = 5000;
// Matches no kind code, so the first shown frame always takes the switch branch of ShowFrame.
constexpr int kShownNone = 255;

int gShownKind = kShownNone;
int gSwitchCount = 0;
std::string gLoggedLine;
Sprite* gPartyBody = nullptr;
[[maybe_unused]] const int kPartyBodyKept = KeepSpriteHandles(&gPartyBody, 1);
Sprite* gPartyOverlay = nullptr;
[[maybe_unused]] const int kPartyOverlayKept = KeepSpriteHandles(&gPartyOverlay, 1);

int ShownKindOf(int fieldKind) { return FieldKindCodeOf(fieldKind); }

void HideParty() { HidePoseSprites(gPartyBody, gPartyOverlay); }

void HideKind(int kind) {
    switch (kind) {
    case KIND_CODE_OVERLAND: HideOverlandView(); break;
    case KIND_CODE_TOWN: HideTownView(); break;
    case KIND_CODE_DUNGEON: HideDungeonView(); break;
    default: break;
    }
}

int PartyFacing(int kind) {
    switch (kind) {
    case KIND_CODE_TOWN: return gFieldState.townFacing;
    case KIND_CODE_DUNGEON: return gFieldState.dungeonFacing;
    default: return gFieldState.overlandFacing;
    }
}

// The view's places for the party are those of a medium (80-pixel) figure;
// a figure of another body kind moves by the difference of the body kinds'
// offsets, so that it too stands on the party's cell.
void PartyFigureShift(int kind, int bodyKind, int* x, int* y) {
    // Only the dungeon has figure offsets of its own; a town uses the overland ones.
    const int fieldKind = kind == KIND_CODE_DUNGEON ? FIELD_DUNGEON : FIELD_OVERLAND;
    int dx = 0, dy = 0, mx = 0, my = 0;
    // For instance, offsets of (2, -12) for the body kind and (0, -8) for the medium kind shift
    // the figure by (2, -4).
    FieldFigureOffset(fieldKind, bodyKind, &dx, &dy);
    FieldFigureOffset(fieldKind, BODY_MEDIUM, &mx, &my);
    *x = dx - mx;
    *y = dy - my;
}

int HeroBodyKind() {
    const CharaRecord* hero = GetRosterChara(0);
    // With no hero in the roster the medium kind is assumed, which gives a zero shift.
    return hero ? int{GetAppearanceBodyKind(hero)} : int{BODY_MEDIUM};
}

// Where the party figure stands in the current kind.
void PartyPosition(int kind, int bodyKind, int* x, int* y) {
    switch (kind) {
    case KIND_CODE_TOWN:
        // The town anchor takes the scroll in pixels, so the figure moves on screen wherever the
        // scroll is clamped and the map stays still.
        TownPartyAnchor(gFieldState.townX, gFieldState.townY, kTownCellSize * gTownScrollX,
                        kTownCellSize * gTownScrollY, x, y);
        break;
    case KIND_CODE_DUNGEON:
        *x = kDungeonPartyX;
        *y = kDungeonPartyY - (IsCaveEntranceKind(CurrentDungeonEntranceKind()) ? kCaveLift : 0);
        break;
    default:
        *x = kOverlandPartyX;
        *y = kOverlandPartyY;
        break;
    }
    int dx = 0, dy = 0;
    PartyFigureShift(kind, bodyKind, &dx, &dy);
    *x += dx;
    *y += dy;
}

void DrawParty(int kind) {
    CharaRecord* hero = GetRosterChara(0);
    int32_t image = 0;
    // Without a hero or a field image both sprites are hidden, so no stale pose stays on screen.
    if (!hero || !GetCharaFieldImage(hero, &image, 1)) {
        HideParty();
        return;
    }
    const int body = GetAppearanceBodyKind(hero);
    // The pose image is offset by the facing kept for the current kind; each kind keeps a facing
    // of its own.
    SetPoseSpritesAnimated(gPartyBody, AddPoseOffset(image, PartyFacing(kind)), gPartyOverlay, body);
    int x = 0, y = 0;
    PartyPosition(kind, body, &x, &y);
    for (Sprite* s : {gPartyBody, gPartyOverlay})
        if (s) s->SetPosition(x, y);
    SetDepthIfChanged(gPartyBody, kPartyDepth);
    // The overlay sits one step deeper than the body, in the same order the pose sprites are set.
    SetDepthIfChanged(gPartyOverlay, kPartyDepth + 1);
}

void DrawKind(int kind) {
    switch (kind) {
    case KIND_CODE_OVERLAND: DrawOverlandView(); break;
    case KIND_CODE_TOWN: DrawTownView(); break;
    case KIND_CODE_DUNGEON: DrawDungeonView(); break;
    default: break;
    }
    DrawParty(kind);
}

void LogPlaceLine() {
    char line[160];
    ComposeFieldPlaceLine(line, sizeof line);
    // Logs only when the place or the position changed; HideFrame's caller clears gLoggedLine, so
    // the first frame after a hide logs the line again.
    if (line != gLoggedLine) {
        LogShownText("field", line);
        gLoggedLine = line;
    }
}

void ShowFrame() {
    SelectFieldMusic();
    const int kind = ShownKindOf(gFieldState.fieldKind);
    // On a change of kind the layers of the other kinds and the party are hidden and the switch is
    // counted; the current kind is left to DrawKind.
    if (kind != gShownKind) {
        for (int other = KIND_CODE_OVERLAND; other <= KIND_CODE_DUNGEON; ++other)
            if (other != kind) HideKind(other);
        HideParty();
        gShownKind = kind;
        ++gSwitchCount;
    }
    DrawKind(kind);
    UpdateFieldMarkers();
    LogPlaceLine();
}

void HideFrame() {
    HideFieldMarkers();
    HideKind(gShownKind);
    HideParty();
    ClearFieldRoutes();
}

// The one-cell scroll after a move: 1 when the frame wait is to be skipped.
void Rebuild() {
    // Starts the glides of the kind shown, with the markers moving one cell against the facing:
    // facing east on the overland map gives dx 1 and a marker glide of kOverlandCellSize pixels.
    // It then steps every glide once a frame until all end.
    const int kind = gShownKind;
    if (kind != ShownKindOf(gFieldState.fieldKind)) {
        gFieldViewState = VIEW_SHOW;  // the place changed: the next frame switches
        return;
    }
    const int step = FieldGlideStep();
    const int facing = PartyFacing(kind);
    int dx = 0, dy = 0;
    FacingStep(facing, &dx, &dy);
    // On the overland map and in a dungeon the figure stays at its fixed place, so only the town
    // branch leaves the party to glide.
    int partyDone = 1;
    if (kind == KIND_CODE_OVERLAND) {
        StartOverlandGlide(facing, step);
        StartFieldMarkerGlides(dx * kOverlandCellSize, dy * kOverlandCellSize, step);
    } else if (kind == KIND_CODE_DUNGEON) {
        StartDungeonGlide(facing, step);
        StartFieldMarkerGlides(dx * kDungeonCellSize, dy * kDungeonCellSize, step);
    } else {
        // The town glides its pictures from the scroll of the cell the
        // party came from, and the party figure from its old anchor.
        const TownRecord* town = GetTownRecord(gFieldState.townIndex);
        // Without a town record layout 13 is used, the same fallback as UpdateFieldViewOrigin.
        const int layout = town ? static_cast<int>(town->layoutType) : 13;
        int oldX = 0, oldY = 0, newX = 0, newY = 0;
        // The cell the party came from is the current cell less the facing step.
        TownScrollPixels(layout, gFieldState.townX - dx, gFieldState.townY - dy, &oldX, &oldY);
        TownScrollPixels(layout, gFieldState.townX, gFieldState.townY, &newX, &newY);
        StartTownGlide(facing, step);
        // The markers glide by the difference of the two scrolls' pixels, zero on an axis where
        // the scroll did not change.
        StartFieldMarkerGlides(newX - oldX, newY - oldY, step);
        // Sets the pose and the new anchor; the positions below then put the figure back at the
        // old anchor and glide it to the new one.
        DrawParty(kind);
        int fromX = 0, fromY = 0, toX = 0, toY = 0;
        TownPartyAnchor(gFieldState.townX - dx, gFieldState.townY - dy, oldX, oldY, &fromX, &fromY);
        TownPartyAnchor(gFieldState.townX, gFieldState.townY, newX, newY, &toX, &toY);
        int shiftX = 0, shiftY = 0;
        PartyFigureShift(kind, HeroBodyKind(), &shiftX, &shiftY);
        fromX += shiftX, fromY += shiftY, toX += shiftX, toY += shiftY;
        for (Sprite* s : {gPartyBody, gPartyOverlay})
            if (s) {
                s->SetPosition(fromX, fromY);
                s->SetGlide(toX, toY, step);
            }
        partyDone = 0;
    }
    if (kind != KIND_CODE_DUNGEON) StartRouteMarkerGlides();
    // Cleared here so a waiter sees the end of this glide and not of an earlier one.
    gFieldGlideDone = 0;
    // Any other state set while gliding ends the loop at once, with the glides unfinished and
    // gFieldGlideDone left at 0.
    while (gFieldViewState == VIEW_REBUILD) {
        int done = 1;
        if (kind == KIND_CODE_OVERLAND) done = StepOverlandGlide();
        else if (kind == KIND_CODE_DUNGEON) done = StepDungeonGlide();
        else done = StepTownGlide();
        if (!partyDone) {
            partyDone = 1;
            for (Sprite* s : {gPartyBody, gPartyOverlay})
                if (s && !s->StepGlide()) partyDone = 0;
            // A missing body sprite makes the party count as finished, whatever the overlay
            // reports.
            if (!gPartyBody) partyDone = 1;
        }
        StepFieldMarkerGlides();
        if (kind != KIND_CODE_DUNGEON) StepRouteMarkerGlides();
        if (done && partyDone) {
            gFieldGlideDone = 1;
            gFieldViewState = VIEW_SHOW;
            return;  // the frame that finishes does not wait
        }
        WaitFrames(1);
    }
}

// The task's end routine, passed to SpawnTask, so the layers and party sprites go away whenever
// the task ends.
void DestroyLayers(void*) {
    DestroyOverlandView();
    DestroyDungeonView();
    DestroyTownView();
    ClearAllFieldMarkers();
    DestroySprite(&gPartyBody);
    DestroySprite(&gPartyOverlay);
}

void FieldViewTask(void*) {
    CreateOverlandView();
    CreateTownView();
    CreateDungeonView();
    CreateSprite(&gPartyBody);
    CreateSprite(&gPartyOverlay);
    ClearAllFieldMarkers();
    // The shown kind and the logged line are reset so a restarted task switches layers and logs
    // the place on its first frame.
    gShownKind = kShownNone;
    gLoggedLine.clear();
    while (gFieldViewState != VIEW_STOP) {
        switch (gFieldViewState) {
        case VIEW_SHOW:
            ShowFrame();
            WaitFrames(1);
            break;
        case VIEW_HIDE:
            HideFrame();
            while (gFieldViewState == VIEW_HIDE) WaitFrames(1);
            gLoggedLine.clear();
            break;
        case VIEW_REBUILD:
            Rebuild();
            break;
        default:
            // An unknown state falls back to shown.
            gFieldViewState = VIEW_SHOW;
            break;
        }
    }
}

}  // namespace

void StartFieldView() {
    gFieldViewState = VIEW_SHOW;
    // The origins must be ready before the task's first drawn frame; a failed spawn sets STOP,
    // which the setters below then keep.
    UpdateFieldViewOrigin();
    if (!SpawnTask(FieldViewTask, nullptr, DestroyLayers, nullptr)) gFieldViewState = VIEW_STOP;
}

void ShowFieldView() {
    // Once stopped, only StartFieldView sets another state.
    if (gFieldViewState != VIEW_STOP) gFieldViewState = VIEW_SHOW;
}
void HideFieldView() {
    if (gFieldViewState != VIEW_STOP) gFieldViewState = VIEW_HIDE;
}
void RebuildFieldView() {
    if (gFieldViewState != VIEW_STOP) gFieldViewState = VIEW_REBUILD;
}
void StopFieldView() { gFieldViewState = VIEW_STOP; }
int IsFieldViewHidden() { return gFieldViewState == VIEW_HIDE; }
int IsFieldViewRebuilding() { return gFieldViewState == VIEW_REBUILD; }
// -1 matches no kind code, so the next shown frame hides the other layers and counts a switch.
void ResetShownKind() { gShownKind = -1; }
int GetShownFieldKind() { return gShownKind; }
int FieldViewSwitchCount() { return gSwitchCount; }

void TownScrollFor(int layoutType, int x, int y, int* scrollX, int* scrollY) {
    *scrollX = layoutType == 13 ? 0 : std::clamp(x - 10, 0, 21);
    *scrollY = layoutType == 22 ? std::clamp(y - 5, 0, 10) : std::clamp(y - 5, 0, 20);
}

void UpdateFieldViewOrigin() {
    // Not clamped: a party at overland (3, 20) gives origin (-8, 14).
    gOverlandOriginX = gFieldState.overlandX - 11;
    gOverlandOriginY = gFieldState.overlandY - 6;
    gDungeonOriginX = gFieldState.dungeonX - 6;
    gDungeonOriginY = gFieldState.dungeonY - 4;
    const TownRecord* town = GetTownRecord(gFieldState.townIndex);
    TownScrollFor(town ? static_cast<int>(town->layoutType) : 13, gFieldState.townX, gFieldState.townY, &gTownScrollX,
                  &gTownScrollY);
}

void ComposeFieldPlaceLine(char* out, int size) {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON:
        // The floor is stored from 0 and shown from 1; snprintf cuts the line to size.
        std::snprintf(out, static_cast<size_t>(size), "%s　%d階　(%d,%d)",
                      std::string(DungeonName(gFieldState.dungeonIndex)).c_str(),
                      static_cast<int>(gFieldState.floor) + 1, static_cast<int>(gFieldState.dungeonX),
                      static_cast<int>(gFieldState.dungeonY));
        break;
    case FIELD_TOWN:
        std::snprintf(out, static_cast<size_t>(size), "%s　(%d,%d)",
                      std::string(TownName(gFieldState.townIndex)).c_str(), static_cast<int>(gFieldState.townX),
                      static_cast<int>(gFieldState.townY));
        break;
    default:
        // The overland line names the world map, its name read as CP932 text of kWorldNameSize
        // bytes.
        std::snprintf(out, static_cast<size_t>(size), "%s　地上　(%d,%d)",
                      std::string(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize)).c_str(),
                      static_cast<int>(gFieldState.overlandX), static_cast<int>(gFieldState.overlandY));
        break;
    }
}
