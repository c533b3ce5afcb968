/*
 * Runs one facility visit as a task: StartFacilityVisit spawns FacilityVisitTask, which calls
 * DispatchFacility to look the building's bit up in a table, check opening hours, hand a closed
 * door to a waiting event, play the walk-in and call the facility's starter with its mode. The
 * task then polls the request's running flag each frame until the facility clears it, restores the
 * party bar and field view, and clears the building in every branch, after which the exit function
 * sets the record's done flag. The rest serves the facility scenes: the keeper's popup (one window
 * and one portrait sprite shared by all callers), the yes/no buttons, the party figures on the 16
 * by 16 floor, and walking figures that each use one of eight path finders and mark their cells in
 * the occupancy masks.
 */
#include "town/facility_visit.h"

#include <cstring>
#include <string>

#include "battle/battle_grid.h"
#include "camp/sub_screen.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/town_moves.h"
#include "field/town_view.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/grid_path_finder.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/tavern.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "worldgen/place_records.h"

// Each walking figure owns one bit of these masks: WalkFigureTask sets it on the cell the figure
// is stepping onto and on its goal cell once it arrives, and clears it as the figure leaves a
// cell.
uint16_t gFacilityFloorOccupancy[kFloorCells] = {};

namespace {

// Compared in two places: DispatchFacility skips the door redraw and walk-in for this bit, and the
// visit task puts the party below the castle afterwards.
constexpr int kCastleBit = 128;
// Frames waited after the building is redrawn, so the door picture shows before the field view is
// hidden.
constexpr int kWalkInFrames = 32;
// Clock units per day phase; with the default day length of 800 this yields phases 0 to 3.
constexpr int kDayPhaseUnits = 200;
// Index into the town's facilityWords; a nonzero word there makes the tavern refuse in phases 2
// and 3.
constexpr int kTavernClosedWord = 7;

// The keeper's popup.
constexpr int kPopupWindowCell = 0;
// Default popup origin; FacilityPopupOrigin moves it for the magic house and the inn.
constexpr int kPopupX = 264;
constexpr int kPopupY = 120;
constexpr int kPopupDepth = 4000;
constexpr int kPortraitDepth = 3999;
// The portrait and the text inside the window.
constexpr int kPortraitDx = 24, kPortraitDy = 12;
constexpr int kPopupTextDx = 112, kPopupTextDy = 16;
// Wrap width in bytes, shared by ShowFacilityPopup and KeeperLineLaidOut so a laid-out line breaks
// where the window would.
constexpr int kPopupWrap = 46;
// Cursor offset passed to WaitForConfirm when the popup window is the prompt; captions use
// kCaptionCursorOffset instead.
constexpr int kPopupCursorOffset = 4;

// Position of the caption box RunClosedDoor shows when nobody answers the door.
constexpr int kCaptionX = 336;
constexpr int kCaptionY = 216;
constexpr int kCaptionCursorOffset = 2;

// Portrait cells for the keeper who refuses at a closed door.
constexpr int kStorePortrait = 3124;
constexpr int kTavernPortrait = 3126;

// The figures.
constexpr int kShadowCells[3] = {3529, 3568, 3607};
constexpr int kBodyDepth = 5000;
constexpr int kShadowDepth = 5002;
// Pixels subtracted from a cell point's y, so a figure stands above the point it is placed on.
constexpr int kFigureRaise = 96;
// A body frame is bodyCell + 3 * facing, so facing 1 starts at the fourth frame of the figure.
constexpr int kFacingUp = 1;
// Pixels per frame for each glide between cells.
constexpr int kGlideStep = 2;
// One finder per WalkFigureRequest::pathFinder value, so up to eight figures can walk at the same
// time.
constexpr int kPathFinderCount = 8;

Sprite* gPopupWindow = nullptr;
// KeepSpriteHandles is called during static initialisation for these handles; the returned value
// is never read.
[[maybe_unused]] const int kPopupWindowKept = KeepSpriteHandles(&gPopupWindow, 1);
Sprite* gPopupPortrait = nullptr;
[[maybe_unused]] const int kPopupPortraitKept = KeepSpriteHandles(&gPopupPortrait, 1);
// The yes/no button array, built by ShowYesNoButtons and destroyed by HideYesNoButtons.
Sprite** gYesNoButtons = nullptr;

// Figures of the party's slots, created on first placement and reused until DestroyPartyFigures.
Sprite* gPartyBodies[kPartySlotCount] = {};
[[maybe_unused]] const int kPartyBodiesKept = KeepSpriteHandles(gPartyBodies);
Sprite* gPartyShadows[kPartySlotCount] = {};
[[maybe_unused]] const int kPartyShadowsKept = KeepSpriteHandles(gPartyShadows);

GridPathFinder gPathFinders[kPathFinderCount];

// Null when the field's town index has no record; every caller checks before reading it.
TownRecord* CurrentTown() { return GetTownRecord(gFieldState.townIndex); }

// --- The visit ---------------------------------------------------------------------

void EndFacilityVisit(void* record) { static_cast<FacilityVisitRecord*>(record)->done = 1; }

// The request starts with running 0 and held with HELD_NONE, so a dispatch that starts nothing and
// hands nothing to an event leaves both as they are.
void FacilityVisitTask(void* argument) {
    auto* record = static_cast<FacilityVisitRecord*>(argument);
    FacilityRequest request{0, 0};
    int held = HELD_NONE;
    // When a starter ran, or the bit was unknown and running stayed 0 so the loop ends at once,
    // wait for the facility; otherwise an event that took the closed door is run here to its end.
    if (DispatchFacility(record, &request, &held)) {
        while (request.running == 1) {
            WaitFrames(1);
            // Leaves the wait as soon as the game moves to the ending scene, even if the facility
            // is still running.
            if (gCurrentScene == SCENE_ENDING) break;
        }
        // Only the castle puts the party below it on return, and not once the ending has begun.
        if (gCurrentScene != SCENE_ENDING && record->facilityBit == kCastleBit) PlacePartyBelowCastle();
        SetPartyBarNormal();
        ShowFieldView();
    } else if (held == HELD_SCENARIO) {
        while (!RunHeldEvents()) WaitFrames(1);
    } else if (held == HELD_SIDE) {
        while (!RunHeldSideEvents()) WaitFrames(1);
    }
    // Runs on every path, including the ones where an event took the door or nothing started.
    ClearBuilding(record->buildingSlot);
}

// One row per facility bit: mode goes to the starter, closedByEvent reports a door an event keeps
// shut (which skips the walk-in), openState is null for facilities without hours, and doorCode is
// offered with trigger 108 when openState is not 1.
struct DispatchRow {
    int bit;
    int mode;
    int (*closedByEvent)();
    int (*openState)();
    int doorCode;  // the argument of trigger 108 at a closed door
    void (*starter)(FacilityRequest*);
};

// Fills the castle row; DispatchFacility never calls closedByEvent for the castle bit.
int NeverClosed() { return 0; }

// Linear search for an exact bit; a value with more than one bit set, or any bit missing from the
// table, gives null.
const DispatchRow* FindDispatchRow(int bit) {
    // The three house bits share FAC_HOUSE, and the two store rows and two inn rows share their
    // check functions, so only mode tells them apart.
    static const DispatchRow kRows[] = {
        {1, FAC_INN, IsInnClosedByEvent, nullptr, 0, StartInnVisit},
        {2, FAC_INN + 1, IsInnClosedByEvent, nullptr, 0, StartInnVisit},
        {4, FAC_SHOP, IsShopClosedByEvent, GetShopOpenState, 5, StartShopVisit},
        {8, FAC_SHOP + 1, IsShopClosedByEvent, GetShopOpenState, 5, StartShopVisit},
        {16, FAC_TAVERN, IsTavernClosedByEvent, GetTavernOpenState, 7, StartTavernVisit},
        {32, FAC_MAGIC_HOUSE, IsMagicHouseClosedByEvent, nullptr, 0, StartMagicHouseVisit},
        {64, FAC_TEMPLE, IsTempleClosedByEvent, nullptr, 0, StartTempleVisit},
        {128, FAC_CASTLE, NeverClosed, nullptr, 0, StartCastleVisit},
        {256, FAC_HOUSE, IsHouseClosedByEvent, nullptr, 0, StartHouseVisit},
        {512, FAC_HOUSE, IsHouseClosedByEvent, nullptr, 0, StartHouseVisit},
        {1024, FAC_HOUSE, IsHouseClosedByEvent, nullptr, 0, StartHouseVisit},
    };
    for (const DispatchRow& row : kRows)
        if (row.bit == bit) return &row;
    return nullptr;
}

// --- Figures -----------------------------------------------------------------------

void PlaceFigureAt(Sprite** body, Sprite** shadow, int rosterIndex, int cell, int facing) {
    int bodyCell = 0, shadowCell = 0, size = 0;
    // A character with no record or no field image gets no sprites at all.
    if (!GetFigureCells(rosterIndex, &bodyCell, &shadowCell, &size)) return;
    // Sprites are created only when missing, so placing a figure again moves its existing sprites.
    if (!*body) CreateSprite(body);
    if (!*shadow) CreateSprite(shadow);
    int x = 0, y = 0;
    // An out-of-range cell falls back to the leader cell inside FloorCellPoint.
    FloorCellPoint(cell, size, &x, &y);
    // CreateSprite may leave a handle null, so each sprite is checked before use.
    if (*shadow) {
        (*shadow)->Place(shadowCell, x, y, kShadowDepth);
        (*shadow)->Animate(9, 8, 2, 0, -1);
    }
    if (*body) {
        (*body)->Place(bodyCell + 3 * facing, x, y, kBodyDepth);
        (*body)->Animate(3, 8, 2, 0, -1);
    }
}

// Exit function of WalkFigureTask: it runs however the task ends, so the finder is released and
// *done cleared even when the task returned early on bad input.
void EndWalkFigure(void* argument) {
    auto* request = static_cast<WalkFigureRequest*>(argument);
    if (request->pathFinder >= 0 && request->pathFinder < kPathFinderCount)
        gPathFinders[request->pathFinder].Release();
    if (request->done) *request->done = 0;
}

// Cells outside 0-255 and bits outside 0-15 are ignored, so a bad request never writes past the
// masks.
void ClearBit(int cell, int bit) {
    if (cell >= 0 && cell < kFloorCells && bit >= 0 && bit < 16)
        gFacilityFloorOccupancy[cell] = static_cast<uint16_t>(gFacilityFloorOccupancy[cell] & ~(1u << bit));
}
void SetBit(int cell, int bit) {
    if (cell >= 0 && cell < kFloorCells && bit >= 0 && bit < 16)
        gFacilityFloorOccupancy[cell] = static_cast<uint16_t>(gFacilityFloorOccupancy[cell] | (1u << bit));
}

// Walks one figure cell by cell: it finds the path, stands the figure on the start cell, then for
// each path point turns it, glides body and shadow to the cell's point and waits for both glides
// to finish.
void WalkFigureTask(void* argument) {
    auto* r = static_cast<WalkFigureRequest*>(argument);
    // An out-of-range finder or cell ends the task before anything is placed; the exit function
    // still clears *done.
    if (r->pathFinder < 0 || r->pathFinder >= kPathFinderCount || r->startCell < 0 || r->startCell >= kFloorCells ||
        r->goalCell < 0 || r->goalCell >= kFloorCells)
        return;
    GridPathFinder& finder = gPathFinders[r->pathFinder];
    // The floor is a 16 by 16 grid; cell c is column c % 16 and row c / 16, so cell 216 is column
    // 8, row 13.
    if (!finder.Setup(16, 16, nullptr, 0, nullptr, nullptr)) return;
    // The loop below starts at index 1, so the point at index 0 is never walked to; a result of 1
    // or less moves nothing.
    const int steps = finder.FindPath(r->startCell % 16, r->startCell / 16, r->goalCell % 16, r->goalCell / 16, 0,
                                      nullptr, 0);
    // Facing before the first step: 3 when the goal has the higher cell number (a later row, or
    // the same row further right), otherwise 1; each step then takes the direction PathStep
    // reports.
    int facing = r->startCell < r->goalCell ? 3 : 1;
    int bodyCell = 0, shadowCell = 0, size = 0;
    // Needed for the body frame base and the size class used inside the loop.
    if (!GetFigureCells(r->rosterIndex, &bodyCell, &shadowCell, &size)) return;
    PlaceFigureAt(r->body, r->shadow, r->rosterIndex, r->startCell, facing);
    // Both the start and goal bits are dropped before walking; the goal bit comes back only after
    // the loop.
    ClearBit(r->startCell, r->bit);
    ClearBit(r->goalCell, r->bit);
    for (int i = 1; i < steps; ++i) {
        int direction = facing;
        // A negative cell ends the walk early; the figure is then settled as if it had arrived.
        const int cell = finder.PathStep(i, &direction);
        if (cell < 0) break;
        facing = direction;
        int x = 0, y = 0;
        FloorCellPoint(cell, size, &x, &y);
        Sprite* body = *r->body;
        Sprite* shadow = *r->shadow;
        if (body) {
            int bx = 0, by = 0;
            // The body is placed again at its current position with the frames of the new facing
            // before the glide starts, so turning does not make it jump.
            body->GetPosition(&bx, &by);
            body->Place(bodyCell + 3 * facing, bx, by, kBodyDepth);
            body->Animate(3, 8, 2, 0, -1);
            body->SetGlide(x, y, kGlideStep);
        }
        if (shadow) shadow->SetGlide(x, y, kGlideStep);
        // The bit marks the cell being entered for the length of the glide.
        SetBit(cell, r->bit);
        // Figures lower on the floor are composed last among equal depths.
        ReapplyFloorDepths();
        // At most 600 frames per step; a missing sprite counts as finished.
        for (int guard = 0; guard < 600; ++guard) {
            const int a = body ? body->StepGlide() : 1;
            const int b = shadow ? shadow->StepGlide() : 1;
            if (a && b) break;
            WaitFrames(1);
        }
        ClearBit(cell, r->bit);
    }
    // Marks the goal even when the walk stopped short, then places the figure on its standing cell
    // for its kind.
    SetBit(r->goalCell, r->bit);
    finder.Release();
    // Kind 1 is placed by PlaceAdventurerFigure, any other kind by PlacePartyFigure, which uses
    // the member's party cell rather than goalCell.
    if (r->kind == 1)
        PlaceAdventurerFigure(r->rosterIndex);
    else
        PlacePartyFigure(r->rosterIndex);
}

}  // namespace

