// The use screen: spells, scrolls and tools used outside battle.
#pragma once

#include "camp/sub_screen.h"

void StartUseScreen(ScreenRequest* request);
