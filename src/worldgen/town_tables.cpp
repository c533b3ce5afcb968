/*
 * Builds the street grids of every layout and variant, the parsed building pictures and the
 * cell-index lists of each building slot, all once and on first use, and answers queries from
 * them. Grids are row-major, with cell (x, y) at index y * width + x. A cell holds 1 for street
 * and 0 for open ground; the castle stamp also writes 8, 9 and 4. BuiltTables keeps everything in
 * one static object, so every span handed out stays valid for the rest of the program. Layout
 * types other than 22 and 23 fall through to the first layout, type 13.
 */
#include "worldgen/town_tables.h"

#include <array>
#include <vector>

namespace {

// A rectangle of cells: corner (x, y), w columns wide and h rows high.
struct Rect {
    int x, y, w, h;
};

// The top-left cell of a building slot in its layout's grid.
struct Corner {
    int x, y;
};

// One variant: streets laid over the layout's own streets, then open ground
// laid over them.
struct VariantTable {
    std::vector<Rect> streets;
    // Laid after the streets, so a pond or square here wins over any street, shared or variant,
    // that covers the same cell.
    std::vector<Rect> ground;
};

struct LayoutTable {
    int type;
    // Only its width and height are read here; they size each grid and give the row stride of
    // every slot index.
    TownLayoutSize size;
    // In slot order: a slot's number is its position here, and in a castle variant the slot
    // kCastleSlot receives the castle.
    std::vector<Corner> slots;
    std::vector<Rect> streets;  // every variant's
    // Indexed by variant 0 to kTownVariantCount - 1; each adds to the shared streets rather than
    // replacing them.
    VariantTable variants[kTownVariantCount];
};

// The street plans. Every slot's bottom row (the street row of its picture)
// lies on a cross street, so every building can be reached; the streets
// between the rows of slots are four cells wide with the pictures' rows,
// which leaves room for the 3 x 3 squares of item spots and a dungeon's
// entrance. Variants differ in their outer roads, squares, ponds and exits;
// a road that joins nothing is dropped by the town builder.
const LayoutTable& LayoutAt(int index) {
    // Indices 0, 1 and 2 hold types 13, 22 and 23, which matches LayoutIndex.
    static const LayoutTable kLayouts[3] = {
        {13,
         {21, 32, 6, 10, 31},
         {{4, 4}, {11, 4}, {3, 13}, {12, 13}, {4, 22}, {11, 22}},
         {{2, 11, 17, 2}, {2, 20, 17, 2}, {2, 29, 17, 2}, {10, 3, 1, 29}, {9, 13, 3, 7}, {2, 11, 1, 20},
          {18, 11, 1, 20}},
         {
             {{{3, 3, 15, 1}, {2, 3, 1, 8}, {18, 3, 1, 8}, {7, 29, 7, 3}}, {}},
             {{{3, 3, 15, 1}, {0, 20, 21, 2}}, {}},
             {{{3, 3, 7, 1}, {2, 3, 1, 8}, {7, 29, 7, 3}}, {}},
             {{{3, 3, 15, 1}, {2, 3, 1, 8}, {18, 3, 1, 8}}, {}},
             {{{7, 29, 7, 3}, {0, 20, 21, 2}, {3, 3, 15, 1}}, {}},
             {{{3, 3, 7, 1}, {2, 3, 1, 8}, {19, 11, 2, 1}, {7, 29, 7, 3}}, {}},
             {{{11, 3, 8, 1}, {18, 3, 1, 8}, {0, 29, 3, 2}}, {}},
             {{{3, 3, 15, 1}, {5, 29, 11, 3}}, {{13, 29, 2, 2}}},
             {{{0, 0, 4, 2}, {3, 3, 15, 1}, {18, 20, 3, 2}}, {}},
             {{{3, 3, 15, 1}, {2, 3, 1, 8}, {18, 3, 1, 8}, {5, 29, 11, 3}}, {}},
             {{{3, 3, 15, 1}, {0, 11, 21, 2}}, {}},
             {{{11, 3, 8, 1}, {18, 3, 1, 8}, {7, 29, 7, 3}}, {}},
         }},
        {22,
         {42, 22, 8, 10, 21},
         {{4, 4}, {11, 4}, {4, 12}, {11, 12}, {25, 4}, {32, 4}, {25, 12}, {32, 12}},
         {{2, 11, 38, 1}, {2, 19, 38, 2}, {10, 3, 1, 19}, {31, 3, 1, 17}, {2, 3, 1, 17}, {39, 3, 1, 17},
          {3, 3, 14, 1}, {25, 3, 14, 1}, {17, 11, 8, 9}},
         {
             {{{17, 3, 8, 1}}, {}},
             {{{0, 11, 2, 1}}, {}},
             {{}, {{19, 13, 4, 4}}},
             {{{17, 3, 8, 1}, {0, 11, 2, 1}}, {}},
             {{{20, 0, 2, 3}, {40, 19, 2, 2}}, {}},
             {{{17, 3, 8, 1}}, {{19, 13, 4, 4}}},
             {{{0, 19, 2, 2}}, {{17, 14, 2, 5}}},
             {{{17, 3, 8, 1}, {20, 4, 2, 7}}, {}},
             {{{34, 0, 3, 2}}, {{21, 12, 3, 3}}},
             {{{17, 3, 8, 1}, {40, 11, 2, 1}}, {}},
             {{{20, 4, 2, 7}}, {}},
             {{}, {{21, 12, 3, 3}}},
         }},
        {23,
         {42, 32, 12, 10, 31},
         {{4, 4}, {11, 4}, {3, 13}, {12, 13}, {4, 22}, {11, 22}, {25, 4}, {32, 4}, {24, 13}, {33, 13}, {25, 22},
          {32, 22}},
         {{2, 11, 38, 2}, {2, 20, 38, 2}, {2, 29, 38, 2}, {10, 3, 1, 29}, {31, 3, 1, 28}, {9, 13, 3, 7},
          {30, 13, 3, 7}, {2, 3, 1, 28}, {39, 3, 1, 28}, {3, 3, 14, 1}, {24, 3, 15, 1}, {18, 13, 6, 7}},
         {
             {{{17, 3, 7, 1}, {17, 22, 8, 7}}, {}},
             {{{17, 4, 8, 7}}, {}},
             {{{20, 22, 2, 7}}, {}},
             {{{17, 3, 7, 1}, {20, 22, 2, 7}}, {}},
             {{{17, 4, 8, 7}, {0, 20, 2, 2}}, {}},
             {{{17, 22, 8, 7}}, {{19, 24, 4, 3}}},
             {{{20, 0, 2, 3}, {17, 3, 7, 1}, {40, 29, 2, 2}}, {}},
             {{{17, 3, 7, 1}, {17, 22, 8, 7}}, {{20, 15, 2, 3}}},
             {{{0, 0, 2, 2}, {17, 4, 8, 7}}, {}},
             {{{17, 3, 7, 1}, {17, 22, 8, 7}}, {}},
             {{{0, 20, 2, 2}}, {}},
             {{}, {{20, 15, 2, 3}}},
         }},
    };
    return kLayouts[index];
}

// Any type but 22 or 23, an unknown one included, maps to index 0, so callers get the type-13
// tables rather than an error.
int LayoutIndex(int layoutType) { return layoutType == 22 ? 1 : layoutType == 23 ? 2 : 0; }

// The 60 building pictures, four groups of 15 (the castle towns, variants
// 3-5, 6-8 and the fairy towns): within a group two inns, two general
// stores, two taverns, two magic houses, the temple, four filler buildings
// without a door and two private houses. `.` street, `#` body, `D` door.
constexpr const char* kPictures[kTownPictureCount] = {
    "....../.#####/.#####/.#####/.#####/.#D###/......", "....../.####./.####./.####./.####./.##D#./......",
    "....../.#####/.#####/.#####/.#####/.###D#/......", "....../..####/.#####/.#####/.#####/.D####/......",
    "....../.####./.#####/.#####/.#####/.#D###/......", "....../.#####/.#####/.#####/.####./.###D./......",
    "....../..###./.#####/.#####/.#####/.##D##/......", "....../.###../.####./.#####/.#####/.D####/......",
    "....../.#####/.#####/.#####/.#####/.##D##/......", "....../.#####/.#####/.#####/.#####/.#####/......",
    "....../.####./.####./.####./.####./.####./......", "....../....../.####./.####./.####./....../......",
    "....../.##.##/.##.##/....../.##.##/.##.##/......", "....../....../..###./..###./..#D#./....../......",
    "....../.###../.###../.#D#../....../....../......",

    "....../.#####/.#####/.#####/.#####/.###D#/......", "....../..####/.#####/.#####/.#####/.##D##/......",
    "....../.#####/.#####/.#####/.#####/.#D###/......", "....../.####./.####./.####./.####./.#D##./......",
    "....../.#####/.#####/.#####/.####./.##D#./......", "....../.####./.#####/.#####/.#####/.###D#/......",
    "....../..##../.####./.####./.####./.#D##./......", "....../.###../.####./.#####/.#####/.##D##/......",
    "....../.#####/.#####/.#####/.#####/.##D##/......", "....../.#####/.#####/.#####/.#####/.#####/......",
    "....../.###../.###../.#####/.#####/.#####/......", "....../.####./.####./....../.####./.####./......",
    "....../..###./.####./.####./.####./..###./......", "....../....../.###../.###../.#D#../....../......",
    "....../..###./..###./..##D./....../....../......",

    "....../.####./.####./.####./.####./.D###./......", "....../.#####/.#####/.#####/.#####/.#D###/......",
    "....../.#####/.#####/.#####/.####./.##D#./......", "....../..####/..####/.#####/.#####/.###D#/......",
    "....../.#####/.#####/.#####/.#####/.##D##/......", "....../.####./.####./.#####/.#####/.#D###/......",
    "....../.###../.####./.####./.####./.##D#./......", "....../..###./..####/.#####/.#####/.###D#/......",
    "....../.#####/.#####/.#####/.#####/.##D##/......", "....../.#####/.#####/.#####/.#####/.#####/......",
    "....../.##.##/.##.##/.##.##/.##.##/.##.##/......", "....../.####./.####./.####./....../....../......",
    "....../....../....../.####./.####./.####./......", "....../..###./..###./..#D#./....../....../......",
    "....../....../....../.###../.###../.D##../......",

    "....../..###./.#####/.#####/.#####/.##D##/......", "....../.###../.####./.####./.####./.#D##./......",
    "....../..##../.####./.#####/.#####/.###D#/......", "....../.####./.#####/.#####/.#####/.#D###/......",
    "....../...##./..###./.####./.####./.##D#./......", "....../..###./.####./.####./.####./.D###./......",
    "....../..#.../.###../.####./.####./.##D#./......", "....../..###./..###./.#####/.#####/.###D#/......",
    "....../..###./.#####/.#####/.#####/.##D##/......", "....../..##../.####./.####./.####./..##../......",
    "....../.#.#../.###../.###../.###../....../......", "....../....../..##../.####./.####./..##../......",
    "....../.##.../.##.##/....../.##.##/...##./......", "....../....../..##../..##../..#D../....../......",
    "....../....../.##.../.#D.../....../....../......",
};

// Everything derived from the plans and picture strings, built together in BuiltTables.
struct Tables {
    // By layout index, then variant: one grid of width times height cells.
    std::vector<uint8_t> layouts[3][kTownVariantCount];
    // Each picture's cells in reading order: 1 street, 2 door, 0 body.
    std::array<uint8_t, kTownPictureCells> pictures[kTownPictureCount];
    // By layout index, then slot: the grid indices of the slot's picture footprint, row by row.
    std::vector<std::vector<int>> slots[3];
};

// Sets every cell of r to code and skips cells outside the grid. Example: {2, 11, 17, 2} on the
// 21-wide grid sets columns 2-18 of rows 11 and 12.
void Fill(std::vector<uint8_t>& cells, int width, int height, const Rect& r, uint8_t code) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (x >= 0 && y >= 0 && x < width && y < height) cells[static_cast<size_t>(y) * width + x] = code;
}

