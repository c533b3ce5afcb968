// The party: gold, the five member slots and the party-effect timer.
#pragma once

#include <cstdint>

#include "platform/codec.h"

inline constexpr uint32_t kPartySlotEmpty = 0xFFFF;

#pragma pack(push, 1)
struct PartyRecord {
    uint8_t reserved[21];
    uint32_t gold;
    uint32_t sleeping;      // 1 while the camp sleep advances the clock
    uint32_t members[5];    // roster indexes, used slots first; 0xFFFF empty
    uint32_t effectTimer;   // time units left of the party effect
};
#pragma pack(pop)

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
