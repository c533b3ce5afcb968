// Dungeon keys and locks over small hand-made dungeons: locks and key ids,
// names, where keys are laid, play with held keys and the saved layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "worldgen/dungeon_floor.h"

namespace {

constexpr int kSide = 10;

// A world of dungeons with these floor counts (the final dungeon after
// them); every floor is rock with no door, no gate and no route position.
void SetUpDungeons(const std::vector<int>& floors, const std::vector<int>& types = {}) {
    TestWorld world;
    for (size_t d = 0; d < floors.size(); ++d) {
        world.dungeons.push_back("d" + std::to_string(d));
        world.dungeonFloors.push_back(floors[d]);
    }
    SetUpTestWorld(world);
    gGame = GameRecord{};
    for (size_t d = 0; d < gWorld.dungeons.size(); ++d) {
        gWorld.dungeons[d].type = d < types.size() ? types[d] : DUNGEON_PLAIN;
        const int n = d < floors.size() ? floors[d] : 1;
        DungeonBody* body = GetDungeonBody(static_cast<int>(d));
        body->floors.assign(static_cast<size_t>(n), DungeonFloorData{});
        for (DungeonFloorData& f : body->floors) {
            f.rec.width = f.rec.height = kSide;
            f.rec.cellCount = kSide * kSide;
            f.rec.area1Position = -1;
            f.rec.area2Position = -1;
            f.cells.assign(kSide * kSide, DungeonCell{});
        }
    }
    ResetKeyTables();
    ResetItemWorld();
}

DungeonFloor& FloorRec(int d, int f) { return *GetDungeonFloor(d, f); }

void SetDoor(int d, int f, int keyNumber, int position, int reserved = 0) {
    DoorRecord& door = FloorRec(d, f).doors[0];
    door.state = DOOR_PLACED;
    door.keyNumber = keyNumber;
    door.routePosition = position;
    door.reserved = reserved;
}

void SetChest(int d, int f, int x, int y, int areaTag) {
    DungeonCell* c = GetDungeonCellRecord(d, f, x, y);
    c->code = DCELL_BARRIER_CHEST;
    c->areaTag = areaTag;
}

bool ListHolds(const ItemIdList& list, int32_t id) {
    for (int32_t i : list.ids)
        if (i == id) return true;
    return false;
}

int Occurrences(const ItemIdList& list, int32_t id) {
    int n = 0;
    for (int32_t i : list.ids) n += i == id;
    return n;
}

class DungeonKeysTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeKeyTables();
        FreeItemWorld();
        FreeGeneratedWorlds();
    }
};

TEST_F(DungeonKeysTest, LocksFollowTheDoorsAndPairsShareOneKey) {
    SetUpDungeons({3, 4});
    SetDoor(0, 1, 0, 2);
    SetDoor(1, 1, 1, 1, 2);  // first of a pair (reserved other than 0 and 1)
    SetDoor(1, 2, 2, 3, 1);  // its second
    SetDoor(1, 3, 3, 4);
    ASSERT_EQ(CollectLocks(), 3);
    ASSERT_EQ(LockCount(), 4);
    const struct {
        int doorKey, key, dungeon, floor, pairing, position;
    } kExpected[] = {{0, 0, 0, 1, KEY_OWN, 2}, {1, 1, 1, 1, KEY_PAIR_FIRST, 1},
                     {2, 1, 1, 2, KEY_PAIR_SECOND, 3}, {3, 2, 1, 3, KEY_OWN, 4}};
    for (int i = 0; i < 4; ++i) {
        const LockRecord* lock = GetLockRecord(i);
        EXPECT_EQ(lock->doorKey, kExpected[i].doorKey) << i;
        EXPECT_EQ(lock->key, kExpected[i].key) << i;
        EXPECT_EQ(lock->dungeon, kExpected[i].dungeon) << i;
        EXPECT_EQ(lock->floor, kExpected[i].floor) << i;
        EXPECT_EQ(lock->pairing, kExpected[i].pairing) << i;
        EXPECT_EQ(lock->routePosition, kExpected[i].position) << i;
    }
    EXPECT_EQ(GetLockKey(2), 1);
    EXPECT_EQ(GetLockKey(9), kNoKey);
    AllocKeys(3);
    EXPECT_EQ(BeginLocksOfKey(1), 2);
    EXPECT_EQ(FindNextLockOfKey(), 1);
    EXPECT_EQ(FindNextLockOfKey(), 2);
    EXPECT_EQ(FindNextLockOfKey(), kNoKey);
}

