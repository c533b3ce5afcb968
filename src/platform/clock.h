// The game's millisecond clock: the published platform clock.
#pragma once

#include <cstdint>

class Clock;

void PublishClock(Clock* clock);
// Milliseconds of the published clock (0 while none is published). Wraps at
// 2^32: compare times by unsigned difference.
uint32_t NowMs();
// Sleeps on the published clock (a virtual clock just moves on).
void SleepMs(uint32_t ms);
