// Two screens other parts of the game open when they need them: organising
// the possessions when the bag is too full for the next item, and taking a
// member out of the party. Each has a request record of its own.
#pragma once

#include <cstdint>

#include "platform/codec.h"

// The organise screen's request ("所持品整理"): the caller sets state 1 and
// waits while it is 1; the screen sets 2 once the player agreed to organise
// (it then runs over the hidden field), and its exit sets 0. giveUp is 1
// when the player answered "いいえ".
struct SortItemsRequest {
    LeI32 giveUp;
    LeI32 one;    // the prompt's line: 1 the lower one, else the upper
    LeI32 state;
};
VM5_CHECK_RECORD(SortItemsRequest, 12);

// Tells that the bag is full and asks whether to organise; then runs the
// possessions screen's item lists (arms, scrolls, tools) until the player
// goes back. The caller asks again while the bag stays full.
void StartSortItemsScreen(SortItemsRequest* request);

// The dismissal's states.
enum DismissState : int32_t {
    DISMISS_DONE = 0,  // done or cancelled
    DISMISS_CHOOSE = 1,
    DISMISS_CONFIRM = 2,
    DISMISS_CARRY_OUT = 3,
    DISMISS_REFUSED = 4,  // finished after a refusal
};

struct DismissRequest {
    int32_t* state;          // DismissState, written by the screen
    int32_t* rosterOut;      // the confirmed member's roster index
    int32_t* slotOut;        // its party slot; -1 when none was chosen
    int32_t layout;          // the member's answer's window; 0 also puts the party bar back to its stats
    int32_t mode;            // 1: a refusal goes back to choosing (making room for a recruit)
    const char* refusal; // said on a refusal instead of the random texts; null for those
};

// Runs the dismissal with the request; no exit work.
void StartDismissScreen(DismissRequest* request);

// What a member answers when asked to leave: 0 refuses (its affinity toward
// the hero is 170 or more), 1 leaves paid its reward, 2 takes equipment
// from the bag instead (the party's gold is short and something fits), 3
// leaves with nothing.
enum DismissOutcomeCode : int { DISMISS_REFUSES = 0, DISMISS_PAID = 1, DISMISS_TAKES_EQUIPMENT = 2, DISMISS_NOTHING = 3 };
int DismissOutcome(int partySlot);
// The member of the party slot leaves with that outcome (1-3): everything it
// carries to the bag, the reward paid or the best arms taken with a further
// loss of affinity, out of the party, the others' affinity moved by their
// relation to it, a new home town, its reward 0.
void DismissMember(int partySlot, int outcome);
