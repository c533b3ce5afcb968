/*
 * Checks the prompt window, the animated next cursor, the confirm and any-key waits, caption boxes
 * and the effect-expired notice on the menu fixture's frame loop and fake input. Waits that block
 * for frames run inside a task: a Job holds the function, RunJob calls it and raises done when it
 * returns, and each test steps frames and checks done. Sprites are checked by cell, position,
 * depth and text, and LiveSpriteCount shows that closing or replacing leaves nothing behind. The
 * shared gPromptKind, gPointer.shape and gMenuWidgets are checked before and after each wait.
 */
#include "ui/prompt_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "platform/cp932.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "ui/menu_keys.h"

namespace {

class PromptWindowTest : public MenuTest {
protected:
    // Runs fn inside a task; `done` turns true when it returns.
    struct Job {
        void (*fn)(Job*) = nullptr;
        int frames = 0;
        int kind = 0;
        bool done = false;
    };
    // Task entry: done is set only after fn returns, so a test sees true exactly when the wait
    // inside fn has ended; the Job is passed by address and must outlive the task.
    static void RunJob(void* argument) {
        auto* job = static_cast<Job*>(argument);
        job->fn(job);
        job->done = true;
    }
    void Start(Job* job) { ASSERT_EQ(SpawnTask(RunJob, job, nullptr, nullptr), 1); }
    // A frame in which these keys and buttons are let go.
    void ReleaseFrame(std::set<int> keys) {
        Hold(std::move(keys));
        source_.down.clear();
        Frame();
    }
};

// Piece i sits at x 24 + 30 × i with cells 2956 first, 2958 last and 2957 between; kind 1 sets y
// to 616, kinds 0 and 2 to 464. The text rides on the last piece at x 75 and y + 6. Piece counts
// by byte length: empty 4, 14 bytes 8, 20 or 21 bytes 9, 24 bytes 10.
TEST_F(PromptWindowTest, PiecesGrowWithTheText) {
    const struct {
        std::string text;
        int kind;
        int pieces;
        int y;
    } cases[] = {
        {std::string(20, 'a'), 0, 9, 464},
        {std::string(21, 'a'), 1, 9, 616},
        {std::string(24, 'a'), 2, 10, 464},
        {"", 1, 4, 616},
        {"出発しますか？", 1, 8, 616},  // 14 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        OpenPromptWindow(c.text.c_str(), c.kind, 0);
        EXPECT_EQ(gPromptKind, PROMPT_WINDOW);
        EXPECT_TRUE(IsPromptWindowOpen());
        const auto& pieces = gMenuWidgets.prompt.pieces;
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
        // Each open replaces the previous window's sprites, so the live count equals this window's
        // pieces.
        EXPECT_EQ(LiveSpriteCount(), c.pieces);  // an open window is replaced, not left behind
        for (int i = 0; i < c.pieces; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Cell(pieces[i]), i == 0 ? 2956 : i == c.pieces - 1 ? 2958 : 2957);
            EXPECT_EQ(Element(pieces[i])->x, 24 + 30 * i);
            EXPECT_EQ(Element(pieces[i])->y, c.y);
            EXPECT_EQ(Depth(pieces[i]), 1000);
        }
        EXPECT_EQ(Text(pieces.back()), c.text);
        if (!c.text.empty()) {
            EXPECT_EQ(Element(pieces.back())->text.x, 75);
            EXPECT_EQ(Element(pieces.back())->text.y, c.y + 6);
        }
        int kind = -1;
        EXPECT_EQ(std::string(GetPromptWindowText(&kind)), c.text);
        EXPECT_EQ(kind, c.kind);
    }
    // A nonzero third argument replaces the default text x of 75.
    OpenPromptWindow("abc", 0, 140);
    EXPECT_EQ(Element(gMenuWidgets.prompt.pieces.back())->text.x, 140);

    ClosePromptWindow();
    EXPECT_FALSE(IsPromptWindowOpen());
    EXPECT_EQ(gPromptKind, PROMPT_NONE);
    EXPECT_EQ(GetPromptWindowText(nullptr), nullptr);
    EXPECT_EQ(LiveSpriteCount(), 0);
    // Closing or hiding the cursor with nothing open must be harmless.
    ClosePromptWindow();  // nothing open: nothing happens
    HideNextCursor();
}

