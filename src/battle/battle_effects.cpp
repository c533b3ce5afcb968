/*
 * Carries out the effects of spells and items in battle. Run* functions act for the acting unit:
 * each calls BeginAction, plays its pictures and applies the effect, then returns BeginAction's
 * result. *Job functions handle one target through an EffectJob and set job.done on every exit,
 * because callers wait on that flag (RunDrain through BattleWaitFlag, RunMiscAction through
 * WaitForJobs). SpellOf gathers the action's item, innate flag and record so every calculation
 * gets the same three values. Many effects can be refused by TargetSideHasAttribute, which looks
 * at three or more units on the target's side, or by IsOnFieldMarker.
 */
#include "battle/battle_effects.h"

#include <algorithm>
#include <cstring>

#include "battle/battle_actions.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_pacing.h"
#include "battle/battle_reactions.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "events/battle_story_hooks.h"
#include "field/enemy_groups.h"
#include "gamedata/conditions.h"
#include "gamedata/spell_rules.h"
#include "meta/system_data.h"
#include "platform/game_rand.h"
#include "worldgen/encounter_table.h"

namespace {

// Pictures shared by several effects: restoring, and changing or teleporting.
constexpr int kRestorePicture = 3292;
constexpr int kChangePicture = 3316;

struct Spell {
    // item is -1 until SpellOf fills it; byNumber is passed to every calculation together with
    // item.
    int32_t item = -1;
    int byNumber = 0;
    ItemRecord record{};
};

Spell SpellOf(int source, int unit) {
    Spell s;
    s.item = GetActionItem(source, unit);
    s.byNumber = IsInnateAction(source, unit);
    GetActionRecord(source, unit, &s.record);
    return s;
}

EffectJob& Job(void* argument) { return *static_cast<EffectJob*>(argument); }

// 1 for any team other than the party, so guests and others count with the opponents.
int NotPartySide(int u) { return Unit(u).team != TEAM_PARTY ? 1 : 0; }

void AddSealLog(int target, const ItemRecord& record, uint8_t code) {
    AddItemLog(target, record.number, code, record.power, record.duration);
}

// A free cell beside the unit, searched from its facing round the compass.
int FreeCellBeside(int u, int* cell) {
    // The search starts at the unit's facing and turns round the compass: facing 2 tries 2, 3, 0
    // and then 1. It skips cells off the grid, occupied cells, cells that are neither open nor
    // marked, and cells with an obstacle.
    const int facing = Unit(u).facing;
    for (int k = 0; k < 4; ++k) {
        const int n = CellInDirection(Unit(u).cell, (facing + k) & 3);
        int occupant = 0, index = 0;
        const int code = GetObstacleCodeAt(n);
        if (n < 0 || GetOccupantAt(n, &occupant) || (code != GRID_OPEN && code != GRID_MARKED)) continue;
        if (FindObstacleAtCell(n, &index)) continue;
        *cell = n;
        return 1;
    }
    return 0;
}

void PlaceNewUnit(int slot, int cell, int facing) {
    // The slot is placed and its cell marked occupied in one call, so no new unit is left off the
    // occupancy grid.
    SetUnitCellAndFacing(slot, cell, facing);
    SetOccupant(slot, cell);
}

}  // namespace

int TargetSideHasAttribute(int target, int attribute) {
    // Members check slots 0 to 4 and group units slots 5 to 9; any other origin checks only slot
    // 0, so it can never reach three.
    int first = -1, last = -1;
    switch (Unit(target).origin) {
    case ORIGIN_MEMBER: first = 0, last = 4; break;
    case ORIGIN_GROUP: first = 5, last = 9; break;
    default: first = 0, last = 0; break;
    }
    int n = 0;
    for (int s = first; s <= last; ++s)
        if (IsActiveTarget(s) && IsCharaAttr68(UnitChara(s), attribute)) ++n;
    // True when at least three units that take part have the attribute; the spell handlers use
    // this to refuse an effect.
    return n >= 3;
}

int GroupAttackBurstPicture(int code) {
    switch (code) {
    case 0xA0: return 3372;
    case 0xA1: return 3388;
    case 0xA2: return 3380;
    case 0xA3: return 3404;
    case 0xA4: return 3396;
    case 0xA5: return 3412;
    default: return -1;
    }
}

// --- Drain ------------------------------------------------------------------------

