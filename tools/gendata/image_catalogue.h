// The game's picture set as data: the image path table, the cell table and,
// for drawing the pictures, each image's pixel size and each cell's role. Pure functions; the files are written by the generator.
//
// Cells do not follow image-id order (the fixed cell numbers the game uses
// put WINDOW first and CHAR_I far in), so the builder lays out an explicit
// row table: every image's cells are one contiguous run, packed as a sprite
// sheet inside the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_tables.h"

// What a cell shows.
enum class CellRole : uint8_t {
    WindowFrame,
    BalloonTail,
    Icon,
    Digit,
    Button,
    Pointer,
    Marker,
    Backdrop,   // full-screen and panel backgrounds, HUD bars
    PanelPart,  // keyed pieces drawn over backdrops
    Plate,
    Gauge,
    Sequence,   // save animation, treasure boxes
    OverlandTile,
    WaterTile,
    DungeonTile,
    DungeonTop,
    MapDot,
    CampTile,
    RegionIcon,
    GridOverlay,
    BattleBorder,
    BattleGround,
    Obstacle,
    TownBackground,
    Building,
    Door,
    Interior,
    Keeper,
    Face,
    Portrait,
    Figure,
    Shadow,
    Projectile,
    Effect,
    Burst,
    Breath,
    Spare,
    ButtonLit,  // the lit state of a field button, told apart at a glance
    Count
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct ImageLayout {
    int width = 0;  // 0 for the images without cells (no file is written)
    int height = 0;
    int firstCell = -1;
    int cellCount = 0;
};

struct ImageCatalogue {
    std::vector<std::string> paths;  // kImageCount game paths
    std::vector<ImageCell> cells;    // kImageCellCount rows
    std::vector<ImageLayout> images; // per image id
    std::vector<CellRole> roles;     // per cell
};

ImageCatalogue BuildImageCatalogue();

// Character figures: 1,060 blocks of 39 square frames from cell 4708 on
// (+0/+3/+6/+9 walk by facing, +12.. attack, +24.. cast, +36..+38 states).
// The frame size of a block is its body kind: 48, 80 or 128 px.
inline constexpr int kFigureFirstCell = 4708;
inline constexpr int kFigureBlockCells = 39;
inline constexpr int kFigureBlockCount = 1060;
int FigureFrameSize(int block);

// The fairy town's wide-short town-map background (layout variant 9). The
// cells the town-map table names for it (2639-2642 day, 2642-2645 night)
// are narrow-layout pieces of other heights, and one cell has one
// rectangle, so it has pieces of its own in free TOWN cells: from the first
// cell, left bottom, left top, right bottom, right top (tops 1016x576, the
// others 1016x480). The town-map table must use these.
inline constexpr int kFairyWideShortDayFirstCell = 2720;
inline constexpr int kFairyWideShortNightFirstCell = 2724;
