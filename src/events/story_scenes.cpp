#include "events/story_scenes.h"

#include "gamedata/game_record.h"

int AreStatNumbersHidden() { return gGame.statusNumbersShown == 0 ? 1 : 0; }
