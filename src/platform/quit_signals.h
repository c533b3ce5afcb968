// The signals that ask the game to end: an interrupt (Ctrl+C), a
// termination, a hang-up (the terminal was closed) and a quit (Ctrl+\).
// None of them kills the game where it stands: each sets a flag, and the
// backends report it as a close of the window, so the game takes its normal
// shut-down and writes what it keeps.
#pragma once

// Installs the handlers (before the backend opens, so that SDL keeps them).
void InstallQuitSignals();

// True once for each signal that arrived since the last call: the event
// source then reports a close.
bool TakeQuitSignal();
