#include "camp/use_screen.h"

#include "camp/camp_standins.h"

namespace {

void ScreenTask(void*) { RunStandInScreen("使う（準備中）"); }

}  // namespace

void StartUseScreen(ScreenRequest* request) { StartSubScreenTask(ScreenTask, nullptr, request); }
