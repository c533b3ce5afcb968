/*
 * Runs the wandering enemy groups of the field: each turn it removes, moves and spawns them,
 * detects a group standing on the party's cell, turns that meeting into a story, adventurer or
 * plain encounter, and runs the battle or talk with its aftermath. Control flows from
 * CheckMeetingAfterPartyMove or CheckMeetingAfterGroupsMove into MeetAndFight and
 * FindMeetingAtParty, which may rebuild the group, then into RunFieldBattle or
 * RunEncounterWithTalk; these wait frame by frame for the request and then apply losses, step back
 * after a retreat, release or keep the group and give rewards. gCurrentEnemyGroup carries the met
 * group's index between these steps, and 240 is passed back up whenever the game-over flag is set.
 * A sleep ambush is split in two: CheckSleepAmbush rolls it and marks it pending, and
 * RunSleepAmbushBattle fights it later.
 */
#include "field/wandering_groups.h"

#include <cmath>

#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "events/battle_story_hooks.h"
#include "events/story_quests.h"
#include "events/story_sage.h"
#include "field/adventurer_talk.h"
#include "events/field_triggers.h"
#include "field/enemy_groups.h"
#include "field/field_lines.h"
#include "field/field_state.h"
#include "field/field_story_hooks.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "field/treasure.h"
#include "gamedata/chara_create.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "events/event_queries.h"
#include "meta/save_slots.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "ui/facility_rules.h"
#include "ui/hud_bars.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/encounter_table.h"
#include "worldgen/kingdoms.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

// Set only when CheckSleepAmbush has kept a spawned group in gCurrentEnemyGroup for an ambush;
// cleared at every new check and when the ambush battle starts.
int gSleepAmbushPending = 0;
// Non-zero stops new wandering groups and sleep ambushes; groups already on the map still move and
// can still be met.
int gWanderingGroupsOff = 0;

