// Character figures (CHAR_C) and their ground shadows: a figure for every
// appearance and weapon picture, four facings, walking, attack and casting
// poses and the three still states.
//
// A figure is drawn once per shape (body, build, weapon, frame size) as a
// map of parts (skin, hair, clothes ...), and each appearance colours the
// parts its own way: 41,000 frames cost the drawing of a few hundred.
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "gamedata/chara_pictures.h"
#include "gamedata/item_tables.h"
#include "gendata/cell_art.h"
#include "gendata/figure_looks.h"
#include "gendata/image_catalogue.h"

namespace {

using namespace figure;

// The pose of frame f of a block: facing 0-3 (west, north, east, south), the
// action and its step.
struct Pose {
    // Facing 0 is west, whose figures all look left; facing 2 (east) is drawn the same way and
    // mirrored at the end of DrawShape. Facings 1 (north) and 3 (south) are drawn as back and
    // front views.
    int facing;
    enum Action { Walk, Attack, Cast, Collapsed, Stone, Paralysed } action;
    int step;
};
// Frames come in runs of twelve per action: three steps for each of four facings. Frame 17, for
// example, gives facing (17 - 12) / 3 = 1 (north), Attack, step 17 % 3 = 2. Because 12 and 24 are
// multiples of three, frame % 3 is the step within each run.
Pose PoseOf(int frame) {
    if (frame < 12) return {frame / 3, Pose::Walk, frame % 3};
    if (frame < 24) return {(frame - 12) / 3, Pose::Attack, frame % 3};
    if (frame < 36) return {(frame - 24) / 3, Pose::Cast, frame % 3};
    // The three still states face south only. The collapsed pose has step 0, and stone and
    // paralysed have step 1. Any frame past 37 falls into the paralysed branch.
    if (frame == 36) return {3, Pose::Collapsed, 0};
    return {3, frame == 37 ? Pose::Stone : Pose::Paralysed, 1};
}

// Drawing in a 48-unit frame: feet at (24, 44), scaled to the frame size and
// to the figure's own size about its feet.
struct Units {
    // The painter receives every fill. All shapes are given in design units and go through X, Y
    // and L, so one drawing serves every frame size.
    Painter& p;
    double scale;  // pixels per unit
    // Lift is subtracted after shrinking, so it is in full-size units: a lift of 6 raises the
    // figure 6 × scale pixels whatever its shrink.
    double lift = 0;  // units above the ground (floating figures)
    // Shrink scales the figure about its feet at (24, 44), not about the frame's corner. At scale
    // 1 and shrink 0.5, u = 0 maps to x = 12 and v = 44 stays at y = 44, so a small figure still
    // stands on the same ground line.
    double shrink = 1.0;
    int X(double u) const { return static_cast<int>(std::lround((24 + (u - 24) * shrink) * scale)); }
    int Y(double v) const { return static_cast<int>(std::lround((44 + (v - 44) * shrink - lift) * scale)); }
    // Line widths never round below one pixel. A width of 0.7 at scale 1 and shrink 0.62 (about
    // 0.43) still draws one pixel wide.
    int L(double u) const { return std::max(1, static_cast<int>(std::lround(u * shrink * scale))); }
    void Rect(double u0, double v0, double u1, double v1, uint8_t part) const {
        // The far corner is pushed at least one pixel past the near one, so thin parts such as
        // eyes and nostrils do not vanish at small frame sizes.
        p.Fill(X(u0), Y(v0), std::max(X(u1), X(u0) + 1), std::max(Y(v1), Y(v0) + 1), part);
    }
    void Oval(double cu, double cv, double ru, double rv, uint8_t part) const {
        const double k = shrink * scale;
        // Centre and radii are rounded at twice the pixel scale before being handed to Ellipse2,
        // so half-pixel centres and radii survive the rounding. This repeats the X/Y mapping by
        // hand rather than calling X and Y.
        p.Ellipse2(static_cast<int>(std::lround(2 * (24 + (cu - 24) * shrink) * scale)),
                   static_cast<int>(std::lround(2 * (44 + (cv - 44) * shrink - lift) * scale)),
                   std::max(1, static_cast<int>(std::lround(2 * ru * k))),
                   std::max(1, static_cast<int>(std::lround(2 * rv * k))), part);
    }
    void Poly(std::initializer_list<std::pair<double, double>> pts, uint8_t part) const {
        std::vector<Point> v;
        // Each corner goes through X and Y separately, so polygons shrink and lift exactly as
        // rectangles do.
        for (auto [u, w] : pts) v.push_back({X(u), Y(w)});
        p.Polygon(v, part);
    }
    void Line(double u0, double v0, double u1, double v1, uint8_t part, double width) const {
        p.Line(X(u0), Y(v0), X(u1), Y(v1), part, L(width));
    }
};

// ---------------------------------------------------------------------------
// Weapons, in the hand at (hu, hv), pointing at `angle` degrees (0 up, 90
// forward for a figure facing west, i.e. to the left).

void DrawWeapon(const Units& u, Weapon weapon, double hu, double hv, double angle, bool lit) {
    // The angle is turned into a unit direction. At 0° the direction is (0, -1), straight up, and
    // at 90° it is (-1, 0), towards the left where a west-facing figure looks.
    const double rad = angle * 3.14159265 / 180;
    const double dx = -std::sin(rad), dy = -std::cos(rad);
    // The lambda draws along the weapon's direction from `from` to `len` units past the hand. A
    // negative end puts that part behind the hand: the hilt of the blade runs from 0 to -3.
    auto along = [&](double len, uint8_t part, double width, double from = 0) {
        u.Line(hu + dx * from, hv + dy * from, hu + dx * len, hv + dy * len, part, width);
    };
    switch (weapon) {
    case Weapon::None: break;
    case Weapon::Blade:
        along(-3, WOOD, 1.5);
        // The crossguard runs across the blade, along the perpendicular (dy, -dx), 2.5 units
        // either side of the hand.
        u.Line(hu - dy * 2.5, hv + dx * 2.5, hu + dy * 2.5, hv - dx * 2.5, TRIM, 1.2);
        // The blade starts one unit past the hand so the guard stays visible, and it ends 13 units
        // out.
        along(13, METAL, 2, 1);
        break;
    case Weapon::LongBlade:
        along(-4, WOOD, 1.5);
        u.Line(hu - dy * 3, hv + dx * 3, hu + dy * 3, hv - dx * 3, TRIM, 1.5);
        along(19, METAL, 3, 1);
        break;
    case Weapon::Blunt:
        // The haft begins 2 units behind the hand. The head is centred at 12 units, where the haft
        // ends.
        along(12, WOOD, 1.5, -2);
        u.Oval(hu + dx * 12, hv + dy * 12, 3.2, 3.2, METAL);
        break;
    case Weapon::Pole:
        // The shaft runs from 8 units behind the hand to 20 in front. The triangular head has its
        // tip at 26 and its base at 19, 2 units either side of the shaft.
        along(20, WOOD, 1.2, -8);
        u.Poly({{hu + dx * 26, hv + dy * 26}, {hu + dx * 19 - dy * 2, hv + dy * 19 + dx * 2},
                {hu + dx * 19 + dy * 2, hv + dy * 19 - dx * 2}},
               METAL);
        break;
    case Weapon::Staff:
        along(18, WOOD, 1.5, -9);
        // The orb sits just past the shaft's end. Only the casting poses pass lit = true, which
        // turns the orb to GLOW.
        u.Oval(hu + dx * 19, hv + dy * 19, 2.6, 2.6, lit ? GLOW : ACCENT);
        break;
    case Weapon::Bow:
        // The bow ignores the angle. It is always an upright bent stave, 10 units above and below
        // the hand and bulging 4 units to the right. The first term, dy * 0 - 0, adds nothing.
        u.Line(hu + dy * 0 - 0, hv - 10, hu + 4, hv - 4, WOOD, 1.3);
        u.Line(hu + 4, hv - 4, hu + 4, hv + 4, WOOD, 1.3);
        u.Line(hu + 4, hv + 4, hu, hv + 10, WOOD, 1.3);
        // The string is drawn last, so it lies over the stave's ends on the hand's own column.
        u.Line(hu, hv - 10, hu, hv + 10, WHITE, 0.7);
        break;
    case Weapon::Light:
        along(6, METAL, 1.5, -1);
        break;
    case Weapon::Shield:
        // The shield is two concentric ovals: METAL with a TRIM centre, 2 units above the hand.
        u.Oval(hu, hv - 2, 4.5, 5.5, METAL);
        u.Oval(hu, hv - 2, 2.8, 3.8, TRIM);
        break;
    }
}

// ---------------------------------------------------------------------------
// People: a big head over a small body, in four facings.

struct Build {
    // These are flags read by the human drawers. DrawShape sets bulky, horns and wings from the
    // shape's body, and copies the rest from the shape.
    bool female, elder, youth, robe, ears, bulky, horns, wings, hood;
};

// Draws the front (back = false) or back view. Parts are painted back to front, and each later
// fill overwrites the part indices under it. The order of the blocks is therefore the figure's
// depth order, and moving a block changes what hides what.
void DrawHumanFront(const Units& u, const Build& b, Weapon weapon, const Pose& pose, bool back) {
    const bool walk = pose.action == Pose::Walk;
    const int step = pose.step;
    // A walk alternates which foot is raised by 2 units: the left on step 0, the right on step 2,
    // and neither on the middle step.
    const double liftL = walk && step == 0 ? 2 : 0, liftR = walk && step == 2 ? 2 : 0;
    // A bulky build widens the torso and pushes both hands 3 units outward. The legs move apart by
    // only half of that.
    const double wide = b.bulky ? 3 : 0;
    // Wings and long hair lie behind the body.
    if (b.wings) {
        // The wings are drawn first, so the body and arms later cover their roots.
        u.Poly({{18, 26}, {4, 14}, {6, 28}, {16, 32}}, EXTRA_D);
        u.Poly({{30, 26}, {44, 14}, {42, 28}, {32, 32}}, EXTRA_D);
    }
    // Long hair behind the head is a dark block. The head and face drawn later leave only its
    // sides and lower part showing.
    if (b.female && !b.hood) u.Rect(15, 13, 33, 30, HAIR_D);
    // A weapon carried on the back shows behind.
    const bool armsUp = pose.action == Pose::Cast;
    const bool striking = pose.action == Pose::Attack;
    const double handL = 15.5 - wide, handR = 32.5 + wide;
    // In the back view the weapon is drawn here, before the body, so the torso hides its lower
    // part. It is skipped while casting or striking, when the swing is drawn last instead.
    if (back && !armsUp && !striking) DrawWeapon(u, weapon, handR, 33, weapon == Weapon::Bow ? 0 : 20, false);
    // Legs and boots.
    if (!b.robe) {
        // Legs are rectangles down to the ground line. Subtracting the foot's lift shortens the
        // leg and raises its boot together.
        u.Rect(19 - wide / 2, 35, 23 - wide / 2, 44 - liftL, CLOTH_D);
        u.Rect(25 + wide / 2, 35, 29 + wide / 2, 44 - liftR, CLOTH_D);
        u.Rect(18.5 - wide / 2, 41 - liftL, 23 - wide / 2, 44 - liftL, BOOT);
        u.Rect(25 + wide / 2, 41 - liftR, 29.5 + wide / 2, 44 - liftR, BOOT);
    } else {
        // A robe replaces the legs with a trapezoid skirt. Only the boot tips show below it.
        u.Poly({{17, 30}, {31, 30}, {34, 43}, {14, 43}}, CLOTH);
        u.Rect(17, 42, 22, 44 - liftL, BOOT);
        u.Rect(26, 42, 31, 44 - liftR, BOOT);
    }
    // Body.
    u.Rect(17 - wide, 23, 31 + wide, 36, CLOTH);
    u.Rect(28 + wide, 23, 31 + wide, 36, CLOTH_D);
    u.Rect(17 - wide, 32, 31 + wide, 34, TRIM);
    if (b.female && !b.robe) u.Poly({{17, 32}, {31, 32}, {34, 39}, {14, 39}}, CLOTH);
    if (!back) u.Rect(22, 24, 26, 31, TRIM);  // the tunic's front
    // Arms.
    const double swing = walk ? (step == 0 ? 1 : step == 2 ? -1 : 0) : 0;
    if (armsUp) {
        // Raised arms climb 3, 5 and 7 units over the three casting steps. The hand ovals follow
        // the same rise.
        const double rise = 3 + pose.step * 2;
        u.Line(16 - wide, 25, 12 - wide, 24 - rise, CLOTH, 3);
        u.Line(32 + wide, 25, 36 + wide, 24 - rise, CLOTH, 3);
        u.Oval(12 - wide, 23 - rise, 1.8, 1.8, SKIN);
        u.Oval(36 + wide, 23 - rise, 1.8, 1.8, SKIN);
    } else {
        u.Rect(14 - wide, 24, 17 - wide, 33 + swing, CLOTH);
        u.Rect(31 + wide, 24, 34 + wide, 33 - swing, CLOTH);
        u.Rect(14 - wide, 33 + swing, 17 - wide, 35 + swing, SKIN);
        u.Rect(31 + wide, 33 - swing, 34 + wide, 35 - swing, SKIN);
    }
    // Head.
    u.Oval(24, 15, 8.5, 8, SKIN);
    // Ears are drawn before the hair or hood, so a hood covers their roots.
    if (b.ears) {
        u.Poly({{16, 15}, {12, 11}, {16, 18}}, SKIN);
        u.Poly({{32, 15}, {36, 11}, {32, 18}}, SKIN);
    }
    if (b.hood) {
        u.Poly({{14, 20}, {16, 8}, {24, 4}, {32, 8}, {34, 20}, {31, 14}, {24, 11}, {17, 14}}, CLOTH);
        // From behind, a hood adds a full oval of cloth over the whole head.
        if (back) u.Oval(24, 14, 9, 9, CLOTH);
    } else if (back) {
        u.Oval(24, 14, 9, 9, HAIR);
        u.Rect(16, 14, 32, 21, HAIR);
        if (b.female) u.Rect(16, 14, 32, 28, HAIR);
    } else {
        u.Poly({{15, 15}, {16, 9}, {21, 6}, {27, 6}, {32, 9}, {33, 15}, {30, 11}, {24, 12}, {18, 11}}, HAIR);
        if (b.female) {
            u.Rect(15, 12, 17.5, 26, HAIR);
            u.Rect(30.5, 12, 33, 26, HAIR);
        }
        if (b.elder) u.Poly({{19, 19}, {29, 19}, {27, 27}, {24, 29}, {21, 27}}, HAIR);
        // Eyes: dark, with a light glint at the larger sizes.
        u.Rect(20, 15.5, 22, 18.5, DARK);
        u.Rect(26, 15.5, 28, 18.5, DARK);
        // The glint needs enough pixels. A 96-pixel frame at shrink 0.94 gives 2 × 0.94 = 1.88 and
        // shows it. A 64-pixel frame gives 1.33 × 0.94 ≈ 1.25 and does not.
        if (u.scale * u.shrink >= 1.6) {
            u.Rect(20, 15.5, 21, 16.5, WHITE);
            u.Rect(26, 15.5, 27, 16.5, WHITE);
        }
        // Elders get no mouth mark, because the beard drawn above covers that spot.
        if (!b.elder) u.Rect(23, 20.5, 25, 21.5, SKIN_D);
    }
    if (b.horns) {
        u.Poly({{17, 9}, {13, 2}, {19, 7}}, EXTRA);
        u.Poly({{31, 9}, {35, 2}, {29, 7}}, EXTRA);
    }
    // The weapon: in the hand, or in the swing.
    if (!back) {
        if (striking) {
            // The front swing runs through -30°, 60° and 150° across the three attack steps. A bow
            // gets 0°, though DrawWeapon ignores the angle for bows anyway.
            static const double kAngles[3] = {-30, 60, 150};
            DrawWeapon(u, weapon, handL, 30, kAngles[pose.step] * (weapon == Weapon::Bow ? 0 : 1), false);
        } else if (!armsUp) {
            // At rest or walking, the weapon sits in the left hand, tilted 10° forward (a bow
            // upright).
            DrawWeapon(u, weapon, handL, 34, weapon == Weapon::Bow ? 0 : 10, false);
        } else if (weapon == Weapon::Staff) {
            // While casting, only a staff is shown. It is raised with the left hand, rising 2
            // units per step, and its orb is lit.
            DrawWeapon(u, weapon, 12 - wide, 20 - pose.step * 2, 0, true);
        }
    } else if (striking) {
        // From behind, a strike is drawn after the head with the right hand, swinging the opposite
        // way through 30°, -20° and -60°.
        static const double kAngles[3] = {30, -20, -60};
        DrawWeapon(u, weapon, handR, 28, kAngles[pose.step], false);
    }
}

void DrawHumanSide(const Units& u, const Build& b, Weapon weapon, const Pose& pose) {
    const bool walk = pose.action == Pose::Walk;
    const int step = pose.step;
    const double wide = b.bulky ? 2 : 0;
    // The stride swings the legs ±4 units while walking. When attacking, they are fixed 3 units
    // apart as a braced stance.
    const double stride = walk ? (step == 0 ? 4 : step == 2 ? -4 : 0) : (pose.action == Pose::Attack ? 3 : 0);
    if (b.wings) u.Poly({{27, 26}, {42, 12}, {40, 28}, {30, 33}}, EXTRA_D);
    if (b.female && !b.hood) u.Rect(24, 12, 33, 30, HAIR_D);
    // Far leg, far arm.
    if (!b.robe) {
        // The far leg goes before the body and the near leg after it, using the opposite stride,
        // so the body hides the far leg's top.
        u.Line(24, 35, 24 + stride, 42, CLOTH_D, 3.5);
        u.Rect(22 + stride, 41, 27 + stride, 44, BOOT);
    }
    // Body.
    u.Rect(19 - wide, 23, 29 + wide, 36, CLOTH);
    u.Rect(26 + wide, 23, 29 + wide, 36, CLOTH_D);
    u.Rect(19 - wide, 32, 29 + wide, 34, TRIM);
    if (b.robe) u.Poly({{19, 30}, {29, 30}, {31, 43}, {16, 43}}, CLOTH);
    if (b.female && !b.robe) u.Poly({{19, 32}, {29, 32}, {31, 39}, {16, 39}}, CLOTH);
    if (!b.robe) {
        u.Line(24, 35, 24 - stride, 42, CLOTH_D, 3.5);
        u.Rect(19 - stride, 41, 25 - stride, 44, BOOT);
    } else {
        u.Rect(17, 42, 23, 44, BOOT);
    }
    // Head, looking left.
    u.Oval(23, 15, 8.2, 8, SKIN);
    if (b.hood) {
        u.Poly({{16, 20}, {17, 8}, {24, 4}, {32, 9}, {33, 22}, {27, 20}, {24, 11}, {18, 13}}, CLOTH);
    } else {
        u.Poly({{17, 12}, {20, 7}, {27, 6}, {32, 10}, {32, 20}, {27, 21}, {25, 13}, {19, 12}}, HAIR);
        if (b.female) u.Rect(27, 12, 32, 27, HAIR);
        if (b.elder) u.Poly({{15, 19}, {22, 19}, {21, 27}, {17, 25}}, HAIR);
    }
    if (b.ears) u.Poly({{26, 14}, {31, 9}, {28, 17}}, SKIN);
    u.Rect(15, 15, 16, 18, SKIN);  // nose
    if (!b.hood || true) u.Rect(18, 15.5, 20, 18.5, DARK);
    if (b.horns) u.Poly({{22, 8}, {26, 1}, {26, 8}}, EXTRA);
    // Near arm and the weapon.
    if (pose.action == Pose::Cast) {
        // The casting arm reaches forward and up, rising 3, 5 and 7 units. The staff is placed 2
        // units below the raised hand.
        const double rise = 3 + pose.step * 2;
        u.Line(23, 25, 15, 22 - rise, CLOTH, 3);
        u.Oval(14, 21 - rise, 1.8, 1.8, SKIN);
        if (weapon == Weapon::Staff) DrawWeapon(u, weapon, 14, 21 - rise + 2, 0, true);
    } else if (pose.action == Pose::Attack) {
        // Each attack step has its own hand position, so the arm and weapon move together. The
        // hand goes from behind the shoulder (25, 24) to low in front (17, 31) while the blade
        // turns from -40° to 120°.
        static const double kAngles[3] = {-40, 50, 120};
        static const double kHandU[3] = {25, 16, 17}, kHandV[3] = {24, 27, 31};
        u.Line(23, 25, kHandU[pose.step], kHandV[pose.step], CLOTH, 3);
        u.Oval(kHandU[pose.step], kHandV[pose.step], 1.8, 1.8, SKIN);
        // A bow in the side view is held at 90°. DrawWeapon ignores the angle for bows, so it
        // stays upright.
        DrawWeapon(u, weapon, kHandU[pose.step], kHandV[pose.step], weapon == Weapon::Bow ? 90 : kAngles[pose.step], false);
    } else {
        // Walking swings the near arm against the near leg: back 2 units on step 0 and forward on
        // step 2.
        const double swing = walk ? (step == 0 ? -2 : step == 2 ? 2 : 0) : 0;
        u.Line(23, 25, 23 + swing, 32, CLOTH, 3);
        u.Oval(23 + swing, 33, 1.8, 1.8, SKIN);
        DrawWeapon(u, weapon, 23 + swing, 33, weapon == Weapon::Bow ? 0 : 40, false);
    }
}

// A figure lying flat with its head at the left and boots at the right. Of the build, only the
// robe flag is read, to choose the legs' shade. No weapon is drawn.
void DrawHumanCollapsed(const Units& u, const Build& b) {
    u.Rect(16, 36, 34, 42, CLOTH);
    u.Rect(16, 40, 34, 42, CLOTH_D);
    u.Rect(34, 37, 42, 41, b.robe ? CLOTH : CLOTH_D);
    u.Rect(41, 36, 44, 42, BOOT);
    u.Oval(10, 38, 6.5, 6, SKIN);
    u.Poly({{4, 37}, {6, 33}, {11, 31}, {16, 34}, {16, 40}, {10, 36}}, HAIR);
    u.Rect(8, 38, 10, 39, DARK);
    u.Rect(20, 42, 26, 44, SKIN);
}

// ---------------------------------------------------------------------------
// Creatures.

void DrawBeast(const Units& u, const Pose& pose, bool side, bool back, bool wings, bool horn, bool bird) {
    const bool walk = pose.action == Pose::Walk;
    // Beast legs step ±2 units on the walk's outer steps and stand still on the middle one.
    const double s = walk ? (pose.step == 0 ? 2 : pose.step == 2 ? -2 : 0) : 0;
    // The lunge moves the side-view body along u: back 1 unit on step 0, then forward (left) 4
    // units and 2 units on steps 1 and 2.
    const double lunge = pose.action == Pose::Attack ? (pose.step == 1 ? -4 : pose.step == 2 ? -2 : 1) : 0;
    if (bird) {
        // Wing tips go up 5 units on step 0 and down 5 on step 2. Because flap reads only the
        // step, birds flap in every pose, attacks and casts included.
        const double flap = pose.step == 1 ? 0 : (pose.step == 0 ? -5 : 5);
        if (side) {
            u.Oval(25 + lunge, 30, 9, 6, CLOTH);
            u.Poly({{22 + lunge, 28}, {34 + lunge, 18 + flap}, {36 + lunge, 30}}, EXTRA_D);
            u.Oval(16 + lunge, 24, 5, 5, CLOTH);
            u.Poly({{11 + lunge, 24}, {7 + lunge, 26}, {12 + lunge, 27}}, TRIM);
            u.Rect(14 + lunge, 22, 16 + lunge, 24, DARK);
            u.Poly({{33 + lunge, 30}, {42 + lunge, 28}, {41 + lunge, 34}}, CLOTH_D);
        } else {
            u.Poly({{22, 26}, {6, 18 + flap}, {12, 32}}, EXTRA_D);
            u.Poly({{26, 26}, {42, 18 + flap}, {36, 32}}, EXTRA_D);
            u.Oval(24, 30, 7, 8, CLOTH);
            u.Oval(24, 21, 5, 5, back ? CLOTH_D : CLOTH);
            if (!back) {
                u.Poly({{22, 23}, {26, 23}, {24, 27}}, TRIM);
                u.Rect(21, 20, 23, 22, DARK);
                u.Rect(25, 20, 27, 22, DARK);
            }
        }
        // Bird legs are shared by both views. The early return means the wings and horn flags are
        // never used for birds.
        u.Rect(21, 37, 23, 42, TRIM);
        u.Rect(25, 37, 27, 42, TRIM);
        return;
    }
    if (side) {
        if (wings) u.Poly({{24 + lunge, 28}, {36 + lunge, 12}, {38 + lunge, 30}}, EXTRA_D);
        // Far legs, body, near legs, head.
        u.Rect(18 + s + lunge, 34, 21 + s + lunge, 44, CLOTH_D);
        u.Rect(31 - s + lunge, 34, 34 - s + lunge, 44, CLOTH_D);
        u.Oval(27 + lunge, 32, 12, 7, CLOTH);
        u.Oval(27 + lunge, 35, 10, 3.5, CLOTH_D);
        u.Rect(21 - s + lunge, 35, 24 - s + lunge, 44, CLOTH);
        u.Rect(34 + s + lunge, 35, 37 + s + lunge, 44, CLOTH);
        u.Line(38 + lunge, 30, 44 + lunge, 24, CLOTH_D, 2.5);
        u.Oval(14 + lunge, 26, 6.5, 6, CLOTH);
        u.Rect(6 + lunge, 26, 12 + lunge, 31, CLOTH);
        u.Rect(6 + lunge, 28 + (pose.action == Pose::Attack ? 1 : 0), 9 + lunge, 31, TRIM);
        u.Poly({{15 + lunge, 21}, {18 + lunge, 14}, {19 + lunge, 22}}, CLOTH_D);
        u.Rect(11 + lunge, 24, 13 + lunge, 26, DARK);
        if (horn) u.Poly({{10 + lunge, 21}, {6 + lunge, 12}, {13 + lunge, 20}}, EXTRA);
    } else {
        if (wings) {
            u.Poly({{20, 28}, {5, 14}, {10, 32}}, EXTRA_D);
            u.Poly({{28, 28}, {43, 14}, {38, 32}}, EXTRA_D);
        }
        // In the front view a leg lifts 2 units only on the step where s points its way. The rear
        // legs, drawn first, and the front legs, drawn after the body, use opposite signs.
        u.Rect(16, 34, 20, 44 - (s > 0 ? 2 : 0), CLOTH_D);
        u.Rect(28, 34, 32, 44 - (s < 0 ? 2 : 0), CLOTH_D);
        u.Oval(24, 32, 10, 8, CLOTH);
        if (back) {
            u.Line(24, 30, 24, 18, CLOTH_D, 2.5);
            u.Oval(24, 21, 6, 5, CLOTH_D);
        } else {
            // The muzzle drops 2 units while attacking, as if biting.
            u.Oval(24, 24 + (pose.action == Pose::Attack ? 2 : 0), 7.5, 7, CLOTH);
            u.Poly({{17, 21}, {17, 13}, {21, 18}}, CLOTH_D);
            u.Poly({{31, 21}, {31, 13}, {27, 18}}, CLOTH_D);
            u.Oval(24, 28, 3.5, 2.5, TRIM);
            u.Rect(20, 22, 22, 24, DARK);
            u.Rect(26, 22, 28, 24, DARK);
            if (horn) u.Poly({{23, 18}, {24, 8}, {25, 18}}, EXTRA);
        }
        u.Rect(18, 36, 22, 44 - (s < 0 ? 2 : 0), CLOTH);
        u.Rect(26, 36, 30, 44 - (s > 0 ? 2 : 0), CLOTH);
    }
}

void DrawDragon(const Units& u, const Pose& pose, bool side, bool back) {
    const bool walk = pose.action == Pose::Walk;
    const double s = walk ? (pose.step == 0 ? 2 : pose.step == 2 ? -2 : 0) : 0;
    // An attack rears the head and neck 0, 2 and 4 units over the three steps. Only the head parts
    // subtract rear.
    const double rear = pose.action == Pose::Attack ? pose.step * 2.0 : 0;
    if (side) {
        u.Poly({{22, 26}, {30, 4}, {40, 10}, {36, 26}}, EXTRA_D);
        u.Line(36, 34, 46, 40, CLOTH_D, 4);
        u.Rect(19 + s, 34, 23 + s, 44, CLOTH_D);
        u.Rect(31 - s, 34, 35 - s, 44, CLOTH_D);
        u.Oval(27, 31, 12, 8, CLOTH);
        u.Oval(27, 35, 10, 4, TRIM);
        // The neck is a thick line from the shoulder to the raised head, so it stretches as the
        // head rears.
        u.Line(18, 28, 13, 18 - rear, CLOTH, 5);
        u.Oval(11, 16 - rear, 6, 5, CLOTH);
        u.Rect(3, 15 - rear, 9, 20 - rear, CLOTH);
        u.Poly({{12, 12 - rear}, {16, 5 - rear}, {15, 13 - rear}}, EXTRA);
        u.Rect(9, 14 - rear, 11, 16 - rear, GLOW);
        // The open mouth appears on the attack's second and third steps only.
        if (pose.action == Pose::Attack && pose.step > 0) u.Rect(3, 18 - rear, 8, 20 - rear, DARK);
        u.Rect(21 - s, 35, 25 - s, 44, CLOTH);
        u.Rect(33 + s, 35, 37 + s, 44, CLOTH);
    } else {
        // In the front and back views the wings are drawn first, so the body covers their roots.
        u.Poly({{20, 26}, {2, 6}, {8, 30}}, EXTRA_D);
        u.Poly({{28, 26}, {46, 6}, {40, 30}}, EXTRA_D);
        u.Rect(15, 34, 20, 44 - (s > 0 ? 2 : 0), CLOTH_D);
        u.Rect(28, 34, 33, 44 - (s < 0 ? 2 : 0), CLOTH_D);
        u.Oval(24, 31, 11, 10, CLOTH);
        if (!back) u.Oval(24, 34, 6, 7, TRIM);
        if (back) {
            u.Line(24, 36, 24, 42, CLOTH_D, 4);  // the tail, on the ground
        } else {
            u.Oval(24, 17 - rear, 7, 6.5, CLOTH);
            u.Poly({{18, 13 - rear}, {15, 4 - rear}, {21, 11 - rear}}, EXTRA);
            u.Poly({{30, 13 - rear}, {33, 4 - rear}, {27, 11 - rear}}, EXTRA);
            u.Rect(19, 16 - rear, 22, 18 - rear, GLOW);
            u.Rect(26, 16 - rear, 29, 18 - rear, GLOW);
            u.Rect(21, 21 - rear, 27, 23 - rear, DARK);
        }
        u.Rect(17, 37, 21, 44 - (s < 0 ? 2 : 0), CLOTH);
        u.Rect(27, 37, 31, 44 - (s > 0 ? 2 : 0), CLOTH);
    }
}

void DrawSlime(const Units& u, const Pose& pose, bool back) {
    // The blob's radii change with the pose. Walking squashes it on the outer steps to 13.5 × 7.5.
    // An attack stretches it upward: step 2 gives 9 × 14.
    double rx = 12, ry = 9;
    if (pose.action == Pose::Walk) rx += pose.step == 1 ? 0 : 1.5, ry -= pose.step == 1 ? 0 : 1.5;
    if (pose.action == Pose::Attack) rx -= pose.step * 1.5, ry += pose.step * 2.5;
    // This strip fills the lower half of the oval, so the blob sits flat on the ground at y 44
    // whatever its radii.
    u.Rect(24 - rx, 38, 24 + rx, 44, CLOTH);
    u.Oval(24, 44 - ry, rx, ry, CLOTH);
    u.Oval(24 + rx * 0.3, 44 - ry * 0.6, rx * 0.6, ry * 0.5, CLOTH_D);
    // The highlight is drawn in every facing, and rises with the blob's height.
    u.Oval(19, 44 - ry * 1.5, 2.5, 2, WHITE);
    if (!back) {
        u.Rect(19, 44 - ry * 0.9, 21, 44 - ry * 0.9 + 3, DARK);
        u.Rect(27, 44 - ry * 0.9, 29, 44 - ry * 0.9 + 3, DARK);
    }
}

void DrawInsect(const Units& u, const Pose& pose, bool side, bool back) {
    // s is -2, 0 and +2 across the walk steps. The legs alternate direction by index, so
    // neighbouring legs move opposite ways.
    const double s = pose.action == Pose::Walk ? (pose.step - 1) * 2.0 : 0;
    if (side) {
        for (int i = 0; i < 3; ++i) u.Line(20 + 6 * i, 36, 18 + 6 * i + s * (i % 2 ? 1 : -1), 44, DARK, 1.5);
        u.Oval(30, 34, 9, 6, CLOTH);
        u.Oval(30, 33, 6, 3, CLOTH_D);
        u.Oval(18, 33, 5, 4.5, CLOTH);
        u.Oval(11, 31, 4, 4, CLOTH_D);
        u.Line(9, 28, 5, 20, DARK, 1);
        u.Rect(9, 30, 11, 32, GLOW);
        if (pose.action == Pose::Attack) u.Poly({{8, 34}, {3, 36}, {8, 36}}, WHITE);
    } else {
        for (int i = 0; i < 3; ++i) {
            u.Line(20, 32 + 3 * i, 11, 36 + 3 * i + s * (i % 2 ? 1 : -1), DARK, 1.5);
            u.Line(28, 32 + 3 * i, 37, 36 + 3 * i - s * (i % 2 ? 1 : -1), DARK, 1.5);
        }
        u.Oval(24, 34, 8, 9, CLOTH);
        u.Line(24, 27, 24, 43, CLOTH_D, 1);
        if (!back) {
            u.Oval(24, 24, 5.5, 5, CLOTH_D);
            u.Rect(20, 22, 22, 25, GLOW);
            u.Rect(26, 22, 28, 25, GLOW);
            u.Line(21, 20, 17, 12, DARK, 1);
            u.Line(27, 20, 31, 12, DARK, 1);
        }
    }
}

void DrawSpirit(const Units& u, const Pose& pose, bool back) {
    // The spirit bobs up 1 unit on every middle step, whatever the action.
    const double bob = pose.step == 1 ? -1 : 0;
    // Casting grows the spirit by the step number: the flame spreads and rises, and the body oval
    // widens by up to 2 units.
    const double grow = pose.action == Pose::Cast ? pose.step : 0;
    u.Poly({{15 - grow, 28 + bob}, {24, 6 - grow * 2 + bob}, {33 + grow, 28 + bob}}, CLOTH_D);
    u.Oval(24, 30 + bob, 10 + grow, 9 + grow, CLOTH);
    u.Oval(24, 31 + bob, 6, 6, GLOW);
    u.Poly({{18, 36 + bob}, {24, 44 + bob}, {30, 36 + bob}}, CLOTH);
    if (!back) {
        u.Rect(20, 28 + bob, 22, 31 + bob, DARK);
        u.Rect(26, 28 + bob, 28, 31 + bob, DARK);
    }
}

void DrawPlant(const Units& u, const Pose& pose, bool back) {
    // The crown sways -1.5, 0 and +1.5 units while walking, and bends forward (left) 0, 2 and 4
    // units while attacking. Branch ends follow the same sway.
    const double sway = pose.action == Pose::Walk ? (pose.step - 1) * 1.5 : pose.action == Pose::Attack ? -pose.step * 2.0 : 0;
    u.Line(20, 36, 16, 44, WOOD, 2);
    u.Line(28, 36, 32, 44, WOOD, 2);
    u.Rect(20, 22, 28, 40, WOOD);
    u.Line(20, 26, 12 + sway, 20, WOOD, 2);
    u.Line(28, 26, 36 + sway, 20, WOOD, 2);
    u.Oval(24 + sway, 14, 12, 9, CLOTH);
    u.Oval(20 + sway, 11, 5, 4, CLOTH_D);
    u.Oval(30 + sway, 15, 4, 3, CLOTH_D);
    if (!back) {
        u.Rect(21, 27, 23, 29, DARK);
        u.Rect(25, 27, 27, 29, DARK);
        u.Rect(22, 32, 26, 33, DARK);
    }
}

// A frog: a squat body low on the ground, eyes on top, the hind legs
// folded at its sides; it hops as it walks and strikes with its tongue.
void DrawFrog(const Units& u, const Pose& pose, bool side, bool back) {
    // The hop raises every part, feet included, by 3 units on the walk's middle step. The tongue
    // lines are the only parts that do not subtract it.
    const double hop = pose.action == Pose::Walk && pose.step == 1 ? 3 : 0;
    if (side) {
        // The far hind leg is drawn first, so the body covers most of it.
        u.Oval(30, 40 - hop, 7, 4, CLOTH_D);  // the folded hind leg
        u.Oval(24, 36 - hop, 12, 7, CLOTH);
        u.Oval(25, 39 - hop, 9, 3.5, TRIM);
        u.Line(16, 38 - hop, 13, 44 - hop, CLOTH_D, 2);
        u.Oval(17, 29 - hop, 4, 3.5, CLOTH);
        u.Oval(17, 28 - hop, 2.2, 2.2, WHITE);
        u.Rect(16, 27.5 - hop, 18, 29 - hop, DARK);
        u.Line(12, 36 - hop, 19, 36 - hop, DARK, 0.8);
        // The tongue shoots forward 5 units per attack step, from the mouth at u = 12.
        if (pose.action == Pose::Attack && pose.step > 0) u.Line(12, 35, 12 - 5.0 * pose.step, 34, ACCENT, 1.5);
        return;
    }
    u.Oval(13, 40 - hop, 6, 4, CLOTH_D);
    u.Oval(35, 40 - hop, 6, 4, CLOTH_D);
    u.Oval(24, 36 - hop, 12, 8, CLOTH);
    if (!back) u.Oval(24, 39 - hop, 8, 4, TRIM);
    for (double ex : {18.0, 30.0}) {
        u.Oval(ex, 28 - hop, 4, 3.5, CLOTH);
        if (!back) {
            u.Oval(ex, 27.5 - hop, 2.4, 2.4, WHITE);
            u.Rect(ex - 1, 27 - hop, ex + 1, 29 - hop, DARK);
        }
    }
    if (!back) u.Line(18, 34 - hop, 30, 34 - hop, DARK, 0.8);
    u.Rect(18, 41 - hop, 21, 44 - hop, CLOTH_D);
    u.Rect(27, 41 - hop, 30, 44 - hop, CLOTH_D);
    // From the front, the tongue drops down from the mouth 3 units per step.
    if (!back && pose.action == Pose::Attack && pose.step > 0) u.Line(24, 34, 24, 36 + 3.0 * pose.step, ACCENT, 1.5);
}

// A serpent: coils on the ground and a raised neck; it sways as it goes and
// lunges to strike.
void DrawSerpent(const Units& u, const Pose& pose, bool side, bool back) {
    // The head sways -1.5, 0 and +1.5 units while walking. Attacks push it 0, 3 and 6 units: to
    // the left in the side view, and upward in the front view.
    const double sway = pose.action == Pose::Walk ? (pose.step - 1) * 1.5 : 0;
    const double lunge = pose.action == Pose::Attack ? pose.step * 3.0 : 0;
    if (side) {
        u.Oval(28, 40, 13, 4, CLOTH_D);
        u.Oval(28, 38, 11, 3.5, CLOTH);
        // The neck runs from the coils to the head, so it follows both the sway and the lunge.
        u.Line(20, 37, 17 - lunge, 28 + sway, CLOTH, 4.5);
        u.Oval(14 - lunge, 25 + sway, 5, 3.5, CLOTH);
        u.Rect(12 - lunge, 23.5 + sway, 14 - lunge, 25 + sway, GLOW);
        if (pose.action == Pose::Attack) u.Line(9 - lunge, 26 + sway, 5 - lunge, 27 + sway, ACCENT, 0.8);
        return;
    }
    u.Oval(24, 39.5, 13, 4.5, CLOTH_D);
    u.Oval(24, 36.5, 10, 4, CLOTH);
    u.Oval(24, 34, 7, 3.5, CLOTH_D);
    u.Line(24, 34, 24 + sway, 22 - lunge, CLOTH, 4.5);
    u.Oval(24 + sway, 20 - lunge, 5, 4, CLOTH);
    if (!back) {
        u.Rect(21 + sway, 19 - lunge, 23 + sway, 20.5 - lunge, GLOW);
        u.Rect(25 + sway, 19 - lunge, 27 + sway, 20.5 - lunge, GLOW);
        u.Oval(24 + sway, 24 - lunge, 2, 1.5, TRIM);
    }
}

// A crab: a flat shell on many legs, eyes on stalks and two claws that snap.
void DrawCrab(const Units& u, const Pose& pose, bool side, bool back) {
    // The legs splay 1.5 units back and forth while walking. The attack raises both claws 0, 2 and
    // 4 units.
    const double s = pose.action == Pose::Walk ? (pose.step - 1) * 1.5 : 0;
    const double snap = pose.action == Pose::Attack ? pose.step * 2.0 : 0;
    // The shell is narrower in profile (9 units half-width) than from the front or back (13). The
    // legs and claws are placed from this half-width.
    const double half = side ? 9 : 13;
    for (int i = 0; i < 3; ++i) {
        u.Line(24 - half + 3, 37 + i, 24 - half - 3 + s, 43, DARK, 1.2);
        u.Line(24 + half - 3, 37 + i, 24 + half + 3 - s, 43, DARK, 1.2);
    }
    u.Oval(24, 36, half, 6, CLOTH);
    u.Oval(24, 38, half - 2, 3, CLOTH_D);
    if (!back) {
        u.Line(20, 32, 19, 26, DARK, 1);
        u.Line(28, 32, 29, 26, DARK, 1);
        u.Oval(19, 25, 1.6, 1.6, WHITE);
        u.Oval(29, 25, 1.6, 1.6, WHITE);
    }
    // In profile, the front claw reaches 4 units further forward. The other claw is placed the
    // same in every view.
    const double reach = side ? 4 : 0;
    u.Oval(24 - half - 2 - reach, 30 - snap, 4, 3, CLOTH);
    u.Oval(24 + half + 2 - (side ? 0 : 0), 30 - snap, 4, 3, CLOTH);
    u.Line(24 - half - 4 - reach, 28 - snap, 24 - half - 6 - reach, 25 - snap, CLOTH_D, 1.5);
    u.Line(24 + half + 4, 28 - snap, 24 + half + 6, 25 - snap, CLOTH_D, 1.5);
}

// A lizard: a long low body on four short legs and a tail.
void DrawLizard(const Units& u, const Pose& pose, bool side, bool back) {
    // Legs shift -2, 0 and +2 units while walking. The attack moves the head and front leg forward
    // (left) 0, 2 and 4 units.
    const double s = pose.action == Pose::Walk ? (pose.step - 1) * 2.0 : 0;
    const double lunge = pose.action == Pose::Attack ? -pose.step * 2.0 : 0;
    if (side) {
        u.Line(34, 39, 46, 41 + s / 2, CLOTH_D, 2.5);
        u.Rect(17 + s + lunge, 39, 20 + s + lunge, 44, CLOTH_D);
        u.Rect(29 - s, 39, 32 - s, 44, CLOTH_D);
        u.Oval(25 + lunge, 38, 11, 4, CLOTH);
        u.Oval(25 + lunge, 40, 9, 2, TRIM);
        u.Oval(12 + lunge, 36, 5.5, 3.5, CLOTH);
        u.Rect(11 + lunge, 34, 13 + lunge, 35.5, GLOW);
        if (pose.action == Pose::Attack && pose.step > 0) u.Rect(6 + lunge, 37, 10 + lunge, 38.5, DARK);
        u.Rect(21 - s + lunge, 40, 24 - s + lunge, 44, CLOTH);
        u.Rect(33 + s, 40, 36 + s, 44, CLOTH);
        return;
    }
    // Feet on the ground (y 44) whatever the step: the legs lift, never sink.
    const double up = std::abs(s);
    // Only the back view shows the tail. It trails downward and swings with the step.
    if (back) u.Line(24, 38, 24 + s, 42.5, CLOTH_D, 2.5);
    u.Line(19, 36, 13, 40 - up, CLOTH_D, 2);
    u.Line(29, 36, 35, 40 - up, CLOTH_D, 2);
    u.Line(19, 40, 13, 43 - (s > 0 ? up : 0), CLOTH_D, 2);
    u.Line(29, 40, 35, 43 - (s < 0 ? up : 0), CLOTH_D, 2);
    u.Oval(24, 38, 6.5, 6, CLOTH);
    u.Oval(24, 31 + (pose.action == Pose::Attack ? 1.0 : 0.0), 5, 4, CLOTH);
    if (!back) {
        u.Oval(24, 40, 4, 3, TRIM);
        u.Rect(20.5, 29.5, 22.5, 31, GLOW);
        u.Rect(25.5, 29.5, 27.5, 31, GLOW);
    }
}

// A rat: a long low body with a pointed snout, round ears and a long bare
// tail; it scurries on short legs and bites with its front teeth.
void DrawRodent(const Units& u, const Pose& pose, bool side, bool back) {
    // The rat's legs shift -1.5, 0 and +1.5 units. The attack moves the head forward 2 units per
    // step and the body half as far.
    const double s = pose.action == Pose::Walk ? (pose.step - 1) * 1.5 : 0;
    const double lunge = pose.action == Pose::Attack ? -pose.step * 2.0 : 0;
    // Teeth show on the second and third attack steps.
    const bool bite = pose.action == Pose::Attack && pose.step > 0;
    if (side) {
        u.Line(33, 40, 42, 39 - s, TRIM, 1.2);
        u.Line(42, 39 - s, 46, 33, TRIM, 1.2);
        u.Rect(18 + s + lunge, 40, 20 + s + lunge, 44, CLOTH_D);
        u.Rect(29 - s, 40, 31 - s, 44, CLOTH_D);
        u.Oval(25 + lunge / 2, 37, 9.5, 5.5, CLOTH);
        u.Oval(25 + lunge / 2, 40, 7, 2, EXTRA);
        u.Oval(16 + lunge, 35, 5, 4.2, CLOTH);
        u.Poly({{13 + lunge, 32.5}, {6 + lunge, 37}, {13 + lunge, 38.5}}, CLOTH);
        u.Rect(5.5 + lunge, 36, 7.5 + lunge, 37.5, TRIM);
        u.Oval(18 + lunge, 30.5, 2.8, 2.8, CLOTH_D);
        u.Oval(18 + lunge, 30.5, 1.5, 1.5, TRIM);
        u.Rect(13 + lunge, 33, 14.5 + lunge, 34.5, DARK);
        if (bite) u.Rect(7.5 + lunge, 38, 9 + lunge, 40, WHITE);
        u.Rect(21 - s + lunge, 41, 23 - s + lunge, 44, CLOTH);
        u.Rect(30 + s, 41, 32 + s, 44, CLOTH);
        return;
    }
    if (back) {
        u.Line(24, 40, 28 + s, 44, TRIM, 1.2);
        u.Line(28 + s, 44, 34, 43, TRIM, 1.2);
    } else {
        u.Line(30, 40, 37, 42 - s, TRIM, 1.2);
        u.Line(37, 42 - s, 41, 38, TRIM, 1.2);
    }
    u.Rect(18, 41 - (s > 0 ? 1 : 0), 21, 44, CLOTH_D);
    u.Rect(27, 41 - (s < 0 ? 1 : 0), 30, 44, CLOTH_D);
    u.Oval(24, 37, 8, 6.5, CLOTH);
    u.Oval(17.5, 24, 3.2, 3.2, CLOTH_D);
    u.Oval(30.5, 24, 3.2, 3.2, CLOTH_D);
    u.Oval(24, 29, 6, 5, CLOTH);
    // From behind, only the tail, legs, body, ears and head are drawn. The ear insides, belly,
    // snout and face follow for the front only.
    if (back) return;
    u.Oval(17.5, 24, 1.8, 1.8, TRIM);
    u.Oval(30.5, 24, 1.8, 1.8, TRIM);
    u.Oval(24, 39, 5, 3.5, EXTRA);
    u.Poly({{20.5, 30}, {27.5, 30}, {24, 35.5 + (bite ? 1.0 : 0.0)}}, CLOTH);
    u.Rect(23, 34.5, 25, 36, TRIM);
    u.Rect(21, 27.5, 22.5, 29, DARK);
    u.Rect(25.5, 27.5, 27, 29, DARK);
    if (bite) u.Rect(23.2, 36, 24.8, 37.5, WHITE);
}

// Draws one frame of a shape as part indices, not colours, so a single drawing can be coloured by
// any look. Non-side views are chosen by facing, and the east facing is the west drawing mirrored.
void DrawShape(Painter& lp, const Shape& shape, int frame) {
    const Pose pose = PoseOf(frame);
    // Design units span 48 across, so a 96-pixel frame draws at 2 pixels per unit.
    Units u{lp, lp.w / 48.0};
    // Both west and east use the left-looking side drawings. East is flipped afterwards.
    const bool side = pose.facing == 0 || pose.facing == 2;
    const bool back = pose.facing == 1;
    // The bulky, horns and wings flags start false and come only from the body type below.
    Build b{shape.female, shape.elder, shape.youth, shape.robe, shape.ears, false, false, false, shape.hood};
    switch (shape.body) {
    case Body::Bulky: b.bulky = true; break;
    case Body::Demon: b.horns = b.wings = true; break;
    case Body::SmallFairy: b.wings = true; break;
    default: break;
    }
    // The chain is ordered, so the first match wins. A small fairy shrinks to 0.62 and floats 6
    // units up, bobbing to 7 on every middle step. A child shrinks to 0.7 and a youth to 0.82. A
    // bulky body keeps full size, and everyone else shrinks to 0.94.
    if (shape.body == Body::SmallFairy) u.shrink = 0.62, u.lift = 6 + (pose.step == 1 ? 1 : 0);
    else if (shape.child) u.shrink = 0.7;
    else if (shape.youth) u.shrink = 0.82;
    else if (shape.body == Body::Bulky) u.shrink = 1.0;
    else u.shrink = 0.94;

    // These five bodies share the human drawers. Every other body goes through the creature switch
    // below.
    const bool human = shape.body == Body::Human || shape.body == Body::Bulky || shape.body == Body::Demon ||
                       shape.body == Body::SmallFairy || shape.body == Body::Undead;
    if (pose.action == Pose::Collapsed) {
        if (human) {
            DrawHumanCollapsed(u, b);
        } else {
            // Non-human bodies all collapse into the same flat blob, whatever their kind.
            u.Oval(24, 40, 15, 4.5, CLOTH);
            u.Oval(26, 41, 11, 2.5, CLOTH_D);
            u.Rect(10, 38, 14, 40, DARK);
        }
    } else if (human) {
        if (side)
            DrawHumanSide(u, b, shape.weapon, pose);
        else
            DrawHumanFront(u, b, shape.weapon, pose, back);
    } else {
        switch (shape.body) {
        case Body::Beast: DrawBeast(u, pose, side, back, false, false, false); break;
        case Body::WingedBeast: DrawBeast(u, pose, side, back, true, true, false); break;
        case Body::Bird: DrawBeast(u, pose, side, back, false, false, true); break;
        case Body::Dragon: DrawDragon(u, pose, side, back); break;
        case Body::Slime: DrawSlime(u, pose, back); break;
        case Body::Insect: DrawInsect(u, pose, side, back); break;
        case Body::Spirit: DrawSpirit(u, pose, back); break;
        case Body::Plant: DrawPlant(u, pose, back); break;
        case Body::Frog: DrawFrog(u, pose, side, back); break;
        case Body::Serpent: DrawSerpent(u, pose, side, back); break;
        case Body::Crab: DrawCrab(u, pose, side, back); break;
        case Body::Lizard: DrawLizard(u, pose, side, back); break;
        case Body::Rodent: DrawRodent(u, pose, side, back); break;
        default: break;
        }
        // A non-human cast shows only a growing glow above the head, with radius 2 to 4 over the
        // steps.
        if (pose.action == Pose::Cast) u.Oval(24, 8, 2 + pose.step, 2 + pose.step, GLOW);
    }
    // The human casting glow sits at the raised hand or hands, growing from 1.5 to 3.9 units as it
    // rises.
    if (pose.action == Pose::Cast && human) {
        const double r = 1.5 + pose.step * 1.2;
        u.Oval(side ? 13 : 12, 14 - pose.step * 2, r, r, GLOW);
        if (!side) u.Oval(36, 14 - pose.step * 2, r, r, GLOW);
    }
    // Mirroring the whole frame turns the left-looking side view into the east facing. Feet at u =
    // 24 stay centred.
    if (pose.facing == 2) lp.MirrorX(0, 0, lp.w, lp.h);
    // No outline: it would double the size of the 41,000 frames, and the
    // parts' own shades set a figure off its ground.
    lp.DotIndex(0, 0, 0);
}

// The part maps of one shape, drawn at first use and kept.
class ShapeCache {
public:
    // Draws every frame of a shape at one size into a single buffer the first time they are asked
    // for, then returns that same buffer. Each frame is size × size part indices, stored one after
    // another in frame order.
    const std::vector<uint8_t>& Frames(const Shape& shape, int size) {
        // The lock covers the drawing as well as the lookup. A second caller asking for the same
        // shape waits and then finds the finished entry instead of drawing it again.
        std::lock_guard<std::mutex> lock(mutex_);
        auto key = std::make_tuple(shape.Key(), size);
        auto it = cache_.find(key);
        // The returned reference stays valid after the lock is released, because std::map never
        // moves its elements and this cache never erases any.
        if (it != cache_.end()) return it->second;
        // The entry is inserted before drawing and filled in place, so the buffer is not copied
        // afterwards.
        std::vector<uint8_t>& frames = cache_[key];
        frames.assign(size_t(size) * size * kFigureBlockCells, 0);
        // A scratch square canvas. The painter only writes part indices into it, so its palette
        // map is never read back here.
        IndexedPicture canvas{size, size, std::vector<uint8_t>(size_t(size) * size, 0), {}};
        PaletteMap unused(&canvas);
        for (int f = 0; f < kFigureBlockCells; ++f) {
            // The canvas is cleared before each frame because DrawShape draws only parts. Without
            // this, one frame's pixels would show through the next.
            std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0);
            ImageCell cell{};
            cell.right = size;
            cell.bottom = size;
            Painter lp(&canvas, &unused, cell);
            DrawShape(lp, shape, f);
            // The frame is copied to offset f × size × size. The caller indexes it the same way,
            // with its painter's width and height.
            std::copy(canvas.pixels.begin(), canvas.pixels.end(), frames.begin() + size_t(f) * size * size);
        }
        return frames;
    }

private:
    std::mutex mutex_;
    std::map<std::tuple<uint32_t, int>, std::vector<uint8_t>> cache_;
};

