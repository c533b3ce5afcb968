// Placeholder pictures for the image set: each cell drawn as a labelled
// block (its role's colour, a contrasting border and its cell number), kept
// as an 8-bit picture and written as a BI_RLE8 BMP, which keeps the ~3,700
// files small.
#pragma once

#include <cstdint>
#include <vector>

#include "gendata/image_catalogue.h"

// Rows top to bottom, one palette index per pixel. Index 0 is black, the
// transparent key; no other entry is black.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<Rgb> palette;
};

// Draws every cell of one image at its rectangle. Pixel (0,0) of each cell
// is black. A keyed cell is a rounded block on a black margin; an opaque
// cell fills its whole rectangle. Sheet areas outside every cell are black.
IndexedPicture DrawPlaceholderImage(const ImageCatalogue& catalogue, int imageId);

// A bottom-up 8-bit BMP compressed with BI_RLE8, its palette cut to the
// entries in use.
std::vector<uint8_t> EncodeRle8Bmp(const IndexedPicture& picture);
