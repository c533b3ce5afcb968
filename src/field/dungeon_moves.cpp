#include "field/dungeon_moves.h"

#include <cstdio>
#include <string>
#include <vector>

#include "field/field_lines.h"
#include "field/field_state.h"
#include "gamedata/dungeon_keys.h"
#include "meta/chronicle.h"
#include "meta/save_slots.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kTowerKind = 4;
constexpr int kDoorSound = 75;

int CurrentDungeon() { return gFieldState.dungeonIndex; }
int CurrentFloor() { return gFieldState.floor; }

bool IsStairsSet(const StairsRecord& s) { return s.x != kNone16; }

void DeltaOf(int direction, int* dx, int* dy) {
    *dx = direction == STEP_WEST ? -1 : direction == STEP_EAST ? 1 : 0;
    *dy = direction == STEP_NORTH ? -1 : direction == STEP_SOUTH ? 1 : 0;
}

// Marks a dungeon visited (the record's word the camp screens read),
// telling the chronicle of a named one the first time.
void MarkVisited(int index) {
    DungeonRecord* dungeon = GetDungeonRecord(index);
    if (!dungeon) return;
    if (dungeon->campWord != 1) {
        const std::string name(Cp932FieldText(dungeon->name, kPlaceNameSize));
        if (!name.empty()) ChronicleDiscovered(name.c_str());
    }
    dungeon->campWord = 1;
}

void SetPlace(int kindCode, int code) {
    gFieldCommand.kindCode = static_cast<uint8_t>(kindCode);
    gFieldCommand.cls = CMDCLASS_PLACE;
    gFieldCommand.code = static_cast<uint8_t>(code);
}

// The current world's link slot at the party's overland position; null
// when none is there.
const WorldLink* LinkAtOverlandPosition() {
    if (gCurrentWorld < 0 || gCurrentWorld >= kWorldCount) return nullptr;
    const WorldLink* found = nullptr;
    for (const WorldLink& slot : gWorldPlan.worlds[gCurrentWorld].links)
        if (slot.partner >= 1 && slot.partner <= kWorldCount && slot.x == gFieldState.overlandX &&
            slot.y == gFieldState.overlandY)
            found = &slot;
    return found;
}

// World w's link slot whose partner is `target` (1-based); the last match.
const WorldLink* LinkWithPartner(int w, int target) {
    if (w < 0 || w >= kWorldCount) return nullptr;
    const WorldLink* found = nullptr;
    for (const WorldLink& slot : gWorldPlan.worlds[w].links)
        if (slot.partner == target) found = &slot;
    return found;
}

// Leaving the dungeon by its outermost stairs. 0, with nothing changed,
// when the joining dungeon's links do not lead anywhere.
int LeaveDungeon(bool byDownStair) {
    const int index = CurrentDungeon();
    const DungeonRecord* dungeon = GetDungeonRecord(index);
    if (!dungeon) return 0;
    if (index == JoiningDungeonIndex()) {
        const WorldLink* here = LinkAtOverlandPosition();
        if (!here) return 0;
        const int target = here->partner;
        if (gFieldState.dungeonY == 1) {
            // The top end comes out in the partner world, on its link back.
            const WorldLink* back = LinkWithPartner(target - 1, gCurrentWorld + 1);
            if (!back || !WorldMapSlotCell(target - 1, back->x, back->y)) return 0;
            const int bx = back->x, by = back->y;
            StoreCurrentWorldMap();
            LoadWorldMap(target - 1);
            gMiniMapWorld = gCurrentWorld;
            gCurrentWorld = target - 1;
            gFieldState.overlandX = bx;
            gFieldState.overlandY = by;
        } else {
            const WorldLink* own = LinkWithPartner(gCurrentWorld, target);
            if (!own) return 0;
            gMiniMapWorld = gCurrentWorld;
            gFieldState.overlandX = own->x;
            gFieldState.overlandY = own->y;
        }
        SetPlace(KIND_CODE_OVERLAND, PLACE_TO_OVERLAND);
        return 1;
    }
    if (index == gWorldPlan.inTownDungeon) {
        SetPlace(KIND_CODE_TOWN, PLACE_TO_TOWN);  // the town position is still the entrance
        return 1;
    }
    if (!(byDownStair && dungeon->kind == kTowerKind)) {
        gFieldState.overlandX = dungeon->x;
        gFieldState.overlandY = dungeon->y;
    }
    SetPlace(KIND_CODE_OVERLAND, PLACE_TO_OVERLAND);
    return 1;
}

