// One-line reports on standard error for failures the game survives: a
// damaged file it starts without, a save that could not be written. Each
// distinct line is printed once per run, so a failure that repeats (every
// auto-save into a full disk) does not flood the terminal.
#pragma once

#include <string>

// Prints "vm5: " + message + "\n" unless the same message was already
// printed in this run. Returns true when it printed.
bool ReportOnce(const std::string& message);
