// The battle field: backgrounds (the horizon and the borders around the
// grid and the ground under it) for the overland by day and night and in
// the other world, the four dungeon styles and the town sets; obstacles by
// terrain; and the cell overlays of the grid.
#include <algorithm>
#include <cmath>

#include "gendata/cell_art.h"

namespace {

using namespace art;

// Both bounds are inclusive, so In(2096, 1457, 2096) is true.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Chooses the ground colour and the kind of marks GroundPiece scatters; Dungeon and Town also send
// every border function into its own branch before the edge is looked at.
enum class Ground { Grass, Forest, Desert, Hills, Dungeon, Town };
// How a piece meets the grid. Land, Coast and Sea come from the overland set, Wall and Open only
// from the dungeon set, and the town sets pass Land in every call.
enum class Edge { Land, Coast, Sea, Wall, Open };

// A colour filter that every piece function applies to its colours. The other world runs first and
// rotates the channels, so kGrass {104,168,76} becomes {168,90,104}; night then mixes the result
// with a dark blue and shades it. The operator does not read style; the piece functions do.
struct Look {
    bool night = false, otherWorld = false;
    int style = 0;  // dungeon style 0-3, town set 0-6
    Rgb operator()(Rgb c) const {
        if (otherWorld) c = Rgb{c.g, static_cast<uint8_t>((c.r + c.b) / 2), c.r};
        if (night) c = Shade(Mix(c, Rgb{30, 40, 110}, 35), 55);
        return c;
    }
};

// kSand serves both as the desert ground and as the beach strips of the coast pieces.
const Rgb kSky{120, 170, 230}, kGrass{104, 168, 76}, kSea{56, 104, 200}, kSand{226, 206, 146};

// style matters only for Dungeon and Town. style & 3 keeps the floor index within the four
// entries, so style 5 would use floor 1. Town sets 4 and 5 get a greener ground than the other
// sets, and Grass or any unlisted value falls to kGrass.
Rgb GroundColour(Ground g, int style) {
    switch (g) {
    case Ground::Forest: return {80, 136, 64};
    case Ground::Desert: return kSand;
    case Ground::Hills: return {160, 150, 96};
    case Ground::Dungeon: {
        static const Rgb kFloors[4] = {{140, 138, 132}, {196, 178, 140}, {124, 100, 76}, {92, 106, 112}};
        return kFloors[style & 3];
    }
    case Ground::Town: return style == 4 || style == 5 ? Rgb{150, 180, 120} : Rgb{184, 170, 140};
    default: return kGrass;
    }
}

// The ground under the grid: one colour with a few marks, darker far off.
void GroundPiece(Painter& p, Ground g, const Look& look, uint32_t seed) {
    // The gradient runs from the colour shaded to 82 at the top to the full colour at the bottom,
    // so the far side of the field is darker.
    const Rgb base = GroundColour(g, look.style);
    p.Gradient(0, 0, p.w, p.h, look(Shade(base, 82)), look(base), 6);
    for (int i = 0; i < 90; ++i) {
        // One hash fixes each mark: x from the hash modulo the width and y from the bits above 12
        // modulo the height. The same seed therefore always gives the same layout, and marks such
        // as the 8-pixel desert streaks may run past the right edge.
        const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
        const int x = static_cast<int>(h % static_cast<uint32_t>(p.w)), y = static_cast<int>((h >> 12) % static_cast<uint32_t>(p.h));
        switch (g) {
        case Ground::Grass:
        case Ground::Forest:
            p.Dot(x, y, look(Shade(base, 75))), p.Dot(x + 2, y, look(Shade(base, 75))), p.Dot(x + 1, y - 1, look(Shade(base, 120)));
            break;
        case Ground::Desert: p.HLine(x, x + 8, y, look(Shade(base, 88))); break;
        case Ground::Hills: p.Ellipse(x, y, 3, 2, look(Shade(base, 75))); break;
        case Ground::Dungeon:
        case Ground::Town:
            // The paved grounds use only the first 40 of the 90 hashes, so they get fewer marks.
            if (i < 40) p.HLine(x, x + 5, y, look(Shade(base, 85)));
            break;
        }
    }
    // Paving joints run across the whole piece every 48 rows, starting at row 24.
    if (g == Ground::Dungeon || g == Ground::Town)
        for (int y = 24; y < p.h; y += 48) p.HLine(0, p.w, y, look(Shade(base, 88)));
}

// The horizon strips (corners and the north border): sky over land, a
// beach over the sea, or open water; dungeon walls; house fronts.
void Horizon(Painter& p, Edge e, Ground g, const Look& look, uint32_t seed) {
    // An Open face is a plain darker wall (shade 40); a Wall face is lighter brick (shade 70).
    // Both end with a 6-row dark base where the wall meets the floor.
    if (g == Ground::Dungeon) {
        const Rgb wall = GroundColour(Ground::Dungeon, look.style);
        p.Fill(0, 0, p.w, p.h, look(Shade(wall, e == Edge::Open ? 40 : 70)));
        if (e != Edge::Open) {
            for (int y = 8; y < p.h; y += 16) p.HLine(0, p.w, y, look(Shade(wall, 50)));
            // Joints fall every 48 pixels and shift by 24 on alternate 16-row courses: the course
            // at y=8 starts at x=0 and the course at y=24 at x=24, so the bricks are staggered.
            for (int y = 8; y < p.h; y += 16)
                for (int x = (y / 16 % 2) * 24; x < p.w; x += 48) p.VLine(x, y, y + 16, look(Shade(wall, 50)));
        }
        p.Fill(0, p.h - 6, p.w, p.h, look(Shade(wall, 45)));
        return;
    }
    // One house per 96 pixels, its roof line hashed into rows 20 to 43. Set 0 gets blue roofs and
    // a gate drawn over the middle houses; the other sets get red roofs.
    if (g == Ground::Town) {
        p.Fill(0, 0, p.w, p.h, look(kSky));
        for (int x = 0; x < p.w; x += 96) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(x));
            const int top = 20 + static_cast<int>(h % 24);
            const Rgb roof = look.style == 0 ? Rgb{70, 90, 170} : Rgb{186, 64, 48};
            p.Fill(x + 6, top + 18, x + 90, p.h, look(Rgb{220, 208, 180}));
            p.Triangle({x, top + 20}, {x + 96, top + 20}, {x + 48, top - 6}, look(roof));
            p.Fill(x + 20, top + 34, x + 32, top + 50, look(Rgb{90, 120, 170}));
            p.Fill(x + 62, top + 34, x + 74, top + 50, look(Rgb{90, 120, 170}));
        }
        if (look.style == 0) {  // the castle gate
            p.Fill(p.w / 2 - 80, 0, p.w / 2 + 80, p.h, look(Rgb{190, 186, 176}));
            p.RoundRect(p.w / 2 - 30, 30, p.w / 2 + 30, p.h, 24, look(Rgb{80, 56, 36}));
        }
        return;
    }
    // The sky takes the top two thirds. The stars skip look, so they stay bright at night; there
    // are 12 of them in the top 50 rows.
    p.Fill(0, 0, p.w, p.h * 2 / 3, look(kSky));
    if (look.night) {
        for (int i = 0; i < 12; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 9);
            p.Dot(static_cast<int>(h % static_cast<uint32_t>(p.w)), static_cast<int>((h >> 10) % 50), Rgb{240, 240, 220});
        }
    }
    // The hill polygon is closed through both bottom corners. Its crest is 40 + 10·sin(x·0.02 +
    // seed % 7), so the seed shifts the phase from piece to piece. Trees go over the hill, and an
    // 8-row grass strip along the bottom meets the ground piece below.
    if (e == Edge::Land) {
        std::vector<Point> hills{{0, p.h}};
        for (int x = 0; x <= p.w; x += 16) hills.push_back({x, 40 + static_cast<int>(10 * std::sin(x * 0.02 + seed % 7))});
        hills.push_back({p.w, p.h});
        p.Polygon(hills, look(Rgb{90, 140, 90}));
        for (int x = 8; x < p.w; x += 22) {
            const int y = 70 + static_cast<int>(Hash(seed, static_cast<uint32_t>(x)) % 10);
            p.Disc(x, y, 10, look(Rgb{50, 110, 56}));
            p.Disc(x - 2, y - 2, 7, look(Rgb{76, 140, 70}));
        }
        p.Fill(0, p.h - 8, p.w, p.h, look(GroundColour(g, 0)));
    } else {
        // The water starts 20 rows above the end of the sky and covers that edge. The 16 wave
        // streaks lie in a 36-row band. A Coast piece adds sand and a surf line along the bottom,
        // next to the grid.
        p.Fill(0, p.h * 2 / 3 - 20, p.w, p.h, look(kSea));
        for (int i = 0; i < 16; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 4);
            p.HLine(static_cast<int>(h % static_cast<uint32_t>(p.w)), static_cast<int>(h % static_cast<uint32_t>(p.w)) + 10, p.h * 2 / 3 - 12 + static_cast<int>((h >> 12) % 36), look(Rgb{140, 180, 240}));
        }
        if (e == Edge::Coast) {
            p.Fill(0, p.h - 16, p.w, p.h, look(kSand));
            p.HLine(0, p.w, p.h - 17, look(Rgb{236, 246, 255}));
        }
    }
}

