/*
 * Turns game events into sound ids and starts them through the sound manager. Music goes to key
 * kMusicKey. Effects are one-shots sent through PlayEffect, which drops the -1 "no sound" answer
 * of the id choosers. The choosers read the unit's main weapon record and pick by its type, and a
 * blocked flag overrides the type with Se(9); the Play wrappers only pass their answer on. The
 * AndWait calls block the calling task until their effect ends.
 */
#include "ui/sound_effects.h"

#include "battle/battle_kind.h"
#include "gamedata/chara.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "platform/sound_manager.h"
#include "platform/task.h"

namespace {

constexpr int kOneShotKey = -1;
constexpr int kMusicKey = 0;
constexpr int kNone = -1;
// Effect file SEn is sound n + 18.
constexpr int Se(int n) { return n + 18; }

// A negative id, the kNone answer of the choosers, starts nothing.
void PlayEffect(int soundId) {
    if (soundId >= 0) StartSound(soundId, nullptr, kOneShotKey);
}

// The main weapon's record; 0 without one.
int MainWeapon(const CharaRecord* rec, WeaponRecord* out) {
    // A null record returns 0 without a lookup; otherwise the lookup's result, as 0 or 1, decides
    // whether the caller uses out.
    return rec && GetInstanceWeaponRecord(rec->equip[SLOT_WEAPON1], out);
}

void PlayAndWait(int n) {
    int handle = 0;
    // If the sound does not start there is no handle to wait on, so the call returns at once;
    // otherwise it yields one frame at a time until the manager reports the handle finished.
    if (!StartSound(Se(n), &handle, kOneShotKey)) return;
    while (!IsSoundFinished(handle)) WaitFrames(1);
}

}  // namespace

void PlayBattleMusic() { StartSound(gBattleKind.kind == 10 ? 6 : 5, nullptr, kMusicKey); }
void PlayMusicBgm15() { StartSound(13, nullptr, kMusicKey); }

// No weapon gives Se(1) even when blocked, because the weapon check comes first; with a weapon,
// blocked wins over every type. Type 9, say, gives Se(6) = 24, and a type not listed gives kNone.
int WeaponSeId(const CharaRecord* rec, int blocked) {
    WeaponRecord w{};
    if (!MainWeapon(rec, &w)) return Se(1);
    if (blocked) return Se(9);
    switch (w.type) {
    case 0:
    case 13:
    case 16: return Se(1);
    case 1:
    case 2: return Se(2);
    case 3:
    case 4:
    case 6: return Se(3);
    case 7:
    case 14:
    case 15:
    case 17:
    case 18: return Se(4);
    case 8: return Se(5);
    case 9:
    case 10: return Se(6);
    case 5:
    case 11:
    case 12: return Se(7);
    case 19: return Se(8);
    default: return kNone;
    }
}

// Unlike WeaponSeId, a unit without a weapon gets kNone, and when not blocked only the six listed
// types make a sound.
int WeaponSeAltId(const CharaRecord* rec, int blocked) {
    WeaponRecord w{};
    if (!MainWeapon(rec, &w)) return kNone;
    if (blocked) return Se(9);
    switch (w.type) {
    case 13:
    case 16: return Se(1);
    case 14:
    case 15:
    case 17:
    case 18: return Se(4);
    default: return kNone;
    }
}

int ShotSeId(const CharaRecord* rec) {
    WeaponRecord w{};
    if (!MainWeapon(rec, &w)) return kNone;
    switch (w.type) {
    case 13: return Se(12);
    case 14:
    case 16: return Se(13);
    case 15: return Se(14);
    case 17: return Se(15);
    case 18: return Se(16);
    // Types outside 13-18 fall back on the material: material 8 gives Se(29) = 47, anything else
    // no sound.
    default: return w.material == 8 ? Se(29) : kNone;
    }
}

int ElementSeId(int code) {
    switch (code) {
    case 0: return Se(26);
    case 1: return Se(27);
    case 4: return Se(28);
    default: return code;
    }
}

void PlayWeaponSe(const CharaRecord* rec, int blocked) { PlayEffect(WeaponSeId(rec, blocked)); }
void PlayWeaponSeAlt(const CharaRecord* rec, int blocked) { PlayEffect(WeaponSeAltId(rec, blocked)); }
void PlayShotSe(const CharaRecord* rec) { PlayEffect(ShotSeId(rec)); }
// Any other value is handed on as it is, as the sound manager takes it.
void PlayElementSe(int code) { StartSound(ElementSeId(code), nullptr, kOneShotKey); }

void PlaySe10() { PlayEffect(Se(10)); }
void PlaySe11() { PlayEffect(Se(11)); }
void PlaySe29() { PlayEffect(Se(29)); }
void PlaySe30() { PlayEffect(Se(30)); }
// A nonzero flag swaps the effect for Se(9), the same effect a block gives the weapon choosers.
void PlaySe31Or09(int flag) { PlayEffect(flag ? Se(9) : Se(31)); }
void PlaySe32Or09(int flag) { PlayEffect(flag ? Se(9) : Se(32)); }
void PlaySe33() { PlayEffect(Se(33)); }
void PlaySe34Or09(int flag) { PlayEffect(flag ? Se(9) : Se(34)); }
void PlaySe35Or09(int flag) { PlayEffect(flag ? Se(9) : Se(35)); }
void PlaySe01Or09(int flag) { PlayEffect(flag ? Se(9) : Se(1)); }
void PlaySe36() { PlayEffect(Se(36)); }
void PlaySe37() { PlayEffect(Se(37)); }
void PlaySe38() { PlayEffect(Se(38)); }
void PlaySe39() { PlayEffect(Se(39)); }
void PlaySe40() { PlayEffect(Se(40)); }
void PlaySe41() { PlayEffect(Se(41)); }
void PlaySe42() { PlayEffect(Se(42)); }
void PlaySe43() { PlayEffect(Se(43)); }
void PlaySe44() { PlayEffect(Se(44)); }
void PlaySe45() { PlayEffect(Se(45)); }
void PlaySe46() { PlayEffect(Se(46)); }
void PlaySe47() { PlayEffect(Se(47)); }
void PlaySe48() { PlayEffect(Se(48)); }
void PlaySe49() { PlayEffect(Se(49)); }
void PlaySe50() { PlayEffect(Se(50)); }
void PlaySe51() { PlayEffect(Se(51)); }
void PlaySe52() { PlayEffect(Se(52)); }
void PlaySe72() { PlayEffect(Se(72)); }
void PlaySe68() { PlayEffect(Se(68)); }

void PlaySe17AndWait() { PlayAndWait(17); }
void PlaySe18AndWait() { PlayAndWait(18); }
void PlaySe19AndWait() { PlayAndWait(19); }
void PlaySe20AndWait() { PlayAndWait(20); }
void PlaySe21AndWait() { PlayAndWait(21); }
void PlaySe22AndWait() { PlayAndWait(22); }
void PlaySe23AndWait() { PlayAndWait(23); }
void PlaySe24AndWait() { PlayAndWait(24); }
void PlaySe25AndWait() { PlayAndWait(25); }
