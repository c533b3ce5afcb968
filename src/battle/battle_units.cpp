/*
 * Builds and keeps the battle's unit slots: which character record each slot uses (a party member,
 * an enemy group member, a guest copy or a spare), the set-up at battle start, and the creation,
 * transformation, reset, side change, removal and defeat of units during battle. Slots fall into
 * three ranges: party below kFirstOpponentUnit, opponents up to kFirstExtraUnit, and extras after
 * that. Creation, transformation, reset, side moves and removal each end with RecomputeInitiative.
 * Commands are derived per range from tactics, conditions and flags. The ranking queries fill one
 * shared candidate list, which GetCandidate, CandidateCount and NearestCandidate read until the
 * next ranking call replaces it.
 */
#include "battle/battle_units.h"

#include <algorithm>

#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "events/battle_story_hooks.h"
#include "field/enemy_groups.h"
#include "gamedata/chara_create.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/party.h"
#include "platform/game_rand.h"

namespace {

// Records for slots that have none of their own: a party slot without a
// member, or opponents while no enemy group is current.
CharaRecord gSpareRecords[kBattleUnitCount];

// The candidate list shared by every ranking query; AddCandidate silently drops units past the
// 64th.
constexpr int kCandidateCapacity = 64;
int gCandidates[kCandidateCapacity];
int gCandidateCount = 0;

// Null when GetEnemyGroup fails for gCurrentEnemyGroup, so callers fall back to spare records or
// empty opponent slots.
EnemyGroup* CurrentGroup() {
    EnemyGroup* group = nullptr;
    return GetEnemyGroup(gCurrentEnemyGroup, &group) ? group : nullptr;
}

// Every field to its starting value: references and commands 255, flags,
// counters and marks 0, both lists empty. The character stays.
void ResetUnitFields(int slot) {
    // The cell and facing survive along with the character, so a reset unit stays where it stood.
    // The unit's initiative record is cleared as well.
    BattleUnit& unit = Unit(slot);
    CharaRecord* chara = unit.chara;
    const int cell = unit.cell;
    const uint8_t facing = unit.facing;
    unit = BattleUnit{};
    unit.chara = chara;
    unit.cell = cell;
    unit.facing = facing;
    Initiative(slot) = UnitInitiative{};
}

// Party and opponent slots take part; an extra slot counts on the party team but does not take
// part.
void SetSideDefaults(int slot) {
    BattleUnit& unit = Unit(slot);
    if (slot < kFirstOpponentUnit) {
        unit.team = TEAM_PARTY;
        unit.origin = ORIGIN_MEMBER;
        unit.takesPart = 1;
    } else if (slot < kFirstExtraUnit) {
        unit.team = TEAM_OTHER;
        unit.origin = ORIGIN_GROUP;
        unit.takesPart = 1;
    } else {
        unit.team = TEAM_PARTY;
        unit.origin = ORIGIN_CREATED_EXTRA;
        unit.takesPart = 0;
    }
}

// A unit is put in smoke only while smoke turns remain, noSmoke is 0 and its type is none of the
// three listed; the message is posted only in that case.
void DecideSmoke(int slot, int noSmoke) {
    BattleUnit& unit = Unit(slot);
    unit.inSmoke = 0;
    if (GetSmokeTurns() > 0 && !noSmoke && !UnitIsType(slot, 245) && !UnitIsType(slot, 380) && !UnitIsType(slot, 382)) {
        unit.inSmoke = 1;
        PostBattleMessage(MSG_IN_SMOKE, slot);
    }
}

// Takes the appearance of the first present slot of the list that a draw
// lets it take, else of the fallback slot.
void CopyAppearance(int u, const int* slots, int count, int fallback) {
    // Each present slot gets one coin flip, in list order. For example, with {9, 8, 7, 6}, slot 9
    // present but losing its flip and slot 8 winning, slot 8 is copied. If no slot wins, the
    // fallback is used even when it is empty, and the copy is skipped if either record is missing.
    int from = -1;
    for (int i = 0; i < count && from < 0; ++i)
        if (!IsUnitSlotEmpty(slots[i]) && (Rand() & 1)) from = slots[i];
    if (from < 0) from = fallback;
    CharaRecord* rec = UnitChara(u);
    const CharaRecord* source = UnitChara(from);
    if (!rec || !source) return;
    BattleUnit& unit = Unit(u);
    // The own appearance is saved only on the first disguise, so a second copy does not overwrite
    // the look that has to be restored.
    if (!unit.disguised) unit.savedAppearance = rec->templ.appearance;
    unit.disguised = 1;
    rec->templ.appearance = source->templ.appearance;
}

// True when none of the kSideUnitCount slots starting at first is empty.
bool SideIsFull(int first) {
    for (int s = first; s < first + kSideUnitCount; ++s)
        if (IsUnitSlotEmpty(s)) return false;
    return true;
}

void AddCandidate(int u) {
    if (gCandidateCount < kCandidateCapacity) gCandidates[gCandidateCount++] = u;
}

// With subject kNoUnit, every active target counts, whatever its side.
bool IsEnemyCandidate(int subject, int u) {
    if (!IsActiveTarget(u)) return false;
    return subject == kNoUnit || AreEnemies(subject, u);
}

// Keeps the candidates of the range whose value is the best (all ties).
template <typename Value, typename Better>
int RankBy(int subject, int first, int last, Value value, Better better) {
    // A better value restarts the list and an equal one joins it. Trace for HPs 30, 12, 12: 30
    // starts the list, 12 beats it and restarts it, and the second 12 ties, giving two candidates.
    gCandidateCount = 0;
    bool any = false;
    int best = 0;
    for (int u = first; u <= last; ++u) {
        if (!IsEnemyCandidate(subject, u)) continue;
        const int v = value(u);
        if (!any || better(v, best)) {
            best = v;
            any = true;
            gCandidateCount = 0;
        }
        if (v == best) AddCandidate(u);
    }
    return gCandidateCount;
}

template <typename Keep>
int RankWhere(int subject, Keep keep) {
    // Filters instead of ranking: every active enemy of the subject across all slots that the
    // predicate keeps.
    gCandidateCount = 0;
    for (int u = 0; u < kBattleUnitCount; ++u)
        if (IsEnemyCandidate(subject, u) && keep(u)) AddCandidate(u);
    return gCandidateCount;
}

}  // namespace

