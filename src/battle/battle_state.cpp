/*
 * Keeps all data of the current battle in one static record, gState, and hands it out only through
 * the functions below. Unit slots and initiative are reached by index through Unit and Initiative,
 * which fall back to scratch records for indexes outside 0-15. The per-unit forwarders read a
 * unit's character through UnitChara and fall back to a default record. The side lists stay packed
 * with 255 in their unused tail. The event lists are fixed 64-entry arrays, except the defeated
 * list, which grows as needed.
 */
#include "battle/battle_state.h"

#include <algorithm>
#include <vector>

#include "battle/battle_figures.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/item_tables.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"

namespace {

// Capacity of every fixed event list; the list accessors return arrays of this size, of which only
// the first EventListCount entries mean anything.
constexpr int kListCapacity = 64;

// Array with a count: Add drops the entry and returns false once 64 are held, and Clear only
// resets the count, leaving old entries past it.
template <typename Entry>
struct FixedList {
    Entry items[kListCapacity];
    int count = 0;
    void Clear() { count = 0; }
    bool Add(const Entry& e) {
        if (count >= kListCapacity) return false;
        items[count++] = e;
        return true;
    }
    void RemoveAt(int i) {
        // Shifts the later entries down one place so the order is kept; the callers here only pass
        // an index they found by searching.
        for (int k = i + 1; k < count; ++k) items[k - 1] = items[k];
        --count;
    }
};

// The whole per-battle record; ClearBattleState replaces it with a default-built one, so each
// field's initializer is its value at battle start, apart from the two slot lists.
struct BattleState {
    int32_t directorState = 0;
    int32_t obstacleCount = 0;
    int32_t markerShown = 0;
    int32_t markerCell = 0;
    int32_t viewHideRequest = 0;
    int32_t turnCounter = 0;
    int32_t smokeTurns = 0;
    int32_t magicSealed = 0;
    int32_t markedCellUsed = 0;
    // Indexed 0-3 by spirit; IsSummonMarkSet compares entry code - 20 with the code itself.
    uint8_t spiritMarks[4] = {};
    int32_t creatureMark = 0;
    BattleLocation location;
    int32_t initiativeBase = 0;
    // Indexed by slot, like units.
    UnitInitiative initiative[kBattleUnitCount];
    BattleUnit units[kBattleUnitCount];
    FixedList<UnitValue> facing;
    FixedList<UnitValue> reach;
    FixedList<DamageTally> damage;
    FixedList<UnitEntry> fallen;
    FixedList<UnitEntry> mourned;
    FixedList<UnitEntry> retreated;
    // The only list without a fixed capacity; each AddDefeatedEntry appends to it.
    std::vector<DefeatedEntry> defeated;
    // Packed lists of the slot numbers of slots 0-4 and 5-9, with 255 filling the unused tail.
    int32_t partySlots[kSideUnitCount] = {};
    int32_t opponentSlots[kSideUnitCount] = {};
};

BattleState gState;
// Returned by Unit and Initiative for an out-of-range slot and reset to defaults on each such
// call, so nothing written through one stray reference is seen by the next.
BattleUnit gScratchUnit;
UnitInitiative gScratchInitiative;

// Picks the list by slot range: 0-4 party, 5-9 opponents, and null for the extra slots and any
// out-of-range value, so the side-list functions ignore those.
int32_t* SideList(int u) {
    if (u >= kFirstPartyUnit && u < kFirstOpponentUnit) return gState.partySlots;
    if (u >= kFirstOpponentUnit && u < kFirstExtraUnit) return gState.opponentSlots;
    return nullptr;
}

// Duplicates are judged by unit number only, so a second add for the same unit with another
// character is ignored; the add is also dropped when 64 are held.
void AddUnitChara(FixedList<UnitEntry>* list, int unit, CharaRecord* chara) {
    for (int i = 0; i < list->count; ++i)
        if (list->items[i].unit == unit) return;
    list->Add({unit, chara});
}

// Removes the first entry for the unit; an unlisted unit leaves the list unchanged.
void RemoveUnitChara(FixedList<UnitEntry>* list, int unit) {
    for (int i = 0; i < list->count; ++i)
        if (list->items[i].unit == unit) {
            list->RemoveAt(i);
            return;
        }
}

int HasUnit(const FixedList<UnitEntry>& list, int unit) {
    for (int i = 0; i < list.count; ++i)
        if (list.items[i].unit == unit) return 1;
    return 0;
}

// Compares character pointers, not unit numbers; the public wrappers refuse a null character
// before calling this.
int HasChara(const FixedList<UnitEntry>& list, const CharaRecord* chara) {
    for (int i = 0; i < list.count; ++i)
        if (list.items[i].chara == chara) return 1;
    return 0;
}

}  // namespace

