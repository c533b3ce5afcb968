// The parts of the events: the side-event slots (01c), the story state after
// the game record's head (02c), the wandering groups after the party (06c),
// the story quest (18c) and the scenario event slots (27c).
#include <cstring>
#include <string>
#include <utility>

#include "events/event_slots.h"
#include "gamedata/roster.h"
#include "meta/slot_part_codecs.h"
#include "worldgen/event_table.h"

namespace {

// Staging sizes its slot arrays from slot_parts.h and the live arrays from the event counts; this
// assert keeps the loops and the memcpy calls within both.
static_assert(kSideEventSlots == kSideEventSlotCount && kScenarioEventSlots == kEventSlotCount);

// The first field of a slot whose value no game writes; null when all are
// in range. The slot tasks take a loaded slot as it stands, so a value out
// of range would reach the arrays it indexes.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
// A step is -1 or a value from 1 to steps, and 0 is refused; for example, IsStep(0, 5) is false
// and IsStep(5, 5) is true.
bool IsStep(int32_t v, int32_t steps) { return v == -1 || InRange(v, 1, steps); }
// Accepts -1 or a roster index from 0 to kRosterCount - 1.
bool IsRosterOrNone(int32_t v) { return v == -1 || InRange(v, 0, kRosterCount - 1); }

// Checks the main actor, then each list in turn, and names the first group holding a value out of
// range.
const char* BadPeople(const EventPeople& p) {
    if (!IsRosterOrNone(p.mainActor)) return "main actor";
    for (LeI32 v : p.companions)
        if (!IsRosterOrNone(v)) return "companion";
    for (LeI32 v : p.afflicted)
        if (!IsRosterOrNone(v)) return "member kept ill";
    for (LeI32 v : p.reservedMembers)
        if (!IsRosterOrNone(v)) return "reserved member";
    for (LeI32 v : p.guests)
        if (!IsRosterOrNone(v)) return "guest";
    return nullptr;
}

// The checks run in a fixed order and the first failure names the field. Request and hold share
// one name, and the people are checked last.
const char* BadSideSlot(const SideEventSlot& s) {
    if (s.state > 2) return "state";
    if (!IsStep(s.cursor.step, kSideEventSteps) || !IsStep(s.previous.step, kSideEventSteps)) return "step";
    if (!InRange(s.request, 0, 4) || !InRange(s.hold, 0, 1)) return "request";
    if (!InRange(s.memberIndex, -1, 4)) return "member index";
    if (!InRange(s.drawCredit, 0, 0xFFFF)) return "draw credit";
    if (!InRange(s.startChanceLevel, 0, 3)) return "start-chance level";
    for (const HandedOutItem& item : s.handedOut)
        if (item.itemClass > 1) return "handed-out item";
    return BadPeople(s.people);
}

// Accepts 0 to 4 and 101 to 203, since the last two ranges touch; for example, 150 passes while
// 100 and 204 are refused.
bool IsScenarioRequest(int32_t r) { return InRange(r, 0, 4) || InRange(r, 101, 199) || InRange(r, 200, 203); }

// Mirrors BadSideSlot with the scenario step count, the scenario request set and the go flag, but
// has no draw-credit, start-chance or handed-out-item checks.
const char* BadEventSlot(const EventSlot& s) {
    if (s.state > 2) return "state";
    if (!IsStep(s.cursor.step, kScenarioEventSteps) || !IsStep(s.previous.step, kScenarioEventSteps)) return "step";
    if (!IsScenarioRequest(s.request) || !InRange(s.go, 0, 1)) return "request";
    if (!InRange(s.memberIndex, -1, 4)) return "member index";
    return BadPeople(s.people);
}

// Besides -1 and the roster indexes, the value 0xFFFF is also accepted as a member.
bool IsQuestMember(int32_t v) { return IsRosterOrNone(v) || v == 0xFFFF; }

// The six members are gathered into one list so each meets the same test; wildness is bounded only
// from above.
const char* BadQuest(const StoryQuest& q) {
    if (q.active > 2) return "state";
    if (q.type > 6) return "type";
    if (q.finished > 1) return "finished flag";
    for (int32_t member : {static_cast<int32_t>(q.q1Member), static_cast<int32_t>(q.q2Member),
                           static_cast<int32_t>(q.q3Member), static_cast<int32_t>(q.q4Member),
                           static_cast<int32_t>(q.q5Member), static_cast<int32_t>(q.q6Member)})
        if (!IsQuestMember(member)) return "member";
    // The counters, as far as play takes them.
    for (int32_t count : q.q2Elements)
        if (!InRange(count, 0, kStoryQuestCountCap)) return "spirit counter";
    if (!InRange(q.q3Actions, 0, kStoryQuestCountCap)) return "action counter";
    if (q.q6Wildness > kBeastWildnessCap) return "wildness";
    return nullptr;
}

}  // namespace