// Null only for an invalid slot; every valid slot without a record of its own gets its spare, so
// callers can always write to the result.
CharaRecord* SlotRecord(int slot) {
    if (!IsValidUnit(slot)) return nullptr;
    if (slot < kFirstOpponentUnit) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec) return rec;
        return &gSpareRecords[slot];
    }
    if (slot < kFirstExtraUnit) {
        if (EnemyGroup* group = CurrentGroup()) return &group->members[slot - kFirstOpponentUnit];
        return &gSpareRecords[slot];
    }
    CharaRecord* guest = nullptr;
    if (GetGuestCopy(slot - kFirstExtraUnit, &guest) && guest) return guest;
    return &gSpareRecords[slot];
}

// Party slots below the member count that have a record become active members, with HP and MP kept
// while their stats are recalculated. Opponent and extra slots are cleared with a null record,
// because ResetUnitFields keeps whatever character the slot already holds.
void SetupBattleUnits(int kind) {
    const int members = CountPartyMembers();
    for (int slot = 0; slot < kFirstOpponentUnit; ++slot) {
        BattleUnit& unit = Unit(slot);
        unit.chara = nullptr;
        ResetUnitFields(slot);
        unit.team = TEAM_PARTY;
        CharaRecord* rec = nullptr;
        if (slot < members && TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec) {
            unit.chara = rec;
            unit.memberIndex = slot;
            unit.takesPart = 1;
            unit.origin = ORIGIN_MEMBER;
            unit.active = 1;
            unit.present = 1;
            RecalcCharaKeepHpMp(rec);
        }
    }
    for (int slot = kFirstOpponentUnit; slot < kBattleUnitCount; ++slot) {
        Unit(slot).chara = nullptr;
        ResetUnitFields(slot);
        Unit(slot).team = slot < kFirstExtraUnit ? TEAM_OTHER : TEAM_PARTY;
    }
    // Opponent slots are filled from the current group only for kinds up to 10 and kind 16; for
    // any other kind they stay empty.
    if (kind <= 10 || kind == 16) LoadOpponentUnits();
    const int guests = BuildGuestCopies();
    for (int i = 0; i < guests && i < kBattleUnitCount - kFirstExtraUnit; ++i) {
        const int slot = kFirstExtraUnit + i;
        BattleUnit& unit = Unit(slot);
        CharaRecord* rec = nullptr;
        // Guests fill the extra slots in order, and the first copy that cannot be got ends the
        // filling.
        if (!GetGuestCopy(i, &rec) || !rec) break;
        unit.chara = rec;
        unit.memberIndex = i;
        unit.team = TEAM_PARTY;
        unit.takesPart = 0;
        unit.origin = ORIGIN_GUEST;
        unit.active = 1;
        unit.present = 1;
    }
    // Except in kinds 2 and 6, flagged units take a look from the opposite side: members search
    // opponent slots from 9 down to 6 (fallback 5), and opponents search member slots from 4 down
    // to 1 (fallback 0).
    if (kind != 2 && kind != 6) {
        static constexpr int kOpponentsFromBack[4] = {9, 8, 7, 6};
        static constexpr int kMembersFromBack[4] = {4, 3, 2, 1};
        for (int u = 0; u < kFirstOpponentUnit; ++u)
            if (!IsUnitSlotEmpty(u) && (UnitFlags(u) & CHARA_FLAG_COPIES_LOOK)) CopyAppearance(u, kOpponentsFromBack, 4, 5);
        for (int u = kFirstOpponentUnit; u < kFirstExtraUnit; ++u)
            if (!IsUnitSlotEmpty(u) && (UnitFlags(u) & CHARA_FLAG_COPIES_LOOK)) CopyAppearance(u, kMembersFromBack, 4, 0);
    }
}