// The west and east borders: a strip along the outer side, open inward.
void SideBorder(Painter& p, Edge e, Ground g, const Look& look, bool east, uint32_t seed) {
    // The strip is 56 pixels deep: [0,56) for west and [w-56,w) for east.
    const int depth = 56;
    const int x0 = east ? p.w - depth : 0, x1 = east ? p.w : depth;
    if (g == Ground::Dungeon) {
        const Rgb wall = GroundColour(Ground::Dungeon, look.style);
        if (e == Edge::Open) {  // only the edge of the floor
            p.Fill(east ? p.w - 4 : 0, 0, east ? p.w : 4, p.h, look(Shade(wall, 50)));
            return;
        }
        // A Wall side is a wall face over the whole strip with a 6-pixel darker band on its inner
        // edge (x1-6 for west, x0 for east), plus a lighter block every 80 rows.
        p.Fill(x0, 0, x1, p.h, look(Shade(wall, 65)));
        p.Fill(east ? x0 : x1 - 6, 0, east ? x0 + 6 : x1, p.h, look(Shade(wall, 45)));
        for (int y = 20; y < p.h; y += 80) p.Fill(x0 + 8, y, x1 - 8, y + 10, look(Shade(wall, 85)));
        return;
    }
    // Town sides ignore e: a house wall with a window every 90 rows.
    if (g == Ground::Town) {
        p.Fill(x0, 0, x1, p.h, look(Rgb{210, 196, 166}));
        for (int y = 30; y < p.h; y += 90) p.Fill(x0 + 14, y, x1 - 14, y + 24, look(Rgb{90, 120, 170}));
        return;
    }
    if (e == Edge::Land) {
        // There is one tree per 24 rows, trunk first and then two discs. Its centre sits 24 pixels
        // from the outer edge, pushed inward by a hashed 0 to 15.
        for (int y = 0; y < p.h; y += 24) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(y));
            const int cx = east ? p.w - 24 - static_cast<int>(h % 16) : 24 + static_cast<int>(h % 16);
            p.Fill(cx - 2, y + 12, cx + 2, y + 26, look(Rgb{98, 64, 36}));
            p.Disc(cx, y + 8, 16, look(Rgb{40, 100, 50}));
            p.Disc(cx - 3, y + 5, 11, look(Rgb{70, 140, 70}));
        }
    } else {
        // For a Coast piece, 14 pixels of sand go on the inner side of the sea strip; the ripples
        // stay within the first 48 pixels from x0.
        p.Fill(x0, 0, x1, p.h, look(kSea));
        if (e == Edge::Coast) p.Fill(east ? x0 : x1 - 14, 0, east ? x0 + 14 : x1, p.h, look(kSand));
        for (int i = 0; i < 12; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 8);
            p.HLine(x0 + static_cast<int>(h % 40), x0 + static_cast<int>(h % 40) + 8, static_cast<int>((h >> 10) % static_cast<uint32_t>(p.h)), look(Rgb{140, 180, 240}));
        }
    }
}