void ClearBattleState() {
    // These two values survive the reset and are written back into the fresh record below.
    const int32_t director = gState.directorState;
    const int32_t hide = gState.viewHideRequest;
    std::vector<DefeatedEntry> keep;
    // Moving the vector out before the whole-record assignment and swapping it back keeps its
    // allocated capacity, which assigning a fresh record would drop; clear empties it without
    // freeing.
    keep.swap(gState.defeated);
    keep.clear();
    gState = BattleState{};
    gState.defeated.swap(keep);  // keeps its room for the next battle
    gState.directorState = director;
    gState.viewHideRequest = hide;
    // The default record holds zeros here, so both slot lists are set to 255 to read as empty.
    for (int i = 0; i < kSideUnitCount; ++i) gState.partySlots[i] = gState.opponentSlots[i] = kNoUnit;
}

BattleUnit& Unit(int u) {
    // A stray index gets the freshly reset scratch unit, which is never present.
    if (u < 0 || u >= kBattleUnitCount) {
        gScratchUnit = BattleUnit{};
        return gScratchUnit;
    }
    return gState.units[u];
}

// Also null for a valid slot whose chara pointer is null, as in a party slot without a member.
CharaRecord* UnitChara(int u) { return IsValidUnit(u) ? gState.units[u].chara : nullptr; }
int IsValidUnit(int u) { return u >= 0 && u < kBattleUnitCount; }

UnitInitiative& Initiative(int u) {
    if (!IsValidUnit(u)) {
        gScratchInitiative = UnitInitiative{};
        return gScratchInitiative;
    }
    return gState.initiative[u];
}
int32_t GetInitiativeBase() { return gState.initiativeBase; }
void SetInitiativeBase(int32_t base) { gState.initiativeBase = base; }

int32_t GetDirectorState() { return gState.directorState; }
void SetDirectorState(int32_t value) { gState.directorState = value; }
int32_t GetViewHideRequest() { return gState.viewHideRequest; }
void SetViewHideRequest(int32_t value) { gState.viewHideRequest = value; }
int32_t GetObstacleCount() { return gState.obstacleCount; }
void SetObstacleCount(int32_t count) { gState.obstacleCount = count; }
int32_t GetTurnCounter() { return gState.turnCounter; }
void SetTurnCounter(int32_t turns) { gState.turnCounter = turns; }
int32_t GetSmokeTurns() { return gState.smokeTurns; }
void SetSmokeTurns(int32_t turns) { gState.smokeTurns = turns; }
int32_t IsMagicSealed() { return gState.magicSealed; }
void SetMagicSealed(int32_t sealed) { gState.magicSealed = sealed; }
int32_t IsMarkedCellUsed() { return gState.markedCellUsed; }
void SetMarkedCellUsed(int32_t used) { gState.markedCellUsed = used; }
// Spirit numbers outside 0-3 read 0, and writes to them are ignored.
uint8_t GetSpiritMark(int spirit) { return spirit >= 0 && spirit < 4 ? gState.spiritMarks[spirit] : 0; }
void SetSpiritMark(int spirit, uint8_t code) {
    if (spirit >= 0 && spirit < 4) gState.spiritMarks[spirit] = code;
}
int32_t GetCreatureMark() { return gState.creatureMark; }
void SetCreatureMark(int32_t code) { gState.creatureMark = code; }
int32_t IsFieldMarkerShown() { return gState.markerShown; }
int32_t GetFieldMarkerCell() { return gState.markerCell; }
void SetFieldMarker(int32_t shown, int32_t cell) {
    gState.markerShown = shown;
    gState.markerCell = cell;
}
BattleLocation& GetBattleLocation() { return gState.location; }

