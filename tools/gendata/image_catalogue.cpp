/*
 * Builds the table of picture files and sprite cells the game draws from. Each directory function
 * returns a list of image plans: each plan names a bitmap file and the run of cell numbers it
 * holds, with every cell's size, key flag and role. BuildImageCatalogue walks the directories in a
 * set order and gives each plan the next image id and a path. It hands each plan with a valid cell
 * run to PackImage, which shelf-packs the cells inside the image and writes their rectangles into
 * the shared cell table. Image ids therefore depend on the order of the directory calls and of the
 * plans within each directory, while cell numbers come only from each plan's firstCell.
 */
#include "gendata/image_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "gamedata/chara_pictures.h"

namespace {

// One sprite cell before packing: its pixel size, whether it is drawn with a key colour, and the
// role BuildImageCatalogue records for its cell number.
struct CellPlan {
    int width;
    int height;
    bool keyed;
    CellRole role;
};

// A bitmap file and its cells. The cells take the consecutive numbers firstCell, firstCell + 1,
// ... in the order of the cells vector, and PackImage places them in that same order.
struct ImagePlan {
    std::string name;
    int firstCell = -1;  // -1: an image without cells
    std::vector<CellPlan> cells;
    int columns = 0;  // cells per sheet row; 0: about square
};

// A folder under GRAPHIC. The order of its images is the order in which they receive image ids.
struct Directory {
    const char* name;
    std::vector<ImagePlan> images;
};

// Formats into a 64-byte buffer; snprintf cuts anything longer to 63 characters, and every name
// built in this file is far shorter than that.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Appends count identical cells and returns the same plan. Mixed sheets are built by several calls
// in a row, and the order of the calls gives each cell its number.
ImagePlan& Run(ImagePlan& image, int count, int width, int height, bool keyed, CellRole role) {
    for (int i = 0; i < count; ++i) image.cells.push_back({width, height, keyed, role});
    return image;
}

// Builds a plan whose cells all share one size, key flag and role. A nonzero columns sets the
// sheet width in cells; 0 leaves PackImage to pick ceil(sqrt(count)).
ImagePlan Sheet(std::string name, int firstCell, int count, int width, int height, bool keyed, CellRole role,
                int columns = 0) {
    ImagePlan image{std::move(name), firstCell, {}, columns};
    Run(image, count, width, height, keyed, role);
    return image;
}

// A one-cell image, for the files that hold a single picture.
ImagePlan Single(std::string name, int cell, int width, int height, bool keyed, CellRole role) {
    return Sheet(std::move(name), cell, 1, width, height, keyed, role);
}

// A path that takes an image id but no cells. Its firstCell of -1 makes BuildImageCatalogue skip
// packing, so its layout keeps width 0, height 0 and firstCell -1.
ImagePlan Empty(std::string name) { return ImagePlan{std::move(name), -1, {}, 0}; }

// Readable names for the keyed argument of Run, Sheet and Single.
constexpr bool kKeyed = true;
constexpr bool kOpaque = false;

// Keeper portraits, one per file.
Directory CharI() {
    // Twelve opaque 80x88 cells, 3120-3131, which end just before BUTTON02 at 3132.
    Directory dir{"CHAR_I", {}};
    for (int i = 0; i < 12; ++i)
        dir.images.push_back(Single(Format("I_CHAR%02d", i), 3120 + i, 80, 88, kOpaque, CellRole::Keeper));
    return dir;
}

// Battle obstacles: 16 overland groups (+0..+3 single, +4..+5 2x2 blocks)
// and 4 dungeon groups that add 4 animation frames of a single obstacle.
Directory BtlObj() {
    // Overland group g takes 6 cells from 2450 + 6g, so the 16 groups end at 2545. The first
    // dungeon group begins at 2546, and the four dungeon groups of 10 cells end at 2585, one cell
    // before the town backgrounds at 2586.
    Directory dir{"BTL_OBJ", {}};
    for (int g = 0; g < 16; ++g) {
        ImagePlan image{Format("OBJ_%04d", g), 2450 + 6 * g, {}, 0};
        Run(image, 4, 48, 72, kKeyed, CellRole::Obstacle);
        Run(image, 2, 96, 120, kKeyed, CellRole::Obstacle);
        dir.images.push_back(std::move(image));
    }
    for (int s = 0; s < 4; ++s) {
        ImagePlan image{Format("OBJ_%04d", 100 + s), 2546 + 10 * s, {}, 0};
        Run(image, 4, 48, 72, kKeyed, CellRole::Obstacle);
        Run(image, 2, 96, 120, kKeyed, CellRole::Obstacle);
        // The four animation frames follow the two blocks, at offsets +6 to +9 of the group.
        Run(image, 4, 48, 72, kKeyed, CellRole::Obstacle);
        dir.images.push_back(std::move(image));
    }
    return dir;
}

// Menu faces: per appearance with faces a consecutive list (unarmed, then
// weapon types), one file per face named by appearance and list position.
// Appearances 0-2 have all 21, appearance 3 starts at 3709 and 389 at 4653.
Directory CharP() {
    // Face letters are picked by list position, so a list of n faces uses the first n letters of
    // this string; the longest list has 21 faces.
    static const char kLetters[] = "ADLMKEIRBCFGHJNOPQSTU";
    std::vector<std::pair<int, int>> lists;  // appearance, faces
    // Counting from 3646: appearances 0-2 take 63 cells to 3708, appearance 3 takes two more, and
    // appearances 4-388 take 942. That puts appearance 389 at 4653, and after its three faces and
    // the 52 cells of 390-415 the next cell is 4708, kFigureFirstCell.
    for (int a = 0; a < 3; ++a) lists.push_back({a, 21});
    lists.push_back({3, 2});
    // a < 4 + 172 gives the 172 appearances 4-175 three faces each; appearances 176-388 get two.
    for (int a = 4; a <= 388; ++a) lists.push_back({a, a < 4 + 172 ? 3 : 2});
    lists.push_back({389, 3});
    for (int a = 390; a <= 415; ++a) lists.push_back({a, 2});

    Directory dir{"CHAR_P", {}};
    // A running counter makes the order of lists the cell order, so inserting or reordering a list
    // shifts every later face.
    int cell = 3646;
    for (auto [appearance, faces] : lists)
        for (int i = 0; i < faces; ++i)
            dir.images.push_back(
                Single(Format("P%03d_%c", appearance, kLetters[i]), cell++, 80, 88, kOpaque, CellRole::Face));
    // Paths for appearances 416-426 that take no cells.
    for (int i = 0; i < 11; ++i) dir.images.push_back(Empty(Format("P%03d_A", 416 + i)));
    return dir;
}

// A directory with a single path and no cells.
Directory Move() { return Directory{"MOVE", {Empty("EPI_0B")}}; }

Directory CharC() {
    Directory dir{"CHAR_C", {}};
    // One sheet row per pose group: walk, attack, cast, then the three states.
    const int shadowSizes[3] = {48, 80, 128};
    // One shadow sheet per body kind, each the size of a whole figure block: 3529, 3568 and 3607,
    // so they end at 3645, just before the menu faces at 3646. Frame sizes are 48, 80 and 128 px.
    for (int kind = 0; kind < 3; ++kind)
        dir.images.push_back(Sheet(Format("C%03d_S", kind), 3529 + kFigureBlockCells * kind, kFigureBlockCells,
                                   shadowSizes[kind], shadowSizes[kind], kKeyed, CellRole::Shadow, 12));
    // Block k is drawn in sheet C(k/4) with letter A-D by k % 4, so blocks 0-3 form C000_A to
    // C000_D and the 1,060 blocks reach C264. With 12 columns the 39 frames make shelves of 12,
    // 12, 12 and 3; at 128 px a shelf is 1536 wide, under the 2048 limit.
    for (int k = 0; k < kFigureBlockCount; ++k) {
        // Frame size from the picture table, built once inside FigureFrameSize.
        int size = FigureFrameSize(k);
        dir.images.push_back(Sheet(Format("C%03d_%c", k / 4, "ABCD"[k % 4]), kFigureFirstCell + kFigureBlockCells * k,
                                   kFigureBlockCells, size, size, kKeyed, CellRole::Figure, 12));
    }
    // Cell-less paths C265_A to C276_A follow the last figure sheet.
    for (int i = 0; i < 12; ++i) dir.images.push_back(Empty(Format("C%03d_A", 265 + i)));
    return dir;
}

Directory Inner() {
    Directory dir{"INNER", {}};
    // Two runs of cells: INNER_01-18 take 3102-3119, and INNER_19-22 take 48302-48305.
    for (int i = 0; i < 18; ++i)
        dir.images.push_back(Single(Format("INNER_%02d", i + 1), 3102 + i, 1024, 424, kOpaque, CellRole::Interior));
    for (int i = 0; i < 4; ++i)
        dir.images.push_back(Single(Format("INNER_%02d", i + 19), 48302 + i, 1024, 424, kOpaque, CellRole::Interior));
    return dir;
}

// Battle grid overlays: 5 sets of 16 rows x 8 half-row columns, one
// foreshortened trapezoid per file, rows nearer the viewer drawn larger.
Directory BtlCsr() {
    Directory dir{"BTL_CSR", {}};
    const char* suffixes[5] = {"", "R", "B", "G", "O"};  // sets 0, 3, 2, 1, 4 in cell order
    for (int set = 0; set < 5; ++set)
        for (int i = 0; i < 128; ++i) {
            // Size grows with the row. Row 0 is 48x20, and i = 127 is row 15, giving 48 + 30 = 78
            // wide and 35 high.
            int row = i / 8;
            // Set s takes cells from 1457 + 128s, so the five sets cover 1457-2096 and FLD_MSH1
            // takes 2097, right before NUM0_9 at 2098.
            dir.images.push_back(Single(Format("CSR%03d%s", i, suffixes[set]), 1457 + 128 * set + i, 48 + 2 * row,
                                        20 + row, kKeyed, CellRole::GridOverlay));
        }
    dir.images.push_back(Single("FLD_MSH1", 2097, 64, 32, kKeyed, CellRole::GridOverlay));
    return dir;
}

Directory Town() {
    Directory dir{"TOWN", {}};
    // Buildings and the other pictures are collected separately and appended after the loops.
    // Image ids therefore run backgrounds first, then H####, then H_####, whatever order they are
    // built in.
    std::vector<ImagePlan> buildings, others;

    // Backgrounds, one piece per file; the last piece of each column is its
    // top piece, which is taller.
    int index = 0;
    // Names continue through index across every call, so T0000 onward counts all backgrounds in
    // call order. A piece is a top when it is the last of its column: with columnHeight 3, pieces
    // 2 and 5 of a six-piece group are 576 high and the rest 480.
    auto pieces = [&](int first, int count, int columnHeight) {
        for (int i = 0; i < count; ++i) {
            bool top = i % columnHeight == columnHeight - 1;
            dir.images.push_back(Single(Format("T%04d", index++), first + i, 1016, top ? 576 : 480, kOpaque,
                                        CellRole::TownBackground));
        }
    };
    // Twenty-four groups of three from 2586 fill 2586-2657, ahead of the buildings at 2658.
    for (int group = 0; group < 24; ++group) pieces(2586 + 3 * group, 3, 3);  // narrow layouts, day and night
    // The counts sum to 65, the distance between the day and night starts. A four-piece group is
    // two columns of two; every other group is columns of three.
    const int wideGroups[13] = {6, 6, 6, 6, 4, 4, 6, 3, 3, 3, 6, 6, 6};
    for (int half = 0; half < 2; ++half) {  // day 48306-48370, night 48371-48435
        int cell = 48306 + 65 * half;
        for (int count : wideGroups) {
            pieces(cell, count, count == 4 ? 2 : 3);
            cell += count;
        }
    }

    // Buildings 0-8: day building, door, spare, night building, door, spare.
    auto building = [](ImagePlan& image) { Run(image, 1, 288, 336, kKeyed, CellRole::Building); };
    auto door = [](ImagePlan& image) { Run(image, 1, 48, 96, kKeyed, CellRole::Door); };
    auto spare = [](ImagePlan& image) { Run(image, 1, 48, 96, kKeyed, CellRole::Spare); };
    int h = 0;
    for (int b = 0; b < 9; ++b) {
        // Building b takes six cells from 2658 + 6b in three columns: building, door and spare
        // over a day row and a night row. The nine buildings end at 2711.
        ImagePlan image{Format("H%04d", h++), 2658 + 6 * b, {}, 3};
        for (int half = 0; half < 2; ++half) {
            building(image);
            door(image);
            spare(image);
        }
        buildings.push_back(std::move(image));
    }
    // Filler buildings 9-12 (day, night), then spare building pairs.
    for (int b = 0; b < 4; ++b)
        buildings.push_back(Sheet(Format("H%04d", h++), 2712 + 2 * b, 2, 288, 336, kKeyed, CellRole::Building));
    // The filler pairs take 2712-2719 and the fairy pieces 2720-2727. The spare pairs run from
    // 2728 to 2897, 85 sheets, leaving 2898 for BUTTON01.
    for (int cell = 2728; cell < 2898; cell += 2)
        buildings.push_back(Sheet(Format("H%04d", h++), cell, 2, 288, 336, kKeyed, CellRole::Building));

    // The fairy town's own wide-short background pieces (see the header).
    for (int night = 0; night < 2; ++night) {
        // Four pieces in two columns: i = 1 and i = 3, the tops, are 576 high.
        ImagePlan image{Format("H_%04d", night), night ? kFairyWideShortNightFirstCell : kFairyWideShortDayFirstCell,
                        {}, 2};
        for (int i = 0; i < 4; ++i) Run(image, 1, 1016, i % 2 ? 576 : 480, kOpaque, CellRole::TownBackground);
        others.push_back(std::move(image));
    }
    // Private houses and the ruined town: day 48202-48251, night 50 later.
    auto isDoor = [](int dayCell) {
        // Day cell numbers of the doors. The night cells 50 later take the same roles because add
        // tests the day number c.
        for (int d : {48203, 48206, 48228, 48231, 48240, 48247, 48250})
            if (dayCell == d) return true;
        return false;
    };
    for (int night = 0; night < 2; ++night) {
        int n = 0;
        // n restarts for each half, so day pictures are H_0100 onward and night pictures H_0200
        // onward.
        auto add = [&](int dayFirst, int count) {
            ImagePlan image{Format("H_%04d", 100 * (night + 1) + n++), dayFirst + 50 * night, {}, 0};
            // Roles are chosen by day number, so 48204 and its night twin 48254 are both spares.
            for (int c = dayFirst; c < dayFirst + count; ++c) {
                if (isDoor(c))
                    door(image);
                else if (c == 48204)
                    spare(image);
                else
                    building(image);
            }
            others.push_back(std::move(image));
        };
        // Cells 48202-48204 and 48205-48206, then the 45 cells 48207-48251: 3 + 2 + 45 = 50 cells
        // per half.
        add(48202, 3);
        add(48205, 2);
        // 48207-48251: 45 cells over 20 pictures, the first five of three.
        for (int i = 0, cell = 48207; i < 20; ++i) {
            // Five pictures of three and fifteen of two make 15 + 30 = 45 cells.
            int count = i < 5 ? 3 : 2;
            add(cell, count);
            cell += count;
        }
    }
    // Appending here keeps every TOWN background ahead of the H#### and H_#### pictures in id
    // order.
    for (auto& image : buildings) dir.images.push_back(std::move(image));
    for (auto& image : others) dir.images.push_back(std::move(image));
    return dir;
}

// Battle backgrounds, one piece per file: corners, borders and the ground
// under the grid. Names: B, kind (0 overland, 1 dungeon, 2 town), set,
// piece, variant.
Directory BtlFld() {
    // Cells run from 2138 with one counter shared by all sets, so the call order below is the cell
    // order. Four overland sets of 34, four dungeon sets of 23 and twelve town sets of 7 total 312
    // cells, ending at 2449 just before BTL_OBJ at 2450.
    Directory dir{"BTL_FLD", {}};
    struct Size {
        int width, height;
    };
    // The pieces stand at (0, 128), (768, 128), (154, 128), (0, 128),
    // (870, 128), (0, 561) and (0, 224): the right-hand ones reach the
    // screen's right edge.
    const Size pieceSizes[7] = {{192, 96}, {256, 96}, {640, 96}, {96, 337}, {154, 337}, {1024, 47}, {1024, 337}};
    int cell = 2138;
    auto set = [&](int kind, int setNo, const int (&counts)[7], bool keyedBorders) {
        for (int piece = 0; piece < 7; ++piece)
            for (int v = 0; v < counts[piece]; ++v) {
                // The ground piece is opaque in every set. Borders are keyed only where
                // keyedBorders is set, and the town sets pass false.
                bool ground = piece == 6;
                dir.images.push_back(Single(Format("B%d%02d%02d%02d", kind, setNo, piece, v), cell++,
                                            pieceSizes[piece].width, pieceSizes[piece].height,
                                            keyedBorders && !ground,
                                            ground ? CellRole::BattleGround : CellRole::BattleBorder));
            }
    };
    const int overland[7] = {8, 8, 3, 4, 4, 3, 4};
    const int dungeonA[7] = {7, 7, 2, 2, 2, 2, 1};
    const int dungeonB[7] = {6, 6, 2, 3, 3, 2, 1};
    const int town[7] = {1, 1, 1, 1, 1, 1, 1};
    set(0, 0, overland, true);
    set(0, 1, overland, true);
    set(1, 0, dungeonA, true);
    set(1, 1, dungeonA, true);
    set(1, 2, dungeonB, true);
    set(1, 3, dungeonB, true);
    set(0, 2, overland, true);
    set(0, 3, overland, true);
    // Town set numbers 2t and 2t + 1 hold day and night, numbered 0-11.
    for (int townSet = 0; townSet < 6; ++townSet)
        for (int night = 0; night < 2; ++night) set(2, 2 * townSet + night, town, false);
    // Town sets 12 and 13 take 14 cells from 48188, separate from the run above.
    cell = 48188;  // the ruined town, added later
    set(2, 12, town, false);
    set(2, 13, town, false);
    return dir;
}

Directory Effect() {
    Directory dir{"EFFECT", {}};
    const auto effect = CellRole::Effect;
    // Cell numbers here do not follow build order: EFFECTS0-1 take 3192-3259, EFFECTS2 3260-3263,
    // EFFECTS3 3264-3299, EFFECTL0 3300-3315, EFFECTS4-5 3316-3371, EFFECTL1-3 3372-3419, EFFECTS6
    // 3420-3435 and the breath sheets 3436-3525.
    dir.images.push_back(Sheet("EFFECTL0", 3300, 16, 64, 64, kKeyed, effect, 4));  // spirit summoning
    for (int i = 0; i < 3; ++i)  // burst sparks, two per file
        dir.images.push_back(Sheet(Format("EFFECTL%d", i + 1), 3372 + 16 * i, 16, 160, 160, kKeyed, CellRole::Burst, 8));
    dir.images.push_back(Sheet("EFFECTS0", 3192, 32, 32, 32, kKeyed, CellRole::Projectile, 4));
    // 36 cells: 16 projectile frames of 32 px, then 20 effect frames of 48 px. With 4 columns this
    // makes four shelves 128 wide followed by five shelves 192 wide.
    ImagePlan drains{"EFFECTS1", 3224, {}, 4};
    Run(drains, 16, 32, 32, kKeyed, CellRole::Projectile);
    Run(drains, 20, 48, 48, kKeyed, effect);
    dir.images.push_back(std::move(drains));
    // One effect frame and three spare ones, a single shelf of four.
    ImagePlan smoke{"EFFECTS2", 3260, {}, 4};
    Run(smoke, 1, 28, 28, kKeyed, effect);
    Run(smoke, 3, 28, 28, kKeyed, CellRole::Spare);
    dir.images.push_back(std::move(smoke));
    dir.images.push_back(Sheet("EFFECTS3", 3264, 36, 48, 48, kKeyed, effect, 4));
    dir.images.push_back(Sheet("EFFECTS4", 3316, 28, 48, 48, kKeyed, effect, 4));
    dir.images.push_back(Sheet("EFFECTS5", 3344, 28, 48, 48, kKeyed, effect, 4));
    dir.images.push_back(Sheet("EFFECTS6", 3420, 16, 48, 48, kKeyed, effect, 4));  // blessing light
    // Cells 3526-3528, ending right before the shadow sheets at 3529.
    dir.images.push_back(Sheet("EFFECTS7", 3526, 3, 48, 48, kKeyed, CellRole::Marker, 3));
    // Breath: per variant a mouth per aim facing (west, north, east, south)
    // and a puff, six frames each.
    const int variants[3] = {0, 1, 4};
    for (int v = 0; v < 3; ++v) {
        // Variant v has 30 cells from 3436 + 30v: four facings of six at +0, +6, +12 and +18, then
        // the puff at +24.
        int base = 3436 + 30 * v;
        for (int facing = 0; facing < 4; ++facing)
            dir.images.push_back(Sheet(Format("BRE%d_%c", variants[v], "WNES"[facing]), base + 6 * facing, 6, 96, 96,
                                       kKeyed, CellRole::Breath, 6));
        dir.images.push_back(Sheet(Format("BRE%d_NL", variants[v]), base + 24, 6, 64, 64, kKeyed, CellRole::Breath, 6));
    }
    return dir;
}

Directory CharS() {
    Directory dir{"CHAR_S", {}};
    // Opaque 128x160 cells 46048-46186; ENT_ICON follows at 46190.
    for (int i = 0; i < 139; ++i)
        dir.images.push_back(Single(Format("S%03d", i), 46048 + i, 128, 160, kOpaque, CellRole::Portrait));
    return dir;
}

// Named so that plain byte order of the names puts CSR_ICON at id 3686.
Directory Icon() {
    Directory dir{"ICON", {}};
    const auto icon = CellRole::Icon;
    // 25 command icons of 16 px, in five shelves of five.
    dir.images.push_back(Sheet("BTL_COM", 3060, 25, 16, 16, kKeyed, icon, 5));
    // Twelve 28-px cells, 2935-2946, in three shelves of four. The sequence of Run calls sets the
    // role of each cell number.
    ImagePlan button00{"BUTTON00", 2935, {}, 4};
    Run(button00, 2, 28, 28, kKeyed, CellRole::Button);     // 2935, 2936 stairs up, down
    Run(button00, 2, 28, 28, kKeyed, CellRole::ButtonLit);  // 2937, 2938 lit
    Run(button00, 1, 28, 28, kKeyed, CellRole::Button);     // 2939 site hint
    Run(button00, 1, 28, 28, kKeyed, CellRole::ButtonLit);  // 2940 lit
    for (int i = 0; i < 4; ++i)  // 2941/2943 pointer shapes, 2942/2944 route markers
        Run(button00, 1, 28, 28, kKeyed, i % 2 ? CellRole::Marker : CellRole::Pointer);
    Run(button00, 1, 28, 28, kKeyed, CellRole::Button);     // 2945 town exit
    Run(button00, 1, 28, 28, kKeyed, CellRole::ButtonLit);  // 2946 lit
    dir.images.push_back(std::move(button00));
    // 33 wide buttons and four square ones. Columns 0 gives ceil(sqrt(37)) = 7 per shelf, and 7 x
    // 160 = 1120 stays under the 2048 limit.
    ImagePlan button01{"BUTTON01", 2898, {}, 0};
    Run(button01, 33, 160, 28, kKeyed, CellRole::Button);
    Run(button01, 4, 28, 28, kKeyed, CellRole::Button);
    dir.images.push_back(std::move(button01));
    dir.images.push_back(Sheet("BUTTON02", 3132, 54, 74, 23, kKeyed, CellRole::Button, 3));  // normal, lit, locked
    dir.images.push_back(Sheet("CSR_ICON", 2996, 46, 16, 16, kKeyed, CellRole::Pointer, 8));
    dir.images.push_back(Sheet("ENT_ICON", 46190, 16, 32, 32, kKeyed, CellRole::Pointer, 8));
    // 33 cells with columns 0: ceil(sqrt(33)) = 6 per shelf.
    dir.images.push_back(Sheet("ITEMICON", 2963, 33, 32, 32, kKeyed, icon));
    dir.images.push_back(Sheet("LVUPICON", 46206, 8, 160, 144, kKeyed, CellRole::Effect, 4));
    // 40 digit cells in two shelves of 20.
    dir.images.push_back(Sheet("NUM0_9", 2098, 40, 11, 16, kKeyed, CellRole::Digit, 20));
    dir.images.push_back(Sheet("OPT_ICON", 9, 6, 16, 16, kKeyed, icon, 3));
    dir.images.push_back(Sheet("P_EFC_1", 46187, 3, 24, 24, kKeyed, icon));
    // 17 cells, 3085-3101, ending before INNER_01 at 3102. Columns 0 gives 5 per shelf.
    ImagePlan font{"ST_FONT", 3085, {}, 0};
    Run(font, 3, 16, 16, kKeyed, CellRole::Marker);  // compare markers
    Run(font, 2, 16, 16, kKeyed, CellRole::Spare);
    Run(font, 4, 24, 16, kKeyed, CellRole::Digit);  // HP, MP, LV, condition labels
    Run(font, 8, 16, 16, kKeyed, CellRole::Marker);  // radar axis markers
    dir.images.push_back(std::move(font));
    // 18 cells, 3042-3059, ahead of BTL_COM at 3060.
    ImagePlan onix{"ST_ONIX", 3042, {}, 0};
    Run(onix, 9, 24, 24, kKeyed, CellRole::Marker);  // map screen markers
    Run(onix, 9, 16, 16, kKeyed, icon);              // conditions
    dir.images.push_back(std::move(onix));
    return dir;
}

Directory Map() {
    // Palette p of world w starts at 53 + 135(4w + p), so the eight palettes fill 53-1132 and the
    // dungeon sets begin at 1133.
    Directory dir{"MAP", {}};
    // Overland palettes: tile codes 0-134, the water animation at 112-119.
    const char* worlds[2] = {"", "A"};
    for (int w = 0; w < 2; ++w)
        for (int phase = 0; phase < 4; ++phase) {
            ImagePlan image{Format("I_MAP%02d%s", phase + 1, worlds[w]), 53 + 135 * (4 * w + phase), {}, 0};
            Run(image, 112, 48, 48, kKeyed, CellRole::OverlandTile);
            Run(image, 8, 48, 48, kKeyed, CellRole::WaterTile);
            Run(image, 15, 48, 48, kKeyed, CellRole::OverlandTile);
            dir.images.push_back(std::move(image));
            // Extension sheets of 154 cells each from 46233, through 47464.
            dir.images.push_back(Sheet(Format("I_MAP%02d%s_EX", phase + 1, worlds[w]), 46233 + 154 * (4 * w + phase),
                                       154, 48, 48, kKeyed, CellRole::OverlandTile));
        }
    // Dungeon sets: codes 0-80, cave water at 73-80.
    for (int kind = 0; kind < 4; ++kind) {
        // Four sets of 81 cells from 1133 to 1456, ahead of the grid overlays at 1457.
        ImagePlan image{Format("D_MAP%02d", kind + 1), 1133 + 81 * kind, {}, 0};
        Run(image, 73, 80, 80, kKeyed, CellRole::DungeonTile);
        Run(image, 8, 80, 80, kKeyed, CellRole::WaterTile);
        dir.images.push_back(std::move(image));
        // 26 cells each from 47465, through 47568, where the top layers begin.
        dir.images.push_back(
            Sheet(Format("D_MAP%02d_EX01", kind + 1), 47465 + 26 * kind, 26, 80, 80, kKeyed, CellRole::DungeonTile));
    }
    // Top layers, each shared by two entrance kinds: unlit, lit, then the
    // variant-tile tops unlit and lit.
    const int tops[4][3] = {{47569, 81, 2}, {47731, 81, 3}, {47893, 26, 4}, {47945, 26, 5}};
    // Each row gives first cell, cell count and EX number. Pairs 0 and 1 take consecutive runs, so
    // the tops fill 47569-47996 and CLOCK00 follows at 47997.
    for (const auto& top : tops)
        for (int pair = 0; pair < 2; ++pair)
            dir.images.push_back(Sheet(Format("D_MAP%02d_EX%02d", pair + 1, top[2]), top[0] + top[1] * pair, top[1], 80,
                                       80, kKeyed, CellRole::DungeonTop));
    // 11 cells, 42-52, ending right before the first palette at 53.
    ImagePlan small{"WORLD_S", 42, {}, 0};
    Run(small, 9, 2, 2, kOpaque, CellRole::MapDot);
    Run(small, 2, 2, 2, kKeyed, CellRole::MapDot);  // party dot
    dir.images.push_back(std::move(small));
    dir.images.push_back(Sheet("WORLD_M", 48050, 65, 8, 8, kOpaque, CellRole::CampTile));
    ImagePlan large{"WORLD_L", 48115, {}, 0};
    Run(large, 70, 8, 8, kOpaque, CellRole::CampTile);
    Run(large, 3, 80, 80, kKeyed, CellRole::RegionIcon);
    dir.images.push_back(std::move(large));
    // Sorting by name sets this directory's image ids regardless of build order above. stable_sort
    // keeps equal names in build order.
    std::stable_sort(dir.images.begin(), dir.images.end(),
                     [](const ImagePlan& a, const ImagePlan& b) { return a.name < b.name; });
    return dir;
}

// Family order, with TRYEND the first single picture (id 3750).
Directory Panel() {
    // Images receive ids in push order here, not by name, while their cells jump between separate
    // ranges.
    Directory dir{"PANEL", {}};
    auto& v = dir.images;
    const auto backdrop = CellRole::Backdrop;
    const auto part = CellRole::PanelPart;
    v.push_back(Single("PANEL_01", 2952, 1024, 128, kOpaque, backdrop));
    v.push_back(Single("PANEL_02", 2953, 1024, 160, kOpaque, backdrop));
    v.push_back(Single("PANEL_03", 2954, 1024, 32, kOpaque, backdrop));
    v.push_back(Single("PANEL_04", 2955, 1024, 312, kOpaque, backdrop));
    v.push_back(Single("MENUBG01", 2947, 1024, 576, kOpaque, backdrop));
    v.push_back(Single("MENUBG02", 2948, 1024, 424, kOpaque, backdrop));
    v.push_back(Single("MENUBG03", 2950, 1024, 736, kOpaque, backdrop));
    v.push_back(Single("MENUBG04", 2949, 512, 576, kOpaque, backdrop));
    v.push_back(Sheet("CAS_M01", 48032, 18, 192, 48, kKeyed, CellRole::Plate, 3));
    for (int i = 0; i < 3; ++i) v.push_back(Single(Format("OPM_%02d", i + 1), 15 + i, 1024, 768, kOpaque, backdrop));
    v.push_back(Sheet("T_BOX_01", 3186, 6, 96, 96, kKeyed, CellRole::Sequence, 6));
    v.push_back(Sheet("T_BOX_02", 46225, 6, 96, 96, kKeyed, CellRole::Sequence, 6));
    v.push_back(Single("CLOCK00", 47997, 48, 16, kKeyed, part));
    v.push_back(Sheet("CLOCK01", 47998, 32, 96, 32, kKeyed, part, 8));  // 32 times of day
    v.push_back(Single("HPMPGAUGE_A", 48030, 88, 36, kKeyed, CellRole::Gauge));  // both grooves, HP over MP
    v.push_back(Single("HPMPGAUGE_B", 48031, 80, 12, kKeyed, CellRole::Gauge));
    v.push_back(Single("MORALE_A", 46231, 12, 88, kKeyed, CellRole::Gauge));  // a tube beside the face
    v.push_back(Single("MORALE_B", 46232, 12, 90, kKeyed, CellRole::Gauge));  // its fill, rising with morale
    // Spare cell 46223 comes before the game-over picture at 46224, both full-screen.
    ImagePlan tryEnd{"TRYEND", 46223, {}, 0};
    Run(tryEnd, 1, 1024, 768, kOpaque, CellRole::Spare);
    Run(tryEnd, 1, 1024, 768, kOpaque, backdrop);  // game over
    v.push_back(std::move(tryEnd));
    // 24 cells, 18-41, one shelf of 8 per phase, up to WORLD_S at 42.
    v.push_back(Sheet("SAVEANIM", 18, 24, 96, 96, kKeyed, CellRole::Sequence, 8));  // one phase per row
    v.push_back(Single("LETTER", 2951, 448, 400, kKeyed, part));
    v.push_back(Sheet("STRIP", 2956, 3, 30, 32, kKeyed, part, 3));
    v.push_back(Single("DIC_SIDE", 2959, 256, 768, kOpaque, backdrop));
    v.push_back(Single("DIC_BTM", 2960, 512, 192, kOpaque, backdrop));
    v.push_back(Single("PROFILE", 2961, 416, 152, kKeyed, part));
    v.push_back(Single("FORM", 2962, 560, 192, kOpaque, backdrop));
    // Two 64-px spares, then a 656x544 backdrop, cells 46215-46217. With two columns the spares
    // share a shelf and the backdrop starts a new one.
    ImagePlan foot{"FOOT_01", 46215, {}, 2};
    Run(foot, 2, 64, 64, kOpaque, CellRole::Spare);
    Run(foot, 1, 656, 544, kOpaque, backdrop);
    v.push_back(std::move(foot));
    v.push_back(Single("FOOT_02", 46218, 368, 768, kOpaque, backdrop));
    v.push_back(Single("FOOT_03", 46219, 656, 224, kOpaque, backdrop));
    v.push_back(Single("PROLOG01", 46220, 1024, 448, kOpaque, backdrop));
    v.push_back(Single("PROLOG02", 46221, 1024, 256, kOpaque, backdrop));
    v.push_back(Single("PROLOG03", 46222, 1024, 64, kOpaque, backdrop));
    v.push_back(Single("SPARE", 48436, 64, 64, kKeyed, CellRole::Spare));
    // The last path of the directory, with no cells.
    v.push_back(Empty("BLANK"));
    return dir;
}

Directory Window() {
    Directory dir{"WINDOW", {}};
    const auto frame = CellRole::WindowFrame;
    // Cells 0-2; the balloon tails take 3-8.
    dir.images.push_back(Single("WINDOW01", 0, 496, 112, kKeyed, frame));
    dir.images.push_back(Single("WINDOW02", 1, 352, 64, kKeyed, frame));
    dir.images.push_back(Single("WINDOW03", 2, 192, 64, kKeyed, frame));
    dir.images.push_back(Single("WINDOW04", 46214, 624, 416, kKeyed, frame));  // find-item dialog
    // Six tails in two shelves of three, ending before OPT_ICON at 9.
    dir.images.push_back(Sheet("WINDBLOW", 3, 6, 32, 24, kKeyed, CellRole::BalloonTail, 3));
    return dir;
}

// Places the cells left to right in shelves of `columns` cells (or as many
// as fit in a sheet 2048 px wide).
void PackImage(const ImagePlan& plan, ImageLayout* layout, std::vector<ImageCell>* cells, int imageId) {
    // Shelf packing: cells go left to right, and a new shelf starts when the current one holds
    // columns cells or the next cell would pass x = 2048. A shelf is never broken while empty, so
    // a lone cell wider than 2048 is still placed.
    const int n = static_cast<int>(plan.cells.size());
    // With columns 0 the count is ceil(sqrt(n)): 5 cells give 3 per shelf, in two shelves of 3 and
    // 2.
    const int columns = plan.columns > 0 ? plan.columns : static_cast<int>(std::ceil(std::sqrt(double(n))));
    int x = 0, y = 0, shelfHeight = 0, inShelf = 0;
    for (int i = 0; i < n; ++i) {
        const CellPlan& c = plan.cells[i];
        if (inShelf == columns || (inShelf > 0 && x + c.width > 2048)) {
            y += shelfHeight;
            x = shelfHeight = inShelf = 0;
        }
        // Writes straight into the shared table at the plan's cell numbers. BuildImageCatalogue
        // calls this only after checking that the range lies inside the table.
        ImageCell& cell = (*cells)[plan.firstCell + i];
        cell.imageId = imageId;
        cell.left = x;
        cell.top = y;
        cell.right = x + c.width;
        cell.bottom = y + c.height;
        cell.keyed = c.keyed ? 1 : 0;
        cell.keyX = 0;
        cell.keyY = 0;
        x += c.width;
        // A shelf is as tall as its tallest cell, so mixed sizes such as BUTTON01's 160x28 and
        // 28x28 leave gaps under shorter cells.
        shelfHeight = std::max(shelfHeight, c.height);
        // The image is as wide as its widest shelf; the layout starts at width 0 from
        // ImageLayout's defaults.
        layout->width = std::max(layout->width, x);
        ++inShelf;
    }
    // Height ends at the bottom of the last shelf.
    layout->height = y + shelfHeight;
}

}  // namespace

