// The party: gold, the five member slots and the party-effect timer.
#pragma once

#include <cstdint>

#include "platform/codec.h"

inline constexpr uint32_t kPartySlotEmpty = 0xFFFF;

struct PartyRecord {
    uint8_t reserved[21];
    LeU32 gold;
    LeU32 sleeping;      // 1 while the camp sleep advances the clock
    LeU32 members[5];    // roster indexes, used slots first; 0xFFFF empty
    LeU32 effectTimer;   // time units left of the party effect
};

VM5_CHECK_RECORD(PartyRecord, 53);
VM5_CHECK_OFFSET(PartyRecord, gold, 21);
VM5_CHECK_OFFSET(PartyRecord, members, 29);
VM5_CHECK_OFFSET(PartyRecord, effectTimer, 49);

extern PartyRecord gParty;

// Zeroes the party and empties its five slots.
void ResetParty();
// The same but leaves the slots 0 (at exit, and before ResetParty on a new
// game or a load).
void ClearPartyRecord();
