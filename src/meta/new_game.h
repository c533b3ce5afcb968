// The per-frame driver of a new game's world build.
#pragma once

// The build step waiting to run: 1-9 while a new game is being built, 0 when
// none is.
extern int gNewGameBuildStep;

// Runs one step of a pending build per call; nothing while none is pending.
// Never writes the game mode.
void RunNewGameBuildStep();
