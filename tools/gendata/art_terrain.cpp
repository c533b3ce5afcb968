// The overland map (tiles in eight palettes: four times of day, a normal and
// a special world), its mini-map dots and camp-map tiles, and the dungeon
// tile sets of the four entrance kinds with their top layers.
//
// Sea tiles are open where the water is: the animated water layer behind
// them shows through, and the land they draw follows the coast the tile
// number stands for.
#include <cmath>

#include "gendata/cell_art.h"
#include "gendata/terrain_shapes.h"

namespace {

using namespace art;

// Inclusive on both ends, so In(code, 1, 16) accepts 1 and 16; if lo is greater than hi, nothing
// matches.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// ---------------------------------------------------------------------------
// Palettes: the time of day darkens and tints; the special world has other
// hues.

struct Tone {
    // Only palette % 4 picks the day phase and palette >= 4 picks the special world's hues, so
    // palette 5 is the special world at phase 1. Callers derive it from the cell number, for 0 to
    // 7.
    int palette;  // 0-3 the day phases of the normal world, 4-7 the special world's
    // Builds the colour in two steps. The special world first rotates the channels: red takes the
    // old green, green takes the mean of old red and blue, and blue takes the old red. Then the
    // phase tints it. Phase 0 leaves it as is, phase 1 warms it slightly, and phases 2 and 3 mix
    // in orange or blue and then shade it darker.
    Rgb operator()(Rgb c) const {
        // The sum is taken in int before halving, so 200 + 250 gives 225 and does not wrap in
        // uint8_t.
        if (palette >= 4) c = Rgb{c.g, static_cast<uint8_t>((c.r + c.b) / 2), c.r};
        switch (palette % 4) {
        case 1: return Mix(c, Rgb{255, 220, 150}, 8);
        case 2: return Shade(Mix(c, Rgb{240, 120, 60}, 22), 80);
        case 3: return Shade(Mix(c, Rgb{40, 60, 160}, 35), 52);
        default: return c;
        }
    }
};

// Every overland colour below is given untoned and passes through a Tone at the point of drawing,
// so one constant serves all eight palettes.
const Rgb kGrass{96, 168, 72}, kGrassDark{68, 132, 54}, kGrassLight{136, 198, 96};
const Rgb kCrown{44, 112, 54}, kCrownLight{76, 150, 72}, kCrownDark{26, 76, 38}, kTrunk{98, 64, 36};
const Rgb kSand{228, 206, 142}, kSandDark{200, 176, 112};
const Rgb kHill{164, 150, 92}, kHillLight{196, 182, 122}, kHillDark{118, 106, 64};
const Rgb kRock{132, 118, 106}, kRockLight{178, 166, 152}, kRockDark{88, 78, 72}, kSnow{240, 242, 250};
const Rgb kShore{232, 212, 152}, kFoam{236, 246, 255};
const Rgb kWater{56, 104, 200}, kWaterLight{120, 168, 236}, kWaterDark{40, 80, 168};
const Rgb kStone{150, 146, 140}, kStoneDark{96, 92, 90}, kRoof{186, 64, 48}, kRoofDark{130, 40, 34};

// A few tufts of darker grass, placed by the seed.
void Tufts(Painter& p, const Tone& t, uint32_t seed, int count, int ox = 0, int oy = 0) {
    // The two inks are taken once, outside the loop, and each dot is then written by index.
    const uint8_t dark = p.Ink(t(kGrassDark)), light = p.Ink(t(kGrassLight));
    for (int i = 0; i < count; ++i) {
        const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 77);
        // The seed's low bits place x in ox+4 to ox+43 and bits 8 and up place y in oy+6 to oy+43.
        // With the tuft's two extra pixels, every dot stays within ox+4 to ox+45 and oy+4 to
        // oy+43.
        const int x = ox + 4 + static_cast<int>(h % 40), y = oy + 6 + static_cast<int>((h >> 8) % 38);
        p.DotIndex(x, y, dark);
        p.DotIndex(x + 2, y, dark);
        p.DotIndex(x + 1, y - 1, dark);
        p.DotIndex(x + 1, y - 2, light);
    }
}

// The base of most overland tiles: a full fill of toned grass plus four tufts. The seed fixes
// where the tufts fall, so equal seeds give equal tiles.
void Grass(Painter& p, const Tone& t, uint32_t seed, int ox = 0, int oy = 0) {
    p.Fill(0, 0, p.w, p.h, t(kGrass));
    Tufts(p, t, seed, 4, ox, oy);
}

// The sides of a four-side tile that join the same terrain.
struct Sides {
    // True means that side continues into the same terrain, so the patch runs to that edge.
    bool top, right, bottom, left;
};
// Turns a terrain's tile offset into the four joined sides, through kMasks and the bit values
// noted beside it.
Sides SidesOf(int offset) {
    static const uint8_t kMasks[16] = {0, 2, 10, 8, 4, 6, 14, 12, 5, 7, 15, 13, 1, 3, 11, 9};  // T=1 R=2 B=4 L=8
    // The & 15 keeps the index inside the table, so offset 16 reads the same entry as offset 0.
    const uint8_t m = kMasks[offset & 15];
    return {(m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0};
}

// The box a terrain patch fills in a tile: to the tile's edge on a side
// that continues, a margin of grass on the others.
struct Box {
    int x0, y0, x1, y1;
};
Box PatchBox(Sides s, int margin) {
    // Example with margin 10 where only top and left continue: the box is {0, 0, 38, 38}, so grass
    // shows along the right and bottom.
    return {s.left ? 0 : margin, s.top ? 0 : margin, s.right ? 48 : 48 - margin, s.bottom ? 48 : 48 - margin};
}

// Draws the trunk first so the crown covers its top. Then comes a dark disc, a main disc shifted
// one pixel up and left and one smaller, and a highlight of at least radius 1 in the upper left.
void TreeCrown(Painter& p, const Tone& t, int cx, int cy, int r) {
    p.Fill(cx - 1, cy + r - 2, cx + 2, cy + r + 3, t(kTrunk));
    p.Disc(cx, cy, r, t(kCrownDark));
    p.Disc(cx - 1, cy - 1, r - 1, t(kCrown));
    p.Disc(cx - r / 3 - 1, cy - r / 3 - 1, std::max(1, r / 3), t(kCrownLight));
}

// Tries sixteen trees on a staggered 4 x 4 grid and draws only those whose centre lands inside the
// patch box. Variant feeds only the hash, so it changes the jitter and sizes but not the grid.
void Forest(Painter& p, const Tone& t, int offset, int variant, uint32_t seed) {
    Grass(p, t, seed);
    const Box b = PatchBox(SidesOf(offset), 10);
    // Trees on a loose grid, kept inside the patch.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // The cell index row * 4 + col makes each grid spot hash on its own. The variant is
            // passed as the hash salt.
            const uint32_t h = Hash(seed, static_cast<uint32_t>(row * 4 + col), static_cast<uint32_t>(variant));
            // Odd rows shift 6 pixels right, and the hash adds -2 to +2. Example: row 1, col 0
            // with h % 5 = 4 gives cx = 6 + 0 + 6 + 2 = 14.
            const int cx = 6 + col * 12 + (row % 2) * 6 + static_cast<int>(h % 5) - 2;
            const int cy = 4 + row * 12 + static_cast<int>((h >> 4) % 5) - 2;
            // Radius 6, 7 or 8, from hash bits 8 and up.
            const int r = 6 + static_cast<int>((h >> 8) % 3);
            // The centre must sit 3 inside the box sideways, 2 below its top and 4 above its
            // bottom. With a closed left side (x0 = 10), the first column (cx 4 to 14) survives
            // only when cx reaches 13.
            if (cx < b.x0 + 3 || cx > b.x1 - 3 || cy < b.y0 + 2 || cy > b.y1 - 4) continue;
            TreeCrown(p, t, cx, cy, r);
        }
}

