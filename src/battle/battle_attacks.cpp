/*
 * Carries out a unit's attack from choice to aftermath. ChooseUnitAction fills the unit's attack
 * kind, variant, aim facing and weight, or queues a move when nothing is in reach; ResolveAttack
 * then sends the attack to one of seven delivery routines, each of which runs HitTask jobs through
 * the battle job runner and waits on their done flags. HitTask gets its numbers from ResolveHit
 * (dexterity or defence roll, then critical roll and damage) and adds sounds, messages, drains,
 * status blows and monster specials. ResolveAttack needs the fallen and damage lists that these
 * jobs fill, so it clears them before any blow and reads them only after all blows have ended.
 */
#include "battle/battle_attacks.h"

#include <algorithm>

#include "battle/battle_actions.h"
#include "battle/battle_decisions.h"
#include "battle/battle_field.h"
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
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "meta/system_data.h"
#include "platform/game_rand.h"
#include "ui/sound_effects.h"

namespace {

constexpr int kHitPicture = 3264;
constexpr int kDrainPicture = 3292;

// Draws modulo n with n at least 1.
int RandMod(int n) { return Rand() % std::max(1, n); }

enum HitStyle { HIT_PLAIN, HIT_DRAIN, HIT_STATUS, HIT_PIERCE, HIT_SPECIAL };

// One blow's order and outcome, shared between the routine that starts it and HitTask; done turns
// 1 when the task has finished, whether it hit or missed, and is the flag the starter waits on.
struct HitJob {
    int32_t mode = 0;    // 0 range penalty, 1 close, k: the k-th of a piercing line
    int32_t result = 0;  // 1 hit
    int32_t target = 0;
    int32_t attacker = 0;
    int32_t done = 0;
    int32_t style = HIT_PLAIN;
    int32_t hitPicture = kHitPicture;
};

bool AnyFallen() { return EventListCount(LIST_FALLEN) > 0; }
bool Fallen(int u) { return IsUnitFallen(u); }

// The shield ward or a built-in shield spell: the defence doubles.
bool HasShield(const CharaRecord* rec) {
    if (!rec) return false;
    // An active shield ward counts only with a value of 41 to 43; otherwise equipment carrying
    // spell effect 41, 42 or 43 counts.
    if (rec->wardTurns[WARD_SHIELD] > 0 && rec->wardValue[WARD_SHIELD] >= 41 && rec->wardValue[WARD_SHIELD] <= 43)
        return true;
    return HasEquipSpellEffect(rec, 41) || HasEquipSpellEffect(rec, 42) || HasEquipSpellEffect(rec, 43);
}

bool HasFireShield41(const CharaRecord* rec) {
    if (!rec) return false;
    // While a shield ward of 41 to 43 is active, its value alone decides and equipment is not
    // looked at; only without such a ward does equipment with effect 41 count.
    if (rec->wardTurns[WARD_SHIELD] > 0 && rec->wardValue[WARD_SHIELD] >= 41 && rec->wardValue[WARD_SHIELD] <= 43)
        return rec->wardValue[WARD_SHIELD] == 41;
    return HasEquipSpellEffect(rec, 41);
}

// The target's protections against the element of variants 0-2.
int Protections(int target, int variant) {
    // Variants outside 0-2 have no element here and get no protection.
    if (variant < 0 || variant > 2) return 0;
    const CharaRecord* rec = UnitChara(target);
    if (!rec) return 0;
    // Variants 0-2 map to elements 1-3 and to attribute 68 indices 4-6, so the result runs from 0
    // to 4; DefenceTest doubles defence once per protection and SpecialDamage cuts damage to two
    // thirds once per protection.
    const int element = variant + 1;
    return (ShieldElementIs(rec, element) ? 1 : 0) + (ShieldElementIs2(rec, element) ? 1 : 0) +
           (ResistsElement(rec, element) ? 1 : 0) + (IsCharaAttr68(rec, 4 + variant) ? 1 : 0);
}

// Both dexterity and strike tests force a hit when this mask is reported, though a field marker
// still overrides it.
bool TargetAlwaysHit(int target) { return UnitHasCondition(target, COND_STONE | COND_SLEEP); }

int CountPresentOfSide(int u) {
    // The side is taken from the slot number: slots below kFirstOpponentUnit count the party side,
    // all others the opponent side.
    const int first = u < kFirstOpponentUnit ? kFirstPartyUnit : kFirstOpponentUnit;
    int n = 0;
    for (int s = first; s < first + kSideUnitCount; ++s) n += IsUnitSlotEmpty(s) ? 0 : 1;
    return n;
}

void PayAttackCosts(int u, int hit) {
    CharaRecord* rec = UnitChara(u);
    if (!rec || IsUnitSlotEmpty(u)) return;
    const int hpCost = SumEquipEffect26(rec), mpCost = SumEquipEffect27(rec), hitCost = SumEquipEffect28(rec);
    int taken = 0;
    bool fell = false;
    // The HP cost is taken only while HP stays above it, so on its own it never brings the
    // attacker to zero.
    if (hpCost && UnitHp(u) > hpCost) {
        fell = DamageUnitHp(u, hpCost, &taken) || fell;
        PlayNumber(u, hpCost, 0);
    }
    if (mpCost && UnitMp(u) >= mpCost) {
        DrainUnitMp(u, mpCost, &taken);
        PlayNumber(u, mpCost, 0);
    }
    // This cost is paid only after a landed blow and is clamped to current HP, so unlike the HP
    // cost it can knock the attacker out.
    if (hitCost && hit) {
        const int cut = std::min(hitCost, UnitHp(u));
        fell = DamageUnitHp(u, cut, &taken) || fell;
        PlayNumber(u, cut, 0);
    }
    // A zero HP also knocks out, even when DamageUnitHp did not report a fall.
    if (fell || UnitHp(u) == 0) KnockOutUnit(u, 0);
}

// The end of a blow: facing the aim, standing, paying. 1 when the attacker
// fell.
int EndBlow(int u, int hit) {
    BattleUnit& unit = Unit(u);
    // Turning to aimFacing here is what leaves the attacker facing the last target after a sweep
    // or four-way shot.
    if (unit.aimFacing != kNoUnit) unit.facing = unit.aimFacing;
    ShowUnitStanding(u);
    PayAttackCosts(u, hit);
    // The attacker's own costs can empty its slot, so callers stop their blow loops on a nonzero
    // result.
    return IsUnitSlotEmpty(u);
}

int BlowCount(int u, bool closeFamily, bool close) {
    // Equipment effect 23 sets the number of blows, with 1 when no equipment gives it; e.g. effect
    // 2 for a type 381 unit in CloseAttack gives 3 blows.
    int blows = SumEquipEffect23(UnitChara(u));
    if (blows == 0) blows = 1;
    // Type 246 gains a blow in all three close-family routines (CloseAttack, Sweep, Breath); type
    // 381 only in CloseAttack.
    if (closeFamily && UnitIsType(u, 246)) ++blows;
    if (close && UnitIsType(u, 381)) ++blows;
    return blows;
}

void ProtestIfFriends(int attacker, int target) {
    if (Fallen(attacker) || Fallen(target)) return;
    // Only two party members of the same team trigger this; the target's affinity toward the
    // attacker drops by 3 when both roster indices exist, and the target protests even when they
    // do not.
    if (Unit(attacker).origin != ORIGIN_MEMBER || Unit(target).origin != ORIGIN_MEMBER) return;
    if (Unit(attacker).team != Unit(target).team) return;
    const int a = UnitRosterIndex(attacker), t = UnitRosterIndex(target);
    if (a >= 0 && t >= 0) AdjustRosterAffinity(t, a, -3);
    ProtestFriendlyHit(target);
}

void CastWeaponSpellOn(int attacker, int target) {
    // Only weapons of material 7 carry a spell, stored in word 32 of the weapon; 0xFFFF means
    // none.
    if (UnitWeaponMaterial(attacker) != 7) return;
    const uint16_t spell = GetWeaponWord32(UnitChara(attacker));
    if (spell == 0xFFFF) return;
    // Both targets name the struck unit; the block is stored under SOURCE_WEAPON so
    // ExecuteWeaponAction reads it from there.
    UnitActionBlock block;
    block.code = ItemActionCodeOfNumber(spell);
    block.slot = 0;
    block.target1 = target;
    block.target2 = target;
    block.cell = 0;
    SetUnitActionBlock(attacker, SOURCE_WEAPON, block);
    ExecuteWeaponAction(SOURCE_WEAPON, attacker);
}

void HitTask(void* argument) {
    HitJob& job = *static_cast<HitJob*>(argument);
    const int a = job.attacker, t = job.target;
    int hit = 0, critical = 0;
    // ResolveHit leaves damage at 0 on a miss, so the scaling below only matters for hits.
    int damage = ResolveHit(a, t, &hit, &critical);
    if (job.style == HIT_PIERCE) {
        // Each target further along the line takes four fifths of the last.
        for (int k = 0; k < job.mode; ++k) damage = damage * 8 / 10;
        // The range penalty comes after the fall-off; e.g. the third unit in line (mode 2) with
        // 100 damage drops to 80, then to 64, before the penalty for distance.
        damage = ApplyRangePenalty(a, t, damage);
    } else if (job.mode == 0) {
        damage = ApplyRangePenalty(a, t, damage);
    }
    // A miss returns before tallies, status, specials and protests, so ResolveAttack never sees a
    // damage tally for a missed target.
    if (!hit) {
        PlayBattleSe(10);
        PostBattleMessage(MSG_EVADE, t);
        NoteBattleAct("misses", a, t, -1);
        job.result = 0;
        job.done = 1;
        return;
    }
    job.result = 1;
    if (job.style == HIT_SPECIAL) {
        static constexpr int kSounds[5] = {31, 34, 32, 35, 1};
        const int v = Unit(a).attackVariant;
        // Variant indexes the sound table for variants 0-4 only; any other variant uses the first
        // entry, and a critical always uses sound 9.
        if (BattleDraws()) PlayBattleSe(critical ? 9 : kSounds[v <= 4 ? v : 0]);
    } else if (BattleDraws()) {
        if (job.style == HIT_PIERCE)
            PlayWeaponSeAlt(UnitChara(a), critical);
        else
            PlayWeaponSe(UnitChara(a), critical);
    }
    PlayUnitPicture(job.hitPicture, t);
    int drained = 0;
    if (job.style == HIT_DRAIN) PlayUnitPicture(kDrainPicture, a);
    int taken = 0;
    // The target takes the full damage; only the shown number and message are capped at 999.
    const int fell = DamageUnitHp(t, damage, &taken);
    if (critical) PostBattleMessage(MSG_CRITICAL, t, Unit(a).attackKind == ATTACK_CLOSE ? 0 : 1);
    PostBattleMessage(MSG_DAMAGE, t, std::min(damage, 999));
    PlayNumber(t, std::min(damage, 999), 0);
    NoteBattleAct(critical ? "strikes hard" : "strikes", a, t, damage);
    if (job.style == HIT_DRAIN) {
        // The attacker regains 20 to 50 per cent of the damage, capped at 999; e.g. 100 damage
        // with a draw of 30 gives 100 * 50 / 100 = 50. The shown and reported amount is what
        // RestoreUnitStat says was actually gained.
        drained = std::min(damage * (Rand() % 31 + 20) / 100, 999);
        int gained = 0;
        RestoreUnitStat(a, 0, drained, &gained);
        PlayNumber(a, gained, 1);
        PostBattleMessage(MSG_HP_GAINED, a, gained);
        UpdateUnitDying(a);
    }
    // The attacker's own status blow comes only on close hits (mode 1) of the plain and drain
    // styles, while the status style of a type 381 unit's last blow always tries a random status
    // instead.
    if (job.mode == 1 && job.style == HIT_PLAIN) ApplyAttackStatus(a, t);
    if (job.mode == 1 && job.style == HIT_DRAIN) ApplyAttackStatus(a, t);
    if (job.style == HIT_STATUS) ApplyRandomStatus(a, t);
    // Specials are marked only on a survivor, and splits (phase 1) are resolved at once except
    // after special attacks, where marks stay pending.
    if (!fell) {
        MarkMonsterSpecials(t);
        if (job.style != HIT_SPECIAL) ResolveMonsterSpecials(1);
    }
    AddDamageTally(t, critical, 1, damage);
    if (fell) {
        KnockOutUnit(t, 0);
    } else {
        UpdateUnitDying(t);
        // A surviving target also receives the weapon's spell, except after special attacks.
        if (job.style != HIT_SPECIAL) CastWeaponSpellOn(a, t);
    }
    ProtestIfFriends(a, t);
    job.done = 1;
}

// Starts a hit task and waits for it.
int StrikeOnce(int attacker, int target, int mode, int style, int picture) {
    HitJob job;
    job.mode = mode;
    job.target = target;
    job.attacker = attacker;
    job.style = style;
    job.hitPicture = picture;
    // The job lives on this stack frame, so the wait must finish before the function returns and
    // the job goes away.
    RunBattleJob(HitTask, &job, &job.done);
    BattleWaitFlag(&job.done);
    return job.result;
}

// The nearest enemy standing right next to the unit in direction d that
// has not fallen; -1 none.
int AdjacentEnemyToward(int u, int d) {
    // Only the one cell right next to the unit is checked; an empty or off-grid cell gives -1.
    const int cell = CellInDirection(Unit(u).cell, d);
    int o = 0;
    if (cell < 0 || !GetOccupantAt(cell, &o)) return -1;
    if (o == u || IsUnitSlotEmpty(o) || !AreEnemies(u, o) || Fallen(o)) return -1;
    return o;
}

// The nearest enemy in line toward direction d; -1 none.
int NearestEnemyInLine(int u, int d, bool anyone) {
    int cell = Unit(u).cell;
    // The walk is bounded by the grid size and ends early at the field's edge; cells that are
    // empty, hold the unit itself or hold absent, empty or fallen units are passed over rather
    // than ending the line.
    for (int step = 0; step < kBattleGridSize; ++step) {
        cell = CellInDirection(cell, d);
        if (cell < 0) return -1;
        int o = 0;
        if (!GetOccupantAt(cell, &o) || o == u || !TakesPart(o) || IsUnitSlotEmpty(o) || Fallen(o)) continue;
        // With anyone set the first such unit is returned even when friendly.
        if (anyone || AreEnemies(u, o)) return o;
    }
    return -1;
}

void CloseAttack(int u) {
    const int blows = BlowCount(u, true, true);
    const bool drainer = UnitIsType(u, 381);
    for (int b = 0; b < blows; ++b) {
        // The target is read again for each blow, and the loop ends when its slot is empty.
        const int target = Unit(u).target;
        if (IsUnitSlotEmpty(target)) break;
        ShowAttackPoseAndWait(u, 0);
        int style = HIT_PLAIN;
        // For type 381 the second-to-last blow drains and the last tries a random status;
        // BlowCount always gives that type at least 2 close blows, so e.g. 3 blows run plain,
        // drain, status.
        if (drainer && b == blows - 2) style = HIT_DRAIN;
        if (drainer && b == blows - 1) style = HIT_STATUS;
        const int hit = StrikeOnce(u, target, 1, style, kHitPicture);
        // AnyFallen sees any fall since ResolveAttack cleared the list, including the attacker's,
        // so one knock-out ends the flurry.
        if (EndBlow(u, hit) || AnyFallen()) break;
    }
}

void Sweep(int u) {
    BattleUnit& unit = Unit(u);
    const int keepTarget = unit.target;
    // The target, aim and facing are changed during the sweep and put back at the end while the
    // attacker stands.
    const uint8_t keepAim = unit.aimFacing, keepFacing = unit.facing;
    const int passes = BlowCount(u, true, false);
    for (int p = 0; p < passes; ++p) {
        int struck[4];
        int count = 0;
        const int aim = unit.aimFacing == kNoUnit ? unit.facing : unit.aimFacing;
        for (int k = 0; k < 4; ++k) {
            // Directions are tried from the aim turning one step each time, e.g. aim 1 gives 1, 0,
            // 3, 2; the first enemy found becomes the target and the aim, which EndBlow then
            // faces.
            const int d = (aim + 4 - k) % 4;
            const int o = AdjacentEnemyToward(u, d);
            if (o < 0) continue;
            if (count == 0) {
                unit.target = o;
                unit.aimFacing = static_cast<uint8_t>(d);
            }
            struck[count++] = o;
        }
        if (count == 0) break;
        ShowAttackPoseAndWait(u, 0);
        HitJob jobs[4];
        // All hit jobs of one pass are started before any is waited for, so the blows on the
        // adjacent enemies run together.
        for (int i = 0; i < count; ++i) {
            jobs[i].mode = 1;
            jobs[i].target = struck[i];
            jobs[i].attacker = u;
            RunBattleJob(HitTask, &jobs[i], &jobs[i].done);
        }
        int hit = 0;
        for (int i = 0; i < count; ++i) {
            BattleWaitFlag(&jobs[i].done);
            hit |= jobs[i].result;
        }
        if (EndBlow(u, hit)) break;
        bool allFell = true;
        // The passes go on while any struck enemy still stands and end early if no enemy is
        // adjacent.
        for (int i = 0; i < count; ++i) allFell = allFell && Fallen(struck[i]);
        if (allFell) break;
    }
    if (!IsUnitSlotEmpty(u)) {
        unit.target = keepTarget;
        unit.aimFacing = keepAim;
        unit.facing = keepFacing;
    }
}

int ShotPicture(int u) {
    // Variant 8 with a material 8 weapon is the MP shot chosen by ChooseUnitAction and has its own
    // picture; otherwise the weapon type picks one, and -1 means none is shown.
    if (Unit(u).attackVariant == 8 && UnitWeaponMaterial(u) == 8) return 3256;
    switch (UnitWeaponType(u)) {
    case 14: return 3192;
    case 16: return 3196;
    case 17: return 3208;
    case 18: return 3212;
    default: return -1;
    }
}

void OrdinaryShot(int u) {
    const int blows = BlowCount(u, false, false);
    for (int b = 0; b < blows; ++b) {
        const int target = Unit(u).target;
        if (IsUnitSlotEmpty(target)) break;
        ShowAttackPoseAndWait(u, 0);
        if (BattleDraws()) PlayShotSe(UnitChara(u));
        const int picture = ShotPicture(u);
        if (picture >= 0) PlayShot(picture, u, target);
        const int hit = StrikeOnce(u, target, 0, HIT_PLAIN, kHitPicture);
        if (EndBlow(u, hit) || AnyFallen()) break;
    }
}

void BowShot(int u) {
    const int blows = BlowCount(u, false, false);
    // The arrow picture depends on the item number of the first weapon slot; three numbers use the
    // second picture.
    const int32_t weapon = GetEquipSlot(UnitChara(u), SLOT_WEAPON1);
    const uint16_t number = GetItemNumber(weapon);
    const int arrow = number == 69 || number == 127 || number == 152 ? 3204 : 3200;
    for (int b = 0; b < blows; ++b) {
        const int target = Unit(u).target;
        if (IsUnitSlotEmpty(target)) break;
        // The pose is held for half an animation step before the arrow flies.
        ShowAttackPoseAndWait(u, AnimationStep() >> 1);
        PlayThrownWeapon(arrow, u, target);
        const int hit = StrikeOnce(u, target, 0, HIT_PLAIN, kHitPicture);
        if (EndBlow(u, hit) || AnyFallen()) break;
    }
}

void PiercingShot(int u) {
    BattleUnit& unit = Unit(u);
    // A panicked or drunk unit, or one in smoke, hits everyone in the line, friends included.
    const bool anyone = UnitHasCondition(u, COND_PANIC | COND_DRUNK) || IsInSmoke(u);
    int line[kBattleGridSize];
    int count = 0;
    int cell = unit.cell;
    // The line is gathered once before the first blow; later blows reuse it and skip only units
    // whose slots have emptied.
    for (int step = 0; step < kBattleGridSize; ++step) {
        cell = CellInDirection(cell, unit.aimFacing);
        if (cell < 0) break;
        int o = 0;
        if (!GetOccupantAt(cell, &o) || o == u || !IsActiveTarget(o)) continue;
        if (anyone || AreEnemies(u, o)) line[count++] = o;
    }
    const int blows = BlowCount(u, false, false);
    for (int b = 0; b < blows && count > 0; ++b) {
        ShowAttackPoseAndWait(u, 0);
        // The shot flies through the line and off the field (a weapon
        // without a picture only takes its time); then the blows land, one
        // target a frame, nearest first.
        EffectRequest shot;
        StartPiercingShot(&shot, ShotPicture(u), u, line[0]);
        BattleWait(PiercingShotFrames(u, line[0], unit.aimFacing));
        HitJob jobs[kBattleGridSize];
        int started = 0;
        for (int k = 0; k < count; ++k) {
            if (IsUnitSlotEmpty(line[k])) continue;
            // Mode is the unit's position in the gathered line, not in the started jobs, so
            // fall-off keeps counting units that have since left.
            jobs[started].mode = k;
            jobs[started].target = line[k];
            jobs[started].attacker = u;
            jobs[started].style = HIT_PIERCE;
            RunBattleJob(HitTask, &jobs[started], &jobs[started].done);
            ++started;
            BattleWait(1);
        }
        int hit = 0;
        for (int i = 0; i < started; ++i) {
            BattleWaitFlag(&jobs[i].done);
            hit |= jobs[i].result;
        }
        // The shot effect must end before the attacker stands and pays, so a blow never overlaps
        // the next shot.
        BattleWaitFlag(&shot.done);
        if (EndBlow(u, hit) || AnyFallen()) break;
    }
}

void FourWayShot(int u) {
    BattleUnit& unit = Unit(u);
    const int keepTarget = unit.target;
    const uint8_t keepAim = unit.aimFacing, keepFacing = unit.facing;
    const int aim = unit.aimFacing == kNoUnit ? unit.facing : unit.aimFacing;
    const int blows = BlowCount(u, false, false);
    bool attackerFell = false;
    // Each of the four directions, tried from the aim turning one step each time, gets a full set
    // of blows at its nearest enemy until that enemy falls; only the attacker's fall ends the
    // whole shot, and falls elsewhere do not.
    for (int k = 0; k < 4 && !attackerFell; ++k) {
        const int d = (aim + 4 - k) % 4;
        const int o = NearestEnemyInLine(u, d, false);
        if (o < 0) continue;
        unit.target = o;
        unit.aimFacing = static_cast<uint8_t>(d);
        for (int b = 0; b < blows; ++b) {
            ShowAttackPoseAndWait(u, 0);
            const int picture = ShotPicture(u);
            if (picture >= 0) PlayShot(picture, u, o);
            const int hit = StrikeOnce(u, o, 0, HIT_PLAIN, kHitPicture);
            if (EndBlow(u, hit)) {
                attackerFell = true;
                break;
            }
            if (Fallen(o)) break;
        }
    }
    if (!IsUnitSlotEmpty(u)) {
        unit.target = keepTarget;
        unit.aimFacing = keepAim;
        unit.facing = keepFacing;
    }
}

// Variants 0-3 have their own hit pictures; every other variant uses the plain hit picture.
int HitPictureOfVariant(int v) {
    switch (v) {
    case 0: return 3272;
    case 1: return 3280;
    case 2: return 3288;
    case 3: return 3276;
    default: return 3264;
    }
}

// One strike only, whatever the blow count; the effect picture is shown only for variants 0-3.
void SpecialStrike(int u) {
    static constexpr int kEffect[4] = {3216, 3224, 3232, 3220};
    BattleUnit& unit = Unit(u);
    const int target = unit.target;
    ShowCastPoseAndWait(u);
    PlayBattleSe(30);
    const int v = unit.attackVariant;
    if (v <= 3) PlayUnitPicture(kEffect[v], target);
    const int hit = StrikeOnce(u, target, 0, HIT_SPECIAL, HitPictureOfVariant(v));
    EndBlow(u, hit);
}

void Breath(int u) {
    BattleUnit& unit = Unit(u);
    const int passes = BlowCount(u, true, false);
    const int chosen = unit.attackVariant;
    for (int p = 0; p < passes; ++p) {
        const int target = unit.target;
        if (IsUnitSlotEmpty(target)) break;
        // Variant 240 draws a new variant from 0, 1 and 4 on every pass, so one breath can mix
        // elements.
        if (chosen == 240) {
            static constexpr int kDrawn[3] = {0, 1, 4};
            unit.attackVariant = static_cast<uint8_t>(kDrawn[Rand() % 3]);
        }
        if (BattleDraws()) PlayElementSe(unit.attackVariant);
        PlayBreath(u, target);
        const int hit = StrikeOnce(u, target, 0, HIT_SPECIAL, HitPictureOfVariant(unit.attackVariant));
        if (EndBlow(u, hit) || Fallen(target)) break;
    }
    // Putting 240 back keeps the unit drawing again on its next breath.
    if (chosen == 240 && !IsUnitSlotEmpty(u)) unit.attackVariant = 240;
}

}  // namespace

