#include "worldgen/game_tables.h"

// The tables join here as their readers are built.
int LoadGameTables() { return 1; }

void FreeGameTables() {}
