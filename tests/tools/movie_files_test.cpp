#include "gendata/movie_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/movie_player.h"
#include "platform/path_resolver.h"
#include "platform/surface.h"
#include "support/test_support.h"

namespace {

// The first column of the movie catalogue, "endcNNN.avi" spelled out.
std::set<std::string> CatalogueNames() {
    std::ifstream in(VM5_MOVIE_CATALOGUE);
    std::set<std::string> names;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::string name = line.substr(0, line.find('\t'));
        if (name.empty()) continue;
        if (name == "endcNNN.avi") {
            for (int n = 0; n < 400; ++n) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "endc%03d.avi", n);
                names.insert(buffer);
            }
        } else {
            names.insert(name);
        }
    }
    return names;
}

TEST(MovieFiles, EveryCatalogueMovieIsWrittenOnceAndDecodes) {
    const std::set<std::string> expected = CatalogueNames();
    ASSERT_GT(expected.size(), 400u);
    const std::vector<MovieFile> files = GameMovieFiles();
    std::set<std::string> names;
    for (const MovieFile& f : files) names.insert(f.name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), files.size());  // no name twice

    TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteMovieSet(dir.Path(), &error)) << error;
    ScopedGameRoot root(dir.Path());
    int withSound = 0;
    for (const MovieFile& f : files) {
        SCOPED_TRACE(f.name);
        // Found the way the game looks: the copy with sound first, then the
        // plain file; each lies in exactly one of the two folders.
        const std::string gamePath = ".\\GRAPHIC\\MOVE\\" + f.name;
        const std::string soundPath = ResolveGamePath(MovieSoundCopyPath(gamePath));
        const std::string plainPath = ResolveGamePath(gamePath);
        ASSERT_EQ(PathExists(soundPath), f.sound);
        ASSERT_EQ(PathExists(plainPath), !f.sound);
        withSound += f.sound;

        std::unique_ptr<MovieDecoder> d = CreateFfmpegMovieDecoder();
        ASSERT_TRUE(d->Open(f.sound ? soundPath : plainPath, f.sound));
        EXPECT_EQ(d->Width(), f.width);
        EXPECT_EQ(d->Height(), f.height);
        EXPECT_EQ(d->FrameCount(), f.frameCount);
        EXPECT_EQ(d->Rate() / d->Scale(), static_cast<uint32_t>(f.framesPerSecond));
        EXPECT_EQ(d->HasAudio(), f.sound);
        std::vector<uint16_t> first(static_cast<size_t>(f.width) * f.height), last(first.size());
        ASSERT_TRUE(d->DecodeFrame(0, first.data(), f.width));
        ASSERT_TRUE(d->DecodeFrame(f.frameCount - 1, last.data(), f.width));
        EXPECT_NE(first, last);  // something moves
        // The label sits on a coloured ground, never black.
        EXPECT_NE(first[0], 0);
        if (f.sound) {
            int16_t samples[512];
            EXPECT_EQ(d->DecodeAudio(samples, 256), 256);
        }
    }
    EXPECT_GT(withSound, 3);
    EXPECT_LT(withSound, static_cast<int>(files.size()) - 3);
    // The portraits at the size the ending shows them: 200 wide (they slide
    // in from 200 pixels beyond the screen's edge), 224 high (from y 480 to
    // the foot of the ending's band at y 704).
    for (const MovieFile& f : files)
        if (f.name.rfind("endc", 0) == 0) {
            EXPECT_EQ(f.width, 200) << f.name;
            EXPECT_EQ(f.height, 224) << f.name;
        }
}

