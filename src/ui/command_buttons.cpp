/*
 * Builds and maintains the rows of numbered command buttons, one sprite per slot of
 * kMenuSlotCount, held in the shared gMenuWidgets sets (main row, alternate row with its selection
 * marker, party key hints, member wage values) or in caller-owned arrays. Each public Show/Create
 * function fills a RowStyle from defaults, changes a few fields and passes it to BuildRow, which
 * destroys the old sprites and creates new ones. The Refresh, Redraw, Mark, Relabel and Clear
 * calls work on sprites that already exist, so a Show or Create call has to come first. Whether a
 * row has label boards is stored per shared set when it is built, so that later single-button
 * redraws match it.
 */
#include "ui/command_buttons.h"

#include <algorithm>
#include <cstdio>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "platform/font_styles.h"
#include "platform/sprite.h"
#include "ui/menu_keys.h"

namespace {

// How a button picks its picture: the hint image only while menu keys are enabled, the hint image
// regardless, or the plain cell.
enum PictureRule { PICTURE_HINTS_IF_KEYS, PICTURE_HINTS_FORCED, PICTURE_PLAIN };

// Default label offset from the button's top-left corner; slot 9 keeps it even where
// OffsetAllButBack moves the others.
constexpr int kLabelX = 46;
constexpr int kLabelY = 6;
// Draw depth given to every party key hint, whether or not it shows a picture.
constexpr int kHintDepth = 1000;

// How one member of the row-builder family draws its row.
struct RowStyle {
    // Either a pointer list or a row source; Pointers and Rows each fill one side and leave the
    // other null.
    MenuLabelSource labels;
    int labelX[kMenuSlotCount];
    int labelY[kMenuSlotCount];
    // Font index handed to ShowMenuLabel and FontStyleAt; 0 by default, 6 for a selected marker, 8
    // for the modal rows.
    int font = 0;
    int depth = kMenuButtonDepth;   // slots 0-8
    int depth9 = kMenuButtonDepth;  // slot 9
    PictureRule picture = PICTURE_HINTS_IF_KEYS;
    // Keys listed here still draw their label, but their picture is cleared; null means no slot is
    // greyed.
    const char* grey = nullptr;
    bool boards = false;  // each label on a dark board
};

// Starting point for every row: default offsets on all slots, font 0, button depth, picture shown
// only while keys are enabled, nothing greyed, no boards.
RowStyle Style(MenuLabelSource labels) {
    RowStyle style;
    style.labels = labels;
    for (int n = 0; n < kMenuSlotCount; ++n) {
        style.labelX[n] = kLabelX;
        style.labelY[n] = kLabelY;
    }
    return style;
}

// Slots 0-8 at (dx, dy); slot 9 keeps the usual place.
void OffsetAllButBack(RowStyle* style, int dx, int dy) {
    // The loop stops one short of the count, so the last slot (9) keeps kLabelX/kLabelY.
    for (int n = 0; n < kMenuSlotCount - 1; ++n) {
        style->labelX[n] = dx;
        style->labelY[n] = dy;
    }
}

MenuLabelSource Pointers(MenuLabels labels) { return {labels, nullptr}; }
MenuLabelSource Rows(MenuLabelRows rows) { return {nullptr, rows}; }

bool Allowed(const char* keys, int n) { return IsMenuKeyAllowed(keys, kMenuKeyTable[n]); }

int ButtonCell(int n, PictureRule rule) {
    // PICTURE_PLAIN never reaches this branch, so the alternate rows always get kCellButtonPlain.
    if (rule == PICTURE_HINTS_FORCED || (rule == PICTURE_HINTS_IF_KEYS && AreMenuKeysEnabled()))
        return GetSlotButtonImage(n);
    return kCellButtonPlain;
}

bool ValidSlot(int n) { return n >= 0 && n < kMenuSlotCount; }

// A board is the button's own polygon layer, from just right of the key cap
// to a little past the label's text box (a font's points a byte): it comes
// and goes with its button and its label, whoever draws or takes them down.
constexpr int kBoardLeft = 32;  // the cap ends at 29
constexpr int kBoardTop = 1;
constexpr int kBoardBottom = 26;
constexpr int kBoardMargin = 4;
constexpr int kCapHeight = 28;  // the key cap's picture
constexpr int kBoardStyle = 6;  // black pen and fill on an opaque black layer

// Left edge is the smaller of 32 and labelX-2. Right edge is labelX plus points per label byte
// plus a 4-pixel margin. With labelX 46, points 12 and a 6-byte label, the board runs from x+32 to
// x+46+72+4 = x+122, and from y+1 to y+26.
void SetLabelBoard(Sprite* sprite, bool board, MenuPos pos, int labelX, int font, std::string_view label) {
    if (!sprite) return;
    const FontStyle* style = FontStyleAt(font);
    // A board that is not wanted, an empty label or an unknown font clears any polygon left over
    // from an earlier draw.
    if (!board || label.empty() || !style) {
        sprite->ClearPolygon();
        return;
    }
    const int left = pos.x + std::min(kBoardLeft, labelX - 2);
    const int right = pos.x + labelX + style->points * static_cast<int>(label.size()) + kBoardMargin;
    const PolygonPoint corners[4] = {
        {left, pos.y + kBoardTop}, {right, pos.y + kBoardTop}, {right, pos.y + kBoardBottom}, {left, pos.y + kBoardBottom}};
    sprite->SetPolygon(kBoardStyle, corners, 4);
}

// The label and picture of a button taken off: its board goes with them.
void ClearButton(Sprite* sprite, bool keepText) {
    sprite->ClearImage();
    // With keepText the label and its board stay and only the picture is removed.
    if (keepText) return;
    sprite->ClearText();
    sprite->ClearPolygon();
}

// Whether the set's rows were drawn on boards (kept for its redraws).
bool* SetBoards(Sprite** set) {
    if (set == gMenuWidgets.buttons) return &gMenuWidgets.buttonBoards;
    if (set == gMenuWidgets.altButtons) return &gMenuWidgets.altButtonBoards;
    return nullptr;
}

void DrawButton(Sprite* sprite, int n, const MenuLayout* layout, const RowStyle& style) {
    const MenuPos pos = layout->pos[n];
    // Slot 9 has its own depth so that the back button can sit at the modal depth while the other
    // slots do not.
    const int depth = n == kMenuSlotCount - 1 ? style.depth9 : style.depth;
    // A greyed slot is still moved and given its depth, so its label lines up with the other
    // labels even though it has no picture.
    if (IsMenuKeyAllowed(style.grey, kMenuKeyTable[n])) {
        sprite->ClearImage();
        sprite->SetPosition(pos.x, pos.y);
        sprite->SetDepth(depth);
    } else {
        sprite->Place(ButtonCell(n, style.picture), pos.x, pos.y, depth);
    }
    ShowMenuLabel(sprite, style.font, style.labels.At(n), pos.x + style.labelX[n], pos.y + style.labelY[n]);
    SetLabelBoard(sprite, style.boards, pos, style.labelX[n], style.font, style.labels.At(n));
}

// A new sprite for each slot; a row still standing in the set is destroyed
// first rather than left on the screen.
void BuildRow(Sprite** set, const char* keys, const MenuLayout* layout, const RowStyle& style) {
    // The flag is recorded before the loop, so later RedrawCommandButton calls draw boards to
    // match this row.
    if (bool* boards = SetBoards(set)) *boards = style.boards;
    for (int n = 0; n < kMenuSlotCount; ++n) {
        DestroySprite(&set[n]);
        // When creation fails the slot is left null, and every later call on the set skips null
        // slots.
        if (!CreateSprite(&set[n])) continue;
        if (layout && Allowed(keys, n)) {
            DrawButton(set[n], n, layout, style);
        } else {
            // A slot that is not allowed, or a row with no layout, still gets an empty sprite at
            // the row's depth, so later single-button draws can fill it.
            set[n]->SetDepth(n == kMenuSlotCount - 1 ? style.depth9 : style.depth);
        }
    }
}

void DestroyPartyKeyHints() {
    for (Sprite*& hint : gMenuWidgets.partyHints) DestroySprite(&hint);
}

// The small key pictures of party slots 1-5 on the party bar, while keys
// are enabled.
void ShowPartyKeyHints(const char* keys, const char* grey) {
    // The old hints are taken down before the enabled check, so turning keys off also removes
    // hints from an earlier row.
    DestroyPartyKeyHints();
    if (!AreMenuKeysEnabled()) return;
    for (int n = 1; n <= kPartyPanelCount; ++n) {
        Sprite*& hint = gMenuWidgets.partyHints[n - 1];
        if (!CreateSprite(&hint)) continue;
        // Hint n stands for party slot n and shows only when key n is allowed and not greyed;
        // otherwise an empty sprite holds the place.
        if (Allowed(keys, n) && !IsMenuKeyAllowed(grey, kMenuKeyTable[n]))
            hint->Place(GetSlotButtonImage(n), PartyKeyHintX(n), kPartyKeyHintY, kHintDepth);
        else
            hint->SetDepth(kHintDepth);
    }
}

void DestroySet(Sprite** set) {
    for (int n = 0; n < kMenuSlotCount; ++n) DestroySprite(&set[n]);
    // Resetting the flag stops a later single redraw from adding boards that belonged to the
    // destroyed row.
    if (bool* boards = SetBoards(set)) *boards = false;
}

// The result is still null when creation fails, so callers have to check it.
Sprite* EnsureSprite(Sprite** handle) {
    if (!*handle) CreateSprite(handle);
    return *handle;
}

// Draws one slot at button depth whatever depth its row was built with. The board uses dx as the
// label offset and follows the flag stored for the set, so an unknown set draws no board.
void DrawSingle(Sprite** set, int n, const MenuLayout* layout, std::string_view label, int cell, int font, int dx,
                int dy) {
    if (!ValidSlot(n) || !layout) return;
    Sprite* sprite = EnsureSprite(&set[n]);
    if (!sprite) return;
    const MenuPos pos = layout->pos[n];
    sprite->Place(cell, pos.x, pos.y, kMenuButtonDepth);
    ShowMenuLabel(sprite, font, label, pos.x + dx, pos.y + dy);
    const bool* boards = SetBoards(set);
    SetLabelBoard(sprite, boards && *boards, pos, dx, font, label);
}

void ShowAltRow(const char* keys, const MenuLayout* layout, RowStyle style, int selected, int markerDx, int markerDy,
                bool markerAlways) {
    // The alternate row never shows key hints.
    style.picture = PICTURE_PLAIN;
    BuildRow(gMenuWidgets.altButtons, keys, layout, style);
    DestroySprite(&gMenuWidgets.altMarker);
    // Without a valid selection the marker exists only when markerAlways is set, and then only as
    // an empty sprite at button depth.
    if (!ValidSlot(selected) && !markerAlways) return;
    if (!CreateSprite(&gMenuWidgets.altMarker)) return;
    Sprite* marker = gMenuWidgets.altMarker;
    marker->SetDepth(kMenuButtonDepth);
    if (!ValidSlot(selected) || !layout) return;
    const MenuPos pos = layout->pos[selected];
    // The marker is a separate sprite laid over the selected slot, with the selected-cell picture
    // and its label in font 6.
    marker->Place(kCellSelectedPlain, pos.x, pos.y, kMenuButtonDepth);
    ShowMenuLabel(marker, 6, style.labels.At(selected), pos.x + markerDx, pos.y + markerDy);
    SetLabelBoard(marker, style.boards, pos, markerDx, 6, style.labels.At(selected));
}

}  // namespace

void ShowCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    ShowCommandButtonsCore(keys, layout, labels, 0);
}

void ShowCommandButtonsCore(const char* keys, const MenuLayout* layout, MenuLabels labels, int forceHints) {
    RowStyle style = Style(Pointers(labels));
    // Only the value 1 forces hints; any other value falls back to the keys-enabled rule.
    style.picture = forceHints == 1 ? PICTURE_HINTS_FORCED : PICTURE_HINTS_IF_KEYS;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
}

void ShowCommandButtonsOnBoards(const char* keys, const MenuLayout* layout, MenuLabels labels, int depth) {
    RowStyle style = Style(Pointers(labels));
    style.depth = style.depth9 = depth;
    style.boards = true;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
}

void ShowCommandButtonsRows(const char* keys, const MenuLayout* layout, MenuLabelRows rows) {
    ShowCommandButtonsAt(keys, layout, rows, kLabelX, kLabelY);
}

void ShowCommandButtonsAt(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int dx, int dy) {
    RowStyle style = Style(Rows(rows));
    OffsetAllButBack(&style, dx, dy);
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
    // Only the row-source variants that use offsets also refresh the party key hints, with nothing
    // greyed.
    ShowPartyKeyHints(keys, nullptr);
}

void ShowCommandButtonsTight(const char* keys, const MenuLayout* layout, MenuLabels labels, int tightEnds) {
    RowStyle style = Style(Pointers(labels));
    // Slots 1-8 put their labels at x 38 instead of 46; slots 0 and 9 join them only when
    // tightEnds is exactly 1.
    for (int n = 1; n <= 8; ++n) style.labelX[n] = 38;
    if (tightEnds == 1) style.labelX[0] = style.labelX[9] = 38;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
}

