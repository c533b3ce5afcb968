/*
 * Holds the title's shared state and runs its menus one frame at a time. PollTitleMenu first reads
 * held slot keys for the hover, and uses the mouse's hit boxes only in mouse mode. It then reads
 * released keys or a click for the choice, switching gTitle.inputMode as keys or buttons are used.
 * RunTitleMenu draws the command row and polls it each frame until something is chosen.
 * TitleSprites owns every sprite it creates and destroys them together, and the notice and line
 * helpers show a text, wait for a confirm or a frame limit, then restore the pointer for the
 * current input mode.
 */
#include "meta/title_common.h"

#include "meta/scenes.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/command_buttons.h"
#include "ui/menu_hover.h"
#include "ui/mouse_pointer.h"
#include "ui/prompt_window.h"
#include "ui/sound_effects.h"

TitleState gTitle;

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kLabelX = 46;
constexpr int kLabelY = 6;
constexpr int kHoverLabelFont = 1;
// The default hit box of a button: from its corner to 8 pixels a label byte
// and 54 more across, one button high.
constexpr int kHitPadding = 54;

constexpr int kNoticeCell = 1;
constexpr int kNoticeX = 336;
constexpr int kNoticeY = 300;
constexpr int kNoticeFrames = 180;

// Only 0-9 may index kMenuKeyTable, so any other n is refused before the table is read.
bool Allowed(const char* keys, int n) { return n >= 0 && n <= 9 && IsMenuKeyAllowed(keys, kMenuKeyTable[n]); }

bool Inside(int mx, int my, int left, int top, int right, int bottom) {
    return mx >= left && mx < right && my >= top && my < bottom;
}

// Tests every allowed slot that has a layout position against the pointer. A later slot overwrites
// hovered, so where boxes overlap the highest-numbered one wins. The default right edge grows with
// the label: a 5-byte label at x=100 reaches 100 + 40 + 54 = 194.
int MouseHover(const TitleMenu& menu) {
    const int mx = GetMouseX();
    const int my = GetMouseY();
    const MenuLabelSource labels{menu.labels, nullptr};
    int hovered = MENU_NONE;
    for (int n = 0; n <= 9; ++n) {
        if (!Allowed(menu.keys, n) || !HasMenuPos(menu.layout, n)) continue;
        const MenuPos pos = menu.layout->pos[n];
        int right = pos.x + 8 * static_cast<int>(labels.At(n).size()) + kHitPadding;
        int bottom = pos.y + kButtonHeight;
        // Slots 1-8 take their far corner from rects when the menu has them; slots 0 and 9 keep
        // the label-width box.
        if (menu.rects && n >= 1 && n <= 8) {
            right = menu.rects->rect[n].right;
            bottom = menu.rects->rect[n].bottom;
        }
        if (Inside(mx, my, pos.x, pos.y, right, bottom)) hovered = n;
    }
    return hovered;
}

// Clears the hover when nothing is hovered or the slot has no position; otherwise draws the cursor
// and prints the label on the hover widget, offset by kLabelX and kLabelY from the button's
// corner.
void ShowHover(const TitleMenu& menu, int hovered) {
    if (hovered == MENU_NONE || !HasMenuPos(menu.layout, hovered)) {
        ClearMenuHover();
        return;
    }
    const bool keys = gTitle.inputMode == TITLE_INPUT_KEYS;
    ShowHoverCursor(hovered, menu.layout, keys ? 1 : 0, keys ? 0 : 1);
    const MenuPos pos = menu.layout->pos[hovered];
    SetTextOrClear(gMenuWidgets.hoverCursor, kHoverLabelFont, MenuLabelSource{menu.labels, nullptr}.At(hovered),
                   pos.x + kLabelX, pos.y + kLabelY);
}

}  // namespace

void SetTitleInputMode(int mode) {
    // Called every frame a key is held, so returning on an unchanged mode keeps the pointer from
    // being set again each frame.
    if (mode == gTitle.inputMode) return;
    gTitle.inputMode = mode;
    ShowTitlePointer();
}

void ShowTitlePointer() {
    if (gTitle.inputMode == TITLE_INPUT_MOUSE)
        SetPointerNormal();
    else
        HidePointer();
}

// The title's codes are the menus' codes 0-17, read through the same keys.
static_assert(int{TITLE_KEY_ENTER} == int{MENU_KEY_ENTER} && int{TITLE_KEY_SPACE} == int{MENU_KEY_SPACE} &&
              kTitleKeyCodeCount == MENU_KEY_SPACE + 1);
// Codes outside 0-17 answer false instead of reaching the menu key reader.
bool IsTitleKeyHeld(int code) { return code >= 0 && code < kTitleKeyCodeCount && IsMenuKeyDown(code); }

bool IsTitleKeyReleased(int code) { return code >= 0 && code < kTitleKeyCodeCount && IsMenuKeyReleased(code); }

// Scans upward, so when several keys are released in one frame the lowest code is taken and the
// others are dropped.
int TakeTitleKey() {
    for (int code = 0; code < kTitleKeyCodeCount; ++code)
        if (IsTitleKeyReleased(code)) return code;
    return -1;
}