TEST_F(DungeonKeysTest, NamesAreDistinctAndRunOutWithoutEndlessDraws) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    std::vector<uint8_t> file(kKeyNameFileSize, 0);
    for (int n = 0; n < kKeyNameCount; ++n) {
        const std::string name = "key" + std::to_string(n);
        std::copy(name.begin(), name.end(), file.begin() + n * kKeyNameBytes);
    }
    std::filesystem::create_directories(dir / "Data");
    WriteFileBytes(dir / "Data/Vel1004b", file);

    for (int count : {3, 100, 101, 130}) {
        SCOPED_TRACE(count);
        gGameRand.Seed(7);
        AllocKeys(count);
        NameKeys();
        std::set<int> numbers;
        for (int k = 0; k < count; ++k) {
            const KeyRecord* key = GetKeyRecord(k);
            EXPECT_EQ(key->nameLength, kKeyNameFieldSize);
            if (k < kKeyNameCount) {
                ASSERT_LT(key->nameNumber, kKeyNameCount);
                EXPECT_TRUE(numbers.insert(key->nameNumber).second);
                EXPECT_EQ(std::string(key->name), "key" + std::to_string(key->nameNumber));
            } else {
                EXPECT_EQ(key->nameNumber, kNoKey);
                EXPECT_EQ(key->name[0], '\0');
            }
        }
    }

    // A name file of the wrong size gives empty names, said once.
    file.pop_back();
    WriteFileBytes(dir / "Data/Vel1004b", file);
    StderrCapture err;
    AllocKeys(2);
    NameKeys();
    EXPECT_EQ(GetKeyRecord(0)->name[0], '\0');
    EXPECT_LT(GetKeyRecord(0)->nameNumber, kKeyNameCount);
    EXPECT_NE(err.Take().find("1999 bytes, 2000 expected"), std::string::npos);
}

TEST_F(DungeonKeysTest, KeysLieOnTheFloorBeforeTheirDoor) {
    // Dungeon 0: route 0 (floor 0), 1 (floor 1 area 1), 2 (floor 1 area 2),
    // 3 (floor 2). Dungeon 1 has a door on floor 0; dungeon 2 is the final
    // one.
    SetUpDungeons({3, 3, 3});
    FloorRec(0, 0).area1Position = 0;
    FloorRec(0, 1).area1Position = 1;
    FloorRec(0, 1).area2Position = 2;
    FloorRec(0, 2).area1Position = 3;
    SetDoor(0, 1, 0, 2);  // between the areas of floor 1: key on floor 1, area 1
    SetDoor(0, 2, 1, 3);  // the deepest floor's door: key on floor 1, area 2
    // Floor 1's gate chest lies in a pocket of area 2.
    GateRecord& gate = FloorRec(0, 1).gates[0];
    gate.state = GATE_SEALED;
    gate.chestX = 4, gate.chestY = 4;
    SetChest(0, 1, 4, 4, AREA_POCKET_TWO);
    SetDoor(1, 0, 2, 0);  // first door of a dungeon: key to the one before
    SetUpKeys();
    ASSERT_EQ(KeyCount(), 3);

    const struct {
        int key, dungeon, floor, area, lie;
        bool chest;
    } kCases[] = {
        {0, 0, 1, 1, KEY_FLOOR_LOOT, false},   // the gate chest is of the other area
        {1, 0, 1, 2, KEY_IN_GATE_CHEST, true},
        {2, 0, 2, 1, KEY_FLOOR_LOOT, false},   // the deepest floor of dungeon 0
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.key);
        const KeyRecord* key = GetKeyRecord(c.key);
        EXPECT_EQ(key->placed, 1);
        EXPECT_EQ(key->dungeon, c.dungeon);
        EXPECT_EQ(key->floor, c.floor);
        EXPECT_EQ(key->area, c.area);
        EXPECT_EQ(key->lie, c.lie);
        const int32_t id = FindItemInstance(ITEM_KIND_KEY, c.key);
        ASSERT_GE(id, 0);
        EXPECT_EQ(GetItemState(id), ITEM_STATE_KEY);
        EXPECT_EQ(ListHolds(gFloorTreasure[c.dungeon][c.floor].items, id), c.chest);
        EXPECT_EQ(ListHolds(gFloorDrops[c.dungeon][c.floor], id), !c.chest);
    }
}

