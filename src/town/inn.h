// The inn: a night's stay (its price, haggling, the rest), the storage
// counter, the letter desk, the fortune teller of the second inn, and the
// members' grumbling when the party leaves.
#pragma once

#include <cstdint>

// The room for the party: (town level + 1) x members x 5, x 10 while the
// town's prices are raised.
uint32_t GetRoomPrice();
// Whether a haggle of that attempt (1 or 2) may be tried over the price.
int CanHaggle(uint32_t price, int attempt);
// 1 when a royal character (roster entry 4 or 5) travels with the party:
// every haggle then succeeds.
int RoyalInParty();
// The price after one successful haggle: (price / 4) x 3.
inline uint32_t HaggledPrice(uint32_t price) { return price / 4 * 3; }

// The night's rest: 40 steps of recovery, 320 time units (a month more in
// the fairy town), the letters, and 15 morale for members without a
// condition (up to 100).
void InnRest();

// The after-service flags the menu raises its triggers for.
struct InnVisitState {
    uint32_t haggledPrice = 0;
    int haggles = 0;
    int staySide = 0;
    int fortuneSide = 0;
    int stayEvent = 0;
    int fortuneEvent = 0;
};
extern InnVisitState gInnVisit;

// The most storage holds.
inline constexpr int kStorageLimit = 250;
