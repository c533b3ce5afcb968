/*
 * Forwards time calls to the published Clock; without one, NowMs gives 0 and SleepMs returns.
 */
#include "platform/clock.h"

#include "platform/platform.h"

namespace {
Clock* gClock = nullptr;
}

void PublishClock(Clock* clock) { gClock = clock; }

uint32_t NowMs() { return gClock ? gClock->NowMs() : 0; }

void SleepMs(uint32_t ms) {
    if (gClock) gClock->SleepMs(ms);
}
