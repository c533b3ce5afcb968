#include "meta/slot_directory.h"

#include <cstring>
#include <vector>

#include "platform/file_io.h"

SlotDirEntry gSlotDirectory[kSlotDirEntryCount];
uint16_t gPriorityEvents[16];

void ClearSlotDirEntry(int player, int slot) {
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return;
    SlotDirEntry& entry = gSlotDirectory[player * kSlotsPerPlayer + slot];
    std::memset(&entry, 0, sizeof entry);
    std::memset(entry.seeds, 0xFF, sizeof entry.seeds);
}

int ReadSlotDirectory() {
    if (!GameFileExists(kSlotDirectoryPath)) {
        for (int player = 0; player < kPlayerCount; ++player)
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(kSlotDirectoryPath, &bytes, 1u << 20)) return 0;
    ByteReader reader(bytes);
    if (reader.ReadU16() != kSlotDirectoryMagic) return 0;
    // Read into a copy first: a short file must not leave half the entries
    // replaced.
    SlotDirEntry entries[kSlotDirEntryCount];
    for (SlotDirEntry& entry : entries) reader.ReadRecord(&entry);
    if (!reader.Ok()) return 0;
    std::memcpy(gSlotDirectory, entries, sizeof entries);
    return 1;
}

int WriteSlotDirectory() {
    ByteWriter writer;
    writer.WriteU16(kSlotDirectoryMagic);
    for (const SlotDirEntry& entry : gSlotDirectory) writer.WriteRecord(entry);
    return WriteFileAtomically(kSlotDirectoryPath, writer.Bytes());
}
