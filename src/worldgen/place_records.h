// The towns and dungeons of all four worlds and the world plan.
//
// The world record gWorld owns one dungeon array and one town array for the
// four worlds together; the places of world w have consecutive indexes after
// those of the worlds before it. The dungeon array holds one record more than
// the worlds' dungeons: the last is the final dungeon that joins two worlds.
// The world plan gWorldPlan keeps what the generator and the field need per
// world (layout position, the four link slots, counts, map size) and per
// place (the town plan, the copies of the dungeon definitions).
//
// Every record here is saved byte for byte; the array slots stand where the
// original kept its pointers and are always zero. The floors and link lists
// of dungeon i and the map of town i live beside the records (bodies[i],
// townCells[i]), filled by the dungeon and town builders.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/codec.h"
#include "worldgen/dungeon_records.h"

inline constexpr int kWorldCount = 4;
// The sage's other world: the first world's land seen from the other side.
// It has no map or places of its own; while the party is there it walks
// world 0's map (a copy, forgotten on the way back) among world 0's places.
inline constexpr int kOtherWorld = 10;
inline constexpr int kPlaceNameSize = 21;
inline constexpr int kPlaceNumberCount = 20;
inline constexpr int kPlanDungeonCopies = 80;
inline constexpr int kPlanTownRows = 40;
inline constexpr int kNoPartner = 255;
inline constexpr int kOnWorldMap = 255;  // a dungeon's place: its entrance is on the map
// The most places the world plan can give one world: ten place groups, each
// with up to three dungeons and one town.
inline constexpr int kMaxWorldDungeons = 30;
inline constexpr int kMaxWorldTowns = 10;

struct WorldRecordHead {
    LeI32 zero0;
    LeI32 capitalLevel;
    LeI32 zero8;
    LeI32 capitalTown;          // 0x10 | the capital's town index (low byte)
    char castleName[kPlaceNameSize];  // world 0's kingdom name + "城"
    uint8_t zero37[8];
    LeI32 pairedSpecial[kWorldCount];       // 1: the world has a pair of special dungeons
    LeI32 pairedFirstDungeon[kWorldCount];  // the first of that pair
    uint8_t zero77[8];
    LeI32 dungeonCount;         // the worlds' dungeons + the final dungeon
    LeI32 keyCount;             // locked doors placed in the dungeons built so far
    LeI32 dungeonBytes;
    uint8_t dungeonArraySlot[4];
    LeI32 townCount;
    LeI32 townBytes;
    uint8_t townArraySlot[4];
};
VM5_CHECK_RECORD(WorldRecordHead, 113);
VM5_CHECK_OFFSET(WorldRecordHead, castleName, 16);
VM5_CHECK_OFFSET(WorldRecordHead, pairedSpecial, 45);
VM5_CHECK_OFFSET(WorldRecordHead, pairedFirstDungeon, 61);
VM5_CHECK_OFFSET(WorldRecordHead, dungeonCount, 85);
VM5_CHECK_OFFSET(WorldRecordHead, townCount, 101);

// Dungeon type flags.
enum DungeonType : int32_t {
    DUNGEON_PLAIN = 0,
    DUNGEON_CONTINUES_BELOW = 16,  // continues into its partner
    DUNGEON_CONTINUES_FROM = 17,   // continues from its partner
    DUNGEON_SPECIAL = 32,          // the special dungeon of a special world
    DUNGEON_IN_TOWN = 64,          // entered from a town
};

