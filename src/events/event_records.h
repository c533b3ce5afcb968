// The saved records of the events: the three side-event slots with the list
// of events used, the nine scenario event slots with the epilogue and the
// evidence states, the story state of the sage and the other world, and the
// story quest.
//
// Each record keeps its exact byte layout, because a save slot carries it
// whole. The four bytes where a record names its event's table are always
// zero here: a side-event slot finds its record by its event number, and
// scenario event slot i runs line i of the scenario's event tables
// (EventSlotLine). The scripts that fill these records come later; until
// then the records stay in the state a new game gives them.
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/chara.h"
#include "platform/codec.h"
#include "worldgen/scenario.h"

inline constexpr int kSideEventSlots = 3;
inline constexpr int kScenarioEventSlots = 9;
inline constexpr int kSideEventSteps = 16;
inline constexpr int kScenarioEventSteps = 32;
inline constexpr int kCastSize = 5;
inline constexpr int kActorStoreSize = 40;
inline constexpr int kHeldActorCount = 5;
inline constexpr int kUsedSideEventCount = 16;
inline constexpr int kEvidenceStateCount = 16;
inline constexpr int kSideEventCount = 300;  // the events of Event.dat
inline constexpr uint16_t kNoHandedOutItem = 0xFFFF;

struct SideStepCursor {
    LeI32 step;  // 1-based; -1 none
    LeI32 area;
    LeI32 locationKind;
    LeI32 occurrence;
};
VM5_CHECK_RECORD(SideStepCursor, 16);

struct SideStepMarker {
    LeI32 key;
    LeI32 fieldKind;  // 6000, 7000, 8000
    LeI32 x;
    LeI32 y;
    LeI32 floor;      // dungeon floor + 1
};
VM5_CHECK_RECORD(SideStepMarker, 20);

// An actor an event keeps for a later step that names it by (step, actor).
struct PersistentActor {
    LeI32 step;  // -1: a free entry
    LeI32 actor;
    CharaRecord record;
    LeI32 kind;
};
VM5_CHECK_RECORD(PersistentActor, 454);

// A character of the event who travels with the party as a guest.
struct HeldActor {
    LeI32 refId;  // the guest's id; -1 free
    LeI32 step;
    LeI32 actor;
    CharaRecord record;
};
VM5_CHECK_RECORD(HeldActor, 454);

struct CastActor {
    CharaRecord record;
    LeI32 extra;
    LeI32 kind;
};
VM5_CHECK_RECORD(CastActor, 450);

struct SideEventCast {
    CastActor actors[kCastSize];
};
VM5_CHECK_RECORD(SideEventCast, 2250);

struct HandedOutItem {
    uint8_t itemClass;  // 1 the weapon table, 0 the item table
    LeU16 number;       // kNoHandedOutItem ends the list
};
VM5_CHECK_RECORD(HandedOutItem, 3);

// The characters an event deals with, kept alike by a side-event slot and a
// scenario event slot.
struct EventPeople {
    CharaRecord joiner;
    LeI32 joinerFlag;
    PersistentActor actors[kActorStoreSize];
    SideEventCast savedCast;
    LeI32 mainActor;
    LeI32 companions[4];
    CharaRecord markerPictures[2];
    HeldActor held[kHeldActorCount];
    LeI32 afflicted[5];
    LeI32 reservedMembers[5];
    LeI32 guests[4];
};
VM5_CHECK_RECORD(EventPeople, 24086);
VM5_CHECK_OFFSET(EventPeople, actors, 446);
VM5_CHECK_OFFSET(EventPeople, savedCast, 18606);
VM5_CHECK_OFFSET(EventPeople, held, 21760);
VM5_CHECK_OFFSET(EventPeople, guests, 24070);

