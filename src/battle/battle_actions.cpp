/*
 * Executes a battle unit's chosen action. It looks up the action's item and record by its source,
 * resolves the targets and the facing, charges the cost, and dispatches on the high nibble of the
 * action code to job functions that run as battle tasks; the jobs started here are awaited before
 * the executor returns. ExecuteUnitAction wraps the executor with the item charge, the turn, the
 * defeat of fallen units, affinity changes and at most one reaction taken from the damage and
 * fallen lists. The weapon and random-spell entries skip the charge and the reactions. The use
 * screen's tests at the end check the same action codes before an item is picked.
 */
#include "battle/battle_actions.h"

#include <algorithm>

#include "battle/battle_effects.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_messages.h"
#include "battle/battle_pacing.h"
#include "battle/battle_reactions.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "gamedata/levels.h"
#include "gamedata/roster.h"
#include "gamedata/spell_rules.h"

namespace {

constexpr int kCastPicture = 3268;
constexpr int kRestorePicture = 3292;
// This caps the jobs started in one pass: targets past the tenth get no job.
constexpr int kMaxJobs = 10;
constexpr int kHarpType = 258;

// Maps a record's target code to a unit or a group. 0 gives no unit; 2 and 4 give the chosen unit
// from the action block, or the `unit` argument itself for SOURCE_RANDOM and higher; 3, 5 and 6
// give the three groups. Any other code gives the `unit` argument. Example: code 2 with a spell
// source gives block.target1.
int TargetOfCode(int code, int source, int unit, int chosen) {
    switch (code) {
    case 0: return kNoUnit;
    case 2:
    case 4: return source >= SOURCE_RANDOM ? unit : chosen;
    case 3: return kTargetOwnSide;
    case 5: return kTargetOtherSide;
    case 6: return kTargetEveryone;
    default: return unit;
    }
}

bool IsGroup(int t) { return t == kTargetOwnSide || t == kTargetOtherSide || t == kTargetEveryone; }
// A single target has to be a valid unit whose slot is filled.
bool IsSingle(int t) { return IsValidUnit(t) && !IsUnitSlotEmpty(t); }

// The targets of a group or of one unit; the count.
int Targets(int actor, int t, int* out) {
    if (IsGroup(t)) return GroupMembers(actor, t, out);
    if (IsSingle(t)) {
        out[0] = t;
        return 1;
    }
    return 0;
}

// The low 16 bits of source carry the amount, as StartRestoreJob packs it. A non-zero which
// restores HP (stat 0) and zero restores MP (stat 1). A unit of type 245 gets only the no-effect
// message. done is set on every path so that WaitForJobs can return.
void RestoreTask(void* argument) {
    EffectJob& job = *static_cast<EffectJob*>(argument);
    const int t = job.target;
    const int amount = job.source & 0xFFFF;
    if (UnitIsType(t, 245)) {
        PostBattleMessage(MSG_NO_EFFECT, t);
        job.done = 1;
        return;
    }
    PlayBattleSe(52);
    PlayUnitPicture(kRestorePicture, t);
    int gained = 0;
    RestoreUnitStat(t, job.which ? 0 : 1, amount, &gained);
    // The message, number, dying update and battle note appear only when something was actually
    // gained.
    if (gained > 0) {
        PostBattleMessage(job.which ? MSG_HP_GAINED : MSG_MP_GAINED, t, gained);
        PlayNumber(t, gained, 1);
        if (job.which) UpdateUnitDying(t);
        NoteBattleAct(job.which ? "regains HP" : "regains MP", t, -1, gained);
    }
    job.done = 1;
}

void DamageTask(void* argument) {
    EffectJob& job = *static_cast<EffectJob*>(argument);
    // which picks HP damage when non-zero and MP damage when zero, with the amount in the low 16
    // bits of source.
    if (job.which)
        DealHpDamage(job.target, job.source & 0xFFFF);
    else
        DealMpDamage(job.target, job.source & 0xFFFF);
    job.done = 1;
}

// Restores of one pass over the targets; type 380 gets none.
void RestorePass(int actor, const int* targets, int count, int amount, int which, bool neglect, bool hpHeal) {
    EffectJob jobs[kMaxJobs];
    int started = 0;
    // Units of type 380 are skipped entirely and get no relation change. Only the first kMaxJobs
    // restores are started.
    for (int i = 0; i < count && started < kMaxJobs; ++i) {
        if (UnitIsType(targets[i], 380)) continue;
        StartRestoreJob(&jobs[started++], actor, targets[i], amount, which);
        ApplyHealingRelations(actor, targets[i], hpHeal);
    }
    WaitForJobs(jobs, started);
    // The neglect check runs only for a single target, and only after every restore job has
    // finished.
    if (neglect && count == 1) NeglectCheck(actor, targets[0]);
}

// Each job carries the source, the whole code and the actor. The jobs live in this function's
// stack frame, so the wait before returning is what keeps the pointers handed to RunBattleJob
// valid.
void StartEffectJobs(TaskFunction entry, int source, int actor, int code, const int* targets, int count) {
    EffectJob jobs[kMaxJobs];
    int started = 0;
    for (int i = 0; i < count && started < kMaxJobs; ++i) {
        EffectJob& job = jobs[started++];
        job.source = source;
        job.target = targets[i];
        job.actor = actor;
        job.code = code;
        job.done = 0;
        RunBattleJob(entry, &job, &job.done);
    }
    WaitForJobs(jobs, started);
}

// The executor's frame: targets, aim, cost and announcement, the jobs, and
// the caster's fall from its own cost.
void RunExecutor(int source, int unit) {
    ItemRecord record{};
    // An action without a record does nothing: there is no cost, announcement or facing change.
    if (!GetActionRecord(source, unit, &record)) return;
    const uint8_t code = GetActionCode(source, unit);
    // The high nibble picks the branch below. Example: code 0x54 is category 0x50 and takes the
    // smoke path.
    const int category = code & 0xF0;
    const int t1 = ResolveEffectTarget(source, unit, record, 1);
    const int t2 = ResolveEffectTarget(source, unit, record, 2);
    BattleUnit& actor = Unit(unit);
    int facing = actor.facing;
    int toward = actor.target;
    // Drain categories face their second target, single attacks their first, and status and
    // lowering actions their first when it is one unit. Otherwise the actor keeps aiming at its
    // current target. The result is only stored as aimFacing, and TurnActor applies it afterwards.
    if (category == 0x30 || category == 0x40) toward = t2;
    if (category == 0xB0) toward = t1;
    if ((category == 0x50 || category == 0x90) && IsSingle(t1)) toward = t1;
    if (IsValidUnit(toward) && toward != unit) FacingTowardUnit(unit, toward, &facing);
    actor.aimFacing = static_cast<uint8_t>(facing);
    uint16_t paid = 0;
    int fell = 0;
    int targets[kBattleUnitCount] = {};
    switch (category) {
    case 0x00:
    case 0x10: {
        // 0x00 restores HP and 0x10 restores MP, to the own side or to one unit. Only the HP
        // restore of a single unit runs the neglect check and counts as an HP heal for the
        // relations.
        fell = BeginAction(source, unit, &paid);
        uint16_t power = 0;
        GetSpellPower(GetActionItem(source, unit), &power, IsInnateAction(source, unit));
        const int count = (t1 == kTargetOwnSide || IsSingle(t1)) ? Targets(unit, t1, targets) : 0;
        RestorePass(unit, targets, count, power, category == 0x00 ? 1 : 0, category == 0x00 && IsSingle(t1),
                    category == 0x00);
        break;
    }
    case 0xE0: {
        fell = BeginAction(source, unit, &paid);
        // Two passes run over the same targets, HP first and then MP, and each pass waits for its
        // own jobs.
        uint16_t hp = 0, mp = 0;
        GetSpellPowerPair(GetActionItem(source, unit), &hp, &mp, IsInnateAction(source, unit));
        const int count = (t1 == kTargetOwnSide || IsSingle(t1)) ? Targets(unit, t1, targets) : 0;
        RestorePass(unit, targets, count, hp, 1, IsSingle(t1), false);
        RestorePass(unit, targets, count, mp, 0, IsSingle(t1), false);
        break;
    }
    case 0x20: {
        fell = BeginAction(source, unit, &paid);
        // Cures may also reach everyone. The relations are told this is not an HP heal, so no help
        // call is answered.
        const int count = (t1 == kTargetOwnSide || t1 == kTargetEveryone || IsSingle(t1)) ? Targets(unit, t1, targets) : 0;
        StartEffectJobs(CureJob, source, unit, code, targets, count);
        for (int i = 0; i < count; ++i) ApplyHealingRelations(unit, targets[i], 0);
        break;
    }
    case 0x30:
    case 0x40: fell = RunDrain(source, unit, code, t1, t2, &paid); break;
    case 0x50:
        if (code == 0x54) {
            fell = RunSmoke(source, unit, &paid);
        } else {
            fell = BeginAction(source, unit, &paid);
            // Apart from smoke, this branch takes any target the code resolved to, whether a group
            // or one unit.
            StartEffectJobs(StatusSpellJob, source, unit, code, targets, Targets(unit, t1, targets));
        }
        break;
    case 0x60:
    case 0x70: {
        fell = BeginAction(source, unit, &paid);
        const int count = (t1 == kTargetOwnSide || IsSingle(t1)) ? Targets(unit, t1, targets) : 0;
        StartEffectJobs(WardJob, source, unit, code, targets, count);
        break;
    }
    case 0x80: {
        fell = BeginAction(source, unit, &paid);
        // Code 0x8C takes only one unit. Among the others, 0x80 and 0x86 disguise and the rest
        // raise.
        if (code == 0x8C) {
            const int count = IsSingle(t1) ? Targets(unit, t1, targets) : 0;
            StartEffectJobs(CloneJob, source, unit, code, targets, count);
        } else {
            const int count = (t1 == kTargetOwnSide || IsSingle(t1)) ? Targets(unit, t1, targets) : 0;
            const bool disguise = code == 0x80 || code == 0x86;
            StartEffectJobs(disguise ? DisguiseJob : RaiseJob, source, unit, code, targets, count);
        }
        break;
    }
    case 0x90: {
        fell = BeginAction(source, unit, &paid);
        const int count = (t1 == kTargetOtherSide || IsSingle(t1)) ? Targets(unit, t1, targets) : 0;
        StartEffectJobs(LowerJob, source, unit, code, targets, count);
        break;
    }
    case 0xA0: {
        fell = BeginAction(source, unit, &paid);
        // Only the other side or everyone is hit. With a single target this branch pays the cost
        // and does nothing more.
        if (t1 == kTargetOtherSide || t1 == kTargetEveryone) {
            const int burst = GroupAttackBurstPicture(code);
            if (burst >= 0) PlayBurstPicture(burst);
            StartEffectJobs(GroupAttackJob, source, unit, code, targets, Targets(unit, t1, targets));
        }
        break;
    }
    case 0xB0: fell = RunSingleAttack(source, unit, code, t1, &paid); break;
    case 0xC0: fell = RunSummon(source, unit, code, &paid); break;
    case 0xD0: fell = RunMarkCell(source, unit, &paid); break;
    default: fell = RunMiscAction(source, unit, code, t1, &paid); break;
    }
    // An actor that fell from its own HP cost is tallied with the amount it paid and then knocked
    // out, unless its slot was emptied in the meantime.
    if (fell && !IsUnitSlotEmpty(unit)) {
        AddDamageTally(unit, 0, 1, paid);
        KnockOutUnit(unit, 0);
    }
}

void TurnActor(int unit) {
    if (IsUnitFallen(unit) || IsUnitSlotEmpty(unit)) return;
    BattleUnit& actor = Unit(unit);
    // An aimFacing of kNoUnit leaves the current facing as it is.
    if (actor.aimFacing != kNoUnit) actor.facing = actor.aimFacing;
    ShowUnitStanding(unit);
}

void DefeatFallen() {
    // The fallen list is copied first, up to the buffer's size, so the defeat loop walks a fixed
    // snapshot.
    UnitEntry fallen[kBattleUnitCount * 4];
    const int n = std::min(EventListCount(LIST_FALLEN), static_cast<int>(std::size(fallen)));
    std::copy(FallenUnits(), FallenUnits() + n, fallen);
    for (int f = 0; f < n; ++f) DefeatUnit(fallen[f].unit, fallen[f].chara);
}


// The record behind an item for the use screen's tests: an instance turned
// into its number first.
uint8_t CodeOfUseItem(int32_t item, int slot, int kind) {
    int number = item;
    // For kind 6, or for slot 3 and up, item is an instance and is turned into its item number
    // before the code is read.
    if (kind == 6 || slot >= 3) number = GetItemNumber(item);
    return ItemActionCodeOfNumber(number);
}

}  // namespace

