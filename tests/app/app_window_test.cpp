/*
 * Tests the main window procedure and the window's lifetime against a headless backend. Each
 * WindowProcTest publishes its InputManager, fed by FakeInput, and its Renderer in SetUp and
 * withdraws both in TearDown, so the free input functions and the restore request act on the
 * fixture's objects. Platform events are built by Platform() and handed straight to
 * MainWindowProc, while Pump drains queued window messages as the frame loop would. The last two
 * tests check that one lock folder admits only one created window at a time.
 */
#include "app/app_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "support/test_support.h"

namespace {

// Reports a single held key (keyDown, 0 for none) and a mouse position that tests change between
// polls.
class FakeInput : public InputSource {
public:
    bool IsVirtualKeyDown(int virtualKey) override { return virtualKey == keyDown; }
    void GetMousePosition(int* x, int* y) override {
        *x = mouseX;
        *y = mouseY;
    }
    int keyDown = 0;
    int mouseX = 100;
    int mouseY = 200;
};

// A platform event of the given kind with one value; the last field is left 0.
WindowMessage Platform(int kind, int value = 0) { return {WMSG_PLATFORM, {kind, value}, 0}; }

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers key 13, the key these tests hold and check.
        input_.AddKey(13);
        PublishInputManager(&input_);
        PublishRenderer(&renderer_);
    }
    void TearDown() override {
        PublishInputManager(nullptr);
        PublishRenderer(nullptr);
    }

    // Input is live when a poll takes the mouse position.
    bool InputLive() {
        // Set again on every call so the result does not depend on earlier steps; while input is
        // frozen the mouse reads 0, 0, so the comparison fails.
        source_.mouseX = 100;
        source_.mouseY = 200;
        PollInput();
        return GetMouseX() == 100 && GetMouseY() == 200;
    }

    // Feeds every waiting message to the window procedure, as the frame loop
    // does, and returns the quit messages it met on the way.
    std::vector<WindowMessage> Pump(AppWindow& window) {
        std::vector<WindowMessage> quits;
        WindowMessage message;
        while (window.PeekMessage(&message)) {
            // Quits are collected rather than dispatched so a test can count them.
            if (message.kind == WMSG_QUIT)
                quits.push_back(message);
            else
                MainWindowProc(&window, message);
        }
        return quits;
    }

    // A fresh temporary folder per test, so windows of different tests never refuse each other.
    TempDir lockFolder_;
    FakeInput source_;
    InputManager input_{&source_};
    Renderer renderer_{nullptr};
};

TEST_F(WindowProcTest, DeactivationFreezesInput) {
    HeadlessBackend backend(HeadlessOptions{});
    AppWindow window(&backend, lockFolder_.Path(), true);
    source_.keyDown = 13;
    ASSERT_TRUE(InputLive());
    EXPECT_TRUE(IsKeyDown(13));

    // From here polls no longer read the source: the mouse reads zero and key 13 keeps its last
    // state without counting as a new press.
    MainWindowProc(&window, Platform(PEVENT_DEACTIVATE));
    EXPECT_EQ(GetMouseX(), 0);
    EXPECT_EQ(GetMouseY(), 0);
    source_.keyDown = 0;  // released while the window is in the background
    EXPECT_FALSE(InputLive());
    EXPECT_TRUE(IsKeyDown(13));
    EXPECT_FALSE(IsKeyPressed(13));
    // Wheel and double clicks are dropped too.
    MainWindowProc(&window, Platform(PEVENT_WHEEL, 120));
    MainWindowProc(&window, Platform(PEVENT_LEFT_DOUBLE_CLICK));
    // Both pending values stay 0: these events are ignored while the window is in the background.
    EXPECT_EQ(input_.pendingWheelDelta, 0);
    EXPECT_EQ(input_.pendingDoubleClick, 0);
    EXPECT_FALSE(renderer_.RestoreRequested());
}

