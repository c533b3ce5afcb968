#include "field/field_state.h"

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
