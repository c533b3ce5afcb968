/*
 * Finds which menu slot the player points at in this frame and draws the hover marks for it.
 * HoverCore reads held keys first; in keys-only mode, or when a key is held in keys-and-mouse
 * mode, it stops there. Otherwise it tests the mouse against slot buttons, party panels and page
 * arrows, and later matches overwrite earlier ones. FinishHover then draws or clears the marks,
 * and in click-only polls it can drop the answer. The public polls differ only in label source,
 * label offsets, party panel type and arrow positions. The sprites and arrow cells they share live
 * in gMenuWidgets; sprites are created on first use and destroyed by ClearMenuHover.
 */
#include "ui/menu_hover.h"

#include "battle/battle_grid.h"
#include "camp/formation_screen.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "ui/hud_bars.h"

namespace {

// Default label offset from a slot's position, used for the cursor label and the default hit-box
// width.
constexpr int kLabelX = 46;
constexpr int kLabelY = 6;
constexpr int kRightButton = 2;
constexpr int kLeftButton = 1;
constexpr int kArrowHoverDepth = 5000;
constexpr int kHintCursorDepth = 1000;
constexpr int kGridMarkerDepth = 5001;
constexpr int kGridMouseShift = 128;  // the formation grid stands 96 px above the battle's
// After the marker is placed at its battle-grid position, it is moved up by this many pixels to
// stand on the formation grid.
constexpr int kGridMarkerLift = 96;
constexpr int kMemberFrameStyle = 1;
constexpr int kListCursorDepth = kMenuButtonDepth - 1;

// Slots outside 0-11 are never allowed, so kMenuKeyTable is only read at indexes 0-11.
bool Allowed(const char* keys, int n) { return n >= 0 && n < 12 && IsMenuKeyAllowed(keys, kMenuKeyTable[n]); }
bool AllowedNext(const char* keys) { return IsMenuKeyAllowed(keys, '+'); }
bool AllowedPrev(const char* keys) { return IsMenuKeyAllowed(keys, '-'); }

// Half-open test: a pixel on the right or bottom edge is outside, so boxes that touch edge to edge
// never both match.
bool Inside(int mx, int my, int left, int top, int right, int bottom) {
    return mx >= left && mx < right && my >= top && my < bottom;
}

// Any other panel type gives -1, and PanelUnderMouse then returns its input result unchanged.
int PanelTop(int panelType) {
    if (panelType == PANEL_TALL) return kPartyPanelYTall;
    if (panelType == PANEL_NORMAL) return kPartyPanelYNormal;
    return -1;
}

// Panel n starts at x = 16 + 200 * (n - 1); for example, panel 3 starts at 416. Only allowed
// members count, and the result passed in is kept when the mouse is on no panel.
MenuSlotCode PanelUnderMouse(const char* keys, int panelType, uint8_t result) {
    const int top = PanelTop(panelType);
    if (top < 0) return static_cast<MenuSlotCode>(result);
    const int mx = GetMouseX();
    const int my = GetMouseY();
    for (int n = 1; n <= kPartyPanelCount; ++n) {
        const int left = 16 + 200 * (n - 1);
        if (Allowed(keys, n) && Inside(mx, my, left, top, left + kPartyPanelWidth, top + kPartyPanelHeight))
            result = static_cast<uint8_t>(n);
    }
    return static_cast<MenuSlotCode>(result);
}

// Steps 1-5 of the poll; later matches overwrite earlier ones.
MenuSlotCode HoverCore(const char* keys, const MenuLayout* layout, const MenuLabelSource& labels, int labelX,
                       int panelType, const MenuHitRects* rects, const PageArrowPositions* arrows, int clickOnly) {
    uint8_t result = MENU_NONE;
    const bool keysOn = AreMenuKeysEnabled();
    // Held keys are read in order, so a page key overrides a digit and the previous-page keys
    // override the next-page keys.
    if (clickOnly == 0 && keysOn) {
        for (int n = 0; n < kMenuSlotCount; ++n)
            if (Allowed(keys, n) && IsMenuKeyHeld(n)) result = static_cast<uint8_t>(n);
        if (AllowedNext(keys) && (IsMenuKeyHeld(MENU_KEY_PAGE_NEXT) || IsMenuKeyHeld(MENU_KEY_DOWN)))
            result = MENU_PAGE_NEXT;
        if (AllowedPrev(keys) && (IsMenuKeyHeld(MENU_KEY_PAGE_PREV) || IsMenuKeyHeld(MENU_KEY_UP)))
            result = MENU_PAGE_PREV;
    }
    // Keys-only mode never looks at the mouse, and a held key beats the mouse. With keys disabled,
    // control always reaches the mouse tests.
    if (keysOn && (GetInputMode() == INPUT_KEYS || result != MENU_NONE)) return static_cast<MenuSlotCode>(result);

    const int mx = GetMouseX();
    const int my = GetMouseY();
    for (int n = 0; n < kMenuSlotCount; ++n) {
        if (!Allowed(keys, n) || !HasMenuPos(layout, n)) continue;
        const MenuPos pos = layout->pos[n];
        // The default hit box is 8 px per label character, plus labelX, plus 8. For example, a
        // 5-character label with labelX 46 gives right = x + 94.
        int right = pos.x + 8 * static_cast<int>(labels.At(n).size()) + labelX + 8;
        int bottom = pos.y + kButtonHeight;
        // For slots 1-8, a hit-rect table replaces only the right and bottom edges; left and top
        // stay at the slot's position.
        if (rects && n >= 1 && n <= 8) {
            right = rects->rect[n].right;
            bottom = rects->rect[n].bottom;
        }
        if (Inside(mx, my, pos.x, pos.y, right, bottom)) result = static_cast<uint8_t>(n);
    }
    // Panels are tested after buttons, so a panel under the mouse overrides a button.
    result = PanelUnderMouse(keys, panelType, result);

    // A wheel turn selects a page arrow wherever the pointer is. The previous-page test runs last,
    // so it wins when both match.
    const PageArrowPositions& a = arrows ? *arrows : kDefaultPageArrows;
    if (AllowedNext(keys) &&
        (IsWheelDown() || Inside(mx, my, a.next.x, a.next.y, a.next.x + kPageArrowSize, a.next.y + kPageArrowSize)))
        result = MENU_PAGE_NEXT;
    if (AllowedPrev(keys) &&
        (IsWheelUp() || Inside(mx, my, a.prev.x, a.prev.y, a.prev.x + kPageArrowSize, a.prev.y + kPageArrowSize)))
        result = MENU_PAGE_PREV;
    return static_cast<MenuSlotCode>(result);
}

// What a poll variant draws besides the hover cursor.
struct HoverVisuals {
    int labelX = kLabelX;
    int labelY = kLabelY;
    bool offsetEnds = false;    // slots 0 and 9 take the offset too
    bool memberFrame = false;   // slots 1-5 are party members
    bool hintCursor = false;    // ... with the party key-hint cursor
    // Null means the default arrow positions.
    const PageArrowPositions* arrows = nullptr;
};

// True only when slot n's button sits exactly on member n's key hint. A null layout gives false.
bool StandsOnPartyKeyHint(const MenuLayout* layout, int n) {
    return layout && layout->pos[n].x == PartyKeyHintX(n) && layout->pos[n].y == kPartyKeyHintY;
}

void ShowSlotHover(int n, const MenuLayout* layout, const MenuLabelSource& labels, const HoverVisuals& v,
                   int clickOnly) {
    const bool member = n >= 1 && n <= kPartyPanelCount;
    // Keys only: the party key-hint cursor marks a member button that stands
    // on the key hint itself, so the hover cursor is not drawn over it.
    if (v.memberFrame && member && GetInputMode() == INPUT_KEYS && StandsOnPartyKeyHint(layout, n)) {
        // The hover cursor is removed, not moved, so no stale cursor stays over the hint.
        DestroySprite(&gMenuWidgets.hoverCursor);
    } else {
        ShowHoverCursorDefault(n, layout, clickOnly);
        ApplyPageArrowImages();
        BlinkPageArrows();
        if (gMenuWidgets.hoverCursor && HasMenuPos(layout, n)) {
            // Slots 1-8 always use the poll's label offset; slots 0 and 9 use it only with
            // offsetEnds, and otherwise use (46, 6).
            const bool offset = (n >= 1 && n <= 8) || v.offsetEnds;
            const MenuPos pos = layout->pos[n];
            SetTextOrClear(gMenuWidgets.hoverCursor, 1, labels.At(n), pos.x + (offset ? v.labelX : kLabelX),
                           pos.y + (offset ? v.labelY : kLabelY));
        }
    }
    // Member frames and key-hint cursors are managed only by the row and grid polls.
    if (!v.memberFrame) return;
    if (member) {
        ShowMemberFrame(kMemberFrameStyle, n - 1);
        if (v.hintCursor) ShowPartyKeyHintCursor(n);
    } else {
        // A non-member slot turns off both member marks left from an earlier frame.
        HideMemberFrame();
        DestroySprite(&gMenuWidgets.partyHintCursor);
    }
}

// Whether a click-only hover counts in this frame.
bool ClickedThisFrame() { return IsKeyPressed(kRightButton) || IsKeyPressed(kLeftButton) || WasLeftDoubleClick(); }

MenuSlotCode FinishHover(MenuSlotCode hover, const MenuLayout* layout, const MenuLabelSource& labels,
                         const HoverVisuals& v, int clickOnly) {
    if (hover == MENU_NONE) {
        // Hovering nothing still advances the blink counter, so lit arrows go back to unlit.
        ClearMenuHover();
        BlinkPageArrows();
    } else if (hover < kMenuSlotCount) {
        ShowSlotHover(hover, layout, labels, v, clickOnly);
    } else if (hover == MENU_PAGE_NEXT || hover == MENU_PAGE_PREV) {
        ClearMenuHover();
        ShowPageArrowHover(hover, v.arrows);
        // Arrow hovers return here, before the click-only filter, so they are reported even
        // without a click.
        return hover;
    }
    // In keys-and-mouse mode with clickOnly 1, a slot hover is reported only in a frame with a
    // click, but its marks are still drawn.
    if (GetInputMode() == INPUT_KEYS_MOUSE && clickOnly == 1 && !ClickedThisFrame()) return MENU_NONE;
    return hover;
}

MenuSlotCode HoverRows(const char* keys, const MenuLayout* layout, MenuLabelRows rows, const MenuHitRects* rects,
                       int dx, int dy, int panelType, int clickOnly) {
    const MenuLabelSource labels{nullptr, rows};
    HoverVisuals v;
    v.labelX = dx;
    v.labelY = dy;
    v.memberFrame = true;
    v.hintCursor = true;
    // dx also widens the default hit boxes, because it is the labelX of the hit test.
    const MenuSlotCode hover = HoverCore(keys, layout, labels, dx, panelType, rects, nullptr, clickOnly);
    return FinishHover(hover, layout, labels, v, clickOnly);
}

Sprite* EnsureHoverCursor() {
    // The result can be null if creation fails, so every caller checks it.
    if (!gMenuWidgets.hoverCursor) CreateSprite(&gMenuWidgets.hoverCursor);
    return gMenuWidgets.hoverCursor;
}

}  // namespace

