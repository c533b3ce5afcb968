/*
 * Keeps the battle screen's command bar: fixed arrays of button rows, unit markers, cell cursors,
 * cross cells and one popup panel, each record owning a sprite made by CreateCommandBarSprites and
 * released by DestroyCommandBarSprites. Setters store a record's look and position and redraw it
 * at once; Clear functions reset a record to unused but keep its sprite for reuse. The Poll
 * functions are meant to run every frame: they read keys or the mouse through the input tests,
 * light the hovered row (with its panel entry or unit marker) and darken the others, report the
 * hovered row through out, and return 1 only when a choice is made. Rows and panel entries are
 * paired by PanelEntryOfRow and RowOfPanelEntry, whose mapping depends on the top-menu flag.
 */
#include "battle/battle_command_bar.h"

#include <cstring>

#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_state.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/hud_bars.h"
#include "ui/menu_keys.h"

namespace {

// Key codes of the left and right mouse buttons, handed to IsKeyPressed by IsLeftClick and
// IsRightClick.
constexpr int kVkLeftButton = 1;
constexpr int kVkRightButton = 2;

// Depth values given to Sprite::Place and SetDepth; markers and cursors share 4999, the cross uses
// 5001 and a unit raised by BringUnitToFront uses 5743.
constexpr int kButtonDepth = 1000;
constexpr int kMarkerDepth = 4999;
constexpr int kCursorDepth = 4999;
constexpr int kCrossDepth = 5001;
constexpr int kPanelDepth = 4000;
constexpr int kUnitFrontDepth = 5743;

// Base pictures of a button per state; ButtonPicture adds the key slot to the Key bases, so slot 3
// in the lit state gives kKeyLit + 3 = 2924.
constexpr int kPlainCaption = 2909, kPlainLit = 2920, kPlainNormal = 2898;
constexpr int kKeyCaption = 2910, kKeyLit = 2921, kKeyNormal = 2899;
// DrawPanelEntry draws picture kPanelPictures + 3 * group + state, so each group owns three
// consecutive pictures, one for each state 0-2.
constexpr int kPanelPictures = 3132;
// Hit box of a panel entry in IsMouseOverPanelEntry; the height is also the step between stacked
// entries in SetPanelEntry and PlacePanel.
constexpr int kPanelEntryWidth = 74;
constexpr int kPanelEntryHeight = 23;
constexpr int kButtonHeight = 28;

// Offsets (dx, dy) of the first four entries of a cross-shaped panel from the panel point, read by
// SetPanelCrossEntry; entries from 4 on get (0, 0).
constexpr int kCrossOffsets[4][2] = {{0, 46}, {-37, 23}, {37, 23}, {0, 0}};

// State shared by every function below; each record keeps its own sprite from
// CreateCommandBarSprites until DestroyCommandBarSprites.
BattleButtonRow gRows[kBattleButtonRowCount];
UnitMarker gMarkers[kUnitMarkerCount];
CellCursor gCursors[kCellCursorCount];
// One cell drawn by ShowUnitCross; shown is what IsCrossCellShown reports.
struct CrossCell {
    int32_t shown = 0;
    Sprite* sprite = nullptr;
};
CrossCell gCross[kCrossCellCount];
PopupPanel gPanel;
// When 1, panel entries 0-3 pair with rows 1, 2, 4 and 5 instead of row = entry + 1.
int gTopMenuMapping = 0;

// Public functions use these to ignore indices outside their arrays without any other effect.
bool ValidRow(int row) { return row >= 0 && row < kBattleButtonRowCount; }
bool ValidMarker(int row) { return row >= 0 && row < kUnitMarkerCount; }
bool ValidCursor(int i) { return i >= 0 && i < kCellCursorCount; }
bool ValidEntry(int e) { return e >= 0 && e < kPanelEntryCount; }
// A row whose row field is kNoButtonRow is unused: it is not drawn and cannot be hovered, clicked
// or changed by SetButtonState.
bool InUse(const BattleButtonRow& r) { return r.row != kNoButtonRow; }

int Mode() { return GetInputMode(); }

// With keyboard input and a slot of 0-9 the numbered picture for that slot is chosen; in mouse
// mode or with a slot out of range the plain one is. Any state besides caption and lit draws as
// normal.
int ButtonPicture(int state, int keySlot) {
    const bool keys = Mode() != INPUT_MOUSE && keySlot >= 0 && keySlot <= 9;
    switch (state) {
    case BUTTON_CAPTION: return keys ? kKeyCaption + keySlot : kPlainCaption;
    case BUTTON_LIT: return keys ? kKeyLit + keySlot : kPlainLit;
    default: return keys ? kKeyNormal + keySlot : kPlainNormal;
    }
}

// A null label counts as length 0, which shrinks a button's mouse hit box to its 32-pixel base.
int LabelLength(const char* label) { return label ? static_cast<int>(std::strlen(label)) : 0; }

// A key slot's key: keypad digit or its letter.
bool SlotReleased(int slot) { return slot >= 0 && slot <= 9 && IsMenuKeyReleased(slot); }
bool SlotHeld(int slot) { return slot >= 0 && slot <= 9 && IsMenuKeyHeld(slot); }

// Changes only the panel entry's look; unused and locked entries are ignored, and the redraw is
// skipped when nothing changes or the panel is closed.
void SetPanelEntryLook(int entry, int state) {
    if (!ValidEntry(entry)) return;
    PanelEntry& e = gPanel.entries[entry];
    if (e.entry == kNoButtonRow || e.locked) return;
    if (e.state == state) return;
    e.state = static_cast<uint8_t>(state);
    if (gPanel.open) DrawPanelEntry(entry);
}

// The lit look of a row and its panel entry (when the panel shows).
void LightRow(int row, int withPanel) {
    // SetButtonState checks the row; PanelEntryOfRow may give -1, which SetPanelEntryLook rejects.
    SetButtonState(row, BUTTON_LIT, BUTTON_FONT_LIT);
    if (withPanel && gPanel.open) SetPanelEntryLook(PanelEntryOfRow(row), 1);
}

// Caption rows keep their look and unused rows are left alone.
void DarkenRow(int row) {
    if (!ValidRow(row) || !InUse(gRows[row]) || gRows[row].state == BUTTON_CAPTION) return;
    SetButtonState(row, BUTTON_NORMAL, BUTTON_FONT_NORMAL);
    if (gPanel.open) SetPanelEntryLook(PanelEntryOfRow(row), 0);
}

// Lights exactly the hovered row within [first, last] and darkens the others; a hovered value
// outside the range darkens every row in it.
void SetRowsLit(int hovered, int first, int last, int withPanel) {
    for (int r = first; r <= last; ++r) {
        if (!ValidRow(r)) continue;
        if (r == hovered)
            LightRow(r, withPanel);
        else
            DarkenRow(r);
    }
}

// Marker m pairs with row markerFrom + m, so with markerFrom 2 row 4 drives marker 2; rows below
// markerFrom and unused markers are skipped.
void SetMarkersLit(int hovered, int first, int last, int markerFrom) {
    for (int r = first; r <= last; ++r) {
        const int m = r - markerFrom;
        if (r < markerFrom || !ValidMarker(m) || gMarkers[m].row == kNoButtonRow) continue;
        SetUnitMarkerState(m, r == hovered ? BUTTON_LIT : BUTTON_NORMAL);
    }
}

// Kinds 1-4 choose the overlay set in DrawCellCursor; kind 0 leaves the cursor hidden.
void PlaceCursor(int index, int kind, int cell) {
    if (!ValidCursor(index)) return;
    gCursors[index].kind = static_cast<uint8_t>(kind);
    gCursors[index].cell = cell;
    DrawCellCursor(index);
}

// The unit at list position p within its side: 0-4.
int SideIndex(int position) { return position < 5 ? position : position - 5; }

// Both sprites of the unit before every other unit.
void BringUnitToFront(int slot) {
    // Body and overlay get the same depth; either sprite may be absent.
    Sprite* body = nullptr;
    Sprite* overlay = nullptr;
    GetUnitSprites(slot, &body, &overlay);
    if (overlay) overlay->SetDepth(kUnitFrontDepth);
    if (body) body->SetDepth(kUnitFrontDepth);
}

// The member frame under the mouse: the HUD's frames of both bars.
int FindFrameAt(int x, int y, int partyTop, int partyBottom, int* slot, int* position) {
    // Positions 0-4 are party frames between partyTop and partyBottom, 5-9 opponent frames at y
    // 28-116; both sides share columns 24 + 200i to 104 + 200i, so position 7 (i = 2) covers x
    // 424-503. The first frame holding the point decides, and an empty position returns 0.
    for (int p = 0; p < 10; ++p) {
        const int i = SideIndex(p);
        const int left = 24 + 200 * i, right = 104 + 200 * i;
        const int top = p < 5 ? partyTop : 28, bottom = p < 5 ? partyBottom : 116;
        if (x < left || x >= right || y < top || y >= bottom) continue;
        const int s = SlotAtPosition(p);
        if (s == kNoUnit) return 0;
        if (slot) *slot = s;
        if (position) *position = p;
        return 1;
    }
    return 0;
}

// For opponents the position must be 5-9 and the unit not on the party team; for the party only
// the position is checked.
bool OnAskedSide(int opponents, int position, int slot) {
    if (opponents) return IsOpponentPosition(position) && Unit(slot).team != TEAM_PARTY;
    return IsPartyPosition(position);
}

}  // namespace

