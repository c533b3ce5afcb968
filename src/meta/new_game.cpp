#include "meta/new_game.h"

int gNewGameBuildStep = 0;

void RunNewGameBuildStep() {
    if (gNewGameBuildStep == 0) return;
    // The world build's steps arrive with world generation; until then a
    // pending build is dropped rather than left spinning.
    gNewGameBuildStep = 0;
}
