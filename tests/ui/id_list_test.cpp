/*
 * Tests the id-list helpers over int32, int16, uint8 and uint32 arrays, where a list's entries run
 * up to its end marker or its capacity, whichever comes first. The edit tests are table-driven:
 * each case builds its list through Guarded, calls the helper, and compares the whole vector. That
 * comparison includes a guard slot past the capacity, so a write one slot too far fails the test.
 * The other tests check the returned index, count or full marker, and where the list changes, the
 * array after the call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/id_list.h"

namespace {

// Free slots behind the last entry hold this value too, so searches and edits stop at the first
// one.
constexpr int32_t E = -1;             // the end marker of int lists
constexpr int32_t kGuard = 0x5A5A5A;  // one slot past the capacity: never touched

// A list with a guard slot behind its capacity.
std::vector<int32_t> Guarded(std::vector<int32_t> list) {
    // The guard sits just past the capacity, and the whole-vector compare includes it, so a stray
    // write past the capacity shows up as a mismatch.
    list.push_back(kGuard);
    return list;
}

// One table row: the starting list, the value to add or remove, the capacity passed in, the
// expected list and the expected return value; only the remove test checks the return.
struct EditCase {
    const char* what;
    std::vector<int32_t> before;
    int32_t value;
    int capacity;  // below before.size() to test a short capacity
    std::vector<int32_t> after;
    int result;
};

TEST(IdList, AddUnique) {
    // In "the capacity ends the walk", capacity 2 is filled by {1, 2}, so 5 is not written into
    // the -1 at index 2.
    const EditCase cases[] = {
        {"new value takes the first free slot", {4, E, E, E}, 7, 4, {4, 7, E, E}, 0},
        {"listed value is not added twice", {4, 7, E, E}, 7, 4, {4, 7, E, E}, 0},
        {"full list changes nothing", {1, 2, 3, 4}, 5, 4, {1, 2, 3, 4}, 0},
        {"-1 is never added", {4, E, E, E}, E, 4, {4, E, E, E}, 0},
        {"capacity 0 takes nothing", {E, E}, 7, 0, {E, E}, 0},
        {"the capacity ends the walk", {1, 2, E}, 5, 2, {1, 2, E}, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> list = Guarded(c.before);
        IdListAddUnique(list.data(), c.value, c.capacity);
        EXPECT_EQ(list, Guarded(c.after));
    }
}

TEST(IdList, RemoveShiftsTheRestUp) {
    // The expected result is 0 both for a hit at index 0 and for a miss, so the list compare is
    // what tells these cases apart.
    const EditCase cases[] = {
        {"second of three", {4, 7, 9, E}, 7, 4, {4, 9, E, E}, 1},
        {"first", {4, 7, 9, E}, 4, 4, {7, 9, E, E}, 0},
        {"last before the end", {4, 7, 9, E}, 9, 4, {4, 7, E, E}, 2},
        {"from a full list the last slot becomes -1", {4, 7, 9, 5}, 7, 4, {4, 9, 5, E}, 1},
        {"last of a full list", {4, 7, 9, 5}, 5, 4, {4, 7, 9, E}, 3},
        {"only the first of equal entries", {7, 7, E, E}, 7, 4, {7, E, E, E}, 0},
        {"absent value changes nothing", {4, 7, 9, E}, 8, 4, {4, 7, 9, E}, 0},
        {"-1 is not an entry", {4, 7, E, E}, E, 4, {4, 7, E, E}, 0},
        {"beyond the capacity is absent", {4, 7, 9}, 9, 2, {4, 7, 9}, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> list = Guarded(c.before);
        // Example: removing 7 from {4, 7, 9, -1} returns 1, moves 9 up to index 1 and leaves -1 in
        // index 2.
        EXPECT_EQ(IdListRemove(list.data(), c.value, c.capacity), c.result);
        EXPECT_EQ(list, Guarded(c.after));
    }
}

TEST(IdList, AppendGivesTheIndexOrFull) {
    std::vector<int32_t> list = Guarded({4, E, E});
    EXPECT_EQ(IdListAppend(list.data(), 4, 3), 1);  // no uniqueness test here
    EXPECT_EQ(IdListAppend(list.data(), 9, 3), 2);
    const int full = IdListAppend(list.data(), 11, 3);
    // Only the low byte of the full result is checked, and it must be 0xFF.
    EXPECT_EQ(full & 0xFF, 0xFF);
    EXPECT_EQ(list, Guarded({4, 4, 9}));

    // The 3 is a live entry; 0x5A at index 3 is the guard behind capacity 3.
    std::vector<uint8_t> bytes = {3, 0xFF, 0xFF, 0x5A};
    EXPECT_EQ(ByteListAppend(bytes.data(), 8, 3), 1);
    EXPECT_EQ(ByteListAppend(bytes.data(), 9, 3), 2);
    EXPECT_EQ(ByteListAppend(bytes.data(), 10, 3), kByteListFull);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 8, 9, 0x5A}));
    // With capacity 0 there is no slot to take, so the call reports full at once.
    EXPECT_EQ(ByteListAppend(bytes.data(), 10, 0), kByteListFull);
}

TEST(IdList, ByteListsLongerThanASignedByte) {
    std::vector<uint8_t> bytes(200, 0xFF);
    for (int i = 0; i < 150; ++i) bytes[i] = 1;
    // The 150 entries fill indices 0 to 149, so 2 lands at 150, an index a signed byte could not
    // hold.
    EXPECT_EQ(ByteListAppend(bytes.data(), 2, 200), 150);
    EXPECT_EQ(ByteListCount(bytes.data(), 200), 151);
    EXPECT_TRUE(ByteListContains(bytes.data(), 2, 200));

    // Index 255 would read as "full": a list never grows past 255 entries.
    std::vector<uint8_t> wide(300, 0xFF);
    for (int i = 0; i < 255; ++i) wide[i] = 1;
    EXPECT_EQ(ByteListAppend(wide.data(), 2, 300), kByteListFull);
    // The slot stays 0xFF, so the refused append wrote nothing.
    EXPECT_EQ(wide[255], 0xFF);
}

TEST(IdList, ContainsStopsAtTheEndAndTheCapacity) {
    // The 9 behind the end marker and the 5 behind the capacity are not in the list.
    const int32_t ints[] = {4, 7, E, 9};
    EXPECT_TRUE(IdListContains(ints, 7, 4));
    // The 9 sits behind the -1 at index 2, and the walk has already stopped there.
    EXPECT_FALSE(IdListContains(ints, 9, 4));
    EXPECT_FALSE(IdListContains(ints, E, 4));
    EXPECT_FALSE(IdListContains(ints, 7, 1));
    EXPECT_FALSE(IdListContains(ints, 4, 0));

    const int16_t shorts[] = {-300, 12, -1, 9};
    EXPECT_TRUE(ShortListContains(shorts, -300, 4));
    EXPECT_TRUE(ShortListContains(shorts, 12, 4));
    EXPECT_FALSE(ShortListContains(shorts, 9, 4));
    EXPECT_FALSE(ShortListContains(shorts, -1, 4));

    const uint8_t bytes[] = {0, 200, 0xFF, 5};
    EXPECT_TRUE(ByteListContains(bytes, 200, 4));
    EXPECT_FALSE(ByteListContains(bytes, 5, 4));
    EXPECT_FALSE(ByteListContains(bytes, 0xFF, 4));
    EXPECT_FALSE(ByteListContains(bytes, 200, 1));
}

TEST(IdList, IndexOfFindsTheTerminatorToo) {
    const int32_t ints[] = {4, E, E};
    // Searching for the end marker finds the first free slot, here index 1.
    EXPECT_EQ(IdListIndexOf(ints, E, 3), 1);
    EXPECT_EQ(IdListIndexOf(ints, 4, 3), 0);
    EXPECT_EQ(IdListIndexOf(ints, 9, 3), -1);
    const int32_t full[] = {4, 7};
    // A full list has no -1 within its capacity, so the search misses.
    EXPECT_EQ(IdListIndexOf(full, E, 2), -1);
    EXPECT_EQ(IdListIndexOf(full, 7, 1), -1);

    const int16_t shorts[] = {4, -7, -1, 9};
    EXPECT_EQ(ShortListIndexOf(shorts, -7, 4), 1);
    EXPECT_EQ(ShortListIndexOf(shorts, -1, 4), 2);
    EXPECT_EQ(ShortListIndexOf(shorts, 9, 4), -1);
    EXPECT_EQ(ShortListFind(shorts, -7, 4), 1);
    // ShortListFind reports a miss with kShortListNotFound, not with -1.
    EXPECT_EQ(ShortListFind(shorts, 9, 4), kShortListNotFound);
}

TEST(IdList, FindTakesCapacitiesAboveTheSignedRange) {
    // 40000 is above 32767, so both the capacity and the found index 39000 need a type wider than
    // the int16 entries.
    std::vector<int16_t> list(40000, 0);
    list[39000] = 77;
    EXPECT_EQ(ShortListFind(list.data(), 77, 40000), 39000);
    EXPECT_EQ(ShortListFind(list.data(), 78, 40000), kShortListNotFound);
}

TEST(IdList, CountStopsAtTheEndOrTheCapacity) {
    const int32_t ints[] = {4, 7, E, E};
    EXPECT_EQ(IdListCount(ints, 4), 2);
    EXPECT_EQ(IdListCount(ints, 1), 1);
    EXPECT_EQ(IdListCount(ints, 0), 0);
    const int32_t full[] = {4, 7, 9};
    EXPECT_EQ(IdListCount(full, 3), 3);
    const uint8_t bytes[] = {0xFF, 1};
    // A leading 0xFF means the list is empty, even though a 1 follows it.
    EXPECT_EQ(ByteListCount(bytes, 2), 0);
    const uint8_t fullBytes[] = {0, 1, 2};
    EXPECT_EQ(ByteListCount(fullBytes, 3), 3);
}

TEST(IdList, SortsAscendingUpToTheEnd) {
    std::vector<int32_t> ints = Guarded({5, -3, 9, 0, 5, E, E});
    // The call returns the entry count, 5 here; the two -1 slots at the end stay in place.
    EXPECT_EQ(SortIntList(ints.data(), 7), 5);
    EXPECT_EQ(ints, Guarded({-3, 0, 5, 5, 9, E, E}));

    std::vector<int32_t> full = Guarded({3, 2, 1});
    EXPECT_EQ(SortIntList(full.data(), 3), 3);
    EXPECT_EQ(full, Guarded({1, 2, 3}));

    std::vector<int32_t> one = Guarded({8, E});
    EXPECT_EQ(SortIntList(one.data(), 2), 1);
    EXPECT_EQ(one, Guarded({8, E}));

    // Entries behind the end stay where they are.
    std::vector<int16_t> shorts = {300, -2, -32768, -1, 5};
    EXPECT_EQ(SortShortList(shorts.data(), 5), 3);
    EXPECT_EQ(shorts, (std::vector<int16_t>{-32768, -2, 300, -1, 5}));

    // Unsigned order: 0x80000000 is large, not negative; 0xFFFFFFFF ends it.
    std::vector<uint32_t> uints = {0x80000000u, 5, 1, 0xFFFFFFFFu, 0};
    // 0xFFFFFFFF at index 3 ends the list, so only the first three entries are sorted, and the 0
    // behind it stays where it is.
    EXPECT_EQ(SortUIntList(uints.data(), 5), 3);
    EXPECT_EQ(uints, (std::vector<uint32_t>{1, 5, 0x80000000u, 0xFFFFFFFFu, 0}));
}

}  // namespace