int FigureFrameSize(int block) {
    // A block drawn for an appearance takes its body kind from the game's
    // picture table; the blocks no appearance uses are man-sized.
    static const std::vector<int> sizes = [] {
        // Built on the first call and kept. Every block starts at 48; then each appearance with a
        // field list sets the blocks its entries fall in to its body kind's size. An entry of 4708
        // + 39 * 5 + 3 lies in block 5, and a later appearance naming the same block overwrites an
        // earlier one.
        std::vector<int> s(kFigureBlockCount, 48);
        constexpr int kSizes[] = {48, 80, 128};
        for (int a = 0; a < kAppearanceCount; ++a) {
            const AppearanceSprites* entry = AppearanceEntry(a);
            // Appearances without a field list leave their blocks unchanged.
            if (!entry->field) continue;
            for (int i = 0; i < kPictureListSize; ++i) {
                const int block = (entry->field[i] - kFigureFirstCell) / kFigureBlockCells;
                // Entries below kFigureFirstCell or past the last block are skipped.
                if (entry->field[i] >= kFigureFirstCell && block < kFigureBlockCount)
                    s[static_cast<size_t>(block)] = kSizes[entry->bodyKind % 3];
            }
        }
        return s;
    }();
    // Blocks out of range get 48, the same as unused blocks.
    return block >= 0 && block < kFigureBlockCount ? sizes[static_cast<size_t>(block)] : 48;
}

