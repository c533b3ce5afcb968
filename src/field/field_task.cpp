#include "field/field_task.h"

#include "platform/task.h"

namespace {

// Until exploration is built, the field has nothing to run: it ends at once.
void FieldTask(void*) {}

void NoOp(void*) {}

}  // namespace

void StartFieldTask() { SpawnTask(FieldTask, nullptr, NoOp, nullptr); }
