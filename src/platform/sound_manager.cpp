#include "platform/sound_manager.h"

#include "platform/platform.h"

int SoundManager::Init() {
    musicMute = effectMute = 0;
    musicVolume = effectVolume = 0;
    return output_ ? 1 : 0;
}

void SoundManager::Update() {}

void SoundManager::StopAll() {}

namespace {
SoundManager* gSoundManager = nullptr;
}

void PublishSoundManager(SoundManager* manager) { gSoundManager = manager; }
SoundManager* GetSoundManager() { return gSoundManager; }

void ReleaseSoundManager() {
    if (gSoundManager) gSoundManager->StopAll();
    gSoundManager = nullptr;
}

int VolumeFromPercent(int percent) { return percent * 10000 / 100 - 10000; }

void SetMusicVolume(int percent) {
    if (gSoundManager) gSoundManager->musicVolume = VolumeFromPercent(percent);
}

void SetEffectVolume(int percent) {
    if (gSoundManager) gSoundManager->effectVolume = VolumeFromPercent(percent);
}

void MuteMusic(int flag) {
    if (gSoundManager) gSoundManager->musicMute = flag;
}

void MuteEffects(int flag) {
    if (gSoundManager) gSoundManager->effectMute = flag;
}

void UpdateSound(SoundManager* manager) {
    if (manager) manager->Update();
}
