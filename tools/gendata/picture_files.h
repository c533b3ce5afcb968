// The picture files of the data set: every image drawn cell by cell as the
// game uses it (cell_art.h), kept as an 8-bit picture and written as a
// BI_RLE8 BMP, which keeps the ~3,700 files small.
#pragma once

#include <cstdint>
#include <vector>

#include "gendata/cell_art.h"
#include "gendata/image_catalogue.h"
#include "gendata/pixel_canvas.h"

struct PictureOptions {
    // Prints each cell's number over its picture, for finding a picture on
    // the screen while debugging (VM5_CELL_NUMBERS=1 when the data set is
    // generated).
    bool cellNumbers = false;
};

// The options the environment asks for.
PictureOptions PictureOptionsFromEnvironment();

// Draws every cell of one image at its rectangle. Pixel (0,0) of each cell
// is black, the key; sheet areas outside every cell are black.
IndexedPicture DrawImage(const ImageCatalogue& catalogue, int imageId, const ArtContext& context,
                         const PictureOptions& options = {});

// One cell alone, in a picture of its own size: what the game shows for it.
IndexedPicture DrawCellPicture(const ImageCatalogue& catalogue, int cell, const ArtContext& context,
                               const PictureOptions& options = {});

// A bottom-up 8-bit BMP compressed with BI_RLE8, its palette cut to the
// entries in use.
std::vector<uint8_t> EncodeRle8Bmp(const IndexedPicture& picture);
