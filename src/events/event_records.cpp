/*
 * Defines the event globals and puts them into their new-game state: most indexes, cursors,
 * markers and member lists become -1, and counters and banks become 0. ClearSideEventSlot and
 * InitEventSlot each clear one slot. ResetEventRecords clears every slot, the epilogue number, the
 * evidence states, the story state and the story quest, and it runs once during static
 * initialization, so the records hold that state before any game starts. The held-actor lookups
 * search the people records these resets empty.
 */
#include "events/event_records.h"

#include <cstring>

SideEventSlot gSideEventSlots[kSideEventSlots];
int32_t gUsedSideEvents[kUsedSideEventCount];
uint8_t gSideEventHeroLevel;
EventSlot gEventSlots[kScenarioEventSlots];
uint8_t gEpilogueTextNumber;
int32_t gEvidenceStates[kEvidenceStateCount];
StoryState gStoryState;
StoryQuest gStoryQuest;

namespace {

template <typename T, size_t N>
void FillMinusOne(T (&values)[N]) {
    for (T& v : values) v = -1;
}

void ClearSideCursor(SideStepCursor* c) { c->step = c->area = c->locationKind = c->occurrence = -1; }

void ClearEventCursor(EventCursor* c) {
    c->step = c->world = c->area = c->locationKind = c->dungeon = c->occurrence = -1;
}

// Zeroes each stored actor, then marks its step, actor and kind -1 as empty.
void ClearActorStore(PersistentActor (&actors)[kActorStoreSize]) {
    for (PersistentActor& a : actors) {
        std::memset(static_cast<void*>(&a), 0, sizeof a);
        a.step = a.actor = a.kind = -1;
    }
}

// A held actor counts as empty by its refId of -1, which FindHeld tests before comparing step and
// actor.
void ClearHeldActors(HeldActor (&held)[kHeldActorCount]) {
    for (HeldActor& h : held) {
        std::memset(static_cast<void*>(&h), 0, sizeof h);
        h.refId = h.step = h.actor = -1;
    }
}

// Empty: no joiner, actor, guest or chosen member (-1), pictures and the
// saved cast zeroed.
void ClearEventPeople(EventPeople* p) {
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    p->joinerFlag = -1;
    ClearActorStore(p->actors);
    p->mainActor = -1;
    FillMinusOne(p->companions);
    ClearHeldActors(p->held);
    FillMinusOne(p->afflicted);
    FillMinusOne(p->reservedMembers);
    FillMinusOne(p->guests);
}

// Unlike the query file's test, state is not checked: any slot with an event number that is not
// reserved counts.
bool IsRunningSideSlot(const SideEventSlot& s) { return s.eventNumber != -1 && s.reserved == 0; }

// Step and actor are compared as 32-bit unsigned values, so a stored -1 equals an argument of
// 0xFFFFFFFF; the first matching record is returned.
CharaRecord* FindHeld(HeldActor (&held)[kHeldActorCount], uint32_t step, uint32_t actor) {
    for (HeldActor& h : held)
        if (h.refId != -1 && static_cast<uint32_t>(static_cast<int32_t>(h.step)) == step &&
            static_cast<uint32_t>(static_cast<int32_t>(h.actor)) == actor)
            return &h.record;
    return nullptr;
}

}  // namespace

void ClearSideEventSlot(int slot) {
    if (slot < 0 || slot >= kSideEventSlots) return;
    SideEventSlot& s = gSideEventSlots[slot];
    // The draw credit is the only field that survives clearing a slot.
    const int32_t credit = s.drawCredit;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.drawCredit = credit;
    s.eventNumber = -1;
    ClearSideCursor(&s.cursor);
    ClearSideCursor(&s.previous);
    FillMinusOne(s.stepAreas);
    FillMinusOne(s.stepDungeons);
    FillMinusOne(s.stepRegions);
    for (SideStepMarker& m : s.markers) m.key = m.fieldKind = m.x = m.y = m.floor = -1;
    s.specialTownRegion = -1;
    ClearEventPeople(&s.people);
    // Handed-out items are emptied with their own marker value, not -1.
    for (HandedOutItem& item : s.handedOut) item.number = kNoHandedOutItem;
    s.memberIndex = -1;
}

