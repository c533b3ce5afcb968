// Automatic battles fought again and again from one start: what the tool
// vm5-battle, the battle sweeps and the benchmarks share. A snapshot keeps
// everything a battle changes (the roster, the party, the groups, the item
// instances, the once-met flags, the game record, the player record and the
// story quest with its pending scene) so that each battle starts from the
// same game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_request.h"
#include "events/event_records.h"
#include "events/story_triggers.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "worldgen/encounter_table.h"

struct BattleSnapshot {
    std::vector<RosterEntry> roster;
    PartyRecord party{};
    std::vector<EnemyGroup> groups;
    int32_t currentGroup = 0;
    EncounterOnceFlags once;
    GameRecord game{};
    std::vector<uint8_t> zukan;
    std::vector<uint8_t> items;
    PlayerRecord player{};
    FieldState field{};
    std::vector<CharaRecord> guests;
    StoryQuest quest{};
    PendingStoryScene pendingScene{};
    int32_t scenePending = 0;
    int32_t chestPending = 0;
};

void TakeBattleSnapshot(BattleSnapshot* s);
void RestoreBattleSnapshot(const BattleSnapshot& s);

// The group of a battle: the N-th of the field (group >= 0), or one drawn
// for the party's place. -1 with the reason when there is none.
int ChooseBattleGroup(long group, std::string* why);

// The party stands on the entrance of dungeon D's first floor, as the field
// puts it there, with no group about: groups drawn afterwards are the
// dungeon's. 0 (nothing changed) when the game has no such dungeon.
int StandAtDungeonEntrance(int dungeon);
// The first dungeon of the capital's area (the first world's place 1),
// where the story's own line leads first; -1 when there is none.
int StoryFirstDungeon();

// The kind of battle a group gives when the party steps onto it.
int BattleKindOfGroup(const EnemyGroup& group);

// One battle at once against the current group, as the field fights it: the
// battle state reset first, the story's hooks in the battle, and the field's
// return afterwards (its story checks included). The request as written.
BattleRequest FightAutomaticBattle(int kind);
