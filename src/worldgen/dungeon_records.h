// The floors of a dungeon and the cells of a town map, as the world record
// holds them beside its DungeonRecords and TownRecords.
//
// A DungeonFloor keeps its exact 432-byte layout (saved field by field by the
// save code); the four bytes where the original kept the pointer to its cells
// are always zero, and the cells live in the DungeonFloorData beside it. The
// same holds for the two link lists of a dungeon and the cells of a town map.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/codec.h"

// Cell codes of a dungeon floor.
enum DungeonCellCode : int32_t {
    DCELL_ROCK = 0,
    DCELL_FLOOR = 1,
    DCELL_STAIRS_UP = 2,
    DCELL_STAIRS_DOWN = 3,
    DCELL_STAIRS_BOTH = 4,
    DCELL_ENTRANCE = 5,
    DCELL_SEALED_GATE = 6,   // drawn as rock
    DCELL_CLOSED_GATE = 7,
    DCELL_OPEN_GATE = 8,
    DCELL_LINK = 9,          // link list 1 of the dungeon
    DCELL_WARP = 10,         // not yet stepped on
    DCELL_WARP_KNOWN = 11,
    DCELL_TRAP_HIDDEN = 16,  // 16-20: kinds 1-5
    DCELL_TRAP_SEEN = 21,    // 21-25
    DCELL_LOCKED_DOOR = 32,
    DCELL_PIT_HIDDEN = 48,   // link list 2 of the dungeon
    DCELL_PIT = 49,
    DCELL_CHEST = 64,
    DCELL_CHEST_OPENED = 65,
    DCELL_BARRIER_CHEST = 80,  // a chest behind a locked door or a sealed gate
    DCELL_BARRIER_CHEST_OPENED = 81,
    DCELL_PLACED_CHEST = 96,   // the chest the item distribution fills
    DCELL_PLACED_CHEST_OPENED = 97,
    DCELL_MARK_TUNNEL = 129,   // temporary marks of the generator
    DCELL_MARK_PROBE = 130,
};

// Area tags of a cell.
enum AreaTag : int32_t {
    AREA_NONE = 0,
    AREA_ONE = 1,
    AREA_TWO = 2,
    AREA_POCKET_ONE = 11,  // behind a barrier reached from area 1
    AREA_POCKET_TWO = 12,
};

struct DungeonCell {
    LeI32 code;
    LeI32 baseTile;
    LeI32 overlay;
    LeI32 objectTile;
    LeI32 areaTag;
    LeI32 secondTag;  // the area tag when the cell was carved
};
VM5_CHECK_RECORD(DungeonCell, 24);

inline constexpr int32_t kNone16 = 0xFFFF;  // "none" in the floor's position and state fields

struct StairsRecord {
    LeI32 x;  // 0xFFFF none
    LeI32 y;
    LeI32 targetFloor;       // -1: out of the dungeon
    LeI32 targetOccurrence;
};
VM5_CHECK_RECORD(StairsRecord, 16);

// Stairs record slots: to the previous or next route floor, by cell code and
// occurrence.
enum StairsSlot : int {
    STAIRS_PREV_UP = 0,    // + occurrence
    STAIRS_NEXT_UP = 2,
    STAIRS_PREV_DOWN = 4,
    STAIRS_NEXT_DOWN = 6,
};

enum BarrierState : int32_t {
    BARRIER_NONE = 0,
    DOOR_PLACED = 1,
    GATE_CLOSED = 1,   // a sealed gate turned into one that can be opened
    GATE_SEALED = 2,
    BARRIER_OPEN = 0xFFFF,  // may still be placed
};

struct DoorRecord {
    LeI32 keyNumber;
    LeI32 routePosition;
    LeI32 reserved;   // pairing of keys; the generator leaves it 0
    LeI32 state;      // BarrierState
    LeI32 chestX;
    LeI32 chestY;
    LeI32 doorX;
    LeI32 doorY;
};
VM5_CHECK_RECORD(DoorRecord, 32);

struct GateRecord {
    LeI32 state;
    LeI32 chestX;
    LeI32 chestY;
    LeI32 gateX;
    LeI32 gateY;
};
VM5_CHECK_RECORD(GateRecord, 20);

struct DungeonFloor {
    LeI32 height;
    LeI32 width;
    LeI32 cellCount;
    StairsRecord stairs[8];  // StairsSlot + occurrence
    LeI32 guardX;
    LeI32 guardY;
    LeI32 reserved148[14];
    DoorRecord doors[4];     // only the first is used
    GateRecord gates[4];     // only the first is used
    LeI32 routeState;        // 0 off the route, 1 met once, 2 met twice
    LeI32 area1Position;     // route position where area 1 is reached, -1 none
    LeI32 area2Position;
    LeI32 cellBytes;         // cell count x 24
    uint8_t cellArraySlot[4];
};
VM5_CHECK_RECORD(DungeonFloor, 432);
VM5_CHECK_OFFSET(DungeonFloor, stairs, 12);
VM5_CHECK_OFFSET(DungeonFloor, guardX, 140);
VM5_CHECK_OFFSET(DungeonFloor, doors, 204);
VM5_CHECK_OFFSET(DungeonFloor, gates, 332);
VM5_CHECK_OFFSET(DungeonFloor, routeState, 412);
VM5_CHECK_OFFSET(DungeonFloor, cellBytes, 424);

struct DungeonLink {
    LeI32 type;  // 0 a free entry
    LeI32 dungeon;
    LeI32 floor;
    LeI32 x;
    LeI32 y;
    LeI32 targetDungeon;
    LeI32 targetFloor;
    LeI32 targetX;
    LeI32 targetY;
};
VM5_CHECK_RECORD(DungeonLink, 36);

enum DungeonLinkType : int32_t {
    LINK_FREE = 0,
    LINK_LABYRINTH = 1,          // a labyrinth link; 255 the labyrinth's others
    LINK_TO_PARTNER_BELOW = 16,  // to the deepest floor of the paired dungeon
    LINK_TO_PARTNER_ABOVE = 17,
    LINK_BACK_TO_LABYRINTH = 32,
    LINK_LABYRINTH_OTHER = 255,
};
inline constexpr int kDungeonLinkCapacity = 50;

struct DungeonFloorData {
    DungeonFloor rec{};
    std::vector<DungeonCell> cells;  // row by row: y * width + x
};

// What a dungeon holds beyond its record: floors, link cells (list 1) and
// pits (list 2).
struct DungeonBody {
    std::vector<DungeonFloorData> floors;
    std::vector<DungeonLink> links1;
    std::vector<DungeonLink> links2;
};

// Town map cell codes.
enum TownCellCode : int32_t {
    TCELL_EMPTY = 0,   // building body or open ground
    TCELL_STREET = 1,
    TCELL_DOOR = 2,
    TCELL_CASTLE_GATE = 4,
    TCELL_CASTLE_DOOR = 8,
    TCELL_CASTLE_FRONT = 9,
    TCELL_ITEM = 224,
    TCELL_ITEM_FOUND = 225,
    TCELL_ITEM_TAKEN = 226,
    TCELL_DUNGEON_ENTRANCE = 240,
    TCELL_DUNGEON_ENTRANCE_USED = 241,
    TCELL_MARK = 255,  // the reachability flood's mark
};

struct TownCell {
    LeI32 code;
    LeI32 tile1;
    LeI32 unused8;
    LeI32 tile2;
    LeI32 unused16;
    LeI32 unused20;
};
VM5_CHECK_RECORD(TownCell, 24);
