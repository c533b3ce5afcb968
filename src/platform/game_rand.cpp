/*
 * Defines the one shared stream behind Rand and SRand, starting at state 1.
 */
#include "platform/game_rand.h"

GameRand gGameRand;
