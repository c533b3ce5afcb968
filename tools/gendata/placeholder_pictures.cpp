/*
 * Draws the placeholder cells of one image into an 8-bit indexed picture and encodes that picture
 * as a bottom-up BI_RLE8 BMP. DrawPlaceholderImage starts the palette with black at index 0, the
 * key, then calls DrawCell for each cell. A cell with a field look goes to DrawFieldCell; any
 * other cell is drawn in its role's colours. Both draw through a Canvas offset to the cell's top
 * left, add colours with PaletteIndex as they are first used, and label the cell with DrawNumber.
 * EncodeRle8Bmp then walks the rows bottom to top through EncodeRow and puts the headers and
 * palette in front.
 */
#include "gendata/placeholder_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gendata/field_pictures.h"
#include "platform/codec.h"

namespace {

// 3x5 digits, one byte per row, bit 2 the left column.
const uint8_t kGlyphs[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Maps cell coordinates to sheet pixels without bounds checks, so callers must keep every
// coordinate inside the cell.
struct Canvas {
    IndexedPicture* picture;
    int originX, originY;  // the cell's top left

    void Set(int x, int y, uint8_t index) {
        picture->pixels[size_t(originY + y) * picture->width + originX + x] = index;
    }
    // When x1 <= x0, fill_n writes nothing, and when y1 <= y0 no row runs, so an empty box is a
    // no-op.
    void Fill(int x0, int y0, int x1, int y1, uint8_t index) {  // [x0,x1) x [y0,y1)
        for (int y = y0; y < y1; ++y)
            std::fill_n(&picture->pixels[size_t(originY + y) * picture->width + originX + x0], x1 - x0, index);
    }
};

// A colour must match exactly, or it is appended. Black is already entry 0, so black maps to the
// key; Darker keeps derived shades off black.
uint8_t PaletteIndex(IndexedPicture* picture, Rgb colour) {
    for (size_t i = 0; i < picture->palette.size(); ++i)
        if (picture->palette[i] == colour) return static_cast<uint8_t>(i);
    picture->palette.push_back(colour);
    return static_cast<uint8_t>(picture->palette.size() - 1);
}

// The number centred in the box [x0,x1) x [y0,y1), wrapped onto as many
// lines as the box is narrow, at the largest scale up to `scale` that fits;
// nothing when even scale 1 does not fit.
void DrawNumber(Canvas& canvas, int number, int x0, int y0, int x1, int y1, int scale, uint8_t index) {
    const std::string digits = std::to_string(number);
    const int count = static_cast<int>(digits.size());
    const int boxW = x1 - x0, boxH = y1 - y0;
    for (int s = scale; s >= 1; --s) {
        // (boxW + s) / (4s) counts digits of 3s pixels plus an s gap, because the last digit needs
        // no gap. With boxW 10 and s 1 this gives 11/4 = 2 digits and a block 7 wide.
        int perLine = std::min(count, (boxW + s) / (4 * s));
        if (perLine <= 0) continue;
        int lines = (count + perLine - 1) / perLine;
        perLine = (count + lines - 1) / lines;  // balanced lines: "30" "41", not "304" "1"
        int blockW = perLine * 4 * s - s, blockH = lines * 6 * s - s;
        // Only the height is checked, because perLine already keeps blockW = perLine·4s − s within
        // boxW.
        if (blockH > boxH) continue;
        int left = x0 + (boxW - blockW) / 2, top = y0 + (boxH - blockH) / 2;
        for (int i = 0; i < count; ++i) {
            int gx = left + (i % perLine) * 4 * s, gy = top + (i / perLine) * 6 * s;
            const uint8_t* glyph = kGlyphs[digits[i] - '0'];
            // Each set bit of a glyph row becomes an s×s square.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph[row] & (4 >> col)) canvas.Fill(gx + col * s, gy + row * s, gx + (col + 1) * s, gy + (row + 1) * s, index);
        }
        return;
    }
}

// Flooring each channel at 1 keeps a darkened colour from turning black and sharing index 0. For
// example, {110,64,30} at 65 gives {71,41,19}.
Rgb Darker(Rgb c, int percent) {
    auto f = [&](uint8_t v) { return static_cast<uint8_t>(std::max(1, v * percent / 100)); };
    return Rgb{f(c.r), f(c.g), f(c.b)};
}

// A field picture: see field_pictures.h. Pixel (0,0) stays black.
void DrawFieldCell(IndexedPicture* picture, const ImageCell& cell, FieldLook look, int number) {
    Canvas canvas{picture, cell.left, cell.top};
    const int w = cell.right - cell.left, h = cell.bottom - cell.top;
    FieldShape shape = look.shape;
    // A House cell narrower than 100 pixels becomes a brown inset door.
    if (shape == FieldShape::House && w < 100) {  // a door
        look.fill = Rgb{110, 64, 30};
        shape = FieldShape::Inset;
    }
    const uint8_t fill = PaletteIndex(picture, look.fill);
    const uint8_t rim = PaletteIndex(picture, Darker(look.fill, 65));
    auto block = [&](int x0, int y0, int x1, int y1) {
        canvas.Fill(x0, y0, x1, y1, rim);
        canvas.Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
    };
    switch (shape) {
    case FieldShape::Dot:
        canvas.Fill(0, 0, w, h, fill);
        break;
    case FieldShape::Tile:
        block(0, 0, w, h);
        DrawNumber(canvas, number, 2, h / 2 - 4, w - 2, h / 2 + 4, 1, rim);
        break;
    case FieldShape::Inset: {
        canvas.Fill(0, 0, w, h, 0);
        // The inset margin is a fifth of the shorter side, at least 2. A 40×30 cell gets 6.
        const int m = std::max(2, std::min(w, h) / 5);
        block(m, m, w - m, h - m);
        DrawNumber(canvas, number, m + 1, m + 1, w - m - 1, h - m - 1, 1, rim);
        break;
    }
    case FieldShape::Band:
        canvas.Fill(0, 0, w, h, 0);
        // The band is at least 3 rows tall, so the rim leaves at least one fill row inside.
        block(0, 0, w, std::max(3, h / 6));
        break;
    case FieldShape::Veil:
        canvas.Fill(0, 0, w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = (y & 1); x < w; x += 2) canvas.Set(x, y, fill);
        break;
    case FieldShape::Ground: {
        canvas.Fill(0, 0, w, h, fill);
        for (int y = 0; y < h; y += 48) canvas.Fill(0, y, w, y + 1, rim);
        // Grid lines fall every 48 pixels; the columns start at gridX.
        for (int x = look.gridX; x < w; x += 48) canvas.Fill(x, 0, x + 1, h, rim);
        DrawNumber(canvas, number, 4, 4, 96, 24, 2, rim);
        break;
    }
    case FieldShape::House: {
        canvas.Fill(0, 0, w, h, 0);
        const int m = 6;
        block(m, m, w - m, h - m);
        // The roof band covers roughly the top quarter inside the rim.
        const uint8_t roof = PaletteIndex(picture, Darker(Rgb{look.fill.r, look.fill.b, look.fill.b}, 80));
        canvas.Fill(m + 1, m + 1, w - m - 1, m + h / 4, roof);
        DrawNumber(canvas, number, m + 2, m + h / 4 + 4, w - m - 2, h - m - 2, 3, rim);
        break;
    }
    }
    // Runs last so that pixel (0,0) is the key whatever the shape drew there.
    canvas.Set(0, 0, 0);
}

void DrawCell(IndexedPicture* picture, const ImageCell& cell, CellRole role, int number) {
    FieldLook look{};
    if (FieldLookOf(number, &look)) {
        DrawFieldCell(picture, cell, look, number);
        return;
    }
    const RoleColours colours = ColoursOfRole(role);
    const uint8_t fill = PaletteIndex(picture, colours.fill);
    const uint8_t border = PaletteIndex(picture, colours.border);
    const uint8_t text = PaletteIndex(picture, colours.text);
    Canvas canvas{picture, cell.left, cell.top};
    const int w = cell.right - cell.left, h = cell.bottom - cell.top;
    // The label scale is the shorter side over 64, clamped to 1–6. A 200×130 cell gets 2.
    const int scale = std::clamp(std::min(w, h) / 64, 1, 6);

    if (w < 5 || h < 5) {  // too small for a border: a plain block
        canvas.Fill(0, 0, w, h, fill);
        canvas.Set(0, 0, 0);
        return;
    }
    if (!cell.keyed) {
        canvas.Fill(0, 0, w, h, border);
        canvas.Fill(1, 1, w - 1, h - 1, fill);
        canvas.Set(0, 0, 0);
        DrawNumber(canvas, number, 1, 1, w - 1, h - 1, scale, text);
        return;
    }

    // Keyed: a rounded block inside a black margin, so the transparent key
    // shows around it. Figures stand well inside their frames (which also
    // keeps the 41,000 figure frames cheap: blank rows compress to nothing).
    const int m = std::min(w, h);
    const bool figure = role == CellRole::Figure || role == CellRole::Shadow;
    const int margin = figure ? std::max(1, m / 8) : 1;
    const int top = margin, bottom = h - 1 - margin, left = margin, right = w - 1 - margin;  // inclusive
    // The corner radius is 0 below 12 pixels and 1 below 24. Above that it is m/8, capped at 6, so
    // a 64×64 figure gets margin 8 and radius 6.
    const int r = m < 12 ? 0 : m < 24 ? 1 : std::min(6, m / 8);
    canvas.Fill(0, 0, w, h, 0);
    // Rows outside the block hold an empty span (w, −1). The border loop reads rows y−1 and y+1,
    // which stay in range because the margin is at least 1.
    std::vector<int> spanL(h, w), spanR(h, -1);  // rows outside the block: empty
    for (int y = top; y <= bottom; ++y) {
        int d = std::max(top + r - y, y - (bottom - r));  // rows into a corner
        // Each row is inset along a circle. With r 6, the top row (d 6) is inset 6, and d 3 gives
        // 6 − floor(√27) = 1.
        int inset = d > 0 ? r - static_cast<int>(std::sqrt(double(r * r - d * d))) : 0;
        spanL[y] = left + inset;
        spanR[y] = right - inset;
        canvas.Fill(spanL[y], y, spanR[y] + 1, y + 1, fill);
    }
    // The border: each row's ends, and the pixels its neighbour rows lack.
    for (int y = top; y <= bottom; ++y) {
        int lo = std::max(spanL[y - 1], spanL[y + 1]), hi = std::min(spanR[y - 1], spanR[y + 1]);
        // A row's border is the part of its span that lies outside the overlap of both neighbour
        // spans. The clamps keep at least its end pixels, so a straight side gets one pixel and a
        // corner step gets the whole step.
        int leftEnd = std::min(spanR[y], std::max(spanL[y], lo - 1));
        int rightStart = std::max(spanL[y], std::min(spanR[y], hi + 1));
        canvas.Fill(spanL[y], y, leftEnd + 1, y + 1, border);
        canvas.Fill(rightStart, y, spanR[y] + 1, y + 1, border);
    }
    // With r 6, the label box shrinks by 27/10 = 2 pixels on each side, clear of the corners.
    const int shrink = r >= 2 ? (3 * r + 9) / 10 : 0;  // clear of the rounded corners
    DrawNumber(canvas, number, left + 1 + shrink, top + 1 + shrink, right - shrink, bottom - shrink, scale, text);
}

// One row in BI_RLE8: runs of 3 or more as encoded runs, the rest as
// absolute runs (3-255 pixels, padded to 16 bits) or short encoded runs.
void EncodeRow(const uint8_t* row, int width, std::vector<uint8_t>* out) {
    // Counts equal pixels from x, stopping at `limit` or at the row's end.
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
        // Absolute mode needs at least 3 pixels, because after a 0 byte the counts 0–2 are escapes
        // (end of line, end of bitmap, delta). An odd count gets a pad byte to keep 16-bit
        // alignment.
        if (n >= 3) {
            out->push_back(0);
            out->push_back(static_cast<uint8_t>(n));
            out->insert(out->end(), row + start, row + x);
            if (n & 1) out->push_back(0);
        } else {
            // One or two leftover pixels go out as encoded runs of length 1 or 2.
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

IndexedPicture DrawPlaceholderImage(const ImageCatalogue& catalogue, int imageId) {
    const ImageLayout& layout = catalogue.images[imageId];
    IndexedPicture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    // Every pixel starts at 0, so areas outside every cell stay the transparent key.
    picture.pixels.assign(size_t(layout.width) * layout.height, 0);
    picture.palette.push_back(Rgb{0, 0, 0});
    for (int i = 0; i < layout.cellCount; ++i) {
        int cell = layout.firstCell + i;
        // The label is the cell's global index in the catalogue, not its position within the
        // image.
        DrawCell(&picture, catalogue.cells[cell], catalogue.roles[cell], cell);
    }
    return picture;
}

std::vector<uint8_t> EncodeRle8Bmp(const IndexedPicture& picture) {
    std::vector<uint8_t> data;
    // A positive height means bottom-up, so the last row of the picture goes first.
    for (int y = picture.height - 1; y >= 0; --y) {
        EncodeRow(&picture.pixels[size_t(y) * picture.width], picture.width, &data);
        data.push_back(0);
        data.push_back(y == 0 ? 1 : 0);  // end of line; after the top row, end of bitmap
    }
    const uint32_t colours = static_cast<uint32_t>(picture.palette.size());
    // The pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry.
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
    // 0 "important colours" means all of them are.
    out.WriteU32(0);
    for (const Rgb& c : picture.palette) {
        // BMP palette entries are stored as blue, green, red, then a reserved byte.
        out.WriteU8(c.b);
        out.WriteU8(c.g);
        out.WriteU8(c.r);
        out.WriteU8(0);
    }
    out.WriteBytes(data.data(), data.size());
    return out.Bytes();
}