// Takes the stairs of one direction: `from` is the first of the two record
// pairs of that cell code (previous-floor, then next-floor), `to` the
// first of the pairs of the other code on the target floor.
int TakeStairs(int fromBase, int toBase, bool down) {
    const DungeonFloor* floor = GetDungeonFloor(CurrentDungeon(), CurrentFloor());
    if (!floor) return 0;
    const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    int used = -1;
    for (int i = 0; i < 4 && used < 0; ++i) {
        const StairsRecord& s = floor->stairs[fromBase + i];
        if (IsStairsSet(s) && s.x == x && s.y == y) used = i;
    }
    if (used < 0) return 0;  // stairs that no record names lead nowhere
    const StairsRecord& s = floor->stairs[fromBase + used];
    if (s.targetFloor < 0) return LeaveDungeon(down);
    const int o = s.targetOccurrence;
    const DungeonFloor* target = GetDungeonFloor(CurrentDungeon(), s.targetFloor);
    if (!target || o < 0 || o > 1) return 0;
    // A previous-floor record arrives on the target's next-floor record.
    const StairsRecord& arrival = target->stairs[toBase + (used < 2 ? o + 2 : o)];
    if (!IsStairsSet(arrival) || !GetDungeonCellRecord(CurrentDungeon(), s.targetFloor, arrival.x, arrival.y))
        return 0;
    gFieldState.floor = s.targetFloor;
    gFieldState.dungeonX = arrival.x;
    gFieldState.dungeonY = arrival.y;
    SetPlace(KIND_CODE_DUNGEON, PLACE_TO_FLOOR);
    return 1;
}

constexpr int kOpenedDoor = 33;

// Every door the key opens becomes an opened door, its record's state 0,
// and the pocket behind it joins the area before it; then the key is used
// up. Each door's pocket is found through its own floor's door record: a
// key of two doors opens a second door on another floor, whose pocket lies
// elsewhere than the one in front of the party.
void OpenLocksOfKey(int key) {
    std::vector<int> doorKeys;
    BeginLocksOfKey(key);
    for (int doorKey = FindNextLockOfKey(); doorKey != kNoKey; doorKey = FindNextLockOfKey())
        doorKeys.push_back(doorKey);
    for (int doorKey : doorKeys) {
        int dungeon = -1, floorIndex = -1;
        if (!GetLockPosition(doorKey, &dungeon, &floorIndex)) continue;
        DungeonFloor* floor = GetDungeonFloor(dungeon, floorIndex);
        if (!floor) continue;
        DoorRecord& door = floor->doors[0];
        if (!GetDungeonCellRecord(dungeon, floorIndex, door.doorX, door.doorY)) continue;
        SetDungeonCellAndRetile(dungeon, floorIndex, door.doorX, door.doorY, kOpenedDoor, 1);
        door.state = 0;
        const DungeonCell* cell = GetDungeonCellRecord(dungeon, floorIndex, door.doorX, door.doorY);
        const DungeonCell* pocket = GetDungeonCellRecord(dungeon, floorIndex, door.chestX, door.chestY);
        if (cell && pocket && pocket->areaTag != cell->areaTag)
            RetagFloorCells(dungeon, floorIndex, pocket->areaTag, cell->areaTag);
    }
    UseKey(key);
}