// Applies only to a roster member acting from ORIGIN_MEMBER. Every other member gains 1 toward the
// actor, plus 3 for each fallen unit it was targeting, unless trait bit 0x01 is set. Example: a
// member targeting two fallen units gains 1+3+3 = 7. Then each member that no fallen unit
// targeted, but that an active opponent still targets, loses 1 and speaks about being left
// unguarded, once at most.
void ActionAffinities(int unit) {
    const int self = UnitRosterIndex(unit);
    if (self < 0 || Unit(unit).origin != ORIGIN_MEMBER || IsUnitSlotEmpty(unit)) return;
    const int fallenCount = EventListCount(LIST_FALLEN);
    const UnitEntry* fallen = FallenUnits();
    for (int m = 0; m < kFirstOpponentUnit; ++m) {
        if (m == unit || IsUnitSlotEmpty(m) || Unit(m).origin != ORIGIN_MEMBER) continue;
        const int index = UnitRosterIndex(m);
        if (index < 0) continue;
        AdjustRosterAffinity(index, self, 1);
        if (UnitTraits2(m) & 0x01) continue;
        for (int f = 0; f < fallenCount; ++f)
            if (Unit(m).target == fallen[f].unit) AdjustRosterAffinity(index, self, 3);
    }
    if (fallenCount == 0) return;
    for (int m = 0; m < kFirstOpponentUnit; ++m) {
        if (m == unit || IsUnitSlotEmpty(m) || Unit(m).origin != ORIGIN_MEMBER || (UnitTraits2(m) & 0x01)) continue;
        bool targetedByFallen = false;
        for (int f = 0; f < fallenCount; ++f) targetedByFallen = targetedByFallen || Unit(fallen[f].unit).target == m;
        if (targetedByFallen) continue;
        for (int o = kFirstOpponentUnit; o < kFirstExtraUnit; ++o) {
            if (!IsActiveTarget(o) || Unit(o).target != m) continue;
            const int index = UnitRosterIndex(m);
            if (index >= 0) AdjustRosterAffinity(index, self, -1);
            SpeakLeftUnguarded(m, unit);
            break;
        }
    }
}