// Every opponent slot points at its group record, even past the member count, but only the first
// count slots, capped at kEnemyGroupMembers, become active. The group's position and heading are
// copied into the battle location.
void LoadOpponentUnits() {
    EnemyGroup* group = CurrentGroup();
    const int count = group ? static_cast<int>(std::min<uint32_t>(group->memberCount, kEnemyGroupMembers)) : 0;
    for (int i = 0; i < kSideUnitCount; ++i) {
        const int slot = kFirstOpponentUnit + i;
        BattleUnit& unit = Unit(slot);
        unit.chara = group ? &group->members[i] : nullptr;
        unit.team = TEAM_OTHER;
        if (i < count) {
            unit.memberIndex = i;
            unit.takesPart = 1;
            unit.origin = ORIGIN_GROUP;
            unit.active = 1;
            unit.present = 1;
        }
    }
    if (group) {
        BattleLocation& at = GetBattleLocation();
        at.groupX = group->x;
        at.groupY = group->y;
        at.groupDirection = group->heading;
    }
}

// The first matching rule wins: a disabling condition gives auto, then the leave flag, then the
// pack flag, then a feared kind on the field (for members and group units only). CMD_NONE means
// nothing forces a command.
int ConditionCommand(int u) {
    if (UnitHasCondition(u, COND_SLEEP | COND_PARALYSIS | COND_PANIC | COND_STONE | COND_CHARM | COND_DRUNK))
        return CMD_AUTO;
    if (UnitFlags(u) & CHARA_FLAG_LEAVES) return CMD_LEAVE;
    if (UnitFlags(u) & CHARA_FLAG_PACK) return CMD_DEFEND;
    const uint8_t origin = Unit(u).origin;
    if ((origin == ORIGIN_MEMBER || origin == ORIGIN_GROUP) && IsFearedKindPresent(u)) return CMD_DEFEND;
    return CMD_NONE;
}

// Tactic modes 1 to 4 give attack, auto, defend and guard, with the guard ward taken from the
// tactics target. Any other mode leaves the command the unit already has.
void DerivePartyCommands() {
    for (int u = 0; u < kFirstOpponentUnit; ++u) {
        BattleUnit& unit = Unit(u);
        if (IsUnitSlotEmpty(u) || !IsPartySlotUsed(unit.memberIndex)) continue;
        RosterTactics* tactics = nullptr;
        int given = CMD_NONE;
        if (GetPartyTactics(unit.memberIndex, &tactics) != kPartySlotEmpty && tactics) {
            switch (tactics->mode) {
            case 1: given = CMD_ATTACK; break;
            case 2: given = CMD_AUTO; break;
            case 3: given = CMD_DEFEND; break;
            case 4: given = CMD_GUARD; break;
            default: break;
            }
            if (given != CMD_NONE) {
                unit.command = unit.shownCommand = static_cast<uint8_t>(given);
                const uint32_t ward = FindPartySlot(static_cast<int>(static_cast<uint32_t>(tactics->target)));
                unit.guardWard = ward == kPartySlotEmpty ? kNoUnit : static_cast<int32_t>(ward);
            }
        }
        // A forced command always shows, but it becomes the real command only when the tactics
        // gave none. For example, a member set to guard who is asleep keeps guard while showing
        // auto.
        const int c = ConditionCommand(u);
        if (c != CMD_NONE) {
            unit.shownCommand = static_cast<uint8_t>(c);
            if (unit.command == CMD_NONE) unit.command = static_cast<uint8_t>(c);
        }
        if (unit.command == CMD_NONE) unit.command = CMD_AUTO;
    }
}

