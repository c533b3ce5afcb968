/*
 * Runs the battle one actor at a time. A counter-based initiative picks the unit with the lowest
 * wait, and RunBattleTurnStep takes it through metamorphosis, affinity changes, the battle-wide
 * tick on the hero's turn, start-of-turn conditions and regeneration. It then carries out the
 * command the unit holds and checks whether the battle is over. Command handlers that end through
 * FinishHandler run the poison check and charge interval * (weight + 1) to the counter, so heavier
 * actions delay the next turn; a handler that returns without it leaves the unit at the front.
 * After the actor come a pending undead revival, the beast quest hook and a wait for the message
 * log.
 */
#include "battle/battle_turns.h"

#include <algorithm>

#include "battle/battle_actions.h"
#include "battle/battle_ai.h"
#include "battle/battle_attacks.h"
#include "battle/battle_decisions.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_pacing.h"
#include "battle/battle_reactions.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "events/battle_story_hooks.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "worldgen/encounter_table.h"
#include "worldgen/kingdoms.h"
#include "worldgen/place_records.h"

namespace {

// Parallel to gScenarioBlock.characters: entry c is the roster index of scenario character c, as
// read by IsDefeatCharacter.
constexpr int kScenarioCharaRoster[13] = {2, 3, 6, 4, 5, 7, 8, 9, 1, 37, 38, 39, 40};
// kCannotLeave adds drunk and panic to kStuck, while kCannotCast leaves paralysis out, so a
// paralysed unit may still cast or use an item.
constexpr uint16_t kStuck = COND_STONE | COND_SLEEP | COND_PARALYSIS | COND_CHARM;
constexpr uint16_t kCannotLeave = COND_STONE | COND_SLEEP | COND_PARALYSIS | COND_CHARM | COND_DRUNK | COND_PANIC;
constexpr uint16_t kCannotCast = COND_STONE | COND_SLEEP | COND_CHARM | COND_DRUNK | COND_PANIC;
constexpr int kChangePicture = 3316;

// The wait one action costs; example: interval 20 at weight 2 charges 60.
int CostOf(int u) {
    const UnitInitiative& i = Initiative(u);
    return i.interval * (i.weight + 1);
}

// A unit takes turns only while its slot is present and its active flag is set.
bool Takes(int u) { return !IsUnitSlotEmpty(u) && Unit(u).active; }

// The base is 1.5 times the highest agility among units taking turns, and each such unit's
// interval is the base minus its agility. Example: highest 40 gives base 60, so agility 40 waits
// 20 and agility 20 waits 40. With no such unit the base is 0.
void ComputeIntervals() {
    int highest = 0;
    for (int u = 0; u < kBattleUnitCount; ++u)
        if (Takes(u)) highest = std::max(highest, UnitStat(u, STAT_AGILITY));
    const int base = highest * 3 / 2;
    SetInitiativeBase(base);
    for (int u = 0; u < kBattleUnitCount; ++u)
        if (Takes(u)) Initiative(u).interval = base - UnitStat(u, STAT_AGILITY);
}

// A random present unit that takes part, drawn by slot; -1 when there is
// none to draw.
int RandomTakingPartUnit() {
    // Checked first so the draw loop below cannot spin forever; the draw is uniform over the 16
    // slots and retried until it hits an active one, which may be an ally or the drawer itself.
    bool any = false;
    for (int u = 0; u < kBattleUnitCount && !any; ++u) any = IsActiveTarget(u);
    if (!any) return -1;
    int u;
    do u = Rand() % 16;
    while (!IsActiveTarget(u));
    return u;
}

// kNoUnit means no target at all, not a lost one; any other value that is out of range or empty
// counts as gone.
bool TargetGone(int target) { return target != kNoUnit && IsUnitSlotEmpty(target); }

// A poisoned unit has a 10 in 100 chance per call to lose 1 HP, and a fall from it is handled on
// the spot.
void PoisonCheck(int u) {
    if (IsUnitSlotEmpty(u) || !UnitHasCondition(u, COND_POISON)) return;
    if (Rand() % 100 >= 10) return;
    int taken = 0;
    const int fell = DamageUnitHp(u, 1, &taken);
    PlayNumber(u, 1, 0);
    if (fell)
        KnockOutUnit(u, 0);
    else
        UpdateUnitDying(u);
}

void Regenerate(int u) {
    CharaRecord* rec = UnitChara(u);
    if (!rec) return;
    int hp = HpRegenPerTurn(rec);
    // Party-slot units of types 190 or 332 below full HP take one extra HP from the hero, but only
    // while the hero has 2 HP or more, so the hero never falls from this.
    if (u < kFirstOpponentUnit && (UnitIsType(u, 190) || UnitIsType(u, 332)) && UnitHpPercent(u) < 100 &&
        UnitHp(kHeroUnit) >= 2) {
        // The healer gives of the hero's strength.
        ++hp;
        int taken = 0;
        DamageUnitHp(kHeroUnit, 1, &taken);
    }
    // gained is reused for MP, and each restore shows a number only when something was restored;
    // the dying update follows only the HP restore.
    int gained = 0;
    if (hp > 0) {
        RestoreUnitStat(u, 0, hp, &gained);
        if (gained > 0) PlayNumber(u, gained, 1);
        UpdateUnitDying(u);
    }
    const int mp = MpRegenPerTurn(rec);
    if (mp > 0) {
        RestoreUnitStat(u, 1, mp, &gained);
        if (gained > 0) PlayNumber(u, gained, 1);
    }
}

void TickWardsOfEveryone() {
    for (int u = 0; u < kBattleUnitCount; ++u) {
        CharaRecord* rec = UnitChara(u);
        if (IsUnitSlotEmpty(u) || !rec) continue;
        // These wards are noted before TickWards so that a ward ending this tick can be told from
        // one that was already off.
        const bool shield = rec->wardTurns[WARD_SHIELD] > 0 &&
                            (rec->wardValue[WARD_SHIELD] >= 41 && rec->wardValue[WARD_SHIELD] <= 43);
        const bool screen = rec->wardTurns[WARD_SPELL_SCREEN] > 0 && rec->wardValue[WARD_SPELL_SCREEN] == 44;
        const bool levitation = rec->wardTurns[WARD_LEVITATION] > 0 && rec->wardValue[WARD_LEVITATION] == 39;
        TickWards(rec);
        if (shield && rec->wardTurns[WARD_SHIELD] == 0) PostBattleMessage(MSG_WARD_ENDED, u, 0);
        if (screen && rec->wardTurns[WARD_SPELL_SCREEN] == 0) PostBattleMessage(MSG_WARD_ENDED, u, 1);
        // A levitation ending over an obstacle is renewed for one turn with the same value, so the
        // unit stays aloft until it stands clear; a natural flyer only gets the message, and any
        // other unit has its sprites re-placed on its cell.
        if (levitation && rec->wardTurns[WARD_LEVITATION] == 0) {
            int index = 0;
            if (UnitFliesByNature(u)) {
                PostBattleMessage(MSG_WARD_ENDED, u, 2);
            } else if (FindObstacleAtCell(Unit(u).cell, &index)) {
                SetWard(rec, WARD_LEVITATION, 1, 39);
            } else {
                PlaceUnitSprites(u, Unit(u).cell);
            }
        }
    }
}

void AffinityReactions(int u) {
    // Only party members without bit 0x01 of the second trait byte, and with a roster index,
    // change affinity.
    if (Unit(u).origin != ORIGIN_MEMBER || (UnitTraits2(u) & 0x01)) return;
    const int self = UnitRosterIndex(u);
    if (self < 0) return;
    const uint8_t command = Unit(u).command;
    // +3 toward each unit with a roster index that guards u.
    for (int o = 0; o < kBattleUnitCount; ++o) {
        if (o == u || IsUnitSlotEmpty(o)) continue;
        const BattleUnit& other = Unit(o);
        const int otherIndex = UnitRosterIndex(o);
        if (other.command == CMD_GUARD && other.guardWard == u && otherIndex >= 0)
            AdjustRosterAffinity(self, otherIndex, 3);
    }
    // A unit holding back (defend or leave) gives +1 toward each active party-slot unit that does
    // not; any other command gives -1 toward each unit someone else is guarding.
    const bool holdsBack = command == CMD_DEFEND || command == CMD_LEAVE;
    if (holdsBack) {
        for (int m = 0; m < kFirstOpponentUnit; ++m) {
            if (m == u || !IsActiveTarget(m)) continue;
            const uint8_t c = Unit(m).command;
            const int index = UnitRosterIndex(m);
            if (c != CMD_DEFEND && c != CMD_LEAVE && index >= 0) AdjustRosterAffinity(self, index, 1);
        }
    } else {
        for (int o = 0; o < kBattleUnitCount; ++o) {
            if (o == u || IsUnitSlotEmpty(o)) continue;
            const BattleUnit& other = Unit(o);
            const int w = other.guardWard;
            if (other.command != CMD_GUARD || w == u || !IsValidUnit(w) || IsUnitSlotEmpty(w)) continue;
            const int index = UnitRosterIndex(w);
            if (index >= 0) AdjustRosterAffinity(self, index, -1);
        }
    }
    // An attacker also gives -1 toward each active party-slot unit that defends while above 49%
    // HP.
    if (command == CMD_ATTACK || command == CMD_SHOOT) {
        for (int m = 0; m < kFirstOpponentUnit; ++m) {
            if (m == u || !IsActiveTarget(m)) continue;
            const int index = UnitRosterIndex(m);
            if (Unit(m).command == CMD_DEFEND && UnitHpPercent(m) > 49 && index >= 0)
                AdjustRosterAffinity(self, index, -1);
        }
    }
}

// Called only on the hero's turn, so the turn counter and the smoke countdown advance once per
// hero turn.
void BattleWideTurn() {
    SetTurnCounter(GetTurnCounter() + 1);
    if (GetSmokeTurns() > 0) {
        SetSmokeTurns(GetSmokeTurns() - 1);
        // When the smoke lifts, units that were in it lose their target and aim and decide afresh;
        // their inSmoke flag stays set, which IsInSmoke ignores once the battle-wide turns are 0.
        if (GetSmokeTurns() == 0) {
            EndBattleEffects();
            BattleWait(1);
            for (int u = 0; u < kBattleUnitCount; ++u) {
                if (IsUnitSlotEmpty(u) || !Unit(u).inSmoke) continue;
                Unit(u).target = kNoUnit;
                Unit(u).aimFacing = kNoUnit;
                Unit(u).command = CMD_AUTO;
            }
            PostBattleMessage(MSG_SMOKE_CLEARED, -1);
        }
    }
    TickWardsOfEveryone();
}

// Metamorphosis: 1 when the unit changed (the step ends there).
int TryMetamorphosis(int u) {
    if (!HasBattleTrait(UnitChara(u), 6)) return 0;
    BattleUnit& unit = Unit(u);
    const int level = UnitLevel(u);
    // Needs more turns taken than 30 minus a roll below the level, so at level 10 the threshold
    // falls anywhere in 21-30, then a 50% roll; UnitLevelAtLeast1 keeps the modulus from being 0.
    if (!(unit.turnsTaken > 30 - Rand() % UnitLevelAtLeast1(u))) return 0;
    if (!(Rand() % 100 < 50)) return 0;
    EnemyGroup* group = nullptr;
    const int placeClass = GetEnemyGroup(gCurrentEnemyGroup, &group) ? static_cast<int>(group->placeClass) : 0;
    // The new form comes from the current group's place class at level + 2, with the row held to
    // 23 at most; a failed pick or a unique type leaves the unit as it was.
    SelectEncounterRow(placeClass, std::min(level + 2, 23));
    uint16_t type = 0;
    uint8_t kind = 0;
    if (!PickEncounterCandidate(&type, &kind) || IsUniqueCharaType(type)) return 0;
    TransformUnit(type, u, level + 2);
    int occupant = 0;
    // The old occupant mark is cleared only if it still names this unit, before DeployUnit places
    // it again.
    if (GetOccupantAt(unit.cell, &occupant) && occupant == u) SetOccupant(kNoOccupant, unit.cell);
    DeployUnit(u, 1);
    ShowUnitSprite(u);
    SortUnitSpriteDepth();
    PlayBattleSe(42);
    PlayUnitPicture(kChangePicture, u);
    unit.command = CMD_AUTO;
    // The change costs the unit one interval at weight 0.
    SetInitiativeWeight(u, 0);
    ChargeInitiative(u);
    NoteBattleAct("changes its form", u, -1, -1);
    return 1;
}

// A random cell the drunk unit staggers toward.
int DrunkCell(int u) {
    // Draws from the 256 grid cells, skipping the unit's own cell, occupied cells and, for a unit
    // that does not fly, obstacle cells; after 4096 misses the unit stays where it is.
    for (int tries = 0; tries < 4096; ++tries) {
        const int cell = Rand() % 256;
        int occupant = 0, index = 0;
        if (cell == Unit(u).cell || GetOccupantAt(cell, &occupant)) continue;
        if (!UnitFlies(u) && FindObstacleAtCell(cell, &index)) continue;
        return cell;
    }
    return Unit(u).cell;
}

int FinishHandler(int u, int weight) {
    // Poison is checked before the charge, so the counter is charged even when the unit falls to
    // it; SetInitiativeWeight holds the weight to 0-7.
    PoisonCheck(u);
    SetInitiativeWeight(u, weight);
    ChargeInitiative(u);
    return weight;
}

// The action of command 4 or 8 from the block of the source; the weight
// charged (none when the actor fell).
void RunActionCommand(int u, int source, int command) {
    BattleUnit& unit = Unit(u);
    const UnitActionBlock block = GetUnitActionBlock(u, source);
    // Target values of 16 and above, such as the group targets 208, 224 and 240, are mapped to
    // kNoUnit so they never count as gone; a chosen unit that has left cancels the action at
    // weight 0.
    if (TargetGone(block.target1 < kBattleUnitCount ? block.target1 : kNoUnit) ||
        TargetGone(block.target2 < kBattleUnitCount ? block.target2 : kNoUnit)) {
        unit.command = CMD_AUTO;
        FinishHandler(u, 0);
        return;
    }
    unit.command = static_cast<uint8_t>(command);
    EnsureTarget(u);
    int after = 0;
    NoteBattleAct(source == SOURCE_TOOL ? "uses an item" : "casts a spell", u, block.target1, -1);
    if (ExecuteUnitAction(source, u, &after)) return;  // the actor fell
    // The reported weight is held to 0-7 and stored; an item is charged at weight 0 whatever it
    // reports, while a spell is charged at the stored weight.
    unit.actionWeight = static_cast<uint8_t>(std::clamp(after, 0, 7));
    unit.command = CMD_AUTO;
    FinishHandler(u, source == SOURCE_TOOL ? 0 : unit.actionWeight);
}

}  // namespace