struct DungeonRecord {
    LeI32 id;              // index + 1
    LeI32 level;
    LeI32 type;            // DungeonType
    LeI32 partner;         // for types 16 and 17, else 255
    LeI32 kind;            // 0-4 or 255: 1 ruins, 4 tower, 2 and 3 caves, others labyrinths
    LeI32 entranceKind;
    LeI32 place;           // 255 on the world map, else the town that holds it
    LeI32 x;               // entrance, top-left of the 2 x 2 block
    LeI32 y;
    LeI32 hidden;          // the entrance shows its site terrain until revealed
    LeI32 hiddenTerrain[4];
    char name[kPlaceNameSize];
    LeI32 field77;
    LeI32 campWord;        // read by the camp screens
    LeI32 world;
    LeI32 world2;          // -1 until the record is filled
    LeI32 floorSize;
    LeI32 placeNumber;     // 1-20 from the definition, 0 without one
    LeI32 timeMode;        // 2: the clock stops inside
    LeI32 floorCount;
    LeI32 currentFloor;
    LeI32 guardValue;
    LeI32 reservedFloor;
    LeI32 floorBytes;
    uint8_t floorArraySlot[4];
    LeI32 links1Capacity;
    LeI32 links1Bytes;
    uint8_t links1Slot[4];
    LeI32 links2Capacity;
    LeI32 links2Bytes;
    uint8_t links2Slot[4];
};
VM5_CHECK_RECORD(DungeonRecord, 153);
VM5_CHECK_OFFSET(DungeonRecord, name, 56);
VM5_CHECK_OFFSET(DungeonRecord, field77, 77);
VM5_CHECK_OFFSET(DungeonRecord, world, 85);
VM5_CHECK_OFFSET(DungeonRecord, floorSize, 93);
VM5_CHECK_OFFSET(DungeonRecord, floorCount, 105);
VM5_CHECK_OFFSET(DungeonRecord, floorBytes, 121);
VM5_CHECK_OFFSET(DungeonRecord, links2Slot, 149);

enum TownType : int32_t {
    TOWN_CAPITAL = 1,
    TOWN_SPECIAL_SITE = 2,  // while its world is being placed
    TOWN_FAIRY = 5,
};

inline constexpr int kTownFacilityWords = 22;
// The facility word in which the town builder keeps the town's facility
// flags masked with 8 (its general store).
inline constexpr int kTownStoreWord = 15;

struct TownRecord {
    LeI32 id;              // index + 1
    LeI32 level;
    LeI32 type;            // TownType, then the plan's town kind
    LeI32 value255;
    LeI32 x;               // top-left of the block
    LeI32 y;
    LeI32 hidden;
    LeI32 hiddenTerrain[4];
    char name[kPlaceNameSize];
    LeI32 flags;           // facility bits
    LeI32 campWord;
    LeI32 world;
    LeI32 world2;
    LeI32 layoutType;      // 13 one cell, 22 or 23
    LeI32 placeNumber;     // 1-20
    LeI32 changed;
    LeI32 mapWidth;
    LeI32 mapHeight;
    LeI32 mapCellCount;
    LeI32 layoutVariant;
    LeI32 buildings[12];
    LeI32 entranceX;
    LeI32 entranceY;
    LeI32 cellBytes;
    uint8_t cellArraySlot[4];
    LeI32 facilityWords[kTownFacilityWords];
};
VM5_CHECK_RECORD(TownRecord, 261);
VM5_CHECK_OFFSET(TownRecord, name, 44);
VM5_CHECK_OFFSET(TownRecord, flags, 65);
VM5_CHECK_OFFSET(TownRecord, layoutType, 81);
VM5_CHECK_OFFSET(TownRecord, changed, 89);
VM5_CHECK_OFFSET(TownRecord, buildings, 109);
VM5_CHECK_OFFSET(TownRecord, entranceX, 157);
VM5_CHECK_OFFSET(TownRecord, facilityWords, 173);

struct WorldRecord {
    WorldRecordHead head{};
    std::vector<DungeonRecord> dungeons;
    std::vector<TownRecord> towns;
    std::vector<DungeonBody> bodies;                // one per dungeon
    std::vector<std::vector<TownCell>> townCells;   // one map per town
};
extern WorldRecord gWorld;

// --- The world plan --------------------------------------------------------------

struct WorldLink {
    LeI32 flag;         // the size-group flag of the world that laid the link
    LeI32 partner;      // world number 1-4, 0 none
    LeI32 kind;         // 1-5
    LeI32 x;
    LeI32 y;
    LeI32 originMark;   // 1 on the side that closes a kind-2 or kind-3 link
    LeI32 arrivalMark;  // 1 on its partner's side
};
VM5_CHECK_RECORD(WorldLink, 28);

