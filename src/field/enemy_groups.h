// The groups of opponents that stand or wander on the current field map.
//
// A group keeps its exact 2,251-byte layout: a save slot carries the list
// whole. The field's wandering, meetings and group builders come later; until
// then the list is only kept, saved and loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/chara.h"
#include "platform/codec.h"

inline constexpr uint32_t kEnemyGroupMembers = 5;

struct EnemyGroup {
    LeI32 kind;
    uint8_t candidateKind;
    LeI32 placeClass;
    LeI32 level;
    LeI32 moveState;
    LeI32 heading;
    LeI32 x;
    LeI32 y;
    LeI32 flights;
    LeI32 rosterIndex;   // 0xFFFF none
    LeU32 memberCount;   // 0-5; the members from it on are zero
    CharaRecord members[kEnemyGroupMembers];
};
VM5_CHECK_RECORD(EnemyGroup, 2251);
VM5_CHECK_OFFSET(EnemyGroup, placeClass, 5);
VM5_CHECK_OFFSET(EnemyGroup, memberCount, 37);
VM5_CHECK_OFFSET(EnemyGroup, members, 41);

extern std::vector<EnemyGroup> gEnemyGroups;
// The index of the group being met; not moved when groups before it go.
extern int32_t gCurrentEnemyGroup;
