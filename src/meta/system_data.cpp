#include "meta/system_data.h"

#include <cstring>
#include <vector>

#include "gamedata/game_record.h"
#include "meta/slot_directory.h"
#include "platform/file_io.h"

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

// Reads a seen-bit file into a fresh zeroed array. A missing or short file
// leaves the bits zero.
uint8_t* LoadBits(const char* path, int size) {
    auto* bits = new uint8_t[size]();
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path, &bytes, 1u << 16) && bytes.size() >= static_cast<size_t>(size))
        std::memcpy(bits, bytes.data(), size);
    return bits;
}

void SaveAndFreeBits(const char* path, uint8_t*& bits, int size) {
    if (!bits) return;
    WriteFileAtomically(path, bits, static_cast<size_t>(size));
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
    gZukanSeenBits = LoadBits(kZukanSeenPath, kZukanSeenBytes);
    gEventSeenBits = LoadBits(kEventSeenPath, kEventSeenBytes);
    ReadSlotDirectory();
}

int SaveSystemData() {
    ClearGameRecord();
    SaveAndFreeBits(kZukanSeenPath, gZukanSeenBits, kZukanSeenBytes);
    SaveAndFreeBits(kEventSeenPath, gEventSeenBits, kEventSeenBytes);
    return WriteSlotDirectory();
}