// --- The choice ----------------------------------------------------------------

int ChooseUnitAction(int u) {
    BattleUnit& unit = Unit(u);
    // The kind, variant and aim are reset first so that a failed choice leaves no stale attack for
    // ResolveAttack.
    unit.attackKind = ATTACK_NONE;
    unit.attackVariant = kNoUnit;
    unit.aimFacing = kNoUnit;
    const int target = unit.target;
    int line = 0, adjacent = 0;
    const bool inLine = LineDirection(u, target, &line);
    const bool isAdjacent = AdjacentDirection(u, target, &adjacent);
    const int trait = UnitChara(u) ? UnitChara(u)->templ.battleTrait : 0;
    // Units with battle trait 1-5 use a special attack on half of the turns in which the target is
    // in line; other traits never do.
    if (trait >= 1 && trait <= 5 && inLine && Rand() % 100 < 50) {
        unit.attackKind = ATTACK_SPECIAL;
        unit.shownCommand = 1;
        unit.actionWeight = 2;
        unit.aimFacing = static_cast<uint8_t>(line);
        // Trait 2 gives variant 0, trait 3 variant 3, trait 4 variant 1 and trait 5 variant 2;
        // trait 1 is looked up by unit type below.
        static constexpr uint8_t kByTrait[6] = {0, 0, 0, 3, 1, 2};
        uint8_t variant = kByTrait[trait];
        if (trait == 1) {
            switch (UnitType(u)) {
            case 77:
            case 146:
            case 156:
            case 229:
            case 205: variant = 0; break;
            case 86:
            case 87:
            case 89:
            case 159:
            case 160: variant = 1; break;
            case 40:
            case 62:
            case 82:
            case 140:
            case 157: variant = 4; break;
            // Types of trait 1 not listed get 240, which Breath turns into a random draw each
            // pass.
            default: variant = 240; break;
            }
        }
        unit.attackVariant = variant;
        return 1;
    }
    const uint8_t type = UnitWeaponType(u);
    if (UnitWeaponIsShot(u)) {
        // A type 13 shot weapon fires whenever it is chosen, aimed at the target's direction,
        // without needing a line; it carries the largest weight, 3.
        if (type == 13) {
            int facing = 0;
            FacingTowardUnit(u, target, &facing);
            unit.attackKind = ATTACK_SHOT;
            unit.shownCommand = 1;
            unit.attackVariant = type;
            unit.aimFacing = static_cast<uint8_t>(facing);
            unit.actionWeight = 3;
            return 1;
        }
        if (inLine) {
            unit.attackKind = ATTACK_SHOT;
            unit.shownCommand = 1;
            unit.attackVariant = type;
            unit.aimFacing = static_cast<uint8_t>(line);
            // Other shot weapons need the target in line; types 14 and 15 weigh 1 and the rest 2.
            unit.actionWeight = type == 14 || type == 15 ? 1 : 2;
            return 1;
        }
    } else if (isAdjacent) {
        unit.attackKind = ATTACK_CLOSE;
        unit.shownCommand = 0;
        unit.attackVariant = type;
        unit.aimFacing = static_cast<uint8_t>(adjacent);
        unit.actionWeight = 0;
        return 1;
    }
    const uint16_t mpCost = SumEquipEffect27(UnitChara(u));
    // A material 8 weapon can fire an MP shot (variant 8) at a target in line when its MP cost is
    // nonzero and affordable; shot weapons out of line also reach this check.
    if (UnitWeaponMaterial(u) == 8 && inLine && mpCost != 0 && UnitMp(u) >= mpCost) {
        unit.attackKind = ATTACK_SHOT;
        unit.shownCommand = 1;
        unit.attackVariant = 8;
        unit.aimFacing = static_cast<uint8_t>(line);
        unit.actionWeight = 1;
        return 1;
    }
    // With nothing in reach the unit moves: toward the target's cell, or for shot weapons toward a
    // cell FindLineUpCell gives when it finds one, and 0 tells the caller no attack was chosen.
    int goal = Unit(target).cell;
    if (UnitWeaponIsShot(u)) FindLineUpCell(u, target, &goal);
    ClearMoveGoals(u);
    QueueMoveGoal(u, goal);
    unit.actionWeight = 0;
    return 0;
}

