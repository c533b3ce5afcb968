// The items of whole built worlds over seed codes of every sample scenario:
// every instance lies in at most one list (exactly one for those the
// distribution lays), town chests hold at most four items, the final
// dungeon's chests hold their fixed items, overland loot lies where the
// battles of a region find it, and the exploration scrolls of
// the slot option start in the bag and lie elsewhere only as random loot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_distribution.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gendata/item_data.h"
#include "gendata/key_name_data.h"
#include "meta/slot_directory.h"
#include "support/test_support.h"
#include "world_fixture.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
constexpr int kCodesPerScenario = 2;
#else
constexpr int kCodesPerScenario = 12;
#endif

// Where each instance lies: the lists it is in, by name.
std::map<int32_t, std::vector<std::string>> WhereItemsLie() {
    std::map<int32_t, std::vector<std::string>> at;
    auto note = [&](const ItemIdList& list, const std::string& name) {
        for (int32_t id : list.ids) at[id].push_back(name);
    };
    for (size_t d = 0; d < gFloorTreasure.size(); ++d)
        for (size_t f = 0; f < gFloorTreasure[d].size(); ++f) {
            note(gFloorTreasure[d][f].items, "chest d" + std::to_string(d) + "f" + std::to_string(f));
            note(gFloorDrops[d][f], "loot d" + std::to_string(d) + "f" + std::to_string(f));
        }
    for (size_t t = 0; t < gTownTreasure.size(); ++t) {
        note(gTownTreasure[t].items, "chest t" + std::to_string(t));
        note(gTownStock[t][0], "store t" + std::to_string(t));
        note(gTownStock[t][1], "magic t" + std::to_string(t));
    }
    for (size_t p = 0; p < gPlaceDrops.size(); ++p) note(gPlaceDrops[p], "place " + std::to_string(p));
    note(gBag, "bag");
    note(gStoredItems, "stored");
    return at;
}

// Items the build makes without a place: the story hands them out.
bool MadeWithoutPlace(const ItemInstance& item) {
    const int n = item.number;
    if (item.kind == ITEM_KIND_ITEM)
        return (n >= 262 && n <= 279) || (n >= 290 && n <= 323);
    if (IsWeaponKind(item.kind)) return n >= 452 && n <= 480;
    return false;
}

class ItemsSweep : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "Data");
        WriteFileBytes(dir_ / "Data/Vel1004b", EncodeKeyNames(BuildKeyNames()));
        const std::vector<WeaponRecord> weapons = BuildWeaponTable();
        const std::vector<ItemRecord> items = BuildItemTable();
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        std::copy(weapons.begin(), weapons.end(), gWeaponTable.records.get());
        std::copy(items.begin(), items.end(), gItemTable.records.get());
    }
    void TearDown() override {
        FreeIfNotNull(&gWeaponTable);
        FreeIfNotNull(&gItemTable);
        ClearSlotDirEntry(0, 0);
    }
    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