// --- 01c -----------------------------------------------------------------------------

void WritePart01(ByteWriter* out) {
    // Each slot is written from a copy whose recordSlot is zeroed, so the file never carries that
    // field's live bytes and the live slot keeps them.
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        SideEventSlot image = gSideEventSlots[slot];
        std::memset(image.recordSlot, 0, sizeof image.recordSlot);
        out->WriteRecord(image);
    }
    // The used-event list and the hero level follow the slots, in the order ReadPart01 reads them.
    for (int32_t event : gUsedSideEvents) out->WriteI32(event);
    out->WriteU8(gSideEventHeroLevel);
}

// Reads slot by slot and stops at the first bad one, leaving the rest unread; everything lands in
// staging, not in the live slots.
int ReadPart01(ByteReader* in, SlotStaging* staging, std::string* why) {
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        SideEventSlot& image = staging->sideSlots[slot];
        in->ReadRecord(&image);
        // A slot finds its event's record by the number: one that names no
        // record of the loaded Event.dat would leave the slot without it.
        const int32_t event = image.eventNumber;
        // An event number of -1 means the slot names no event, and the lookup is skipped.
        if (event != -1 && !GetEventRecord(event)) {
            *why = "side-event slot " + std::to_string(slot) + " names event " + std::to_string(event) +
                   ", which Data\\Event.dat does not hold";
            return 0;
        }
        // The range check runs only when the read succeeded, so a short read is not reported as a
        // bad field.
        if (const char* field = in->Ok() ? BadSideSlot(image) : nullptr) {
            *why = "side-event slot " + std::to_string(slot) + " has a " + field + " out of range";
            return 0;
        }
    }
    for (int32_t& event : staging->usedSideEvents) {
        event = in->ReadI32();
        // Each entry must be -1 or an event from 0 to kSideEventCount - 1. The Ok() guard keeps a
        // failed read from being reported as a bad event.
        if (in->Ok() && event != -1 && !InRange(event, 0, kSideEventCount - 1)) {
            *why = "the list of side events used names event " + std::to_string(event);
            return 0;
        }
    }
    staging->sideEventHeroLevel = in->ReadU8();
    return 1;
}

void CommitPart01(SlotStaging* staging) {
    // Copies the slots, then the used list and the hero level; nothing here can refuse.
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        gSideEventSlots[slot] = staging->sideSlots[slot];
    }
    std::memcpy(gUsedSideEvents, staging->usedSideEvents, sizeof gUsedSideEvents);
    gSideEventHeroLevel = staging->sideEventHeroLevel;
}

// --- 02c: the story state --------------------------------------------------------------

void WritePart02Story(ByteWriter* out) { out->WriteRecord(gStoryState); }

// Returns the record read's own result, so a short part is refused without a reason; the story
// state has no range checks.
int ReadPart02Story(ByteReader* in, SlotStaging* staging, std::string*) { return in->ReadRecord(&staging->story); }

void CommitPart02Story(SlotStaging* staging) { gStoryState = staging->story; }

// --- 06c: the wandering groups -----------------------------------------------------------