// The castle in the footprint of slot 1: its picture ring of street, a body
// of open ground, and its door, front and gate one above the other in the
// fourth column (and the fifth in a fairy town of layout 22).
void PutCastle(std::vector<uint8_t>& cells, int width, Corner c, bool wide) {
    // There is no bounds check here, so the whole footprint from corner c must lie inside the
    // grid.
    for (int dy = 0; dy < kTownPictureHeight; ++dy)
        for (int dx = 0; dx < kTownPictureWidth; ++dx) {
            // The top row, left column and bottom row become street; the right column stays body.
            const bool ring = dy == 0 || dx == 0 || dy == kTownPictureHeight - 1;
            cells[static_cast<size_t>(c.y + dy) * width + c.x + dx] = ring ? 1 : 0;
        }
    // Example: for a corner at (11, 4), the narrow form writes 8, 9 and 4 to (14, 7), (14, 8) and
    // (14, 9); the wide form repeats them in column 15.
    for (int dx = 3; dx <= (wide ? 4 : 3); ++dx) {
        cells[static_cast<size_t>(c.y + 3) * width + c.x + dx] = 8;
        cells[static_cast<size_t>(c.y + 4) * width + c.x + dx] = 9;
        cells[static_cast<size_t>(c.y + 5) * width + c.x + dx] = 4;
    }
}