namespace {

// A party member of this type is fully restored after every battle and is not taken from the party
// when lost or fallen.
constexpr int kRestoredType = 245;
// How many spawn rolls a sleep ambush makes looking for a fitting leader before giving up.
constexpr int kAmbushTries = 25;
// Inclusive range of roster entries PickWanderingAdventurer draws from; it also sizes that
// function's candidate array.
constexpr int kFirstWanderingEntry = 10;
constexpr int kLastWanderingEntry = 36;
// Roster entries fed by the scenario's characters 0-12, in their order.

const uint16_t kAdventurerTypeLists[8][20] = {
    {34, 72, 263, 280, 27, 32, 83, 149, 213, 256, 257, 258, 265, 266, 276, 278, 281, 283, 0xFFFF, 0xFFFF},
    {72, 144, 151, 153, 185, 190, 250, 252, 263, 264, 271, 273, 274, 284, 286, 345, 7, 25, 88, 123},
    {34, 40, 72, 77, 87, 144, 151, 228, 254, 259, 263, 270, 282, 289, 35, 119, 164, 0xFFFF, 0xFFFF, 0xFFFF},
    {72, 190, 262, 269, 109, 125, 197, 255, 0xFFFF},
    {34, 72, 156, 260, 0xFFFF},
    {72, 142, 251, 263, 275, 0xFFFF},
    {34, 72, 107, 151, 160, 253, 279, 129, 261, 0xFFFF},
    {267, 277, 54, 124, 132, 206, 0xFFFF},
};

bool InDungeon() { return gFieldState.fieldKind == FIELD_DUNGEON; }

// While the party's effect timer runs, groups leave more often, spawn less often and never
// surprise the party.
bool PartyEffectRuns() { return gParty.effectTimer > 0; }

// Returns null when GetEnemyGroup fails, so callers that may hold a stale index have to check.
EnemyGroup* Group(int index) {
    EnemyGroup* group = nullptr;
    return GetEnemyGroup(index, &group) ? group : nullptr;
}

// The deepest floor of the last dungeon and the first world's goal floor
// hold no wandering groups.
bool QuietFloor() {
    // The overland and towns are never quiet.
    if (!InDungeon()) return false;
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    if (IsFirstWorldGoalFloor(d, f)) return true;
    const DungeonRecord* last = GetDungeonRecord(TotalDungeonCount() - 1);
    // A missing record for the last dungeon leaves its floors not quiet; with 5 dungeons, only
    // dungeon 4 at floor floorCount-1 matches here.
    return d == TotalDungeonCount() - 1 && last && f == last->floorCount - 1;
}

int TerrainAtGroup(const EnemyGroup* group) {
    const int x = group->x, y = group->y;
    // An off-map group reads terrain 0, which matches no terrain case in PickWanderingAdventurer
    // and falls through to the region kind.
    return gWorldMap.OnMap(x, y) ? static_cast<int>(gWorldMap.Cell(x, y).terrain) : 0;
}

const RegionCell* RegionAt(int x, int y) {
    if (!gWorldMap.OnMap(x, y) || gWorldMap.rec.regionWidth <= 0) return nullptr;
    // Each region covers 10x10 cells; (37, 52) with regionWidth 8 gives 5*8+3 = 43.
    const size_t at = static_cast<size_t>(y / 10) * gWorldMap.rec.regionWidth + x / 10;
    return at < gWorldMap.regions.size() ? &gWorldMap.regions[at] : nullptr;
}

// Sends a roster character toward the current place.
void SetTravellingHere(int rosterIndex, int flag, int marked) {
    // The travel kind is 1 for the overland (place is the halved region level), 2 for a dungeon
    // (with its floor) and 3 for a town.
    int kind = 1, place = 0, place2 = 0, x = 0, y = 0;
    GetPartyPosition(&x, &y);
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON:
        kind = 2;
        place = gFieldState.dungeonIndex;
        place2 = gFieldState.floor;
        break;
    case FIELD_TOWN:
        kind = 3;
        place = gFieldState.townIndex;
        break;
    default: {
        const RegionCell* region = RegionUnderParty();
        place = region ? region->level / 2 : 0;
        break;
    }
    }
    // Callers pass marked 1 for a fallen party member or a released adventurer, and 0 for a lost
    // member.
    if (marked)
        SetRosterTravel(rosterIndex, flag, kind, place, place2, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    else
        SetRosterTravelQuiet(rosterIndex, flag, kind, place, place2, static_cast<uint32_t>(x),
                             static_cast<uint32_t>(y));
}

// Blocks frame by frame, so it only works from a task.
void WaitRequest(const BattleRequest& request) {
    while (!request.done) WaitFrames(1);
}

// Experience, gold and the drops after a battle the party did not lose.
void TakeRewards(const BattleRequest& request) {
    // Each award is given only when positive; AwardGold waits for its own message.
    if (request.experience > 0) ShareExperience(static_cast<uint32_t>(static_cast<int32_t>(request.experience)), 1);
    if (request.gold > 0) AwardGold(request.gold);
    DropSceneRequest drops{};
    drops.itemsAllowed = request.chestFlag ? 1 : 0;
    drops.keysAllowed = request.keyFlag ? 1 : 0;
    // Scene kinds come from the battle's chest and key flags; when there is nothing to give, the
    // scene is not started and done is already set, so the loop is skipped.
    if (StartBattleDropScene(&drops))
        while (!drops.done) WaitFrames(1);
}

void RaiseMeetingTriggers() {
    // Held events run with the field view hidden and are waited on until their runner reports
    // done; the main triggers run first, then the side ones.
    if (RaiseEventTrigger(110, 0)) {
        HideFieldView();
        while (!RunHeldEvents()) WaitFrames(1);
        ShowFieldView();
    }
    if (RaiseSideEventTrigger(110, 0)) {
        HideFieldView();
        while (!RunHeldSideEvents()) WaitFrames(1);
        ShowFieldView();
    }
}

int MeetAndFight(int moved) {
    // There is no fight when no group stands on the party's cell, when a once-only encounter was
    // already met, or when the fairy talk scene ran instead; the result is then 0.
    if (!FindMeetingAtParty()) return 0;
    EnemyGroup* group = Group(gCurrentEnemyGroup);
    int result = 0;
    // CheckSurprise only fires for plain wandering groups, so an adventurer group never reaches
    // the surprise battle and always gets the talk.
    if (CheckSurprise(group))
        result = RunFieldBattle(1, gCurrentEnemyGroup, moved, 0, 0, 0);
    else if (group->kind == GROUP_ADVENTURERS || group->kind == GROUP_LONE_ADVENTURER)
        result = RunEncounterWithTalk(gCurrentEnemyGroup);
    else
        result = RunFieldBattle(0, gCurrentEnemyGroup, moved, 0, 0, 0);
    // On game over the meeting triggers are skipped and 240 is passed up.
    if (result == 240 || gGameOverFlag) return 240;
    RaiseMeetingTriggers();
    return result;
}

// A cell the party may stand on after stepping back: on the map, and no
// wall, gate, locked door or building of the current map.
bool CanStepBackTo(int x, int y) {
    // Stricter than IsCellBlockedForGroups in towns, where it has one more cell test, but it skips
    // the pit test in dungeons and uses passability on the overland.
    if (!IsOnFieldMap(x, y)) return false;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: return IsOverlandCellPassable(x, y) != 0;
    case FIELD_DUNGEON: {
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        return !IsDungeonCellRock(d, f, x, y) && !IsDungeonCellSolid6(d, f, x, y) &&
               !IsDungeonCellClosedGate(d, f, x, y) && !IsDungeonCellLockedDoor(d, f, x, y);
    }
    case FIELD_TOWN: {
        const int t = gFieldState.townIndex;
        return !IsTownCellEmpty(t, x, y) && !IsTownCell2(t, x, y) && !IsTownCell4(t, x, y) && !IsTownCell8(t, x, y);
    }
    default: return false;
    }
}

// The speaker is skipped, since they are the one who says the wake-up line; empty slots and
// missing records are also skipped.
bool AnotherMemberSleeps(int speaker) {
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (slot == speaker || TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) continue;
        if (rec->conditions & COND_SLEEP) return true;
    }
    return false;
}

}  // namespace

void GetFieldMapSize(int* width, int* height) {
    *width = *height = 0;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND:
        *width = gWorldMap.rec.width;
        *height = gWorldMap.rec.height;
        break;
    case FIELD_DUNGEON:
        if (const DungeonFloor* floor = GetDungeonFloor(gFieldState.dungeonIndex, gFieldState.floor)) {
            *width = floor->width;
            *height = floor->height;
        }
        break;
    case FIELD_TOWN:
        if (const TownRecord* town = GetTownRecord(gFieldState.townIndex)) {
            *width = town->mapWidth;
            *height = town->mapHeight;
        }
        break;
    default: break;
    }
}