// --- Initiative ------------------------------------------------------------------

void InitInitiative() {
    // Each unit's counter grows by one interval at weight 0, so the unit with the shortest
    // interval is picked first.
    ComputeIntervals();
    for (int u = 0; u < kBattleUnitCount; ++u) {
        if (!Takes(u)) continue;
        Initiative(u).weight = 0;
        Initiative(u).counter += CostOf(u);
    }
}

// Keeps each unit's progress across agility changes: done is the part of the old cost already
// waited, rescaled by the new interval over the old. Example: old interval 20, weight 0, counter 5
// gives done 15; a new interval 40 gives cost 40, share ceil(15 * 40 / 20) = 30 and counter 10. An
// old interval of 0 starts a full new cost.
void RecomputeInitiative() {
    int oldInterval[kBattleUnitCount] = {};
    int done[kBattleUnitCount] = {};
    for (int u = 0; u < kBattleUnitCount; ++u) {
        if (!Takes(u)) continue;
        oldInterval[u] = Initiative(u).interval;
        done[u] = CostOf(u) - Initiative(u).counter;
    }
    ComputeIntervals();
    for (int u = 0; u < kBattleUnitCount; ++u) {
        if (!Takes(u)) continue;
        const int b = oldInterval[u];
        const int cost = CostOf(u);
        if (b == 0) {
            Initiative(u).counter = cost;
            continue;
        }
        // ceil(d * interval / b), for either sign of d.
        const long long num = static_cast<long long>(done[u]) * Initiative(u).interval;
        long long share = num / b;
        // C++ division truncates toward zero, so the quotient is raised by one only when it is
        // positive and inexact; a negative one is already the ceiling.
        if ((num % b != 0) && ((num > 0) == (b > 0))) ++share;
        Initiative(u).counter = static_cast<int32_t>(cost - share);
    }
}