enum LinkSlot : int { LINK_NORTH = 0, LINK_SOUTH = 1, LINK_WEST = 2, LINK_EAST = 3 };

struct WorldPlanEntry {
    LeI32 gridColumn;
    LeI32 gridRow;
    WorldLink links[4];  // north, south, west, east
    LeI32 dungeonCount;
    LeI32 townCount;
    uint8_t unused128[8];
};
VM5_CHECK_RECORD(WorldPlanEntry, 136);

// A dungeon definition of the scenario as the kingdom builder lays it out;
// the world plan keeps one copy per dungeon in world and group order.
inline constexpr int kDungeonDefFloorBytes = 100;
struct DungeonDefinition {
    LeI32 kind;         // 0-4 or 255
    LeI32 timeMode;
    LeI32 floorSize;
    uint8_t floorCount;
    LeI32 value;        // 1: the last floors are reserved for the labyrinth
    LeI32 placeNumber;  // the group's place number (zero in the plan's copy)
    uint8_t inTown;
    uint8_t townPlace;  // the place number of the town that holds it
    uint8_t floorData[kDungeonDefFloorBytes];  // four bytes per floor
};
VM5_CHECK_RECORD(DungeonDefinition, 123);
VM5_CHECK_OFFSET(DungeonDefinition, value, 13);
VM5_CHECK_OFFSET(DungeonDefinition, inTown, 21);

struct TownPlanRow {
    LeI32 kind;         // 5 the fairy town, 1 the capital, 0 others
    LeI32 zero4;
    LeI32 placeNumber;
    LeI32 zero12;
};
VM5_CHECK_RECORD(TownPlanRow, 16);

struct WorldPlan {
    char title[21];
    uint8_t scenarioByte;
    LeI32 worldCount;
    LeI32 world0SizeGroupFlag;
    uint8_t zero30[12];
    LeI32 inTownDungeon;        // -1 none
    LeI32 value24;
    WorldPlanEntry worlds[kWorldCount];
    // The map sizes, one pair per world from offset 590: the first int
    // shares its bytes with the last unused bytes of world 3's entry. Read
    // and written through PlanMapSize / SetPlanMapSize.
    uint8_t mapSizeTail[28];
    uint8_t specialDungeonWorld;  // 1-based
    uint8_t doorBudget;
    DungeonDefinition dungeonCopies[kPlanDungeonCopies];
    TownPlanRow townPlan[kPlanTownRows];
};
VM5_CHECK_RECORD(WorldPlan, 11104);
VM5_CHECK_OFFSET(WorldPlan, worldCount, 22);
VM5_CHECK_OFFSET(WorldPlan, inTownDungeon, 42);
VM5_CHECK_OFFSET(WorldPlan, worlds, 50);
VM5_CHECK_OFFSET(WorldPlan, specialDungeonWorld, 622);
VM5_CHECK_OFFSET(WorldPlan, dungeonCopies, 624);
VM5_CHECK_OFFSET(WorldPlan, townPlan, 10464);

extern WorldPlan gWorldPlan;

int PlanMapSize(int w);
void SetPlanMapSize(int w, int size);  // both ints of the pair

// --- Allocation and filling ---------------------------------------------------------

// Frees both arrays and allocates them from the plan's counts: the dungeons
// (all worlds + the final one, world index -1) and the towns, zeroed; sets
// the counts and sizes, zeroes the key count, writes 100 / dungeon count into
// the plan's door budget and clears the first 45 bytes of the head.
void AllocatePlaceRecords();
void FreePlaceRecords();

// Fills dungeon `index` (see the world generator's passes). With place 255
// and a nonzero block code and position, the entrance block goes on the map
// by kind: 1 ruins, 4 tower, others dungeon.
void FillDungeonRecord(int index, int level, int type, int partner, int defaultKind, int place, int x, int y,
                       int siteTerrain, int blockCode);