int RunDrain(int source, int unit, int code, int drinker, int victim, uint16_t* paid) {
    // An empty or invalid drinker falls back to the actor.
    const Spell s = SpellOf(source, unit);
    if (!IsValidUnit(drinker) || IsUnitSlotEmpty(drinker)) drinker = unit;
    // BeginAction runs before the victim check, so the action's cost is taken even when the victim
    // is gone.
    const int fell = BeginAction(source, unit, paid);
    if (!IsValidUnit(victim) || IsUnitSlotEmpty(victim)) return fell;
    uint16_t amount = 0;
    // Code 0x30 drains HP; any other code drains MP.
    if (code == 0x30)
        CalcHpDrain(s.item, UnitChara(victim), &amount, s.byNumber);
    else
        CalcMpDrain(s.item, UnitChara(victim), &amount, s.byNumber);
    if (source != SOURCE_WEAPON) PlayProjectile(3236, unit, victim);
    if (IsOnFieldMarker(victim)) {
        PostBattleMessage(MSG_REPELLED, victim);
        return fell;
    }
    const int picture = code == 0x30 ? 3240 : 3244;
    PlayUnitPicture(picture, victim);
    if (source != SOURCE_WEAPON) PlayProjectile(picture, victim, drinker);
    PlayUnitPicture(kRestorePicture, drinker);
    const int hp = code == 0x30 ? 1 : 0;
    EffectJob damage, restore;
    StartDamageJob(&damage, unit, victim, amount, hp);
    int jobs = 1;
    // The HP drain always restores the drinker. An MP drain restores it unless it is type 380.
    if (hp || !UnitIsType(drinker, 380)) {
        StartRestoreJob(&restore, unit, drinker, amount, hp);
        jobs = 2;
    }
    ApplyHealingRelations(unit, drinker, 0);
    if (hp) NeglectCheck(unit, drinker);
    // Both jobs run concurrently; the function returns only after each has set done.
    BattleWaitFlag(&damage.done);
    if (jobs == 2) BattleWaitFlag(&restore.done);
    return fell;
}

// --- Cures ------------------------------------------------------------------------

void CureJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target;
    CharaRecord* rec = UnitChara(t);
    const Spell s = SpellOf(job.source, job.actor);
    // The conditions before the cure decide below which poses are restored.
    const uint16_t before = rec ? static_cast<uint16_t>(rec->conditions) : 0;
    int cured = 0;
    if (rec) {
        // 0x21 and 0x23 share the mind cure.
        switch (job.code) {
        case 0x20: cured = CurePoisonParalysis(s.item, rec, s.byNumber); break;
        case 0x21:
        case 0x23: cured = CureMindConditions(s.item, rec, s.byNumber); break;
        case 0x22: cured = CureStone(s.item, rec, s.byNumber); break;
        case 0x24: cured = CureAllConditions(s.item, rec, s.byNumber); break;
        default: break;
        }
    }
    if (!cured) {
        PostBattleMessage(MSG_NO_EFFECT, t);
        job.done = 1;
        return;
    }
    PlayBattleSe(52);
    PlayUnitPicture(kRestorePicture, t);
    BattleUnit& unit = Unit(t);
    switch (job.code) {
    case 0x20:
        if (before & COND_PARALYSIS) ShowUnitStanding(t);
        break;
    case 0x22:
        if (before & COND_STONE) ShowUnitStanding(t);
        break;
    case 0x24:
        unit.charmer = kNoUnit;
        unit.ambushSleep = 0;
        if (before & (COND_STONE | COND_SLEEP)) ShowUnitStanding(t);
        break;
    // The mind cures (0x21 and 0x23) also end charm and drop the target, aim and command, so the
    // unit restarts as CMD_AUTO.
    default:
        unit.charmer = kNoUnit;
        unit.target = kNoUnit;
        unit.aimFacing = kNoUnit;
        unit.command = unit.shownCommand = CMD_AUTO;
        unit.ambushSleep = 0;
        if (before & COND_SLEEP) ShowUnitStanding(t);
        break;
    }
    PostBattleMessage(MSG_CONDITION_CURED, t, before);
    NoteBattleAct("is cured", t, -1, -1);
    job.done = 1;
}

// --- Status spells and smoke --------------------------------------------------------

void StatusSpellJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target, a = job.actor;
    CharaRecord* rec = UnitChara(t);
    // Type 382 is immune to every status spell.
    if (!rec || UnitIsType(t, 382)) {
        PostBattleMessage(MSG_NO_EFFECT, t);
        job.done = 1;
        return;
    }
    if (IsOnFieldMarker(t)) {
        PostBattleMessage(MSG_REPELLED, t);
        job.done = 1;
        return;
    }
    const Spell s = SpellOf(job.source, a);
    const uint16_t before = rec->conditions;
    uint16_t turns = 0;
    int ok = 0, picture = 3340;
    switch (job.code) {
    case 0x50:
    case 0x51: ok = CastStone(s.item, UnitChara(a), rec, &turns, s.byNumber); picture = 3340; break;
    case 0x52:
    case 0x53:
        picture = 3348;
        // A side where three or more units have the matching attribute refuses the spell: 7 for
        // seal, 3 for charm, 8 for sleep.
        ok = !TargetSideHasAttribute(t, 7) && CastSeal(s.item, UnitChara(a), rec, &turns, s.byNumber);
        break;
    case 0x55: ok = CastPanic(s.item, UnitChara(a), rec, &turns, s.byNumber); picture = 3336; break;
    case 0x56:
        picture = 3344;
        ok = !TargetSideHasAttribute(t, 3) &&
             CastCharm(s.item, NotPartySide(a), NotPartySide(t), UnitChara(a), rec, &turns, s.byNumber);
        break;
    case 0x57:
        picture = 3328;
        ok = !TargetSideHasAttribute(t, 8) && CastSleep(s.item, UnitChara(a), rec, &turns, s.byNumber);
        break;
    case 0x58: ok = CastParalysis(s.item, UnitChara(a), rec, &turns, s.byNumber); picture = 3332; break;
    default: break;
    }
    if (!ok) {
        PostBattleMessage(MSG_REPELLED, t);
        job.done = 1;
        return;
    }
    PlayBattleSe(job.code == 0x52 || job.code == 0x53 ? 42 : 46);
    PlayUnitPicture(picture, t);
    PostBattleMessage(MSG_CONDITION_SET, t, before);
    NoteBattleAct("is struck by a spell", t, -1, -1);
    // Stone, sleep and paralysis change the unit's pose.
    if (job.code == 0x50 || job.code == 0x51 || job.code == 0x57 || job.code == 0x58) ShowConditionPose(t);
    if (job.code == 0x56) {
        Unit(t).charmer = a;
        // Charming a party member from the enemy side also lowers its allies' affinity toward it.
        if (Unit(t).origin == ORIGIN_MEMBER && AreEnemies(a, t)) LowerAlliesAffinityToward(t);
    }
    if (job.code == 0x52 || job.code == 0x53) AddSealLog(t, s.record, static_cast<uint8_t>(job.code));
    job.done = 1;
}

int RunSmoke(int source, int unit, uint16_t* paid) {
    const Spell s = SpellOf(source, unit);
    const int fell = BeginAction(source, unit, paid);
    // Only one smoke can be active; while turns remain, a new smoke does nothing and the cost is
    // still paid.
    if (GetSmokeTurns() >= 1) {
        PostBattleMessage(MSG_NO_EFFECT, unit);
        return fell;
    }
    PlayBattleSe(44);
    StartSmokeDisplay(unit);
    uint16_t power = 0;
    GetSpellPowerOnce(s.item, &power, s.byNumber);
    SetSmokeTurns(power);
    for (int u = 0; u < kBattleUnitCount; ++u) {
        // Every enemy of the caster that takes part is put in smoke, except types 245, 380 and
        // 382.
        if (!IsActiveTarget(u) || Unit(u).team == Unit(unit).team) continue;
        if (UnitIsType(u, 245) || UnitIsType(u, 380) || UnitIsType(u, 382)) continue;
        Unit(u).inSmoke = 1;
        PostBattleMessage(MSG_IN_SMOKE, u);
    }
    NoteBattleAct("raises smoke", unit, -1, power);
    return fell;
}

// --- Wards, raising and lowering -------------------------------------------------------

void WardJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target;
    CharaRecord* rec = UnitChara(t);
    const Spell s = SpellOf(job.source, job.actor);
    int rising = -1, picture = 3356, message = MSG_SPELL_SCREEN;
    uint16_t power = 0;
    switch (job.code) {
    case 0x60: rising = 3248; picture = 3296; message = MSG_SHIELD42; break;
    case 0x61: picture = 3352; message = MSG_SHIELD41; break;
    case 0x62: rising = 3256; picture = 3360; message = MSG_SHIELD43; break;
    default: rising = 3252; picture = 3356; message = MSG_SPELL_SCREEN; break;
    }
    // 0x61 has no rising picture, and weapon sources show none; the rising picture plays even when
    // the target has no record.
    if (job.source != SOURCE_WEAPON && rising >= 0) {
        PlayBattleSe(29);
        PlayRisingPicture(rising, t);
    }
    if (!rec) {
        PostBattleMessage(MSG_NO_EFFECT, t);
        job.done = 1;
        return;
    }
    switch (job.code) {
    case 0x60: CastShield42(s.item, rec, &power, s.byNumber); break;
    case 0x61: CastShield41(s.item, rec, &power, s.byNumber); break;
    case 0x62: CastShield43(s.item, rec, &power, s.byNumber); break;
    default: CastSpellScreen(s.item, rec, &power, s.byNumber); break;
    }
    PlayBattleSe(49);
    PlayUnitPicture(picture, t);
    PostBattleMessage(message, t);
    NoteBattleAct("is warded", t, -1, power);
    job.done = 1;
}

void RaiseJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target;
    CharaRecord* rec = UnitChara(t);
    const Spell s = SpellOf(job.source, job.actor);
    const int code = job.code;
    // The agility, dexterity and strength codes do not stack: a target whose item log already
    // holds this record's effect is refused.
    const bool logged = (code >= 0x83 && code <= 0x85) || (code >= 0x89 && code <= 0x8B);
    if (!rec || (logged && ItemLogHasEffectOf(t, s.record.number))) {
        PostBattleMessage(MSG_NO_EFFECT, t);
        job.done = 1;
        return;
    }
    uint16_t power = 0;
    int message = MSG_MORALE_UP;
    switch (code) {
    case 0x81:
    case 0x87: CastLevitation(s.item, rec, &power, s.byNumber); message = MSG_LEVITATING; break;
    case 0x82:
    case 0x88: RaiseMorale(s.item, rec, &power, s.byNumber); message = MSG_MORALE_UP; break;
    case 0x83:
    case 0x89: RaiseAgility(s.item, rec, &power, s.byNumber); message = MSG_AGILITY_UP; break;
    case 0x84:
    case 0x8A: RaiseDexterity(s.item, rec, &power, s.byNumber); message = MSG_DEXTERITY_UP; break;
    default: RaiseStrength(s.item, rec, &power, s.byNumber); message = MSG_STRENGTH_UP; break;
    }
    PlayBattleSe(code == 0x81 || code == 0x87 ? 51 : 50);
    PlayUnitPicture(kRestorePicture, t);
    PostBattleMessage(message, t);
    if (logged) AddItemLog(t, s.record.number, static_cast<uint8_t>(code), s.record.power, s.record.duration);
    // Agility changes initiative, so the turn order is rebuilt.
    if (code == 0x83 || code == 0x89) RecomputeInitiative();
    // Levitation changes how the sprites sit, so they are placed again on the same cell.
    if (code == 0x81 || code == 0x87) PlaceUnitSprites(t, Unit(t).cell);
    NoteBattleAct("is strengthened", t, -1, power);
    job.done = 1;
}

void LowerJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target, a = job.actor;
    CharaRecord* rec = UnitChara(t);
    const Spell s = SpellOf(job.source, a);
    const int code = job.code;
    // Codes up to 0x95 refuse a target that already holds this record's effect. Higher codes fall
    // to the morale branch and do not check the log.
    if (!rec || (code <= 0x95 && ItemLogHasEffectOf(t, s.record.number))) {
        PostBattleMessage(MSG_NO_EFFECT, t);
        job.done = 1;
        return;
    }
    if (IsOnFieldMarker(t)) {
        PostBattleMessage(MSG_REPELLED, t);
        job.done = 1;
        return;
    }
    uint16_t amount = 0;
    int ok = 0, message = MSG_STRENGTH_DOWN, picture = 3320;
    const int modeA = NotPartySide(a), modeB = NotPartySide(t);
    switch (code) {
    case 0x90:
    case 0x93: ok = LowerStrength(s.item, modeA, modeB, UnitChara(a), rec, &amount, s.byNumber); message = MSG_STRENGTH_DOWN; break;
    case 0x91:
    case 0x94: ok = LowerDexterity(s.item, modeA, modeB, UnitChara(a), rec, &amount, s.byNumber); message = MSG_DEXTERITY_DOWN; break;
    case 0x92:
    case 0x95: ok = LowerAgility(s.item, modeA, modeB, UnitChara(a), rec, &amount, s.byNumber); message = MSG_AGILITY_DOWN; break;
    default:
        ok = LowerMorale(s.item, modeA, modeB, UnitChara(a), rec, &amount, s.byNumber);
        message = MSG_MORALE_DOWN;
        picture = 3324;
        break;
    }
    if (!ok) {
        PostBattleMessage(MSG_REPELLED, t);
        job.done = 1;
        return;
    }
    PlayBattleSe(47);
    PlayUnitPicture(picture, t);
    PostBattleMessage(message, t);
    // Every code except 0x96 is logged, so those effects cannot be stacked later.
    if (code != 0x96) AddItemLog(t, s.record.number, static_cast<uint8_t>(code), s.record.power, s.record.duration);
    if (code == 0x92 || code == 0x95) RecomputeInitiative();
    NoteBattleAct("is weakened", t, -1, amount);
    job.done = 1;
}

