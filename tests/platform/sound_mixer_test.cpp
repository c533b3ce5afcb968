// The mixer behind an audio device: what is heard, in which order, how loud.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio_streams.h"
#include "platform/sound_manager.h"
#include "sound_fixture.h"

namespace {

class SoundMixerTest : public SoundTest {
protected:
    SoundMixerTest() { UseTables(&manager_); }

    // Starts the device at `rate`.
    void Open(int rate) {
        // The device rate must be set before Init, because the manager reads SampleRate when it
        // starts the device.
        audio_.rate = rate;
        ASSERT_EQ(manager_.Init(), 1);
        ASSERT_NE(audio_.callback, nullptr);
    }

    // The left samples of `frames` frames, checking that right equals left
    // (every sound here is mono).
    std::vector<int> PullMono(int frames) {
        // Pull pre-fills with 0x5555, so any sample the mixer fails to write shows up as a
        // mismatch.
        std::vector<int16_t> out = audio_.Pull(frames);
        std::vector<int> left;
        for (int i = 0; i < frames; ++i) {
            EXPECT_EQ(out[static_cast<size_t>(i) * 2], out[static_cast<size_t>(i) * 2 + 1]) << "frame " << i;
            left.push_back(out[static_cast<size_t>(i) * 2]);
        }
        return left;
    }

    FakeAudio audio_;
    SoundManager manager_{&audio_};
};

TEST_F(SoundMixerTest, OneShotIsFirstHeardAfterTheUpdateAndPlaysEachSecondOnce) {
    Open(1000);
    WriteSound(kOneShotEffect, BuildWav({.rate = 1000}, Ramp16(1500)));
    // Before any sound is started, the mixer writes silence.
    EXPECT_EQ(PullMono(16), std::vector<int>(16, 0));
    int handle = -1;
    manager_.StartSound(kOneShotEffect, &handle, -1);
    EXPECT_EQ(PullMono(16), std::vector<int>(16, 0));  // recorded, not started

    // The device pulls 16 ms between updates. The data plays once, then
    // silence; the channel is dropped once play has passed the ring's end.
    std::vector<int> heard;
    int droppedAt = -1;
    clock_.now = 5000;  // the game clock does not move the rings of a device
    while (heard.size() < 3000) {
        manager_.Update();
        // Records how many frames had been heard before the update that dropped the channel.
        if (droppedAt < 0 && manager_.ChannelCount() == 0) droppedAt = static_cast<int>(heard.size());
        for (int v : PullMono(16)) heard.push_back(v);
        clock_.now += 1000;
    }
    // The 1,500-frame ramp plays once as 1 to 1500, then only zeros follow.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(heard[static_cast<size_t>(i)], i < 1500 ? i + 1 : 0) << "frame " << i;
    // 2,000 frames is 125 pulls of 16; the channel is first missing at the update after play
    // passes 2,000 frames.
    EXPECT_EQ(droppedAt, 2000);
    EXPECT_EQ(manager_.IsSoundFinished(handle), 1);
}

TEST_F(SoundMixerTest, LoopPlaysWithoutSeamsAcrossRefills) {
    Open(1000);
    WriteSound(kLoopMusic, BuildWav({.rate = 1000}, Ramp16(300)));
    manager_.StartSound(kLoopMusic, nullptr, 0);
    std::vector<int> heard;
    while (heard.size() < 5000) {
        manager_.Update();
        for (int v : PullMono(16)) heard.push_back(v);
    }
    // Frame i must hold i % 300 + 1, so a repeated or skipped frame at any refill would fail here.
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(heard[static_cast<size_t>(i)], i % 300 + 1) << "frame " << i;
    EXPECT_EQ(manager_.ChannelCount(), 1);
}

TEST_F(SoundMixerTest, ConvertsEveryFormatToSigned16BitStereo) {
    struct Case {
        const char* what;
        uint16_t channels;
        uint16_t bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> expect;  // interleaved left, right
    };
    const Case cases[] = {
        {"8-bit mono", 1, 8, {128, 255, 0, 192}, {0, 0, 32512, 32512, -32768, -32768, 16384, 16384}},
        {"8-bit stereo", 2, 8, {0, 255, 128, 64}, {-32768, 32512, 0, -16384}},
        {"16-bit mono", 1, 16, Pcm16({1000, -2000, 32767, -32768}),
         {1000, 1000, -2000, -2000, 32767, 32767, -32768, -32768}},
        {"16-bit stereo", 2, 16, Pcm16({100, -100, 30000, -30000}), {100, -100, 30000, -30000}},
    };
    Open(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSound(kOneShotEffect, BuildWav({.channels = c.channels, .rate = 1000, .bits = c.bits}, c.data));
        manager_.StartSound(kOneShotEffect, nullptr, -1);
        manager_.Update();
        const size_t frames = c.expect.size() / 2;
        // Two frames beyond the data are pulled so the ring's fill after the data can be checked.
        std::vector<int16_t> out = audio_.Pull(static_cast<int>(frames) + 2);
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(frames * 2)), c.expect);
        // After the data the ring is silent, also for 8-bit data.
        EXPECT_EQ(std::vector<int16_t>(out.end() - 4, out.end()), std::vector<int16_t>(4, 0));
        // Clears the channel, so the next case's sound is not mixed with this one.
        manager_.StopAll();
    }
}

