// Drawing tools for the generated pictures: an 8-bit picture with its own
// palette, and a painter that draws shapes into one cell of it.
//
// Colours are kept as the game will see them (5-6-5 bits), so two colours
// that the game cannot tell apart share one palette entry. Palette index 0
// is black, the transparent key; no other entry is black. When a picture
// runs out of its 256 entries a new colour takes the nearest one it has.
#pragma once

#include <cstdint>
#include <vector>

#include "gendata/image_catalogue.h"

// Rows top to bottom, one palette index per pixel.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<Rgb> palette;
};

// Colour arithmetic. Every result keeps clear of black, the key.
Rgb Mix(Rgb a, Rgb b, int percentOfB);
Rgb Shade(Rgb c, int percent);  // below 100 darker, above lighter
Rgb Grey(int level);

// A well-mixed 32-bit value of a few integers: the generator's only source
// of variety, so a picture depends on nothing but its cell.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);

// The palette of one picture while it is drawn: colour to index through a
// table of every 5-6-5 value.
class PaletteMap {
public:
    explicit PaletteMap(IndexedPicture* picture);
    uint8_t Index(Rgb colour);

private:
    IndexedPicture* picture_;
    std::vector<int16_t> lookup_;
};

struct Point {
    int x, y;
};

// Draws into one cell's rectangle; coordinates are the cell's own, every
// shape is clipped to it.
class Painter {
public:
    Painter(IndexedPicture* picture, PaletteMap* palette, const ImageCell& cell);

    const int w, h;

    uint8_t Ink(Rgb colour) { return palette_->Index(colour); }
    void Clear() { Fill(0, 0, w, h, uint8_t{0}); }  // all transparent

    void Dot(int x, int y, Rgb c) { DotIndex(x, y, Ink(c)); }
    void DotIndex(int x, int y, uint8_t index) {
        if (x >= 0 && y >= 0 && x < w && y < h) Row(y)[x] = index;
    }
    uint8_t IndexAt(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? RowAt(y)[x] : 0; }
    bool Empty(int x, int y) const { return IndexAt(x, y) == 0; }

    // [x0, x1) x [y0, y1). Every shape takes a colour or a palette index.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) { Fill(x0, y0, x1, y1, Ink(c)); }
    void Fill(int x0, int y0, int x1, int y1, uint8_t index);
    void Frame(int x0, int y0, int x1, int y1, Rgb c) { Frame(x0, y0, x1, y1, Ink(c)); }
    void Frame(int x0, int y0, int x1, int y1, uint8_t index);  // a one-pixel outline of that box
    void HLine(int x0, int x1, int y, Rgb c) { Fill(x0, y, x1, y + 1, c); }
    void VLine(int x, int y0, int y1, Rgb c) { Fill(x, y0, x + 1, y1, c); }
    void Line(int x0, int y0, int x1, int y1, Rgb c, int thickness = 1) { Line(x0, y0, x1, y1, Ink(c), thickness); }
    void Line(int x0, int y0, int x1, int y1, uint8_t index, int thickness = 1);
    // Filled ellipse centred at (cx2 / 2, cy2 / 2) with half axes rx2 / 2,
    // ry2 / 2: everything in half pixels.
    void Ellipse2(int cx2, int cy2, int rx2, int ry2, Rgb c) { Ellipse2(cx2, cy2, rx2, ry2, Ink(c)); }
    void Ellipse2(int cx2, int cy2, int rx2, int ry2, uint8_t index);
    // Centred on the pixel (cx, cy).
    void Disc(int cx, int cy, int r, Rgb c) { Ellipse2(2 * cx + 1, 2 * cy + 1, 2 * r + 1, 2 * r + 1, c); }
    void Ellipse(int cx, int cy, int rx, int ry, Rgb c) { Ellipse2(2 * cx + 1, 2 * cy + 1, 2 * rx + 1, 2 * ry + 1, c); }
    void Ring(int cx, int cy, int r, int thickness, Rgb c) { Ring(cx, cy, r, thickness, Ink(c)); }
    void Ring(int cx, int cy, int r, int thickness, uint8_t index);
    void Polygon(const std::vector<Point>& points, Rgb c) { Polygon(points, Ink(c)); }
    void Polygon(const std::vector<Point>& points, uint8_t index);
    void Triangle(Point a, Point b, Point c, Rgb colour) { Polygon({a, b, c}, colour); }
    // A rectangle with its corners cut by `r` pixels on a curve.
    void RoundRect(int x0, int y0, int x1, int y1, int r, Rgb c) { RoundRect(x0, y0, x1, y1, r, Ink(c)); }
    void RoundRect(int x0, int y0, int x1, int y1, int r, uint8_t index);
    // Every pixel of the box that holds `from` gets `to`.
    void Recolour(int x0, int y0, int x1, int y1, uint8_t from, uint8_t to);
    // An outline one pixel outside every drawn pixel of the box (on the key
    // only): figures and icons read against any ground.
    void Outline(int x0, int y0, int x1, int y1, Rgb c) { Outline(x0, y0, x1, y1, Ink(c)); }
    // sidesOnly: only left and right of the drawn pixels.
    void Outline(int x0, int y0, int x1, int y1, uint8_t index, bool sidesOnly = false);
    // Mirrors the box left to right.
    void MirrorX(int x0, int y0, int x1, int y1);
    // Vertical gradient of `steps` bands from top to bottom colour.
    void Gradient(int x0, int y0, int x1, int y1, Rgb top, Rgb bottom, int steps = 16);

private:
    uint8_t* Row(int y) { return &picture_->pixels[size_t(oy_ + y) * picture_->width + ox_]; }
    const uint8_t* RowAt(int y) const { return &picture_->pixels[size_t(oy_ + y) * picture_->width + ox_]; }

    IndexedPicture* picture_;
    PaletteMap* palette_;
    int ox_, oy_;
};

// The 3x5 block digits (one byte per row, bit 2 the left column) of the
// debugging option that prints each picture's cell number on it.
extern const uint8_t kBlockDigits[10][5];

// The number centred in the box [x0,x1) x [y0,y1), wrapped onto as many
// lines as the box is narrow, at the largest scale up to `scale` that
// fits, on a plate of `back`; nothing when even scale 1 does not fit.
void DrawBlockNumber(Painter& painter, int number, int x0, int y0, int x1, int y1, int scale, Rgb colour, Rgb back);
