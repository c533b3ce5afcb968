/*
 * Reads the steps of side events and of scenario event lines through one ScriptStep view, with the
 * ScriptPolicy kind choosing the source, and builds the rest on that view. Path finding reads each
 * step's first script backward from a target to step 1, and linked steps (location kind 7,
 * occurrence 18) borrow the place and occasion of the last unlinked step on that path. The place
 * names are built from the slot globals gEventSlots and gSideEventSlots, the current world map and
 * the place records. The remaining functions keep each slot's persistent actors and the side
 * slots' handed-out items, and find or remove a thing held by a party member or in the bag.
 */
#include "events/event_steps.h"

#include <algorithm>
#include <cstring>

#include "events/event_queries.h"
#include "events/event_slots.h"
#include "field/field_state.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

// Copies exactly kCastSize entries, so the source array must hold at least that many.
void FillActors(ScriptStep* out, const EventActorEntry* actors) {
    for (int i = 0; i < kCastSize; ++i) out->actors[i] = actors[i];
}

// Only the front group of the slot's line is read. Null when the slot is out of range or its line
// is empty, which ScriptStepCount turns into a count of 0.
const SinaGroup* ScenarioEvent(int slot) {
    if (slot < 0 || slot >= kScenarioEventSlots) return nullptr;
    const std::vector<SinaGroup>& line = EventSlotLine(slot);
    return line.empty() ? nullptr : &line.front();
}

// Null for a slot outside the side range; a null record is also treated as "no event" by its
// callers.
const EventRecord* SideEvent(int slot) {
    if (slot < 0 || slot >= kSideEventSlots) return nullptr;
    return GetEventRecord(gSideEventSlots[slot].eventNumber);
}

}  // namespace

// Both counts are capped at their table's capacity. The side count trusts the record head's
// stepCount, capped at kSideEventSteps.
int ScriptStepCount(const ScriptPolicy& policy, int slot) {
    if (policy.kind == SCRIPT_SCENARIO) {
        const SinaGroup* event = ScenarioEvent(slot);
        return event ? static_cast<int>(std::min<size_t>(event->steps.size(), kScenarioEventSteps)) : 0;
    }
    const EventRecord* record = SideEvent(slot);
    return record ? std::min<int>(record->head.stepCount, kSideEventSteps) : 0;
}

int GetScriptStep(const ScriptPolicy& policy, int slot, int n, ScriptStep* out) {
    // This range check also guarantees that ScenarioEvent/SideEvent below are non-null, since a
    // missing event gives a count of 0 and every n fails.
    if (n < 1 || n > ScriptStepCount(policy, slot)) return 0;
    *out = ScriptStep{};
    out->number = n;
    if (policy.kind == SCRIPT_SCENARIO) {
        const SinaEventEntry& step = ScenarioEvent(slot)->steps[static_cast<size_t>(n - 1)];
        const SinaStepFields& f = step.fields;
        out->worldNumber = f.worldNumber;
        out->areaNumber = f.areaNumber;
        // Area code example: world 2, area 3 gives 2*5+3-5 = 8; world 1, area 1 gives 1.
        out->area = out->worldNumber * 5 + out->areaNumber - 5;
        out->dungeonNumber = f.dungeonNumber;
        out->locationKind = f.locationKind;
        out->occurrence = f.occurrence;
        out->conditionKind = f.conditionKind;
        out->conditionValue = f.conditionValue;
        out->deadlineDays = f.deadlineDays;
        out->timedFlag = f.timedFlag;
        out->effectKind = f.effectKind;
        out->effectMask = f.memberMask;
        out->secondScript = f.secondScript;
        // The assert only checks that the two layouts match in size; the fields are still copied
        // one by one, with a and b narrowed to uint16_t.
        static_assert(sizeof(SinaActorEntry) == sizeof(EventActorEntry));
        for (int i = 0; i < kCastSize; ++i) {
            out->actors[i].kind = f.actors[i].kind;
            out->actors[i].a = static_cast<uint16_t>(f.actors[i].a);
            out->actors[i].b = static_cast<uint16_t>(f.actors[i].b);
            out->actors[i].extra = f.actors[i].extra;
        }
        // These point into the scenario line's own step storage rather than holding copies, so
        // they stay valid only while that line is unchanged.
        out->script1 = &step.script1;
        out->script2 = &step.script2;
        return 1;
    }
    const EventEntry& step = SideEvent(slot)->steps[static_cast<size_t>(n - 1)];
    const EventStepFields& f = step.fields;
    // A side step has no world or dungeon numbers: its area value goes straight into area, and
    // worldNumber, areaNumber and dungeonNumber stay 0.
    out->area = f.areaNumber;
    out->locationKind = f.locationKind;
    out->occurrence = f.occurrence;
    out->conditionKind = f.conditionKind;
    out->conditionValue = f.conditionValue;
    out->deadlineDays = f.deadlineDays;
    out->timedFlag = f.timedFlag;
    out->effectKind = f.effectKind;
    out->effectMask = f.mask;
    out->secondScript = f.secondScript;
    FillActors(out, f.actors);
    out->script1 = &step.script1;
    out->script2 = &step.script2;
    return 1;
}

