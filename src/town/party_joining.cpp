/*
 * Adds a roster character to the party. JoinParty refuses a full party or a character already in
 * it. It then shifts the current members' affinity toward the hero by their dislike levels,
 * appends the joiner, clears its roster location and pays its purse into party gold. Finally it
 * marks its encounter and zukan entries seen and records the join in the chronicle with the
 * current town's name.
 */
#include "town/party_joining.h"

#include <cstdint>
#include <string>

#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "ui/clamped_math.h"
#include "ui/menu_checks.h"
#include "worldgen/encounter_table.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kRelationStep = 5;

}  // namespace

// For slots 1 to count-1, dislike level 1 gives +5 affinity on a join and -5 otherwise, and level
// 2 the reverse; other levels change nothing. Returns the member count.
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
    // The purse is joinGold × level, cut to 16 bits; joinGold 30 at level 12 gives 360. It is
    // added to party gold and to the joiner's wages.
    const uint16_t amount = static_cast<uint16_t>(chara->templ.joinGold * chara->templ.level);
    AddClampU32(&gParty.gold, amount, UINT32_MAX);
    chara->wages = static_cast<int32_t>(chara->wages) + amount;
}

void JoinParty(int rosterIndex) {
    CharaRecord* chara = GetRosterChara(rosterIndex);
    if (!chara || CountPartyMembers() >= kPartySlotCount || FindPartySlot(rosterIndex) != kPartySlotEmpty) return;
    // Runs before AddPartyMember so the joiner is not among the members whose affinity changes.
    ApplyRelationAffinity(rosterIndex, 1);
    AddPartyMember(CountPartyMembers(), rosterIndex);
    ClearRosterLocation(rosterIndex);
    AddJoinerPurse(rosterIndex);
    SetEncounterOnceFlag(chara->templ.type);
    MarkGameZukanSeen(chara->templ.type, chara->templ.appearance);
    MarkZukanSeen(chara->templ.type, chara->templ.appearance);
    const TownRecord* town = GetTownRecord(gFieldState.townIndex);
    const std::string place = town ? std::string(Cp932FieldText(town->name, kPlaceNameSize)) : std::string();
    ChronicleJoined(place.c_str(), rosterIndex);
}
