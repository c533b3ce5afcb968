#include "worldgen/game_tables.h"

#include "gamedata/chara.h"
#include "gamedata/item_tables.h"

// The tables join here as their readers are built.
int LoadGameTables() {
    LoadCharaTemplates();
    LoadItemTables();
    return 1;
}

void FreeGameTables() {
    FreeCharaTemplates();
    FreeItemTables();
}