bool IsLinkedStep(const ScriptStep& step) {
    return step.locationKind == 7 && step.occurrence == 18 && step.conditionKind == 0;
}

int IsLinkedSideStep(int slot, int n) {
    ScriptStep step;
    // Also 0 when n is out of range or the slot has no event, because GetScriptStep fails first.
    return GetScriptStep(kSideScriptPolicy, slot, n, &step) && IsLinkedStep(step) ? 1 : 0;
}

int IsLinkedEventStep(int n, int slot) {
    ScriptStep step;
    return GetScriptStep(kEventScriptPolicy, slot, n, &step) && IsLinkedStep(step) ? 1 : 0;
}

EventPeople* ScriptSlotPeople(const ScriptPolicy& policy, int slot) {
    if (policy.kind == SCRIPT_SCENARIO)
        return slot >= 0 && slot < kScenarioEventSlots ? &gEventSlots[slot].people : nullptr;
    return slot >= 0 && slot < kSideEventSlots ? &gSideEventSlots[slot].people : nullptr;
}

// Step bounds come from policy.maxStep rather than the event's step count, and both step and actor
// are 1-based. The text is cut at the size of one name field.
std::string RecordedActorName(const ScriptPolicy& policy, int slot, int step, int actor) {
    if (step < 1 || step > policy.maxStep || actor < 1 || actor > kCastSize) return {};
    if (policy.kind == SCRIPT_SCENARIO) {
        if (slot < 0 || slot >= kScenarioEventSlots) return {};
        const char* field = gEventSlots[slot].actorNames[step - 1][actor - 1];
        return std::string(Cp932FieldText(field, sizeof gEventSlots[slot].actorNames[0][0]));
    }
    if (slot < 0 || slot >= kSideEventSlots) return {};
    const char* field = gSideEventSlots[slot].actorNames[step - 1][actor - 1];
    return std::string(Cp932FieldText(field, sizeof gSideEventSlots[slot].actorNames[0][0]));
}

// --- Step paths ----------------------------------------------------------------