void PerformAttack(int u) {
    if (ChooseUnitAction(u)) {
        NoteBattleAct("attacks", u, Unit(u).target, -1);
        ResolveAttack(u);
    } else {
        MoveAlongQueue(u, 0, 0);
    }
}

void ResolveAttack(int u) {
    // Clearing the facing and fallen lists first means AnyFallen and the aftermath below count
    // only this attack's events.
    ClearEventLists(LIST_FACING, LIST_FALLEN);
    BattleUnit& unit = Unit(u);
    PostBattleMessage(MSG_ATTACK, u);
    const uint8_t material = UnitWeaponMaterial(u);
    switch (unit.attackKind) {
    case ATTACK_CLOSE:
        // Material 10 and types 38 and 118 sweep all adjacent enemies; other close attacks strike
        // the one target.
        if (material == 10 || UnitIsType(u, 38) || UnitIsType(u, 118))
            Sweep(u);
        else
            CloseAttack(u);
        break;
    case ATTACK_SHOT:
        // Variant 13 is the bow; material 9 pierces the line except for the MP shot (variant 8);
        // material 10 shoots in four directions.
        if (unit.attackVariant == 13)
            BowShot(u);
        else if (material == 9 && unit.attackVariant != 8)
            PiercingShot(u);
        else if (material == 10)
            FourWayShot(u);
        else
            OrdinaryShot(u);
        break;
    case ATTACK_SPECIAL:
        if (UnitChara(u) && UnitChara(u)->templ.battleTrait == 1)
            Breath(u);
        else
            SpecialStrike(u);
        break;
    default: break;
    }
    // A dying attacker that still stands falls after its attack with a 10 per cent chance.
    if (!IsUnitSlotEmpty(u) && UnitHasCondition(u, COND_DYING) && Rand() % 100 < 10) KnockOutUnit(u, 0);
    ActionAffinities(u);
    const int fallenCount = EventListCount(LIST_FALLEN);
    // The fallen list is copied, capped at the local array's size, before DefeatUnit runs, so the
    // defeat loop works on a fixed snapshot.
    UnitEntry fallen[kBattleUnitCount * 4];
    const int n = std::min(fallenCount, static_cast<int>(std::size(fallen)));
    std::copy(FallenUnits(), FallenUnits() + n, fallen);
    for (int f = 0; f < n; ++f) DefeatUnit(fallen[f].unit, fallen[f].chara);

    // At most one reaction follows an attack: the first call for help, else thanks for avenging a
    // fallen unit, else a rescue; each later stage runs only when no earlier one fired.
    bool reacted = false;
    const int tallies = EventListCount(LIST_DAMAGE);
    for (int i = 0; i < tallies && !reacted; ++i) {
        const int t = DamageTallies()[i].unit;
        if (ShouldCallForHelp(t)) {
            CallForHelp(t);
            reacted = true;
        }
    }
    if (!reacted && !IsUnitSlotEmpty(u))
        for (int f = 0; f < n && !reacted; ++f) reacted = OfferAvengerThanks(u, fallen[f].unit);
    for (int i = 0; i < EventListCount(LIST_DAMAGE) && !reacted; ++i) reacted = OfferRescue(DamageTallies()[i].unit);

    // Enemies on guard whose ward took damage in this attack record the attacker as the threat to
    // their ward.
    if (!IsUnitSlotEmpty(u) && TakesPart(u)) {
        for (int o = 0; o < kBattleUnitCount; ++o) {
            if (o == u || !IsActiveTarget(o) || !AreEnemies(u, o) || Unit(o).command != CMD_GUARD) continue;
            for (int i = 0; i < EventListCount(LIST_DAMAGE); ++i)
                if (DamageTallies()[i].unit == Unit(o).guardWard) Unit(o).guardThreat = u;
        }
    }
    // A hit-and-run unit that still stands leaves after an attack in which someone fell or a
    // damage tally recorded a hit, speaking first if it was defending.
    bool struck = n > 0;
    for (int i = 0; i < EventListCount(LIST_DAMAGE); ++i) struck = struck || DamageTallies()[i].hit;
    if (!IsUnitSlotEmpty(u) && (UnitFlags(u) & CHARA_FLAG_HIT_AND_RUN) && struck) {
        if (unit.command == CMD_DEFEND && unit.shownCommand == CMD_DEFEND) SpeakWhenDisheartened(u);
        unit.command = CMD_LEAVE;
    }
}

