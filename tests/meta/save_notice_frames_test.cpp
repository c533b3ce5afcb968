// A save that fails while the game goes on, on the headless backend with the
// generated game data: the notice box stands over the picture with its text
// for three seconds and is gone after them; a second failure while it
// stands starts its time again; a save that works shows nothing. Set
// VM5_KEEP_FRAMES to a folder to keep the dumps for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/save_notice.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/test_support.h"

namespace {

// The notice box (cell 1 at (336, 216)): its text line.
constexpr int kTextX = 352, kTextY = 232, kTextWidth = 180, kTextHeight = 16;

TEST(SaveNoticeFrames, AFailedAutoSaveIsShownForThreeSecondsAndAGoodOneNot) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    HeadlessFrames run(dir.Path(), {{2, "before.png"}, {3, "notice.png"}, {277, "last.png"}, {280, "after.png"}});
    ASSERT_TRUE(run.Ready());

    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.player = 0;
    gGame.saveSlot = 1;
    gGame.autoSave = 1;
    gCurrentScene = SCENE_FIELD;
    gGameOverFlag = 0;
    AllocRoster();
    for (int p = 0; p < kPlayerCount; ++p)
        for (int s = 0; s < kSlotsPerPlayer; ++s) ClearSlotDirEntry(p, s);
    // A folder stands where a part of the slot goes: every save of it fails.
    const std::string blocker = dir / ("game/save/" + SlotFileName(0, 1, "17c"));
    std::filesystem::create_directories(blocker + "/x");

    std::vector<uint16_t> before, shown, still, last, after, saved;
    StderrCapture capture;
    for (uint32_t frame = 1; frame <= 320; ++frame) {
        SetCurrentFrame(frame);
        if (frame == 3 || frame == 100) {
            EXPECT_EQ(AutoSave(), 0);  // the second starts the time again
        }
        if (frame == 300) {
            std::filesystem::remove_all(blocker);
            EXPECT_EQ(AutoSave(), 1);
        }
        RunTaskRound();
        run.Present();
        if (frame == 2) before = run.PresentedFrame();
        if (frame == 3) shown = run.PresentedFrame();
        if (frame == 183) still = run.PresentedFrame();
        if (frame == 277) last = run.PresentedFrame();
        if (frame == 280) after = run.PresentedFrame();
        if (frame == 300) saved = run.PresentedFrame();
    }
    capture.Take();
    EXPECT_FALSE(run.Backend().DumpFailed());
    ASSERT_EQ(shown.size(), 1024u * 768u);
    // The box and its text stand out from the picture before, for 180
    // frames from the first failure and again from the second (give or take
    // the frame of the second); then the picture is as before, and a save
    // that works adds nothing to it.
    EXPECT_GT(FrameDifferences(before, shown, kTextX, kTextY, kTextWidth, kTextHeight), 300);
    EXPECT_EQ(FrameDifferences(shown, still, 0, 0, 1024, 768), 0);
    EXPECT_EQ(FrameDifferences(shown, last, 0, 0, 1024, 768), 0);
    EXPECT_EQ(FrameDifferences(before, after, 0, 0, 1024, 768), 0);
    EXPECT_EQ(FrameDifferences(before, saved, 0, 0, 1024, 768), 0);
    EXPECT_FALSE(IsSaveFailedNoticeShown());
    const std::string log = run.TakeLog();
    const std::string text = Cp932ToUtf8(kSaveFailedText);
    int said = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++said;
    EXPECT_EQ(said, 2) << log;
    EXPECT_TRUE(LogHasLine(log, "caption", text)) << log;

    KillAllTasks();
    run.Shutdown();
    FreeRoster();
}

}  // namespace
