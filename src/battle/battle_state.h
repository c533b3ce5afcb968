// The state of one battle: the sixteen unit slots, the two side lists, the
// event lists an action fills and the battle-wide counters. It lives in one
// static record owned by battle_state.cpp; every other file reaches it
// through the functions below.
//
// Slots 0-4 are the party's members in party order, 5-9 the opponents (the
// members of the current enemy group in group order, or units created
// there), 10-15 the extra slots: the guests travelling with the party and
// summoned units. A slot is in use while its unit is present.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

inline constexpr int kBattleUnitCount = 16;
inline constexpr int kFirstPartyUnit = 0;
inline constexpr int kFirstOpponentUnit = 5;
inline constexpr int kFirstExtraUnit = 10;
inline constexpr int kSideUnitCount = 5;
inline constexpr int kNoUnit = 255;  // an empty unit reference
inline constexpr int kHeroUnit = 0;

// Group targets of an action (the first and second effect's target).
inline constexpr int kTargetOwnSide = 224;
inline constexpr int kTargetOtherSide = 208;
inline constexpr int kTargetEveryone = 240;

enum UnitTeam : uint8_t { TEAM_PARTY = 1, TEAM_OTHER = 2 };

enum UnitOrigin : uint8_t {
    ORIGIN_TURNED = 0,         // an opponent who changed to the party's side
    ORIGIN_MEMBER = 1,         // a party member with a roster entry
    ORIGIN_GUEST = 2,
    ORIGIN_GROUP = 3,          // a member of the enemy group
    ORIGIN_CREATED_EXTRA = 4,  // created in an extra slot (summons, clones)
};

// The command a unit carries into its next turn.
enum UnitCommand : uint8_t {
    CMD_ATTACK = 0,
    CMD_SHOOT = 1,
    CMD_DEFEND = 2,
    CMD_LEAVE = 3,
    CMD_SPELL = 4,
    CMD_MOVE = 5,
    CMD_GUARD = 6,
    CMD_SWAP_WEAPONS = 7,
    CMD_ITEM = 8,
    CMD_AUTO = 16,
    CMD_NONE = 255,
};

// Attack chosen by the attack choice.
enum AttackKind : uint8_t { ATTACK_NONE = 0, ATTACK_CLOSE = 1, ATTACK_SHOT = 2, ATTACK_SPECIAL = 3 };

// What a unit carries for a spell, a scroll or an item.
struct UnitActionBlock {
    uint8_t code = 0;      // the action code: high nibble the category
    int32_t slot = 0;      // 0-7 within the source's slots; the random spell's number
    int32_t target1 = 0;   // unit chosen for the first effect
    int32_t target2 = 0;   // unit chosen for the second effect
    int32_t cell = 0;      // cell chosen for the cell actions
};

// A timed stat change logged on a unit: adding a type number already logged
// adds both values to that entry.
struct ItemLogEntry {
    uint16_t itemType;
    uint8_t code;
    int32_t power;
    int32_t second;
};
inline constexpr int kItemLogCapacity = 32;

struct BattleUnit {
    CharaRecord* chara = nullptr;  // null for a party slot without a member
    int32_t memberIndex = kNoUnit;  // party slot, group member or guest index
    uint8_t team = 0;               // UnitTeam
    int32_t takesPart = 0;          // counts in side loops and as a target
    uint8_t origin = 0;             // UnitOrigin
    uint8_t role = 0;               // 1, 2 marked targets; 5-7 scene roles
    int32_t cell = 0;               // row * 16 + column
    uint8_t facing = 0;             // Direction
    int32_t present = 0;
    int32_t active = 0;             // takes turns
    uint8_t command = CMD_NONE;     // UnitCommand
    uint8_t shownCommand = CMD_NONE;
    int32_t target = kNoUnit;
    uint8_t aimFacing = kNoUnit;
    uint8_t attackKind = ATTACK_NONE;
    uint8_t attackVariant = kNoUnit;
    UnitActionBlock spellAction;
    int32_t guardWard = kNoUnit;
    int32_t guardThreat = kNoUnit;
    int32_t moveTarget = 0;
    UnitActionBlock toolAction;
    uint8_t exitSide = kNoUnit;     // ExitSide
    int32_t exitCell = 0;
    int32_t charmer = kNoUnit;
    uint8_t actionWeight = 0;       // initiative weight 0-7 of the last action
    int32_t helpCallPending = 0;
    int32_t summonPending = 0;
    int32_t splitPending = 0;
    int32_t summonedUnit = kNoUnit;
    int32_t moveGoals[2] = {0, 0};  // pending move goals (cells), oldest first
    int32_t moveGoalCount = 0;
    ItemLogEntry itemLog[kItemLogCapacity] = {};
    int32_t itemLogCount = 0;
    int32_t turnsTaken = 0;
    int32_t statusActed = 0;        // a condition decided this turn's action
    int32_t inSmoke = 0;
    int32_t spontaneousMark = 0;
    int32_t hasClone = 0;
    int32_t cloneSource = kNoUnit;
    int32_t disguised = 0;
    uint16_t savedAppearance = 0;
    int32_t ambushSleep = 0;
};