// Invalid indices return element 0, so callers always receive a reference.
const BattleButtonRow& GetBattleButtonRow(int row) { return gRows[ValidRow(row) ? row : 0]; }
const UnitMarker& GetUnitMarker(int row) { return gMarkers[ValidMarker(row) ? row : 0]; }
const CellCursor& GetCellCursor(int index) { return gCursors[ValidCursor(index) ? index : 0]; }
const PopupPanel& GetPopupPanel() { return gPanel; }
// Indices out of range report 0.
int IsCrossCellShown(int index) { return index >= 0 && index < kCrossCellCount ? gCross[index].shown : 0; }

// Destroys any existing sprites first, then resets every record and gives it a new sprite. It must
// run before rows are drawn, because the draw functions skip records without a sprite.
void CreateCommandBarSprites() {
    DestroyCommandBarSprites();
    for (int r = 0; r < kBattleButtonRowCount; ++r) {
        gRows[r] = BattleButtonRow{};
        CreateSprite(&gRows[r].sprite);
    }
    for (UnitMarker& m : gMarkers) {
        m = UnitMarker{};
        CreateSprite(&m.sprite);
    }
    for (CellCursor& c : gCursors) {
        c = CellCursor{};
        CreateSprite(&c.sprite);
    }
    for (CrossCell& c : gCross) {
        c = CrossCell{};
        CreateSprite(&c.sprite);
    }
    gPanel = PopupPanel{};
    for (PanelEntry& e : gPanel.entries) CreateSprite(&e.sprite);
    gTopMenuMapping = 0;
}