int IsOnFieldMap(int x, int y) {
    int w = 0, h = 0;
    GetFieldMapSize(&w, &h);
    // The bounds are half-open: with width 20, x 19 is on the map and x 20 is not.
    return x >= 0 && y >= 0 && x < w && y < h ? 1 : 0;
}

// The result is the place's level plus one, so it is at least 1; on the overland the region level
// is halved first, so region level 7 gives 3 + 1 = 4.
int GetEncounterPlaceLevel() {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: {
        const RegionCell* region = RegionUnderParty();
        return (region ? region->level / 2 : 0) + 1;
    }
    case FIELD_DUNGEON: {
        const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
        return (dungeon ? static_cast<int>(dungeon->level) : 0) + 1;
    }
    case FIELD_TOWN: {
        const TownRecord* town = GetTownRecord(gFieldState.townIndex);
        return (town ? static_cast<int>(town->level) : 0) + 1;
    }
    default: return 1;
    }
}

// Any other direction, -1 included, leaves the cell unchanged; StepBackAfterRetreat relies on this
// when the retreat side is unknown.
void StepCell(int direction, int* x, int* y) {
    switch (direction) {
    case STEP_WEST: --*x; break;
    case STEP_NORTH: --*y; break;
    case STEP_EAST: ++*x; break;
    case STEP_SOUTH: ++*y; break;
    default: break;
    }
}

int IsCellBlockedForGroups(int x, int y) {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: {
        // Off-map cells block, so groups never walk off the overland.
        if (!gWorldMap.OnMap(x, y)) return 1;
        const int tile = gWorldMap.Cell(x, y).tile;
        return IsWorldTile65to111(tile) || IsWorldTile49to64(tile) || IsWorldTile125(tile) ||
               IsWorldTile3000to7999(tile) || IsWorldTile112to119(tile);
    }
    case FIELD_DUNGEON: {
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        // A dungeon cell without a record counts as blocked.
        if (!GetDungeonCellRecord(d, f, x, y)) return 1;
        return IsDungeonCellRock(d, f, x, y) || IsDungeonCellSolid6(d, f, x, y) || IsDungeonCellClosedGate(d, f, x, y) ||
               IsDungeonCellLockedDoor(d, f, x, y) || IsDungeonCellPit(d, f, x, y);
    }
    case FIELD_TOWN: {
        const int t = gFieldState.townIndex;
        return IsTownCellEmpty(t, x, y) || IsTownCell2(t, x, y) || IsTownCell4(t, x, y);
    }
    default: return 1;
    }
}

int IsGroupAt(int x, int y, int exceptIndex) {
    // Passing -1 as exceptIndex checks every group.
    for (int i = 0; i < GetEnemyGroupCount(); ++i)
        if (i != exceptIndex && gEnemyGroups[static_cast<size_t>(i)].x == x && gEnemyGroups[static_cast<size_t>(i)].y == y)
            return 1;
    return 0;
}

int IsCellFreeForGroup(int x, int y, int checkBlocking) {
    if (!IsOnFieldMap(x, y)) return 0;
    if (checkBlocking && IsCellBlockedForGroups(x, y)) return 0;
    // With checkBlocking 0, only the map bounds and the other groups are tested.
    return IsGroupAt(x, y, -1) ? 0 : 1;
}