void ClearAllSideEventSlots() {
    // The whole array is zeroed first, so the draw credit that each slot then keeps is 0.
    std::memset(static_cast<void*>(gSideEventSlots), 0, sizeof gSideEventSlots);
    FillMinusOne(gUsedSideEvents);
    gSideEventHeroLevel = 0;
    for (int slot = 0; slot < kSideEventSlots; ++slot) ClearSideEventSlot(slot);
}

// Writes only the listed fields, so any other field keeps its old value; ResetEventRecords zeroes
// the whole array before calling this.
void InitEventSlot(int slot) {
    if (slot < 0 || slot >= kScenarioEventSlots) return;
    EventSlot& s = gEventSlots[slot];
    s.index = slot;
    s.state = 0;
    ClearEventCursor(&s.cursor);
    ClearEventCursor(&s.previous);
    s.secondScriptArmed = 0;
    s.deadline = 0;
    FillMinusOne(s.stepRegions);
    // Every name goes: a name of an earlier game must never show.
    std::memset(s.actorNames, 0, sizeof s.actorNames);
    for (EventStepMarker& m : s.markers) {
        m.fieldKind = m.x = m.y = m.floor = -1;
        // Markers start with kind 3 rather than -1.
        m.markerKind = 3;
    }
    ClearEventPeople(&s.people);
    s.request = s.go = s.spare = 0;
    s.memberIndex = -1;
    std::memset(s.bankF, 0, sizeof s.bankF);
    std::memset(s.bankE, 0, sizeof s.bankE);
    std::memset(s.bankG, 0, sizeof s.bankG);
}

void ResetStoryQuestRecord() {
    StoryQuest& q = gStoryQuest;
    std::memset(static_cast<void*>(&q), 0, sizeof q);
    q.q1Member = -1;
    q.q1LetterId = -1;
    q.q1TavernTown = -1;
    FillMinusOne(q.q2Spirits);
    q.q2Member = -1;
    q.q3Member = -1;
    q.q4Member = -1;
    // Member 5 is cleared to 0xFFFF, where the other members use -1.
    q.q5Member = 0xFFFF;
    q.q5FieldKind = q.q5Place = q.q5X = q.q5Y = q.q5StoredDayStart = -1;
    q.q6Member = -1;
}

void ResetEventRecords() {
    ClearAllSideEventSlots();
    std::memset(static_cast<void*>(gEventSlots), 0, sizeof gEventSlots);
    for (int slot = 0; slot < kScenarioEventSlots; ++slot) InitEventSlot(slot);
    gEpilogueTextNumber = 0;
    std::memset(gEvidenceStates, 0, sizeof gEvidenceStates);

    ResetStoryState();
    ResetStoryQuestRecord();
}

void ResetStoryState() {
    std::memset(static_cast<void*>(&gStoryState), 0, sizeof gStoryState);
    // Remembered party entries use 0xFFFF as empty, and the sage state starts at 1, not 0.
    for (LeU32& member : gStoryState.rememberedParty) member = 0xFFFF;
    gStoryState.sageState = 1;
}

// Out-of-range slots get a shared empty list. The bound is the scenario summary's list count, not
// the slot count.
const std::vector<SinaGroup>& EventSlotLine(int slot) {
    static const std::vector<SinaGroup> kNone;
    return slot >= 0 && slot < kScenarioEventListCount ? gScenarioSummary.lists[slot] : kNone;
}

// Only the first running slot with that event number is searched, and its result, null or not, is
// returned without looking further.
CharaRecord* FindSideEventHeldActor(uint32_t eventNumber, uint32_t step, uint32_t actor) {
    for (SideEventSlot& s : gSideEventSlots)
        if (IsRunningSideSlot(s) && static_cast<uint32_t>(static_cast<int32_t>(s.eventNumber)) == eventNumber)
            return FindHeld(s.people.held, step, actor);
    return nullptr;
}

CharaRecord* FindEventSlotHeldActor(uint32_t slot, uint32_t step, uint32_t actor) {
    // The unsigned compare rejects slot numbers that are too large, and also negative ones, which
    // become large values through the cast.
    if (slot >= static_cast<uint32_t>(kScenarioEventSlots)) return nullptr;
    return FindHeld(gEventSlots[slot].people.held, step, actor);
}

namespace {
// The records hold a new game's state from program start.
[[maybe_unused]] const bool kEventRecordsReady = (ResetEventRecords(), true);
}  // namespace