void ShowCommandButtonsDepth(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int depth) {
    RowStyle style = Style(Rows(rows));
    style.depth = depth;
    // The back slot is raised to the modal depth while the other slots use the depth the caller
    // passes.
    style.depth9 = kMenuModalDepth;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
}

void ShowCommandButtonsDepthPtr(const char* keys, const MenuLayout* layout, MenuLabels labels, int depth) {
    RowStyle style = Style(Pointers(labels));
    style.depth = depth;
    style.depth9 = kMenuModalDepth;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
}

void ShowCommandButtonsModal(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    RowStyle style = Style(Pointers(labels));
    style.font = 8;
    style.depth = style.depth9 = kMenuModalDepth;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
}

void ShowCommandButtonsGrey(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabels labels) {
    RowStyle style = Style(Pointers(labels));
    style.grey = greyKeys;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
}

void ShowCommandButtonsGreyHints(const char* keys, const char* greyKeys, const MenuLayout* layout,
                                 MenuLabelRows rows) {
    RowStyle style = Style(Rows(rows));
    style.grey = greyKeys;
    BuildRow(gMenuWidgets.buttons, keys, layout, style);
    ShowPartyKeyHints(keys, greyKeys);
}

// Redraws the sprites already in the main row without recreating them; slots with null sprites are
// skipped. No greys apply, and the picture depends on whether keys are enabled now.
void RefreshCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    RowStyle style = Style(Pointers(labels));
    style.boards = gMenuWidgets.buttonBoards;
    for (int n = 0; n < kMenuSlotCount; ++n) {
        Sprite* sprite = gMenuWidgets.buttons[n];
        if (!sprite) continue;
        if (layout && Allowed(keys, n))
            DrawButton(sprite, n, layout, style);
        else
            ClearButton(sprite, false);
    }
}

