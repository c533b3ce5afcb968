// The battle's command bar: a row of up to ten buttons along the bottom of
// the screen, buttons over the member panels of the two HUD bars, markers
// on the units of the grid that show the key that chooses them, cursors on
// grid cells, the cross of cells through a unit and the popup panel of
// picture buttons that the right mouse button opens over the field.
//
// The polls read one frame of input by the control option: keys only
// leaves the mouse inert (buttons show their key pictures), mouse only has
// no keys (plain pictures). Every poll answers 1 when something was chosen,
// with the chosen row in *out; otherwise 0 with the hovered row (or
// kNoButtonRow) in *out, which the caller hands back as `previous` in the
// next frame.
#pragma once

#include <cstdint>

class Sprite;

inline constexpr int kBattleButtonRowCount = 10;
inline constexpr int kUnitMarkerCount = 5;
inline constexpr int kCellCursorCount = 3;
inline constexpr int kCrossCellCount = 32;
inline constexpr int kPanelEntryCount = 10;
inline constexpr int kNoButtonRow = 0xFFFF;

enum BattleButtonState : uint8_t { BUTTON_CAPTION = 0, BUTTON_LIT = 1, BUTTON_NORMAL = 2 };
// Label fonts.
enum BattleButtonFont : int { BUTTON_FONT_NORMAL = 0, BUTTON_FONT_LIT = 1, BUTTON_FONT_LOCKED = 2, BUTTON_FONT_CAPTION = 6 };
// Cell cursors: 0 follows the mouse, 1 marks the acting unit.
enum CellCursorIndex : int { CURSOR_MOVING = 0, CURSOR_ACTOR = 1, CURSOR_SPARE = 2 };

struct BattleButtonRow {
    uint8_t state = BUTTON_NORMAL;
    int32_t row = kNoButtonRow;
    int32_t keySlot = -1;
    int32_t x = 0, y = 0;
    Sprite* sprite = nullptr;
    int32_t font = 0;
    const char* label = nullptr;
    int32_t locked = 0;
};

struct UnitMarker {
    uint8_t state = BUTTON_NORMAL;
    int32_t row = kNoButtonRow;
    int32_t keySlot = -1;
    int32_t unit = 255;
    int32_t x = 0, y = 0;
    Sprite* sprite = nullptr;
};

struct CellCursor {
    uint8_t kind = 0;  // 1 choosable, 2 actor, 3 refused, 4 neutral
    int32_t cell = 0;
    Sprite* sprite = nullptr;
};

struct PanelEntry {
    uint8_t state = 0;  // 0 normal, 1 lit, 2 locked
    int32_t entry = kNoButtonRow;
    int32_t group = 0;
    int32_t dx = 0, dy = 0;
    Sprite* sprite = nullptr;
    int32_t locked = 0;
};

struct PopupPanel {
    int32_t open = 0;
    int32_t x = 0, y = 0;
    PanelEntry entries[kPanelEntryCount];
};

// The tables, for the menus and tests.
const BattleButtonRow& GetBattleButtonRow(int row);
const UnitMarker& GetUnitMarker(int row);
const CellCursor& GetCellCursor(int index);
const PopupPanel& GetPopupPanel();
int IsCrossCellShown(int index);

void CreateCommandBarSprites();
void DestroyCommandBarSprites();

// --- Rows ----------------------------------------------------------------------------

void SetBattleButtonRow(int row, int state, int keySlot, int font, const char* label, int locked);
// Over party panel `index` (bottom bar) or opponent panel `index` (top bar);
// no label.
void SetBattleButtonRowAt(int row, int state, int keySlot, int index, int locked);
void SetBattleButtonRowTop(int row, int state, int keySlot, int index, int locked);
void ClearBattleButtonRow(int row);
void ClearBattleButtonRows(int first, int last);
void DrawBattleButtonRow(int row);
// Ignored for a locked row.
void SetButtonState(int row, int state, int font);

// --- Markers, cursors, cross -----------------------------------------------------------

void SetUnitMarker(int row, int state, int keySlot, int unit);
void ClearUnitMarker(int row);
void ClearUnitMarkers();
void DrawUnitMarker(int row);
void SetUnitMarkerState(int row, int state);