// The border below the grid. A dungeon piece gets a dark 16-row base, and a Wall piece also fills
// everything from row 10 down; an Open piece leaves the rows above the base untouched.
void SouthBorder(Painter& p, Edge e, Ground g, const Look& look, uint32_t seed) {
    if (g == Ground::Dungeon) {
        const Rgb wall = GroundColour(Ground::Dungeon, look.style);
        p.Fill(0, p.h - 16, p.w, p.h, look(Shade(wall, 55)));
        if (e == Edge::Wall) p.Fill(0, 10, p.w, p.h, look(Shade(wall, 65)));
        return;
    }
    if (g == Ground::Town) {
        p.Fill(0, 0, p.w, p.h, look(Rgb{160, 146, 118}));
        for (int x = 0; x < p.w; x += 32) p.VLine(x, 0, p.h, look(Rgb{130, 118, 96}));
        return;
    }
    if (e == Edge::Land) {
        // Grass tufts are 12 pixels wide, with their tips hashed into rows 20 to 33.
        for (int x = 0; x < p.w; x += 12) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(x));
            const int top = 20 + static_cast<int>(h % 14);
            p.Triangle({x, p.h}, {x + 12, p.h}, {x + 6, top}, look(Rgb{60, 120, 56}));
        }
    } else {
        p.Fill(0, 0, p.w, p.h, look(kSea));
        // The sand lies along the top, the side that faces the grid.
        if (e == Edge::Coast) p.Fill(0, 0, p.w, 12, look(kSand));
    }
}

