// Full-width name entry through the input method: the player's name at the
// title, and renaming in the journey record.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr int kNameMaxBytes = 18;  // 9 full-width characters

// 1 when the text is of even length and every two-byte code is a full-width
// Shift-JIS character (a lead byte 0x81-0x9F or 0xE0-0xFC followed by a
// trail byte 0x40-0x7E or 0x80-0xFC). Empty text passes.
bool ValidateFullWidthText(std::string_view text);

// What one frame of name entry does with its line, apart from the screen:
// a committed text, and the editing keys. Kept apart so that its rules can
// be tried without a screen.
struct NameLine {
    char text[kNameMaxBytes + 1] = {};
    int length = 0;  // bytes, always even
    int cursor = 0;  // characters, 0 .. length / 2

    // Inserts an accepted composition at the cursor, cut to the room left
    // (whole characters); a rejected one changes nothing. 1 when accepted.
    int Insert(std::string_view cp932);
    void Left();
    void Right();
    void Backspace();
    void Delete();
    void Space();
};

// The name-entry line at (x, y): at most 9 full-width characters, edited
// with the input method (committed text), Left, Right, Backspace, Delete and
// Space; Down (with some text) moves to the "[ 決定 ]" button below it and Up
// back; Enter on the button copies the text, NUL-ended, into `buffer` (at
// least 19 bytes) and returns 1. Only from a task. captionKind is kept for
// the callers' sake; initial is the text to start from.
int EnterNameText(char* buffer, int x, int y, int captionKind, const char* initial);
