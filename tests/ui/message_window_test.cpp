#include "ui/message_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "menu_fixture.h"
#include "platform/cp932.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "support/test_support.h"
#include "ui/speech_marks.h"

namespace {

// Numbered lines "L01" .. joined by CR LF.
std::string NumberedLines(int count, const std::string& prefix = "L") {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += "\r\n";
        text += prefix + (i < 10 ? "0" : "") + std::to_string(i);
    }
    return text;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

class MessageWindowTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SetMode(INPUT_KEYS_MOUSE);
        ASSERT_TRUE(IsMessageWindowClosed());
        ASSERT_TRUE(OpenTextLog(logPath_));
        SetCurrentFrame(0);
    }
    void TearDown() override {
        CloseTextLog();
        MenuTest::TearDown();  // kills a window still open
        EXPECT_TRUE(IsMessageWindowClosed());
    }

    // Frames numbered from 1, so the log tells them apart.
    void Frame() {
        SetCurrentFrame(++frame_);
        MenuTest::Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A frame in which Enter is let go.
    void EnterFrame() {
        Hold({kVkEnter});
        source_.down.clear();
        Frame();
    }

    // Runs fn inside a task and notes the frame it returned in.
    struct Job {
        std::function<void()> fn;
        bool finished = false;
        uint32_t finishedAt = 0;
    };
    static void RunJob(void* argument) {
        auto* job = static_cast<Job*>(argument);
        job->fn();
        job->finished = true;
        job->finishedAt = CurrentFrame();
    }
    void Start(Job* job) { ASSERT_EQ(SpawnTask(RunJob, job, nullptr, nullptr), 1); }

    // The lines logged so far.
    std::vector<std::string> LogLines() const { return ReadLogLines(logPath_); }

    static const SpriteElement* FrameElement() { return Element(GetMessageFrameSprite()); }
    static const SpriteElement* TextElement() { return Element(GetMessageTextSprite()); }

    TempDir dir_;
    std::string logPath_ = dir_ / "shown.log";
    uint32_t frame_ = 0;
    MessageRequest req_{};
    int done_ = -7;
};

TEST_F(MessageWindowTest, CountsLinesAndPagesAsTheWindowSizesThem) {
    const struct {
        const char* text;
        int lines;
    } lineCases[] = {
        {nullptr, 0},
        {"", 1},
        {"abc", 1},
        {"a\r\nb", 2},
        {"a\r\n", 1},           // a closing CR LF adds nothing
        {"a\r\n\r\nb", 2},      // the search skips the empty line
        {"abc\r\n\r\n", 1},     // two closing CR LFs take one line off
        {"a\r\nb\r\nc\r\nd", 4},
    };
    for (const auto& c : lineCases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(CountTextLines(c.text), c.lines);
    }

    const std::string x40(40, 'x'), x50(50, 'x'), x81(81, 'x');
    const std::string sixLines = NumberedLines(6, "a long line number ");  // 136 bytes: size 3
    const struct {
        std::string text;
        int size;
        int pages;
    } pageCases[] = {
        {x40, 0, 1},
        {x81, 0, 1},                   // size 3: two 58-byte lines
        {sixLines, 0, 2},              // five lines a page
        {"ab\r\ncd\r\nef", 0, 2},      // three lines: size 2, two a page
        {x50, 1, 1},                   // three 20-byte lines promote the count to size 2
        {NumberedLines(12), 0, 3},     // 58 bytes of three lines and more: counted at size 3
        {NumberedLines(11), 4, 3},
        {NumberedLines(5), 3, 1},
    };
    for (const auto& c : pageCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountMessagePages(c.text.c_str(), c.size), c.pages);
    }
}

