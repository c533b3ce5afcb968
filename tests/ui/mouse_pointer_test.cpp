/*
 * Drives the pointer task through a frame loop of its own: FakeMouse feeds positions to an
 * InputManager, and each Frame polls input, runs one task round and composes the renderer. SetUp
 * resets the task list and the shared pointer state, forces an input mode and scene, then starts
 * the task; TearDown kills it and restores both globals. The tests check that the task starts only
 * once, and that each shape shows its cells, animation and hot spot. They check that the loop
 * restarts only on a change, and which input mode and scene hide the sprite. They also check that
 * the exit function destroys the sprite and that a sprite arrives after a late renderer.
 */
#include "ui/mouse_pointer.h"

#include <gtest/gtest.h>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"

namespace {

// Never reports a key down and hands back whatever x and y the test last wrote, so a position set
// between frames is read by the next PollInput.
class FakeMouse : public InputSource {
public:
    bool IsVirtualKeyDown(int) override { return false; }
    void GetMousePosition(int* px, int* py) override {
        *px = x;
        *py = y;
    }
    int x = 0, y = 0;
};

// The pointer task in a frame loop of its own: input, task round, compose.
class PointerTest : public ::testing::Test {
protected:
    // Tasks and gPointer are cleared before StartPointerTask so it finds none live and makes
    // exactly one; the two globals the hiding rule reads are saved first, then set to a mode and
    // scene in which the pointer is drawn.
    void SetUp() override {
        ResetTasks();
        gPointer = PointerState{};
        savedInputMode_ = gGame.inputMode;
        savedScene_ = gCurrentScene;
        gGame.inputMode = 0;
        gCurrentScene = SCENE_FIELD;
        SetSpriteRenderer(&renderer_);
        PublishInputManager(&input_);
        StartPointerTask();
    }
    // Tasks are killed while the renderer is still set, since the exit function destroys the
    // pointer's sprite (see the exit test below); only then is the renderer released and the input
    // manager unpublished.
    void TearDown() override {
        KillAllTasks();
        ResetTasks();
        ReleaseSpriteRenderer();
        PublishInputManager(nullptr);
        gGame.inputMode = savedInputMode_;
        gCurrentScene = savedScene_;
    }

    // Input is polled before the task round, so the task places the sprite at this frame's mouse,
    // and composing last makes the element show it: one Frame after setting (120, 45) already
    // reads 120, 45.
    void Frame() {
        PollInput();
        RunTaskRound();
        renderer_.Compose();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Null until the task has made its sprite, for instance while no renderer is set.
    const SpriteElement* Element() const { return gPointer.sprite ? gPointer.sprite->Element() : nullptr; }
    bool Shown() const { return Element() && Element()->state == 0; }

    // Declared before input_, which is built from its address, so it is constructed first.
    FakeMouse mouse_;
    InputManager input_{&mouse_};
    Renderer renderer_{nullptr};
    uint8_t savedInputMode_ = 0;
    int savedScene_ = 0;
};

TEST_F(PointerTest, StartsNormalOnTopAndFollowsTheMouseOfTheSameFrame) {
    // SetUp already started the task; this second call must leave the live count at one.
    StartPointerTask();  // a second start spawns nothing
    EXPECT_EQ(LiveTaskCount(), 1);
    mouse_.x = 120;
    mouse_.y = 45;
    Frame();
    const SpriteElement* e = Element();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(LiveSpriteCount(), 1);
    int depth = 0;
    gPointer.sprite->GetDepth(&depth);
    EXPECT_EQ(depth, 10);
    EXPECT_EQ(gPointer.cell, 3036);
    EXPECT_EQ(gPointer.shape, POINTER_NORMAL);
    EXPECT_EQ(gPointer.visible, 1);
    EXPECT_EQ(e->cell, 3036);
    EXPECT_EQ(e->x, 120);
    EXPECT_EQ(e->y, 45);

    // Coordinates are not clamped: 1000, 700 arrive unchanged.
    mouse_.x = 1000;
    mouse_.y = 700;
    Frame();
    EXPECT_EQ(e->x, 1000);
    EXPECT_EQ(e->y, 700);
}

TEST_F(PointerTest, EachShapeShowsItsCellsAnimationAndHotSpot) {
    const struct {
        void (*set)();
        PointerShape shape;
        int cell;
        int frames;  // 0: a still picture
        int offsetX;
        int offsetY;
    } cases[] = {
        {SetPointerNormal, POINTER_NORMAL, 3036, 6, 0, 0},
        {SetPointerDirection0, POINTER_DIRECTION0, 2996, 8, 0, 0},
        {SetPointerDirection1, POINTER_DIRECTION1, 3004, 8, 0, 0},
        {SetPointerDirection2, POINTER_DIRECTION2, 3012, 8, 0, 0},
        {SetPointerDirection3, POINTER_DIRECTION3, 3020, 8, 0, 0},
        {SetPointerWaitClick, POINTER_WAIT_CLICK, 3028, 8, 0, 0},
        {SetPointerShape6, POINTER_SHAPE6, 2943, 0, 14, 14},
        {SetPointerShape7, POINTER_SHAPE7, 2941, 0, 14, 21},
    };
    mouse_.x = 300;
    mouse_.y = 200;
    Frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        // Each case starts from a hidden sprite, so setting a shape is seen as a change even when
        // it matches the previous one.
        HidePointer();
        Frame();
        c.set();
        EXPECT_EQ(gPointer.shape, c.shape);
        EXPECT_EQ(gPointer.visible, 1);
        Frame();
        const SpriteElement* e = Element();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->state, 0);
        EXPECT_EQ(e->cell, c.cell);
        // The hot spot is subtracted from the mouse: shape 6 at (300, 200) draws at (286, 186),
        // shape 7 at (286, 179).
        EXPECT_EQ(e->x, 300 - c.offsetX);
        EXPECT_EQ(e->y, 200 - c.offsetY);
        EXPECT_EQ(e->animating, c.frames > 0);
        if (c.frames > 0) {
            EXPECT_EQ(e->cellCount, c.frames);
            EXPECT_EQ(e->animation.mode, 3);
            EXPECT_EQ(e->animation.delay, 8);
        }
    }
}

