// Music and sound effects: class volumes and mute switches.
//
// This is the manager's outer shell: the two sound classes with their volume
// (hundredths of a decibel, 0 full, -10,000 silent) and mute switch, and the
// per-frame update the frame loop calls. Channels and streaming come with the
// audio output.
#pragma once

class AudioOutput;

class SoundManager {
public:
    explicit SoundManager(AudioOutput* output) : output_(output) {}
    // 1 when the device could be opened; volumes and mutes start at 0.
    int Init();
    void Update();
    void StopAll();

    int musicMute = 0;
    int effectMute = 0;
    int musicVolume = 0;
    int effectVolume = 0;

private:
    AudioOutput* output_;
};

void PublishSoundManager(SoundManager* manager);
SoundManager* GetSoundManager();
// Stops every sound and unpublishes the manager.
void ReleaseSoundManager();

// Percent 0-100 to hundredths of a decibel: percent * 10,000 / 100 - 10,000.
int VolumeFromPercent(int percent);
void SetMusicVolume(int percent);
void SetEffectVolume(int percent);
void MuteMusic(int flag);
void MuteEffects(int flag);
void UpdateSound(SoundManager* manager);