MenuSlotCode PollMenuHover(const char* keys, const MenuLayout* layout, MenuLabels labels, const MenuHitRects* rects,
                           int clickOnly) {
    // Uses the default offsets and default arrows; slots 0 and 9 take the default offset.
    return PollMenuHoverPtr(keys, layout, labels, rects, kLabelX, kLabelY, nullptr, 0, clickOnly);
}

MenuSlotCode PollMenuHoverPtr(const char* keys, const MenuLayout* layout, MenuLabels labels, const MenuHitRects* rects,
                              int labelX, int labelY, const PageArrowPositions* arrows, int offsetEnds, int clickOnly) {
    const MenuLabelSource source{labels, nullptr};
    HoverVisuals v;
    v.labelX = labelX;
    v.labelY = labelY;
    // Only the value 1 enables offsets for slots 0 and 9.
    v.offsetEnds = offsetEnds == 1;
    v.arrows = arrows;
    // PANEL_NONE leaves the party panels out of the hit test.
    const MenuSlotCode hover = HoverCore(keys, layout, source, labelX, PANEL_NONE, rects, arrows, clickOnly);
    return FinishHover(hover, layout, source, v, clickOnly);
}

MenuSlotCode PollMenuHoverSimple(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                                 const MenuHitRects* rects, int clickOnly) {
    const MenuLabelSource source{nullptr, rows};
    // Default visuals: no member marks, and every label at (46, 6).
    const HoverVisuals v;
    const MenuSlotCode hover = HoverCore(keys, layout, source, kLabelX, PANEL_NONE, rects, nullptr, clickOnly);
    return FinishHover(hover, layout, source, v, clickOnly);
}

