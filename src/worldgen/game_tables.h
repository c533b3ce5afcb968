// The read-only game tables, loaded once at start-up and freed at exit.
#pragma once

// Loads every read-only table (characters, weapons, items, random messages,
// events, encounters). A missing or short file leaves its table zeroed and
// the game goes on. The result is not examined by the caller.
int LoadGameTables();
// Frees the tables and everything of the last game with them: its world data
// (FreeWorldData), the heard-message log and the scenario's event copy.
void FreeGameTables();
