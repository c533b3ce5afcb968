/*
 * Shows a one-line prompt window built from a row of sprite pieces, an animated next cursor,
 * blocking confirmation waits and caption boxes. The prompt's pieces and text live in
 * gMenuWidgets.prompt and the cursor's sprite and offset index in gMenuWidgets.nextCursor.
 * gPromptKind records who owns the cursor: OpenPromptWindow and ShowNextCursor set it, and
 * ClosePromptWindow and HideNextCursor reset it to none. WaitForConfirm shows the cursor, polls
 * input once per frame until confirmation or the frame limit, then hides the cursor again.
 */
#include "ui/prompt_window.h"

#include "platform/report.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "ui/menu_choice.h"
#include "ui/menu_keys.h"
#include "ui/menu_widgets.h"
#include "ui/mouse_pointer.h"

int gPromptKind = PROMPT_NONE;

namespace {

constexpr int kPieceLeft = 2956;
constexpr int kPieceMiddle = 2957;
constexpr int kPieceRight = 2958;
constexpr int kPieceWidth = 30;
constexpr int kPromptX = 24;
constexpr int kPromptYLow = 616;
constexpr int kPromptYMiddle = 464;
constexpr int kPromptTextX = 75;
constexpr int kPromptDepth = 1000;

constexpr int kCursorCellKeys = 46190;
constexpr int kCursorCellMouse = 46198;
constexpr int kCursorFrames = 8;
constexpr int kCursorDelay = 8;
constexpr int kCursorLoop = 3;
constexpr int kCursorDepth = 1000;
// Next-cursor offsets from its anchor by offset index (the message window's
// size class; 0 also after the prompt window's last piece).
constexpr MenuPos kCursorOffsets[] = {{32, 7}, {154, 64}, {314, 64}, {458, 112}, {458, 112}, {586, 240}};
constexpr int kCursorOffsetCount = static_cast<int>(sizeof kCursorOffsets / sizeof kCursorOffsets[0]);

constexpr int kCaptionDepth = 4000;

// About one piece per two full-width characters, plus the two ends and two.
int PieceCount(size_t length) { return static_cast<int>((length / 2 + 1) / 2) + 4; }

// Where the cursor of that kind goes; false when there is nothing to stand by.
bool CursorPosition(int kind, int offsetIndex, Sprite* anchor, int* x, int* y) {
    if (kind == PROMPT_WINDOW) {
        const auto& pieces = gMenuWidgets.prompt.pieces;
        // A piece whose sprite could not be created stays null in the vector, so the last piece
        // may be missing even when the window is open.
        if (pieces.empty() || !pieces.back()) return false;
        pieces.back()->GetPosition(x, y);
        *x += kCursorOffsets[0].x;
        *y += kCursorOffsets[0].y;
        return true;
    }
    if (kind == PROMPT_MESSAGE) {
        Sprite** frame = gMenuWidgets.nextCursor.messageFrame;
        // The message window's frame is only a fallback, used when the caller gives no anchor.
        if (!anchor && frame) anchor = *frame;
        if (!anchor || offsetIndex < 0 || offsetIndex >= kCursorOffsetCount) return false;
        anchor->GetPosition(x, y);
        *x += kCursorOffsets[offsetIndex].x;
        *y += kCursorOffsets[offsetIndex].y;
        return true;
    }
    return false;
}

// The waits yield frame by frame; outside a task a yield returns at once,
// so a wait there would spin forever with the frame never ending. Such a
// call is a programming error: it is said and nothing waits.
bool RefusedOutsideTask(const char* wait) {
    if (IsInsideTask()) return false;
    ReportOnce(std::string(wait) + " called outside a task; it cannot wait there and returns at once");
    return true;
}

// Step 4 of the waits: confirmation, or the frame limit when there is one.
void WaitLoop(int frames, int anyKey) {
    for (int passes = 0;; ++passes) {
        // Zero or negative frames means no limit; with a limit of N the confirm input is checked
        // at most N times, once per frame.
        if (frames > 0 && passes >= frames) break;
        if (IsConfirmInput(anyKey)) break;
        WaitFrames(1);
    }
}

void ShowCaption(Sprite** handle, int x, int y, const char* text, int cell, int width) {
    if (!handle) return;
    // Any caption already in the handle is destroyed first, so calling again replaces the box
    // rather than stacking a second one.
    DestroySprite(handle);
    if (!CreateSprite(handle)) return;
    (*handle)->Place(cell, x, y, kCaptionDepth);
    const std::string wrapped = WrapTextString(text ? text : "", width);
    // An empty text leaves the bare box sprite on screen with nothing printed or logged.
    if (wrapped.empty()) return;
    (*handle)->PrintText(0, wrapped.c_str(), static_cast<int>(wrapped.size()), x + 16, y + 16);
    LogShownText("caption", wrapped);
}

}  // namespace

