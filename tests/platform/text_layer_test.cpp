#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_styles.h"
#include "platform/renderer.h"
#include "platform/sdl/ttf_fonts.h"

namespace {

// The real fonts, opened once; null (with the reason) when they are absent.
FontRasterizer* Fonts(std::string* why = nullptr) {
    static std::string error;
    static std::unique_ptr<FontRasterizer> fonts = [] {
        std::unique_ptr<FontRasterizer> f = CreateTtfFontRasterizer();
        if (!f->Open(&error)) f.reset();
        return f;
    }();
    if (why) *why = error;
    return fonts.get();
}

#define REQUIRE_FONTS()                                       \
    do {                                                      \
        std::string why;                                      \
        if (!Fonts(&why)) GTEST_SKIP() << "no fonts: " << why; \
    } while (0)

// Pixels of `s` in [x0, x1) x [y0, y1) equal to `value`.
int CountPixels(const Surface& s, int x0, int y0, int x1, int y1, uint16_t value) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += s.Pixel(x, y) == value;
    return n;
}

class TextLayerTest : public ::testing::Test {
protected:
    SpriteElement* Text(int style, const std::string& text, int x = 0, int y = 0) {
        SpriteElement* e = r.CreateElement();
        r.SetElementText(e, style, text.data(), static_cast<int>(text.size()));
        r.SetElementTextPosition(e, x, y);
        return e;
    }

    Renderer r{nullptr};
};

TEST_F(TextLayerTest, SizeComesFromByteCountsNotFromTheFont) {
    struct Case {
        int style;
        std::string text;
        int width;
        int height;
    };
    const Case cases[] = {
        {0, "AB\r\nCD", 22, 30},
        {0, "中止", 44, 15},
        {5, "AB", 20, 13},                  // 10 pt
        {13, "A\r\nBC", 144, 192},          // 72 pt: 96-pixel lines
        {0, std::string("AB\0\0", 4), 22, 45},  // each zero of the padding ends a line
        {0, "AB\r\n", 22, 30},              // the empty line after a final CR LF counts
        {0, "A\rB", 33, 15},                // a lone CR is a byte
        {3, "X\r\nLONGER\r\nY", 66, 45},    // the longest line decides
    };
    std::vector<FontRasterizer*> rasterisers = {nullptr};
    if (Fonts()) rasterisers.push_back(Fonts());
    for (FontRasterizer* fonts : rasterisers) {
        r.SetFontRasterizer(fonts);
        for (const Case& c : cases) {
            SpriteElement* e = Text(c.style, c.text);
            r.Compose();
            SCOPED_TRACE(testing::Message() << "style " << c.style << " text '" << c.text << "'"
                                            << (fonts ? " with fonts" : " without fonts"));
            ASSERT_NE(e->text.surface, nullptr);
            EXPECT_EQ(e->text.surface->Width(), c.width);
            EXPECT_EQ(e->text.surface->Height(), c.height);
            EXPECT_FALSE(e->text.pending);
            r.DestroyElement(e);
        }
    }
}

TEST_F(TextLayerTest, TextsWithoutAreaOrStyleGetNoSurface) {
    SpriteElement* empty = Text(0, "");
    SpriteElement* breaksOnly = Text(0, "\r\n\r\n");
    SpriteElement* badStyle = Text(kFontStyleCount, "AB");
    SpriteElement* negativeStyle = Text(-1, "AB");
    r.Compose();
    for (SpriteElement* e : {empty, breaksOnly, badStyle, negativeStyle}) {
        EXPECT_EQ(e->text.surface, nullptr);
        EXPECT_FALSE(e->text.pending);
    }
    EXPECT_EQ(CountPixels(r.Work(), 0, 0, 100, 100, 0), 100 * 100);
}

TEST_F(TextLayerTest, SameTextIsNotRenderedAgain) {
    SpriteElement* e = Text(0, "AB");
    r.Compose();
    const Surface* first = e->text.surface.get();
    ASSERT_NE(first, nullptr);
    r.SetElementText(e, 0, "AB", 2);
    EXPECT_FALSE(e->text.pending);
    r.Compose();
    EXPECT_EQ(e->text.surface.get(), first);

    r.SetElementText(e, 5, "AB", 2);  // another style is another text
    r.Compose();
    ASSERT_NE(e->text.surface, nullptr);
    EXPECT_EQ(e->text.surface->Width(), 20);
}

TEST_F(TextLayerTest, DarkTextKeysOutItsLightFill) {
    // Style 7 draws (4, 4, 4) on a near-white fill that must stay invisible:
    // the black screen under it stays black around the glyphs.
    r.SetFontRasterizer(Fonts());
    Text(7, "中止", 200, 100);
    r.Compose();
    const uint16_t glyph = Rgb565(4, 4, 4);
    const int black = CountPixels(r.Work(), 200, 100, 244, 115, 0);
    const int ink = CountPixels(r.Work(), 200, 100, 244, 115, glyph);
    EXPECT_EQ(black + ink, 44 * 15) << "the fill shows";
    if (Fonts()) {
        EXPECT_GT(ink, 20) << "the glyphs vanished with the key";
    }
}

