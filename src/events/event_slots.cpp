#include "events/event_slots.h"

#include <cstdint>

#include "platform/task.h"

SideEventRequest gSideEventRequests[kSideEventSlotCount];

namespace {

bool gEventSlotTasksStarted = false;
uint8_t gEventSlotStop = 0;  // 255 asks the slot tasks to end

// The slots idle until the event scripts that fill them are built.
void SideEventSlotTask(void*) {
    for (;;) WaitFrames(1);
}

void EventSlotTask(void*) {
    while (gEventSlotStop != 255) WaitFrames(1);
}

void EventSlotTaskExit(void* index) {
    if (reinterpret_cast<intptr_t>(index) == kEventSlotCount - 1) gEventSlotTasksStarted = false;
}

}  // namespace

void ResetSideEventSlots() {
    for (int slot = kSideEventSlotCount - 1; slot >= 0; --slot) {
        SideEventRequest& request = gSideEventRequests[slot];
        request.words[0] = request.words[1] = request.words[2] = 0;
        request.words[3] = -1;
        SpawnTask(SideEventSlotTask, reinterpret_cast<void*>(static_cast<intptr_t>(slot)), nullptr, nullptr);
    }
}

void StartEventSlotTasks() {
    // A stop asked for by the field that just ended may not have reached the
    // slot tasks yet (they run before a later field task in the round). A new
    // game must keep its slots, so the stop is withdrawn whether or not the
    // tasks still run.
    gEventSlotStop = 0;
    if (gEventSlotTasksStarted) return;
    gEventSlotTasksStarted = true;
    for (intptr_t index = 0; index < kEventSlotCount; ++index) {
        void* argument = reinterpret_cast<void*>(index);
        SpawnTask(EventSlotTask, argument, EventSlotTaskExit, argument);
    }
}

void StopEventSlotTasks() { gEventSlotStop = 255; }

bool AreEventSlotTasksRunning() { return gEventSlotTasksStarted; }