TEST_F(SoundMixerTest, ResamplesToTheDeviceRate) {
    struct Case {
        uint32_t sourceRate;
        int deviceRate;
        std::vector<int> expect;
    };
    // Linear between neighbours when stretching; every other frame when
    // halving.
    const Case cases[] = {
        {22050, 44100, {0, 500, 1000, 2000, 3000, 1000, -1000, -1500, -2000}},
        {44100, 22050, {0, 3000, -2000, 500}},
        {22050, 22050, {0, 1000, 3000, -1000, -2000}},
    };
    const std::vector<uint8_t> data = Pcm16({0, 1000, 3000, -1000, -2000, 7000, 500, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceRate);
        // Each case uses a fresh manager, because the device rate is read only by Init.
        SoundManager manager(&audio_);
        UseTables(&manager);
        audio_.rate = c.deviceRate;
        ASSERT_EQ(manager.Init(), 1);
        WriteSound(kOneShotEffect, BuildWav({.rate = c.sourceRate}, data));
        manager.StartSound(kOneShotEffect, nullptr, -1);
        manager.Update();
        std::vector<int16_t> out = audio_.Pull(static_cast<int>(c.expect.size()));
        for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_EQ(out[i * 2], c.expect[i]) << "frame " << i;
    }
}

class ConstantStream : public AudioStreamSource {
public:
    // Ignores the third argument and always answers the full count, with the same value on both
    // channels.
    int ReadAudio(int16_t* frames, int frameCount, int) override {
        for (int i = 0; i < frameCount * 2; ++i) frames[i] = value;
        return frameCount;
    }
    int16_t value = 1000;
};

TEST_F(SoundMixerTest, GainSumsAndClipping) {
    Open(1000);
    auto play = [&](int16_t value, int count) {
        // Stops the earlier channels, so each call hears only its own `count` copies of the sound.
        manager_.StopAll();
        WriteSound(kOneShotEffect, BuildWav({.rate = 1000}, Pcm16(std::vector<int16_t>(100, value))));
        for (int i = 0; i < count; ++i) manager_.StartSound(kOneShotEffect, nullptr, -1);
        manager_.Update();
        return PullMono(1)[0];
    };
    EXPECT_EQ(play(20000, 1), 20000);
    // Two channels of 12,000 sum to 24,000.
    EXPECT_EQ(play(12000, 2), 24000);
    // 60,000 clips to 32,767, and -60,000 below to -32,768.
    EXPECT_EQ(play(30000, 2), 32767);
    EXPECT_EQ(play(-30000, 2), -32768);

    manager_.SetEffectVolume(87);
    // -1300 gives a gain of about 0.224, so 20,000 becomes about 4,477.
    EXPECT_NEAR(play(20000, 1), 20000 * std::pow(10.0, -1300 / 2000.0), 1.0);
    manager_.SetEffectVolume(0);
    EXPECT_EQ(play(20000, 1), 0);
    manager_.SetEffectVolume(100);

    // The extra streams are summed before the clipping.
    ConstantStream stream;
    AttachAudioStream(&stream);
    // The stream adds 1,000 to the effect's 5,000.
    EXPECT_EQ(play(5000, 1), 6000);
    // 32,000 plus 1,000 clips to 32,767, which shows the stream is summed before the clip.
    EXPECT_EQ(play(32000, 1), 32767);
    DetachAudioStream(&stream);
    EXPECT_EQ(play(5000, 1), 5000);
}

TEST_F(SoundMixerTest, MutedChannelStaysSilentButKeepsItsPlace) {
    Open(1000);
    WriteSound(kLoopMusic, BuildWav({.rate = 1000}, Ramp16(1000)));
    manager_.MuteMusic(1);
    // Key 3 makes this a keyed channel.
    manager_.StartSound(kLoopMusic, nullptr, 3);
    manager_.Update();
    EXPECT_EQ(PullMono(10), std::vector<int>(10, 0));
    manager_.MuteMusic(0);
    EXPECT_EQ(PullMono(1)[0], 0);  // the switch applies at the next update
    manager_.Update();
    // Frames 0 to 10 played muted while the position kept moving, so frames 11 to 13 follow, with
    // values 12 to 14.
    EXPECT_EQ(PullMono(3), (std::vector<int>{12, 13, 14}));
}

TEST_F(SoundMixerTest, DeviceStartsWithInitAndStopsWithTheManager) {
    {
        SoundManager manager(&audio_);
        EXPECT_EQ(manager.Init(), 1);
        EXPECT_EQ(audio_.starts, 1);
    }
    // Destroying the manager stops the device.
    EXPECT_EQ(audio_.stops, 1);
    audio_.opens = false;
    SoundManager silent(&audio_);
    // Init answers 0 when the device does not start, and no callback is kept.
    EXPECT_EQ(silent.Init(), 0);
    EXPECT_EQ(audio_.callback, nullptr);
}

}  // namespace
