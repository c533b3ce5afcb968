#include "ui/mouse_pointer.h"

#include "platform/task.h"

namespace {

bool gPointerTaskRunning = false;

// The pointer's picture arrives with the display; until then the task only
// keeps its place in the task list for the whole run.
void PointerTask(void*) {
    for (;;) WaitFrames(1);
}

void PointerTaskExit(void*) { gPointerTaskRunning = false; }

}  // namespace

void StartPointerTask() {
    if (gPointerTaskRunning) return;
    gPointerTaskRunning = SpawnTask(PointerTask, nullptr, PointerTaskExit, nullptr) == 1;
}