// --- Side lists --------------------------------------------------------------

void ClearSideSlotLists() {
    for (int i = 0; i < kSideUnitCount; ++i) gState.partySlots[i] = gState.opponentSlots[i] = kNoUnit;
}

// Clearing first and then scanning slots 0-9 in order lists each side's present slots in ascending
// order; extra slots 10-15 are never listed.
void BuildSideSlotLists() {
    ClearSideSlotLists();
    for (int u = 0; u < kFirstExtraUnit; ++u)
        if (gState.units[u].present) AddToSideList(u);
}

// Walks the packed list: an entry already equal to u ends the walk, so no slot is listed twice;
// otherwise u takes the first 255. Example: {5,7,255,255,255} plus 9 gives {5,7,9,255,255}. A full
// list of five leaves u out.
void AddToSideList(int u) {
    int32_t* list = SideList(u);
    if (!list) return;
    for (int i = 0; i < kSideUnitCount; ++i) {
        if (list[i] == u) return;
        if (list[i] == kNoUnit) {
            list[i] = u;
            return;
        }
    }
}

// Shifts every later entry left and puts 255 in the last one, so the list stays packed;
// {5,7,9,255,255} less 7 gives {5,9,255,255,255}. An unlisted unit changes nothing.
void RemoveFromSideList(int u) {
    int32_t* list = SideList(u);
    if (!list) return;
    for (int i = 0; i < kSideUnitCount; ++i) {
        if (list[i] != u) continue;
        for (int k = i + 1; k < kSideUnitCount; ++k) list[k - 1] = list[k];
        list[kSideUnitCount - 1] = kNoUnit;
        return;
    }
}

// Any side value other than 0 reads the opponents' list; n outside 0-4 gives 255.
int SideListEntry(int side, int n) {
    if (n < 0 || n >= kSideUnitCount) return kNoUnit;
    return side == 0 ? gState.partySlots[n] : gState.opponentSlots[n];
}

// --- Event lists -------------------------------------------------------------

void ClearEventList(int list) {
    // Unknown list numbers are ignored; the defeated list is emptied with clear, which keeps its
    // capacity.
    switch (list) {
    case LIST_FACING: gState.facing.Clear(); break;
    case LIST_REACH: gState.reach.Clear(); break;
    case LIST_DAMAGE: gState.damage.Clear(); break;
    case LIST_FALLEN: gState.fallen.Clear(); break;
    case LIST_MOURNED: gState.mourned.Clear(); break;
    case LIST_RETREATED: gState.retreated.Clear(); break;
    case LIST_DEFEATED: gState.defeated.clear(); break;
    default: break;
    }
}

void ClearEventLists(int first, int last) {
    // Clears nothing when first is greater than last; numbers in the range outside 0-6 are skipped
    // by ClearEventList.
    for (int list = first; list <= last; ++list) ClearEventList(list);
}

// Unknown list numbers count 0.
int EventListCount(int list) {
    switch (list) {
    case LIST_FACING: return gState.facing.count;
    case LIST_REACH: return gState.reach.count;
    case LIST_DAMAGE: return gState.damage.count;
    case LIST_FALLEN: return gState.fallen.count;
    case LIST_MOURNED: return gState.mourned.count;
    case LIST_RETREATED: return gState.retreated.count;
    case LIST_DEFEATED: return static_cast<int>(gState.defeated.size());
    default: return 0;
    }
}