TEST_F(TextLayerTest, OpaqueStylePaintsEachLinesCellsOnly) {
    // A light backdrop shows where the layer is transparent.
    SpriteElement* backdrop = r.CreateElement();
    const PolygonPoint box[] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    r.SetElementPolygon(backdrop, 5, box, 4);
    r.SetElementDepth(backdrop, 100);
    r.SetFontRasterizer(Fonts());
    SpriteElement* text = Text(3, "中止\r\nA", 100, 50);
    r.SetElementDepth(text, 0);
    r.Compose();

    const uint16_t blue = Rgb565(0, 0, 255), white = Rgb565(255, 255, 255);
    const uint16_t light = Rgb565(184, 212, 240);
    const Surface& w = r.Work();
    // The surface is 44 x 30 by the layout formula; the cells as the font
    // draws them are 29 x 15 (two characters of 15, one pixel closer) and
    // 8 x 15 (one byte).
    const int firstBlue = CountPixels(w, 100, 50, 129, 65, blue);
    const int firstWhite = CountPixels(w, 100, 50, 129, 65, white);
    EXPECT_EQ(firstBlue + firstWhite, 29 * 15);
    EXPECT_GT(firstBlue, 29 * 15 / 2);
    EXPECT_EQ(CountPixels(w, 129, 50, 144, 65, light), 15 * 15) << "beyond the characters is see-through";
    const int secondBlue = CountPixels(w, 100, 65, 108, 80, blue);
    EXPECT_EQ(secondBlue + CountPixels(w, 100, 65, 108, 80, white), 8 * 15);
    EXPECT_EQ(CountPixels(w, 108, 65, 144, 80, light), 36 * 15) << "beyond the short line is see-through";
    if (Fonts()) {
        EXPECT_GT(firstWhite, 20);
        EXPECT_GT(CountPixels(w, 100, 65, 108, 80, white), 5);
    }
}

TEST_F(TextLayerTest, GlyphsAreDrawnInTheTextColour) {
    REQUIRE_FONTS();
    r.SetFontRasterizer(Fonts());
    Text(1, "中止", 10, 10);
    r.Compose();
    const uint16_t red = Rgb565(255, 0, 0);
    const Surface& w = r.Work();
    // Each character in its own 15-pixel cell, nothing but red and black.
    const int first = CountPixels(w, 10, 10, 25, 25, red);
    const int second = CountPixels(w, 25, 10, 40, 25, red);
    EXPECT_GT(first, 20);
    EXPECT_GT(second, 20);
    EXPECT_EQ(first + second + CountPixels(w, 10, 10, 54, 25, 0), 44 * 15);
    EXPECT_EQ(CountPixels(w, 0, 0, 200, 100, red), first + second) << "glyph pixels outside the text";
}

TEST_F(TextLayerTest, CharactersKeepAFixedPitch) {
    // The same character twice: the second copy sits exactly one cell to the
    // right, a two-byte character as wide as the line is high and a one-byte
    // one half of that, whatever the glyph's own advance, less one pixel for
    // every character before it.
    REQUIRE_FONTS();
    r.SetFontRasterizer(Fonts());
    struct Case {
        int style;
        std::string pair;
        int cell;
    };
    // (One-byte letters sit two bytes apart here: a glyph of 7.5 pixels may
    // lean a pixel into the next half-cell.)
    const Case cases[] = {{0, "中中", 14}, {5, "中中", 12}, {13, "中中", 95}, {0, "A A", 13}, {5, "W W", 11}};
    for (const Case& c : cases) {
        SpriteElement* e = Text(c.style, c.pair);
        r.Compose();
        ASSERT_NE(e->text.surface, nullptr);
        const Surface& s = *e->text.surface;
        SCOPED_TRACE(testing::Message() << "style " << c.style << " cell " << c.cell);
        int ink = 0, mismatched = 0;
        const uint16_t key = s.ColorKey();
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < c.cell; ++x) {
                ink += s.Pixel(x, y) != key;
                mismatched += s.Pixel(x, y) != s.Pixel(x + c.cell, y);
            }
        EXPECT_GT(ink, 10);
        EXPECT_EQ(mismatched, 0);
        r.DestroyElement(e);
    }
}

TEST_F(TextLayerTest, LargeMinchoStyleFillsItsTallLines) {
    REQUIRE_FONTS();
    r.SetFontRasterizer(Fonts());
    SpriteElement* e = Text(13, "終");
    r.Compose();
    ASSERT_NE(e->text.surface, nullptr);
    const Surface& s = *e->text.surface;
    // The glyph spans most of the 96-pixel line, not a small font's worth.
    int top = s.Height(), bottom = -1;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != s.ColorKey()) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(bottom - top, 60);
}

// A character is rendered once per face, size and weight and drawn from
// then on from what was kept: it must look the same as when first drawn, in
// each of its fonts.
TEST(TtfFonts, KeptGlyphsMatchAFreshRendering) {
    REQUIRE_FONTS();
    const std::string line = "漢字かなＡＢ AB";
    auto draw = [&](FontRasterizer* fonts, int style) {
        const FontStyle& s = *FontStyleAt(style);
        const int h = FontCharHeight(s.points);
        Surface out(static_cast<int>(line.size()) * s.points, h);
        fonts->DrawText(&out, 0, 0, s, line, h, h, 0xFFFF, 0);
        return std::vector<uint16_t>(out.Pixels(), out.Pixels() + out.Width() * out.Height());
    };
    std::unique_ptr<FontRasterizer> warm = CreateTtfFontRasterizer();
    ASSERT_TRUE(warm->Open(nullptr));
    draw(warm.get(), 0);  // the same characters, bold, kept first
    for (int style : {4, 5, 13}) {
        std::unique_ptr<FontRasterizer> fresh = CreateTtfFontRasterizer();
        ASSERT_TRUE(fresh->Open(nullptr));
        const std::vector<uint16_t> first = draw(fresh.get(), style);
        EXPECT_GT(std::count(first.begin(), first.end(), 0xFFFF), 50) << style;
        EXPECT_EQ(draw(warm.get(), style), first) << style;
        EXPECT_EQ(draw(warm.get(), style), first) << style;
    }
}

}  // namespace
