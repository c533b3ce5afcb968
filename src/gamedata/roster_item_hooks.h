// What the roster, the party and the item lists need from parts of the game
// that are not built yet: the scenario events, the encyclopedia of the system
// data and the wandering groups of the field. (The world's towns and dungeons are asked directly.)
//
// The owners sit above this library, so each sets its hook when it is built
// (as with gClockHooks); a null hook does nothing and answers "none", and the
// data model then runs, and is tested, on its own.
#pragma once

#include <cstdint>

struct CharaRecord;

struct RosterItemHooks {
    // ReclaimQuestItem of the scenario events: takes the story quest's item
    // back from a character who leaves; the id taken, or -1.
    int32_t (*reclaimQuestItem)(CharaRecord* rec) = nullptr;
    // The roster index of the character the running story quest is about, or
    // -1 (the quest record belongs to the story state of the events).
    int (*storyQuestCharaIndex)() = nullptr;
    // FindSideEventGuestChara and FindEventGuestChara: the record that a
    // running side event (by Event.dat id) or scenario event slot (0-8) keeps
    // for an actor of a step; null when none. They re-link guests after a load.
    CharaRecord* (*findSideEventGuestChara)(uint32_t eventId, uint32_t step, uint32_t actor) = nullptr;
    CharaRecord* (*findEventGuestChara)(uint32_t slot, uint32_t step, uint32_t actor) = nullptr;

    // MarkZukanSeen of the system data: the encyclopedia bit of every game,
    // set when a pending or waiting roster entry comes into play.
    void (*markZukanSeen)(int type, int number) = nullptr;

    // The wandering groups of the field, kept with the party: ResetParty and
    // ClearPartyRecord free them.
    void (*freeWanderingGroups)() = nullptr;
};
extern RosterItemHooks gRosterItemHooks;