// Each line starts with the frame set here. The empty prompt logs nothing, and the 44-byte caption
// is logged as its wrapped lines, 40 bytes and 4, joined by " / ".
TEST_F(PromptWindowTest, PromptTextIsLoggedWhenTheWindowOpens) {
    TempDir dir;
    const std::string log = dir / "shown.log";
    ASSERT_TRUE(OpenTextLog(log));
    SetCurrentFrame(40);
    OpenPromptWindow("宿に泊まりますか？", 1, 0);
    OpenPromptWindow("", 1, 0);
    Sprite* caption = nullptr;
    ShowCaptionBox(&caption, 100, 200, "一二三四五六七八九十一二三四五六七八九十一二");
    CloseTextLog();
    EXPECT_EQ(ReadFileText(log),
              "40 prompt: " + Cp932ToUtf8("宿に泊まりますか？") + "\n" + "40 caption: " +
                  Cp932ToUtf8("一二三四五六七八九十一二三四五六七八九十") + " / " + Cp932ToUtf8("一二") + "\n");
}

// The first frame only waits, then the loop passes 120 times with the wait-click pointer; done on
// frame 122. No cursor sprite is made, and the pointer returns to normal.
TEST_F(PromptWindowTest, WaitForConfirmWithALimitEndsAfterItsFramesWithoutACursor) {
    SetMode(INPUT_KEYS);
    Job job;
    // Captureless lambdas convert to the plain function pointer Job holds.
    job.fn = [](Job*) { WaitForConfirm(120, PROMPT_WINDOW, 0, nullptr); };
    Start(&job);
    Frame();  // the first frame only waits
    for (int frame = 2; frame <= 121; ++frame) {
        Frame();  // then 120 passes of the loop
        EXPECT_EQ(gPointer.shape, POINTER_WAIT_CLICK);
        EXPECT_FALSE(job.done);
    }
    Frame();
    EXPECT_TRUE(job.done);
    EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);
    EXPECT_EQ(LiveSpriteCount(), 0);
    EXPECT_EQ(gPointer.shape, POINTER_NORMAL);

    // A confirmation ends it early.
    Job early;
    early.fn = [](Job*) { WaitForConfirm(120, PROMPT_WINDOW, 0, nullptr); };
    Start(&early);
    Frames(3);
    ReleaseFrame({kVkEnter});
    EXPECT_TRUE(early.done);
}

TEST_F(PromptWindowTest, ShowPromptAndWaitShowsTheHandAfterThePromptUntilConfirmed) {
    const struct {
        int mode;
        int cell;
        std::set<int> ignored;
        std::set<int> confirm;
    } cases[] = {
        {INPUT_KEYS, 46190, {kVkLeftButton}, {kVkEnter}},
        {INPUT_KEYS_MOUSE, 46190, {kVkRightButton}, {kVkLeftButton}},
        {INPUT_MOUSE, 46198, {kVkEnter}, {kVkLeftButton}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SetMode(c.mode);
        Job job;
        job.fn = [](Job*) { ShowPromptAndWait("宿に泊まりますか？"); };  // 18 bytes: 9 pieces
        Start(&job);
        Frames(2);
        const Sprite* hand = gMenuWidgets.nextCursor.sprite;
        ASSERT_NE(hand, nullptr);
        const SpriteElement* e = Element(hand);
        EXPECT_EQ(e->cell, c.cell);
        // Beside the last of 9 pieces: 24 + 240 + 32 = 296, and 464 + 7 = 471.
        EXPECT_EQ(e->x, 24 + 30 * 8 + 32);
        EXPECT_EQ(e->y, 464 + 7);
        EXPECT_EQ(Depth(hand), 1000);
        EXPECT_TRUE(e->animating);
        EXPECT_EQ(e->animation.mode, 3);
        EXPECT_EQ(e->animation.delay, 8);
        EXPECT_EQ(e->cellCount, 8);
        EXPECT_EQ(gPromptKind, PROMPT_WINDOW);

        // With no limit, frames alone never end the wait.
        Frames(50);  // no limit
        ReleaseFrame(c.ignored);
        ReleaseFrame({kVkRightButton});  // a right click never confirms
        EXPECT_FALSE(job.done);
        ReleaseFrame(c.confirm);
        EXPECT_TRUE(job.done);
        EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);
        EXPECT_FALSE(IsPromptWindowOpen());
        EXPECT_EQ(gPromptKind, PROMPT_NONE);
        EXPECT_EQ(LiveSpriteCount(), 0);
        EXPECT_EQ(gPointer.shape, POINTER_NORMAL);
    }
}