// --- Hit resolution ------------------------------------------------------------

int DexterityTest(int attacker, int target) {
    // Both sides add level to the stat rolled, attacker dexterity against target agility.
    const int a = UnitStat(attacker, STAT_DEXTERITY) + UnitLevel(attacker);
    const int t = UnitStat(target, STAT_AGILITY) + UnitLevel(target);
    const CharaRecord* rec = UnitChara(target);
    int hit;
    if (UnitIsType(target, 380)) {
        // A type 380 target is hit only when the draw is 99, one time in a hundred.
        hit = !(Rand() % 100 < 99);
    } else if (rec && IsEntry1Type(rec)) {
        // Targets of the entry 1 type roll against twice their value, so they are hit less often.
        const int rt = RandMod(2 * t);
        const int ra = RandMod(a);
        hit = ra > rt;
    } else if (UnitIsType(target, 249) && Rand() % 30 < 10) {
        hit = 0;
    } else if (const int evasion = rec ? SumEvasionBonus(rec) : 0; evasion > 0) {
        // Evasion replaces the roll: the blow lands when the draw exceeds it, e.g. evasion 30 hits
        // on 31-99, 69 per cent.
        hit = Rand() % 100 > evasion;
    } else if (rec && rec->templ.family == FAMILY_SMALL_FAIRY) {
        const int ra = RandMod(a);
        const int rt = RandMod(t);
        // Against small fairies only half the attacker's roll counts; e.g. a = 40 and t = 20
        // compare 0-19 with 0-19.
        hit = ra * 50 / 100 > rt;
    } else {
        const int rt = RandMod(t);
        const int ra = RandMod(a);
        hit = ra > rt;
    }
    if (TargetAlwaysHit(target)) hit = 1;
    // The field marker check comes last, so it wins even over the stone and sleep rule.
    if (IsOnFieldMarker(target)) hit = 0;
    return hit;
}

