/*
 * Edits a name of up to 18 bytes of two-byte Shift-JIS characters. NameLine holds the bytes and a
 * cursor counted in characters. EnterNameText drives it each frame: committed input method text is
 * inserted, editing keys apply only while nothing is being composed, and the text and cursor
 * sprites are redrawn only when they change. Down moves to the confirm button and closes the input
 * method, and Enter there copies the line out.
 */
#include "meta/name_entry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "meta/title_common.h"
#include "platform/ime.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/menu_hover.h"

namespace {

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

const char kFullWidthSpace[] = "　";
const char kCursorMark[] = "＿";
const char kOkLabel[] = "[ 決定 ]";

constexpr int kCharWidth = 15;        // the cursor steps a full-width character at a time
constexpr int kCursorDy = 4;
constexpr int kButtonDy = 40;         // "[ 決定 ]" below the line
constexpr int kTextDepth = 4900;

}  // namespace

// The odd-length check comes first, so text[i + 1] is always in range. A single bad pair rejects
// the whole text; nothing is partly accepted.
bool ValidateFullWidthText(std::string_view text) {
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2)
        if (!IsLeadByte(static_cast<uint8_t>(text[i])) || !IsTrailByte(static_cast<uint8_t>(text[i + 1])))
            return false;
    return true;
}

// room is the bytes left, and n is cut to an even count. With length 14 and a 6-byte text, room is
// 4 and n is 4, so two characters go in and the third is dropped. A full line still returns 1 with
// n = 0. The tail moves right before the copy, and the NUL fits because text holds 19 bytes.
int NameLine::Insert(std::string_view cp932) {
    if (!ValidateFullWidthText(cp932)) return 0;
    const size_t room = static_cast<size_t>(kNameMaxBytes - length);
    const size_t n = std::min(cp932.size(), room) & ~size_t{1};
    const int at = 2 * cursor;
    std::memmove(text + at + n, text + at, static_cast<size_t>(length - at));
    std::memcpy(text + at, cp932.data(), n);
    length += static_cast<int>(n);
    text[length] = '\0';
    cursor += static_cast<int>(n / 2);
    return 1;
}

void NameLine::Left() {
    if (cursor > 0) --cursor;
}

void NameLine::Right() {
    if (cursor < length / 2) ++cursor;
}

// Steps left, then deletes, so the character before the cursor goes; nothing happens at the start.
void NameLine::Backspace() {
    if (cursor == 0) return;
    --cursor;
    Delete();
}

// Removes the character under the cursor by pulling the tail two bytes left; nothing happens at
// the end of the line.
void NameLine::Delete() {
    const int at = 2 * cursor;
    if (at >= length) return;
    std::memmove(text + at, text + at + 2, static_cast<size_t>(length - at - 2));
    length -= 2;
    text[length] = '\0';
}

// The space goes through Insert, so it is dropped when the line is full.
void NameLine::Space() { Insert(kFullWidthSpace); }

// strnlen caps the initial text at 18 bytes, and invalid initial text leaves the line empty.
// Sprites that fail to be created are skipped at every use.
int EnterNameText(char* buffer, int x, int y, int /*captionKind*/, const char* initial) {
    NameLine line;
    if (initial) line.Insert(std::string_view(initial, strnlen(initial, kNameMaxBytes)));
    Sprite* textSprite = nullptr;
    Sprite* cursorSprite = nullptr;
    Sprite* button = nullptr;
    CreateSprite(&textSprite);
    CreateSprite(&cursorSprite);
    CreateSprite(&button);
    if (button) {
        button->PrintText(0, kOkLabel, static_cast<int>(sizeof kOkLabel - 1), x, y + kButtonDy);
        button->SetDepth(kTextDepth);
    }
    // Valid line text is never odd in length, so "-" forces the first draw.
    std::string shown = "-";  // differs from any line at the first frame
    bool onButton = false;
    int drawnCursor = -1;
    // true against the false onButton forces the first cursor draw.
    bool drawnOnButton = true;
    RequestImeOpen();
    for (;;) {
        WaitFrames(1);
        bool composing = false;
        if (!onButton) {
            // A committed text is taken once: the empty text queued after it
            // cancels it in the input method.
            SetImeReadKind(IME_READ_RESULT);
            const int n = GetImeTextLength();
            if (n > 0) {
                std::string result(static_cast<size_t>(n), '\0');
                ReadImeText(result.data(), n);
                QueueImeText("", 0);
                line.Insert(result);
            }
            SetImeReadKind(IME_READ_COMPOSITION);
            // While a composition is open, the keys below are left alone, so keys the input method
            // uses do not also edit the line.
            composing = GetImeTextLength() > 0;
        }
        const int key = TakeTitleKey();
        if (onButton) {
            if (key == TITLE_KEY_UP) {
                onButton = false;
                RequestImeOpen();
            } else if (key == TITLE_KEY_ENTER) {
                break;
            }
        } else if (!composing) {
            switch (key) {
            case TITLE_KEY_LEFT: line.Left(); break;
            case TITLE_KEY_RIGHT: line.Right(); break;
            case TITLE_KEY_BACKSPACE: line.Backspace(); break;
            case TITLE_KEY_DELETE: line.Delete(); break;
            case TITLE_KEY_SPACE: line.Space(); break;
            case TITLE_KEY_DOWN:
                // Down is taken only with some text, so an empty name cannot be confirmed.
                if (line.length > 0) {
                    onButton = true;
                    RequestImeClose();
                }
                break;
            default: break;
            }
        }
        if (shown != std::string(line.text, static_cast<size_t>(line.length))) {
            shown.assign(line.text, static_cast<size_t>(line.length));
            if (textSprite) {
                if (shown.empty()) {
                    textSprite->ClearText();
                } else {
                    textSprite->PrintText(0, shown.data(), static_cast<int>(shown.size()), x, y);
                    textSprite->SetDepth(kTextDepth);
                    LogShownText("name", shown);
                }
            }
        }
        if (cursorSprite && (drawnCursor != line.cursor || drawnOnButton != onButton)) {
            drawnCursor = line.cursor;
            drawnOnButton = onButton;
            if (onButton) {
                // On the button the cursor mark stands one character width left of the button
                // label.
                cursorSprite->PrintText(0, kCursorMark, 2, x - kCharWidth, y + kButtonDy + kCursorDy);
            } else {
                cursorSprite->PrintText(0, kCursorMark, 2, x + kCharWidth * line.cursor, y + kCursorDy);
            }
            cursorSprite->SetDepth(kTextDepth);
        }
    }
    RequestImeClose();
    ClearImeReadKind();
    // length + 1 bytes copies the NUL as well, at most 19 bytes. The function always returns 1.
    std::memcpy(buffer, line.text, static_cast<size_t>(line.length) + 1);
    DestroySprite(&textSprite);
    DestroySprite(&cursorSprite);
    DestroySprite(&button);
    return 1;
}
