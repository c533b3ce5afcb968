// Attacks: what kind of attack a unit can make against its target (or
// where it must walk first), and every blow of it: the hit test, the
// critical roll, the damage with all its modifiers, the range penalty, the
// status a blow inflicts, the specials of struck monsters (splitting, calls
// for help, crying for their creature), the costs of cursed arms, and what
// an attack changes afterwards.
#pragma once

// Chooses the attack and makes it, or walks one step toward its goal.
void PerformAttack(int u);
// 1 with the attack kind, variant, aim, shown command and weight set; 0
// with a move goal queued and weight 0.
int ChooseUnitAction(int u);
void ResolveAttack(int u);

// The hit test, critical roll and damage of one blow by the attacker's
// chosen attack kind (0 on a miss).
int ResolveHit(int attacker, int target, int* hit, int* critical);
// The pieces, for tests.
int DexterityTest(int attacker, int target);
int StrikeTest(int target, int attack, int defence, int morale);
int DefenceTest(int attacker, int target, int variant);
int CriticalRoll(int attacker);
int CloseDamage(int attacker, int target, int critical);
int SpecialDamage(int attacker, int target, int variant, int critical);
// damage - damage * d / 100 with d the distance - 1, at most 30.
int ApplyRangePenalty(int attacker, int target, int damage);

void ApplyAttackStatus(int attacker, int target);
void ApplyRandomStatus(int attacker, int target);
void MarkMonsterSpecials(int target);
// Phase 1 after a hit (splits), 4 at a turn step's start (calls for
// help), 256 likewise (creatures called by party members).
void ResolveMonsterSpecials(int phase);
