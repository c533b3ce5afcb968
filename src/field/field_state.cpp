/*
 * Defines the field's global records. It also derives three things from the current field kind:
 * the command's kind code, the party's cell and whether time stands still.
 */
#include "field/field_state.h"

#include "worldgen/place_records.h"

FieldState gFieldState;
int32_t gCurrentWorld = 0;
FieldCommand gFieldCommand{};
int gMiniMapWorld = 0;

// Any kind other than town or dungeon counts as overland (code 0), including values outside the
// enum.
int FieldKindCodeOf(int fieldKind) {
    switch (fieldKind) {
    case FIELD_TOWN: return KIND_CODE_TOWN;
    case FIELD_DUNGEON: return KIND_CODE_DUNGEON;
    default: return KIND_CODE_OVERLAND;
    }
}

// Both pointers are written on every path. An unknown field kind falls back to the overland pair.
void GetPartyPosition(int* x, int* y) {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON:
        *x = gFieldState.dungeonX;
        *y = gFieldState.dungeonY;
        break;
    case FIELD_TOWN:
        *x = gFieldState.townX;
        *y = gFieldState.townY;
        break;
    default:
        *x = gFieldState.overlandX;
        *y = gFieldState.overlandY;
        break;
    }
}

namespace {
constexpr int kTimeStillDungeonKind = 2;
}

int IsTimeStandingStill() {
    if (gFieldState.fieldKind != FIELD_DUNGEON) return 0;
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    // A dungeon index with no record counts as a dungeon where time runs.
    return dungeon && dungeon->kind == kTimeStillDungeonKind ? 1 : 0;
}