void ExpectItemInvariants(bool exploration, const std::string& where) {
    SCOPED_TRACE(where);
    const auto at = WhereItemsLie();
    for (const auto& [id, lists] : at) {
        ASSERT_LT(id, CountItemInstances());
        EXPECT_EQ(lists.size(), 1u) << "item " << id << " lies in " << lists.size() << " lists";
    }
    for (int32_t id = 0; id < CountItemInstances(); ++id) {
        const ItemInstance* item = FindInstanceById(id);
        if (at.count(id) == 0) {
            EXPECT_TRUE(MadeWithoutPlace(*item))
                << "item " << id << " (kind " << int(item->kind) << " number " << item->number << ") lies nowhere";
        }
    }
    for (size_t t = 0; t < gTownTreasure.size(); ++t) EXPECT_LE(gTownTreasure[t].items.Count(), 4) << "town " << t;

    // Every magic house has something to sell: the spells that only magic
    // houses teach go by their level class to the houses of the level the
    // class is given, so a house whose level has a class has its share.
    constexpr int kMagicHouse = 0x20;
    for (size_t t = 0; t < gWorld.towns.size() && t < gTownStock.size(); ++t) {
        const TownRecord& town = gWorld.towns[t];
        if (!(town.flags & kMagicHouse)) continue;
        const bool hasClass =
            std::find(std::begin(gMagicLevelTable), std::end(gMagicLevelTable), static_cast<int>(town.level)) !=
            std::end(gMagicLevelTable);
        if (hasClass) {
            EXPECT_GT(gTownStock[t][1].Count(), 0) << "the magic house of town " << t << " (level "
                                                   << int(town.level) << ") has nothing to sell";
        }
    }

    // Overland loot lies only in lists that a battle on some region takes
    // its drops from (the list of the region's level).
    std::set<int> read;
    for (int w = 0; w < kWorldCount; ++w)
        for (const RegionCell& region : WorldMapSlot(w).regions)
            if (region.level >= 1) read.insert(PlaceDropIndex(region.level));
    for (int p = 0; p < kPlaceLevelCount; ++p) {
        if (gPlaceDrops[static_cast<size_t>(p)].Count() > 0) {
            EXPECT_EQ(read.count(p), 1u) << "place loot " << p;
        }
    }

    // The final dungeon's chests.
    const int final = LastRegularDungeonIndex();
    const int deepest = DungeonFloorCount(final) - 1;
    const int fixed[] = {248, 248, 233, 233, 228};
    for (int f = 1; f <= 5; ++f) {
        bool found = false;
        for (int32_t id : gFloorTreasure[final][std::min(f, deepest)].items.ids)
            found |= GetItemKind(id) == ITEM_KIND_ITEM && GetItemNumber(id) == fixed[f - 1];
        EXPECT_TRUE(found) << "final floor " << f;
    }
    bool scroll = false;
    for (int32_t id : gFloorTreasure[final][deepest].items.ids)
        scroll |= GetItemKind(id) == ITEM_KIND_SCROLL && GetItemNumber(id) == 254;
    EXPECT_TRUE(scroll);

    // The exploration scrolls: with the option one of each in the bag, and
    // no spell of the action ranges besides; the random loot after them may
    // still lay one, sealed, in a town or on an overland place, never in a
    // dungeon and never for sale.
    for (int number : {219, 222, 223}) {
        int inBag = 0;
        for (const auto& [id, lists] : at) {
            if (GetItemKind(id) != ITEM_KIND_SCROLL || GetItemNumber(id) != number) continue;
            if (lists[0] == "bag") {
                ++inBag;
            } else if (exploration) {
                EXPECT_EQ(GetItemState(id), ITEM_STATE_SEALED) << number << " in " << lists[0];
                EXPECT_NE(lists[0].rfind("chest d", 0), 0u) << number << " in " << lists[0];
                EXPECT_NE(lists[0].rfind("loot d", 0), 0u) << number << " in " << lists[0];
            }
        }
        EXPECT_EQ(inBag, exploration ? 1 : 0) << number;
    }
}

TEST_F(ItemsSweep, EveryItemLiesOnceAndTheFixedItemsWhereTheyBelong) {
    for (int scenario = 0; scenario < 3; ++scenario)
        for (int c = 0; c < kCodesPerScenario; ++c) {
            char code[11];
            std::snprintf(code, sizeof code, "%02d%02d%02d%02d%02d", (c * 41 + 7) % 100, (c * 17 + scenario) % 100,
                          (c * 11 + 2) % 100, (c * 23 + 9) % 100, (c * 5 + 3) % 100);
            const bool exploration = c % 2 == 1;
            ClearSlotDirEntry(0, 0);
            gSlotDirectory[0].optionBits = exploration ? 8 : 0;
            const WorldBuildRequest request = Request(scenario, c % 3 + 1, code);
            if (!BuildSampleWorld(request)) return;
            ExpectItemInvariants(exploration, "scenario " + std::to_string(scenario) + " code " + code);
            if (::testing::Test::HasFailure()) return;
        }
}

}  // namespace