TEST_F(MessageWindowTest, GetMessagePageCutsAtTheSizeAndStaysInsideTheBuffer) {
    char out[kMessagePageBufferSize + 8];
    const std::string text = NumberedLines(7) + "\r\n";  // size 1 by length: two lines a page
    const struct {
        int page;
        std::string expected;
    } cases[] = {{1, "L01\r\nL02\r\n"}, {3, "L05\r\nL06\r\n"}, {4, "L07"}, {5, ""}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        std::memset(out, 0, sizeof out);
        GetMessagePage(text.c_str(), 0, c.page, out);
        EXPECT_EQ(std::string(out), c.expected);
    }

    // Five lines of 'a' and 29 full-width characters: each wraps to 59 bytes
    // at size 3, 303 bytes a page. The copy stops at 300, between characters.
    std::string line = "a";
    for (int i = 0; i < 29; ++i) line += "あ";
    const std::string wide = line + "\r\n" + line + "\r\n" + line + "\r\n" + line + "\r\n" + line;
    std::memset(out, 0x55, sizeof out);
    GetMessagePage(wide.c_str(), 3, 1, out);
    // Four lines with their CR LFs (244 bytes), then 'a' and 27 characters.
    EXPECT_EQ(std::strlen(out), 299u);
    EXPECT_EQ(wide.compare(0, 299, out), 0);
    for (size_t i = kMessagePageBufferSize; i < sizeof out; ++i) EXPECT_EQ(out[i], 0x55);
}

TEST_F(MessageWindowTest, LayoutsPlaceFrameTailAndTextByLayoutSizeAndAnchor) {
    const std::string small = "abc";                                      // size 1
    const std::string medium(60, 'm');                                    // size 2
    const std::string large(100, 'l');                                    // size 3
    const struct {
        int layout, anchor, size;
        const std::string& text;
        int frameX, frameY, frameCell;
        int tailCell, tailX, tailY;  // tailCell -1: no picture
        int depth, textX;
    } cases[] = {
        {0, 1, 0, small, 32, 376, 2, 3, 64, 424, 1000, 48},
        {0, 5, 0, medium, 672, 376, 1, 5, 848, 424, 1000, 688},
        {0, 2, 0, large, 0, 328, 0, 4, 256, 424, 1000, 16},
        {1, 3, 0, large, 264, 480, 0, 4, 448, 576, 1000, 280},
        {1, 4, 0, medium, 520, 528, 1, 4, 640, 576, 1000, 536},
        {2, 1, 0, small, 32, 144, 2, 6, 64, 128, 1000, 48},
        {2, 5, 4, small, 528, 144, 0, 8, 848, 128, 4000, 528 + 16 + 96},
        {2, 3, 2, small, 320, 144, 1, 7, 448, 128, 1000, 336},
        {3, 9, 0, small, 416, 336, 2, -1, 0, 0, 1000, 432},
        {3, 1, 4, large, 416, 210, 0, -1, 0, 0, 4000, 416 + 16 + 96},
        {4, 1, 0, medium, 336, 210, 1, -1, 0, 0, 1000, 352},
        {4, 1, 3, small, 264, 186, 0, -1, 0, 0, 1000, 280},
        {5, 1, 0, small, 264, 224, 2, -1, 0, 0, 1000, 280},
        {6, 1, 0, large, 264, 376, 0, -1, 0, 0, 1000, 280},
        {7, 1, 0, medium, 264, 120, 1, -1, 0, 0, 1000, 280},
        // A layout or balloon column that does not exist stands in the middle.
        {8, 1, 0, small, 264, 224, 2, -1, 0, 0, 1000, 280},
        {0, 0, 0, small, 264, 224, 2, -1, 0, 0, 1000, 280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " anchor " << c.anchor << " size " << c.size);
        InitMessageRequest(&req_, c.layout, c.anchor, c.size, c.text.c_str(), MESSAGE_WAIT_CONFIRM, 0, 0, &done_);
        ShowMessage(&req_);
        EXPECT_EQ(done_, 1);
        Frame();
        const SpriteElement* frame = FrameElement();
        const SpriteElement* text = TextElement();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(frame->x, c.frameX);
        EXPECT_EQ(frame->y, c.frameY);
        EXPECT_EQ(Cell(GetMessageFrameSprite()), c.frameCell);
        EXPECT_EQ(Depth(GetMessageFrameSprite()), c.depth);
        EXPECT_EQ(Depth(GetMessageTextSprite()), c.depth);
        EXPECT_EQ(Cell(GetMessageTextSprite()), c.tailCell);
        if (c.tailCell >= 0) {
            EXPECT_EQ(text->x, c.tailX);
            EXPECT_EQ(text->y, c.tailY);
        }
        EXPECT_EQ(text->text.x, c.textX);
        EXPECT_EQ(text->text.y, c.frameY + 16);
        const int sizeInUse = GetMessageSizeInUse();
        const int wrapBytes[] = {0, 20, 40, 58, 46};
        EXPECT_EQ(Text(GetMessageTextSprite()), WrapTextString(c.text, wrapBytes[sizeInUse]));
        // The next cursor stands by the frame, moved by the size in use.
        EXPECT_EQ(gMenuWidgets.nextCursor.offsetIndex, sizeInUse);
        const SpriteElement* cursor = Element(gMenuWidgets.nextCursor.sprite);
        ASSERT_NE(cursor, nullptr);
        const int dx[] = {32, 154, 314, 458, 458};
        const int dy[] = {7, 64, 64, 112, 112};
        EXPECT_EQ(cursor->x, c.frameX + dx[sizeInUse]);
        EXPECT_EQ(cursor->y, c.frameY + dy[sizeInUse]);
        EXPECT_EQ(gPromptKind, PROMPT_MESSAGE);
        EnterFrame();  // let it go
        EXPECT_EQ(done_, 0);
        EXPECT_TRUE(IsMessageWindowClosed());
        EXPECT_EQ(req_.text, nullptr);
        EXPECT_EQ(LiveSpriteCount(), 0);
    }

    MessagePos frame{-1, -1}, tail{-1, -1};
    EXPECT_EQ(GetMessageLayout(0, 0, 0, &frame, &tail), 0);   // size 0 has no place
    EXPECT_EQ(GetMessageLayout(1, 3, 5, &frame, &tail), 0);   // column 6
    EXPECT_EQ(GetMessageLayout(-1, 3, 0, &frame, &tail), 0);
    EXPECT_EQ(frame.x, -1);
    EXPECT_EQ(GetMessageLayout(6, 2, 99, &frame, &tail), 1);  // no column needed
    EXPECT_EQ(frame.x, 264);
    EXPECT_EQ(GetMessageTailCell(3, 0), 0);
}