int StrikeTest(int target, int attack, int defence, int morale) {
    const CharaRecord* rec = UnitChara(target);
    int hit;
    // Entry 1 type targets roll against twice the defence, all others against half of it; the
    // attack roll is scaled by morale as a percentage, e.g. attack 100, defence 40 and morale 100
    // compare 0-100 with 0-20.
    if (rec && IsEntry1Type(rec)) {
        const int ra = Rand() % (attack + 1);
        const int rt = Rand() % (2 * defence + 1);
        hit = ra * morale / 100 > rt;
    } else if (UnitIsType(target, 249) && Rand() % 30 < 10) {
        hit = 0;
    } else if (const int evasion = rec ? SumEvasionBonus(rec) : 0; evasion > 0) {
        hit = Rand() % 100 > evasion;
    } else {
        const int ra = Rand() % (attack + 1);
        const int rt = Rand() % (defence / 2 + 1);
        hit = ra * morale / 100 > rt;
    }
    if (TargetAlwaysHit(target)) hit = 1;
    if (IsOnFieldMarker(target)) hit = 0;
    return hit;
}

int DefenceTest(int attacker, int target, int variant) {
    const CharaRecord* rec = UnitChara(target);
    const int k = Protections(target, variant);
    // Defence doubles once per protection; e.g. defence 30 with two protections becomes 120, and
    // 240 if the target is defending. The wide type keeps the shifts and doublings from
    // overflowing before the clamp below.
    long long d = static_cast<long long>(UnitStat(target, STAT_DEFENCE)) << k;
    if (variant >= 0 && variant <= 2 && rec && IsWeakToElement(rec, variant + 1)) d /= 2;
    if (Unit(target).shownCommand == CMD_DEFEND) d *= 2;
    // A side attribute for the element makes the attack miss outright.
    if (variant >= 0 && variant <= 2 && SideHasAttribute(target, 4 + variant)) return 0;
    // A shield doubles the defence again, or quadruples it against variant 0 when HasFireShield41
    // holds.
    if (HasShield(rec)) d *= (variant == 0 && HasFireShield41(rec)) ? 4 : 2;
    int attack = UnitStat(attacker, STAT_ATTACK);
    const int morale = UnitMorale(attacker);
    return StrikeTest(target, attack, static_cast<int>(std::min<long long>(d, 0x7FFFFFFF)), morale);
}