// Each call appends, even for a unit already listed; past 64 entries the new one is dropped
// silently.
void AddFacingTarget(int unit, int value) { gState.facing.Add({unit, value}); }
void AddReachTarget(int unit, int value) { gState.reach.Add({unit, value}); }
const UnitValue* FacingTargets() { return gState.facing.items; }
const UnitValue* ReachTargets() { return gState.reach.items; }

void AddDamageTally(int unit, int critical, int hit, int damage) {
    // One tally per unit: a listed unit's flags change only for non-zero arguments and its total
    // grows by the damage. Example: {unit 3, critical 0, hit 1, total 12} plus (3, 1, 0, 5) gives
    // critical 1, hit 1, total 17. An unlisted unit gets a new entry, dropped when 64 are held.
    for (int i = 0; i < gState.damage.count; ++i) {
        DamageTally& t = gState.damage.items[i];
        if (t.unit != unit) continue;
        if (critical) t.critical = critical;
        if (hit) t.hit = hit;
        t.total = static_cast<int16_t>(t.total + damage);
        return;
    }
    gState.damage.Add({unit, critical, hit, static_cast<int16_t>(damage)});
}

void RemoveDamageTally(int unit) {
    for (int i = 0; i < gState.damage.count; ++i)
        if (gState.damage.items[i].unit == unit) {
            gState.damage.RemoveAt(i);
            return;
        }
}

const DamageTally* DamageTallies() { return gState.damage.items; }

void AddFallenUnit(int unit, CharaRecord* chara) { AddUnitChara(&gState.fallen, unit, chara); }
void AddMournedUnit(int unit, CharaRecord* chara) { AddUnitChara(&gState.mourned, unit, chara); }
void AddRetreatedUnit(int unit, CharaRecord* chara) { AddUnitChara(&gState.retreated, unit, chara); }
void RemoveFallenUnit(int unit) { RemoveUnitChara(&gState.fallen, unit); }
void RemoveMournedUnit(int unit) { RemoveUnitChara(&gState.mourned, unit); }
const UnitEntry* FallenUnits() { return gState.fallen.items; }
const UnitEntry* MournedUnits() { return gState.mourned.items; }
const UnitEntry* RetreatedUnits() { return gState.retreated.items; }

void AddDefeatedEntry(const DefeatedEntry& entry) { gState.defeated.push_back(entry); }
// Points into the vector, so it can move after the next AddDefeatedEntry, and it need not point at
// anything usable while the list is empty.
const DefeatedEntry* DefeatedEntries() { return gState.defeated.data(); }

// --- Slot and side queries ---------------------------------------------------

int IsUnitSlotEmpty(int u) { return !IsValidUnit(u) || !gState.units[u].present; }
int IsOnPartyTeam(int u) { return IsValidUnit(u) && gState.units[u].team == TEAM_PARTY; }
// An out-of-range slot counts as off the party team, so it is an enemy of every party unit and of
// no one else.
int AreEnemies(int a, int b) { return IsOnPartyTeam(a) != IsOnPartyTeam(b); }
int TakesPart(int u) { return IsValidUnit(u) && gState.units[u].takesPart; }
int IsPartyOrigin(int u) { return IsValidUnit(u) && gState.units[u].origin == ORIGIN_MEMBER; }
// These look up the unit number; the chara variants look up the character pointer instead.
int IsUnitFallen(int u) { return HasUnit(gState.fallen, u); }
int IsCharaFallen(const CharaRecord* chara) { return chara && HasChara(gState.fallen, chara); }
int IsUnitRetreated(int u) { return HasUnit(gState.retreated, u); }
int IsCharaRetreated(const CharaRecord* chara) { return chara && HasChara(gState.retreated, chara); }

// Counts the present units among the extra slots 10-15.
int CountExtraUnits() {
    int n = 0;
    for (int u = kFirstExtraUnit; u < kBattleUnitCount; ++u) n += gState.units[u].present ? 1 : 0;
    return n;
}