TEST_F(MessageWindowTest, AutomaticSizeFollowsLengthThenLineCount) {
    const struct {
        std::string text;
        int size;
        int sizeInUse;
    } cases[] = {
        {std::string(40, 'x'), 0, 1},
        {std::string(41, 'x'), 0, 2},
        {std::string(81, 'x'), 0, 3},
        {std::string(25, 'x') + "\r\n" + std::string(5, 'y'), 0, 2},  // three lines at size 1
        {NumberedLines(2, "line ") + "\r\n" + std::string(30, 'y'), 0, 3},  // size 2 with three lines
        {"abc", 4, 4},
        {"abc", 9, 1},                      // no such size: automatic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InitMessageRequest(&req_, 5, 1, c.size, c.text.c_str(), MESSAGE_WAIT_KEEP_OPEN, 0, 1, &done_);
        ShowMessage(&req_);
        Frame();
        EXPECT_EQ(GetMessageSizeInUse(), c.sizeInUse);
        EXPECT_EQ(Cell(GetMessageFrameSprite()), c.sizeInUse == 1 ? 2 : c.sizeInUse == 2 ? 1 : 0);
        EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);  // no confirmation asked
        req_.keepOpen = 0;
        Frame();
        EXPECT_TRUE(IsMessageWindowClosed());
    }
}

