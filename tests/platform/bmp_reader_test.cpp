/*
 * Tests the BMP decoder by building small files in memory, decoding them with DecodeBmp and
 * checking pixels, rejections and agreement with a pixel-by-pixel reference decoder kept in this
 * file. MakeBmp writes a 14-byte file header, a 40-byte info header, the palette and the stored
 * rows; tests patch those bytes to make damaged or bit-field files. The reference reads the file
 * header, has ReadInfo fill a BmpInfo, turns the palette into RGB565, then decodes either an RLE8
 * stream or plain rows into a Surface. DecodesAsTheReference runs both decoders on one file and
 * compares verdict, size and every pixel, and the last test applies it to each BMP of a generated
 * data set.
 */
#include "platform/bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/codec.h"
#include "platform/file_io.h"
#include "platform/surface.h"
#include "render_fixture.h"
#include "support/test_support.h"

namespace {

// The decoder as it was written first, pixel by pixel through SetPixel:
// the reference every faster decoding must match byte for byte.
namespace reference {

// The compression codes of the info header: 0 plain rows, 1 RLE8, 3 bit fields; any other value is
// rejected.
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionBitfields = 3;

// Filled by ReadInfo; paletteEntrySize is 4 bytes for the 40-byte header and 3 for the 12-byte
// core header.
struct BmpInfo {
    int32_t width = 0;
    int32_t height = 0;  // negative: top-down
    uint16_t bitCount = 0;
    uint32_t compression = kCompressionRgb;
    uint32_t colorsUsed = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue for bit fields
    // Absolute byte position of the palette in the file, set at the end of ReadInfo.
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
};

// A channel of a bit-field pixel scaled to 8 bits.
uint8_t ExtractChannel(uint32_t pixel, uint32_t mask) {
    // A zero mask has no set bit, so the shift search below would never stop; such a channel reads
    // as 0.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    // shift is the mask's count of trailing zeros; for 0x07E0 it is 5 and bits becomes 0x3F.
    uint32_t bits = mask >> shift;
    int width = 0;
    while (width < 32 && ((bits >> width) & 1u)) ++width;
    uint32_t value = (pixel & mask) >> shift;
    // Channels of 8 bits or more keep their top 8: a 12-bit value 0xABC gives 0xAB.
    if (width >= 8) return static_cast<uint8_t>(value >> (width - 8));
    // Widen by repeating the high bits, so a full channel stays full.
    uint32_t wide = value << (8 - width);
    // Repeats the value below itself until 8 bits are filled: 5-bit 31 gives 248 | 7 = 255, and
    // 1-bit 1 gives 0x80 widened to 0xFF.
    for (int have = width; have < 8; have += width) wide |= wide >> width;
    return static_cast<uint8_t>(wide & 0xFF);
}

// Reads from just after the 14-byte file header; returns false on an unknown header size or a read
// past the end.
bool ReadInfo(ByteReader& r, size_t fileSize, BmpInfo* info) {
    size_t infoStart = r.Position();
    uint32_t headerSize = r.ReadU32();
    if (!r.Ok()) return false;
    // The core header holds 16-bit width and height and 3-byte palette entries, and never
    // compression or a colour count.
    if (headerSize == 12) {  // the old core header
        info->width = r.ReadU16();
        info->height = r.ReadU16();
        r.ReadU16();  // planes
        info->bitCount = r.ReadU16();
        info->paletteEntrySize = 3;
    } else if (headerSize >= 40 && headerSize <= fileSize) {
        info->width = r.ReadI32();
        info->height = r.ReadI32();
        r.ReadU16();
        info->bitCount = r.ReadU16();
        info->compression = r.ReadU32();
        r.ReadU32();  // image size
        r.ReadU32();  // resolution
        r.ReadU32();
        info->colorsUsed = r.ReadU32();
        r.ReadU32();  // important colours
        // For a 40-byte header these are the 12 bytes after it; in longer headers they are the
        // header's own next fields.
        if (info->compression == kCompressionBitfields) {
            // The masks follow a 40-byte header, or sit inside a longer one.
            for (uint32_t& mask : info->masks) mask = r.ReadU32();
        }
    } else {
        return false;
    }
    if (!r.Ok()) return false;
    // Example: a 40-byte header at offset 14 puts the palette at 54, or at 66 when 12 mask bytes
    // follow the header.
    info->paletteOffset = infoStart + headerSize +
                          (headerSize == 40 && info->compression == kCompressionBitfields ? 12 : 0);
    return true;
}

// After Create succeeds, each later failure releases out again, so a rejected file leaves no
// surface behind.
bool ReferenceDecodeBmp(const uint8_t* data, size_t size, Surface* out) {
    out->Release();
    ByteReader r(data, size);
    if (r.ReadU8() != 'B' || r.ReadU8() != 'M') return false;
    r.Skip(8);  // file size and reserved words: not trusted
    uint32_t pixelOffset = r.ReadU32();
    BmpInfo info;
    // Ok also covers the 14-byte file header read above; a file shorter than that fails here.
    if (!r.Ok() || !ReadInfo(r, size, &info)) return false;

    const bool topDown = info.height < 0;
    const int64_t width = info.width;
    // Negating in 64 bits keeps a height of INT32_MIN from overflowing.
    const int64_t height = topDown ? -static_cast<int64_t>(info.height) : info.height;
    const uint16_t bits = info.bitCount;
    if (width <= 0 || height <= 0) return false;
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (!paletted && bits != 16 && bits != 24 && bits != 32) return false;
    // RLE8 is accepted only for 8-bit, bottom-up pictures.
    if (info.compression == kCompressionRle8 && (bits != 8 || topDown)) return false;
    if (info.compression == kCompressionBitfields && bits != 16 && bits != 32) return false;
    if (info.compression != kCompressionRgb && info.compression != kCompressionRle8 &&
        info.compression != kCompressionBitfields)
        return false;
    // The surface is made only once the header passes every check above.
    if (!out->Create(static_cast<int>(width), static_cast<int>(height))) return false;

    // The palette, as RGB565.
    uint16_t palette[256] = {};
    if (paletted) {
        // A colour count of 0 means the full 1 << bits; a larger count is cut to that so
        // palette[256] cannot be overrun.
        uint32_t count = info.colorsUsed ? info.colorsUsed : (1u << bits);
        if (count > (1u << bits)) count = 1u << bits;
        // The division form tests the palette's byte length without multiplying count by the entry
        // size, which could overflow.
        if (info.paletteOffset > size || count > (size - info.paletteOffset) / info.paletteEntrySize) {
            out->Release();
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = data + info.paletteOffset + i * info.paletteEntrySize;
            // Palette entries are stored blue, green, red.
            palette[i] = Rgb565(e[2], e[1], e[0]);
        }
    }
    if (pixelOffset >= size) {
        out->Release();
        return false;
    }
    const uint8_t* pixels = data + pixelOffset;
    const size_t available = size - pixelOffset;
    // Bottom-up files store the last row first: with height 2, file row 0 lands on surface row 1.
    auto rowOf = [&](int64_t fileRow) { return static_cast<int>(topDown ? fileRow : height - 1 - fileRow); };

    if (info.compression == kCompressionRle8) {
        // Runs: (count, index) or escapes 0,0 end of line, 0,1 end of
        // picture, 0,2 dx dy skip, 0,n n literal bytes padded to a word.
        size_t p = 0;
        int64_t x = 0, fileRow = 0;
        // Each step needs a full byte pair; the loop also ends once every row has been passed.
        while (p + 1 < available && fileRow < height) {
            uint8_t count = pixels[p], value = pixels[p + 1];
            p += 2;
            if (count > 0) {
                // A run is clipped at the right edge and its rest dropped; it never wraps onto the
                // next row.
                for (int i = 0; i < count && x < width; ++i, ++x) out->SetPixel(static_cast<int>(x), rowOf(fileRow), palette[value]);
                continue;
            }
            if (value == 0) {
                x = 0;
                ++fileRow;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (p + 1 >= available) break;
                // A skip may carry x past the width or the row past the height; later writes are
                // clipped by x < width and the loop condition.
                x += pixels[p];
                fileRow += pixels[p + 1];
                p += 2;
            } else {
                // A literal longer than the bytes left ends the decoding, and the picture decoded
                // so far is kept.
                if (value > available - p) break;
                for (int i = 0; i < value; ++i, ++x)
                    if (x < width) out->SetPixel(static_cast<int>(x), rowOf(fileRow), palette[pixels[p + i]]);
                // Literals are padded to an even length: 3 literal bytes consume 4.
                p += value + (value & 1);
            }
        }
        // A stream that ends early still succeeds; pixels it never reached keep whatever Create
        // gave them.
        return true;
    }

    // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, 3 words, 12 bytes.
    const int64_t rowBytes = ((width * bits + 31) / 32) * 4;
    // Dividing instead of multiplying keeps a huge height from overflowing before it is compared
    // with the bytes present.
    if (rowBytes <= 0 || height > static_cast<int64_t>(available) / rowBytes) {
        out->Release();
        return false;
    }
    uint32_t masks[3] = {info.masks[0], info.masks[1], info.masks[2]};
    if (info.compression != kCompressionBitfields) {
        // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8 with the top byte
        // ignored.
        if (bits == 16) { masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F; }
        if (bits == 32) { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }
    }
    for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* row = pixels + fileRow * rowBytes;
        uint16_t* dst = out->Pixels() + static_cast<size_t>(rowOf(fileRow)) * out->Pitch();
        for (int64_t x = 0; x < width; ++x) {
            uint16_t value;
            switch (bits) {
            // The first pixel of each byte sits in its most significant bit.
            case 1: value = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
            // The high nibble holds the left pixel of the pair.
            case 4: value = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
            case 8: value = palette[row[x]]; break;
            case 24: value = Rgb565(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            default: {
                uint32_t px = 0;
                // px starts at zero, so a 16-bit pixel copied into it leaves the upper bits clear.
                std::memcpy(&px, row + x * (bits / 8), bits / 8);
                value = Rgb565(ExtractChannel(px, masks[0]), ExtractChannel(px, masks[1]), ExtractChannel(px, masks[2]));
                break;
            }
            }
            dst[x] = value;
        }
    }
    return true;
}


}  // namespace reference

// A BMP with a 40-byte header; `pixels` are the rows as stored.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, uint32_t compression,
                             const std::vector<uint32_t>& palette, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint16_t v) { out.push_back(v & 0xFF); out.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF); };
    // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes for each
    // palette entry.
    uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
    out.push_back('B');
    out.push_back('M');
    u32(offset + static_cast<uint32_t>(pixels.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(static_cast<uint16_t>(bits));
    u32(compression);
    u32(static_cast<uint32_t>(pixels.size()));
    u32(0);
    u32(0);
    // The colour count at byte 46; the damaged-file test patches this field to claim 256 colours.
    u32(static_cast<uint32_t>(palette.size()));
    u32(0);
    for (uint32_t c : palette) u32(c);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Each case decodes to a 2 x 2 picture: top row red, blue; bottom row green, white.
TEST(BmpReader, DecodesEveryDepthAndBothRowOrders) {
    const std::vector<uint32_t> pal = {kRed, kBlue, kGreen, kWhite};
    // Stored rows come bottom row first; the RLE8 stream reads run 1 of index 2, run 1 of 3, end
    // of line, run 1 of 0, run 1 of 1, end of picture.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"8-bit bottom-up", MakeBmp(2, 2, 8, 0, pal, {2, 3, 0, 0, 0, 1, 0, 0})},
        {"8-bit top-down", MakeBmp(2, -2, 8, 0, pal, {0, 1, 0, 0, 2, 3, 0, 0})},
        {"4-bit", MakeBmp(2, 2, 4, 0, pal, {0x23, 0, 0, 0, 0x01, 0, 0, 0})},
        {"1-bit", MakeBmp(2, 2, 1, 0, {kGreen, kWhite}, {0x40, 0, 0, 0, 0x40, 0, 0, 0})},
        {"RLE8", MakeBmp(2, 2, 8, 1, pal, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1})},
        {"24-bit", MakeBmp24(2, 2, {kRed, kBlue, kGreen, kWhite})},
        {"32-bit", MakeBmp(2, 2, 32, 0, {},
                           {0, 0xFC, 0, 0, 0xF8, 0xFC, 0xF8, 0, 0, 0, 0xF8, 0, 0xF8, 0, 0, 0})},
        {"16-bit 555", MakeBmp(2, 2, 16, 0, {}, {0xE0, 0x03, 0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00})},
    };
    for (const Case& c : cases) {
        Surface s;
        ASSERT_TRUE(DecodeBmp(c.file, &s)) << c.name;
        ASSERT_EQ(s.Width(), 2) << c.name;
        // The 1-bit palette holds only green and white, so this case checks just those two pixels:
        // byte 0x40 gives bit 7 clear (green) and bit 6 set (white) on both rows.
        if (std::string(c.name) == "1-bit") {
            EXPECT_EQ(s.Pixel(1, 0), Raw(kWhite)) << c.name;
            EXPECT_EQ(s.Pixel(0, 1), Raw(kGreen)) << c.name;
            continue;
        }
        EXPECT_EQ(s.Pixel(0, 0), Raw(kRed)) << c.name;
        EXPECT_EQ(s.Pixel(1, 0), Raw(kBlue)) << c.name;
        EXPECT_EQ(s.Pixel(0, 1), Raw(kGreen)) << c.name;
        EXPECT_EQ(s.Pixel(1, 1), Raw(kWhite)) << c.name;
    }
}