// A locked door in front of the party: 1 when the party held its key and
// the door (with every other door of that key) is open now.
int TryOpenLockedDoor(int doorKeyNumber) {
    const int key = GetLockKey(doorKeyNumber);
    char name[kKeyNameFieldSize] = {};
    // A door no lock names (a damaged save) still says it is locked.
    if (!GetKeyName(key, name) || !name[0]) std::snprintf(name, sizeof name, "%s", "扉");
    if (!IsKeyHeld(key)) {
        SayLockedDoor(name);
        return 0;
    }
    StartSound(kDoorSound, nullptr, -1);
    OpenLocksOfKey(key);
    SayDoorOpened(name);
    return 1;
}

void ChangeCell(int x, int y, int code) { SetDungeonCellAndRetile(CurrentDungeon(), CurrentFloor(), x, y, code, 1); }

}  // namespace

int EnterDungeon(int index) {
    const DungeonRecord* dungeon = GetDungeonRecord(index);
    if (!dungeon) return 0;
    const int floorIndex = dungeon->currentFloor - 1;
    const DungeonFloor* floor = GetDungeonFloor(index, floorIndex);
    if (!floor) return 0;
    const int base = dungeon->kind == kTowerKind ? STAIRS_PREV_DOWN : STAIRS_PREV_UP;
    const StairsRecord* entry = nullptr;
    for (int i = 0; i < 2 && !entry; ++i)
        if (IsStairsSet(floor->stairs[base + i])) entry = &floor->stairs[base + i];
    if (!entry || !GetDungeonCellRecord(index, floorIndex, entry->x, entry->y)) return 0;
    gFieldState.dungeonIndex = index;
    gFieldState.floor = floorIndex;
    gFieldState.dungeonX = entry->x;
    gFieldState.dungeonY = entry->y;
    gFieldState.dungeonFacing = STEP_SOUTH;
    MarkVisited(index);
    return 1;
}

void RunDungeonMove(int direction) {
    const int dungeon = CurrentDungeon(), floorIndex = CurrentFloor();
    gFieldState.dungeonFacing = direction;
    int dx = 0, dy = 0;
    DeltaOf(direction, &dx, &dy);
    const DungeonFloor* floor = GetDungeonFloor(dungeon, floorIndex);
    if (!floor) return;
    const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    if (x + dx < 0 || x + dx >= floor->width) dx = 0;
    if (y + dy < 0 || y + dy >= floor->height) dy = 0;
    gFieldCommand.moved = 0;
    if (dx == 0 && dy == 0) return;  // the edge of the floor only turns the party
    const int tx = x + dx, ty = y + dy;
    if (IsDungeonCellSolid6(dungeon, floorIndex, tx, ty) || IsDungeonCellClosedGate(dungeon, floorIndex, tx, ty)) {
        gFieldCommand.cls = CMDCLASS_FEATURE;
        gFieldCommand.code = FEATURE_CELL_CHANGE;
        gFieldCommand.targetX = tx;
        gFieldCommand.targetY = ty;
        return;
    }
    if (IsDungeonCellLockedDoor(dungeon, floorIndex, tx, ty)) {
        if (TryOpenLockedDoor(floor->doors[0].keyNumber)) {
            gFieldCommand.cls = CMDCLASS_FEATURE;
            gFieldCommand.code = FEATURE_LOCK_OPENED;
            AutoSave();
        }
        return;  // opened or not, the party stays this step
    }
    if (IsDungeonCellRock(dungeon, floorIndex, tx, ty)) return;
    gFieldState.dungeonX = tx;
    gFieldState.dungeonY = ty;
    gFieldCommand.cls = CMDCLASS_MOVE;
    gFieldCommand.code = KIND_CODE_DUNGEON;
    gFieldCommand.moved = 1;
}

int IsDungeonCellWalkable(int dungeon, int floor, int x, int y) {
    if (!GetDungeonCellRecord(dungeon, floor, x, y)) return 0;
    return !IsDungeonCellRock(dungeon, floor, x, y) && !IsDungeonCellSolid6(dungeon, floor, x, y) &&
           !IsDungeonCellClosedGate(dungeon, floor, x, y) && !IsDungeonCellLockedDoor(dungeon, floor, x, y);
}

