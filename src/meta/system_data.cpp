#include "meta/system_data.h"

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "meta/slot_commit.h"
#include "meta/slot_directory.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "town/town_letters.h"
#include "worldgen/game_tables.h"

uint8_t* gZukanSeenBits = nullptr;
uint8_t* gEventSeenBits = nullptr;

namespace {

// The parts of the head that both resets share.
void ClearGameRecordHead() {
    // Only the saved head: the world maps, the per-world block and the lists
    // beside the record belong to the game being played.
    std::memset(&gGame, 0, kGameRecordSavedSize);
    gGame.nextGoalTown = -1;
    gGame.nextGoalDungeon = -1;
    gGame.hint373 = -1;
    gGame.hintKind4Place = gGame.hintKind4Value2 = gGame.hintKind4Value3 = -1;
    for (LeI32& hint : gGame.sideEventHints) hint = -1;
    for (RegisteredEvent& event : gGame.registeredEvents) {
        event.used = 0;
        event.eventId = 0xFFFF;
    }
    std::memset(gPriorityEvents, 0xFF, sizeof gPriorityEvents);
}

// One seen-bit file and what became of its reading.
struct SeenBitFile {
    const char* path;
    const char* what;  // for the report
    int size;
    // The file on disk could not be read: it is not replaced until this run
    // has bits of its own to write, and then kept aside first.
    bool unreadOnDisk;
    // The last write failed: the bits in memory are newer than the file, so
    // the next start-up read keeps them instead of going back to the file.
    bool writeFailed;
};

SeenBitFile gZukanFile = {kZukanSeenPath, "encyclopedia", kZukanSeenBytes, false, false};
SeenBitFile gEventFile = {kEventSeenPath, "event footprints", kEventSeenBytes, false, false};

// Reads a seen-bit file into its array, allocated zeroed at the first call
// and kept for the whole run (a mark between a save and the next read of the
// system data must find it). A missing file leaves the bits zero; so does a
// short, oversized or unreadable one, which is said. A longer file that is
// still small gives its first bytes.
void LoadBits(SeenBitFile& file, uint8_t*& bits) {
    if (!bits) bits = new uint8_t[file.size]();
    if (file.writeFailed) return;
    std::memset(bits, 0, static_cast<size_t>(file.size));
    file.unreadOnDisk = false;
    if (!GameFileExists(file.path)) return;
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(file.path, &bytes, 1u << 16, &why)) {
        if (bytes.size() >= static_cast<size_t>(file.size)) {
            std::memcpy(bits, bytes.data(), static_cast<size_t>(file.size));
            return;
        }
        why = std::to_string(bytes.size()) + " bytes, " + std::to_string(file.size) + " expected";
    }
    file.unreadOnDisk = true;
    ReportOnce(std::string("cannot read the ") + file.what + " record " + ResolveGamePath(file.path) + " (" + why +
               "); it starts empty and the file is left as it is");
}

void SaveBits(SeenBitFile& file, const uint8_t* bits) {
    if (!bits) return;
    bool anySet = false;
    for (int i = 0; i < file.size; ++i) anySet = anySet || bits[i] != 0;
    if (file.unreadOnDisk && !(anySet && KeepDamagedFileAside(file.path))) return;
    // A folder where the file goes would fail every shut-down: moved aside
    // (said), as the save's own files' folders are; one that cannot be moved
    // fails the write below, said.
    ClearFolderAt(file.path);
    const bool written = WriteFileOrReport(file.path, bits, static_cast<size_t>(file.size)) != 0;
    if (written) file.unreadOnDisk = false;
    file.writeFailed = !written;
}

// The byte and mask of bit n of an array of `size` bytes; false when the
// array is missing or n lies beyond its bits.
bool LocateBit(uint8_t* bits, int size, int n, uint8_t** byte, uint8_t* mask) {
    if (!bits || n < 0 || n >= size * 8) return false;
    *byte = &bits[n / 8];
    *mask = static_cast<uint8_t>(1u << (n % 8));
    return true;
}

int ZukanBitOf(int templateId, int number) {
    if (templateId == kZukanBit401Type) return 401;
    if (templateId == kZukanBit402Type) return 402;
    return number;
}

}  // namespace

void ResetGameRecordDefaults() {
    ClearGameRecordHead();
    gGame.animationSpeed = 2;
    gGame.messageSpeed = 2;
    gGame.battleMessageSpeed = 2;
    gGame.musicVolumeStep = 4;
    gGame.effectVolumeStep = 4;
    gGame.inputMode = 2;
    gGame.movementSpeed = 2;
    gGame.cursorSpeed = 2;
    const uint8_t first[8] = {1, 2, 3, 0, 0, 0, 0, 0};
    const uint8_t second[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(gGame.commandTable1, first, sizeof first);
    std::memcpy(gGame.commandTable2, second, sizeof second);
    gGame.autoSave = 0;
}

void ClearGameRecord() { ClearGameRecordHead(); }

void LoadSystemData() {
    ResetGameRecordDefaults();
    LoadBits(gZukanFile, gZukanSeenBits);
    LoadBits(gEventFile, gEventSeenBits);
    // A save cut short by a crash is finished (or dropped) before the slot
    // list and the slots themselves are looked at.
    RecoverSaveFolder();
    ReadSlotDirectory();
}

int SaveSystemData() {
    ClearGameRecord();
    SaveBits(gZukanFile, gZukanSeenBits);
    SaveBits(gEventFile, gEventSeenBits);
    return WriteSlotDirectory();
}

void ReloadGameState() {
    ClearPartyRecord();
    ForgetLastLetterDay();
    FreeGameTables();
    SaveSystemData();
    LoadSystemData();
    LoadGameTables();
    ResetParty();
}

int MarkZukanSeen(int templateId, int number) {
    uint8_t* byte;
    uint8_t mask;
    const int bit = ZukanBitOf(templateId, number);
    if (!LocateBit(gZukanSeenBits, kZukanSeenBytes, bit, &byte, &mask)) return -1;
    *byte |= mask;
    return bit / 8;
}

int IsZukanSeen(int templateId, int number) {
    uint8_t* byte;
    uint8_t mask;
    if (!LocateBit(gZukanSeenBits, kZukanSeenBytes, ZukanBitOf(templateId, number), &byte, &mask)) return 0;
    return (*byte & mask) ? 1 : 0;
}

int MarkEventFootprintSeen(int event) {
    uint8_t* byte;
    uint8_t mask;
    // The last byte's top four bits name no event.
    if (event >= kEventFootprintCount || !LocateBit(gEventSeenBits, kEventSeenBytes, event, &byte, &mask)) return -1;
    *byte |= mask;
    return event / 8;
}

int IsEventFootprintSeen(int event) {
    uint8_t* byte;
    uint8_t mask;
    if (event >= kEventFootprintCount || !LocateBit(gEventSeenBits, kEventSeenBytes, event, &byte, &mask)) return 0;
    return (*byte & mask) ? 1 : 0;
}