// Draws a sand patch on grass, three ripple lines and, by variant, one decoration: 1 a cactus, 2 a
// pool, 3 stones, and anything else none. The ripples hash with salt 3, not the variant, so they
// depend on the seed alone.
void Desert(Painter& p, const Tone& t, int offset, int variant, uint32_t seed) {
    Grass(p, t, seed);
    const Box b = PatchBox(SidesOf(offset), 8);
    // The rounded corner (radius 6) is used only when both x0 and y0 are nonzero, that is when
    // neither top nor left continues. Any joined side gives square corners.
    p.RoundRect(b.x0, b.y0, b.x1, b.y1, (b.x0 && b.y0) ? 6 : 0, t(kSand));
    // Dune ripples.
    for (int i = 0; i < 3; ++i) {
        const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 3);
        // Ripples start 8 below the box top, 12 apart, with up to 3 pixels of jitter.
        const int y = b.y0 + 8 + i * 12 + static_cast<int>(h % 4);
        const int x = b.x0 + 4 + static_cast<int>((h >> 4) % 12);
        // A ripple too close to the bottom is dropped, and its right end is clipped 4 short of the
        // box edge. Example: b.y1 = 40 and y = 38 is skipped.
        if (y < b.y1 - 3) p.HLine(x, std::min(b.x1 - 4, x + 14), y, t(kSandDark));
    }
    // The decorations sit at fixed tile positions, not relative to the patch box.
    if (variant == 1) {  // a cactus
        p.Fill(22, 16, 26, 36, t(Rgb{60, 140, 70}));
        p.Fill(16, 22, 20, 28, t(Rgb{60, 140, 70}));
        p.Fill(28, 20, 32, 26, t(Rgb{60, 140, 70}));
    } else if (variant == 2) {  // an oasis pool
        p.Ellipse(24, 26, 10, 6, t(kWater));
        p.Ellipse(22, 24, 4, 2, t(kWaterLight));
    } else if (variant == 3) {  // stones
        p.Ellipse(16, 30, 4, 3, t(kRock));
        p.Ellipse(30, 22, 3, 2, t(kRock));
    }
}

// Three hills, or four when variant is positive (the bool adds 1). Each hill is a dark ellipse, a
// lighter one shifted up-left, and a small highlight. Every ellipse is two-thirds as tall as it is
// wide.
void Foothills(Painter& p, const Tone& t, int offset, int variant, uint32_t seed) {
    Grass(p, t, seed);
    const Box b = PatchBox(SidesOf(offset), 8);
    for (int i = 0; i < 3 + (variant > 0); ++i) {
        const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 5);
        // std::max(1, ...) keeps the modulus positive on a narrow box. With margin 8 on both sides
        // the span is 32 - 16 = 16, so cx runs from x0+8 to x0+23.
        const int cx = b.x0 + 8 + static_cast<int>(h % std::max(1, b.x1 - b.x0 - 16));
        const int cy = b.y0 + 12 + static_cast<int>((h >> 8) % std::max(1, b.y1 - b.y0 - 18));
        // Radius 8 to 11, from hash bits 16 and up.
        const int r = 8 + static_cast<int>((h >> 16) % 4);
        p.Ellipse(cx, cy, r, r * 2 / 3, t(kHillDark));
        p.Ellipse(cx - 1, cy - 1, r - 1, r * 2 / 3 - 1, t(kHill));
        p.Ellipse(cx - r / 3, cy - r / 4, r / 3, r / 5 + 1, t(kHillLight));
    }
}

// base is the y of the bottom edge, half the half-width and height the rise above base. A dark
// outline triangle goes under a lit left half and a mid-tone right half, both 2 pixels inside it.
void Peak(Painter& p, const Tone& t, int cx, int base, int half, int height, bool snow) {
    p.Triangle({cx - half, base}, {cx + half, base}, {cx, base - height}, t(kRockDark));
    p.Triangle({cx - half + 2, base}, {cx + 1, base}, {cx, base - height + 2}, t(kRockLight));
    p.Triangle({cx + 1, base}, {cx + half - 2, base}, {cx, base - height + 2}, t(kRock));
    // The snow cap covers the top third of the peak, narrowed to a third of the half-width on each
    // side.
    if (snow) p.Triangle({cx - half / 3, base - height * 2 / 3}, {cx + half / 3, base - height * 2 / 3}, {cx, base - height + 1}, t(kSnow));
}

// Draws a rock mass inside the patch and five peaks over it. The side peaks at x 2 and 46 appear
// only where the range continues left or right, so neighbouring tiles' ranges meet at the edge.
void Mountains(Painter& p, const Tone& t, int offset, int variant, uint32_t seed) {
    Grass(p, t, seed);
    const Sides s = SidesOf(offset);
    const Box b = PatchBox(s, 6);
    // A range is one mass of rock: the ground between the peaks is rock
    // wherever the mountains go on.
    p.RoundRect(b.x0, s.top ? 0 : 16, b.x1, b.y1, s.top || s.left || s.right ? 0 : 6, t(Mix(kRock, kRockDark, 50)));
    // Two rows of peaks, the back row smaller.
    Peak(p, t, 14, 30, 14, 24, true);
    // Only this back peak's snow depends on the variant: even variants get it and odd ones don't.
    Peak(p, t, 36, 28, 13, 22, variant % 2 == 0);
    Peak(p, t, 24, 46, 16, 26, true);
    if (s.left) Peak(p, t, 2, 46, 10, 18, false);
    if (s.right) Peak(p, t, 46, 46, 10, 18, false);
    // Variant 3 adds a red glow and a grey puff above the front peak.
    if (variant == 3) {  // a smoking summit
        p.Disc(24, 18, 3, t(Rgb{200, 80, 40}));
        p.Disc(26, 10, 3, t(Grey(170)));
    }
}

// The 2 x 2 mountain block: one great peak over four tiles.
void GreatMountain(Painter& p, const Tone& t, int quarter, uint32_t seed) {
    // One 96 x 96 mountain is drawn for every quarter, shifted so the quarter's part lands on the
    // tile. Quarter 0 uses offset (0, 0), 1 uses (-48, 0), 2 uses (0, -48) and 3 uses (-48, -48).
    Grass(p, t, seed);
    const int ox = -48 * (quarter % 2), oy = -48 * (quarter / 2);
    p.Triangle({ox + 2, oy + 94}, {ox + 94, oy + 94}, {ox + 48, oy + 6}, t(kRockDark));
    p.Triangle({ox + 6, oy + 94}, {ox + 49, oy + 94}, {ox + 48, oy + 10}, t(kRockLight));
    p.Triangle({ox + 49, oy + 94}, {ox + 90, oy + 94}, {ox + 48, oy + 10}, t(kRock));
    p.Triangle({ox + 34, oy + 36}, {ox + 62, oy + 36}, {ox + 48, oy + 8}, t(kSnow));
}

