/*
 * Checks the row sort's open, fill and finish cycle. A sort is opened with a list of ids ended by
 * -1, and each row is then filled by index with an id and up to four unsigned keys. One finishing
 * call (SortRows, SortRowsToInts or PickBestRow) writes or answers ids and closes the sort,
 * leaving gSortRowCount at -1. A sort opened inside another keeps the outer rows, and they come
 * back when the inner one finishes.
 */
#include "ui/row_sort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Row {
    int32_t id;
    uint32_t key1, key2 = 0, key3 = 0, key4 = 0;
};

// Opens a sort over the rows' ids (already ascending, as callers fill them
// after BeginRowSort) and fills the rows.
void Open(const std::vector<Row>& rows) {
    std::vector<int32_t> ids;
    for (const Row& r : rows) ids.push_back(r.id);
    // The -1 ends the list, and BeginRowSortInt answers the count of ids before it, so the
    // expected count is rows.size().
    ids.push_back(-1);
    ASSERT_EQ(BeginRowSortInt(ids.data(), static_cast<int>(ids.size())), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        ASSERT_EQ(SetSortRow(static_cast<int>(i), r.id, r.key1, r.key2, r.key3, r.key4), 1);
    }
}

std::vector<int32_t> Sorted(const std::vector<Row>& rows, int order, int keyCount) {
    Open(rows);
    // Prefilled with 99 so that any slot the sort leaves unwritten shows up in the comparison.
    std::vector<int32_t> out(rows.size(), 99);
    SortRowsToInts(order, keyCount, out.data(), static_cast<int>(out.size()));
    return out;
}

class RowSort : public ::testing::Test {
protected:
    // -1 means no sort is open, so each test must finish every sort it opens, even with a bare
    // PickBestRow call whose answer it ignores.
    void TearDown() override { EXPECT_EQ(gSortRowCount, -1) << "a sort was left open"; }
};

TEST_F(RowSort, TheExchangeOrderDecidesTies) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int order;
        int keys;
        std::vector<int32_t> ids;
    };
    // Descending on one key, 9 leads and the tie at 3 gives {7, 5, 9}. An order value of 2 leaves
    // the rows as they were filled.
    const Case cases[] = {
        {"descending", {{5, 3}, {7, 9}, {9, 3}}, SORT_DESCENDING, 1, {7, 5, 9}},
        // Not stable: the exchange of 1 with 3 carries 1 behind 2.
        {"ascending, unstable", {{1, 5}, {2, 5}, {3, 1}}, SORT_ASCENDING, 1, {3, 2, 1}},
        {"key2 only among equal key1", {{1, 2, 1}, {2, 1, 9}, {3, 2, 5}}, SORT_DESCENDING, 2, {3, 1, 2}},
        {"key2 ignored with one key", {{1, 2, 1}, {2, 1, 9}, {3, 2, 5}}, SORT_DESCENDING, 1, {1, 3, 2}},
        {"three keys", {{1, 1, 1, 8}, {2, 1, 1, 7}, {3, 0, 5, 9}, {4, 1, 0, 9}}, SORT_ASCENDING, 3, {3, 4, 2, 1}},
        {"keys compare unsigned", {{1, 0x80000000u}, {2, 1}}, SORT_ASCENDING, 1, {2, 1}},
        {"another order keeps the filling", {{1, 1}, {2, 9}, {3, 5}}, 2, 3, {1, 2, 3}},
        {"nothing to sort", {}, SORT_DESCENDING, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sorted(c.rows, c.order, c.keys), c.ids) << c.what;
}

TEST_F(RowSort, AKeyCountOutsideTheRangeWritesNothingAndEndsTheSort) {
    // SortRows refuses these three counts, though PickBestRow accepts a count of 4.
    for (int keys : {0, 4, -1}) {
        Open({{1, 1}, {2, 2}});
        int16_t out[2] = {77, 77};
        SortRows(SORT_DESCENDING, keys, out, 2);
        EXPECT_EQ(out[0], 77);
        EXPECT_EQ(out[1], 77);
        EXPECT_EQ(gSortRowCount, -1);
    }
    // The output holds no more than its capacity.
    Open({{1, 1}, {2, 2}, {3, 3}});
    int16_t out[3] = {0, 0, 77};
    // A capacity of 2 over three rows writes only the two highest ids, 3 and 2, and leaves the
    // third slot alone.
    SortRows(SORT_DESCENDING, 1, out, 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 77);
}

TEST_F(RowSort, PickBestRow) {
    struct Case {
        std::vector<Row> rows;
        int keys;
        int id;
    };
    // PickBestRow answers the id of the row with the largest keys. A count outside 1..4 is
    // answered back unchanged.
    const Case cases[] = {
        {{{1, 4, 2}, {2, 4, 8}, {3, 4, 8}}, 2, 2},
        {{{1, 4, 2}, {2, 4, 8}, {3, 4, 8}}, 1, 1},  // a full tie keeps the earlier row
        {{{1, 4, 8, 1, 9}, {2, 4, 8, 1, 10}}, 4, 2},
        {{{1, 4, 8, 1, 9}, {2, 4, 8, 1, 10}}, 3, 1},
        {{{1, 1}, {2, 0xFFFFFFFFu}}, 1, 2},
        {{{6, 0}}, 1, 6},
        {{{1, 1}, {2, 2}}, 5, 5},  // out of range: the count comes back
        {{{1, 1}, {2, 2}}, 0, 0},
    };
    for (const Case& c : cases) {
        Open(c.rows);
        EXPECT_EQ(PickBestRow(c.keys), c.id) << &c - cases;
        EXPECT_EQ(gSortRowCount, -1);
    }
    // An empty sort answers whatever row 0 holds.
    Open({{42, 1}});
    EXPECT_EQ(PickBestRow(1), 42);
    int16_t none[1] = {-1};
    // A list holding only -1 opens a sort of zero rows.
    EXPECT_EQ(BeginRowSort(none, 1), 0);
    EXPECT_EQ(PickBestRow(2), 42);
}