int FindStepPredecessor(const ScriptPolicy& policy, int slot, int target, const std::vector<int>& visited) {
    // Steps are tried in table order, skipping the target and every step already on the path, so a
    // step's own lines never count as leading to it.
    const int count = ScriptStepCount(policy, slot);
    for (int i = 1; i <= count; ++i) {
        if (i == target || std::find(visited.begin(), visited.end(), i) != visited.end()) continue;
        ScriptStep step;
        GetScriptStep(policy, slot, i, &step);
        ScriptLines lines;
        // One script that fails to load ends the whole search with 0, not just the search of that
        // step.
        if (!lines.Load(*step.script1, policy)) return 0;
        for (int n = 0; n < lines.Count(); ++n) {
            const ScriptCommand command = lines.Command(n);
            // Only the lines before the first \fn are searched; later branches are ignored.
            if (command == CMD_FN) break;
            if (command != CMD_YN && command != CMD_BT && command != CMD_PT && command != CMD_EV) continue;
            const std::string& line = lines.Line(n);
            ScriptArgs args(std::string_view(line).substr(std::strlen(kScriptCommands[command].keyword)), policy);
            if (!args.Opened()) return 0;
            // b stays -1 for \ev, so only its single argument can match a target, which is always
            // 1 or higher.
            int a = 0, b = -1;
            if (command == CMD_EV) {
                args.Next(true);
                a = ReadScriptInteger(args.Work());
            } else if (command == CMD_PT) {
                args.Next(false);
                args.Next(false);
                a = ReadScriptInteger(args.Work());
                args.Next(true);
                b = ReadScriptInteger(args.Work());
            } else {
                args.Next(false);
                a = ReadScriptInteger(args.Work());
                args.Next(true);
                b = ReadScriptInteger(args.Work());
            }
            if (a == target || b == target) return i;
        }
    }
    return 0;
}

int FindStepPredecessorOrNext(const ScriptPolicy& policy, int slot, int target, const std::vector<int>& visited,
                              int* next) {
    *next = -1;
    const int found = FindStepPredecessor(policy, slot, target, visited);
    if (found) return found;
    ScriptStep step;
    // The fallback applies only to a target whose timed flag is 1. Example: nothing leads to step
    // 4 and its timed flag is 1; step 2 leads to 5, so this returns 2 with *next = 5.
    if (!GetScriptStep(policy, slot, target, &step) || step.timedFlag != 1) return 0;
    const int after = FindStepPredecessor(policy, slot, target + 1, visited);
    if (after) *next = target + 1;
    return after;
}

