/*
 * Holds the battle's pacing state: one instant switch and a running peak of live tasks. When the
 * switch is on, every wait and sound returns at once and every job runs by direct call. Waits only
 * let frames pass while the caller is inside a task, so code run outside one never blocks.
 */
#include "battle/battle_pacing.h"

#include <algorithm>

#include "gamedata/game_record.h"
#include "platform/sound_manager.h"

namespace {

int gInstant = 0;
int gPeakTasks = 0;

constexpr int kOneShotKey = -1;
constexpr int kSoundWaitLimit = 600;  // frames: a sound that never ends does not hold the battle

}  // namespace

int IsBattleInstant() { return gInstant; }
void SetBattleInstant(int instant) { gInstant = instant ? 1 : 0; }
int BattleDraws() { return !gInstant; }

void BattleWait(int frames) {
    if (gInstant || frames <= 0) return;
    WaitFrames(static_cast<unsigned>(frames));
}

void BattleWaitFlag(const volatile int32_t* flag) {
    if (!flag) return;
    // Outside a task no frame can pass: what is not done now never will be.
    while (!*flag && !gInstant && IsInsideTask()) WaitFrames(1);
}

int AnimationStep() {
    const int speed = std::clamp<int>(gGame.animationSpeed, 1, 4);
    // Speed 1 gives a step of 8 and speed 4 gives 1; values outside 1-4 are clamped first.
    return 16 >> speed;
}

void RunBattleJob(TaskFunction entry, void* argument, int32_t* done) {
    if (!entry) {
        if (done) *done = 1;
        return;
    }
    if (!gInstant && IsInsideTask()) {
        if (SpawnTask(entry, argument, nullptr, nullptr)) {
            NoteBattleTaskCount();
            return;
        }
    }
    // This runs when the battle is instant, when the caller is outside a task, or when SpawnTask
    // fails.
    entry(argument);
    if (done) *done = 1;
}

int PeakBattleTaskCount() { return gPeakTasks; }
void ResetPeakBattleTaskCount() { gPeakTasks = 0; }
void NoteBattleTaskCount() { gPeakTasks = std::max(gPeakTasks, LiveTaskCount()); }

void PlayBattleSe(int n) {
    if (gInstant || n < 1 || n > 76) return;
    StartSound(n + 18, nullptr, kOneShotKey);
}

void PlayBattleSeAndWait(int n) {
    if (gInstant || n < 1 || n > 76) return;
    int handle = 0;
    if (!StartSound(n + 18, &handle, kOneShotKey)) return;
    // The wait stops after kSoundWaitLimit frames, when the sound ends, or once the caller is
    // outside a task, whichever comes first.
    for (int i = 0; i < kSoundWaitLimit && !IsSoundFinished(handle) && IsInsideTask(); ++i) WaitFrames(1);
}