void OpenPromptWindow(const char* text, int kind, int textX) {
    // Only one window exists: a second open would leave the first one's
    // pieces on the screen for good.
    ClosePromptWindow();
    PromptWindowState& prompt = gMenuWidgets.prompt;
    gPromptKind = PROMPT_WINDOW;
    prompt.text = text ? text : "";
    prompt.open = true;
    prompt.kind = static_cast<uint8_t>(kind);
    const int y = prompt.kind == kPromptLow ? kPromptYLow : kPromptYMiddle;
    // A 10-byte text gives (10 / 2 + 1) / 2 + 4 = 7 pieces: the left end, five middles and the
    // right end.
    const int count = PieceCount(prompt.text.size());
    prompt.pieces.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        Sprite*& piece = prompt.pieces[static_cast<size_t>(i)];
        if (!CreateSprite(&piece)) continue;
        const int cell = i == 0 ? kPieceLeft : i == count - 1 ? kPieceRight : kPieceMiddle;
        piece->Place(cell, kPromptX + kPieceWidth * i, y, kPromptDepth);
    }
    // The text is drawn through the last piece's sprite at screen coordinates; if that sprite
    // failed to be created, the text is neither shown nor logged.
    Sprite* last = prompt.pieces.back();
    if (last && !prompt.text.empty()) {
        last->PrintText(0, prompt.text.c_str(), static_cast<int>(prompt.text.size()),
                        textX != 0 ? textX : kPromptTextX, y + 6);
        LogShownText("prompt", prompt.text);
    }
}

void ClosePromptWindow() {
    PromptWindowState& prompt = gMenuWidgets.prompt;
    for (Sprite*& piece : prompt.pieces) DestroySprite(&piece);
    prompt.pieces.clear();
    prompt.text.clear();
    prompt.open = false;
    prompt.kind = 0;
    gPromptKind = PROMPT_NONE;
}

// This tests the pieces rather than the open flag; after an open the vector always holds at least
// four entries, even if every sprite failed.
int IsPromptWindowOpen() { return gMenuWidgets.prompt.pieces.empty() ? 0 : 1; }

const char* GetPromptWindowText(int* kindOut) {
    const PromptWindowState& prompt = gMenuWidgets.prompt;
    // The kind is written even when the window is closed, and it reads 0 after ClosePromptWindow.
    if (kindOut) *kindOut = prompt.kind;
    return prompt.open ? prompt.text.c_str() : nullptr;
}

void ShowPromptAndWait(const char* text) {
    if (RefusedOutsideTask("ShowPromptAndWait")) return;
    ClosePromptWindow();
    OpenPromptWindow(text, 0, 0);
    // A frame count of 0 shows the cursor after the last piece and waits with no limit; offset
    // index 0 keeps the stored one.
    WaitForConfirm(0, PROMPT_WINDOW, 0, nullptr);
    ClosePromptWindow();
}

void ShowNextCursor(int kind, int offsetIndex, Sprite* anchor) {
    NextCursorState& cursor = gMenuWidgets.nextCursor;
    // The cursor sprite is reused across calls; only its cell is refreshed each time, to match the
    // current input mode (keys or mouse).
    if (!cursor.sprite && !CreateSprite(&cursor.sprite)) return;
    cursor.sprite->SetCell(AreMenuKeysEnabled() ? kCursorCellKeys : kCursorCellMouse);
    if (kind != 0)
        gPromptKind = kind;
    else
        kind = gPromptKind;
    if (offsetIndex != 0)
        cursor.offsetIndex = offsetIndex;
    else
        offsetIndex = cursor.offsetIndex;
    // With no kind given and none stored, the sprite now exists but is left unplaced.
    if (kind == PROMPT_NONE) return;
    int x = 0, y = 0;
    if (!CursorPosition(kind, offsetIndex, anchor, &x, &y)) return;
    cursor.sprite->SetPosition(x, y);
    cursor.sprite->SetDepth(kCursorDepth);
    cursor.sprite->Animate(kCursorFrames, kCursorDelay, kCursorLoop, 0, -1);
}

void HideNextCursor() {
    NextCursorState& cursor = gMenuWidgets.nextCursor;
    DestroySprite(&cursor.sprite);
    cursor.offsetIndex = 0;
    gPromptKind = PROMPT_NONE;
}

void WaitForConfirm(int frames, int kind, int offsetIndex, Sprite* anchor) {
    if (RefusedOutsideTask("WaitForConfirm")) return;
    WaitFrames(1);
    // The cursor appears only for an unlimited wait; a timed wait shows none.
    if (frames == 0) ShowNextCursor(kind, offsetIndex, anchor);
    SetPointerWaitClick();
    WaitLoop(frames, 0);
    SetPointerNormal();
    // This also runs after a timed wait that showed no cursor, so it always clears gPromptKind and
    // the stored offset index.
    HideNextCursor();
}

void WaitForAnyKey(int frames) {
    if (RefusedOutsideTask("WaitForAnyKey")) return;
    WaitFrames(1);
    SetPointerWaitClick();
    // Passing 1 makes any menu key count as confirmation, not only the confirm input.
    WaitLoop(frames, 1);
    SetPointerNormal();
}

void ShowCaptionBox(Sprite** handle, int x, int y, const char* text) { ShowCaption(handle, x, y, text, 1, 40); }

void ShowCaptionBoxWide(Sprite** handle, int x, int y, const char* text) { ShowCaption(handle, x, y, text, 0, 58); }
