// The battle's side lists as the HUD panels read them: the unit behind
// entry n of the party side (0) or the opponents' side (1), with its
// character and its two command bytes.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

enum BattleSide : int {
    BATTLE_SIDE_PARTY = 0,
    BATTLE_SIDE_OPPONENTS = 1,
};

struct BattleSideUnit {
    CharaRecord* chara = nullptr;
    const uint8_t* command = nullptr;     // UnitCommand
    const uint8_t* subCommand = nullptr;  // the side by which it leaves (command 3)
};

// 1 with the unit of side entry n (0-4); 0 when the entry holds none.
int GetBattleSideUnit(int side, int n, BattleSideUnit* out);
