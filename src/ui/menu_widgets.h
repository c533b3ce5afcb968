// What every menu is drawn from: the slot positions, the two label forms,
// the hit rectangles of list rows, the fixed picture cells, and the sprites
// the toolkit keeps between calls (gMenuWidgets).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Sprite;

inline constexpr int kMenuSlotCount = 10;
inline constexpr int kMenuLabelRowSize = 19;
inline constexpr int kPartyPanelCount = 5;

// Top-left corner of a slot's button; (-1, -1) is a slot without a position.
struct MenuPos {
    int x;
    int y;
    friend constexpr bool operator==(const MenuPos&, const MenuPos&) = default;
};

struct MenuLayout {
    MenuPos pos[kMenuSlotCount];

    // This layout with slot n at `at`: a button that stands apart from the
    // column the rest were built as.
    consteval MenuLayout With(int n, MenuPos at) const {
        if (n < 0 || n >= kMenuSlotCount) throw "MenuLayout::With: no such slot";
        MenuLayout layout = *this;
        layout.pos[n] = at;
        return layout;
    }
    friend constexpr bool operator==(const MenuLayout&, const MenuLayout&) = default;
};

// Where a column of buttons stands: the buttons' left edge, the first one's
// top, the distance down to the next, and the back button (slot 9). The
// defaults are the column at the right of the camp's and the towns' screens.
struct MenuColumnPlace {
    int x = 450;
    int firstY = 122;
    int step = 32;
    MenuPos back = {450, 410};
};

// A column of buttons: the slots named in `keys` ('0'-'8') one under another
// in the order named, from the top; slot 9, when named, at the back button's
// place. Every other slot has no position. A key that is not a digit or is
// named twice stops the build.
consteval MenuLayout MenuColumn(std::string_view keys, MenuColumnPlace place = {}) {
    MenuLayout layout{};
    for (MenuPos& pos : layout.pos) pos = {-1, -1};
    int row = 0;
    for (const char key : keys) {
        if (key < '0' || key > '9') throw "MenuColumn: the keys are slot digits";
        MenuPos& pos = layout.pos[key - '0'];
        if (!(pos == MenuPos{-1, -1})) throw "MenuColumn: a slot named twice";
        pos = key == '9' ? place.back : MenuPos{place.x, place.firstY + place.step * row++};
    }
    return layout;
}

// The two forms of the ten button labels: ten text pointers, or ten packed
// NUL-terminated rows of 19 bytes (char[10][19]).
using MenuLabels = const char* const*;
using MenuLabelRows = const char (*)[kMenuLabelRowSize];

// Far corners that replace the computed hit box of slots 1-8 (list rows).
struct MenuHitRect {
    int right;
    int bottom;
};

struct MenuHitRects {
    MenuHitRect rect[kMenuSlotCount];
};

// The page arrows' screen positions.
struct PageArrowPositions {
    MenuPos next;
    MenuPos prev;
};
inline constexpr PageArrowPositions kDefaultPageArrows = {{506, 378}, {466, 378}};
inline constexpr int kPageArrowSize = 28;

// Picture cells of the menu widgets.
inline constexpr int kCellButtonPlain = 2898;
inline constexpr int kCellButtonHint0 = 2899;     // + slot
inline constexpr int kCellSelectedPlain = 2909;   // selected-slot marker, plain list cursor
inline constexpr int kCellListCursorHint0 = 2910; // + slot
inline constexpr int kCellHoverPlain = 2920;
inline constexpr int kCellHoverHint0 = 2921;      // + slot; also the party key-hint cursor
inline constexpr int kCellArrowPrev = 2931;
inline constexpr int kCellArrowNext = 2932;
inline constexpr int kCellArrowPrevLit = 2933;
inline constexpr int kCellArrowNextLit = 2934;

inline constexpr int kMenuButtonDepth = 5000;
inline constexpr int kMenuModalDepth = 1000;
inline constexpr int kHoverCursorDepth = 999;
inline constexpr int kButtonHeight = 28;

// Party panels as hit targets (slots 1-5): the tall bar (panel type 1) and
// the normal bar (panel type 2).
enum PartyPanelType : int { PANEL_NONE = 0, PANEL_TALL = 1, PANEL_NORMAL = 2 };
inline constexpr int kPartyPanelWidth = 192;
inline constexpr int kPartyPanelHeight = 112;
inline constexpr int kPartyPanelYTall = 496;
inline constexpr int kPartyPanelYNormal = 648;
// Where the small key picture of party slot n (1-5) stands on the party bar.
inline constexpr int PartyKeyHintX(int n) { return 66 + 200 * (n - 1); }
inline constexpr int kPartyKeyHintY = 566;

struct PromptWindowState {
    std::vector<Sprite*> pieces;
    std::string text;
    bool open = false;
    uint8_t kind = 0;  // 1 low, any other value middle
};

struct NextCursorState {
    Sprite* sprite = nullptr;
    // The message window's size in use; the message window keeps it here.
    int offsetIndex = 0;
    // The message window points this at its frame handle while it is open:
    // the cursor of kind 2 stands relative to it when no anchor is given.
    Sprite** messageFrame = nullptr;
};

struct MenuWidgets {
    Sprite* buttons[kMenuSlotCount] = {};
    Sprite* altButtons[kMenuSlotCount] = {};
    Sprite* altMarker = nullptr;
    // The sets' rows stand on label boards (ShowCommandButtonsOnBoards).
    bool buttonBoards = false;
    bool altButtonBoards = false;
    Sprite* hoverCursor = nullptr;
    Sprite* listCursor = nullptr;
    Sprite* partyHintCursor = nullptr;
    Sprite* partyHints[kPartyPanelCount] = {};
    // The page arrows (drawn by the list pages) and the cells they show.
    Sprite* arrowPrev = nullptr;
    Sprite* arrowNext = nullptr;
    int arrowPrevCell = kCellArrowPrev;
    int arrowNextCell = kCellArrowNext;
    int arrowBlink = 0;
    Sprite* gridMarker = nullptr;
    Sprite* memberValues[kPartyPanelCount] = {};
    PromptWindowState prompt;
    NextCursorState nextCursor;
};

extern MenuWidgets gMenuWidgets;

// Label n of either form; empty for a missing table, a null pointer or a
// slot outside 0-9. A row never reads past its 19 bytes.
struct MenuLabelSource {
    MenuLabels pointers = nullptr;
    MenuLabelRows rows = nullptr;
    std::string_view At(int n) const;
};

// 2899 + n, the key-hint button of slot n (0 outside 0-9).
int GetSlotButtonImage(int n);
// 2921 + n, the key-hint hover cursor of slot n (0 outside 0-9).
int GetSlotHoverImage(int n);

// Draws a non-empty text as the sprite's text layer and answers 1; clears
// its text for an empty one and answers 0.
int SetTextOrClear(Sprite* sprite, int font, const char* text, int x, int y);
int SetTextOrClear(Sprite* sprite, int font, std::string_view text, int x, int y);

// A label of a menu row shown on a button: drawn like SetTextOrClear, and
// logged as shown ("menu") when the button did not carry it already.
void ShowMenuLabel(Sprite* sprite, int font, std::string_view label, int x, int y);

// Whether slot n has a position.
inline bool HasMenuPos(const MenuLayout* layout, int n) {
    return layout && n >= 0 && n < kMenuSlotCount && !(layout->pos[n].x == -1 && layout->pos[n].y == -1);
}
