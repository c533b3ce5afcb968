/*
 * Tests that the generated image catalogue (paths, per-image layouts, cells and roles) agrees with
 * several sources: a tab-separated list of the pictures the game names, fixed per-directory
 * counts, the game's character picture table, and the geometry of battle backgrounds. Further
 * tests check that the RLE8 BMP encoder round-trips through the decoder, and that generating a
 * game root writes path and cell tables the loader reads back identical to the catalogue, with a
 * BMP for each image that has cells. All tests share one lazily built catalogue. Small helpers map
 * a cell number to its image's directory and to its size.
 */
#include "gendata/image_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "gamedata/chara_pictures.h"
#include "gendata/game_root.h"
#include "gendata/picture_files.h"
#include "platform/bmp_reader.h"
#include "platform/file_io.h"
#include "platform/image_tables.h"
#include "platform/surface.h"
#include "support/test_support.h"

namespace {

// The function-local static builds the catalogue on the first call only, so every test and helper
// reads one instance and pays the build cost once per test binary.
const ImageCatalogue& Catalogue() {
    static const ImageCatalogue catalogue = BuildImageCatalogue();
    return catalogue;
}

// ".\GRAPHIC\ICON\CSR_ICON.BMP" -> {"ICON", "CSR_ICON"}; empty when the path
// is not of that form.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    // regex_match must consume the whole string, so forward slashes, lowercase letters or a
    // trailing suffix all give the empty pair.
    static const std::regex form(R"(\.\\GRAPHIC\\([A-Z_]+)\\([A-Z0-9_]+)\.BMP)");
    std::smatch m;
    if (!std::regex_match(path, m, form)) return {};
    return {m[1], m[2]};
}
// The cell must be a valid index into cells. An imageId outside [0, kImageCount) gives "(no
// image)", and a path that SplitPath rejects gives an empty directory.
std::string DirectoryOfCell(int cell) {
    int id = Catalogue().cells[cell].imageId;
    return id >= 0 && id < kImageCount ? SplitPath(Catalogue().paths[id]).first : "(no image)";
}

// The defaulted == lets EXPECT_EQ compare sizes, and the operator<< below lets gtest print a
// mismatch as "WxH".
struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};
std::ostream& operator<<(std::ostream& out, Size s) { return out << s.width << "x" << s.height; }
// Right and bottom are exclusive edges, so a cell with left 10 and right 58 is 48 wide.
Size SizeOf(int cell) {
    const ImageCell& c = Catalogue().cells[cell];
    return {c.right - c.left, c.bottom - c.top};
}

// One line of the picture list: first..last is an inclusive range of cell numbers, and the text
// fields stay raw, empty when the column is absent.
struct CatalogueRow {
    int first, last;
    std::string shows, size, directory, keyed, animation;
};

// The header line is dropped and column 2 is never read. resize(8) pads short lines with empty
// fields and cuts extra ones. If the file cannot be opened, no rows come back, and the 459-row
// assertion in the caller fails.
std::vector<CatalogueRow> ReadPictureCatalogue() {
    std::ifstream in(VM5_PICTURE_CATALOGUE);
    std::vector<CatalogueRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        f.resize(8);
        rows.push_back({std::stoi(f[0]), std::stoi(f[1]), f[3], f[4], f[5], f[6], f[7]});
    }
    return rows;
}

// Each match must have two groups: group 1 is "+" for a number relative to base, or empty for an
// absolute one. With base 2000, "+3 building" yields 2003 and "12 night building" yields 12.
std::vector<int> CellsMatching(const std::string& text, const std::regex& pattern, int base) {
    std::vector<int> cells;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        cells.push_back(((*it)[1].str()[0] == '+' ? base : 0) + std::stoi((*it)[2]));
    return cells;
}

