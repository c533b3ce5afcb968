// Battle effects as shapes: projectiles pointing the way they fly, impacts
// and spell pictures that grow and fade over their frames, the great
// bursts, breath, smoke and the marked-cell marker.
#include <algorithm>
#include <cmath>

#include "gendata/cell_art.h"

namespace {

using namespace art;

// Inclusive on both ends, so In(cell, 3192, 3239) covers all 48 cells from 3192 through 3239.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

constexpr double kPi = 3.14159265358979;

// Three tones of one colour. Core is drawn innermost or at the head, mid around it, and edge
// outermost or at the tail, so each shape layers them in that order.
struct Palette {
    Rgb core, mid, edge;
};
const Palette kFire{{255, 250, 200}, {255, 170, 50}, {210, 50, 30}};
const Palette kCold{{250, 255, 255}, {160, 220, 255}, {60, 120, 220}};
const Palette kBolt{{255, 255, 230}, {255, 240, 90}, {200, 160, 40}};
const Palette kDeath{{230, 200, 255}, {150, 80, 200}, {70, 30, 100}};
const Palette kHoly{{255, 255, 240}, {255, 230, 140}, {220, 170, 60}};
const Palette kGreen{{240, 255, 220}, {130, 230, 110}, {40, 150, 70}};
const Palette kBlood{{255, 210, 210}, {230, 70, 70}, {140, 20, 30}};
const Palette kMana{{220, 240, 255}, {110, 160, 255}, {40, 70, 180}};
const Palette kSmoke{{236, 236, 236}, {180, 180, 186}, {110, 110, 120}};
const Palette kSteel{{255, 255, 255}, {200, 206, 220}, {110, 116, 136}};
const Palette kPink{{255, 230, 240}, {250, 140, 190}, {200, 60, 120}};

// The facing (0 west, 1 north, 2 east, 3 south) as a unit step.
void Direction(int facing, double* dx, double* dy) {
    // Indexing with facing & 3 keeps any int inside the four entries. The y axis grows downward,
    // so north is -1.
    static const double kX[4] = {-1, 0, 1, 0}, kY[4] = {0, -1, 0, 1};
    *dx = kX[facing & 3];
    *dy = kY[facing & 3];
}

// A projectile flying along (dx, dy): a head with a fading tail.
void Projectile(Painter& p, const Palette& c, double dx, double dy, int kind) {
    // The picture's centre and a half-length of 42% of the width; on a 48-pixel cell len is about
    // 20.2.
    const double cx = p.w / 2.0, cy = p.h / 2.0, len = p.w * 0.42;
    switch (kind) {
    case 0:  // a ball with a tail (fire, drain)
        // Five discs are drawn from tail to head, tail first, so the larger head disc lands on
        // top. i = 4 sits half a length behind the centre with radius 2 in the edge tone; i = 0
        // sits half a length ahead with radius 6 in the core tone.
        for (int i = 4; i >= 0; --i) {
            const double t = i / 4.0;
            p.Disc(static_cast<int>(cx + dx * len * (0.5 - t)), static_cast<int>(cy + dy * len * (0.5 - t)), static_cast<int>(2 + (4 - i)), i > 2 ? c.edge : i > 0 ? c.mid : c.core);
        }
        break;
    case 1: {  // a blade or shard
        // (nx, ny) is (dx, dy) turned a quarter, the sideways direction used for the half-widths
        // of heads and fins.
        const double nx = -dy, ny = dx;
        // The tip is a full length ahead and the base 0.6 of a length behind, 8 pixels wide. The
        // core line then runs from 0.4 behind to 0.9 ahead as a bright spine over it.
        p.Polygon({{static_cast<int>(cx + dx * len), static_cast<int>(cy + dy * len)},
                   {static_cast<int>(cx + nx * 4 - dx * len * 0.6), static_cast<int>(cy + ny * 4 - dy * len * 0.6)},
                   {static_cast<int>(cx - nx * 4 - dx * len * 0.6), static_cast<int>(cy - ny * 4 - dy * len * 0.6)}},
                  c.mid);
        p.Line(static_cast<int>(cx - dx * len * 0.4), static_cast<int>(cy - dy * len * 0.4), static_cast<int>(cx + dx * len * 0.9), static_cast<int>(cy + dy * len * 0.9), c.core);
        break;
    }
    case 2: {  // an arrow or bolt
        // A brown shaft two pixels wide, reaching a full length each way from the centre.
        p.Line(static_cast<int>(cx - dx * len), static_cast<int>(cy - dy * len), static_cast<int>(cx + dx * len), static_cast<int>(cy + dy * len), Rgb{150, 100, 50}, 2);
        const double nx = -dy, ny = dx;
        // The head's tip is 3 pixels past the shaft end and its base 5 pixels inside it, 8 pixels
        // wide.
        p.Triangle({static_cast<int>(cx + dx * (len + 3)), static_cast<int>(cy + dy * (len + 3))},
                   {static_cast<int>(cx + dx * (len - 5) + nx * 4), static_cast<int>(cy + dy * (len - 5) + ny * 4)},
                   {static_cast<int>(cx + dx * (len - 5) - nx * 4), static_cast<int>(cy + dy * (len - 5) - ny * 4)}, c.mid);
        // Two light fletching lines start 3 pixels to either side of the tail and meet the shaft 5
        // pixels in.
        p.Line(static_cast<int>(cx - dx * len + nx * 3), static_cast<int>(cy - dy * len + ny * 3), static_cast<int>(cx - dx * (len - 5)), static_cast<int>(cy - dy * (len - 5)), Rgb{240, 240, 240});
        p.Line(static_cast<int>(cx - dx * len - nx * 3), static_cast<int>(cy - dy * len - ny * 3), static_cast<int>(cx - dx * (len - 5)), static_cast<int>(cy - dy * (len - 5)), Rgb{240, 240, 240});
        break;
    }
    default:  // a small stone or needle
        // The edge disc gets a smaller mid disc shifted one pixel up-left as a highlight; the
        // direction is ignored.
        p.Disc(static_cast<int>(cx), static_cast<int>(cy), 4, c.edge);
        p.Disc(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, 2, c.mid);
        break;
    }
}

// The shapes BurstPicture can draw; each caller pairs one with a palette.
enum class Burst { Star, Ring, Rise, Fall, Flames, Shards, Bolts, Puff, Hearts, Sleep, Spiral, Shield, Eye };

// A picture that grows over `frames` frames; `f` the frame.
void BurstPicture(Painter& p, Burst kind, const Palette& c, int f, int frames, uint32_t seed) {
    const int cx = p.w / 2, cy = p.h / 2;
    // Frame f of frames maps evenly onto 0..1, so four frames give 0, 1/3, 2/3 and 1. A single
    // frame, or none, is drawn as finished.
    const double t = frames > 1 ? f / double(frames - 1) : 1.0;  // 0 .. 1
    // The largest radius, just under half the width: about 22 pixels on a 48-pixel cell.
    const double rmax = p.w * 0.46;
    switch (kind) {
    case Burst::Star: {
        // The star grows from 40% to the full rmax. Its eight rays sit 45 degrees apart, turned by
        // up to 0.6 radians by seed % 7, so one seed keeps the same angle on every frame. Odd rays
        // are 60% long and use the mid tone.
        const double r = rmax * (0.4 + 0.6 * t);
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4 + (seed % 7) * 0.1;
            const double len = (i % 2 ? 0.6 : 1.0) * r;
            p.Line(cx, cy, cx + static_cast<int>(std::cos(a) * len), cy + static_cast<int>(std::sin(a) * len), i % 2 ? c.mid : c.core, 2);
        }
        // The centre disc vanishes late: with four frames only the last (t = 1) lacks it, and with
        // eight frames the last two do.
        if (t < 0.8) p.Disc(cx, cy, static_cast<int>(r * 0.3), c.core);
        break;
    }
    case Burst::Ring:
        // The outer ring widens from 30% to 100% of rmax, w/16 thick but at least 2. It turns from
        // mid to edge tone once t reaches 0.6, which is frames 2 and 3 of four. A thin core ring
        // follows inside it.
        p.Ring(cx, cy, static_cast<int>(rmax * (0.3 + 0.7 * t)), std::max(2, p.w / 16), t < 0.6 ? c.mid : c.edge);
        p.Ring(cx, cy, static_cast<int>(rmax * (0.15 + 0.5 * t)), 1, c.core);
        break;
    case Burst::Rise:
    case Burst::Fall:
        for (int i = 0; i < 10; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
            // Each of ten particles gets a hashed column starting 4 pixels in and a hashed phase
            // offset. Adding t and wrapping with fmod cycles each particle through the height, so
            // one that leaves re-enters at the start. Rise runs from h - 4 upward; Fall runs from
            // 4 downward.
            const int x = 4 + static_cast<int>(h % static_cast<uint32_t>(p.w - 8));
            const double phase = std::fmod(t + (h >> 8) % 100 / 100.0, 1.0);
            const int y = kind == Burst::Rise ? p.h - 4 - static_cast<int>(phase * (p.h - 8)) : 4 + static_cast<int>(phase * (p.h - 8));
            p.Fill(x - 1, y - 2, x + 2, y + 3, c.mid);
            p.Dot(x, y, c.core);
        }
        if (kind == Burst::Fall) {  // a down arrow
            p.Triangle({cx - 8, cy}, {cx + 8, cy}, {cx, cy + 10}, c.edge);
            p.Fill(cx - 3, cy - 10, cx + 3, cy, c.edge);
        }
        break;
    case Burst::Flames:
        for (int i = 0; i < 7; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
            const int x = cx - p.w / 3 + static_cast<int>(h % static_cast<uint32_t>(p.w * 2 / 3));
            // Height follows sin(pi * (0.8t + 0.2)), which is 0.59 at t = 0, peaks at t = 0.375
            // and reaches 0 at t = 1. The factor 0.3 + 0.7 sin therefore goes 0.71, 1, 0.3, so the
            // flames flare and then die down. Each flame also scales by a hashed 0.3..0.69 of the
            // height.
            const int height = static_cast<int>((0.3 + 0.7 * std::sin(kPi * (t * 0.8 + 0.2))) * p.h * (0.3 + (h >> 8) % 40 / 100.0));
            const int base = cy + p.h / 4;
            // The outer flame's tip leans by a hashed -2..2 pixels; the inner mid-tone flame
            // reaches two thirds as high.
            p.Triangle({x - 6, base}, {x + 6, base}, {x + static_cast<int>((h >> 16) % 5) - 2, base - height}, c.edge);
            p.Triangle({x - 3, base}, {x + 3, base}, {x, base - height * 2 / 3}, c.mid);
        }
        p.Ellipse(cx, cy + p.h / 4, p.w / 3, 3, c.core);
        break;
    case Burst::Shards:
        for (int i = 0; i < 6; ++i) {
            // Six diamonds move outward from 20% to 90% of rmax while turning t radians. The
            // edge-tone centre disc shrinks to radius 1 at t = 1.
            const double a = i * kPi / 3 + t;
            const double r = rmax * (0.2 + 0.7 * t);
            const int x = cx + static_cast<int>(std::cos(a) * r), y = cy + static_cast<int>(std::sin(a) * r);
            p.Polygon({{x, y - 6}, {x + 3, y}, {x, y + 6}, {x - 3, y}}, i % 2 ? c.mid : c.core);
        }
        p.Disc(cx, cy, static_cast<int>(rmax * 0.25 * (1 - t)) + 1, c.edge);
        break;
    case Burst::Bolts:
        for (int b = 0; b < 3; ++b) {
            // Three bolts start at the top a quarter width left, at the centre and a quarter width
            // right, each jittered -3..3 by a hash of bolt and frame. Each step drops h/6 and
            // shifts x by a hashed -4..4 keyed on position and frame, so every frame draws a new
            // zigzag. The loop ends once y reaches h - 4, and the middle bolt takes the core tone.
            int x = cx + (b - 1) * p.w / 4 + static_cast<int>(Hash(seed, static_cast<uint32_t>(b), static_cast<uint32_t>(f)) % 7) - 3, y = 2;
            while (y < p.h - 4) {
                const int nx = x + static_cast<int>(Hash(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y + f)) % 9) - 4, ny = y + p.h / 6;
                p.Line(x, y, nx, ny, b == 1 ? c.core : c.mid, 2);
                x = nx, y = ny;
            }
        }
        break;
    case Burst::Puff:
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3;
            const double r = rmax * (0.2 + 0.5 * t);
            // Six lobes move out from 20% to 70% of rmax while their radius falls from 35% to 20%
            // of rmax. The +1 keeps each radius at least 1, as it does for the shrinking centre
            // disc.
            p.Disc(cx + static_cast<int>(std::cos(a) * r), cy + static_cast<int>(std::sin(a) * r), static_cast<int>(rmax * (0.35 - 0.15 * t)) + 1, i % 2 ? c.mid : c.edge);
        }
        p.Disc(cx, cy, static_cast<int>(rmax * 0.4 * (1 - t)) + 1, c.core);
        break;
    case Burst::Hearts:
        // Three hearts 14 apart rise 16 pixels over the animation, with the middle one 4 pixels
        // higher.
        for (int i = 0; i < 3; ++i) DrawSymbol(p, Symbol::Heart, cx - 20 + 14 * i, p.h - 24 - static_cast<int>(t * 16) - 4 * (i % 2), 14);
        break;
    case Burst::Sleep:
        // One more Zz is added per frame, capped at three: frame 0 shows one and frames 2 and 3
        // show three. Each extra Zz sits 10 pixels further right and higher.
        for (int i = 0; i <= f && i < 3; ++i) DrawSymbol(p, Symbol::Zz, cx - 18 + 10 * i, p.h - 26 - 10 * i, 16);
        break;
    case Burst::Spiral:
        for (int i = 0; i < 20; ++i) {
            // Twenty dots lie on an opening spiral: the angle steps 0.6 radians and the radius
            // grows linearly to 19/20 of rmax. The whole spiral turns half a circle over the
            // animation, and every third dot, starting with the first, uses the core tone.
            const double a = i * 0.6 + t * kPi;
            const double r = i * rmax / 20;
            p.Disc(cx + static_cast<int>(std::cos(a) * r), cy + static_cast<int>(std::sin(a) * r), 2, i % 3 ? c.mid : c.core);
        }
        break;
    case Burst::Shield:
        // The shield settles from 6 pixels above into place while a ring widens from 50% to 90% of
        // rmax.
        DrawSymbol(p, Symbol::Shield, cx - p.w / 4, cy - p.h / 4 - static_cast<int>((1 - t) * 6), p.w / 2);
        p.Ring(cx, cy, static_cast<int>(rmax * (0.5 + 0.4 * t)), 1, c.mid);
        break;
    case Burst::Eye:
        p.Ellipse(cx, cy, static_cast<int>(rmax * 0.8), static_cast<int>(rmax * 0.45), c.mid);
        p.Disc(cx, cy, static_cast<int>(rmax * 0.35), c.edge);
        p.Disc(cx, cy, static_cast<int>(rmax * 0.15), Rgb{20, 20, 30});
        for (int i = 0; i < 4; ++i) {
            // Four dots orbit at the full rmax, turned t radians.
            const double a = i * kPi / 2 + t;
            p.Dot(cx + static_cast<int>(std::cos(a) * rmax), cy + static_cast<int>(std::sin(a) * rmax), c.core);
        }
        break;
    }
}