ImageCatalogue BuildImageCatalogue() {
    // The push order here is the image-id order. CHAR_I images get the first ids even though their
    // cells start at 3120.
    std::vector<Directory> dirs;
    dirs.push_back(CharI());
    dirs.push_back(BtlObj());
    dirs.push_back(CharP());
    dirs.push_back(Move());
    dirs.push_back(CharC());
    dirs.push_back(Inner());
    dirs.push_back(BtlCsr());
    dirs.push_back(Town());
    dirs.push_back(BtlFld());
    dirs.push_back(Effect());
    dirs.push_back(CharS());
    dirs.push_back(Icon());
    dirs.push_back(Map());
    dirs.push_back(Panel());
    dirs.push_back(Window());

    ImageCatalogue catalogue;
    // Every cell row exists up front with imageId -1 and role Spare; cells that no plan claims
    // keep these values.
    catalogue.cells.resize(kImageCellCount);
    catalogue.roles.resize(kImageCellCount, CellRole::Spare);
    for (ImageCell& cell : catalogue.cells) cell.imageId = -1;
    for (const Directory& dir : dirs)
        for (const ImagePlan& plan : dir.images) {
            // An image's id is its index in paths, and images receives one layout per path in the
            // same order, so the two vectors stay parallel.
            int id = static_cast<int>(catalogue.paths.size());
            // Game paths use backslashes and the upper-case extension, for example
            // .\GRAPHIC\CHAR_I\I_CHAR00.BMP.
            catalogue.paths.push_back(std::string(".\\GRAPHIC\\") + dir.name + "\\" + plan.name + ".BMP");
            ImageLayout layout;
            const int n = static_cast<int>(plan.cells.size());
            // Plans without cells (firstCell -1), or whose run would pass kImageCellCount, keep
            // the default layout and get no packing and no roles.
            if (plan.firstCell >= 0 && plan.firstCell + n <= kImageCellCount) {
                layout.firstCell = plan.firstCell;
                layout.cellCount = n;
                PackImage(plan, &layout, &catalogue.cells, id);
                // Roles follow the cell order of the plan, matching the rectangles PackImage
                // wrote.
                for (int i = 0; i < n; ++i) catalogue.roles[plan.firstCell + i] = plan.cells[i].role;
            }
            catalogue.images.push_back(layout);
        }
    return catalogue;
}
