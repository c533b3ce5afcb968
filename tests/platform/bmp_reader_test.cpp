#include "platform/bmp_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/surface.h"
#include "render_fixture.h"

namespace {

// A BMP with a 40-byte header; `pixels` are the rows as stored.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, uint32_t compression,
                             const std::vector<uint32_t>& palette, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint16_t v) { out.push_back(v & 0xFF); out.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF); };
    uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
    out.push_back('B');
    out.push_back('M');
    u32(offset + static_cast<uint32_t>(pixels.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(static_cast<uint16_t>(bits));
    u32(compression);
    u32(static_cast<uint32_t>(pixels.size()));
    u32(0);
    u32(0);
    u32(static_cast<uint32_t>(palette.size()));
    u32(0);
    for (uint32_t c : palette) u32(c);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Each case decodes to a 2 x 2 picture: top row red, blue; bottom row green, white.
TEST(BmpReader, DecodesEveryDepthAndBothRowOrders) {
    const std::vector<uint32_t> pal = {kRed, kBlue, kGreen, kWhite};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"8-bit bottom-up", MakeBmp(2, 2, 8, 0, pal, {2, 3, 0, 0, 0, 1, 0, 0})},
        {"8-bit top-down", MakeBmp(2, -2, 8, 0, pal, {0, 1, 0, 0, 2, 3, 0, 0})},
        {"4-bit", MakeBmp(2, 2, 4, 0, pal, {0x23, 0, 0, 0, 0x01, 0, 0, 0})},
        {"1-bit", MakeBmp(2, 2, 1, 0, {kGreen, kWhite}, {0x40, 0, 0, 0, 0x40, 0, 0, 0})},
        {"RLE8", MakeBmp(2, 2, 8, 1, pal, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1})},
        {"24-bit", MakeBmp24(2, 2, {kRed, kBlue, kGreen, kWhite})},
        {"32-bit", MakeBmp(2, 2, 32, 0, {},
                           {0, 0xFC, 0, 0, 0xF8, 0xFC, 0xF8, 0, 0, 0, 0xF8, 0, 0xF8, 0, 0, 0})},
        {"16-bit 555", MakeBmp(2, 2, 16, 0, {}, {0xE0, 0x03, 0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00})},
    };
    for (const Case& c : cases) {
        Surface s;
        ASSERT_TRUE(DecodeBmp(c.file, &s)) << c.name;
        ASSERT_EQ(s.Width(), 2) << c.name;
        if (std::string(c.name) == "1-bit") {
            EXPECT_EQ(s.Pixel(1, 0), Raw(kWhite)) << c.name;
            EXPECT_EQ(s.Pixel(0, 1), Raw(kGreen)) << c.name;
            continue;
        }
        EXPECT_EQ(s.Pixel(0, 0), Raw(kRed)) << c.name;
        EXPECT_EQ(s.Pixel(1, 0), Raw(kBlue)) << c.name;
        EXPECT_EQ(s.Pixel(0, 1), Raw(kGreen)) << c.name;
        EXPECT_EQ(s.Pixel(1, 1), Raw(kWhite)) << c.name;
    }
}

TEST(BmpReader, FullWidthBitFieldMasksEndTheirCount) {
    // Three masks of all 32 bits: a damaged file must not count bits forever.
    std::vector<uint8_t> file = MakeBmp(1, 1, 32, 3, {}, {0xFF, 0xFF, 0xFF, 0xFF});
    const uint8_t masks[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    file.insert(file.begin() + 54, masks, masks + 12);
    file[10] = 66;  // the pixels follow the masks
    Surface s;
    EXPECT_TRUE(DecodeBmp(file, &s));
    EXPECT_EQ(s.Pixel(0, 0), 0xFFFF);
}

TEST(BmpReader, PureBlackBecomesRawZeroAndDarkGreyDoesNot) {
    Surface s;
    ASSERT_TRUE(DecodeBmp(MakeBmp24(2, 1, {0x000000, 0x040404}), &s));
    EXPECT_EQ(s.Pixel(0, 0), 0);
    EXPECT_EQ(s.Pixel(1, 0), Rgb565(4, 4, 4));
    EXPECT_NE(s.Pixel(1, 0), 0);  // (4, 4, 4) keeps a green bit: it stays visible where black is keyed
}

TEST(BmpReader, DamagedFilesFailCleanly) {
    const std::vector<uint8_t> good = MakeBmp24(3, 3, std::vector<uint32_t>(9, kRed));
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
        return f;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"not BM", patched(0, {'M', 'B'})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"huge width", patched(18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"huge height", patched(22, {0xFF, 0xFF, 0xFF, 0x0F})},
        {"negative huge height", patched(22, {0x01, 0x00, 0x00, 0x80})},
        {"bad depth", patched(28, {7, 0})},
        {"pixels beyond the end", patched(10, {0xFF, 0xFF, 0, 0})},
        {"header size beyond the end", patched(14, {0xFF, 0xFF, 0xFF, 0x00})},
        {"palette count huge", MakeBmp(1, 1, 8, 0, {kRed}, {0, 0, 0, 0})},
        {"unknown compression", patched(30, {9, 0, 0, 0})},
    };
    // "palette count huge": claim 256 colours but carry one.
    cases[9].file[46] = 0;
    cases[9].file[47] = 1;
    for (const Case& c : cases) {
        Surface s;
        EXPECT_FALSE(DecodeBmp(c.file, &s)) << c.name;
        EXPECT_FALSE(s.Valid()) << c.name;
    }
    // Cut at every length: never a crash, never a read past the end.
    for (size_t n = 0; n < good.size(); ++n) {
        Surface s;
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(DecodeBmp(cut, &s)) << n;
    }
    // A truncated RLE stream stops where the data ends.
    Surface s;
    EXPECT_TRUE(DecodeBmp(MakeBmp(4, 4, 8, 1, {kRed}, {4, 0, 0}), &s));
}

}  // namespace
