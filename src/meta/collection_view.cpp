/*
 * Owns the sprites of the command buttons, page arrows, counters and list rows, and turns one
 * frame of mouse, wheel and key input into a CollectionAction. The screen calls ShowPage after
 * CollectionList::Fill, then each frame Poll and DrawRows. Poll updates hoveredRow_ and the
 * buttons' lit pictures, and DrawRows reads that hover. Row sprites cache their cell and text
 * style in rowCell_ and rowStyle_, so they are redrawn only on a change. Arrows are hidden by
 * placing them at a negative y.
 */
#include "meta/collection_view.h"

#include <cstdio>
#include <cstring>

#include "meta/title_common.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/sound_effects.h"

namespace {

constexpr int kDepth = 5000;
// The mouse buttons are read as keys 1 and 2 through the same key queries as the keyboard.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
// Labels stand 38 pixels right of their button and 6 down (text positions
// are screen positions).
constexpr int kLabelDx = 38;
constexpr int kLabelDy = 6;
// A button's hit box: from its corner to 8 pixels a label byte and 54 more.
constexpr int kHitPadding = 54;
// Rows that show nothing are parked here, above the screen.
constexpr int kOffScreenY = -100;

constexpr int kRowCell = 2898;
constexpr int kRowHoverCell = 2920;
constexpr int kRowSelectedCell = 2909;
constexpr int kRowX = 34;
// Example: row 0 is at y 26, row 18 at 32*18+26 = 602.
constexpr int RowTop(int row) { return 32 * row + 26; }

constexpr int kArrowY = 666;
constexpr int kPreviousX = 138, kNextX = 186;
constexpr int kPreviousCell = 2931, kPreviousLit = 2933;
constexpr int kNextCell = 2932, kNextLit = 2934;
// Each arrow's hit box is 28 pixels square from its corner at y 666.
constexpr int kArrowSize = 28;

// Page keys: the arrow keys, the keypad's and the main keyboard's minus
// and plus.
constexpr int kPreviousPageKeys[] = {38, 109, 189};
constexpr int kNextPageKeys[] = {40, 107, 187};

const CollectionButton kCommonButtons[3] = {
    {2907, 2929, 34, 634, {104, 56}},  // 上: keypad 8, 8
    {2901, 2923, 34, 666, {98, 75, 50}},  // 下: keypad 2, K, 2
    {2908, 2930, 34, 698, {105, 57}},  // 戻る: keypad 9, 9
};

// Zero entries are skipped, so a button with fewer than three keys pads its list with 0.
bool AnyPressed(const int* keys, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (keys[i] != 0 && IsKeyPressed(keys[i])) return true;
    return false;
}

bool AnyDown(const int* keys, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (keys[i] != 0 && IsKeyDown(keys[i])) return true;
    return false;
}

// The pointer counts only in mouse input mode. While keys rule, PointerOver is false everywhere,
// so nothing hovers or is clicked by position.
bool PointerShown() { return gTitle.inputMode == TITLE_INPUT_MOUSE; }

}  // namespace

CollectionView::CollectionView(std::vector<CollectionButton> extra, const char* logSource) : logSource_(logSource) {
    for (const CollectionButton& desc : kCommonButtons) buttons_.push_back({desc, "", nullptr, false});
    for (const CollectionButton& desc : extra) buttons_.push_back({desc, "", nullptr, false});
    // A sprite that cannot be created stays nullptr, and every later use checks for that.
    for (Button& button : buttons_)
        if (CreateSprite(&button.sprite)) button.sprite->Place(button.desc.cell, button.desc.x, button.desc.y, kDepth);
    SetLabel(0, "上");
    SetLabel(1, "下");
    SetLabel(2, "戻る");
    // The arrows start at -666, off-screen, until ShowPage decides whether they show.
    if (CreateSprite(&previousArrow_)) previousArrow_->Place(kPreviousCell, kPreviousX, -kArrowY, kDepth);
    if (CreateSprite(&nextArrow_)) nextArrow_->Place(kNextCell, kNextX, -kArrowY, kDepth);
    for (Sprite*& counter : counters_)
        if (CreateSprite(&counter)) counter->SetDepth(kDepth);
    for (int row = 0; row < kCollectionRows; ++row) {
        if (CreateSprite(&rows_[row])) rows_[row]->Place(kRowCell, kRowX, kOffScreenY, kDepth);
        rowCell_[row] = kRowCell;
        rowStyle_[row] = -1;
    }
}

CollectionView::~CollectionView() {
    for (Button& button : buttons_) DestroySprite(&button.sprite);
    DestroySprite(&previousArrow_);
    DestroySprite(&nextArrow_);
    for (Sprite*& counter : counters_) DestroySprite(&counter);
    for (Sprite*& row : rows_) DestroySprite(&row);
}