// This one cache is shared by every call. Its first-use initialisation is thread-safe under the
// C++ rules for function-local statics.
ShapeCache& Shapes() {
    static ShapeCache cache;
    return cache;
}

// The ground shadow under a figure: a dithered oval at its feet, wider
// under the collapsed pose.
void DrawShadow(Painter& p, int frame) {
    // The shadow is drawn directly in colour, not through the part cache, so the cell is cleared
    // first.
    p.Clear();
    const double s = p.w / 48.0;
    const bool lying = frame == 36;
    // The shadow is centred one unit above the feet line. At 48 pixels it has radii 10 × 3, and 17
    // × 3 for the collapsed frame 36.
    const int cx = static_cast<int>(24 * s), cy = static_cast<int>(43 * s);
    // The vertical radius never falls below one pixel, which keeps rx and ry from being zero in
    // the division below.
    const int rx = static_cast<int>((lying ? 17 : 10) * s), ry = std::max(1, static_cast<int>(3 * s));
    const uint8_t ink = p.Ink(Rgb{20, 20, 28});
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const double fx = double(x - cx) / rx, fy = double(y - cy) / ry;
            // Pixels inside the ellipse are kept only on a checkerboard, where (x + y) is even, so
            // the shadow covers half the ground under it.
            if (fx * fx + fy * fy <= 1.0 && (x + y) % 2 == 0) p.DotIndex(x, y, ink);
        }
    p.DotIndex(0, 0, 0);
}

}  // namespace

