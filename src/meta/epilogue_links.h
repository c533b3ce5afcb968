// The ending's per-character links: who ended up with whom and the town each
// one is remembered in. The ending fills them before it writes the
// epilogues, and the epilogue marks read them (and write the remembered
// towns as they draw them). The first partner is the character's spouse,
// the second the one it loved without return.
#pragma once

#include <cstdint>

#include "gamedata/roster.h"

inline constexpr uint8_t kNoRememberedTown = 0xFF;

struct EpilogueLinks {
    int8_t firstPartner[kRosterCount];     // roster index, -1 none
    int8_t secondPartner[kRosterCount];    // roster index, -1 none
    uint8_t rememberedTown[kRosterCount];  // town of the world, 0xFF none yet
};

extern EpilogueLinks gEpilogueLinks;

// No partners and no remembered town for anybody.
void ClearEpilogueLinks();
