// The parts of the events: the side-event slots (01c), the story state after
// the game record's head (02c), the wandering groups after the party (06c),
// the story quest (18c) and the scenario event slots (27c).
#include <cstring>
#include <string>
#include <utility>

#include "events/event_slots.h"
#include "meta/slot_part_codecs.h"
#include "worldgen/event_table.h"

namespace {

static_assert(kSideEventSlots == kSideEventSlotCount && kScenarioEventSlots == kEventSlotCount);

// The request words live in gSideEventRequests while the game runs.
void RequestWordsToSlot(int slot, SideEventSlot* image) {
    const SideEventRequest& request = gSideEventRequests[slot];
    image->request = request.words[0];
    image->hold = request.words[1];
    image->spare = request.words[2];
    image->memberIndex = request.words[3];
}

void RequestWordsFromSlot(int slot, const SideEventSlot& image) {
    SideEventRequest& request = gSideEventRequests[slot];
    request.words[0] = image.request;
    request.words[1] = image.hold;
    request.words[2] = image.spare;
    request.words[3] = image.memberIndex;
}

}  // namespace

// --- 01c -----------------------------------------------------------------------------

void WritePart01(ByteWriter* out) {
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        SideEventSlot image = gSideEventSlots[slot];
        RequestWordsToSlot(slot, &image);
        std::memset(image.recordSlot, 0, sizeof image.recordSlot);
        out->WriteRecord(image);
    }
    for (int32_t event : gUsedSideEvents) out->WriteI32(event);
    out->WriteU8(gSideEventHeroLevel);
}

int ReadPart01(ByteReader* in, SlotStaging* staging, std::string* why) {
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        SideEventSlot& image = staging->sideSlots[slot];
        in->ReadRecord(&image);
        // A slot finds its event's record by the number: one that names no
        // record of the loaded Event.dat would leave the slot without it.
        const int32_t event = image.eventNumber;
        if (event != -1 && !GetEventRecord(event)) {
            *why = "side-event slot " + std::to_string(slot) + " names event " + std::to_string(event) +
                   ", which Data\\Event.dat does not hold";
            return 0;
        }
    }
    for (int32_t& event : staging->usedSideEvents) event = in->ReadI32();
    staging->sideEventHeroLevel = in->ReadU8();
    return 1;
}

void CommitPart01(SlotStaging* staging) {
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        gSideEventSlots[slot] = staging->sideSlots[slot];
        RequestWordsFromSlot(slot, gSideEventSlots[slot]);
    }
    std::memcpy(gUsedSideEvents, staging->usedSideEvents, sizeof gUsedSideEvents);
    gSideEventHeroLevel = staging->sideEventHeroLevel;
}

// --- 02c: the story state --------------------------------------------------------------

void WritePart02Story(ByteWriter* out) { out->WriteRecord(gStoryState); }

int ReadPart02Story(ByteReader* in, SlotStaging* staging, std::string*) { return in->ReadRecord(&staging->story); }

void CommitPart02Story(SlotStaging* staging) { gStoryState = staging->story; }

// --- 06c: the wandering groups -----------------------------------------------------------

void WritePart06Groups(ByteWriter* out) {
    out->WriteI32(gCurrentEnemyGroup);
    out->WriteI32(static_cast<int32_t>(gEnemyGroups.size()));
    for (const EnemyGroup& group : gEnemyGroups) out->WriteRecord(group);
}

int ReadPart06Groups(ByteReader* in, SlotStaging* staging, std::string* why) {
    staging->currentEnemyGroup = in->ReadI32();
    const uint32_t count = in->ReadCount(kMaxEnemyGroups, sizeof(EnemyGroup));
    if (!in->Ok()) {
        *why = "the wandering groups do not match their count";
        return 0;
    }
    staging->enemyGroups.resize(count);
    for (EnemyGroup& group : staging->enemyGroups) {
        in->ReadRecord(&group);
        if (group.memberCount > kEnemyGroupMembers) {
            *why = "a wandering group of " + std::to_string(group.memberCount) + " members";
            return 0;
        }
    }
    return 1;
}

void CommitPart06Groups(SlotStaging* staging) {
    gCurrentEnemyGroup = staging->currentEnemyGroup;
    gEnemyGroups = std::move(staging->enemyGroups);
}

// --- 18c: the story quest ----------------------------------------------------------------

void WritePart18(ByteWriter* out) { out->WriteRecord(gStoryQuest); }

int ReadPart18(ByteReader* in, SlotStaging* staging, std::string*) { return in->ReadRecord(&staging->quest); }

void CommitPart18(SlotStaging* staging) { gStoryQuest = staging->quest; }

// --- 27c: the scenario event slots -----------------------------------------------------------

void WritePart27(ByteWriter* out) {
    for (const EventSlot& slot : gEventSlots) {
        EventSlot image = slot;
        std::memset(image.tableSlot, 0, sizeof image.tableSlot);
        out->WriteRecord(image);
    }
    out->WriteU8(gEpilogueTextNumber);
    for (int32_t state : gEvidenceStates) out->WriteI32(state);
}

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
    }
    staging->epilogueTextNumber = in->ReadU8();
    for (int32_t& state : staging->evidenceStates) state = in->ReadI32();
    return 1;
}

void CommitPart27(SlotStaging* staging) {
    std::memcpy(static_cast<void*>(gEventSlots), staging->eventSlots, sizeof gEventSlots);
    gEpilogueTextNumber = staging->epilogueTextNumber;
    std::memcpy(gEvidenceStates, staging->evidenceStates, sizeof gEvidenceStates);
}
