// The journey record ("旅の記録"): the camp's screen for the game's own save
// slot. It saves the game, loads the slot's last save, renames party
// members, leaves the game for the title (the request's quitRequest), and
// switches the auto-save. A save or load that fails is said on the screen
// and the game goes on as it was.
#pragma once

#include "camp/sub_screen.h"

void StartJourneyRecord(ScreenRequest* request);

// Writes the game's slot and the slot list. 1 when both were written; 0 when
// either failed, said on the screen ("セーブできませんでした。"). From a task.
int SaveJourney();
// Reads the game's slot aside first; only when every part of it reads
// cleanly is the running game torn down and replaced by it, with the saved
// volumes applied and the field redrawn around the loaded position. A slot
// that is missing or damaged is said ("セーブデータを読み込めませんでした。")
// and the game goes on untouched (0). From a task.
int LoadJourney();