// Leaves water pixels untouched, as the file header notes, and paints land, then foam and beach,
// where the sea shape is closed. The order matters: the land bands must exist before the edge scan
// can find where land meets the empty water.
void Sea(Painter& p, const Tone& t, int offset) {
    // The water is the animated layer behind; the tile draws the land
    // around it, a beach and foam.
    const SeaShape s = SeaShapeOf(offset);
    // Each closed side gets a 12-pixel strip of land across the whole tile width or height.
    const int band = 12;
    // Inks by index, because the scans below compare pixels by ink index.
    const uint8_t land = p.Ink(t(kGrass)), shore = p.Ink(t(kShore)), foam = p.Ink(t(kFoam));
    auto side = [&](int x0, int y0, int x1, int y1) { p.Fill(x0, y0, x1, y1, land); };
    if (!s.up) side(0, 0, 48, band);
    if (!s.down) side(0, 48 - band, 48, 48);
    if (!s.left) side(0, 0, band, 48);
    if (!s.right) side(48 - band, 0, 48, 48);
    // Inner corners: where both neighbouring sides are sea but the diagonal is not, a 12 x 12 land
    // square fills that corner. Example: up and left open, ul closed, gives land at (0, 0)-(12,
    // 12).
    if (s.up && s.left && !s.ul) side(0, 0, band, band);
    if (s.up && s.right && !s.ur) side(48 - band, 0, 48, band);
    if (s.down && s.left && !s.dl) side(0, 48 - band, band, 48);
    if (s.down && s.right && !s.dr) side(48 - band, 48 - band, 48, 48);
    // Beach and foam on every pixel of land that touches water.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::pair<int, int>> edge;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Pass 0 looks at land pixels only.
                if (p.IndexAt(x, y) != (pass == 0 ? land : shore)) continue;
                bool wet = false;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    // Pixels beyond the tile never count as water, so land at the tile's edge gets
                    // no foam there.
                    if (nx >= 0 && ny >= 0 && nx < 48 && ny < 48 && p.Empty(nx, ny)) wet = true;
                }
                // Edges are collected first and painted after the scan, so new foam in this pass
                // cannot make its neighbours look wet.
                if (wet) edge.push_back({x, y});
            }
        for (auto [x, y] : edge) p.DotIndex(x, y, pass == 0 ? foam : shore);
        // Each growth step collects first and writes after, so one step adds exactly one ring of
        // beach around the foam. Two steps give two pixels of shore inland of the foam.
        if (pass == 0)  // widen the beach by two pixels inland
            for (int grow = 0; grow < 2; ++grow) {
                std::vector<std::pair<int, int>> more;
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x) {
                        if (p.IndexAt(x, y) != land) continue;
                        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                            const uint8_t n = p.IndexAt(x + dx, y + dy);
                            if (n == foam || n == shore) {
                                more.push_back({x, y});
                                break;
                            }
                        }
                    }
                for (auto [x, y] : more) p.DotIndex(x, y, shore);
            }
    }
    // A few tufts on the land well away from the water.
    const uint8_t tuft = p.Ink(t(kGrassDark));
    // Tries three spots hashed from the offset (salt 9). Each spot is kept only if a 9 x 10 window
    // around it is all land, so tufts stay clear of beach, foam and water. An all-water shape gets
    // none.
    for (int i = 0; i < 3; ++i) {
        const uint32_t h = Hash(static_cast<uint32_t>(offset), static_cast<uint32_t>(i), 9);
        const int x = 4 + static_cast<int>(h % 40), y = 4 + static_cast<int>((h >> 8) % 40);
        bool dry = true;
        for (int dy = -4; dy <= 4 && dry; ++dy)
            for (int dx = -4; dx <= 5 && dry; ++dx) dry = p.IndexAt(x + dx, y + dy) == land;
        if (!dry) continue;
        p.DotIndex(x, y, tuft), p.DotIndex(x + 2, y, tuft), p.DotIndex(x + 1, y - 1, tuft);
    }
}

// The water behind the sea tiles: eight frames of glints that drift.
void Water(Painter& p, const Tone& t, int frame) {
    // Frame runs 0 to 7 (codes 112 to 119). The hash uses fixed inputs with no seed, so every
    // palette gets the same glint layout and only the tone differs.
    p.Fill(0, 0, p.w, p.h, t(kWater));
    const uint8_t light = p.Ink(t(kWaterLight)), dark = p.Ink(t(kWaterDark));
    for (int i = 0; i < 6; ++i) {
        const uint32_t h = Hash(112, static_cast<uint32_t>(i));
        // Even glints move 2 pixels a frame and odd ones 5, wrapping at 48. Example: an odd glint
        // with h % 48 = 40 at frame 3 gives (40 + 6 + 9) % 48 = 7.
        const int x = static_cast<int>((h % 48 + frame * 2 + (i % 2) * 3 * frame) % 48);
        // y runs 2 to 45.
        const int y = static_cast<int>((h >> 8) % 44) + 2;
        const int len = 4 + static_cast<int>((h >> 16) % 5);
        // A glint wraps around the right edge too, so a tile repeats seamlessly. (i + frame) % 3
        // makes every third glint-frame dark instead of light.
        for (int k = 0; k < len; ++k) p.DotIndex((x + k) % 48, y, (i + frame) % 3 ? light : dark);
    }
}

// Town-like places: a ring wall with roofs inside, drawn over a 96 x 96
// block (quarter 0-3) or fitted into one tile.
enum class Place { Capital, Town, FairyTown, Dungeon, Ruins, Tower, Ruined };

// w is both width and height. The lower half is the wall, the roof is a shaded triangle 2 pixels
// wider on each side under the roof colour, and a 3-pixel door stands at the bottom centre.
void House(Painter& p, const Tone& t, int x, int y, int w, Rgb roof) {
    p.Fill(x, y + w / 2, x + w, y + w, t(Rgb{220, 206, 170}));
    p.Triangle({x - 2, y + w / 2 + 1}, {x + w + 2, y + w / 2 + 1}, {x + w / 2, y - 1}, t(Shade(roof, 70)));
    p.Triangle({x, y + w / 2}, {x + w, y + w / 2}, {x + w / 2, y + 1}, t(roof));
    p.Fill(x + w / 2 - 1, y + w - 4, x + w / 2 + 2, y + w, t(Rgb{90, 56, 30}));
}

