// Writing RGB565 frames as pictures a person can open: 24-bit BMP, or PNG
// (uncompressed deflate: larger than need be, but exact and dependency-free).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGB565 to 8-bit channels, the low bits filled from the high ones so that
// white stays white.
inline void Rgb565ToRgb888(uint16_t v, uint8_t* r, uint8_t* g, uint8_t* b) {
    uint8_t r5 = (v >> 11) & 31, g6 = (v >> 5) & 63, b5 = v & 31;
    *r = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
    *g = static_cast<uint8_t>((g6 << 2) | (g6 >> 4));
    *b = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
}

std::vector<uint8_t> EncodeBmp24(const uint16_t* pixels, int width, int height, int pitch);
std::vector<uint8_t> EncodePng(const uint16_t* pixels, int width, int height, int pitch);

// Writes a PNG when the file name ends in ".png" (any case), else a BMP.
// Takes a plain file-system path. Returns 1 on success.
int WriteFrameImage(const std::string& path, const uint16_t* pixels, int width, int height, int pitch);
