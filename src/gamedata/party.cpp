#include "gamedata/party.h"

#include <cstring>

PartyRecord gParty;

void ResetParty() {
    std::memset(&gParty, 0, sizeof gParty);
    for (uint32_t& member : gParty.members) member = kPartySlotEmpty;
}

void ClearPartyRecord() { std::memset(&gParty, 0, sizeof gParty); }