// Layouts are written in a 96-unit square. X and Y scale them to size and add the origin, so size
// 48 halves everything and size 96 with a negative origin shows one quarter of a block. Example:
// X(90) at size 48 with ox 0 is 45.
void DrawPlace(Painter& p, const Tone& t, Place place, int ox, int oy, int size, uint32_t seed) {
    const auto X = [&](int u) { return ox + u * size / 96; };
    const auto Y = [&](int v) { return oy + v * size / 96; };
    // s is 1 for a 48-pixel tile and 2 for a 96 block. It scales corner radii, house sizes and the
    // small lights.
    const int s = std::max(1, size / 48);
    switch (place) {
    case Place::Capital:
    case Place::Town:
    case Place::Ruined: {
        // Ruined towns share the wall and gate but use a darker ground and wall stubs instead of
        // houses.
        const bool ruined = place == Place::Ruined;
        p.RoundRect(X(6), Y(14), X(90), Y(92), 6 * s, t(kStoneDark));
        p.RoundRect(X(10), Y(18), X(86), Y(88), 4 * s, t(ruined ? Rgb{120, 110, 90} : Rgb{196, 184, 150}));
        for (int i = 0; i < 4; ++i) {  // towers at the corners
            // Corner towers at u 4 or 84 and v 12 or 84, each 10 units square, drawn over the
            // wall's corners.
            const int tx = i % 2 ? 84 : 4, ty = i / 2 ? 84 : 12;
            p.Fill(X(tx), Y(ty), X(tx + 10), Y(ty + 10), t(kStone));
        }
        p.Fill(X(40), Y(84), X(56), Y(92), t(Rgb{90, 56, 30}));  // the gate
        if (place == Place::Capital) {
            p.Fill(X(32), Y(24), X(64), Y(64), t(kStone));
            p.Fill(X(28), Y(16), X(40), Y(64), t(kStoneDark));
            p.Fill(X(56), Y(16), X(68), Y(64), t(kStoneDark));
            p.Triangle({X(26), Y(17)}, {X(42), Y(17)}, {X(34), Y(2)}, t(Rgb{60, 80, 170}));
            p.Triangle({X(54), Y(17)}, {X(70), Y(17)}, {X(62), Y(2)}, t(Rgb{60, 80, 170}));
            p.Fill(X(44), Y(44), X(52), Y(64), t(Rgb{90, 56, 30}));
            p.Fill(X(47), Y(4), X(49), Y(24), t(kTrunk));
            p.Fill(X(49), Y(4), X(58), Y(10), t(Rgb{220, 40, 40}));
            House(p, t, X(14), Y(64), 14 * s / 1, kRoof);
            House(p, t, X(68), Y(64), 14 * s, kRoof);
        } else {
            // Five houses: three at v 24 (u 16, 40, 64) and two at v 54 (u 16, 40). The roof
            // colour comes from a hash of the seed and the house index, so a place keeps its roof
            // colours.
            const Rgb roofs[3] = {kRoof, Rgb{70, 90, 170}, Rgb{170, 120, 50}};
            for (int i = 0; i < 5; ++i) {
                const int hx = 16 + (i % 3) * 24, hy = 24 + (i / 3) * 30;
                if (ruined) {
                    p.Fill(X(hx), Y(hy + 8), X(hx + 16), Y(hy + 20), t(Rgb{90, 80, 70}));
                    p.Fill(X(hx + 3), Y(hy + 4), X(hx + 6), Y(hy + 10), t(Rgb{60, 50, 44}));
                } else {
                    House(p, t, X(hx), Y(hy), 16 * s, roofs[Hash(seed, static_cast<uint32_t>(i)) % 3]);
                }
            }
        }
        break;
    }
    case Place::FairyTown: {
        // Radii are scaled by size / 96 directly, without X or Y, because they are lengths and not
        // positions.
        p.Ellipse(X(48), Y(56), 44 * size / 96, 38 * size / 96, t(Rgb{120, 190, 110}));
        p.Fill(X(42), Y(30), X(54), Y(80), t(kTrunk));
        p.Disc(X(48), Y(30), 26 * size / 96, t(kCrownDark));
        p.Disc(X(46), Y(28), 23 * size / 96, t(kCrown));
        for (int i = 0; i < 3; ++i) {  // mushroom houses
            // The three houses sit at (18, 66), (72, 66) and (30, 78) in layout units.
            const int hx = i == 0 ? 18 : i == 1 ? 72 : 30, hy = i == 2 ? 78 : 66;
            p.Fill(X(hx - 4), Y(hy), X(hx + 4), Y(hy + 10), t(Rgb{236, 226, 200}));
            p.Ellipse(X(hx), Y(hy), 9 * size / 96, 6 * size / 96, t(Rgb{210, 60, 70}));
            p.Dot(X(hx - 3), Y(hy - 2), t(kWhite));
        }
        p.Disc(X(60), Y(18), 2 * s, t(Rgb{255, 250, 160}));
        p.Disc(X(30), Y(24), 2 * s, t(Rgb{255, 250, 160}));
        break;
    }
    // A rock mound with a dark cave mouth, made of an ellipse and a rectangle below it, framed by
    // a stone lintel and two posts.
    case Place::Dungeon: {
        p.Triangle({X(4), Y(92)}, {X(92), Y(92)}, {X(48), Y(10)}, t(kRockDark));
        p.Triangle({X(10), Y(92)}, {X(60), Y(92)}, {X(46), Y(16)}, t(kRock));
        p.Ellipse(X(48), Y(78), 18 * size / 96, 16 * size / 96, t(Rgb{20, 16, 20}));
        p.Fill(X(30), Y(78), X(67), Y(94), t(Rgb{20, 16, 20}));
        p.Fill(X(28), Y(58), X(32), Y(94), t(kStoneDark));
        p.Fill(X(64), Y(58), X(68), Y(94), t(kStoneDark));
        p.Fill(X(26), Y(56), X(70), Y(60), t(kStoneDark));
        break;
    }
    case Place::Ruins: {
        p.Fill(X(10), Y(70), X(86), Y(90), t(Rgb{200, 186, 150}));
        for (int i = 0; i < 4; ++i) {
            // Four columns 20 units apart. Each top is hashed to between 20 and 49, so the columns
            // stand at broken heights, with a shaded right strip and a capital 2 units wider on
            // each side.
            const int cx = 16 + i * 20, top = 20 + static_cast<int>(Hash(seed, static_cast<uint32_t>(i)) % 30);
            p.Fill(X(cx), Y(top), X(cx + 9), Y(72), t(Rgb{222, 210, 180}));
            p.Fill(X(cx + 6), Y(top), X(cx + 9), Y(72), t(Rgb{170, 158, 130}));
            p.Fill(X(cx - 2), Y(top), X(cx + 11), Y(top + 4), t(Rgb{190, 178, 146}));
        }
        p.Fill(X(38), Y(76), X(58), Y(90), t(Rgb{30, 24, 24}));
        break;
    }
    case Place::Tower: {
        p.Fill(X(34), Y(14), X(62), Y(92), t(kStoneDark));
        p.Fill(X(36), Y(16), X(56), Y(92), t(kStone));
        // Darker mortar bands every 12 units from 22 to 82.
        for (int y = 22; y < 90; y += 12) p.HLine(X(36), X(60), Y(y), t(kStoneDark));
        p.Triangle({X(30), Y(16)}, {X(66), Y(16)}, {X(48), Y(0)}, t(Rgb{110, 40, 120}));
        p.Fill(X(44), Y(36), X(52), Y(46), t(Rgb{255, 220, 120}));
        p.Fill(X(42), Y(78), X(54), Y(92), t(Rgb{30, 24, 24}));
        break;
    }
    }
}

// Gate parts on a link border: a wall with a door, and tower tops.
void GatePart(Painter& p, const Tone& t, int code) {
    // The colours are toned once here and passed directly to Fill below.
    const Rgb wall = t(kStone), dark = t(kStoneDark), door = t(Rgb{100, 60, 30});
    switch (code) {
    case 130:  // above a west or east gate: a tower top
        p.Fill(12, 12, 36, 48, dark);
        p.Fill(14, 14, 34, 48, wall);
        for (int i = 0; i < 3; ++i) p.Fill(12 + 9 * i, 6, 18 + 9 * i, 14, dark);
        break;
    case 131:  // a west or east gate: the wall runs north-south
        p.Fill(10, 0, 38, 48, dark);
        p.Fill(12, 0, 36, 48, wall);
        p.RoundRect(16, 12, 32, 46, 6, door);
        p.VLine(24, 14, 46, dark);
        break;
    case 133:  // a north or south gate: the wall runs east-west
        p.Fill(0, 14, 48, 44, dark);
        p.Fill(0, 16, 48, 42, wall);
        p.RoundRect(14, 18, 34, 44, 8, door);
        p.VLine(24, 20, 44, dark);
        break;
    // 132 puts the tower on the left (x 8-26) and 134 on the right (x 22-40), over the same wall
    // band as 133.
    default:  // 132, 134: the wall beside a north or south gate, with a tower
        p.Fill(0, 14, 48, 44, dark);
        p.Fill(0, 16, 48, 42, wall);
        p.Fill(code == 132 ? 8 : 22, 4, code == 132 ? 26 : 40, 44, dark);
        p.Fill(code == 132 ? 10 : 24, 6, code == 132 ? 24 : 38, 44, wall);
        break;
    }
}

// Link cells: a marker stone with an arrow (open) or a barrier (closed).
void LinkCell(Painter& p, const Tone& t, int code) {
    // Indexed by code - 1130: 1130 is east, 1131 west, 1132 south and 1133 north.
    static const Symbol kArrows[4] = {Symbol::ArrowE, Symbol::ArrowW, Symbol::ArrowS, Symbol::ArrowN};
    // 1128 and 1130-1133 are open markers: a glowing oval with a star for 1128 or an arrow for the
    // others. Every other code takes the closed barrier branch.
    if (code == 1128 || In(code, 1130, 1133)) {
        p.Ellipse(24, 38, 16, 6, t(Rgb{120, 90, 200}));
        p.Ellipse(24, 38, 12, 4, t(Rgb{190, 170, 255}));
        if (code != 1128) DrawSymbol(p, kArrows[code - 1130], 12, 10, 24, 100);
        else DrawSymbol(p, Symbol::Star, 14, 10, 20);
    } else {  // 1150-1153: closed
        p.Fill(6, 22, 42, 26, t(kTrunk));
        p.Fill(8, 16, 12, 40, t(kTrunk));
        p.Fill(36, 16, 40, 40, t(kTrunk));
        p.Line(12, 22, 36, 34, t(Rgb{200, 40, 40}), 2);
        p.Line(12, 34, 36, 22, t(Rgb{200, 40, 40}), 2);
    }
    // The ink outline is drawn after the content so it stays visible over it.
    p.Outline(0, 0, p.w, p.h, kInk);
}

// Tall grass the party wades through: drawn over the party, so open between
// the blades.
void TallGrass(Painter& p, const Tone& t, Sides s, uint32_t seed) {
    // Draws only 26 blades and no ground, because the tile goes over the party. Blades grow upward
    // from their base, and lean shifts a blade by lean * k / 4, so at most 3 pixels over 15.
    const Box b = PatchBox(s, 6);
    const uint8_t blade = p.Ink(t(Rgb{70, 150, 60})), tip = p.Ink(t(Rgb{150, 200, 90}));
    for (int i = 0; i < 26; ++i) {
        const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 124);
        const int x = b.x0 + static_cast<int>(h % std::max(1, b.x1 - b.x0));
        // Bases fall between y 24 and 47 and at least 10 below the patch top, so a closed top side
        // keeps the bases in the margin's lower part.
        const int y = std::max(b.y0 + 10, 24 + static_cast<int>((h >> 8) % 24));
        const int len = 8 + static_cast<int>((h >> 16) % 8);
        const int lean = static_cast<int>((h >> 24) % 3) - 1;
        // The top two pixels take the tip colour. Example: len 10, lean 1: pixel k = 8 is at x +
        // 2, y - 8, in tip colour.
        for (int k = 0; k < len; ++k) p.DotIndex(x + lean * k / 4, y - k, k >= len - 2 ? tip : blade);
    }
}