void SetInitiativeWeight(int u, int weight) { Initiative(u).weight = static_cast<uint8_t>(std::clamp(weight, 0, 7)); }

void ChargeInitiative(int u) { Initiative(u).counter += CostOf(u); }

int PickNextActor(int* out) {
    bool any = false;
    int lowest = 0;
    for (int u = 0; u < kBattleUnitCount; ++u) {
        if (!Takes(u)) continue;
        if (!any || Initiative(u).counter < lowest) lowest = Initiative(u).counter;
        any = true;
    }
    if (!any) return 0;
    int best = -1;
    // Every active counter drops by the lowest, so the chosen unit reaches 0 and the others keep
    // their distance. The scan runs from slot 15 down with <=, so a tie goes to the lowest slot.
    // With no unit taking turns, *out is left untouched.
    for (int u = kBattleUnitCount - 1; u >= 0; --u) {
        if (!Takes(u)) continue;
        Initiative(u).counter -= lowest;
        if (best < 0 || Initiative(u).counter <= Initiative(best).counter) best = u;
    }
    if (out) *out = best;
    return 1;
}

// --- The turn step ---------------------------------------------------------------

int IsDefeatCharacter(int rosterIndex) {
    // Scenario character c counts when its roster index matches and its secondCode is non-zero.
    for (int c = 0; c < 13; ++c)
        if (kScenarioCharaRoster[c] == rosterIndex && gScenarioBlock.characters[c].secondCode != 0) return 1;
    return 0;
}

