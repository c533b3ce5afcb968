#include "ui/menu_keys.h"

#include <cstring>

#include "gamedata/game_record.h"
#include "platform/input_manager.h"

namespace {

// Virtual keys behind each MenuKeyCode (0: none): the keypad key, its
// stand-in of the letter keypad (M J K L U I O and the main-row 7 8 9), and
// the main-row digit the buttons' key caps show.
constexpr int kMenuKeyVirtualKeys[kMenuKeyCodeCount][3] = {
    {96, 77, 48},   // 0: keypad 0, M, main-row 0
    {97, 74, 49},   // 1: keypad 1, J, 1
    {98, 75, 50},   // 2: keypad 2, K, 2
    {99, 76, 51},   // 3: keypad 3, L, 3
    {100, 85, 52},  // 4: keypad 4, U, 4
    {101, 73, 53},  // 5: keypad 5, I, 5
    {102, 79, 54},  // 6: keypad 6, O, 6
    {103, 55, 0},   // 7: keypad 7, main-row 7
    {104, 56, 0},   // 8: keypad 8, main-row 8
    {105, 57, 0},   // 9: keypad 9, main-row 9
    {13, 0, 0},     // Enter
    {40, 0, 0},     // Down
    {38, 0, 0},     // Up
    {37, 0, 0},     // Left
    {39, 0, 0},     // Right
    {8, 0, 0},      // Backspace
    {46, 0, 0},     // Delete
    {32, 0, 0},     // Space
    {107, 187, 0},  // keypad +, =/+
    {109, 189, 0},  // keypad -, -/_
};

constexpr int kLeftButton = 1;

// Sized for the largest key set: twelve keys and the terminator.
char gFilteredKeys[kMenuKeySetSize];

char KeyOfDigit(int n) { return static_cast<char>('0' + n); }

}  // namespace

int AddMenuKey(char* keys, int n, int capacity) {
    if (!keys || capacity <= 0) return 1;
    const char key = KeyOfDigit(n);
    int end = 0;
    while (end < capacity && keys[end] != '\0') {
        if (keys[end] == key) return 0;
        ++end;
    }
    // The key goes in only when its terminator fits behind it.
    if (end + 1 < capacity) {
        keys[end] = key;
        keys[end + 1] = '\0';
    }
    return 1;
}

signed char RemoveMenuKey(char* keys, int n, int capacity) {
    if (!keys || capacity <= 0) return 0;
    const char key = KeyOfDigit(n);
    int at = -1;
    for (int i = 0; i < capacity && keys[i] != '\0'; ++i) {
        if (keys[i] == key) {
            at = i;
            break;
        }
    }
    if (at < 0) return 0;
    // Shift the rest left; a 0xFF byte ends the set like a terminator.
    int i = at;
    for (; i + 1 < capacity; ++i) {
        const char next = keys[i + 1];
        if (static_cast<uint8_t>(next) == 0xFF) {
            keys[i] = '\0';
            break;
        }
        keys[i] = next;
        if (next == '\0') break;
    }
    keys[capacity - 1] = '\0';
    return static_cast<signed char>(at);
}

char* FilterMenuKeys(const char* keys, const char* other, int mode) {
    std::memset(gFilteredKeys, 0, sizeof gFilteredKeys);
    if (!keys || (mode != '=' && mode != '!')) return gFilteredKeys;
    int out = 0;
    for (const char* k = keys; *k != '\0' && out < kMenuKeySetMax; ++k) {
        const bool inOther = IsMenuKeyAllowed(other, *k);
        if (inOther == (mode == '=')) gFilteredKeys[out++] = *k;
    }
    return gFilteredKeys;
}

bool IsMenuKeyAllowed(const char* keys, char key) {
    if (!keys || key == '\0') return false;
    return std::strchr(keys, key) != nullptr;
}

bool IsMenuKeyReleased(int code) {
    if (code < 0 || code >= kMenuKeyCodeCount) return false;
    for (int vk : kMenuKeyVirtualKeys[code])
        if (vk != 0 && IsKeyPressed(vk)) return true;
    return false;
}

bool IsMenuKeyDown(int code) {
    if (code < 0 || code >= kMenuKeyCodeCount) return false;
    for (int vk : kMenuKeyVirtualKeys[code])
        if (vk != 0 && IsKeyDown(vk)) return true;
    return false;
}

bool IsMenuKeyHeld(int code) {
    if (code < 0 || code >= kMenuKeyCodeCount) return false;
    if (code >= MENU_KEY_LEFT && code <= MENU_KEY_SPACE) return false;
    if (code == MENU_KEY_ENTER && IsKeyDown(kLeftButton)) return true;
    return IsMenuKeyDown(code);
}

InputMode GetInputMode() { return static_cast<InputMode>(gGame.inputMode); }

bool AreMenuKeysEnabled() {
    const InputMode mode = GetInputMode();
    return mode == INPUT_KEYS || mode == INPUT_KEYS_MOUSE;
}