// Returns 1 when the cell is a figure or shadow cell and has been drawn, and 0 when the cell is
// not one of these, leaving the painter untouched.
int DrawFigureArt(Painter& p, int cell, const ArtContext& context) {
    // Shadow cells come first. Their frame number counts from 3529 modulo the block size, so only
    // a frame equal to 36 draws the wider shadow.
    if (cell >= 3529 && cell <= 3645) {
        DrawShadow(p, (cell - 3529) % kFigureBlockCells);
        return 1;
    }
    if (cell < kFigureFirstCell || cell >= kFigureFirstCell + kFigureBlockCells * kFigureBlockCount) return 0;
    // Each block is one appearance with a full set of frames. Cell kFigureFirstCell + 2 ×
    // kFigureBlockCells + 37 gives block 2, frame 37 (stone).
    const int block = (cell - kFigureFirstCell) / kFigureBlockCells;
    const int frame = (cell - kFigureFirstCell) % kFigureBlockCells;
    const Look look = LookOfFigureBlock(block, context.templates);
    // The cached frames are size × size with size = p.w, and indexing below multiplies by p.w ×
    // p.h. The two agree only when the painter's cell is square.
    const std::vector<uint8_t>& frames = Shapes().Frames(look.shape, p.w);
    const uint8_t* parts = frames.data() + size_t(frame) * p.w * p.h;
    // ink[0] stays 0 because the loop starts at 1, so part 0, the empty background, maps to index
    // 0 in every frame.
    std::array<uint8_t, kPartCount> ink{};
    for (int i = 1; i < kPartCount; ++i) {
        Rgb c = look.colours[i];
        // Stone turns each part grey by weighted brightness, 3:5:2 over 14, lifted by 60. White
        // (255, 255, 255) becomes grey 60 + 2550 / 14 = 242, and a mid grey of 140 becomes 160.
        if (frame == 37) c = Grey(60 + (c.r * 3 + c.g * 5 + c.b * 2) / 14);  // stone
        // Paralysis tints every part towards yellow, leaving the figure's shading between parts in
        // place.
        if (frame == 38) c = Mix(c, Rgb{255, 236, 90}, 45);                   // paralysed
        ink[i] = p.Ink(c);
    }
    // Every pixel of the cell is written, background included, by looking up its part's ink.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) p.DotIndex(x, y, ink[parts[size_t(y) * p.w + x]]);
    if (frame == 38) {  // sparks
        const uint8_t spark = p.Ink(Rgb{255, 250, 160});
        const double s = p.w / 48.0;
        for (int i = 0; i < 3; ++i) {
            // Three small crosses are drawn at (12, 8), (24, 18) and (36, 8) in design units: the
            // middle spark is lower than the outer two.
            const int sx = static_cast<int>((12 + 12 * i) * s), sy = static_cast<int>((8 + (i % 2) * 10) * s);
            // Each cross is a bar at least one pixel wide and 4 × scale + 1 long, drawn once
            // vertically and once horizontally through the spark's centre.
            p.Fill(sx, sy - static_cast<int>(2 * s), sx + std::max(1, static_cast<int>(s)), sy + static_cast<int>(2 * s) + 1, spark);
            p.Fill(sx - static_cast<int>(2 * s), sy, sx + static_cast<int>(2 * s) + 1, sy + std::max(1, static_cast<int>(s)), spark);
        }
    }
    p.DotIndex(0, 0, 0);
    return 1;
}
