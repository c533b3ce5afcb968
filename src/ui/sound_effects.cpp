#include "ui/sound_effects.h"

#include "platform/sound_manager.h"

namespace {

constexpr int kOneShotKey = -1;

void PlayEffect(int soundId) { StartSound(soundId, nullptr, kOneShotKey); }

}  // namespace

void PlaySe72() { PlayEffect(90); }
void PlaySe68() { PlayEffect(86); }
