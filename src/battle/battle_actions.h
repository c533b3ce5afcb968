// Actions: a unit casts a spell, reads a scroll, uses an item, releases the
// spell bound to its weapon or casts a spell drawn at random. The caller
// fills the unit's action block (code, slot, chosen targets, chosen cell)
// and calls an entry point; the action code's category picks the executor,
// which pays the cost, announces the action, shows the casting, resolves
// the targets and runs one effect job per target, waiting for all of them.
// The full entry point then spends a charge, turns the actor, applies the
// party's affinity changes and hands the fallen to the unit bookkeeping.
#pragma once

#include <cstdint>

#include "battle/battle_state.h"
#include "gamedata/item_tables.h"

// Target codes of an item record (bytes 25 and 26) as units: a slot, one
// of the groups kTargetOwnSide, kTargetOtherSide, kTargetEveryone, or
// kNoUnit for nobody.
enum ActionTargetCode : int { ACTION_TARGET_NOBODY = 0 };

// The request of one effect task.
struct EffectJob {
    int32_t source = 0;   // the action source (restore and damage jobs: the amount)
    int32_t which = 0;    // restore and damage jobs: 1 HP, 0 MP
    int32_t target = 0;
    int32_t actor = 0;
    int32_t done = 0;
    int32_t code = 0;     // the action code
};

// 1 when the acting unit itself fell during the action. afterValue (when
// given) gets the action's initiative weight, 0-7.
int ExecuteUnitAction(int source, int unit, int* afterValue);
void ExecuteWeaponAction(int source, int unit);
void ExecuteRandomSpell(int source, int unit);

uint8_t GetActionCode(int source, int unit);
int IsInnateAction(int source, int unit);
// The item: a spell number (innate) or an item instance id.
int32_t GetActionItem(int source, int unit);
// The action's item record; 0 when the item names none.
int GetActionRecord(int source, int unit, ItemRecord* out);
int ResolveEffectTarget(int source, int unit, const ItemRecord& record, int which);
int GetActionCell(int source, int unit);
int BeginAction(int source, int unit, uint16_t* paid);
void RemoveSpentActionItem(int source, int unit);
int AttenuateByDistance(int actor, int target, uint16_t* amount);

// The units of a group target (slots 0-9, present and taking part, in slot
// order) relative to the actor; the count.
int GroupMembers(int actor, int group, int* out);

// The damage steps shared by the effects.
void DealHpDamage(int unit, int amount);
void DealMpDamage(int unit, int amount);
void MakeUnitVanish(int unit);
// A restore of HP (which 1) or MP (0) by the amount, as a job.
void StartRestoreJob(EffectJob* job, int actor, int target, int amount, int which);
void StartDamageJob(EffectJob* job, int actor, int target, int amount, int which);
// Waits until every job of the array is done.
void WaitForJobs(EffectJob* jobs, int count);
// The healing relation effects between friends (and the neglect check).
void ApplyHealingRelations(int actor, int target, int isHpHeal);
void NeglectCheck(int actor, int target);
// After a member attacked or acted: each other member likes it a little
// more, more still when it felled their mark; a member it left to an
// opponent without guard likes it less and says so.
void ActionAffinities(int unit);

// What the battle use screen asks before it offers an item (item: an
// instance id or a spell number; kind: its ItemKind).
int HasCloneAlready(int32_t item, int slot, int kind, const CharaRecord* user);
int IsSummonBlocked(int32_t item, int slot, int kind);
int IsMarkCellUsedFor(int32_t item, int slot, int kind);
int IsMagicSealedFor(int32_t item, int slot, int kind);
