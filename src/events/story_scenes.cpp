#include "events/story_scenes.h"

#include "camp/camp_standins.h"
#include "gamedata/game_record.h"

int AreStatNumbersHidden() { return gGame.statusNumbersShown == 0 ? 1 : 0; }

void ReturnFromOtherWorldFailure() { RunStandInScreen("異世界からの帰還（準備中）"); }