// Every fixed reference of the game's code, checked against the tables:
// directory, keyed flag, stated sizes, and animation frames that stay in one
// image at one size.
TEST(ImageCatalogue, HonoursEveryPictureTheGameNames) {
    // The exact row count catches a missing, truncated or extended list before any per-row check
    // runs.
    const std::vector<CatalogueRow> rows = ReadPictureCatalogue();
    ASSERT_EQ(rows.size(), 459u);
    static const std::regex plainSize(R"((\d+)x(\d+))");
    // Cell numbers may be relative ("+5 building") or absolute, with an optional day/night word.
    static const std::regex buildingCell(R"((\+?)(\d+) (?:day |night )?building)");
    // The empty first group makes CellsMatching treat these four- or five-digit numbers as
    // absolute.
    static const std::regex topCell(R"(()(\d{4,5}) (?:right |left )?top)");
    // A leading "+A..+B:" limits the animation checks to cells first+A through first+B.
    static const std::regex animatedPart(R"(^\+(\d+)\.\.\+(\d+):)");
    static const std::regex frames(R"((\d+) frames)");
    std::smatch m;
    for (const CatalogueRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.first) + "-" + std::to_string(row.last) + " " + row.shows);
        for (int cell = row.first; cell <= row.last; ++cell) {
            // ASSERT ends the test at the first wrong directory, since the later size checks
            // assume the right image.
            ASSERT_EQ(DirectoryOfCell(cell), row.directory) << cell;
            if (!row.keyed.empty()) {
                EXPECT_EQ(Catalogue().cells[cell].keyed, std::stoi(row.keyed)) << cell;
            }
        }

        // Known clash: the town-map table names narrow-layout pieces (other
        // heights) for the fairy town's wide-short layout; that layout has
        // pieces of its own, checked below.
        const bool fairyWideShort = row.shows.find("wide short layout") != std::string::npos &&
                                    row.shows.find("fairy variant 9") != std::string::npos;
        // Each size phrase the list uses has its own rule; a plain "WxH" applies to every cell in
        // the range.
        if (std::regex_match(row.size, m, plainSize)) {
            Size stated{std::stoi(m[1]), std::stoi(m[2])};
            for (int cell = row.first; cell <= row.last; ++cell) EXPECT_EQ(SizeOf(cell), stated) << cell;
        } else if (row.size == "288x336 building") {
            // Only the cells named as buildings in the shows text are held to 288x336; the rest of
            // the range is not size-checked.
            std::vector<int> buildings = CellsMatching(row.shows, buildingCell, row.first);
            EXPECT_FALSE(buildings.empty());
            for (int cell : buildings) EXPECT_EQ(SizeOf(cell), (Size{288, 336})) << cell;
        } else if (row.size == "1016x576 top row, 1016x480 others" && !fairyWideShort) {
            // Cells named with "top" must be 576 tall, and every other cell in the range 480.
            std::vector<int> tops = CellsMatching(row.shows, topCell, 0);
            EXPECT_FALSE(tops.empty());
            for (int cell = row.first; cell <= row.last; ++cell) {
                bool top = std::find(tops.begin(), tops.end(), cell) != tops.end();
                EXPECT_EQ(SizeOf(cell), (Size{1016, top ? 576 : 480})) << cell;
            }
        } else if (row.size == "48x48, 80x80 or 128x128 by body kind") {
            for (int cell = row.first; cell <= row.last; ++cell) {
                Size s = SizeOf(cell);
                EXPECT_TRUE(s == (Size{48, 48}) || s == (Size{80, 80}) || s == (Size{128, 128})) << cell << " " << s;
            }
        } else {
            // Any size phrase not handled above fails here, unless the field is empty or the row
            // is the fairy clash.
            EXPECT_TRUE(row.size.empty() || fairyWideShort) << "unparsed size " << row.size;
        }

        if (row.animation.empty()) continue;
        // With first 100 and animation "+4..+11: 4 frames", the range becomes 104..111, with
        // groups 104-107 and 108-111. Without "N frames", the whole range is one group.
        int first = row.first, last = row.last;
        if (std::regex_search(row.animation, m, animatedPart)) {
            first = row.first + std::stoi(m[1]);
            last = row.first + std::stoi(m[2]);
        }
        int perGroup = std::regex_search(row.animation, m, frames) ? std::stoi(m[1]) : last - first + 1;
        for (int group = first; group <= last; group += perGroup)
            for (int cell = group; cell < std::min(group + perGroup, last + 1); ++cell) {
                // Every frame must come from the same image and have the same size as its group's
                // first frame.
                EXPECT_EQ(Catalogue().cells[cell].imageId, Catalogue().cells[group].imageId) << cell;
                EXPECT_EQ(SizeOf(cell), SizeOf(group)) << cell;
            }
    }

    // The fairy town's wide-short pieces: left bottom, left top, right
    // bottom, right top.
    for (int first : {kFairyWideShortDayFirstCell, kFairyWideShortNightFirstCell})
        for (int i = 0; i < 4; ++i) {
            // The pieces alternate bottom and top, so odd i must be 576 tall and even i 480.
            EXPECT_EQ(DirectoryOfCell(first + i), "TOWN");
            EXPECT_EQ(SizeOf(first + i), (Size{1016, i % 2 ? 576 : 480})) << first + i;
            EXPECT_EQ(Catalogue().cells[first + i].keyed, 0);
        }
}

