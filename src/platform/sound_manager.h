// Music and sound effects.
//
// Every sound streams from its WAV file through a two-second ring in the
// file's own format, refilled one second (one half) at a time: when playback
// passes the start of a half, the half just played is refilled at the next
// per-frame update. Two classes of sound have their own volume (hundredths of
// a decibel, 0 full, -10,000 silent) and mute switch: keyed channels (music,
// one sound per key) and effects (key -1, any number at once).
//
// With an audio device the mixer callback reads the rings on the device's
// thread and moves their play positions; without one (always headless) the
// positions move with the game clock at every update, so finishing and looping
// behave the same and stay deterministic.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wav_reader.h"

class AudioOutput;

// A snapshot of one channel, for tests and diagnostics.
struct SoundChannelState {
    int handle = 0;
    int key = 0;
    int soundId = 0;
    int started = 0;
    int finished = 0;
    int playing = 0;
    int volume = 0;        // the channel's class volume
    int mute = 0;
    int bufferVolume = 0;  // what the ring plays at: -10,000 when muted
    uint32_t playFrame = 0;       // play position in the ring, in sample frames
    uint32_t bytesStreamed = 0;   // data handed to the ring (loops: position in the data)
    uint32_t dataSize = 0;
};

class SoundManager {
public:
    explicit SoundManager(AudioOutput* output);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Starts the audio device; 1 when it runs. Volumes and mutes start at 0.
    // Without a device the manager still works on the game clock.
    int Init();
    // kSoundCount path pointers and kSoundCount info rows (see sound_tables.h);
    // both must outlive the manager.
    void SetWaveTables(const char* const* paths, const uint8_t* infos);
    // Once per frame: volumes, refills, drops finished channels, starts the
    // channels recorded since the last update.
    void Update();

    // Records a sound to start at the next update; 0 (and nothing recorded)
    // for an id outside 0-94.
    int StartSound(int soundId, int* handle, int key);
    void StopSound(int handle);
    void StopAll();
    int IsSoundFinished(int handle) const;
    void SetMusicVolume(int percent);
    void SetEffectVolume(int percent);
    void MuteMusic(int flag);
    void MuteEffects(int flag);

    // Fills `frameCount` interleaved 16-bit stereo frames at the device rate:
    // every playing ring at its gain plus the extra audio streams, clipped.
    // The audio device calls it with the mixer lock held.
    void Mix(int16_t* frames, int frameCount);

    int ChannelCount() const;
    bool GetChannelState(int handle, SoundChannelState* out) const;

    int musicMute = 0;
    int effectMute = 0;
    int musicVolume = 0;
    int effectVolume = 0;

private:
    struct Channel;

    void Lock() const;
    void Unlock() const;
    Channel* Find(int handle) const;
    void RemoveAt(size_t index);
    void ApplyVolume(Channel* channel);
    void AdvanceVirtual(uint32_t elapsedMs);
    void Service(Channel* channel);
    void StartChannel(Channel* channel);
    void FillStaging(Channel* channel);
    void OneShotFill(Channel* channel);
    void LoopFill(Channel* channel);

    AudioOutput* output_;
    bool deviceRunning_ = false;
    int deviceRate_ = 44100;
    const char* const* paths_ = nullptr;
    const uint8_t* infos_ = nullptr;
    int nextHandle_ = 0;
    std::vector<std::unique_ptr<Channel>> channels_;
    bool haveLastUpdate_ = false;
    uint32_t lastUpdateMs_ = 0;
    std::vector<int32_t> mix_;
};

void PublishSoundManager(SoundManager* manager);
SoundManager* GetSoundManager();
// Stops every sound and unpublishes the manager.
void ReleaseSoundManager();

// Percent 0-100 to hundredths of a decibel: percent * 10,000 / 100 - 10,000.
int VolumeFromPercent(int percent);
// The linear gain of a volume in hundredths of a decibel: 10^(v / 2000), and
// exactly 0 at -10,000 and below.
double GainFromVolume(int volume);

// The game's calls; each does nothing (0, or 1 for IsSoundFinished) while no
// manager is published.
int StartSound(int soundId, int* handle, int key);
void StopSound(int handle);
void StopAllSounds();
int IsSoundFinished(int handle);
void SetMusicVolume(int percent);
void SetEffectVolume(int percent);
void MuteMusic(int flag);
void MuteEffects(int flag);
void UpdateSound(SoundManager* manager);
