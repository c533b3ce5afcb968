// What spells and items do to their targets in a battle: drains, cures,
// status spells and the smoke, wards, raising and lowering, disguise and
// clone, group and single attacks, summons, the marked cell and the special
// actions (transmutation, the seal of magic, teleport, identification).
// The jobs run one per target as short tasks (an EffectJob each); the
// others run inside their executor. Each inline effect answers 1 when
// paying its cost felled the caster, with what was paid.
#pragma once

#include <cstdint>

// Effect jobs (argument: an EffectJob).
void CureJob(void* job);
void StatusSpellJob(void* job);
void WardJob(void* job);
void RaiseJob(void* job);
void LowerJob(void* job);
void DisguiseJob(void* job);
void CloneJob(void* job);
void GroupAttackJob(void* job);
void TransmuteJob(void* job);
void IdentifyJob(void* job);

// Inline effects.
int RunDrain(int source, int unit, int code, int drinker, int victim, uint16_t* paid);
int RunSmoke(int source, int unit, uint16_t* paid);
int RunSingleAttack(int source, int unit, int code, int victim, uint16_t* paid);
int RunSummon(int source, int unit, int code, uint16_t* paid);
int RunMarkCell(int source, int unit, uint16_t* paid);
int RunMiscAction(int source, int unit, int code, int t1, uint16_t* paid);

// The burst picture of a group attack code, -1 none.
int GroupAttackBurstPicture(int code);
// More than two present, taking-part units of the target's side (party
// slots for a member, opponent slots for a group member, slot 0 alone
// otherwise) have the element attribute.
int TargetSideHasAttribute(int target, int attribute);
