// The writers, staging readers and commits of the slot parts, by part (see
// slot_parts.h for the contract each row keeps). Readers check every count
// and byte size against the bytes present and against the caps below before
// they size anything, and leave the game untouched.
#pragma once

#include <string>

#include "meta/slot_parts.h"
#include "platform/codec.h"

// Caps on what a part may hold; a world of four kingdoms stays far below.
inline constexpr int kMaxSavedMapSide = 256;       // overland maps, floors and town maps
inline constexpr uint32_t kMaxSavedDungeons = 1024;
inline constexpr uint32_t kMaxSavedTowns = 1024;
inline constexpr uint32_t kMaxSavedFloors = 256;
inline constexpr uint32_t kMaxSavedLinks = 1024;
inline constexpr uint32_t kMaxSavedListItems = 1u << 20;
inline constexpr uint32_t kMaxOnceFlagBytes = 1u << 16;
inline constexpr uint32_t kMaxSavedLetters = 1u << 16;  // letters, and each list of them

#define VM5_SLOT_PART_CODEC(n)                                                 \
    void WritePart##n(ByteWriter* out);                                        \
    int ReadPart##n(ByteReader* in, SlotStaging* staging, std::string* why);   \
    void CommitPart##n(SlotStaging* staging);

// World parts (slot_parts_world.cpp).
VM5_SLOT_PART_CODEC(03)
VM5_SLOT_PART_CODEC(04)
VM5_SLOT_PART_CODEC(10)
VM5_SLOT_PART_CODEC(11)
VM5_SLOT_PART_CODEC(12)
VM5_SLOT_PART_CODEC(15)
VM5_SLOT_PART_CODEC(23)
VM5_SLOT_PART_CODEC(25)
VM5_SLOT_PART_CODEC(26)
// Event parts (slot_parts_events.cpp); 02c and 06c are the second halves of
// their parts.
VM5_SLOT_PART_CODEC(01)
VM5_SLOT_PART_CODEC(02Story)
VM5_SLOT_PART_CODEC(06Groups)
VM5_SLOT_PART_CODEC(18)
VM5_SLOT_PART_CODEC(27)
// The letters (slot_parts_letters.cpp).
VM5_SLOT_PART_CODEC(07)

#undef VM5_SLOT_PART_CODEC
