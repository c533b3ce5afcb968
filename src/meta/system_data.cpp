#include "meta/system_data.h"

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "meta/slot_directory.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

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
};

SeenBitFile gZukanFile = {kZukanSeenPath, "encyclopedia", kZukanSeenBytes, false};
SeenBitFile gEventFile = {kEventSeenPath, "event footprints", kEventSeenBytes, false};

// Reads a seen-bit file into a fresh zeroed array. A missing file leaves the
// bits zero; so does a short, oversized or unreadable one, which is said.
// A longer file that is still small gives its first bytes.
uint8_t* LoadBits(SeenBitFile& file) {
    auto* bits = new uint8_t[file.size]();
    file.unreadOnDisk = false;
    if (!GameFileExists(file.path)) return bits;
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(file.path, &bytes, 1u << 16, &why)) {
        if (bytes.size() >= static_cast<size_t>(file.size)) {
            std::memcpy(bits, bytes.data(), static_cast<size_t>(file.size));
            return bits;
        }
        why = std::to_string(bytes.size()) + " bytes, " + std::to_string(file.size) + " expected";
    }
    file.unreadOnDisk = true;
    ReportOnce(std::string("cannot read the ") + file.what + " record " + ResolveGamePath(file.path) + " (" + why +
               "); it starts empty and the file is left as it is");
    return bits;
}

void SaveAndFreeBits(SeenBitFile& file, uint8_t*& bits) {
    if (!bits) return;
    bool anySet = false;
    for (int i = 0; i < file.size; ++i) anySet = anySet || bits[i] != 0;
    if (!file.unreadOnDisk || (anySet && KeepDamagedFileAside(file.path))) {
        if (WriteFileOrReport(file.path, bits, static_cast<size_t>(file.size))) file.unreadOnDisk = false;
    }
    delete[] bits;
    bits = nullptr;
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
    delete[] gZukanSeenBits;
    delete[] gEventSeenBits;
    gZukanSeenBits = LoadBits(gZukanFile);
    gEventSeenBits = LoadBits(gEventFile);
    ReadSlotDirectory();
}

int SaveSystemData() {
    ClearGameRecord();
    SaveAndFreeBits(gZukanFile, gZukanSeenBits);
    SaveAndFreeBits(gEventFile, gEventSeenBits);
    return WriteSlotDirectory();
}