// The window sets its lines as Japanese is set: the full stop of a line one
// character too long for the small window stays on it, and the window
// keeps its size.
TEST_F(MessageWindowTest, AClosingMarkStaysOnTheLineItCloses) {
    const struct {
        std::string text;
        int sizeInUse;
        std::string shown;
    } cases[] = {
        {"城門には、誰もいない。", 1, "城門には、誰もいない。"},
        {"ダーナの勇者、ダーナの女神はいつも貴女を見守って下さいます。さあ、まずは城へとお向かい下さい。", 3,
         "ダーナの勇者、ダーナの女神はいつも貴女を見守って下さいます。\r\nさあ、まずは城へとお向かい下さい。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp932ToUtf8(c.text));
        InitMessageRequest(&req_, 3, 1, 0, c.text.c_str(), MESSAGE_WAIT_KEEP_OPEN, 0, 1, &done_);
        ShowMessage(&req_);
        EXPECT_EQ(CountMessagePages(c.text.c_str(), 0), 1);
        Frame();
        EXPECT_EQ(GetMessageSizeInUse(), c.sizeInUse);
        ASSERT_NE(TextElement(), nullptr);
        EXPECT_EQ(Cp932ToUtf8(TextElement()->text.text.c_str()), Cp932ToUtf8(c.shown));
        req_.keepOpen = 0;
        Frame();
    }
}

// Every line of a long text is shown exactly once, whatever size the window
// chose: the pages are cut with the size the window draws with.
TEST_F(MessageWindowTest, PagesShowEveryLineOnceAndTurnOnConfirmation) {
    const struct {
        std::string text;
        int size;
        int pages;
    } cases[] = {
        {NumberedLines(12), 0, 3},                 // 58 bytes: size 2 by length, 3 by its lines
        {NumberedLines(23, "line "), 0, 5},        // size 3 by length
        {NumberedLines(7, "line ") + "\r\n", 4, 2},
        {std::string(50, 'x'), 1, 2},              // drawn at the size asked for: three 20-byte lines
        {"a\r\n\r\nb", 1, 2},                      // an empty line is a line too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t logged = LogLines().size();
        int done = -1;
        MessageRequest req;
        Job job;
        job.fn = [&] {
            InitMessageRequest(&req, 1, 3, c.size, c.text.c_str(), MESSAGE_WAIT_CONFIRM, 0, 0, &done);
            ShowMessage(&req);
        };
        Start(&job);
        Frame();
        EXPECT_EQ(done, c.pages);
        for (int page = 1; page < c.pages; ++page) {
            Frames(3);
            EXPECT_EQ(done, c.pages);
            EXPECT_EQ(gPointer.shape, POINTER_WAIT_CLICK);
            ASSERT_NE(gMenuWidgets.nextCursor.sprite, nullptr);
            EnterFrame();
        }
        Frame();
        EXPECT_EQ(done, 1);  // the last page is up
        EXPECT_EQ(gPointer.shape, POINTER_NORMAL);
        Frame();
        EXPECT_TRUE(job.finished);
        EnterFrame();
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(IsMessageWindowClosed());
        EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);

        // One log line a page; together the pages hold every line of the
        // wrapped text once, in order.
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), logged + static_cast<size_t>(c.pages));
        std::vector<std::string> shown;
        for (size_t i = logged; i < lines.size(); ++i) {
            const size_t at = lines[i].find(" message: ");
            ASSERT_NE(at, std::string::npos) << lines[i];
            for (const std::string& line : Split(lines[i].substr(at + 10), " / "))
                if (!line.empty()) shown.push_back(line);
        }
        std::vector<std::string> expected;
        const int wrap = c.size == 4 ? 46 : c.size == 1 ? 20 : 58;
        for (const std::string& line : Split(WrapTextString(c.text, wrap), "\r\n"))
            if (!line.empty()) expected.push_back(line);
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(MessageWindowTest, PagesAppearInTheFramesOfTheirConfirmation) {
    const std::string text = NumberedLines(8, "line ");  // size 2 by length, 3 by its lines: two pages
    Job job;
    job.fn = [&] {
        InitMessageRequest(&req_, 7, 1, 0, text.c_str(), MESSAGE_WAIT_CONFIRM, 0, 0, &done_);
        ShowMessage(&req_);
    };
    Start(&job);
    EnterFrame();  // 1: the page comes up; the Enter of its frame does not turn it
    Frames(3);     // 2-4
    EnterFrame();  // 5
    Frame();       // 6: the second page
    Frame();       // 7: ShowMessage returns
    EXPECT_TRUE(job.finished);
    EXPECT_EQ(job.finishedAt, 7u);
    EnterFrame();  // 8: closed
    EXPECT_EQ(done_, 0);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"1 message: line 01 / line 02 / line 03 / line 04 / line 05",
                                                    "6 message: line 06 / line 07 / line 08"}));
}

