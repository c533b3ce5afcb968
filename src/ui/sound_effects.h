// Fixed sound-effect calls: game code names the effect, not the sound
// number. SoundId n is the music file BGM(n + 2) for n 0-18 and the effect
// file SE(n - 18) for n 19-94. Music starts on key 0 (replacing what plays
// there, keeping a piece that already plays); effects are one-shots (no
// handle kept, key -1).
#pragma once

struct CharaRecord;

// Music.
void PlayBattleMusic();  // BGM08 in a battle of kind 10, else BGM07
void PlayMusicBgm15();

// Effects chosen by the main weapon of a unit.
void PlayWeaponSe(const CharaRecord* rec, int blocked);
void PlayWeaponSeAlt(const CharaRecord* rec, int blocked);
void PlayShotSe(const CharaRecord* rec);
// 0, 1 and 4 the element sounds; any other value is played as a sound id.
void PlayElementSe(int code);
// The sound ids these choose (-1: none), for the calls above and tests.
int WeaponSeId(const CharaRecord* rec, int blocked);
int WeaponSeAltId(const CharaRecord* rec, int blocked);
int ShotSeId(const CharaRecord* rec);
int ElementSeId(int code);

// Fixed one-shots.
void PlaySe10();
void PlaySe11();
void PlaySe29();
void PlaySe30();
void PlaySe31Or09(int flag);
void PlaySe32Or09(int flag);
void PlaySe33();
void PlaySe34Or09(int flag);
void PlaySe35Or09(int flag);
void PlaySe01Or09(int flag);
void PlaySe36();
void PlaySe37();
void PlaySe38();
void PlaySe39();
void PlaySe40();
void PlaySe41();
void PlaySe42();
void PlaySe43();
void PlaySe44();
void PlaySe45();
void PlaySe46();
void PlaySe47();
void PlaySe48();
void PlaySe49();
void PlaySe50();
void PlaySe51();
void PlaySe52();
// SE72 (sound 90): the click of a menu choice.
void PlaySe72();
// SE68 (sound 86): a level gained.
void PlaySe68();

// Play and wait: start the effect and wait frame by frame until it has
// finished. Only from inside a cooperative task.
void PlaySe17AndWait();
void PlaySe18AndWait();
void PlaySe19AndWait();
void PlaySe20AndWait();
void PlaySe21AndWait();
void PlaySe22AndWait();
void PlaySe23AndWait();
void PlaySe24AndWait();
void PlaySe25AndWait();