// The overland set's pieces: corners (8), north (3), west (4), east (4),
// south (3), ground (4).
void OverlandSet(Painter& p, int k, const Look& look) {
    static const Edge kThree[3] = {Edge::Land, Edge::Coast, Edge::Sea};
    // Coast appears twice, so the four west or east pieces map onto three kinds of edge.
    static const Edge kFour[4] = {Edge::Land, Edge::Coast, Edge::Coast, Edge::Sea};
    static const Ground kGrounds[4] = {Ground::Grass, Ground::Forest, Ground::Desert, Ground::Hills};
    // The offsets give day, night and other-world pieces with the same k different seeds, and so
    // different layouts.
    const uint32_t seed = static_cast<uint32_t>(k) + (look.night ? 100 : 0) + (look.otherWorld ? 200 : 0);
    // The 16 corners repeat eight kinds of edge, and (k % 8) * 3 / 8 sends them 0-2 to Land, 3-5
    // to Coast and 6-7 to Sea. k and k+8 share an edge but not a seed.
    if (k < 16) return Horizon(p, kThree[(k % 8) * 3 / 8], Ground::Grass, look, seed);
    if (k < 19) return Horizon(p, kThree[k - 16], Ground::Grass, look, seed);
    if (k < 23) return SideBorder(p, kFour[k - 19], Ground::Grass, look, false, seed);
    if (k < 27) return SideBorder(p, kFour[k - 23], Ground::Grass, look, true, seed);
    if (k < 30) return SouthBorder(p, kThree[k - 27], Ground::Grass, look, seed);
    // k runs from 30 to 33 here; a larger k would index past kGrounds, which the caller's % 34
    // prevents.
    GroundPiece(p, kGrounds[k - 30], look, seed);
}

// A dungeon style's pieces; the counts differ between styles 0-1 and 2-3.
void DungeonSet(Painter& p, int k, int style) {
    const Look look{false, false, style};
    // Both layouts total 23 pieces (2·7+2+2·2+2+1 and 2·6+2+2·3+2+1), which matches the step of 23
    // between style starts in DrawBattleArt.
    const int corners = style < 2 ? 7 : 6;
    const int sides = style < 2 ? 2 : 3;
    // This equals the cell number, because each style's first cell is 2206 + 23·style; it is taken
    // before k is reduced.
    const uint32_t seed = static_cast<uint32_t>(2206 + 23 * style + k);
    // In each half of the corners the first piece is open; for style 0 that is k=0 and k=7.
    if (k < 2 * corners) return Horizon(p, k % corners == 0 ? Edge::Open : Edge::Wall, Ground::Dungeon, look, seed);
    k -= 2 * corners;
    if (k < 2) return Horizon(p, k == 0 ? Edge::Open : Edge::Wall, Ground::Dungeon, look, seed);
    k -= 2;
    // The first `sides` pieces are west and the next `sides` are east, the first of each group
    // open; for style 2, k=0 and k=3 are open.
    if (k < 2 * sides) return SideBorder(p, k % sides == 0 ? Edge::Open : Edge::Wall, Ground::Dungeon, look, k >= sides, seed);
    k -= 2 * sides;
    if (k < 2) return SouthBorder(p, k == 0 ? Edge::Open : Edge::Wall, Ground::Dungeon, look, seed);
    // The one piece left, k=22 of the original index, is the floor.
    GroundPiece(p, Ground::Dungeon, look, seed);
}