// --- Looking the action up ----------------------------------------------------------

uint8_t GetActionCode(int source, int unit) {
    // For sources 4 and up, the unit argument itself is the action code.
    if (source >= 4) return static_cast<uint8_t>(unit);
    return GetUnitActionBlock(unit, source).code;
}

int IsInnateAction(int source, int unit) {
    // Weapon, random and spell slots 0-2 count as innate and use item numbers. Other spell slots
    // and tools use item instances, and only those are charged and removed.
    if (source == SOURCE_WEAPON || source == SOURCE_RANDOM) return 1;
    return source == SOURCE_SPELL && GetUnitActionBlock(unit, source).slot < 3;
}

int32_t GetActionItem(int source, int unit) {
    const CharaRecord* rec = UnitChara(unit);
    const UnitActionBlock block = GetUnitActionBlock(unit, source);
    switch (source) {
    case SOURCE_SPELL:
        if (!rec || block.slot < 0 || block.slot > 7) return -1;
        return GetSpellScrollSlot(rec, SLOT_SPELL1 + block.slot);
    case SOURCE_TOOL:
        if (!rec || block.slot < 0 || block.slot > 7) return -1;
        return GetToolSlot(rec, SLOT_TOOL1 + block.slot);
    // Only the low 16 bits of the weapon word name the item.
    case SOURCE_WEAPON: return rec ? (GetWeaponWord32(rec) & 0xFFFF) : -1;
    // Any other source draws a random spell number each time it is called.
    default: return PickRandomSpellNumber(0);
    }
}