// Draws only the deck, with dark framing, five lighter planks 6 apart and rails at top and bottom.
// The tile's other pixels are left as they are.
void Bridge(Painter& p, const Tone& t) {
    p.Fill(4, 8, 44, 40, t(Rgb{80, 50, 26}));
    for (int y = 10; y < 38; y += 6) p.Fill(6, y, 42, y + 4, t(Rgb{156, 108, 60}));
    p.Fill(4, 6, 44, 9, t(Rgb{110, 70, 36}));
    p.Fill(4, 39, 44, 42, t(Rgb{110, 70, 36}));
}

void SteppingStones(Painter& p, const Tone& t) {
    for (int i = 0; i < 5; ++i) {
        // The stones fall at (8, 10), (22, 14), (36, 10), (15, 32) and (29, 28). Each has a dark
        // copy one pixel down and right as its shadow.
        const int x = 8 + (i % 3) * 14 + (i / 3) * 7, y = 10 + (i / 3) * 18 + (i % 2) * 4;
        p.Ellipse(x + 1, y + 1, 6, 4, t(kRockDark));
        p.Ellipse(x, y, 6, 4, t(kRockLight));
    }
}

// Maps the 135 base overland codes to painters: 0 grass, 1-16 forest, 17-32 desert, 33-48
// foothills, 49-64 mountains, 65-111 sea shapes, 112-119 water frames, then single places and
// specials. Any code not matched falls back to plain grass.
void OverlandCode(Painter& p, int code, const Tone& t, uint32_t seed) {
    if (code == 0) return Grass(p, t, seed);
    if (In(code, 1, 16)) return Forest(p, t, code - 1, 0, seed);
    if (In(code, 17, 32)) return Desert(p, t, code - 17, 0, seed);
    if (In(code, 33, 48)) return Foothills(p, t, code - 33, 0, seed);
    if (In(code, 49, 64)) return Mountains(p, t, code - 49, 0, seed);
    if (In(code, 65, 111)) return Sea(p, t, code - 65);
    if (In(code, 112, 119)) return Water(p, t, code - 112);
    switch (code) {
    // The places are drawn over grass at tile size (48), with origin 0.
    case 120: Grass(p, t, seed); return DrawPlace(p, t, Place::Capital, 0, 0, 48, seed);
    case 121: Grass(p, t, seed); return DrawPlace(p, t, Place::Town, 0, 0, 48, seed);
    case 122: Grass(p, t, seed); return DrawPlace(p, t, Place::Dungeon, 0, 0, 48, seed);
    case 123: Grass(p, t, seed); return DrawPlace(p, t, Place::Tower, 0, 0, 48, seed);
    case 128: Grass(p, t, seed); return DrawPlace(p, t, Place::FairyTown, 0, 0, 48, seed);
    case 129: Grass(p, t, seed); return DrawPlace(p, t, Place::Ruins, 0, 0, 48, seed);
    // All four sides join, and no grass is drawn under the blades.
    case 124: return TallGrass(p, t, Sides{true, true, true, true}, seed);
    case 125: return Bridge(p, t);
    case 126:  // opened ground: bare earth with rubble
        p.Fill(0, 0, p.w, p.h, t(Rgb{150, 120, 80}));
        for (int i = 0; i < 6; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
            p.Ellipse(4 + static_cast<int>(h % 40), 4 + static_cast<int>((h >> 8) % 40), 2, 1, t(kRockDark));
        }
        return;
    case 127: return SteppingStones(p, t);
    default: break;
    }
    if (In(code, 130, 134)) return GatePart(p, t, code);
    Grass(p, t, seed);
}

// The +1000 lets the ranges read as extension numbers, so codes 0-153 become 1000-1153.
void OverlandExtension(Painter& p, int code, const Tone& t, uint32_t seed) {
    code += 1000;
    if (In(code, 1000, 1004)) {  // plain with something growing on it
        Grass(p, t, seed);
        const int v = code - 1000;
        // Variant 0 is yellow flowers, 1 pink, and 2 (and 3 and 4, unused) white. Variant 3 draws
        // a lone tree instead and 4 a rock.
        const Rgb flower = v == 0 ? Rgb{250, 240, 120} : v == 1 ? Rgb{240, 140, 200} : Rgb{250, 250, 250};
        if (v <= 2)
            for (int i = 0; i < 6; ++i) {
                const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 1);
                p.Dot(6 + static_cast<int>(h % 36), 6 + static_cast<int>((h >> 8) % 36), t(flower));
            }
        else if (v == 3)
            TreeCrown(p, t, 24, 22, 9);
        else
            p.Ellipse(24, 30, 6, 4, t(kRock)), p.Ellipse(22, 28, 3, 2, t(kRockLight));
        return;
    }
    // Variant 1 only changes the tree hash, so these sixteen shapes match the base forest edges
    // with another layout.
    if (In(code, 1005, 1020)) return Forest(p, t, code - 1005, 1, seed);
    // Offset 10's patch shape with variants 2-5, so each of the four gets its own tree layout.
    if (In(code, 1021, 1024)) return Forest(p, t, 10, 2 + code - 1021, seed);
    // seed + 1 shifts the tufts and ripples away from the base desert tiles of the same offset.
    if (In(code, 1025, 1040)) return Desert(p, t, code - 1025, 0, seed + 1);
    // (code - 1041) % 3 + 1 gives 1041 a cactus, 1042 an oasis, 1043 stones and 1044 a cactus
    // again.
    if (In(code, 1041, 1044)) return Desert(p, t, 10, 1 + (code - 1041) % 3, seed);
    if (In(code, 1045, 1060)) return Foothills(p, t, code - 1045, 0, seed + 1);
    if (In(code, 1061, 1064)) return Foothills(p, t, 10, 1, seed);
    if (In(code, 1065, 1080)) return Mountains(p, t, code - 1065, 1, seed);
    // Variants 2-5. 1081 and 1083 keep the back-right snow, and 1082 (variant 3) gets the smoking
    // summit.
    if (In(code, 1081, 1084)) return Mountains(p, t, 10, 2 + code - 1081, seed);
    if (In(code, 1085, 1088)) return GreatMountain(p, t, code - 1085, seed);
    // 28 codes are seven blocks of four quarters. Example: 1109 gives 9, so block 2 (Dungeon),
    // quarter 1, drawn with origin (-48, 0). The block index, not the tile seed, goes in as seed,
    // so all four quarters hash the same roofs and columns and join up.
    if (In(code, 1100, 1127)) {
        static const Place kBlocks[7] = {Place::Capital, Place::Town, Place::Dungeon, Place::Tower,
                                         Place::FairyTown, Place::Ruined, Place::Ruins};
        const int block = (code - 1100) / 4, quarter = (code - 1100) % 4;
        Grass(p, t, seed);
        return DrawPlace(p, t, kBlocks[block], -48 * (quarter % 2), -48 * (quarter / 2), 96, block);
    }
    // 1129 is the ruined town fitted in one tile. It is checked before the link cells so it never
    // reaches LinkCell.
    if (code == 1129) {
        Grass(p, t, seed);
        return DrawPlace(p, t, Place::Ruined, 0, 0, 48, seed);
    }
    if (In(code, 1128, 1133) || In(code, 1150, 1153)) return LinkCell(p, t, code);
    // 1134-1149 give tall grass with each of the sixteen side patterns.
    if (In(code, 1134, 1149)) return TallGrass(p, t, SidesOf(code - 1134), seed);
    Grass(p, t, seed);
}

// ---------------------------------------------------------------------------
// Dungeons: 80 x 80 tiles. Walls show their face below a solid cell to the
// north and a rim on the other solid sides.

