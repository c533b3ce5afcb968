/*
 * Keeps the field's enemy groups in the global vector gEnemyGroups and builds their members.
 * SpawnEnemyGroup stamps a new group with the encounter place class, a rolled level and a heading
 * toward the party, then appends it. RollEnemyGroup loads the encounter table, picks a leader and
 * lets FillEnemyGroup add followers and further candidates until the group is full or a roll stops
 * it. Groups are addressed by vector index, so removing one shifts every later index. Pointers
 * from GetEnemyGroup last only until the vector next grows or shrinks. CopyPartyIntoEnemyGroup
 * instead fills a group with copies of the party members.
 */
#include "field/enemy_groups.h"

#include <algorithm>
#include <cstring>

#include "field/field_state.h"
#include "field/treasure.h"
#include "gamedata/chara_create.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "platform/game_rand.h"
#include "worldgen/encounter_table.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

std::vector<EnemyGroup> gEnemyGroups;
int32_t gCurrentEnemyGroup = 0;

namespace {

constexpr int kCreatureOrigin = 2;
constexpr int kMaxGroupLevel = 23;
constexpr int kLastDungeonHeroLevel = 20;
// Passed as the filter, it lets FillEnemyGroup take a candidate of any type.
constexpr uint16_t kNoFilter = 0xFFFF;
constexpr int kTemplate298 = 298;

// The last dungeon is the one with the highest index.
bool InLastDungeon() {
    return gFieldState.fieldKind == FIELD_DUNGEON && gFieldState.dungeonIndex == TotalDungeonCount() - 1;
}

// A new character of the type at the group's level.
CharaRecord NewMember(int type, int level) {
    CharaRecord rec{};
    // The level is cut to 8 bits; RollEnemyGroupLevel keeps it within 1-23.
    CreateChara(type, kCreatureOrigin, &rec, static_cast<uint8_t>(level), 0);
    return rec;
}

}  // namespace

// The group starts with no members and returns its new index in gEnemyGroups.
int SpawnEnemyGroup(const EnemyGroupSpawn& request) {
    EnemyGroup group{};
    group.kind = request.kind;
    group.placeClass = GetEncounterPlaceClass();
    group.level = RollEnemyGroupLevel();
    group.moveState = MOVE_STILL;
    group.heading = GetDirectionToPlayer(request.x, request.y);
    group.x = request.x;
    group.y = request.y;
    return AddEnemyGroupToList(group);
}

int AddEnemyGroupToList(const EnemyGroup& group) {
    gEnemyGroups.push_back(group);
    return static_cast<int>(gEnemyGroups.size()) - 1;
}

void AppendEnemyGroupCopy(std::vector<EnemyGroup>* list, const EnemyGroup& group) {
    if (list) list->push_back(group);
}

// Returns 0 and leaves *out untouched for an index outside the list.
int GetEnemyGroup(int index, EnemyGroup** out) {
    if (index < 0 || static_cast<size_t>(index) >= gEnemyGroups.size()) return 0;
    if (out) *out = &gEnemyGroups[static_cast<size_t>(index)];
    return 1;
}

int GetEnemyGroupCount() { return static_cast<int>(gEnemyGroups.size()); }

int RemoveEnemyGroup(int index) {
    if (index < 0 || static_cast<size_t>(index) >= gEnemyGroups.size()) return 0;
    gEnemyGroups.erase(gEnemyGroups.begin() + index);
    return 1;
}

void ClearEnemyGroups() {
    gEnemyGroups.clear();
    gCurrentEnemyGroup = 0;
}

int AddEnemyGroupMember(EnemyGroup* group, const CharaRecord& member) {
    // Returns -1, adding nothing, for a null or full group; otherwise it returns the slot used.
    if (!group || group->memberCount >= kEnemyGroupMembers) return -1;
    const uint32_t slot = group->memberCount;
    group->members[slot] = member;
    group->memberCount = slot + 1;
    return static_cast<int>(slot);
}

void GetEnemyGroupMember(EnemyGroup* group, int n, CharaRecord** out) {
    // An out-of-range n leaves *out as it was, so callers should preset it.
    if (!group || n < 0 || static_cast<uint32_t>(n) >= group->memberCount || n >= static_cast<int>(kEnemyGroupMembers))
        return;
    if (out) *out = &group->members[n];
}

void RemoveEnemyGroupMember(EnemyGroup* group, int n) {
    if (!group || n < 0 || static_cast<uint32_t>(n) >= group->memberCount) return;
    // The count is capped at capacity before shifting. Removing member 0 of 3 moves members 1 and
    // 2 down to 0 and 1, zeroes slot 2 and leaves the count at 2.
    const uint32_t count = group->memberCount > kEnemyGroupMembers ? kEnemyGroupMembers : group->memberCount;
    for (uint32_t i = static_cast<uint32_t>(n); i + 1 < count; ++i) group->members[i] = group->members[i + 1];
    std::memset(static_cast<void*>(&group->members[count - 1]), 0, sizeof(CharaRecord));
    group->memberCount = count - 1;
}