// The seed ignores night, so day and night pieces share a layout and differ only through look.
// Pieces 0-2 are the horizon, 3-4 the sides (4 east), 5 the south border and 6 ground alone.
void TownSet(Painter& p, int set, bool night, int piece) {
    const Look look{night, false, set};
    const uint32_t seed = static_cast<uint32_t>(2366 + 7 * set + piece);
    if (set == 6) {  // the ruined town
        const Look ruin{night, false, 1};
        // The ground fills the piece first, so the border drawn next lies over it; the ruin uses
        // town set 1's colours and ends with 12 dark rubble patches over any piece.
        GroundPiece(p, Ground::Town, ruin, seed);
        if (piece <= 2) Horizon(p, Edge::Land, Ground::Town, ruin, seed);
        else if (piece <= 4) SideBorder(p, Edge::Land, Ground::Town, ruin, piece == 4, seed);
        else if (piece == 5) SouthBorder(p, Edge::Land, Ground::Town, ruin, seed);
        else GroundPiece(p, Ground::Town, ruin, seed);
        for (int i = 0; i < 12; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 6);
            p.Ellipse(static_cast<int>(h % static_cast<uint32_t>(p.w)), static_cast<int>((h >> 12) % static_cast<uint32_t>(p.h)), 10, 5, ruin(Rgb{70, 60, 56}));
        }
        return;
    }
    // The town sets are opaque: every piece fills its rectangle.
    GroundPiece(p, Ground::Town, look, seed);
    if (piece <= 2) Horizon(p, Edge::Land, Ground::Town, look, seed);
    else if (piece <= 4) SideBorder(p, Edge::Land, Ground::Town, look, piece == 4, seed);
    else if (piece == 5) SouthBorder(p, Edge::Land, Ground::Town, look, seed);
}