TEST_F(WindowProcTest, ActivationTurnsInputOnAndRestoresFullscreenSurfaces) {
    struct Case {
        const char* what;
        bool fullscreen;
        int kind;
        int value;
        bool live;
        bool restore;
    };
    // A value of 1 with activation means minimised, which leaves input off; only a fullscreen
    // window brought to the front asks for its surfaces to be restored.
    const Case cases[] = {
        {"fullscreen, to the front", true, PEVENT_ACTIVATE, 0, true, true},
        {"fullscreen, minimised", true, PEVENT_ACTIVATE, 1, false, false},
        {"fullscreen, to the back", true, PEVENT_DEACTIVATE, 0, false, false},
        {"windowed, to the front", false, PEVENT_ACTIVATE, 0, true, false},
        {"windowed, minimised", false, PEVENT_ACTIVATE, 1, false, false},
        {"windowed, to the back", false, PEVENT_DEACTIVATE, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessBackend backend(HeadlessOptions{});
        AppWindow window(&backend, lockFolder_.Path(), c.fullscreen);
        // A renderer per case, so one case's restore request cannot carry into the next.
        Renderer renderer(nullptr);
        PublishRenderer(&renderer);
        // EnableInput(0) turns input off and 1 on; each case starts in the opposite state so that
        // the event's effect shows.
        EnableInput(c.live ? 0 : 1);  // start from the other state
        MainWindowProc(&window, Platform(c.kind, c.value));
        EXPECT_EQ(InputLive(), c.live);
        EXPECT_EQ(renderer.RestoreRequested(), c.restore);
        PublishRenderer(nullptr);
    }
}

TEST_F(WindowProcTest, ActivationWithoutARendererStillTurnsInputOn) {
    HeadlessBackend backend(HeadlessOptions{});
    AppWindow window(&backend, lockFolder_.Path(), true);
    // With no renderer published, activation must still turn input on and skip the restore.
    PublishRenderer(nullptr);
    EnableInput(0);
    MainWindowProc(&window, Platform(PEVENT_ACTIVATE, 0));
    EXPECT_TRUE(InputLive());
}

TEST_F(WindowProcTest, WheelAndDoubleClicksReachTheInput) {
    HeadlessBackend backend(HeadlessOptions{});
    AppWindow window(&backend, lockFolder_.Path(), true);
    MainWindowProc(&window, Platform(PEVENT_WHEEL, -240));
    MainWindowProc(&window, Platform(PEVENT_RIGHT_DOUBLE_CLICK));
    // The poll turns the pending wheel delta (negative here, downward) and the double click into
    // what the queries report.
    PollInput();
    EXPECT_TRUE(IsWheelDown());
    EXPECT_TRUE(WasRightDoubleClick());
    // Key-up and input-method traffic change nothing.
    MainWindowProc(&window, Platform(PEVENT_KEY_UP, 13));
    MainWindowProc(&window, Platform(PEVENT_TEXT_COMPOSITION));
    EXPECT_TRUE(InputLive());
    EXPECT_FALSE(renderer_.RestoreRequested());
}

// The session sends a close of its own after the window's: the window is
// hidden and the loop told to stop once.
TEST_F(WindowProcTest, CloseHidesTheWindowAndQuitsOnce) {
    HeadlessBackend backend(HeadlessOptions{"1 close\n1 close\n", {}});
    AppWindow window(&backend, lockFolder_.Path(), true);
    ASSERT_EQ(window.Create(), 1);
    // The scripted events are for frame 1, so the pump below meets both closes.
    backend.SetNextFrame(1);
    EXPECT_FALSE(backend.WindowHidden());

    std::vector<WindowMessage> quits = Pump(window);
    EXPECT_TRUE(backend.WindowHidden());
    EXPECT_TRUE(window.IsDestroyed());
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].exitCode, 0);
    // Destroy is called even though the window already reports itself destroyed.
    window.Destroy();
}

TEST_F(WindowProcTest, QuitRequestThenCloseQuitsOnce) {
    HeadlessBackend backend(HeadlessOptions{"1 close\n", {}});
    AppWindow window(&backend, lockFolder_.Path(), false);
    ASSERT_EQ(window.Create(), 1);
    backend.SetNextFrame(1);
    // Two quit requests plus the scripted close still give exactly one quit.
    window.PostDestroy();  // the game asked to quit in the same frame
    window.PostDestroy();

    std::vector<WindowMessage> quits = Pump(window);
    EXPECT_TRUE(backend.WindowHidden());
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].exitCode, 0);
    window.Destroy();
}

TEST(AppWindowTest, OneInstancePerLockFolder) {
    TempDir lockFolder;
    HeadlessBackend firstBackend(HeadlessOptions{});
    HeadlessBackend secondBackend(HeadlessOptions{});
    AppWindow first(&firstBackend, lockFolder.Path(), false);
    AppWindow second(&secondBackend, lockFolder.Path(), false);

    ASSERT_EQ(first.Create(), 1);
    EXPECT_EQ(second.Create(), 0);
    second.Destroy();  // the refused window must not free the first's lock
    AppWindow third(&secondBackend, lockFolder.Path(), false);
    // A third window is refused as well, which shows the first still holds the lock.
    EXPECT_EQ(third.Create(), 0);

    first.Destroy();
    // Once the first is destroyed, the window that was refused can be created.
    EXPECT_EQ(second.Create(), 1);
    second.Destroy();

    // Another lock folder is another instance.
    TempDir otherFolder;
    ASSERT_EQ(first.Create(), 1);
    AppWindow elsewhere(&secondBackend, otherFolder.Path(), false);
    EXPECT_EQ(elsewhere.Create(), 1);
    elsewhere.Destroy();
    first.Destroy();
}

TEST(AppWindowTest, WindowThatCannotOpenLeavesTheLockFree) {
    TempDir lockFolder;
    HeadlessBackend broken(HeadlessOptions{"this is not a script\n", {}});
    AppWindow failing(&broken, lockFolder.Path(), false);
    // A script the backend cannot read makes Create fail; the window below shows the lock was not
    // kept.
    EXPECT_EQ(failing.Create(), 0);

    HeadlessBackend backend(HeadlessOptions{});
    AppWindow window(&backend, lockFolder.Path(), false);
    EXPECT_EQ(window.Create(), 1);
    window.Destroy();
}

}  // namespace
