/*
 * Builds the sample movies of the data set and writes them as AVI files. GameMovieFiles lists
 * every movie with its folder, size, frame count, rate and bit depth, and a flag for sound.
 * DrawMovie paints each frame through DrawScene into an indexed picture, turns it into 0xRRGGBB
 * pixels, and adds a sine tone when the movie has sound. EncodeAvi packs one AviMovie into RIFF
 * bytes with RiffWriter: a header list, a video stream (raw DIB, or BI_RLE8 with one palette at 8
 * bits), an optional PCM stream, the interleaved movi chunks and an idx1 index. WriteMovieSet
 * makes the three folders first, then writes each file.
 */
#include "gendata/movie_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <numbers>

#include "gendata/cell_art.h"
#include "gendata/output_files.h"
#include "gendata/pixel_canvas.h"

namespace {

// RIFF bytes: little-endian fields and chunks whose sizes are filled in
// when they end (each padded to an even length).
class RiffWriter {
public:
    // Writes the low byte first and keeps only the low 16 bits of v, so U16(0x1234) appends 34 12.
    void U16(uint32_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    // Low half, then high half: 0x12345678 becomes 78 56 34 12.
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void FourCc(const char* code) { bytes_.insert(bytes_.end(), code, code + 4); }
    void Bytes(const uint8_t* data, size_t n) { bytes_.insert(bytes_.end(), data, data + n); }
    // Starts a chunk (or, with a list type, a RIFF/LIST); returns the offset
    // of its size field for End.
    size_t Begin(const char* id, const char* listType = nullptr) {
        FourCc(id);
        // The zero written next is a placeholder that End overwrites. A list type written after it
        // counts toward the chunk's size.
        size_t at = bytes_.size();
        U32(0);
        if (listType) FourCc(listType);
        return at;
    }
    void End(size_t sizeAt) {
        // The size counts every byte after the size field, including the list type and inner
        // chunks' padding. For example, a size field at 104 followed by 56 bytes gives 164 - 104 -
        // 4 = 56. Chunks must end innermost first so that outer sizes include the inner ones.
        uint32_t size = static_cast<uint32_t>(bytes_.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) bytes_[sizeAt + i] = static_cast<uint8_t>(size >> (8 * i));
        // The pad byte keeps the next chunk at an even offset and is not counted in the size.
        if (size & 1) bytes_.push_back(0);
    }
    // EncodeAvi reads this before each movi chunk to get its index offset.
    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// A DIB frame: rows bottom to top, each padded to four bytes.
std::vector<uint8_t> DibFrame(const AviMovie& movie, const std::vector<uint32_t>& pixels) {
    // Only 3 bytes per pixel is written as BGR. Any other depth reaching here is written as 2-byte
    // 5-5-5.
    const int bytesPerPixel = movie.bitsPerPixel / 8;
    // Rounds each row up to a multiple of four. A 5-pixel row at 3 bytes needs 15 bytes and takes
    // (15 + 3) & ~3 = 16.
    const size_t rowBytes = (static_cast<size_t>(movie.width) * bytesPerPixel + 3) & ~size_t{3};
    std::vector<uint8_t> out(rowBytes * movie.height, 0);
    for (int y = 0; y < movie.height; ++y) {
        // Source row y goes to stored row height-1-y, so the bottom picture row is stored first.
        uint8_t* row = out.data() + rowBytes * (movie.height - 1 - y);
        for (int x = 0; x < movie.width; ++x) {
            uint32_t rgb = pixels[static_cast<size_t>(y) * movie.width + x];
            uint8_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            if (bytesPerPixel == 3) {
                row[x * 3] = b;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
            } else {
                // 15-bit colour with the top bit clear: pure red (255, 0, 0) gives 31 << 10 =
                // 0x7C00, stored as 00 7C.
                uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                row[x * 2] = static_cast<uint8_t>(v);
                row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
    }
    return out;
}

// An 8-bit movie's colours in order of first use, and each colour's index.
struct MoviePalette {
    // Position in this list is the palette index, and the order is that of first appearance across
    // all frames.
    std::vector<uint32_t> colours;
    std::map<uint32_t, uint8_t> index;
};

MoviePalette PaletteOf(const AviMovie& movie) {
    MoviePalette palette;
    for (const std::vector<uint32_t>& frame : movie.frames)
        for (uint32_t rgb : frame) {
            // The palette is gathered over every frame, so the whole stream shares one palette.
            if (palette.index.count(rgb)) continue;
            // Indices must fit a uint8_t, so the 257th distinct colour throws.
            if (palette.colours.size() == 256) throw std::length_error("a movie of more than 256 colours cannot be 8-bit");
            palette.index[rgb] = static_cast<uint8_t>(palette.colours.size());
            palette.colours.push_back(rgb);
        }
    return palette;
}

// A BI_RLE8 frame: rows bottom to top, each a run of (count, index) pairs,
// with literal stretches of three or more pixels in absolute mode, ended by
// an end-of-line mark; the last row by the end-of-picture mark instead.
std::vector<uint8_t> Rle8Frame(const AviMovie& movie, const std::vector<uint32_t>& pixels,
                               const MoviePalette& palette) {
    std::vector<uint8_t> out;
    const int w = movie.width;
    for (int y = movie.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = palette.index.at(pixels[static_cast<size_t>(y) * w + x]);
        // Length of the run of equal indices starting at x, capped at 255 so it fits the count
        // byte, and stopped at the row's end.
        auto runAt = [&](int x) {
            int n = 1;
            while (x + n < w && n < 255 && row[static_cast<size_t>(x + n)] == row[static_cast<size_t>(x)]) ++n;
            return n;
        };
        for (int x = 0; x < w;) {
            int literal = 0;
            while (x + literal < w && literal < 255 && runAt(x + literal) < 3) ++literal;
            // Absolute mode needs a count of at least 3, because 0 followed by 0, 1 or 2 are the
            // end-of-line, end-of-picture and delta escapes. In the example it emits 0 3 A B C
            // plus a pad byte.
            if (literal >= 3) {
                out.push_back(0);
                out.push_back(static_cast<uint8_t>(literal));
                out.insert(out.end(), row.begin() + x, row.begin() + x + literal);
                // Absolute data must end on a 16-bit boundary, so an odd count gets a zero pad.
                if (literal & 1) out.push_back(0);
                x += literal;
                continue;
            }
            // A stretch of one or two pixels is written one pixel per pair, and the next pass
            // rescans from x + 1. A run of 3 or more is written as one (count, index) pair, as in
            // 3 D.
            const int n = literal > 0 ? 1 : runAt(x);
            out.push_back(static_cast<uint8_t>(n));
            out.push_back(row[static_cast<size_t>(x)]);
            x += n;
        }
        // Rows are emitted from y = height-1 down to y = 0, so y == 0 is written last and gets 0 1
        // (end of picture) instead of 0 0 (end of line).
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

MovieFile Movie(std::string name, bool sound, int width, int height, int frames, int fps, int bits) {
    MovieFile f;
    f.name = std::move(name);
    // Movies with sound go to MOVE_m and silent ones to MOVE. EncodeAvi only adds audio when
    // DrawMovie has filled it from this flag.
    f.folder = sound ? "GRAPHIC/MOVE_m" : "GRAPHIC/MOVE";
    f.width = width;
    f.height = height;
    f.frameCount = frames;
    f.framesPerSecond = fps;
    f.bitsPerPixel = bits;
    f.sound = sound;
    return f;
}

// Portraits with a sound track: the four story companions and every
// fiftieth, so both folders hold portraits.
bool PortraitHasSound(int number) {
    // Counting 0 as a multiple of 50, this gives 8 multiples plus 4 named numbers: 12 of the 400
    // portraits.
    return number == 30 || number == 315 || number == 369 || number == 370 || number % 50 == 0;
}

}  // namespace

std::vector<uint8_t> EncodeAvi(const AviMovie& movie) {
    // A sound stream is written only when both the rate and the channel count are positive.
    const bool sound = movie.audioRate > 0 && movie.audioChannels > 0;
    // Clamped to at least 1 because the rate divides the microsecond count and the sound spans
    // below.
    const int fps = std::max(movie.framesPerSecond, 1);
    const uint32_t frameCount = static_cast<uint32_t>(movie.frames.size());
    const bool rle = movie.bitsPerPixel == 8;
    const MoviePalette palette = rle ? PaletteOf(movie) : MoviePalette{};
    std::vector<std::vector<uint8_t>> pictures;
    for (const std::vector<uint32_t>& frame : movie.frames)
        pictures.push_back(rle ? Rle8Frame(movie, frame, palette) : DibFrame(movie, frame));
    // The largest encoded frame serves as the stream's suggested buffer and as biSizeImage.
    uint32_t frameBytes = 0;
    for (const std::vector<uint8_t>& picture : pictures)
        frameBytes = std::max(frameBytes, static_cast<uint32_t>(picture.size()));
    // 16-bit samples, so a stereo sample frame takes 4 bytes.
    const uint32_t blockAlign = static_cast<uint32_t>(movie.audioChannels) * 2;
    // Audio holds interleaved samples, so dividing by the channel count gives sample frames.
    const size_t soundFrames = sound ? movie.audio.size() / movie.audioChannels : 0;
    // The sound frames that go with picture i.
    auto soundSpan = [&](uint32_t i, size_t* first, size_t* count) {
        // Picture i gets sample frames from i*rate/fps up to (i+1)*rate/fps, and the last picture
        // takes the rest. At 11025 Hz and 10 fps, picture 0 gets 0 to 1102 and picture 1 gets 1102
        // to 2205.
        size_t a = std::min<size_t>(static_cast<size_t>(i) * movie.audioRate / fps, soundFrames);
        size_t b = i + 1 == frameCount ? soundFrames
                                       : std::min<size_t>(static_cast<size_t>(i + 1) * movie.audioRate / fps, soundFrames);
        *first = a;
        *count = b - a;
    };
    // One more sample frame than rate/fps covers the rounding. At 11025 Hz, 10 fps and stereo this
    // is (1102 + 1) * 4 = 4412 bytes.
    const uint32_t soundChunkMax = sound ? (static_cast<uint32_t>(movie.audioRate / fps) + 1) * blockAlign : 0;

    RiffWriter w;
    size_t riff = w.Begin("RIFF", "AVI ");
    size_t hdrl = w.Begin("LIST", "hdrl");
    size_t avih = w.Begin("avih");
    // At 10 fps this is 100000 microseconds.
    w.U32(1000000u / fps);                              // microseconds per frame
    w.U32((frameBytes + soundChunkMax) * fps);          // max bytes per second
    w.U32(0);                                           // padding granularity
    w.U32(0x10u | (sound ? 0x100u : 0u));               // has index, interleaved
    w.U32(frameCount);
    w.U32(0);                                           // initial frames
    w.U32(sound ? 2 : 1);                               // streams
    w.U32(std::max(frameBytes, soundChunkMax));         // suggested buffer size
    w.U32(static_cast<uint32_t>(movie.width));
    w.U32(static_cast<uint32_t>(movie.height));
    for (int i = 0; i < 4; ++i) w.U32(0);
    w.End(avih);

    size_t strl = w.Begin("LIST", "strl");
    size_t strh = w.Begin("strh");
    w.FourCc("vids");
    // The stream handler matches the frame coding chosen above.
    w.FourCc(rle ? "mrle" : "DIB ");
    w.U32(0);           // flags
    w.U16(0);           // priority
    w.U16(0);           // language
    w.U32(0);           // initial frames
    w.U32(1);           // scale
    // Scale 1 and rate fps give fps frames per second.
    w.U32(static_cast<uint32_t>(fps));  // rate
    w.U32(0);           // start
    w.U32(frameCount);  // length
    w.U32(frameBytes);  // suggested buffer size
    w.U32(0xFFFFFFFFu); // quality
    w.U32(0);           // sample size
    // The frame rectangle: left, top, right and bottom as 16-bit values.
    w.U16(0);
    w.U16(0);
    w.U16(static_cast<uint32_t>(movie.width));
    w.U16(static_cast<uint32_t>(movie.height));
    w.End(strh);
    size_t strf = w.Begin("strf");  // BITMAPINFOHEADER
    w.U32(40);
    w.U32(static_cast<uint32_t>(movie.width));
    w.U32(static_cast<uint32_t>(movie.height));  // positive: bottom-up rows
    w.U16(1);
    w.U16(static_cast<uint32_t>(movie.bitsPerPixel));
    // The compression field: 1 is BI_RLE8 and 0 is BI_RGB.
    w.U32(rle ? 1 : 0);  // BI_RLE8 or BI_RGB
    w.U32(frameBytes);
    w.U32(0);
    w.U32(0);
    // The palette is empty for DIB frames, so this is 0 there and no colour table follows.
    w.U32(static_cast<uint32_t>(palette.colours.size()));  // colours used
    w.U32(0);
    // 0xRRGGBB written little-endian gives the bytes B G R 0.
    for (uint32_t rgb : palette.colours) w.U32(rgb & 0xFFFFFF);  // RGBQUAD: blue, green, red, 0
    w.End(strf);
    w.End(strl);

    if (sound) {
        size_t astrl = w.Begin("LIST", "strl");
        size_t ah = w.Begin("strh");
        w.FourCc("auds");
        w.U32(0);  // handler
        w.U32(0);
        w.U16(0);
        w.U16(0);
        w.U32(0);
        w.U32(1);  // scale
        // Scale 1 with the sample rate makes the length below count sample frames.
        w.U32(static_cast<uint32_t>(movie.audioRate));
        w.U32(0);
        w.U32(static_cast<uint32_t>(soundFrames));
        w.U32(soundChunkMax);
        w.U32(0xFFFFFFFFu);
        // The sample size is one sample frame, so each 01wb chunk holds whole frames.
        w.U32(blockAlign);  // sample size
        for (int i = 0; i < 4; ++i) w.U16(0);
        w.End(ah);
        size_t af = w.Begin("strf");  // WAVEFORMATEX, plain PCM
        // Format tag 1 is PCM. The average byte rate is rate * blockAlign, with 16 bits per sample
        // and no extra bytes.
        w.U16(1);
        w.U16(static_cast<uint32_t>(movie.audioChannels));
        w.U32(static_cast<uint32_t>(movie.audioRate));
        w.U32(static_cast<uint32_t>(movie.audioRate) * blockAlign);
        w.U16(blockAlign);
        w.U16(16);
        w.U16(0);
        w.End(af);
        w.End(astrl);
    }
    // hdrl closes after both stream lists so its size covers them.
    w.End(hdrl);

    struct IndexEntry {
        const char* id;
        uint32_t offset;
        uint32_t size;
    };
    std::vector<IndexEntry> index;
    size_t movi = w.Begin("LIST", "movi");
    // Index offsets are measured from the 'movi' type field, 4 bytes past the size field. The
    // first chunk therefore sits at offset 4.
    const size_t moviType = movi + 4;  // index offsets count from the 'movi' type
    // Stream 00: "dc" marks compressed frames and "db" uncompressed ones.
    const char* const pictureId = rle ? "00dc" : "00db";
    for (uint32_t i = 0; i < frameCount; ++i) {
        const std::vector<uint8_t>& picture = pictures[i];
        // The offset is taken before Begin, so it points at the chunk's id. The size is the
        // unpadded data length.
        index.push_back({pictureId, static_cast<uint32_t>(w.Size() - moviType), static_cast<uint32_t>(picture.size())});
        size_t c = w.Begin(pictureId);
        w.Bytes(picture.data(), picture.size());
        w.End(c);
        if (!sound) continue;
        size_t first = 0, count = 0;
        soundSpan(i, &first, &count);
        // A picture with an empty sound span gets no 01wb chunk and no index entry.
        if (count == 0) continue;
        std::vector<uint8_t> pcm;
        for (size_t s = first * movie.audioChannels; s < (first + count) * movie.audioChannels; ++s) {
            // Casting to uint16_t keeps the two's-complement bits, which are then stored low byte
            // first.
            uint16_t v = static_cast<uint16_t>(movie.audio[s]);
            pcm.push_back(static_cast<uint8_t>(v));
            pcm.push_back(static_cast<uint8_t>(v >> 8));
        }
        index.push_back({"01wb", static_cast<uint32_t>(w.Size() - moviType), static_cast<uint32_t>(pcm.size())});
        size_t a = w.Begin("01wb");
        w.Bytes(pcm.data(), pcm.size());
        w.End(a);
    }
    w.End(movi);
    size_t idx1 = w.Begin("idx1");
    for (const IndexEntry& e : index) {
        w.FourCc(e.id);
        // Every entry, sound included, is flagged as a key frame. Both the DIB and the RLE frames
        // here are complete pictures.
        w.U32(0x10);  // key frame
        w.U32(e.offset);
        w.U32(e.size);
    }
    w.End(idx1);
    // RIFF is closed last so its size covers idx1.
    w.End(riff);
    return w.Take();
}

std::vector<MovieFile> GameMovieFiles() {
    std::vector<MovieFile> files = {
        // The opening is stretched to 640 x 480 and the maker logo shown at
        // its own size; the prologue and ending movies are shown at their
        // own size, here half of the 600 x 336 the game leaves them.
        Movie("Vel5_Op.avi", true, 128, 96, 20, 10, 16),
        Movie("Qxlogo.avi", false, 80, 60, 10, 10, 24),
        Movie("pro_0.avi", true, 300, 168, 8, 8, 16),
        Movie("pro_1.avi", false, 300, 168, 8, 8, 16),
        Movie("pro_2.avi", true, 300, 168, 8, 8, 16),
        Movie("epi_0a.avi", false, 300, 168, 8, 8, 16),
        Movie("epi_0c.avi", true, 300, 168, 8, 8, 16),
    };
    // Fate and encyclopedia portraits: 400 of them at the size the ending
    // shows them, run-length coded so that they stay small on disk.
    for (int n = 0; n < 400; ++n) {
        char name[16];
        // n runs from 0 to 399, giving endc000.avi to endc399.avi.
        std::snprintf(name, sizeof name, "endc%03d.avi", n);
        // At 8 bits, EncodeAvi codes these frames as BI_RLE8.
        files.push_back(Movie(name, PortraitHasSound(n), kPortraitMovieWidth, kPortraitMovieHeight, 4, 4, 8));
    }
    return files;
}

namespace {

// One frame of a movie's scene, `t` running from 0 at the first frame to 1
// at the last.
void DrawScene(Painter& p, const std::string& label, double t, int frame, const ArtContext& context) {
    // Each star is skipped when a hash digit equals frame % 3, so it goes dark one frame in three.
    auto twinkle = [&](int count, int height, uint32_t seed) {
        for (int i = 0; i < count; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
            if ((h >> 20) % 3 == static_cast<uint32_t>(frame % 3)) continue;
            p.Dot(static_cast<int>(h % static_cast<uint32_t>(p.w)), static_cast<int>((h >> 8) % static_cast<uint32_t>(height)), Rgb{240, 240, 220});
        }
    };
    // The number after "endc" picks the appearance drawn. The last argument alternates from frame
    // to frame.
    if (label.rfind("endc", 0) == 0) {
        // A portrait: the character's face, a light passing over it.
        DrawAppearanceFace(p, std::stoi(label.substr(4)), context, frame % 2 == 1);
        // The light's x runs from -4 at t = 0 to w + 4 at t = 1.
        const int x = static_cast<int>(t * (p.w + 8)) - 4;
        p.Line(x, 0, x - p.w / 5, p.h, Rgb{255, 250, 220}, std::max(1, p.w / 50));
        return;
    }
    if (label == "Vel5_Op" || label == "epi_0c" || label == "Qxlogo") {
        // The night with the title coming down.
        p.Gradient(0, 0, p.w, p.h, Rgb{10, 14, 44}, Rgb{60, 44, 90}, 8);
        twinkle(30, p.h * 2 / 3, 7);
        p.Disc(p.w * 7 / 8, p.h / 8, std::max(3, p.h / 14), Rgb{244, 236, 200});
        std::vector<Point> hills{{0, p.h}};
        for (int x = 0; x <= p.w; x += 4) hills.push_back({x, p.h * 3 / 4 + static_cast<int>(4 * std::sin(x * 0.08))});
        hills.push_back({p.w, p.h});
        p.Polygon(hills, Rgb{26, 26, 52});
        const int scale = std::max(1, p.w / 40);
        const int textW = (label == "Qxlogo" ? 2 : 3) * 6 * scale;
        // This works out to -8*scale + t*h/2, so the title starts above the top edge. std::min
        // then stops it at h/3.
        const int y = static_cast<int>(-8 * scale + t * (p.h / 2.0 - 8 * scale + 8 * scale)) ;
        art::SmallText(p, label == "Qxlogo" ? "QX" : "VM5", (p.w - textW) / 2, std::min(y, p.h / 3), Rgb{230, 190, 90}, scale);
        if (label == "epi_0c") art::Caption(p, context, "おわり", 0, p.h * 3 / 4, p.w, p.h, Rgb{250, 250, 240}, 12);
        // A glint sweeping over the title.
        const int gx = static_cast<int>(t * p.w);
        p.Line(gx, p.h / 4, gx + 6, p.h / 2, Rgb{255, 255, 255}, 1);
        return;
    }
    // The prologue and the first ending: a landscape with its own motion.
    const int kind = label == "pro_0" ? 0 : label == "pro_1" ? 1 : label == "pro_2" ? 2 : 3;
    static const Rgb kSkies[4][2] = {{{240, 160, 110}, {120, 160, 220}},
                                     {{30, 30, 70}, {110, 70, 110}},
                                     {{110, 170, 230}, {200, 220, 240}},
                                     {{250, 190, 120}, {140, 180, 230}}};
    p.Gradient(0, 0, p.w, p.h, kSkies[kind][1], kSkies[kind][0], 8);
    if (kind == 1) twinkle(16, p.h / 2, 11);
    // The sun rises by h/3 over the movie. The sea scene (kind 2) keeps it fixed at h/4, and the
    // night scene (kind 1) draws none.
    const int sunY = p.h / 2 - static_cast<int>(t * p.h / 3);
    if (kind != 1) p.Disc(p.w / 3, kind == 2 ? p.h / 4 : sunY, p.h / 9, Rgb{255, 236, 150});
    // For the 300-pixel-wide movies, k = 2.
    const int k = std::max(1, p.w / 120);  // the scene's shapes grow with the movie
    if (kind == 2) {  // the sea and a ship crossing it
        p.Fill(0, p.h / 2, p.w, p.h, Rgb{50, 100, 190});
        for (int i = 0; i < 16; ++i) {
            const uint32_t h = Hash(31, static_cast<uint32_t>(i));
            // Each wave moves k pixels per frame and wraps at the right edge.
            const int x = static_cast<int>((h % static_cast<uint32_t>(p.w) + frame * k) % static_cast<uint32_t>(p.w));
            p.HLine(x, x + 5 * k, p.h / 2 + 3 + static_cast<int>((h >> 8) % static_cast<uint32_t>(p.h / 2 - 4)), Rgb{140, 180, 240});
        }
        // The ship crosses from x = 4 at t = 0 to w - 30k + 4 at t = 1.
        const int sx = static_cast<int>(t * (p.w - 30 * k)) + 4, sy = p.h / 2 + 2 * k;
        p.Polygon({{sx, sy}, {sx + 24 * k, sy}, {sx + 20 * k, sy + 6 * k}, {sx + 4 * k, sy + 6 * k}}, Rgb{110, 70, 40});
        p.Fill(sx + 11 * k, sy - 16 * k, sx + 13 * k, sy, Rgb{90, 60, 30});
        p.Triangle({sx + 13 * k, sy - 16 * k}, {sx + 13 * k, sy - 2 * k}, {sx + 24 * k, sy - 4 * k}, Rgb{240, 236, 220});
    } else {
        std::vector<Point> hills{{0, p.h}};
        for (int x = 0; x <= p.w; x += 4) hills.push_back({x, p.h * 2 / 3 + static_cast<int>(5 * k * std::sin(x * 0.06 / k + kind))});
        hills.push_back({p.w, p.h});
        p.Polygon(hills, kind == 1 ? Rgb{20, 50, 30} : Rgb{80, 140, 80});
        if (kind == 0) {  // a castle on the hill
            const int x = p.w * 2 / 3, base = p.h * 2 / 3 + 2 * k;
            p.Fill(x, base - 14 * k, x + 24 * k, base, Rgb{60, 56, 80});
            p.Fill(x + 8 * k, base - 22 * k, x + 16 * k, base, Rgb{60, 56, 80});
            p.Triangle({x + 6 * k, base - 22 * k}, {x + 18 * k, base - 22 * k}, {x + 12 * k, base - 30 * k}, Rgb{60, 56, 80});
            p.Fill(x + 11 * k, base - 18 * k, x + 13 * k, base - 14 * k, Rgb{250, 220, 130});
        }
        if (kind == 1) {  // trees and fireflies drifting
            for (int i = 0; i < 6; ++i)
                p.Triangle({(i * 22 - 4) * k, p.h}, {(i * 22 + 18) * k, p.h}, {(i * 22 + 7) * k, p.h / 3}, Rgb{16, 40, 26});
            for (int i = 0; i < 8; ++i) {
                const uint32_t h = Hash(41, static_cast<uint32_t>(i));
                // Fireflies drift 2k pixels per frame and wrap like the waves.
                const int fx = static_cast<int>((h % static_cast<uint32_t>(p.w) + frame * 2 * k) % static_cast<uint32_t>(p.w));
                p.Fill(fx, p.h / 2 + static_cast<int>((h >> 8) % static_cast<uint32_t>(p.h / 3)), fx + k, p.h / 2 + static_cast<int>((h >> 8) % static_cast<uint32_t>(p.h / 3)) + k, Rgb{240, 250, 120});
            }
        }
    }
    static const char* const kCaptions[4] = {"序章", "旅立ち", "海を越えて", "夜明け"};
    art::Caption(p, context, kCaptions[kind], 0, 4, p.w, 24, Rgb{255, 255, 250}, 16);
}

}  // namespace

AviMovie DrawMovie(const MovieFile& file, const ArtContext& context) {
    AviMovie movie;
    movie.width = file.width;
    movie.height = file.height;
    movie.framesPerSecond = file.framesPerSecond;
    movie.bitsPerPixel = file.bitsPerPixel;
    // The label is the name without its extension. DrawScene chooses a scene from it, and the hash
    // below chooses a pitch.
    const std::string label = file.name.substr(0, file.name.rfind('.'));
    uint32_t hash = 0;
    for (char c : label) hash = hash * 31 + static_cast<unsigned char>(c);
    for (int i = 0; i < file.frameCount; ++i) {
        // Each frame starts from a new picture with every pixel at index 0.
        IndexedPicture picture{file.width, file.height, std::vector<uint8_t>(size_t(file.width) * file.height, 0), {}};
        PaletteMap palette(&picture);
        ImageCell whole{};
        whole.right = file.width;
        whole.bottom = file.height;
        Painter p(&picture, &palette, whole);
        // Frame i of n gets t = i/(n-1), so 4 frames get 0, 1/3, 2/3 and 1. A single frame gets 1.
        DrawScene(p, label, file.frameCount > 1 ? double(i) / (file.frameCount - 1) : 1.0, i, context);
        std::vector<uint32_t> pixels(picture.pixels.size());
        for (size_t k = 0; k < pixels.size(); ++k) {
            const Rgb c = picture.palette[picture.pixels[k]];
            // The pixels are packed as 0xRRGGBB, the form DibFrame, PaletteOf and Rle8Frame read.
            pixels[k] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        }
        movie.frames.push_back(std::move(pixels));
    }
    if (file.sound) {
        // A tone of its own per movie; the opening's is stereo.
        movie.audioChannels = file.name == "Vel5_Op.avi" ? 2 : 1;
        movie.audioRate = 11025;
        // The sound lasts exactly as long as the pictures. Vel5_Op gets 11025 * 20 / 10 = 22050
        // frames, which is two seconds.
        const size_t frames = static_cast<size_t>(movie.audioRate) * file.frameCount / file.framesPerSecond;
        // The low three hash bits give a pitch between 220 and 605 Hz in steps of 55.
        const double pitch = 220.0 * (1.0 + (hash & 7) / 4.0);
        for (size_t s = 0; s < frames; ++s)
            for (int c = 0; c < movie.audioChannels; ++c) {
                double t = static_cast<double>(s) / movie.audioRate;
                // Channel c plays at (1 + 0.5c) times the pitch, and samples are pushed channel by
                // channel within each frame, the interleaving EncodeAvi expects.
                movie.audio.push_back(static_cast<int16_t>(6000.0 * std::sin(2.0 * std::numbers::pi * pitch * (1 + c * 0.5) * t)));
            }
    }
    return movie;
}

bool WriteMovieSet(const std::string& root, std::string* error) {
    // The folders are made before any file is written. The first failure returns false and passes
    // error through.
    if (!MakeFolder(root + "/GRAPHIC", error) || !MakeFolder(root + "/GRAPHIC/MOVE", error) ||
        !MakeFolder(root + "/GRAPHIC/MOVE_m", error))
        return false;
    // One ArtResources serves every movie.
    const ArtResources resources;
    for (const MovieFile& file : GameMovieFiles()) {
        if (!WriteFile(root + "/" + file.folder + "/" + file.name, EncodeAvi(DrawMovie(file, resources.Context())), error))
            return false;
    }
    return true;
}