struct DungeonStyle {
    // floor and floorLine texture the floor, wall is the side rim and pillars, wallFace and
    // wallLine draw the brick front, rock and rockLine fill solid blocks, and cave swaps straight
    // joints for round pebbles and lumps.
    Rgb floor, floorLine, wall, wallFace, wallLine, rock, rockLine;
    bool cave;
};
// Kinds 1-3 have their own styles. Kind 0, and any other value, takes the grey default. Only kinds
// 2 and 3 are caves.
DungeonStyle StyleOf(int kind) {
    switch (kind) {
    case 1: return {{200, 180, 140}, {170, 150, 112}, {176, 150, 110}, {150, 126, 90}, {120, 98, 70}, {104, 90, 70}, {84, 72, 56}, false};
    case 2: return {{128, 102, 76}, {108, 86, 64}, {104, 84, 64}, {92, 72, 54}, {70, 54, 42}, {76, 60, 48}, {60, 48, 38}, true};
    case 3: return {{96, 110, 116}, {80, 92, 98}, {84, 96, 108}, {70, 82, 92}, {54, 64, 72}, {52, 60, 70}, {42, 48, 56}, true};
    default: return {{150, 148, 140}, {120, 118, 112}, {126, 122, 118}, {108, 104, 100}, {80, 78, 76}, {72, 70, 74}, {56, 54, 58}, false};
    }
}

// Flagstones use rows 20 high with joints every 26, each odd row offset by 13. Row 0 has joints at
// x 6, 32, 58 and row 1 at 19, 45, 71.
void FloorTexture(Painter& p, const DungeonStyle& d) {
    p.Fill(0, 0, 80, 80, d.floor);
    const uint8_t line = p.Ink(d.floorLine);
    if (!d.cave) {  // flagstones
        for (int y = 0; y < 80; y += 20) p.Fill(0, y, 80, y + 1, line);
        for (int y = 0; y < 80; y += 20)
            for (int x = (y / 20 % 2) * 13 + 6; x < 80; x += 26) p.Fill(x, y, x + 1, y + 20, line);
    } else {  // pebbles
        for (int i = 0; i < 7; ++i) {
            // The hash does not use the tile code, so every cave floor tile puts its pebbles in
            // the same places.
            const uint32_t h = Hash(static_cast<uint32_t>(i), 1133);  // the same on every tile of a kind
            p.Ellipse(6 + static_cast<int>(h % 68), 6 + static_cast<int>((h >> 8) % 68), 2, 1, d.floorLine);
        }
    }
}

// The same scheme as the floor with larger blocks: rows 16 high, joints every 32, odd rows offset
// by 16. Caves get eight lumps at fixed hashed spots.
void RockBlock(Painter& p, const DungeonStyle& d) {
    p.Fill(0, 0, 80, 80, d.rock);
    const uint8_t line = p.Ink(d.rockLine);
    if (!d.cave) {
        for (int y = 0; y < 80; y += 16) p.Fill(0, y, 80, y + 1, line);
        for (int y = 0; y < 80; y += 16)
            for (int x = (y / 16 % 2) * 16 + 8; x < 80; x += 32) p.Fill(x, y, x + 1, y + 16, line);
    } else {
        for (int i = 0; i < 8; ++i) {
            const uint32_t h = Hash(static_cast<uint32_t>(i), 1, 1134);
            p.Ellipse(static_cast<int>(h % 80), static_cast<int>((h >> 8) % 80), 8, 6, d.rockLine);
        }
    }
}

// The walls of an edge tile around its floor.
void Walls(Painter& p, const DungeonStyle& d, const EdgeShape& e, bool topLayer) {
    // The brick face of a solid cell to the north is 26 pixels tall, and the side rims are 8 wide.
    const int face = 26, rim = 8;
    // Only the bottom layer draws the north face, the south lip and the corner pillars. The top
    // layer redraws just the west and east rims, so a figure passes in front of the face and
    // behind the side walls.
    if (!topLayer && e.north) {  // the face of the block above: bricks under a dark top
        p.Fill(0, 0, 80, face, d.wallFace);
        const uint8_t line = p.Ink(d.wallLine);
        for (int y = 6; y < face; y += 7) p.Fill(0, y, 80, y + 1, line);
        // Brick courses every 7 pixels from y 6, with vertical joints every 16, offset by 8 on
        // alternate courses.
        for (int y = 6; y < face; y += 7)
            for (int x = (y / 7 % 2) * 8 + 4; x < 80; x += 16) p.Fill(x, y, x + 1, y + 7, line);
        // The 6-pixel band of rock across the top is the top of the block above. The line at the
        // face's foot marks where it meets the floor.
        p.Fill(0, 0, 80, 6, d.rock);
        p.Fill(0, face - 2, 80, face, d.wallLine);
    }
    const int sideTop = e.north ? 0 : 0;
    if (e.west) {
        p.Fill(0, sideTop, rim, 80, d.wall);
        p.Fill(rim - 2, sideTop, rim, 80, d.wallLine);
    }
    if (e.east) {
        p.Fill(80 - rim, sideTop, 80, 80, d.wall);
        // The dark line goes on the rim's inner (left) edge, at 72-74, mirroring the west rim's
        // line at 6-8.
        p.Fill(80 - rim, sideTop, 82 - rim, 80, d.wallLine);
    }
    // A solid cell to the south shows only a 6-pixel top of rock with a line above it.
    if (!topLayer && e.south) {
        p.Fill(0, 80 - 6, 80, 80, d.rock);
        p.Fill(0, 80 - 7, 80, 80 - 6, d.wallLine);
    }
    // The corner flags from EdgeShape add wall squares at the tile corners, face-tall at the top
    // and rim-tall at the bottom.
    if (!topLayer) {  // pillars at solid corners between open sides
        const int s = rim;
        if (e.nw) p.Fill(0, 0, s, face, d.wall);
        if (e.ne) p.Fill(80 - s, 0, 80, face, d.wall);
        if (e.sw) p.Fill(0, 80 - s, s, 80, d.wall);
        if (e.se) p.Fill(80 - s, 80 - s, 80, 80, d.wall);
    }
}

// The decoration a variant tile adds to its edge tile.
void VariantDecoration(Painter& p, const DungeonStyle& d, int variant, const EdgeShape& e) {
    // Six decorations repeat over the 26 variants. Example: variant 13 gives 13 % 6 = 1, bones.
    switch (variant % 6) {
    case 0:  // cracks
        p.Line(20, 40, 34, 52, d.floorLine, 1), p.Line(34, 52, 30, 64, d.floorLine, 1);
        break;
    case 1:  // bones
        p.Line(44, 50, 58, 56, Rgb{230, 224, 206}, 2), p.Disc(60, 56, 3, Rgb{230, 224, 206});
        break;
    case 2:  // a torch on the wall
        // The torch and banner need a north face to hang on. Without one, the torch case draws a
        // green patch and the banner case a rock.
        if (e.north) {
            p.Fill(38, 10, 42, 22, Rgb{90, 60, 30});
            p.Disc(40, 8, 3, Rgb{255, 160, 40}), p.Disc(40, 7, 1, Rgb{255, 240, 160});
        } else {
            p.Ellipse(40, 44, 8, 5, Rgb{60, 100, 60});
        }
        break;
    case 3:  // moss
        p.Ellipse(24, 60, 10, 5, Rgb{80, 130, 70}), p.Ellipse(56, 34, 6, 3, Rgb{80, 130, 70});
        break;
    case 4:  // a puddle
        p.Ellipse(46, 54, 12, 6, Rgb{70, 100, 150}), p.Ellipse(43, 52, 4, 2, Rgb{140, 170, 210});
        break;
    default:  // a banner
        if (e.north) p.Fill(34, 4, 46, 24, Rgb{150, 30, 40}), p.Triangle({34, 24}, {46, 24}, {40, 30}, Rgb{150, 30, 40});
        else p.Ellipse(30, 30, 5, 4, d.rock);
        break;
    }
}

// A 44 x 44 flight at (x0, y0) with five steps. Up stairs stack from the bottom upward, each 2
// pixels narrower and a little darker. Down stairs start with a black hole and run downward,
// narrowing 3 per step and darkening faster so they sink into it.
void Stairs(Painter& p, bool up, int x0, int y0) {
    const Rgb step{200, 196, 186}, edge{110, 106, 100}, hole{20, 16, 20};
    if (!up) p.Fill(x0, y0, x0 + 44, y0 + 44, hole);
    for (int i = 0; i < 5; ++i) {
        const int y = up ? y0 + 40 - 8 * i : y0 + 8 * i;
        const int inset = up ? i * 2 : i * 3;
        // The shade drops 6 per step going up and 14 going down. Example: the fifth step down uses
        // 100 - 4 * 14 = 44.
        p.Fill(x0 + inset, y, x0 + 44 - inset, y + 6, Shade(step, up ? 100 - i * 6 : 100 - i * 14));
        p.Fill(x0 + inset, y + 6, x0 + 44 - inset, y + 8, edge);
    }
    p.Frame(x0 - 1, y0 - 1, x0 + 45, y0 + 45, kInk);
}

