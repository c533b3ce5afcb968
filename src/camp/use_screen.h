// The use screen ("使う"): spells, scrolls and tools used outside battle.
// Magic or tools, then the party's stock in the bag or one member's own
// slots, then the item, the user and, for an item of one target, the member
// it acts on. The screen closes as soon as a use leaves an event, a leave
// request or an item code for the camp.
#pragma once

#include <cstdint>

#include "camp/sub_screen.h"

// The member whose own slots are listed (party slot + 1).
extern int32_t gUseMember;

void StartUseScreen(ScreenRequest* request);