void WritePart06Groups(ByteWriter* out) {
    // Writes the current group index, the count, then each group, in the order ReadPart06Groups
    // expects.
    out->WriteI32(gCurrentEnemyGroup);
    out->WriteI32(static_cast<int32_t>(gEnemyGroups.size()));
    for (const EnemyGroup& group : gEnemyGroups) out->WriteRecord(group);
}

int ReadPart06Groups(ByteReader* in, SlotStaging* staging, std::string* why) {
    staging->currentEnemyGroup = in->ReadI32();
    // ReadCount is given the cap and each record's size, and Ok() is tested before the resize, so
    // nothing is sized by a count the reader refused.
    const uint32_t count = in->ReadCount(kMaxEnemyGroups, sizeof(EnemyGroup));
    if (!in->Ok()) {
        *why = "the wandering groups do not match their count";
        return 0;
    }
    staging->enemyGroups.resize(count);
    for (EnemyGroup& group : staging->enemyGroups) {
        in->ReadRecord(&group);
        // A group claiming more members than kEnemyGroupMembers is refused, and the part stops
        // there.
        if (group.memberCount > kEnemyGroupMembers) {
            *why = "a wandering group of " + std::to_string(group.memberCount) + " members";
            return 0;
        }
    }
    return 1;
}

void CommitPart06Groups(SlotStaging* staging) {
    gCurrentEnemyGroup = staging->currentEnemyGroup;
    // Moves the staged groups in, replacing the live vector whole.
    gEnemyGroups = std::move(staging->enemyGroups);
}

// --- 18c: the story quest ----------------------------------------------------------------

void WritePart18(ByteWriter* out) { out->WriteRecord(gStoryQuest); }

int ReadPart18(ByteReader* in, SlotStaging* staging, std::string* why) {
    // A failed record read refuses with no reason set; otherwise BadQuest names the first field
    // out of range.
    if (!in->ReadRecord(&staging->quest)) return 0;
    if (const char* field = BadQuest(staging->quest)) {
        *why = std::string("the story quest has a ") + field + " out of range";
        return 0;
    }
    return 1;
}

void CommitPart18(SlotStaging* staging) { gStoryQuest = staging->quest; }

// --- 27c: the scenario event slots -----------------------------------------------------------

void WritePart27(ByteWriter* out) {
    // As in 01c, each slot is written from a copy with tableSlot zeroed, leaving the live slot
    // untouched.
    for (const EventSlot& slot : gEventSlots) {
        EventSlot image = slot;
        std::memset(image.tableSlot, 0, sizeof image.tableSlot);
        out->WriteRecord(image);
    }
    out->WriteU8(gEpilogueTextNumber);
    for (int32_t state : gEvidenceStates) out->WriteI32(state);
}

// For each slot, the record is read, its index must equal its position, then the range checks run.
// The epilogue number and evidence states that follow are not checked.
int ReadPart27(ByteReader* in, SlotStaging* staging, std::string* why) {
    for (int slot = 0; slot < kScenarioEventSlots; ++slot) {
        EventSlot& image = staging->eventSlots[slot];
        in->ReadRecord(&image);
        // Slot i runs line i of the event tables: a slot that says it is
        // another is not one of this part's nine.
        if (in->Ok() && image.index != slot) {
            *why = "event slot " + std::to_string(slot) + " calls itself slot " + std::to_string(image.index);
            return 0;
        }
        if (const char* field = in->Ok() ? BadEventSlot(image) : nullptr) {
            *why = "event slot " + std::to_string(slot) + " has a " + field + " out of range";
            return 0;
        }
    }
    staging->epilogueTextNumber = in->ReadU8();
    for (int32_t& state : staging->evidenceStates) state = in->ReadI32();
    return 1;
}

void CommitPart27(SlotStaging* staging) {
    // Copies whole arrays; the static_assert above keeps the staged and live slot arrays the same
    // length.
    std::memcpy(static_cast<void*>(gEventSlots), staging->eventSlots, sizeof gEventSlots);
    gEpilogueTextNumber = staging->epilogueTextNumber;
    std::memcpy(gEvidenceStates, staging->evidenceStates, sizeof gEvidenceStates);
}
