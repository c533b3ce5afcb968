/*
 * Runs one task per scene request that carries out the request's command words one at a time. It
 * handles the first word at once. After that it checks once a frame that it still belongs to the
 * current scene, and it runs the next word whenever the runner has cleared busy. A battle word
 * fights or decides a battle and adds its rewards to the request's totals, and the two member
 * words remove a party member. Each start bumps a generation counter that is passed to the task
 * and its exit, so those of an earlier start leave the shared state alone.
 */
#include "battle/director_standin.h"

#include <cstdint>

#include "battle/battle_request.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/wandering_groups.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/task.h"

namespace {

struct DirectorState {
    FieldSceneRequest* request = nullptr;
    int running = 0;
    int stop = 0;
    int redeploy = 0;
    intptr_t generation = 0;  // a task of an older scene ends at once
};
DirectorState gDirector;

// The outcome decided at once: nobody fought, no turn passed.
void DecideBattle(BattleRequest* request, int choice) {
    // Choice 1 is victory, 2 is retreat, and anything else (the caller only passes 3) is defeat;
    // every filled slot of the five is reported present, so nobody counts as fallen.
    request->result = choice == 1 ? RESULT_VICTORY : choice == 2 ? RESULT_RETREAT : RESULT_DEFEAT;
    for (int slot = 0; slot < 5; ++slot) {
        CharaRecord* rec = nullptr;
        request->memberOutcome[slot] =
            TryGetPartyChara(slot, &rec) != kPartySlotEmpty ? OUTCOME_PRESENT : OUTCOME_NONE;
    }
    request->done = 1;
}

int RunBattle(FieldSceneRequest* scene) {
    BattleRequest request{};
    // A kind of -1 falls back to the director-scene kind.
    request.kind = static_cast<uint8_t>(scene->battleKind == -1 ? BATTLE_DIRECTOR_SCENE : scene->battleKind);
    // The director would have the units standing on its grid; without it
    // the battle builds its field and units at the party's place, the
    // scene's group as the opponents.
    request.onCurrentField = 0;
    request.watchMember = -1;
    ResetBattleState();
    if (gDirectorBattleChoice >= 1 && gDirectorBattleChoice <= 3) {
        DecideBattle(&request, gDirectorBattleChoice);
    } else {
        StartBattle(&request);
        while (request.done == 0) WaitFrames(1);
    }
    // Both paths reach this call; a decided battle leaves experience, gold and turns at the zero
    // of the value-initialised request, so the totals are unchanged.
    ApplyBattleLosses(&request);
    scene->experienceTotal += request.experience;
    scene->goldTotal += request.gold;
    scene->turnsTotal += request.turnsTaken;
    scene->keyFlag = request.keyFlag;
    // Set after every battle, whatever its outcome.
    scene->rebuild = 1;
    // The return value becomes busy: 2 for victory, 3 for retreat, 4 for defeat, and a defeat also
    // raises the game-over flag.
    if (request.result == RESULT_RETREAT) {
        if (scene->stepBack) StepBackAfterRetreat(&request);
        return 3;
    }
    if (request.result == RESULT_DEFEAT) {
        gGameOverFlag = 1;
        return 4;
    }
    return 2;
}

// A member walks off (or over to the scene's group): it leaves the party
// and its roster entry is marked gone with its items taken.
void MemberLeaves(int partySlot, bool defects) {
    CharaRecord* record = nullptr;
    const uint32_t index = TryGetPartyChara(partySlot, &record);
    // An empty slot makes the command do nothing, though RunCommand still reports busy 1.
    if (index == kPartySlotEmpty) return;
    if (defects) {
        EnemyGroup* group = nullptr;
        // The record goes to the group only when the current group can be fetched; the member
        // leaves the party either way.
        if (GetEnemyGroup(gCurrentEnemyGroup, &group)) AddEnemyGroupMember(group, *record);
    }
    RemovePartyMember(partySlot);
    SetRosterGone(static_cast<int>(index), 1);
}

void RunCommand(FieldSceneRequest* scene) {
    int busy = 1;
    // Words outside 0-43 map to 44 and, like every word without a case, only report done.
    switch (MapDirectorCommand(scene->commandWord)) {
    case DIRECTOR_BATTLE: busy = RunBattle(scene); break;
    case DIRECTOR_MEMBER_LEAVES: MemberLeaves(scene->unit, false); break;
    case DIRECTOR_MEMBER_DEFECTS: MemberLeaves(scene->unit, true); break;
    default: break;
    }
    // Written last, after the command's work, so the runner sees a nonzero busy only once the
    // command has finished.
    scene->busy = busy;
}

bool Current(intptr_t generation) { return generation == gDirector.generation && !gDirector.stop; }

void DirectorTask(void* argument) {
    const intptr_t generation = reinterpret_cast<intptr_t>(argument);
    FieldSceneRequest* scene = gDirector.request;
    RunCommand(scene);
    for (;;) {
        WaitFrames(1);
        // A later start or a stop ends the loop; the check follows the wait, so the task ends
        // within a frame.
        if (!Current(generation)) break;
        // Redeploy requests are only cleared here; nothing is rebuilt.
        gDirector.redeploy = 0;
        if (scene->busy == 0) RunCommand(scene);
    }
}

void DirectorExit(void* argument) {
    // The exit of an older task must not clear the request and running flag that a newer start has
    // set.
    if (reinterpret_cast<intptr_t>(argument) != gDirector.generation) return;
    gDirector.running = 0;
    gDirector.request = nullptr;
}

}  // namespace

int gDirectorBattleChoice = 0;

void StartFieldSceneDirector(FieldSceneRequest* request) {
    gDirector.stop = 0;
    gDirector.redeploy = 0;
    gDirector.request = request;
    // The pre-increment gives each start a new generation, carried as the void* argument to both
    // the task and its exit.
    void* generation = reinterpret_cast<void*>(++gDirector.generation);
    gDirector.running = SpawnTask(DirectorTask, generation, DirectorExit, generation);
}

void StopFieldSceneDirector() { gDirector.stop = 1; }
void RequestCastRedeploy() { gDirector.redeploy = 1; }
int IsFieldSceneDirectorRunning() { return gDirector.running; }
// For example, 12 stays 12, while -1 and 50 both become 44.
int MapDirectorCommand(int word) { return word >= 0 && word <= 43 ? word : 44; }