void DungeonChest(Painter& p, bool open, bool placed) {
    // A placed chest is blue with pale bands, and the others are brown with gold bands.
    const Rgb wood = placed ? Rgb{60, 90, 170} : Rgb{160, 100, 44}, band = placed ? Rgb{220, 220, 236} : Rgb{236, 196, 72};
    p.Ellipse(40, 62, 20, 4, Rgb{30, 26, 28});
    p.Fill(20, 36, 60, 60, kInk);
    p.Fill(22, 38, 58, 58, wood);
    p.Fill(22, 44, 58, 47, band);
    // Open: the front's top strip turns dark as the inside, and the lid stands above it. Closed: a
    // rounded lid overlaps the front and a lock plate hangs below its band.
    if (open) {
        p.Fill(22, 38, 58, 44, Rgb{30, 20, 14});
        p.Fill(20, 22, 60, 36, kInk);
        p.Fill(22, 24, 58, 35, Shade(wood, 120));
        p.Fill(22, 28, 58, 31, band);
    } else {
        p.RoundRect(20, 26, 60, 44, 6, kInk);
        p.RoundRect(22, 28, 58, 43, 5, Shade(wood, 115));
        p.Fill(22, 36, 58, 39, band);
        p.Fill(37, 40, 43, 48, band);
    }
}

// lift raises the bars, and the mid rail moves half as far. At lift 0 the bars reach y 62, and at
// 54 they end at y 8. With vertical set, the bars run across a centre band and lift has no effect.
void Portcullis(Painter& p, int lift, bool vertical) {
    const Rgb bar{70, 70, 78};
    if (!vertical) {
        for (int x = 6; x < 80; x += 10) p.Fill(x, 0, x + 3, 62 - lift, bar);
        p.Fill(0, 58 - lift, 80, 62 - lift, bar);
        p.Fill(0, 20 - lift / 2, 80, 23 - lift / 2, bar);
    } else {
        for (int y = 4; y < 80; y += 10) p.Fill(30, y, 50, y + 3, bar);
        p.Fill(30, 0, 34, 80, bar);
        p.Fill(46, 0, 50, 80, bar);
    }
}

// An object overlay (49-60) or a gate picture (61-72).
void DungeonObject(Painter& p, const DungeonStyle& d, int code) {
    switch (code) {
    case 49:  // a locked door across a north-south passage
        p.Fill(8, 8, 72, 72, kInk);
        p.Fill(10, 10, 70, 70, Rgb{130, 80, 40});
        for (int x = 10; x < 70; x += 10) p.Fill(x, 10, x + 1, 70, Rgb{100, 60, 30});
        p.Fill(10, 22, 70, 26, Rgb{70, 70, 80}), p.Fill(10, 54, 70, 58, Rgb{70, 70, 80});
        p.Disc(40, 40, 4, Rgb{236, 196, 72}), p.Fill(39, 40, 41, 46, kInk);
        break;
    case 50:  // a locked door across an east-west passage, seen edge on
        p.Fill(28, 2, 52, 78, kInk);
        p.Fill(30, 4, 50, 76, Rgb{130, 80, 40});
        p.Fill(30, 20, 50, 24, Rgb{70, 70, 80}), p.Fill(30, 56, 50, 60, Rgb{70, 70, 80});
        p.Disc(40, 40, 3, Rgb{236, 196, 72});
        break;
    case 51: Stairs(p, true, 18, 16); break;
    case 52: Stairs(p, false, 18, 16); break;
    // Up stairs on the left, with a dark opening on the right holding four greying steps.
    case 53:
        Stairs(p, true, 4, 16);
        p.Fill(42, 16, 76, 60, Rgb{20, 16, 20});
        for (int i = 0; i < 4; ++i) p.Fill(42 + i * 2, 16 + 10 * i, 76 - i * 2, 22 + 10 * i, Grey(190 - i * 30));
        break;
    case 54: DungeonChest(p, false, false); break;
    case 55: DungeonChest(p, true, false); break;
    case 56: DungeonChest(p, false, true); break;
    case 57: DungeonChest(p, true, true); break;
    case 58:  // an open pit
        p.Ellipse(40, 44, 28, 22, d.wallLine);
        p.Ellipse(40, 46, 25, 19, Rgb{12, 10, 14});
        break;
    case 59:  // a revealed trap: spikes on a plate
        p.Fill(16, 20, 64, 66, Rgb{90, 84, 80});
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) p.Triangle({20 + 12 * i, 34 + 14 * j}, {28 + 12 * i, 34 + 14 * j}, {24 + 12 * i, 24 + 14 * j}, Rgb{210, 210, 220});
        p.Frame(16, 20, 64, 66, Rgb{200, 50, 40});
        break;
    case 60:  // a link or warp: a glowing circle
        p.Ring(40, 42, 26, 3, Rgb{150, 110, 240});
        p.Ring(40, 42, 18, 2, Rgb{200, 180, 255});
        p.Polygon({{40, 22}, {46, 38}, {62, 42}, {46, 46}, {40, 62}, {34, 46}, {18, 42}, {34, 38}}, Rgb{220, 210, 255});
        break;
    default:
        if (In(code, 61, 72)) {
            // A gate set in the wall: stone frame, the bars rising as it opens.
            const bool ns = code == 61 || In(code, 63, 66) || code == 71;
            // The lift per code: 61 and 62 are shut, 71 and 72 fully open (54). For 63-70 it is
            // ((code - 63) % 4 + 1) * 12, so 63 gives 12, 66 gives 48 and 67 gives 12 again.
            const int lift = code == 61 || code == 62 ? 0 : code >= 71 ? 54 : ((code - 63) % 4 + 1) * 12;
            // The fully open gates show the floor. The others show wall with a dimmed opening
            // below the frame.
            if (code >= 71) FloorTexture(p, d);
            else p.Fill(0, 0, 80, 80, d.wall);
            if (code < 71) p.Fill(12, 12, 68, 80, Shade(d.floor, 60));
            p.Fill(0, 0, 12, 80, d.wallFace), p.Fill(68, 0, 80, 80, d.wallFace), p.Fill(0, 0, 80, 10, d.wallFace);
            Portcullis(p, lift, !ns);
        }
        break;
    }
}

// Tile codes 0-80 of one entrance kind: 0 empty dark, 1 solid rock, 2-48 floor with the walls of
// that edge shape, and 49-72 objects and gates. All higher codes fall through to the water frames.
void DungeonCode(Painter& p, int kind, int code) {
    const DungeonStyle d = StyleOf(kind);
    if (code == 0) return p.Fill(0, 0, 80, 80, Rgb{14, 14, 20});
    if (code == 1) return RockBlock(p, d);
    if (In(code, 2, 48)) {
        FloorTexture(p, d);
        Walls(p, d, EdgeShapeOf(code), false);
        return;
    }
    if (In(code, 49, 72)) return DungeonObject(p, d, code);
    // 73-80: the water under a cave, eight frames.
    p.Fill(0, 0, 80, 80, Shade(d.floor, 50));
    for (int i = 0; i < 5; ++i) {
        const uint32_t h = Hash(73, static_cast<uint32_t>(i));
        const int x = static_cast<int>((h % 80 + (code - 73) * 3) % 80), y = static_cast<int>((h >> 8) % 76) + 2;
        p.HLine(x, x + 6, y, Rgb{100, 140, 190});
    }
}

// A variant tile (1000-1025) of entrance kind `kind`: its edge tile with a
// decoration.
int VariantBase(int variant) {
    // Maps each of the 26 variants to the edge code it decorates. The variant must be 0-25, which
    // the callers' remainder of 26 ensures.
    static const int kBase[26] = {14, 14, 2, 22, 4, 12, 13, 27, 34, 29, 5, 10, 7, 21, 21, 30, 10, 32,
                                  14, 14, 14, 14, 14, 14, 14, 14};
    return kBase[variant];
}

