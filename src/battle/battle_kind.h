// The small battle block: the kind of the running battle and the two flags
// the battle's tasks meet on. The character rules read the kind (kind 6, the
// scripted scenes of the director, changes how conditions clear and tick).
// Outside a battle it keeps the last kind; ResetBattleState clears it.
#pragma once

#include <cstdint>

inline constexpr uint8_t kBattleKindDirector = 6;

struct BattleKindBlock {
    uint8_t kind = 0;        // BattleKind of the running (or last) battle
    int32_t turnReady = 0;   // set while turn steps run, clear while the player commands
    int32_t battleOver = 0;  // set once the end test has fired
};
extern BattleKindBlock gBattleKind;
