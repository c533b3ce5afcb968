// What happens when the party has moved onto a new cell, in the step loop's
// order: the hook of the surface position, pits, stairs, links and warps,
// traps, chests, and at the end of the step the sensing of the eight cells
// around the party. Each event acts only in its own field kind, tells the
// player through the party's lines, changes hit points, conditions and
// cells, may move the party to another floor, and answers a StepResult.
#pragma once

void RunSurfaceCellHook();
int RunPitEvent();
int RunStairsEvent();
int RunTrapEvent();
int RunChestEvent();
void SenseSurroundings();

// The bag item by which a seen pit is climbed down without harm.
inline constexpr int kRopeItemNumber = 256;