TEST_F(DungeonKeysTest, AFloorWithBothChestsGetsTheKeyOnce) {
    // The deepest floor of dungeon 0 holds both chests in area 1; the door of
    // dungeon 1's floor 0 sends its key there.
    SetUpDungeons({3, 3, 3});
    GateRecord& gate = FloorRec(0, 2).gates[0];
    gate.state = GATE_SEALED;
    gate.chestX = 2, gate.chestY = 2;
    SetChest(0, 2, 2, 2, AREA_POCKET_ONE);
    DoorRecord& door = FloorRec(0, 2).doors[0];
    door.state = DOOR_PLACED;
    door.reserved = 5;  // not a door of its own: yields no key placement
    door.chestX = 3, door.chestY = 3;
    SetChest(0, 2, 3, 3, AREA_POCKET_ONE);
    SetDoor(1, 0, 7, 0);
    SetUpKeys();
    const int key = GetLockKey(7);
    const int32_t id = FindItemInstance(ITEM_KIND_KEY, key);
    EXPECT_EQ(GetKeyRecord(key)->dungeon, 0);
    EXPECT_EQ(GetKeyRecord(key)->floor, 2);
    EXPECT_EQ(GetKeyRecord(key)->lie, KEY_IN_DOOR_CHEST);
    EXPECT_EQ(Occurrences(gFloorTreasure[0][2].items, id), 1);
    EXPECT_EQ(Occurrences(gFloorDrops[0][2], id), 0);
}

TEST_F(DungeonKeysTest, ADoorBeforeEveryFloorKeepsItsKeyOnFloorZero) {
    // No floor stands at the route position before the door, and no key came
    // before it: floor 0, not whatever an earlier world left.
    SetUpDungeons({3, 3, 3});
    SetDoor(1, 2, 0, 9);
    SetUpKeys();
    EXPECT_EQ(GetKeyRecord(0)->dungeon, 1);
    EXPECT_EQ(GetKeyRecord(0)->floor, 0);
}

TEST_F(DungeonKeysTest, TheDoorAfterALabyrinthKeepsItsKeyInTheLabyrinth) {
    // Floors 2 and 3 are the labyrinth at positions 2 and 3; position 4 stays
    // empty and the deepest floor (position 5) is reached through the
    // labyrinth's exit. A key laid before dungeon 1 must not decide where
    // this one lies.
    SetUpDungeons({3, 5, 3});
    const int positions[] = {0, 1, 2, 3, 5};
    for (int f = 0; f < 5; ++f) FloorRec(1, f).area1Position = positions[f];
    SetDoor(0, 1, 0, 9);  // its key lies on floor 1, area 2
    FloorRec(0, 1).area2Position = 2;
    SetDoor(1, 4, 1, 5);
    SetUpKeys();
    const KeyRecord* key = GetKeyRecord(GetLockKey(1));
    EXPECT_EQ(key->dungeon, 1);
    EXPECT_EQ(key->floor, 3);
    EXPECT_EQ(key->area, AREA_ONE);
}

TEST_F(DungeonKeysTest, TheFinalDungeonKeepsItsDeepKeyAsFinalLoot) {
    // Two dungeons and the joining one: dungeon 1 is the final dungeon, a
    // special one, with a door on its deepest floor.
    SetUpDungeons({3, 4}, {DUNGEON_PLAIN, DUNGEON_SPECIAL});
    FloorRec(1, 3).area1Position = 4;
    SetDoor(1, 3, 0, 4);
    SetUpKeys();
    const KeyRecord* key = GetKeyRecord(0);
    EXPECT_EQ(key->dungeon, 1);
    EXPECT_EQ(key->floor, 3);
    EXPECT_EQ(key->lie, KEY_FINAL_LOOT);
    EXPECT_TRUE(ListHolds(gFloorDrops[1][3], FindItemInstance(ITEM_KIND_KEY, 0)));
}

