#include "gendata/picture_files.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/codec.h"

namespace {

// Pixel (0,0) of a cell stays black, the key, so that a composite built from
// it takes black for transparent. Map tiles and town grounds are never parts
// of a composite and are laid edge to edge: a black corner would dot the
// field every cell.
bool KeepsKeyPixel(int cell) {
    const bool mapTile = (cell >= 53 && cell <= 1456) || (cell >= 46233 && cell <= 47996);
    const bool townGround = (cell >= 2586 && cell <= 2657) || (cell >= 2720 && cell <= 2727) || (cell >= 48306 && cell <= 48435);
    return !mapTile && !townGround;
}

void DrawCell(Painter& p, int cell, const ArtContext& context, const PictureOptions& options) {
    p.Clear();
    // Each cell belongs to one drawer; a cell none knows stays empty.
    DrawInterfaceArt(p, cell, context) || DrawTerrainArt(p, cell, context) || DrawTownArt(p, cell, context) ||
        DrawBattleArt(p, cell, context) || DrawFigureArt(p, cell, context) || DrawFaceArt(p, cell, context) ||
        DrawEffectArt(p, cell, context);
    if (options.cellNumbers) {
        const int scale = std::clamp(std::min(p.w, p.h) / 64, 1, 6);
        DrawBlockNumber(p, cell, 1, 1, p.w - 1, p.h - 1, scale, Rgb{255, 255, 255}, Rgb{16, 16, 40});
    }
    if (KeepsKeyPixel(cell)) p.DotIndex(0, 0, 0);
}

// One row in BI_RLE8: runs of 3 or more as encoded runs, the rest as
// absolute runs (3-255 pixels, padded to 16 bits) or short encoded runs.
void EncodeRow(const uint8_t* row, int width, std::vector<uint8_t>* out) {
    auto runAt = [&](int x, int limit) {
        int n = 1;
        while (x + n < width && n < limit && row[x + n] == row[x]) ++n;
        return n;
    };
    int x = 0;
    while (x < width) {
        int run = runAt(x, 255);
        if (run >= 3) {
            out->push_back(static_cast<uint8_t>(run));
            out->push_back(row[x]);
            x += run;
            continue;
        }
        int start = x;
        while (x < width && x - start < 255 && runAt(x, 3) < 3) ++x;
        int n = x - start;
        if (n >= 3) {
            out->push_back(0);
            out->push_back(static_cast<uint8_t>(n));
            out->insert(out->end(), row + start, row + x);
            if (n & 1) out->push_back(0);
        } else {
            for (int i = start; i < x;) {
                int same = std::min(runAt(i, 2), x - i);
                out->push_back(static_cast<uint8_t>(same));
                out->push_back(row[i]);
                i += same;
            }
        }
    }
}

}  // namespace

PictureOptions PictureOptionsFromEnvironment() {
    PictureOptions options;
    const char* numbers = std::getenv("VM5_CELL_NUMBERS");
    options.cellNumbers = numbers && std::string(numbers) == "1";
    return options;
}

IndexedPicture DrawImage(const ImageCatalogue& catalogue, int imageId, const ArtContext& context,
                         const PictureOptions& options) {
    const ImageLayout& layout = catalogue.images[imageId];
    IndexedPicture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.pixels.assign(size_t(layout.width) * layout.height, 0);
    picture.palette.push_back(Rgb{0, 0, 0});
    PaletteMap palette(&picture);
    for (int i = 0; i < layout.cellCount; ++i) {
        const int cell = layout.firstCell + i;
        Painter p(&picture, &palette, catalogue.cells[cell]);
        DrawCell(p, cell, context, options);
    }
    return picture;
}

IndexedPicture DrawCellPicture(const ImageCatalogue& catalogue, int cell, const ArtContext& context,
                               const PictureOptions& options) {
    ImageCell rect = catalogue.cells[cell];
    rect.right -= rect.left;
    rect.bottom -= rect.top;
    rect.left = rect.top = 0;
    IndexedPicture picture;
    picture.width = rect.right;
    picture.height = rect.bottom;
    picture.pixels.assign(size_t(picture.width) * picture.height, 0);
    picture.palette.push_back(Rgb{0, 0, 0});
    PaletteMap palette(&picture);
    Painter p(&picture, &palette, rect);
    DrawCell(p, cell, context, options);
    return picture;
}

std::vector<uint8_t> EncodeRle8Bmp(const IndexedPicture& picture) {
    std::vector<uint8_t> data;
    for (int y = picture.height - 1; y >= 0; --y) {
        EncodeRow(&picture.pixels[size_t(y) * picture.width], picture.width, &data);
        data.push_back(0);
        data.push_back(y == 0 ? 1 : 0);  // end of line; after the top row, end of bitmap
    }
    const uint32_t colours = static_cast<uint32_t>(picture.palette.size());
    const uint32_t offset = 14 + 40 + 4 * colours;
    ByteWriter out;
    out.WriteU8('B');
    out.WriteU8('M');
    out.WriteU32(offset + static_cast<uint32_t>(data.size()));
    out.WriteU32(0);
    out.WriteU32(offset);
    out.WriteU32(40);
    out.WriteI32(picture.width);
    out.WriteI32(picture.height);  // positive: bottom-up
    out.WriteU16(1);
    out.WriteU16(8);
    out.WriteU32(1);  // BI_RLE8
    out.WriteU32(static_cast<uint32_t>(data.size()));
    out.WriteI32(2835);  // 72 dpi
    out.WriteI32(2835);
    out.WriteU32(colours);
    out.WriteU32(0);
    for (const Rgb& c : picture.palette) {
        out.WriteU8(c.b);
        out.WriteU8(c.g);
        out.WriteU8(c.r);
        out.WriteU8(0);
    }
    out.WriteBytes(data.data(), data.size());
    return out.Bytes();
}