int GetActionRecord(int source, int unit, ItemRecord* out) {
    const int32_t item = GetActionItem(source, unit);
    if (item < 0) return 0;
    // An innate item is a record number; anything else is an instance, looked up through its own
    // record.
    if (IsInnateAction(source, unit)) return GetItemRecord(out, item);
    return GetInstanceItemRecord(item, out);
}

int ResolveEffectTarget(int source, int unit, const ItemRecord& record, int which) {
    const UnitActionBlock block = GetUnitActionBlock(unit, source);
    if (which == 1) return TargetOfCode(record.target, source, unit, block.target1);
    return TargetOfCode(record.secondTarget, source, unit, block.target2);
}

int GetActionCell(int source, int unit) {
    if (source >= SOURCE_RANDOM) return unit;
    return GetUnitActionBlock(unit, source).cell;
}

// Collects the active units below kFirstExtraUnit. The own side and the other side are filtered by
// team, and everyone takes them all.
int GroupMembers(int actor, int group, int* out) {
    int n = 0;
    for (int u = 0; u < kFirstExtraUnit; ++u) {
        if (!IsActiveTarget(u)) continue;
        const bool sameSide = Unit(u).team == Unit(actor).team;
        if (group == kTargetOwnSide && !sameSide) continue;
        if (group == kTargetOtherSide && sameSide) continue;
        out[n++] = u;
    }
    return n;
}

