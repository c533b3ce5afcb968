// The map screen: the overland map of the current world.
#pragma once

#include "camp/sub_screen.h"

// quitRequest in: 1 when a map item opened it, 0 for the field's command.
void StartMapScreen(ScreenRequest* request);