// Every sprite is destroyed before its record is reset, and the title strip is closed last.
void DestroyCommandBarSprites() {
    for (BattleButtonRow& r : gRows) {
        DestroySprite(&r.sprite);
        r = BattleButtonRow{};
    }
    for (UnitMarker& m : gMarkers) {
        DestroySprite(&m.sprite);
        m = UnitMarker{};
    }
    for (CellCursor& c : gCursors) {
        DestroySprite(&c.sprite);
        c = CellCursor{};
    }
    for (CrossCell& c : gCross) {
        DestroySprite(&c.sprite);
        c = CrossCell{};
    }
    for (PanelEntry& e : gPanel.entries) DestroySprite(&e.sprite);
    gPanel = PopupPanel{};
    CloseTitleStrip();
}

// --- Rows ----------------------------------------------------------------------------

void SetBattleButtonRow(int row, int state, int keySlot, int font, const char* label, int locked) {
    // A bottom-bar row at x = 32 + 96 * row, y 616, so row 3 lands at x 320. A locked row uses the
    // locked font whatever font is passed. Only the label pointer is stored, so the text must stay
    // alive while the row shows it.
    if (!ValidRow(row)) return;
    BattleButtonRow& r = gRows[row];
    // The label is logged only when non-empty and different from the stored one, or when the row
    // was unused, so setting the same label every frame logs it once.
    const bool newLabel = label && label[0] && (!r.label || std::strcmp(r.label, label) != 0 || !InUse(r));
    r.state = static_cast<uint8_t>(state);
    r.row = row;
    r.keySlot = keySlot;
    r.x = 32 + 96 * row;
    r.y = 616;
    r.font = locked ? BUTTON_FONT_LOCKED : font;
    r.label = label;
    r.locked = locked ? 1 : 0;
    DrawBattleButtonRow(row);
    if (newLabel) LogShownText("battle", label);
}

// Places the row in the lower frame column of side index: x = 76 + 200 * index, y 728, with no
// label and font 0. The braces follow BattleButtonRow's member order, so reordering its fields
// changes what these lines set.
void SetBattleButtonRowAt(int row, int state, int keySlot, int index, int locked) {
    if (!ValidRow(row)) return;
    BattleButtonRow& r = gRows[row];
    r = BattleButtonRow{r.state, row, keySlot, 76 + 200 * index, 728, r.sprite, 0, nullptr, locked ? 1 : 0};
    r.state = static_cast<uint8_t>(state);
    DrawBattleButtonRow(row);
}

// Same as SetBattleButtonRowAt but in the top column at y 88.
void SetBattleButtonRowTop(int row, int state, int keySlot, int index, int locked) {
    if (!ValidRow(row)) return;
    BattleButtonRow& r = gRows[row];
    r = BattleButtonRow{r.state, row, keySlot, 76 + 200 * index, 88, r.sprite, 0, nullptr, locked ? 1 : 0};
    r.state = static_cast<uint8_t>(state);
    DrawBattleButtonRow(row);
}

// Clears picture and text, marks the row unused and keeps the sprite for the next setter.
void ClearBattleButtonRow(int row) {
    if (!ValidRow(row)) return;
    BattleButtonRow& r = gRows[row];
    if (r.sprite) {
        r.sprite->ClearImage();
        r.sprite->ClearText();
    }
    Sprite* sprite = r.sprite;
    r = BattleButtonRow{};
    r.sprite = sprite;
}

void ClearBattleButtonRows(int first, int last) {
    for (int r = first; r <= last; ++r) ClearBattleButtonRow(r);
}

// The label is printed 32 pixels right of and 8 below the row point; an empty label clears old
// text.
void DrawBattleButtonRow(int row) {
    if (!ValidRow(row)) return;
    const BattleButtonRow& r = gRows[row];
    if (!r.sprite || !InUse(r)) return;
    r.sprite->Place(ButtonPicture(r.state, r.keySlot), r.x, r.y, kButtonDepth);
    if (r.label && r.label[0])
        r.sprite->PrintText(r.font, r.label, LabelLength(r.label), r.x + 32, r.y + 8);
    else
        r.sprite->ClearText();
}

