#include "camp/map_screen.h"

#include "camp/camp_standins.h"

namespace {

void MapTask(void*) { RunStandInScreen("地図（準備中）"); }

}  // namespace

void StartMapScreen(ScreenRequest* request) { StartSubScreenTask(MapTask, nullptr, request); }
