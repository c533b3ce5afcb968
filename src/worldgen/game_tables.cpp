#include "worldgen/game_tables.h"

#include "gamedata/chara.h"
#include "gamedata/item_tables.h"
#include "gamedata/rand_msg.h"
#include "worldgen/encounter_table.h"
#include "worldgen/event_table.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/scenario.h"
#include "worldgen/world_generator.h"

// The tables join here as their readers are built.
int LoadGameTables() {
    LoadCharaTemplates();
    LoadItemTables();
    LoadRandMsgTable();
    AllocEventTable(&gEventTable, kEventRecordCount);
    ReadEventTable(&gEventTable, kEventRecordCount);
    // Zeroed rows until a place loads its own table.
    AllocEncounterTable(kEncounterRowCount);
    // The event copy is not loaded until a scenario is read or a game loaded.
    gScenarioSummary.ints[0] = 0;
    return 1;
}

void FreeGameTables() {
    FreeWorldData();
    FreeCharaTemplates();
    FreeItemTables();
    FreeRandMsgTable(&gRandMsgTable);
    // The log of what the last game's party heard goes with that game.
    ResetHeardLog();
    FreeEventTable(&gEventTable);
    FreeEncounterTable();
    gScenarioSummary = ScenarioEvents{};
}
