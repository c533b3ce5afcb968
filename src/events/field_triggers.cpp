#include "events/field_triggers.h"

#include "events/event_triggers.h"
#include "events/story_scenes.h"
#include "events/story_training.h"
#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"
#include "meta/save_slots.h"
#include "platform/task.h"

namespace {

// The result word after the state: 1 places the party inside the castle grounds.
void CastleGateTask(void* state) { static_cast<int*>(state)[1] = RunCastleGateScene(); }

// The sphinx at the third dungeon from the last.
void DungeonScene1Task(void* state) { RunSphinxScene(static_cast<int*>(state)); }

// The megalith before the same dungeon.
void DungeonScene2Task(void*) { RunMegalithLook(); }

void GrailTask(void*) { RunGrailPlacement(); }
void StraitTask(void* state) { RunStraitCrossing(static_cast<int*>(state)); }
void ChestSmokeTask(void*) { RunChestSmokeScene(); }

// The scenes' exit: auto-save, then the state word the field waits on.
void EndScene(void* state) {
    AutoSave();
    static_cast<int*>(state)[0] = 0;
}

void StartScene(TaskFunction entry, int* state) {
    if (!SpawnTask(entry, state, EndScene, state)) state[0] = 0;
}

// The town-wide event that an item calls up: the town's trigger is raised
// as entering the town raises it, and the slot that takes it runs its step.
void TownEventSceneTask(void*) {
    if (HasEventAt102()) {
        while (!RunHeldEvents()) WaitFrames(1);
    } else if (HasSideEventAt102()) {
        while (!RunHeldSideEvents()) WaitFrames(1);
    }
}

}  // namespace

void StartTownEventScene(int* running) {
    if (!SpawnTask(TownEventSceneTask, nullptr, [](void* r) { *static_cast<int*>(r) = 0; }, running)) *running = 0;
}
void PollStoryTriggers() {
    if (gEventTriggersOff) return;
    CheckFieldStoryScenes();
    CheckTrainingSteps();
}

void StartCastleGateScene(int* state) { StartScene(CastleGateTask, state); }
void StartDungeonStoryScene1(int* state) { StartScene(DungeonScene1Task, state); }
void StartDungeonStoryScene2(int* state) { StartScene(DungeonScene2Task, state); }
void StartItemScene276(int* state) { StartScene(GrailTask, state); }
void StartItemScene277(int* state) { StartScene(StraitTask, state); }
void StartChestSmokeScene(int* state) { StartScene(ChestSmokeTask, state); }
