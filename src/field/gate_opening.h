// The opening of a gate on a dungeon floor: when the party walks into a
// sealed gate (drawn as rock) or a closed one, the gate opens with a sound
// and an animation on the cell in front of the party, the pocket behind it
// joins the area before it, and a member says so.
#pragma once

#include <cstdint>

struct GateOpenRequest {
    int32_t dungeonKind;  // of the current dungeon
    int32_t x;            // the gate cell
    int32_t y;
    int32_t facing;       // the dungeon facing at the time
    int32_t done;         // 1 once the task has ended
};

// Spawns the opening task; the caller waits frame by frame for done (set at
// once when no task could be started).
void StartGateOpening(GateOpenRequest* request);
