/*
 * Runs the new-game world build one step per call, keeping the build's random stream in gBuild and
 * swapping it in around each step. StartNewGameBuild resets the state and sets step 1.
 * RunNewGameBuildStep then advances through steps 1-9, repeating step 4 while it returns AGAIN.
 * FinishBuild places the party on the overland map, while StopBuild frees what was made and keeps
 * the error.
 */
#include "meta/new_game.h"

#include <cstdio>
#include <cstring>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/game_rand.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/scenario.h"

int gNewGameBuildStep = 0;
int gNewGameBuildDone = 0;

namespace {

constexpr int kLastStep = 9;
constexpr int kStepForDungeons = 4;

struct BuildState {
    int difficulty = 1;
    uint8_t seeds[5] = {};
    GameRand rand;  // the build's stream between its steps
    int failed = 0;
    std::string error;
    int calls[kLastStep + 1] = {};
};
BuildState gBuild;

void FinishBuild() {
    gCurrentScene = SCENE_FIELD;
    gFieldState.fieldKind = FIELD_OVERLAND;
    gFieldState.overlandX = static_cast<int32_t>(gGame.startX);
    gFieldState.overlandY = static_cast<int32_t>(gGame.startY);
    gFieldState.overlandFacing = static_cast<int32_t>(gGame.startFacing);
    gNewGameBuildDone = 1;
    gNewGameBuildStep = 0;
}

void StopBuild() {
    FreeWorldData();
    FreeScenario();
    gBuild.failed = 1;
    gBuild.error = NewGameBuildStepError();
    std::fprintf(stderr, "vm5: the new game cannot be built: %s\n", gBuild.error.c_str());
    gNewGameBuildDone = 0;
    gNewGameBuildStep = 0;
}

}  // namespace

void StartNewGameBuild(int scenario, int difficulty, const uint8_t seeds[5]) {
    SetChosenScenario(scenario);
    gBuild.difficulty = difficulty;
    std::memcpy(gBuild.seeds, seeds, sizeof gBuild.seeds);
    gBuild.failed = 0;
    gBuild.error.clear();
    std::memset(gBuild.calls, 0, sizeof gBuild.calls);
    gNewGameBuildDone = 0;
    gNewGameBuildStep = 1;
}

void RunNewGameBuildStep() {
    const int step = gNewGameBuildStep;
    // Out-of-range steps, 0 included, just clear the pending step, so calls while no build is
    // pending do nothing.
    if (step < 1 || step > kLastStep) {
        gNewGameBuildStep = 0;
        return;
    }
    // The game's stream is saved and restored, so draws outside the build neither disturb the
    // build nor are disturbed by it.
    const GameRand outside = gGameRand;
    if (step == 1) SeedNewGameRandom(gBuild.seeds);
    else gGameRand = gBuild.rand;
    const int result = RunNewGameStep(step, gBuild.difficulty);
    gBuild.rand = gGameRand;
    gGameRand = outside;
    // Counted even for a failed step.
    ++gBuild.calls[step];

    if (result == NEW_GAME_STEP_FAILED) {
        StopBuild();
        return;
    }
    // Leaving gNewGameBuildStep at 4 runs the same step again in the next frame.
    if (step == kStepForDungeons && result == NEW_GAME_STEP_AGAIN) return;
    if (step == kLastStep) {
        // The adventure plays on from where the build left the stream.
        gGameRand = gBuild.rand;
        FinishBuild();
        return;
    }
    gNewGameBuildStep = step + 1;
}

uint32_t NewGameBuildRandState() { return gBuild.rand.State(); }
int NewGameBuildDifficulty() { return gBuild.difficulty; }
int NewGameBuildFailed() { return gBuild.failed; }
const std::string& NewGameBuildError() { return gBuild.error; }

int NewGameStepCalls(int step) { return step >= 1 && step <= kLastStep ? gBuild.calls[step] : 0; }

// kPhases is the byte size of phaseOffsets, and 255 marks a free position. Each i from 1 to
// kPhases draws positions until a free one comes up, so every value lands once. The loop always
// ends, since a free position is left for each i. The battle draw offset ranges over 0 to kPhases
// - 1.
void SeedNewGameRandom(const uint8_t seeds[5]) {
    std::memcpy(gGame.worldSeeds, seeds, sizeof gGame.worldSeeds);
    SRand(seeds[3]);
    constexpr uint8_t kFree = 255;
    constexpr int kPhases = sizeof gGame.phaseOffsets;
    std::memset(gGame.phaseOffsets, kFree, sizeof gGame.phaseOffsets);
    for (int i = 1; i <= kPhases; ++i) {
        int position;
        do {
            position = Rand() % kPhases;
        } while (gGame.phaseOffsets[position] != kFree);
        gGame.phaseOffsets[position] = static_cast<uint8_t>(i);
    }
    gGame.battleDrawOffset = static_cast<uint8_t>(Rand() % kPhases);
}
