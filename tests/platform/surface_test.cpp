#include "platform/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

Surface Filled(int w, int h, uint16_t value) {
    Surface s(w, h);
    s.Fill(value);
    return s;
}

TEST(Surface, KeyedCopiesSkipOnlyTheKeyAndClipAtEveryEdge) {
    Surface screen = Filled(16, 8, 0x1111);
    Surface sprite(20, 4);  // wider than the screen, and odd widths to reach the scalar tail
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) sprite.SetPixel(x, y, static_cast<uint16_t>(x % 3 == 0 ? 0 : 0x100 + x));
    sprite.SetColorKeyBlack();
    ASSERT_TRUE(screen.Blit(sprite, -3, 6, nullptr, true));  // cut left and bottom
    EXPECT_EQ(screen.Pixel(0, 6), 0x1111);   // source x 3: the key, skipped
    EXPECT_EQ(screen.Pixel(1, 6), 0x104);
    EXPECT_EQ(screen.Pixel(14, 7), 0x111);
    EXPECT_EQ(screen.Pixel(15, 7), 0x1111);  // source x 18: the key again
    EXPECT_EQ(screen.Pixel(1, 5), 0x1111);   // nothing above y 6
    EXPECT_TRUE(screen.Blit(sprite, 100, 100, nullptr, true));  // off the surface: nothing, and fine
    Rect part{18, 0, 25, 4};  // a rectangle reaching beyond the source is cut to it
    ASSERT_TRUE(screen.Blit(sprite, 0, 0, &part, false));
    EXPECT_EQ(screen.Pixel(0, 0), 0);        // unkeyed: black is copied
    EXPECT_EQ(screen.Pixel(1, 0), 0x113);
    EXPECT_EQ(screen.Pixel(2, 0), 0x1111);
}

TEST(Surface, RectanglesAtTheEndsOfTheIntRangeCopyNothingAndDoNoHarm) {
    Surface screen = Filled(16, 8, 7);
    Surface sprite = Filled(4, 4, 9);
    const Rect tall{0, -2147483647, 4, 4};  // a damaged cell row
    EXPECT_TRUE(screen.Blit(sprite, 10, 0, &tall, false));
    EXPECT_TRUE(screen.Blit(sprite, 2147483647 - 10, 0, nullptr, false));
    EXPECT_TRUE(screen.Blit(sprite, 0, -2147483647, nullptr, false));
    const Rect wide{-2147483647, 0, 2147483647, 4};
    EXPECT_TRUE(screen.Blit(sprite, 0, 0, &wide, false));
    // Each of these places the sprite's pixels far outside the screen:
    // nothing lands on it.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(screen.Pixel(x, y), 7) << x << "," << y;
}

TEST(Surface, MirroredAndStretchedCopies) {
    Surface src(4, 1);
    for (int x = 0; x < 4; ++x) src.SetPixel(x, 0, static_cast<uint16_t>(10 + x));
    Surface dst = Filled(8, 2, 1);
    ASSERT_TRUE(dst.StretchBlit(src, Rect{0, 0, 4, 1}, Rect{0, 0, 4, 1}, false, true));
    EXPECT_EQ(dst.Pixel(0, 0), 13);
    EXPECT_EQ(dst.Pixel(3, 0), 10);
    ASSERT_TRUE(dst.StretchBlit(src, Rect{-2, 1, 6, 2}, Rect{0, 0, 4, 1}, false, false));  // doubled, clipped left
    EXPECT_EQ(dst.Pixel(0, 1), 11);
    EXPECT_EQ(dst.Pixel(3, 1), 12);
    EXPECT_EQ(dst.Pixel(4, 1), 13);
    EXPECT_EQ(dst.Pixel(6, 1), 1);
}

TEST(Surface, FillsTakeTheLowBitsAndKeysComeFromPixels) {
    Surface s = Filled(2, 2, 0);
    s.Fill(16514043);  // a 32-bit value: its low 16 bits
    EXPECT_EQ(s.Pixel(1, 1), 16514043 & 0xFFFF);
    s.SetPixel(1, 0, 0x1234);
    EXPECT_TRUE(s.SetColorKeyFromPixel(1, 0));
    EXPECT_EQ(s.ColorKey(), 0x1234);
    EXPECT_FALSE(s.SetColorKeyFromPixel(2, 0));
    Surface bad;
    EXPECT_FALSE(bad.Create(0, 5));
    EXPECT_FALSE(bad.Create(100000, 100000));
    EXPECT_FALSE(s.Blit(bad, 0, 0, nullptr, false));
}