void ClearEnemyGroupMembers(EnemyGroup* group) {
    if (!group) return;
    std::memset(static_cast<void*>(group->members), 0, sizeof group->members);
    group->memberCount = 0;
}

// Fails with 0, leaving the group untouched, when the selected encounter row yields no candidate.
// On success the old members are replaced.
int RollEnemyGroup(EnemyGroup* group) {
    if (!group) return 0;
    LoadPlaceEncounterTable(CurrentPlacesWorld(), 0);
    SelectEncounterRow(group->placeClass, group->level);
    uint16_t type = 0;
    uint8_t kind = 0;
    if (!PickEncounterCandidate(&type, &kind)) return 0;
    group->kind = GROUP_WANDERING;
    ClearEnemyGroupMembers(group);
    AddEnemyGroupMember(group, NewMember(type, group->level));
    group->candidateKind = kind;
    group->moveState = MOVE_WANDER;
    // A unique leader comes alone.
    if (!IsUniqueCharaType(type)) {
        const CharaRecord head = group->members[0];
        FillEnemyGroup(group, &head, 0, kNoFilter);
    }
    return 1;
}

// Each pass tries the current member's two follower types: each has a 70% chance to add one, then
// 50% for a second. The group then continues with a chance of 10% per free slot, for example 40%
// with 4 free. The new candidate must pass the filter and be neither unique nor ENCOUNTER_ONCE.
// Once added, it becomes current, so its own followers are tried next.
void FillEnemyGroup(EnemyGroup* group, const CharaRecord* head, int s, int filter) {
    if (!group || !head) return;
    CharaRecord current = *head;
    while (group->memberCount < kEnemyGroupMembers) {
        for (int f = 0; f < 2 && group->memberCount < kEnemyGroupMembers; ++f) {
            const int follower = current.templ.followerTypes[f];
            if (follower == kNoCharaType) continue;
            if (Rand() % 100 < 70) {
                AddEnemyGroupMember(group, NewMember(follower, group->level));
                ++s;
                if (group->memberCount < kEnemyGroupMembers && Rand() % 100 < 50) {
                    AddEnemyGroupMember(group, NewMember(follower, group->level));
                    ++s;
                }
            }
        }
        if (group->memberCount >= kEnemyGroupMembers) return;
        if (Rand() % 100 >= static_cast<int>(kEnemyGroupMembers - group->memberCount) * 10) return;
        uint16_t type = 0;
        uint8_t kind = 0;
        if (!PickEncounterCandidate(&type, &kind)) return;
        if (filter != kNoFilter && filter != type) return;
        if (IsUniqueCharaType(type) || kind == ENCOUNTER_ONCE) return;
        AddEnemyGroupMember(group, NewMember(type, group->level));
        ++s;
        current = group->members[group->memberCount - 1];
    }
}

// Draws further candidates from whatever encounter row was last selected, and with the filter only
// type 298 joins that way, though followers may be of any type.
void RollEnemyGroupFromTemplate298(EnemyGroup* group) {
    if (!group) return;
    SetEnemyGroupLeader(group, kTemplate298);
    const CharaRecord head = group->members[0];
    FillEnemyGroup(group, &head, 0, kTemplate298);
}

void SetEnemyGroupLeader(EnemyGroup* group, int type) {
    if (!group) return;
    // Only slot 0 is replaced; higher slots keep old records but fall outside the count of 1.
    std::memset(static_cast<void*>(&group->members[0]), 0, sizeof(CharaRecord));
    group->members[0] = NewMember(type, group->level);
    group->memberCount = 1;
    group->candidateKind = 0;
    group->moveState = MOVE_STILL;
}

// Each filled party slot becomes a new member of the given type at the member's level. Its
// template, stats, morale, conditions and wards are then taken from the party member, keeping the
// new type. Listed item numbers in equipment, and scrolls with listed action codes, are left
// empty.
void CopyPartyIntoEnemyGroup(EnemyGroup* group, int type) {
    if (!group) return;
    ClearEnemyGroupMembers(group);
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* src = nullptr;
        if (TryGetPartyChara(slot, &src) == kPartySlotEmpty || !src) continue;
        CharaRecord copy = NewMember(type, src->templ.level);
        copy.templ = src->templ;
        copy.templ.type = static_cast<uint16_t>(type);
        std::memcpy(copy.baseStats, src->baseStats, sizeof copy.baseStats);
        std::memcpy(copy.effStats, src->effStats, sizeof copy.effStats);
        std::memcpy(copy.curStats, src->curStats, sizeof copy.curStats);
        copy.morale = src->morale;
        copy.conditions = src->conditions;
        std::memcpy(copy.condTurns, src->condTurns, sizeof copy.condTurns);
        std::memcpy(copy.wardTurns, src->wardTurns, sizeof copy.wardTurns);
        std::memcpy(copy.wardValue, src->wardValue, sizeof copy.wardValue);
        copy.templ.flags = static_cast<uint8_t>(copy.templ.flags & ~0x80);
        reinterpret_cast<uint8_t*>(&copy.templ)[32] &= static_cast<uint8_t>(~0x01);
        for (int e = 0; e < kEquipSlotCount; ++e) {
            const int32_t id = src->equip[e];
            const int number = GetItemNumber(id);
            copy.equip[e] = (number >= 460 && number <= 464) || number == 478 ? kEmptySlot : id;
        }
        for (int k = 0; k < 3; ++k) {
            const int32_t spell = src->spellScroll[k];
            ItemRecord r{};
            // A scroll whose item record cannot be read is copied as it is.
            const bool known = GetItemRecord(&r, spell) != 0;
            const int action = known ? GetItemActionCode(&r) : 0;
            copy.spellScroll[k] = known && (action == 140 || (action >= 192 && action <= 196)) ? kEmptySlot : spell;
        }
        AddEnemyGroupMember(group, copy);
    }
    group->candidateKind = 0;
    group->moveState = MOVE_STILL;
}

