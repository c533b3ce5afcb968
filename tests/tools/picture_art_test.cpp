// The pictures the generator draws: every cell inside its rectangle with
// the key where the tables say, no cell number unless asked for, figures
// standing on their feet, coasts and dungeon walls where the tile numbers
// put them, command buttons clear of their labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gendata/image_catalogue.h"
#include "gendata/picture_files.h"
#include "platform/surface.h"

namespace {

const ImageCatalogue& Catalogue() {
    static const ImageCatalogue catalogue = BuildImageCatalogue();
    return catalogue;
}

const ArtContext& Context() {
    static const ArtResources resources;
    return resources.Context();
}

uint8_t IndexAt(const IndexedPicture& p, int x, int y) { return p.pixels[size_t(y) * p.width + x]; }

// Map tiles and town grounds lie edge to edge and are never parts of a
// composite: their corner pixel is part of the picture.
bool LaidEdgeToEdge(int cell) {
    return (cell >= 53 && cell <= 1456) || (cell >= 46233 && cell <= 47996) || (cell >= 2586 && cell <= 2657) ||
           (cell >= 2720 && cell <= 2727) || (cell >= 48306 && cell <= 48435);
}

// Cells that may show nothing: the spare ones, the open sea (only the water
// behind it shows), a lit dungeon top without walls (nothing hangs over the
// party there) and the command icon no command uses.
bool MayBeEmpty(int cell) {
    const bool openSea = cell >= 53 && cell <= 1132 && (cell - 53) % 135 == 104;
    const bool litTop = (cell >= 47731 && cell <= 47892) || (cell >= 47945 && cell <= 47996);
    return Catalogue().roles[cell] == CellRole::Spare || openSea || litTop || cell == 3066;
}

// Every cell of every image: nothing is drawn outside the cells, an opaque
// cell has no transparent pixel (the game would show black holes), a keyed
// cell keeps the key at its corner, and no palette colour but the key turns
// black in 5-6-5 bits. Cells the tables call spare may stay empty; every
// other shows something.
TEST(PictureArt, EveryCellFillsItsRectangleAsTheTablesSay) {
    const ImageCatalogue& cat = Catalogue();
    int drawnImages = 0;
    for (int id = 0; id < kImageCount; ++id) {
        const ImageLayout& layout = cat.images[id];
        if (layout.cellCount == 0) continue;
        SCOPED_TRACE(cat.paths[id]);
        const IndexedPicture picture = DrawImage(cat, id, Context());
        ASSERT_EQ(picture.width, layout.width);
        ASSERT_EQ(picture.height, layout.height);
        ASSERT_LE(picture.palette.size(), 256u);
        ASSERT_EQ(picture.palette[0], (Rgb{0, 0, 0}));
        for (size_t i = 1; i < picture.palette.size(); ++i)
            ASSERT_NE(Rgb565(picture.palette[i].r, picture.palette[i].g, picture.palette[i].b), 0) << i;
        std::vector<uint8_t> inCell(picture.pixels.size(), 0);
        for (int cell = layout.firstCell; cell < layout.firstCell + layout.cellCount; ++cell) {
            const ImageCell& c = cat.cells[cell];
            int shown = 0, holes = 0;
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x) {
                    inCell[size_t(y) * picture.width + x] = 1;
                    const bool key = IndexAt(picture, x, y) == 0;
                    shown += !key;
                    holes += key && !(x == c.left && y == c.top);
                }
            if (!LaidEdgeToEdge(cell)) {
                EXPECT_EQ(IndexAt(picture, c.left, c.top), 0) << cell;
            }
            if (c.keyed == 0) {
                EXPECT_EQ(holes, 0) << cell;
            }
            if (!MayBeEmpty(cell)) {
                EXPECT_GT(shown, 0) << cell;
            }
        }
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            if (!inCell[i]) {
                ASSERT_EQ(picture.pixels[i], 0) << "outside every cell at " << i;
            }
        ++drawnImages;
    }
    EXPECT_EQ(drawnImages, 3746);
}