TEST_F(RowSort, BeginSortsTheCallersListAndRowsKeepLow16Bits) {
    int16_t shorts[5] = {9, -5, 3, -1, -1};
    EXPECT_EQ(BeginRowSort(shorts, 5), 3);
    EXPECT_EQ((std::vector<int16_t>(shorts, shorts + 5)), (std::vector<int16_t>{-5, 3, 9, -1, -1}));
    // Closes the sort opened above, so the unsigned list starts with none open.
    PickBestRow(1);

    // 0xFFFFFFFF reads as -1 and ends the list. The other three sort as unsigned, so 0x80000000
    // goes last.
    uint32_t unsignedIds[4] = {0x80000000u, 5, 0x1FFFFu, 0xFFFFFFFFu};
    EXPECT_EQ(BeginRowSortUInt(unsignedIds, 4), 3);
    EXPECT_EQ(unsignedIds[0], 5u);
    EXPECT_EQ(unsignedIds[2], 0x80000000u);
    SetSortRow(0, 40000, 1);
    // Only the low 16 bits 0xFFFF are kept, and they read back as -1.
    SetSortRow(1, static_cast<int32_t>(0x1FFFFu), 2);
    SetSortRow(2, 5, 3);
    int32_t wide[3] = {};
    SortRowsToInts(SORT_ASCENDING, 1, wide, 3);
    EXPECT_EQ(wide[0], 40000 - 65536);  // widened with the sign of the low 16 bits
    EXPECT_EQ(wide[1], -1);
    EXPECT_EQ(wide[2], 5);
}

TEST_F(RowSort, NestedSortsRestoreTheOuterRowsEvenBeyondTenDeep) {
    Open({{1, 10}, {2, 30}, {3, 20}});
    // Twelve sorts opened inside it, each inside the one before.
    constexpr int kDepth = 12;
    // Each open keeps the sort around it. Each finish below closes the innermost and brings back
    // the one around it, so the count reads 2 until the outer rows return.
    for (int depth = 0; depth < kDepth; ++depth) {
        std::vector<int32_t> ids = {100 + depth, 200 + depth, -1};
        ASSERT_EQ(BeginRowSortInt(ids.data(), 3), 2);
        SetSortRow(0, ids[0], static_cast<uint32_t>(depth));
        SetSortRow(1, ids[1], static_cast<uint32_t>(depth + 1));
    }
    for (int depth = kDepth - 1; depth >= 0; --depth) {
        EXPECT_EQ(gSortRowCount, 2);
        int32_t out[2] = {};
        SortRowsToInts(SORT_DESCENDING, 1, out, 2);
        // Row 1's key depth+1 beats row 0's key depth, so 200+depth comes first.
        EXPECT_EQ(out[0], 200 + depth);
        EXPECT_EQ(out[1], 100 + depth);
    }
    EXPECT_EQ(gSortRowCount, 3);
    int32_t out[3] = {};
    SortRowsToInts(SORT_DESCENDING, 1, out, 3);
    // The outer keys 10, 30 and 20 sorted descending give ids 2, 3, 1.
    EXPECT_EQ((std::vector<int32_t>(out, out + 3)), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(RowSort, AListLongerThanTheTableGrowsItAndRowsOutsideAreRefused) {
    constexpr int kCount = kSortTableRows + 500;
    std::vector<int32_t> ids;
    // The ids go in descending, and BeginRowSortInt sorts them ascending in place, so ids[0]
    // becomes 0.
    for (int i = kCount - 1; i >= 0; --i) ids.push_back(i);
    ids.push_back(-1);
    ASSERT_EQ(BeginRowSortInt(ids.data(), static_cast<int>(ids.size())), kCount);
    EXPECT_EQ(ids[0], 0);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(SetSortRow(i, ids[static_cast<size_t>(i)], static_cast<uint32_t>(i % 7)), 1);
    // Indexes outside 0..count-1 are refused with 0.
    EXPECT_EQ(SetSortRow(kCount, 1, 1), 0);
    EXPECT_EQ(SetSortRow(-1, 1, 1), 0);
    std::vector<int32_t> out(kCount, -9);
    SortRowsToInts(SORT_DESCENDING, 1, out.data(), kCount);
    // The check only requires the keys, i % 7, to never rise along the output.
    for (int i = 1; i < kCount; ++i) ASSERT_GE(out[static_cast<size_t>(i - 1)] % 7, out[static_cast<size_t>(i)] % 7);
    EXPECT_EQ(out.back() % 7, 0);
    // With no sort open no row can be filled.
    EXPECT_EQ(SetSortRow(0, 1, 1), 0);
    EXPECT_EQ(GetSortRow(-1), nullptr);
}

}  // namespace