// Tries the outcomes by priority: 255 when the hero or a defeat character in a party slot has
// fallen, 16 when the hero has retreated, 0 when opponent slots 5-9 are all empty. Extra slots
// never count. With no outcome it returns 0 and leaves *result alone.
int CheckBattleEnd(int* result) {
    int r = -1;
    if (IsUnitFallen(kHeroUnit)) r = 255;
    for (int i = 0; i < EventListCount(LIST_FALLEN) && r < 0; ++i) {
        const int u = FallenUnits()[i].unit;
        if (u < kFirstOpponentUnit && Unit(u).origin == ORIGIN_MEMBER && IsDefeatCharacter(UnitRosterIndex(u))) r = 255;
    }
    if (r < 0 && IsUnitRetreated(kHeroUnit)) r = 16;
    if (r < 0) {
        bool empty = true;
        for (int u = kFirstOpponentUnit; u < kFirstExtraUnit; ++u) empty = empty && IsUnitSlotEmpty(u);
        if (empty) r = 0;
    }
    // Only battle kinds 6 and 10 check marked targets, which are opponents of role 1 or 2.
    if (r < 0 && (gBattleKind.kind == 6 || gBattleKind.kind == 10)) {
        // The marked targets decide only where there are some; a story group
        // without one is fought to the last opponent.
        bool marked = false, standing = false;
        for (int u = kFirstOpponentUnit; u < kFirstExtraUnit; ++u) {
            if (Unit(u).role != 1 && Unit(u).role != 2) continue;
            marked = true;
            if (!IsUnitSlotEmpty(u)) standing = true;
        }
        if (marked && !standing) r = 0;
    }
    if (r < 0) return 0;
    if (result) *result = r;
    return 1;
}

