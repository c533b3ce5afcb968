// The nine steps that build a new game's worlds, one per frame, and the
// release of the previous game's world data.
//
// The per-frame driver (meta/new_game.h) seeds the random stream, then calls
// NewGameStep1 ... NewGameStep9 in order, staying in step 4 until it reports
// that every regular dungeon is built. Every draw of the build comes from
// that one stream in this order: step 2 (worlds and calendar), step 4 (each
// regular dungeon in index order, failed attempts included), step 5 (the
// joining dungeon and the links), step 6 (towns), step 7 (characters, keys,
// items), step 8 (prologue, event slots, world tiles), step 9 (dungeon tiles).
#pragma once

#include <string>

// What a step returns.
enum NewGameStepResult : int {
    NEW_GAME_STEP_FAILED = -1,  // the build cannot go on; NewGameBuildStepError says why
    NEW_GAME_STEP_AGAIN = 0,    // step 4 only: more dungeons to build
    NEW_GAME_STEP_DONE = 1,
};

// The scenario file step 1 reads (0-99); the new-game set-up chooses it.
void SetChosenScenario(int number);
int GetChosenScenario();

int NewGameStep1(int difficulty);  // frees the old world, reads the scenario
int NewGameStep2(int difficulty);  // the worlds and the calendar
int NewGameStep3(int difficulty);  // the dungeon counter and key count := 0
int NewGameStep4(int difficulty);  // one regular dungeon per call
int NewGameStep5(int difficulty);  // the joining dungeon, the pair links
int NewGameStep6(int difficulty);  // the town maps
int NewGameStep7(int difficulty);  // characters, keys and items
int NewGameStep8(int difficulty);  // names, texts, prologue, event slots, world tiles
int NewGameStep9(int difficulty);  // dungeon (and town) tiles
int RunNewGameStep(int step, int difficulty);

// Why the last step that returned NEW_GAME_STEP_FAILED failed.
const std::string& NewGameBuildStepError();

// Step 4 gives up on a dungeon after this many failed attempts in a row (a
// few happen; a real build never comes near this).
inline constexpr int kMaxDungeonAttempts = 1000;

// Releases everything the previous game built: world maps, places, dungeon
// floors, town maps, the roster, the encounter once-flags, this game's
// encyclopedia bits, items and letters. Safe to call twice.
void FreeWorldData();