// Whether a picture shows the number in the 3x5 block digits the numbering
// option prints: the first two digits side by side (a lone digit inside a
// clear ring) at a scale of 1-6, every set square of one colour and every
// other square of others.
bool ShowsBlockNumber(const IndexedPicture& p, int number) {
    const std::string digits = std::to_string(number);
    const bool pair = digits.size() >= 2;
    const int cols = pair ? 7 : 5, rows = pair ? 5 : 7;
    auto on = [&](int col, int row) {
        if (!pair) {
            if (col == 0 || col == 4 || row == 0 || row == 6) return false;
            --col, --row;
            return (kBlockDigits[digits[0] - '0'][row] & (4 >> col)) != 0;
        }
        if (col == 3) return false;
        const int d = col < 3 ? digits[0] - '0' : digits[1] - '0';
        return (kBlockDigits[d][row] & (4 >> (col % 4))) != 0;
    };
    for (int s = 1; s <= 6; ++s)
        for (int y = 0; y + rows * s <= p.height; ++y)
            for (int x = 0; x + cols * s <= p.width; ++x) {
                int firstOn = 0;
                while (!on(firstOn % cols, firstOn / cols)) ++firstOn;
                const uint8_t ink = IndexAt(p, x + firstOn % cols * s, y + firstOn / cols * s);
                bool match = true;
                for (int k = 0; k < cols * rows && match; ++k) {
                    const bool set = on(k % cols, k / cols);
                    for (int dy = 0; dy < s && match; ++dy)
                        for (int dx = 0; dx < s && match; ++dx)
                            match = (IndexAt(p, x + k % cols * s + dx, y + k / cols * s + dy) == ink) == set;
                }
                if (match) return true;
            }
    return false;
}

// Cells of every kind, drawn as in play and with the numbering option: the
// number shows only with the option (where a cell is large enough for the
// digits at all).
TEST(PictureArt, ShowsNoCellNumberUnlessAskedTo) {
    const ImageCatalogue& cat = Catalogue();
    std::vector<int> cells;
    for (int role = 0; role < static_cast<int>(CellRole::Count); ++role) {
        std::vector<int> ofRole;
        for (int cell = 0; cell < kImageCellCount; ++cell)
            if (cat.roles[cell] == static_cast<CellRole>(role)) ofRole.push_back(cell);
        if (ofRole.empty()) continue;
        for (size_t i : {size_t{0}, ofRole.size() / 3, ofRole.size() / 2, ofRole.size() - 1}) cells.push_back(ofRole[i]);
    }
    for (int cell : {0, 15, 2953, 2954, 2900, 2939, 46221, 2947, 2098, 3036, 4708 + 39 * 703 + 9, 53, 1133})
        cells.push_back(cell);
    PictureOptions numbered;
    numbered.cellNumbers = true;
    int numberedSeen = 0;
    for (int cell : cells) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(ShowsBlockNumber(DrawCellPicture(cat, cell, Context()), cell));
        const ImageCell& c = cat.cells[cell];
        if (c.right - c.left >= 11 && c.bottom - c.top >= 11) {
            EXPECT_TRUE(ShowsBlockNumber(DrawCellPicture(cat, cell, Context(), numbered), cell));
            ++numberedSeen;
        }
    }
    EXPECT_GT(numberedSeen, 60);
}

// The view and the battle put a figure's cell centre at (24, 38), (40, 68)
// or (64, 112) of its frame: a standing figure's feet are just below that,
// in the middle.
TEST(PictureArt, FiguresStandOnTheirFeetInTheMiddleOfTheirFrames) {
    const ImageCatalogue& cat = Catalogue();
    std::vector<int> blocks;
    for (int size : {48, 80, 128}) {
        int found = 0;
        for (int block = 0; block < kFigureBlockCount && found < 6; block += 7)
            if (FigureFrameSize(block) == size) blocks.push_back(block), ++found;
        ASSERT_GT(found, 0) << size;
    }
    for (int block : blocks)
        for (int frame : {0, 4, 9, 10, 11}) {  // walking west, north, south
            const int cell = kFigureFirstCell + kFigureBlockCells * block + frame;
            SCOPED_TRACE(cell);
            const IndexedPicture p = DrawCellPicture(cat, cell, Context());
            int left = p.width, right = -1, bottom = -1;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    if (IndexAt(p, x, y) != 0) left = std::min(left, x), right = std::max(right, x), bottom = y;
            ASSERT_GE(right, 0);
            EXPECT_GE(bottom * 48, 34 * p.height);
            EXPECT_LE(bottom * 48, 46 * p.height);
            EXPECT_NEAR((left + right) / 2.0, p.width / 2.0, p.width / 6.0);
        }
}

