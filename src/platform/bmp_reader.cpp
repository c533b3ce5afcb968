/*
 * Decodes a BMP held in memory into an RGB565 surface. DecodeBmp checks the 'BM' mark and takes
 * the pixel offset, then ReadInfo parses either the 12-byte core header or one of 40 bytes or
 * more. Depths and compressions not handled are refused, the palette is built, and rows are
 * written either from RLE8 runs or from uncompressed 1, 4, 8, 16, 24 or 32-bit rows. Bit-field
 * pixels reach 8 bits per channel through ChannelOf and ExtractChannel. LoadBmpFile reads a whole
 * file and decodes it, answering 1 or 0 with a reason.
 */
#include "platform/bmp_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/codec.h"
#include "platform/file_io.h"
#include "platform/surface.h"

namespace {

constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionBitfields = 3;

struct BmpInfo {
    int32_t width = 0;
    int32_t height = 0;  // negative: top-down
    uint16_t bitCount = 0;
    uint32_t compression = kCompressionRgb;
    uint32_t colorsUsed = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue for bit fields
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
};

// A channel of bit-field pixels: its mask, where it starts and how many
// bits it runs for from there.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
};

// Takes the lowest set bit as the shift, then counts the set bits running upward from it as the
// width: 0x03E0 gives shift 5, width 5. A zero mask returns at once, since the shift loop would
// never end on it.
Channel ChannelOf(uint32_t mask) {
    Channel channel;
    channel.mask = mask;
    if (mask == 0) return channel;
    while (!((mask >> channel.shift) & 1u)) ++channel.shift;
    const uint32_t bits = mask >> channel.shift;
    while (channel.width < 32 && ((bits >> channel.width) & 1u)) ++channel.width;
    return channel;
}

// A channel of a bit-field pixel scaled to 8 bits.
uint8_t ExtractChannel(uint32_t pixel, const Channel& channel) {
    if (channel.mask == 0) return 0;
    const uint32_t value = (pixel & channel.mask) >> channel.shift;
    const int width = channel.width;
    // Wider channels keep their top 8 bits: a 10-bit value loses its low 2.
    if (width >= 8) return static_cast<uint8_t>(value >> (width - 8));
    // Widen by repeating the high bits, so a full channel stays full.
    uint32_t wide = value << (8 - width);
    // A 5-bit 31 becomes 0xF8, then 0xF8 | 0x07 = 0xFF; a 1-bit 1 is repeated until all 8 bits are
    // set.
    for (int have = width; have < 8; have += width) wide |= wide >> width;
    return static_cast<uint8_t>(wide & 0xFF);
}

