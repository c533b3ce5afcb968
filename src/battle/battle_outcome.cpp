/*
 * Records how a battle ended into the request and then works out its rewards. WriteBattleOutcome
 * sets an outcome for each party and opponent slot, undoes disguises, changes the morale of
 * unharmed members, settles members who were parted from the party on a retreat or victory, and
 * shifts affinities between those who stayed and those who went. ComputeBattleRewards sums
 * experience and gold over the defeated list and decides the key and chest flags. It reads
 * request->result, which WriteBattleOutcome may turn into a story result, so WriteBattleOutcome
 * must run first. CountHeroItemVictory raises the saved counter for the hero's weapon type after a
 * win.
 */
#include "battle/battle_outcome.h"

#include <algorithm>

#include "battle/battle_decisions.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "events/battle_story_hooks.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/party_affinity.h"
#include "gamedata/conditions.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "platform/game_rand.h"
#include "worldgen/dungeon_floor.h"

namespace {

// A parted member with any of these on its roster record becomes lost outright in SettleSeparated.
constexpr uint16_t kBadConditions =
    COND_STONE | COND_PARALYSIS | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM;

// Null when the current group index does not resolve.
EnemyGroup* CurrentGroup() {
    EnemyGroup* group = nullptr;
    return GetEnemyGroup(gCurrentEnemyGroup, &group) ? group : nullptr;
}

// Puts back the appearance saved when the unit was disguised; units with no record are skipped.
void TidyUnit(int u) {
    BattleUnit& unit = Unit(u);
    CharaRecord* rec = unit.chara;
    if (!rec) return;
    if (unit.disguised) {
        rec->templ.appearance = unit.savedAppearance;
        unit.disguised = 0;
    }
}

// Tries the sides in Direction order, each only when its exit is open, with blocking honoured;
// true at the first reachable edge.
bool CanReachAnExit(int u) {
    static constexpr int kOrder[4] = {DIR_WEST, DIR_NORTH, DIR_EAST, DIR_SOUTH};
    for (int d : kOrder) {
        int cell = 0, steps = 0;
        if (IsExitOpen(ExitSideOfDirection(d)) && FindPathToEdge(u, d, &cell, &steps, 0)) return true;
    }
    return false;
}

// The affinity roll, the bad conditions and the even chance that decide
// whether a separated member stays (2 or 3), leaves (32) or is lost (47).
uint8_t SettleSeparated(int slot, uint8_t outcome, bool unreachable) {
    const uint32_t index = GetPartyMember(slot);
    // Empty slots and roster indices 2-9 keep the outcome they were given. A member left behind
    // who cannot reach any exit always leaves.
    if (index == kPartySlotEmpty || (index >= 2 && index <= 9)) return outcome;
    if (unreachable && outcome == OUTCOME_LEFT_BEHIND) {
        outcome = OUTCOME_LEFT_PARTY;
    } else {
        const int affinity = GetAffinityToOtherMembers(static_cast<int>(index));
        if (affinity >= 100) {
            if (Rand() % 100 < 5) outcome = OUTCOME_LEFT_PARTY;
        } else if (Rand() % 100 >= (affinity - 5) / 2) {
            outcome = OUTCOME_LEFT_PARTY;
        }
    }
    const CharaRecord* rec = GetRosterChara(static_cast<int>(index));
    if (rec && (rec->conditions & kBadConditions)) outcome = OUTCOME_LOST;
    // A member who leaves is lost instead half of the time.
    if (outcome == OUTCOME_LEFT_PARTY && Rand() % 100 < 50) outcome = OUTCOME_LOST;
    return outcome;
}

// Calls AdjustRosterAffinity with the two slots' roster indices in this order; it is skipped when
// either slot is empty.
void Adjust(int slotA, int slotB, int delta) {
    const uint32_t a = GetPartyMember(slotA), b = GetPartyMember(slotB);
    if (a != kPartySlotEmpty && b != kPartySlotEmpty) AdjustRosterAffinity(static_cast<int>(a), static_cast<int>(b), delta);
}

// Clamps morale to 10-200, e.g. 200 + 1 stays 200.
void AdjustMemberMorale(int slot, int delta) {
    CharaRecord* rec = nullptr;
    if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) return;
    rec->morale = static_cast<uint8_t>(std::clamp(static_cast<int>(rec->morale) + delta, 10, 200));
}

}  // namespace

