#include "meta/new_game.h"

#include <cstring>

#include "gamedata/game_record.h"
#include "platform/game_rand.h"

int gNewGameBuildStep = 0;

void RunNewGameBuildStep() {
    if (gNewGameBuildStep == 0) return;
    // The world build's steps arrive with world generation; until then a
    // pending build is dropped rather than left spinning.
    gNewGameBuildStep = 0;
}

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