// One slot's initiative.
struct UnitInitiative {
    int32_t interval = 0;
    uint8_t weight = 0;  // 0-7: the cost is interval * (weight + 1)
    int32_t counter = 0;
};

// Entries of the event lists.
struct UnitValue {
    int32_t unit;
    int32_t value;
};
struct DamageTally {
    int32_t unit;
    int32_t critical;
    int32_t hit;
    int16_t total;
};
struct UnitEntry {
    int32_t unit;
    CharaRecord* chara;
};
struct DefeatedEntry {
    uint16_t type;
    uint8_t level;
    uint8_t expFactor;
    uint8_t goldFactor;
    uint8_t keyFlag;
    uint8_t chestFlag;
    uint8_t chestChance;
};

// The event lists of a battle.
enum BattleEventList : int {
    LIST_FACING = 0,     // targets in the attacker's aimed direction
    LIST_REACH = 1,      // targets in reach, or the nearest per direction
    LIST_DAMAGE = 2,     // per-action damage tally
    LIST_FALLEN = 3,     // fallen units
    LIST_MOURNED = 4,    // fallen units to be mourned
    LIST_RETREATED = 5,  // units that left through an exit
    LIST_DEFEATED = 6,   // defeated opponents, for the rewards
};

// --- The record --------------------------------------------------------------

// Clears everything but the director's state word and the view-hide request;
// empties every list.
void ClearBattleState();

// The unit of slot u (0-15). A slot outside the range reaches a scratch unit
// that is never present, so a stray reference from data reads "empty".
BattleUnit& Unit(int u);
CharaRecord* UnitChara(int u);  // null for an empty or characterless slot
int IsValidUnit(int u);         // 0-15

UnitInitiative& Initiative(int u);
int32_t GetInitiativeBase();
void SetInitiativeBase(int32_t base);

// Battle-wide values.
int32_t GetDirectorState();
void SetDirectorState(int32_t value);
int32_t GetViewHideRequest();
void SetViewHideRequest(int32_t value);
int32_t GetObstacleCount();
void SetObstacleCount(int32_t count);
int32_t GetTurnCounter();
void SetTurnCounter(int32_t turns);
int32_t GetSmokeTurns();
void SetSmokeTurns(int32_t turns);
int32_t IsMagicSealed();
void SetMagicSealed(int32_t sealed);
int32_t IsMarkedCellUsed();
void SetMarkedCellUsed(int32_t used);
// Spirit marks 0-3 (fire, water, wind, earth: codes 20-23 once summoned) and
// the summoned creature's mark (80).
uint8_t GetSpiritMark(int spirit);
void SetSpiritMark(int spirit, uint8_t code);
int32_t GetCreatureMark();
void SetCreatureMark(int32_t code);

// The barrier circle: shown flag and cell.
int32_t IsFieldMarkerShown();
int32_t GetFieldMarkerCell();
void SetFieldMarker(int32_t shown, int32_t cell);

// Where the party stood on its map and which way it faced, and where the
// enemy group stood and which way it came.
struct BattleLocation {
    int32_t partyX = 0, partyY = 0, partyFacing = 0;
    int32_t groupX = 0, groupY = 0, groupDirection = 0;
};
BattleLocation& GetBattleLocation();

// --- Side lists --------------------------------------------------------------

// Both lists to 255, then the present slots 0-4 and 5-9 in slot order.
void BuildSideSlotLists();
void ClearSideSlotLists();
// u (0-9) into the first free entry of its side's list.
void AddToSideList(int u);
// u out of its side's list, closing the gap.
void RemoveFromSideList(int u);
// Entry n (0-4) of the party side (0) or the opponents' side (1); 255 none.
int SideListEntry(int side, int n);

// --- Event lists -------------------------------------------------------------

void ClearEventList(int list);
void ClearEventLists(int first, int last);  // both included
int EventListCount(int list);

void AddFacingTarget(int unit, int value);  // list 0
void AddReachTarget(int unit, int value);   // list 1
const UnitValue* FacingTargets();
const UnitValue* ReachTargets();

// The damage tally: adding to a listed unit overwrites the non-zero flags and
// adds to the total.
void AddDamageTally(int unit, int critical, int hit, int damage);
void RemoveDamageTally(int unit);
const DamageTally* DamageTallies();

