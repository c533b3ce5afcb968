// Faces: the menu faces (80 x 88) of every appearance and weapon picture,
// the portraits (128 x 160) and the facility keepers, drawn from the same
// looks as the figures: skin, hair, eyes and clothing varied by the
// appearance number, by gender and age; creatures by their family.
#include <algorithm>
#include <cmath>

#include "gamedata/chara_pictures.h"
#include "gendata/cell_art.h"
#include "gendata/figure_looks.h"

namespace {

using namespace figure;
using art::Symbol;

// Inclusive on both ends.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Extras a keeper wears.
enum class Headwear { None, Hood, WizardHat, Crown, Cap, Veil };

// Everything a face needs: the look plus extras that KeeperSpec sets. blink swaps the eyes for
// closed lines.
struct FaceSpec {
    Look look;
    bool blink = false;
    Headwear hat = Headwear::None;
    bool glasses = false, apron = false, beard = false;
    Rgb background{60, 70, 110};
};

// Drawing on a bust designed 80 units wide and 88 high, scaled to the
// picture.
struct Bust {
    Painter& p;
    // Set by Face to min(w/80, h/88) so the whole bust fits the picture.
    double s;  // pixels per unit
    // Horizontal positions are only scaled; there is no left offset.
    int X(double u) const { return static_cast<int>(std::lround(u * s)); }
    // Rows are centred vertically. A 128 x 160 portrait has s = 1.6, so the bust is 140.8 tall and
    // rows move down (160 - 140.8) / 2 = 9.6, truncated to 9. An 80 x 88 face has s = 1 and no
    // offset.
    int Y(double v) const { return static_cast<int>(std::lround(v * s)) + static_cast<int>((p.h - 88 * s) / 2); }
    // Ellipse2 receives every value doubled. The centre's x is rounded after doubling, its y
    // doubles the already-rounded row, and each doubled radius is truncated and kept at least 1.
    void Oval(double cu, double cv, double ru, double rv, Rgb c) const {
        p.Ellipse2(static_cast<int>(std::lround(2 * cu * s)), 2 * Y(cv), std::max(1, static_cast<int>(2 * ru * s)),
                   std::max(1, static_cast<int>(2 * rv * s)), c);
    }
    // The right and bottom edges are pushed at least one pixel past the left and top, so thin
    // details such as eye highlights keep a pixel at any scale.
    void Rect(double u0, double v0, double u1, double v1, Rgb c) const {
        p.Fill(X(u0), Y(v0), std::max(X(u1), X(u0) + 1), std::max(Y(v1), Y(v0) + 1), c);
    }
    void Poly(std::initializer_list<std::pair<double, double>> pts, Rgb c) const {
        std::vector<Point> v;
        for (auto [u, w] : pts) v.push_back({X(u), Y(w)});
        p.Polygon(v, c);
    }
    // Widths scale with s but never go below one pixel.
    void Line(double u0, double v0, double u1, double v1, Rgb c, double width = 1) const {
        p.Line(X(u0), Y(v0), X(u1), Y(v1), c, std::max(1, static_cast<int>(width * s)));
    }
};

void Background(Painter& p, Rgb base) {
    p.Gradient(0, 0, p.w, p.h, Shade(base, 125), Shade(base, 70), 6);
}

void Eyes(const Bust& b, const Look& look, bool female, bool youth) {
    // Eyes sit at u 31 and 49 on row 42; youths get larger eyes, 4.5 against 3.8 units.
    const double ey = 42, size = youth ? 4.5 : 3.8;
    for (double ex : {31.0, 49.0}) {
        b.Oval(ex, ey, size + 0.6, size, Rgb{250, 250, 246});
        // Each eye layers white, iris and pupil, with the last two nudged half a unit right and
        // down. A small white highlight goes up-left, and females get a lash line across the top.
        b.Oval(ex + 0.5, ey + 0.4, size * 0.62, size * 0.8, look.eyes);
        b.Oval(ex + 0.5, ey + 0.4, size * 0.3, size * 0.4, Rgb{20, 16, 20});
        b.Rect(ex - 1, ey - 2, ex + 0.2, ey - 0.8, Rgb{255, 255, 255});
        if (female) b.Line(ex - size - 1, ey - size + 0.5, ex + size, ey - size - 0.5, Rgb{40, 26, 26}, 1);
    }
}

// Draws a person back to front: back hair, shoulders, neck, head, ears, top hair, eyes, face
// details, beard, glasses, then headwear. Each later layer covers the earlier ones, so moving a
// step changes what shows.
void Human(const Bust& b, const FaceSpec& face) {
    const Look& look = face.look;
    const auto& c = look.colours;
    const Shape& sh = look.shape;
    const Rgb skin = c[SKIN], hair = c[HAIR], cloth = c[CLOTH];
    // Long hair falls behind the shoulders.
    if (sh.female && face.hat != Headwear::Hood) b.Rect(18, 30, 62, 78, Shade(hair, 85));
    // Shoulders and the collar.
    b.Oval(40, 90, 34, 22, cloth);
    // The collar's darker inner oval and the trim V sit over the shoulders, and an apron covers
    // the lower chest.
    b.Oval(40, 92, 30, 18, Shade(cloth, 85));
    b.Poly({{30, 70}, {40, 82}, {50, 70}}, c[TRIM]);
    if (face.apron) b.Rect(26, 76, 54, 88, Rgb{240, 236, 226});
    // The neck comes before the head so the head oval covers its top.
    b.Rect(34, 58, 46, 72, Shade(skin, 90));  // neck
    // Head and ears.
    b.Oval(40, 42, 19, 22, skin);
    // Pointed ears for shapes with ears, round ones otherwise.
    if (sh.ears) {
        b.Poly({{22, 42}, {12, 30}, {23, 49}}, skin);
        b.Poly({{58, 42}, {68, 30}, {57, 49}}, skin);
    } else {
        b.Oval(21, 44, 3, 5, Shade(skin, 92));
        b.Oval(59, 44, 3, 5, Shade(skin, 92));
    }
    // Hair on top, by style.
    if (face.hat != Headwear::Hood && face.hat != Headwear::Veil) {
        // Hair is skipped under a hood or veil, which cover it. hairStyle 0..2 pick a shape and
        // any other value the default. Females add side locks down to row 62.
        switch (look.hairStyle) {
        case 0: b.Poly({{20, 40}, {22, 24}, {32, 16}, {48, 16}, {58, 24}, {60, 40}, {54, 30}, {40, 27}, {26, 30}}, hair); break;
        case 1: b.Poly({{20, 44}, {20, 24}, {30, 15}, {50, 15}, {60, 24}, {60, 44}, {56, 32}, {44, 28}, {30, 34}, {24, 44}}, hair); break;
        case 2: b.Oval(40, 26, 21, 12, hair), b.Rect(19, 26, 25, 44, hair), b.Rect(55, 26, 61, 44, hair); break;
        default: b.Poly({{21, 38}, {24, 20}, {40, 13}, {56, 20}, {59, 38}, {50, 26}, {34, 30}}, hair); break;
        }
        if (sh.female) b.Rect(19, 30, 24, 62, hair), b.Rect(56, 30, 61, 62, hair);
    }
    // A blinking face gets two lines in a dark skin shade instead of Eyes.
    if (face.blink) {
        b.Line(27, 42, 35, 42, Shade(skin, 55), 1.5);
        b.Line(45, 42, 53, 42, Shade(skin, 55), 1.5);
    } else {
        Eyes(b, look, sh.female, sh.youth);
    }
    // Brows, nose, mouth, cheeks.
    b.Line(27, 35, 34, 34, Shade(hair, 70), sh.female ? 1 : 1.6);
    b.Line(46, 34, 53, 35, Shade(hair, 70), sh.female ? 1 : 1.6);
    b.Line(40, 47, 39, 51, Shade(skin, 78), 1);
    b.Line(35, 56, 45, 56, sh.female ? Rgb{200, 80, 90} : Shade(skin, 65), 1.4);
    // Females and youths get blush; elders get brow and cheek lines.
    if (sh.female || sh.youth) {
        b.Oval(28, 51, 3, 1.6, Mix(skin, Rgb{240, 120, 120}, 35));
        b.Oval(52, 51, 3, 1.6, Mix(skin, Rgb{240, 120, 120}, 35));
    }
    if (sh.elder) {
        b.Line(26, 31, 33, 30, Shade(skin, 80), 1);
        b.Line(47, 30, 54, 31, Shade(skin, 80), 1);
        b.Line(30, 50, 32, 54, Shade(skin, 80), 1);
        b.Line(50, 50, 48, 54, Shade(skin, 80), 1);
    }
    // A beard comes from the keeper flag or from any male elder. The dark rect then redraws the
    // mouth over the beard.
    if (face.beard || (sh.elder && !sh.female)) {
        b.Poly({{24, 50}, {56, 50}, {52, 66}, {40, 74}, {28, 66}}, hair);
        b.Rect(34, 55, 46, 57, Shade(skin, 60));
    }
    if (face.glasses) {
        // Glasses use the painter's Ring directly, with centres through X and Y and the radius
        // scaled by s.
        b.p.Ring(b.X(31), b.Y(42), static_cast<int>(6 * b.s), 1, Rgb{60, 50, 40});
        b.p.Ring(b.X(49), b.Y(42), static_cast<int>(6 * b.s), 1, Rgb{60, 50, 40});
        b.Line(37, 42, 43, 42, Rgb{60, 50, 40}, 1);
    }
    // Headwear comes last so it sits over the hair, or in place of it for Hood and Veil.
    switch (face.hat) {
    case Headwear::Hood:
        b.Poly({{14, 62}, {16, 28}, {28, 12}, {52, 12}, {64, 28}, {66, 62}, {58, 44}, {56, 30}, {40, 24}, {24, 30}, {22, 44}}, cloth);
        break;
    case Headwear::WizardHat:
        b.Poly({{14, 26}, {66, 26}, {46, 0}, {40, 2}}, cloth);
        b.Rect(12, 24, 68, 29, Shade(cloth, 80));
        b.Oval(44, 10, 2.4, 2.4, Rgb{255, 230, 120});
        break;
    case Headwear::Crown:
        b.Poly({{24, 22}, {24, 10}, {30, 16}, {35, 6}, {40, 14}, {45, 6}, {50, 16}, {56, 10}, {56, 22}}, Rgb{236, 196, 72});
        b.Oval(40, 17, 2, 2, Rgb{220, 40, 60});
        break;
    case Headwear::Cap:
        b.Oval(40, 22, 21, 9, cloth);
        b.Rect(18, 24, 62, 27, Shade(cloth, 80));
        break;
    case Headwear::Veil:
        b.Poly({{14, 70}, {18, 24}, {40, 12}, {62, 24}, {66, 70}, {58, 40}, {40, 26}, {22, 40}}, Rgb{240, 240, 250});
        b.Rect(24, 20, 56, 24, Rgb{200, 170, 80});
        break;
    default: break;
    }
}

// Draws a non-person by body family. The body uses CLOTH and darker parts CLOTH_D, with TRIM,
// GLOW, EXTRA or WOOD for details. Families without a case draw nothing over the background.
void Creature(const Bust& b, const Look& look) {
    const auto& c = look.colours;
    const Rgb body = c[CLOTH], dark = c[CLOTH_D];
    switch (look.shape.body) {
    case Body::Beast:
    case Body::WingedBeast: {
        b.Poly({{16, 30}, {20, 6}, {32, 24}}, dark);
        b.Poly({{64, 30}, {60, 6}, {48, 24}}, dark);
        b.Oval(40, 46, 24, 24, body);
        b.Oval(40, 60, 12, 10, Shade(body, 120));
        b.Oval(40, 54, 4, 3, Rgb{30, 24, 24});
        b.Line(40, 57, 40, 63, Rgb{30, 24, 24}, 1);
        b.Oval(30, 40, 3.5, 4, Rgb{250, 220, 90}), b.Oval(30, 40, 1.4, 3, Rgb{20, 16, 20});
        b.Oval(50, 40, 3.5, 4, Rgb{250, 220, 90}), b.Oval(50, 40, 1.4, 3, Rgb{20, 16, 20});
        // Winged beasts add a tall spike in the EXTRA colour between the ears.
        if (look.shape.body == Body::WingedBeast) b.Poly({{38, 22}, {40, 2}, {42, 22}}, c[EXTRA]);
        b.Oval(40, 92, 30, 16, dark);
        break;
    }
    case Body::Bird:
        b.Oval(40, 44, 22, 24, body);
        b.Poly({{36, 50}, {44, 50}, {40, 66}}, Rgb{240, 190, 60});
        b.Oval(30, 40, 4, 4, Rgb{20, 16, 20}), b.Oval(50, 40, 4, 4, Rgb{20, 16, 20});
        b.Oval(40, 92, 30, 18, dark);
        break;
    case Body::Dragon:
        b.Poly({{22, 30}, {14, 4}, {30, 22}}, c[EXTRA]);
        b.Poly({{58, 30}, {66, 4}, {50, 22}}, c[EXTRA]);
        b.Oval(40, 44, 22, 20, body);
        b.Oval(40, 62, 16, 12, c[TRIM]);
        b.Oval(34, 64, 1.6, 1.2, Rgb{30, 24, 24}), b.Oval(46, 64, 1.6, 1.2, Rgb{30, 24, 24});
        b.Poly({{24, 38}, {36, 40}, {26, 44}}, c[GLOW]);
        b.Poly({{56, 38}, {44, 40}, {54, 44}}, c[GLOW]);
        b.Oval(40, 94, 34, 18, dark);
        break;
    case Body::Slime:
        b.Oval(40, 62, 32, 28, body);
        b.Oval(40, 70, 26, 16, dark);
        b.Oval(30, 46, 6, 4, Rgb{255, 255, 255});
        b.Oval(32, 60, 3, 5, Rgb{20, 16, 20}), b.Oval(48, 60, 3, 5, Rgb{20, 16, 20});
        break;
    case Body::Insect:
        b.Oval(40, 48, 20, 22, body);
        b.Oval(30, 42, 7, 9, c[GLOW]), b.Oval(50, 42, 7, 9, c[GLOW]);
        b.Line(34, 22, 26, 4, Rgb{30, 24, 24}, 1.5), b.Line(46, 22, 54, 4, Rgb{30, 24, 24}, 1.5);
        b.Poly({{32, 64}, {40, 60}, {36, 74}}, dark), b.Poly({{48, 64}, {40, 60}, {44, 74}}, dark);
        b.Oval(40, 94, 30, 16, dark);
        break;
    case Body::Spirit:
        b.Poly({{20, 60}, {40, 4}, {60, 60}}, dark);
        b.Oval(40, 58, 22, 22, body);
        b.Oval(40, 60, 12, 12, c[GLOW]);
        b.Oval(33, 54, 3, 4, Rgb{20, 16, 20}), b.Oval(47, 54, 3, 4, Rgb{20, 16, 20});
        break;
    case Body::Frog:
        b.Oval(40, 92, 34, 20, dark);
        b.Oval(40, 58, 32, 22, body);
        b.Oval(40, 68, 22, 10, c[TRIM]);
        for (double ex : {22.0, 58.0}) {
            b.Oval(ex, 38, 11, 10, body);
            b.Oval(ex, 37, 7.5, 7.5, Rgb{250, 246, 220});
            b.Oval(ex, 37, 3.5, 5, Rgb{20, 16, 20});
        }
        b.Line(16, 60, 64, 60, Rgb{30, 30, 24}, 1.5);
        b.Oval(34, 50, 1.5, 1, Rgb{30, 30, 24}), b.Oval(46, 50, 1.5, 1, Rgb{30, 30, 24});
        break;
    case Body::Serpent:
        b.Oval(40, 90, 34, 14, dark);
        b.Oval(40, 76, 24, 10, body);
        b.Rect(30, 44, 50, 76, body);
        b.Oval(40, 40, 20, 15, body);
        b.Oval(40, 48, 14, 6, c[TRIM]);
        b.Oval(30, 34, 3.5, 3, c[GLOW]), b.Oval(50, 34, 3.5, 3, c[GLOW]);
        b.Rect(29.5, 31.5, 30.5, 36.5, Rgb{20, 16, 20}), b.Rect(49.5, 31.5, 50.5, 36.5, Rgb{20, 16, 20});
        b.Line(40, 54, 40, 62, Rgb{200, 40, 60}, 1.2);
        b.Line(40, 62, 36, 66, Rgb{200, 40, 60}, 1), b.Line(40, 62, 44, 66, Rgb{200, 40, 60}, 1);
        break;
    case Body::Crab:
        b.Oval(40, 62, 32, 18, body);
        b.Oval(40, 70, 26, 8, dark);
        b.Line(32, 46, 30, 28, Rgb{30, 24, 24}, 1.5), b.Line(48, 46, 50, 28, Rgb{30, 24, 24}, 1.5);
        b.Oval(30, 26, 4, 4, Rgb{250, 246, 230}), b.Oval(50, 26, 4, 4, Rgb{250, 246, 230});
        b.Oval(30, 26, 2, 2, Rgb{20, 16, 20}), b.Oval(50, 26, 2, 2, Rgb{20, 16, 20});
        b.Oval(8, 40, 8, 10, body), b.Oval(72, 40, 8, 10, body);
        b.Poly({{4, 34}, {10, 22}, {12, 34}}, dark), b.Poly({{76, 34}, {70, 22}, {68, 34}}, dark);
        break;
    case Body::Lizard:
        b.Oval(40, 94, 30, 16, dark);
        b.Oval(40, 50, 26, 16, body);
        b.Oval(40, 60, 22, 8, c[TRIM]);
        b.Oval(22, 42, 5, 4, c[GLOW]), b.Oval(58, 42, 5, 4, c[GLOW]);
        b.Rect(21.5, 39, 22.5, 45, Rgb{20, 16, 20}), b.Rect(57.5, 39, 58.5, 45, Rgb{20, 16, 20});
        b.Line(24, 58, 56, 58, Rgb{30, 24, 24}, 1.2);
        b.Oval(36, 48, 1.5, 1, Rgb{30, 24, 24}), b.Oval(44, 48, 1.5, 1, Rgb{30, 24, 24});
        break;
    case Body::Rodent:
        // Round ears high on the head, beady eyes, a snout narrowing down to
        // a pink nose with whiskers, and two front teeth.
        b.Oval(40, 92, 30, 16, dark);
        for (double ex : {17.0, 63.0}) {
            b.Oval(ex, 20, 12, 12, body);
            b.Oval(ex, 20, 7, 7, c[TRIM]);
        }
        b.Oval(40, 42, 22, 19, body);
        b.Poly({{22, 48}, {58, 48}, {44, 72}, {36, 72}}, body);
        b.Oval(40, 60, 9, 10, c[EXTRA]);
        b.Oval(40, 72, 4, 3, c[TRIM]);
        for (double side : {-1.0, 1.0}) {
            b.Line(40 + 6 * side, 66, 40 + 26 * side, 60, Rgb{40, 32, 32}, 1);
            b.Line(40 + 6 * side, 68, 40 + 26 * side, 70, Rgb{40, 32, 32}, 1);
        }
        b.Oval(30, 40, 3.2, 3.6, Rgb{20, 16, 20}), b.Oval(50, 40, 3.2, 3.6, Rgb{20, 16, 20});
        b.Rect(29, 38, 30.5, 39.5, Rgb{250, 250, 250}), b.Rect(49, 38, 50.5, 39.5, Rgb{250, 250, 250});
        b.Rect(36.5, 75, 39.5, 81, Rgb{250, 248, 236}), b.Rect(40.5, 75, 43.5, 81, Rgb{250, 248, 236});
        break;
    case Body::Plant:
        b.Oval(40, 30, 30, 22, body);
        b.Oval(28, 22, 10, 8, dark), b.Oval(54, 30, 8, 6, dark);
        b.Rect(28, 44, 52, 88, c[WOOD]);
        b.Oval(34, 56, 3, 3, Rgb{20, 16, 20}), b.Oval(46, 56, 3, 3, Rgb{20, 16, 20});
        b.Line(34, 68, 46, 68, Rgb{20, 16, 20}, 1);
        break;
    default: break;
    }
}

// Draws a whole face in order: background, figure, extras by body, weapon corner and frame.
void Face(Painter& p, const FaceSpec& face) {
    Background(p, face.background);
    // An 80 x 88 menu face gives s = 1; a 128 x 160 portrait gives s = 1.6, limited by the width.
    const Bust b{p, std::min(p.w / 80.0, p.h / 88.0)};
    const Body body = face.look.shape.body;
    // These bodies share the human drawing. Demon, Undead and SmallFairy add horns, dark sockets
    // or wings on top, which is why those steps follow Human.
    const bool person = body == Body::Human || body == Body::Bulky || body == Body::SmallFairy ||
                        body == Body::Demon || body == Body::Undead;
    if (person) {
        Human(b, face);
        if (body == Body::Demon) {
            b.Poly({{24, 26}, {14, 4}, {30, 20}}, face.look.colours[EXTRA]);
            b.Poly({{56, 26}, {66, 4}, {50, 20}}, face.look.colours[EXTRA]);
        }
        if (body == Body::Undead) {
            // Dark sockets cover the eyes, with small dots in the DARK colour at their centres.
            b.Oval(31, 42, 5, 5, Rgb{30, 20, 30}), b.Oval(49, 42, 5, 5, Rgb{30, 20, 30});
            b.Oval(31, 42, 1.5, 1.5, face.look.colours[DARK]), b.Oval(49, 42, 1.5, 1.5, face.look.colours[DARK]);
        }
        if (body == Body::SmallFairy) {
            b.Poly({{8, 70}, {2, 40}, {20, 60}}, Rgb{200, 236, 250});
            b.Poly({{72, 70}, {78, 40}, {60, 60}}, Rgb{200, 236, 250});
        }
    } else {
        Creature(b, face.look);
    }
    // A weapon picture shows what the character holds, in the corner.
    if (face.look.weaponType >= 0) {
        // Weapon types index this table. The clamp shows any type above 19 as the whip, and a
        // negative type draws no corner at all.
        static const Symbol kSymbols[20] = {Symbol::Fist, Symbol::Claw, Symbol::Dagger, Symbol::Sword, Symbol::GreatSword,
                                            Symbol::Hammer, Symbol::Axe, Symbol::Spear, Symbol::Halberd, Symbol::Rod,
                                            Symbol::Staff, Symbol::Mace, Symbol::Flail, Symbol::Boomerang, Symbol::Needle,
                                            Symbol::Blowpipe, Symbol::Sling, Symbol::Bow, Symbol::Crossbow, Symbol::Whip};
        // The corner box is 30% of the width, 24 pixels on an 80-wide face. It is filled dark out
        // to the edges, with the symbol 2 pixels in.
        const int size = p.w * 3 / 10;
        p.Fill(p.w - size - 4, p.h - size - 4, p.w, p.h, Rgb{24, 24, 40});
        art::DrawSymbol(p, kSymbols[std::min(face.look.weaponType, 19)], p.w - size - 2, p.h - size - 2, size);
    }
    // The frame is drawn last so nothing covers it.
    p.Frame(0, 0, p.w, p.h, Rgb{20, 20, 30});
}

// Monsters share one background; others take one of six by h % 6. Callers pass a hash of the
// appearance with 3, so an appearance always gets the same background.
Rgb BackgroundOf(const Look& look, uint32_t h) {
    static const Rgb kBacks[6] = {{60, 70, 120}, {70, 100, 80}, {110, 70, 80}, {90, 80, 120}, {60, 100, 120}, {110, 100, 70}};
    return look.monster ? Rgb{70, 50, 60} : kBacks[h % 6];
}

// Builds a facility keeper. A look from 1000 + index supplies the colours and hair style that the
// switch leaves alone. The shape is reset and the skin fixed, then the switch dresses each index;
// index 9 and above fall to the crowned one.
FaceSpec KeeperSpec(int index, const ArtContext& context) {
    // Keepers have no appearance of their own: a look from a number of
    // their own, dressed for the trade.
    FaceSpec face;
    face.look = LookOfAppearance(1000 + index, 0, context.templates);
    // The reset drops whatever shape the number produced; female, elder and ears are then set per
    // trade.
    face.look.shape = Shape{};
    face.look.colours[SKIN] = Rgb{236, 196, 156};
    face.background = Rgb{90, 70, 60};
    auto& c = face.look.colours;
    switch (index) {
    case 0: face.apron = true, c[CLOTH] = Rgb{150, 90, 50}, face.look.shape.female = true; break;  // inn
    case 1: face.hat = Headwear::Cap, c[CLOTH] = Rgb{80, 90, 110}; break;                          // storage
    case 2: face.glasses = true, face.look.shape.elder = true, c[HAIR] = Rgb{200, 200, 206}, c[CLOTH] = Rgb{60, 70, 120}; break;
    case 3: face.hat = Headwear::Veil, face.look.shape.female = true, c[CLOTH] = Rgb{110, 40, 110}, face.background = Rgb{50, 30, 70}; break;
    case 4: face.apron = true, c[CLOTH] = Rgb{60, 110, 70}; break;                                  // store
    case 5: face.beard = true, c[HAIR] = Rgb{60, 40, 30}, c[CLOTH] = Rgb{140, 110, 40}; break;      // rare goods
    case 6: face.beard = true, face.apron = true, c[HAIR] = Rgb{150, 60, 30}, c[CLOTH] = Rgb{120, 70, 40}; break;
    case 7: face.hat = Headwear::WizardHat, face.look.shape.elder = true, c[CLOTH] = Rgb{70, 40, 130}, face.background = Rgb{40, 30, 70}; break;
    case 8: face.hat = Headwear::Hood, c[CLOTH] = Rgb{230, 230, 220}, c[TRIM] = Rgb{200, 170, 80}, face.background = Rgb{110, 110, 130}; break;
    default: face.hat = Headwear::Crown, face.look.shape.female = true, face.look.shape.ears = true, c[CLOTH] = Rgb{60, 150, 80}, face.background = Rgb{60, 110, 80}; break;
    }
    // Recomputed after the switch so the darker skin tone follows the fixed skin.
    face.look.colours[SKIN_D] = Shade(face.look.colours[SKIN], 80);
    return face;
}

}  // namespace