struct SideEventSlot {
    LeI32 eventNumber;  // -1 empty
    uint8_t state;      // 0 idle, 1 start requested, 2 running
    SideStepCursor cursor;
    SideStepCursor previous;
    LeI32 secondScriptArmed;
    LeU32 deadline;
    uint8_t effect;
    uint8_t specialTown;
    LeI32 stepAreas[kSideEventSteps];
    SideStepMarker markers[kSideEventSteps];
    LeI32 stepDungeons[kSideEventSteps];
    LeI32 stepRegions[kSideEventSteps];
    char actorNames[kSideEventSteps][kCastSize][20];
    uint8_t recordSlot[4];  // always zero
    LeI32 specialTownRegion;
    uint8_t reserved;
    LeI32 drawCredit;
    LeI32 startChanceLevel;
    EventPeople people;
    HandedOutItem handedOut[50];
    LeI32 request;
    LeI32 hold;
    LeI32 spare;
    LeI32 memberIndex;
};
VM5_CHECK_RECORD(SideEventSlot, 26428);
VM5_CHECK_OFFSET(SideEventSlot, stepAreas, 47);
VM5_CHECK_OFFSET(SideEventSlot, actorNames, 559);
VM5_CHECK_OFFSET(SideEventSlot, recordSlot, 2159);
VM5_CHECK_OFFSET(SideEventSlot, people, 2176);
VM5_CHECK_OFFSET(SideEventSlot, people.actors, 2622);
VM5_CHECK_OFFSET(SideEventSlot, people.savedCast, 20782);
VM5_CHECK_OFFSET(SideEventSlot, people.held, 23936);
VM5_CHECK_OFFSET(SideEventSlot, handedOut, 26262);
VM5_CHECK_OFFSET(SideEventSlot, request, 26412);

struct EventCursor {
    LeI32 step;  // -1 none
    LeI32 world;
    LeI32 area;
    LeI32 locationKind;
    LeI32 dungeon;
    LeI32 occurrence;
};
VM5_CHECK_RECORD(EventCursor, 24);

struct EventStepMarker {
    LeI32 key;  // step + slot x 1000
    LeI32 fieldKind;
    LeI32 x;
    LeI32 y;
    LeI32 floor;
    LeI32 markerKind;  // 3 by default
};
VM5_CHECK_RECORD(EventStepMarker, 24);

struct EventSlot {
    LeI32 index;    // 0-8
    uint8_t state;  // 0 not started, 1 running, 2 done
    EventCursor cursor;
    EventCursor previous;
    LeI32 secondScriptArmed;
    LeU32 deadline;
    uint8_t effect;
    EventStepMarker markers[kScenarioEventSteps];
    LeI32 stepRegions[kScenarioEventSteps];
    char actorNames[kScenarioEventSteps][kCastSize][21];
    uint8_t tableSlot[4];  // always zero: slot i runs line i
    EventPeople people;
    LeI32 request;
    LeI32 go;
    LeI32 spare;
    LeI32 memberIndex;
    LeI32 bankF[8];
    LeI32 bankE[32];
    LeI32 bankG[32];
};
VM5_CHECK_RECORD(EventSlot, 28712);
VM5_CHECK_OFFSET(EventSlot, markers, 62);
VM5_CHECK_OFFSET(EventSlot, actorNames, 958);
VM5_CHECK_OFFSET(EventSlot, tableSlot, 4318);
VM5_CHECK_OFFSET(EventSlot, people, 4322);
VM5_CHECK_OFFSET(EventSlot, people.actors, 4768);
VM5_CHECK_OFFSET(EventSlot, people.held, 26082);
VM5_CHECK_OFFSET(EventSlot, request, 28408);
VM5_CHECK_OFFSET(EventSlot, bankG, 28584);

// The sage, the other world and two per-world arrays of the world build.
struct StoryState {
    LeI32 otherWorldX;
    LeI32 otherWorldY;
    LeI32 otherWorldFieldKind;
    LeI32 sageTown;
    LeI32 sageTownX;
    LeI32 sageTownY;
    LeI32 worldValuesA[4];  // one per world, set by the world build
    LeI32 worldValuesB[4];
    LeI32 sageTownFieldKind;
    LeU32 rememberedParty[5];  // roster indexes, 0xFFFF free
    LeI32 sageState;           // 1 not yet talked to ... 5 came back with the goal
    uint8_t sage[440];
    LeU16 sageTail;
    uint8_t reserved[48];
};
VM5_CHECK_RECORD(StoryState, 574);
VM5_CHECK_OFFSET(StoryState, worldValuesA, 24);
VM5_CHECK_OFFSET(StoryState, worldValuesB, 40);

