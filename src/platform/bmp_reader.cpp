#include "platform/bmp_reader.h"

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

// A channel of a bit-field pixel scaled to 8 bits.
uint8_t ExtractChannel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    uint32_t bits = mask >> shift;
    int width = 0;
    while (width < 32 && ((bits >> width) & 1u)) ++width;
    uint32_t value = (pixel & mask) >> shift;
    if (width >= 8) return static_cast<uint8_t>(value >> (width - 8));
    // Widen by repeating the high bits, so a full channel stays full.
    uint32_t wide = value << (8 - width);
    for (int have = width; have < 8; have += width) wide |= wide >> width;
    return static_cast<uint8_t>(wide & 0xFF);
}

bool ReadInfo(ByteReader& r, size_t fileSize, BmpInfo* info) {
    size_t infoStart = r.Position();
    uint32_t headerSize = r.ReadU32();
    if (!r.Ok()) return false;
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
        if (info->compression == kCompressionBitfields) {
            // The masks follow a 40-byte header, or sit inside a longer one.
            for (uint32_t& mask : info->masks) mask = r.ReadU32();
        }
    } else {
        return false;
    }
    if (!r.Ok()) return false;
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
    const int64_t height = topDown ? -static_cast<int64_t>(info.height) : info.height;
    const uint16_t bits = info.bitCount;
    if (width <= 0 || height <= 0) return false;
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (!paletted && bits != 16 && bits != 24 && bits != 32) return false;
    if (info.compression == kCompressionRle8 && (bits != 8 || topDown)) return false;
    if (info.compression == kCompressionBitfields && bits != 16 && bits != 32) return false;
    if (info.compression != kCompressionRgb && info.compression != kCompressionRle8 &&
        info.compression != kCompressionBitfields)
        return false;
    if (!out->Create(static_cast<int>(width), static_cast<int>(height))) return false;

    // The palette, as RGB565.
    uint16_t palette[256] = {};
    if (paletted) {
        uint32_t count = info.colorsUsed ? info.colorsUsed : (1u << bits);
        if (count > (1u << bits)) count = 1u << bits;
        if (info.paletteOffset > size || count > (size - info.paletteOffset) / info.paletteEntrySize) {
            out->Release();
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = data + info.paletteOffset + i * info.paletteEntrySize;
            palette[i] = Rgb565(e[2], e[1], e[0]);
        }
    }
    if (pixelOffset >= size) {
        out->Release();
        return false;
    }
    const uint8_t* pixels = data + pixelOffset;
    const size_t available = size - pixelOffset;
    auto rowOf = [&](int64_t fileRow) { return static_cast<int>(topDown ? fileRow : height - 1 - fileRow); };

    if (info.compression == kCompressionRle8) {
        // Runs: (count, index) or escapes 0,0 end of line, 0,1 end of
        // picture, 0,2 dx dy skip, 0,n n literal bytes padded to a word.
        size_t p = 0;
        int64_t x = 0, fileRow = 0;
        while (p + 1 < available && fileRow < height) {
            uint8_t count = pixels[p], value = pixels[p + 1];
            p += 2;
            if (count > 0) {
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
                x += pixels[p];
                fileRow += pixels[p + 1];
                p += 2;
            } else {
                if (value > available - p) break;
                for (int i = 0; i < value; ++i, ++x)
                    if (x < width) out->SetPixel(static_cast<int>(x), rowOf(fileRow), palette[pixels[p + i]]);
                p += value + (value & 1);
            }
        }
        return true;
    }

    const int64_t rowBytes = ((width * bits + 31) / 32) * 4;
    if (rowBytes <= 0 || height > static_cast<int64_t>(available) / rowBytes) {
        out->Release();
        return false;
    }
    uint32_t masks[3] = {info.masks[0], info.masks[1], info.masks[2]};
    if (info.compression != kCompressionBitfields) {
        if (bits == 16) { masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F; }
        if (bits == 32) { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }
    }
    for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* row = pixels + fileRow * rowBytes;
        uint16_t* dst = out->Pixels() + static_cast<size_t>(rowOf(fileRow)) * out->Pitch();
        for (int64_t x = 0; x < width; ++x) {
            uint16_t value;
            switch (bits) {
            case 1: value = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: value = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
            case 8: value = palette[row[x]]; break;
            case 24: value = Rgb565(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            default: {
                uint32_t px = 0;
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

int LoadBmpFile(std::string_view gamePath, Surface* out, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(gamePath, &bytes, 64u << 20, why)) return 0;
    if (DecodeBmp(bytes, out)) return 1;
    if (why) *why = "not a picture this game can read";
    return 0;
}
