// The groups of opponents that stand or wander on the current field map.
//
// A group keeps its exact 2,251-byte layout: a save slot carries the list
// whole. The field keeps every group of the current place in gEnemyGroups,
// addressed by list index (0 the oldest), and the index of the group being
// met in gCurrentEnemyGroup. A pointer from GetEnemyGroup stays valid until
// the list changes (a group added or removed).
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/chara.h"
#include "platform/codec.h"

inline constexpr uint32_t kEnemyGroupMembers = 5;
inline constexpr int32_t kNoRosterIndex = 0xFFFF;
inline constexpr int kNoDirection = 255;

enum EnemyGroupKind : int32_t {
    GROUP_NEW = 0,
    GROUP_WANDERING = 16,
    GROUP_SCENE = 32,  // the cast of an event's scene
    GROUP_STORY_TARGET_A = 48,
    GROUP_STORY_TARGET_B = 49,
    GROUP_ADVENTURERS = 64,
    GROUP_LONE_ADVENTURER = 81,
};

enum GroupMoveState : int32_t { MOVE_STILL = 0, MOVE_WANDER = 1, MOVE_PURSUE = 2 };

struct EnemyGroup {
    LeI32 kind;            // EnemyGroupKind
    uint8_t candidateKind; // of the encounter candidate the leader came from; 0 otherwise
    LeI32 placeClass;      // encounter place class 0-13 where it was made
    LeI32 level;           // 1-23; every member is made at it
    LeI32 moveState;       // GroupMoveState
    LeI32 heading;         // StepDirection of its last step, or toward the party
    LeI32 x;
    LeI32 y;
    LeI32 flights;         // how often the party retreated from it
    LeI32 rosterIndex;     // the adventurer who forms it, 0xFFFF none
    LeU32 memberCount;     // 0-5; the members from it on are zero
    CharaRecord members[kEnemyGroupMembers];
};
VM5_CHECK_RECORD(EnemyGroup, 2251);
VM5_CHECK_OFFSET(EnemyGroup, placeClass, 5);
VM5_CHECK_OFFSET(EnemyGroup, heading, 17);
VM5_CHECK_OFFSET(EnemyGroup, rosterIndex, 33);
VM5_CHECK_OFFSET(EnemyGroup, memberCount, 37);
VM5_CHECK_OFFSET(EnemyGroup, members, 41);

extern std::vector<EnemyGroup> gEnemyGroups;
// The index of the group being met; not moved when groups before it go.
extern int32_t gCurrentEnemyGroup;

struct EnemyGroupSpawn {
    int32_t kind;
    int32_t x;
    int32_t y;
};

// --- The list ------------------------------------------------------------------------

// A zeroed group of the kind at the cell, with the place class and level of
// the party's place, heading toward the party, appended; its index.
int SpawnEnemyGroup(const EnemyGroupSpawn& request);
int AddEnemyGroupToList(const EnemyGroup& group);
void AppendEnemyGroupCopy(std::vector<EnemyGroup>* list, const EnemyGroup& group);
// 1 and the group; 0 (out untouched) for an index outside the list.
int GetEnemyGroup(int index, EnemyGroup** out);
int GetEnemyGroupCount();
int RemoveEnemyGroup(int index);
// Empties the list; the current index becomes 0.
void ClearEnemyGroups();

// --- Members -------------------------------------------------------------------------

// Appends a copy; its slot, or -1 when the group is full (unchanged).
int AddEnemyGroupMember(EnemyGroup* group, const CharaRecord& member);
// The member record; out untouched when n is not below the member count.
void GetEnemyGroupMember(EnemyGroup* group, int n, CharaRecord** out);
void RemoveEnemyGroupMember(EnemyGroup* group, int n);
void ClearEnemyGroupMembers(EnemyGroup* group);

// --- Builders ------------------------------------------------------------------------

// Draws the group from the encounter table of the place: 1, or 0 (the group
// unchanged) when no candidate could be drawn.
int RollEnemyGroup(EnemyGroup* group);
// Followers of the head from slot s on; filter 0xFFFF admits every extra
// candidate, else only that type.
void FillEnemyGroup(EnemyGroup* group, const CharaRecord* head, int s, int filter);
void RollEnemyGroupFromTemplate298(EnemyGroup* group);
void SetEnemyGroupLeader(EnemyGroup* group, int type);
void CopyPartyIntoEnemyGroup(EnemyGroup* group, int type);

// --- Queries -------------------------------------------------------------------------

int GetEncounterPlaceClass();
int RollEnemyGroupLevel();
// The StepDirection from (x, y) onto the party's cell, tested one
// coordinate at a time (west, east, north, south); 255 none.
int GetDirectionToPlayer(int x, int y);
