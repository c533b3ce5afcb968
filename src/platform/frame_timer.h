// Frame pacing at a fixed rate with a fractional period.
//
// The period is kept in 16.16 fixed point (1,092,266 for 60 frames per second,
// 16.666 ms) and accumulated, so frame budgets run 16, 17, 16, 17, 17, 16 ...
// ms and average the exact rate. A frame that overran its budget is followed
// by the next at once; frames are never skipped or doubled to catch up.
#pragma once

#include <cstdint>

class FrameTimer {
public:
    void Init(uint32_t fps);
    // 1 while the next frame is not yet due; when it answers 0 the frame
    // starts now.
    int ShouldWait();
    void EndFrame();

    uint32_t FramesPerSecond() const { return fps_; }
    uint32_t Period() const { return period_; }
    uint32_t FrameCount() const { return frameCount_; }
    // The budget of the last ended frame and the wait still owed after it.
    uint32_t LastBudget() const { return accumulator_ >> 16; }
    uint32_t Wait() const { return wait_; }
    uint32_t LastFrameTime() const { return frameTime_; }

private:
    uint32_t fps_ = 0;
    uint32_t period_ = 0;       // 16.16 ms
    uint32_t accumulator_ = 0;  // 16.16 ms
    uint32_t wait_ = 0;         // ms still to pass after the end of the last frame
    uint32_t frameStart_ = 0;
    uint32_t frameTime_ = 0;
    uint32_t frameCount_ = 0;
    uint32_t frameEnd_ = 0;
};
