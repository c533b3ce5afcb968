#include "gamedata/roster_item_hooks.h"

#include "events/event_records.h"

// Guests of events are linked to the held actors of the event records.
RosterItemHooks gRosterItemHooks{
    .findSideEventGuestChara = FindSideEventHeldActor,
    .findEventGuestChara = FindEventSlotHeldActor,
};
