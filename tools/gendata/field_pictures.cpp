/*
 * Maps an image cell number to the look of a field placeholder: FieldLookOf finds the cell range
 * the number falls in, reduces it to a code within that range's palette or set, and lets a per-set
 * helper give the base colour and shape. Overland palettes then darken by time-of-day phase and
 * swap red and green for the last four, caves darken, and town cells take a grid offset and a
 * night shade. Unmatched cells return 0.
 */
#include "gendata/field_pictures.h"

namespace {

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Truncating int arithmetic: 222 at 64 percent gives 142. All callers here pass at most 100, so
// channels stay within a byte.
Rgb Shade(Rgb c, int percent) {
    auto f = [&](uint8_t v) { return static_cast<uint8_t>(v * percent / 100); };
    return Rgb{f(c.r), f(c.g), f(c.b)};
}

// The overland palette index 0-134 by day, before the phase's shading.
FieldLook OverlandCode(int code) {
    const Rgb plain{120, 190, 90}, forest{40, 120, 50}, desert{222, 200, 120}, foothill{150, 150, 80},
        mountain{135, 110, 90}, sea{50, 100, 205}, town{200, 80, 60}, patch{90, 150, 60};
    if (code == 0) return {plain, FieldShape::Tile};
    if (In(code, 1, 16)) return {forest, FieldShape::Tile};
    if (In(code, 17, 32)) return {desert, FieldShape::Tile};
    if (In(code, 33, 48)) return {foothill, FieldShape::Tile};
    if (In(code, 49, 64)) return {mountain, FieldShape::Tile};
    // Blue varies by code modulo 4 so neighbouring water differs: code 65 gives 170 + 1 * 10 =
    // 180.
    if (In(code, 65, 111)) return {Rgb{50, 100, static_cast<uint8_t>(170 + code % 4 * 10)}, FieldShape::Tile};
    if (In(code, 112, 119)) return {Rgb{40, 90, static_cast<uint8_t>(180 + (code - 112) * 8)}, FieldShape::Tile};
    if (In(code, 120, 123) || code == 129) return {town, FieldShape::Tile};
    if (code == 124) return {patch, FieldShape::Veil};  // a canopy over the party
    if (code == 125 || code == 127) return {Rgb{160, 110, 60}, FieldShape::Band};  // bridge, ford
    if (code == 126 || code == 128) return {Rgb{220, 120, 200}, FieldShape::Tile};
    if (In(code, 130, 134)) {  // site fronts: dungeon, gate parts
        static const Rgb kSites[5] = {{60, 40, 30}, {230, 230, 230}, {90, 60, 140}, {230, 230, 230}, {160, 40, 40}};
        return {kSites[code - 130], FieldShape::Inset};
    }
    return {sea, FieldShape::Tile};
}

// The extension palette index 0-153 (codes 1000-1153).
FieldLook OverlandExtension(int code) {
    if (In(code, 5, 24)) return {Rgb{40, 120, 50}, FieldShape::Tile};
    if (In(code, 128, 133) || In(code, 150, 153)) return {Rgb{240, 200, 60}, FieldShape::Inset};  // links
    if (In(code, 134, 149)) return {Rgb{90, 150, 60}, FieldShape::Veil};
    return {Rgb{120, 190, 90}, FieldShape::Tile};
}

// Codes arrive as 0-80; codes 73 to 80 match no branch and fall to the water tile.
FieldLook DungeonCode(int code) {
    const Rgb rock{70, 64, 58}, floor{188, 176, 150};
    if (code == 0) return {Rgb{22, 22, 30}, FieldShape::Tile};  // never seen
    if (code == 1) return {rock, FieldShape::Tile};
    // Floor codes cycle through 100, 96 and 92 percent by code modulo 3: code 5 gives 92, so red
    // 188 becomes 172.
    if (In(code, 2, 48)) return {Shade(floor, 100 - code % 3 * 4), FieldShape::Tile};
    if (In(code, 49, 50)) return {Rgb{140, 80, 30}, FieldShape::Inset};  // locked door
    if (code == 51) return {Rgb{110, 200, 240}, FieldShape::Inset};      // up
    if (code == 52) return {Rgb{50, 80, 200}, FieldShape::Inset};        // down
    if (code == 53) return {Rgb{120, 120, 230}, FieldShape::Inset};
    if (In(code, 54, 57)) return {Rgb{225, 185, 40}, FieldShape::Inset};  // chests
    if (code == 58) return {Rgb{40, 30, 30}, FieldShape::Inset};         // pit
    if (code == 59) return {Rgb{210, 60, 60}, FieldShape::Inset};        // trap
    if (code == 60) return {Rgb{180, 90, 220}, FieldShape::Inset};       // link, warp
    if (In(code, 61, 72)) return {Rgb{150, 105, 55}, FieldShape::Inset}; // gates
    return {Rgb{50, 100, 200}, FieldShape::Tile};                        // water
}

// Town cells start 8 pixels right of a left-hand piece (at x 0) and on
// the edge of a right-hand one (at x 1016): the narrow layout's pieces, the
// first half of each wide group and the three-piece groups are left-hand.
int GroundGridX(int cell) {
    if (In(cell, 2586, 2657)) return 8;
    // Pairs alternate: offsets 0-1 and 4-5 are left-hand (8), offsets 2-3 and 6-7 are right-hand
    // (0).
    if (In(cell, 2720, 2727)) return (cell - 2720) % 4 < 2 ? 8 : 0;
    static const int kGroups[13] = {6, 6, 6, 6, 4, 4, 6, 3, 3, 3, 6, 6, 6};
    // The 13 group sizes sum to 65, so the list is walked over 48306-48370, or again over
    // 48371-48435 from its own first cell.
    int first = cell >= 48371 ? 48371 : 48306;
    for (int count : kGroups) {
        // Cell 48330 passes four groups of 6 and starts a group of 4, in its first half, so it
        // gets 8; cell 48332 is in the second half and gets 0.
        if (cell < first + count) return count == 3 || cell - first < count / 2 ? 8 : 0;
        first += count;
    }
    return 0;
}

bool TownNight(int cell) {
    // Threes alternate: 2586-2588 day, 2589-2591 night, and so on.
    if (In(cell, 2586, 2657)) return (cell - 2586) / 3 % 2 == 1;
    if (In(cell, 2658, 2711)) return (cell - 2658) % 6 >= 3;
    // Parity is counted from 2712 in both ranges: 2728 is 16 on, so day, and 2729 night.
    if (In(cell, 2712, 2719) || In(cell, 2728, 2897)) return (cell - 2712) % 2 == 1;
    if (In(cell, 2720, 2727)) return cell >= 2724;
    if (In(cell, 48202, 48301)) return cell >= 48252;
    // Reached by the 48306-48435 ground run, whose second 65 cells are night.
    return cell >= 48371;
}

}  // namespace

