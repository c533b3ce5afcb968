#include "platform/word_wrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp932.h"

namespace {

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::string wrapped;
};

// Shown as UTF-8 when a case fails; the texts themselves are Shift-JIS.
std::string Show(const std::string& cp932) { return Cp932ToUtf8(cp932); }

TEST(WrapText, BreaksLinesByByteCount) {
    // "メ" is 0x83 0x81: its trail byte lies in the lead-byte range.
    const WrapCase cases[] = {
        {"full lines, the last one too", "ABCDEFGH", 4, "ABCD\r\nEFGH\r\n"},
        {"short last line", "ABCDEF", 4, "ABCD\r\nEF"},
        {"CR LF after a full line is its break", "ABCD\r\nEF", 4, "ABCD\r\nEF"},
        {"CR LF restarts the count", "AB\r\nCDEFG", 4, "AB\r\nCDEF\r\nG"},
        {"a lone CR is an ordinary byte", "ABCD\rE", 4, "ABCD\r\n\rE"},
        {"CR LF mid-line, then a full line", "A\r\nBCDE\r\n", 4, "A\r\nBCDE\r\n"},
        {"width zero leaves the text alone", "ABCDEFGH", 0, "ABCDEFGH"},
        {"empty text", "", 4, ""},
        {"two-byte text, even width", "あいう", 4, "あい\r\nう"},
        {"line fills on a lead byte: its trail stays", "ABあい", 3, "ABあ\r\nい"},
        {"two-byte text, odd width", "あいう", 3, "あい\r\nう"},
        {"lead byte fills the line before a CR LF", "ABあ\r\nC", 3, "ABあ\r\nC"},
        {"trail byte in the lead range is no lead", "メA", 2, "メ\r\nA"},
        {"trail byte at the end of a full line", "Aメメ", 3, "Aメ\r\nメ"},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(Show(WrapTextString(c.text, c.width)), Show(c.wrapped)) << c.name;
    }
}

// Japanese lines: a closing mark never begins a line. Each expectation is
// worked out from the rule: a full line takes one closing mark more; before
// two or more marks its last character goes down with them.
TEST(WrapText, ClosingMarksStayOnTheLinesTheyClose) {
    const WrapCase cases[] = {
        {"a mark after a full line hangs", "城門には、誰もいない。", 20, "城門には、誰もいない。\r\n"},
        {"then the text goes on", "あいう。えお", 6, "あいう。\r\nえお"},
        {"every closing mark hangs", "あい、う", 4, "あい、\r\nう"},
        {"」", "あい」う", 4, "あい」\r\nう"},
        {"』", "あい』う", 4, "あい』\r\nう"},
        {"）", "あい）う", 4, "あい）\r\nう"},
        {"！", "あい！う", 4, "あい！\r\nう"},
        {"？", "あい？う", 4, "あい？\r\nう"},
        {"a CR LF after the hung mark is its break", "あい。\r\nう", 4, "あい。\r\nう"},
        {"two marks: the last character leads them", "あいう」。え", 6, "あい\r\nう」。\r\nえ"},
        {"a mark inside a line changes nothing", "あ。いうえ", 4, "あ。\r\nいう\r\nえ"},
        {"an opening mark may begin a line", "あい「う", 4, "あい\r\n「う\r\n"},
        {"a mark after a one-character line", "あ。。い", 2, "あ\r\n。。\r\nい\r\n"},
        {"half-width text keeps the byte rule", "ABCDEF", 4, "ABCD\r\nEF"},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(Show(WrapTextKeepingClosingMarks(c.text, c.width)), Show(c.wrapped)) << c.name;
    // The goddess's last words to a heroine with the default name: the first
    // line is 30 characters, one more than the 29 of the window, and ends on
    // its full stop.
    const std::string goddess =
        "ダーナの勇者、ダーナの女神はいつも貴女を見守って下さいます。\r\n"
        "各地の神殿へと赴けば、きっと助けとなってくれるでしょう。\r\nさあ、まずは城へとお向かい下さい。";
    EXPECT_EQ(Show(WrapTextKeepingClosingMarks(goddess, 58)), Show(goddess));
    EXPECT_EQ(Show(WrapTextString(goddess, 58)),
              Show("ダーナの勇者、ダーナの女神はいつも貴女を見守って下さいます\r\n。\r\n"
                   "各地の神殿へと赴けば、きっと助けとなってくれるでしょう。\r\nさあ、まずは城へとお向かい下さい。"))
        << "the byte rule alone";
}

TEST(WrapText, StopsAtTheFirstZeroByte) {
    EXPECT_EQ(WrapTextString(std::string_view("ABC\0DEF", 7), 2), "AB\r\nC");
}

TEST(WrapText, ReplacesAHeapText) {
    char* text = new char[9];
    std::memcpy(text, "ABCDEFGH", 9);
    WrapText(&text, 4);
    EXPECT_STREQ(text, "ABCD\r\nEFGH\r\n");
    delete[] text;

    char* none = nullptr;
    WrapText(&none, 4);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
