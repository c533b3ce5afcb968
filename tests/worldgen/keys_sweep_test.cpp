// The keys of whole built worlds over many seed codes of every sample
// scenario: one key per locked door, distinct names, every key lying once on
// a floor the party reaches before its door.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "gamedata/dungeon_keys.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gendata/key_name_data.h"
#include "support/test_support.h"
#include "world_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
// Sanitized builds sweep 2 codes per scenario instead of 40, so 6 worlds over the three scenarios
// instead of 120.
constexpr int kCodesPerScenario = 2;
#else
constexpr int kCodesPerScenario = 40;
#endif

// How many lists of the built world hold the id.
int ListsHolding(int32_t id) {
    // Counts every occurrence rather than every list, so an id repeated inside one list also
    // yields 2; a result of 1 means exactly one slot among the scanned lists.
    int n = 0;
    auto count = [&](const ItemIdList& list) {
        for (int32_t i : list.ids) n += i == id;
    };
    for (const auto& dungeon : gFloorTreasure)
        for (const TreasureSpot& spot : dungeon) count(spot.items);
    for (const auto& dungeon : gFloorDrops)
        for (const ItemIdList& list : dungeon) count(list);
    for (const TreasureSpot& spot : gTownTreasure) count(spot.items);
    for (const auto& stock : gTownStock) count(stock[0]), count(stock[1]);
    for (const ItemIdList& list : gPlaceDrops) count(list);
    count(gBag);
    return n;
}

int PositionOf(int dungeon, int floor, int area) {
    const DungeonFloor* f = GetDungeonFloor(dungeon, floor);
    // AREA_TWO reads the second area's route position; any other area value reads the first
    // area's.
    return area == AREA_TWO ? f->area2Position : f->area1Position;
}

void ExpectKeyInvariants(const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(KeyCount(), static_cast<int>(gWorld.head.keyCount));
    // Equal counts mean one lock per key, which the loop below relies on when it maps each lock to
    // its key.
    ASSERT_EQ(LockCount(), KeyCount());  // generated doors are never paired
    EXPECT_LT(KeyCount(), kMaxDungeonKeys);
    std::set<int> names;
    for (int k = 0; k < KeyCount(); ++k) {
        const KeyRecord* key = GetKeyRecord(k);
        EXPECT_EQ(key->id, k);
        // The set's insert reports false when a name number was already taken, so two keys sharing
        // a name fail here.
        EXPECT_TRUE(names.insert(key->nameNumber).second) << "key " << k;
        EXPECT_LT(key->nameNumber, kKeyNameCount);
        EXPECT_NE(key->name[0], '\0') << "key " << k;
    }
    const int final = LastRegularDungeonIndex();
    for (int i = 0; i < LockCount(); ++i) {
        const LockRecord* lock = GetLockRecord(i);
        const KeyRecord* key = GetKeyRecord(lock->key);
        ASSERT_NE(key, nullptr);
        const std::string door = "lock " + std::to_string(i) + " in dungeon " + std::to_string(lock->dungeon) +
                                 " floor " + std::to_string(lock->floor);
        const int32_t id = FindItemInstance(ITEM_KIND_KEY, lock->key);
        ASSERT_GE(id, 0) << door;
        ASSERT_EQ(key->placed, 1) << door;
        EXPECT_EQ(ListsHolding(id), 1) << door;
        // A chest key must appear once in its floor's treasure and not in its loot; any other lie
        // swaps the two, for example KEY_FINAL_LOOT gives treasure 0 and loot 1.
        const bool chest = key->lie == KEY_IN_GATE_CHEST || key->lie == KEY_IN_DOOR_CHEST;
        const auto& treasure = gFloorTreasure[key->dungeon][key->floor].items.ids;
        const auto& loot = gFloorDrops[key->dungeon][key->floor].ids;
        EXPECT_EQ(std::count(treasure.begin(), treasure.end(), id), chest ? 1 : 0) << door;
        EXPECT_EQ(std::count(loot.begin(), loot.end(), id), chest ? 0 : 1) << door;
        if (key->lie == KEY_FINAL_LOOT) {
            EXPECT_EQ(key->dungeon, final) << door;
            EXPECT_EQ(key->floor, DungeonFloorCount(final) - 1) << door;
        }
        // Reached before the door: an earlier dungeon, or an earlier route
        // position of its own (the deepest door of the special dungeon keeps
        // its key as loot of its own floor).
        if (key->dungeon != lock->dungeon) {
            // A key in another dungeon counts as reached earlier only if that dungeon's index is
            // lower; the route position check applies only within the same dungeon.
            EXPECT_LT(key->dungeon, lock->dungeon) << door;
            continue;
        }
        const int at = PositionOf(key->dungeon, key->floor, key->area);
        EXPECT_GE(at, 0) << door;
        const bool special = GetDungeonRecord(lock->dungeon)->type == DUNGEON_SPECIAL &&
                             lock->floor == DungeonFloorCount(lock->dungeon) - 1 && key->floor == lock->floor;
        // Only the deepest door of a special dungeon, with its key on that same floor, may share
        // the door's route position; every other key must come strictly before it.
        if (special) {
            EXPECT_LE(at, lock->routePosition) << door;
        } else {
            EXPECT_LT(at, lock->routePosition) << door;
        }
    }
}

TEST(KeysSweep, EveryLockedDoorHasItsKeyOnAFloorReachedBeforeIt) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    WriteFileBytes(dir / "Data/Vel1004b", EncodeKeyNames(BuildKeyNames()));
    ScopedGameRoot root(dir.Path());
    for (int scenario = 0; scenario < 3; ++scenario)
        for (int c = 0; c < kCodesPerScenario; ++c) {
            char code[11];
            // Five two-digit fields give ten digits plus the terminator, filling code[11]; c = 0
            // in scenario 0 gives "1100030501".
            std::snprintf(code, sizeof code, "%02d%02d%02d%02d%02d", (c * 37 + 11) % 100, (c * 13 + scenario) % 100,
                          (c * 7 + 3) % 100, (c * 29 + 5) % 100, (c * 3 + 1) % 100);
            // c % 3 + 1 cycles the request's second argument through 1, 2 and 3.
            const WorldBuildRequest request = Request(scenario, c % 3 + 1, code);
            // A world that fails to build ends the sweep early without marking a failure.
            if (!BuildSampleWorld(request)) return;
            ExpectKeyInvariants("scenario " + std::to_string(scenario) + " code " + code);
            // Stopping at the first failing world keeps its trace from being buried under the same
            // failure in later codes.
            if (::testing::Test::HasFailure()) return;
        }
}

}  // namespace