void DestroyCommandButtons() {
    DestroySet(gMenuWidgets.buttons);
    // Hints exist only while keys were enabled; destroying nothing is harmless
    // and no hint outlives its row when the option changed meanwhile.
    DestroyPartyKeyHints();
}

void RedrawCommandButton(int n, const MenuLayout* layout, MenuLabels labels) {
    RedrawCommandButtonAt(n, layout, labels, kLabelX, kLabelY);
}

void RedrawCommandButtonAt(int n, const MenuLayout* layout, MenuLabels labels, int dx, int dy) {
    if (!ValidSlot(n)) return;
    // Redraws with font 0 and the ordinary picture, whatever font or picture rule the row was
    // built with.
    DrawSingle(gMenuWidgets.buttons, n, layout, Pointers(labels).At(n), ButtonCell(n, PICTURE_HINTS_IF_KEYS), 0, dx,
               dy);
}

void MarkCommandButton(int n, const MenuLayout* layout, MenuLabelRows labelRows) {
    if (!ValidSlot(n)) return;
    // Shows slot n as selected in font 6 at the default offsets, in place of its ordinary picture.
    DrawSingle(gMenuWidgets.buttons, n, layout, Rows(labelRows).At(n), kCellSelectedPlain, 6, kLabelX, kLabelY);
}

