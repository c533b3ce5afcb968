// The image path table and the image cell table.
//
// Pictures are named by cell number: a cell row gives the image (a BMP file
// of the path table) and the rectangle of that image to show. Both tables
// are fixed data of the game, generated with the pictures and loaded at
// start-up from the game root:
//   Data\ImgPath.dat  3,771 paths, each a NUL-padded 64-byte field holding
//                     the game path of the image (".\GRAPHIC\ICON\CSR_ICON.BMP")
//   Data\ImgCell.dat  48,437 rows of 32 bytes (ImageCell)
#pragma once

#include <string>
#include <vector>

#include "platform/codec.h"

inline constexpr int kImageCount = 3771;
inline constexpr int kImageCellCount = 48437;
inline constexpr size_t kImagePathFieldSize = 64;
inline constexpr const char* kImagePathTablePath = ".\\Data\\ImgPath.dat";
inline constexpr const char* kImageCellTablePath = ".\\Data\\ImgCell.dat";

struct ImageCell {
    LeI32 imageId;   // index into the image path table
    LeI32 left;      // source rectangle; right and bottom exclusive
    LeI32 top;
    LeI32 right;
    LeI32 bottom;
    LeI32 keyed;     // 1: pixels of the key colour are transparent
    LeI32 keyX;      // the pixel whose colour is the key in composites
    LeI32 keyY;
};
VM5_CHECK_RECORD(ImageCell, 32);
VM5_CHECK_OFFSET(ImageCell, keyed, 20);

struct ImageTables {
    std::vector<std::string> paths;  // kImageCount game paths (empty: no file)
    std::vector<ImageCell> cells;    // kImageCellCount rows
};

// Reads both tables from the game root. A missing, short or malformed file
// leaves that table empty and returns 0 (no picture can then be shown, and
// the game goes on).
int LoadImageTables(ImageTables* tables);

// The files' bytes, for the generator and tests.
std::vector<uint8_t> EncodeImagePathTable(const std::vector<std::string>& paths);
std::vector<uint8_t> EncodeImageCellTable(const std::vector<ImageCell>& cells);
