// The command phase: between turn steps the battle hands the screen to the
// player, who gives the party its orders, and takes it back when the
// player chooses "行動".
//
// Stand-in: the player's command phase (its top menu, the command bar and
// the menus) comes with the player's battle. Until then the phase asks for
// the player once, at the start of a battle, and answers "行動" at once:
// every party unit goes on with the command it set up with (its tactics,
// automatic decisions for most).
#pragma once

void StartCommandPhase();
void StopCommandPhase();
// 1 when the phase wants the player now (the loop stops the turn steps).
int CommandPhaseWantsPlayer();
// 1 while the player's menus run; the loop waits frame by frame.
int IsCommandPhaseMenuRunning();
