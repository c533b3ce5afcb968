/*
 * Builds the picture files and image tables the renderer tests draw from. MakeBmp24 turns colours
 * into uncompressed 24-bit BMP bytes, RenderWorld writes three such files into its temporary root
 * and fills the path and cell tables that name them, and TestImageCell fills one cell row.
 */
#include "render_fixture.h"

#include <sys/stat.h>

std::vector<uint8_t> MakeBmp24(int width, int height, const std::vector<uint32_t>& rgb) {
    // Each BMP row is padded to a multiple of four bytes: width 4 gives 12 bytes unchanged, width
    // 5 gives 15 rounded up to 16.
    int rowBytes = (width * 3 + 3) & ~3;
    std::vector<uint8_t> out;
    auto u16 = [&](uint16_t v) { out.push_back(v & 0xFF); out.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF); };
    out.push_back('B');
    out.push_back('M');
    // The 14-byte file header and 40-byte info header make the 54 bytes before the pixels, so the
    // file size is 54 plus the padded pixel rows.
    u32(54 + rowBytes * height);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(24);
    u32(0);
    u32(static_cast<uint32_t>(rowBytes * height));
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    // Rows are written bottom-up, as a positive height declares, each pixel as blue, green, red
    // from the low three bytes of its colour.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            uint32_t c = rgb[static_cast<size_t>(y) * width + x];
            out.push_back(c & 0xFF);
            out.push_back((c >> 8) & 0xFF);
            out.push_back((c >> 16) & 0xFF);
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

ImageCell TestImageCell(int image, int left, int top, int right, int bottom, int keyed, int keyX, int keyY) {
    ImageCell c{};
    c.imageId = image;
    c.left = left;
    c.top = top;
    c.right = right;
    c.bottom = bottom;
    c.keyed = keyed;
    c.keyX = keyX;
    c.keyY = keyY;
    return c;
}

RenderWorld::RenderWorld() {
    mkdir((dir_ / "GRAPHIC").c_str(), 0777);
    mkdir((dir_ / "GRAPHIC/TEST").c_str(), 0777);
    std::vector<uint32_t> strip(16 * 4);
    const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) strip[y * 16 + x] = (x % 4 == 0 && y == 0) ? kBlack : colours[x / 4];
    WriteFileBytes(dir_ / "GRAPHIC/TEST/STRIP.BMP", MakeBmp24(16, 4, strip));
    WriteFileBytes(dir_ / "GRAPHIC/TEST/SOLID.BMP", MakeBmp24(4, 4, std::vector<uint32_t>(16, kNearBlack)));
    std::vector<uint32_t> keypix(16, kGreen);
    keypix[15] = kBlue;
    WriteFileBytes(dir_ / "GRAPHIC/TEST/KEYPIX.BMP", MakeBmp24(4, 4, keypix));

    tables_.paths.assign(kImageCount, "");
    tables_.paths[0] = ".\\GRAPHIC\\TEST\\STRIP.BMP";
    tables_.paths[1] = ".\\GRAPHIC\\TEST\\SOLID.BMP";
    tables_.paths[2] = ".\\GRAPHIC\\TEST\\MISSING.BMP";
    tables_.paths[3] = ".\\GRAPHIC\\TEST\\KEYPIX.BMP";
    tables_.cells.assign(kImageCellCount, ImageCell{});
    // Cells 0-3 cut the strip into its four squares, keyed so that black corner is transparent.
    for (int i = 0; i < 4; ++i) tables_.cells[i] = TestImageCell(0, 4 * i, 0, 4 * i + 4, 4, 1);
    tables_.cells[4] = TestImageCell(1, 0, 0, 4, 4, 0);
    tables_.cells[5] = TestImageCell(2, 0, 0, 4, 4, 1);
    tables_.cells[6] = TestImageCell(3, 0, 0, 4, 4, 1, 3, 3);
    for (int i = 0; i < 4; ++i) tables_.cells[7 + i] = tables_.cells[i];
}
