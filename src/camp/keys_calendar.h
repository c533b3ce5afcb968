// The party's dungeon keys and the calendar: the keys list of the
// possessions screen, the keys screen the camp opens after the key crystal,
// the key hint the field shows afterwards, and the calendar of three years.
#pragma once

#include "camp/sub_screen.h"

// 3 a lock ahead and keys held, 2 a lock and no keys, 1 keys and no lock,
// 0 neither.
int KeysScreenKind();
// The keys screen: the result code is the chosen key id, a lock id + 1000,
// or -1.
void StartKeysScreen(ScreenRequest* request);
// The possessions screen's keys list ("鍵"): the held keys, view only;
// back to its menu (state and step 0).
void RunKeysList();
// The key hint after the camp: the user (itemArg, a party slot) says what
// is known of the chosen id (resultCode: a key, a lock id + 1000, or -1).
void StartKeyHint(ScreenRequest* request);
// The calendar, run inside the camp's task until the player goes back.
void CalendarScreen();
