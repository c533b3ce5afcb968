#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace {

// "表" is 0x95 0x5C in CP932: its trail byte is a backslash.
const char kHyou[] = "\x95\x5C";

TEST(Cp932, ConvertsBothWaysAtTheEdges) {
    // Literals are compiled to CP932.
    std::string cp932 = "中止";
    EXPECT_EQ(cp932, "\x92\x86\x8E\x7E");
    EXPECT_EQ(Cp932ToUtf8(cp932), std::string(reinterpret_cast<const char*>(u8"中止")));
    EXPECT_EQ(Utf8ToCp932(reinterpret_cast<const char*>(u8"表ＡＢ1")), std::string(kHyou) + "ＡＢ1");
}

TEST(Cp932, CharactersOutsideTheCodePageAreDroppedOrMarked) {
    // An emoji has no CP932 form.
    EXPECT_EQ(Utf8ToCp932("A\xF0\x9F\x98\x80" "B"), "AB");
    // A lone lead byte at the end is no character.
    EXPECT_EQ(Cp932ToUtf8("A\x82"), "A?");
}

TEST(Cp932, FixedFieldsAreCutAtCharacterBoundaries) {
    char field[6];
    std::string text = "あいう";  // 6 bytes: a NUL does not fit
    StoreCp932Field(field, sizeof field, text);
    EXPECT_EQ(std::string(field), "あい");
    EXPECT_EQ(field[4], '\0');
    EXPECT_EQ(field[5], '\0');

    std::string odd = "Aあい";  // 5 bytes; width 5 keeps 'A' + one character
    char small[5];
    StoreCp932Field(small, sizeof small, odd);
    EXPECT_EQ(std::string(small), "Aあ");

    // A field read from a file without a NUL and ending in half a character.
    const char raw[5] = {'A', '\x82', '\xA0', 'B', '\x82'};
    EXPECT_EQ(Cp932FieldText(raw, sizeof raw), std::string_view("A\x82\xA0" "B"));
    EXPECT_EQ(Cp932PrefixLength(std::string(kHyou) + "x", 1), 0u);
}

// Whole characters and no control byte, at both sides of every edge: single
// bytes 0x20-0x7E and the half-width katakana 0xA1-0xDF; lead bytes 0x81-0x9F
// and 0xE0-0xFC (here before trail 0x80, which no single byte is, so only a
// lead can make it whole); trail bytes 0x40-0x7E and 0x80-0xFC.
TEST(Cp932, TextIsWholeCharactersWithNoControlByte) {
    struct Case {
        std::string_view bytes;
        bool whole;
    };
    const Case cases[] = {
        // single bytes
        {std::string_view("\0", 1), false},
        {"\x1F", false},
        {"\x20", true},
        {"\x7E", true},   // ~
        {"\x7F", false},  // DEL
        {"\x80", false},
        {"\xA0", false},
        {"\xA1", true},   // ｡
        {"\xDF", true},   // ﾟ
        {"\xE0", false},  // a lead byte with no trail
        {"\xFD", false},
        {"\xFF", false},
        // lead bytes
        {"\x80\x80", false},
        {"\x81\x80", true},  // ÷
        {"\x9F\x80", true},
        {"\xA0\x80", false},
        {"\xDF\x80", false},  // ﾟ, then a byte that starts nothing
        {"\xE0\x80", true},
        {"\xFC\x80", true},
        {"\xFD\x80", false},
        // trail bytes
        {std::string_view("\x81\0", 2), false},
        {"\x81\x3F", false},
        {"\x81\x40", true},  // full-width space
        {"\x81\x7E", true},  // ×
        {"\x81\x7F", false},
        {"\x81\xFC", true},  // ◯
        {"\x81\xFD", false},
        {"\x81\xFF", false},
        // walked by character: a lead byte is a trail after a lead
        {"\x81\x81", true},
        {"\x81\x81\x81", false},
        {"\xB1" "A\x95\x5C", true},  // ｱA表
        {"A\x81", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(IsCp932Text(c.bytes), c.whole);
    }
}

}  // namespace
