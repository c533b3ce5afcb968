#include "platform/frame_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"
#include "support/fake_clock.h"

namespace {

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override { PublishClock(&clock_); }
    void TearDown() override { PublishClock(nullptr); }

    // Runs frames that each take `work` ms and returns the start times, as
    // the frame loop does: sleep a millisecond while the frame is not due.
    std::vector<uint32_t> RunFrames(int count, const std::vector<uint32_t>& work) {
        std::vector<uint32_t> starts;
        for (int i = 0; i < count; ++i) {
            int guard = 0;
            while (timer_.ShouldWait()) {
                clock_.SleepMs(1);
                if (++guard > 1000) ADD_FAILURE() << "frame never became due";
            }
            starts.push_back(clock_.now);
            clock_.now += work[static_cast<size_t>(i) % work.size()];
            timer_.EndFrame();
        }
        return starts;
    }

    FakeClock clock_;
    FrameTimer timer_;
};

TEST_F(FrameTimerTest, BudgetsFollowTheFractionalPeriod) {
    timer_.Init(60);
    EXPECT_EQ(timer_.Period(), 1092266u);
    std::vector<uint32_t> starts = RunFrames(10, {0});
    std::vector<uint32_t> gaps;
    for (size_t i = 1; i < starts.size(); ++i) gaps.push_back(starts[i] - starts[i - 1]);
    EXPECT_EQ(gaps, (std::vector<uint32_t>{16, 17, 16, 17, 17, 16, 17, 17, 16}));
    EXPECT_EQ(starts.front(), 0u);  // the first frame is due at once
    EXPECT_EQ(timer_.FrameCount(), 10u);
}

TEST_F(FrameTimerTest, OverrunFrameIsFollowedAtOnceWithoutCatchUp) {
    timer_.Init(60);
    // Frame 2 takes 40 ms; frame 3 starts the moment it ends, and frame 4
    // waits its full budget again: nothing is run twice to catch up.
    std::vector<uint32_t> starts = RunFrames(4, {5, 40, 5, 5});
    EXPECT_EQ(starts[1], 16u);
    EXPECT_EQ(starts[2], 56u);
    EXPECT_EQ(starts[3], 56u + 16u);
    EXPECT_EQ(timer_.LastFrameTime(), 5u);
}

TEST_F(FrameTimerTest, ClockWrapIsHarmless) {
    clock_.now = 0xFFFFFFF8u;
    timer_.Init(60);
    timer_.ShouldWait();
    timer_.EndFrame();
    std::vector<uint32_t> starts = RunFrames(2, {0});
    EXPECT_EQ(starts[0], 0xFFFFFFF8u + 16u);  // wrapped past zero
    EXPECT_EQ(starts[1] - starts[0], 17u);
}

}  // namespace