// The anchor is at (200, 300); each offset index adds its own dx, dy, and indexes 3 and 4 give the
// same.
TEST_F(PromptWindowTest, NextCursorKeepsItsKindAndOffsetAndStandsByItsAnchor) {
    SetMode(INPUT_MOUSE);
    Sprite* frame = nullptr;
    ASSERT_TRUE(CreateSprite(&frame));
    frame->Place(0, 200, 300, 1000);

    const struct {
        int offsetIndex;
        int dx, dy;
    } offsets[] = {{1, 154, 64}, {2, 314, 64}, {3, 458, 112}, {4, 458, 112}, {5, 586, 240}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(o.offsetIndex);
        ShowNextCursor(PROMPT_MESSAGE, o.offsetIndex, frame);
        EXPECT_EQ(Element(gMenuWidgets.nextCursor.sprite)->x, 200 + o.dx);
        EXPECT_EQ(Element(gMenuWidgets.nextCursor.sprite)->y, 300 + o.dy);
        EXPECT_EQ(gPromptKind, PROMPT_MESSAGE);
        EXPECT_EQ(gMenuWidgets.nextCursor.offsetIndex, o.offsetIndex);
    }
    // Zero kind and offset keep the stored ones; the message window's frame
    // stands in for a missing anchor.
    gMenuWidgets.nextCursor.messageFrame = &frame;
    frame->SetPosition(10, 20);
    ShowNextCursor(0, 0, nullptr);
    EXPECT_EQ(Element(gMenuWidgets.nextCursor.sprite)->x, 10 + 586);
    EXPECT_EQ(Element(gMenuWidgets.nextCursor.sprite)->y, 20 + 240);
    EXPECT_EQ(Element(gMenuWidgets.nextCursor.sprite)->cell, 46198);

    HideNextCursor();
    EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);
    EXPECT_EQ(gMenuWidgets.nextCursor.offsetIndex, 0);
    EXPECT_EQ(gPromptKind, PROMPT_NONE);
    // With no kind stored the cursor is made but not placed.
    ShowNextCursor(0, 0, frame);
    EXPECT_FALSE(Element(gMenuWidgets.nextCursor.sprite)->animating);
    HideNextCursor();
    // A closed message window leaves nothing to stand by.
    gMenuWidgets.nextCursor.messageFrame = nullptr;
    // Neither an anchor nor a message frame: again made but not placed.
    ShowNextCursor(PROMPT_MESSAGE, 2, nullptr);
    EXPECT_FALSE(Element(gMenuWidgets.nextCursor.sprite)->animating);
    HideNextCursor();
    DestroySprite(&frame);
}

// Escape leaves the wait running while Space ends it, and no cursor appears. With a limit of 3,
// one waiting frame plus 3 passes means 4 frames leave it running and the fifth ends it.
TEST_F(PromptWindowTest, WaitForAnyKeyTakesEveryMenuKeyAndShowsNoCursor) {
    SetMode(INPUT_KEYS);
    Job job;
    job.fn = [](Job*) { WaitForAnyKey(0); };
    Start(&job);
    Frames(5);
    EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);
    EXPECT_EQ(gPointer.shape, POINTER_WAIT_CLICK);
    ReleaseFrame({27});  // Escape is no menu key
    EXPECT_FALSE(job.done);
    ReleaseFrame({32});  // Space
    EXPECT_TRUE(job.done);
    EXPECT_EQ(gPointer.shape, POINTER_NORMAL);

    Job limited;
    limited.fn = [](Job*) { WaitForAnyKey(3); };
    Start(&limited);
    Frames(4);
    EXPECT_FALSE(limited.done);
    Frame();
    EXPECT_TRUE(limited.done);
}

