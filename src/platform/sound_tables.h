// The fixed list of the game's 95 sounds, as the sound manager is handed it
// at start-up: the WAV path table and the WAV info table.
//
// Ids 0-18 are music (".\SOUND\BGM02.WAV" .. "BGM20.WAV"), ids 19-94 effects
// (".\SOUND\SE01.WAV" .. "SE76.WAV").
#pragma once

#include <cstdint>

inline constexpr int kSoundCount = 95;
inline constexpr int kFirstEffectSound = 19;
inline constexpr int kSoundInfoRowSize = 30;
// Offsets of the two fields of an info row the manager reads (little-endian
// int32): the index into the path table and the loop flag.
inline constexpr int kSoundInfoPathIndex = 0;
inline constexpr int kSoundInfoLoopFlag = 14;

// kSoundCount game paths, in id order.
const char* const* SoundPathTable();
// kSoundCount rows of kSoundInfoRowSize bytes. Besides the two fields above a
// row notes the recording (rate at 4, bits at 8, channels at 10); the format
// that plays always comes from the file itself.
const uint8_t* SoundInfoTable();