// Poll loops call this every frame, so unchanged state and font skip the redraw; unused and locked
// rows never change.
void SetButtonState(int row, int state, int font) {
    if (!ValidRow(row)) return;
    BattleButtonRow& r = gRows[row];
    if (!InUse(r) || r.locked) return;
    if (r.state == state && r.font == font) return;
    r.state = static_cast<uint8_t>(state);
    r.font = font;
    DrawBattleButtonRow(row);
}

// --- Markers ------------------------------------------------------------------------------

void SetUnitMarker(int row, int state, int keySlot, int unit) {
    // The point comes from the unit's cell at this call; the marker stays there until set again.
    if (!ValidMarker(row)) return;
    UnitMarker& m = gMarkers[row];
    m.state = static_cast<uint8_t>(state);
    m.row = row;
    m.keySlot = keySlot;
    m.unit = unit;
    int x = 0, y = 0;
    GetUnitMarkerPoint(Unit(unit).cell, &x, &y);
    m.x = x;
    m.y = y;
    DrawUnitMarker(row);
}

// Resets the marker to unused while keeping its sprite.
void ClearUnitMarker(int row) {
    if (!ValidMarker(row)) return;
    UnitMarker& m = gMarkers[row];
    if (m.sprite) m.sprite->ClearImage();
    Sprite* sprite = m.sprite;
    m = UnitMarker{};
    m.sprite = sprite;
}

void ClearUnitMarkers() {
    for (int m = 0; m < kUnitMarkerCount; ++m) ClearUnitMarker(m);
}

void DrawUnitMarker(int row) {
    if (!ValidMarker(row)) return;
    const UnitMarker& m = gMarkers[row];
    if (!m.sprite || m.row == kNoButtonRow) return;
    m.sprite->Place(ButtonPicture(m.state, m.keySlot), m.x, m.y, kMarkerDepth);
}

// Changes only the state; position and key slot stay as set.
void SetUnitMarkerState(int row, int state) {
    if (!ValidMarker(row) || gMarkers[row].row == kNoButtonRow || gMarkers[row].state == state) return;
    gMarkers[row].state = static_cast<uint8_t>(state);
    DrawUnitMarker(row);
}

// --- Cursors and the cross --------------------------------------------------------------------

void SetCellCursorNeutral(int index, int cell) { PlaceCursor(index, 4, cell); }
void SetCellCursorChoosable(int index, int cell) { PlaceCursor(index, 1, cell); }
void SetCellCursorActor(int index, int cell) { PlaceCursor(index, 2, cell); }
void SetCellCursorRefused(int index, int cell) { PlaceCursor(index, 3, cell); }

// Kind 0 or any unknown kind clears the picture instead of drawing.
void DrawCellCursor(int index) {
    if (!ValidCursor(index) || !gCursors[index].sprite) return;
    const CellCursor& c = gCursors[index];
    int set = 0;
    switch (c.kind) {
    case 1: set = 1; break;
    case 2: set = 2; break;
    case 3: set = 3; break;
    case 4: set = 0; break;
    default: c.sprite->ClearImage(); return;
    }
    PlaceCellOverlay(c.sprite, c.cell, set);
    c.sprite->SetDepth(kCursorDepth);
}

// Kind 0 keeps the cursor hidden on any later DrawCellCursor.
void HideCellCursor(int index) {
    if (!ValidCursor(index)) return;
    gCursors[index].kind = 0;
    if (gCursors[index].sprite) gCursors[index].sprite->ClearImage();
}

void ClearCursorSprite(int index) { HideCellCursor(index); }

void ClearCellCursors() {
    for (int i = 0; i < kCellCursorCount; ++i) HideCellCursor(i);
}

// Marks every cell of the unit's row and then of its column except the unit's own, with overlay
// set 4, up to kCrossCellCount cells. With grid size 5, cell 7 (row 1, column 2) shows 5, 6, 8, 9,
// then 2, 12, 17, 22.
void ShowUnitCross(int cell) {
    ClearUnitCross();
    const int row = cell / kBattleGridSize, column = cell % kBattleGridSize;
    int n = 0;
    auto show = [&](int c) {
        if (n >= kCrossCellCount) return;
        CrossCell& x = gCross[n++];
        x.shown = 1;
        if (x.sprite) {
            PlaceCellOverlay(x.sprite, c, 4);
            x.sprite->SetDepth(kCrossDepth);
        }
    };
    for (int col = 0; col < kBattleGridSize; ++col)
        if (col != column) show(row * kBattleGridSize + col);
    for (int r = 0; r < kBattleGridSize; ++r)
        if (r != row) show(r * kBattleGridSize + column);
}

// Every cross cell is marked not shown and its picture cleared.
void ClearUnitCross() {
    for (CrossCell& c : gCross) {
        c.shown = 0;
        if (c.sprite) c.sprite->ClearImage();
    }
}

// --- The popup panel -------------------------------------------------------------------------