TEST(BmpReader, FullWidthBitFieldMasksEndTheirCount) {
    // Three masks of all 32 bits: a damaged file must not count bits forever.
    std::vector<uint8_t> file = MakeBmp(1, 1, 32, 3, {}, {0xFF, 0xFF, 0xFF, 0xFF});
    // Twelve bytes of 0xFF are three masks of all 32 bits, one each for red, green and blue.
    const uint8_t masks[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    file.insert(file.begin() + 54, masks, masks + 12);
    // Byte 10 is the pixel offset, moved from 54 to 66 past the inserted masks.
    file[10] = 66;  // the pixels follow the masks
    Surface s;
    EXPECT_TRUE(DecodeBmp(file, &s));
    // Each channel of the all-ones pixel reads as 255, giving raw 0xFFFF.
    EXPECT_EQ(s.Pixel(0, 0), 0xFFFF);
}

TEST(BmpReader, PureBlackBecomesRawZeroAndDarkGreyDoesNot) {
    Surface s;
    ASSERT_TRUE(DecodeBmp(MakeBmp24(2, 1, {0x000000, 0x040404}), &s));
    EXPECT_EQ(s.Pixel(0, 0), 0);
    EXPECT_EQ(s.Pixel(1, 0), Rgb565(4, 4, 4));
    EXPECT_NE(s.Pixel(1, 0), 0);  // (4, 4, 4) keeps a green bit: it stays visible where black is keyed
}

TEST(BmpReader, DamagedFilesFailCleanly) {
    const std::vector<uint8_t> good = MakeBmp24(3, 3, std::vector<uint32_t>(9, kRed));
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
        return f;
    };
    // Offsets patched below: 10 pixel offset, 14 header size, 18 width, 22 height, 28 depth, 30
    // compression.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"not BM", patched(0, {'M', 'B'})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"huge width", patched(18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"huge height", patched(22, {0xFF, 0xFF, 0xFF, 0x0F})},
        {"negative huge height", patched(22, {0x01, 0x00, 0x00, 0x80})},
        {"bad depth", patched(28, {7, 0})},
        {"pixels beyond the end", patched(10, {0xFF, 0xFF, 0, 0})},
        {"header size beyond the end", patched(14, {0xFF, 0xFF, 0xFF, 0x00})},
        {"palette count huge", MakeBmp(1, 1, 8, 0, {kRed}, {0, 0, 0, 0})},
        {"unknown compression", patched(30, {9, 0, 0, 0})},
    };
    // "palette count huge": claim 256 colours but carry one.
    cases[9].file[46] = 0;
    // cases[9] is "palette count huge" by its place in the array; reordering the cases breaks this
    // patch.
    cases[9].file[47] = 1;
    for (const Case& c : cases) {
        Surface s;
        EXPECT_FALSE(DecodeBmp(c.file, &s)) << c.name;
        EXPECT_FALSE(s.Valid()) << c.name;
    }
    // Cut at every length: never a crash, never a read past the end.
    for (size_t n = 0; n < good.size(); ++n) {
        Surface s;
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(DecodeBmp(cut, &s)) << n;
    }
    // A truncated RLE stream stops where the data ends.
    Surface s;
    // A run of 4 red, then one byte with no partner: the decoder stops there and still succeeds.
    EXPECT_TRUE(DecodeBmp(MakeBmp(4, 4, 8, 1, {kRed}, {4, 0, 0}), &s));
}

