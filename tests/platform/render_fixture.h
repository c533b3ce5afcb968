// A small picture world for renderer tests: a few BMP files in a temporary
// game root and image tables that name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_tables.h"
#include "platform/renderer.h"
#include "platform/surface.h"
#include "support/test_support.h"

// BMP bytes of a 24-bit bottom-up picture of RGB565-exact colours.
std::vector<uint8_t> MakeBmp24(int width, int height, const std::vector<uint32_t>& rgb);

// Colours whose 8-bit channels survive the 5-6-5 truncation unchanged.
inline constexpr uint32_t kRed = 0xF80000;
inline constexpr uint32_t kGreen = 0x00FC00;
inline constexpr uint32_t kBlue = 0x0000F8;
inline constexpr uint32_t kWhite = 0xF8FCF8;
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kNearBlack = 0x080408;  // (8, 4, 8): raw 0x0821, not the key

// An image-table cell over the rectangle of `image` (a keyed cell's key
// pixel at keyX, keyY).
ImageCell TestImageCell(int image, int left, int top, int right, int bottom, int keyed, int keyX = 0, int keyY = 0);

inline uint16_t Raw(uint32_t rgb) { return Rgb565((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

class RenderWorld {
public:
    // Image 0: "STRIP.BMP", 16 x 4, four 4 x 4 cells (0-3) coloured red,
    //          green, blue, white, each with a black (keyed) top-left pixel.
    // Image 1: "SOLID.BMP", 4 x 4 near-black, one opaque cell (4).
    // Image 2: "MISSING.BMP", named but never written, one cell (5).
    // Image 3: "KEYPIX.BMP", 4 x 4 green with a blue pixel at (3, 3), one
    //          keyed cell (6) whose key pixel is (3, 3).
    // Cells 7-10 are the same as 0-3 (a second run over image 0 is not
    // needed; they make animation runs longer than the strip).
    RenderWorld();
    ImageTables Tables() const { return tables_; }
    const std::string& Root() const { return dir_.Path(); }

private:
    TempDir dir_;
    ImageTables tables_;
};
