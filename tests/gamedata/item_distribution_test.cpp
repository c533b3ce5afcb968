// The item distribution of a new game: its level tables, and the spells and
// scrolls of the action ranges with the loot after them, on small tables.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/item_distribution.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "meta/slot_directory.h"
#include "platform/game_rand.h"
#include "support/test_world.h"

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

// A world of one regular dungeon of one floor (and the final dungeon after
// it) and no town, and an item table in which only the given records are
// sold scrolls of level 0: every spell placed by level lies as loot on that
// floor, after three draws (the town chance, which a record of sale byte 2
// never takes, then the two of the loot's floor).
class ActionRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        std::memset(static_cast<void*>(gSlotDirectory), 0, sizeof gSlotDirectory);
        SetUpTestWorld({.dungeons = {"A"}, .dungeonFloors = {1, 1}});
        FreeItemWorld();
        const int floors[] = {1, 1};
        AllocItemWorldLists(0, floors);
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
    }
    void TearDown() override {
        FreeItemWorld();
        FreeItemTables();
        FreeGeneratedWorlds();
        std::memset(static_cast<void*>(gSlotDirectory), 0, sizeof gSlotDirectory);
    }
    static void SoldScrolls(std::initializer_list<int> numbers, int sale) {
        for (int n : numbers) {
            gItemTable.records[n].sale = static_cast<uint8_t>(sale);
            gItemTable.records[n].scroll = 1;
        }
    }
    // The record numbers of the instances, in the order they were made.
    static std::vector<int> Made() {
        std::vector<int> out;
        for (int32_t id = 0; id < CountItemInstances(); ++id) out.push_back(FindInstanceById(id)->number);
        return out;
    }
};

// The three ranges with their own rules, worked through by hand. The sold
// records are 49, 57-60 and 180, none in a closed range before the special
// ones; the ranges that hold any of them, in order, are 52-, 53-, 54-, 55-,
// 56- (57-60 and 180: one drawn from five), 180- (180 alone, still drawn),
// 49- (its first, 49, when the draw % 100 is below 30) and 57-60 (two
// without an instance yet, drawn until two are placed). From seed 60 the
// stream runs 234, 5137, 18105, 18755, 12392, 17778, 9900, 19479, 17502,
// 21637, with the three draws of each placement between them:
//   52-    234 % 5 = 4     180
//   53-    5137 % 5 = 2    59
//   54-    18105 % 5 = 0   57
//   55-    18755 % 5 = 0   57
//   56-    12392 % 5 = 2   59
//   180-   17778 % 1 = 0   180
//   49-    9900 % 100 = 0  below 30: 49
//   57-60  19479 % 4 = 3   60
//          17502 % 4 = 2   59 has an instance: drawn again
//          21637 % 4 = 1   58
TEST_F(ActionRangeTest, TheChanceRangeIs49UpAndTheTwoNewRangeIs57To60) {
    SoldScrolls({49, 57, 58, 59, 60, 180}, SALE_NO_TOWN_CHANCE);
    SRand(60);
    PlaceSpellsByActionRange();
    EXPECT_EQ(Made(), (std::vector<int>{180, 59, 57, 57, 59, 180, 49, 60, 58}));
    EXPECT_EQ(BeginFloorDropList(0, 0), 9);
    for (int32_t id = 0; id < 9; ++id) EXPECT_EQ(FindInstanceById(id)->state, ITEM_STATE_SEALED);
    // The next draw of the stream is the one after the last placement's.
    GameRand probe(60);
    probe.Skip(10 + 3 * 9);
    EXPECT_EQ(Rand(), probe.Next());
}

// The slot option's exploration scrolls start in the bag and no action range
// places another; the random loot that follows is not held to that.
TEST_F(ActionRangeTest, TheSlotOptionKeepsItsScrollsOutOfTheActionRangesOnly) {
    SoldScrolls({218}, SALE_NO_TOWN_CHANCE);
    SoldScrolls({219}, SALE_RETURNS);  // the only candidate of the loot
    gSlotDirectory[0].optionBits = 0x8;
    SRand(3);
    PlaceSpellsByActionRange();
    std::vector<int> made = Made();
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(std::vector<int>(made.end() - 3, made.end()), (std::vector<int>{219, 222, 223}));
    for (size_t i = 0; i + 3 < made.size(); ++i) EXPECT_EQ(made[i], 218) << i;
    EXPECT_EQ(gBag.ids.size(), 3u);

    const size_t before = made.size();
    PlaceRandomLoot();
    made = Made();
    ASSERT_EQ(made.size(), before + 20);
    for (size_t i = before; i < made.size(); ++i) EXPECT_EQ(made[i], 219) << i;
}

}  // namespace
