/*
 * Picks the field's music from the field kind and starts it, and plays a set of fixed one-shot
 * effects. Music always starts under key 0. Each effect starts under key -1 with a null second
 * argument, so effects never use the music's key.
 */
#include "field/field_sounds.h"

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/sound_manager.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kMusicKey = 0;
constexpr int kOneShotKey = -1;
constexpr int kTownMusic = 8;
constexpr int kDungeonMusic = 14;
constexpr int kTowerMusic = 15;
constexpr int kTowerKind = 4;
constexpr int kLastWorld = 10;

void Effect(int id) { StartSound(id, nullptr, kOneShotKey); }

}  // namespace

// Towns always get 8. Dungeons get 14, or 15 for a tower (kind 4) unless the world is 10. The
// overland gets 2, 3 or 4 for music choice 0, 1 or any other value, and always 2 in world 10.
// Example: overland, choice 7, world 3 gives 4.
int FieldMusicId(int fieldKind, int musicChoice, int dungeonKind, int world) {
    switch (fieldKind) {
    case FIELD_TOWN: return kTownMusic;
    case FIELD_DUNGEON:
        // A dungeon of a kind outside 0-4 (255 is possible) plays the
        // ordinary dungeon music.
        if (world == kLastWorld) return kDungeonMusic;
        return dungeonKind == kTowerKind ? kTowerMusic : kDungeonMusic;
    default:
        if (world == kLastWorld) return 2;
        return musicChoice == 0 ? 2 : musicChoice == 1 ? 3 : 4;
    }
}

void SelectFieldMusic() {
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    // With no dungeon record the kind counts as 0, which gives the ordinary dungeon music. Outside
    // dungeons the kind is read but not used.
    const int kind = dungeon ? static_cast<int>(dungeon->kind) : 0;
    StartSound(FieldMusicId(gFieldState.fieldKind, gGame.musicChoice, kind, gCurrentWorld), nullptr, kMusicKey);
}

void PlayDiscoverySound() { Effect(74); }
void PlayUnlockSound() { Effect(75); }
void PlayPitSound() { Effect(76); }
void PlayAlarmSound() { Effect(77); }
void PlayTrapSoundA() { Effect(78); }
void PlayTrapSoundB() { Effect(79); }
void PlayTrapSoundC() { Effect(80); }
void PlayWarpSound() { Effect(81); }
void PlayGateSound() { Effect(82); }
void PlayCaveGateSound() { Effect(83); }
void PlayStepSound() { Effect(87); }
