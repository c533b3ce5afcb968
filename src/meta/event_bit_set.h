// Event bit sets: one bit per side event of Event.dat (0-299), byte n / 8,
// mask 1 << (n % 8), 38 bytes with no header. The seen footprints, the
// received and registered sets and the hand-over files all share this
// layout.
//
// These sets travel between players as files, so whatever arrives is
// checked here before the game uses a bit of it. Nothing in this file
// touches the disk.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kEventBitCount = 300;
inline constexpr size_t kEventBitSetBytes = (kEventBitCount + 7) / 8;
static_assert(kEventBitSetBytes == 38);

using EventBitSet = std::array<uint8_t, kEventBitSetBytes>;

// The bytes of a set file: exactly 38 bytes, and no bit set beyond event
// 299 (the last four bits of the last byte). 1 with the set in *out; 0 with
// the reason in *why (when given) and *out cleared.
int ParseEventBitSet(std::span<const uint8_t> bytes, EventBitSet* out, std::string* why = nullptr);

// Bit `event`; events outside 0-299 are never set and cannot be changed.
bool TestEventBit(const EventBitSet& set, int event);
void SetEventBit(EventBitSet* set, int event);
void ToggleEventBit(EventBitSet* set, int event);

// The set bits among events 0 to n - 1 (n at most 300).
int CountBits(const EventBitSet& set, int n);

// The event of the (n + 1)-th set bit, counting from event 0; -1 when the
// set has fewer (or n is negative).
int NthSetEvent(const EventBitSet& set, int n);

// Adds to `mine` every event of the first n that is set in `incoming`, not
// yet in `mine`, and not seen (`seen`: 38 bytes of seen footprints, or null
// for none seen). 1 when it added any.
int MergeReceivedEvents(EventBitSet* mine, const EventBitSet& incoming, int n, const uint8_t* seen);