TEST(ImageCatalogue, PartitionsTheCellsIntoContiguousRunsOfWholeImages) {
    const ImageCatalogue& cat = Catalogue();
    ASSERT_EQ(cat.paths.size(), size_t(kImageCount));
    ASSERT_EQ(cat.images.size(), size_t(kImageCount));
    ASSERT_EQ(cat.cells.size(), size_t(kImageCellCount));
    ASSERT_EQ(cat.roles.size(), size_t(kImageCellCount));

    struct DirectoryFacts {
        const char* name;
        int firstId, images, cells, withoutCells;
        const char* names;
    };
    // Fields are directory, first image id, image count, total cells, images with no cells, and
    // the name pattern. Each entry starts where the previous one ends (0+12=12, 12+20=32, ...
    // 3730+36=3766).
    const DirectoryFacts facts[] = {
        {"CHAR_I", 0, 12, 12, 0, R"(I_CHAR\d\d)"},
        {"BTL_OBJ", 12, 20, 136, 0, R"(OBJ_\d{4})"},
        {"CHAR_P", 32, 1073, 1062, 11, R"(P\d{3}_[A-Z])"},
        {"MOVE", 1105, 1, 0, 1, "EPI_0B"},
        {"CHAR_C", 1106, 1075, 41457, 12, R"(C\d{3}_[A-Z])"},
        {"INNER", 2181, 22, 22, 0, R"(INNER_\d\d)"},
        {"BTL_CSR", 2203, 641, 641, 0, R"(CSR\d{3}[BGRO]?|FLD_MSH\d)"},
        {"TOWN", 2844, 346, 542, 0, R"(T\d{4}|H_?\d{4})"},
        {"BTL_FLD", 3190, 326, 326, 0, R"(B\d{7})"},
        {"EFFECT", 3516, 27, 337, 0, R"(EFFECT[LS]\d|BRE\d_[A-Z]|BRE\d_NL)"},
        {"CHAR_S", 3543, 139, 139, 0, R"(S\d{3})"},
        {"ICON", 3682, 13, 315, 0, R"([A-Z0-9_]+)"},
        {"MAP", 3695, 35, 3317, 0, R"((D|I)_MAP\d\dA?(_EX(\d\d)?)?|WORLD_[SML])"},
        {"PANEL", 3730, 36, 121, 1, R"([A-Z0-9_]+)"},
        {"WINDOW", 3766, 5, 10, 0, R"(WINDOW0[1-4]|WINDBLOW)"},
    };
    std::set<std::string> unique;
    std::map<std::string, int> namePrefixes;
    for (const DirectoryFacts& dir : facts) {
        SCOPED_TRACE(dir.name);
        int cells = 0, withoutCells = 0;
        for (int id = dir.firstId; id < dir.firstId + dir.images; ++id) {
            auto [directory, name] = SplitPath(cat.paths[id]);
            EXPECT_EQ(directory, dir.name) << id << " " << cat.paths[id];
            // The pattern must match the whole file name, not just a part of it.
            EXPECT_TRUE(std::regex_match(name, std::regex(dir.names))) << cat.paths[id];
            EXPECT_LT(cat.paths[id].size(), kImagePathFieldSize);
            // insert returns false for a path already seen in any directory, so duplicates fail
            // across the whole table.
            EXPECT_TRUE(unique.insert(cat.paths[id]).second) << cat.paths[id];
            // The prefix runs up to the first digit: "T0001" gives "T", "H0001" gives "H",
            // "H_0001" gives "H_". A name with no digit counts whole.
            namePrefixes[name.substr(0, name.find_first_of("0123456789"))]++;
            cells += cat.images[id].cellCount;
            withoutCells += cat.images[id].cellCount == 0;
        }
        EXPECT_EQ(cells, dir.cells);
        EXPECT_EQ(withoutCells, dir.withoutCells);
    }
    // 202 + 98 + 46 = 346, the TOWN image count in the table.
    EXPECT_EQ(namePrefixes["T"], 202);
    EXPECT_EQ(namePrefixes["H"], 98);
    EXPECT_EQ(namePrefixes["H_"], 46);

    EXPECT_EQ(cat.paths[1105], ".\\GRAPHIC\\MOVE\\EPI_0B.BMP");
    EXPECT_EQ(cat.paths[3686], ".\\GRAPHIC\\ICON\\CSR_ICON.BMP");
    EXPECT_EQ(cat.paths[3750], ".\\GRAPHIC\\PANEL\\TRYEND.BMP");
    // The pointer sheet's run starts at cell 2996 and holds 46 cells.
    EXPECT_EQ(cat.images[3686].firstCell, 2996);
    EXPECT_EQ(cat.images[3686].cellCount, 46);

    // Each image's run holds exactly its cells; the runs together cover
    // every row once.
    int covered = 0;
    for (int id = 0; id < kImageCount; ++id) {
        const ImageLayout& image = cat.images[id];
        // Images without cells have no run to check.
        if (image.cellCount == 0) continue;
        SCOPED_TRACE(cat.paths[id]);
        covered += image.cellCount;
        std::vector<Rect> placed;
        for (int cell = image.firstCell; cell < image.firstCell + image.cellCount; ++cell) {
            const ImageCell& c = cat.cells[cell];
            // ASSERT stops at a stray cell, because the overlap checks would be meaningless for a
            // run holding foreign cells.
            ASSERT_EQ(c.imageId, id) << cell;
            // Each cell must have positive width and height and lie inside its image.
            EXPECT_TRUE(0 <= c.left && c.left < c.right && c.right <= image.width) << cell;
            EXPECT_TRUE(0 <= c.top && c.top < c.bottom && c.bottom <= image.height) << cell;
            EXPECT_TRUE(c.keyed == 0 || c.keyed == 1) << cell;
            EXPECT_EQ(c.keyX, 0);
            EXPECT_EQ(c.keyY, 0);
            // Rectangles overlap only if each starts before the other ends on both axes, so cells
            // that merely share an edge pass.
            for (const Rect& r : placed)
                EXPECT_FALSE(c.left < r.right && r.left < c.right && c.top < r.bottom && r.top < c.bottom)
                    << cell << " overlaps an earlier cell";
            placed.push_back({c.left, c.top, c.right, c.bottom});
        }
    }
    // Every run's cells point back to their own image, so no cell sits in two runs; with this
    // total, each cell belongs to exactly one run.
    EXPECT_EQ(covered, kImageCellCount);
}

