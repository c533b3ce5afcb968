#include "platform/ime.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"

namespace {

// Typed text arrives as UTF-8; the game's literals are Shift-JIS.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class ImeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gImeRequestState = 0;
        QueueImeText(nullptr, 0);
        ApplyQueuedImeText();
    }
    void TearDown() override {
        PublishImeControl(nullptr);
        gImeRequestState = 0;
    }

    std::string Read(int kind) {
        SetImeReadKind(kind);
        int length = GetImeTextLength();
        if (length < 0) return "<closed>";
        std::string text(static_cast<size_t>(length), '\0');
        EXPECT_EQ(ReadImeText(text.data(), length), length);
        return text;
    }
};

TEST_F(ImeTest, RequestStatesOpenOnceAndCloseOnlyWhenOpen) {
    EXPECT_EQ(RequestImeOpen(), 1);
    EXPECT_EQ(GetImeRequestState(), 1);
    EXPECT_EQ(RequestImeOpen(), 0);  // already requested
    RequestImeClose();               // only an open request is pending: nothing
    EXPECT_EQ(GetImeRequestState(), 1);
    SetImeRequestState(2);           // the frame loop opened it
    EXPECT_EQ(RequestImeOpen(), 0);
    RequestImeClose();
    EXPECT_EQ(GetImeRequestState(), 3);
}

TEST_F(ImeTest, ScriptedTypingReachesCompositionAndResultAsShiftJis) {
    HeadlessOptions options;
    options.inputScript = U8(u8"1 text ignored while closed\n"
                             u8"2 compose やま\n"
                             u8"3 text やまだ\n"
                             u8"4 text Abc1\n");
    HeadlessBackend backend(options);
    ASSERT_TRUE(backend.Open());
    ImeControl ime(&backend.GetTextInput());
    PublishImeControl(&ime);
    backend.SetNextFrame(1);
    EXPECT_EQ(Read(0), "<closed>");  // no input method open: -1
    char buffer[4];
    EXPECT_EQ(ReadImeText(buffer, sizeof buffer), -1);

    ime.Open();
    backend.SetNextFrame(2);
    EXPECT_EQ(Read(0), "やま");
    EXPECT_EQ(Read(1), "");
    backend.SetNextFrame(3);
    EXPECT_EQ(Read(1), "やまだ");
    EXPECT_EQ(Read(0), "");
    backend.SetNextFrame(4);
    EXPECT_EQ(Read(1), "Ａｂｃ１");  // typed without an input method: full width
    EXPECT_EQ(Read(2), "");          // no kind selected

    // A short buffer gets what fits.
    SetImeReadKind(1);
    EXPECT_EQ(ReadImeText(buffer, 3), 3);
}

// A queued text replaces the composition and stands there through later
// reads, though the platform still composes what it did: only new typing
// takes its place.
TEST_F(ImeTest, QueuedTextReplacesTheCompositionUntilThePlayerTypesOn) {
    HeadlessOptions options;
    options.inputScript = U8(u8"1 compose かな\n"
                             u8"3 compose かなだ\n"
                             u8"5 text やま\n");
    HeadlessBackend backend(options);
    ASSERT_TRUE(backend.Open());
    ImeControl ime(&backend.GetTextInput());
    PublishImeControl(&ime);
    ime.Open();
    backend.SetNextFrame(1);
    EXPECT_EQ(Read(0), "かな");
    const std::string name = "たろう";
    QueueImeText(name.data(), static_cast<int>(name.size()));
    ApplyQueuedImeText();
    EXPECT_EQ(ime.Composition(), name);
    backend.SetNextFrame(2);
    EXPECT_EQ(Read(0), name);
    EXPECT_EQ(Read(0), name);
    backend.SetNextFrame(3);
    EXPECT_EQ(Read(0), "かなだ");  // typed on
    QueueImeText("", 0);  // an empty text cancels the composition and sets nothing
    ApplyQueuedImeText();
    backend.SetNextFrame(4);
    EXPECT_EQ(Read(0), "");
    EXPECT_EQ(Read(1), "");
    backend.SetNextFrame(5);
    EXPECT_EQ(Read(1), "やま");  // a commit ends the replacement too
    QueueImeText("", 0);  // taken: the result is cleared and stays cleared
    ApplyQueuedImeText();
    backend.SetNextFrame(6);
    EXPECT_EQ(Read(1), "");
    ime.Close();
    EXPECT_EQ(GetImeTextLength(), -1);
}

TEST(ImeText, CommittedTextBecomesFullWidthShiftJis) {
    const struct {
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"Abc1", "Ａｂｃ１"},
        {"a b", "ａ　ｂ"},
        {U8(u8"やまだ"), "やまだ"},
        {"A\xF0\x9F\x98\x80", "Ａ"},  // no CP932 form: dropped
        {"\t\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CommittedTextToCp932(c.utf8), c.cp932) << c.utf8;
}

}  // namespace
