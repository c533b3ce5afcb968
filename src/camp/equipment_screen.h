// The equipment screen ("装備"): choose a member, a slot group (arms, magic,
// tools), then a slot, then an item of the bag that fits it; take one item
// or everything off; or let the member pick the best arms himself.
#pragma once

#include <cstdint>

#include "camp/sub_screen.h"

// The member the screen is about (party slot + 1), and the chosen slot
// (slot index + 1; 8 is "最強装備"). The possessions screen shares the
// member.
extern int32_t gEquipMember;
extern int32_t gEquipSlot;

void StartEquipmentScreen(ScreenRequest* request);
