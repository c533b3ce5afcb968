// The input script of a headless run.
//
// One command per line, "<frame> <verb> [arguments]", '#' starts a comment.
// Frames count from 1; the commands of a frame take effect just before it
// runs. Verbs:
//   down KEY / up KEY   a key (or mouse button) goes down / comes up; both
//                       in one frame are still one press
//   press KEY           down at this frame, up at the next
//   mouse X Y           the mouse moves to (X, Y) in screen pixels
//   dblclick left|right a double click
//   wheel DELTA         a wheel turn (120 a notch, up positive)
//   activate | deactivate | minimize | close   window events
//   text TEXT           the input method commits TEXT (UTF-8, the rest of the line)
//   compose [TEXT]      the input method's composition becomes TEXT (empty: none)
// KEY is a name: Escape Enter Backspace Delete Space Up Down Left Right Home
// Shift LButton RButton MButton F1-F12 A-Z 0-9 Num0-Num9 NumPlus NumMinus
// Plus Minus, or a virtual-key number of two or more digits (27, 13, 96 ...).
// A single digit is that digit's key, not a virtual-key number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InputScriptCommand {
    uint32_t frame = 0;
    enum Kind { KEY_DOWN, KEY_UP, MOUSE, DOUBLE_CLICK, WHEEL, WINDOW_EVENT, TEXT_COMMIT, TEXT_COMPOSE } kind = KEY_DOWN;
    int a = 0;  // key, x, button (0 left, 1 right), delta, or event kind
    int b = 0;  // y; activate's minimised flag
    std::string text;  // committed or composed text
};

// The virtual-key number of a key name or number; -1 when unknown.
int ParseVirtualKey(const std::string& text);

// Parses a whole script. On an error returns false and says where in *error.
bool ParseInputScript(const std::string& text, std::vector<InputScriptCommand>* commands, std::string* error);