// A weapon pays nothing and is not announced. A random spell is announced but pays nothing.
int BeginAction(int source, int unit, uint16_t* paid) {
    if (paid) *paid = 0;
    if (source == SOURCE_WEAPON) return 0;
    ItemRecord record{};
    GetActionRecord(source, unit, &record);
    const int32_t item = GetActionItem(source, unit);
    const int innate = IsInnateAction(source, unit);
    int fell = 0;
    if (source != SOURCE_RANDOM) {
        uint16_t kind = 0, amount = 0;
        GetSpellCost(item, &kind, &amount, innate);
        // A cost of kind 1 drains MP, and paid is what was actually taken. Kind 2 takes HP; a cost
        // at or above the current HP takes it all and reports the fall, but paid stays the full
        // cost. Example: cost 20 at HP 15 takes 15, falls, and reports 20 paid.
        if (kind == 1) {
            int taken = 0;
            DrainUnitMp(unit, amount, &taken);
            if (paid) *paid = static_cast<uint16_t>(taken);
        } else if (kind == 2) {
            int taken = 0;
            if (amount >= UnitHp(unit)) {
                DamageUnitHp(unit, UnitHp(unit), &taken);
                fell = 1;
            } else {
                DamageUnitHp(unit, amount, &taken);
            }
            if (paid) *paid = amount;
        }
        if (source == SOURCE_SPELL && UnitChara(unit)) CountSpellUse(UnitChara(unit), GetUnitActionBlock(unit, source).slot);
    }
    // A record whose useVerb is 6 is announced without its name.
    PostUseMessage(unit, record.useVerb == 6 ? nullptr : record.name, GetItemUseVerb(&record));
    if (Unit(unit).target != kNoUnit) ShowCastPoseAndWait(unit);
    PlayUnitPicture(kCastPicture, unit);
    switch (record.number) {
    case 257: PlayBattleSeAndWait(25); break;
    case 258: PlayBattleSeAndWait(22); break;
    case 259: PlayBattleSeAndWait(24); break;
    case 260: PlayBattleSeAndWait(23); break;
    case 285: PlayBattleSeAndWait(19); break;
    case 286: PlayBattleSeAndWait(18); break;
    case 287: PlayBattleSeAndWait(17); break;
    default: break;
    }
    return fell;
}

void RemoveSpentActionItem(int source, int unit) {
    CharaRecord* rec = UnitChara(unit);
    if (!rec) return;
    const int slot = GetUnitActionBlock(unit, source).slot;
    // Only scrolls from spell slots 3-7 are removed, since slots 0-2 are innate; any tool slot 0-7
    // can be removed.
    if (source == SOURCE_SPELL && slot >= 3 && slot <= 7) TakeSpellScrollSlot(rec, SLOT_SPELL1 + slot);
    if (source == SOURCE_TOOL && slot >= 0 && slot <= 7) TakeToolSlot(rec, SLOT_TOOL1 + slot);
}

