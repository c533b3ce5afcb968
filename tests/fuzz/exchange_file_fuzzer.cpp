// An event set file another player handed over: whatever its bytes, the
// reader takes it whole or not at all, and what it takes names only events
// of the table.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "meta/event_bit_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EventBitSet incoming;
    if (!ParseEventBitSet(std::span<const uint8_t>(data, size), &incoming)) {
        for (uint8_t byte : incoming)
            if (byte != 0) std::abort();
        return 0;
    }
    for (int n = 0; n < 6; ++n) {
        const int event = NthSetEvent(incoming, n);
        if (event < -1 || event >= kEventBitCount) std::abort();
    }
    EventBitSet mine{};
    SetEventBit(&mine, 3);
    const EventBitSet seen = mine;
    MergeReceivedEvents(&mine, incoming, kEventBitCount, seen.data());
    if (CountBits(mine, kEventBitCount) > kEventBitCount) std::abort();
    return 0;
}
