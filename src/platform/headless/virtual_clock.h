// The clock of a game played without a window: time moves only when the game
// sleeps, so a frame takes no time and the frame loop's one-millisecond waits
// carry the clock from frame to frame.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class VirtualClock : public Clock {
public:
    uint32_t NowMs() override { return now_; }
    void SleepMs(uint32_t ms) override { now_ += ms; }

private:
    uint32_t now_ = 0;
};