void CollectionView::SetLabel(int index, const std::string& label) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    Button& button = buttons_[static_cast<size_t>(index)];
    // The reprint is skipped only when the sprite exists and the label is unchanged. Without a
    // sprite, the label is still stored and logged.
    if (button.sprite && button.label == label) return;
    button.label = label;
    if (button.sprite)
        button.sprite->PrintText(button.lit ? 1 : 0, label.data(), static_cast<int>(label.size()),
                                 button.desc.x + kLabelDx, button.desc.y + kLabelDy);
    LogShownText(logSource_, label);
}

void CollectionView::SetCounters(int shown, int listed) {
    char text[16];
    // %3d right-aligns to three characters; 7 becomes "  7".
    std::snprintf(text, sizeof text, "%3d", shown);
    if (counters_[0]) counters_[0]->PrintText(0, text, static_cast<int>(std::strlen(text)), 136, 640);
    if (counters_[1]) counters_[1]->PrintText(0, "/", 1, 172, 640);
    std::snprintf(text, sizeof text, "%3d", listed);
    if (counters_[2]) counters_[2]->PrintText(0, text, static_cast<int>(std::strlen(text)), 192, 640);
    char line[48];
    std::snprintf(line, sizeof line, "%3d / %3d", shown, listed);
    LogShownText(logSource_, line);
}

void CollectionView::ShowPage(const CollectionList& list, const std::vector<std::string>& names) {
    hoveredRow_ = -1;
    for (int row = 0; row < kCollectionRows; ++row) {
        Sprite* sprite = rows_[row];
        // Names are taken by row, not by record: the caller passes one per row of the current
        // page.
        rowNames_[row] = list.RowShown(row) && row < static_cast<int>(names.size()) ? names[static_cast<size_t>(row)] : "";
        // -1 matches no real style, so the next DrawRow reprints the new name even when the style
        // is unchanged.
        rowStyle_[row] = -1;
        if (!sprite) continue;
        if (!list.RowShown(row)) {
            sprite->SetPosition(kRowX, kOffScreenY);
            sprite->ClearText();
            continue;
        }
        sprite->SetPosition(kRowX, RowTop(row));
        DrawRow(row, kRowCell, kRowStylePlain);
        LogShownText(logSource_, rowNames_[row]);
    }
    onFirstPage_ = list.Page() == 0;
    // The >= makes an empty list (LastPage 0) both first and last, so both arrows hide.
    onLastPage_ = list.Page() >= list.LastPage();
    if (previousArrow_) previousArrow_->SetPosition(kPreviousX, onFirstPage_ ? -kArrowY : kArrowY);
    if (nextArrow_) nextArrow_->SetPosition(kNextX, onLastPage_ ? -kArrowY : kArrowY);
}

void CollectionView::DrawRow(int row, int cell, int style) {
    Sprite* sprite = rows_[row];
    if (!sprite) return;
    // The cell and text are only touched when they differ from the cached ones, so DrawRows can
    // run every frame without reprinting.
    if (cell != rowCell_[row]) {
        sprite->SetCell(cell);
        rowCell_[row] = cell;
    }
    if (style != rowStyle_[row]) {
        const std::string& name = rowNames_[row];
        sprite->PrintText(style, name.data(), static_cast<int>(name.size()), kRowX + kLabelDx, RowTop(row) + kLabelDy);
        rowStyle_[row] = style;
    }
}

void CollectionView::DrawRows(const CollectionList& list, const std::function<int(int row)>& style) {
    for (int row = 0; row < kCollectionRows; ++row) {
        if (!list.RowShown(row)) continue;
        // The selection takes precedence over the hover, and the hover over the caller's style.
        if (row == list.Selected())
            DrawRow(row, kRowSelectedCell, kRowStyleSelected);
        else if (row == hoveredRow_)
            DrawRow(row, kRowHoverCell, kRowStyleHover);
        else
            DrawRow(row, kRowCell, style(row));
    }
}

bool CollectionView::PointerOver(int x, int y, int right, int bottom) const {
    const int mx = GetMouseX(), my = GetMouseY();
    return PointerShown() && mx >= x && mx < right && my >= y && my < bottom;
}

// This is an absolute right edge: 8 pixels per name byte plus 72. Example: a 10-byte name gives a
// hit box from x 34 up to 152.
int CollectionView::RowRight(int row) const { return 8 * static_cast<int>(rowNames_[row].size()) + 72; }