TEST_F(MessageWindowTest, WaitModesKeepTheWindowForTheirFrames) {
    const struct {
        const char* what;
        int waitMode, timeout;
        bool cursor;
        int framesOpen;  // -1: until Enter
    } cases[] = {
        {"timeout 120", MESSAGE_WAIT_TIMEOUT, 120, false, 120},
        {"timeout 1", MESSAGE_WAIT_TIMEOUT, 1, false, 1},
        {"timeout 0 waits for confirmation", MESSAGE_WAIT_TIMEOUT, 0, true, -1},
        {"confirmation", MESSAGE_WAIT_CONFIRM, 0, true, -1},
        {"unknown mode waits for confirmation", 7, 0, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InitMessageRequest(&req_, 6, 1, 0, "abc", c.waitMode, c.timeout, 0, &done_);
        ShowMessage(&req_);
        EXPECT_EQ(done_, 1);
        EXPECT_FALSE(IsMessageWindowClosed());
        if (c.framesOpen > 0) {
            Frames(c.framesOpen);
            EXPECT_EQ(done_, 1);
            EXPECT_NE(GetMessageFrameSprite(), nullptr);
            EXPECT_EQ(gMenuWidgets.nextCursor.sprite, nullptr);
            Frame();
        } else {
            EnterFrame();  // the opening frame's input is not looked at
            Frames(200);
            EXPECT_EQ(done_, 1);
            EXPECT_NE(gMenuWidgets.nextCursor.sprite, nullptr);
            EXPECT_EQ(gPointer.shape, POINTER_WAIT_CLICK);
            EnterFrame();
        }
        EXPECT_EQ(done_, 0);
        EXPECT_TRUE(IsMessageWindowClosed());
        EXPECT_EQ(gPromptKind, PROMPT_NONE);
        EXPECT_EQ(gPointer.shape, POINTER_NORMAL);
        EXPECT_EQ(LiveSpriteCount(), 0);
    }

    // Keep-open: Enter does nothing; clearing the flag closes it that frame.
    InitMessageRequest(&req_, 6, 1, 0, "abc", MESSAGE_WAIT_KEEP_OPEN, 0, 1, &done_);
    ShowMessage(&req_);
    Frames(2);
    EnterFrame();
    Frames(2);
    EXPECT_EQ(done_, 1);
    req_.keepOpen = 0;
    Frame();
    EXPECT_EQ(done_, 0);
    EXPECT_TRUE(IsMessageWindowClosed());
}

TEST_F(MessageWindowTest, RequestsWithoutTextOrCounterAreIgnored) {
    InitMessageRequest(&req_, 0, 1, 0, nullptr, MESSAGE_WAIT_CONFIRM, 0, 0, &done_);
    ShowMessage(&req_);
    EXPECT_EQ(done_, -7);
    InitMessageRequest(&req_, 0, 1, 0, "abc", MESSAGE_WAIT_CONFIRM, 0, 0, nullptr);
    ShowMessage(&req_);
    ShowMessage(nullptr);
    EXPECT_TRUE(IsMessageWindowClosed());
    EXPECT_EQ(LiveTaskCount(), 0);
    Frame();
    EXPECT_EQ(LiveSpriteCount(), 0);
}

// A window held open by keepOpen is redrawn in place by the next request;
// a new text of several pages is paged through and still reports done.
TEST_F(MessageWindowTest, InPlaceRedrawShowsEveryPageAndFinishes) {
    InitMessageRequest(&req_, 0, 1, 0, "first", MESSAGE_WAIT_KEEP_OPEN, 0, 1, &done_);
    ShowMessage(&req_);
    Frame();
    EXPECT_EQ(Cell(GetMessageTextSprite()), 3);  // the balloon's tail

    // One page: drawn at once in the open window, no second task.
    int oneDone = -1;
    MessageRequest one;
    InitMessageRequest(&one, 5, 1, 0, "second", MESSAGE_WAIT_KEEP_OPEN, 0, 1, &oneDone);
    ShowMessage(&one);
    EXPECT_EQ(oneDone, 1);
    EXPECT_EQ(LiveTaskCount(), 1);
    EXPECT_EQ(Text(GetMessageTextSprite()), "second");
    EXPECT_EQ(Element(GetMessageFrameSprite())->x, 264);
    EXPECT_EQ(Cell(GetMessageTextSprite()), -1);  // a plain box has no tail

    // Several pages, waiting for confirmation between them.
    const std::string text = NumberedLines(8, "line ");
    int manyDone = -1;
    MessageRequest many;
    Job job;
    job.fn = [&] {
        InitMessageRequest(&many, 5, 1, 0, text.c_str(), MESSAGE_WAIT_CONFIRM, 0, 0, &manyDone);
        ShowMessage(&many);
    };
    Start(&job);
    Frame();
    EXPECT_EQ(manyDone, 2);
    EXPECT_NE(gMenuWidgets.nextCursor.sprite, nullptr);
    Frames(3);
    EnterFrame();
    Frame();
    EXPECT_TRUE(job.finished);
    EXPECT_EQ(manyDone, 1);
    EXPECT_EQ(Text(GetMessageTextSprite()), "line 06\r\nline 07\r\nline 08");

    // The window still belongs to the first request.
    EXPECT_FALSE(IsMessageWindowClosed());
    req_.keepOpen = 0;
    Frame();
    EXPECT_TRUE(IsMessageWindowClosed());
    EXPECT_EQ(done_, 0);
    EXPECT_EQ(LiveSpriteCount(), 0);

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "1 message: second");
    EXPECT_EQ(lines[2], "2 message: line 01 / line 02 / line 03 / line 04 / line 05");
    EXPECT_EQ(lines[3], "7 message: line 06 / line 07 / line 08");
}

