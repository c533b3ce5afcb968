// The choice of a menu in one frame: the released key, click, double click
// or wheel turn, decoded against the hover of the same frame; and the
// confirm input the prompt and message windows wait for.
#pragma once

#include "ui/menu_keys.h"

// This frame's choice for the hover answered by the poll: a slot 0-9,
// MENU_PAGE_NEXT / MENU_PAGE_PREV, MENU_DOUBLE_CLICK + n (allowDoubleClick,
// slots 1-8), 9 on a right click while '9' is allowed, MENU_NONE for none.
// A choice of 0-19 plays the choice sound; a double click plays nothing.
// noKeys 1 ignores the keyboard.
MenuSlotCode DecodeMenuChoice(const char* keys, int hovered, int allowDoubleClick, int noKeys);

// Whether the player confirmed this frame: Enter released (with anyKey any
// menu key) while keys are enabled, the left button released while the
// mouse is. A right click never confirms.
bool IsConfirmInput(int anyKey);

// A click on another member's party panel (tall bar): the member's slot
// 1-5, or MENU_NONE when nothing or the excluded slot was chosen.
MenuSlotCode PickOtherPartyMember(const char* keys, int excluded);