// --- Disguise and clone ----------------------------------------------------------------

void DisguiseJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target, a = job.actor;
    int pool[kFirstExtraUnit];
    int count = 0;
    // The disguise is drawn from the main slots of teams other than the actor's.
    for (int u = 0; u < kFirstExtraUnit; ++u)
        if (!IsUnitSlotEmpty(u) && Unit(u).team != Unit(a).team) pool[count++] = u;
    CharaRecord* rec = UnitChara(t);
    if (count == 0 || !rec) {
        job.done = 1;
        return;
    }
    const int drawn = pool[Rand() % count];
    PlayBattleSe(42);
    PlayUnitPicture(kChangePicture, t);
    BattleUnit& unit = Unit(t);
    // The true appearance is saved only on the first disguise, so a second disguise does not
    // overwrite it.
    if (!unit.disguised) {
        unit.savedAppearance = rec->templ.appearance;
        unit.disguised = 1;
    }
    rec->templ.appearance = UnitChara(drawn)->templ.appearance;
    RefreshUnitSprite(t);
    PostBattleMessage(MSG_DISGUISED, t);
    job.done = 1;
}

void CloneJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target;
    const int slot = FirstEmptySlot(kFirstExtraUnit, kBattleUnitCount - 1);
    int cell = 0;
    const CharaRecord* source = UnitChara(t);
    // A clone needs a free extra slot, no earlier clone of the target, a free cell beside it and a
    // successful CreateUnit; otherwise it has no effect.
    if (slot < 0 || Unit(t).hasClone || !source || !FreeCellBeside(t, &cell) ||
        !CreateUnit(source->templ.type, slot, source->templ.level, 0)) {
        PostBattleMessage(MSG_NO_EFFECT, t);
        job.done = 1;
        return;
    }
    CharaRecord* clone = UnitChara(slot);
    // The new unit takes the source's look, name and age, while its stats come from CreateUnit at
    // the source's level.
    clone->templ.appearance = source->templ.appearance;
    clone->templ.gender = source->templ.gender;
    std::memcpy(clone->personalName, source->personalName, kCharaNameSize);
    clone->startAge = source->startAge;
    clone->age = source->age;
    clone->ageKnown = source->ageKnown;
    PlaceNewUnit(slot, cell, Unit(t).facing);
    Unit(slot).cloneSource = t;
    ShowUnitSprite(slot);
    SortUnitSpriteDepth();
    PlayBattleSe(42);
    PlayUnitPicture(kChangePicture, slot);
    PostBattleMessage(MSG_CLONE_APPEARED, t);
    Unit(t).hasClone = 1;
    NoteBattleAct("is cloned", t, slot, -1);
    job.done = 1;
}

// --- Attacks ------------------------------------------------------------------------------

void GroupAttackJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target, a = job.actor;
    const Spell s = SpellOf(job.source, a);
    const CharaRecord* caster = UnitChara(a);
    const CharaRecord* victim = UnitChara(t);
    uint16_t amount = 0;
    int ok = 0;
    const int code = job.code;
    switch (code) {
    // Each damage code passes its own number to CalcDamageSpellGroup: 2, 4, 6, 8 or 13.
    case 0xA0: ok = CalcDamageSpellGroup(s.item, 2, NotPartySide(a), caster, victim, &amount, s.byNumber); break;
    case 0xA1: ok = CalcDamageSpellGroup(s.item, 4, NotPartySide(a), caster, victim, &amount, s.byNumber); break;
    case 0xA2: ok = CalcDamageSpellGroup(s.item, 6, NotPartySide(a), caster, victim, &amount, s.byNumber); break;
    case 0xA4: ok = CalcDamageSpellGroup(s.item, 8, NotPartySide(a), caster, victim, &amount, s.byNumber); break;
    case 0xA5: ok = CalcDamageSpellGroup(s.item, 13, NotPartySide(a), caster, victim, &amount, s.byNumber); break;
    case 0xA3: ok = RollLaySpirits(s.item, victim, s.byNumber); break;
    case 0xA6:
        CalcWeakenedPower(s.item, victim, &amount, s.byNumber);
        ok = 1;
        break;
    default: break;
    }
    // Sides with three or more units that have attribute 4, 5 or 6 refuse 0xA0, 0xA2 and 0xA1 in
    // turn.
    if ((code == 0xA0 && TargetSideHasAttribute(t, 4)) || (code == 0xA2 && TargetSideHasAttribute(t, 5)) ||
        (code == 0xA1 && TargetSideHasAttribute(t, 6)))
        ok = 0;
    if (ok && IsOnFieldMarker(t)) ok = 0;
    // Laying spirits is not weakened by distance. For the other codes AttenuateByDistance can
    // still refuse the effect.
    if (ok && code != 0xA3) ok = AttenuateByDistance(a, t, &amount);
    if (!ok) {
        PostBattleMessage(MSG_REPELLED, t);
        job.done = 1;
        return;
    }
    if (code == 0xA6) {
        PlayBattleSe(47);
        PlayUnitPicture(3320, t);
        DealMpDamage(t, amount);
    } else if (code == 0xA3) {
        MakeUnitVanish(t);
    } else {
        PostBattleMessage(MSG_SPELL_DAMAGE, t, amount);
        DealHpDamage(t, amount);
    }
    job.done = 1;
}