// Both decoders' verdicts and pixels on `file`: equal, or a message.
testing::AssertionResult DecodesAsTheReference(const std::vector<uint8_t>& file) {
    // Two failing decoders count as agreement; only a differing verdict, size or pixel fails.
    Surface fast, slow;
    const bool fastOk = DecodeBmp(file, &fast);
    const bool slowOk = reference::ReferenceDecodeBmp(file.data(), file.size(), &slow);
    if (fastOk != slowOk) return testing::AssertionFailure() << "decoded " << fastOk << ", the reference " << slowOk;
    if (!fastOk) return testing::AssertionSuccess();
    if (fast.Width() != slow.Width() || fast.Height() != slow.Height())
        return testing::AssertionFailure() << "size " << fast.Width() << "x" << fast.Height();
    const size_t count = static_cast<size_t>(fast.Width()) * static_cast<size_t>(fast.Height());
    // The const view selects the read-only Pixels overload.
    const uint16_t* a = static_cast<const Surface&>(fast).Pixels();
    const uint16_t* b = static_cast<const Surface&>(slow).Pixels();
    const auto diff = std::mismatch(a, a + count, b);
    if (diff.first != a + count)
        return testing::AssertionFailure() << "pixel " << (diff.first - a) << " is " << *diff.first << ", not "
                                           << *diff.second;
    return testing::AssertionSuccess();
}