TEST_F(PointerTest, LoopRunsOnUnderOneShapeAndRestartsOnAnyChange) {
    SetPointerNormal();
    // Frames count from the one that set the shape: 20 frames at 8 a cell is 2 cells passed,
    // remainder 4, so 3036 + 2.
    Frames(20);  // 8 frames a cell: the third cell shows
    EXPECT_EQ(Element()->animation.cellNow, 3038);
    // 68 frames in all: 8 cells passed, 8 mod 6 cells is 2, so 3038 again; repeating
    // SetPointerNormal each frame did not restart it.
    Frames(48);  // a whole loop later, undisturbed by the per-frame calls
    EXPECT_EQ(Element()->animation.cellNow, 3038);

    SetPointerWaitClick();
    Frame();
    EXPECT_EQ(Element()->animation.cellNow, 3028);
    // 20 frames since the change: 3028 + 2.
    Frames(19);
    EXPECT_EQ(Element()->animation.cellNow, 3030);

    HidePointer();
    Frame();
    EXPECT_FALSE(Shown());
    // Setting the same shape after a hide restarts its loop at the first cell.
    SetPointerWaitClick();
    Frame();
    EXPECT_EQ(Element()->animation.cellNow, 3028);

    SetPointerShape6();
    Frames(10);
    EXPECT_FALSE(Element()->animating);
    SetPointerNormal();
    Frame();
    EXPECT_TRUE(Element()->animating);
    EXPECT_EQ(Element()->animation.cellNow, 3036);
}

// With input mode 1 the sprite hides in every listed scene except 1000 to 3000, 11000 and 12000;
// modes 0 and 2 show it in scenes where mode 1 hides it.
TEST_F(PointerTest, KeysOnlyControlHidesItOutsideTheTitleScenes) {
    const struct {
        int inputMode;
        int scene;
        bool shown;
    } cases[] = {
        {1, 1000, true},  {1, 1999, true},  {1, 2000, true},  {1, 2999, true},   {1, 3000, true},
        {1, 11000, true}, {1, 12000, true}, {1, 500, false},  {1, 5000, false},  {1, 6000, false},
        {1, 7000, false}, {1, 8000, false}, {1, 9000, false}, {1, 10000, false}, {0, 6000, true},
        {2, 6000, true},  {0, 9000, true},  {2, 10000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input mode " << c.inputMode << ", scene " << c.scene);
        gGame.inputMode = static_cast<uint8_t>(c.inputMode);
        gCurrentScene = c.scene;
        Frame();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(gPointer.visible, 1);  // the option leaves the caller's choice alone
    }

    // HidePointer wins everywhere, the title included, until a shape is set.
    gGame.inputMode = 0;
    gCurrentScene = SCENE_TITLE;
    HidePointer();
    Frames(3);
    EXPECT_FALSE(Shown());
    SetPointerNormal();
    Frame();
    EXPECT_TRUE(Shown());
}

TEST_F(PointerTest, ExitFunctionDestroysTheSpriteAndAllowsARestart) {
    Frame();
    ASSERT_NE(gPointer.sprite, nullptr);
    EXPECT_EQ(renderer_.ElementCount(), 1);
    // The exit function clears gPointer.sprite and removes the element from the renderer.
    KillAllTasks();
    EXPECT_EQ(gPointer.sprite, nullptr);
    EXPECT_EQ(LiveSpriteCount(), 0);
    EXPECT_EQ(renderer_.ElementCount(), 0);

    // ResetTasks comes before the restart, as in SetUp.
    ResetTasks();
    StartPointerTask();
    Frame();
    EXPECT_TRUE(Shown());
}

TEST_F(PointerTest, SpriteArrivesWithALateRenderer) {
    // With no renderer the task makes no sprite; the first frame with one makes it at depth 10 and
    // places it at that frame's mouse.
    SetSpriteRenderer(nullptr);
    Frames(2);
    EXPECT_EQ(gPointer.sprite, nullptr);
    SetSpriteRenderer(&renderer_);
    mouse_.x = 7;
    Frame();
    ASSERT_TRUE(Shown());
    int depth = 0;
    gPointer.sprite->GetDepth(&depth);
    EXPECT_EQ(depth, 10);
    EXPECT_EQ(Element()->x, 7);
}

}  // namespace