int RunSingleAttack(int source, int unit, int code, int victim, uint16_t* paid) {
    const Spell s = SpellOf(source, unit);
    // The defaults are kind 1 with its pictures; byKind sets the kind together with its projectile
    // and impact pictures.
    int kind = 1, projectile = 3216, impact = 3272;
    auto byKind = [&](int k) {
        kind = k;
        switch (k) {
        case 1: projectile = 3216; impact = 3272; break;
        case 3: projectile = 3232; impact = 3288; break;
        case 5: projectile = 3228; impact = 3284; break;
        default: projectile = 3220; impact = 3276; break;
        }
    };
    switch (code) {
    case 0xB0: byKind(1); break;
    case 0xB1: byKind(3); break;
    case 0xB2: byKind(5); break;
    case 0xB3: byKind(7); break;
    case 0xB4: {
        static constexpr int kDrawn[4] = {1, 5, 3, 7};
        // 0xB4 draws one of the four kinds at random.
        byKind(kDrawn[Rand() % 4]);
        break;
    }
    // Any other code, 0xB5 included, throws no projectile and uses picture 3320.
    default: projectile = -1; impact = 3320; break;
    }
    const bool valid = IsValidUnit(victim) && !IsUnitSlotEmpty(victim);
    uint16_t amount = 0;
    int ok = 0;
    if (valid) {
        if (code == 0xB5) {
            CalcWeakenedPower(s.item, UnitChara(victim), &amount, s.byNumber);
            ok = 1;
        } else {
            ok = CalcDamageSpellSingle(s.item, kind, NotPartySide(unit), UnitChara(unit), UnitChara(victim), &amount,
                                       s.byNumber);
            // The refusal is keyed on the projectile: kinds 1, 5 and 3 are refused by attributes
            // 4, 5 and 6.
            if ((projectile == 3216 && TargetSideHasAttribute(victim, 4)) ||
                (projectile == 3228 && TargetSideHasAttribute(victim, 5)) ||
                (projectile == 3232 && TargetSideHasAttribute(victim, 6)))
                ok = 0;
        }
        if (ok && IsOnFieldMarker(victim)) ok = 0;
        if (ok) ok = AttenuateByDistance(unit, victim, &amount);
    }
    // The damage is worked out before BeginAction. The cost is taken even when the victim is
    // invalid, and then nothing more happens.
    const int fell = BeginAction(source, unit, paid);
    if (!valid) return fell;
    if (source != SOURCE_WEAPON && code != 0xB5) {
        PlayBattleSe(30);
        PlayProjectile(projectile, unit, victim);
    }
    if (ok) {
        switch (impact) {
        case 3272: PlayBattleSe(31); break;
        case 3276: PlayBattleSe(35); break;
        case 3284: PlayBattleSe(33); break;
        case 3288: PlayBattleSe(32); break;
        default: PlayBattleSe(47); break;
        }
        PlayUnitPicture(impact, victim);
        if (code == 0xB5) {
            DealMpDamage(victim, amount);
        } else {
            PostBattleMessage(MSG_SPELL_DAMAGE, victim, amount);
            DealHpDamage(victim, amount);
        }
    } else {
        PostBattleMessage(MSG_REPELLED, victim);
    }
    // The strike is credited only when BeginAction's result is 0.
    if (!fell) CreditHelpCallByStrike(unit, victim);
    return fell;
}

// --- Summons, the marked cell and the special actions ----------------------------------