int PollTitleMenu(const TitleMenu& menu, int* hoveredOut) {
    int hovered = MENU_NONE;
    // Held keys decide the hover first: with several held, the highest allowed slot wins, and any
    // held key switches to keys mode.
    for (int n = 0; n <= 9; ++n)
        if (Allowed(menu.keys, n) && IsTitleKeyHeld(n)) hovered = n;
    if (hovered != MENU_NONE)
        SetTitleInputMode(TITLE_INPUT_KEYS);
    else if (gTitle.inputMode == TITLE_INPUT_MOUSE)
        hovered = MouseHover(menu);
    ShowHover(menu, hovered);
    if (hoveredOut) *hoveredOut = hovered;

    int choice = MENU_NONE;
    // A released allowed key is the choice in either mode; the highest such slot wins.
    for (int n = 0; n <= 9; ++n)
        if (Allowed(menu.keys, n) && IsTitleKeyReleased(n)) choice = n;
    if (choice == MENU_NONE) {
        const bool left = IsKeyPressed(kLeftButton);
        const bool right = IsKeyPressed(kRightButton);
        // In keys mode a click only switches back to the mouse and chooses nothing, even over a
        // button.
        if (gTitle.inputMode == TITLE_INPUT_KEYS) {
            if (left || right) SetTitleInputMode(TITLE_INPUT_MOUSE);
            return MENU_NONE;
        }
        if (right) {
            // Back, at once and silently, where the menu has a back key.
            if (menu.rightClickBack && Allowed(menu.keys, 9)) return MENU_SLOT_9;
            return MENU_NONE;
        }
        // A left click chooses only when the pointer is over a slot; a click elsewhere leaves
        // MENU_NONE.
        if (left && hovered != MENU_NONE) choice = hovered;
    }
    // Reached only by key releases and left clicks; the right-click back returned earlier, which
    // is why it is silent.
    if (choice != MENU_NONE) PlaySe72();
    return choice;
}

int RunTitleMenu(const TitleMenu& menu) {
    ShowCommandButtons(menu.keys, menu.layout, menu.labels);
    int choice = MENU_NONE;
    while (choice == MENU_NONE) {
        WaitFrames(1);
        choice = PollTitleMenu(menu);
    }
    // Hover and buttons go whatever was chosen, leaving the screen to the caller.
    ClearMenuHover();
    DestroyCommandButtons();
    return choice;
}

Sprite* TitleSprites::Picture(int cell, int x, int y, int depth) {
    Sprite* sprite = nullptr;
    // A failed creation returns null and stores nothing, so Clear only ever destroys real sprites.
    if (!CreateSprite(&sprite)) return nullptr;
    sprite->Place(cell, x, y, depth);
    sprites_.push_back(sprite);
    return sprite;
}

Sprite* TitleSprites::Text(std::string_view text, int x, int y, int depth, int font) {
    Sprite* sprite = nullptr;
    // An empty text makes no sprite and is not logged; the caller gets null for it as for a failed
    // creation.
    if (text.empty() || !CreateSprite(&sprite)) return nullptr;
    sprite->PrintText(font, text.data(), static_cast<int>(text.size()), x, y);
    sprite->SetDepth(depth);
    sprites_.push_back(sprite);
    LogShownText("title", text);
    return sprite;
}

Sprite* TitleSprites::CentredText(std::string_view text, int y, int depth) {
    // CentredTextX works on bytes: a 20-byte text starts at 8 * (64 - 10) = 432.
    return Text(text, CentredTextX(text.size()), y, depth);
}

void TitleSprites::Clear() {
    // The vector is emptied after the sprites are destroyed, so a second Clear, such as the
    // destructor's, finds nothing.
    for (Sprite*& sprite : sprites_) DestroySprite(&sprite);
    sprites_.clear();
}

void TitleNoticePanel::Show(const char* text) {
    // A caption box: the panel picture with the text wrapped inside, logged.
    ShowCaptionBox(&panel_, kNoticeX, kNoticeY, text);
    (void)kNoticeCell;
}

void TitleNoticePanel::Close() { DestroySprite(&panel_); }

void ShowTitleNotice(const char* text) {
    TitleNoticePanel panel;
    panel.Show(text);
    // The panel closes and the pointer is restored whether the wait ended by confirm or by the
    // 180-frame limit.
    WaitForConfirm(kNoticeFrames, PROMPT_NONE, 0, nullptr);
    panel.Close();
    ShowTitlePointer();
}

void ShowTitleLine(const char* text) {
    constexpr int kLineFrames = 600;
    OpenPromptWindow(text, 0, 0);
    WaitForConfirm(kLineFrames, PROMPT_NONE, 0, nullptr);
    ClosePromptWindow();
    ShowTitlePointer();
}

void RunTitleTask(void (*entry)(void*), void* argument, int* runningFlag) {
    *runningFlag = 1;
    if (!SpawnTask(entry, argument, ClearRunFlag, runningFlag)) {
        *runningFlag = 0;
        return;
    }
    while (*runningFlag != 0) WaitFrames(1);
}
