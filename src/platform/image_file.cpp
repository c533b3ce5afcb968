/*
 * Turns RGB565 frames into the bytes of a 24-bit BMP or an uncompressed PNG and writes them to a
 * file. Small little- and big-endian writers and a CRC-32 feed PutChunk, which frames each PNG
 * chunk. EncodePng builds a zlib stream of stored deflate blocks with an Adler-32 trailer and
 * wraps it in IHDR, IDAT and IEND chunks. WriteFrameImage picks the encoder from the file
 * extension and reports success as 1 or 0.
 */
#include "platform/image_file.h"

#include <cstdio>

namespace {

void PutU16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(v & 0xFF);
    out->push_back(v >> 8);
}
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back((v >> (8 * i)) & 0xFF);
}
void PutU32BigEndian(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out->push_back((v >> (8 * i)) & 0xFF);
}

// The table is built on the first call and reused after. Inverting before and after the loop means
// an earlier result passed back as crc continues the same checksum over further bytes.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutChunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32BigEndian(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the start is taken only after
    // the length is written.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutU32BigEndian(out, Crc32(out->data() + start, out->size() - start));
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const uint16_t* pixels, int width, int height, int pitch) {
    // Each BMP row is padded to a multiple of four bytes: width 5 needs 15 bytes, and (15 + 3) &
    // ~3 rounds that to 16.
    int rowBytes = (width * 3 + 3) & ~3;
    uint32_t imageSize = static_cast<uint32_t>(rowBytes) * height;
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    // The 14-byte file header and the 40-byte info header together put the pixels at offset 54.
    PutU32(&out, 54 + imageSize);
    PutU32(&out, 0);
    PutU32(&out, 54);
    PutU32(&out, 40);
    PutU32(&out, static_cast<uint32_t>(width));
    PutU32(&out, static_cast<uint32_t>(height));  // bottom-up
    PutU16(&out, 1);
    PutU16(&out, 24);
    PutU32(&out, 0);
    PutU32(&out, imageSize);
    PutU32(&out, 2835);
    PutU32(&out, 2835);
    PutU32(&out, 0);
    PutU32(&out, 0);
    // A positive height in the header means rows are stored bottom-up, so the last source row is
    // written first, each pixel as blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        const uint16_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            Rgb565ToRgb888(row[x], &r, &g, &b);
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodePng(const uint16_t* pixels, int width, int height, int pitch) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + width * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const uint16_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            Rgb565ToRgb888(row[x], &r, &g, &b);
            raw.push_back(r);
            raw.push_back(g);
            raw.push_back(b);
        }
    }
    // zlib stream of stored deflate blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes, with its length and the length's complement
    // little-endian; the do-while still emits one empty final block when there are no pixels at
    // all.
    size_t pos = 0;
    do {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        PutU16(&z, static_cast<uint16_t>(n));
        PutU16(&z, static_cast<uint16_t>(~n));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, filter bytes included, stored big-endian as the zlib
    // trailer.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutU32BigEndian(&z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32BigEndian(&header, static_cast<uint32_t>(width));
    PutU32BigEndian(&header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    PutChunk(&out, "IHDR", header);
    PutChunk(&out, "IDAT", z);
    PutChunk(&out, "IEND", {});
    return out;
}

int WriteFrameImage(const std::string& path, const uint16_t* pixels, int width, int height, int pitch) {
    // A path shorter than four characters cannot end in .png, so it gets a BMP.
    bool png = path.size() >= 4;
    if (png) {
        std::string ext = path.substr(path.size() - 4);
        for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        png = ext == ".png";
    }
    std::vector<uint8_t> bytes = png ? EncodePng(pixels, width, height, pitch) : EncodeBmp24(pixels, width, height, pitch);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close result counts too, so a failed final flush also returns 0.
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}
