// Cooperative tasks.
//
// All game logic runs as tasks on the one thread. A task is an entry function
// and an exit function, each with one argument, running on a stack of its
// own. It runs until it yields with WaitFrames; once per frame RunTaskRound
// resumes every live task once, oldest first. There is no pre-emption and no
// lock: a task owns the thread from its resumption to its next yield.
#pragma once

#include <cstddef>
#include <cstdint>

using TaskFunction = void (*)(void* argument);

inline constexpr int kTaskSlotCount = 64;
// Each task's stack. Larger than the 32 KB the game's tasks were sized for:
// C++ frames and the sanitizers need the room. A guard page below each stack
// makes an overflow fault at once instead of corrupting a neighbour.
inline constexpr size_t kTaskStackSize = 256 * 1024;

// Starts a task: 1 when started, 0 when all 64 slots are busy or memory ran
// out (then neither function runs). The task first runs later in the current
// round when one is under way (after every task already listed), else in the
// next round. Callable from the dispatcher, a task or an exit function.
int SpawnTask(TaskFunction entry, void* entryArgument, TaskFunction exit, void* exitArgument);

// Yields `count` times, each until the next round reaches this task again.
// WaitFrames(0) returns at once. Only from inside a task.
void WaitFrames(unsigned count);

// Resumes every live task once, in list order; returns after the round.
// Only from outside any task.
void RunTaskRound();

// Start-up: no current task, no predecessor.
void ResetTasks();

// Shut-down only: runs every live task's exit function, oldest first, and
// drops the tasks without resuming them. Their stacks are abandoned as they
// stand: nothing on them is unwound.
void KillAllTasks();

// The lowest slot no live task uses, -1 when all are in use.
int FindFreeTaskSlot();

// Diagnostics for tests and logs.
int LiveTaskCount();
bool IsInsideTask();
// The slot of the task that runs now, -1 outside a task.
int CurrentTaskSlot();