TEST_F(MessageWindowTest, SayAndWaitAndSpeakAndConfirmReturnOnceTheWindowHasClosed) {
    Job say;
    say.fn = [] { SayAndWait(0, 4, "さようなら"); };
    Start(&say);
    Frame();
    EXPECT_EQ(Cell(GetMessageTextSprite()), 5);  // column 5
    EXPECT_EQ(Element(GetMessageFrameSprite())->x, 800);
    Frames(10);
    EXPECT_FALSE(say.finished);
    EnterFrame();
    Frame();
    EXPECT_TRUE(say.finished);
    EXPECT_TRUE(IsMessageWindowClosed());

    // Every ● of the line becomes the name; no speaker: the line as it is.
    Job speak;
    speak.fn = [] { SpeakAndConfirm(nullptr, "●は●の友だ。", "ロイ", 1, 2); };
    Start(&speak);
    Frames(2);
    EXPECT_EQ(Text(GetMessageTextSprite()), "ロイはロイの友だ。");
    EXPECT_NE(gMenuWidgets.nextCursor.sprite, nullptr);
    Frames(10);
    EnterFrame();
    EXPECT_TRUE(IsMessageWindowClosed());
    EXPECT_EQ(LiveSpriteCount(), 0);
    Frame();
    EXPECT_TRUE(speak.finished);

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1 message: " + Cp932ToUtf8("さようなら"));
    EXPECT_EQ(lines[1], "14 message: " + Cp932ToUtf8("ロイはロイの友だ。"));
}

TEST_F(MessageWindowTest, RandomMemberSaysTheLineInItsBalloonOrNobodyDoes) {
    AllocRoster();
    ResetParty();
    CharaRecord* babbler = GetRosterChara(10);
    babbler->templ.speechKind = SPEECH_BABBLES;
    SetPartySlot(0, 10);

    // Nobody speaks: nothing is shown and nothing waits.
    Job silent;
    silent.fn = [] { SayNotEnoughMoney(); };
    Start(&silent);
    Frame();
    EXPECT_TRUE(silent.finished);
    EXPECT_EQ(LiveSpriteCount(), 0);

    CharaRecord* speaker = GetRosterChara(11);
    StoreCp932Field(speaker->personalName, kCharaNameSize, "ベン");
    speaker->templ.speechKind = SPEECH_SPEAKS;
    speaker->templ.gender = GENDER_MALE;
    speaker->age = 30;
    SetPartySlot(1, 11);
    const std::string expected = SpeechTextFor(speaker, "お金が足りない②！");
    FreeSpeechText();
    EXPECT_EQ(expected.find("②"), std::string::npos);

    Job say;
    say.fn = [] { SayNotEnoughMoney(); };
    Start(&say);
    Frame();
    EXPECT_EQ(Text(GetMessageTextSprite()), WrapTextString(expected, 20));
    EXPECT_EQ(Cell(GetMessageTextSprite()), 4);  // layout 0, column 2
    EXPECT_EQ(Element(GetMessageTextSprite())->x, 256);
    EXPECT_EQ(Element(GetMessageTextSprite())->y, 424);
    Frames(5);
    EXPECT_FALSE(say.finished);
    EnterFrame();
    Frame();
    EXPECT_TRUE(say.finished);
    EXPECT_EQ(gSpeechText, nullptr);
    ResetParty();
    FreeRoster();
}

TEST_F(MessageWindowTest, WaitFramesFollowTheMessageSpeed) {
    const uint8_t saved = gGame.messageSpeed;
    const int expected[] = {0, 360, 240, 120, 60, 0};
    for (int speed = 0; speed < 6; ++speed) {
        gGame.messageSpeed = static_cast<uint8_t>(speed);
        EXPECT_EQ(GetMessageWaitFrames(), expected[speed]) << speed;
    }
    gGame.messageSpeed = saved;
}

}  // namespace