int RunDungeonStairs(int code) {
    const int dungeon = CurrentDungeon(), floor = CurrentFloor();
    const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    if ((code == 17 || code == 16) && IsDungeonCellStairsUp(dungeon, floor, x, y))
        return TakeStairs(STAIRS_PREV_UP, STAIRS_PREV_DOWN, false);
    if ((code == 18 || code == 16) && IsDungeonCellStairsDown(dungeon, floor, x, y))
        return TakeStairs(STAIRS_PREV_DOWN, STAIRS_PREV_UP, true);
    // Entrance cells belong to a guard feature no dungeon is built with.
    return 0;
}

int LinkCellKind(int x, int y) {
    const DungeonBody* body = GetDungeonBody(CurrentDungeon());
    if (!body) return 0;
    for (const DungeonLink& link : body->links1)
        if (link.type != LINK_FREE && link.dungeon == CurrentDungeon() && link.floor == CurrentFloor() &&
            link.x == x && link.y == y)
            return link.type;
    return 0;
}

int FollowLinkCell() {
    const DungeonBody* body = GetDungeonBody(CurrentDungeon());
    if (!body) return 0;
    for (const DungeonLink& link : body->links1) {
        if (link.type == LINK_FREE || link.dungeon != CurrentDungeon() || link.floor != CurrentFloor() ||
            link.x != gFieldState.dungeonX || link.y != gFieldState.dungeonY)
            continue;
        if (!GetDungeonCellRecord(link.targetDungeon, link.targetFloor, link.targetX, link.targetY)) return 0;
        const int target = link.targetDungeon, floor = link.targetFloor, x = link.targetX, y = link.targetY;
        gFieldState.dungeonIndex = target;
        gFieldState.floor = floor;
        gFieldState.dungeonX = x;
        gFieldState.dungeonY = y;
        MarkVisited(target);
        return 1;
    }
    return 0;
}

int FallThroughPit() {
    const DungeonBody* body = GetDungeonBody(CurrentDungeon());
    if (!body) return 0;
    for (const DungeonLink& link : body->links2) {
        if (link.type != LINK_LABYRINTH || link.dungeon != CurrentDungeon() || link.floor != CurrentFloor() ||
            link.x != gFieldState.dungeonX || link.y != gFieldState.dungeonY)
            continue;
        if (!GetDungeonCellRecord(CurrentDungeon(), link.targetFloor, link.targetX, link.targetY)) return 0;
        gFieldState.floor = link.targetFloor;
        gFieldState.dungeonX = link.targetX;
        gFieldState.dungeonY = link.targetY;
        return 1;
    }
    return 0;
}