// Opponents take the forced command or auto, except that role 7 always defends.
void DeriveOpponentCommands() {
    for (int u = kFirstOpponentUnit; u < kFirstExtraUnit; ++u) {
        if (IsUnitSlotEmpty(u)) continue;
        BattleUnit& unit = Unit(u);
        const int c = ConditionCommand(u);
        unit.command = unit.shownCommand = static_cast<uint8_t>(c == CMD_NONE ? CMD_AUTO : c);
        if (unit.role == 7) unit.command = unit.shownCommand = CMD_DEFEND;
    }
}

void DeriveExtraCommands() {
    for (int u = kFirstExtraUnit; u < kBattleUnitCount; ++u)
        if (!IsUnitSlotEmpty(u)) Unit(u).command = Unit(u).shownCommand = CMD_DEFEND;
}

void DeriveAllCommands() {
    DerivePartyCommands();
    DeriveOpponentCommands();
    DeriveExtraCommands();
}

// -1 when every slot in the range is occupied.
int FirstEmptySlot(int first, int last) {
    for (int s = first; s <= last; ++s)
        if (IsUnitSlotEmpty(s)) return s;
    return -1;
}

// Only an empty, valid slot can be filled. CreateChara gets origin 1 for party slots, 2 for
// opponent slots and 0 for extras. unit.chara is set before the reset because the reset keeps it.
int CreateUnit(int templateType, int slot, int level, int noSmoke) {
    if (!IsValidUnit(slot) || !IsUnitSlotEmpty(slot)) return 0;
    CharaRecord* rec = SlotRecord(slot);
    if (!rec) return 0;
    const int origin = slot < kFirstOpponentUnit ? 1 : slot < kFirstExtraUnit ? 2 : 0;
    CreateChara(templateType, origin, rec, level, 0);
    BattleUnit& unit = Unit(slot);
    unit.chara = rec;
    ResetUnitFields(slot);
    SetSideDefaults(slot);
    unit.memberIndex = slot < kFirstOpponentUnit ? slot : slot < kFirstExtraUnit ? slot - kFirstOpponentUnit : kNoUnit;
    unit.role = 0;
    unit.active = 1;
    unit.present = 1;
    DecideSmoke(slot, noSmoke);
    RecalcCharaKeepHpMp(rec);
    const int c = ConditionCommand(slot);
    unit.command = unit.shownCommand = static_cast<uint8_t>(c == CMD_NONE ? CMD_AUTO : c);
    AddToSideList(slot);
    RecomputeInitiative();
    return 1;
}

// Rebuilds the record in place under the new template. Opponents with role 5 to 7 are built with
// origin 1, as party slots are. Side, origin, role, participation and presence survive, the member
// index is dropped, and the command stays at its reset value until the next derivation.
int TransformUnit(int templateType, int slot, int level) {
    if (!IsValidUnit(slot)) return 0;
    BattleUnit& unit = Unit(slot);
    CharaRecord* rec = unit.chara ? unit.chara : SlotRecord(slot);
    if (!rec) return 0;
    int origin = 0;
    if (slot < kFirstOpponentUnit)
        origin = 1;
    else if (slot < kFirstExtraUnit)
        origin = unit.role >= 5 && unit.role <= 7 ? 1 : 2;
    CreateChara(templateType, origin, rec, level, 0);
    const uint8_t team = unit.team, keepOrigin = unit.origin, role = unit.role;
    const int32_t takesPart = unit.takesPart, present = unit.present, active = unit.active;
    ResetUnitFields(slot);
    unit.chara = rec;
    unit.team = team;
    unit.origin = keepOrigin;
    unit.role = role;
    unit.takesPart = takesPart;
    unit.present = present;
    unit.active = active;
    unit.memberIndex = kNoUnit;
    RecalcCharaKeepHpMp(rec);
    RecomputeInitiative();
    return 1;
}

