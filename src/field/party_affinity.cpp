/*
 * Averages one roster character's affinity toward the others in the party.
 */
#include "field/party_affinity.h"

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"

int GetAffinityToOtherMembers(int rosterIndex) {
    const CharaRecord* rec = GetRosterChara(rosterIndex);
    if (!rec) return 0;
    int sum = 0, count = 0;
    for (int slot = 0; slot < 5; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member == kPartySlotEmpty || static_cast<int>(member) == rosterIndex || member >= kCharaAffinityCount)
            continue;
        // Example: affinities 80 and 30 toward two others give 110 / 2 = 55.
        sum += rec->affinity[member];
        ++count;
    }
    // Alone in the party there is nobody to average over.
    return count > 0 ? sum / count : 0;
}