// A run-length coded movie decodes to its pixels in every frame: runs, a
// literal stretch of an odd length, a row that is all one run, and a frame
// reached without the one before it.
TEST(MovieFiles, AnEightBitMovieDecodesToItsPixels) {
    constexpr uint32_t kRed = 0xF80000, kGreen = 0x00FC00, kBlue = 0x0000F8, kWhite = 0xF8FCF8;
    AviMovie movie;
    movie.width = 7;
    movie.height = 3;
    movie.framesPerSecond = 4;
    movie.bitsPerPixel = 8;
    movie.frames = {
        {kRed, kRed, kRed, kRed, kGreen, kBlue, kWhite,          // a run, then three alone
         kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue,        // one run
         kGreen, kRed, kGreen, kRed, kGreen, kRed, kGreen},      // a literal of seven
        {kWhite, kWhite, kGreen, kGreen, kGreen, kRed, kRed,
         kRed, kBlue, kRed, kBlue, kRed, kWhite, kWhite,
         kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kBlue},
    };
    TempDir dir;
    const std::string path = dir / "rle.avi";
    WriteFileBytes(path, EncodeAvi(movie));
    std::unique_ptr<MovieDecoder> d = CreateFfmpegMovieDecoder();
    ASSERT_TRUE(d->Open(path, false));
    ASSERT_EQ(d->Width(), 7);
    ASSERT_EQ(d->Height(), 3);
    ASSERT_EQ(d->FrameCount(), 2);
    for (int frame : {1, 0}) {
        std::vector<uint16_t> pixels(21);
        ASSERT_TRUE(d->DecodeFrame(frame, pixels.data(), 7)) << frame;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint32_t rgb = movie.frames[static_cast<size_t>(frame)][i];
            EXPECT_EQ(pixels[i], Rgb565(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                        static_cast<uint8_t>(rgb)))
                << "frame " << frame << " pixel " << i;
        }
    }
    // More colours than a palette holds cannot be coded.
    AviMovie many = movie;
    many.frames.assign(1, std::vector<uint32_t>(300));
    for (size_t i = 0; i < 300; ++i) many.frames[0][i] = static_cast<uint32_t>(i * 4);
    many.width = 300;
    many.height = 1;
    EXPECT_THROW(EncodeAvi(many), std::length_error);
}

// The writer's layout, read back field by field: what FFmpeg accepts is
// checked above, this pins what other readers rely on.
TEST(MovieFiles, AviLayoutHasHeaderListsMoviAndIndex) {
    AviMovie movie;
    movie.width = 3;  // rows of 9 bytes padded to 12
    movie.height = 2;
    movie.framesPerSecond = 12;
    movie.bitsPerPixel = 24;
    movie.frames = {std::vector<uint32_t>(6, 0x102030), std::vector<uint32_t>(6, 0x405060)};
    movie.audioRate = 8000;
    movie.audioChannels = 2;
    movie.audio.assign(8000 * 2 / 12 * 2, 7);
    const std::vector<uint8_t> bytes = EncodeAvi(movie);
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    auto find = [&](const char* id) {
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::equal(id, id + 4, bytes.begin() + static_cast<std::ptrdiff_t>(i))) return i;
        return bytes.size();
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "AVI ");
    const size_t avih = find("avih") + 8;
    EXPECT_EQ(u32(avih), 1000000u / 12);
    EXPECT_EQ(u32(avih + 16), 2u);  // frames
    EXPECT_EQ(u32(avih + 24), 2u);  // streams
    const size_t strf = find("strf") + 8;
    EXPECT_EQ(u32(strf + 20), 24u);  // image size: two padded rows
    const size_t frame = find("00db");
    EXPECT_EQ(u32(frame + 4), 24u);
    // Bottom-up BGR rows: the first byte is the blue of the bottom row.
    EXPECT_EQ(bytes[frame + 8], 0x30);
    EXPECT_EQ(bytes[frame + 8 + 9], 0);  // padding
    const size_t idx1 = find("idx1");
    ASSERT_LT(idx1, bytes.size());
    EXPECT_EQ(u32(idx1 + 4), 4u * 16);  // two pictures, two sound chunks
    // Offsets count from the 'movi' type.
    EXPECT_EQ(u32(idx1 + 8 + 8), frame - find("movi"));
}

}  // namespace