MenuSlotCode PollMenuHoverRows(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                               const MenuHitRects* rects, int clickOnly) {
    return PollMenuHoverRowsAt(keys, layout, rows, rects, kLabelX, kLabelY, clickOnly);
}

MenuSlotCode PollMenuHoverRowsAt(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                                 const MenuHitRects* rects, int dx, int dy, int clickOnly) {
    // Slots 1-5 are also hit-tested on the tall party bar.
    return HoverRows(keys, layout, rows, rects, dx, dy, PANEL_TALL, clickOnly);
}

MenuSlotCode PollMenuHoverMembers(const char* keys, const MenuLayout* layout, MenuLabelRows rows,
                                  const MenuHitRects* rects, int clickOnly) {
    // Same as the rows poll, but over the normal bar and with default offsets.
    return HoverRows(keys, layout, rows, rects, kLabelX, kLabelY, PANEL_NORMAL, clickOnly);
}

MenuSlotCode PollMenuHoverGrid(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int dx, int dy,
                               const uint8_t* occupancy, int clickOnly) {
    const MenuLabelSource source{nullptr, rows};
    MenuSlotCode hover = HoverCore(keys, layout, source, dx, PANEL_TALL, nullptr, nullptr, clickOnly);
    int cell = 0;
    // The grid is consulted only when nothing else matched, the mouse is in use and occupancy is
    // given. The mouse Y is shifted by kGridMouseShift before the cell lookup.
    if (hover == MENU_NONE && GetInputMode() != INPUT_KEYS && occupancy &&
        FindCellAtScreenPoint(GetMouseX(), GetMouseY() - kGridMouseShift, &cell)) {
        const int column = cell % kBattleGridSize;
        const int row = cell / kBattleGridSize;
        // Cell index is row * kBattleGridSize + column; only columns and rows 4-11 count.
        if (column >= 4 && column <= 11 && row >= 4 && row <= 11) {
            // The highest allowed member with its bit set wins. For example, byte 0b101 with all
            // members allowed gives member 3.
            for (int n = 1; n <= kPartyPanelCount; ++n)
                if (Allowed(keys, n) && (occupancy[cell] & (1 << (n - 1)))) hover = static_cast<MenuSlotCode>(n);
        }
    }
    // A member hover gets the formation marker and blanks the formation selection sprite. Any
    // other hover removes the marker; no hover clears it through FinishHover.
    if (hover >= 1 && hover <= kPartyPanelCount) {
        ShowGridMemberMarker(hover, occupancy);
        if (gFormationSelectionSprite) gFormationSelectionSprite->ClearImage();
    } else if (hover != MENU_NONE) {
        DestroySprite(&gMenuWidgets.gridMarker);
    }
    HoverVisuals v;
    v.labelX = dx;
    v.labelY = dy;
    v.memberFrame = true;
    // The party key-hint cursor is shown only when the poll is not click-only.
    v.hintCursor = clickOnly == 0;
    return FinishHover(hover, layout, source, v, clickOnly);
}