int CriticalRoll(int attacker) {
    const int x = UnitStat(attacker, STAT_DEXTERITY);
    const bool dying = UnitHasCondition(attacker, COND_DYING);
    switch (Unit(attacker).origin) {
    case ORIGIN_MEMBER:
        // A dying party member always lands a critical.
        if (dying) return 1;
        // The chance is per mille: dexterity raised by the percentage bonus, e.g. dexterity 50
        // with bonus 20 gives 60 in 1000, 6 per cent.
        return Rand() % 1000 < x * (100 + SumCriticalBonus(UnitChara(attacker))) / 100;
    case ORIGIN_GROUP:
        if (dying && Rand() % 100 < 30) return 1;
        // Group opponents get a third less chance than guests, dexterity in 1500, plus a 30 per
        // cent critical when dying.
        return Rand() % 1500 < x;
    case ORIGIN_GUEST:
    case ORIGIN_CREATED_EXTRA:
        if (dying && Rand() % 100 < 30) return 1;
        return Rand() % 1000 < x;
    // Units of any other origin never land a critical.
    default: return 0;
    }
}

int CloseDamage(int attacker, int target, int critical) {
    const CharaRecord* a = UnitChara(attacker);
    const CharaRecord* t = UnitChara(target);
    if (!a || !t) return 0;
    int A = UnitStat(attacker, STAT_ATTACK);
    // The target's level is added to defence, and each matching rule below doubles or halves it.
    int D = UnitStat(target, STAT_DEFENCE) + UnitLevel(target);
    if (Unit(target).shownCommand == CMD_DEFEND) D *= 2;
    if (ResistsWeapon(a, t)) D *= 2;
    if (IsWeakToWeapon(a, t)) D /= 2;
    if (WeaponBanesFamily(a, t)) A *= 2;
    if (WeaponFailsFamily(a, t)) D *= 2;
    const int family = t->templ.family;
    // Side attribute 9 halves defence of families 5, 6 and 12, and attribute 10 that of flying
    // targets.
    if (SideHasAttribute(attacker, 9) && (family == 5 || family == 6 || family == 12)) D /= 2;
    if (SideHasAttribute(attacker, 10) && UnitFlies(target)) D /= 2;
    if (HasShield(t)) D *= 2;
    const int M = UnitMorale(attacker);
    // Morale above 150 raises attack by a fifth; 50 or less cuts it by a fifth.
    if (M > 150) A = A * 120 / 100;
    if (M <= 50) A = A * 80 / 100;
    // Both values are cut to 16 bits, so they wrap if the doublings pass 65535.
    A = static_cast<uint16_t>(A);
    D = static_cast<uint16_t>(D);
    if (critical) {
        AdjustUnitMorale(attacker, 5);
        AdjustUnitMorale(target, -5);
        // A critical deals 150 to 200 per cent of the margin, but only 2 when attack exceeds
        // defence by 2 or less.
        if (A - D <= 2) return 2;
        return (Rand() % 51 + 150) * (A - D) / 100;
    }
    const int e = D / 20;
    int r, tt;
    // Slot difficulty 3 draws from wider and higher ranges.
    if (CurrentSlotDifficulty() == 3) {
        r = Rand() % 40;
        tt = Rand() % 60 + 100;
    } else {
        r = Rand() % 15;
        tt = Rand() % 40 + 80;
    }
    // E.g. attack 80, defence 40 at normal difficulty with tt 100, r 10, e 2 and a draw of 1: 20 +
    // 4 - 1 - 2 = 21. A defence above attack makes the second term negative, and the result is
    // never below 1.
    const int damage = tt * (A / 4) / 100 + r * (A - D) / 100 - Rand() % (e + 1) - e;
    return std::max(damage, 1);
}

