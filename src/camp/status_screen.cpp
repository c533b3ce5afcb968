#include "camp/status_screen.h"

#include "camp/camp_standins.h"

namespace {

void ScreenTask(void*) { RunStandInScreen("状態（準備中）"); }

}  // namespace

void StartStatusScreen(ScreenRequest* request) { StartSubScreenTask(ScreenTask, nullptr, request); }
