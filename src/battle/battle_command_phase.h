// The command phase: one task beside the battle loop for the whole battle,
// through which the player commands the party. While its menus are up the
// battle stands still; "行動" lets the turn steps run on their own, with a
// "再指令" button (or the right mouse button) that stops them after the
// current step and brings the menus back.
//
// The task and the battle loop meet through five plain flags that each
// polls once a frame. A battle run at once has no task: the loop takes the
// first menu request and every unit goes on with the command it holds.
#pragma once

#include <cstdint>

struct CommandPhaseFlags {
    int32_t state = 0;        // CommandPhaseState run next
    int32_t stopRequest = 0;  // the battle is over: the task ends at its next check
    int32_t paused = 0;       // waiting for the loop to take the menu request
    int32_t menuRequest = 0;  // asks the loop to stop the turns and give it the screen
    int32_t menuActive = 0;   // menus are up: the loop runs no turn step
};
extern CommandPhaseFlags gCommandPhaseFlags;

enum CommandPhaseState : int32_t {
    PHASE_RUNNING = 0,
    PHASE_TOP_MENU = 1,
    PHASE_PARTY_ORDER = 2,
    PHASE_PARTY_ATTACK_METHOD = 3,
    PHASE_CONCENTRATED_TARGET = 4,
    PHASE_PARTY_RETREAT = 5,
    PHASE_CHOOSE_MEMBER = 6,
    PHASE_MEMBER_ORDERS = 7,
    PHASE_ATTACK_TARGET = 8,
    PHASE_MEMBER_RETREAT = 9,
    PHASE_MEMBER_MOVE = 10,
    PHASE_MEMBER_MAGIC = 11,
    PHASE_MEMBER_ITEM = 12,
    PHASE_SETTINGS = 13,
    PHASE_WHOSE_BELONGINGS = 14,
    PHASE_BELONGINGS = 15,
};

void StartCommandPhase();
void StopCommandPhase();
// The loop's side: 1 when the phase asked for the screen (and no longer
// waits); the request is cleared either way.
int TakeMenuRequest();
int IsMenuActive();
int IsCommandPhaseRunning();
// The member (party-list position) the menus hand from one state to the
// next.
int CommandPhaseMember();
void SetCommandPhaseMember(int position);

// The state handlers of this file (the order menus are in
// battle_command_menus.h).
void RunBattleRunningState();
void RunTopMenu();
void RunSettingsState();
void RunWhoseBelongingsMenu();
void RunBelongingsState();