int WarpAtRandom() {
    constexpr int kWarpDraws = 4096;
    const int dungeon = CurrentDungeon();
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    const DungeonFloor* here = GetDungeonFloor(dungeon, CurrentFloor());
    const DungeonCell* cell = GetDungeonCellRecord(dungeon, CurrentFloor(), gFieldState.dungeonX, gFieldState.dungeonY);
    if (!rec || !here || !cell) return 0;
    const int area = cell->areaTag % 10;
    const int p = area == 1 ? static_cast<int>(here->area1Position)
                            : area == 2 ? static_cast<int>(here->area2Position) : -1;
    int n = Rand() % 3;
    int candidateFloor = -1, candidatePosition = -1;
    for (int f = CurrentFloor() - 1; f >= 0; --f) {
        if (f == rec->reservedFloor || f == rec->reservedFloor + 1) continue;
        const DungeonFloor* floor = GetDungeonFloor(dungeon, f);
        if (!floor) continue;
        if (floor->area1Position >= 0 && floor->area1Position < p) {
            candidateFloor = f;
            candidatePosition = floor->area1Position;
        } else if (floor->area2Position >= 0 && floor->area2Position < p) {
            candidateFloor = f;
            candidatePosition = floor->area2Position;
        }
        if (n > 0) --n;
        if (n == 0 && candidateFloor >= 0) break;
    }
    if (candidateFloor < 0) return 0;
    const DungeonFloor* floor = GetDungeonFloor(dungeon, candidateFloor);
    if (floor->width < 3 || floor->height < 3) return 0;
    auto fits = [&](int x, int y) {
        const DungeonCell* c = GetDungeonCellRecord(dungeon, candidateFloor, x, y);
        if (!c || c->code != DCELL_FLOOR) return false;
        const int a = c->areaTag % 10;
        const int position = a == 1 ? static_cast<int>(floor->area1Position)
                                    : a == 2 ? static_cast<int>(floor->area2Position) : -2;
        return position == candidatePosition;
    };
    auto land = [&](int x, int y) {
        gFieldState.floor = candidateFloor;
        gFieldState.dungeonX = x;
        gFieldState.dungeonY = y;
        return 1;
    };
    // Random draws, bounded so that a floor without such a cell cannot hang
    // the game; then the first such cell in reading order; else the party
    // stays where it is.
    for (int attempt = 0; attempt < kWarpDraws; ++attempt) {
        const int x = Rand() % (floor->width - 2) + 1;
        const int y = Rand() % (floor->height - 2) + 1;
        if (fits(x, y)) return land(x, y);
    }
    for (int y = 1; y < floor->height - 1; ++y)
        for (int x = 1; x < floor->width - 1; ++x)
            if (fits(x, y)) return land(x, y);
    return 0;
}

void RevealDungeonTraps(int x, int y) {
    const int code = GetDungeonCell(CurrentDungeon(), CurrentFloor(), x, y);
    if (code >= DCELL_TRAP_HIDDEN && code < DCELL_TRAP_HIDDEN + 5) ChangeCell(x, y, code + 5);
}

void RevealDungeonWarp(int x, int y) {
    if (GetDungeonCell(CurrentDungeon(), CurrentFloor(), x, y) == DCELL_WARP) ChangeCell(x, y, DCELL_WARP_KNOWN);
}

void RevealDungeonPit(int x, int y) {
    if (GetDungeonCell(CurrentDungeon(), CurrentFloor(), x, y) == DCELL_PIT_HIDDEN) ChangeCell(x, y, DCELL_PIT);
}

void OpenDungeonChest(int x, int y) {
    const int code = GetDungeonCell(CurrentDungeon(), CurrentFloor(), x, y);
    if (code == DCELL_CHEST || code == DCELL_BARRIER_CHEST || code == DCELL_PLACED_CHEST) ChangeCell(x, y, code + 1);
}

void ClearDungeonChest(int x, int y) {
    const int code = GetDungeonCell(CurrentDungeon(), CurrentFloor(), x, y);
    if (code == DCELL_CHEST || code == DCELL_BARRIER_CHEST || code == DCELL_PLACED_CHEST)
        ChangeCell(x, y, DCELL_FLOOR);
}

void CloseFloorGate(int x, int y) {
    DungeonFloor* floor = GetDungeonFloor(CurrentDungeon(), CurrentFloor());
    if (!floor || !GetDungeonCellRecord(CurrentDungeon(), CurrentFloor(), x, y)) return;
    CloseDungeonGate(CurrentDungeon(), CurrentFloor(), x, y);
    floor->gates[0].state = GATE_CLOSED;
}

void OpenFloorGate(int x, int y) {
    DungeonFloor* floor = GetDungeonFloor(CurrentDungeon(), CurrentFloor());
    if (!floor || !GetDungeonCellRecord(CurrentDungeon(), CurrentFloor(), x, y)) return;
    OpenDungeonGate(CurrentDungeon(), CurrentFloor(), x, y);
    floor->gates[0].state = BARRIER_NONE;
}