// The game's picture table and the generated pictures agree: every face of
// an appearance is a CHAR_P file named after it, every figure a block as
// large as the appearance's body, every portrait a CHAR_S picture.
TEST(ImageCatalogue, MatchesTheGamesCharacterPictureTable) {
    const ImageCatalogue& cat = Catalogue();
    // Indexed by bodyKind, so the frame side is 48, 80 or 128.
    constexpr int kFrameSizes[] = {48, 80, 128};
    for (int a = 0; a < kAppearanceCount; ++a) {
        SCOPED_TRACE(a);
        const AppearanceSprites* entry = AppearanceEntry(a);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->menu, nullptr);
        char face[8];
        // For a = 7 this gives "P007_"; rfind(face, 0) == 0 below is a starts-with test.
        std::snprintf(face, sizeof face, "P%03d_", a);
        for (int i = 0; i < kPictureListSize; ++i) {
            // A negative menu cell marks an unused slot, and its field cell must be negative too.
            if (entry->menu[i] < 0) {
                EXPECT_LT(entry->field[i], 0) << i;
                continue;
            }
            EXPECT_EQ(DirectoryOfCell(entry->menu[i]), "CHAR_P") << i;
            EXPECT_EQ(SplitPath(cat.paths[cat.cells[entry->menu[i]].imageId]).second.rfind(face, 0), 0u) << i;
            // The field cell must begin a figure block: a non-negative offset from
            // kFigureFirstCell that is a multiple of kFigureBlockCells.
            const int block = entry->field[i] - kFigureFirstCell;
            ASSERT_GE(block, 0);
            EXPECT_EQ(block % kFigureBlockCells, 0) << i;
            EXPECT_EQ(SizeOf(entry->field[i]), (Size{kFrameSizes[entry->bodyKind], kFrameSizes[entry->bodyKind]}));
        }
        int32_t portrait = 0;
        // The portrait is checked only when the table reports one for this appearance.
        if (GetAppearancePortrait(a, &portrait)) {
            EXPECT_EQ(DirectoryOfCell(portrait), "CHAR_S");
        }
    }
}


