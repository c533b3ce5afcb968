#include "gamedata/party.h"

#include <cstring>

PartyRecord gParty;

void ResetParty() {
    std::memset(&gParty, 0, sizeof gParty);
    for (LeU32& member : gParty.members) member = kPartySlotEmpty;
}

void ClearPartyRecord() { std::memset(&gParty, 0, sizeof gParty); }
