/*
 * Drawing primitives for 8-bit indexed pictures. PaletteMap turns a colour into a palette index
 * through its 5-6-5 value, keeping index 0 for black, the key. Painter draws into one cell's
 * rectangle of a shared picture: its w and h are the cell's size, and its shapes clip to them.
 * Colour helpers (Mix, Shade, Grey) and Hash feed the drawers, and DrawBlockNumber prints digits
 * in blocks.
 */
#include "gendata/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The 5-6-5 value the game will see for a colour, and back to 8 bits.
uint16_t Key565(Rgb c) { return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }
// Repeats the top bits into the low ones so that full scale maps to 255 and zero to 0: r 31 gives
// 248 | 7 = 255.
Rgb Expand565(uint16_t v) {
    const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return Rgb{static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
               static_cast<uint8_t>(b << 3 | b >> 2)};
}

}  // namespace

// t is a percentage from a towards b: a 0, b 200, t 25 gives 50. Clamp8 keeps a t outside 0 to 100
// within a byte.
Rgb Mix(Rgb a, Rgb b, int t) {
    auto m = [t](int x, int y) { return Clamp8(x + (y - x) * t / 100); };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Up to 100 scales towards black; above it mixes towards white by percent - 100, capped at 100, so
// 150 lies halfway to white.
Rgb Shade(Rgb c, int percent) {
    if (percent <= 100) return Rgb{Clamp8(c.r * percent / 100), Clamp8(c.g * percent / 100), Clamp8(c.b * percent / 100)};
    return Mix(c, Rgb{255, 255, 255}, std::min(100, percent - 100));
}

Rgb Grey(int level) { return Rgb{Clamp8(level), Clamp8(level), Clamp8(level)}; }

// A pure function of its four words, so art drawn from it comes out the same on every run.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t h = 0x9E3779B9u ^ a;
    for (uint32_t v : {b, c, d}) {
        h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// lookup_ holds one slot per 5-6-5 key, -1 until assigned. The palette starts with black so that
// index 0 is the key.
PaletteMap::PaletteMap(IndexedPicture* picture) : picture_(picture), lookup_(65536, -1) {
    if (picture_->palette.empty()) picture_->palette.push_back(Rgb{0, 0, 0});
    lookup_[0] = -1;
}

uint8_t PaletteMap::Index(Rgb colour) {
    uint16_t key = Key565(colour);
    // Black itself never takes index 0: key 32 expands to (0, 4, 0), a separate near-black entry.
    if (key == 0) key = 1 << 5;  // the darkest green step: black is the key
    int16_t& slot = lookup_[key];
    if (slot >= 0) return static_cast<uint8_t>(slot);
    const Rgb exact = Expand565(key);
    std::vector<Rgb>& palette = picture_->palette;
    // Each new key gets its own entry while there is room. After that, the nearest entry by
    // weighted distance is chosen, searching from 1 so the key is never returned. The slot caches
    // the choice, so a key keeps its index.
    if (palette.size() < 256) {
        palette.push_back(exact);
        slot = static_cast<int16_t>(palette.size() - 1);
        return static_cast<uint8_t>(slot);
    }
    int best = 1, bestDistance = 1 << 30;
    for (int i = 1; i < 256; ++i) {
        const int dr = palette[i].r - exact.r, dg = palette[i].g - exact.g, db = palette[i].b - exact.b;
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDistance) bestDistance = d, best = i;
    }
    slot = static_cast<int16_t>(best);
    return static_cast<uint8_t>(best);
}

// The cell's top-left corner is kept as the offset of its drawing inside the picture.
Painter::Painter(IndexedPicture* picture, PaletteMap* palette, const ImageCell& cell)
    : w(cell.right - cell.left), h(cell.bottom - cell.top), picture_(picture), palette_(palette), ox_(cell.left),
      oy_(cell.top) {}

// Half-open rectangle clipped to the cell: x1 and y1 are not painted.
void Painter::Fill(int x0, int y0, int x1, int y1, uint8_t index) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    for (int y = y0; y < y1; ++y)
        if (x1 > x0) std::fill_n(Row(y) + x0, x1 - x0, index);
}

