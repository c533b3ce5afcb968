// The world generator: the four overland worlds of a new game with their maps,
// towns, dungeons, regions, names and link points, in one call.
//
// The scenario (gScenario), the difficulty and the game's random stream,
// seeded from the seed code before the build, decide everything: the same
// seeds, scenario and difficulty give the same worlds. The passes run in a
// fixed order; a pass that fails sends its world back to the world's retry
// point (fresh cell and region arrays, the land mass anew), never the whole
// generation. Earlier worlds are never touched again.
#pragma once

#include <string>

#include "worldgen/place_records.h"

// Per world: the index of its last dungeon and the floor count of its last
// place group's last dungeon definition.
extern int gGoalDungeon[kWorldCount];
extern int gGoalFloor[kWorldCount];

// Builds all four worlds. 1 on success: gCurrentWorld is 0 and gWorldMap a
// copy of world 0's stored map. 0 when a world cannot be built within the
// bounds (the land-mass sweep or the retries of one world run far past what
// any map needs); GenerationError() then says which and why.
int GenerateWorlds(int difficulty);
const std::string& GenerationError();

// Frees every world of the previous game: the maps, the place records, the
// plan and the kingdoms.
void FreeGeneratedWorlds();
