// The shared row sort of the list screens.
//
// A screen opens a sort with its -1-terminated id list (BeginRowSort), which
// leaves the list sorted ascending and gives the number of ids; it then fills
// one row per id, in that sorted order, with up to four unsigned keys
// (SetSortRow), and ends the sort with exactly one of SortRows,
// SortRowsToInts or PickBestRow.
//
// Sorts nest: opening one while another is open puts the open rows aside,
// and ending the inner sort brings them back with their count. The table
// holds 3,000 rows and grows for a longer list; the nesting has no depth
// limit. Every sort must be ended, or the suspended ones stay suspended.
#pragma once

#include <cstdint>

struct SortRow {
    int16_t id;  // the low 16 bits of the caller's id
    uint32_t key1;
    uint32_t key2;
    uint32_t key3;
    uint32_t key4;
};

inline constexpr int kSortTableRows = 3000;

// The row count of the open sort; -1 when none is open.
extern int gSortRowCount;

enum SortOrder : int {
    SORT_DESCENDING = 0,
    SORT_ASCENDING = 1,
    // Any other order leaves the rows as they were filled.
};

// Suspend an open sort, sort the caller's list ascending (SortShortList,
// SortIntList, SortUIntList) and open a sort of its length, which is
// returned.
int BeginRowSort(int16_t* ids, int capacity);
int BeginRowSortInt(int32_t* ids, int capacity);
int BeginRowSortUInt(uint32_t* ids, int capacity);

// Fills row `index` of the open sort: 1, or 0 (nothing written) when the
// index is not one of its rows.
int SetSortRow(int index, int32_t id, uint32_t key1, uint32_t key2 = 0, uint32_t key3 = 0, uint32_t key4 = 0);
// Row `index` of the table as it stands; null outside the table.
const SortRow* GetSortRow(int index);

// Sorts the open rows by keyCount keys (1-3) with the exchange sort whose
// exact exchanges decide the order of equal keys, writes the ids in sorted
// order to out (at most outCapacity of them; SortRowsToInts widens them with
// their sign), then ends the sort. A key count outside 1-3 writes nothing
// and only ends the sort.
void SortRows(int order, int keyCount, int16_t* out, int outCapacity);
void SortRowsToInts(int order, int keyCount, int32_t* out, int outCapacity);
// The id of the row with the greatest keys (1-4 of them, compared in order;
// a full tie keeps the earlier row; fewer than two rows give row 0's id),
// then ends the sort. A key count outside 1-4 is returned as it is.
int PickBestRow(int keyCount);

// The nesting steps the functions above take: put the open sort aside (when
// one is open), and end the open sort (restoring the last one put aside, or
// leaving none open).
void PushSortTable();
void PopSortTable();