// The command buttons (plain, with a key, lit and selected) draw their cap
// left of x = 32, where the battle's command rows begin their labels (the
// menus begin theirs at 46): no label touches its key.
TEST(PictureArt, CommandButtonsLeaveTheirLabelsClear) {
    const ImageCatalogue& cat = Catalogue();
    for (int cell = 2898; cell <= 2930; ++cell) {
        SCOPED_TRACE(cell);
        const IndexedPicture p = DrawCellPicture(cat, cell, Context());
        int right = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (IndexAt(p, x, y) != 0) right = std::max(right, x);
        EXPECT_GE(right, 16) << "a cap is drawn";
        EXPECT_LT(right, 30);
    }
}

// A sea tile is open where the water is, so the animated water behind it
// shows; land stands on the sides and corners the tile's number leaves dry.
// Cases from the table of the 47 sea tiles.
TEST(PictureArt, SeaTilesAreOpenWhereTheirNumberSaysTheSeaIs) {
    struct Case {
        int offset;
        const char* sea;  // U L R D and corners a (up-left) b (up-right) c (down-left) d (down-right)
    };
    const Case cases[] = {
        {39, "ULRDabcd"},  // open sea
        {16, ""},          // a lone pond
        {40, "ULRD"},      // sea on every side, land at the corners
        {31, "U"},
        {24, "RD"},
        {14, "RDd"},
        {0, "ULRDabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        for (int palette : {0, 3, 5}) {
            const IndexedPicture p = DrawCellPicture(Catalogue(), 53 + 135 * palette + 65 + c.offset, Context());
            auto open = [&](char side) { return std::string(c.sea).find(side) != std::string::npos; };
            const struct {
                char side;
                int x, y;
            } points[] = {{'U', 24, 1}, {'L', 1, 24}, {'R', 46, 24}, {'D', 24, 46},
                          {'a', 1, 1},  {'b', 46, 1}, {'c', 1, 46},  {'d', 46, 46}};
            for (auto point : points) EXPECT_EQ(IndexAt(p, point.x, point.y) == 0, open(point.side)) << point.side;
            EXPECT_EQ(IndexAt(p, 24, 24), 0) << "the middle is water";
        }
    }
}

// Dungeon floor tiles: a wall along each side the tile's pattern makes
// solid, plain floor along the others (compared with the open tile 14).
TEST(PictureArt, DungeonTilesWallTheSidesTheirPatternMakesSolid) {
    struct Case {
        int tile;
        const char* walls;  // N W E S
    };
    const Case cases[] = {{14, ""}, {22, "N"}, {12, "W"}, {13, "E"}, {34, "S"}, {19, "NWES"}, {10, "NS"}, {2, "NW"}};
    for (int kind = 0; kind < 4; ++kind) {
        const IndexedPicture open = DrawCellPicture(Catalogue(), 1133 + 81 * kind + 14, Context());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(kind) + " tile " + std::to_string(c.tile));
            const IndexedPicture p = DrawCellPicture(Catalogue(), 1133 + 81 * kind + c.tile, Context());
            const struct {
                char side;
                int x, y;
            } points[] = {{'N', 40, 3}, {'W', 3, 50}, {'E', 76, 50}, {'S', 40, 77}};
            for (auto point : points) {
                const bool wall = std::string(c.walls).find(point.side) != std::string::npos;
                const Rgb a = p.palette[IndexAt(p, point.x, point.y)], b = open.palette[IndexAt(open, point.x, point.y)];
                EXPECT_EQ(a != b, wall) << point.side;
            }
        }
    }
}

}  // namespace
