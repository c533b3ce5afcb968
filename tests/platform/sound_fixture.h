// A game root with small WAV files, a clock the test moves, and an audio
// device the test pulls frames from, for the sound manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_timer.h"
#include "platform/platform.h"
#include "platform/sound_manager.h"
#include "platform/sound_tables.h"
#include "support/fake_clock.h"
#include "support/test_support.h"

// Sound ids by what the info table says about them.
inline constexpr int kOneShotEffect = 19;  // SE01
inline constexpr int kOtherEffect = 20;    // SE02
inline constexpr int kOneShotMusic = 0;    // BGM02
inline constexpr int kLoopMusic = 1;       // BGM03
inline constexpr int kOtherLoopMusic = 5;  // BGM07

struct WavLayout {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int blockAlign = -1;      // -1: channels * bits / 8
    int64_t avgBytes = -1;    // -1: rate * block align
    int64_t declared = -1;    // -1: the data's real size
    size_t junkBeforeFmt = 0;   // bytes of a "JUNK" chunk between "WAVE" and "fmt " (0: none)
    size_t junkBeforeData = 0;  // the same between the format and the data
};

std::vector<uint8_t> BuildWav(const WavLayout& layout, const std::vector<uint8_t>& data);
// 16-bit little-endian samples.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples);
// `frames` mono 16-bit frames whose value is their index + 1 (wrapping), so
// that what the mixer plays shows where it read.
std::vector<uint8_t> Ramp16(int frames);

// Start succeeds when `opens`; frames are pulled by the test through the
// callback the manager handed over. Nested locking fails the test: the SDL
// device lock must never be taken twice by one caller.
class FakeAudio : public AudioOutput {
public:
    bool Start(AudioMixCallback cb, void* u) override {
        ++starts;
        if (!opens) return false;
        callback = cb;
        user = u;
        return true;
    }
    void Stop() override {
        ++stops;
        callback = nullptr;
    }
    int SampleRate() const override { return rate; }
    void LockMixer() override {
        if (++depth > 1) ADD_FAILURE() << "mixer lock taken twice";
    }
    void UnlockMixer() override { --depth; }

    // Pulls `frames` stereo frames as the device thread would.
    std::vector<int16_t> Pull(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0x5555);
        EXPECT_EQ(depth, 0);
        if (callback) callback(user, out.data(), frames);
        return out;
    }

    bool opens = true;
    int rate = 44100;
    int starts = 0;
    int stops = 0;
    int depth = 0;
    AudioMixCallback callback = nullptr;
    void* user = nullptr;
};

// A game root under a temporary folder, the real sound tables and a fake
// clock published for NowMs.
class SoundTest : public ::testing::Test {
protected:
    SoundTest();
    ~SoundTest() override;

    // Writes the bytes as the file of a sound id.
    void WriteSound(int soundId, const std::vector<uint8_t>& bytes);
    std::string SoundFile(int soundId) const;
    void UseTables(SoundManager* manager) const { manager->SetWaveTables(SoundPathTable(), SoundInfoTable()); }

    // Runs one frame as the frame loop does: waits until it is due on the
    // fake clock, updates the sound, ends the frame. Answers the frame number.
    uint32_t Frame(SoundManager* manager);

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
    FakeClock clock_;
    FrameTimer timer_;
};
