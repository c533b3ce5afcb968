// The event slots: three side-event slots over the events of Event.dat, and
// nine slots over the scenario's event lines. Each slot is a task.
#pragma once

#include <cstdint>

inline constexpr int kSideEventSlotCount = 3;
inline constexpr int kEventSlotCount = 9;

// The request words of a side-event slot: three cleared and the fourth -1
// when the slot is reset.
struct SideEventRequest {
    int32_t words[4];
};
extern SideEventRequest gSideEventRequests[kSideEventSlotCount];

// Resets the three side-event slots (third to first) and spawns their tasks,
// which live for the whole run. Called once, at boot.
void ResetSideEventSlots();

// Spawns the nine event-slot tasks unless they run already, and clears their
// stop request. Called on entering the game.
void StartEventSlotTasks();
// Asks the nine event-slot tasks to end (when the field task ends).
void StopEventSlotTasks();
bool AreEventSlotTasksRunning();
