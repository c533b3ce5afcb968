// The check of event scripts for scenario authors: every script of a side
// event table or of a scenario's event lines read with the game's own
// parser, and every fault found said on one line: a command the runner
// does not know, a line it cannot read, an argument of the wrong kind or
// out of range, a label that is not there, a flag outside its bank, a step
// the event does not have, a message text that does not expand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "events/script_language.h"
#include "worldgen/event_table.h"
#include "worldgen/scenario.h"

struct ScriptFault {
    int line = 0;  // 1-based; 0 for the script as a whole
    std::string what;
};

// What a script's step tells about it.
struct ScriptCheckContext {
    int stepCount = 0;        // the steps of the event (step arguments reach 1..stepCount)
    int occurrence = 0;       // the step's occurrence: a facility's runs without a scene
    int lineStepCounts[kScenarioEventListCount] = {};  // scenario: every slot's steps
};

// The faults of one stored script (its bytes up to the first NUL).
std::vector<ScriptFault> CheckScript(const ScriptPolicy& policy, std::string_view stored,
                                     const ScriptCheckContext& context);

// Every script of the table's records (the steps each record uses) or of
// the scenario's nine event lines. Each fault is one line, "<where>: line
// <n>: <what>", where names the event, the step and the script. The
// answer is the number of scripts checked.
int CheckEventTableScripts(const EventTable& table, std::vector<std::string>* faults);
int CheckScenarioScripts(const ScenarioEvents& events, std::vector<std::string>* faults);