// Reads from just after the 14-byte file header; the header size picks the layout, and sizes 13-39
// or larger than the file are refused.
bool ReadInfo(ByteReader& r, size_t fileSize, BmpInfo* info) {
    size_t infoStart = r.Position();
    uint32_t headerSize = r.ReadU32();
    if (!r.Ok()) return false;
    if (headerSize == 12) {  // the old core header
        // The core header holds width and height as unsigned 16-bit values, so its pictures are
        // always bottom-up, and its palette entries are 3 bytes.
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
        if (info->compression == kCompressionBitfields) {
            // The masks follow a 40-byte header, or sit inside a longer one.
            for (uint32_t& mask : info->masks) mask = r.ReadU32();
        }
    } else {
        return false;
    }
    if (!r.Ok()) return false;
    // The palette follows the info header, and a 40-byte header followed by masks pushes it 12
    // bytes further. A core header starting at 14 puts the palette at 26.
    info->paletteOffset = infoStart + headerSize +
                          (headerSize == 40 && info->compression == kCompressionBitfields ? 12 : 0);
    return true;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Surface* out) {
    out->Release();
    ByteReader r(data, size);
    if (r.ReadU8() != 'B' || r.ReadU8() != 'M') return false;
    r.Skip(8);  // file size and reserved words: not trusted
    uint32_t pixelOffset = r.ReadU32();
    BmpInfo info;
    if (!r.Ok() || !ReadInfo(r, size, &info)) return false;

    const bool topDown = info.height < 0;
    const int64_t width = info.width;
    // The magnitude is taken in 64 bits so the most negative 32-bit height does not overflow.
    const int64_t height = topDown ? -static_cast<int64_t>(info.height) : info.height;
    const uint16_t bits = info.bitCount;
    if (width <= 0 || height <= 0) return false;
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (!paletted && bits != 16 && bits != 24 && bits != 32) return false;
    // RLE8 is accepted only for 8-bit bottom-up pictures.
    if (info.compression == kCompressionRle8 && (bits != 8 || topDown)) return false;
    if (info.compression == kCompressionBitfields && bits != 16 && bits != 32) return false;
    if (info.compression != kCompressionRgb && info.compression != kCompressionRle8 &&
        info.compression != kCompressionBitfields)
        return false;
    // The surface exists from here on, so each later failure releases it again.
    if (!out->Create(static_cast<int>(width), static_cast<int>(height))) return false;

    // The palette, as RGB565.
    uint16_t palette[256] = {};
    if (paletted) {
        // A colorsUsed of 0 means all 2^bits entries, and larger counts are capped there: an 8-bit
        // file declaring 300 colours reads 256. Entries past the count stay 0.
        uint32_t count = info.colorsUsed ? info.colorsUsed : (1u << bits);
        if (count > (1u << bits)) count = 1u << bits;
        // Dividing the bytes left by the entry size checks the fit without multiplying, so a huge
        // count cannot wrap around.
        if (info.paletteOffset > size || count > (size - info.paletteOffset) / info.paletteEntrySize) {
            out->Release();
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = data + info.paletteOffset + i * info.paletteEntrySize;
            // Entries are stored blue, green, red, so the bytes go in reversed.
            palette[i] = Rgb565(e[2], e[1], e[0]);
        }
    }
    if (pixelOffset >= size) {
        out->Release();
        return false;
    }
    const uint8_t* pixels = data + pixelOffset;
    const size_t available = size - pixelOffset;
    // In a bottom-up picture file row 0 is the last surface row: with height 10 it lands on row 9.
    auto rowOf = [&](int64_t fileRow) { return static_cast<int>(topDown ? fileRow : height - 1 - fileRow); };

    uint16_t* const surfacePixels = out->Pixels();
    const size_t pitch = static_cast<size_t>(out->Pitch());
    auto rowPixels = [&](int64_t fileRow) { return surfacePixels + static_cast<size_t>(rowOf(fileRow)) * pitch; };

    if (info.compression == kCompressionRle8) {
        // Runs: (count, index) or escapes 0,0 end of line, 0,1 end of
        // picture, 0,2 dx dy skip, 0,n n literal bytes padded to a word.
        // Whatever falls right of the picture is dropped.
        size_t p = 0;
        int64_t x = 0, fileRow = 0;
        // Each step needs two bytes. Running out of data or reaching the last row ends the loop,
        // and whatever was drawn up to then is kept as success.
        while (p + 1 < available && fileRow < height) {
            uint8_t count = pixels[p], value = pixels[p + 1];
            p += 2;
            if (count > 0) {
                // Pixels past the right edge are dropped, and x advances only by what was drawn.
                if (x < width) {
                    const int64_t n = std::min<int64_t>(count, width - x);
                    FillPixels(rowPixels(fileRow) + x, static_cast<size_t>(n), palette[value]);
                    x += n;
                }
                continue;
            }
            if (value == 0) {
                x = 0;
                ++fileRow;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                // A skip moves right and down the picture in file rows; a jump past the height
                // ends the loop at its next test.
                if (p + 1 >= available) break;
                x += pixels[p];
                fileRow += pixels[p + 1];
                p += 2;
            } else {
                // A literal run longer than the bytes left ends decoding. Otherwise its bytes are
                // copied up to the right edge and p passes the run plus a pad byte when it is odd,
                // so 5 literals use 6 bytes.
                if (value > available - p) break;
                if (x < width) {
                    const int64_t n = std::min<int64_t>(value, width - x);
                    uint16_t* dst = rowPixels(fileRow) + x;
                    for (int64_t i = 0; i < n; ++i) dst[i] = palette[pixels[p + static_cast<size_t>(i)]];
                }
                x += value;
                p += value + (value & 1);
            }
        }
        return true;
    }

    // Rows are padded to 4 bytes: 3 pixels at 24 bits take 9 bytes, rounded to 12.
    const int64_t rowBytes = ((width * bits + 31) / 32) * 4;
    // Every row must fit in the bytes after the pixel offset, checked by division so the product
    // cannot overflow.
    if (rowBytes <= 0 || height > static_cast<int64_t>(available) / rowBytes) {
        out->Release();
        return false;
    }
    uint32_t masks[3] = {info.masks[0], info.masks[1], info.masks[2]};
    // Without bit fields, 16-bit pixels are read as 5-5-5 and 32-bit ones as 8-8-8 with the top
    // byte unused.
    if (info.compression != kCompressionBitfields) {
        if (bits == 16) { masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F; }
        if (bits == 32) { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }
    }
    const Channel red = ChannelOf(masks[0]), green = ChannelOf(masks[1]), blue = ChannelOf(masks[2]);
    // Row by row, each depth converted as a span straight into the surface.
    for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* row = pixels + fileRow * rowBytes;
        uint16_t* dst = rowPixels(fileRow);
        switch (bits) {
        case 1:
            // The most significant bit is the leftmost pixel; in 4-bit rows the left pixel is the
            // high nibble.
            for (int64_t x = 0; x < width; ++x) dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int64_t x = 0; x < width; ++x) dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
            break;
        case 8:
            for (int64_t x = 0; x < width; ++x) dst[x] = palette[row[x]];
            break;
        case 24:
            for (int64_t x = 0; x < width; ++x, row += 3) dst[x] = Rgb565(row[2], row[1], row[0]);
            break;
        default: {
            // Only 16 and 32 bits arrive here; the pixel's 2 or 4 bytes are copied into px before
            // its channels are pulled out.
            const size_t bytes = bits / 8;
            for (int64_t x = 0; x < width; ++x, row += bytes) {
                uint32_t px = 0;
                std::memcpy(&px, row, bytes);
                dst[x] = Rgb565(ExtractChannel(px, red), ExtractChannel(px, green), ExtractChannel(px, blue));
            }
            break;
        }
        }
    }
    return true;
}

int LoadBmpFile(std::string_view gamePath, Surface* out, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(gamePath, &bytes, 64u << 20, why)) return 0;
    if (DecodeBmp(bytes, out)) return 1;
    // A read failure keeps the reader's reason; only a decode failure writes this one.
    if (why) *why = "not a picture this game can read";
    return 0;
}