void SetPanelEntry(int entry, int state, int group, int offsetIndex) {
    // List layout: dy = 23 * at, where at is offsetIndex or, when that is negative, the entry
    // itself; entry 2 with offsetIndex -1 sits 46 below the panel point. State 2 locks the entry.
    // It is drawn now only when the panel is open.
    if (!ValidEntry(entry)) return;
    PanelEntry& e = gPanel.entries[entry];
    const int at = offsetIndex < 0 ? entry : offsetIndex;
    e.state = static_cast<uint8_t>(state);
    e.entry = entry;
    e.group = group;
    e.dx = 0;
    e.dy = kPanelEntryHeight * at;
    e.locked = state == 2 ? 1 : 0;
    if (gPanel.open) DrawPanelEntry(entry);
}

// Cross layout from kCrossOffsets; a locked entry always takes state 2, whatever state is passed.
void SetPanelCrossEntry(int entry, int state, int group, int locked) {
    if (!ValidEntry(entry)) return;
    PanelEntry& e = gPanel.entries[entry];
    e.state = static_cast<uint8_t>(locked ? 2 : state);
    e.entry = entry;
    e.group = group;
    e.dx = entry < 4 ? kCrossOffsets[entry][0] : 0;
    e.dy = entry < 4 ? kCrossOffsets[entry][1] : 0;
    e.locked = locked ? 1 : 0;
    if (gPanel.open) DrawPanelEntry(entry);
}

// Resets the entry to unused, keeping its sprite.
void ClearPanelEntry(int entry) {
    if (!ValidEntry(entry)) return;
    PanelEntry& e = gPanel.entries[entry];
    if (e.sprite) e.sprite->ClearImage();
    Sprite* sprite = e.sprite;
    e = PanelEntry{};
    e.sprite = sprite;
}

void ClearPanelEntries() {
    for (int e = 0; e < kPanelEntryCount; ++e) ClearPanelEntry(e);
}

// Unused entries, and every entry while the panel is closed, are cleared rather than drawn.
void DrawPanelEntry(int entry) {
    if (!ValidEntry(entry)) return;
    const PanelEntry& e = gPanel.entries[entry];
    if (!e.sprite) return;
    if (e.entry == kNoButtonRow || !gPanel.open) {
        e.sprite->ClearImage();
        return;
    }
    e.sprite->Place(kPanelPictures + 3 * e.group + e.state, gPanel.x + e.dx, gPanel.y + e.dy, kPanelDepth);
}

// Unlike SetPanelEntryLook, this redraws even when the state is unchanged.
void SetPanelEntryState(int entry, int state) {
    if (!ValidEntry(entry) || gPanel.entries[entry].locked) return;
    gPanel.entries[entry].state = static_cast<uint8_t>(state);
    DrawPanelEntry(entry);
}

void OpenPanelAtMouse() { OpenPanelAt(GetMouseX(), GetMouseY()); }

// Only stores the point and marks the panel open; nothing is drawn until PlacePanel clamps the
// point and draws the entries.
void OpenPanelAt(int x, int y) {
    gPanel.open = 1;
    gPanel.x = x;
    gPanel.y = y;
}

// Pictures are hidden but entries kept, so a later PlacePanel shows them again.
void ClosePanel() {
    gPanel.open = 0;
    HidePanelEntries();
}

void HidePanelEntry(int entry) {
    if (ValidEntry(entry) && gPanel.entries[entry].sprite) gPanel.entries[entry].sprite->ClearImage();
}

void HidePanelEntries() {
    for (int e = 0; e < kPanelEntryCount; ++e) HidePanelEntry(e);
}

// Clamps the panel point so entries stay within 1024 pixels across and y 128-608, then draws every
// entry. A cross spans x - 37 to x + 111 and y to y + 69, so x 1000 becomes 913. A list of count
// entries spans 23 * count, so four entries at y 560 move up to 608 - 92 = 516.
void PlacePanel(int count, int cross) {
    if (cross) {
        if (gPanel.x - 37 < 0) gPanel.x = 37;
        if (gPanel.x + 111 > 1024) gPanel.x = 913;
        if (gPanel.y < 128) gPanel.y = 128;
        if (gPanel.y + 69 > 608) gPanel.y = 539;
    } else {
        if (gPanel.x + kPanelEntryWidth > 1024) gPanel.x = 950;
        if (gPanel.y < 128) gPanel.y = 128;
        if (gPanel.y + kPanelEntryHeight * count > 608) gPanel.y = 608 - kPanelEntryHeight * count;
    }
    for (int e = 0; e < kPanelEntryCount; ++e) DrawPanelEntry(e);
}

void SetTopMenuPanelMapping(int on) { gTopMenuMapping = on ? 1 : 0; }

// Without the mapping row r pairs with entry r - 1, so row 0 gives -1, which entry checks reject;
// with it, rows other than 1, 2, 4 and 5 give -1.
int PanelEntryOfRow(int row) {
    if (gTopMenuMapping) {
        switch (row) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 5: return 3;
        default: return -1;
        }
    }
    return row - 1;
}

// Inverse of PanelEntryOfRow; with the mapping, entries outside 0-3 give kNoButtonRow, without it
// no range is checked.
int RowOfPanelEntry(int entry) {
    if (gTopMenuMapping) {
        static constexpr int kRows[4] = {1, 2, 4, 5};
        return entry >= 0 && entry < 4 ? kRows[entry] : kNoButtonRow;
    }
    return entry + 1;
}