// A one-pixel border just inside the same half-open rectangle that Fill uses.
void Painter::Frame(int x0, int y0, int x1, int y1, uint8_t i) {
    Fill(x0, y0, x1, y0 + 1, i);
    Fill(x0, y1 - 1, x1, y1, i);
    Fill(x0, y0, x0 + 1, y1, i);
    Fill(x1 - 1, y0, x1, y1, i);
}

// Bresenham's line with a square brush: thickness 3 gives a = b = 1 (one pixel on each side),
// thickness 2 gives a = 0, b = 1.
void Painter::Line(int x0, int y0, int x1, int y1, uint8_t i, int thickness) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    const int a = (thickness - 1) / 2, b = thickness / 2;
    for (;;) {
        Fill(x0 - a, y0 - a, x0 + b + 1, y0 + b + 1, i);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// Centre and radii are in half pixels, so shapes may be centred between pixels. Row y is sampled
// at its centre, 2y + 1, and spans whose ends round past each other are skipped.
void Painter::Ellipse2(int cx2, int cy2, int rx2, int ry2, uint8_t i) {
    if (rx2 <= 0 || ry2 <= 0) return;
    const int top = (cy2 - ry2) / 2 - 1, bottom = (cy2 + ry2) / 2 + 1;
    for (int y = std::max(top, 0); y <= std::min(bottom, h - 1); ++y) {
        const double fy = (2.0 * y + 1 - cy2) / ry2;
        if (fy * fy > 1.0) continue;
        const double half = rx2 * std::sqrt(1.0 - fy * fy);  // in half pixels
        const int left = static_cast<int>(std::ceil((cx2 - half - 1) / 2.0));
        const int right = static_cast<int>(std::floor((cx2 + half - 1) / 2.0));
        if (right >= left) Fill(left, y, right + 1, y + 1, i);
    }
}

// Doubled coordinates compare each pixel centre with (2r + 1)^2, so pixels at distance r are
// included. A thickness above r fills the whole disc.
void Painter::Ring(int cx, int cy, int r, int thickness, uint8_t i) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const int d = (2 * (x - cx)) * (2 * (x - cx)) + (2 * (y - cy)) * (2 * (y - cy));
            const int outer = (2 * r + 1) * (2 * r + 1), inner = (2 * (r - thickness) + 1) * (2 * (r - thickness) + 1);
            if (d <= outer && (r - thickness < 0 || d > inner)) DotIndex(x, y, i);
        }
}

// Even-odd scanline fill sampled at y + 0.5. Each edge counts from its lower y inclusive to its
// upper y exclusive, so a shared vertex is not counted twice, and horizontal edges never cross.
void Painter::Polygon(const std::vector<Point>& points, uint8_t index) {
    if (points.size() < 3) return;
    int top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    std::vector<double> xs;
    for (int y = std::max(top, 0); y <= std::min(bottom, h - 1); ++y) {
        xs.clear();
        const double sy = y + 0.5;
        for (size_t k = 0; k < points.size(); ++k) {
            const Point a = points[k], b = points[(k + 1) % points.size()];
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int x0 = static_cast<int>(std::lround(xs[k])), x1 = static_cast<int>(std::lround(xs[k + 1]));
            // A span narrower than a pixel still paints one.
            Fill(x0, y, std::max(x1, x0 + 1), y + 1, index);
        }
    }
}

// r is capped at half the width and height. d is how far a row lies into a corner band, and the
// inset follows the circle there.
void Painter::RoundRect(int x0, int y0, int x1, int y1, int r, uint8_t i) {
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    for (int y = y0; y < y1; ++y) {
        const int d = std::max(y0 + r - y, y - (y1 - 1 - r));
        const int inset = d > 0 ? r - static_cast<int>(std::sqrt(double(r * r - d * d)) + 0.25) : 0;
        Fill(x0 + inset, y, x1 - inset, y + 1, i);
    }
}

