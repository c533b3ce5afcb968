// The four player records: a player is a named profile with a gender that
// owns six save slots and keeps statistics across games. Each is one
// 460-byte file, save\vel1c00 .. save\vel1c03.
//
// Here stand the layout and the records in memory; the title fills them.
#pragma once

#include <cstdint>

#include "meta/slot_directory.h"
#include "platform/codec.h"

inline constexpr int kWeaponMasteryTypes = 20;  // weapon types 0-19

struct PlayerRecord {
    char name[21];                  // at most 9 full-width characters, NUL-ended
    uint8_t gender;                 // 0 free, 2 male, 3 female
    LeI32 endings[3];               // endings reached on easy, normal, hard
    LeI32 eventsDone[38];           // Event.dat event n: bit n % 8 of word n / 8
    LeU16 slotMask;                 // bit s: a game was made in slot s
    LeU16 weaponUses[kSlotsPerPlayer][kWeaponMasteryTypes];
    LeI32 mastery;                  // bit t: weapon type t mastered at an ending
    LeI32 slotMastery[kSlotsPerPlayer];  // the mastery in force when the slot's game was made
    uint8_t reserved456[4];
};
VM5_CHECK_RECORD(PlayerRecord, 460);
VM5_CHECK_OFFSET(PlayerRecord, gender, 21);
VM5_CHECK_OFFSET(PlayerRecord, eventsDone, 34);
VM5_CHECK_OFFSET(PlayerRecord, slotMask, 186);
VM5_CHECK_OFFSET(PlayerRecord, weaponUses, 188);
VM5_CHECK_OFFSET(PlayerRecord, mastery, 428);
VM5_CHECK_OFFSET(PlayerRecord, slotMastery, 432);

extern PlayerRecord gPlayers[kPlayerCount];

// The weapon mastery of the running game: the mask its player's record kept
// for its save slot (the game record's player and slot). 0 when either is
// out of range.
uint32_t CurrentSlotWeaponMastery();
