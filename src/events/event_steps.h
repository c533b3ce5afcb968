// What the script runners ask of an event's steps and of the party, for
// both event systems: a step of a side event (Event.dat) or of a scenario
// event line read through one view, the path of steps that leads to a step
// (found by reading the steps' scripts), where a linked step really happens
// and what its place and occasion are called, the persistent actors of a
// slot, the handed-out items, and the removal of an item from the party.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "events/script_language.h"
#include "worldgen/event_table.h"

// One step of either kind. Side steps give their area value in `area`;
// scenario steps their world, area and dungeon numbers, and `area` the
// area code world x 5 + number - 5.
struct ScriptStep {
    int number = 0;  // 1-based
    int area = 0;
    int worldNumber = 0;
    int areaNumber = 0;
    int dungeonNumber = 0;
    int locationKind = 0;
    int occurrence = 0;
    int conditionKind = 0;
    int conditionValue = 0;
    int deadlineDays = 0;
    int timedFlag = 0;
    int effectKind = 0;
    int effectMask = 0;  // towns, members or facilities, by the effect kind
    int secondScript = 0;
    EventActorEntry actors[kCastSize] = {};
    const std::string* script1 = nullptr;
    const std::string* script2 = nullptr;
};

// The steps of the event a slot runs: side slot 0-2 (its Event.dat record),
// scenario slot 0-8 (its line of the scenario's event tables). 0 for a slot
// without an event.
int ScriptStepCount(const ScriptPolicy& policy, int slot);
// Step n (1 .. ScriptStepCount); 0 (out untouched) for any other.
int GetScriptStep(const ScriptPolicy& policy, int slot, int n, ScriptStep* out);

// Location kind 7, occurrence 18 and condition kind 0: a step that goes on
// from the step before it.
bool IsLinkedStep(const ScriptStep& step);
int IsLinkedSideStep(int slot, int n);
int IsLinkedEventStep(int n, int slot);

// The people a slot keeps; null for a slot outside its system.
EventPeople* ScriptSlotPeople(const ScriptPolicy& policy, int slot);
// The name recorded for actor 1-5 of step s (cut at its field), empty when
// either is out of range.
std::string RecordedActorName(const ScriptPolicy& policy, int slot, int step, int actor);

// --- Step paths --------------------------------------------------------------

// The first step (in table order, other than the target and the steps on
// `visited`) whose first script leads to the target: a \yn or \bt line
// with the target as either step, a \pt line with it as its second or
// third argument, an \ev line naming it; each script is read up to its
// first \fn. 0 when none does, or when a step's script does not load or a
// line of those commands does not parse.
int FindStepPredecessor(const ScriptPolicy& policy, int slot, int target, const std::vector<int>& visited);
// As above; when nothing leads to the target and the target's timed flag is
// 1, the predecessor of target + 1, with *next that step (else -1).
int FindStepPredecessorOrNext(const ScriptPolicy& policy, int slot, int target, const std::vector<int>& visited,
                              int* next);
// The steps from step 1 to the target, step 1 first; empty when some step
// on the way has no predecessor. Bounded by the event's step count.
std::vector<int> BuildStepPath(const ScriptPolicy& policy, int slot, int target);

// Along the path: the last location kind other than 7, the last occurrence
// other than 18, the last step whose location kind is not 7; 0 when the
// path is empty.
int ResolveStepLocationKind(const ScriptPolicy& policy, int slot, int step);
int ResolveStepOccurrence(const ScriptPolicy& policy, int slot, int step);
int ResolveStepPlaceStep(const ScriptPolicy& policy, int slot, int step);

// The step's own location kind or occurrence, or the resolved one for a
// linked step (7, 18).
int GetStepLocationKind(const ScriptPolicy& policy, int slot, int step);
int GetStepOccurrence(const ScriptPolicy& policy, int slot, int step);

// The names of $ar and $po. Scenario: "なし" for a place of no kind; side:
// an empty text.
std::string GetEventStepPlaceName(int step, int slot);
std::string GetSideStepPlaceName(int step, int slot);
std::string GetStepOccurrenceName(const ScriptPolicy& policy, int slot, int step);
// The region of a scenario step's place (-1 none).
int GetEventStepRegion(int step, int slot);
// The overland cell where step `step` of scenario slot `slot` happens, for a
// step of the land that has its marker on the map: its world index and the
// marker's cell. 0 when the step has none (a step of a dungeon or a town, a
// chance step anywhere in its area, a marker never placed).
int GetEventStepLandCell(int step, int slot, int* world, int* x, int* y);
// The land name of the region at the dungeon's entrance on its own world's
// map (the town's for a dungeon inside a town); empty when it has none.
std::string DungeonRegionLandName(int dungeon);
// The occurrence-code table's name of code 0-38 (a code without a name
// reads "不明").
const char* OccurrenceName(int code);

// The cell one step inward of world `world`'s link (1-based worlds) toward
// world `target`: the crossing point, moved one cell away from the border
// when `shift` is 1 and the link is of kind 2 or 3. 0 when the world has
// no such link. *entry is the link entry's index 0-3 (north, south, west,
// east), *kind its link kind.
int FindWorldLinkPosition(int target, int world, int shift, int* x, int* y, int* entry = nullptr,
                          int* kind = nullptr);

// --- Persistent actors ---------------------------------------------------------

// Index 0-39 of the scenario slot's actor with those keys; -1 none.
int FindEventPersistentActor(int key1, int key2, int slot);
// The same in any system's slot.
int FindPersistentActor(const ScriptPolicy& policy, int slot, int key1, int key2);
// Some later step brings back actor (step, actor) with a kind-12 cast entry.
int IsEventStepReferenced(int step, int actor, int slot);
// Stores the cast actor's record and kind with the keys in the first free
// entry; 0 when all 40 are taken.
int StoreEventPersistentActor(int key1, int key2, int slot, const CastActor& actor);

// --- Handed-out items (side slots) ---------------------------------------------

int AddHandedOutItem(int slot, int number, int itemClass);
int RemoveHandedOutItem(int slot, int number);

// --- The party's items ----------------------------------------------------------

// Where a thing of the weapon table (weapon 1) or the item table is: 1-5 the
// first party member carrying it in its slots of that class (equipment;
// scrolls; tools), 0 the bag, 255 nowhere. *id the instance found.
int FindItemHolder(int number, int weapon, int32_t* id = nullptr);
// Takes the thing out of the party: without a main actor (-1) from its
// holder, else only from the main actor. A removed instance goes back to a
// town's stock, except a unique story thing (equipment above 464, items
// 290 and above) when `returnUnique` is 0. 1 when something was removed.
int TakeItemFromParty(int number, int kind, int mainActor, int returnUnique = 0);
// The scenario twin: every removed instance goes back to a town.
int TakeItemFromEventParty(int number, int kind, int mainActor);
bool IsUniqueStoryThing(int number, int weapon);