// The static local's initialiser runs once, on the first call, and the language makes that first
// initialisation thread-safe.
const Tables& BuiltTables() {
    static const Tables tables = [] {
        Tables t;
        for (int i = 0; i < 3; ++i) {
            const LayoutTable& layout = LayoutAt(i);
            const int w = layout.size.width, h = layout.size.height;
            for (int v = 0; v < kTownVariantCount; ++v) {
                std::vector<uint8_t>& cells = t.layouts[i][v];
                // Each grid starts as all open ground; shared streets, variant streets and variant
                // ground are then laid in that order, each overwriting the earlier ones.
                cells.assign(static_cast<size_t>(w) * h, 0);
                for (const Rect& r : layout.streets) Fill(cells, w, h, r, 1);
                for (const Rect& r : layout.variants[v].streets) Fill(cells, w, h, r, 1);
                for (const Rect& r : layout.variants[v].ground) Fill(cells, w, h, r, 0);
                // The castle comes last, so no street or ground rectangle can alter its footprint.
                if (IsCastleVariant(v)) PutCastle(cells, w, layout.slots[kCastleSlot], layout.type == 22 && v >= 9);
            }
            for (const Corner& c : layout.slots) {
                std::vector<int> indices;
                for (int dy = 0; dy < kTownPictureHeight; ++dy)
                    for (int dx = 0; dx < kTownPictureWidth; ++dx) indices.push_back((c.y + dy) * w + c.x + dx);
                t.slots[i].push_back(indices);
            }
        }
        // Each string has seven rows of six characters; the slashes between rows are skipped, so
        // the cells fill the picture in reading order.
        for (int n = 0; n < kTownPictureCount; ++n) {
            int k = 0;
            for (const char* p = kPictures[n]; *p; ++p) {
                if (*p == '/') continue;
                t.pictures[n][static_cast<size_t>(k++)] = *p == '.' ? 1 : *p == 'D' ? 2 : 0;
            }
        }
        return t;
    }();
    return tables;
}

}  // namespace

