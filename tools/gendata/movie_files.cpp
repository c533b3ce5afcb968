#include "gendata/movie_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "gendata/output_files.h"

namespace {

// RIFF bytes: little-endian fields and chunks whose sizes are filled in
// when they end (each padded to an even length).
class RiffWriter {
public:
    void U16(uint32_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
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
        size_t at = bytes_.size();
        U32(0);
        if (listType) FourCc(listType);
        return at;
    }
    void End(size_t sizeAt) {
        uint32_t size = static_cast<uint32_t>(bytes_.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) bytes_[sizeAt + i] = static_cast<uint8_t>(size >> (8 * i));
        if (size & 1) bytes_.push_back(0);
    }
    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// A DIB frame: rows bottom to top, each padded to four bytes.
std::vector<uint8_t> DibFrame(const AviMovie& movie, const std::vector<uint32_t>& pixels) {
    const int bytesPerPixel = movie.bitsPerPixel / 8;
    const size_t rowBytes = (static_cast<size_t>(movie.width) * bytesPerPixel + 3) & ~size_t{3};
    std::vector<uint8_t> out(rowBytes * movie.height, 0);
    for (int y = 0; y < movie.height; ++y) {
        uint8_t* row = out.data() + rowBytes * (movie.height - 1 - y);
        for (int x = 0; x < movie.width; ++x) {
            uint32_t rgb = pixels[static_cast<size_t>(y) * movie.width + x];
            uint8_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            if (bytesPerPixel == 3) {
                row[x * 3] = b;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
            } else {
                uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                row[x * 2] = static_cast<uint8_t>(v);
                row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
    }
    return out;
}

// 3x5 block glyphs, one byte per row, bit 2 the left column.
const uint8_t* Glyph(char c) {
    static const uint8_t kDigits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    };
    static const uint8_t kLetters[26][5] = {
        {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7},
        {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2},
        {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2},
        {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2},
        {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2},
        {7, 1, 2, 4, 7},
    };
    static const uint8_t kUnderscore[5] = {0, 0, 0, 0, 7};
    static const uint8_t kBlank[5] = {0, 0, 0, 0, 0};
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
    return c == '_' ? kUnderscore : kBlank;
}

struct Picture {
    int width;
    int height;
    std::vector<uint32_t>* pixels;
    void Fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                (*pixels)[static_cast<size_t>(y) * width + x] = rgb;
    }
};

// The label in blocks of the largest scale up to 4 that fits the width,
// centred at the top; returns the height it took.
int DrawLabel(Picture& p, const std::string& label, uint32_t rgb) {
    const int count = static_cast<int>(label.size());
    for (int s = 4; s >= 1; --s) {
        int w = count * 4 * s - s;
        if (w > p.width - 2 || 7 * s > p.height / 2) continue;
        int left = (p.width - w) / 2, top = s;
        for (int i = 0; i < count; ++i) {
            const uint8_t* g = Glyph(label[i]);
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g[row] & (4 >> col)) {
                        int x = left + i * 4 * s + col * s, y = top + row * s;
                        p.Fill(x, y, x + s, y + s, rgb);
                    }
        }
        return 6 * s + s;
    }
    return 0;
}

// Channels that RGB555 keeps exactly (multiples of 8), never black.
uint32_t GroundColour(uint32_t index) {
    static const uint32_t kGrounds[] = {0x284878, 0x783028, 0x287840, 0x685020, 0x503870, 0x206868};
    return kGrounds[index % 6];
}

MovieFile Movie(std::string name, bool sound, int width, int height, int frames, int fps, int bits) {
    MovieFile f;
    f.name = std::move(name);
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
    return number == 30 || number == 315 || number == 369 || number == 370 || number % 50 == 0;
}

}  // namespace

