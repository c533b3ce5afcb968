#include "gendata/movie_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/movie_player.h"
#include "platform/path_resolver.h"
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
