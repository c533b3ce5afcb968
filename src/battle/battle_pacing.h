// How a battle spends its frames: the waits of its poses, glides, pictures
// and sounds, and the short tasks (hit tasks, effect jobs) it starts and
// awaits.
//
// A battle normally runs as a cooperative task of the game and waits frame
// by frame. A battle run "at once" (the automatic-battle tool, the sweeps and
// the benchmarks) draws nothing and lets no frame pass: every wait returns at
// once and every short task runs to its end where it is started. The rules
// are the same either way; only the order of the draws of jobs that run side
// by side (a group spell's targets, a sweep's blows) and of other tasks
// between frames differs.
#pragma once

#include <cstdint>

#include "platform/task.h"

// 1 while battles run at once.
int IsBattleInstant();
void SetBattleInstant(int instant);
// Whether the battle shows its pictures (not at once).
int BattleDraws();

// n frames pass (none at once).
void BattleWait(int frames);
// Waits frame by frame until *flag is set (at once the flag must already be
// set: a job run at once sets it before it returns).
void BattleWaitFlag(const volatile int32_t* flag);

// The animation speed option's step: 16 >> speed (speed 1-4).
int AnimationStep();

// Starts a short task of the battle: the entry runs as a task of its own
// and sets *done as its last act. At once, or when no task slot is free,
// the entry runs here and now instead (inside the caller's task), so an
// action never waits for a job that cannot start.
void RunBattleJob(TaskFunction entry, void* argument, int32_t* done);

// The most tasks alive at once while battles ran (the game's own tasks
// included), since the last reset.
int PeakBattleTaskCount();
void ResetPeakBattleTaskCount();
void NoteBattleTaskCount();

// Sound effects: SEn (1-76) as a one-shot; the AndWait form waits until it
// has played (at once: no sound, no wait).
void PlayBattleSe(int n);
void PlayBattleSeAndWait(int n);