// Top layers, drawn over the party 8 pixels lower than the tiles: the side
// walls (which a figure in the middle of its cell never meets), the top
// edge of the rock, and unlit cells dimmed by a veil.
void DungeonTop(Painter& p, int kind, int code, bool lit) {
    // Solid rock covers the whole top tile. Other codes get a checkerboard veil when unlit, with x
    // starting at y % 2 so alternate pixels alternate by row, and then the parts that hang over
    // the party.
    const DungeonStyle d = StyleOf(kind);
    if (code == 1) {
        RockBlock(p, d);
        return;
    }
    if (!lit) {
        const uint8_t veil = p.Ink(Rgb{10, 10, 16});
        for (int y = 0; y < 80; ++y)
            for (int x = y % 2; x < 80; x += 2) p.DotIndex(x, y, veil);
    }
    if (In(code, 2, 48)) {
        Walls(p, d, EdgeShapeOf(code), true);
    } else if (code == 71 || code == 72) {
        // The fully raised bars and the top of the frame are redrawn over the party. Code 72 takes
        // the vertical form.
        Portcullis(p, 54, code == 72);
        p.Fill(0, 0, 80, 10, d.wallFace);
    }
}

// ---------------------------------------------------------------------------
// Map dots, camp map and region icons.

void CampSea(Painter& p, int offset) {
    // An 8 x 8 version of Sea: it fills the water itself and draws 2-pixel land strips and corner
    // squares by the same rules, with no beach or foam.
    const SeaShape s = SeaShapeOf(offset);
    p.Fill(0, 0, 8, 8, kWater);
    const Rgb land{96, 168, 72};
    if (!s.up) p.Fill(0, 0, 8, 2, land);
    if (!s.down) p.Fill(0, 6, 8, 8, land);
    if (!s.left) p.Fill(0, 0, 2, 8, land);
    if (!s.right) p.Fill(6, 0, 8, 8, land);
    if (s.up && s.left && !s.ul) p.Fill(0, 0, 2, 2, land);
    if (s.up && s.right && !s.ur) p.Fill(6, 0, 8, 2, land);
    if (s.down && s.left && !s.dl) p.Fill(0, 6, 2, 8, land);
    if (s.down && s.right && !s.dr) p.Fill(6, 6, 8, 8, land);
}

// A known region's land on the map screen, whose map is land and sea alone:
// a range of peaks (mountains), a grove (forest), reeds by a pool (a marsh,
// or an oasis where a world's pockets are desert). Drawn in the middle of
// the region's 80 x 80 pixels and no larger than its land, so that the coast
// around shows; nothing in it looks like a place, which the map marks with
// its own marker.
void RegionIcon(Painter& p, int which) {
    // Tone 0 is the normal world's first phase, which leaves colours unchanged.
    const Tone t{0};
    if (which == 0) {
        Peak(p, t, 29, 54, 13, 20, true);
        Peak(p, t, 52, 54, 12, 18, false);
        Peak(p, t, 40, 58, 15, 28, true);
    } else if (which == 1) {
        static const int kTrees[5][3] = {{30, 30, 7}, {50, 29, 7}, {40, 38, 8}, {27, 47, 7}, {53, 46, 7}};
        for (const auto& tree : kTrees) TreeCrown(p, t, tree[0], tree[1], tree[2]);
    } else {
        p.Ellipse(40, 50, 16, 6, t(kWaterDark));
        p.Ellipse(40, 49, 14, 5, t(kWater));
        p.HLine(33, 41, 47, t(kWaterLight));
        static const int kReeds[6][2] = {{24, 30}, {28, 26}, {31, 32}, {50, 28}, {54, 24}, {57, 31}};
        for (const auto& reed : kReeds) {
            // Reeds left of x 40 lean one pixel left and the rest one pixel right. The brown head
            // is shifted the same way and is 5 pixels tall.
            p.Line(reed[0], 52, reed[0] + (reed[0] < 40 ? -1 : 1), reed[1], t(Rgb{92, 132, 56}));
            p.Fill(reed[0] - 1 + (reed[0] < 40 ? -1 : 1), reed[1], reed[0] + 1 + (reed[0] < 40 ? -1 : 1), reed[1] + 5,
                   t(Rgb{122, 78, 40}));
        }
    }
    // Read against the green of the land and the blue of the sea alike.
    p.Outline(0, 0, p.w, p.h, kInk);
}

}  // namespace

int DrawTerrainArt(Painter& p, int cell, const ArtContext&) {
    // Cells 42-52 fill the whole cell with one of eleven colours, from cell - 42.
    if (In(cell, 42, 52)) {  // mini-map dots: what they stand for, in one colour
        static const Rgb kDots[11] = {{50, 100, 205}, {135, 110, 90}, {120, 190, 90}, {40, 120, 50},
                                      {90, 150, 60},  {150, 150, 80}, {222, 200, 120}, {230, 60, 50},
                                      {170, 80, 230}, {255, 255, 255}, {255, 230, 60}};
        p.Fill(0, 0, p.w, p.h, kDots[cell - 42]);
        return 1;
    }
    if (In(cell, 53, 1132)) {
        // 1080 cells are eight palettes of 135 codes. Example: cell 600 gives 547, so palette 4
        // and code 7, a forest edge in the special world's first phase. The seed hashes only the
        // code, so a tile matches across all palettes.
        const int palette = (cell - 53) / 135, code = (cell - 53) % 135;
        OverlandCode(p, code, Tone{palette}, Hash(static_cast<uint32_t>(code), 53));
        return 1;
    }
    if (In(cell, 46233, 47464)) {
        // 1232 cells are eight palettes of 154 extension codes. The seed hashes code + 1000, so
        // these never share a seed with the base codes.
        const int palette = (cell - 46233) / 154, code = (cell - 46233) % 154;
        OverlandExtension(p, code, Tone{palette}, Hash(static_cast<uint32_t>(code + 1000), 53));
        return 1;
    }
    if (In(cell, 1133, 1456)) {
        // 324 cells are four entrance kinds of 81 codes each.
        DungeonCode(p, (cell - 1133) / 81, (cell - 1133) % 81);
        return 1;
    }
    if (In(cell, 47465, 47568)) {
        // 104 cells are four kinds of 26 variants. The decoration is drawn after the base tile so
        // it sits on top.
        const int kind = (cell - 47465) / 26, variant = (cell - 47465) % 26;
        const int base = VariantBase(variant);
        DungeonCode(p, kind, base);
        VariantDecoration(p, StyleOf(kind), variant, EdgeShapeOf(base));
        return 1;
    }
    if (In(cell, 47569, 47892)) {
        // 162 unlit cells come first, then 162 lit ones, each split into two kinds of 81.
        const bool lit = cell >= 47731;
        const int k = (cell - (lit ? 47731 : 47569));
        DungeonTop(p, k / 81, k % 81, lit);  // pair 0 (kinds 0 and 2) looks like kind 0, pair 1 like kind 1
        return 1;
    }
    if (In(cell, 47893, 47996)) {
        // 52 unlit variant top cells, then 52 lit ones, each two kinds of 26, mapped through
        // VariantBase to their edge codes.
        const bool lit = cell >= 47945;
        const int k = cell - (lit ? 47945 : 47893);
        DungeonTop(p, k / 26, VariantBase(k % 26), lit);
        return 1;
    }
    // The one camp-map grass tile with two dark dots.
    if (cell == 48050) {
        p.Fill(0, 0, 8, 8, Rgb{96, 168, 72});
        p.Dot(2, 5, Rgb{68, 132, 54});
        p.Dot(6, 2, Rgb{68, 132, 54});
        return 1;
    }
    // These camp cells are plain grass, with no texture.
    if (In(cell, 48051, 48114) || In(cell, 48162, 48184)) {
        p.Fill(0, 0, p.w, p.h, Rgb{96, 168, 72});
        return 1;
    }
    // 47 camp sea cells match the 47 overland sea shapes (65-111). The comma expression draws and
    // then returns 1.
    if (In(cell, 48115, 48161)) return CampSea(p, cell - 48115), 1;
    // 0 is the mountains icon, 1 the forest icon and 2 the pool and reeds.
    if (In(cell, 48185, 48187)) return RegionIcon(p, cell - 48185), 1;
    // 0 tells the caller this cell is not terrain art.
    return 0;
}