void Painter::Recolour(int x0, int y0, int x1, int y1, uint8_t from, uint8_t to) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = Row(y);
        for (int x = x0; x < x1; ++x)
            if (row[x] == from) row[x] = to;
    }
}

// Marks empty pixels beside filled ones not already ink. A second pass paints them, so new ink
// cannot spread the outline. With sidesOnly, only left and right neighbours count.
void Painter::Outline(int x0, int y0, int x1, int y1, uint8_t ink, bool sidesOnly) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    std::vector<uint8_t> mark(size_t(x1 - x0) * (y1 - y0), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!Empty(x, y)) continue;
            const bool near = (x > x0 && !Empty(x - 1, y) && IndexAt(x - 1, y) != ink) ||
                              (x + 1 < x1 && !Empty(x + 1, y) && IndexAt(x + 1, y) != ink) ||
                              (!sidesOnly && y > y0 && !Empty(x, y - 1) && IndexAt(x, y - 1) != ink) ||
                              (!sidesOnly && y + 1 < y1 && !Empty(x, y + 1) && IndexAt(x, y + 1) != ink);
            if (near) mark[size_t(y - y0) * (x1 - x0) + (x - x0)] = 1;
        }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (mark[size_t(y - y0) * (x1 - x0) + (x - x0)]) Row(y)[x] = ink;
}

void Painter::MirrorX(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    for (int y = y0; y < y1; ++y) std::reverse(Row(y) + x0, Row(y) + x1);
}

// steps flat bands: 100 rows in 4 steps give rows 0-24 t 0, then 33, 66, and rows 75-99 t 100.
void Painter::Gradient(int x0, int y0, int x1, int y1, Rgb top, Rgb bottom, int steps) {
    const int height = std::max(1, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        const int band = (y - y0) * steps / height;
        Fill(x0, y, x1, y + 1, Mix(top, bottom, steps > 1 ? band * 100 / (steps - 1) : 0));
    }
}

// Digits are 3 by 5: each row is a 3-bit mask whose value 4 is the leftmost column.
const uint8_t kBlockDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Tries each scale from the largest down and draws at the first that fits. A glyph takes 4s across
// and 6s down with its gap. For 3041 in a 20 by 30 box at scale 2, 22 / 8 gives 2 digits per line
// and 2 lines, a block of 14 by 22. If no scale fits, nothing is drawn.
void DrawBlockNumber(Painter& painter, int number, int x0, int y0, int x1, int y1, int scale, Rgb colour, Rgb back) {
    const std::string digits = std::to_string(number);
    const int count = static_cast<int>(digits.size());
    const int boxW = x1 - x0, boxH = y1 - y0;
    const uint8_t index = painter.Ink(colour);
    for (int s = scale; s >= 1; --s) {
        int perLine = std::min(count, (boxW + s) / (4 * s));
        if (perLine <= 0) continue;
        const int lines = (count + perLine - 1) / perLine;
        perLine = (count + lines - 1) / lines;  // balanced lines: "30" "41", not "304" "1"
        const int blockW = perLine * 4 * s - s, blockH = lines * 6 * s - s;
        if (blockH > boxH) continue;
        const int left = x0 + (boxW - blockW) / 2, top = y0 + (boxH - blockH) / 2;
        // The background reaches s beyond the digits on every side.
        painter.Fill(left - s, top - s, left + blockW + s, top + blockH + s, back);
        for (int i = 0; i < count; ++i) {
            const int gx = left + (i % perLine) * 4 * s, gy = top + (i / perLine) * 6 * s;
            const uint8_t* glyph = kBlockDigits[digits[i] - '0'];
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph[row] & (4 >> col))
                        painter.Fill(gx + col * s, gy + row * s, gx + (col + 1) * s, gy + (row + 1) * s, index);
        }
        return;
    }
}