// Lists 3, 4 and 5 hold a unit at most once.
void AddFallenUnit(int unit, CharaRecord* chara);
void AddMournedUnit(int unit, CharaRecord* chara);
void AddRetreatedUnit(int unit, CharaRecord* chara);
void RemoveFallenUnit(int unit);
void RemoveMournedUnit(int unit);
const UnitEntry* FallenUnits();
const UnitEntry* MournedUnits();
const UnitEntry* RetreatedUnits();

void AddDefeatedEntry(const DefeatedEntry& entry);
const DefeatedEntry* DefeatedEntries();

// --- Slot and side queries ---------------------------------------------------

int IsUnitSlotEmpty(int u);
int IsOnPartyTeam(int u);
// Exactly one of the two is on the party team.
int AreEnemies(int a, int b);
int TakesPart(int u);
int IsPartyOrigin(int u);
int IsUnitFallen(int u);
int IsCharaFallen(const CharaRecord* chara);
int IsUnitRetreated(int u);
int IsCharaRetreated(const CharaRecord* chara);
int CountExtraUnits();
int IsOnFieldMarker(int u);
int IsSummonMarkSet(int code);
int IsInSmoke(int u);
// Present and taking part.
int IsActiveTarget(int u);

// --- Per-unit forwarders -------------------------------------------------------

uint16_t UnitType(int u);
int UnitLevel(int u);
// Levels as divisors and as ranges are at least 1.
int UnitLevelAtLeast1(int u);
uint16_t UnitConditions(int u);
int UnitHasCondition(int u, uint16_t mask);
int UnitStat(int u, int index);  // StatIndex of the current block
int UnitHp(int u);
int UnitMaxHp(int u);
int UnitMp(int u);
int UnitHpPercent(int u);
int UnitMpPercent(int u);
int UnitMorale(int u);
uint8_t UnitTraits(int u);       // the trait byte
uint8_t UnitTraits2(int u);      // the second trait byte
uint8_t UnitFlags(int u);        // template flags
uint8_t UnitFlags2(int u);       // second template flags
int UnitRosterIndex(int u);      // the party member's roster index, -1 otherwise
int UnitIsType(int u, int type);
// The main weapon is close (no main weapon counts as close) or a shot.
int UnitWeaponIsClose(int u);
int UnitWeaponIsShot(int u);
uint8_t UnitWeaponType(int u);   // 255 without a main weapon
uint8_t UnitWeaponMaterial(int u);
// Moves by flying: the movement kind or the levitation ward.
int UnitFlies(int u);
int UnitFliesByNature(int u);
// More than two present, taking-part units of u's side have attribute x
// (party side for origin 1, opponents for origin 3, nobody otherwise).
int SideHasAttribute(int u, int attribute);
// morale + delta held to 10-200.
void AdjustUnitMorale(int u, int delta);

// --- HP and MP -------------------------------------------------------------------

// HP - amount, at least 0; 1 when HP reached 0; *taken the amount. A unit
// asleep from an ambush wakes: its mark goes, a sleep with one turn left
// goes, and it stands up again.
int DamageUnitHp(int u, int amount, int* taken);
// MP - amount down to 0; 1 when MP reached 0; *taken what was taken.
int DrainUnitMp(int u, int amount, int* taken);
// HP (which 0) or MP (1) + amount up to the maximum; 1 when capped; *gained
// the part that fitted.
int RestoreUnitStat(int u, int which, int amount, int* gained);
void UpdateUnitDying(int u);

// --- Per-unit lists ----------------------------------------------------------------

// Refused (0) when two goals wait.
int QueueMoveGoal(int u, int cell);
// 1 and the oldest goal; 0 when none waits.
int PopMoveGoal(int u, int* cell);
void ClearMoveGoals(int u);

void AddItemLog(int u, uint16_t itemType, uint8_t code, int32_t power, int32_t second);
int FindItemLog(int u, uint16_t itemType);  // index, -1 none
int CountItemLog(int u);
const ItemLogEntry* ItemLogAt(int u, int n);
void ClearItemLog(int u);
// The log holds an entry whose item record has the same effect kind as the
// record of type number `itemType`.
int ItemLogHasEffectOf(int u, int itemType);

// --- The unit action blocks ------------------------------------------------------

// Action sources: which block and which item an action uses.
enum ActionSource : int {
    SOURCE_SPELL = 0,
    SOURCE_TOOL = 1,
    SOURCE_WEAPON = 2,
    SOURCE_RANDOM = 3,
};
// The spell block (sources 0, 2, 3) or the tool block (source 1).
UnitActionBlock GetUnitActionBlock(int u, int source);
void SetUnitActionBlock(int u, int source, const UnitActionBlock& block);