// --- Dispatch ------------------------------------------------------------------------

void StartFacilityVisit(FacilityVisitRecord* record) {
    // done is cleared first so the field's wait holds; if the task cannot be spawned it is set
    // straight back to 1 so the field does not wait on nothing.
    record->done = 0;
    if (!SpawnTask(FacilityVisitTask, record, EndFacilityVisit, record)) record->done = 1;
}

int DispatchFacility(FacilityVisitRecord* record, FacilityRequest* request, int* heldSource) {
    const int bit = record->facilityBit;
    // These three bits start no facility and hand nothing to an event; *heldSource stays as the
    // caller set it.
    if (bit == 2048 || bit == 4096 || bit == 8192) return 0;
    const DispatchRow* row = FindDispatchRow(bit);
    // An unknown bit counts as handled: no starter runs and request->running stays 0, so the visit
    // task returns to the field at once.
    if (!row) return 1;
    int open = 1;
    // Only the store and tavern rows have opening hours; every other row keeps open at 1.
    if (row->openState) {
        open = row->openState();
        // For state 0 or 2 the door code is offered with trigger 108, scenario slots before side
        // slots; the first to take it owns the visit and no facility starts.
        if (open != 1) {
            if (RaiseEventTrigger(108, row->doorCode)) {
                *heldSource = HELD_SCENARIO;
                return 0;
            }
            if (RaiseSideEventTrigger(108, row->doorCode)) {
                *heldSource = HELD_SIDE;
                return 0;
            }
        }
    }
    // If no event took a closed door, the starter still runs with its usual mode, and open is kept
    // for the walk-in check below.
    int mode = row->mode;
    // The castle skips the door redraw and the walk-in wait; in a town of type TOWN_FAIRY its mode
    // becomes FAC_CASTLE_FAIRY.
    if (bit == kCastleBit) {
        const TownRecord* town = CurrentTown();
        if (town && town->type == TOWN_FAIRY) mode = FAC_CASTLE_FAIRY;
        SetPartyBarStats();
        HideFieldView();
        WaitFrames(1);
    } else if (!row->closedByEvent() && open != 0) {
        RedrawBuilding(record->buildingSlot);
        WaitFrames(kWalkInFrames);
        SetPartyBarStats();
        HideFieldView();
        WaitFrames(1);
    }
    // Keys are reset before the starter runs, for every facility including the castle.
    ResetAllKeys();
    request->mode = mode;
    request->running = 1;
    // running is 1 before the starter is called; the facility's exit clears it and so ends the
    // visit task's wait.
    row->starter(request);
    return 1;
}

