#include "platform/input_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/platform.h"

namespace {

class FakeInput : public InputSource {
public:
    bool IsVirtualKeyDown(int vk) override { return down.count(vk) > 0; }
    void GetMousePosition(int* x, int* y) override {
        *x = mx;
        *y = my;
    }
    std::set<int> down;
    int mx = 0, my = 0;
};

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int key : kGameKeys) manager_.AddKey(key);
        PublishInputManager(&manager_);
    }
    void TearDown() override { PublishInputManager(nullptr); }

    FakeInput source_;
    InputManager manager_{&source_};
};

TEST_F(InputManagerTest, PressIsReportedOnceInTheFrameAfterRelease) {
    for (int frame = 0; frame < 10; ++frame) {
        source_.down = {13};
        PollInput();
        EXPECT_TRUE(IsKeyDown(13));
        EXPECT_FALSE(IsKeyPressed(13));
    }
    source_.down.clear();
    PollInput();
    EXPECT_TRUE(IsKeyPressed(13));
    EXPECT_FALSE(IsKeyDown(13));
    PollInput();
    EXPECT_FALSE(IsKeyPressed(13));
    // A key that is not one of the game's never reports.
    source_.down = {91};
    PollInput();
    source_.down.clear();
    PollInput();
    EXPECT_FALSE(IsKeyPressed(91));
    EXPECT_FALSE(IsKeyDown(91));
}

TEST_F(InputManagerTest, ResetDropsThePressUnderWay) {
    source_.down = {27};
    PollInput();
    ResetAllKeys();
    PollInput();  // still held: the reset waits for the release
    source_.down.clear();
    PollInput();
    EXPECT_FALSE(IsKeyPressed(27));
    source_.down = {27};
    PollInput();
    source_.down.clear();
    PollInput();
    EXPECT_TRUE(IsKeyPressed(27));
}

TEST_F(InputManagerTest, LastWheelAndDoubleClickOfAFrameWin) {
    WheelMessageHook({PEVENT_WHEEL, 120});
    WheelMessageHook({PEVENT_WHEEL, -120});
    ClickMessageHook({PEVENT_LEFT_DOUBLE_CLICK, 0});
    ClickMessageHook({PEVENT_RIGHT_DOUBLE_CLICK, 0});
    PollInput();
    EXPECT_TRUE(IsWheelDown());
    EXPECT_FALSE(IsWheelUp());
    EXPECT_FALSE(WasLeftDoubleClick());
    EXPECT_TRUE(WasRightDoubleClick());
    PollInput();  // flags last one frame
    EXPECT_FALSE(IsWheelDown());
    EXPECT_FALSE(WasRightDoubleClick());
}

TEST_F(InputManagerTest, DisabledInputFreezesKeysAndZeroesTheMouse) {
    source_.mx = 300;
    source_.my = 200;
    source_.down = {37};
    PollInput();
    EXPECT_EQ(GetMouseX(), 300);
    EnableInput(0);
    EXPECT_EQ(GetMouseX(), 0);
    EXPECT_EQ(GetMouseY(), 0);
    source_.down.clear();
    PollInput();
    EXPECT_TRUE(IsKeyDown(37));  // frozen as it was
    WheelMessageHook({PEVENT_WHEEL, 120});
    EnableInput(1);
    PollInput();
    EXPECT_TRUE(IsKeyPressed(37));
    EXPECT_FALSE(IsWheelUp());
    EXPECT_EQ(GetMouseX(), 300);
}

TEST_F(InputManagerTest, MouseSpeedLevelsAreRecorded) {
    const struct {
        int level;
        int recorded;
    } cases[] = {{0, 0}, {2, 2}, {6, 6}, {-2, -1}, {7, -1}};
    for (const auto& c : cases) {
        SetMouseSpeed(c.level);
        EXPECT_EQ(manager_.mouseSpeedLevel, c.recorded) << c.level;
    }
    SetMouseSpeed(4);
    RestoreMouseSpeed();
    EXPECT_EQ(manager_.mouseSpeedLevel, -1);
}

TEST(InputManagerUnpublished, AnswersNothing) {
    PublishInputManager(nullptr);
    PollInput();
    EXPECT_FALSE(IsKeyPressed(13));
    EXPECT_EQ(GetMouseX(), 0);
    EXPECT_FALSE(IsWheelUp());
}

}  // namespace
