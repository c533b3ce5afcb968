#include "meta/player_records.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gamedata/game_record.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

PlayerRecord gPlayers[kPlayerCount];

uint32_t CurrentSlotWeaponMastery() {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(gPlayers[player].slotMastery[slot]));
}

namespace {

bool IsPlayer(int player) { return player >= 0 && player < kPlayerCount; }

PlayerRecord* CurrentPlayer() {
    const int player = gGame.player;
    return IsPlayer(player) ? &gPlayers[player] : nullptr;
}

}  // namespace

std::string PlayerRecordFileName(int player) {
    char name[32];
    std::snprintf(name, sizeof name, "vel1c%02d", player);
    return name;
}

std::string PlayerRecordPath(int player) { return "save\\" + PlayerRecordFileName(player); }

int LoadPlayerRecord(int player) {
    if (!IsPlayer(player)) return 0;
    const std::string path = PlayerRecordPath(player);
    if (!GameFileExists(path)) return 0;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, &bytes, sizeof(PlayerRecord) + 1, &why)) {
        ReportOnce("cannot read the player record " + ResolveGamePath(path) + " (" + why + "); the player is free");
        return 0;
    }
    if (bytes.size() != sizeof(PlayerRecord)) {
        ReportOnce("cannot read the player record " + ResolveGamePath(path) + " (" + std::to_string(bytes.size()) +
                   " bytes, 460 expected); the player is free");
        return 0;
    }
    std::memcpy(&gPlayers[player], bytes.data(), sizeof(PlayerRecord));
    return 1;
}

int SavePlayerRecord(int player) {
    if (!IsPlayer(player)) return 0;
    return WriteFileOrReport(PlayerRecordPath(player), &gPlayers[player], sizeof(PlayerRecord));
}

void MarkEventCompleted(int event) {
    PlayerRecord* record = CurrentPlayer();
    if (!record || event < 0 || event >= kPlayerEventCount) return;
    LeI32& word = record->eventsDone[event / 8];
    word = static_cast<int32_t>(word) | (1 << (event % 8));
}

int CountCompletedEvents() {
    const PlayerRecord* record = CurrentPlayer();
    if (!record) return 0;
    int count = 0;
    for (int event = 0; event < kPlayerEventCount; ++event)
        count += (static_cast<int32_t>(record->eventsDone[event / 8]) >> (event % 8)) & 1;
    return count;
}
