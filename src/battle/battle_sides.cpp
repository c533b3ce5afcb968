#include "battle/battle_sides.h"

// No battle sets up its units yet: every side entry is empty.
int GetBattleSideUnit(int, int, BattleSideUnit* out) {
    if (out) *out = BattleSideUnit{};
    return 0;
}