struct StoryQuest {
    uint8_t active;   // 0 none, 1 given, 2 underway
    uint8_t type;     // 1-6, 0 none
    uint8_t finished;
    LeI32 zero3;
    LeI32 giverX;
    LeI32 giverY;
    CharaRecord giver;
    LeI32 q1Member;
    LeI32 q1MemberLevel;
    LeI32 q1MemberChosen;
    LeI32 q1Stage;
    LeI32 zero473;
    LeI32 q1HeroLevel;
    LeI32 q1LetterId;
    LeI32 q1TavernTown;
    LeI32 q1Deadline;
    LeI32 q2Elements[4];
    LeI32 q2Spirits[3];
    LeI32 q2Member;
    LeI32 q3Actions;
    LeI32 q3Member;
    LeI32 q4DragonStones[8];
    LeI32 q4Member;
    LeI32 q5Member;  // 0xFFFF none
    LeI32 q5FieldKind;
    LeI32 q5Place;
    LeI32 q5Floor;
    LeI32 q5X;
    LeI32 q5Y;
    LeI32 q5StoredDayStart;
    LeI32 q5Stage;
    LeI32 q6Member;
    uint8_t q6Battles;
    uint8_t q6Wildness;
};
VM5_CHECK_RECORD(StoryQuest, 607);
VM5_CHECK_OFFSET(StoryQuest, q1Member, 457);
VM5_CHECK_OFFSET(StoryQuest, q2Elements, 493);
VM5_CHECK_OFFSET(StoryQuest, q5Member, 569);
VM5_CHECK_OFFSET(StoryQuest, q6Member, 601);
// The element and action counters of quests 2 and 3 stop here: an act past
// it changes nothing (a spirit comes above 9 and the smoke's chance is full
// from 10 acts), and the chance's sum stays far inside an int.
inline constexpr int32_t kStoryQuestCountCap = 1000000;
// The beast's wildness grows to 101 at most.
inline constexpr uint8_t kBeastWildnessCap = 101;

extern SideEventSlot gSideEventSlots[kSideEventSlots];
extern int32_t gUsedSideEvents[kUsedSideEventCount];  // -1 free
extern uint8_t gSideEventHeroLevel;
extern EventSlot gEventSlots[kScenarioEventSlots];
extern uint8_t gEpilogueTextNumber;
extern int32_t gEvidenceStates[kEvidenceStateCount];  // 1 held, 2 lost
extern StoryState gStoryState;
extern StoryQuest gStoryQuest;

// One side-event slot back to empty (its draw credit kept).
void ClearSideEventSlot(int slot);
// The whole side-event block zeroed, the used list -1, the hero level 0 and
// every slot cleared.
void ClearAllSideEventSlots();
// Scenario event slot `slot` back to its start.
void InitEventSlot(int slot);
// Every event record in the state a new game gives it before its events are
// drawn and set up: the slots above, the epilogue number and evidence states
// zero, the story state with nobody remembered and the sage not yet talked
// to, the story quest with no quest and its defaults.
void ResetEventRecords();
// The story state alone: nobody remembered, the sage not yet talked to and
// placed nowhere.
void ResetStoryState();
// The story quest with no quest and its defaults.
void ResetStoryQuestRecord();

// The line of the scenario's event tables that event slot `slot` runs; an
// empty line for a slot outside 0-8.
const std::vector<SinaGroup>& EventSlotLine(int slot);

// The record of a side event's or scenario event slot's held actor (step,
// actor); null when the event is not running in any slot, the slot is
// outside 0-8 or no held actor has those keys. Guests of kinds 1 and 2 are
// linked to these after a load.
CharaRecord* FindSideEventHeldActor(uint32_t eventNumber, uint32_t step, uint32_t actor);
CharaRecord* FindEventSlotHeldActor(uint32_t slot, uint32_t step, uint32_t actor);