int SpecialDamage(int attacker, int target, int variant, int critical) {
    const CharaRecord* t = UnitChara(target);
    int A = UnitStat(attacker, STAT_ATTACK);
    const int M = UnitMorale(attacker);
    if (M > 150) A = A * 120 / 100;
    if (M <= 50) A = A * 80 / 100;
    int damage;
    if (critical) {
        // A critical gives up to a fifth of attack scaled by morale plus a quarter of attack plus
        // 1.
        damage = Rand() % (A / 5 + 1) * M / 100 + A / 4 + 1;
        AdjustUnitMorale(attacker, 5);
        AdjustUnitMorale(target, -5);
    } else {
        // E.g. attack 100 at morale 100 gives 0-15 + 5 + 1, 6 to 21 damage.
        damage = Rand() % (3 * A / 20 + 1) + (M * A / 20) / 100 + 1;
    }
    const int k = Protections(target, variant);
    // Each protection cuts damage to two thirds, a weakness then raises it by half, and variant 0
    // against HasFireShield41 cuts it by a further third.
    for (int i = 0; i < k; ++i) damage = damage * 2 / 3;
    if (variant >= 0 && variant <= 2 && t && IsWeakToElement(t, variant + 1)) damage = damage * 3 / 2;
    if (variant == 0 && HasFireShield41(t)) damage = damage * 2 / 3;
    return damage;
}

int ApplyRangePenalty(int attacker, int target, int damage) {
    // Damage falls 1 per cent per cell beyond the first, at most 30 per cent; e.g. distance 11
    // takes 200 down to 180.
    const int d = std::min(UnitDistance(attacker, target) - 1, 30);
    if (d <= 0) return damage;
    return damage - damage * d / 100;
}

int ResolveHit(int attacker, int target, int* hit, int* critical) {
    const CharaRecord* rec = UnitChara(attacker);
    const uint8_t kind = Unit(attacker).attackKind;
    int h = 1;
    // Close, shot and kind 4 attacks miss outright when the attacker cannot pay its HP cost, or
    // for non-close kinds its MP cost; otherwise dexterity decides.
    if (kind == ATTACK_CLOSE || kind == ATTACK_SHOT || kind == 4) {
        const uint16_t hpCost = SumEquipEffect26(rec), mpCost = SumEquipEffect27(rec);
        if (hpCost && UnitHp(attacker) <= hpCost)
            h = 0;
        else if (kind != ATTACK_CLOSE && mpCost && UnitMp(attacker) < mpCost)
            h = 0;
        else
            h = DexterityTest(attacker, target);
    } else if (kind == ATTACK_SPECIAL) {
        // Special attacks roll against defence instead, through the element of their variant.
        h = DefenceTest(attacker, target, Unit(attacker).attackVariant);
    }
    if (hit) *hit = h;
    // Both outputs may be null; the critical is cleared first so a miss reports none.
    if (critical) *critical = 0;
    if (!h) return 0;
    const int c = CriticalRoll(attacker);
    if (critical) *critical = c;
    if (kind == ATTACK_SPECIAL) return SpecialDamage(attacker, target, Unit(attacker).attackVariant, c);
    // Every kind except special, shots included, uses the close damage formula.
    return CloseDamage(attacker, target, c);
}

// --- Status blows --------------------------------------------------------------

void ApplyAttackStatus(int attacker, int target) {
    // Only the single slot kFirstExtraUnit is excluded among filled slots.
    if (target == kFirstExtraUnit || IsUnitSlotEmpty(target)) return;
    const CharaRecord* a = UnitChara(attacker);
    CharaRecord* t = UnitChara(target);
    if (!a || !t) return;
    const int k = a->templ.immunity;
    // The attacker's immunity value 1-3 picks paralysis, poison or drunkenness; a target with the
    // same value is spared.
    if (k < 1 || k > 3 || t->templ.immunity == k) return;
    uint16_t bit = 0;
    int wards = 0;
    switch (k) {
    case 1: bit = COND_PARALYSIS; wards = CountParalysisWards(t); break;
    case 2: bit = COND_POISON; wards = CountPoisonWards(t); break;
    default: bit = COND_DRUNK; wards = CountDrunkWards(t); break;
    }
    const bool small = CountPresentOfSide(target) < 3;
    // The chance is 30, 15 with wards or fewer than three units on the target's side, and 8 with
    // both.
    int threshold = 30;
    if (wards > 0 && small)
        threshold = 8;
    else if (wards > 0 || small)
        threshold = 15;
    // The draw is scaled by the target's morale, so low morale makes the status likelier; e.g.
    // morale 50 and draw 50 give 25, under 30.
    if (!(Rand() % 100 * t->morale / 100 < threshold)) return;
    // Turns come from the attacker's level and halve when the target has wards.
    int turns = RollHalfToDouble(UnitLevel(attacker));
    if (wards > 0) turns /= 2;
    AddCondition(t, bit, turns);
    PostBattleMessage(MSG_CONDITION, target, bit);
    ShowConditionPose(target);
}