// The 48-pixel effects of 3240-3371 in groups of four.
void SpellPicture(Painter& p, int cell) {
    // Each effect spans four cells: group picks the entry and f the frame. For example, 3277 gives
    // group 9 (Star in kDeath) at frame 1.
    const int group = (cell - 3240) / 4, f = (cell - 3240) % 4;
    struct Kind {
        Burst burst;
        const Palette* palette;
    };
    // One entry per group of four cells from 3240 to 3299, fifteen in order.
    static const Kind kKinds[] = {
        {Burst::Rise, &kBlood},   // 3240 HP drain
        {Burst::Rise, &kMana},    // 3244 MP drain
        {Burst::Shield, &kHoly},  // 3248 descending ward 42
        {Burst::Ring, &kMana},    // 3252 descending spell screen
        {Burst::Shield, &kSteel}, // 3256 material-8 shot, ward 43
        {Burst::Puff, &kSmoke},   // 3260 smoke (one cell; 3261-3263 unused)
        {Burst::Star, &kSteel},   // 3264 hit
        {Burst::Ring, &kHoly},    // 3268 casting
        {Burst::Flames, &kFire},  // 3272 fire impact
        {Burst::Star, &kDeath},   // 3276 deadly blade impact
        {Burst::Star, &kGreen},   // 3280 special hit 1
        {Burst::Shards, &kCold},  // 3284 cold impact
        {Burst::Bolts, &kBolt},   // 3288 lightning impact
        {Burst::Rise, &kGreen},   // 3292 recovery
        {Burst::Shield, &kHoly},  // 3296 ward 42
    };
    // Entries for 3316..3371, indexed by (cell - 3316) / 4, fourteen in order.
    static const Kind kLater[] = {
        {Burst::Puff, &kSmoke},    // 3316 change smoke
        {Burst::Fall, &kDeath},    // 3320 lower stat
        {Burst::Fall, &kBlood},    // 3324 lower morale
        {Burst::Sleep, &kMana},    // 3328 sleep
        {Burst::Bolts, &kBolt},    // 3332 paralysis
        {Burst::Spiral, &kPink},   // 3336 panic
        {Burst::Puff, &kSteel},    // 3340 stone
        {Burst::Hearts, &kPink},   // 3344 charm
        {Burst::Ring, &kDeath},    // 3348 seal
        {Burst::Ring, &kHoly},     // 3352 ward 41
        {Burst::Ring, &kMana},     // 3356 spell screen
        {Burst::Shield, &kSteel},  // 3360 ward 43
        {Burst::Eye, &kHoly},      // 3364 identify
        {Burst::Puff, &kSmoke},    // 3368 fall
    };
    if (cell < 3300) {
        // Smoke is one still picture drawn finished (frame 1 of 2); cells 3261..3263 return with
        // nothing drawn.
        if (cell >= 3260 && cell <= 3263) {
            if (cell == 3260) BurstPicture(p, Burst::Puff, kSmoke, 1, 2, 3260);
            return;
        }
        const Kind k = kKinds[group];
        // Seeded with the group's first cell, so all four frames share their hashed positions and
        // star angle, and the particles move smoothly.
        BurstPicture(p, k.burst, *k.palette, f, 4, static_cast<uint32_t>(cell - f));
        return;
    }
    const Kind k = kLater[(cell - 3316) / 4];
    // Here the seed is the cell itself, so each frame hashes its own particle positions and star
    // angle.
    BurstPicture(p, k.burst, *k.palette, (cell - 3316) % 4, 4, static_cast<uint32_t>(cell));
    // The seal cells 3348..3351 get a lock drawn over the ring.
    if (In(cell, 3348, 3351)) DrawSymbol(p, Symbol::Lock, p.w / 2 - 8, p.h / 2 - 8, 16);
}

}  // namespace

