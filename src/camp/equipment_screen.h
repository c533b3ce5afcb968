// The equipment screen: items move between the bag and the members' slots.
#pragma once

#include "camp/sub_screen.h"

void StartEquipmentScreen(ScreenRequest* request);
