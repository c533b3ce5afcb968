// Stand-ins for the camp menu, the map screen and the facility visits,
// which the field hands over to. Each opens, shows its name in the message
// window, waits for a confirmation and returns the way the real screen
// will; the camp and facility screens replace them.
#pragma once

#include <cstdint>

#include "platform/codec.h"

// The request of a screen started over the field (zeroed by the parent).
struct ScreenRequest {
    LeI32 word0;
    LeI32 running;       // the parent sets 1; the screen's exit clears it
    LeI32 quitToTitle;
    LeI32 result;        // the field sets -1 before the camp
    LeI32 firstArgument;
    LeI32 secondArgument;
};
VM5_CHECK_RECORD(ScreenRequest, 24);

// The request of a facility visit through a town building's door.
struct FacilityRequest {
    uint8_t kindCode;
    uint8_t commandClass;
    uint8_t commandCode;
    LeI32 buildingSlot;
    LeI32 facilityBit;   // 1/2 inn, 4/8 store, 16 tavern, 32 magic, 64 temple, 128 castle, 256-1024 house
    LeI32 zero;
    LeI32 done;          // the visit's exit sets 1
};
VM5_CHECK_RECORD(FacilityRequest, 19);

// The sort-possessions screen a full bag opens before a find is kept.
struct SortItemsRequest {
    LeI32 giveUp;  // 1 when the player gave the sort up
    LeI32 one;     // always 1
    LeI32 state;   // the parent sets 1; 2 while the screen runs over the hidden field; 0 when done
};
VM5_CHECK_RECORD(SortItemsRequest, 12);

void StartCamp(ScreenRequest* request);
// Until the possessions screen exists nothing can be sorted: the player
// gives the sort up once the notice is confirmed, unless the bag has room
// by then.
void StartSortItemsScreen(SortItemsRequest* request);
void StartMapScreen(ScreenRequest* request);
void StartFacilityVisit(FacilityRequest* request);

// Shows a stand-in screen's name in the message window and waits until it
// was confirmed and the window closed. Only from a task.
void RunStandInScreen(const char* text);
