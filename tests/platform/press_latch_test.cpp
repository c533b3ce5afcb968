#include "platform/press_latch.h"

#include <gtest/gtest.h>

#include "platform/input_manager.h"
#include "platform/platform.h"

namespace {

// A source whose buttons are all up whenever sampled, as after a tap whose
// press and release both came before the sample.
class TappedSource final : public InputSource {
public:
    explicit TappedSource(PressLatch* latch) : latch_(latch) {}
    bool IsVirtualKeyDown(int key) override { return latch_->Read(key, false); }
    void GetMousePosition(int* x, int* y) override { *x = *y = 0; }

private:
    PressLatch* latch_;
};

// A press that came and went between two samples reads as held once, and
// then as pressed (a click), exactly once.
TEST(PressLatch, ATapBetweenTwoSamplesIsOneClick) {
    PressLatch latch;
    TappedSource source(&latch);
    InputManager input(&source);
    input.AddKey(1);
    input.AddKey(13);
    PublishInputManager(&input);
    PollInput();
    EXPECT_FALSE(IsKeyDown(1));
    latch.OnPress(1);
    PollInput();
    EXPECT_TRUE(IsKeyDown(1));
    EXPECT_FALSE(IsKeyDown(13)) << "only the key that was pressed";
    PollInput();
    EXPECT_TRUE(IsKeyPressed(1));
    PollInput();
    EXPECT_FALSE(IsKeyPressed(1));
    EXPECT_FALSE(IsKeyDown(1));
    // A key still down reads down whether or not it was latched.
    EXPECT_TRUE(latch.Read(13, true));
    PublishInputManager(nullptr);
}

}  // namespace
