// The battle visual effects an event script plays on its staged scene
// (\ef): an action code's sound and pictures between two units of the
// scene grid, each picture awaited frame by frame, the first unit turned
// toward the second while it plays.
#pragma once

struct CharaRecord;

// The unit of the scene grid a \ef "who" number names, -1 for none: -1 the
// first of the party's units 0-4 that has fallen and holds the main actor's
// character (`mainActor`, null without one), so that a script can play a
// revival where the main actor lies; 0 unit 0; 1-10 unit w - 1; above 10
// unit w - 6. A script that wants the main actor standing names its unit.
int ScriptEffectUnit(int who, const CharaRecord* mainActor);

// Plays the presentation of `actionCode` (EffectActionCode of the script's
// effect number) from unit `first` to unit `second` (-1: no such unit) and
// waits until its last picture is done. The first unit's target and facing
// are set toward the second meanwhile and restored afterwards. A unit that
// has fallen still lies on its cell, so pictures play there too. Nothing
// plays for a code without a presentation, or when a unit the presentation
// needs is neither standing nor lying on the grid. Only from a task, with a
// scene or battle standing.
void PlayScriptEffect(int actionCode, int first, int second);
