// The status screen: one party member at a time, with portrait, personal data,
// condition, experience, attack and defence of both hands, spells, the
// weapon classes the member may take up and a radar of eight abilities.
#pragma once

#include "camp/sub_screen.h"

void StartStatusScreen(ScreenRequest* request);
