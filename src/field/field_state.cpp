#include "field/field_state.h"

#include "worldgen/place_records.h"

FieldState gFieldState;
int32_t gCurrentWorld = 0;
FieldCommand gFieldCommand{};
int gMiniMapWorld = 0;

int FieldKindCodeOf(int fieldKind) {
    switch (fieldKind) {
    case FIELD_TOWN: return KIND_CODE_TOWN;
    case FIELD_DUNGEON: return KIND_CODE_DUNGEON;
    default: return KIND_CODE_OVERLAND;
    }
}

namespace {
constexpr int kTimeStillDungeonKind = 2;
}

int IsTimeStandingStill() {
    if (gFieldState.fieldKind != FIELD_DUNGEON) return 0;
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    return dungeon && dungeon->kind == kTimeStillDungeonKind ? 1 : 0;
}