// Obstacles stand on their cell: their foot at the bottom of the picture.
void Obstacle(Painter& p, int group, int index) {
    // Groups 0-15 are overland. An odd group is night, groups 8-15 are the other world, and (group
    // % 8) / 2 is the terrain: group 13 is a night, other-world desert. Groups 16-19 are dungeon,
    // where look changes nothing.
    const bool night = group < 16 && group % 2 == 1;
    const bool otherWorld = group >= 8 && group < 16;
    const Look look{night, otherWorld, 0};
    const int terrain = group < 16 ? (group % 8) / 2 : 4;  // 0 default, 1 forest, 2 desert, 3 foothills, 4 dungeon
    // This is negative for overland groups, but only the dungeon case reads it.
    const int style = group - 16;
    // Indexes 4 and 5 are drawn at twice the size through s.
    const bool big = index == 4 || index == 5;
    const int cx = p.w / 2, foot = p.h - 6;
    const int s = big ? 2 : 1;
    // The shadow goes down first, under the obstacle, and skips look.
    p.Ellipse(cx, foot, 14 * s, 4 * s, Rgb{30, 30, 34});
    // The hash decides cactus or sandstone in the desert and bush or rock on default ground.
    const uint32_t h = Hash(static_cast<uint32_t>(group), static_cast<uint32_t>(index));
    switch (terrain) {
    case 1: {  // trees
        p.Fill(cx - 3 * s, foot - 24 * s, cx + 3 * s, foot, look(Rgb{98, 64, 36}));
        p.Disc(cx, foot - 34 * s, 17 * s, look(Rgb{36, 96, 48}));
        p.Disc(cx - 4 * s, foot - 38 * s, 11 * s, look(Rgb{70, 140, 70}));
        break;
    }
    case 2:  // cacti and sandstone
        if (h % 2) {
            p.Fill(cx - 4 * s, foot - 40 * s, cx + 4 * s, foot, look(Rgb{60, 140, 70}));
            p.Fill(cx - 14 * s, foot - 28 * s, cx - 4 * s, foot - 22 * s, look(Rgb{60, 140, 70}));
            p.Fill(cx - 14 * s, foot - 36 * s, cx - 9 * s, foot - 22 * s, look(Rgb{60, 140, 70}));
        } else {
            p.Ellipse(cx, foot - 12 * s, 16 * s, 12 * s, look(Rgb{200, 160, 100}));
        }
        break;
    case 4: {  // dungeon: pillars, statues, crates, braziers
        const Rgb stone = GroundColour(Ground::Dungeon, style);
        // Only dungeon groups reach indexes 6-9, since they have 10 cells each. For frame f, 0 to
        // 3, the flame tip leans alternately left and right and rises by 2 pixels a frame: the
        // outer tip sits at foot-48-2f.
        if (index >= 6) {  // an animated brazier
            const int f = index - 6;
            p.Fill(cx - 10, foot - 20, cx + 10, foot, Rgb{80, 70, 60});
            p.Fill(cx - 14, foot - 24, cx + 14, foot - 18, Rgb{110, 100, 90});
            p.Triangle({cx - 10, foot - 24}, {cx + 10, foot - 24}, {cx + (f % 2 ? 3 : -3), foot - 48 - f * 2}, Rgb{250, 140, 40});
            p.Triangle({cx - 5, foot - 24}, {cx + 5, foot - 24}, {cx + (f % 2 ? -2 : 2), foot - 38 - f}, Rgb{255, 230, 120});
        } else if (index % 2 == 0 || big) {
            p.Fill(cx - 9 * s, foot - 56 * s, cx + 9 * s, foot, Shade(stone, 110));
            p.Fill(cx + 3 * s, foot - 56 * s, cx + 9 * s, foot, Shade(stone, 80));
            p.Fill(cx - 12 * s, foot - 60 * s, cx + 12 * s, foot - 54 * s, Shade(stone, 90));
        } else {
            p.Fill(cx - 14, foot - 26, cx + 14, foot, Rgb{150, 100, 50});
            p.Frame(cx - 14, foot - 26, cx + 14, foot, Rgb{90, 60, 30});
            p.Line(cx - 14, foot - 26, cx + 14, foot, Rgb{90, 60, 30});
        }
        break;
    }
    default: {  // rocks and bushes, boulders in the foothills
        // Default ground gets a bush on a third of the hashes; foothill rocks peak 8 units higher.
        if (terrain == 0 && h % 3 == 0) {
            p.Ellipse(cx, foot - 10 * s, 16 * s, 11 * s, look(Rgb{50, 120, 56}));
            p.Ellipse(cx - 4 * s, foot - 14 * s, 8 * s, 5 * s, look(Rgb{90, 160, 80}));
        } else {
            p.Polygon({{cx - 16 * s, foot}, {cx - 12 * s, foot - 18 * s}, {cx, foot - 26 * s - (terrain == 3 ? 8 : 0) * s}, {cx + 14 * s, foot - 16 * s}, {cx + 16 * s, foot}}, look(Rgb{120, 112, 104}));
            p.Polygon({{cx - 10 * s, foot - 16 * s}, {cx, foot - 24 * s}, {cx + 4 * s, foot - 14 * s}}, look(Rgb{170, 164, 156}));
        }
        break;
    }
    }
}

