#include "gamedata/game_record.h"

GameRecord gGame;