CollectionAction CollectionView::Poll(const CollectionList& list, int* row, int* button) {
    *row = -1;
    *button = -1;
    // Both buttons are read once, so the same click serves every check below.
    const bool left = IsKeyPressed(kLeftButton), right = IsKeyPressed(kRightButton);
    // This returns before any hover or button picture is updated.
    if (!PointerShown() && (left || right)) {
        // The first click after the keys only brings the pointer back.
        SetTitleInputMode(TITLE_INPUT_MOUSE);
        return COLLECTION_NONE;
    }
    // Any held page key or button key switches to key mode, which hides the pointer for the checks
    // that follow.
    bool keyHeld = AnyDown(kPreviousPageKeys, 3) || AnyDown(kNextPageKeys, 3);
    for (const Button& b : buttons_) keyHeld = keyHeld || AnyDown(b.desc.keys, 3);
    if (keyHeld) SetTitleInputMode(TITLE_INPUT_KEYS);

    // Hover pictures of the buttons and arrows, and the row under the pointer.
    int clicked = -1;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        Button& b = buttons_[i];
        // Example: a 4-byte label gives a hit width of 8*4+54 = 86 pixels from the button's x.
        const int width = 8 * static_cast<int>(b.label.size()) + kHitPadding;
        const bool over = PointerOver(b.desc.x, b.desc.y, b.desc.x + width, b.desc.y + kButtonHeight);
        // Holding one of the button's keys lights it as well, so keyboard use shows which button
        // will act.
        const bool lit = over || AnyDown(b.desc.keys, 3);
        // A click on a button is recorded before the key loop, so it takes precedence over any key
        // pressed in the same frame.
        if (over && left) clicked = static_cast<int>(i);
        if (lit != b.lit && b.sprite) {
            b.sprite->SetCell(lit ? b.desc.hoverCell : b.desc.cell);
            b.sprite->PrintText(lit ? 1 : 0, b.label.data(), static_cast<int>(b.label.size()), b.desc.x + kLabelDx,
                                b.desc.y + kLabelDy);
        }
        b.lit = lit;
    }
    // An arrow that ShowPage hid can neither light nor be clicked.
    const bool overPrevious =
        !onFirstPage_ && PointerOver(kPreviousX, kArrowY, kPreviousX + kArrowSize, kArrowY + kArrowSize);
    const bool overNext = !onLastPage_ && PointerOver(kNextX, kArrowY, kNextX + kArrowSize, kArrowY + kArrowSize);
    if (previousArrow_) previousArrow_->SetCell(overPrevious ? kPreviousLit : kPreviousCell);
    if (nextArrow_) nextArrow_->SetCell(overNext ? kNextLit : kNextCell);
    hoveredRow_ = -1;
    // The hover is recomputed every frame from the pointer and kept for DrawRows.
    for (int r = 0; r < kCollectionRows; ++r)
        if (list.RowShown(r) && PointerOver(kRowX, RowTop(r), RowRight(r), RowTop(r) + kButtonHeight)) hoveredRow_ = r;

    CollectionAction action = COLLECTION_NONE;
    // Key presses are consulted only when no button was clicked, and the first button in order
    // whose key was pressed wins.
    for (size_t i = 0; i < buttons_.size() && clicked < 0; ++i)
        if (AnyPressed(buttons_[i].desc.keys, 3)) clicked = static_cast<int>(i);
    // The priority is: buttons, then the previous page, the next page, a row click, and last a
    // right click.
    if (clicked == 0) action = COLLECTION_UP;
    else if (clicked == 1) action = COLLECTION_DOWN;
    else if (clicked == 2) action = COLLECTION_BACK;
    else if (clicked >= 3) {
        action = COLLECTION_BUTTON;
        *button = clicked - 3;
    } else if (AnyPressed(kPreviousPageKeys, 3) || IsWheelUp() || (left && overPrevious)) {
        action = COLLECTION_PREVIOUS_PAGE;
    } else if (AnyPressed(kNextPageKeys, 3) || IsWheelDown() || (left && overNext)) {
        action = COLLECTION_NEXT_PAGE;
    } else if (left && hoveredRow_ >= 0) {
        action = COLLECTION_ROW;
        *row = hoveredRow_;
    } else if (right && PointerShown()) {
        // This returns before the sound at the end, unlike every other action.
        return COLLECTION_BACK;  // silently
    }
    // `*button + 3` maps back to the index in buttons_. A quiet extra button leaves the sound to
    // the screen.
    const bool quiet = action == COLLECTION_BUTTON && buttons_[static_cast<size_t>(*button + 3)].desc.quiet;
    if (action != COLLECTION_NONE && !quiet) PlaySe72();
    return action;
}