int FindGroupAt(int x, int y, int* index) {
    // When two groups share a cell, the lowest index wins.
    for (int i = 0; i < GetEnemyGroupCount(); ++i) {
        const EnemyGroup& g = gEnemyGroups[static_cast<size_t>(i)];
        if (g.x == x && g.y == y) {
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}

int CheckMeetingAfterPartyMove() {
    if (QuietFloor()) return 0;
    return MeetAndFight(0);
}

int CheckMeetingAfterGroupsMove() {
    if (QuietFloor()) return 0;
    // Groups move before the meeting is checked with moved set to 1. The new group spawns only
    // afterwards, next to the party, so it cannot be met before the next move; after a game over
    // no group is spawned.
    MoveEnemyGroups();
    const int result = MeetAndFight(1);
    if (result == 240) return result;
    TrySpawnWanderingGroup();
    return result;
}

void RemoveNightGroups() {
    // The loop runs backwards, so removing entry i does not shift the entries still to be visited.
    for (int i = GetEnemyGroupCount() - 1; i >= 0; --i)
        if (gEnemyGroups[static_cast<size_t>(i)].candidateKind == ENCOUNTER_NIGHT) RemoveEnemyGroup(i);
}

void ClearFieldEnemyGroups() { ClearEnemyGroups(); }

void MoveEnemyGroups() {
    // This is each group's chance in percent of vanishing on this call: 60, or 90 with the effect,
    // in a dungeon; 40, or 80, elsewhere.
    const int v = InDungeon() ? (PartyEffectRuns() ? 90 : 60) : (PartyEffectRuns() ? 80 : 40);
    for (int i = GetEnemyGroupCount() - 1; i >= 0; --i)
        if (Rand() % 100 < v) RemoveEnemyGroup(i);
    int px = 0, py = 0;
    GetPartyPosition(&px, &py);
    for (int i = 0; i < GetEnemyGroupCount(); ++i) {
        EnemyGroup& g = gEnemyGroups[static_cast<size_t>(i)];
        // Only wandering or pursuing groups move. Since every group is set back to wandering here,
        // pursuit lasts one call unless the chase roll succeeds again.
        if (g.moveState != MOVE_WANDER && g.moveState != MOVE_PURSUE) continue;
        g.moveState = MOVE_WANDER;
        const uint8_t flags = g.members[0].templ.battleFlags;
        // A wandering group whose leader has both of the two lowest battle flag bits set chases
        // the party on a 10 percent roll, taking the free neighbour closest to it.
        if (g.kind == GROUP_WANDERING && (flags & 0x03) == 0x03 && Rand() % 100 < 10) {
            int best = -1, bestDistance = 0;
            for (int dir = 0; dir < 4; ++dir) {
                int x = g.x, y = g.y;
                StepCell(dir, &x, &y);
                if (!IsCellFreeForGroup(x, y, 1)) continue;
                const int dx = x - px, dy = y - py;
                // The distance is truncated to an integer, so ties are common; because of the
                // strict comparison, the lowest direction number among the tied ones wins.
                const int distance = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
                if (best < 0 || distance < bestDistance) {
                    best = dir;
                    bestDistance = distance;
                }
            }
            // With every neighbour taken the group stays where it is.
            if (best >= 0) {
                int x = g.x, y = g.y;
                StepCell(best, &x, &y);
                g.x = x;
                g.y = y;
                g.heading = best;
                g.moveState = MOVE_PURSUE;
            }
            continue;
        }
        bool anyFree = false;
        for (int dir = 0; dir < 4; ++dir) {
            int x = g.x, y = g.y;
            StepCell(dir, &x, &y);
            anyFree = anyFree || IsCellFreeForGroup(x, y, 1);
        }
        // A boxed-in group, or one that loses a 20 percent roll, stays put. Otherwise one random
        // direction is tried once, and a blocked try also means no move.
        if (!anyFree || Rand() % 100 < 20) continue;
        const int dir = Rand() % 4;
        int x = g.x, y = g.y;
        StepCell(dir, &x, &y);
        if (IsCellFreeForGroup(x, y, 1)) {
            g.x = x;
            g.y = y;
            g.heading = dir;
        }
    }
}

void TrySpawnWanderingGroup() {
    if (gWanderingGroupsOff) return;
    // The chance in percent per call is 5 while the party effect runs, 10 in a dungeon and 15
    // elsewhere.
    const int chance = PartyEffectRuns() ? 5 : InDungeon() ? 10 : 15;
    if (Rand() % 100 >= chance) return;
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    // The new group is placed on a random neighbour of the party, never on the party's own cell.
    StepCell(Rand() % 4, &x, &y);
    if (!IsCellFreeForGroup(x, y, 1)) return;
    const int index = SpawnEnemyGroup({GROUP_NEW, x, y});
    Group(index)->rosterIndex = kNoRosterIndex;
    // When RollEnemyGroup fails to fill the group, it is removed, so no empty group stays on the
    // map.
    if (!RollEnemyGroup(Group(index))) RemoveEnemyGroup(index);
}

int IsAdventurerType(int type) {
    if (!IsUniqueCharaType(type)) return 0;
    // Only unique types with trait bit 0 clear count as adventurers; CheckSleepAmbush wants a
    // leader with that bit set and a non-unique type.
    return (GetCharaTemplate(type)->traits & 0x01) == 0 ? 1 : 0;
}

void RebuildAsAdventurerGroup(EnemyGroup* group, int type, int kind) {
    // Members and flights are cleared, so a rebuilt group starts fresh. A wandering group keeps
    // its own level, while any other kind takes a level rolled near the hero's.
    ClearEnemyGroupMembers(group);
    group->flights = 0;
    CharaRecord leader{};
    if (group->kind == GROUP_WANDERING) {
        CreateChara(type, 2, &leader, static_cast<uint8_t>(group->level), 0);
    } else {
        const int level = RollLevelNearHero();
        CreateChara(type, 1, &leader, level, 0);
        group->level = level;
    }
    // Clearing candidateKind takes the group out of the night removal and the once-only check.
    group->candidateKind = 0;
    AddEnemyGroupMember(group, leader);
    group->kind = kind;
    group->rosterIndex = kNoRosterIndex;
}

int FindMeetingAtParty() {
    int px = 0, py = 0, index = 0;
    GetPartyPosition(&px, &py);
    if (!FindGroupAt(px, py, &index)) return 0;
    // This is set even when the function later returns 0, for example after the fairy talk.
    gCurrentEnemyGroup = index;
    EnemyGroup* group = Group(index);
    const int leaderType = group->members[0].templ.type;
    if (group->candidateKind == ENCOUNTER_ONCE && TestEncounterOnceFlag(leaderType)) return 0;
    if (group->kind == GROUP_STORY_TARGET_A || group->kind == GROUP_STORY_TARGET_B) return 1;
    // The story's meetings: the quest's own creatures, the fairies' item
    // bearers, the fairies' talk (no meeting), the beast's kin.
    const int storyType = GetDragonQuestEncounter(group->placeClass);
    // The checks run in order: story quest, fairy item bearer, fairy talk, beast's kin, adventurer
    // leader, then a random lone adventurer. The first that applies decides the meeting.
    if (storyType != kNoEncounterType) {
        RebuildAsAdventurerGroup(group, storyType, IsAdventurerType(storyType) ? GROUP_ADVENTURERS : GROUP_WANDERING);
        group->rosterIndex = kNoRosterIndex;
        return 1;
    }
    const int itemType = GetFairyQuestEncounter();
    if (itemType != kNoEncounterType) {
        RebuildAsAdventurerGroup(group, itemType, GROUP_ADVENTURERS);
        CharaRecord& leader = group->members[0];
        // Level and experience are zeroed before raising, so the bearer's level comes only from
        // the roll near the hero.
        leader.templ.level = 0;
        leader.exp = 0;
        RaiseCharaToLevel(ORIGIN_ROSTER, &leader, RollLevelNearHero(), 1);
        group->rosterIndex = kNoRosterIndex;
        return 1;
    }
    if (IsFairyTalkDue()) {
        RunQuestFieldScene();
        return 0;
    }
    const int companionType = GetBeastQuestEncounter(group->placeClass);
    if (companionType != kNoEncounterType) {
        RebuildAsAdventurerGroup(group, companionType, GROUP_ADVENTURERS);
        group->rosterIndex = kNoRosterIndex;
        return 1;
    }
    if (group->memberCount > 0 && IsAdventurerType(leaderType)) {
        RebuildAsAdventurerGroup(group, leaderType, GROUP_ADVENTURERS);
        return 1;
    }
    // The chance in percent is 15 plus the party's equipment effect sum; a sum of 10 gives 25. On
    // a failed roll, or with no candidate, the group is met as it is.
    if (Rand() % 100 < SumPartyEquipEffect1() + 15) {
        const int adventurer = PickWanderingAdventurer(group);
        if (adventurer >= 0) {
            MakeLoneAdventurerGroup(group, adventurer);
            group->rosterIndex = adventurer;
        }
    }
    return 1;
}

int PickWanderingAdventurer(const EnemyGroup* group) {
    // home is compared with a roster entry's placeClass and list picks a row of
    // kAdventurerTypeLists. Listed terrain codes set both; other overland terrain goes by region
    // kind, dungeons use 7 and 7, and towns use 9 and 0.
    int home = 0, list = 0;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: {
        const int code = TerrainAtGroup(group);
        if (code == 31 || (code >= 68 && code <= 71) || code == 35) {
            home = 6;
            list = 2;
        } else if (code == 33 || code == 46 || code == 48) {
            home = 1;
            list = 1;
        } else if (code == 36) {
            home = 5;
            list = 4;
        } else if (code == 34 || code == 47 || code == 49) {
            home = 0;
            list = 0;
        } else {
            const RegionCell* region = RegionAt(group->x, group->y);
            const int kind = region ? static_cast<int>(region->kind) : 0;
            home = kind == 2 ? 2 : kind == 3 ? 3 : kind == 4 ? 4 : 0;
            list = kind == 2 ? 6 : kind == 3 ? 3 : kind == 4 ? 5 : 0;
        }
        break;
    }
    case FIELD_DUNGEON:
        home = 7;
        list = 7;
        break;
    default:
        home = 9;
        list = 0;
        break;
    }
    // Sized for the inclusive entry range, 27 slots.
    int candidates[kLastWanderingEntry - kFirstWanderingEntry + 1];
    int count = 0;
    for (int index = kFirstWanderingEntry; index <= kLastWanderingEntry; ++index) {
        const RosterEntry* entry = GetRosterEntry(index);
        // Entries that are travelling, empty, gone, in the party or on the training quest cannot
        // be met.
        if (!entry || entry->state == ROSTER_TRAVEL || entry->state == ROSTER_EMPTY || entry->state == ROSTER_GONE)
            continue;
        if (FindPartySlot(index) != kPartySlotEmpty || IsTrainingQuestChara(index)) continue;
        bool fits = false;
        // Entries 27 to 34 match by their type against the chosen row, read until 0xFFFF or the
        // end of the row's 20 slots. Other entries match by place class, and class 9 counts as 0
        // on the overland.
        if (index >= 27 && index <= 34) {
            for (uint16_t type : kAdventurerTypeLists[list]) {
                if (type == 0xFFFF) break;
                fits = fits || type == entry->chara.templ.type;
            }
        } else {
            int entryHome = entry->placeClass;
            if (gFieldState.fieldKind == FIELD_OVERLAND && entryHome == 9) entryHome = 0;
            fits = entryHome == home;
        }
        if (fits) candidates[count++] = index;
    }
    if (count == 0) return -1;
    const int chosen = candidates[Rand() % count];
    const RosterEntry* entry = GetRosterEntry(chosen);
    if (entry->stamp != 0) {
        // An entry with a stamp is met only when enough whole days have passed: the roll needs 3
        // to 7 days, so with 4 days a roll of 3 or 4 passes and 5 to 7 gives -1.
        const uint32_t days = (static_cast<uint32_t>(gGame.clock) - static_cast<uint32_t>(entry->stamp)) / kDayLength;
        if (static_cast<int>(days & 0xFFFF) < Rand() % 5 + 3) return -1;
    }
    return chosen;
}

void MakeLoneAdventurerGroup(EnemyGroup* group, int rosterIndex) {
    ClearEnemyGroupMembers(group);
    group->flights = 0;
    CharaRecord* chara = GetRosterChara(rosterIndex);
    // The roster record itself is raised to a level near the hero's before being added as the only
    // member, and the group takes its level.
    RaiseCharaToLevel(2, chara, RollLevelNearHero(), 0);
    group->kind = GROUP_LONE_ADVENTURER;
    group->candidateKind = 0;
    group->level = chara->templ.level;
    AddEnemyGroupMember(group, *chara);
}

int CheckSurprise(const EnemyGroup* group) {
    // There is no surprise for a missing group, while the party effect runs, in an early phase
    // with any equipment effect 2, for non-wandering groups or for candidateKind 1.
    if (!group || PartyEffectRuns()) return 0;
    if (gGame.phase <= 1 && CountPartyEquipEffect2() > 0) return 0;
    if (group->kind != GROUP_WANDERING || group->candidateKind == 1) return 0;
    // On the overland only some tile ranges allow surprise; towns never do.
    if (gFieldState.fieldKind == FIELD_OVERLAND) {
        const int x = gFieldState.overlandX, y = gFieldState.overlandY;
        if (!gWorldMap.OnMap(x, y)) return 0;
        const int tile = gWorldMap.Cell(x, y).tile;
        if (!IsWorldTile1to16(tile) && !IsWorldTile1to16Alt(tile) && !IsWorldTile33to48(tile) && !IsWorldTile124(tile))
            return 0;
    } else if (!InDungeon()) {
        return 0;
    }
    const CharaRecord* hero = GetRosterChara(0);
    // The chance is per mille: 15 when the hero's level exceeds twice the place level, otherwise
    // 30; with place level 4, hero level 9 gets 15.
    const int chance = hero && hero->templ.level > 2 * GetEncounterPlaceLevel() ? 15 : 30;
    return Rand() % 1000 < chance ? 1 : 0;
}

int RunFieldBattle(int surprised, int groupIndex, int groupMoved, int removeAfter, int noLines, int inSleep) {
    BattleRequest request{};
    EnemyGroup* group = Group(groupIndex);
    // A speaker of -1 means nobody speaks, and every line below is skipped.
    int speaker = PickInsightfulSpeaker();
    if (inSleep) {
        request.kind = BATTLE_SLEEP_AMBUSH;
        speaker = PickMostInsightful();
        request.watchMember = speaker;
        if (speaker >= 0) SaySleepAmbush(speaker);
    } else if (surprised) {
        request.kind = BATTLE_SURPRISED;
        if (speaker >= 0) SaySurprise(speaker);
    } else {
        request.kind = groupMoved ? BATTLE_GROUP_STEPPED : BATTLE_PARTY_STEPPED;
        // Story groups replace the stepped battle kinds.
        if (group && group->kind == GROUP_STORY_TARGET_A) request.kind = BATTLE_STORY_GROUP;
        if (group && group->kind == GROUP_STORY_TARGET_B) request.kind = BATTLE_STORY_GROUP2;
        if (!noLines && speaker >= 0 && group) {
            // A first meeting gets the enemy line. After earlier flights, a group that moved in
            // pursuit gets the pursuer line, and any other gets the same-ones line with its member
            // count.
            if (group->flights == 0)
                SayEnemy(speaker);
            else if (groupMoved && group->moveState == MOVE_PURSUE)
                SayPursuer(speaker);
            else
                SaySameOnesAgain(speaker, static_cast<int>(group->memberCount));
            if (AnotherMemberSleeps(speaker)) SayWakeUp(speaker);
        }
    }
    SetTopBarParty();
    HideFieldView();
    // The battle state is reset before StartBattle, and the scene is switched before the wait, so
    // the battle runs from a clean state.
    ResetBattleState();
    StartBattle(&request);
    gCurrentScene = SCENE_BATTLE;
    WaitRequest(request);
    // A game over right after the battle skips time, losses and rewards.
    if (gGameOverFlag) return 240;
    AdvanceTime(static_cast<uint32_t>(static_cast<int32_t>(request.turnsTaken)), 1);
    UpdateCalendar();
    // The step back comes before ShowFieldView, so the view reopens at the new position; the view
    // origin is refreshed even without a retreat.
    StepBackAfterRetreat(&request);
    ShowFieldView();
    SetTopBarInfo();
    int result = 0;
    // The hero falling on the sage's journey is not the end of it.
    if (GetSageEventStage() == 4 && request.memberOutcome[0] == OUTCOME_FALLEN) {
        result = 1;
        gFieldCommand.moved = 0;
    }
    // Losses may set the game-over flag, which is only checked once the field has been restored.
    ApplyBattleLosses(&request);
    // Only the sleep ambush passes removeAfter; its group is dropped whatever the result.
    if (removeAfter)
        RemoveEnemyGroup(groupIndex);
    else
        ReleaseOrKeepEnemyGroup(&request);
    // A retreat returns 2, overriding the 1 from the sage case.
    if (request.result == RESULT_RETREAT) result = 2;
    RestoreFieldAfterBattle();
    gCurrentScene = gFieldState.fieldKind;
    if (gGameOverFlag) return 240;
    const int r = request.result;
    // Rewards also follow a retreat and the story results; a defeat gives none.
    if (r == RESULT_VICTORY || r == RESULT_RETREAT || r == RESULT_STORY_TARGET || r == RESULT_STORY_TARGET2)
        TakeRewards(request);
    ShowEffectExpired();
    // Saves after every battle that does not end the game.
    AutoSave();
    return result;
}

int RunEncounterWithTalk(int groupIndex) {
    EnemyGroup* group = Group(groupIndex);
    // A missing or empty group is removed without any encounter, with result 0.
    if (!group || group->memberCount == 0) {
        RemoveEnemyGroup(groupIndex);
        return 0;
    }
    const int speaker = PickInsightfulSpeaker();
    if (speaker >= 0) SayEncounter(speaker);
    SetTopBarParty();
    HideFieldView();
    ResetBattleState();
    gCurrentEnemyGroup = groupIndex;
    EncounterRequest request;
    // A lone adventurer passes its roster index; every other kind is met as a new adventurer.
    request.metRosterIndex =
        group->kind == GROUP_LONE_ADVENTURER ? static_cast<int32_t>(group->rosterIndex) : kNewAdventurer;
    request.met = &group->members[0];
    request.battle.kind = BATTLE_AFTER_TALK;
    StartEncounter(&request);
    gCurrentScene = SCENE_BATTLE;
    while (!request.done) WaitFrames(1);
    if (gGameOverFlag) return 240;
    // Time, the step back, losses and rewards apply only when the talk ends in a fight, but the
    // group is removed either way.
    const bool fought = request.outcome == ENCOUNTER_FIGHT;
    const BattleRequest& battle = request.battle;
    if (fought) {
        AdvanceTime(static_cast<uint32_t>(static_cast<int32_t>(battle.turnsTaken)), 1);
        UpdateCalendar();
        StepBackAfterRetreat(&battle);
    }
    ShowFieldView();
    SetTopBarInfo();
    int result = 0;
    if (fought) {
        ApplyBattleLosses(&battle);
        ReleaseDefeatedAdventurer(&battle);
        if (battle.result == RESULT_RETREAT) result = 2;
    }
    RemoveEnemyGroup(groupIndex);
    RestoreFieldAfterBattle();
    gCurrentScene = gFieldState.fieldKind;
    if (gGameOverFlag) return 240;
    if (fought && (battle.result == RESULT_VICTORY || battle.result == RESULT_RETREAT)) TakeRewards(battle);
    ShowEffectExpired();
    return result;
}

void ReleaseDefeatedAdventurer(const BattleRequest* request) {
    EnemyGroup* group = Group(gCurrentEnemyGroup);
    // Acts only for a group drawn from the roster whose leader fell, and only with an index inside
    // the roster.
    if (!group || group->rosterIndex == kNoRosterIndex || request->opponentOutcome[0] != OUTCOME_FALLEN) return;
    const int index = group->rosterIndex;
    if (index < 0 || index >= kRosterCount) return;
    SetTravellingHere(index, request->kind == BATTLE_STORY_GROUP, 1);
}

void StepBackAfterRetreat(const BattleRequest* request) {
    // Without a retreat, only the view origin is refreshed.
    if (request->result == RESULT_RETREAT) {
        // Starts on the overland coordinates and switches to the dungeon or town ones by field
        // kind.
        LeI32* x = &gFieldState.overlandX;
        LeI32* y = &gFieldState.overlandY;
        LeI32* facing = &gFieldState.overlandFacing;
        if (gFieldState.fieldKind == FIELD_DUNGEON) {
            x = &gFieldState.dungeonX;
            y = &gFieldState.dungeonY;
            facing = &gFieldState.dungeonFacing;
        } else if (gFieldState.fieldKind == FIELD_TOWN) {
            x = &gFieldState.townX;
            y = &gFieldState.townY;
            facing = &gFieldState.townFacing;
        }
        int tx = *x, ty = *y, direction = -1;
        // An unknown side leaves direction at -1, and no step is taken.
        switch (static_cast<int>(request->retreatSide)) {
        case SIDE_NORTH: direction = STEP_NORTH; break;
        case SIDE_WEST: direction = STEP_WEST; break;
        case SIDE_EAST: direction = STEP_EAST; break;
        case SIDE_SOUTH: direction = STEP_SOUTH; break;
        default: break;
        }
        StepCell(direction, &tx, &ty);
        // Never off the map or into a wall: the party that cannot step back
        // stays where it fought.
        if (direction >= 0 && CanStepBackTo(tx, ty)) {
            *x = tx;
            *y = ty;
            *facing = direction;
            if (gFieldState.fieldKind == FIELD_OVERLAND) NoteSiteUnderParty();
        }
    }
    UpdateFieldViewOrigin();
}

void ApplyBattleLosses(const BattleRequest* request) {
    int noted[5];
    uint8_t outcomes[5];
    // Outcomes are first collected by roster index, because removing members below shifts party
    // slots; each slot is looked up again for every entry.
    int count = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        if (request->memberOutcome[slot] == OUTCOME_NONE) continue;
        const uint32_t index = GetPartyMember(slot);
        if (index == kPartySlotEmpty) continue;
        noted[count] = static_cast<int>(index);
        outcomes[count++] = request->memberOutcome[slot];
    }
    // The side lists are rebuilt from scratch from the collected outcomes.
    ClearSideSlotLists();
    for (int n = 0; n < count; ++n) {
        const int index = noted[n];
        CharaRecord* rec = GetRosterChara(index);
        if (!rec) continue;
        const bool restored = rec->templ.type == kRestoredType;
        if (restored) {
            RestoreCharaFully(rec);
            UpdateDyingCondition(rec);
        }
        const uint32_t slot = FindPartySlot(index);
        switch (outcomes[n]) {
        case OUTCOME_PRESENT:
        case OUTCOME_RETREATED:
            if (slot != kPartySlotEmpty) AddToSideList(static_cast<int>(slot));
            break;
        case OUTCOME_LEFT_BEHIND:
        case OUTCOME_SEPARATED:
            ShowRejoinLine(rec, outcomes[n] == OUTCOME_SEPARATED);
            if (slot != kPartySlotEmpty) AddToSideList(static_cast<int>(slot));
            break;
        // A member who left is removed, placed in a random town, has the quest item taken back and
        // has the roster entry stripped.
        case OUTCOME_LEFT_PARTY:
            if (slot != kPartySlotEmpty) RemovePartyMember(static_cast<int>(slot));
            PlaceRosterInRandomTown(index);
            ReclaimQuestItem(index);
            StripRosterEntry(index, 1);
            break;
        // A lost member is removed and sent travelling quietly; a restored-type member stays.
        case OUTCOME_LOST:
            if (!restored && slot != kPartySlotEmpty) {
                RemovePartyMember(static_cast<int>(slot));
                SetTravellingHere(index, request->kind == BATTLE_STORY_GROUP, 0);
            }
            break;
        case OUTCOME_FALLEN:
            // A fall in the other world is no end: the party wakes at the
            // sage's with the game of its departure, when that can be read.
            if (slot == 0 && IsInOtherWorld() && WakeAtSageAfterFall()) return;
            // A fall in slot 0, or by a defeat character, ends the game at once, and the outcomes
            // still left are not processed.
            if (slot == 0 || IsDefeatCharacter(index)) {
                gGameOverFlag = 1;
                return;
            }
            if (!restored && slot != kPartySlotEmpty) {
                RemovePartyMember(static_cast<int>(slot));
                SetTravellingHere(index, request->kind == BATTLE_STORY_GROUP, 1);
            }
            break;
        default: break;
        }
    }
}

