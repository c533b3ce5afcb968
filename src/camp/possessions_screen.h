// The possessions screen: the party's bag in lists, and what can be done
// with an item of it.
#pragma once

#include "camp/sub_screen.h"

void StartPossessionsScreen(ScreenRequest* request);