// The keyed copy by its definition: every pixel of the rectangle that is not
// the key lands at its place, when that place is on the screen.
void CopyByDefinition(Surface* screen, const Surface& sprite, int x, int y, Rect r, bool keyed, uint16_t key) {
    for (int sy = std::max(r.top, 0); sy < std::min(r.bottom, sprite.Height()); ++sy)
        for (int sx = std::max(r.left, 0); sx < std::min(r.right, sprite.Width()); ++sx) {
            const uint16_t p = sprite.Pixel(sx, sy);
            const int dx = x + sx - r.left, dy = y + sy - r.top;
            if ((!keyed || p != key) && dx >= 0 && dy >= 0 && dx < screen->Width() && dy < screen->Height())
                screen->SetPixel(dx, dy, p);
        }
}

void ExpectSame(const Surface& got, const Surface& want, const std::string& what) {
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << what << " at " << x << "," << y;
}

// Sprites of random runs (long ones, single pixels, rows dense with runs),
// copied in random parts to random places over every edge, twice each: the
// second copy goes by what the first one learnt about the sprite.
TEST(Surface, KeyedCopiesMatchTheirDefinitionAnywhere) {
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 300; ++n) {
        Surface sprite(pick(1, 90), pick(1, 24));
        const int style = n % 3;  // long runs, noise, or dithering
        for (int y = 0; y < sprite.Height(); ++y) {
            bool opaque = pick(0, 1) == 1;
            for (int x = 0; x < sprite.Width(); ++x) {
                if (style == 0 ? pick(0, 15) == 0 : style == 1 ? pick(0, 1) == 0 : (x + y) % 2 == 0) opaque = !opaque;
                sprite.SetPixel(x, y, opaque ? static_cast<uint16_t>(pick(1, 0xFFFF)) : 0);
            }
        }
        sprite.SetColorKeyBlack();
        Surface screen = Filled(64, 40, 0x7BEF);
        Surface want = screen;
        const Rect r{pick(-5, sprite.Width() - 1), pick(-5, sprite.Height() - 1), pick(1, sprite.Width() + 5),
                     pick(1, sprite.Height() + 5)};
        for (int round = 0; round < 2; ++round) {
            const int x = pick(-100, 70), y = pick(-30, 45);
            ASSERT_TRUE(screen.Blit(sprite, x, y, &r, true));
            CopyByDefinition(&want, sprite, x, y, r, true, 0);
            ExpectSame(screen, want, "sprite " + std::to_string(n) + " round " + std::to_string(round));
        }
    }
}

// What is known about a sprite's runs is forgotten with every change of it
// (each change below turns key pixels into others or back).
TEST(Surface, KeyedCopiesFollowEveryChangeOfTheSprite) {
    const std::pair<const char*, std::function<void(Surface&)>> changes[] = {
        {"a key pixel set", [](Surface& s) { s.SetPixel(13, 3, 0x1234); }},
        {"a fill", [](Surface& s) { s.Fill(0x4321); }},
        {"a pixel cleared through the pixels", [](Surface& s) { s.Pixels()[3 * s.Pitch() + 25] = 0; }},
        {"a copy onto it", [](Surface& s) { s.Blit(Filled(4, 4, 0x0F0F), 10, 0, nullptr, false); }},
        {"a stretched copy onto it",
         [](Surface& s) { s.StretchBlit(Filled(2, 2, 0x0F0F), Rect{8, 0, 20, 5}, Rect{0, 0, 2, 2}, false, true); }},
        {"another key", [](Surface& s) { s.SetColorKey(s.Pixel(8, 2)); }},
        {"made anew",
         [](Surface& s) {
             s.Create(s.Width(), s.Height());
             s.SetPixel(1, 1, 0x2222);
             s.SetColorKeyBlack();
         }},
    };
    for (const auto& [what, change] : changes) {
        // Two gaps a row: long runs, the way sprites are copied fastest.
        Surface sprite(64, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 64; ++x)
                sprite.SetPixel(x, y, x == 10 + y || x == 40 ? 0 : static_cast<uint16_t>(0x800 + x * 16 + y));
        sprite.SetColorKeyBlack();
        Surface screen = Filled(80, 10, 0x7BEF);
        screen.Blit(sprite, 3, 2, nullptr, true);  // learns the runs
        change(sprite);
        Surface want = screen;
        ASSERT_TRUE(screen.Blit(sprite, 4, 3, nullptr, true));
        CopyByDefinition(&want, sprite, 4, 3, Rect{0, 0, 64, 6}, true, sprite.ColorKey());
        ExpectSame(screen, want, what);
    }
}

}  // namespace
