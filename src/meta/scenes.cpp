/*
 * Runs the title scene as a task whose exit function clears the caller's running flag.
 */
#include "meta/scenes.h"

#include "field/field_state.h"
#include "meta/title.h"
#include "platform/task.h"

void ClearRunFlag(void* flag) {
    if (flag) *static_cast<int*>(flag) = 0;
}

void StartTitleScene(int* runningFlag) {
    // A failed spawn clears the flag here, so the waiting parent is not left waiting.
    if (!SpawnTask(TitleTask, nullptr, ClearRunFlag, runningFlag)) *runningFlag = 0;
}