// Example: clock 1234 with day length 800 gives 434 within the day and phase 2; a day length of 0
// falls back to 800.
int CurrentDayPhase() {
    const uint32_t length = gGame.dayLength != 0 ? static_cast<uint32_t>(gGame.dayLength) : 800u;
    // The clock is taken modulo the length as unsigned, so a negative clock wraps before the
    // division.
    const uint16_t within = static_cast<uint16_t>(static_cast<uint32_t>(gGame.clock) % length);
    return within / kDayPhaseUnits;
}

int GetShopOpenState() {
    const int phase = CurrentDayPhase();
    // Phases 0 and 1 are open, phase 2 refuses, phase 3 nobody answers.
    return phase <= 1 ? 1 : phase == 2 ? 2 : 0;
}

int GetTavernOpenState() {
    const int phase = CurrentDayPhase();
    // Phases 2 and 3 are open unless the town's tavern word is set, which refuses; without a town
    // record the tavern is open.
    if (phase >= 2) {
        const TownRecord* town = CurrentTown();
        return town && town->facilityWords[kTavernClosedWord] != 0 ? 2 : 1;
    }
    // Phase 1 refuses and phase 0 nobody answers.
    return phase == 1 ? 2 : 0;
}

// The cases mirror the open states: a caption where the state is 0, the keeper's popup where it is
// 2.
void RunClosedDoor(int tavern) {
    const int phase = CurrentDayPhase();
    const char* caption = nullptr;
    const char* refusal = nullptr;
    if (tavern) {
        if (phase == 0)
            caption = "酒場の戸を叩いたが、誰も出て来ない。";
        else if (phase == 1)
            refusal = "まだ、準備中でね。夜になったらあいているよ。";
        else
            refusal = "悪いけど、帰ってくれないか！";
    } else {
        // Store: phase 3 gets the caption, any other phase the night refusal.
        if (phase == 3)
            caption = "よろず屋の戸を叩いたが、誰も出て来ない。";
        else
            refusal = "夜は営業していないんだ！\r\n用があるなら明日にしてくれ！";
    }
    // The caption box is local and destroyed here; the refusal uses the shared popup and is closed
    // with CloseFacilityPopup.
    Sprite* box = nullptr;
    if (caption) {
        ShowCaptionBox(&box, kCaptionX, kCaptionY, caption);
    } else {
        ShowFacilityPopup(tavern ? kTavernPortrait : kStorePortrait, refusal, 0);
    }
    while (IsMenuKeyHeld(MENU_KEY_ENTER)) WaitFrames(1);
    // The confirmation starts only after Enter has been released, so the press that opened the
    // door cannot confirm the message at once.
    if (caption) {
        WaitForConfirm(0, PROMPT_MESSAGE, kCaptionCursorOffset, box);
        DestroySprite(&box);
    } else {
        WaitForConfirm(0, PROMPT_MESSAGE, kPopupCursorOffset, gPopupWindow);
        CloseFacilityPopup();
    }
}

