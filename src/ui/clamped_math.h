// Counters moved in place without passing a ceiling or a floor.
//
// Each operation stores its result in the variable and returns 1 when the
// stored value differs from the one before, else 0: callers decide by it
// whether to redraw or to say that nothing happened. A value already beyond
// the bound is brought back to it (and that counts as a change).
//
// The sums and differences are worked out wider than the variable, so a
// counter near the top of its range (gold at 0xFFFFFFFF, an int near its
// limit) stops at the bound instead of wrapping round to a small value.
//
// The amount may be wider than the variable (a large amount just reaches the
// bound); the bound has the variable's own width, so the result always fits.
// Record fields (LeU16, LeU32, LeI32) are taken as they are.
#pragma once

#include <cstdint>

#include "platform/codec.h"

// v - amount while that stays above the floor, else the floor (signed).
int SubClampInt(int32_t* value, int32_t amount, int32_t floor);
int SubClampInt(LeI32* value, int32_t amount, int32_t floor);
// v - amount when v >= amount and v - amount is above the floor, else the floor.
int SubClampU8(uint8_t* value, uint32_t amount, uint8_t floor);
int SubClampU16(uint16_t* value, uint32_t amount, uint16_t floor);
int SubClampU16(LeU16* value, uint32_t amount, uint16_t floor);
// The floor when v < amount, else the greater of v - amount and the floor.
int SubClampU32(uint32_t* value, uint32_t amount, uint32_t floor);
int SubClampU32(LeU32* value, uint32_t amount, uint32_t floor);

// v + amount while that stays below the ceiling, else the ceiling (signed; a
// negative amount lowers the value with no floor).
int AddClampInt(int32_t* value, int32_t amount, int32_t ceiling);
int AddClampInt(LeI32* value, int32_t amount, int32_t ceiling);
// v + amount while that stays below the ceiling, else the ceiling.
int AddClampU8(uint8_t* value, uint32_t amount, uint8_t ceiling);
int AddClampU16(uint16_t* value, uint32_t amount, uint16_t ceiling);
int AddClampU16(LeU16* value, uint32_t amount, uint16_t ceiling);
int AddClampU32(uint32_t* value, uint32_t amount, uint32_t ceiling);
int AddClampU32(LeU32* value, uint32_t amount, uint32_t ceiling);
