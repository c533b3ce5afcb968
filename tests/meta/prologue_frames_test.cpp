// The prologue of a game saved before, on the headless backend with the
// generated game data: its "ゲーム開始" button stands at the bottom right with
// its label on it, and lights, label and all, under the pointer. Set
// VM5_KEEP_FRAMES to a folder to keep the dumps for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/opening.h"
#include "meta/slot_directory.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/game_texts.h"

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

// Frames, 17 ms of the clock each, until the prologue has ended and every task
// of it with it: a task killed mid-way abandons what its stack holds (its
// texts, its list of sprites), and the leak would be the next test's.
// Enter now and then moves a prologue that waits for it on.
void RunToTheEnd(HeadlessFrames& run, FakeMenuInput& input, uint32_t frame, const int& running) {
    PublishClock(&run.Backend().GetClock());
    for (int i = 0; i < 5000 && (running || LiveTaskCount() > 0); ++i) {
        run.Backend().GetClock().SleepMs(17);
        input.down = i % 8 == 0 ? std::set<int>{13} : std::set<int>{};
        SetCurrentFrame(++frame);
        PollInput();
        RunTaskRound();
        run.Present();  // a fade goes on as frames are composed
    }
    input.down.clear();
    PublishClock(nullptr);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(LiveTaskCount(), 0);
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

    // The main-row 0 of its key cap lights it too, and its release starts
    // the game: the button goes.
    input.mx = input.my = 10;
    std::vector<uint16_t> held, gone;
    for (uint32_t frame = 11; frame <= 14; ++frame) {
        if (frame == 11) input.down = {48};
        if (frame == 12) input.down.clear();
        SetCurrentFrame(frame);
        PollInput();
        RunTaskRound();
        run.Present();
        if (frame == 11) held = run.PresentedFrame();
    }
    gone = run.PresentedFrame();
    EXPECT_GT(Count(held, kRed, 770, 704, 75, 15), 40);
    EXPECT_EQ(Count(gone, kRed, 770, 704, 75, 15) + Count(gone, kWhite, 770, 704, 75, 15), 0);

    RunToTheEnd(run, input, 14, running);
    run.Shutdown();
}

// A game saved before and loaded again: once the player starts it, the
// line of the time passed since the start says so in full-width text, the
// number in full-width digits with no half-width space before it.
TEST(PrologueFrames, TheTimePassedLineAfterALoadIsFullWidth) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput input;
    input.mx = input.my = 10;
    HeadlessFrames run(dir.Path(), {}, &input);
    ASSERT_TRUE(run.Ready());
    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.saveSlot = 1;
    gGame.dayLength = 800;
    gGame.daysPerMonth = 30;
    gGame.monthsPerYear = 12;
    gGame.clock = 800 + 5;  // a day and a little
    for (int p = 0; p < kPlayerCount; ++p)
        for (int s = 0; s < kSlotsPerPlayer; ++s) ClearSlotDirEntry(p, s);
    gSlotDirectory[1].saveCount = 3;
    int running = 1;
    StartPrologue(&running);
    for (uint32_t frame = 1; frame <= 8; ++frame) {
        input.down = frame == 4 ? std::set<int>{48} : std::set<int>{};  // 0: ゲーム開始
        SetCurrentFrame(frame);
        PollInput();
        RunTaskRound();
        run.Present();
    }
    input.down.clear();
    RunToTheEnd(run, input, 8, running);
    const std::string log = run.TakeLog();
    EXPECT_TRUE(LogHasLine(log, " title: ", Cp932ToUtf8("あれから、１日が過ぎた。"))) << log;
    run.Shutdown();
}

// Bright pixels (text) in rows y0 .. y1 - 1 across the text's columns.
int TextPixels(const std::vector<uint16_t>& frame, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 300; x < 720; ++x) {
            const uint16_t p = frame[static_cast<size_t>(y) * 1024 + x];
            n += (p >> 11) > 20 && ((p >> 5) & 63) > 40 && (p & 31) > 20;
        }
    return n;
}

