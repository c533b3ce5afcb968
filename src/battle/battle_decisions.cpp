/*
 * Decides the actions of units nobody steers, or whose command needs a choice nobody made.
 * ChooseDefaultTarget runs a chain of rules, and each rule is tried only while the earlier ones
 * found no target. DecideDefenceStep, GuardTurn and LeaveStep each produce one turn for their
 * command. Each of them moves a unit by clearing its move goals, queuing one goal and calling
 * MoveAlongQueue. MoveAlongQueue plays the walk frame by frame through BattleWait.
 */
#include "battle/battle_decisions.h"

#include <algorithm>

#include "battle/battle_attacks.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_pacing.h"
#include "battle/battle_reactions.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "battle/battle_units.h"
#include "events/battle_story_hooks.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/levels.h"
#include "platform/game_rand.h"

namespace {

// Cells are numbered row by row, kBattleGridSize to a row.
int Row(int cell) { return cell / kBattleGridSize; }
int Column(int cell) { return cell % kBattleGridSize; }

// Excludes the unit itself, units that do not take part, and allies.
bool IsEnemyTarget(int u, int o) { return o != u && IsActiveTarget(o) && AreEnemies(u, o); }

// The nearest of the units kept by `keep` among slots first..last.
template <typename Keep>
int NearestWhere(int u, int first, int last, Keep keep) {
    // The distance test is strict, so on a tie the lower slot wins; kNoUnit is returned when keep
    // rejects every slot.
    int best = kNoUnit, bestDistance = 0;
    for (int o = first; o <= last; ++o) {
        if (!keep(o)) continue;
        const int d = UnitDistance(u, o);
        if (best == kNoUnit || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

// Draws slots from first + rand() % 5 until one is a present opponent (or
// party member) that takes part; kNoUnit when none is.
int DrawMainSlot(int first) {
    bool any = false;
    // Checks first that any slot is active, so the do-while below cannot loop forever.
    for (int s = first; s < first + kSideUnitCount; ++s) any = any || IsActiveTarget(s);
    if (!any) return kNoUnit;
    int s;
    do s = first + Rand() % 5;
    while (!IsActiveTarget(s));
    return s;
}

bool LikedTargetCandidate(int u, int o, const int* liked, int likedCount) {
    // Only main opponent slots (kFirstOpponentUnit up to kFirstExtraUnit) are kept, and only when
    // their target is one of the liked units.
    if (o < kFirstOpponentUnit || o >= kFirstExtraUnit || !IsActiveTarget(o)) return false;
    (void)u;
    for (int i = 0; i < likedCount; ++i)
        if (Unit(o).target == liked[i]) return true;
    return false;
}

// count comes from one of the Rank* calls; when it is nonzero, NearestCandidate picks among the
// ranked units.
int RankedNearest(int u, int count) { return count > 0 ? NearestCandidate(u) : kNoUnit; }

// The leave chance of a badly hurt defender by origin and traits; 0 never.
int WoundedLeaveChance(int u) {
    const bool bold = UnitTraits2(u) & 0x01;
    const bool steady = UnitTraits2(u) & 0x02;
    const bool fierce = UnitTraits(u) & TRAIT_FIERCE;
    switch (Unit(u).origin) {
    case ORIGIN_MEMBER:
        if (bold) return fierce ? 0 : 10;
        return fierce ? 20 : 50;
    case ORIGIN_GROUP:
        if (bold && steady) return fierce ? 0 : 10;
        if (bold) return fierce ? 20 : 50;
        if (steady) return fierce ? 40 : 50;
        return fierce ? 60 : 70;
    default: return 0;
    }
}

void PackBehaviour(int u) {
    // A leader's follower units are the other units on its own side whose type is one of its two
    // follower types. With no followers the leader itself turns to CMD_AUTO. Otherwise every
    // follower attacks the leader's target.
    BattleUnit& unit = Unit(u);
    const CharaRecord* rec = UnitChara(u);
    int first = -1;
    if (unit.origin == ORIGIN_MEMBER) first = kFirstPartyUnit;
    if (unit.origin == ORIGIN_GROUP) first = kFirstOpponentUnit;
    int kin[kSideUnitCount];
    int count = 0;
    if (first >= 0 && rec) {
        const uint16_t k0 = rec->templ.followerTypes[0], k1 = rec->templ.followerTypes[1];
        for (int o = first; o < first + kSideUnitCount; ++o) {
            if (o == u || IsUnitSlotEmpty(o)) continue;
            const uint16_t type = UnitType(o);
            if ((k0 != kNoCharaType && type == k0) || (k1 != kNoCharaType && type == k1)) kin[count++] = o;
        }
    }
    if (count == 0) {
        unit.command = CMD_AUTO;
        return;
    }
    EnsureTarget(u);
    for (int i = 0; i < count; ++i) {
        Unit(kin[i]).command = CMD_ATTACK;
        Unit(kin[i]).target = unit.target;
    }
    // With trait 7, there is a 20% chance that one random follower gains d levels, drawn from 0 up
    // to the level difference. This happens only when the leader is at least two levels above it.
    // For example, a difference of 4 gives d from 0 to 4, and 0 does nothing.
    if (HasBattleTrait(rec, 7) && Rand() % 100 < 20) {
        const int k = kin[Rand() % count];
        CharaRecord* kinRec = UnitChara(k);
        const int difference = UnitLevel(u) - UnitLevel(k);
        if (kinRec && difference > 1) {
            const int d = Rand() % (difference + 1);
            if (d > 0) {
                // The HP and MP lost before the level gain are kept as lost afterwards, with HP
                // kept at 1 or more.
                const int hpLost = kinRec->curStats[STAT_MAX_HP] - kinRec->curStats[STAT_HP];
                const int mpLost = kinRec->curStats[STAT_MAX_MP] - kinRec->curStats[STAT_MP];
                AddCharaLevels(Unit(k).origin == ORIGIN_MEMBER ? 1 : 2, kinRec, d, 0);
                kinRec->curStats[STAT_HP] =
                    static_cast<uint16_t>(std::max(1, kinRec->curStats[STAT_MAX_HP] - std::max(0, hpLost)));
                kinRec->curStats[STAT_MP] =
                    static_cast<uint16_t>(std::max(0, kinRec->curStats[STAT_MAX_MP] - std::max(0, mpLost)));
                // Levels change initiative, so the turn order is rebuilt.
                RecomputeInitiative();
            }
        }
    }
}

// 1 when the defender decided to leave.
int LeaveDecision(int u) {
    // Entry1 types, other-team units in battle kind 9, guests and role 7 never leave.
    const BattleUnit& unit = Unit(u);
    const CharaRecord* rec = UnitChara(u);
    if (rec && IsEntry1Type(rec)) return 0;
    if (gBattleKind.kind == 9 && unit.team == TEAM_OTHER) return 0;
    if (unit.origin == ORIGIN_GUEST || unit.role == 7) return 0;
    const int morale = UnitMorale(u);
    bool leave = false;
    // The morale rolls stack. Morale 20 gets three tries (20%, 10%, 5%); morale 40 gets the 10%
    // and 5% tries; morale 80 or more gets none.
    if (morale < 30) leave = Rand() % 100 < 20;
    if (!leave && morale < 50) leave = Rand() % 100 < 10;
    if (!leave && morale < 80) leave = Rand() % 100 < 5;
    // Below one third of max HP, for example 33 of 100 (99 < 100), a failed morale roll is
    // followed by the wounded roll.
    if (!leave && UnitHp(u) * 3 < UnitMaxHp(u)) {
        const int chance = WoundedLeaveChance(u);
        leave = chance > 0 && Rand() % 100 < chance;
    }
    return leave;
}

// The step away from an adjacent enemy; -1 to stay.
int StepAwayDirection(int u) {
    const BattleUnit& unit = Unit(u);
    // Guests and role 7 flee any adjacent enemy; other units flee only an adjacent enemy that
    // targets them.
    const bool anyAdjacent = unit.origin == ORIGIN_GUEST || unit.role == 7;
    for (int o = 0; o < kBattleUnitCount; ++o) {
        if (o == u || IsUnitSlotEmpty(o) || !AreEnemies(u, o)) continue;
        int where = 0;
        if (!AdjacentDirection(u, o, &where)) continue;
        if (!anyAdjacent && Unit(o).target != u) continue;
        const int row = Row(unit.cell), column = Column(unit.cell);
        int first, last;
        // Only the first matching enemy in slot order is considered. The unit tries the sideways
        // step away from the nearer half of the grid, then the step straight away. For example,
        // with the enemy to the west and the unit in row 10, it tries north and then east, and
        // returns -1 if neither is open.
        switch (where) {
        case DIR_WEST:
            first = row > 7 ? DIR_NORTH : DIR_SOUTH;
            last = DIR_EAST;
            break;
        case DIR_NORTH:
            first = column > 7 ? DIR_WEST : DIR_EAST;
            last = DIR_SOUTH;
            break;
        case DIR_EAST:
            first = row > 7 ? DIR_NORTH : DIR_SOUTH;
            last = DIR_WEST;
            break;
        default:
            first = column > 7 ? DIR_WEST : DIR_EAST;
            last = DIR_NORTH;
            break;
        }
        if (CanStepToward(u, first)) return first;
        if (CanStepToward(u, last)) return last;
        return -1;
    }
    return -1;
}

}  // namespace

int ExitSideOfDirection(int direction) {
    switch (direction) {
    case DIR_WEST: return EXIT_WEST;
    case DIR_NORTH: return EXIT_NORTH;
    case DIR_EAST: return EXIT_EAST;
    default: return EXIT_SOUTH;
    }
}

void ChooseDefaultTarget(int u) {
    BattleUnit& unit = Unit(u);
    // While the beast quest runs, type 382 always targets the hero.
    if (IsBeastQuestRunning() && UnitIsType(u, 382)) {
        unit.target = kHeroUnit;
        return;
    }
    // A role-5 unit takes the last main opponent slot with role 1 or 2.
    if (unit.role == 5) {
        int found = kNoUnit;
        for (int o = kFirstOpponentUnit; o < kFirstExtraUnit; ++o)
            if (!IsUnitSlotEmpty(o) && (Unit(o).role == 1 || Unit(o).role == 2)) found = o;
        if (found != kNoUnit) {
            unit.target = found;
            return;
        }
    }
    // Each enemy in the party slots passes with a chance equal to SumEquipEffect33 of its
    // equipment, in percent; the nearest unit that passed wins.
    if (unit.origin == ORIGIN_GROUP) {
        bool passed[kSideUnitCount] = {};
        for (int o = 0; o < kFirstOpponentUnit; ++o)
            if (IsEnemyTarget(u, o)) passed[o] = Rand() % 100 < SumEquipEffect33(UnitChara(o));
        const int best = NearestWhere(u, 0, kFirstOpponentUnit - 1, [&](int o) { return passed[o]; });
        if (best != kNoUnit) {
            unit.target = best;
            return;
        }
    }
    // The roll is 30 to 49. An intelligence of 35 draws a random target from the other side's main
    // slots when the roll is 36 to 49, 14 of the 20 values.
    if (UnitStat(u, STAT_INTELLIGENCE) < Rand() % 20 + 30) {
        const int drawn = DrawMainSlot(unit.team == TEAM_PARTY ? kFirstOpponentUnit : kFirstPartyUnit);
        if (drawn != kNoUnit) {
            unit.target = drawn;
            return;
        }
    }
    const uint8_t traits = UnitTraits(u), traits2 = UnitTraits2(u);
    // The trait rules below run in order, and each is tried only while no target has been found.
    int found = kNoUnit;
    if (found == kNoUnit && (traits & TRAIT_TAKES_WEAKEST)) found = RankedNearest(u, RankLowestHp(u));
    if (found == kNoUnit && (traits & TRAIT_TAKES_OTHER_SEX)) found = RankedNearest(u, RankOtherSex(u));
    if (found == kNoUnit && unit.origin == ORIGIN_MEMBER && (traits & TRAIT_FIERCE) && (traits & 0x10) &&
        !(traits & TRAIT_TAKES_OTHER_SEX)) {
        const int likedCount = RankBestLikedMembers(u);
        int liked[kBattleUnitCount];
        for (int i = 0; i < likedCount && i < kBattleUnitCount; ++i) liked[i] = GetCandidate(i);
        found = NearestWhere(u, kFirstOpponentUnit, kFirstExtraUnit - 1,
                             [&](int o) { return LikedTargetCandidate(u, o, liked, likedCount); });
    }
    if (found == kNoUnit && (traits & TRAIT_ELDER) && !(traits & TRAIT_TAKES_OTHER_SEX))
        found = RankedNearest(u, RankHighestMp(u));
    if (found == kNoUnit && UnitChara(u) && UnitChara(u)->templ.weakType != kNoCharaType && (traits & TRAIT_FIERCE) &&
        (traits2 & 0x01) && !(traits & 0x10))
        found = RankedNearest(u, RankFearedKind(u));
    if (found == kNoUnit && (traits2 & 0x01) && (traits2 & 0x02) && !(traits & 0x10))
        found = RankedNearest(u, RankDefending(u));
    if (found == kNoUnit && UnitFlies(u) && !(traits & TRAIT_TAKES_OTHER_SEX) && !(traits & 0x10))
        found = RankedNearest(u, RankNotFlying(u));
    if (found == kNoUnit) {
        const CharaRecord* rec = UnitChara(u);
        // This rule keeps the nearest enemy whose family the unit's weapon banes.
        found = NearestWhere(u, 0, kBattleUnitCount - 1, [&](int o) {
            return IsEnemyTarget(u, o) && rec && UnitChara(o) && WeaponBanesFamily(rec, UnitChara(o));
        });
    }
    // As a last resort the nearest enemy is taken; with none at all, the old target stays.
    if (found == kNoUnit) found = NearestWhere(u, 0, kBattleUnitCount - 1, [&](int o) { return IsEnemyTarget(u, o); });
    if (found != kNoUnit) unit.target = found;
}

void EnsureTarget(int u) {
    if (Unit(u).target == kNoUnit) ChooseDefaultTarget(u);
}

void PickRandomTarget(int u) {
    bool any = false;
    // The presence check keeps the drawing loop below from running forever when no unit takes
    // part.
    for (int o = 0; o < kBattleUnitCount && !any; ++o) any = IsActiveTarget(o);
    if (!any) return;
    int o;
    do o = Rand() % 16;
    while (!IsActiveTarget(o));
    Unit(u).target = o;
}

void DecideDefenceStep(int u) {
    BattleUnit& unit = Unit(u);
    // A pack leader with no followers ends its turn as CMD_AUTO; with followers it goes on to its
    // own defence decision.
    if (UnitFlags(u) & CHARA_FLAG_PACK) {
        PackBehaviour(u);
        if (unit.command == CMD_AUTO) return;
    }
    if (LeaveDecision(u)) {
        SpeakWhenDisheartened(u);
        unit.command = CMD_LEAVE;
        return;
    }
    if (unit.role != 7) {
        // Members fall to CMD_AUTO 5% of the time and group units 10%; role 7 and other origins
        // never do.
        const int chance = unit.origin == ORIGIN_MEMBER ? 5 : unit.origin == ORIGIN_GROUP ? 10 : 0;
        if (chance > 0 && Rand() % 100 < chance) {
            unit.command = CMD_AUTO;
            return;
        }
    }
    unit.command = CMD_DEFEND;
    // A paralysed unit defends in place.
    if (UnitHasCondition(u, COND_PARALYSIS)) return;
    const int d = StepAwayDirection(u);
    if (d < 0) return;
    // The goals are cleared so only the one step is queued, and the walk is limited to one step.
    ClearMoveGoals(u);
    QueueMoveGoal(u, CellInDirection(unit.cell, d));
    MoveAlongQueue(u, 0, 0);
}

void GuardTurn(int u) {
    BattleUnit& unit = Unit(u);
    // A threat whose slot has emptied is forgotten together with the target it set.
    if (unit.guardThreat != kNoUnit && IsUnitSlotEmpty(unit.guardThreat)) {
        unit.guardThreat = kNoUnit;
        unit.target = kNoUnit;
    }
    // Without a valid ward the guard guards itself.
    if (unit.guardWard == kNoUnit || !IsValidUnit(unit.guardWard)) unit.guardWard = u;
    const int ward = unit.guardWard;
    if (unit.guardThreat == kNoUnit) {
        // A threat is the nearest enemy within the square of 2 around the ward. Families 5, 6 and
        // 12 also take any enemy that targets the ward.
        int threat = NearestWhere(ward, 0, kFirstExtraUnit - 1,
                                  [&](int o) { return IsEnemyTarget(u, o) && IsWithinSquare(ward, o, 2); });
        const int family = UnitChara(u) ? UnitChara(u)->templ.family : 0;
        if (threat == kNoUnit && (family == 5 || family == 6 || family == 12))
            threat = NearestWhere(ward, 0, kBattleUnitCount - 1,
                                  [&](int o) { return IsEnemyTarget(u, o) && Unit(o).target == ward; });
        if (threat != kNoUnit) unit.guardThreat = threat;
    }
    // With no threat, the guard walks back toward a ward more than 2 away and holds no target or
    // action weight.
    if (unit.guardThreat == kNoUnit) {
        if (!IsWithinSquare(u, ward, 2)) {
            ClearMoveGoals(u);
            QueueMoveGoal(u, Unit(ward).cell);
            MoveAlongQueue(u, 0, 0);
        }
        unit.target = kNoUnit;
        unit.actionWeight = 0;
        return;
    }
    unit.target = unit.guardThreat;
    // Type 380 fights only with a spontaneous spell and turns to CMD_AUTO when it casts none.
    if (UnitIsType(u, 380)) {
        if (!TrySpontaneousSpell(u, 0)) unit.command = CMD_AUTO;
        return;
    }
    PerformAttack(u);
}

int LeaveStep(int u) {
    BattleUnit& unit = Unit(u);
    // On the first step the open exit with a path to its edge and the fewest steps is chosen.
    // Later steps only refresh the path's end cell.
    if (unit.exitSide == kNoUnit) {
        int bestSide = kNoUnit, bestCell = 0, bestSteps = 0;
        for (int d = 0; d < 4; ++d) {
            const int side = ExitSideOfDirection(d);
            int cell = 0, steps = 0;
            if (!IsExitOpen(side) || !FindPathToEdge(u, d, &cell, &steps, 0)) continue;
            if (bestSide == kNoUnit || steps < bestSteps) {
                bestSide = side;
                bestCell = cell;
                bestSteps = steps;
            }
        }
        unit.exitSide = static_cast<uint8_t>(bestSide);
        if (bestSide != kNoUnit) unit.exitCell = bestCell;
    } else {
        static constexpr int kDirectionOfSide[4] = {DIR_NORTH, DIR_WEST, DIR_EAST, DIR_SOUTH};
        int cell = 0, steps = 0;
        if (unit.exitSide < 4 && FindPathToEdge(u, kDirectionOfSide[unit.exitSide], &cell, &steps, 0))
            unit.exitCell = cell;
    }
    if (unit.exitSide < 4 && IsExitOpen(unit.exitSide)) {
        const int row = Row(unit.cell), column = Column(unit.cell);
        bool onEdge = false;
        switch (unit.exitSide) {
        case EXIT_NORTH: onEdge = row == 0; break;
        case EXIT_WEST: onEdge = column == 0; break;
        case EXIT_EAST: onEdge = column == kBattleGridSize - 1; break;
        default: onEdge = row == kBattleGridSize - 1; break;
        }
        // On its exit edge the unit is removed. For a main slot, every unit taking part in its
        // side list loses 1 morale.
        if (onEdge) {
            HideUnitSprites(u);
            RetreatUnit(u);
            MarkUnitGone(u);
            const int side = u < kFirstOpponentUnit ? 0 : 1;
            if (u < kFirstExtraUnit)
                for (int n = 0; n < kSideUnitCount; ++n) {
                    const int o = SideListEntry(side, n);
                    if (o != kNoUnit && TakesPart(o)) AdjustUnitMorale(o, -1);
                }
            return 1;
        }
    }
    // Short of the edge the unit walks one step toward its exit cell; with no exit found it stays
    // put.
    if (unit.exitSide != kNoUnit) {
        ClearMoveGoals(u);
        QueueMoveGoal(u, unit.exitCell);
        MoveAlongQueue(u, 0, 0);
    }
    return 0;
}

void MoveAlongQueue(int u, int unlimited, int ignoreBlocking) {
    int goal = 0;
    if (!PopMoveGoal(u, &goal)) return;
    BattleUnit& unit = Unit(u);
    SetPathBlockingFor(u, ignoreBlocking);
    // The random axis picks which way the path prefers to go first.
    const int axis = Rand() % 2;
    const int count = FindUnitPath(u, goal, unlimited ? 0 : 1, nullptr, axis);
    // A path of one cell or none means no step; moveTarget is set to the current cell.
    if (count <= 1) {
        unit.moveTarget = unit.cell;
        return;
    }
    for (int i = 1; i < count; ++i) {
        int direction = 0;
        const int next = PathStepCell(i, &direction);
        if (next < 0) break;
        unit.facing = static_cast<uint8_t>(direction & 3);
        SetUnitPose(u, POSE_WALK, unit.facing);
        StartUnitSpriteMove(u, next);
        int occupant = 0;
        // Occupancy moves to the next cell before the sprite animation plays. The old cell is
        // cleared only if it still records this unit.
        if (GetOccupantAt(unit.cell, &occupant) && occupant == u) SetOccupant(kNoOccupant, unit.cell);
        SetOccupant(u, next);
        unit.cell = next;
        // Each step waits at most 120 frames for the sprite move to finish, then snaps the sprites
        // onto the cell.
        for (int frames = 0; frames < 120 && !StepUnitSpriteMove(u); ++frames) {
            SortUnitSpriteDepth();
            BattleWait(1);
        }
        PlaceUnitSprites(u, next);
        SortUnitSpriteDepth();
    }
}