std::vector<uint8_t> EncodeAvi(const AviMovie& movie) {
    const bool sound = movie.audioRate > 0 && movie.audioChannels > 0;
    const int fps = std::max(movie.framesPerSecond, 1);
    const uint32_t frameCount = static_cast<uint32_t>(movie.frames.size());
    const uint32_t frameBytes =
        static_cast<uint32_t>(((static_cast<size_t>(movie.width) * (movie.bitsPerPixel / 8) + 3) & ~size_t{3}) *
                              movie.height);
    const uint32_t blockAlign = static_cast<uint32_t>(movie.audioChannels) * 2;
    const size_t soundFrames = sound ? movie.audio.size() / movie.audioChannels : 0;
    // The sound frames that go with picture i.
    auto soundSpan = [&](uint32_t i, size_t* first, size_t* count) {
        size_t a = std::min<size_t>(static_cast<size_t>(i) * movie.audioRate / fps, soundFrames);
        size_t b = i + 1 == frameCount ? soundFrames
                                       : std::min<size_t>(static_cast<size_t>(i + 1) * movie.audioRate / fps, soundFrames);
        *first = a;
        *count = b - a;
    };
    const uint32_t soundChunkMax = sound ? (static_cast<uint32_t>(movie.audioRate / fps) + 1) * blockAlign : 0;

    RiffWriter w;
    size_t riff = w.Begin("RIFF", "AVI ");
    size_t hdrl = w.Begin("LIST", "hdrl");
    size_t avih = w.Begin("avih");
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
    w.FourCc("DIB ");
    w.U32(0);           // flags
    w.U16(0);           // priority
    w.U16(0);           // language
    w.U32(0);           // initial frames
    w.U32(1);           // scale
    w.U32(static_cast<uint32_t>(fps));  // rate
    w.U32(0);           // start
    w.U32(frameCount);  // length
    w.U32(frameBytes);  // suggested buffer size
    w.U32(0xFFFFFFFFu); // quality
    w.U32(0);           // sample size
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
    w.U32(0);  // BI_RGB
    w.U32(frameBytes);
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.U32(0);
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
        w.U32(static_cast<uint32_t>(movie.audioRate));
        w.U32(0);
        w.U32(static_cast<uint32_t>(soundFrames));
        w.U32(soundChunkMax);
        w.U32(0xFFFFFFFFu);
        w.U32(blockAlign);  // sample size
        for (int i = 0; i < 4; ++i) w.U16(0);
        w.End(ah);
        size_t af = w.Begin("strf");  // WAVEFORMATEX, plain PCM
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
    w.End(hdrl);

    struct IndexEntry {
        const char* id;
        uint32_t offset;
        uint32_t size;
    };
    std::vector<IndexEntry> index;
    size_t movi = w.Begin("LIST", "movi");
    const size_t moviType = movi + 4;  // index offsets count from the 'movi' type
    for (uint32_t i = 0; i < frameCount; ++i) {
        std::vector<uint8_t> dib = DibFrame(movie, movie.frames[i]);
        index.push_back({"00db", static_cast<uint32_t>(w.Size() - moviType), static_cast<uint32_t>(dib.size())});
        size_t c = w.Begin("00db");
        w.Bytes(dib.data(), dib.size());
        w.End(c);
        if (!sound) continue;
        size_t first = 0, count = 0;
        soundSpan(i, &first, &count);
        if (count == 0) continue;
        std::vector<uint8_t> pcm;
        for (size_t s = first * movie.audioChannels; s < (first + count) * movie.audioChannels; ++s) {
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
        w.U32(0x10);  // key frame
        w.U32(e.offset);
        w.U32(e.size);
    }
    w.End(idx1);
    w.End(riff);
    return w.Take();
}

std::vector<MovieFile> GameMovieFiles() {
    std::vector<MovieFile> files = {
        // The opening is stretched to 640 x 480 and the maker logo shown at
        // its own size; the prologue and ending movies fill 600 x 336 at
        // their own size in the game, drawn here at a fifth of that.
        Movie("Vel5_Op.avi", true, 128, 96, 20, 10, 16),
        Movie("Qxlogo.avi", false, 80, 60, 10, 10, 24),
        Movie("pro_0.avi", true, 120, 68, 15, 10, 16),
        Movie("pro_1.avi", false, 120, 68, 15, 10, 16),
        Movie("pro_2.avi", true, 120, 68, 15, 10, 16),
        Movie("epi_0a.avi", false, 120, 68, 15, 15, 16),
        Movie("epi_0c.avi", true, 120, 68, 15, 15, 16),
    };
    // Fate and encyclopedia portraits: 400 of them, so each stays small.
    for (int n = 0; n < 400; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "endc%03d.avi", n);
        files.push_back(Movie(name, PortraitHasSound(n), 28, 32, 4, 4, 16));
    }
    return files;
}

AviMovie DrawMovie(const MovieFile& file) {
    AviMovie movie;
    movie.width = file.width;
    movie.height = file.height;
    movie.framesPerSecond = file.framesPerSecond;
    movie.bitsPerPixel = file.bitsPerPixel;
    std::string label = file.name.substr(0, file.name.rfind('.'));
    uint32_t hash = 0;
    for (char c : label) hash = hash * 31 + static_cast<unsigned char>(c);
    if (label.rfind("endc", 0) == 0) label = label.substr(4);  // the portrait's number
    const uint32_t ground = GroundColour(hash & 0xFFFF);
    for (int i = 0; i < file.frameCount; ++i) {
        std::vector<uint32_t> pixels(static_cast<size_t>(file.width) * file.height, ground);
        Picture p{file.width, file.height, &pixels};
        int top = DrawLabel(p, label, 0xF8F8F8);
        const int bar = std::max(2, file.height / 20);
        const int side = std::max(4, (file.height - top - bar) / 3);
        const int travel = file.width - side;
        const int x = file.frameCount > 1 ? travel * i / (file.frameCount - 1) : 0;
        const int y = top + (file.height - top - bar - side) / 2;
        p.Fill(x, y, x + side, y + side, 0xF8C010);
        p.Fill(0, file.height - bar, file.width * (i + 1) / file.frameCount, file.height, 0xF8F8F8);
        movie.frames.push_back(std::move(pixels));
    }
    if (file.sound) {
        // A tone of its own per movie; the opening's is stereo.
        movie.audioChannels = file.name == "Vel5_Op.avi" ? 2 : 1;
        movie.audioRate = 11025;
        const size_t frames = static_cast<size_t>(movie.audioRate) * file.frameCount / file.framesPerSecond;
        const double pitch = 220.0 * (1.0 + (hash & 7) / 4.0);
        for (size_t s = 0; s < frames; ++s)
            for (int c = 0; c < movie.audioChannels; ++c) {
                double t = static_cast<double>(s) / movie.audioRate;
                movie.audio.push_back(static_cast<int16_t>(6000.0 * std::sin(2.0 * std::numbers::pi * pitch * (1 + c * 0.5) * t)));
            }
    }
    return movie;
}

bool WriteMovieSet(const std::string& root, std::string* error) {
    if (!MakeFolder(root + "/GRAPHIC", error) || !MakeFolder(root + "/GRAPHIC/MOVE", error) ||
        !MakeFolder(root + "/GRAPHIC/MOVE_m", error))
        return false;
    for (const MovieFile& file : GameMovieFiles()) {
        if (!WriteFile(root + "/" + file.folder + "/" + file.name, EncodeAvi(DrawMovie(file)), error)) return false;
    }
    return true;
}