// Needs the battle-wide shown flag as well as a matching cell, so a hidden marker never counts.
int IsOnFieldMarker(int u) { return gState.markerShown && IsValidUnit(u) && gState.units[u].cell == gState.markerCell; }

// Codes 20-23 check spirit mark code - 20 for that same code, so 22 counts only when
// spiritMarks[2] holds 22; 80 checks the creature mark, and every other code reads 0.
int IsSummonMarkSet(int code) {
    if (code >= 20 && code <= 23) return gState.spiritMarks[code - 20] == code;
    if (code == 80) return gState.creatureMark == 80;
    return 0;
}

// Needs smoke still counting down battle-wide as well as the unit's own flag, so the flag alone
// reads false once the turns reach 0.
int IsInSmoke(int u) { return gState.smokeTurns > 0 && IsValidUnit(u) && gState.units[u].inSmoke; }
int IsActiveTarget(int u) { return IsValidUnit(u) && gState.units[u].present && gState.units[u].takesPart; }

// --- Per-unit forwarders -------------------------------------------------------

namespace {
// Default record the forwarders read for empty or characterless slots, so they return its values
// instead of following a null pointer.
const CharaRecord kNoChara{};
const CharaRecord& C(int u) {
    const CharaRecord* rec = UnitChara(u);
    return rec ? *rec : kNoChara;
}
}  // namespace

uint16_t UnitType(int u) { return C(u).templ.type; }
int UnitLevel(int u) { return C(u).templ.level; }
int UnitLevelAtLeast1(int u) { return std::max(1, UnitLevel(u)); }
uint16_t UnitConditions(int u) { return C(u).conditions; }
int UnitHasCondition(int u, uint16_t mask) { return HasCondition(C(u).conditions, mask); }
// An index outside the stat block reads 0.
int UnitStat(int u, int index) { return index >= 0 && index < kStatBlockSize ? C(u).curStats[index] : 0; }
int UnitHp(int u) { return C(u).curStats[STAT_HP]; }
int UnitMaxHp(int u) { return C(u).curStats[STAT_MAX_HP]; }
int UnitMp(int u) { return C(u).curStats[STAT_MP]; }
int UnitHpPercent(int u) { return GetHpPercent(&C(u)); }
int UnitMpPercent(int u) { return GetMpPercent(&C(u)); }
int UnitMorale(int u) { return C(u).morale; }
uint8_t UnitTraits(int u) { return C(u).templ.traits; }
uint8_t UnitTraits2(int u) { return C(u).templ.battleFlags; }
uint8_t UnitFlags(int u) { return C(u).templ.flags; }
uint8_t UnitFlags2(int u) { return C(u).templ.secondFlags; }

// Only a party member (origin 1) has a roster index: its memberIndex is the party slot looked up
// through GetPartyMember, and an empty party slot gives -1 like every other origin.
int UnitRosterIndex(int u) {
    if (!IsValidUnit(u) || gState.units[u].origin != ORIGIN_MEMBER) return -1;
    const int slot = gState.units[u].memberIndex;
    const uint32_t index = GetPartyMember(slot);
    return index == kPartySlotEmpty ? -1 : static_cast<int>(index);
}

// Requires a character, so an empty slot never matches any type.
int UnitIsType(int u, int type) { return UnitChara(u) && UnitType(u) == type; }
uint8_t UnitWeaponType(int u) { return UnitChara(u) ? GetWeaponType(UnitChara(u)) : 255; }
uint8_t UnitWeaponMaterial(int u) { return UnitChara(u) ? GetWeaponMaterial(UnitChara(u)) : 0; }

// Weapon types 13-18 count as shots; the 255 returned for no character or no main weapon falls
// outside that range, so such a unit counts as close.
int UnitWeaponIsShot(int u) {
    const uint8_t type = UnitWeaponType(u);
    return type >= 13 && type <= 18;
}
int UnitWeaponIsClose(int u) { return !UnitWeaponIsShot(u); }