void ReleaseOrKeepEnemyGroup(const BattleRequest* request) {
    EnemyGroup* group = Group(gCurrentEnemyGroup);
    if (!group) return;
    switch (request->result) {
    // After a victory the group is always removed.
    case RESULT_VICTORY: RemoveEnemyGroup(gCurrentEnemyGroup); break;
    case RESULT_RETREAT:
    case RESULT_STORY_TARGET2: {
        // No rule of the battle gives 33; should one ever come, the group
        // is kept as after a retreat.
        bool marked = false;
        // Members are removed from the highest index down, so the lower indices still to be
        // checked stay valid. A fallen leader with flag bit 0x02 marks the whole group for
        // removal.
        for (int n = 4; n >= 0; --n) {
            if (request->opponentOutcome[n] != OUTCOME_FALLEN) continue;
            if (n == 0 && (group->members[0].templ.flags & 0x02)) marked = true;
            RemoveEnemyGroupMember(group, n);
        }
        // flights counts the meetings the group survived; RunFieldBattle uses it to choose the
        // pursuer or same-ones line.
        group->flights = group->flights + 1;
        if (group->memberCount == 0 || marked) RemoveEnemyGroup(gCurrentEnemyGroup);
        break;
    }
    case RESULT_STORY_TARGET:
        // Roster entry 1 is sent travelling to the party's dungeon cell, as travel kind 2.
        SetRosterTravel(1, 0, 2, gFieldState.dungeonIndex,
                        gFieldState.floor, static_cast<uint32_t>(static_cast<int32_t>(gFieldState.dungeonX)),
                        static_cast<uint32_t>(static_cast<int32_t>(gFieldState.dungeonY)));
        RemoveEnemyGroup(gCurrentEnemyGroup);
        break;
    default: break;
    }
}

