#include "meta/slot_directory.h"

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "meta/save_slots.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

SlotDirEntry gSlotDirectory[kSlotDirEntryCount];
uint16_t gPriorityEvents[16];

namespace {

// Set while the file on disk is one ReadSlotDirectory could not read. What
// it holds may still matter to the player (a damaged disk, a file from a
// newer version), so an empty directory is never written over it.
bool gUnreadFileOnDisk = false;
// Set while the file is missing though slots are saved on disk: their
// entries went with it. A list of empty entries written now would stand for
// good in place of the file the player may still put back, so none is
// written until some entry holds a slot again (a save writes its entry).
bool gMissingWhileSlotsSaved = false;

void ClearAllEntries() {
    for (int player = 0; player < kPlayerCount; ++player)
        for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
}

bool AllEntriesEmpty() {
    SlotDirEntry empty;
    std::memset(&empty, 0, sizeof empty);
    std::memset(empty.seeds, 0xFF, sizeof empty.seeds);
    for (const SlotDirEntry& entry : gSlotDirectory)
        if (std::memcmp(&entry, &empty, sizeof entry) != 0) return false;
    return true;
}

}  // namespace

void ClearSlotDirEntry(int player, int slot) {
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return;
    SlotDirEntry& entry = gSlotDirectory[player * kSlotsPerPlayer + slot];
    std::memset(&entry, 0, sizeof entry);
    std::memset(entry.seeds, 0xFF, sizeof entry.seeds);
}

int CurrentSlotDifficulty() {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return 1;
    const int difficulty = gSlotDirectory[player * kSlotsPerPlayer + slot].difficulty;
    return difficulty >= 1 && difficulty <= 3 ? difficulty : 1;
}

int ReadSlotDirectory() {
    // Whatever goes wrong below, no entry keeps what it held before: zeroed
    // entries would show as 24 occupied slots.
    ClearAllEntries();
    gUnreadFileOnDisk = false;
    gMissingWhileSlotsSaved = false;
    if (!GameFileExists(kSlotDirectoryPath)) {
        // A first start has no slots either; a list lost beside saved slots
        // is waited for.
        if (AnySlotFileOnDisk()) {
            gMissingWhileSlotsSaved = true;
            ReportOnce("the save slot list " + ResolveGamePath(kSlotDirectoryPath) +
                       " is missing while slots are saved: they cannot be loaded until it is back, and no list is "
                       "written until a save writes its slot's entry");
        }
        return 0;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(kSlotDirectoryPath, &bytes, 1u << 20, &why)) {
        ByteReader reader(bytes);
        SlotDirEntry entries[kSlotDirEntryCount];
        if (reader.ReadU16() != kSlotDirectoryMagic) {
            why = bytes.size() < 2 ? "too short" : "not a slot directory";
        } else {
            for (SlotDirEntry& entry : entries) reader.ReadRecord(&entry);
            if (reader.Ok()) {
                std::memcpy(gSlotDirectory, entries, sizeof entries);
                return 1;
            }
            why = std::to_string(bytes.size()) + " bytes, " + std::to_string(kSlotDirectoryFileSize) + " expected";
        }
    }
    gUnreadFileOnDisk = true;
    ReportOnce("cannot read the save slot list " + ResolveGamePath(kSlotDirectoryPath) + " (" + why +
               "); the slots show empty and the file is left as it is");
    return 0;
}

std::vector<uint8_t> EncodeSlotDirectory(const SlotDirEntry (&entries)[kSlotDirEntryCount]) {
    ByteWriter writer;
    writer.WriteU16(kSlotDirectoryMagic);
    for (const SlotDirEntry& entry : entries) writer.WriteRecord(entry);
    return writer.TakeBytes();
}

int PrepareSlotDirectoryReplacement() {
    if (!gUnreadFileOnDisk) return 1;
    if (!KeepDamagedFileAside(kSlotDirectoryPath)) return 0;
    gUnreadFileOnDisk = false;
    return 1;
}

void NoteSlotDirectoryWritten() {
    gUnreadFileOnDisk = false;
    gMissingWhileSlotsSaved = false;
}

int WriteSlotDirectory() {
    if ((gUnreadFileOnDisk || gMissingWhileSlotsSaved) && AllEntriesEmpty()) return 1;
    if (!PrepareSlotDirectoryReplacement()) return 0;
    if (!WriteFileOrReport(kSlotDirectoryPath, EncodeSlotDirectory(gSlotDirectory))) return 0;
    NoteSlotDirectoryWritten();
    return 1;
}

bool IsSlotDirEntryEmpty(const SlotDirEntry& entry) {
    for (uint8_t seed : entry.seeds)
        if (seed != 0xFF) return false;
    return true;
}
