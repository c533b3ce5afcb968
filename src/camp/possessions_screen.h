// The possessions screen ("所持品"): the party's bag in three lists (arms,
// scrolls, tools) from which an item is equipped by a member, used or
// thrown away, and the lists of kept letters, keys and valuables. A use
// that leaves something for the camp (an event, a leave request, an item
// code) closes the screen at once.
#pragma once

#include <cstdint>

#include "camp/sub_screen.h"

// The selection (list index) the item list shows again when the player
// comes back from an action without completing it; -1 after an action or
// a new list. Shared with the use screen.
extern int32_t gItemListResume;
// The member who uses an item (party slot + 1).
extern int32_t gUseUser;

void StartPossessionsScreen(ScreenRequest* request);
// One of the bag's item lists (1 arms, 2 scrolls, 3 tools) with its actions,
// run inside the caller's task until the player goes back; state and step
// are 0 afterwards. The organise screen runs them so.
void RunBagItemList(int list);

// The count above a list: 0 the bag (of 99), 1 the stored items (of 250),
// 2 the kept letters (of 80).
void ShowListCount(int list);
void HideListCount();

// Throws the item out of the bag: 1 (and "捨てられないアイテムです！！")
// when its record forbids it, else 0.
int DiscardFromBag(int32_t item);