int CheckSleepAmbush() {
    // Cleared on every check, so a stale ambush cannot carry over.
    gSleepAmbushPending = 0;
    if (gWanderingGroupsOff || gFieldState.fieldKind == FIELD_TOWN || QuietFloor()) return 0;
    // Only rolls 95 to 99 go on, a 5 percent chance.
    if (!(Rand() % 100 > 94)) return 0;
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    // Up to 25 groups are spawned on the party's own cell; the first failed roll ends the attempt
    // with no ambush.
    for (int attempt = 0; attempt < kAmbushTries; ++attempt) {
        const int index = SpawnEnemyGroup({GROUP_NEW, x, y});
        Group(index)->rosterIndex = kNoRosterIndex;
        if (!RollEnemyGroup(Group(index))) {
            RemoveEnemyGroup(index);
            return 0;
        }
        const CharaRecord& leader = Group(index)->members[0];
        // The leader needs trait bit 0 and a non-unique type; any other group is removed and
        // another is rolled.
        if ((leader.templ.traits & 0x01) && !IsUniqueCharaType(leader.templ.type)) {
            gCurrentEnemyGroup = index;
            gSleepAmbushPending = 1;
            return 1;
        }
        RemoveEnemyGroup(index);
    }
    return 0;
}

int IsSleepAmbushPending() { return gSleepAmbushPending; }

int RunSleepAmbushBattle() {
    gSleepAmbushPending = 0;
    // Runs as a surprise, not moved, with removal after the battle, spoken lines and sleep mode.
    const int result = RunFieldBattle(1, gCurrentEnemyGroup, 0, 1, 0, 1);
    // Only a retreat (2) or a game over (240) is passed on; the sage result 1 becomes 0.
    return result == 2 || result == 240 ? result : 0;
}
