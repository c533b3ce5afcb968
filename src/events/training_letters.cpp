/*
 * Moves story quest 1's training on as the party writes to the trainee and reads its letters,
 * keeping the stage, the hero's level at the last advance and the waiting deadline in gStoryQuest.
 */
#include "events/training_letters.h"

#include <cstdint>

#include "events/event_queries.h"
#include "events/event_records.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"

namespace {

constexpr int kTrainingQuest = 1;
constexpr int32_t kLastLetterStage = 9;
constexpr int32_t kWaitingStage = 10;
constexpr uint32_t kWaitingDays = 10;

}  // namespace

void AdvanceTrainingStage(int rosterIndex) {
    if (!IsTrainingQuestChara(rosterIndex)) return;
    StoryQuest& q = gStoryQuest;
    const int32_t stage = q.q1Stage;
    // Only the odd stages 1 to 7 advance; stage 3 becomes 4, while stage 9 and any even stage stay
    // as they are.
    if (stage != 1 && stage != 3 && stage != 5 && stage != 7) return;
    q.q1Stage = stage + 1;
    const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    // Zero when the hero's roster entry is missing.
    q.q1HeroLevel = hero ? hero->templ.level : 0;
}

void OnTrainingLetterRead(int letterId) {
    StoryQuest& q = gStoryQuest;
    if (q.type != kTrainingQuest || q.finished != 0 || q.q1Stage != kLastLetterStage) return;
    if (letterId < 0 || q.q1LetterId != letterId) return;
    q.q1Stage = kWaitingStage;
    // Unsigned arithmetic: a next day start of 1000 and a day length of 240 give 1000 + 10 * 240 =
    // 3400.
    const uint32_t deadline = static_cast<uint32_t>(gGame.nextDayStart) + kWaitingDays * static_cast<uint32_t>(gGame.dayLength);
    q.q1Deadline = static_cast<int32_t>(deadline);
}
