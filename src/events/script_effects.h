// The battle visual effects an event script plays on its staged scene
// (\ef): an action code's sound and pictures between two units of the
// scene grid, each picture awaited frame by frame, the first unit turned
// toward the second while it plays.
#pragma once

// Plays the presentation of `actionCode` (EffectActionCode of the script's
// effect number) from unit `first` to unit `second` (-1: no such unit) and
// waits until its last picture is done. The first unit's target and facing
// are set toward the second meanwhile and restored afterwards. Nothing plays
// for a code without a presentation, or when a unit the presentation needs
// is absent from the grid. Only from a task, with a scene or battle standing.
void PlayScriptEffect(int actionCode, int first, int second);
