#include "events/field_triggers.h"

#include "camp/camp_standins.h"
#include "gamedata/game_record.h"
#include "meta/save_slots.h"
#include "platform/task.h"

namespace {

void CastleGateTask(void* state) {
    int* s = static_cast<int*>(state);
    RunStandInScreen("城門の場面（準備中）");
    s[1] = 0;
}

void DungeonScene1Task(void* state) {
    static_cast<int*>(state)[0] = 2;
    RunStandInScreen("物語の場面（準備中）");
    gGame.specialSceneKind241Done = 1;
}

void DungeonScene2Task(void*) {
    RunStandInScreen("物語の場面（準備中）");
    gGame.specialSceneKind5Done = 1;
}

// The scenes' exit: auto-save, then the state word the field waits on.
void EndScene(void* state) {
    AutoSave();
    static_cast<int*>(state)[0] = 0;
}

void StartScene(TaskFunction entry, int* state) {
    if (!SpawnTask(entry, state, EndScene, state)) state[0] = 0;
}

}  // namespace

int HasEventAt102() { return RaiseEventTrigger(102, 0); }
int HasSideEventAt102() { return RaiseSideEventTrigger(102, 0); }
int RaiseEventTrigger(int, int) { return 0; }
int RaiseSideEventTrigger(int, int) { return 0; }
int HasEventAt105(int placeCode) { return RaiseEventTrigger(105, placeCode); }
int HasSideEventAt105(int placeCode) { return RaiseSideEventTrigger(105, placeCode); }
int HasEventAt106(int, int) { return 0; }
int HasSideEventAt106(int, int) { return 0; }
void RollEventStarts() {}
void RollSideEventStarts() {}
void StepSideEventSlots() {}
int RunHeldEvents() { return 1; }
int RunHeldSideEvents() { return 1; }

int IsTownMarkedByEvent(int) { return 0; }
int IsTownEventActive() { return 0; }
void StartTownEventScene(int* running) {
    if (!SpawnTask([](void*) { RunStandInScreen("町の出来事（準備中）"); }, nullptr,
                   [](void* r) { *static_cast<int*>(r) = 0; }, running))
        *running = 0;
}
int IsCastleClosedByEvent() { return 0; }
void RefreshGiftEventMarker() {}

void PollStoryTriggers() {}
int GetPendingStoryScene() { return 0; }
void RunPendingStoryScene(int, void*) {}

void StartCastleGateScene(int* state) { StartScene(CastleGateTask, state); }
void StartDungeonStoryScene1(int* state) { StartScene(DungeonScene1Task, state); }
void StartDungeonStoryScene2(int* state) { StartScene(DungeonScene2Task, state); }
