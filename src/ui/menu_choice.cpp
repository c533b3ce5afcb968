#include "ui/menu_choice.h"

#include "platform/input_manager.h"
#include "ui/menu_hover.h"
#include "ui/menu_widgets.h"
#include "ui/sound_effects.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

bool Allowed(const char* keys, char key) { return IsMenuKeyAllowed(keys, key); }

// The key a code needs: the digit of a slot, '+' or '-' for the pages.
bool CodeAllowed(const char* keys, int code) {
    if (code >= 0 && code < kMenuSlotCount) return Allowed(keys, kMenuKeyTable[code]);
    if (code == MENU_PAGE_NEXT) return Allowed(keys, '+');
    if (code == MENU_PAGE_PREV) return Allowed(keys, '-');
    return false;
}

int KeyChoice(const char* keys) {
    int choice = MENU_NONE;
    for (int n = 0; n < kMenuSlotCount; ++n)
        if (Allowed(keys, kMenuKeyTable[n]) && IsMenuKeyReleased(n)) choice = n;
    if (Allowed(keys, '+') && (IsMenuKeyReleased(MENU_KEY_PAGE_NEXT) || IsMenuKeyReleased(MENU_KEY_DOWN)))
        choice = MENU_PAGE_NEXT;
    if (Allowed(keys, '-') && (IsMenuKeyReleased(MENU_KEY_PAGE_PREV) || IsMenuKeyReleased(MENU_KEY_UP)))
        choice = MENU_PAGE_PREV;
    return choice;
}

}  // namespace

MenuSlotCode DecodeMenuChoice(const char* keys, int hovered, int allowDoubleClick, int noKeys) {
    int choice = MENU_NONE;
    const bool keysOn = AreMenuKeysEnabled();
    if (noKeys == 0 && keysOn && (GetInputMode() == INPUT_KEYS_MOUSE || hovered == MENU_NONE))
        choice = KeyChoice(keys);
    // A released key overrides any mouse choice of the same frame.
    if (choice == MENU_NONE) {
        if (keysOn && GetInputMode() == INPUT_KEYS) return MENU_NONE;
        // The wheel turns pages while the pointer is on an arrow; the page it
        // turns to must be one the menu allows.
        if (hovered == MENU_PAGE_NEXT || hovered == MENU_PAGE_PREV) {
            if (IsWheelDown() && Allowed(keys, '+'))
                choice = MENU_PAGE_NEXT;
            else if (IsWheelUp() && Allowed(keys, '-'))
                choice = MENU_PAGE_PREV;
        }
        if (IsKeyPressed(kRightButton)) {
            // Back, at once and silently; without a back key the right click
            // chooses nothing and no left click is looked at.
            if (Allowed(keys, '9')) return MENU_SLOT_9;
        } else if (IsKeyPressed(kLeftButton) && hovered != MENU_NONE) {
            if (CodeAllowed(keys, hovered)) choice = hovered;
            if (allowDoubleClick && WasLeftDoubleClick() && hovered >= 1 && hovered <= 8 &&
                CodeAllowed(keys, hovered))
                choice = MENU_DOUBLE_CLICK + hovered;
        }
    }
    if (choice >= 0 && choice <= MENU_PAGE_PREV) PlaySe72();
    return static_cast<MenuSlotCode>(choice);
}

bool IsConfirmInput(int anyKey) {
    const InputMode mode = GetInputMode();
    if (mode == INPUT_KEYS || mode == INPUT_KEYS_MOUSE) {
        if (IsMenuKeyReleased(MENU_KEY_ENTER)) return true;
        if (anyKey) {
            for (int code = 0; code < kMenuKeyCodeCount; ++code)
                if (IsMenuKeyReleased(code)) return true;
        }
        if (mode == INPUT_KEYS) return false;
    }
    return IsKeyPressed(kLeftButton);
}

MenuSlotCode PickOtherPartyMember(const char* keys, int excluded) {
    const MenuSlotCode hover = PollPartyPanelChoice(keys);
    const MenuSlotCode choice = DecodeMenuChoice(keys, hover, 0, 0);
    return choice == excluded ? MENU_NONE : choice;
}