MenuSlotCode PollPartyPanelHover(const char* keys, int panelType) {
    // Keys-only mode never reports a panel.
    if (GetInputMode() == INPUT_KEYS) return MENU_NONE;
    return PanelUnderMouse(keys, panelType, MENU_NONE);
}

MenuSlotCode PollPartyPanelChoice(const char* keys) {
    const MenuSlotCode hover = PollPartyPanelHover(keys, PANEL_TALL);
    // Member frames are indexed from 0, so slot n uses frame n - 1.
    if (hover >= 1 && hover <= kPartyPanelCount)
        ShowMemberFrame(kMemberFrameStyle, hover - 1);
    else
        HideMemberFrame();
    return hover;
}

MenuSlotCode PollMenuHoverCore(const char* keys, const MenuLayout* layout, MenuLabels labels, int labelX,
                               int panelType, const MenuHitRects* rects, const PageArrowPositions* arrows,
                               int clickOnly) {
    // Hit test only; nothing is drawn or cleared.
    return HoverCore(keys, layout, MenuLabelSource{labels, nullptr}, labelX, panelType, rects, arrows, clickOnly);
}

MenuSlotCode PollMenuHoverRowsCore(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int labelX,
                                   int panelType, const MenuHitRects* rects, const PageArrowPositions* arrows,
                                   int clickOnly) {
    return HoverCore(keys, layout, MenuLabelSource{nullptr, rows}, labelX, panelType, rects, arrows, clickOnly);
}

