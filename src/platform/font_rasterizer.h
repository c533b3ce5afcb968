// Draws glyphs of text layers into surfaces. The renderer decides every size
// and position from its own formula; a rasteriser only puts glyph pixels
// into cells it is given, so the layout is the same with any font or none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/font_styles.h"

class Surface;

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;

    // Finds and loads the fonts. False with a message that names what is
    // missing; DrawText then draws nothing.
    virtual bool Open(std::string* error) = 0;

    // Draws one line of Shift-JIS text (no line breaks) in `style`'s face and
    // weight at a height of `charHeight` pixels, fixed pitch: a two-byte
    // character is `fullWidth` pixels wide and a one-byte one half of that,
    // so the character starting at byte i has its left edge at
    // x + i * fullWidth / 2 (plus `charSpacing` pixels per preceding
    // character), its top at y. Only glyph pixels are written, with the raw
    // value `colour`; everything is clipped to `target`.
    virtual void DrawText(Surface* target, int x, int y, const FontStyle& style, std::string_view cp932Line,
                          int fullWidth, int charHeight, uint16_t colour, int charSpacing) = 0;
};