int UnitFliesByNature(int u) { return C(u).templ.moveKind == 1; }
// Levitation counts only through the ward, checked on the unit's own character.
int UnitFlies(int u) { return UnitFliesByNature(u) || (UnitChara(u) && HasWard(UnitChara(u), WARD_LEVITATION)); }

// Only party members (origin 1) and enemy-group members (origin 3) have a side here; every other
// origin gives 0. Of that side's five slots, at least three active ones must have the attribute.
int SideHasAttribute(int u, int attribute) {
    int first = -1;
    if (IsValidUnit(u) && gState.units[u].origin == ORIGIN_MEMBER) first = kFirstPartyUnit;
    if (IsValidUnit(u) && gState.units[u].origin == ORIGIN_GROUP) first = kFirstOpponentUnit;
    if (first < 0) return 0;
    int n = 0;
    for (int s = first; s < first + kSideUnitCount; ++s)
        if (IsActiveTarget(s) && IsCharaAttr68(UnitChara(s), attribute)) ++n;
    return n > 2;
}

void AdjustUnitMorale(int u, int delta) {
    CharaRecord* rec = UnitChara(u);
    if (!rec) return;
    // Example: morale 15 with delta -10 gives 10, and 195 with +10 gives 200.
    const int m = std::clamp(static_cast<int>(rec->morale) + delta, 10, 200);
    rec->morale = static_cast<uint8_t>(m);
}

// --- HP and MP -------------------------------------------------------------------

int DamageUnitHp(int u, int amount, int* taken) {
    CharaRecord* rec = UnitChara(u);
    if (taken) *taken = 0;
    if (!rec) return 0;
    const int hp = rec->curStats[STAT_HP];
    // The HP removed is held to 0..HP, so a negative amount heals nothing and a large one stops at
    // 0, but *taken reports the full amount: 30 on 20 HP leaves 0 HP, reports 30 and returns 1.
    const int cut = std::clamp(amount, 0, hp);
    rec->curStats[STAT_HP] = static_cast<uint16_t>(hp - cut);
    if (taken) *taken = amount < 0 ? 0 : amount;
    BattleUnit& unit = gState.units[u];
    // Any call, even with 0 damage, clears the ambush flag; the sleep itself goes only when it has
    // just one turn left.
    if (unit.ambushSleep) {
        unit.ambushSleep = 0;
        if (HasCondition(rec->conditions, COND_SLEEP) && GetConditionTurns(rec, COND_SLEEP) == 1) {
            ClearCondition(rec, COND_SLEEP);
            ShowUnitStanding(u);
        }
    }
    return rec->curStats[STAT_HP] == 0;
}

int DrainUnitMp(int u, int amount, int* taken) {
    CharaRecord* rec = UnitChara(u);
    if (taken) *taken = 0;
    if (!rec) return 0;
    const int mp = rec->curStats[STAT_MP];
    // Unlike DamageUnitHp, *taken is the MP actually removed: 30 asked of 20 MP reports 20.
    const int cut = std::clamp(amount, 0, mp);
    rec->curStats[STAT_MP] = static_cast<uint16_t>(mp - cut);
    if (taken) *taken = cut;
    return rec->curStats[STAT_MP] == 0;
}

int RestoreUnitStat(int u, int which, int amount, int* gained) {
    CharaRecord* rec = UnitChara(u);
    if (gained) *gained = 0;
    if (!rec) return 0;
    // Any which other than 0 means MP.
    const int index = which == 0 ? STAT_HP : STAT_MP;
    const int maximum = rec->curStats[which == 0 ? STAT_MAX_HP : STAT_MAX_MP];
    const int now = rec->curStats[index];
    // The room is 0 when the stat is already at or above its maximum, so nothing is added then.
    const int room = std::max(0, maximum - now);
    const int add = std::clamp(amount, 0, room);
    rec->curStats[index] = static_cast<uint16_t>(now + add);
    if (gained) *gained = add;
    // 1 whenever the amount filled the room: max 50, now 45, amount 10 gives room 5, *gained 5 and
    // 1; an amount of 0 at full also returns 1.
    return amount >= room;
}

