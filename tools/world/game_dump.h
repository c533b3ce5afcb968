// The dump of a whole new game: the worlds with their dungeons and towns
// (world_dump.h) and everything else the build makes: the roster and party,
// item instances and where they lie, letters, the texts
// written beside the save slot, the field position and the game record's
// seeds and calendar. vm5-world --new-game writes it after building the game
// through the game's own per-frame driver; the game writes the same text with
// --dump-game when its build ends.
#pragma once

#include <string>

#include "world/world_dump.h"

// Runs the build of the request through the per-frame driver, one step per
// call, as the game does, on the game record of a freshly started game
// (player 0, slot 0). False with the reason when the build stopped.
bool BuildRequestedNewGame(const WorldBuildRequest& request, std::string* error);

// The dump of the game just built (UTF-8 text).
std::string DumpNewGame(const WorldBuildRequest& request);
// The same, for the game: the request is the one the build was started with.
std::string DumpBuiltGame();
