// The per-frame driver of a new game's world build.
#pragma once

#include <cstdint>

// The build step waiting to run: 1-9 while a new game is being built, 0 when
// none is.
extern int gNewGameBuildStep;

// Runs one step of a pending build per call; nothing while none is pending.
// Never writes the game mode.
void RunNewGameBuildStep();

// The random set-up of a new game from its five seeds (each 0-99): they go to
// the game record, the stream is seeded with the fourth, the 18 phase offsets
// become a permutation of 1-18 (for i = 1 to 18, positions are drawn until a
// free one comes up) and the battle draw offset is drawn.
void SeedNewGameRandom(const uint8_t seeds[5]);