// Outside a task a frame wait returns at once: the waits would spin for
// good. Each says so and returns, showing nothing.
TEST_F(PromptWindowTest, WaitsOutsideATaskAreRefusedAloud) {
    SetMode(INPUT_KEYS);
    StderrCapture capture;
    WaitForConfirm(0, PROMPT_WINDOW, 0, nullptr);
    WaitForAnyKey(0);
    ShowPromptAndWait("x");
    const std::string said = capture.Take();
    for (const char* wait : {"WaitForConfirm", "WaitForAnyKey", "ShowPromptAndWait"})
        EXPECT_NE(said.find(std::string("vm5: ") + wait + " called outside a task"), std::string::npos) << said;
    EXPECT_EQ(IsPromptWindowOpen(), 0);
    EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);
}

// The narrow box (cell 1) wraps at 40 bytes, the wide one (cell 0) at 58. So 70 bytes become 40 +
// 30 or 58 + 12, with text 16 right of and below the box's (100, 50), at depth 4000.
TEST_F(PromptWindowTest, CaptionBoxesWrapTheirTextInTheCallersHandle) {
    const struct {
        bool wide;
        int cell;
        int width;
    } cases[] = {{false, 1, 40}, {true, 0, 58}};
    const std::string text(70, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Sprite* box = nullptr;
        if (c.wide)
            ShowCaptionBoxWide(&box, 100, 50, text.c_str());
        else
            ShowCaptionBox(&box, 100, 50, text.c_str());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Cell(box), c.cell);
        EXPECT_EQ(Element(box)->x, 100);
        EXPECT_EQ(Depth(box), 4000);
        EXPECT_EQ(Text(box), std::string(c.width, 'x') + "\r\n" + std::string(70 - c.width, 'x'));
        EXPECT_EQ(Element(box)->text.x, 116);
        EXPECT_EQ(Element(box)->text.y, 66);
        // A second box in the same handle replaces the first.
        ShowCaptionBox(&box, 0, 0, "y");
        EXPECT_EQ(LiveSpriteCount(), 1);
        DestroySprite(&box);
    }
}

// The party effect's end, after the step that ended it: the Enter still held
// from the step neither confirms the notice nor lets its release do so.
TEST_F(PromptWindowTest, EffectExpiredNoticeWaitsPastTheHeldKeyForAConfirmation) {
    SetMode(INPUT_KEYS);
    struct Result {
        int shown = -1;
        bool done = false;
    };
    // Static because the task function is a captureless lambda; reassigned before each run.
    static Result result;
    result = Result{};
    auto show = [](void*) {
        result.shown = ShowEffectExpired();
        result.done = true;
    };

    gEffectExpired = 0;
    ASSERT_EQ(SpawnTask(show, nullptr, nullptr, nullptr), 1);
    Frame();
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.shown, 0);
    EXPECT_EQ(LiveSpriteCount(), 0);

    result = Result{};
    gEffectExpired = 1;
    // Set before spawning, so the notice starts with Enter already down.
    source_.down = {kVkEnter};
    ASSERT_EQ(SpawnTask(show, nullptr, nullptr, nullptr), 1);
    Frames(5);  // still held
    EXPECT_EQ(gEffectExpired, 0);
    ASSERT_FALSE(result.done);
    ASSERT_EQ(LiveSpriteCount(), 1);
    // The box is the only element, so the renderer list's head holds it.
    const auto* box = static_cast<const SpriteElement*>(renderer_.Elements().head->payload);
    EXPECT_EQ(box->cell, 1);
    EXPECT_EQ(box->x, 336);
    EXPECT_EQ(box->y, 216);
    EXPECT_EQ(std::string(box->text.text.c_str()), "ディナドの効力が切れました!!");

    source_.down.clear();  // the step's key let go
    Frames(3);
    EXPECT_FALSE(result.done);
    const Sprite* hand = gMenuWidgets.nextCursor.sprite;
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(Element(hand)->x, 336 + 314);  // the lower right of the box
    EXPECT_EQ(Element(hand)->y, 216 + 64);

    ReleaseFrame({kVkEnter});
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.shown, 1);
    EXPECT_EQ(LiveSpriteCount(), 0);
}

}  // namespace
