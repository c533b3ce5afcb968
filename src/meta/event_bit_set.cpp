/*
 * Packs event flags into a byte array, event e at bit e%8 of byte e/8, with parsing, testing,
 * counting and merging over it. Test, set and toggle ignore events outside the range. Parsing
 * zeroes the output first, so a rejected input leaves it empty.
 */
#include "meta/event_bit_set.h"

#include <algorithm>

namespace {

bool InRange(int event) { return event >= 0 && event < kEventBitCount; }

// Bit within the byte: event 10 gives 1<<2, 0x04, in byte 1.
uint8_t Mask(int event) { return static_cast<uint8_t>(1u << (event % 8)); }

}  // namespace

int ParseEventBitSet(std::span<const uint8_t> bytes, EventBitSet* out, std::string* why) {
    out->fill(0);
    if (bytes.size() != kEventBitSetBytes) {
        if (why) *why = std::to_string(bytes.size()) + " bytes, " + std::to_string(kEventBitSetBytes) + " expected";
        return 0;
    }
    // Event 299 is the fourth bit of the last byte: the four above it name
    // no event.
    constexpr uint8_t kBeyondLastEvent = 0xF0;
    if (bytes[kEventBitSetBytes - 1] & kBeyondLastEvent) {
        if (why) *why = "bits set beyond the last event";
        return 0;
    }
    std::copy(bytes.begin(), bytes.end(), out->begin());
    return 1;
}

bool TestEventBit(const EventBitSet& set, int event) {
    return InRange(event) && (set[static_cast<size_t>(event / 8)] & Mask(event)) != 0;
}

void SetEventBit(EventBitSet* set, int event) {
    if (InRange(event)) (*set)[static_cast<size_t>(event / 8)] |= Mask(event);
}

void ToggleEventBit(EventBitSet* set, int event) {
    if (InRange(event)) (*set)[static_cast<size_t>(event / 8)] ^= Mask(event);
}

// Counts set events among the first n; n is clamped, so a negative n counts zero.
int CountBits(const EventBitSet& set, int n) {
    n = std::clamp(n, 0, kEventBitCount);
    int count = 0;
    for (int event = 0; event < n; ++event) count += TestEventBit(set, event) ? 1 : 0;
    return count;
}

// Zero-based: with events 3 and 7 set, n=1 gives 7; -1 when fewer are set.
int NthSetEvent(const EventBitSet& set, int n) {
    if (n < 0) return -1;
    for (int event = 0; event < kEventBitCount; ++event)
        if (TestEventBit(set, event) && n-- == 0) return event;
    return -1;
}

// Adds events below n present in incoming, absent in mine and unmarked in seen when given; 1 if
// any was added.
int MergeReceivedEvents(EventBitSet* mine, const EventBitSet& incoming, int n, const uint8_t* seen) {
    n = std::clamp(n, 0, kEventBitCount);
    int added = 0;
    for (int event = 0; event < n; ++event) {
        if (!TestEventBit(incoming, event) || TestEventBit(*mine, event)) continue;
        if (seen && (seen[event / 8] & Mask(event))) continue;
        SetEventBit(mine, event);
        added = 1;
    }
    return added;
}
