// Reading BMP pictures into RGB565 surfaces.
//
// 1, 4, 8 (also RLE8-compressed), 16, 24 and 32 bits per pixel, bottom-up
// and top-down. Colours are truncated to 5-6-5 (r >> 3, g >> 2, b >> 3), so
// pure black is raw 0, the transparent key of keyed pictures. Every size,
// offset and count is checked before it is trusted: a short or corrupt file
// fails cleanly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Surface;

// Decodes a whole BMP file image into `out`; false (and `out` released) when
// it is not a BMP this reader can take.
bool DecodeBmp(const uint8_t* data, size_t size, Surface* out);
inline bool DecodeBmp(const std::vector<uint8_t>& bytes, Surface* out) {
    return DecodeBmp(bytes.data(), bytes.size(), out);
}

// Reads a BMP file named by a game path; 0 on failure (`why`, when given,
// then says what was wrong).
int LoadBmpFile(std::string_view gamePath, Surface* out, std::string* why = nullptr);