int RunStartOfTurnConditions(int u) {
    BattleUnit& unit = Unit(u);
    CharaRecord* rec = unit.chara;
    if (!rec) return 0;
    // The word from before the tick is kept, so conditions that ended during it and those the
    // drunk step adds both show in the messages and the ended mask below.
    const uint16_t before = rec->conditions;
    TickAllConditions(rec);
    unit.statusActed = 0;
    const uint16_t word = rec->conditions;
    // At most one of panic, drunk, charm and smoke steers the turn, checked in that order. Panic
    // gives a 30% chance to attack a random active unit, which may be an ally or the unit itself.
    if (word & COND_PANIC) {
        if (Rand() % 100 < 30) {
            const int t = RandomTakingPartUnit();
            if (t >= 0) {
                unit.target = t;
                unit.command = CMD_ATTACK;
                unit.statusActed = 1;
            }
        }
    } else if (word & COND_DRUNK) {
        // A drunk unit has a 30% chance of one of four equal outcomes; otherwise a unit left on
        // CMD_AUTO dozes off for a turn.
        if (Rand() % 100 < 30) {
            unit.statusActed = 1;
            switch (Rand() % 4) {
            case 0: {
                const int t = RandomTakingPartUnit();
                if (t >= 0) unit.target = t;
                unit.command = CMD_ATTACK;
                break;
            }
            case 1:
                SpeakWhenDisheartenedAlt(u);
                unit.command = CMD_DEFEND;
                break;
            case 2:
                unit.moveTarget = DrunkCell(u);
                unit.command = CMD_MOVE;
                break;
            default:
                AddCondition(rec, COND_SLEEP, 1);
                SetUnitCollapsedPose(u);
                unit.command = CMD_AUTO;
                break;
            }
        } else if (unit.command == CMD_AUTO) {
            AddCondition(rec, COND_SLEEP, 1);
            SetUnitCollapsedPose(u);
            unit.statusActed = 1;
        }
    } else if ((word & COND_CHARM) && unit.charmer != kNoUnit && !IsUnitSlotEmpty(unit.charmer)) {
        // A charmed unit walks to its charmer's cell only while the charmer is still on the field.
        unit.moveTarget = Unit(unit.charmer).cell;
        unit.command = CMD_MOVE;
        unit.statusActed = 1;
    } else if (IsInSmoke(u) && unit.command == CMD_ATTACK) {
        // In smoke, an attacking unit has a 30% chance of swapping its target for a random one.
        if (Rand() % 100 < 30) {
            const int t = RandomTakingPartUnit();
            if (t >= 0) {
                unit.target = t;
                unit.statusActed = 1;
            }
        }
    }
    // A unit asleep from an ambush is put to sleep again each turn until a hit clears ambushSleep
    // in DamageUnitHp.
    if (unit.ambushSleep) AddCondition(rec, COND_SLEEP, 1);
    const uint16_t now = rec->conditions;
    const uint16_t ended = before & ~now;
    // Charm, drunk or panic that just wore off drop the target, aim and command they may have
    // forced.
    if (ended & COND_CHARM) unit.charmer = kNoUnit;
    if (ended & (COND_CHARM | COND_DRUNK | COND_PANIC)) {
        unit.target = kNoUnit;
        unit.aimFacing = kNoUnit;
        unit.command = CMD_AUTO;
    }
    // Only one pose is shown, by priority: paralysis, then sleep, then stone.
    if (now & COND_PARALYSIS)
        SetUnitParalysedPose(u);
    else if (now & COND_SLEEP)
        SetUnitCollapsedPose(u);
    else if (now & COND_STONE)
        SetUnitPetrifiedPose(u);
    else
        ShowUnitStanding(u);
    PostBattleMessage(MSG_CONDITION_SET, u, before);
    PostBattleMessage(MSG_CONDITION_CURED, u, before);
    // Returns 1, letting the caller regenerate, when nothing but dying is left; morale drops by 1
    // whenever any condition is present, dying alone included.
    if ((now & ~COND_DYING) == 0) {
        if (now & COND_DYING) AdjustUnitMorale(u, -1);
        return 1;
    }
    AdjustUnitMorale(u, -1);
    return 0;
}

int IsMagicBarredHere() {
    if (gCurrentWorld == kOtherWorld) return 1;
    const DungeonRecord* d = GetDungeonRecord(gFieldState.dungeonIndex);
    return d && d->timeMode == 1;
}

