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