// --- Input tests -------------------------------------------------------------------------------

int IsButtonKeyReleased(int row) {
    // Only used, unlocked rows whose key slot is 0-9 respond to keys.
    return ValidRow(row) && InUse(gRows[row]) && !gRows[row].locked && SlotReleased(gRows[row].keySlot);
}

int IsButtonKeyHeld(int row) {
    return ValidRow(row) && InUse(gRows[row]) && !gRows[row].locked && SlotHeld(gRows[row].keySlot);
}

// Box from the row point, 32 + 8 pixels per label character wide and 28 high; a 5-character label
// at x 32 spans x 32-103. In keys-and-mouse mode a row without a label cannot be hovered.
int IsMouseOverButton(int row) {
    if (!ValidRow(row)) return 0;
    const BattleButtonRow& r = gRows[row];
    if (!InUse(r) || r.locked) return 0;
    if (Mode() == INPUT_KEYS_MOUSE && LabelLength(r.label) == 0) return 0;
    const int mx = GetMouseX(), my = GetMouseY();
    return mx >= r.x && mx < r.x + 8 * LabelLength(r.label) + 32 && my >= r.y && my < r.y + kButtonHeight;
}

int IsLeftClick() { return IsKeyPressed(kVkLeftButton) ? 1 : 0; }
int IsRightClick() { return IsKeyPressed(kVkRightButton) ? 1 : 0; }

int IsButtonClicked(int row) { return IsLeftClick() && IsMouseOverButton(row); }

// Of the rows whose key is held, the highest key slot wins; as only a strictly larger slot
// replaces, ties keep the highest-numbered row.
int FindHeldButton(int* row) {
    int best = -1, bestSlot = -1;
    for (int r = kBattleButtonRowCount - 1; r >= 0; --r) {
        if (!IsButtonKeyHeld(r)) continue;
        if (gRows[r].keySlot > bestSlot) {
            best = r;
            bestSlot = gRows[r].keySlot;
        }
    }
    if (best < 0) return 0;
    if (row) *row = best;
    return 1;
}

// Scans from the last row, so the highest-numbered row under the mouse wins.
int FindHoveredButton(int* row) {
    for (int r = kBattleButtonRowCount - 1; r >= 0; --r)
        if (IsMouseOverButton(r)) {
            if (row) *row = r;
            return 1;
        }
    return 0;
}

// Needs an open panel and a used, unlocked entry; the box is 74 by 23 at the panel point plus the
// entry offset.
int IsMouseOverPanelEntry(int entry) {
    if (!gPanel.open || !ValidEntry(entry)) return 0;
    const PanelEntry& e = gPanel.entries[entry];
    if (e.entry == kNoButtonRow || e.locked) return 0;
    const int x = gPanel.x + e.dx, y = gPanel.y + e.dy;
    const int mx = GetMouseX(), my = GetMouseY();
    return mx >= x && mx < x + kPanelEntryWidth && my >= y && my < y + kPanelEntryHeight;
}

int IsPanelEntryClicked(int entry) { return IsLeftClick() && IsMouseOverPanelEntry(entry); }

// The lowest-numbered entry under the mouse wins.
int FindHoveredPanelEntry(int* entry) {
    for (int e = 0; e < kPanelEntryCount; ++e)
        if (IsMouseOverPanelEntry(e)) {
            if (entry) *entry = e;
            return 1;
        }
    return 0;
}

// A right click asks to open the panel in any mode but keys-only, while the panel is closed and
// the pointer lies strictly inside x 0-1024, y 128-608.
int WantsPanelOpen() {
    if (Mode() == INPUT_KEYS || gPanel.open || !IsRightClick()) return 0;
    const int mx = GetMouseX(), my = GetMouseY();
    return mx > 0 && mx < 1024 && my > 128 && my < 608;
}

int WantsPanelClose() { return Mode() != INPUT_KEYS && gPanel.open && IsRightClick(); }

// The field starts at y 224 and the lookup takes y relative to it: a mouse at y 300 asks for 76.
int GetGridCellUnderMouse(int* cell) {
    const int mx = GetMouseX(), my = GetMouseY();
    if (mx < 0 || mx > 1024 || my < 224 || my > 608) return 0;
    return FindCellAtScreenPoint(mx, my - 224, cell);
}

// Positions 0-4 read side 0's list, 5-9 side 1's at position - 5; anything else gives kNoUnit.
int SlotAtPosition(int position) {
    if (position < 0 || position > 9) return kNoUnit;
    return SideListEntry(position < 5 ? 0 : 1, SideIndex(position));
}

// The occupant must appear at one of the ten listed positions; an occupant that is not listed
// gives 0.
int FindListedUnitAtCell(int cell, int* slot, int* position) {
    int occupant = 0;
    if (!GetOccupantAt(cell, &occupant)) return 0;
    for (int p = 0; p < 10; ++p)
        if (SlotAtPosition(p) == occupant) {
            if (slot) *slot = occupant;
            if (position) *position = p;
            return 1;
        }
    return 0;
}