// A cell of the grid: a flattened quadrilateral that leans towards the
// middle of the field, in the overlay set's colour, open inside.
void GridCell(Painter& p, int set, int column) {
    // One outline colour per overlay set, indexed 0 to 4.
    static const Rgb kColours[5] = {{230, 236, 255}, {240, 70, 60}, {255, 220, 80}, {90, 230, 110}, {90, 220, 240}};
    const Rgb c = kColours[set];
    // Column 0 gives a lean of 14 and column 7 none. Column 0's top edge runs from x=11 to w-8 and
    // column 7's from 4 to w-1, while the bottom edge stays at 1 to w-2.
    const int lean = (7 - column) * 2;
    const std::vector<Point> quad = {{2 + lean / 2 + 2, 1}, {p.w - 3 + lean / 2 - lean + 2, 1}, {p.w - 2, p.h - 2}, {1, p.h - 2}};
    // The outline is 2 pixels thick, and (i + 1) % 4 closes it back to the first corner.
    for (size_t i = 0; i < quad.size(); ++i) p.Line(quad[i].x, quad[i].y, quad[(i + 1) % 4].x, quad[(i + 1) % 4].y, c, 2);
    // A sparse fill: every fourth pixel.
    const uint8_t dim = p.Ink(Shade(c, 80));
    // Dots go on every second row and every fourth column, and pairs of rows are offset by 2: row
    // 3 starts at x=6, row 5 at x=4. The Empty test keeps them off the outline, and the bounds are
    // interpolated by y/p.h with a 1-pixel margin.
    for (int y = 3; y < p.h - 3; y += 2)
        for (int x = 4 + (y / 2 % 2) * 2; x < p.w - 4; x += 4)
            if (p.Empty(x, y)) {
                // inside the quad: between the slanted left edge and the right edge
                const int left = quad[0].x + (quad[3].x - quad[0].x) * y / p.h, right = quad[1].x + (quad[2].x - quad[1].x) * y / p.h;
                if (x > left + 1 && x < right - 1) p.DotIndex(x, y, dim);
            }
}

}  // namespace

// Returns 1 when the cell falls in a handled range and has been drawn, 0 otherwise; the context is
// not read.
int DrawBattleArt(Painter& p, int cell, const ArtContext&) {
    if (In(cell, 1457, 2096)) {
        // Each set covers 128 cells, and k % 8 gives the column, so every 8 cells form a row of
        // columns.
        static const int kSets[5] = {0, 3, 2, 1, 4};  // sets in cell order
        const int k = cell - 1457;
        GridCell(p, kSets[k / 128], k % 8);
        return 1;
    }
    if (cell == 2097) {
        // The outer diamond is filled first and the inner one painted with index 0, which leaves a
        // band of 4 to 6 pixels.
        p.Polygon({{32, 1}, {62, 16}, {32, 30}, {2, 16}}, Rgb{90, 220, 240});
        p.Polygon({{32, 5}, {56, 16}, {32, 26}, {8, 16}}, uint8_t{0});
        return 1;
    }
    // 68 cells hold two copies of the 34-piece set, the second at night: cell 2180 gives k=8 at
    // night.
    if (In(cell, 2138, 2205)) return OverlandSet(p, (cell - 2138) % 34, Look{cell >= 2172, false, 0}), 1;
    if (In(cell, 2298, 2365)) return OverlandSet(p, (cell - 2298) % 34, Look{cell >= 2332, true, 0}), 1;
    // kStarts[4] bounds the last style, so the scan stops inside the array; cell 2260 gives style
    // 2, k=8.
    if (In(cell, 2206, 2297)) {
        static const int kStarts[5] = {2206, 2229, 2252, 2275, 2298};
        int style = 0;
        while (cell >= kStarts[style + 1]) ++style;
        DungeonSet(p, cell - kStarts[style], style);
        return 1;
    }
    if (In(cell, 2366, 2449)) {
        // 14 cells per set, 7 by day then 7 by night: cell 2400 gives k=34, so set 2, daytime
        // piece 6.
        const int k = cell - 2366;
        TownSet(p, k / 14, k % 14 >= 7, k % 7);
        return 1;
    }
    // Cells 48188-48194 are the ruin by day and 48195-48201 by night.
    if (In(cell, 48188, 48201)) return TownSet(p, 6, cell >= 48195, (cell - 48188) % 7), 1;
    // 16 groups of 6 cells.
    if (In(cell, 2450, 2545)) return Obstacle(p, (cell - 2450) / 6, (cell - 2450) % 6), 1;
    // 4 dungeon groups of 10 cells, which take their brazier frames at indexes 6-9.
    if (In(cell, 2546, 2585)) return Obstacle(p, 16 + (cell - 2546) / 10, (cell - 2546) % 10), 1;
    return 0;
}
