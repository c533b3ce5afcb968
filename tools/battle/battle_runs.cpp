/*
 * Saves and restores the global game state a battle changes, chooses the group to fight, and runs
 * one battle at once. TakeBattleSnapshot copies each global into a BattleSnapshot, and
 * RestoreBattleSnapshot writes them back, so a caller takes one snapshot and restores it before
 * each battle. Item instances are serialised to bytes rather than copied field by field.
 */
#include "battle/battle_runs.h"

#include <algorithm>

#include "battle/battle_pacing.h"
#include "field/dungeon_moves.h"
#include "gamedata/chara.h"
#include "gamedata/item_instances.h"
#include "platform/codec.h"
#include "worldgen/place_records.h"

void TakeBattleSnapshot(BattleSnapshot* s) {
    // Exactly kRosterCount entries are read from the raw roster array.
    s->roster.assign(gRoster.entries.get(), gRoster.entries.get() + kRosterCount);
    s->party = gParty;
    s->groups = gEnemyGroups;
    s->currentGroup = gCurrentEnemyGroup;
    s->once = gEncounterOnceFlags;
    s->game = gGame;
    // When no bits are allocated, the saved copy is empty, and restore leaves the bits untouched.
    s->zukan.assign(gGameZukanBits.bits, gGameZukanBits.bits + (gGameZukanBits.bits ? gGameZukanBits.byteSize : 0));
    ByteWriter out;
    WriteItemInstances(&out);
    s->items = out.Bytes();
    s->player = gPlayers[0];
    s->field = gFieldState;
    s->guests.clear();
    // A guest without a record is saved as a default record, so saved indices stay aligned with
    // gGuests.guests.
    for (const Guest& g : gGuests.guests) s->guests.push_back(g.record ? *g.record : CharaRecord{});
    s->quest = gStoryQuest;
    s->pendingScene = gPendingStoryScene;
    s->scenePending = gStoryScenePending;
    s->chestPending = gStoryChestPending;
}

void RestoreBattleSnapshot(const BattleSnapshot& s) {
    std::copy(s.roster.begin(), s.roster.end(), gRoster.entries.get());
    gParty = s.party;
    gEnemyGroups = s.groups;
    gCurrentEnemyGroup = s.currentGroup;
    gEncounterOnceFlags = s.once;
    gGame = s.game;
    if (gGameZukanBits.bits) std::copy(s.zukan.begin(), s.zukan.end(), gGameZukanBits.bits);
    ByteReader in(s.items.data(), s.items.size());
    std::vector<ItemInstance> images;
    // If the saved bytes fail to parse, the live item instances are left as they are.
    if (ParseItemInstances(&in, &images)) ApplyItemInstances(&images);
    gPlayers[0] = s.player;
    gFieldState = s.field;
    // Only guests present in both lists and holding a record are written back.
    for (size_t i = 0; i < gGuests.guests.size() && i < s.guests.size(); ++i)
        if (gGuests.guests[i].record) *gGuests.guests[i].record = s.guests[i];
    gStoryQuest = s.quest;
    gPendingStoryScene = s.pendingScene;
    gStoryScenePending = s.scenePending;
    gStoryChestPending = s.chestPending;
}

int ChooseBattleGroup(long group, std::string* why) {
    if (group >= 0) {
        if (group >= GetEnemyGroupCount()) {
            if (why)
                *why = "the game has " + std::to_string(GetEnemyGroupCount()) + " wandering groups, no group " +
                       std::to_string(group);
            return -1;
        }
        return static_cast<int>(group);
    }
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    // A negative group spawns a new group at the party's position. If that group cannot be fetched
    // or rolled, it is removed again so no empty group is left on the field.
    const int index = SpawnEnemyGroup({GROUP_NEW, x, y});
    EnemyGroup* g = nullptr;
    if (!GetEnemyGroup(index, &g) || !RollEnemyGroup(g)) {
        RemoveEnemyGroup(index);
        if (why) *why = "no group could be drawn for the start place";
        return -1;
    }
    return index;
}

int StandAtDungeonEntrance(int dungeon) {
    if (!GetDungeonRecord(dungeon)) return 0;
    const FieldState before = gFieldState;
    // The field kind is set to dungeon before EnterDungeon. On failure the whole saved field state
    // is put back, which matches the header's promise that nothing changes.
    gFieldState.fieldKind = FIELD_DUNGEON;
    if (!EnterDungeon(dungeon)) {
        gFieldState = before;
        return 0;
    }
    // Clearing the groups ensures that any group drawn later belongs to the dungeon.
    ClearEnemyGroups();
    return 1;
}

int StoryFirstDungeon() {
    for (int d = 0; d < TotalDungeonCount(); ++d) {
        const DungeonRecord* record = GetDungeonRecord(d);
        // The scan returns the lowest-numbered dungeon with world 0 and place number 1; null
        // records are skipped.
        if (record && record->world == 0 && record->placeNumber == 1) return d;
    }
    return -1;
}

int BattleKindOfGroup(const EnemyGroup& group) {
    if (group.kind == GROUP_STORY_TARGET_A) return BATTLE_STORY_GROUP;
    if (group.kind == GROUP_STORY_TARGET_B) return BATTLE_STORY_GROUP2;
    return BATTLE_PARTY_STEPPED;
}

BattleRequest FightAutomaticBattle(int kind) {
    BattleRequest request{};
    request.kind = static_cast<uint8_t>(kind);
    // The battle state is reset before the battle runs, and the field is restored after it, in
    // that order. The request comes back with the results written into it.
    ResetBattleState();
    RunBattleAtOnce(&request);
    RestoreFieldAfterBattle();
    return request;
}