void ShowHoverCursor(int n, const MenuLayout* layout, int forceHint, int clickOnly) {
    if (!HasMenuPos(layout, n)) return;
    Sprite* cursor = EnsureHoverCursor();
    if (!cursor) return;
    // The key-hint picture appears unless keys are disabled without forceHint, or the poll is
    // click-only in keys-and-mouse mode.
    const bool hint = (AreMenuKeysEnabled() || forceHint == 1) &&
                      !(GetInputMode() == INPUT_KEYS_MOUSE && clickOnly == 1);
    const MenuPos pos = layout->pos[n];
    cursor->Place(hint ? GetSlotHoverImage(n) : kCellHoverPlain, pos.x, pos.y, kHoverCursorDepth);
}

void ShowHoverCursorDefault(int n, const MenuLayout* layout, int clickOnly) {
    ShowHoverCursor(n, layout, 0, clickOnly);
}

void DrawHoverLabel(int n, int x, int y, const char* label) {
    // Out-of-range slots draw nothing; n is not used otherwise.
    if (n < 0 || n >= kMenuSlotCount) return;
    DrawHoverLabelAt(x, y, label);
}

void DrawHoverLabelAt(int x, int y, const char* label) {
    // Draws only on an existing cursor; it never creates one.
    if (gMenuWidgets.hoverCursor) SetTextOrClear(gMenuWidgets.hoverCursor, 1, label, x, y);
}

void ShowPageArrowHover(int code, const PageArrowPositions* arrows) {
    if (code != MENU_PAGE_NEXT && code != MENU_PAGE_PREV) return;
    const PageArrowPositions& a = arrows ? *arrows : kDefaultPageArrows;
    Sprite* cursor = EnsureHoverCursor();
    if (code == MENU_PAGE_NEXT) {
        // Marks next as lit and previous as unlit. The cells take effect on the arrow sprites only
        // when ApplyPageArrowImages runs.
        gMenuWidgets.arrowPrevCell = kCellArrowPrev;
        gMenuWidgets.arrowNextCell = kCellArrowNextLit;
        if (cursor) cursor->Place(kCellArrowNextLit, a.next.x, a.next.y, kArrowHoverDepth);
        // Blanking the arrow sprite leaves only the lit copy on the cursor visible.
        if (gMenuWidgets.arrowNext) gMenuWidgets.arrowNext->ClearImage();
    } else {
        gMenuWidgets.arrowPrevCell = kCellArrowPrevLit;
        gMenuWidgets.arrowNextCell = kCellArrowNext;
        if (cursor) cursor->Place(kCellArrowPrevLit, a.prev.x, a.prev.y, kArrowHoverDepth);
        if (gMenuWidgets.arrowPrev) gMenuWidgets.arrowPrev->ClearImage();
    }
    // Clears any slot label left on the cursor by an earlier slot hover.
    if (cursor) cursor->ClearText();
}

