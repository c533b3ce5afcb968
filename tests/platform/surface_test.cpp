#include "platform/surface.h"

#include <gtest/gtest.h>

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

}  // namespace