// --- The keeper's popup and the yes/no prompt ------------------------------------------

void ShowFacilityPopup(int portraitCell, const char* text, int reuse) {
    // The origin depends on gFacilityMode, which has to be set before the popup opens.
    int x = 0, y = 0;
    FacilityPopupOrigin(&x, &y);
    // Without reuse, or when no window exists yet, both sprites are created if missing and placed
    // at the origin with the new portrait; with reuse the portrait and position stay as they were.
    if (!reuse || !gPopupWindow) {
        if (!gPopupWindow) CreateSprite(&gPopupWindow);
        if (!gPopupPortrait) CreateSprite(&gPopupPortrait);
        if (gPopupWindow) gPopupWindow->Place(kPopupWindowCell, x, y, kPopupDepth);
        if (gPopupPortrait) gPopupPortrait->Place(portraitCell, x + kPortraitDx, y + kPortraitDy, kPortraitDepth);
    }
    // A null text leaves the window as it is; otherwise the text is wrapped at 46 bytes, the old
    // text cleared, and the unwrapped line logged.
    if (!gPopupWindow || !text) return;
    const std::string wrapped = WrapTextString(text, kPopupWrap);
    gPopupWindow->ClearText();
    gPopupWindow->PrintText(0, wrapped.c_str(), static_cast<int>(wrapped.size()), x + kPopupTextDx, y + kPopupTextDy);
    LogShownText("keeper", text);
}

