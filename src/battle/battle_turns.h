// Turns: who acts next by initiative, what conditions and the battle-wide
// effects do at the start of a unit's turn, the command the unit carries
// and its handler, the automatic decision of units nobody commands, the
// spells units cast of their own accord, and the end test.
#pragma once

#include <cstdint>

// --- Initiative ------------------------------------------------------------------

// Once before the first command phase: every present, active unit waits one
// interval.
void InitInitiative();
// After a unit was created, changed, removed or moved to the other side:
// the intervals anew, each unit keeping the share of its wait already done.
void RecomputeInitiative();
void SetInitiativeWeight(int u, int weight);
void ChargeInitiative(int u);
// 1 and the unit with the lowest counter (the lowest slot on a tie); 0 when
// no unit is active.
int PickNextActor(int* u);

// --- The turn step ---------------------------------------------------------------

// One step; 1 when the battle ended, with its BattleResult.
int RunBattleTurnStep(int* result);
// 1 and the BattleResult when the battle is over.
int CheckBattleEnd(int* result);
void ExecuteUnitCommand(int u);
// The start-of-turn conditions of the unit; 1 when they leave it normal or
// dying (it regenerates).
int RunStartOfTurnConditions(int u);
// The automatic decision of command 16 for the next turn.
void DecideAutomatically(int u);

// Spontaneous spells are barred while the place forbids magic (the other
// world, or a dungeon whose rule forbids it).
int IsMagicBarredHere();
// The unit may cast of its own accord and (withChance) its spell tendency
// lets it: the spell is chosen and cast; 1 when it was.
int TrySpontaneousSpell(int u, int withChance);
// The battle-start spell of a party member of kind 249.
void CastBattleStartSpell();
// An enemy of the unit's feared kind stands on the field.
int IsFearedKindPresent(int u);
// The thirteen story characters whose fall ends a battle in defeat (the
// hero besides): roster index r is one when its scenario character has a
// second code.
int IsDefeatCharacter(int rosterIndex);
