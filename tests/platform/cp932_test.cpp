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

}  // namespace