// Works like CreateUnit, but the existing record is kept instead of rebuilt, and smoke is always
// decided.
void ResetUnitInPlace(int slot) {
    if (!IsValidUnit(slot)) return;
    BattleUnit& unit = Unit(slot);
    if (!unit.chara) unit.chara = SlotRecord(slot);
    ResetUnitFields(slot);
    SetSideDefaults(slot);
    unit.memberIndex = slot < kFirstOpponentUnit ? slot : slot < kFirstExtraUnit ? slot - kFirstOpponentUnit : kNoUnit;
    unit.active = 1;
    unit.present = 1;
    DecideSmoke(slot, 0);
    const int c = ConditionCommand(slot);
    unit.command = unit.shownCommand = static_cast<uint8_t>(c == CMD_NONE ? CMD_AUTO : c);
    AddToSideList(slot);
    RecomputeInitiative();
}

// Only party and opponent units can move. The unit goes to the first empty slot of the other side,
// and 0 is returned when that side is full.
int MoveUnitToOtherSide(int u, int* newSlot, int takesPart) {
    if (IsUnitSlotEmpty(u) || u >= kFirstExtraUnit) return 0;
    const bool toOpponents = u < kFirstOpponentUnit;
    const int first = toOpponents ? kFirstOpponentUnit : kFirstPartyUnit;
    if (SideIsFull(first)) return 0;
    const int slot = FirstEmptySlot(first, first + kSideUnitCount - 1);
    HideUnitSprites(u);
    // The copy is taken before RemoveUnit, so the moved unit keeps its own target and guard
    // fields, while other units' references to the old slot are cleared.
    const BattleUnit old = Unit(u);
    RemoveUnit(u);
    MarkUnitGone(u);
    CharaRecord* rec = SlotRecord(slot);
    // The record is copied into the new slot's record; when both are the same object, no copy is
    // made.
    if (rec && old.chara && rec != old.chara) *rec = *old.chara;
    BattleUnit& unit = Unit(slot);
    unit = old;
    unit.chara = rec ? rec : old.chara;
    unit.team = toOpponents ? TEAM_OTHER : TEAM_PARTY;
    // A unit that joins the party gets the turned origin, while one that joins the opponents keeps
    // the origin it had.
    unit.origin = toOpponents ? old.origin : static_cast<uint8_t>(ORIGIN_TURNED);
    unit.takesPart = takesPart;
    // A role belongs to the side the unit left (a marked target, a scene
    // role): on the other side it is an ordinary unit.
    unit.role = 0;
    // The member index counts from the first slot of the new side.
    unit.memberIndex = slot - first;
    unit.present = 1;
    // The old slot's counters and marks start again.
    BattleUnit& left = Unit(u);
    left.helpCallPending = left.summonPending = left.splitPending = 0;
    left.turnsTaken = left.statusActed = left.inSmoke = left.spontaneousMark = 0;
    left.hasClone = left.disguised = left.ambushSleep = 0;
    AddToSideList(slot);
    RecomputeInitiative();
    DeployUnit(slot, 1);
    ShowUnitSprite(slot);
    if (newSlot) *newSlot = slot;
    return 1;
}

// Every other unit drops its references to u. A guard whose ward is gone falls back to auto and
// loses its threat, and a charm by u is cured with a message that carries the conditions from
// before. The cell is freed only if it still names u.
void RemoveUnit(int u) {
    if (!IsValidUnit(u)) return;
    for (int o = 0; o < kBattleUnitCount; ++o) {
        if (o == u || IsUnitSlotEmpty(o)) continue;
        BattleUnit& other = Unit(o);
        if (other.target == u) other.target = kNoUnit;
        if (other.guardWard == u) {
            other.guardWard = kNoUnit;
            other.guardThreat = kNoUnit;
            if (other.command == CMD_GUARD) other.command = CMD_AUTO;
        }
        if (other.guardThreat == u) other.guardThreat = kNoUnit;
        if (other.charmer == u) {
            other.charmer = kNoUnit;
            const uint16_t before = UnitConditions(o);
            if (CharaRecord* rec = UnitChara(o)) ClearCondition(rec, COND_CHARM);
            PostBattleMessage(MSG_CONDITION_CURED, o, before);
        }
        if (other.summonedUnit == u) other.summonedUnit = kNoUnit;
    }
    BattleUnit& unit = Unit(u);
    int occupant = 0;
    if (GetOccupantAt(unit.cell, &occupant) && occupant == u) SetOccupant(kNoOccupant, unit.cell);
    ClearMoveGoals(u);
    ClearItemLog(u);
    Initiative(u) = UnitInitiative{};
    RecomputeInitiative();
}

