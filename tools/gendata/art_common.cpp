/*
 * Shared painting helpers for the generated art, all drawing through Painter. ArtResources builds
 * the character templates and opens a TTF rasterizer into the ArtContext that Caption later reads;
 * without fonts, captions draw nothing. WindowPanel frames boxes out of nested rounded rectangles,
 * and SmallText draws capitals and digits from a built-in 5x7 bitmap at an integer scale. Caption
 * renders CP932 text into a scratch surface under one static lock and copies it centred with a
 * drop shadow. DrawSymbol draws icons designed on a 32-unit square, and Pen scales every
 * coordinate to the requested box.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "gendata/cell_art.h"
#include "gendata/chara_data.h"
#include "platform/font_rasterizer.h"
#include "platform/font_styles.h"
#include "platform/sdl/ttf_fonts.h"
#include "platform/surface.h"

// context_.fonts is set only when the rasterizer was created and Open succeeded; otherwise the
// context has no fonts and Caption returns at once.
ArtResources::ArtResources() {
    context_.templates = BuildCharaTemplates();
    fonts_ = CreateTtfFontRasterizer();
    std::string error;
    if (fonts_ && fonts_->Open(&error)) context_.fonts = fonts_.get();
}

ArtResources::~ArtResources() = default;

namespace art {

// Four rounded rectangles, each inset by one pixel, are painted from the outside in, so each
// leaves a one-pixel ring: ink, rim, a darkened rim, then the body. The radius drops by one per
// step and is clamped at 0.
void WindowPanel(Painter& p, int x0, int y0, int x1, int y1, Rgb body, Rgb rim, int radius) {
    p.RoundRect(x0, y0, x1, y1, radius, kInk);
    p.RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0, radius - 1), rim);
    p.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, std::max(0, radius - 2), Shade(rim, 60));
    p.RoundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, std::max(0, radius - 3), body);
    // A faint sheen along the top, a shade along the bottom.
    p.HLine(x0 + 4, x1 - 4, y0 + 3, Shade(body, 135));
    // Both lines are inset 4 pixels from the sides, so they lie just inside the body and clear of
    // the rounded corners.
    p.HLine(x0 + 4, x1 - 4, y1 - 4, Shade(body, 75));
}

namespace {

// 5x7 capitals and digits, one byte per row, bit 4 the left column.
const uint8_t* Glyph5x7(char c) {
    // Seven rows from top to bottom, each using its low five bits.
    static const uint8_t kDigits[10][7] = {
        {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},   {14, 17, 1, 2, 4, 8, 31},
        {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2},  {31, 16, 30, 1, 1, 17, 14},
        {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},    {14, 17, 17, 14, 17, 17, 14},
        {14, 17, 17, 15, 1, 2, 12},
    };
    static const uint8_t kLetters[26][7] = {
        {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
        {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
        {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
        {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
        {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
        {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
        {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
        {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
        {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31},
    };
    static const uint8_t kBlank[7] = {0, 0, 0, 0, 0, 0, 0};
    static const uint8_t kSlash[7] = {1, 1, 2, 4, 8, 16, 16};
    // Only digits, capitals and the slash have glyphs. Lowercase, space and every other character
    // get the blank one, which still takes a cell of width.
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
    if (c == '/') return kSlash;
    return kBlank;
}

}  // namespace

// Each character advances 6 columns, five plus a gap, times scale, and every set bit becomes a
// scale-by-scale block: the third character (i=2), column 1 at scale 2 covers x+26 to x+28. The
// text must end with a null, and the colour is turned into ink once.
void SmallText(Painter& p, const char* text, int x, int y, Rgb colour, int scale) {
    const uint8_t ink = p.Ink(colour);
    for (int i = 0; text[i]; ++i) {
        const uint8_t* g = Glyph5x7(text[i]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[row] & (16 >> col))
                    p.Fill(x + (6 * i + col) * scale, y + row * scale, x + (6 * i + col + 1) * scale,
                           y + (row + 1) * scale, ink);
    }
}

void Caption(Painter& p, const ArtContext& context, const char* cp932, int x0, int y0, int x1, int y1, Rgb colour,
             int pixelHeight) {
    if (!context.fonts) return;
    const int bytes = static_cast<int>(std::strlen(cp932));
    // The width is estimated at half the pixel height per byte, so a double-byte character counts
    // as a full square: 10 bytes at 16 pixels give 80.
    const int width = bytes * pixelHeight / 2;
    Surface surface;
    // The surface gets a 2-column and 4-row margin, and std::max(1, ...) keeps it non-empty for an
    // empty string. If creation fails, nothing is drawn and the lock is never taken.
    if (!surface.Create(std::max(1, width + 2), pixelHeight + 4)) return;
    const FontStyle style{pixelHeight, 600, 0, kFontFaceGothic, 0, 0, 0};
    static std::mutex fontLock;  // pictures are drawn on several threads; the font is not shared safely
    // The lock lasts until the function returns, so it covers copying the surface as well as
    // rendering.
    std::lock_guard<std::mutex> lock(fontLock);
    context.fonts->DrawText(&surface, 0, 0, style, cp932, pixelHeight, pixelHeight, 1, 0);
    // Centring inside the box: box 0 to 100 with width 80 gives left = 10, and text wider than the
    // box starts left of x0.
    const int left = x0 + (x1 - x0 - width) / 2, top = y0 + (y1 - y0 - pixelHeight) / 2;
    const uint8_t ink = p.Ink(colour), shadow = p.Ink(kInk);
    // The shadow pass runs first, offset by (1,1), so the ink overwrites it where they overlap.
    // Any non-zero surface pixel counts as covered, with no blending.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Pixel(x, y) != 0) {
                    if (pass == 0)
                        p.DotIndex(left + x + 1, top + y + 1, shadow);
                    else
                        p.DotIndex(left + x, top + y, ink);
                }
}

namespace {

// Symbols are designed on a 32-unit square and scaled to the box.
struct Pen {
    // The box's top-left corner in pixels and its side length.
    Painter& p;
    int x, y, size;
    // Unit 16 at size 48 maps to x+24; integer division truncates toward the origin.
    int X(int u) const { return x + u * size / 32; }
    int Y(int u) const { return y + u * size / 32; }
    // Line thickness never falls below one pixel, however small the box.
    int T(int units) const { return std::max(1, units * size / 32); }
    // The box is at least one pixel each way, even when both units round to the same pixel at
    // small sizes.
    void Rect(int u0, int v0, int u1, int v1, Rgb c) const { p.Fill(X(u0), Y(v0), std::max(X(u1), X(u0) + 1), std::max(Y(v1), Y(v0) + 1), c); }
    void Line(int u0, int v0, int u1, int v1, Rgb c, int t = 2) const { p.Line(X(u0), Y(v0), X(u1), Y(v1), c, T(t)); }
    // Ellipse2 takes doubled coordinates, so both the centre and the radius are doubled here, and
    // the radius is at least 1.
    void Disc(int u, int v, int r, Rgb c) const { p.Ellipse2(2 * X(u), 2 * Y(v), std::max(1, 2 * r * size / 32), std::max(1, 2 * r * size / 32), c); }
    void Oval(int u, int v, int ru, int rv, Rgb c) const { p.Ellipse2(2 * X(u), 2 * Y(v), std::max(1, 2 * ru * size / 32), std::max(1, 2 * rv * size / 32), c); }
    // Each unit point is mapped through X and Y before the polygon is filled.
    void Poly(std::initializer_list<Point> units, Rgb c) const {
        std::vector<Point> pts;
        for (Point q : units) pts.push_back({X(q.x), Y(q.y)});
        p.Polygon(pts, c);
    }
};

// The symbol palette; kWhite and kInk come from the shared header.
const Rgb kSteel{196, 204, 220}, kSteelDark{110, 118, 140}, kWood{150, 98, 48}, kWoodDark{96, 60, 28},
    kLeather{140, 86, 44}, kGoldC{236, 196, 72}, kRed{214, 52, 48}, kGreen{70, 190, 90}, kBlue{70, 120, 230},
    kPurple{160, 90, 210}, kParchment{234, 216, 170}, kPaper{244, 240, 226};

// The dark line is one unit thicker and drawn first, so it shows as an outline around the steel.
void Blade(const Pen& s, int u0, int v0, int u1, int v1, int width) {
    s.Line(u0, v0, u1, v1, kSteelDark, width + 1);
    s.Line(u0, v0, u1, v1, kSteel, width);
}

}  // namespace

void DrawSymbol(Painter& p, Symbol symbol, int x, int y, int size, int tone) {
    const Pen s{p, x, y, size};
    // A tone of 100 keeps every colour unchanged; any other value passes each colour through
    // Shade.
    auto t = [tone](Rgb c) { return tone == 100 ? c : Shade(c, tone); };
    // The switch has no default, so a symbol without a case draws nothing. Within each case the
    // shapes are drawn back to front, later ones covering earlier ones.
    switch (symbol) {
    case Symbol::Fist:
        s.Oval(16, 17, 10, 9, t({232, 186, 140}));
        for (int i = 0; i < 4; ++i) s.Rect(8 + 4 * i, 9, 11 + 4 * i, 14, t({210, 160, 118}));
        s.Rect(8, 20, 24, 26, t(kLeather));
        break;
    case Symbol::Claw:
        for (int i = 0; i < 3; ++i) s.Line(8 + 7 * i, 26, 12 + 7 * i, 5, t(kSteel), 3);
        s.Rect(6, 24, 27, 29, t(kLeather));
        break;
    case Symbol::Dagger:
        Blade(s, 10, 22, 24, 8, 3);
        s.Line(7, 19, 13, 25, t(kGoldC), 3);
        s.Line(5, 27, 9, 23, t(kWood), 3);
        break;
    case Symbol::Sword:
        Blade(s, 9, 23, 26, 5, 3);
        s.Line(5, 19, 13, 27, t(kGoldC), 3);
        s.Line(4, 28, 8, 24, t(kWood), 3);
        break;
    case Symbol::GreatSword:
        Blade(s, 9, 23, 28, 3, 5);
        s.Line(4, 18, 14, 28, t(kGoldC), 3);
        s.Line(3, 29, 8, 24, t(kWood), 3);
        break;
    case Symbol::Hammer:
        s.Line(8, 28, 20, 12, t(kWood), 3);
        s.Poly({{14, 4}, {28, 14}, {23, 21}, {9, 11}}, t(kSteelDark));
        s.Poly({{15, 6}, {26, 14}, {23, 18}, {11, 10}}, t(kSteel));
        break;
    case Symbol::Axe:
        s.Line(8, 28, 22, 6, t(kWood), 3);
        s.Poly({{16, 6}, {28, 6}, {26, 18}, {20, 16}}, t(kSteel));
        break;
    case Symbol::Spear:
        s.Line(4, 28, 24, 8, t(kWood), 2);
        s.Poly({{22, 4}, {29, 3}, {28, 10}, {24, 12}, {20, 8}}, t(kSteel));
        break;
    case Symbol::Halberd:
        s.Line(4, 29, 24, 7, t(kWood), 2);
        s.Poly({{18, 6}, {27, 3}, {29, 12}, {22, 14}}, t(kSteel));
        s.Line(24, 6, 29, 1, t(kSteel), 2);
        break;
    case Symbol::Rod:
        s.Line(6, 28, 22, 10, t(kWoodDark), 3);
        s.Disc(24, 8, 5, t(kPurple));
        s.Disc(23, 7, 2, t({236, 210, 255}));
        break;
    case Symbol::Staff:
        s.Line(8, 30, 22, 4, t(kWood), 3);
        s.Disc(22, 5, 4, t({120, 220, 255}));
        break;
    case Symbol::Mace:
        s.Line(6, 28, 18, 14, t(kWood), 3);
        s.Disc(21, 11, 7, t(kSteelDark));
        s.Disc(20, 10, 5, t(kSteel));
        break;
    case Symbol::Flail:
        s.Line(4, 28, 12, 18, t(kWood), 3);
        s.Line(12, 18, 20, 12, t(kSteelDark), 1);
        s.Disc(23, 9, 6, t(kSteel));
        break;
    case Symbol::Boomerang:
        s.Poly({{5, 10}, {10, 5}, {28, 22}, {24, 27}, {18, 16}, {10, 26}, {5, 22}, {14, 14}}, t(kWood));
        break;
    case Symbol::Needle:
        s.Line(6, 26, 27, 5, t(kSteel), 1);
        s.Line(9, 28, 29, 8, t(kSteel), 1);
        s.Line(4, 23, 24, 3, t(kSteel), 1);
        break;
    case Symbol::Blowpipe:
        s.Line(4, 27, 27, 6, t(kWoodDark), 4);
        s.Line(5, 26, 26, 7, t(kWood), 2);
        break;
    case Symbol::Sling:
        s.Line(6, 6, 16, 24, t(kLeather), 2);
        s.Line(26, 6, 16, 24, t(kLeather), 2);
        s.Disc(16, 24, 4, t(kSteelDark));
        break;
    case Symbol::Bow:
        s.Line(10, 3, 20, 10, t(kWood), 3);
        s.Line(20, 10, 20, 22, t(kWood), 3);
        s.Line(20, 22, 10, 29, t(kWood), 3);
        s.Line(10, 3, 10, 29, t({236, 236, 220}), 1);
        s.Line(6, 16, 28, 16, t(kSteelDark), 1);
        break;
    case Symbol::Crossbow:
        s.Line(6, 26, 24, 8, t(kWood), 4);
        s.Line(8, 6, 26, 24, t(kSteelDark), 3);
        s.Line(8, 6, 6, 26, t({236, 236, 220}), 1);
        break;
    case Symbol::Whip:
        s.Line(4, 28, 10, 22, t(kWoodDark), 3);
        s.Line(10, 22, 22, 20, t(kLeather), 2);
        s.Line(22, 20, 26, 10, t(kLeather), 2);
        s.Line(26, 10, 16, 5, t(kLeather), 1);
        break;
    case Symbol::Armour:
        s.Poly({{8, 6}, {13, 4}, {16, 8}, {19, 4}, {24, 6}, {28, 12}, {24, 14}, {24, 28}, {8, 28}, {8, 14}, {4, 12}},
               t(kSteelDark));
        s.Poly({{10, 8}, {13, 6}, {16, 10}, {19, 6}, {22, 8}, {22, 26}, {10, 26}}, t(kSteel));
        s.Rect(10, 17, 22, 19, t(kSteelDark));
        break;
    case Symbol::Shield:
        s.Poly({{5, 5}, {27, 5}, {27, 16}, {16, 29}, {5, 16}}, t(kGoldC));
        s.Poly({{8, 8}, {24, 8}, {24, 16}, {16, 25}, {8, 16}}, t(kBlue));
        s.Rect(15, 8, 17, 24, t(kGoldC));
        break;
    case Symbol::Ring:
        // Ring takes its radius and thickness in pixels, computed from size here rather than
        // through Pen's unit mapping.
        s.p.Ring(s.X(16), s.Y(19), 8 * size / 32, s.T(3), t(kGoldC));
        s.Disc(16, 10, 4, t({100, 220, 240}));
        break;
    case Symbol::Orb:
        s.Disc(16, 16, 11, t({80, 60, 160}));
        s.Disc(16, 16, 9, t({140, 110, 230}));
        s.Disc(12, 12, 3, t({230, 220, 255}));
        break;
    case Symbol::Potion:
        s.Rect(13, 4, 19, 10, t({200, 190, 170}));
        s.Rect(12, 3, 20, 5, t(kWood));
        s.Disc(16, 20, 10, t({170, 200, 220}));
        s.Disc(16, 21, 8, t(kRed));
        s.Disc(13, 18, 2, t({255, 200, 200}));
        break;
    case Symbol::Tool:
        s.Line(6, 26, 20, 12, t(kWood), 3);
        s.Poly({{18, 4}, {28, 8}, {26, 12}, {20, 14}, {16, 10}}, t(kSteel));
        break;
    case Symbol::Harp:
        s.Line(8, 4, 8, 28, t(kWood), 3);
        s.Line(8, 4, 24, 10, t(kWood), 3);
        s.Line(24, 10, 26, 28, t(kWood), 3);
        s.Line(8, 28, 26, 28, t(kWood), 3);
        for (int i = 0; i < 4; ++i) s.Line(12 + 3 * i, 7 + i, 12 + 3 * i, 27, t({240, 230, 180}), 1);
        break;
    case Symbol::Coins:
        // Each coin is a darker oval with the gold oval drawn 2 units higher, leaving a rim below;
        // the front coin goes last.
        s.Oval(12, 22, 9, 5, t({170, 130, 30}));
        s.Oval(12, 20, 9, 5, t(kGoldC));
        s.Oval(20, 14, 9, 5, t({170, 130, 30}));
        s.Oval(20, 12, 9, 5, t(kGoldC));
        s.Oval(20, 12, 5, 2, t({255, 236, 150}));
        break;
    case Symbol::Map:
        s.Poly({{4, 8}, {12, 5}, {20, 8}, {28, 5}, {28, 25}, {20, 28}, {12, 25}, {4, 28}}, t(kParchment));
        s.Line(12, 5, 12, 25, t({190, 170, 120}), 1);
        s.Line(20, 8, 20, 28, t({190, 170, 120}), 1);
        s.Line(7, 20, 24, 12, t(kRed), 1);
        s.Disc(24, 12, 2, t(kRed));
        break;
    case Symbol::SpellBook:
        s.Rect(6, 5, 26, 28, t({120, 40, 60}));
        s.Rect(8, 7, 24, 26, t({170, 60, 80}));
        s.Poly({{16, 9}, {18, 15}, {24, 15}, {19, 19}, {21, 25}, {16, 21}, {11, 25}, {13, 19}, {8, 15}, {14, 15}},
               t(kGoldC));
        break;
    case Symbol::Scroll:
        s.Rect(8, 6, 24, 26, t(kParchment));
        s.Oval(8, 16, 3, 11, t({200, 180, 130}));
        s.Oval(24, 16, 3, 11, t({200, 180, 130}));
        s.Rect(10, 15, 22, 18, t(kRed));
        s.Disc(16, 16, 3, t({180, 30, 30}));
        break;
    case Symbol::Key:
        s.p.Ring(s.X(10), s.Y(11), 6 * size / 32, s.T(3), t(kGoldC));
        s.Line(14, 15, 27, 28, t(kGoldC), 3);
        s.Line(22, 23, 26, 19, t(kGoldC), 2);
        s.Line(25, 26, 29, 22, t(kGoldC), 2);
        break;
    case Symbol::Letter:
        s.Rect(4, 8, 28, 25, t(kPaper));
        s.Line(4, 8, 16, 18, t({170, 160, 140}), 1);
        s.Line(28, 8, 16, 18, t({170, 160, 140}), 1);
        s.Disc(16, 18, 3, t(kRed));
        break;
    case Symbol::Gem:
        s.Poly({{8, 10}, {12, 5}, {20, 5}, {24, 10}, {16, 27}}, t({60, 170, 120}));
        s.Poly({{11, 10}, {14, 6}, {18, 6}, {21, 10}, {16, 20}}, t({140, 240, 190}));
        break;
    case Symbol::Boot:
        s.Poly({{10, 4}, {19, 4}, {19, 20}, {28, 22}, {28, 28}, {10, 28}}, t(kLeather));
        s.Rect(10, 4, 19, 8, t(kWoodDark));
        break;
    case Symbol::Swap:
        s.Line(6, 11, 24, 11, t(kWhite), 3);
        s.Poly({{22, 5}, {29, 11}, {22, 17}}, t(kWhite));
        s.Line(8, 21, 26, 21, t(kWhite), 3);
        s.Poly({{10, 15}, {3, 21}, {10, 27}}, t(kWhite));
        break;
    case Symbol::Star:
        s.Poly({{16, 2}, {20, 12}, {30, 12}, {22, 18}, {25, 29}, {16, 22}, {7, 29}, {10, 18}, {2, 12}, {12, 12}},
               t(kGoldC));
        break;
    // The four arrows are one polygon mirrored or rotated about the centre of the 32-unit square.
    case Symbol::ArrowW: s.Poly({{3, 16}, {15, 4}, {15, 11}, {29, 11}, {29, 21}, {15, 21}, {15, 28}}, t(kWhite)); break;
    case Symbol::ArrowE: s.Poly({{29, 16}, {17, 4}, {17, 11}, {3, 11}, {3, 21}, {17, 21}, {17, 28}}, t(kWhite)); break;
    case Symbol::ArrowN: s.Poly({{16, 3}, {28, 15}, {21, 15}, {21, 29}, {11, 29}, {11, 15}, {4, 15}}, t(kWhite)); break;
    case Symbol::ArrowS: s.Poly({{16, 29}, {28, 17}, {21, 17}, {21, 3}, {11, 3}, {11, 17}, {4, 17}}, t(kWhite)); break;
    case Symbol::Heart:
        s.Disc(11, 12, 6, t({240, 90, 150}));
        s.Disc(21, 12, 6, t({240, 90, 150}));
        s.Poly({{5, 14}, {27, 14}, {16, 28}}, t({240, 90, 150}));
        break;
    case Symbol::Skull:
        s.Disc(16, 13, 10, t({230, 226, 210}));
        s.Rect(10, 20, 22, 28, t({230, 226, 210}));
        // The eyes and teeth also go through the tone, so they darken along with the rest of the
        // symbol.
        s.Disc(12, 13, 3, t(kInk));
        s.Disc(20, 13, 3, t(kInk));
        s.Rect(13, 24, 14, 28, t(kInk));
        s.Rect(18, 24, 19, 28, t(kInk));
        break;
    case Symbol::Drop:
        s.Poly({{16, 3}, {24, 17}, {8, 17}}, t({110, 200, 70}));
        s.Disc(16, 20, 8, t({110, 200, 70}));
        s.Disc(13, 18, 2, t({210, 250, 190}));
        break;
    case Symbol::Bolt:
        s.Poly({{18, 2}, {6, 18}, {15, 18}, {12, 30}, {26, 12}, {17, 12}, {22, 2}}, t({250, 220, 60}));
        break;
    case Symbol::Swirl:
        s.p.Ring(s.X(16), s.Y(16), 12 * size / 32, s.T(2), t({230, 120, 230}));
        s.p.Ring(s.X(16), s.Y(16), 7 * size / 32, s.T(2), t({230, 120, 230}));
        s.Disc(16, 16, 2, t({230, 120, 230}));
        break;
    case Symbol::Zz:
        s.Line(6, 8, 16, 8, t({140, 190, 255}), 3);
        s.Line(16, 8, 6, 18, t({140, 190, 255}), 3);
        s.Line(6, 18, 16, 18, t({140, 190, 255}), 3);
        s.Line(18, 16, 26, 16, t({140, 190, 255}), 2);
        s.Line(26, 16, 18, 26, t({140, 190, 255}), 2);
        s.Line(18, 26, 26, 26, t({140, 190, 255}), 2);
        break;
    case Symbol::Rock:
        s.Poly({{4, 26}, {8, 12}, {16, 6}, {26, 10}, {29, 26}}, t({140, 136, 128}));
        s.Poly({{9, 14}, {16, 8}, {22, 11}, {14, 16}}, t({190, 186, 176}));
        break;
    case Symbol::Bottle:
        s.Rect(13, 3, 19, 12, t({120, 80, 40}));
        // The corner radius is an eighth of the box, at least 1 pixel.
        s.p.RoundRect(s.X(8), s.Y(11), s.X(24), s.Y(29), std::max(1, size / 8), t({150, 60, 40}));
        break;
    case Symbol::Lock:
        s.p.Ring(s.X(16), s.Y(12), 7 * size / 32, s.T(3), t(kSteel));
        s.Rect(7, 14, 25, 29, t(kGoldC));
        s.Disc(16, 20, 2, t(kInk));
        s.Rect(15, 21, 17, 26, t(kInk));
        break;
    case Symbol::Tent:
        s.Poly({{16, 4}, {29, 27}, {3, 27}}, t({210, 170, 90}));
        s.Poly({{16, 12}, {21, 27}, {11, 27}}, t({90, 60, 30}));
        break;
    case Symbol::Flag:
        s.Line(8, 3, 8, 29, t(kWoodDark), 2);
        s.Poly({{9, 4}, {27, 9}, {9, 15}}, t(kRed));
        break;
    case Symbol::Bed:
        s.Rect(4, 14, 28, 24, t(kWood));
        s.Rect(4, 8, 8, 28, t(kWoodDark));
        s.Rect(8, 12, 28, 18, t(kPaper));
        s.Rect(8, 10, 14, 14, t(kPaper));
        s.Rect(14, 12, 28, 17, t(kRed));
        s.Rect(26, 18, 29, 28, t(kWoodDark));
        break;
    case Symbol::Mug:
        s.Rect(8, 8, 22, 28, t({200, 150, 60}));
        s.Rect(8, 6, 22, 11, t({250, 250, 236}));
        s.p.Ring(s.X(23), s.Y(17), 5 * size / 32, s.T(2), t({200, 150, 60}));
        s.Rect(10, 12, 12, 26, t({236, 196, 100}));
        break;
    case Symbol::Bag:
        s.Disc(16, 20, 10, t({190, 150, 90}));
        s.Rect(12, 6, 20, 12, t({160, 120, 70}));
        s.Rect(11, 10, 21, 12, t(kRed));
        s.Disc(16, 21, 3, t(kGoldC));
        break;
    case Symbol::Holy:
        s.Rect(14, 3, 18, 29, t(kGoldC));
        s.Rect(7, 10, 25, 14, t(kGoldC));
        s.Disc(16, 12, 3, t({250, 250, 236}));
        break;
    case Symbol::Moon:
        s.Disc(16, 16, 11, t({250, 240, 190}));
        // A disc offset up and to the right, painted with index 0 and not toned, cuts the crescent
        // out of the full moon.
        s.p.Ellipse2(2 * s.X(21), 2 * s.Y(12), std::max(1, 18 * size / 32), std::max(1, 18 * size / 32), uint8_t{0});
        break;
    case Symbol::Target:
        s.p.Ring(s.X(16), s.Y(16), 12 * size / 32, s.T(2), t(kWhite));
        s.Line(16, 2, 16, 10, t(kWhite), 2);
        s.Line(16, 22, 16, 30, t(kWhite), 2);
        s.Line(2, 16, 10, 16, t(kWhite), 2);
        s.Line(22, 16, 30, 16, t(kWhite), 2);
        break;
    }
}

}  // namespace art