int AttenuateByDistance(int actor, int target, uint16_t* amount) {
    // The amount drops by 1% for each unit of distance beyond the first, capped at 30%, with
    // integer division. Example: 100 at distance 11 becomes 90, and 5 at distance 40 becomes 4.
    // The result tells whether anything is left.
    const int d = std::clamp(UnitDistance(actor, target) - 1, 0, 30);
    *amount = static_cast<uint16_t>(*amount - *amount * d / 100);
    return *amount > 0;
}

// --- Damage steps -------------------------------------------------------------------

void DealHpDamage(int unit, int amount) {
    int taken = 0;
    const int fell = DamageUnitHp(unit, amount, &taken);
    // The number shown is capped at 999, but the tally and the note get the full amount.
    if (amount != 0) PlayNumber(unit, std::min(amount, 999), 0);
    AddDamageTally(unit, 0, 1, amount);
    NoteBattleAct("takes damage", unit, -1, amount);
    if (fell)
        KnockOutUnit(unit, 0);
    else
        UpdateUnitDying(unit);
}

void DealMpDamage(int unit, int amount) {
    int taken = 0;
    DrainUnitMp(unit, amount, &taken);
    // The message and number appear only when some MP was actually taken.
    if (taken > 0) {
        PostBattleMessage(MSG_MP_LOST, unit, taken);
        PlayNumber(unit, taken, 0);
    }
}

void MakeUnitVanish(int unit) {
    // A vanish is tallied as zero damage and knocked out with 1 rather than 0.
    AddDamageTally(unit, 0, 1, 0);
    NoteBattleAct("vanishes", unit, -1, -1);
    KnockOutUnit(unit, 1);
}

void StartRestoreJob(EffectJob* job, int actor, int target, int amount, int which) {
    // The amount is packed into the low 16 bits of source, where RestoreTask reads it back.
    job->source = amount & 0xFFFF;
    job->which = which;
    job->target = target;
    job->actor = actor;
    job->done = 0;
    RunBattleJob(RestoreTask, job, &job->done);
}

void StartDamageJob(EffectJob* job, int actor, int target, int amount, int which) {
    job->source = amount & 0xFFFF;
    job->which = which;
    job->target = target;
    job->actor = actor;
    job->done = 0;
    RunBattleJob(DamageTask, job, &job->done);
}

// Waits on each job's flag in order, so it returns only once every job has finished.
void WaitForJobs(EffectJob* jobs, int count) {
    for (int i = 0; i < count; ++i) BattleWaitFlag(&jobs[i].done);
}

// Acts only between two different members. An HP heal may answer the target's call for help, and
// that answer replaces the spoken thanks. The target's affinity toward the actor rises by 2 when
// both are on the roster.
void ApplyHealingRelations(int actor, int target, int isHpHeal) {
    if (actor == target || Unit(actor).origin != ORIGIN_MEMBER || Unit(target).origin != ORIGIN_MEMBER) return;
    const int a = UnitRosterIndex(actor), t = UnitRosterIndex(target);
    const bool answered = isHpHeal && AnswerHelpCallWithAid(target, actor);
    if (a >= 0 && t >= 0) AdjustRosterAffinity(t, a, 2);
    if (!answered) SpeakThanksForAid(target);
}

void NeglectCheck(int actor, int target) {
    if (Unit(actor).origin != ORIGIN_MEMBER || Unit(target).origin != ORIGIN_MEMBER) return;
    const int a = UnitRosterIndex(actor);
    for (int m = 0; m < kFirstOpponentUnit; ++m) {
        // Every other active member at 30% HP or less loses 1 toward the healer and speaks, even
        // when the healer is not on the roster.
        if (m == actor || m == target || !IsActiveTarget(m) || UnitHpPercent(m) > 30) continue;
        const int index = UnitRosterIndex(m);
        if (index >= 0 && a >= 0) AdjustRosterAffinity(index, a, -1);
        SpeakNotHealed(m, actor);
    }
}

