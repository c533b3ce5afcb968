#include "ui/row_sort.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/id_list.h"

int gSortRowCount = -1;

namespace {

// The table is never shorter than kSortTableRows; a longer list grows it, so
// a caller filling rows 0 to count - 1 always stays inside.
std::vector<SortRow>& Table() {
    static std::vector<SortRow> table(kSortTableRows, SortRow{});
    return table;
}

struct SuspendedSort {
    int count;
    std::vector<SortRow> rows;
};

std::vector<SuspendedSort>& Suspended() {
    static std::vector<SuspendedSort> stack;
    return stack;
}

int Open(int count) {
    count = std::max(count, 0);
    std::vector<SortRow>& table = Table();
    if (static_cast<size_t>(count) > table.size()) table.resize(static_cast<size_t>(count), SortRow{});
    gSortRowCount = count;
    return count;
}

uint32_t Key(const SortRow& row, int k) {
    switch (k) {
    case 1: return row.key1;
    case 2: return row.key2;
    case 3: return row.key3;
    default: return row.key4;
    }
}

// Whether row a's key k and row b's stand in the wrong order for the order.
bool OutOfOrder(const SortRow& a, const SortRow& b, int k, int order) {
    if (order == SORT_DESCENDING) return Key(a, k) < Key(b, k);
    if (order == SORT_ASCENDING) return Key(a, k) > Key(b, k);
    return false;
}

// The keys before k are all equal.
bool EqualBefore(const SortRow& a, const SortRow& b, int k) {
    for (int i = 1; i < k; ++i)
        if (Key(a, i) != Key(b, i)) return false;
    return true;
}

// One pass over all pairs (i < j): exchanges the pairs whose keys before k
// are equal and whose key k is out of order. Answers whether any pair had
// keys 1 to k all equal, which is what calls for the next pass.
bool ExchangePass(std::vector<SortRow>& rows, int count, int k, int order) {
    bool tie = false;
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            SortRow& a = rows[static_cast<size_t>(i)];
            SortRow& b = rows[static_cast<size_t>(j)];
            if (!EqualBefore(a, b, k)) continue;
            if (Key(a, k) == Key(b, k)) {
                tie = true;
                continue;
            }
            if (OutOfOrder(a, b, k, order)) std::swap(a, b);
        }
    }
    return tie;
}

// Sorts the open rows and hands each id, in order, to put.
template <typename Put>
void SortOpenRows(int order, int keyCount, Put put) {
    if (keyCount < 1 || keyCount > 3) {
        PopSortTable();
        return;
    }
    std::vector<SortRow>& rows = Table();
    const int count = std::max(gSortRowCount, 0);
    for (int k = 1; k <= keyCount; ++k)
        if (!ExchangePass(rows, count, k, order)) break;
    for (int i = 0; i < count; ++i) put(i, rows[static_cast<size_t>(i)].id);
    PopSortTable();
}

// Whether row a's first keyCount keys are strictly greater than row b's.
bool Greater(const SortRow& a, const SortRow& b, int keyCount) {
    for (int k = 1; k <= keyCount; ++k)
        if (Key(a, k) != Key(b, k)) return Key(a, k) > Key(b, k);
    return false;
}

}  // namespace

int BeginRowSort(int16_t* ids, int capacity) {
    PushSortTable();
    return Open(SortShortList(ids, capacity));
}

int BeginRowSortInt(int32_t* ids, int capacity) {
    PushSortTable();
    return Open(SortIntList(ids, capacity));
}

int BeginRowSortUInt(uint32_t* ids, int capacity) {
    PushSortTable();
    return Open(SortUIntList(ids, capacity));
}

int SetSortRow(int index, int32_t id, uint32_t key1, uint32_t key2, uint32_t key3, uint32_t key4) {
    if (index < 0 || index >= gSortRowCount) return 0;
    Table()[static_cast<size_t>(index)] = SortRow{static_cast<int16_t>(id), key1, key2, key3, key4};
    return 1;
}

const SortRow* GetSortRow(int index) {
    const std::vector<SortRow>& table = Table();
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(index)];
}

void SortRows(int order, int keyCount, int16_t* out, int outCapacity) {
    SortOpenRows(order, keyCount, [&](int i, int16_t id) {
        if (i < outCapacity) out[i] = id;
    });
}

void SortRowsToInts(int order, int keyCount, int32_t* out, int outCapacity) {
    SortOpenRows(order, keyCount, [&](int i, int16_t id) {
        if (i < outCapacity) out[i] = id;
    });
}

int PickBestRow(int keyCount) {
    if (keyCount < 1 || keyCount > 4) {
        PopSortTable();
        return keyCount;
    }
    const std::vector<SortRow>& rows = Table();
    size_t best = 0;
    for (size_t i = 1; static_cast<int>(i) < gSortRowCount; ++i)
        if (Greater(rows[i], rows[best], keyCount)) best = i;
    const int id = rows[best].id;
    PopSortTable();
    return id;
}

void PushSortTable() {
    if (gSortRowCount == -1) return;
    const std::vector<SortRow>& table = Table();
    Suspended().push_back({gSortRowCount, std::vector<SortRow>(table.begin(), table.begin() + gSortRowCount)});
}

void PopSortTable() {
    std::vector<SuspendedSort>& stack = Suspended();
    if (stack.empty()) {
        gSortRowCount = -1;
        return;
    }
    SuspendedSort outer = std::move(stack.back());
    stack.pop_back();
    std::copy(outer.rows.begin(), outer.rows.end(), Table().begin());
    gSortRowCount = outer.count;
}
