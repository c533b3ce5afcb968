#include "camp/possessions_screen.h"

#include "camp/camp_standins.h"

namespace {

void ScreenTask(void*) { RunStandInScreen("所持品（準備中）"); }

}  // namespace

void StartPossessionsScreen(ScreenRequest* request) { StartSubScreenTask(ScreenTask, nullptr, request); }