void WriteBattleOutcome(BattleRequest* request, int result) {
    request->turnsTaken = GetTurnCounter();
    request->result = static_cast<uint8_t>(result);
    if (result == RESULT_RETREAT) request->retreatSide = Unit(kHeroUnit).exitSide;
    const int members = CountPartyMembers();
    uint8_t* mo = request->memberOutcome;
    // Slots past the party size get OUTCOME_NONE; a retreat is checked after a fall, so it wins
    // when both hold.
    for (int s = 0; s < kSideUnitCount; ++s) {
        if (s >= members) {
            mo[s] = OUTCOME_NONE;
            continue;
        }
        mo[s] = OUTCOME_PRESENT;
        if (IsUnitSlotEmpty(s)) mo[s] = OUTCOME_FALLEN;
        if (IsUnitRetreated(s)) mo[s] = OUTCOME_RETREATED;
        CharaRecord* rec = nullptr;
        // Cleanup needs a party record, but it still runs for fallen or retreated members that
        // have one.
        if (TryGetPartyChara(s, &rec) == kPartySlotEmpty || !rec) continue;
        RestoreMainWeapon(rec);
        TidyUnit(s);
        Unit(s).ambushSleep = 0;
        // Sleep with one turn left is cleared here, and the unit shown standing, rather than
        // carried out of the battle.
        if ((rec->conditions & COND_SLEEP) && GetConditionTurns(rec, COND_SLEEP) == 1) {
            ClearCondition(rec, COND_SLEEP);
            ShowUnitStanding(s);
        }
    }
    EnemyGroup* group = CurrentGroup();
    // At most kEnemyGroupMembers opponents get an outcome, but every opponent unit is tidied.
    const int opponents = group ? static_cast<int>(std::min<uint32_t>(group->memberCount, kEnemyGroupMembers)) : 0;
    for (int i = 0; i < kSideUnitCount; ++i) {
        const int u = kFirstOpponentUnit + i;
        uint8_t& o = request->opponentOutcome[i];
        if (i >= opponents) {
            o = OUTCOME_NONE;
        } else {
            o = OUTCOME_PRESENT;
            if (IsUnitSlotEmpty(u)) o = OUTCOME_FALLEN;
            if (IsUnitRetreated(u)) o = OUTCOME_RETREATED;
        }
        TidyUnit(u);
    }
    // Only members still present with no conditions at all gain 1 morale on a victory or lose 1 on
    // a retreat.
    for (int s = 0; s < members; ++s) {
        CharaRecord* rec = nullptr;
        if (mo[s] != OUTCOME_PRESENT || TryGetPartyChara(s, &rec) == kPartySlotEmpty || !rec || rec->conditions != 0)
            continue;
        if (result == RESULT_VICTORY) AdjustMemberMorale(s, 1);
        if (result == RESULT_RETREAT) AdjustMemberMorale(s, -1);
    }
    const int heroSide = Unit(kHeroUnit).exitSide;
    // Slot 0 is never settled. On a retreat, a member still on the field is left behind, and one
    // who retreated by a side other than the hero's is parted; on a victory every retreated member
    // is parted. SettleSeparated may then turn either into leaving or lost.
    if (result == RESULT_RETREAT) {
        for (int s = 1; s < members; ++s) {
            if (mo[s] == OUTCOME_PRESENT) {
                const bool unreachable = !CanReachAnExit(s);
                mo[s] = SettleSeparated(s, OUTCOME_LEFT_BEHIND, unreachable);
            } else if (mo[s] == OUTCOME_RETREATED && Unit(s).exitSide != heroSide) {
                mo[s] = SettleSeparated(s, OUTCOME_SEPARATED, false);
            }
        }
    } else if (result == RESULT_VICTORY) {
        for (int s = 1; s < members; ++s)
            if (mo[s] == OUTCOME_RETREATED) mo[s] = SettleSeparated(s, OUTCOME_SEPARATED, false);
    }
    // For each parted member and each present member, the (parted, present) pair rises by 2 and
    // the (present, parted) pair falls by 2.
    if (result == RESULT_VICTORY) {
        for (int i = 0; i < members; ++i) {
            if (mo[i] != OUTCOME_SEPARATED) continue;
            for (int k = 0; k < members; ++k) {
                if (k == i || mo[k] != OUTCOME_PRESENT) continue;
                Adjust(i, k, 2);
                Adjust(k, i, -2);
            }
        }
    } else if (result == RESULT_RETREAT) {
        // The hero counts as away when it retreated, so it sits in both sets, but the s != e tests
        // never pair it with itself.
        auto awayOrHero = [&](int s) {
            return mo[s] == OUTCOME_LEFT_BEHIND || mo[s] == OUTCOME_SEPARATED || (s == 0 && mo[s] == OUTCOME_RETREATED);
        };
        auto stayedOrLeft = [&](int s) { return mo[s] == OUTCOME_PRESENT || mo[s] == OUTCOME_RETREATED; };
        // Each stayed-or-left member's pair toward each away member rises by 2; the second pass
        // lowers each away member's pair toward them by 2.
        for (int e = 0; e < members; ++e) {
            if (!awayOrHero(e)) continue;
            for (int s = 0; s < members; ++s)
                if (s != e && stayedOrLeft(s)) Adjust(s, e, 2);
        }
        for (int e = 0; e < members; ++e) {
            if (!stayedOrLeft(e)) continue;
            for (int s = 0; s < members; ++s)
                if (s != e && awayOrHero(s)) Adjust(s, e, -2);
        }
    }
    // Outside a defeat, in a story target group, a defeated entry whose type matches roster record
    // 1's template type turns the result into RESULT_STORY_TARGET.
    if (result != RESULT_DEFEAT && group && group->kind == GROUP_STORY_TARGET_A) {
        const CharaRecord* enemy = GetRosterChara(1);
        for (int i = 0; i < EventListCount(LIST_DEFEATED) && enemy; ++i)
            if (DefeatedEntries()[i].type == enemy->templ.type) request->result = RESULT_STORY_TARGET;
    }
}

