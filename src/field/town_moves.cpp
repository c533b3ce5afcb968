#include "field/town_moves.h"

#include <string>

#include "field/dungeon_moves.h"
#include "events/field_triggers.h"
#include "field/field_dialogs.h"
#include "field/field_task.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "meta/chronicle.h"
#include "meta/save_slots.h"
#include "platform/cp932.h"
#include "platform/task.h"
#include "town/facility_modes.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/town_tables.h"

namespace {

constexpr int kCellEmpty = 0;
constexpr int kCellDoor = 2;
constexpr int kCellCastleGate = 4;
constexpr int kCellCastleDoor = 8;
// The facility bits whose doors stay open in a town in ruins: the inns, the
// temple and the private houses.
constexpr int kRuinsOpenBits = 0x43 | 0x700;

TownRecord* CurrentTown() { return GetTownRecord(gFieldState.townIndex); }

int TownCode(int town, int x, int y) { return ReadTownCellSafe(town, x, y); }

// The first cell of a code, rows from the top; 0 when there is none.
int FindFirstCell(int town, int code, int* x, int* y) {
    const TownRecord* rec = GetTownRecord(town);
    if (!rec) return 0;
    for (int row = 0; row < rec->mapHeight; ++row)
        for (int col = 0; col < rec->mapWidth; ++col)
            if (TownCode(town, col, row) == code) {
                *x = col;
                *y = row;
                return 1;
            }
    return 0;
}

void DeltaOf(int direction, int* dx, int* dy) {
    *dx = direction == STEP_WEST ? -1 : direction == STEP_EAST ? 1 : 0;
    *dy = direction == STEP_NORTH ? -1 : direction == STEP_SOUTH ? 1 : 0;
}

void SetLeave() {
    if (IsTownEventActive()) {
        gFieldCommand.cls = CMDCLASS_FEATURE;
        gFieldCommand.code = FEATURE_NO_EXIT;
        return;
    }
    gFieldCommand.kindCode = KIND_CODE_OVERLAND;
    gFieldCommand.cls = CMDCLASS_PLACE;
    gFieldCommand.code = PLACE_TO_OVERLAND;
}

// The party stands at (x, y) of the town: a move to draw, walked (moved 1)
// or set down there (0).
void MovePartyInTown(int x, int y, int moved) {
    gFieldState.townX = x;
    gFieldState.townY = y;
    gFieldCommand.cls = CMDCLASS_MOVE;
    gFieldCommand.code = KIND_CODE_TOWN;
    gFieldCommand.moved = moved;
}

// The castle gate in front of the party; 1 when the step is over.
int RunCastleGate() {
    if (IsCastleClosedByEvent()) {
        // No visit starts: the field itself names the castle for the notice.
        gFacilityMode = CurrentTown() && CurrentTown()->type == TOWN_FAIRY ? FAC_CASTLE_FAIRY : FAC_CASTLE;
        NoticeRecord notice;
        ShowDoorShutNotice(&notice);
        while (notice.running) WaitFrames(1);
        return 1;
    }
    if (!WaitForCastleGateScene()) return 0;
    // The scene took the party into the castle grounds: below the first
    // door of the castle. A map without one keeps the party where it is.
    int x = 0, y = 0;
    if (FindFirstCell(gFieldState.townIndex, kCellCastleDoor, &x, &y)) MovePartyInTown(x, y + 1, 0);
    return 1;
}

// A step south onto the gate from the castle grounds walks out through it to
// the street below, without the gate's scene; 0 when nothing walkable lies
// there.
int LeaveCastleGrounds(int gateX, int gateY) {
    if (!IsTownCellWalkable(gFieldState.townIndex, gateX, gateY + 1)) return 0;
    MovePartyInTown(gateX, gateY + 1, 1);
    return 1;
}

}  // namespace

int EnterTown(int index) {
    TownRecord* town = GetTownRecord(index);
    if (!town || !GetTownCells(index) || GetTownCells(index)->empty()) return 0;
    gFieldState.townIndex = index;
    gFieldState.townX = town->entranceX;
    gFieldState.townY = town->entranceY;
    gFieldState.townFacing = STEP_NORTH;
    // The town's visited flag is the record's word the camp screens read.
    if (town->campWord != 1 && town->changed) {
        const std::string name(Cp932FieldText(town->name, kPlaceNameSize));
        ChronicleTownRuined(name.c_str());
    }
    town->campWord = 1;
    if (index == SumWorldGroupCounts() - 2 && town->type >= 3 && town->type <= 6) {
        town->campWord = 0;
        gGame.goalTownReached = 1;
    }
    return 1;
}

