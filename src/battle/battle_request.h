// The battle request: what a caller asks of a tactical battle and what the
// battle writes back (the 48-byte record every starter fills), the result
// and outcome codes, and the calls a starter makes before and after.
//
// A battle is one cooperative task from the request to the filled-in
// result: it builds the field and the units (or takes over those that
// stand), runs command phases and turn steps until the end test fires, and
// writes the result, the turns, the rewards and the outcome of every member
// and opponent back before it marks the request done.
#pragma once

#include <cstdint>
#include <string>

#include "platform/codec.h"

enum BattleKindCode : uint8_t {
    BATTLE_PARTY_STEPPED = 0,
    BATTLE_GROUP_STEPPED = 1,
    BATTLE_AFTER_TALK = 2,
    BATTLE_SURPRISED = 3,
    BATTLE_SLEEP_AMBUSH = 4,
    BATTLE_DIRECTOR_SCENE = 6,
    BATTLE_ACTOR_SCENE = 7,
    BATTLE_PARTY_COPIES = 9,
    BATTLE_STORY_GROUP = 10,
    BATTLE_STORY_GROUP2 = 16,
};

enum BattleResult : uint8_t {
    RESULT_VICTORY = 0,
    RESULT_RETREAT = 16,
    RESULT_STORY_TARGET = 32,
    RESULT_STORY_TARGET2 = 33,
    RESULT_DEFEAT = 255,
};

enum BattleOutcome : uint8_t {
    OUTCOME_NONE = 0,
    OUTCOME_PRESENT = 1,
    OUTCOME_LEFT_BEHIND = 2,
    OUTCOME_SEPARATED = 3,
    OUTCOME_RETREATED = 16,
    OUTCOME_LEFT_PARTY = 32,
    OUTCOME_LOST = 47,
    OUTCOME_FALLEN = 255,
};

// Exit sides of the battle field, in which a retreat is reported.
enum RetreatSide : int32_t { SIDE_NORTH = 0, SIDE_WEST = 1, SIDE_EAST = 2, SIDE_SOUTH = 3 };

struct BattleRequest {
    uint8_t kind;               // BattleKindCode (caller)
    LeI32 experience;           // of the defeated opponents
    LeI32 gold;
    LeI32 keyFlag;              // a dungeon key or a story target's prize is due
    LeI32 chestFlag;            // a chest is left behind
    LeI32 turnsTaken;           // the caller advances the clock by it
    uint8_t result;             // BattleResult
    uint8_t memberOutcome[5];   // party slots 0-4
    uint8_t opponentOutcome[5]; // opponent slots 5-9
    LeI32 retreatSide;          // RetreatSide, for a retreat
    LeI32 onCurrentField;       // caller: 1 when the field and units already stand
    LeI32 watchMember;          // caller: the sleep ambush's watch, -1 none
    LeI32 done;                 // set by the battle task's exit
};
VM5_CHECK_RECORD(BattleRequest, 48);
VM5_CHECK_OFFSET(BattleRequest, result, 21);
VM5_CHECK_OFFSET(BattleRequest, retreatSide, 32);
VM5_CHECK_OFFSET(BattleRequest, done, 44);

// Spawns the battle task; returns at once. The caller waits for done. A
// battle that cannot start (no task slot) is said on standard error and
// reported at once as a retreat that cost nothing.
void StartBattle(BattleRequest* request);
// The whole battle here and now, without frames or pictures (the
// automatic-battle tool, sweeps, benchmarks); done is set on return.
void RunBattleAtOnce(BattleRequest* request);
// Clears the state a battle leaves behind (before a field battle).
void ResetBattleState();
// After the caller's own follow-up: the field's weapon class, the derived
// values of every member keeping HP and MP, the field music and the story
// check.
void RestoreFieldAfterBattle();
// The view-redraw and view-hide requests the battle services while the
// command menus run.
void RequestBattleViewRedraw();
void RequestBattleViewHide();
// 1 when a redraw was asked for since the last call, which clears it.
int TakeBattleViewRedrawRequest();
// Serves both: a redraw shows the field, the units and the effects anew; a
// hide takes them off the screen and clears the request.
void ServeBattleViewRequests();
// Releases what a built scene holds: the path finder, the field's pictures,
// the units' sprites, their pending moves and logs, the event lists and the
// message queue. Safe when nothing stands.
void TeardownBattleScene();

// Why a request cannot be fought (an empty text when it can): no
// opponent, an unknown kind, a group of more than five, a character of an
// unknown template, a level of 0, an item out of range.
std::string CheckBattleRequest(const BattleRequest& request);
// A battle that ran into its turn bound: the steps one battle may take.
inline constexpr int kBattleStepLimit = 20000;
