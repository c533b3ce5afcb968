// The sound manager without a device: channels, timing on the game clock,
// volumes, and the files that cannot play.
#include "platform/sound_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/headless/null_devices.h"
#include "sound_fixture.h"

namespace {

SoundChannelState State(const SoundManager& manager, int handle) {
    SoundChannelState state;
    EXPECT_TRUE(manager.GetChannelState(handle, &state)) << "no channel " << handle;
    return state;
}

class SoundManagerTest : public SoundTest {
protected:
    SoundManagerTest() {
        UseTables(&manager_);
        manager_.Init();  // the null output: positions follow the clock
    }

    NullAudioOutput output_;
    SoundManager manager_{&output_};
};

TEST_F(SoundManagerTest, KeyedChannelsKeepTheirSoundAndEffectsOverlap) {
    for (int id : {kLoopMusic, kOtherLoopMusic, kOneShotEffect}) WriteSound(id, BuildWav({}, Ramp16(22050 * 3)));
    int music = -1;
    ASSERT_EQ(manager_.StartSound(kLoopMusic, &music, 0), 1);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(manager_.IsSoundFinished(music), 0);  // recorded, not yet started
    for (int i = 0; i < 30; ++i) Frame(&manager_);
    const uint32_t playedTo = State(manager_, music).playFrame;
    EXPECT_GT(playedTo, 0u);

    // The same sound on the key: same handle, same channel, not restarted.
    int again = -1;
    EXPECT_EQ(manager_.StartSound(kLoopMusic, &again, 0), 1);
    EXPECT_EQ(again, music);
    Frame(&manager_);
    EXPECT_GT(State(manager_, music).playFrame, playedTo);
    EXPECT_EQ(manager_.ChannelCount(), 1);

    // Another sound on the key replaces the channel at once.
    int replaced = -1;
    EXPECT_EQ(manager_.StartSound(kOtherLoopMusic, &replaced, 0), 1);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(manager_.ChannelCount(), 1);
    EXPECT_EQ(manager_.IsSoundFinished(music), 1);
    EXPECT_EQ(State(manager_, replaced).started, 0);
    Frame(&manager_);
    EXPECT_EQ(State(manager_, replaced).playing, 1);

    // Effects overlap, even the same one twice; each gets its own handle.
    int first = -1;
    int second = -1;
    manager_.StartSound(kOneShotEffect, &first, -1);
    manager_.StartSound(kOneShotEffect, &second, -1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(manager_.ChannelCount(), 3);
    Frame(&manager_);
    EXPECT_EQ(State(manager_, first).playing, 1);
    EXPECT_EQ(State(manager_, second).playing, 1);

    manager_.StopSound(first);
    manager_.StopSound(12345);  // unknown: ignored
    EXPECT_EQ(manager_.ChannelCount(), 2);
    manager_.StopAll();
    EXPECT_EQ(manager_.ChannelCount(), 0);
    // Handles are never reused.
    int next = -1;
    manager_.StartSound(kOneShotEffect, &next, -1);
    EXPECT_EQ(next, 4);
}

TEST_F(SoundManagerTest, SoundIdOutsideTheListIsIgnored) {
    WriteSound(kLoopMusic, BuildWav({}, Ramp16(22050)));
    int music = -1;
    manager_.StartSound(kLoopMusic, &music, 0);
    Frame(&manager_);
    for (int id : {-1, kSoundCount, 1000}) {
        SCOPED_TRACE(id);
        int handle = 77;
        EXPECT_EQ(manager_.StartSound(id, &handle, 0), 0);  // even on the playing key
        EXPECT_EQ(handle, 77);
        EXPECT_EQ(manager_.ChannelCount(), 1);
        EXPECT_EQ(State(manager_, music).playing, 1);
    }
    int next = -1;
    manager_.StartSound(kOneShotEffect, &next, -1);
    EXPECT_EQ(next, music + 1);  // no handle was spent
}

// A one-shot ends at the first notification after its last data: the ring
// start counts as passed when playback starts, so the second half is filled
// (silent for a short sound) at the next update, and the second silent refill
// comes when play reaches the middle of the ring (1 s) or, for data longer
// than one second, its start again (2 s). Started in frame 1 (at 0 ms), with
// frame k starting at floor((k - 1) * 16.6666 ms): 1,016 ms is frame 62 and
// 2,016 ms frame 122.
TEST_F(SoundManagerTest, OneShotFinishesAtTheFirstNotificationAfterItsData) {
    struct Case {
        int frames;  // of data at 22,050 Hz
        uint32_t finishedInFrame;
    };
    const Case cases[] = {{0, 2}, {11025, 62}, {22050, 62}, {22051, 122}, {33075, 122}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        timer_.Init(60);
        clock_.now = 0;
        SoundManager manager(&output_);
        UseTables(&manager);
        WriteSound(kOneShotEffect, BuildWav({}, Ramp16(c.frames)));
        int handle = -1;
        manager.StartSound(kOneShotEffect, &handle, -1);
        uint32_t frame = 0;
        while (!manager.IsSoundFinished(handle) && frame < 400) {
            if (frame > 0) {
                EXPECT_EQ(State(manager, handle).playing, 1);
            }
            frame = Frame(&manager);
        }
        EXPECT_EQ(frame, c.finishedInFrame);
        EXPECT_EQ(manager.ChannelCount(), 0);  // dropped by the update that finished it
    }
}

TEST_F(SoundManagerTest, LoopingMusicNeverFinishesAndWrapsItsData) {
    // 0.3 s of data: every one-second refill wraps the data several times.
    WriteSound(kLoopMusic, BuildWav({}, Ramp16(6615)));
    int handle = -1;
    manager_.StartSound(kLoopMusic, &handle, 0);
    bool wrappedRing = false;
    uint32_t lastFrame = 0;
    for (int i = 0; i < 600; ++i) {  // ten seconds
        Frame(&manager_);
        const SoundChannelState s = State(manager_, handle);
        ASSERT_EQ(s.finished, 0) << "frame " << i + 1;
        EXPECT_LT(s.bytesStreamed, s.dataSize + 1);
        if (s.playFrame < lastFrame) wrappedRing = true;
        lastFrame = s.playFrame;
    }
    EXPECT_TRUE(wrappedRing);
    EXPECT_EQ(manager_.IsSoundFinished(handle), 0);
    // One second (44,100 bytes) per fill from a 13,230-byte loop: the start
    // fill, the second half at frame 2, and one per second passed (9 by
    // 9,983 ms) leave the data position at 11 * 44,100 mod 13,230.
    EXPECT_EQ(State(manager_, handle).bytesStreamed, 11u * 44100u % 13230u);
}

TEST_F(SoundManagerTest, VolumeStepsAndMutes) {
    const std::pair<int, int> steps[] = {{100, 0}, {87, -1300}, {75, -2500}, {63, -3700}, {0, -10000}};
    for (auto [percent, volume] : steps) EXPECT_EQ(VolumeFromPercent(percent), volume) << percent;

    for (int id : {kLoopMusic, kOneShotEffect}) WriteSound(id, BuildWav({}, Ramp16(22050 * 3)));
    int music = -1;
    int effect = -1;
    manager_.StartSound(kLoopMusic, &music, 0);
    manager_.StartSound(kOneShotEffect, &effect, -1);
    Frame(&manager_);

    manager_.SetMusicVolume(87);
    EXPECT_EQ(manager_.musicVolume, -1300);
    EXPECT_EQ(State(manager_, music).volume, -1300);
    Frame(&manager_);
    EXPECT_EQ(State(manager_, music).bufferVolume, -1300);
    EXPECT_EQ(State(manager_, effect).bufferVolume, 0);  // effects untouched

    manager_.SetEffectVolume(63);
    manager_.MuteMusic(1);
    Frame(&manager_);
    EXPECT_EQ(State(manager_, music).bufferVolume, -10000);
    EXPECT_EQ(State(manager_, music).volume, -1300);  // kept for the unmute
    EXPECT_EQ(State(manager_, effect).bufferVolume, -3700);

    // A channel started while its class is muted plays silent until unmuted.
    manager_.MuteEffects(1);
    int late = -1;
    manager_.StartSound(kOneShotEffect, &late, -1);
    Frame(&manager_);
    EXPECT_EQ(State(manager_, late).playing, 1);
    EXPECT_EQ(State(manager_, late).bufferVolume, -10000);
    Frame(&manager_);
    EXPECT_EQ(State(manager_, late).bufferVolume, -10000);
    manager_.MuteEffects(0);
    manager_.MuteMusic(0);
    Frame(&manager_);
    EXPECT_EQ(State(manager_, late).bufferVolume, -3700);
    EXPECT_EQ(State(manager_, music).bufferVolume, -1300);

    EXPECT_EQ(GainFromVolume(0), 1.0);
    EXPECT_EQ(GainFromVolume(-10000), 0.0);
    EXPECT_NEAR(GainFromVolume(-2000), 0.1, 1e-12);
}

// A sound that cannot play is finished by the update that tries to start it
// (so nobody waits for it forever) and dropped by the next.
TEST_F(SoundManagerTest, UnplayableFilesFinishAtOnceAndAreDropped) {
    struct Case {
        const char* what;
        WavLayout layout;
        bool write = true;
    };
    const Case cases[] = {
        {"missing", {}, false},
        {"data starts after byte 1,024", {.junkBeforeData = 1000}},
        {"float samples", {.formatTag = 3}},
        {"no channels", {.channels = 0}},
        {"three channels", {.channels = 3}},
        {"rate 0", {.rate = 0}},
        {"24 bits", {.bits = 24}},
        {"4 bits", {.bits = 4}},
        {"block align 0", {.blockAlign = 0}},
        {"block align disagrees", {.channels = 2, .blockAlign = 2}},
        {"byte rate disagrees", {.avgBytes = 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(SoundFile(kOneShotEffect).c_str());
        if (c.write) WriteSound(kOneShotEffect, BuildWav(c.layout, Ramp16(2205)));
        int handle = -1;
        manager_.StartSound(kOneShotEffect, &handle, -1);
        EXPECT_EQ(manager_.IsSoundFinished(handle), 0);
        Frame(&manager_);
        ASSERT_EQ(manager_.ChannelCount(), 1);
        EXPECT_EQ(State(manager_, handle).started, 1);
        EXPECT_EQ(State(manager_, handle).playing, 0);
        EXPECT_EQ(manager_.IsSoundFinished(handle), 1);  // from its flag
        Frame(&manager_);
        EXPECT_EQ(manager_.ChannelCount(), 0);
        EXPECT_EQ(manager_.IsSoundFinished(handle), 1);  // dropped
    }
    // Without tables nothing can be opened either.
    SoundManager bare(&output_);
    int handle = -1;
    bare.StartSound(kOneShotEffect, &handle, -1);
    bare.Update();
    EXPECT_EQ(bare.IsSoundFinished(handle), 1);
}

TEST_F(SoundManagerTest, DeclaredDataSizeIsClampedToTheFile) {
    // 0.25 s of data declaring 2 GB (a one-shot must still end at 1 s), and a
    // cut file declaring 1 s but holding 0.3 s.
    struct Case {
        int frames;
        int64_t declared;
        uint32_t expectSize;
    };
    const Case cases[] = {{5512, 0x7FFFFFFF, 11024}, {6615, 44100, 13230}, {5512, 11023, 11022}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        timer_.Init(60);
        clock_.now = 0;
        SoundManager manager(&output_);
        UseTables(&manager);
        WriteSound(kOneShotEffect, BuildWav({.declared = c.declared}, Ramp16(c.frames)));
        int handle = -1;
        manager.StartSound(kOneShotEffect, &handle, -1);
        Frame(&manager);
        EXPECT_EQ(State(manager, handle).dataSize, c.expectSize);
        uint32_t frame = 1;
        while (!manager.IsSoundFinished(handle) && frame < 400) frame = Frame(&manager);
        EXPECT_EQ(frame, 62u);
    }
}

TEST_F(SoundManagerTest, FileCutWhilePlayingEndsTheDataWithoutHanging) {
    // Three seconds of looped and one-shot sound; after the start the files
    // shrink to 0.2 s, then to nothing. The loop plays what is left and never
    // spins on an empty read; the one-shot ends early.
    const std::vector<uint8_t> full = BuildWav({}, Ramp16(22050 * 3));
    const std::vector<uint8_t> cut(full.begin(), full.begin() + 44 + 8820);
    for (size_t keep : {cut.size(), size_t{44}}) {
        SCOPED_TRACE(keep);
        WriteSound(kLoopMusic, full);
        WriteSound(kOneShotEffect, full);
        int music = -1;
        int effect = -1;
        manager_.StartSound(kLoopMusic, &music, 0);
        manager_.StartSound(kOneShotEffect, &effect, -1);
        Frame(&manager_);
        WriteSound(kLoopMusic, std::vector<uint8_t>(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(keep)));
        WriteSound(kOneShotEffect, std::vector<uint8_t>(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(keep)));
        for (int i = 0; i < 300; ++i) Frame(&manager_);
        EXPECT_EQ(manager_.IsSoundFinished(effect), 1);
        const SoundChannelState s = State(manager_, music);
        EXPECT_EQ(s.finished, 0);
        EXPECT_EQ(s.dataSize, keep - 44);
        manager_.StopAll();
    }
}

TEST_F(SoundManagerTest, GlobalCallsReachThePublishedManagerOnly) {
    WriteSound(kOneShotEffect, BuildWav({}, Ramp16(2205)));
    int handle = 55;
    EXPECT_EQ(StartSound(kOneShotEffect, &handle, -1), 0);
    EXPECT_EQ(handle, 55);
    EXPECT_EQ(IsSoundFinished(0), 1);
    SetMusicVolume(50);
    MuteEffects(1);
    StopSound(0);
    StopAllSounds();
    EXPECT_EQ(manager_.musicVolume, 0);
    EXPECT_EQ(manager_.effectMute, 0);

    PublishSoundManager(&manager_);
    EXPECT_EQ(StartSound(kOneShotEffect, &handle, -1), 1);
    EXPECT_EQ(StartSound(kOneShotEffect, nullptr, -1), 1);  // nobody wants the handle
    EXPECT_EQ(IsSoundFinished(handle), 0);
    SetMusicVolume(75);
    SetEffectVolume(87);
    MuteMusic(1);
    EXPECT_EQ(manager_.musicVolume, -2500);
    EXPECT_EQ(manager_.effectVolume, -1300);
    EXPECT_EQ(manager_.musicMute, 1);
    UpdateSound(&manager_);
    UpdateSound(nullptr);
    StopSound(handle);
    EXPECT_EQ(manager_.ChannelCount(), 1);
    StopAllSounds();
    EXPECT_EQ(manager_.ChannelCount(), 0);

    StartSound(kOneShotEffect, &handle, -1);
    ReleaseSoundManager();
    EXPECT_EQ(GetSoundManager(), nullptr);
    EXPECT_EQ(manager_.ChannelCount(), 0);

    // Init puts the classes back to full volume, unmuted.
    manager_.Init();
    EXPECT_EQ(manager_.musicVolume, 0);
    EXPECT_EQ(manager_.musicMute, 0);
}

}  // namespace