// Overland uses the terrain code of the party's cell, and an off-map cell reads as 0 and falls
// through to the region kind. For example, terrain 36 gives class 2.
int GetEncounterPlaceClass() {
    int placeClass = 1;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: {
        const int x = gFieldState.overlandX, y = gFieldState.overlandY;
        const int code = gWorldMap.OnMap(x, y) ? static_cast<int>(gWorldMap.Cell(x, y).terrain) : 0;
        if (code == 31 || (code >= 68 && code <= 71) || code == 35)
            placeClass = 7;
        else if (code == 33 || code == 46 || code == 48)
            placeClass = 6;
        else if (code == 36)
            placeClass = 2;
        else if (code == 34 || code == 47 || code == 49)
            placeClass = 9;
        else {
            const RegionCell* region = RegionUnderParty();
            const int kind = region ? static_cast<int>(region->kind) : 0;
            placeClass = kind == 2 ? 5 : kind == 3 ? 3 : kind == 4 ? 4 : 1;
        }
        break;
    }
    case FIELD_DUNGEON: {
        // These early returns (10, 13, 12, 11) skip the 10% roll that turns every other class into
        // 0.
        if (InLastDungeon()) return 10;
        const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
        const int kind = dungeon ? static_cast<int>(dungeon->kind) : 0;
        if (kind == 2) return 13;
        if (kind == 3) return 12;
        placeClass = 8;
        break;
    }
    case FIELD_TOWN: {
        const TownRecord* town = GetTownRecord(gFieldState.townIndex);
        if (town && town->changed) return 11;
        placeClass = 1;
        break;
    }
    default: break;
    }
    if (Rand() % 100 < 10) placeClass = 0;
    return placeClass;
}

// Compares the hero's level h with the place level p (half the region level overland). For
// example, h 10 and dungeon level 2 meet h >= 2p+6, giving 6 plus the difficulty. h 5 and p 4 fall
// to the last branch: 3+d to 5+d.
int RollEnemyGroupLevel() {
    const CharaRecord* hero = GetRosterChara(0);
    const int h = InLastDungeon() ? kLastDungeonHeroLevel : hero ? static_cast<int>(hero->templ.level) : 1;
    int p = 0;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: {
        const RegionCell* region = RegionUnderParty();
        p = region ? region->level / 2 : 0;
        break;
    }
    case FIELD_DUNGEON: {
        const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
        p = dungeon ? static_cast<int>(dungeon->level) : 0;
        break;
    }
    case FIELD_TOWN: {
        const TownRecord* town = GetTownRecord(gFieldState.townIndex);
        p = town ? static_cast<int>(town->level) : 0;
        break;
    }
    default: break;
    }
    const int d = CurrentSlotDifficulty();
    int level = h;
    if (h >= 2 * p + 6) {
        level = h - 4 + d;
    } else if (h >= 2 * p + 4) {
        // Difficulty 1 gives h-3 to h-1, 2 gives h-2 to h, and any other h-1 to h+1.
        level = d == 1 ? h - 1 - Rand() % 3 : d == 2 ? h - 2 + Rand() % 3 : h - 1 + Rand() % 3;
    } else if (h >= 2 * p) {
        level = h - 4 + d + Rand() % 5;
    } else {
        level = h - 2 + d + Rand() % 3;
    }
    return std::clamp(level, 1, kMaxGroupLevel);
}

// Each test checks one axis only, and x comes first: a party at (x-1, y+5) still gives STEP_WEST.
// kNoDirection is returned when no row or column is one step off.
int GetDirectionToPlayer(int x, int y) {
    int px = 0, py = 0;
    GetPartyPosition(&px, &py);
    if (x - 1 == px) return STEP_WEST;
    if (x + 1 == px) return STEP_EAST;
    if (y - 1 == py) return STEP_NORTH;
    if (y + 1 == py) return STEP_SOUTH;
    return kNoDirection;
}
