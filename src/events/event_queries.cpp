#include "events/event_queries.h"

#include "events/event_records.h"

namespace {
constexpr uint8_t kTrainingQuest = 1;
}

int IsCharaReservedByEvent(int) { return 0; }
int IsTownPriceRaised(int) { return 0; }

int IsTrainingQuestChara(int rosterIndex) {
    const StoryQuest& q = gStoryQuest;
    return q.type == kTrainingQuest && q.active != 0 && q.finished == 0 && q.q1Member == rosterIndex ? 1 : 0;
}

int IsTrainingQuestRecruitStage() {
    const int32_t stage = gStoryQuest.q1Stage;
    return gStoryQuest.type == kTrainingQuest && (stage == 1 || stage == 3 || stage == 5 || stage == 7) ? 1 : 0;
}