// The generated sentences break at a comma or between phrases where the
// names' length would make the 48-byte wrap cut a word: the wrap put
// "…中央にウリミーデ山 / 塊の峰を…" and "…アレクサンドリアナは混乱 / していた。".
TEST(PrologueFrames, TheGeneratedSentencesBreakAtTheirPhrases) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput input;
    HeadlessFrames run(dir.Path(), {}, &input);
    ASSERT_TRUE(run.Ready());
    PublishClock(&run.Backend().GetClock());
    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.player = 0;
    gGame.saveSlot = 1;
    for (int p = 0; p < kPlayerCount; ++p)
        for (int s = 0; s < kSlotsPerPlayer; ++s) ClearSlotDirEntry(p, s);
    AllocRoster();
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "アレクサンドリアナ");
    StagePrologueFile(0, "　北西にデビフォーの森を育み、中央にウリミーデ山塊の峰を頂くこの地の名は、ナフォーディン王国。\r\n"
                         "　馴染み深い光景を前に、★は混乱していた。");
    int running = 1;
    StartPrologue(&running);
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        SetCurrentFrame(frame);
        PollInput();
        RunTaskRound();
        run.Present();
    }
    const std::string log = run.TakeLog();
    EXPECT_NE(log.find(Cp932ToUtf8("　北西にデビフォーの森を育み、 / 中央にウリミーデ山塊の峰を頂くこの地の名は、 / "
                                   "ナフォーディン王国。 / 　馴染み深い光景を前に、 / アレクサンドリアナは混乱していた。")),
              std::string::npos)
        << log;
    PublishClock(nullptr);
    RunToTheEnd(run, input, 3, running);
    run.Shutdown();
    FreeRoster();
    DiscardPendingGameTexts();
}

// The prologue's text scrolls up through the middle band of the backdrop
// (y 448 to the border line at 704) and stays inside it: no line is ever
// drawn across the border or cut at the band's top; the lines show whole,
// four pixels clear of the edges. Before, a line rose from behind the
// border, half of it standing on the line.
TEST(PrologueFrames, TheScrollingTextStaysInsideItsPanel) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput input;
    HeadlessFrames run(dir.Path(), {}, &input);
    ASSERT_TRUE(run.Ready());
    PublishClock(&run.Backend().GetClock());
    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.player = 0;
    gGame.saveSlot = 1;
    for (int p = 0; p < kPlayerCount; ++p)
        for (int s = 0; s < kSlotsPerPlayer; ++s) ClearSlotDirEntry(p, s);
    std::string text;
    for (int line = 0; line < 24; ++line) text += std::string(line ? "\r\n" : "") + "物語の一行、二十四文字で一行を満たすように書かれている。";
    // A comma right after a full line of 24 characters stays on that line.
    text += "\r\nあいうえおかきくけこさしすせそたちつてとなにぬね、のはひふへほ";
    StagePrologueFile(0, text);
    int running = 1;
    StartPrologue(&running);
    int shown = 0;
    for (uint32_t frame = 1; frame <= 3000; ++frame) {
        run.Backend().GetClock().SleepMs(17);
        SetCurrentFrame(frame);
        PollInput();
        RunTaskRound();
        if (frame < 500 || frame % 7 != 0) continue;
        run.Present();
        const std::vector<uint16_t> picture = run.PresentedFrame();
        ASSERT_EQ(TextPixels(picture, 700, 768), 0) << "frame " << frame;
        ASSERT_EQ(TextPixels(picture, 440, 452), 0) << "frame " << frame;
        shown += TextPixels(picture, 452, 700) > 0;
    }
    EXPECT_GT(shown, 100) << "the text did scroll through the panel";
    const std::string log = run.TakeLog();
    EXPECT_NE(log.find(Cp932ToUtf8("なにぬね、 / のはひふへほ")), std::string::npos) << log;
    PublishClock(nullptr);
    RunToTheEnd(run, input, 3000, running);
    run.Shutdown();
    DiscardPendingGameTexts();
}

}  // namespace
