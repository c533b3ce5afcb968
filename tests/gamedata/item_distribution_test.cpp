// The level tables of the item distribution: ten entries at most, in
// ascending order, whatever the counts of towns and regions per level.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gamedata/item_distribution.h"

namespace {

struct TableCase {
    const char* name;
    std::vector<std::pair<int, int>> counts;  // level, places
    bool regions;
    std::array<int, 10> expected;
};

TEST(LevelTables, TenEntriesAtMostFromAnyCounts) {
    const TableCase kCases[] = {
        {"all towns at level 3", {{3, 4}}, false, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {"no magic house", {}, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // Six shop towns at six levels: the halved counts already reach ten
        // below the highest level; only ten are written.
        {"six towns at six levels", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, false,
         {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {"two levels of towns", {{2, 1}, {8, 3}}, false, {2, 2, 8, 8, 8, 8, 8, 8, 8, 8}},
        {"regions topped up", {{1, 10}, {4, 10}}, true, {1, 1, 1, 1, 1, 4, 4, 4, 4, 4}},
        {"regions topped up at the top", {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}, true,
         {1, 2, 3, 4, 5, 6, 7, 7, 7, 7}},
        {"regions trimmed from below", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, true,
         {1, 2, 3, 3, 4, 4, 5, 5, 6, 6}},
    };
    for (const TableCase& c : kCases) {
        SCOPED_TRACE(c.name);
        int counts[21] = {};
        int total = 0;
        for (const auto& [level, n] : c.counts) counts[level] += n, total += n;
        // Guards on both sides catch a write past the ten entries.
        struct {
            int before = -7;
            int table[kLevelClassCount] = {};
            int after = -7;
        } t;
        FillLevelTable(t.table, counts, total, c.regions);
        EXPECT_EQ(t.before, -7);
        EXPECT_EQ(t.after, -7);
        for (int i = 0; i < kLevelClassCount; ++i) EXPECT_EQ(t.table[i], c.expected[static_cast<size_t>(i)]) << i;
    }
}

}  // namespace
