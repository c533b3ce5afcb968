#include "meta/player_records.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gamedata/game_record.h"
#include "meta/name_entry.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

PlayerRecord gPlayers[kPlayerCount];

namespace {
PlayerFileFound gFound[kPlayerCount] = {};
std::string gTrouble[kPlayerCount];
bool gHeld[kPlayerCount] = {};
bool gDeleted[kPlayerCount] = {};
}  // namespace

uint32_t CurrentSlotWeaponMastery() {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(gPlayers[player].slotMastery[slot]));
}

namespace {

bool IsPlayer(int player) { return player >= 0 && player < kPlayerCount; }

// The text of a name field up to its NUL; false when the field holds none.
bool NameFieldText(const char (&name)[21], std::string_view* text) {
    const void* end = std::memchr(name, '\0', sizeof name);
    if (!end) return false;
    *text = std::string_view(name, static_cast<size_t>(static_cast<const char*>(end) - name));
    return true;
}

// Whole characters ended by a NUL, but more of them than the name entry
// takes.
bool NameTooLong(const char (&name)[21]) {
    std::string_view text;
    return NameFieldText(name, &text) && text.size() > static_cast<size_t>(kNameMaxBytes) && IsCp932Text(text);
}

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

bool DecodePlayerRecord(std::span<const uint8_t> bytes, PlayerRecord* out, std::string* why) {
    if (bytes.size() != sizeof(PlayerRecord)) {
        if (why) *why = std::to_string(bytes.size()) + " bytes, 460 expected";
        return false;
    }
    // The gender byte is the one mark of a record in use: any other value is
    // no record the game wrote, and would show a player of garbage whose slot
    // mask hides its games.
    const uint8_t gender = bytes[offsetof(PlayerRecord, gender)];
    if (gender != kPlayerFree && gender != kPlayerMale && gender != kPlayerFemale) {
        if (why) *why = "its gender byte is " + std::to_string(gender) + ", not 0, 2 or 3";
        return false;
    }
    // A player in use is shown, and becomes the hero of its games, by its
    // name: bytes that are no name would be taken as one.
    PlayerRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);
    if (gender != kPlayerFree && !IsPlayerNameField(record.name)) {
        if (why)
            *why = record.name[0] == '\0' ? "its player is in use but has no name"
                   : NameTooLong(record.name) ? "its player's name is longer than nine full-width characters"
                                              : "its player's name is not whole characters ending in a NUL";
        return false;
    }
    *out = record;
    return true;
}

bool IsPlayerNameField(const char (&name)[21]) {
    // Nine full-width characters at most, as the name entry takes them: a
    // longer one is no name a game writes, and no save could copy it.
    std::string_view text;
    return NameFieldText(name, &text) && !text.empty() && text.size() <= static_cast<size_t>(kNameMaxBytes) &&
           IsCp932Text(text);
}

PlayerFileFound PlayerRecordFound(int player) { return IsPlayer(player) ? gFound[player] : PLAYER_FILE_NOT_LOOKED; }

int LoadPlayerRecord(int player) {
    if (!IsPlayer(player)) return 0;
    const std::string path = PlayerRecordPath(player);
    PlayerFileFound& found = gFound[player];
    gTrouble[player].clear();
    gHeld[player] = false;
    gDeleted[player] = false;
    if (!GameFileExists(path)) {
        struct stat st;
        const bool folder = stat(ResolveGamePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        found = folder ? PLAYER_FILE_FOLDER : PLAYER_FILE_MISSING;
        if (found == PLAYER_FILE_MISSING && lstat(ResolveGamePath(path).c_str(), &st) == 0) {
            // Something else stands there (a device, a link to nothing).
            found = PLAYER_FILE_DAMAGED;
            gTrouble[player] = "not a plain file";
        }
        return 0;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, &bytes, sizeof(PlayerRecord) + 1, &why) ||
        !DecodePlayerRecord(bytes, &gPlayers[player], &why)) {
        found = PLAYER_FILE_DAMAGED;
        gTrouble[player] = why;
        return 0;
    }
    found = PLAYER_FILE_READ;
    return 1;
}

std::string PlayerRecordTrouble(int player) { return IsPlayer(player) ? gTrouble[player] : std::string(); }

void HoldPlayerRecordFile(int player) {
    if (IsPlayer(player)) gHeld[player] = true;
}

bool IsPlayerRecordFileHeld(int player) { return IsPlayer(player) && gHeld[player]; }

void NotePlayerRecordWritten(int player) {
    if (!IsPlayer(player)) return;
    gFound[player] = PLAYER_FILE_READ;
    gTrouble[player].clear();
}

void NotePlayerDeleted(int player) {
    if (!IsPlayer(player)) return;
    gDeleted[player] = true;
    // The deletion wrote a whole record of no player there.
    NotePlayerRecordWritten(player);
}

bool WasPlayerDeletedThisRun(int player) { return IsPlayer(player) && gDeleted[player]; }

int SavePlayerRecord(int player) {
    if (!IsPlayer(player)) return 0;
    const std::string path = PlayerRecordPath(player);
    if (gHeld[player]) {
        ReportOnce("the player record " + ResolveGamePath(path) +
                   " is not written: the file there is kept as it is, as it could not be moved aside");
        return 0;
    }
    // A file there that cannot be read is never written over unseen.
    std::vector<uint8_t> bytes;
    PlayerRecord read;
    if (GameFileExists(path) &&
        !(ReadWholeFile(path, &bytes, sizeof(PlayerRecord) + 1) && DecodePlayerRecord(bytes, &read, nullptr)) &&
        !KeepDamagedFileAside(path))
        return 0;
    if (!WriteFileOrReport(path, &gPlayers[player], sizeof(PlayerRecord))) return 0;
    // What the start found there is gone: a later look at the entry must not
    // say it again, nor keep the record just written aside as that.
    NotePlayerRecordWritten(player);
    return 1;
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