// Draws the effect for a cell number. Returns 1 when the cell falls in one of the ranges below and
// was drawn, and 0 otherwise.
int DrawEffectArt(Painter& p, int cell, const ArtContext&) {
    if (In(cell, 3192, 3239)) {
        // Twelve groups of four cells; f serves as both the frame and the facing.
        const int group = (cell - 3192) / 4, f = (cell - 3192) % 4;
        double dx = 0, dy = 0;
        // Still pictures per aim facing, or four frames of a turning flight.
        const bool directional = group == 1 || (group >= 4 && group <= 9);
        // Groups 1 and 4..9 use f as a facing (west, north, east, south). The rest turn through
        // diagonals: f * 90 degrees - 45 gives up-right, down-right, down-left and up-left for f =
        // 0..3, since y grows downward.
        if (directional) Direction(f, &dx, &dy);
        else dx = std::cos(f * kPi / 2 - kPi / 4), dy = std::sin(f * kPi / 2 - kPi / 4);
        switch (group) {
        case 0: Projectile(p, kSteel, dx, dy, 3); break;   // needles
        case 1: Projectile(p, kSmoke, dx, dy, 3); break;   // sling stones
        case 2: case 3: Projectile(p, kSteel, dx, dy, 2); break;  // arrows in flight
        case 4: case 5: Projectile(p, kSteel, dx, dy, 2); break;  // arrows and bolts
        case 6: Projectile(p, kFire, dx, dy, 0); break;
        case 7: Projectile(p, kDeath, dx, dy, 1); break;
        case 8: Projectile(p, kGreen, dx, dy, 0); break;
        case 9: Projectile(p, kCold, dx, dy, 1); break;
        // Group 10 is lightning with a fixed seed, so its frames differ only through the frame
        // number in the hash.
        case 10: BurstPicture(p, Burst::Bolts, kBolt, f, 4, 3232); break;
        default: Projectile(p, kDeath, dx, dy, 0); break;
        }
        // Every projectile picture gets an ink outline around the whole cell.
        p.Outline(0, 0, p.w, p.h, kInk);
        return 1;
    }
    if (In(cell, 3240, 3299) || In(cell, 3316, 3371)) {
        SpellPicture(p, cell);
        return 1;
    }
    if (In(cell, 3300, 3315)) {  // spirits: fire, water, wind, earth
        static const Palette* kSpirits[4] = {&kFire, &kCold, &kGreen, &kSmoke};
        static const Burst kShapes[4] = {Burst::Flames, Burst::Shards, Burst::Spiral, Burst::Puff};
        // Four spirits of four frames each: 3300..3303 Flames in kFire, 3304..3307 Shards in
        // kCold, 3308..3311 Spiral in kGreen, and 3312..3315 Puff in kSmoke. The seed is fixed per
        // spirit.
        const int spirit = (cell - 3300) / 4, f = (cell - 3300) % 4;
        BurstPicture(p, kShapes[spirit], *kSpirits[spirit], f, 4, static_cast<uint32_t>(3300 + spirit));
        // The last frame adds a solid core-tone disc of radius 8 at the centre.
        if (f == 3) p.Disc(p.w / 2, p.h / 2, 8, kSpirits[spirit]->core);
        return 1;
    }
    if (In(cell, 3372, 3419)) {  // the great bursts, eight frames each
        static const Palette* kBursts[6] = {&kFire, &kCold, &kBolt, &kDeath, &kHoly, &kBlood};
        static const Burst kShapes[6] = {Burst::Flames, Burst::Shards, Burst::Bolts, Burst::Spiral, Burst::Rise, Burst::Star};
        // Six kinds of eight cells each; for example, 3389 is kind 2 (Bolts in kBolt) at frame 1.
        // A Ring seeded by the cell is drawn first, then the kind's shape on top, seeded per kind.
        const int kind = (cell - 3372) / 8, f = (cell - 3372) % 8;
        BurstPicture(p, Burst::Ring, *kBursts[kind], f, 8, static_cast<uint32_t>(cell));
        BurstPicture(p, kShapes[kind], *kBursts[kind], f, 8, static_cast<uint32_t>(3372 + kind));
        return 1;
    }
    if (In(cell, 3420, 3435)) {  // the goddess's blessing: shine, sparkle, glow
        const int f = (cell - 3420) % 4;
        // 3420..3423 draw Star, 3424..3427 Rise, and 3428..3435 two runs of Ring, all in kHoly,
        // with the frame taken as cell % 4.
        BurstPicture(p, cell < 3424 ? Burst::Star : cell < 3428 ? Burst::Rise : Burst::Ring, kHoly, f, 4, static_cast<uint32_t>(cell));
        return 1;
    }
    if (In(cell, 3436, 3525)) {  // breath: a cone from the mouth by facing, and its puffs
        // Each breath (fire, cold, green) has thirty cells. k 0..23 are cones, six frames for each
        // of four facings, and k 24..29 are six puff frames.
        const int variant = (cell - 3436) / 30, k = (cell - 3436) % 30;
        static const Palette* kBreaths[3] = {&kFire, &kCold, &kGreen};
        const Palette& c = *kBreaths[variant];
        if (k >= 24) {
            BurstPicture(p, Burst::Puff, c, k - 24, 6, static_cast<uint32_t>(cell));
            return 1;
        }
        // For example, cell 3449 gives k = 13, which is facing 2 (east) at frame 1.
        const int facing = k / 6, f = k % 6;
        double dx = 0, dy = 0;
        Direction(facing, &dx, &dy);
        // The cone's reach grows from 20% to 45% of the width over frames 0..5.
        const double cx = p.w / 2.0, cy = p.h / 2.0, reach = p.w * (0.2 + 0.05 * f);
        for (int i = 5; i >= 0; --i) {
            // Six discs run from the mouth side, 0.3 of the width behind the centre, out to the
            // reach. They are drawn far end first so the near core discs cover them. At width 48
            // and frame 5, reach is 21.6 and d runs from -14.4 to 7.2. Radii of 3 + 2i + f widen
            // the cone outward; i = 4..5 use edge, 2..3 mid and 0..1 core.
            const double d = reach * i / 5.0 - p.w * 0.3;
            const int r = 3 + i * 2 + f;
            p.Disc(static_cast<int>(cx + dx * d), static_cast<int>(cy + dy * d), r, i > 3 ? c.edge : i > 1 ? c.mid : c.core);
        }
        return 1;
    }
    if (In(cell, 3526, 3528)) {  // the marked-cell marker: a bobbing arrow
        const int f = cell - 3526;
        // Three frames, with the arrow 2 pixels lower on each. The coordinates are fixed pixels,
        // not scaled to the cell.
        p.Triangle({8, 10 + f * 2}, {24, 10 + f * 2}, {16, 22 + f * 2}, Rgb{255, 90, 70});
        p.Fill(13, 2 + f * 2, 19, 11 + f * 2, Rgb{255, 90, 70});
        p.Outline(0, 0, p.w, p.h, kInk);
        return 1;
    }
    // Any other cell draws nothing.
    return 0;
}