int RunSummon(int source, int unit, int code, uint16_t* paid) {
    const Spell s = SpellOf(source, unit);
    const int slot = FirstEmptySlot(kFirstExtraUnit, kBattleUnitCount - 1);
    int cell = 0;
    // The room check covers both a free extra slot and a free cell beside the caster.
    const bool room = slot >= 0 && FreeCellBeside(unit, &cell);
    // Spirits: 0 fire, 1 water, 2 wind, 3 earth.
    static constexpr int kType[4] = {230, 231, 232, 233};
    static constexpr int kPicture[4] = {3300, 3304, 3308, 3312};
    int spirit = -1, type = -1, picture = 3316;
    bool possible = room;
    switch (code) {
    case 0xC3: spirit = 0; break;
    case 0xC1: spirit = 1; break;
    case 0xC2: spirit = 2; break;
    case 0xC0: spirit = 3; break;
    case 0xC4:
        // 0xC4 draws a spirit whose mark is not set yet. When all four marks are set it fails, so
        // the drawing loop always ends.
        if (IsSummonMarkSet(20) && IsSummonMarkSet(21) && IsSummonMarkSet(22) && IsSummonMarkSet(23)) {
            possible = false;
        } else if (possible) {
            do spirit = Rand() % 4;
            while (IsSummonMarkSet(20 + spirit));
            CountSpiritForQuest(spirit);
        }
        break;
    case 0xC5: {
        // 0xC5 reads its creature type from bytes 161 and 162 of the record, low byte first.
        const auto* raw = reinterpret_cast<const uint8_t*>(&s.record);
        type = raw[161] | raw[162] << 8;
        possible = possible && !IsSummonMarkSet(80) && type < kCharaTemplateCount;
        break;
    }
    default: possible = false; break;
    }
    if (spirit >= 0) {
        // Each spirit can be summoned while its mark 20 + spirit is unset, and the creature while
        // mark 80 is unset; a successful summon sets the mark.
        possible = possible && !IsSummonMarkSet(20 + spirit);
        type = kType[spirit];
        picture = kPicture[spirit];
    }
    // The cost is taken even when the summon cannot happen.
    const int fell = BeginAction(source, unit, paid);
    if (!possible || !CreateUnit(type, slot, 0, 0)) {
        PostBattleMessage(MSG_NO_EFFECT, unit);
        return fell;
    }
    if (spirit >= 0)
        SetSpiritMark(spirit, static_cast<uint8_t>(20 + spirit));
    else
        SetCreatureMark(80);
    PlaceNewUnit(slot, cell, Unit(unit).facing);
    if (const CharaRecord* rec = UnitChara(slot)) MarkZukanSeen(rec->templ.type, rec->templ.appearance);
    PlayBattleSe(45);
    HideUnitSprites(slot);
    PlayUnitPicture(picture, slot);
    ShowUnitSprite(slot);
    SortUnitSpriteDepth();
    // The summon picture plays again after a 30-frame wait.
    BattleWait(30);
    PlayUnitPicture(picture, slot);
    NoteBattleAct("summons", unit, slot, -1);
    return fell;
}

int RunMarkCell(int source, int unit, uint16_t* paid) {
    const int fell = BeginAction(source, unit, paid);
    // The action's cell is clamped into the grid, so an out-of-range cell marks an edge cell.
    const int cell = std::clamp(GetActionCell(source, unit), 0, kGridCells - 1);
    MarkFieldCell(cell);
    SortUnitSpriteDepth();
    PlayBattleSe(29);
    PlayCellPicture(3248, cell);
    BattleWait(15);
    PlayBattleSe(29);
    PlayCellPicture(3252, cell);
    SetFieldMarker(1, cell);
    SetMarkedCellUsed(1);
    ShowFieldMarker();
    NoteBattleAct("marks a cell", unit, -1, cell);
    return fell;
}

void TransmuteJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target;
    bool ok = false;
    uint16_t type = 0;
    // Half the time the target becomes a random non-unique type from the encounter table of the
    // current enemy group, with the level capped at 23. The change picture plays whether or not it
    // works.
    if (Rand() % 100 < 50) {
        EnemyGroup* group = nullptr;
        if (GetEnemyGroup(gCurrentEnemyGroup, &group)) {
            SelectEncounterRow(group->placeClass, std::min<int>(group->level, 23));
            uint8_t kind = 0;
            ok = PickEncounterCandidate(&type, &kind) && !IsUniqueCharaType(type);
        }
    }
    PlayBattleSe(42);
    PlayUnitPicture(kChangePicture, t);
    if (!ok) {
        PostBattleMessage(MSG_REPELLED, t);
        job.done = 1;
        return;
    }
    TransformUnit(type, t, UnitLevel(t));
    ShowUnitSprite(t);
    // The transformed unit restarts as CMD_AUTO with no initiative weight.
    Unit(t).command = Unit(t).shownCommand = CMD_AUTO;
    Initiative(t).weight = 0;
    NoteBattleAct("is transmuted", t, -1, type);
    job.done = 1;
}