int FindBuildingSlot(int x, int y) {
    const TownRecord* town = CurrentTown();
    if (!town) return 0;
    const int cell = y * town->mapWidth + x;
    const int slots = TownLayoutSizeOf(town->layoutType).slots;
    for (int s = 0; s < slots; ++s)
        for (int index : TownBuildingSlot(town->layoutType, s))
            if (index == cell) return s;
    return 0;
}

int FacilityBitOfTown(const TownRecord& town, int slot) {
    if (slot < 0 || slot >= 12) return 0;
    const int k = town.layoutVariant;
    const int base = (k >= 3 && k <= 5) ? 15 : (k >= 6 && k <= 8) ? 30 : (k >= 9 && k <= 11) ? 45 : 0;
    if ((base == 0 || base == 45) && slot == 1) return 128;  // the castle
    const int flags = town.flags;
    switch (town.buildings[slot] - base) {
    case 0:
    case 1: return (flags & 1) ? 1 : (flags & 2) ? 2 : 0;
    case 2:
    case 3: return (flags & 4) ? 4 : (flags & 8) ? 8 : 0;
    case 4:
    case 5: return 16;
    case 6:
    case 7: return 32;
    case 8: return 64;
    case 13:
    case 14: return 256;
    default: return 0;
    }
}

int FacilityBitOfSlot(int slot) {
    const TownRecord* town = CurrentTown();
    return town ? FacilityBitOfTown(*town, slot) : 0;
}

int IsTownExitStep(int x, int y, int direction) {
    const TownRecord* town = CurrentTown();
    if (!town) return 0;
    return (direction == STEP_WEST && x == 0) || (direction == STEP_EAST && x == town->mapWidth - 1) ||
           (direction == STEP_SOUTH && y == town->mapHeight - 1);
}

void PlacePartyBelowCastle() {
    int x = 0, y = 0;
    if (!FindFirstCell(gFieldState.townIndex, kCellCastleGate, &x, &y)) return;
    gFieldState.townX = x;
    gFieldState.townY = y + 1;
}

void RunTownMove(int direction) {
    const TownRecord* town = CurrentTown();
    if (!town) return;
    gFieldState.townFacing = direction;
    const int x = gFieldState.townX, y = gFieldState.townY;
    int dx = 0, dy = 0;
    DeltaOf(direction, &dx, &dy);
    if (x + dx < 0 || x + dx >= town->mapWidth) dx = 0;
    if (y + dy < 0 || y + dy >= town->mapHeight) dy = 0;
    gFieldCommand.moved = 0;
    if (IsTownExitStep(x, y, direction)) {
        SetLeave();
        return;
    }
    if (dx == 0 && dy == 0) return;  // the north border only turns the party
    const int tx = x + dx, ty = y + dy;
    const int code = TownCode(gFieldState.townIndex, tx, ty);
    if (code == kCellCastleGate && direction == STEP_SOUTH && LeaveCastleGrounds(tx, ty)) return;
    if (code == kCellCastleGate && RunCastleGate()) return;
    if (code == kCellDoor || code == kCellCastleDoor) {
        const int slot = FindBuildingSlot(tx, ty);
        const int bit = FacilityBitOfSlot(slot);
        if (!town->changed || (bit & kRuinsOpenBits)) {
            AutoSave();
            gFieldCommand.cls = CMDCLASS_FEATURE;
            gFieldCommand.code = FEATURE_FACILITY;
            gFieldCommand.targetX = slot;
            gFieldCommand.targetY = bit;
            return;
        }
    }
    if (!IsTownCellWalkable(gFieldState.townIndex, tx, ty)) return;
    MovePartyInTown(tx, ty, 1);
}

int IsTownCellWalkable(int town, int x, int y) {
    const TownRecord* rec = GetTownRecord(town);
    if (!rec || x < 0 || y < 0 || x >= rec->mapWidth || y >= rec->mapHeight) return 0;
    const int code = TownCode(town, x, y);
    return code != kCellEmpty && code != kCellDoor && code != kCellCastleGate && code != kCellCastleDoor;
}

int TownDungeonAt(int x, int y) {
    int found = -1;
    for (int d = 0; d < JoiningDungeonIndex(); ++d) {
        const DungeonRecord* dungeon = GetDungeonRecord(d);
        if (dungeon && dungeon->place == gFieldState.townIndex && dungeon->x == x && dungeon->y == y)
            found = d;  // the last match counts
    }
    return found;
}

void RunTownAct(int code) {
    if (code == 31) {
        SetLeave();
        return;
    }
    if (code != 16 && code != 18) return;
    const int found = TownDungeonAt(gFieldState.townX, gFieldState.townY);
    if (found < 0 || !EnterDungeon(found)) return;
    gFieldCommand.kindCode = KIND_CODE_DUNGEON;
    gFieldCommand.cls = CMDCLASS_PLACE;
    gFieldCommand.code = PLACE_TO_DUNGEON;
}