// The unit's template names a type it fears, and any active enemy of that type counts.
int IsFearedKindPresent(int u) {
    const CharaRecord* rec = UnitChara(u);
    if (!rec || rec->templ.weakType == kNoCharaType) return 0;
    for (int o = 0; o < kBattleUnitCount; ++o)
        if (IsActiveTarget(o) && AreEnemies(u, o) && UnitType(o) == rec->templ.weakType) return 1;
    return 0;
}

// Whether every unit the chosen spell is aimed at (target codes 2 and 4)
// stands on the field: a spell is never cast at nobody.
bool SpellTargetsStand(int u) {
    ItemRecord record{};
    // A unit without a spell record is treated as having no standing targets.
    if (!GetActionRecord(SOURCE_SPELL, u, &record)) return false;
    const UnitActionBlock block = GetUnitActionBlock(u, SOURCE_SPELL);
    const int codes[2] = {record.target, record.secondTarget};
    const int chosen[2] = {block.target1, block.target2};
    for (int i = 0; i < 2; ++i)
        if ((codes[i] == 2 || codes[i] == 4) && (!IsValidUnit(chosen[i]) || IsUnitSlotEmpty(chosen[i]))) return false;
    return true;
}

int TrySpontaneousSpell(int u, int withChance) {
    // Barred places, guests, role 7, a battle-wide seal, the equipment effect and the casting
    // conditions or a seal each refuse the spell before any roll.
    if (IsMagicBarredHere()) return 0;
    const BattleUnit& unit = Unit(u);
    const CharaRecord* rec = UnitChara(u);
    if (!rec || unit.origin == ORIGIN_GUEST || unit.role == 7 || IsMagicSealed()) return 0;
    if (CountEquipEffect25(rec) || UnitHasCondition(u, kCannotCast | COND_SEAL)) return 0;
    // With withChance, the template's action chance is cut by 20 below 30% MP and by 10 from 30%
    // to 60%; example: chance 40 at 45% MP rolls under 30. The tactical choice comes before the
    // fixed-rate one; without withChance only the fixed-rate choice is tried, with no roll.
    if (withChance) {
        int chance = rec->templ.actionChance;
        const int mp = UnitMpPercent(u);
        if (mp < 30)
            chance -= 20;
        else if (mp <= 60)
            chance -= 10;
        if (!(Rand() % 100 < std::max(chance, 0))) return 0;
        // The tactics weigh the spell against the unit's target: one that
        // has none yet picks it first.
        EnsureTarget(u);
        if (!ChooseTacticalSpell(u) && !ChooseFixedRateSpell(u)) return 0;
    } else {
        EnsureTarget(u);
        if (!ChooseFixedRateSpell(u)) return 0;
    }
    if (!SpellTargetsStand(u)) return 0;
    Unit(u).command = CMD_SPELL;
    int after = 0;
    NoteBattleAct("casts a spell of its own", u, GetUnitActionBlock(u, SOURCE_SPELL).target1, -1);
    // Returns 1 whether or not the caster fell, and charges nothing; callers charge the stored
    // weight only while the slot is still present.
    if (ExecuteUnitAction(SOURCE_SPELL, u, &after)) return 1;
    Unit(u).actionWeight = static_cast<uint8_t>(std::clamp(after, 0, 7));
    Unit(u).command = CMD_AUTO;
    return 1;
}

void CastBattleStartSpell() {
    int u = -1;
    // The first party slot holding type 249 is the caster; it then has a 1 in 10 chance, unless
    // magic is barred here or a condition binds it.
    for (int m = 0; m < kFirstOpponentUnit && u < 0; ++m)
        if (!IsUnitSlotEmpty(m) && UnitIsType(m, 249)) u = m;
    if (u <= 0 || IsMagicBarredHere()) return;
    if (UnitHasCondition(u, COND_STONE | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM)) return;
    if (Rand() % 10 != 0) return;
    SayCastingLine(u);
    const uint16_t spell = PickRandomSpellNumber(1);
    UnitActionBlock block;
    block.code = ItemActionCodeOfNumber(spell);
    block.slot = spell;
    block.target1 = u;  // the caster is the chosen target of a random spell
    block.target2 = u;
    block.cell = 0;
    SetUnitActionBlock(u, SOURCE_SPELL, block);
    NoteBattleAct("casts a spell at the start", u, -1, -1);
    ExecuteRandomSpell(SOURCE_RANDOM, u);
}

