// The pictures a battle asks for while it acts: a picture on a unit or a
// cell, a projectile between two units, a burst over the field, a number
// over a unit, the smoke. Each is awaited before the battle goes on.
//
// Stand-in for the battle's visual effects: each effect shows the first
// picture of its run at its place for a moment (numbers show nothing; the
// message lines carry them). At once (battle_pacing.h) nothing is shown and
// nothing waits. The effect jobs with their own timing come with the
// player's battle.
#pragma once

// On the unit's figure.
void PlayUnitPicture(int picture, int unit);
// From one unit toward another.
void PlayProjectile(int picture, int from, int to);
// A picture that rises over the unit (ward spells).
void PlayRisingPicture(int picture, int unit);
// Over the whole field.
void PlayBurstPicture(int picture);
// On a cell.
void PlayCellPicture(int picture, int cell);
// A damage (kind 0) or recovery (kind 1) number over the unit.
void PlayNumber(int unit, int amount, int kind);
// The smoke over the field: its picture, then the lasting haze until the
// effects end.
void StartSmokeDisplay();
// Every lasting effect ends (smoke cleared, battle over).
void EndBattleEffects();