void UpdateUnitDying(int u) {
    if (CharaRecord* rec = UnitChara(u)) UpdateDyingCondition(rec);
}

// --- Per-unit lists ----------------------------------------------------------------

int QueueMoveGoal(int u, int cell) {
    if (!IsValidUnit(u)) return 0;
    BattleUnit& unit = gState.units[u];
    // Two goals at most; a third is refused and the queue stays as it was.
    if (unit.moveGoalCount >= 2) return 0;
    unit.moveGoals[unit.moveGoalCount++] = cell;
    return 1;
}

int PopMoveGoal(int u, int* cell) {
    if (!IsValidUnit(u)) return 0;
    BattleUnit& unit = gState.units[u];
    if (unit.moveGoalCount <= 0) return 0;
    if (cell) *cell = unit.moveGoals[0];
    // Moves the second goal forward; with a single goal, the stale copy left behind lies outside
    // the count.
    unit.moveGoals[0] = unit.moveGoals[1];
    --unit.moveGoalCount;
    return 1;
}

void ClearMoveGoals(int u) {
    if (IsValidUnit(u)) gState.units[u].moveGoalCount = 0;
}

void AddItemLog(int u, uint16_t itemType, uint8_t code, int32_t power, int32_t second) {
    if (!IsValidUnit(u)) return;
    BattleUnit& unit = gState.units[u];
    // An already logged type merges into its entry, keeping that entry's first code and adding
    // both values; a new type is dropped once 32 are logged.
    const int at = FindItemLog(u, itemType);
    if (at >= 0) {
        unit.itemLog[at].power += power;
        unit.itemLog[at].second += second;
        return;
    }
    if (unit.itemLogCount >= kItemLogCapacity) return;
    unit.itemLog[unit.itemLogCount++] = {itemType, code, power, second};
}

int FindItemLog(int u, uint16_t itemType) {
    if (!IsValidUnit(u)) return -1;
    const BattleUnit& unit = gState.units[u];
    for (int i = 0; i < unit.itemLogCount; ++i)
        if (unit.itemLog[i].itemType == itemType) return i;
    return -1;
}

int CountItemLog(int u) { return IsValidUnit(u) ? gState.units[u].itemLogCount : 0; }

const ItemLogEntry* ItemLogAt(int u, int n) {
    if (!IsValidUnit(u) || n < 0 || n >= gState.units[u].itemLogCount) return nullptr;
    return &gState.units[u].itemLog[n];
}

void ClearItemLog(int u) {
    if (IsValidUnit(u)) gState.units[u].itemLogCount = 0;
}

// Returns 0 when itemType has no record; otherwise each logged type's record is fetched and
// compared by effect kind, and entries without a record are skipped. An invalid u counts 0
// entries, so the loop never indexes it.
int ItemLogHasEffectOf(int u, int itemType) {
    ItemRecord wanted{};
    if (!GetItemRecord(&wanted, itemType)) return 0;
    for (int i = 0; i < CountItemLog(u); ++i) {
        ItemRecord logged{};
        if (GetItemRecord(&logged, gState.units[u].itemLog[i].itemType) && logged.effect == wanted.effect) return 1;
    }
    return 0;
}

// --- The unit action blocks ------------------------------------------------------

UnitActionBlock GetUnitActionBlock(int u, int source) {
    if (!IsValidUnit(u)) return UnitActionBlock{};
    // Returns a copy that changes nothing until it is passed to SetUnitActionBlock; every source
    // but the tool reads the spell block, and an invalid slot gives a default block.
    return source == SOURCE_TOOL ? gState.units[u].toolAction : gState.units[u].spellAction;
}

void SetUnitActionBlock(int u, int source, const UnitActionBlock& block) {
    // Writes the same block the getter picks for the source; an invalid slot is ignored.
    if (!IsValidUnit(u)) return;
    (source == SOURCE_TOOL ? gState.units[u].toolAction : gState.units[u].spellAction) = block;
}