void ComputeBattleRewards(BattleRequest* request) {
    // Cleared first, so nothing from an earlier request remains.
    request->experience = 0;
    request->gold = 0;
    request->keyFlag = 0;
    request->chestFlag = 0;
    int32_t experience = 0, gold = 0;
    const bool inDungeon = gFieldState.fieldKind == FIELD_DUNGEON;
    const bool chestBarred = IsMagicBarredHere();
    for (int i = 0; i < EventListCount(LIST_DEFEATED); ++i) {
        const DefeatedEntry& e = DefeatedEntries()[i];
        if (e.expFactor) experience += CalcExpReward(e.level, e.expFactor);
        if (e.goldFactor) gold += static_cast<int32_t>(CalcGoldReward(e.level, e.goldFactor));
        // At most one key: only in a dungeon, for an unfound floor-loot key of this floor whose
        // area is the party's cell area, or whose area CountFloorCellsByTag reports 0 cells for.
        if (!request->keyFlag && e.keyFlag == 1 && inDungeon) {
            const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
            const DungeonCell* here = GetDungeonCellRecord(d, f, gFieldState.dungeonX, gFieldState.dungeonY);
            for (const KeyRecord& key : gKeys.keys) {
                if (key.dungeon != d || key.floor != f || key.lie != KEY_FLOOR_LOOT || key.held != KEY_NOT_FOUND) continue;
                const bool sameArea = here && here->areaTag == key.area;
                if (sameArea || CountFloorCellsByTag(d, f, key.area, 1) == 0) {
                    request->keyFlag = 1;
                    break;
                }
            }
        }
        // At most one chest, and none where magic is barred. The chest is granted outright for a
        // special treasure or a story quest drop, and otherwise by a chestChance percent roll.
        if (!request->chestFlag && !chestBarred && e.chestFlag == 1) {
            if (NoteSpecialTreasure(e.type) || StoryQuestDropFor(e.type))
                request->chestFlag = 1;
            else if (Rand() % 100 < e.chestChance)
                request->chestFlag = 1;
        }
    }
    // Story battles override the key decision, e.g. a plain victory in BATTLE_STORY_GROUP gives no
    // key.
    if (gBattleKind.kind == BATTLE_STORY_GROUP) request->keyFlag = request->result == RESULT_STORY_TARGET;
    if (gBattleKind.kind == BATTLE_STORY_GROUP2) request->keyFlag = request->result == RESULT_STORY_TARGET2;
    request->experience = experience;
    request->gold = gold;
}

void CountHeroItemVictory(int result) {
    const int kind = gBattleKind.kind;
    // Kinds 5-8 and any result but a victory count nothing, and the hero needs a weapon in the
    // first weapon slot.
    if ((kind >= 5 && kind <= 8) || result != RESULT_VICTORY) return;
    const CharaRecord* hero = UnitChara(kHeroUnit);
    if (!hero || GetEquipSlot(hero, SLOT_WEAPON1) < 0) return;
    const int type = GetWeaponType(hero);
    const int player = gGame.player, slot = gGame.saveSlot;
    // Only the twenty weapon types have a counter.
    if (type >= kWeaponMasteryTypes || player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return;
    LeU16& counter = gPlayers[player].weaponUses[slot][type];
    // Stops at 0xFFFF instead of wrapping.
    if (counter < 0xFFFF) counter = static_cast<uint16_t>(counter + 1);
}
