/*
 * Implements every terminated-list operation once, as templates over the element type, so bytes,
 * shorts and ints share one code path. Each scan stops at whichever comes first: the first end
 * marker or the caller's capacity. The public functions are thin wrappers. They only turn the
 * template's plain index or -1 into the sentinel each width answers with.
 */
#include "ui/id_list.h"

#include <algorithm>
#include <utility>

namespace {

// The end marker of a list of T: every bit set.
template <typename T>
constexpr T EndOf() {
    // ~T{} is computed as an int and then cast back, so uint8_t gives 0xFF, int16_t and int32_t
    // give -1, and uint32_t gives 0xFFFFFFFF.
    return static_cast<T>(~T{});
}

template <typename T>
int CountOf(const T* list, int capacity) {
    int n = 0;
    while (n < capacity && list[n] != EndOf<T>()) ++n;
    return n;
}

template <typename T>
bool ContainsOf(const T* list, T value, int capacity) {
    for (int i = 0; i < capacity && list[i] != EndOf<T>(); ++i)
        if (list[i] == value) return true;
    return false;
}

// Value first, end second: -1 finds the terminator.
template <typename T>
int IndexOfIn(const T* list, T value, int capacity) {
    for (int i = 0; i < capacity; ++i) {
        if (list[i] == value) return i;
        if (list[i] == EndOf<T>()) break;
    }
    return -1;
}

// Appends into the first free slot; -1 when the list is full.
template <typename T>
int AppendTo(T* list, T value, int capacity) {
    const int n = CountOf(list, capacity);
    // A full list has no terminator, so n equals the capacity exactly here.
    if (n >= capacity) return -1;
    list[n] = value;
    return n;
}

// The entries before the end are sorted; equal entries are equal values, so
// the order among them does not matter.
template <typename T>
int SortList(T* list, int capacity) {
    const int n = CountOf(list, capacity);
    // Only the n entries before the end are sorted; the -1 slots after them stay in place.
    if (n >= 2) std::sort(list, list + n);
    return n;
}

}  // namespace

void IdListAddUnique(int32_t* list, int32_t value, int capacity) {
    // A stored -1 would read as the end and hide every later entry, so it is refused.
    if (value == kIdListEnd || capacity < 1) return;
    if (ContainsOf(list, value, capacity)) return;
    AppendTo(list, value, capacity);
}

int IdListRemove(int32_t* list, int32_t value, int capacity) {
    int i = 0;
    while (i < capacity && list[i] != kIdListEnd && list[i] != value) ++i;
    if (i >= capacity || list[i] == kIdListEnd) return 0;
    const int found = i;
    // Shifts each later entry one slot up. For {5, 7, 9, -1}, removing 7 finds i = 1, copies 9
    // into slot 1, stops because slot 3 is -1, and writes -1 into slot 2: {5, 9, -1, -1},
    // returning 1.
    for (; i + 1 < capacity && list[i + 1] != kIdListEnd; ++i) list[i] = list[i + 1];
    list[i] = kIdListEnd;
    return found;
}

int IdListAppend(int32_t* list, int32_t value, int capacity) {
    const int at = AppendTo(list, value, capacity);
    return at < 0 ? kIdListFull : at;
}

uint8_t ByteListAppend(uint8_t* list, uint8_t value, int capacity) {
    // Clamping to 255 keeps the largest index at 254, so a real index can never equal
    // kByteListFull.
    const int at = AppendTo(list, value, std::min(capacity, 255));
    return at < 0 ? kByteListFull : static_cast<uint8_t>(at);
}

bool IdListContains(const int32_t* list, int32_t value, int capacity) {
    return ContainsOf(list, value, capacity);
}
bool ShortListContains(const int16_t* list, int16_t value, int capacity) {
    return ContainsOf(list, value, capacity);
}
bool ByteListContains(const uint8_t* list, uint8_t value, int capacity) {
    return ContainsOf(list, value, capacity);
}

int IdListIndexOf(const int32_t* list, int32_t value, int capacity) {
    return IndexOfIn(list, value, capacity);
}
int16_t ShortListIndexOf(const int16_t* list, int16_t value, int16_t capacity) {
    return static_cast<int16_t>(IndexOfIn(list, value, capacity));
}
uint16_t ShortListFind(const int16_t* list, int16_t value, uint16_t capacity) {
    const int at = IndexOfIn(list, value, capacity);
    // A found index is below a 16-bit capacity, so it always fits; only -1 maps to
    // kShortListNotFound.
    return at < 0 ? kShortListNotFound : static_cast<uint16_t>(at);
}

int IdListCount(const int32_t* list, int capacity) { return CountOf(list, capacity); }
int ByteListCount(const uint8_t* list, int capacity) { return CountOf(list, capacity); }

int SortShortList(int16_t* list, int capacity) { return SortList(list, capacity); }
int SortIntList(int32_t* list, int capacity) { return SortList(list, capacity); }
int SortUIntList(uint32_t* list, int capacity) { return SortList(list, capacity); }

void SwapShorts(int16_t* a, int16_t* b) { std::swap(*a, *b); }
void SwapInts(int32_t* a, int32_t* b) { std::swap(*a, *b); }
