// Stand-ins for the screens the event scripts open that later work builds:
// the scenario's recruiting twin and the battle's visual effects. Each
// keeps the interface the scripts call and does the least the script
// relies on; the battle replaces them.
#pragma once

#include <cstdint>

struct CharaRecord;

// The opening hours and the yes/no prompt are the town's.
#include "town/facility_visit.h"

// The scenario twin of the joining question (RecruitCharacterFlow): 1
// joins, 0 declined.
int AskEventMember(int reason, int flag, int value, const CharaRecord* speaker, int* out, int* out2);

// A battle visual effect of an action code between two units: nothing is
// drawn until the battle's effects exist.
void PlayScriptEffect(int actionCode, int firstUnit, int secondUnit);