// --- Entry points ---------------------------------------------------------------------

int ExecuteUnitAction(int source, int unit, int* afterValue) {
    // Both lists are cleared so that the tallies and the reactions below cover only this action.
    ClearEventList(LIST_FALLEN);
    ClearEventList(LIST_DAMAGE);
    ItemRecord record{};
    GetActionRecord(source, unit, &record);
    const int32_t item = GetActionItem(source, unit);
    const int innate = IsInnateAction(source, unit);
    RunExecutor(source, unit);
    if (afterValue) {
        // The record's action weight, stored 1-8; a record without one
        // (0) costs nothing extra rather than wrapping round.
        *afterValue = std::clamp(static_cast<int>(record.battleWeight) - 1, 0, 7);
    }
    // A non-innate item whose charge cannot be used is taken from its slot. A harp also posts its
    // string message.
    if (!innate && item >= 0 && !UseItemCharge(item)) {
        RemoveSpentActionItem(source, unit);
        if (record.number == kHarpType) PostBattleMessage(MSG_HARP_STRING, -1);
    }
    TurnActor(unit);
    const bool actorFell = IsUnitFallen(unit);
    // Affinities change only when the actor is still standing after its own action.
    if (!actorFell) ActionAffinities(unit);
    DefeatFallen();
    // A fallen actor returns 1 and triggers no reactions.
    if (actorFell) return 1;
    // At most one reaction happens: the first damaged unit that calls for help, else a fallen
    // unit's avenger thanks, else a rescue offer.
    bool reacted = false;
    for (int i = 0; i < EventListCount(LIST_DAMAGE) && !reacted; ++i) {
        const int t = DamageTallies()[i].unit;
        if (ShouldCallForHelp(t)) {
            CallForHelp(t);
            reacted = true;
        }
    }
    for (int f = 0; f < EventListCount(LIST_FALLEN) && !reacted; ++f)
        reacted = OfferAvengerThanks(unit, FallenUnits()[f].unit);
    for (int i = 0; i < EventListCount(LIST_DAMAGE) && !reacted; ++i) reacted = OfferRescue(DamageTallies()[i].unit);
    return 0;
}

void ExecuteWeaponAction(int source, int unit) {
    // Unlike ExecuteUnitAction, this entry clears no lists, charges nothing and runs no reactions;
    // the random-spell entry below does the same.
    RunExecutor(source, unit);
    TurnActor(unit);
    DefeatFallen();
}

void ExecuteRandomSpell(int source, int unit) {
    RunExecutor(source, unit);
    TurnActor(unit);
    DefeatFallen();
}

// --- The use screen's tests --------------------------------------------------------

int HasCloneAlready(int32_t item, int slot, int kind, const CharaRecord* user) {
    // Only the 0x8C code, which starts clone jobs, is tested. It looks for any battle unit of the
    // same character that already has a clone.
    if (CodeOfUseItem(item, slot, kind) != 0x8C || !user) return 0;
    for (int u = 0; u < kBattleUnitCount; ++u)
        if (UnitChara(u) == user && Unit(u).hasClone) return 1;
    return 0;
}

int IsSummonBlocked(int32_t item, int slot, int kind) {
    const uint8_t code = CodeOfUseItem(item, slot, kind);
    switch (code) {
    case 0xC3: return IsSummonMarkSet(20);
    case 0xC1: return IsSummonMarkSet(21);
    case 0xC2: return IsSummonMarkSet(22);
    case 0xC0: return IsSummonMarkSet(23);
    // The 0xC4 summon is blocked only when all four marks, 20-23, are set.
    case 0xC4: return IsSummonMarkSet(20) && IsSummonMarkSet(21) && IsSummonMarkSet(22) && IsSummonMarkSet(23);
    case 0xC5: return IsSummonMarkSet(80);
    default: return 0;
    }
}

int IsMarkCellUsedFor(int32_t item, int slot, int kind) {
    return CodeOfUseItem(item, slot, kind) == 0xD2 && IsMarkedCellUsed();
}

// The item arguments are ignored, and the seal blocks every item.
int IsMagicSealedFor(int32_t, int, int) { return IsMagicSealed(); }
