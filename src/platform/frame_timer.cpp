/*
 * Paces frames at a fixed rate: ShouldWait answers 1 until the last frame's owed wait has passed,
 * and EndFrame measures the frame and sets the next wait.
 */
#include "platform/frame_timer.h"

#include "platform/clock.h"

void FrameTimer::Init(uint32_t fps) {
    *this = FrameTimer();
    fps_ = fps ? fps : 60;
    period_ = 65536000u / fps_;
}

int FrameTimer::ShouldWait() {
    uint32_t now = NowMs();
    if (now - frameEnd_ < wait_) return 1;
    frameStart_ = now;
    return 0;
}

void FrameTimer::EndFrame() {
    ++frameCount_;
    uint32_t now = NowMs();
    frameEnd_ = now;
    frameTime_ = now - frameStart_;
    // Only the fraction is carried, so at 60 fps budgets run 1092266 >> 16 = 16, then (43690 +
    // 1092266) >> 16 = 17.
    accumulator_ = (accumulator_ & 0xFFFFu) + period_;
    uint32_t budget = accumulator_ >> 16;
    wait_ = frameTime_ < budget ? budget - frameTime_ : 0;
}