// The seven pieces of a battle background stand at fixed places above,
// beside and below the grid; every set of them, by whichever variants the
// place picks, covers the band from line 128 to line 608 edge to edge.
TEST(ImageCatalogue, EveryBattleBackgroundCoversItsBand) {
    // Pieces in the order of a run: north-west, north-east, north, west,
    // east, south, ground; where each stands on the screen.
    constexpr int kSpotX[7] = {0, 768, 154, 0, 870, 0, 0};
    // The band is 480 lines (128..608) by 1024 columns; the south piece at 561 must be at least 47
    // tall to reach 608.
    constexpr int kSpotY[7] = {128, 128, 128, 128, 128, 561, 224};
    constexpr int kTop = 128, kBottom = 608, kWidth = 1024;
    struct Run {
        int first;
        int counts[7];
    };
    std::vector<Run> runs;
    // Each run takes its pieces' variants in order, one after another: 8+8+3+4+4+3+4 = 34 cells,
    // so 2138 + 34 = 2172 starts the next run.
    for (int start : {2138, 2172, 2298, 2332}) runs.push_back({start, {8, 8, 3, 4, 4, 3, 4}});
    // 7+7+2+2+2+2+1 = 23 cells per run, and 2206 + 23 = 2229.
    for (int start : {2206, 2229}) runs.push_back({start, {7, 7, 2, 2, 2, 2, 1}});
    for (int start : {2252, 2275}) runs.push_back({start, {6, 6, 2, 3, 3, 2, 1}});
    // Twelve single-variant sets of seven consecutive cells each, starting at 2366.
    for (int set = 0; set < 12; ++set) runs.push_back({2366 + 7 * set, {1, 1, 1, 1, 1, 1, 1}});
    for (int start : {48188, 48195}) runs.push_back({start, {1, 1, 1, 1, 1, 1, 1}});
    for (const Run& run : runs) {
        SCOPED_TRACE(run.first);
        // The smallest picture of each piece decides what it covers.
        std::vector<uint8_t> covered(size_t(kWidth) * (kBottom - kTop), 0);
        int cell = run.first;
        for (int piece = 0; piece < 7; ++piece) {
            // The values start huge so the first variant's size always replaces them.
            Size least{1 << 20, 1 << 20};
            for (int v = 0; v < run.counts[piece]; ++v, ++cell) {
                EXPECT_EQ(DirectoryOfCell(cell), "BTL_FLD") << cell;
                least.width = std::min(least.width, SizeOf(cell).width);
                least.height = std::min(least.height, SizeOf(cell).height);
            }
            // Each piece marks its smallest variant's rectangle, clipped to the band and the
            // screen width.
            for (int y = std::max(kSpotY[piece], kTop); y < std::min(kSpotY[piece] + least.height, kBottom); ++y)
                for (int x = kSpotX[piece]; x < std::min(kSpotX[piece] + least.width, kWidth); ++x)
                    covered[size_t(y - kTop) * kWidth + x] = 1;
        }
        int bare = 0, firstX = -1, firstY = -1;
        for (int y = kTop; y < kBottom; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!covered[size_t(y - kTop) * kWidth + x] && bare++ == 0) firstX = x, firstY = y;
        EXPECT_EQ(bare, 0) << "first bare point " << firstX << "," << firstY;
    }
}
// Converts a palette colour to the 16-bit value that Surface pixels are compared against.
uint16_t Rgb565Of(Rgb c) { return Rgb565(c.r, c.g, c.b); }