// Same byte width as the popup's wrap, so the phrase breaks fall where WrapTextString would
// otherwise cut.
std::string KeeperLineLaidOut(std::string_view text) { return BreakAtPhrases(text, kPopupWrap, WindowWrap::kBytes); }

void FacilityPopupOrigin(int* x, int* y) {
    *x = kPopupX;
    *y = kPopupY;
    // Where the room's buttons would lie under the window, it stands aside:
    // the magic house asks which member to cure with the cure's button
    // marked at (314, 134) beside "覚醒" at (217, 199), the inn asks about
    // the room with "泊まる" marked at (372, 138) below "伝書" at (707, 101).
    // A window that asks about a command leaves it in sight, and cuts no
    // board.
    switch (gFacilityMode) {
    // The window is 496 wide, so at x 264 it spans 264-760 and covers the cure button at x 314; at
    // 448 its left edge lies right of that button.
    case FAC_MAGIC_HOUSE: *x = 448; break;
    // At y 170 the window's top edge is below the stay button at y 138, and the courier button at
    // y 101 stays above it.
    case FAC_INN:
    case FAC_INN + 1: *y = 170; break;
    default: break;
    }
}

// Hides the confirmation cursor and destroys both shared sprites, so the next ShowFacilityPopup
// builds them anew.
void CloseFacilityPopup() {
    HideNextCursor();
    DestroySprite(&gPopupWindow);
    DestroySprite(&gPopupPortrait);
}