TEST_F(DungeonKeysTest, AnOrdinaryFinalDungeonStillGetsItsKeys) {
    // Dungeon 1 is the final dungeon but not the special one.
    SetUpDungeons({3, 3});
    FloorRec(1, 0).area1Position = 0;
    FloorRec(1, 1).area1Position = 1;
    SetDoor(1, 1, 0, 2);
    SetUpKeys();
    const KeyRecord* key = GetKeyRecord(0);
    EXPECT_EQ(key->placed, 1);
    EXPECT_EQ(key->dungeon, 1);
    EXPECT_EQ(key->floor, 1);
    EXPECT_TRUE(ListHolds(gFloorDrops[1][1], FindItemInstance(ITEM_KIND_KEY, 0)));
}

TEST_F(DungeonKeysTest, UsingAKeyNotHeldChangesNoCount) {
    SetUpDungeons({3, 3});
    SetDoor(0, 1, 0, 2);
    SetDoor(0, 2, 1, 3);
    SetUpKeys();
    TakeKey(1);
    TakeKey(0);
    EXPECT_EQ(BeginHeldKeyList(), 2);
    EXPECT_EQ(HeldKeyAt(0), 1);
    EXPECT_EQ(HeldKeyAt(2), kNoKey);
    EXPECT_EQ(IsKeyHeld(0), 1);

    UseKey(0);
    EXPECT_EQ(BeginHeldKeyList(), 1);
    EXPECT_EQ(HeldKeyAt(0), 1);
    EXPECT_EQ(GetKeyRecord(0)->held, KEY_USED);
    EXPECT_EQ(GetLockRecord(0)->opened, kLockOpened);
    EXPECT_EQ(GetLockRecord(1)->opened, 0);

    UseKey(0);  // no longer held
    UseKey(57);  // no such key
    EXPECT_EQ(BeginHeldKeyList(), 1);
    EXPECT_EQ(HeldKeyAt(0), 1);
}

TEST_F(DungeonKeysTest, DungeonKeysComeInFloorOrderAndFilter) {
    SetUpDungeons({4, 3});
    FloorRec(0, 0).area1Position = 0;
    FloorRec(0, 1).area1Position = 3;
    FloorRec(0, 2).area1Position = 1;
    FloorRec(0, 3).area1Position = 2;
    SetDoor(0, 1, 0, 2);  // key on floor 2
    SetDoor(0, 2, 1, 1);  // key on floor 0
    SetDoor(0, 3, 2, 3);  // key on floor 3
    SetUpKeys();
    ASSERT_EQ(CollectDungeonKeys(0, 0, -1), 3);
    EXPECT_EQ(DungeonKeyAt(0), 1);
    EXPECT_EQ(DungeonKeyAt(1), 0);
    EXPECT_EQ(DungeonKeyAt(2), 2);
    EXPECT_EQ(DungeonKeyAt(3), kNoKey);
    TakeKey(2);
    EXPECT_EQ(CollectDungeonKeys(0, KEY_OWN, KEY_HELD), 1);
    EXPECT_EQ(DungeonKeyAt(0), 2);
    EXPECT_EQ(CollectDungeonKeys(0, KEY_PAIR_SECOND, -1), 0);
    EXPECT_EQ(CollectDungeonKeys(1, 0, -1), 0);
}

TEST_F(DungeonKeysTest, TheTablesRoundTripAndADamagedImageIsRefused) {
    SetUpDungeons({3, 3});
    SetDoor(0, 1, 0, 2);
    SetDoor(0, 2, 1, 3);
    SetUpKeys();
    TakeKey(1);
    ByteWriter out;
    WriteKeyTables(&out);
    EXPECT_EQ(out.Size(), 6u + 2 * 41 + 2 * 17 + 2);

    KeyTables read;
    {
        ByteReader in(out.Bytes());
        ASSERT_EQ(ParseKeyTables(&in, &read), 1);
        EXPECT_TRUE(in.AtEnd());
    }
    ApplyKeyTables(std::move(read));
    EXPECT_EQ(KeyCount(), 2);
    EXPECT_EQ(HeldKeyAt(0), 1);
    EXPECT_EQ(GetKeyRecord(1)->held, KEY_HELD);

    std::vector<uint8_t> bytes = out.Bytes();
    std::vector<uint8_t> shortImage(bytes.begin(), bytes.end() - 1);
    std::vector<uint8_t> badHeld = bytes;
    badHeld[bytes.size() - 2] = 9;  // a held id that names no key
    for (const auto& image : {shortImage, badHeld}) {
        ByteReader in(image);
        KeyTables t;
        EXPECT_EQ(ParseKeyTables(&in, &t), 0);
    }
}

}  // namespace
