// The keys of a menu: the allowed-key string every menu is built from, the
// codes a choice decodes to, the menu key codes behind the physical keys and
// the player's control option.
#pragma once

#include <cstdint>

// A MenuKeySet is a NUL-terminated string of the keys a menu allows, in a
// caller-owned buffer: '0'-'9' the slots, '+' next page, '-' previous page.
// Slot 9 is always back (or leave). Most menus keep it in 13 bytes, room
// for all twelve keys and the terminator.
inline constexpr int kMenuKeySetMax = 12;
inline constexpr int kMenuKeySetSize = kMenuKeySetMax + 1;
inline constexpr char kMenuKeyTable[] = "0123456789+-";

// AddMenuKey / RemoveMenuKey take the page keys as these digits: '0' + n
// gives '+' and '-' (the byte values 251 and 253 give the same).
inline constexpr int kMenuKeyDigitNext = -5;
inline constexpr int kMenuKeyDigitPrev = -3;

// What a menu poll or decode answers for one frame.
enum MenuSlotCode : uint8_t {
    MENU_SLOT_0 = 0,
    MENU_SLOT_1 = 1,
    MENU_SLOT_2 = 2,
    MENU_SLOT_3 = 3,
    MENU_SLOT_4 = 4,
    MENU_SLOT_5 = 5,
    MENU_SLOT_6 = 6,
    MENU_SLOT_7 = 7,
    MENU_SLOT_8 = 8,
    MENU_SLOT_9 = 9,
    MENU_PAGE_NEXT = 18,
    MENU_PAGE_PREV = 19,
    MENU_DOUBLE_CLICK = 64,  // + n for a double-clicked slot n of 1-8
    MENU_NONE = 255,
};

// The keys a menu reads, each standing for one or two physical keys.
enum MenuKeyCode : int {
    MENU_KEY_0 = 0,  // keypad 0-9; M J K L U I O 7 8 9 form a keypad on the main keys; the main-row digits
    MENU_KEY_9 = 9,
    MENU_KEY_ENTER = 10,
    MENU_KEY_DOWN = 11,
    MENU_KEY_UP = 12,
    MENU_KEY_LEFT = 13,
    MENU_KEY_RIGHT = 14,
    MENU_KEY_BACKSPACE = 15,
    MENU_KEY_DELETE = 16,
    MENU_KEY_SPACE = 17,
    MENU_KEY_PAGE_NEXT = 18,  // keypad + or the =/+ key
    MENU_KEY_PAGE_PREV = 19,  // keypad - or the -/_ key
};
inline constexpr int kMenuKeyCodeCount = 20;

// The control option of the game record.
enum InputMode : uint8_t {
    INPUT_MOUSE = 0,
    INPUT_KEYS = 1,
    INPUT_KEYS_MOUSE = 2,
};

// Appends '0' + n at the first NUL when a key and its terminator still fit
// in `capacity` bytes. 0 when the key is present already, else 1 (also when
// the set is full and nothing was added).
int AddMenuKey(char* keys, int n, int capacity);
// Removes the first '0' + n, closing the gap, and answers the position it
// stood at; 0 when absent, and 0 too for a key at position 0 (which is
// removed all the same).
signed char RemoveMenuKey(char* keys, int n, int capacity);
// The keys of `keys`, in order, that are in `other` (mode '=') or not in it
// (mode '!'), in a shared buffer valid until the next call.
char* FilterMenuKeys(const char* keys, const char* other, int mode);
// Whether the set holds that key character (no set holds none).
bool IsMenuKeyAllowed(const char* keys, char key);

// Released this frame (IsKeyPressed) for every code 0-19.
bool IsMenuKeyReleased(int code);
// Whether any key behind the code is down (IsKeyDown), for every code 0-19.
bool IsMenuKeyDown(int code);
// Held (IsKeyDown) for codes 0-12, 18 and 19; Enter held counts the left
// button too. Always false for 13-17 and codes above 19.
bool IsMenuKeyHeld(int code);

InputMode GetInputMode();
// Keys are read (and buttons carry key hints) in INPUT_KEYS and INPUT_KEYS_MOUSE.
bool AreMenuKeysEnabled();