// Lets other files pass the shared window to WaitForConfirm.
Sprite* FacilityPopupWindow() { return gPopupWindow; }

void FacilityPopupAndWait(int portraitCell, const char* text) {
    // Reuses an open window, so a series of lines keeps the first portrait and position.
    ShowFacilityPopup(portraitCell, text, gPopupWindow != nullptr);
    while (IsMenuKeyHeld(MENU_KEY_ENTER)) WaitFrames(1);
    WaitForConfirm(0, PROMPT_MESSAGE, kPopupCursorOffset, gPopupWindow);
}

int RunEntryEvent(int placeCode, EntryMenu menu) {
    // The scenario system is asked first; the side system only when no scenario slot took trigger
    // 104.
    if (RaiseEventTrigger(104, placeCode)) {
        if (menu == ENTRY_MENU_DOWN) LeaveMenu();
        while (!RunHeldEvents()) WaitFrames(1);
        return 1;
    }
    if (RaiseSideEventTrigger(104, placeCode)) {
        if (menu == ENTRY_MENU_DOWN) LeaveMenu();
        while (!RunHeldSideEvents()) WaitFrames(1);
        return 1;
    }
    return 0;
}

namespace {
// Only slots 1 and 2 carry labels; the selector string "12" picks exactly those two.
const char* const kYesNoLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};
MenuLayout YesNoLayout(int low) {
    // Low puts both buttons at y 615, otherwise 463; x is 378 for yes and 538 for no, and -1 marks
    // unused slots.
    const int y = low ? 615 : 463;
    return MenuLayout{{{-1, -1}, {378, y}, {538, y}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                       {-1, -1}}};
}
}  // namespace

void ShowYesNoButtons(int low) {
    // Any earlier array is removed first, so calling this twice leaves one set of buttons.
    HideYesNoButtons();
    const MenuLayout layout = YesNoLayout(low);
    CreateButtonArrayEx(&gYesNoButtons, "12", &layout, kYesNoLabels, kMenuModalDepth, 46, 6);
}

