// Stand-ins for the screens other work builds: the camp's tactics, settings
// and journey record, the kept letters and valuables lists of the
// possessions screen and the sort-possessions screen. Each screen opens, shows its name in the
// message window, waits for a confirmation and returns the way the real
// screen will.
#pragma once

#include <cstdint>

#include "camp/sub_screen.h"
#include "platform/codec.h"

// The sort-possessions screen a full bag opens before a find is kept.
struct SortItemsRequest {
    LeI32 giveUp;  // 1 when the player gave the sort up
    LeI32 one;     // always 1
    LeI32 state;   // the parent sets 1; 2 while the screen runs over the hidden field; 0 when done
};
VM5_CHECK_RECORD(SortItemsRequest, 12);

// The party-dismissal screen: the player picks a member to leave the party.
struct DismissRequest {
    int32_t* state;       // 1 choosing, 2 confirming, 3 carrying out, 0 finished, 4 finished after a refusal
    int32_t* rosterOut;   // the confirmed member's roster index
    int32_t* slotOut;     // its party slot; -1 when nothing was chosen
    int32_t layout;       // the layout of the member's answer; 0 also puts the party bar in its stats form
    int32_t mode;         // 1: a refusal sends the player back to choosing (making room)
    const char* refusal;  // what the member says should it refuse; null: a line of its own
};
// Until the dismissal screen exists nobody can be chosen: its name is
// shown, and the screen ends as if the player had cancelled.
void StartDismissScreen(DismissRequest* request);

// Until the sort screen exists nothing can be sorted: the player gives the
// sort up once the notice is confirmed, unless the bag has room by then.
void StartSortItemsScreen(SortItemsRequest* request);

// The camp menu's entries that other work builds.
void StartTacticsScreen(ScreenRequest* request);
void StartSettingsScreen(ScreenRequest* request);
void StartJourneyRecord(ScreenRequest* request);
// The possessions screen's kept letters and valuables lists (its states 4
// and 6): the name, a confirmation, and back to its menu (state 0).
void RunKeptLettersList();
void RunValuablesList();

// Shows a stand-in screen's name in the message window and waits until it
// was confirmed and the window closed. Only from a task.
void RunStandInScreen(const char* text);