void ClearCommandButton(int n, int keepText) {
    if (!ValidSlot(n) || !gMenuWidgets.buttons[n]) return;
    // Any nonzero keepText keeps the label and its board.
    ClearButton(gMenuWidgets.buttons[n], keepText != 0);
}

void ShowMemberButtons(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabelRows labelRows) {
    // The plain buttons and party key hints come first; the wage values are extra sprites laid 198
    // pixels to the right of each member's button.
    ShowCommandButtonsGreyHints(keys, greyKeys, layout, labelRows);
    for (int n = 1; n <= kPartyPanelCount; ++n) {
        Sprite*& value = gMenuWidgets.memberValues[n - 1];
        DestroySprite(&value);
        if (!layout || !Allowed(keys, n)) continue;
        CharaRecord* record = nullptr;
        // Slots whose party member is empty or missing get no value sprite, but their old value
        // sprite has already been destroyed above.
        if (TryGetPartyChara(n - 1, &record) == kPartySlotEmpty || !record) continue;
        if (!CreateSprite(&value)) continue;
        char text[24];
        // The wages go right-aligned in six columns; snprintf cuts anything longer to the 24-byte
        // buffer.
        std::snprintf(text, sizeof text, "%6dＧ", static_cast<int>(record->wages));
        value->SetDepth(kMenuButtonDepth);
        ShowMenuLabel(value, 0, text, layout->pos[n].x + 198, layout->pos[n].y + kLabelY);
    }
}

void DestroyMemberButtons() {
    DestroyCommandButtons();
    for (Sprite*& value : gMenuWidgets.memberValues) DestroySprite(&value);
}

void ShowAltCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels, int selected) {
    ShowAltRow(keys, layout, Style(Pointers(labels)), selected, kLabelX, kLabelY, false);
}

void ShowAltCommandButtonsSel(const char* keys, const MenuLayout* layout, MenuLabelRows rows, int selected, int dx,
                              int dy) {
    RowStyle style = Style(Rows(rows));
    OffsetAllButBack(&style, dx, dy);
    ShowAltRow(keys, layout, style, selected, dx, dy, true);
}

void ShowAltCommandButtonsGrey(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabelRows rows,
                               int selected) {
    RowStyle style = Style(Rows(rows));
    style.grey = greyKeys;
    ShowAltRow(keys, layout, style, selected, kLabelX, kLabelY, false);
}

void ShowAltCommandButtonsPtr(const char* keys, const char* greyKeys, const MenuLayout* layout, MenuLabels labels,
                              int selected) {
    RowStyle style = Style(Pointers(labels));
    style.grey = greyKeys;
    ShowAltRow(keys, layout, style, selected, kLabelX, kLabelY, false);
}

void ShowAltCommandButtonsOnBoards(const char* keys, const MenuLayout* layout, MenuLabels labels, int selected) {
    RowStyle style = Style(Pointers(labels));
    style.boards = true;
    ShowAltRow(keys, layout, style, selected, kLabelX, kLabelY, false);
}