std::vector<int> BuildStepPath(const ScriptPolicy& policy, int slot, int target) {
    const int count = ScriptStepCount(policy, slot);
    if (target < 1 || target > count) return {};
    // The chain is built from the target backward and doubles as the visited list, so no step is
    // used twice.
    std::vector<int> chain{target};
    int current = target;
    // The round limit stops the walk when predecessors never reach step 1. Example: 3 leads to 5
    // and 1 leads to 3, so the chain for 5 is 5,3,1, reversed to 1,3,5. A target of 1 gives {1}.
    for (int round = 0; current != 1 && round < count; ++round) {
        int next = -1;
        const int found = FindStepPredecessorOrNext(policy, slot, current, chain, &next);
        if (!found) return {};
        if (next != -1) chain.push_back(next);
        chain.push_back(found);
        current = found;
    }
    // Running out of rounds without reaching step 1 yields an empty path.
    if (current != 1) return {};
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The path ends with the step itself, so an unlinked step resolves to its own kind. An empty path
// leaves 0.
int ResolveStepLocationKind(const ScriptPolicy& policy, int slot, int step) {
    int kind = 0;
    for (int n : BuildStepPath(policy, slot, step)) {
        ScriptStep s;
        if (GetScriptStep(policy, slot, n, &s) && s.locationKind != 7) kind = s.locationKind;
    }
    return kind;
}

int ResolveStepOccurrence(const ScriptPolicy& policy, int slot, int step) {
    int occurrence = 0;
    for (int n : BuildStepPath(policy, slot, step)) {
        ScriptStep s;
        if (GetScriptStep(policy, slot, n, &s) && s.occurrence != 18) occurrence = s.occurrence;
    }
    return occurrence;
}

// Returns a step number, not a kind: the last step on the path whose location kind is not 7.
int ResolveStepPlaceStep(const ScriptPolicy& policy, int slot, int step) {
    int place = 0;
    for (int n : BuildStepPath(policy, slot, step)) {
        ScriptStep s;
        if (GetScriptStep(policy, slot, n, &s) && s.locationKind != 7) place = n;
    }
    return place;
}

int GetStepLocationKind(const ScriptPolicy& policy, int slot, int step) {
    ScriptStep s;
    if (!GetScriptStep(policy, slot, step, &s)) return 0;
    // Only a linked location kind (7) pays for the path search; any other kind is returned as
    // stored.
    return s.locationKind == 7 ? ResolveStepLocationKind(policy, slot, step) : s.locationKind;
}

int GetStepOccurrence(const ScriptPolicy& policy, int slot, int step) {
    ScriptStep s;
    if (!GetScriptStep(policy, slot, step, &s)) return 0;
    return s.occurrence == 18 ? ResolveStepOccurrence(policy, slot, step) : s.occurrence;
}

const char* OccurrenceName(int code) {
    static const char* const kNames[39] = {
        "なし",   "不定",   "付近",   "アドレス", "入った瞬間", "よろず屋", "宿屋",   "酒場",
        "魔術の館", "神殿", "小妖精の城", "キャンプ睡眠", "宿屋", "酒場",   "酒場",   "占い",
        "占い",   "伝書",   "（不正な発生地点）", "民家", "キャンプ会話", "仲間死亡",
        "エリア進入（１→２）", "エリア進入（１→３）", "エリア進入（１→４）", "エリア進入（２→１）",
        "エリア進入（２→３）", "エリア進入（２→４）", "エリア進入（３→１）", "エリア進入（３→２）",
        "エリア進入（３→４）", "エリア進入（４→１）", "エリア進入（４→２）", "エリア進入（４→３）",
        "町上",   "城門",   "最深階の宝箱", "最深階の扉", "謁見",
    };
    // Codes outside 0-38 fall back to the "unknown" text instead of indexing past the table.
    return code >= 0 && code < 39 ? kNames[code] : "不明";
}

std::string GetStepOccurrenceName(const ScriptPolicy& policy, int slot, int step) {
    return OccurrenceName(GetStepOccurrence(policy, slot, step));
}

int FindWorldLinkPosition(int target, int world, int shift, int* x, int* y, int* entry, int* kind) {
    if (world < 1 || world > kWorldCount) return 0;
    const WorldPlanEntry& plan = gWorldPlan.worlds[world - 1];
    // The first of the four link entries whose partner is the target and whose kind is at least 1
    // wins.
    for (int e = 0; e < 4; ++e) {
        const WorldLink& link = plan.links[e];
        if (link.partner != target || link.kind < 1) continue;
        *x = link.x;
        *y = link.y;
        const int k = link.kind;
        // The shift is skipped for kinds 1, 4 and 5. Otherwise entry 0 moves y by +1, entry 1 by
        // -1, entry 2 moves x by +1, and entry 3 by -1.
        if (shift == 1 && k != 1 && k != 4 && k != 5) {
            static const int kInward[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
            *x += kInward[e][0];
            *y += kInward[e][1];
        }
        if (entry) *entry = e;
        if (kind) *kind = k;
        return 1;
    }
    return 0;
}

namespace {

// The land name of region r on world w's map (0-based), empty when none.
std::string LandNameOfRegion(int w, int r) {
    if (r < 0) return {};
    // The current world is read from the live gWorldMap; any other world is read from a local
    // WorldMap taken from WorldMapSlot.
    if (w == gCurrentWorld) {
        if (static_cast<size_t>(r) >= gWorldMap.regions.size()) return {};
        const int name = gWorldMap.regions[static_cast<size_t>(r)].nameIndex;
        // A region whose name index is outside the land-name table has no name.
        if (name < 0 || name >= kLandNameCount) return {};
        return std::string(Cp932FieldText(gWorldMap.rec.landNames[name], kLandNameSize));
    }
    const WorldMap map = WorldMapSlot(w);
    if (static_cast<size_t>(r) >= map.regions.size()) return {};
    const int name = map.regions[static_cast<size_t>(r)].nameIndex;
    if (name < 0 || name >= kLandNameCount) return {};
    return std::string(Cp932FieldText(map.rec.landNames[name], kLandNameSize));
}

std::string WorldName() { return std::string(Cp932FieldText(gWorld.head.castleName, kPlaceNameSize)); }

std::string TownNameOfArea(int area) {
    // A negative town index (no town with that id) gives an empty name.
    const int town = TownIndexById(area);
    return town >= 0 ? std::string(TownName(town)) : std::string();
}

// The step whose place a linked step shares (the step itself otherwise).
int PlaceStepOf(const ScriptPolicy& policy, int slot, const ScriptStep& step) {
    // Returns 0 when a linked step has no path to step 1.
    return step.locationKind == 7 ? ResolveStepPlaceStep(policy, slot, step.number) : step.number;
}

}  // namespace

int GetEventStepRegion(int step, int slot) {
    ScriptStep s;
    // GetScriptStep fails for a slot outside the scenario range, so the gEventSlots index below is
    // only reached with a valid slot.
    if (!GetScriptStep(kEventScriptPolicy, slot, step, &s)) return -1;
    const EventSlot& es = gEventSlots[slot];
    if (s.locationKind == 7) {
        const int place = ResolveStepPlaceStep(kEventScriptPolicy, slot, step);
        // A linked step uses the region stored for its place step; with no path it has none.
        return place >= 1 ? static_cast<int>(es.stepRegions[place - 1]) : -1;
    }
    // Occurrence 3 takes the region under the step's marker cell, in the step's own world.
    if (s.occurrence == 3) {
        const EventStepMarker& marker = es.markers[step - 1];
        return RegionIndexInWorld(s.worldNumber - 1, marker.x, marker.y);
    }
    if (s.occurrence >= 22 && s.occurrence <= 33) {
        // Each pair is (target world, world whose link is searched). Occurrence 22 gives {2,1}:
        // world 1's link toward world 2, moved inward, then looked up in the step's world.
        static const int kPairs[12][2] = {{2, 1}, {3, 1}, {4, 1}, {1, 2}, {3, 2}, {4, 2},
                                          {1, 3}, {2, 3}, {4, 3}, {1, 4}, {2, 4}, {3, 4}};
        const int* pair = kPairs[s.occurrence - 22];
        int x = 0, y = 0;
        if (!FindWorldLinkPosition(pair[0], pair[1], 1, &x, &y)) return -1;
        return RegionIndexInWorld(s.worldNumber - 1, x, y);
    }
    // Every other occurrence uses the region chosen for the step when its line was set up.
    return es.stepRegions[step - 1];
}

int GetEventStepLandCell(int step, int slot, int* world, int* x, int* y) {
    ScriptStep s;
    if (!GetScriptStep(kEventScriptPolicy, slot, step, &s) || s.locationKind != 1) return 0;
    const EventStepMarker& marker = gEventSlots[slot].markers[step - 1];
    // Only a marker on the overland map counts, and the step's world must be 1..kWorldCount.
    if (marker.fieldKind != FIELD_OVERLAND || s.worldNumber < 1 || s.worldNumber > kWorldCount) return 0;
    *world = s.worldNumber - 1;
    *x = marker.x;
    *y = marker.y;
    return 1;
}

std::string DungeonRegionLandName(int dungeon) {
    const DungeonRecord* d = GetDungeonRecord(dungeon);
    if (!d || d->world < 0 || d->world >= kWorldCount) return {};
    int x = d->x, y = d->y;
    // A dungeon inside a town takes its region from the town's map cell instead of its own.
    if (d->place != kOnWorldMap) {
        const TownRecord* t = GetTownRecord(d->place);
        if (!t) return {};
        x = t->x, y = t->y;
    }
    return LandNameOfRegion(d->world, RegionIndexInWorld(d->world, x, y));
}

std::string GetEventStepPlaceName(int step, int slot) {
    ScriptStep s;
    if (!GetScriptStep(kEventScriptPolicy, slot, step, &s)) return "なし";
    ScriptStep place = s;
    // If PlaceStepOf returns 0, GetScriptStep fails and leaves place as the copy of s.
    if (s.locationKind == 7) GetScriptStep(kEventScriptPolicy, slot, PlaceStepOf(kEventScriptPolicy, slot, s), &place);
    // The kind is resolved along the path separately, while the name data comes from the place
    // step.
    switch (GetStepLocationKind(kEventScriptPolicy, slot, step)) {
    case 1: return LandNameOfRegion(place.worldNumber - 1, GetEventStepRegion(step, slot));
    case 2: {
        // The dungeon is found from the place step's world, area and dungeon numbers.
        const int dungeon = DungeonIndexById(place.worldNumber, place.areaNumber, place.dungeonNumber);
        return GetDungeonRecord(dungeon) ? std::string(DungeonName(dungeon)) : std::string();
    }
    case 4: return WorldName();
    case 3:
    case 5:
    case 6: return TownNameOfArea(place.area);
    default: return "なし";
    }
}

std::string GetSideStepPlaceName(int step, int slot) {
    ScriptStep s;
    if (!GetScriptStep(kSideScriptPolicy, slot, step, &s)) return {};
    const SideEventSlot& ss = gSideEventSlots[slot];
    const int placeStep = PlaceStepOf(kSideScriptPolicy, slot, s);
    // A linked step with no path to step 1 has no place and so gets an empty name.
    if (placeStep < 1) return {};
    ScriptStep place;
    GetScriptStep(kSideScriptPolicy, slot, placeStep, &place);
    // The area: 1-20 as the step gives it, else the one chosen at set-up; a
    // linked current step takes the previous cursor's.
    int area = place.area >= 1 && place.area <= 20 ? place.area : static_cast<int>(ss.stepAreas[placeStep - 1]);
    // Only the cursor's current step is redirected; a linked step elsewhere keeps the area
    // computed above.
    if (s.locationKind == 7 && step == ss.cursor.step) area = ss.previous.area;
    switch (place.locationKind) {
    case 1: {
        int region = ss.stepRegions[placeStep - 1];
        if (place.occurrence == 3) {
            const SideStepMarker& marker = ss.markers[placeStep - 1];
            // The marker's world comes from the cursor's area: area 8 gives (8-1)/5 = world index
            // 1.
            region = RegionIndexInWorld((ss.cursor.area - 1) / 5, marker.x, marker.y);
        }
        // World index from the area: area 12 gives (12-1)/5 = 2.
        return LandNameOfRegion((area - 1) / 5, region);
    }
    case 2: {
        const int dungeon = ss.stepDungeons[placeStep - 1];
        return GetDungeonRecord(dungeon) ? std::string(DungeonName(dungeon)) : std::string();
    }
    case 4: return WorldName();
    case 3:
    case 5:
    case 6: return TownNameOfArea(area);
    default: return {};
    }
}

// --- Persistent actors ---------------------------------------------------------

int FindPersistentActor(const ScriptPolicy& policy, int slot, int key1, int key2) {
    // Linear scan over the slot's kActorStoreSize entries; the first entry matching both keys
    // wins.
    EventPeople* people = ScriptSlotPeople(policy, slot);
    if (!people) return -1;
    for (int i = 0; i < kActorStoreSize; ++i)
        if (people->actors[i].step == key1 && people->actors[i].actor == key2) return i;
    return -1;
}

int FindEventPersistentActor(int key1, int key2, int slot) {
    // Without this guard the search would return the first free entry.
    if (key1 == -1 && key2 == -1) return -1;  // the keys of a free entry
    return FindPersistentActor(kEventScriptPolicy, slot, key1, key2);
}

int IsEventStepReferenced(int step, int actor, int slot) {
    const int count = ScriptStepCount(kEventScriptPolicy, slot);
    for (int n = step + 1; n <= count; ++n) {
        ScriptStep s;
        GetScriptStep(kEventScriptPolicy, slot, n, &s);
        for (const EventActorEntry& a : s.actors) {
            // Kind 0 or 255 ends a step's cast list, so entries after it are not checked.
            if (a.kind == 0 || a.kind == 255) break;
            // Only kind-12 entries refer back, with a and b holding the earlier step and actor.
            if (a.kind == 12 && a.a == step && a.b == actor) return 1;
        }
    }
    return 0;
}

int StoreEventPersistentActor(int key1, int key2, int slot, const CastActor& actor) {
    EventPeople* people = ScriptSlotPeople(kEventScriptPolicy, slot);
    if (!people) return 0;
    for (PersistentActor& p : people->actors) {
        // An entry is free only when both keys are -1. Existing entries with the same keys are not
        // checked, so a second store adds another entry.
        if (p.step != -1 || p.actor != -1) continue;
        p.step = key1;
        p.actor = key2;
        p.record = actor.record;
        p.kind = actor.kind;
        return 1;
    }
    return 0;
}

// --- Handed-out items ------------------------------------------------------------

int AddHandedOutItem(int slot, int number, int itemClass) {
    if (slot < 0 || slot >= kSideEventSlots) return 0;
    for (HandedOutItem& item : gSideEventSlots[slot].handedOut) {
        // The first empty entry takes the item; the class is narrowed to uint8_t and the number to
        // uint16_t.
        if (item.number != kNoHandedOutItem) continue;
        item.itemClass = static_cast<uint8_t>(itemClass);
        item.number = static_cast<uint16_t>(number);
        return 1;
    }
    return 0;
}

int RemoveHandedOutItem(int slot, int number) {
    if (slot < 0 || slot >= kSideEventSlots) return 0;
    HandedOutItem* items = gSideEventSlots[slot].handedOut;
    constexpr int kCount = sizeof gSideEventSlots[0].handedOut / sizeof(HandedOutItem);
    for (int i = 0; i < kCount; ++i) {
        // Entries are kept packed at the front, so the first empty entry ends the search.
        if (items[i].number == kNoHandedOutItem) return 0;
        if (items[i].number != number) continue;
        // Later entries shift down by one and the last is cleared: [5,7,9,empty] minus 7 becomes
        // [5,9,empty,empty].
        for (int j = i; j + 1 < kCount; ++j) items[j] = items[j + 1];
        items[kCount - 1].itemClass = 0;
        items[kCount - 1].number = kNoHandedOutItem;
        return 1;
    }
    return 0;
}

// --- The party's items ------------------------------------------------------------

bool IsUniqueStoryThing(int number, int weapon) { return weapon ? number > 464 : number >= 290; }

namespace {

// The list class of a thing: 1 equipment, 2 a scroll, 3 a tool.
int ItemClassOf(int number, int weapon) {
    // Anything from the weapon table is equipment; an item-table thing is a scroll only when its
    // record's scroll field is 1.
    if (weapon) return 1;
    ItemRecord record{};
    GetItemRecord(&record, number);
    return record.scroll == 1 ? 2 : 3;
}

bool KindFitsClass(int kind, int itemClass) {
    switch (itemClass) {
    case 1: return kind >= ITEM_KIND_WEAPON && kind <= ITEM_KIND_GEAR;
    case 2: return kind == ITEM_KIND_SCROLL;
    default: return kind == ITEM_KIND_ITEM;
    }
}

// The slot kinds that hold instances of a class.
std::vector<int> SlotKindsOf(int itemClass) {
    // Slot kinds are listed in enum order, so the holding search below checks the lowest slot kind
    // first.
    std::vector<int> kinds;
    if (itemClass == 1)
        for (int k = SLOT_WEAPON1; k <= SLOT_ARMOUR_C; ++k) kinds.push_back(k);
    else if (itemClass == 2)
        for (int k = SLOT_SCROLL1; k <= SLOT_SCROLL5; ++k) kinds.push_back(k);
    else
        for (int k = SLOT_TOOL1; k <= SLOT_TOOL8; ++k) kinds.push_back(k);
    return kinds;
}

bool InstanceIs(int32_t id, int number, int itemClass) {
    // The instance must be present, carry the number and be of a kind that fits the class, so a
    // tool and a scroll with the same number never match each other.
    return id != kNoItem && GetItemNumber(id) == number && KindFitsClass(GetItemKind(id), itemClass);
}

// The member's slot holding the thing, or -1.
int MemberSlotHolding(int partySlot, int number, int itemClass) {
    for (int kind : SlotKindsOf(itemClass))
        if (InstanceIs(GetPartySlot(partySlot, kind), number, itemClass)) return kind;
    return -1;
}

void DisposeOf(int32_t id, int number, int weapon, int returnUnique) {
    // With returnUnique 0, a unique story thing is not sent back to a town's stock.
    if (returnUnique || !IsUniqueStoryThing(number, weapon)) ReturnItemToTown(id);
}

}  // namespace

int FindItemHolder(int number, int weapon, int32_t* id) {
    const int itemClass = ItemClassOf(number, weapon);
    const int members = CountPartyMembers();
    // Members are searched first, in party order; the bag is searched only when no member holds
    // the thing.
    for (int m = 0; m < members; ++m) {
        const int kind = MemberSlotHolding(m, number, itemClass);
        if (kind >= 0) {
            if (id) *id = GetPartySlot(m, kind);
            // Member index m is returned as m+1, so 0 can mean the bag and 255 nowhere.
            return m + 1;
        }
    }
    const int count = BeginBagList();
    for (int n = 0; n < count; ++n) {
        const int32_t item = BagListAt(n);
        if (InstanceIs(item, number, itemClass)) {
            if (id) *id = item;
            return 0;
        }
    }
    return 255;
}

int TakeItemFromParty(int number, int kind, int mainActor, int returnUnique) {
    // Kind 0 selects the weapon table; any other kind selects the item table.
    const int weapon = kind == 0 ? 1 : 0;
    const int itemClass = ItemClassOf(number, weapon);
    int member = -1;
    if (mainActor == -1) {
        int32_t id = kNoItem;
        const int holder = FindItemHolder(number, weapon, &id);
        if (holder == 255) return 0;
        // A bag instance is removed without abandoning any side event, since no member gave it up.
        if (holder == 0) {
            RemoveBagItem(id);
            DisposeOf(id, number, weapon, returnUnique);
            return 1;
        }
        member = holder - 1;
    } else {
        const uint32_t slot = FindPartySlot(mainActor);
        // With a main actor given, only that actor's slots are searched; an actor not in the party
        // removes nothing.
        if (slot == kPartySlotEmpty) return 0;
        member = static_cast<int>(slot);
    }
    const int slotKind = MemberSlotHolding(member, number, itemClass);
    if (slotKind < 0) return 0;
    const int32_t id = TakePartySlot(member, slotKind);
    // Side events that reserve the member who gave up the thing are abandoned before the instance
    // is disposed of.
    AbandonSideEventsReserving(static_cast<int>(GetPartyMember(member)));
    DisposeOf(id, number, weapon, returnUnique);
    return 1;
}

int TakeItemFromEventParty(int number, int kind, int mainActor) {
    // Passes returnUnique 1, so unique story things also go back to a town.
    return TakeItemFromParty(number, kind, mainActor, 1);
}
