// The 8 fixed polygon styles: pen width and colour, fill, transparency.
#pragma once

#include <cstdint>

struct PolygonStyle {
    int32_t penWidth;
    uint32_t penColour;   // 0x00BBGGRR
    int32_t filled;       // 1: filled with the fill colour
    uint32_t fillColour;  // 0x00BBGGRR
    int32_t transparent;  // 1: the layer's background (black) is transparent
    uint32_t background;  // raw fill value of the layer's surface
};

inline constexpr int kPolygonStyleCount = 8;
extern const PolygonStyle kPolygonStyles[kPolygonStyleCount];

// The style of that number; a number outside the table draws with an
// invisible style (no pen, no fill, transparent).
const PolygonStyle& PolygonStyleFor(int style);