void DecideAutomatically(int u) {
    BattleUnit& unit = Unit(u);
    // A command forced by a condition stands unless the unit is in smoke, and roles 2, 4 and 6
    // keep whatever command they hold.
    if (unit.statusActed && !IsInSmoke(u)) return;
    if (unit.role == 2 || unit.role == 4 || unit.role == 6) return;
    const int morale = UnitMorale(u);
    bool defend = false;
    // Lower morale rolls more often: morale 40 defends on the 50% roll or, failing that, the 20%
    // one, 60% in all; below 30 the three rolls give 92%, and 100 or more never defends.
    if (morale < 30) defend = Rand() % 100 < 80;
    if (!defend && morale < 50) defend = Rand() % 100 < 50;
    if (!defend && morale < 100) defend = Rand() % 100 < 20;
    if (defend) {
        SpeakWhenDisheartenedAlt(u);
        unit.command = CMD_DEFEND;
        PostBattleMessage(MSG_TO_DEFENCE, u);
        return;
    }
    const bool fierce = UnitTraits(u) & TRAIT_FIERCE;
    const bool bold = UnitTraits2(u) & 0x01;
    const bool shotInClose = UnitWeaponIsShot(u) && HasAdjacentHostile(u);
    bool attack = false;
    // Below a third of HP only bold or fierce units attack, and none while a shooter has a hostile
    // next to it. Otherwise a shooter with a hostile next to it attacks half the time, a feared
    // type present gives 30%, a bold unit 95% or always when also fierce, and any other 85%, or
    // 90% when fierce.
    if (UnitHpPercent(u) < 33) {
        if (!shotInClose) {
            if (bold)
                attack = Rand() % 100 < (fierce ? 30 : 20);
            else if (fierce)
                attack = Rand() % 100 < 10;
        }
    } else if (shotInClose) {
        attack = Rand() % 100 < 50;
    } else if (IsFearedKindPresent(u)) {
        attack = Rand() % 100 < 30;
    } else if (bold) {
        attack = fierce || Rand() % 100 < 95;
    } else {
        attack = Rand() % 100 < (fierce ? 90 : 85);
    }
    // With no attack chosen, the command stays at CMD_AUTO, as the caller set it.
    if (attack) {
        unit.command = CMD_ATTACK;
        PostBattleMessage(MSG_TO_ATTACK, u);
    }
}

// Carries out the command the unit chose earlier; a path that returns without FinishHandler leaves
// the counter at 0, at the front of the initiative.
void ExecuteUnitCommand(int u) {
    BattleUnit& unit = Unit(u);
    if (IsUnitSlotEmpty(u)) return;
    switch (unit.command) {
    case CMD_ATTACK:
    case CMD_SHOOT: {
        if (UnitIsType(u, 380)) {
            if (!TrySpontaneousSpell(u, 0)) {
                unit.command = CMD_AUTO;
                unit.actionWeight = 0;
            }
            // Picked again at once: neither poison nor a charge.
            return;
        }
        // A stone, sleeping, paralysed or charmed unit loses the turn at weight 0.
        if (UnitHasCondition(u, kStuck)) {
            FinishHandler(u, 0);
            return;
        }
        if (TargetGone(unit.target)) {
            unit.target = kNoUnit;
            unit.command = CMD_AUTO;
            FinishHandler(u, 0);
            return;
        }
        // Against a target with the same appearance, the unit balks half the time and decides
        // anew.
        if (unit.target != kNoUnit && UnitChara(unit.target) &&
            UnitChara(unit.target)->templ.appearance == UnitChara(u)->templ.appearance && Rand() % 100 < 50) {
            unit.command = CMD_AUTO;
            FinishHandler(u, 0);
            return;
        }
        // A spontaneous spell replaces the attack, and the charge uses the weight the spell
        // stored.
        if (TrySpontaneousSpell(u, 1)) {
            if (!IsUnitSlotEmpty(u)) FinishHandler(u, unit.actionWeight);
            return;
        }
        EnsureTarget(u);
        if (unit.target == kNoUnit) {
            unit.command = CMD_AUTO;
            FinishHandler(u, 0);
            return;
        }
        unit.command = CMD_ATTACK;
        PerformAttack(u);
        if (!IsUnitSlotEmpty(u)) FinishHandler(u, unit.actionWeight);
        return;
    }
    case CMD_DEFEND:
        // Paralysis does not stop a defence; the other listed conditions skip it, but the turn is
        // still charged.
        if (!UnitHasCondition(u, COND_STONE | COND_SLEEP | COND_CHARM | COND_PANIC)) {
            if (TrySpontaneousSpell(u, 1)) {
                if (!IsUnitSlotEmpty(u)) FinishHandler(u, unit.actionWeight);
                return;
            }
            SpeakWhenDisheartenedAlt(u);
            unit.command = CMD_DEFEND;
            NoteBattleAct("defends", u, -1, -1);
            DecideDefenceStep(u);
        }
        if (!IsUnitSlotEmpty(u)) FinishHandler(u, 0);
        return;
    case CMD_LEAVE:
        if (IsBeastQuestRunning()) {
            if (UnitIsType(u, 382)) {
                unit.command = CMD_ATTACK;
                SetInitiativeWeight(u, 0);
                return;
            }
            // Nobody else leaves the beast's hunt: the unit decides anew
            // next turn instead of being picked again and again.
            unit.command = CMD_AUTO;
            FinishHandler(u, 0);
            return;
        }
        // When the unit leaves, the handler returns without the poison check or a charge.
        if (!UnitHasCondition(u, kCannotLeave)) {
            unit.command = CMD_LEAVE;
            if (LeaveStep(u)) {
                NoteBattleAct("leaves the field", u, -1, unit.exitSide);
                PostBattleMessage(MSG_LEAVE, u, unit.exitSide, 0);
                BattleWait(1);
                return;
            }
        }
        FinishHandler(u, 0);
        return;
    case CMD_SPELL:
        if (IsMagicBarredHere()) {
            FinishHandler(u, 0);
            return;
        }
        if (UnitHasCondition(u, kCannotCast | COND_SEAL)) {
            FinishHandler(u, 0);
            return;
        }
        RunActionCommand(u, SOURCE_SPELL, CMD_SPELL);
        return;
    case CMD_MOVE:
        // The queue is reset to the single goal in moveTarget; the command stays CMD_MOVE until
        // the unit stands on that cell, so it keeps walking on later turns.
        if (!UnitHasCondition(u, COND_STONE | COND_SLEEP | COND_PARALYSIS)) {
            unit.command = CMD_MOVE;
            ClearMoveGoals(u);
            QueueMoveGoal(u, unit.moveTarget);
            MoveAlongQueue(u, 0, 0);
            if (unit.cell == unit.moveTarget) unit.command = CMD_AUTO;
        }
        FinishHandler(u, 0);
        return;
    case CMD_GUARD:
        if (!UnitHasCondition(u, kCannotLeave)) {
            if (TrySpontaneousSpell(u, 1)) {
                if (!IsUnitSlotEmpty(u)) FinishHandler(u, unit.actionWeight);
                return;
            }
            unit.command = CMD_GUARD;
            unit.actionWeight = 0;
            GuardTurn(u);
        }
        if (!IsUnitSlotEmpty(u)) FinishHandler(u, unit.actionWeight);
        return;
    case CMD_SWAP_WEAPONS:
        if (!UnitHasCondition(u, kCannotLeave) && UnitChara(u)) {
            SwapWeapons(UnitChara(u));
            ShowUnitStanding(u);
            unit.command = CMD_AUTO;
        }
        FinishHandler(u, 0);
        return;
    case CMD_ITEM:
        // Items are barred by the same conditions as spells, but not by a seal or by the place.
        if (UnitHasCondition(u, kCannotCast)) {
            FinishHandler(u, 0);
            return;
        }
        RunActionCommand(u, SOURCE_TOOL, CMD_ITEM);
        return;
    // CMD_AUTO and any unknown command spend the turn choosing the next command, at weight 0.
    default:
        unit.command = CMD_AUTO;
        DecideAutomatically(u);
        FinishHandler(u, 0);
        return;
    }
}