// Order matters: 2720-2727 is taken as ground before the house branch, whose range 2658-2897
// contains it.
int FieldLookOf(int cell, FieldLook* out) {
    FieldLook look{};
    if (In(cell, 42, 52)) {  // the mini-map: sea, mountain, plain, forest, patch, foothill, desert, sites, party
        static const Rgb kDots[11] = {{50, 100, 205}, {135, 110, 90}, {120, 190, 90}, {40, 120, 50},
                                      {90, 150, 60},  {150, 150, 80}, {222, 200, 120}, {230, 60, 50},
                                      {170, 80, 230}, {255, 255, 255}, {255, 230, 60}};
        look = {kDots[cell - 42], FieldShape::Dot};
    } else if (In(cell, 53, 1132)) {  // 8 palettes of 135: 4 day phases, then the special world's
        // Eight palettes of 135 fill 53-1132: cell 340 is palette 2, code 17 (desert), at 64
        // percent, so 142, 128, 76.
        const int palette = (cell - 53) / 135;
        look = OverlandCode((cell - 53) % 135);
        // Within each four palettes the shade drops 18 points per phase: 100, 82, 64, 46 percent.
        look.fill = Shade(look.fill, 100 - palette % 4 * 18);
        if (palette >= 4) look.fill = Rgb{look.fill.g, look.fill.r, look.fill.b};  // another land's hues
    } else if (In(cell, 46233, 47464)) {
        const int palette = (cell - 46233) / 154;
        look = OverlandExtension((cell - 46233) % 154);
        look.fill = Shade(look.fill, 100 - palette % 4 * 18);
        if (palette >= 4) look.fill = Rgb{look.fill.g, look.fill.r, look.fill.b};
    } else if (In(cell, 1133, 1456)) {
        // Four sets of 81 codes fill 1133-1456.
        const int kind = (cell - 1133) / 81;
        look = DungeonCode((cell - 1133) % 81);
        if (kind >= 2) look.fill = Shade(look.fill, 85);  // caves are darker
    } else if (In(cell, 47465, 47568)) {  // variant objects of the four kinds
        look = {Rgb{176, 160, 130}, FieldShape::Tile};
    } else if (In(cell, 47569, 47730) || In(cell, 47893, 47944)) {  // unlit tops
        // The second range has no codes and is all veil; in the first, only code 1 stays a solid
        // rock tile.
        const int code = In(cell, 47569, 47730) ? (cell - 47569) % 81 : -1;
        look = code == 1 ? FieldLook{Rgb{70, 64, 58}, FieldShape::Tile} : FieldLook{Rgb{30, 30, 40}, FieldShape::Veil};
    } else if (In(cell, 47731, 47892) || In(cell, 47945, 47996)) {  // lit tops: the wall's edge
        const int code = In(cell, 47731, 47892) ? (cell - 47731) % 81 : -1;
        look = code == 1 ? FieldLook{Rgb{70, 64, 58}, FieldShape::Tile} : FieldLook{Rgb{96, 88, 78}, FieldShape::Band};
    } else if (In(cell, 2586, 2657) || In(cell, 2720, 2727) || In(cell, 48306, 48435)) {
        // The last 25 cells of each 65-cell ground run are the ruined ground.
        const bool ruined = In(cell, 48346, 48370) || In(cell, 48411, 48435);
        look = {ruined ? Rgb{150, 140, 120} : Rgb{196, 184, 140}, FieldShape::Ground, GroundGridX(cell)};
        if (TownNight(cell)) look.fill = Shade(look.fill, 55);
    } else if (In(cell, 2658, 2897) || In(cell, 48202, 48301)) {
        look = {Rgb{190, 120, 80}, FieldShape::House};
        // Night and ruin shades stack: 190, 120, 80 becomes 114, 72, 48 at night and 85, 54, 36 if
        // also ruined.
        if (TownNight(cell)) look.fill = Shade(look.fill, 60);
        if (In(cell, 48207, 48251) || In(cell, 48257, 48301)) look.fill = Shade(look.fill, 75);  // ruins
    } else {
        return 0;
    }
    *out = look;
    return 1;
}
