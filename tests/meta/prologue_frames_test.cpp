// The prologue of a game saved before, on the headless backend with the
// generated game data: its "ゲーム開始" button stands at the bottom right with
// its label on it, and lights, label and all, under the pointer. Set
// VM5_KEEP_FRAMES to a folder to keep the dumps for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "meta/opening.h"
#include "meta/slot_directory.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800;

// Pixels of that colour in a rectangle of the frame.
int Count(const std::vector<uint16_t>& frame, uint16_t colour, int x0, int y0, int width, int height) {
    int n = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) n += frame[static_cast<size_t>(y) * 1024 + x] == colour;
    return n;
}

TEST(PrologueFrames, TheStartButtonShowsItsLabelAndLights) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput input;
    input.mx = input.my = 10;  // away from the button
    HeadlessFrames run(dir.Path(), {{5, "prologue.png"}, {10, "prologue_lit.png"}}, &input);
    ASSERT_TRUE(run.Ready());

    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.player = 0;
    gGame.saveSlot = 1;
    for (int p = 0; p < kPlayerCount; ++p)
        for (int s = 0; s < kSlotsPerPlayer; ++s) ClearSlotDirEntry(p, s);
    gSlotDirectory[1].saveCount = 3;  // saved before: the button is offered
    int running = 1;
    StartPrologue(&running);
    std::vector<uint16_t> plain, lit;
    for (uint32_t frame = 1; frame <= 10; ++frame) {
        if (frame == 6) input.mx = 790, input.my = 710;  // over the button
        SetCurrentFrame(frame);
        PollInput();
        RunTaskRound();
        run.Present();
        if (frame == 5) plain = run.PresentedFrame();
    }
    lit = run.PresentedFrame();
    EXPECT_FALSE(run.Backend().DumpFailed());
    ASSERT_EQ(plain.size(), 1024u * 768u);
    ASSERT_EQ(lit.size(), plain.size());
    // "ゲーム開始" at (770, 704): five characters, 15 pixels high; nothing of
    // it at (38, 6), where button-relative offsets would put it.
    EXPECT_GT(Count(plain, kWhite, 770, 704, 75, 15), 40);
    EXPECT_EQ(Count(plain, kRed, 770, 704, 75, 15), 0);
    EXPECT_EQ(Count(plain, kWhite, 38, 6, 75, 15), 0);
    // Lit: the label in red.
    EXPECT_GT(Count(lit, kRed, 770, 704, 75, 15), 40);
    EXPECT_EQ(Count(lit, kWhite, 770, 704, 75, 15), 0);

    KillAllTasks();
    run.Shutdown();
    EXPECT_EQ(running, 0);
}

}  // namespace