void IdentifyJob(void* argument) {
    EffectJob& job = Job(argument);
    const int t = job.target, a = job.actor;
    const Spell s = SpellOf(job.source, a);
    const CharaRecord* rec = UnitChara(t);
    uint16_t power = 0;
    // The gate is the caster's level against the spell's power.
    const int rolled = RollLevelGate(s.item, UnitChara(a), &power, s.byNumber);
    // A type and appearance already seen are refused, as is a failed level gate.
    if (!rec || IsGameZukanSeen(rec->templ.type, rec->templ.appearance) || !rolled) {
        PostBattleMessage(MSG_REPELLED, t);
        job.done = 1;
        return;
    }
    PlayBattleSe(48);
    PlayUnitPicture(3364, t);
    MarkGameZukanSeen(rec->templ.type, rec->templ.appearance);
    MarkZukanSeen(rec->templ.type, rec->templ.appearance);
    job.done = 1;
}

int RunMiscAction(int source, int unit, int code, int t1, uint16_t* paid) {
    const int fell = BeginAction(source, unit, paid);
    int targets[kBattleUnitCount];
    switch (code) {
    case 0xF0: {
        // 0xF0 works only against the other side, and never in battle kinds 6 or 9. In kind 10
        // unit 5 is taken out of the targets.
        if (t1 != kTargetOtherSide || gBattleKind.kind == 6 || gBattleKind.kind == 9) break;
        int count = GroupMembers(unit, kTargetOtherSide, targets);
        if (gBattleKind.kind == 10) count = static_cast<int>(std::remove(targets, targets + count, 5) - targets);
        EffectJob jobs[kBattleUnitCount];
        for (int i = 0; i < count; ++i) {
            jobs[i].source = source;
            jobs[i].target = targets[i];
            jobs[i].actor = unit;
            jobs[i].code = code;
            // All the jobs start first and are awaited together, so the targets change at the same
            // time.
            RunBattleJob(TransmuteJob, &jobs[i], &jobs[i].done);
        }
        WaitForJobs(jobs, count);
        break;
    }
    case 0xF1:
        PlayBattleSe(45);
        SetMagicSealed(1);
        PostBattleMessage(MSG_MAGIC_SEALED, -1);
        NoteBattleAct("seals magic", unit, -1, -1);
        break;
    case 0xF2: {
        const int mover = t1;
        const int cell = GetActionCell(source, unit);
        int occupant = 0, index = 0;
        // Teleport fails when the mover is missing, the cell is off the grid or occupied, or a
        // walker would land on an obstacle.
        if (!IsValidUnit(mover) || IsUnitSlotEmpty(mover) || cell < 0 || cell >= kGridCells ||
            GetOccupantAt(cell, &occupant) || (!UnitFlies(mover) && FindObstacleAtCell(cell, &index))) {
            PostBattleMessage(MSG_TELEPORT_FAILED, IsValidUnit(mover) ? mover : unit);
            break;
        }
        PlayBattleSe(43);
        PlayUnitPicture(kChangePicture, mover);
        HideUnitSprites(mover);
        // The old cell is cleared only when it still records the mover.
        if (GetOccupantAt(Unit(mover).cell, &occupant) && occupant == mover) SetOccupant(kNoOccupant, Unit(mover).cell);
        SortUnitSpriteDepth();
        BattleWait(30);
        PlaceNewUnit(mover, cell, Unit(mover).facing);
        SortUnitSpriteDepth();
        PlayBattleSe(43);
        PlayUnitPicture(kChangePicture, mover);
        ShowUnitSprite(mover);
        PostBattleMessage(MSG_TELEPORTED, mover);
        NoteBattleAct("teleports", mover, -1, cell);
        break;
    }
    case 0xF3: {
        if (t1 != kTargetOtherSide) break;
        const int count = GroupMembers(unit, kTargetOtherSide, targets);
        EffectJob jobs[kBattleUnitCount];
        for (int i = 0; i < count; ++i) {
            jobs[i].source = source;
            jobs[i].target = targets[i];
            jobs[i].actor = unit;
            jobs[i].code = code;
            RunBattleJob(IdentifyJob, &jobs[i], &jobs[i].done);
        }
        WaitForJobs(jobs, count);
        break;
    }
    default: break;
    }
    return fell;
}
