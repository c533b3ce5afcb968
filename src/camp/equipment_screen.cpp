#include "camp/equipment_screen.h"

#include "camp/camp_standins.h"

namespace {

void ScreenTask(void*) { RunStandInScreen("装備（準備中）"); }

}  // namespace

void StartEquipmentScreen(ScreenRequest* request) { StartSubScreenTask(ScreenTask, nullptr, request); }
