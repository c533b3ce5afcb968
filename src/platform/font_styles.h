// The 14 fixed font styles of text layers: size, weight, face and colours.
#pragma once

#include <cstdint>

struct FontStyle {
    int32_t points;       // character width per byte, in pixels, and the font size
    int32_t weight;       // 600 semi-bold, 0 the face's default
    int32_t italic;
    const char* face;     // Shift-JIS face name
    uint32_t textColour;  // 0x00BBGGRR
    uint32_t background;  // 0x00BBGGRR; painted behind the glyphs when opaque
    int32_t opaque;       // 1: each line's cells are painted in the background colour
};

// The two faces the table names.
extern const char kFontFaceGothic[];
extern const char kFontFaceMincho[];

inline constexpr int kFontStyleCount = 14;
extern const FontStyle kFontStyles[kFontStyleCount];

// The style of that number, or null outside the table.
const FontStyle* FontStyleAt(int style);

// Height of a text line in pixels: the point size at 96 dots per inch,
// rounded (11 pt -> 15, 10 pt -> 13, 72 pt -> 96).
inline int FontCharHeight(int points) { return (points * 96 + 36) / 72; }