void RelabelAltCommandButtons(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    if (!layout) return;
    const MenuLabelSource source = Pointers(labels);
    for (int n = 0; n < kMenuSlotCount; ++n) {
        Sprite* sprite = gMenuWidgets.altButtons[n];
        // Only the label and board are rewritten; pictures stay as they are, and slots that are
        // not allowed are left untouched rather than cleared.
        if (!sprite || !Allowed(keys, n)) continue;
        sprite->SetDepth(kMenuButtonDepth);
        ShowMenuLabel(sprite, 0, source.At(n), layout->pos[n].x + kLabelX, layout->pos[n].y + kLabelY);
        SetLabelBoard(sprite, gMenuWidgets.altButtonBoards, layout->pos[n], kLabelX, 0, source.At(n));
    }
}

void ShowCommandButton(int n, const MenuLayout* layout, MenuLabels labels) {
    if (!ValidSlot(n)) return;
    DrawSingle(gMenuWidgets.altButtons, n, layout, Pointers(labels).At(n), ButtonCell(n, PICTURE_HINTS_IF_KEYS), 0,
               kLabelX, kLabelY);
}

void HideCommandButton(int n) {
    if (!ValidSlot(n) || !gMenuWidgets.altButtons[n]) return;
    ClearButton(gMenuWidgets.altButtons[n], false);
}

void HideAltCommandButtonsUnder(const Sprite* window, const MenuLayout* layout, MenuLabels labels) {
    if (!window || !layout) return;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    window->GetPosition(&wx, &wy);
    window->GetPictureSize(&ww, &wh);
    // A window with no picture size hides nothing.
    if (ww <= 0 || wh <= 0) return;
    const MenuLabelSource source = Pointers(labels);
    const FontStyle* font = FontStyleAt(0);
    for (int n = 0; n < kMenuSlotCount; ++n) {
        if (!gMenuWidgets.altButtons[n]) continue;
        const MenuPos pos = layout->pos[n];
        // The button from its cap to the end of its label's board.
        const int right = pos.x + kLabelX + (font ? font->points : 0) * static_cast<int>(source.At(n).size()) +
                          kBoardMargin;
        // Bottom takes the taller of the board (26) and the key cap (28), so it is pos.y+28.
        const int bottom = pos.y + std::max(kBoardBottom, kCapHeight);
        // This is a rectangle overlap test. A window at (100,200) of size 300x100 and a button at
        // (50,250) with a 5-byte label in 12-point text (right = 50+46+60+4 = 160, bottom 278)
        // overlap, so that button is hidden.
        if (pos.x < wx + ww && right > wx && pos.y < wy + wh && bottom > wy) HideCommandButton(n);
    }
}

void DestroyAltCommandButtons() {
    DestroySet(gMenuWidgets.altButtons);
    DestroySprite(&gMenuWidgets.altMarker);
}

void CreateButtonArray(Sprite*** out, const char* keys, const MenuLayout* layout, MenuLabels labels) {
    if (!out) return;
    RowStyle style = Style(Pointers(labels));
    style.font = 8;
    style.depth = style.depth9 = kMenuModalDepth;
    *out = new Sprite*[kMenuSlotCount]();
    BuildRow(*out, keys, layout, style);
}

void CreateButtonArrayEx(Sprite*** out, const char* keys, const MenuLayout* layout, MenuLabels labels, int depth,
                         int dx, int dy) {
    if (!out) return;
    RowStyle style = Style(Pointers(labels));
    // Unlike OffsetAllButBack, this loop moves the label of slot 9 as well.
    for (int n = 0; n < kMenuSlotCount; ++n) {
        style.labelX[n] = dx;
        style.labelY[n] = dy;
    }
    style.depth = depth;
    style.depth9 = kMenuModalDepth;
    *out = new Sprite*[kMenuSlotCount]();
    BuildRow(*out, keys, layout, style);
}

void DestroyButtonArray(Sprite*** array) {
    // Both the null handle and an array already freed return here, so a second destroy does
    // nothing.
    if (!array || !*array) return;
    DestroySet(*array);
    delete[] *array;
    *array = nullptr;
}
