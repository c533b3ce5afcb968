// The field's music and its fixed effects. The view asks for the music of
// the current field kind every frame it is shown; music starts on key 0, so
// a piece that already plays goes on and only a new choice switches.
#pragma once

// The music of a field kind (FIELD_OVERLAND, FIELD_DUNGEON or FIELD_TOWN)
// by the music-choice option, the current dungeon's kind and the world.
int FieldMusicId(int fieldKind, int musicChoice, int dungeonKind, int world);
void SelectFieldMusic();

void PlayDiscoverySound();  // something found by sensing or revealed
void PlayUnlockSound();     // a locked door opened with its key
void PlayPitSound();
void PlayAlarmSound();      // trap kind 3
void PlayTrapSoundA();      // trap kinds 1 and 2
void PlayTrapSoundB();      // trap kind 4
void PlayTrapSoundC();      // trap kind 5
void PlayWarpSound();       // link cells and warps
void PlayGateSound();       // a gate or wall opening in a labyrinth, ruin or tower
void PlayCaveGateSound();   // the same in a cave
void PlayStepSound();       // every step that moved the party