int RunBattleTurnStep(int* result) {
    ResolveMonsterSpecials(4);
    ResolveMonsterSpecials(256);
    int ended = 0;
    int u = -1;
    if (PickNextActor(&u)) {
        BattleUnit& unit = Unit(u);
        ++unit.turnsTaken;
        // A changed unit ends the step at once, skipping the rest of its turn, the revival and the
        // log wait.
        if (TryMetamorphosis(u)) return 0;
        AffinityReactions(u);
        if (u == kHeroUnit) BattleWideTurn();
        // Regeneration runs only when the start-of-turn check left no condition but dying.
        if (RunStartOfTurnConditions(u))
            Regenerate(u);
        UrgeDefenderToFight(u);
        UrgeDyingToFlee(u);
        SpeakWhileGuarding(u);
        ExecuteUnitCommand(u);
        if (u < kFirstOpponentUnit) OnPartyUnitActed(u);
        // The end check runs after the actor's command and before the revival below.
        ended = CheckBattleEnd(result);
    }
    // A pending revival brings back the first empty party slot whose roster index matches, taking
    // it off the fallen and mourned lists so later end checks no longer see it.
    const int revived = PendingUndeadRevivalTarget();
    if (revived >= 0) {
        for (int m = 0; m < kFirstOpponentUnit; ++m) {
            if (UnitRosterIndex(m) != revived || !IsUnitSlotEmpty(m)) continue;
            RemoveFallenUnit(m);
            RemoveMournedUnit(m);
            RunUndeadRevivalScene(Unit(m).cell, UnitChara(m));
            ResetUnitInPlace(m);
            DeployUnit(m, 1);
            ShowUnitSprite(m);
            break;
        }
    }
    if (IsBeastQuestRunning() && RunBeastQuestBattleHook()) {
        // The quest's scene ended the battle; it counts as won.
        if (result) *result = 0;
        ended = 1;
    }
    // The log keeps pace: the step ends when its lines have been shown.
    while (!IsBattleInstant() && IsInsideTask() && IsBattleMessageTaskRunning() && !IsBattleMessageQueueIdle())
        WaitFrames(1);
    return ended;
}