void HideYesNoButtons() {
    // The hover is cleared even when no buttons exist.
    if (gYesNoButtons) DestroyButtonArray(&gYesNoButtons);
    ClearMenuHover();
}

// Blocks frame by frame until an answer and has no other exit, so it must run in a task with the
// buttons shown.
int AskYesNo(int low, int allowBack) {
    const MenuLayout layout = YesNoLayout(low);
    for (;;) {
        WaitFrames(1);
        const int hovered = PollMenuHover("12", &layout, kYesNoLabels, nullptr, 0);
        const int choice = DecodeMenuChoice("12", hovered, 0, 0);
        // Only 1 and 2 end the loop from the buttons.
        if (choice == 1 || choice == 2) return choice;
        // The back answer 9 counts only when nothing is hovered and the input mode is not keys.
        if (allowBack && hovered == MENU_NONE && GetInputMode() != INPUT_KEYS &&
            DecodeMenuChoice("9", MENU_NONE, 0, 1) == MENU_SLOT_9)
            return 9;
    }
}

// --- The floor ---------------------------------------------------------------------------

void FloorCellPoint(int cell, int sizeClass, int* x, int* y) {
    // Any cell outside 0-255 stands on the leader cell 216.
    if (cell < 0 || cell >= kFloorCells) cell = kLeaderCell;
    // Size class 2 uses the 104 raised table, 1 the 60 one, any other value the 30 one; a null
    // point gives (0, 0) with no raise.
    const ScreenPoint* p = sizeClass == 2   ? GetCellPointRaised104(cell)
                           : sizeClass == 1 ? GetCellPointRaised60(cell)
                                            : GetCellPointRaised30(cell);
    *x = p ? p->x : 0;
    *y = p ? p->y - kFigureRaise : 0;
}

int GetFigureCells(int rosterIndex, int* bodyCell, int* shadowCell, int* sizeClass) {
    const CharaRecord* rec = GetRosterChara(rosterIndex);
    if (!rec) return 0;
    int32_t image = 0;
    if (!GetCharaFieldImage(rec, &image, 1)) return 0;
    const int kind = GetAppearanceBodyKind(rec);
    // Body kinds 0-2 are their own size class and also pick the shadow; kinds above 2 count as
    // class 0.
    const int size = kind <= 2 ? kind : 0;
    *bodyCell = image;
    *shadowCell = kShadowCells[size];
    *sizeClass = size;
    return 1;
}

void ShowPartyFigures(int count) {
    // The count is clamped to the slot count; empty slots are skipped and keep whatever sprites
    // they had.
    if (count > kPartySlotCount) count = kPartySlotCount;
    for (int slot = 0; slot < count; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member == kPartySlotEmpty) continue;
        PlaceFigureAt(&gPartyBodies[slot], &gPartyShadows[slot], static_cast<int>(member), PartyFloorCell(slot),
                      kFacingUp);
    }
}

void PlacePartyFigure(int rosterIndex) {
    // A roster index not in the party gives a slot outside 0 to kPartySlotCount - 1 and places
    // nothing.
    const int slot = static_cast<int>(FindPartySlot(rosterIndex));
    if (slot < 0 || slot >= kPartySlotCount) return;
    PlaceFigureAt(&gPartyBodies[slot], &gPartyShadows[slot], rosterIndex, PartyFloorCell(slot), kFacingUp);
}

// Destroys both sprites of every slot; PlaceFigureAt creates them again on the next placement.
void DestroyPartyFigures() {
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        DestroySprite(&gPartyBodies[slot]);
        DestroySprite(&gPartyShadows[slot]);
    }
}

Sprite** PartyFigureBody(int slot) { return slot >= 0 && slot < kPartySlotCount ? &gPartyBodies[slot] : nullptr; }
Sprite** PartyFigureShadow(int slot) {
    return slot >= 0 && slot < kPartySlotCount ? &gPartyShadows[slot] : nullptr;
}

// *done is 1 before the task exists, so a caller polling it waits; the task's exit sets it to 0,
// and a failed spawn resets it at once.
void StartWalkFigure(WalkFigureRequest* request) {
    if (request->done) *request->done = 1;
    if (!SpawnTask(WalkFigureTask, request, EndWalkFigure, request) && request->done) *request->done = 0;
}