TEST(PictureFiles, Rle8DecodesToTheSamePixels) {
    // Rows that exercise long runs (over 255), literal runs of odd and even
    // length, runs of one and two, and widths that are not a multiple of 4.
    struct Case {
        const char* name;
        int width, height;
        std::vector<uint8_t> (*pixels)(int width, int height);
    };
    const Case cases[] = {
        {"single pixel", 1, 1, [](int, int) { return std::vector<uint8_t>{2}; }},
        {"long runs", 600, 3, [](int w, int h) { return std::vector<uint8_t>(size_t(w) * h, 1); }},
        {"all literal", 301, 2,
         [](int w, int h) {
             std::vector<uint8_t> p(size_t(w) * h);
             for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i % 3);
             return p;
         }},
        {"mixed", 37, 5,
         [](int w, int h) {
             std::vector<uint8_t> p(size_t(w) * h);
             for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * i / 7 + i / 5) % 4);
             return p;
         }},
        {"pairs", 6, 2, [](int, int) { return std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 0, 0, 1, 2, 3, 3}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A four-entry palette; every generator yields indices 0..3.
        IndexedPicture picture{c.width, c.height, c.pixels(c.width, c.height),
                               {{0, 0, 0}, {200, 40, 40}, {40, 200, 40}, {40, 40, 200}}};
        std::vector<uint8_t> bmp = EncodeRle8Bmp(picture);
        ByteReader header(bmp);
        // 28 bytes is the 14-byte file header plus biSize, biWidth, biHeight and biPlanes of the
        // info header, which reaches biBitCount; compression follows it.
        header.Skip(28);
        EXPECT_EQ(header.ReadU16(), 8);   // bits per pixel
        EXPECT_EQ(header.ReadU32(), 1u);  // BI_RLE8
        // Skips biSizeImage and the two resolution fields to reach biClrUsed.
        header.Skip(12);
        EXPECT_EQ(header.ReadU32(), 4u);  // palette entries used
        Surface decoded;
        ASSERT_TRUE(DecodeBmp(bmp, &decoded));
        ASSERT_EQ(decoded.Width(), c.width);
        ASSERT_EQ(decoded.Height(), c.height);
        // Each decoded pixel must equal the palette colour of the source index at that point.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(decoded.Pixel(x, y), Rgb565Of(picture.palette[picture.pixels[size_t(y) * c.width + x]]))
                    << x << "," << y;
    }
}

TEST(PictureSetFiles, WritesTablesTheGameLoadsAndAPictureForEveryImageWithCells) {
    TempDir dir;
    std::string root = dir / "game";
    std::string error;
    ASSERT_TRUE(GenerateGameRoot(root, &error)) << error;
    // The exact byte sizes pin the on-disk layout of both tables.
    EXPECT_EQ(ReadFileBytes(root + "/Data/ImgPath.dat").size(), 241344u);
    EXPECT_EQ(ReadFileBytes(root + "/Data/ImgCell.dat").size(), 1549984u);

    // The loaders below take no root argument; they run while scoped is alive.
    ScopedGameRoot scoped(root);
    const ImageCatalogue& cat = Catalogue();
    ImageTables tables;
    ASSERT_EQ(LoadImageTables(&tables), 1);
    EXPECT_EQ(tables.paths, cat.paths);
    ASSERT_EQ(tables.cells.size(), cat.cells.size());
    // A byte-for-byte comparison covers every field of every cell, not only those the catalogue
    // tests read.
    EXPECT_EQ(0, std::memcmp(tables.cells.data(), cat.cells.data(), cat.cells.size() * sizeof(ImageCell)));
    for (int id = 0; id < kImageCount; ++id)
        EXPECT_EQ(GameFileExists(cat.paths[id]), cat.images[id].cellCount > 0 ? 1 : 0) << cat.paths[id];

    // The pointer sheet, through the game's own reader: the pixels drawn.
    Surface sheet;
    // Image 3686 is the CSR_ICON sheet (its path is checked above). It must load through
    // LoadBmpFile with the catalogue's size, and every pixel must equal DrawImage's index mapped
    // through its palette.
    ASSERT_EQ(LoadBmpFile(cat.paths[3686], &sheet), 1);
    ASSERT_EQ(sheet.Width(), cat.images[3686].width);
    ASSERT_EQ(sheet.Height(), cat.images[3686].height);
    const ArtResources resources;
    const IndexedPicture drawn = DrawImage(cat, 3686, resources.Context());
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            ASSERT_EQ(sheet.Pixel(x, y), Rgb565Of(drawn.palette[drawn.pixels[size_t(y) * drawn.width + x]])) << x << "," << y;
}

}  // namespace
