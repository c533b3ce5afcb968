// The game-drawn mouse pointer, moved by a task that lives for the whole run.
#pragma once

// Spawns the pointer task (once, at boot).
void StartPointerTask();
