// The per-frame driver of a new game's world build.
//
// The new-game set-up starts a build with StartNewGameBuild; from then on the
// scene dispatcher calls RunNewGameBuildStep first in every frame, which runs
// one build step per call (step 4 once per regular dungeon). The build draws
// from its own random stream, seeded from the fourth seed and swapped in
// around each step, so whatever else draws between the frames (animations,
// other tasks) the same scenario, difficulty and seeds build the same game.
// When the last step is done the game's stream goes on from the build's.
#pragma once

#include <cstdint>
#include <string>

// The build step waiting to run: 1-9 while a new game is being built, 0 when
// none is.
extern int gNewGameBuildStep;
// 1 once a build has run its last step; 0 while one runs or after a failure.
extern int gNewGameBuildDone;

// Starts the build of scenario `scenario` (0-99) at `difficulty` (1-3) from
// the five seeds (each 0-99). The previous game's world is freed by step 1.
void StartNewGameBuild(int scenario, int difficulty, const uint8_t seeds[5]);

// Runs one step of a pending build per call; nothing while none is pending.
// After the last step the party stands on the overland map at the start
// position and gCurrentScene is SCENE_FIELD. A step that cannot go on (the
// scenario cannot be read, the worlds cannot be built) stops the build: what
// it made is freed, the reason is said on standard error and kept for the
// title (NewGameBuildError). Never writes the game mode.
void RunNewGameBuildStep();

// The state the build's stream stood at after its last step (the stream
// the game then played on from).
uint32_t NewGameBuildRandState();

// The difficulty of the last build started.
int NewGameBuildDifficulty();

// 1 when the last build stopped on a fault; its reason.
int NewGameBuildFailed();
const std::string& NewGameBuildError();

// How many times the last build ran step n (1-9): once each, step 4 once per
// attempt at a regular dungeon and once more to report them all built.
int NewGameStepCalls(int step);

// The random set-up of a new game from its five seeds (each 0-99): they go to
// the game record, the stream is seeded with the fourth, the 18 phase offsets
// become a permutation of 1-18 (for i = 1 to 18, positions are drawn until a
// free one comes up) and the battle draw offset is drawn.
void SeedNewGameRandom(const uint8_t seeds[5]);
