#include "platform/input_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

class FakeInput : public InputSource {
public:
    bool IsVirtualKeyDown(int vk) override { return down.count(vk) > 0; }
    void GetMousePosition(int* x, int* y) override {
        *x = mx;
        *y = my;
    }
    void TakeKeyEdges(std::vector<KeyEdge>* out) override {
        out->insert(out->end(), edges.begin(), edges.end());
        edges.clear();
    }
    // A key goes down (and stays down) or comes up, as a window's events
    // would tell it before the next sample.
    void Down(int vk) {
        edges.push_back({vk, true});
        down.insert(vk);
    }
    void Up(int vk) {
        edges.push_back({vk, false});
        down.erase(vk);
    }
    void Tap(int vk) {
        Down(vk);
        Up(vk);
    }
    std::set<int> down;
    std::vector<KeyEdge> edges;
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

// What a frame listened for: every key read since the last sample, held or
// pressed, whether or not it was; the next sample starts afresh.
TEST_F(InputManagerTest, TheKeysReadSinceTheLastSampleAreAsked) {
    PollInput();
    EXPECT_FALSE(manager_.WasKeyAsked(13));
    IsKeyPressed(13);
    IsKeyDown(98);
    EXPECT_TRUE(manager_.WasKeyAsked(13));
    EXPECT_TRUE(manager_.WasKeyAsked(98));
    EXPECT_FALSE(manager_.WasKeyAsked(97));
    EXPECT_FALSE(manager_.WasKeyAsked(91)) << "not one of the game's keys";
    PollInput();
    EXPECT_FALSE(manager_.WasKeyAsked(13));
    EXPECT_FALSE(manager_.WasKeyAsked(98));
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

// What each of the keys 13 (Enter), 52 and 53 (main-row 4 and 5) and the
// left button read in each of the polls after the taps were queued:
// 'h' held, 'p' pressed (released this frame), '.' neither.
std::string Frames(FakeInput* source, int polls) {
    std::string out;
    for (int i = 0; i < polls; ++i) {
        PollInput();
        for (int vk : {13, 52, 53, 1}) out += IsKeyPressed(vk) ? 'p' : IsKeyDown(vk) ? 'h' : '.';
        if (i + 1 < polls) out += ' ';
    }
    (void)source;
    return out;
}

// Taps that come and go between two samples: each is held for one frame
// and pressed in the next, in the order they were typed, one release a
// frame; none is lost and none counts twice.
TEST_F(InputManagerTest, TapsBetweenTwoSamplesAreEachOnePressInTheirOrder) {
    const struct {
        const char* what;
        std::function<void(FakeInput*)> type;
        const char* frames;
    } cases[] = {
        {"one tap of Enter", [](FakeInput* s) { s->Tap(13); }, "h... p... .... ...."},
        {"a click", [](FakeInput* s) { s->Tap(1); }, "...h ...p .... ...."},
        {"two taps of one key", [](FakeInput* s) { s->Tap(52), s->Tap(52); }, ".h.. .p.. .h.. .p.."},
        {"4 then 5", [](FakeInput* s) { s->Tap(52), s->Tap(53); }, ".h.. .ph. ..p. ...."},
        {"5 then 4", [](FakeInput* s) { s->Tap(53), s->Tap(52); }, "..h. .hp. .p.. ...."},
        // Rolled over: 5 goes down before 4 comes up; both come up in one
        // frame's events, and are released one frame after the other.
        {"4 and 5 rolled over", [](FakeInput* s) { s->Down(52), s->Down(53), s->Up(52), s->Up(53); },
         ".hh. .ph. ..p. ...."},
    };
    for (const auto& c : cases) {
        PollInput();
        PollInput();  // everything up
        c.type(&source_);
        EXPECT_EQ(Frames(&source_, 4), c.frames) << c.what;
    }
}

// A key held across several samples: its down is one edge, and it stays
// held by its state until it comes up.
TEST_F(InputManagerTest, AHeldKeyStaysHeldUntilItsUpComes) {
    source_.Down(13);
    for (int i = 0; i < 5; ++i) {
        PollInput();
        EXPECT_TRUE(IsKeyDown(13)) << i;
    }
    source_.Up(13);
    PollInput();
    EXPECT_TRUE(IsKeyPressed(13));
    PollInput();
    EXPECT_FALSE(IsKeyPressed(13));
    EXPECT_FALSE(IsKeyDown(13));
}

// A reset drops the press under way, not a tap that begins after it, even
// one that has come and gone before the next sample.
TEST_F(InputManagerTest, ATapRightAfterAResetIsNotDropped) {
    PollInput();
    ResetAllKeys();
    source_.Tap(53);
    PollInput();
    EXPECT_TRUE(IsKeyDown(53));
    PollInput();
    EXPECT_TRUE(IsKeyPressed(53));
    // Held at the reset, then tapped again before the next sample: the
    // release under way is dropped, the new tap counts.
    source_.Down(52);
    PollInput();
    ResetAllKeys();
    source_.Up(52);
    source_.Tap(52);
    EXPECT_EQ(Frames(&source_, 3), ".... .h.. .p..");
}

// The reset a new screen makes over keys held on from the one before: a key
// that goes down before the next poll (a tap that came while the frame of
// the reset ran) reports no press either; a key first seen up is free, and
// its next tap counts.
TEST_F(InputManagerTest, AResetThroughTheNextPollDropsAKeyDownAtThatPoll) {
    PollInput();
    ResetAllKeysThroughNextPoll();
    source_.Tap(53);
    EXPECT_EQ(Frames(&source_, 3), "..h. .... ....");
    ResetAllKeysThroughNextPoll();
    PollInput();
    source_.Tap(53);
    EXPECT_EQ(Frames(&source_, 2), "..h. ..p.");
}

// A double click arrives with the release of its second click; when that
// release waits among the edges, the double click waits with it.
TEST_F(InputManagerTest, ADoubleClickComesWithItsRelease) {
    PollInput();
    source_.Tap(1);
    ClickMessageHook({PEVENT_LEFT_DOUBLE_CLICK, 0});
    PollInput();
    EXPECT_TRUE(IsKeyDown(1));
    EXPECT_FALSE(WasLeftDoubleClick());
    PollInput();
    EXPECT_TRUE(IsKeyPressed(1));
    EXPECT_TRUE(WasLeftDoubleClick());
    PollInput();
    EXPECT_FALSE(WasLeftDoubleClick());
}

// Edges of an inactive window never reach the game, and a flood of them is
// dropped for the keys' state.
TEST_F(InputManagerTest, EdgesWhileInactiveAndFloodsAreDropped) {
    PollInput();
    EnableInput(0);
    source_.Tap(13);
    PollInput();
    EnableInput(1);
    EXPECT_EQ(Frames(&source_, 2), ".... ....");
    for (size_t i = 0; i <= InputManager::kMaxPendingEdges; ++i) source_.Tap(52);
    source_.Down(53);
    EXPECT_EQ(Frames(&source_, 2), "..h. ..h.");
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
