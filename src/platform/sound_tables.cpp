/*
 * Builds the path and info tables once, on the first call to either accessor, in a function-local
 * static, so the pointers returned stay valid for the rest of the program. Music ids map to BGM
 * files numbered from 02, effect ids to SE files numbered from 01, and each info row's path index
 * is its own id.
 */
#include "platform/sound_tables.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

void PutInt(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }
void PutShort(uint8_t* at, int16_t value) { std::memcpy(at, &value, sizeof value); }

struct Tables {
    // Each 20-byte name holds a 17-character path and its terminator.
    std::array<std::array<char, 20>, kSoundCount> names{};
    std::array<const char*, kSoundCount> paths{};
    std::array<uint8_t, kSoundCount * kSoundInfoRowSize> infos{};

    Tables() {
        for (int id = 0; id < kSoundCount; ++id) {
            const bool music = id < kFirstEffectSound;
            char* name = names[static_cast<size_t>(id)].data();
            if (music)
                std::snprintf(name, 20, ".\\SOUND\\BGM%02u.WAV", static_cast<unsigned>(id + 2) % 100u);
            else
                std::snprintf(name, 20, ".\\SOUND\\SE%02u.WAV", static_cast<unsigned>(id - kFirstEffectSound + 1) % 100u);
            paths[static_cast<size_t>(id)] = name;

            uint8_t* row = &infos[static_cast<size_t>(id) * kSoundInfoRowSize];
            PutInt(row + kSoundInfoPathIndex, id);
            PutInt(row + 4, music ? 44100 : 22050);
            PutShort(row + 8, 16);
            PutShort(row + 10, 1);
            // The prologue music (id 0) plays once; the rest of the music loops.
            PutInt(row + kSoundInfoLoopFlag, music && id != 0 ? 1 : 0);
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

}  // namespace

const char* const* SoundPathTable() { return GetTables().paths.data(); }
const uint8_t* SoundInfoTable() { return GetTables().infos.data(); }
