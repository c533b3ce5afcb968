#include "meta/scenes.h"

#include "field/field_state.h"
#include "meta/title.h"
#include "platform/task.h"

namespace {

// The ending comes with its own scene; until then it returns to the title.
void EndingScene(void*) { gGameMode = MODE_TITLE; }

}  // namespace

void ClearRunFlag(void* flag) {
    if (flag) *static_cast<int*>(flag) = 0;
}

void StartTitleScene(int* runningFlag) {
    if (!SpawnTask(TitleTask, nullptr, ClearRunFlag, runningFlag)) *runningFlag = 0;
}

void StartEndingScene(int* runningFlag) { SpawnTask(EndingScene, nullptr, ClearRunFlag, runningFlag); }