void SetCellCursorNeutral(int index, int cell);
void SetCellCursorChoosable(int index, int cell);
void SetCellCursorActor(int index, int cell);
void SetCellCursorRefused(int index, int cell);
void DrawCellCursor(int index);
void HideCellCursor(int index);
void ClearCursorSprite(int index);
void ClearCellCursors();

void ShowUnitCross(int cell);
void ClearUnitCross();

// --- The popup panel ---------------------------------------------------------------------

// List offsets; offsetIndex -1 uses the entry's own index.
void SetPanelEntry(int entry, int state, int group, int offsetIndex);
// Cross offsets: entry 0 south, 1 west, 2 east, 3 north.
void SetPanelCrossEntry(int entry, int state, int group, int locked);
void ClearPanelEntry(int entry);
void ClearPanelEntries();
void DrawPanelEntry(int entry);
void SetPanelEntryState(int entry, int state);
void OpenPanelAtMouse();
void OpenPanelAt(int x, int y);
void ClosePanel();
void HidePanelEntry(int entry);
void HidePanelEntries();
// Keeps the panel on the field (a list of `count` entries, or the cross)
// and redraws every entry.
void PlacePanel(int count, int cross);
// The top menu pairs rows 1, 2, 4, 5 with entries 0-3; every other menu
// pairs row r with entry r - 1.
void SetTopMenuPanelMapping(int on);
int PanelEntryOfRow(int row);
int RowOfPanelEntry(int entry);

// --- Input tests ---------------------------------------------------------------------------

int IsButtonKeyReleased(int row);
int IsButtonKeyHeld(int row);
int IsMouseOverButton(int row);
int IsButtonClicked(int row);
int FindHeldButton(int* row);
int FindHoveredButton(int* row);
int IsMouseOverPanelEntry(int entry);
int IsPanelEntryClicked(int entry);
int FindHoveredPanelEntry(int* entry);
int WantsPanelOpen();
int WantsPanelClose();
int IsLeftClick();
int IsRightClick();
int GetGridCellUnderMouse(int* cell);
// The unit on the cell that is listed in the side lists: its slot and its
// list position (0-4 party, 5-9 opponents).
int FindListedUnitAtCell(int cell, int* slot, int* position);
int IsPartyPosition(int position);
int IsOpponentPosition(int position);
// The unit slot at list position 0-9; 255 none.
int SlotAtPosition(int position);
int FindMemberFrameAt(int x, int y, int* slot, int* position);
int FindMemberFrameAtRaised(int x, int y, int* slot, int* position);

// --- Polls -----------------------------------------------------------------------------------

int PollButtonsByKey(int previous, int* out, int first, int last);
// Rows from markerFrom on carry the unit markers 0-4 (marker = row - markerFrom).
int PollCommandButtons(int previous, int* out, int first, int last, int markerFrom);
int PollButtonsByMouse(int previous, int* out, int first, int last);
int PollPanelByMouse(int previous, int* out, int count);
// A unit of the asked side under the mouse (opponents 0: party positions,
// 1: opponent positions); dimMask bit p: position p is shown but cannot be
// chosen. A click answers row 2 + (position within its side).
int PollUnitOnField(int opponents, int* out, int dimMask);
int PollTargetChoice(int opponents, int previous, int* out, int first, int last, int cancel, int dimMask);
int PollMenuWithPanel(int previous, int* out, int first, int last, int count, int cancel);
// A click on a unit of the side answers `value` and its list position.
int PollUnitClick(int opponents, int* out, int value, int* position);
int PollMenuWithPanelAndUnit(int previous, int* out, int first, int last, int count, int cancel, int value,
                             int* position);
int PollCellUnderMouse(int unit, int* cell);
// out 0 with a cell event (the current cell moved or was clicked), 1 when
// an acceptable cell was clicked, the cancel row on a right click.
int PollCellChoice(int previous, int* out, int first, int last, int cancel, int unit, int* cell, int* lastCell);
// Not the unit's own cell; a flier goes anywhere; anybody else not into an
// obstacle. Unit 255 (a placement) takes the obstacle test alone.
int IsAcceptableDestination(int unit, int cell);
