// The decisions of units nobody steers, and of steered units whose command
// needs a choice nobody made: which unit to attack, how a defending unit
// spends its turn, how a guard protects its ward, how a leaving unit walks
// to an open field edge, and how any unit walks along a path.
#pragma once

// Sets the target by the unit's traits and surroundings.
void ChooseDefaultTarget(int u);
// ChooseDefaultTarget while the unit has no target.
void EnsureTarget(int u);
// A random present unit that takes part (the unit itself or an ally too).
void PickRandomTarget(int u);
// The turn of a defending unit (command 2).
void DecideDefenceStep(int u);
// The turn of a guarding unit (command 6).
void GuardTurn(int u);
// One step of a leaving unit (command 3); 1 when it left the field.
int LeaveStep(int u);
// Pops the unit's first move goal and walks toward it: one step, or all
// the way (unlimited); ignoreBlocking walks through everything.
void MoveAlongQueue(int u, int unlimited, int ignoreBlocking);
// The exit side (north 0, west 1, east 2, south 3) of a direction.
int ExitSideOfDirection(int direction);