// The retreat is recorded before RemoveUnit clears the unit's references.
void RetreatUnit(int u) {
    AddRetreatedUnit(u, UnitChara(u));
    RemoveUnit(u);
}

// Only opponents that take part and have a record are logged as defeated. A party member watched
// by a story event runs its hook before removal.
void DefeatUnit(int u, CharaRecord* chara) {
    if (u >= kFirstOpponentUnit && u < kFirstExtraUnit && TakesPart(u) && chara) {
        DefeatedEntry e{};
        e.type = chara->templ.type;
        e.level = chara->templ.level;
        e.expFactor = chara->templ.expFactor;
        e.goldFactor = chara->templ.goldFactor;
        e.keyFlag = chara->templ.keyFlag;
        e.chestFlag = chara->templ.chestFlag;
        e.chestChance = chara->templ.chestChance;
        AddDefeatedEntry(e);
    }
    if (u < kFirstOpponentUnit && StoryEventWatchesMember(u)) RunStoryDefeatHook(u);
    RemoveUnit(u);
}

// Clears presence and the side list only; the references other units hold to u remain until
// RemoveUnit runs.
void MarkUnitGone(int u) {
    if (!IsValidUnit(u)) return;
    Unit(u).present = 0;
    RemoveFromSideList(u);
}

// --- Ranking queries -------------------------------------------------------------

int RankLowestHp(int subject) {
    // Ranks party and opponent slots only; extras are never among the lowest-HP candidates, unlike
    // in RankHighestMp.
    return RankBy(subject, 0, kFirstExtraUnit - 1, UnitHp, [](int v, int best) { return v < best; });
}

int RankHighestMp(int subject) {
    return RankBy(subject, 0, kBattleUnitCount - 1, UnitMp, [](int v, int best) { return v > best; });
}

// A female subject looks for male or unset units, and any other subject looks for female ones; a
// subject with no record counts as not female.
int RankOtherSex(int subject) {
    const CharaRecord* rec = UnitChara(subject);
    const int sex = rec ? static_cast<int>(rec->templ.gender) : 0;
    const bool female = sex == GENDER_FEMALE;
    return RankWhere(subject, [female](int u) {
        const CharaRecord* r = UnitChara(u);
        const int s = r ? static_cast<int>(r->templ.gender) : 0;
        return female ? (s == GENDER_UNSET || s == GENDER_MALE) : s == GENDER_FEMALE;
    });
}

// Uses party slots only and runs no enemy test. A member whose roster index falls outside the
// affinity table is skipped.
int RankBestLikedMembers(int subject) {
    const CharaRecord* rec = UnitChara(subject);
    gCandidateCount = 0;
    if (!rec) return 0;
    int best = -1;
    for (int u = 0; u < kFirstOpponentUnit; ++u) {
        if (!IsActiveTarget(u)) continue;
        const int index = UnitRosterIndex(u);
        if (index < 0 || index >= kCharaAffinityCount) continue;
        const int a = rec->affinity[index];
        if (a > best) {
            best = a;
            gCandidateCount = 0;
        }
        if (a == best) AddCandidate(u);
    }
    return gCandidateCount;
}

// A subject with no record, or with no weak type, gets an empty list.
int RankFearedKind(int subject) {
    const CharaRecord* rec = UnitChara(subject);
    const uint16_t feared = rec ? static_cast<uint16_t>(rec->templ.weakType) : kNoCharaType;
    if (feared == kNoCharaType) {
        gCandidateCount = 0;
        return 0;
    }
    return RankWhere(subject, [feared](int u) { return UnitType(u) == feared; });
}

int RankNotFlying(int subject) {
    return RankWhere(subject, [](int u) { return !UnitFlies(u); });
}

int RankDefending(int subject) {
    return RankWhere(subject, [](int u) { return Unit(u).command == CMD_DEFEND; });
}

// kNoUnit for an index outside the current list.
int GetCandidate(int i) { return i >= 0 && i < gCandidateCount ? gCandidates[i] : kNoUnit; }
int CandidateCount() { return gCandidateCount; }

// The first candidate wins a tie on distance; kNoUnit when the list is empty.
int NearestCandidate(int unit) {
    int best = kNoUnit, bestDistance = 0;
    for (int i = 0; i < gCandidateCount; ++i) {
        const int d = UnitDistance(unit, gCandidates[i]);
        if (best == kNoUnit || d < bestDistance) {
            best = gCandidates[i];
            bestDistance = d;
        }
    }
    return best;
}