// Fills town `index`; a nonzero block code goes on the map at (x, y) and,
// for the capital, a town and the fairy town, their other three cells.
void FillTownRecord(int index, int level, int type, int partner, int x, int y, int siteTerrain, int blockCode);

// --- Queries ------------------------------------------------------------------------

// The plan's counts for world w, held to 0..kMaxWorldDungeons and
// 0..kMaxWorldTowns: a damaged plan cannot push an index sum past an int.
int WorldDungeonCount(int w);
int WorldTownCount(int w);
// First and last index of world w's places; last < first when it has none.
int FirstDungeonOf(int w);
int LastDungeonOf(int w);
int FirstTownOf(int w);
int LastTownOf(int w);
// The world whose map and places world w uses: world 0 for the other
// world, every other world its own.
int PlacesWorldOf(int w);
// PlacesWorldOf(gCurrentWorld).
int CurrentPlacesWorld();
// The same for the world being played (last = -1 for a negative world).
int FirstDungeonOfWorld();
int LastDungeonOfWorld();
int FirstTownOfWorld();
int LastTownOfWorld();
// The dungeon counts of worlds 0..n-1 summed, minus 1.
int DungeonIndexBeforeWorld(int n);
// The dungeons of the four worlds (the final dungeon is this index).
int TotalDungeonCount();
int TotalTownCount();
int SumWorldGroupCounts();
// The town whose place number is n; -1 none.
int TownIndexById(int n);
// The capital's town index (the town of type TOWN_CAPITAL); -1 none.
int CapitalTownIndex();
int TownIndexByWorldNumber(int worldNumber, int n);
// Within world w (1-based), the first dungeon whose place number is
// n + 5w - 5, plus extra - 1; without one, the first dungeon of the next world.
int DungeonIndexById(int worldNumber, int n, int extra);
// 1 and *index the first dungeon whose place number is k; 0 none.
int DungeonIndexByKey(int k, int* index);
// Over the four stored maps, the level of a region whose place number is k
// (the last world with a match wins); -1 none.
int FindMapPlaceValue(int k);
int GetPlaceNumberCount();
// Record access; null for an index that names no record.
DungeonRecord* GetDungeonRecord(int index);
TownRecord* GetTownRecord(int index);
std::string_view DungeonName(int index);
std::string_view TownName(int index);
// The floors of a dungeon: the floors built, or the record's floor count
// while none are; 0 for no record.
int DungeonFloorCount(int index);
// The town builder's copy of a town's general-store bit (facility word 15);
// 0 for a town the builder has not set up and for an index without a town.
int TownStoreWord(int town);
// The body (floors and link lists) of a dungeon; null for no record.
DungeonBody* GetDungeonBody(int index);
// The map cells of a town (empty before the town builder); null for no town.
std::vector<TownCell>* GetTownCells(int index);
// The dungeon that joins two worlds: the last record (its index is the
// dungeon count of the head minus 1). The dungeons before it are regular.
int JoiningDungeonIndex();
// The last regular dungeon, the story's final one: TotalDungeonCount() - 1.
int LastRegularDungeonIndex();

// The word of a dungeon kind: 1 "遺跡", 4 "塔", 2 and 3 "洞窟", others "迷宮".
std::string_view DungeonKindWord(int kind);

// The int at offset 77 of every dungeon of the current world := 0.
void ClearDungeonField77();
// Names the last dungeon of every world whose kingdom names it after a
// character: roster entry 37 + w's name (after its first full-width space,
// else its first 12 bytes), then "の遺跡", "の洞窟", "の塔" or "の迷宮".
void NameDungeons();

// Reads the encounter table of the place the party is in (the overland
// region under it, its dungeon or its town) from the given world's kingdom:
// file (place number - 1) % 5. Unless `always`, nothing is read when that
// name was the last loaded. A failed read zeroes the table and forgets the
// name, so the next call tries again.
void LoadPlaceEncounterTable(int world, int always);