// A face for one appearance with list slot 0; blink draws closed eyes.
void DrawAppearanceFace(Painter& p, int appearance, const ArtContext& context, bool blink) {
    FaceSpec face;
    face.look = LookOfAppearance(appearance, 0, context.templates);
    // Hashing the appearance with 3 gives it the same background here as in the menu and portrait
    // cells.
    face.background = BackgroundOf(face.look, Hash(static_cast<uint32_t>(appearance), 3));
    face.blink = blink;
    Face(p, face);
}

// Draws a face cell. Returns 1 when the cell is a face and was drawn, and 0 otherwise.
int DrawFaceArt(Painter& p, int cell, const ArtContext& context) {
    if (In(cell, 3646, 4707)) {
        // The menu face cell names its owner's appearance and list slot, which together pick the
        // look.
        const PictureOwner owner = OwnerOfMenuFace(cell);
        FaceSpec face;
        face.look = LookOfAppearance(owner.appearance, owner.listSlot, context.templates);
        face.background = BackgroundOf(face.look, Hash(static_cast<uint32_t>(owner.appearance), 3));
        Face(p, face);
        return 1;
    }
    if (In(cell, 46048, 46186)) {
        // The first portrait and 46160, the player's on the save-slot screen,
        // are those of the heroes' appearances.
        int appearance = -1;
        // Scans appearances in order and stops at the first whose portrait is this cell. When none
        // matches, -1 is passed on as the appearance.
        for (int a = 0; a < kAppearanceCount && appearance < 0; ++a) {
            int32_t portrait = 0;
            if (GetAppearancePortrait(a, &portrait) && portrait == cell) appearance = a;
        }
        FaceSpec face;
        // List slot 0 is used here, as in DrawAppearanceFace.
        face.look = LookOfAppearance(appearance, 0, context.templates);
        face.background = BackgroundOf(face.look, Hash(static_cast<uint32_t>(appearance), 3));
        Face(p, face);
        return 1;
    }
    // Keeper cells: 3120..3128 map to indices 0..8, 3129 reuses index 4 (the store look), 3130
    // reuses index 6, and 3131 takes index 9, the crowned one.
    if (In(cell, 3120, 3131)) {
        // 3129 and 3130 are spare: two more townsfolk.
        Face(p, KeeperSpec(cell == 3131 ? 9 : cell == 3129 ? 4 : cell == 3130 ? 6 : cell - 3120, context));
        return 1;
    }
    // Any other cell is not a face, and nothing is drawn.
    return 0;
}
