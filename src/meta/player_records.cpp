#include "meta/player_records.h"

#include "gamedata/game_record.h"

PlayerRecord gPlayers[kPlayerCount];

uint32_t CurrentSlotWeaponMastery() {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(gPlayers[player].slotMastery[slot]));
}