void ShowPartyKeyHintCursor(int n) {
    if (!AreMenuKeysEnabled() || n < 1 || n > kPartyPanelCount) return;
    // The sprite is created on first use; if creation fails, the call draws nothing.
    if (!gMenuWidgets.partyHintCursor && !CreateSprite(&gMenuWidgets.partyHintCursor)) return;
    gMenuWidgets.partyHintCursor->Place(GetSlotHoverImage(n), PartyKeyHintX(n), kPartyKeyHintY, kHintCursorDepth);
}

void ShowGridMemberMarker(int n, const uint8_t* occupancy) {
    if (!occupancy || n < 1 || n > kPartyPanelCount) return;
    const int bit = 1 << (n - 1);
    // Cells are scanned row-major and only the first cell with member n's bit is marked. The
    // marker sprite is created only when such a cell exists.
    for (int cell = 0; cell < kBattleGridCellCount; ++cell) {
        if (!(occupancy[cell] & bit)) continue;
        if (!gMenuWidgets.gridMarker && !CreateSprite(&gMenuWidgets.gridMarker)) return;
        Sprite* marker = gMenuWidgets.gridMarker;
        SetFacingFrameSet1(marker, cell);
        int x = 0, y = 0;
        // The position set by SetFacingFrameSet1 is read back and then lifted.
        marker->GetPosition(&x, &y);
        marker->SetPosition(x, y - kGridMarkerLift);
        marker->SetDepth(kGridMarkerDepth);
        return;
    }
}

void ClearMenuHover() {
    // Every hover sprite is removed and the member frame hidden. The arrow sprites get back the
    // pictures of their stored cells.
    DestroySprite(&gMenuWidgets.hoverCursor);
    DestroySprite(&gMenuWidgets.partyHintCursor);
    DestroySprite(&gMenuWidgets.gridMarker);
    HideMemberFrame();
    ApplyPageArrowImages();
}

void BlinkPageArrows() {
    // The counter runs 0 to 5. On the call that finds it at 5, the arrows go back to unlit and the
    // counter restarts at 0. From 0, five calls count it up and the sixth resets.
    if (gMenuWidgets.arrowBlink % 6 == 5) {
        gMenuWidgets.arrowPrevCell = kCellArrowPrev;
        gMenuWidgets.arrowNextCell = kCellArrowNext;
        gMenuWidgets.arrowBlink = 0;
    } else {
        ++gMenuWidgets.arrowBlink;
    }
}

void ApplyPageArrowImages() {
    // Copies the stored cells onto whichever arrow sprites exist.
    if (gMenuWidgets.arrowPrev) gMenuWidgets.arrowPrev->SetCell(gMenuWidgets.arrowPrevCell);
    if (gMenuWidgets.arrowNext) gMenuWidgets.arrowNext->SetCell(gMenuWidgets.arrowNextCell);
}

void ShowListCursor(int n, const MenuLayout* layout) {
    if (!HasMenuPos(layout, n)) return;
    if (!gMenuWidgets.listCursor && !CreateSprite(&gMenuWidgets.listCursor)) return;
    const MenuPos pos = layout->pos[n];
    // While keys are enabled, slot n uses the hint cell kCellListCursorHint0 + n.
    const int cell = AreMenuKeysEnabled() ? kCellListCursorHint0 + n : kCellSelectedPlain;
    // Just above the buttons: a row's button redrawn after the choice (its
    // keys refreshed) would otherwise cover the mark at the same depth.
    gMenuWidgets.listCursor->Place(cell, pos.x, pos.y, kListCursorDepth);
}

void ShowListCursorLabel(int n, const MenuLayout* layout, MenuLabels labels) {
    ShowListCursor(n, layout);
    // The label is drawn only when the cursor exists and the slot has a position. It uses font 6
    // at the default offset.
    if (!gMenuWidgets.listCursor || !HasMenuPos(layout, n)) return;
    const MenuPos pos = layout->pos[n];
    SetTextOrClear(gMenuWidgets.listCursor, 6, MenuLabelSource{labels, nullptr}.At(n), pos.x + kLabelX,
                   pos.y + kLabelY);
}

// The list cursor is destroyed; the next ShowListCursor creates it again.
void HideListCursor() { DestroySprite(&gMenuWidgets.listCursor); }