// An unknown type answers the type-13 size.
TownLayoutSize TownLayoutSizeOf(int layoutType) { return LayoutAt(LayoutIndex(layoutType)).size; }

// Variants 0-2 and 9-11 carry the castle; 3-8 do not.
bool IsCastleVariant(int variant) { return (variant >= 0 && variant <= 2) || (variant >= 9 && variant <= 11); }

std::span<const uint8_t> TownStreetLayout(int layoutType, int variant) {
    // An out-of-range variant answers an empty span; the layout type is not checked and falls back
    // to type 13.
    if (variant < 0 || variant >= kTownVariantCount) return {};
    return BuiltTables().layouts[LayoutIndex(layoutType)][variant];
}

std::span<const uint8_t> TownBuildingPicture(int n) {
    // Empty span outside 0 to kTownPictureCount - 1.
    if (n < 0 || n >= kTownPictureCount) return {};
    return BuiltTables().pictures[n];
}

std::span<const int> TownBuildingSlot(int layoutType, int slot) {
    const auto& slots = BuiltTables().slots[LayoutIndex(layoutType)];
    // Empty span for a slot the layout does not have, e.g. slot 6 in type 13, whose slots are 0-5.
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return {};
    return slots[static_cast<size_t>(slot)];
}

void TownSlotCorner(int layoutType, int slot, int* x, int* y) {
    const LayoutTable& layout = LayoutAt(LayoutIndex(layoutType));
    // A missing slot answers (-1, -1).
    if (slot < 0 || static_cast<size_t>(slot) >= layout.slots.size()) {
        *x = *y = -1;
        return;
    }
    *x = layout.slots[static_cast<size_t>(slot)].x;
    *y = layout.slots[static_cast<size_t>(slot)].y;
}
