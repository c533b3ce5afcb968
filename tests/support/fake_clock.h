// A clock the test moves by hand (sleeping moves it too), published in place
// of the platform's with PublishClock.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t start = 0) : now(start) {}
    uint32_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    uint32_t now;
};
