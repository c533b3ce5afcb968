// The read-only game tables, loaded once at start-up and freed at exit.
#pragma once

// Loads every read-only table (characters, weapons, items, random messages,
// events, encounters). A missing or short file leaves its table zeroed and
// the game goes on. The result is not examined by the caller.
int LoadGameTables();
void FreeGameTables();
