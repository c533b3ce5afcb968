// vm5-world --check-scripts: every event script of a game root read with the
// game's own parser, for scenario authors.
#pragma once

#include <string>
#include <vector>

// Checks the scripts of the root's Event.dat and of scenario `scenario`
// (0-99; -1 every scenario file the root holds). Each fault is one line in
// *faults, "<file>: <event, step, script>: line <n>: <what>"; a file that
// cannot be read or parsed is a fault too. *checked counts the scripts
// read. Returns 1 when there is no fault.
int CheckRootScripts(const std::string& root, int scenario, std::vector<std::string>* faults, int* checked);
