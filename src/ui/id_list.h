// Fixed-capacity id lists ended by -1.
//
// A list is a caller's array of bytes, shorts or ints. The first -1 (all bits
// set in the element's width: 0xFF for bytes) ends it and every slot after it
// holds -1; a full list has no terminator and its length is its capacity. The
// capacity is always passed by the caller and no function reads or writes at
// or past it; a capacity below 1 is an empty list that takes nothing.
#pragma once

#include <cstdint>

inline constexpr int32_t kIdListEnd = -1;
inline constexpr uint8_t kByteListEnd = 0xFF;
// IdListAppend's answer for a full list (its low byte is 0xFF).
inline constexpr int kIdListFull = -1;
// ByteListAppend's answer for a full list.
inline constexpr uint8_t kByteListFull = 255;
// ShortListFind's answer when the value is absent.
inline constexpr uint16_t kShortListNotFound = 0xFFFF;

// Writes the value into the first free slot unless it is -1, already listed
// or the list is full.
void IdListAddUnique(int32_t* list, int32_t value, int capacity);
// Removes the first entry equal to the value, moving the later entries one
// slot up; the freed last slot becomes -1. Returns the index the value had
// (0 also when it was not listed).
int IdListRemove(int32_t* list, int32_t value, int capacity);
// Writes the value into the first free slot and returns that index, or
// kIdListFull.
int IdListAppend(int32_t* list, int32_t value, int capacity);
// The same for bytes: kByteListFull when full. Indexes must stay below that
// answer, so at most 255 slots are used whatever the capacity.
uint8_t ByteListAppend(uint8_t* list, uint8_t value, int capacity);

// True when the value stands before the end of the list (-1 itself never does).
bool IdListContains(const int32_t* list, int32_t value, int capacity);
bool ShortListContains(const int16_t* list, int16_t value, int capacity);
bool ByteListContains(const uint8_t* list, uint8_t value, int capacity);

// Index of the first slot equal to the value, or -1. The value is compared
// before the end test, so searching for -1 finds the terminator.
int IdListIndexOf(const int32_t* list, int32_t value, int capacity);
int16_t ShortListIndexOf(const int16_t* list, int16_t value, int16_t capacity);
// The same with an unsigned 16-bit capacity; kShortListNotFound when absent.
uint16_t ShortListFind(const int16_t* list, int16_t value, uint16_t capacity);

// Number of entries before the end (the capacity for a full list).
int IdListCount(const int32_t* list, int capacity);
int ByteListCount(const uint8_t* list, int capacity);

// Sort the entries before the end ascending (signed, or unsigned for
// SortUIntList, whose end is 0xFFFFFFFF) and return their number.
int SortShortList(int16_t* list, int capacity);
int SortIntList(int32_t* list, int capacity);
int SortUIntList(uint32_t* list, int capacity);

void SwapShorts(int16_t* a, int16_t* b);
void SwapInts(int32_t* a, int32_t* b);