void ApplyRandomStatus(int attacker, int target) {
    if (target == kFirstExtraUnit || IsUnitSlotEmpty(target)) return;
    CharaRecord* t = UnitChara(target);
    if (!t) return;
    const int roll = Rand() % 100;
    // The chance is 20 to 30 per cent, the threshold drawn anew each time.
    if (!(roll < Rand() % 11 + 20)) return;
    uint16_t bit = 0;
    int wards = 0;
    switch (Rand() % 4) {
    case 0:
        // Poison is skipped if already present and paralysis if the target's immunity is 1; the
        // other two have no such check.
        if (t->conditions & COND_POISON) return;
        bit = COND_POISON;
        wards = CountPoisonWards(t);
        break;
    case 1:
        if (t->templ.immunity == 1) return;
        bit = COND_PARALYSIS;
        wards = CountParalysisWards(t);
        break;
    case 2:
        bit = COND_PANIC;
        wards = CountPanicWards(t);
        break;
    default:
        bit = COND_SLEEP;
        wards = CountSleepWards(t);
        break;
    }
    int turns = RollHalfToDouble(UnitLevel(attacker));
    if (wards > 0) turns /= 2;
    AddCondition(t, bit, turns);
    PostBattleMessage(MSG_CONDITION, target, bit);
    ShowConditionPose(target);
}

// --- Monster specials --------------------------------------------------------------

void MarkMonsterSpecials(int target) {
    if (IsUnitSlotEmpty(target)) return;
    BattleUnit& unit = Unit(target);
    const uint8_t flags = UnitFlags(target);
    // Splitting needs HP above three times the level, then a 60 per cent draw.
    if ((flags & CHARA_FLAG_SPLITS) && UnitHp(target) > UnitLevel(target) * 3 && Rand() % 100 < 60) unit.splitPending = 1;
    // A target asleep, stoned, charmed or sealed (as UnitHasCondition reports that mask) makes no
    // calls.
    const bool held = UnitHasCondition(target, COND_SLEEP | COND_STONE | COND_CHARM | COND_SEAL);
    if ((flags & CHARA_FLAG_CALLS_HELP) && !held && Rand() % 100 < 20) {
        unit.helpCallPending = 1;
        PlayBattleSeAndWait(20);
        PostBattleMessage(MSG_CALL_AID, target);
    }
    // A creature call needs no pending call and no summoned unit, so each unit keeps at most one
    // creature.
    if ((UnitFlags2(target) & CHARA_FLAG2_CALLS_CREATURE) && !held && !unit.summonPending &&
        unit.summonedUnit == kNoUnit && Rand() % 100 < 50) {
        unit.summonPending = 1;
        PlayBattleSeAndWait(21);
        PostBattleMessage(MSG_CRY, target);
    }
}

void ResolveMonsterSpecials(int phase) {
    // Phase 1 splits opponents; the pending mark is cleared only on success, so a unit with no
    // free slot or neighbour tries again on a later call.
    if (phase == 1) {
        for (int u = kFirstOpponentUnit; u < kFirstExtraUnit; ++u) {
            BattleUnit& unit = Unit(u);
            if (IsUnitSlotEmpty(u) || !unit.splitPending) continue;
            const int slot = FirstEmptySlot(kFirstOpponentUnit, kFirstExtraUnit - 1);
            int cell = 0;
            if (slot < 0 || !FindFreeNeighbour(u, &cell)) continue;
            CharaRecord* source = UnitChara(u);
            if (!CreateUnit(source->templ.type, slot, GetCharaTemplate(source->templ.type)->level, 0)) continue;
            SetUnitCellAndFacing(slot, cell, Unit(slot).facing);
            DeployUnit(slot, 1);
            // HP is halved before the stats are copied, so both halves end with the same HP; e.g.
            // 41 becomes 20 and 20.
            source->curStats[STAT_HP] = static_cast<uint16_t>(source->curStats[STAT_HP] / 2);
            CharaRecord* copy = UnitChara(slot);
            copy->templ.level = source->templ.level;
            std::copy(std::begin(source->baseStats), std::end(source->baseStats), std::begin(copy->baseStats));
            std::copy(std::begin(source->effStats), std::end(source->effStats), std::begin(copy->effStats));
            std::copy(std::begin(source->curStats), std::end(source->curStats), std::begin(copy->curStats));
            ShowUnitSprite(slot);
            unit.splitPending = 0;
            SortUnitSpriteDepth();
            PostBattleMessage(MSG_SPLIT, u);
            NoteBattleAct("splits", u, slot, -1);
        }
    } else if (phase == 4) {
        for (int u = kFirstOpponentUnit; u < kFirstExtraUnit; ++u) {
            BattleUnit& unit = Unit(u);
            if (IsUnitSlotEmpty(u) || !unit.helpCallPending) continue;
            const int slot = FirstEmptySlot(kFirstOpponentUnit, kFirstExtraUnit - 1);
            // Help arrives with only a 5 per cent chance per call, and the request stays pending
            // until it does.
            if (slot < 0 || !(Rand() % 100 < 5)) continue;
            if (!CreateUnit(UnitType(u), slot, UnitLevel(u), 0)) continue;
            PlaceUnitAtEdge(slot, kNoUnit);
            DeployUnit(slot, 1);
            ShowUnitSprite(slot);
            unit.helpCallPending = 0;
            SortUnitSpriteDepth();
            NoteBattleAct("help arrives", u, slot, -1);
        }
    } else if (phase == 256) {
        // Only party members summon, into the extra slots, and the creature is of the next type
        // number.
        for (int u = 0; u < kFirstOpponentUnit; ++u) {
            BattleUnit& unit = Unit(u);
            if (IsUnitSlotEmpty(u) || unit.origin != ORIGIN_MEMBER || !unit.summonPending) continue;
            const int slot = FirstEmptySlot(kFirstExtraUnit, kBattleUnitCount - 1);
            if (slot < 0 || !(Rand() % 100 < 5)) continue;
            if (!CreateUnit(UnitType(u) + 1, slot, UnitLevel(u), 0)) continue;
            PlaceUnitAtEdge(slot, kNoUnit);
            DeployUnit(slot, 1);
            ShowUnitSprite(slot);
            if (const CharaRecord* rec = UnitChara(slot)) MarkZukanSeen(rec->templ.type, rec->templ.appearance);
            unit.summonPending = 0;
            // Recording the summoned unit stops MarkMonsterSpecials from marking another creature
            // call.
            unit.summonedUnit = slot;
            SortUnitSpriteDepth();
            NoteBattleAct("its creature comes", u, slot, -1);
        }
    }
}
