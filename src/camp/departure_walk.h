// A member who left the party in a facility walks off the floor: from its
// party cell to the floor cell it is given (a table in the tavern, or the
// door, where it vanishes), while the members who stood behind it close up
// one cell each.
#pragma once

#include <cstdint>

struct DepartureWalkRequest {
    int32_t* done;        // set 1 while the figures walk, cleared at the end
    int32_t rosterIndex;  // the member who left
    int32_t partySlot;    // the party slot it left (1-4)
    int32_t figureCount;  // party figures that stood before it left
    int32_t goalCell;     // the floor cell it walks to
};

// Starts every walk and a task that waits for them. The leaver walks as
// the tavern adventurer it became when the lineup holds it, else on figures
// of its own that go once it has reached its cell. Call from a task; the
// caller waits while *done is 1.
void StartDepartureWalk(DepartureWalkRequest* request);
