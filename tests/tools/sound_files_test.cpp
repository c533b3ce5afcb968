/*
 * Writes every game sound into a temporary game root and reads each back through the game's own
 * path table and WAV reader, checking its format, length and total size. The sample data from
 * SynthesizeSound is checked separately: each sound differs from the rest, spans a wide range
 * without clipping flat, comes out the same on every call, and music wraps from its end to its
 * start without a jump.
 */
#include "gendata/sound_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/path_resolver.h"
#include "platform/sound_tables.h"
#include "platform/wav_reader.h"
#include "support/test_support.h"

namespace {

TEST(SoundFiles, EveryGameSoundIsWrittenAndReadableByTheGame) {
    TempDir dir;
    // WriteSoundFiles does not make this folder itself: the last test shows it fails without it.
    mkdir((dir / "SOUND").c_str(), 0777);
    std::string error;
    ASSERT_TRUE(WriteSoundFiles(dir.Path(), &error)) << error;
    ScopedGameRoot root(dir.Path());

    // The pinned entries show the table's order, music up to id 18 and effects from id 19.
    EXPECT_STREQ(SoundPathTable()[0], ".\\SOUND\\BGM02.WAV");
    EXPECT_STREQ(SoundPathTable()[18], ".\\SOUND\\BGM20.WAV");
    EXPECT_STREQ(SoundPathTable()[19], ".\\SOUND\\SE01.WAV");
    EXPECT_STREQ(SoundPathTable()[94], ".\\SOUND\\SE76.WAV");

    uint64_t total = 0;
    for (int id = 0; id < kSoundCount; ++id) {
        SCOPED_TRACE(SoundPathTable()[id]);
        WavReader reader;
        ASSERT_EQ(reader.Open(SoundPathTable()[id]), 1);
        const WaveFormat& f = reader.Format();
        EXPECT_EQ(IsPlayableWaveFormat(f), 1);
        EXPECT_EQ(f.bitsPerSample, 16);
        EXPECT_EQ(f.samplesPerSec, id < kFirstEffectSound ? 44100u : 22050u);
        EXPECT_GT(reader.DataSize(), 0u);
        EXPECT_EQ(reader.DataSize(), reader.DeclaredDataSize());
        // Bytes over bytes a second: mono 16-bit at 22050 Hz is 44,100 bytes a second, so two
        // seconds is at most 88,200 bytes.
        const double seconds = static_cast<double>(reader.DataSize()) / f.avgBytesPerSec;
        if (id < kFirstEffectSound) {
            EXPECT_GE(seconds, 4.0);  // long enough to hear the loop
            EXPECT_LE(seconds, 8.0);
        } else {
            EXPECT_LE(seconds, 2.0);
        }
        // Headers count too, through DataOffset, against 15 << 20 = 15,728,640 bytes.
        total += reader.DataOffset() + reader.DataSize();
    }
    EXPECT_LT(total, 15u << 20);
}

TEST(SoundFiles, SoundsAreDistinctAndTheSameOnEveryRun) {
    std::set<std::vector<int16_t>> seen;
    for (int id = 0; id < kSoundCount; ++id) {
        std::vector<int16_t> samples = SynthesizeSound(id);
        EXPECT_TRUE(seen.insert(samples).second) << "sound " << id << " repeats another";
        // Not silent, and not clipped flat.
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        EXPECT_GT(*high - *low, 8000) << id;
        EXPECT_LT(std::count(samples.begin(), samples.end(), int16_t{32767}), 4) << id;
    }
    EXPECT_EQ(SynthesizeSound(5), SynthesizeSound(5));
    EXPECT_EQ(SynthesizeSound(40), SynthesizeSound(40));
}

// Music loops over its whole data: the step from the last sample back to the
// first must be no bigger than the steps inside the tune.
TEST(SoundFiles, MusicLoopsWithoutAClick) {
    for (int id = 1; id < kFirstEffectSound; ++id) {
        SCOPED_TRACE(id);
        const std::vector<int16_t> s = SynthesizeSound(id);
        ASSERT_GT(s.size(), 2u);
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        // After sorting, with 100,000 steps this picks index 99,900, a step larger than 99.9 % of
        // the others.
        const int typicalLargeStep = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), typicalLargeStep);
    }
}

TEST(SoundFiles, ReportsAFileItCannotWrite) {
    TempDir dir;  // no SOUND folder
    std::string error;
    // The first file written is BGM02.WAV, so its name is what the error reports.
    EXPECT_FALSE(WriteSoundFiles(dir.Path(), &error));
    EXPECT_NE(error.find("BGM02.WAV"), std::string::npos) << error;
}

}  // namespace