int IsPartyPosition(int position) { return position >= 0 && position < 5; }
int IsOpponentPosition(int position) { return position > 4 && position < 10; }

// Frames in their normal place span y 668-756; the raised variant uses y 516-604.
int FindMemberFrameAt(int x, int y, int* slot, int* position) { return FindFrameAt(x, y, 668, 756, slot, position); }
int FindMemberFrameAtRaised(int x, int y, int* slot, int* position) {
    return FindFrameAt(x, y, 516, 604, slot, position);
}

// --- Polls ---------------------------------------------------------------------------------------

int PollButtonsByKey(int previous, int* out, int first, int last) {
    int hovered = kNoButtonRow;
    int chosen = 0;
    int held = 0;
    if (FindHeldButton(&held) && held >= first && held <= last) {
        hovered = held;
    } else if (previous != kNoButtonRow && previous >= first && previous <= last && IsButtonKeyReleased(previous)) {
        hovered = previous;
        chosen = 1;
    }
    if (first > 0 && hovered == 0) hovered = kNoButtonRow;
    SetRowsLit(hovered, first, last, Mode() == INPUT_KEYS_MOUSE);
    if (out) *out = hovered;
    return chosen && hovered != kNoButtonRow;
}

// Works as PollButtonsByKey but lights the paired unit markers instead of panel entries.
int PollCommandButtons(int previous, int* out, int first, int last, int markerFrom) {
    int hovered = kNoButtonRow;
    int chosen = 0;
    int held = 0;
    if (FindHeldButton(&held) && held >= first && held <= last) {
        hovered = held;
    } else if (previous != kNoButtonRow && previous >= first && previous <= last && IsButtonKeyReleased(previous)) {
        hovered = previous;
        chosen = 1;
    }
    if (first > 0 && hovered == 0) hovered = kNoButtonRow;
    SetRowsLit(hovered, first, last, 0);
    SetMarkersLit(hovered, first, last, markerFrom);
    if (out) *out = hovered;
    return chosen && hovered != kNoButtonRow;
}

// A click counts only on the row hovered at the previous poll, so hovering must come first.
// Otherwise the highest hovered row in range is reported and lit with its panel entry, and 0 is
// returned.
int PollButtonsByMouse(int previous, int* out, int first, int last) {
    if (previous != kNoButtonRow && previous >= first && previous <= last && IsButtonClicked(previous)) {
        if (out) *out = previous;
        return 1;
    }
    int hovered = kNoButtonRow;
    for (int r = last; r >= first; --r)
        if (IsMouseOverButton(r)) {
            hovered = r;
            break;
        }
    SetRowsLit(hovered, first, last, 1);
    if (out) *out = hovered;
    return 0;
}

// previous is a row and is turned into its entry; a click on that entry returns the row. Otherwise
// the hovered entry and its row are lit, the rest darkened (caption rows untouched), and the
// hovered entry's row is reported.
int PollPanelByMouse(int previous, int* out, int count) {
    if (!gPanel.open) {
        if (out) *out = kNoButtonRow;
        return 0;
    }
    const int previousEntry = previous == kNoButtonRow ? -1 : PanelEntryOfRow(previous);
    if (previousEntry >= 0 && previousEntry < count && IsPanelEntryClicked(previousEntry)) {
        if (out) *out = previous;
        return 1;
    }
    int hovered = -1;
    for (int e = 0; e < count && e < kPanelEntryCount; ++e)
        if (IsMouseOverPanelEntry(e)) {
            hovered = e;
            break;
        }
    for (int e = 0; e < count && e < kPanelEntryCount; ++e) {
        const int row = RowOfPanelEntry(e);
        SetPanelEntryLook(e, e == hovered ? 1 : 0);
        if (ValidRow(row) && InUse(gRows[row]) && gRows[row].state != BUTTON_CAPTION) {
            if (e == hovered)
                SetButtonState(row, BUTTON_LIT, BUTTON_FONT_LIT);
            else
                SetButtonState(row, BUTTON_NORMAL, BUTTON_FONT_NORMAL);
        }
    }
    if (out) *out = hovered >= 0 ? RowOfPanelEntry(hovered) : kNoButtonRow;
    return 0;
}

