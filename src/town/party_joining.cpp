#include "town/party_joining.h"

#include <cstdint>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "ui/menu_checks.h"

namespace {

constexpr int kRelationStep = 5;

}  // namespace

int ApplyRelationAffinity(int rosterIndex, int joining) {
    const int count = CountPartyMembers();
    for (int slot = 1; slot < count; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member == kPartySlotEmpty) continue;
        int delta = 0;
        switch (MemberDislikeLevel(slot, rosterIndex)) {
        case 1: delta = joining ? kRelationStep : -kRelationStep; break;
        case 2: delta = joining ? -kRelationStep : kRelationStep; break;
        default: continue;
        }
        AdjustRosterAffinity(static_cast<int>(member), kHeroRosterIndex, delta);
    }
    return count;
}

void AddJoinerPurse(int rosterIndex) {
    CharaRecord* chara = GetRosterChara(rosterIndex);
    if (!chara) return;
    const uint16_t amount = static_cast<uint16_t>(chara->templ.joinGold * chara->templ.level);
    gParty.gold = static_cast<uint32_t>(gParty.gold) + amount;
    chara->wages = static_cast<int32_t>(chara->wages) + amount;
}