// Runs and literals that spill past the right edge, skips that leave the
// row or the picture, odd literals, an early end, bit-field masks of every
// width: decoded row by row exactly as pixel by pixel.
TEST(BmpReader, RowDecodingMatchesPixelByPixel) {
    const std::vector<uint32_t> pal = {kRed, kBlue, kGreen, kWhite, 0x123456};
    // Makes a two-row bit-field file: the three masks go in right after the 40-byte header and the
    // pixel offset moves to 66.
    auto bitFields = [](int bits, uint32_t r, uint32_t g, uint32_t b, std::vector<uint8_t> rows, int width) {
        std::vector<uint8_t> file = MakeBmp(width, 2, bits, 3, {}, rows);
        std::vector<uint8_t> masks;
        for (uint32_t m : {r, g, b})
            for (int i = 0; i < 4; ++i) masks.push_back(static_cast<uint8_t>(m >> (8 * i)));
        file.insert(file.begin() + 54, masks.begin(), masks.end());
        file[10] = 66;
        return file;
    };
    // Two rows of four 16-bit pixels, 8 bytes each; the same bytes feed the plain 5-5-5 case and
    // both mask layouts.
    const std::vector<uint8_t> rows16 = {0x12, 0xF3, 0xFF, 0xFF, 0x00, 0x80, 0x5A, 0xA5,
                                         0x01, 0x00, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0xF8};
    const std::vector<std::vector<uint8_t>> files = {
        // A run longer than the row, then more runs on the same row.
        MakeBmp(5, 3, 8, 1, pal, {9, 1, 2, 2, 0, 0, 2, 3, 0, 2, 1, 0, 3, 4, 0, 0, 5, 2, 0, 1}),
        // Literals: odd, spilling past the edge, after a skip to the right.
        MakeBmp(4, 4, 8, 1, pal, {0, 3, 1, 2, 3, 0, 0, 0, 0, 6, 4, 3, 2, 1, 0, 4, 0, 0,
                                  0, 2, 2, 1, 0, 3, 1, 1, 1, 0, 0, 0, 2, 4, 0, 0, 1}),
        // A skip past the last row, and a stream that ends mid-run.
        MakeBmp(3, 3, 8, 1, pal, {2, 1, 0, 2, 0, 9, 3, 2}),
        MakeBmp(3, 3, 8, 1, pal, {2, 1, 0, 0, 0, 5, 1}),
        MakeBmp(7, 2, 4, 0, pal, {0x01, 0x23, 0x40, 0, 0x43, 0x21, 0x00, 0}),
        MakeBmp(9, 2, 1, 0, {kRed, kWhite}, {0xA5, 0x80, 0, 0, 0x5A, 0x00, 0, 0}),
        MakeBmp(3, -2, 24, 0, {}, {1, 2, 3, 250, 251, 252, 7, 8, 9, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}),
        MakeBmp(4, 2, 16, 0, {}, rows16),
        bitFields(16, 0xF800, 0x07E0, 0x001F, rows16, 4),
        bitFields(16, 0x000F, 0x00F0, 0x0300, rows16, 4),
        bitFields(32, 0xFFF00000, 0x000FF000, 0x00000007,
                  {1, 2, 3, 4, 0xFF, 0xEE, 0xDD, 0xCC, 0x10, 0x20, 0x30, 0x40, 0, 0, 0, 0x80}, 2),
    };
    // Each file is compared as a whole; the index names the case that differs.
    for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(DecodesAsTheReference(files[i])) << "case " << i;
}

// Every picture the game data set holds decodes to the same pixels as
// pixel by pixel.
TEST(BmpReader, EveryGeneratedPictureDecodesAsPixelByPixel) {
    namespace fs = std::filesystem;
    // The test needs a generated data set holding a GRAPHIC folder; without one it fails at once.
    const fs::path root = GeneratedGameRootPath();
    ASSERT_TRUE(fs::is_directory(root / "GRAPHIC")) << "no generated data set in " << root;
    int pictures = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "GRAPHIC")) {
        std::string extension = entry.path().extension().string();
        // Extensions are compared in upper case, so .bmp and .BMP both count.
        std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
        if (!entry.is_regular_file() || extension != ".BMP") continue;
        std::vector<uint8_t> bytes;
        // Files are read up to a limit of 64 MiB; a read that does not return 1 fails the test.
        ASSERT_EQ(ReadPlainFile(entry.path().string(), &bytes, 64u << 20), 1) << entry.path();
        ASSERT_TRUE(DecodesAsTheReference(bytes)) << entry.path();
        ++pictures;
    }
    // More than 1000 pictures must be found, so a nearly empty data set fails.
    EXPECT_GT(pictures, 1000);
}

}  // namespace