// Bit p of dimMask makes position p unchoosable: a neutral cursor and no frame. A choosable unit
// reports row 2 + side index, so position 6 gives row 3, and returns whether the left button is
// down. Off the field, member frames are tried instead.
int PollUnitOnField(int opponents, int* out, int dimMask) {
    // The sort runs before any unit is raised, so the raise made in this poll is applied after it.
    SortUnitSpriteDepth();
    if (out) *out = kNoButtonRow;
    int cell = 0;
    if (GetGridCellUnderMouse(&cell)) {
        int slot = 0, position = 0;
        if (FindListedUnitAtCell(cell, &slot, &position) && OnAskedSide(opponents, position, slot)) {
            BringUnitToFront(slot);
            if (dimMask & (1 << position)) {
                SetCellCursorNeutral(CURSOR_MOVING, cell);
                HideMemberFrame();
                return 0;
            }
            SetCellCursorChoosable(CURSOR_MOVING, cell);
            ShowMemberFrame(1, position);
            const int row = 2 + SideIndex(position);
            if (Mode() == INPUT_KEYS_MOUSE) {
                SetButtonState(row, BUTTON_LIT, BUTTON_FONT_LIT);
                SetUnitMarkerState(SideIndex(position), BUTTON_LIT);
            }
            if (out) *out = row;
            return IsLeftClick();
        }
        SetCellCursorNeutral(CURSOR_MOVING, cell);
        HideMemberFrame();
        return 0;
    }
    int slot = 0, position = 0;
    if (FindMemberFrameAt(GetMouseX(), GetMouseY(), &slot, &position) && OnAskedSide(opponents, position, slot) &&
        !(dimMask & (1 << position))) {
        HideCellCursor(CURSOR_MOVING);
        ShowMemberFrame(1, position);
        const int row = 2 + SideIndex(position);
        if (out) *out = row;
        return IsLeftClick();
    }
    HideCellCursor(CURSOR_MOVING);
    HideMemberFrame();
    return 0;
}

// A right click always cancels. A hovered but unclicked row sets *out and stops the field from
// being polled, so rows take precedence over units.
int PollTargetChoice(int opponents, int previous, int* out, int first, int last, int cancel, int dimMask) {
    if (IsRightClick()) {
        if (out) *out = cancel;
        return 1;
    }
    if (PollButtonsByMouse(previous, out, first, last)) return 1;
    if (*out != kNoButtonRow) return 0;
    return PollUnitOnField(opponents, out, dimMask);
}

// The panel is polled only when no row is hovered and it is open.
int PollMenuWithPanel(int previous, int* out, int first, int last, int count, int cancel) {
    if (IsRightClick()) {
        if (out) *out = cancel;
        return 1;
    }
    if (PollButtonsByMouse(previous, out, first, last)) return 1;
    if (*out == kNoButtonRow && gPanel.open) return PollPanelByMouse(previous, out, count);
    return 0;
}

// Reports value on a left click on a listed unit of the asked side, with no hover feedback.
int PollUnitClick(int opponents, int* out, int value, int* position) {
    int cell = 0, slot = 0, p = 0;
    if (!GetGridCellUnderMouse(&cell) || !FindListedUnitAtCell(cell, &slot, &p) || !OnAskedSide(opponents, p, slot))
        return 0;
    if (!IsLeftClick()) return 0;
    if (out) *out = value;
    if (position) *position = p;
    return 1;
}

int PollMenuWithPanelAndUnit(int previous, int* out, int first, int last, int count, int cancel, int value,
                             int* position) {
    // Units are tried on the opponent side only, and only when no row or entry is hovered.
    if (PollMenuWithPanel(previous, out, first, last, count, cancel)) return 1;
    if (*out != kNoButtonRow) return 0;
    return PollUnitClick(1, out, value, position);
}

// The cell is reported even when refused; only an acceptable cell gets the neutral cursor and can
// be clicked.
int PollCellUnderMouse(int unit, int* cell) {
    int c = 0;
    if (!GetGridCellUnderMouse(&c)) {
        HideCellCursor(CURSOR_MOVING);
        return 0;
    }
    if (cell) *cell = c;
    if (IsAcceptableDestination(unit, c)) {
        SetCellCursorNeutral(CURSOR_MOVING, c);
        return IsLeftClick();
    }
    SetCellCursorRefused(CURSOR_MOVING, c);
    return 0;
}

// The cell is checked again only on a click or when it differs from *lastCell, so a still mouse
// does not redraw the cursor each frame; without lastCell it is checked every poll. After a check,
// out is 1 for a chosen cell, else 0.
int PollCellChoice(int previous, int* out, int first, int last, int cancel, int unit, int* cell, int* lastCell) {
    if (IsRightClick()) {
        if (out) *out = cancel;
        return 1;
    }
    if (PollButtonsByMouse(previous, out, first, last)) return 1;
    if (*out != kNoButtonRow) return 0;
    int c = 0;
    if (!GetGridCellUnderMouse(&c)) {
        HideCellCursor(CURSOR_MOVING);
        return 0;
    }
    if (IsLeftClick() || !lastCell || c != *lastCell) {
        const int clicked = PollCellUnderMouse(unit, &c);
        if (cell) *cell = c;
        if (lastCell) *lastCell = c;
        if (clicked) {
            if (out) *out = 1;
            return 1;
        }
        if (out) *out = 0;
        return 0;
    }
    return 0;
}

// With no unit, any cell without an obstacle is acceptable. A unit's own cell never is; flying
// units accept every other cell, others only cells without an obstacle. Cells held by units are
// not checked here.
int IsAcceptableDestination(int unit, int cell) {
    int index = 0;
    if (unit == kNoUnit) return FindObstacleAtCell(cell, &index) ? 0 : 1;
    if (cell == Unit(unit).cell) return 0;
    if (UnitFlies(unit)) return 1;
    return FindObstacleAtCell(cell, &index) ? 0 : 1;
}
