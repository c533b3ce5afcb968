// The earlier title's save files, as the import reads them: per edition the
// folder, the names and the exact sizes, and the pieces taken from each file.
// The files come from another program and another player's machine, so each
// one is taken only at the exact size its edition writes; the parsers here
// work on bytes already read and never touch the disk.
//
// Two editions: the plain one keeps its saves in save\ with 32 roster
// entries of 398 bytes, the extended one in save_p\ with 35 entries of 401.
// A plain entry is widened to the 401-byte layout by three zero bytes at
// 196-198 (the affinities toward the three records it does not have).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gamedata/heirs.h"
#include "meta/slot_directory.h"

enum EarlierEdition : uint8_t {
    EARLIER_NONE = 0,
    EARLIER_PLAIN = 1,
    EARLIER_EXTENDED = 2,
};

inline constexpr int kEarlierSlotCount = 8;
inline constexpr size_t kEarlierFlagsOffset = 4;
inline constexpr size_t kEarlierPartyOffset = 29;
inline constexpr size_t kEarlierRosterHeadSize = 8;
inline constexpr size_t kEarlierPlainEntrySize = 398;
// Where the plain entry's second part starts in the widened entry.
inline constexpr size_t kEarlierWidenAt = 196;
inline constexpr size_t kEarlierWidenBy = kImportedCharaSize - kEarlierPlainEntrySize;
static_assert(kEarlierWidenBy == 3);

struct EarlierEditionFiles {
    const char* folder;     // under the install folder
    size_t directorySize;   // exact
    size_t directoryHead;   // bytes before the eight entries
    size_t gameRecordSize;  // exact
    int rosterCount;
    size_t rosterEntrySize;
    constexpr size_t RosterSize() const { return kEarlierRosterHeadSize + static_cast<size_t>(rosterCount) * rosterEntrySize; }
};
// The files of EARLIER_PLAIN or EARLIER_EXTENDED.
const EarlierEditionFiles& EarlierFilesOf(EarlierEdition edition);

// File names inside the edition's folder: the directory "vel10000c" and a
// slot's part "vel1" + two-digit slot + part ("02c", "05c", "06c").
inline constexpr const char* kEarlierDirectoryName = "vel10000c";
std::string EarlierSlotFileName(int slot, const char* part);

// The pieces of one earlier slot. Parsers clear what they fill before they
// look at the bytes, so a piece that failed stays zero.
struct EarlierSlotImport {
    SlotDirEntry entry{};                        // its directory entry
    uint8_t outcomes[kImportedFlagsSize] = {};   // the earlier game's story flags
    uint8_t rosterHead[kEarlierRosterHeadSize] = {};
    ImportedCharaRecord roster[kImportedCharaCount] = {};  // 32 or 35 used
    uint8_t party[kImportedSelectionSize] = {};  // the earlier party's five roster indexes
};

// Each: 1 when the file's size is the one its edition writes (the party
// file: at least 49 bytes) and the piece was taken; 0 with the reason.
int ParseEarlierDirEntry(std::span<const uint8_t> file, EarlierEdition edition, int slot, SlotDirEntry* out,
                         std::string* why = nullptr);
int ParseEarlierOutcomes(std::span<const uint8_t> file, EarlierEdition edition, uint8_t out[kImportedFlagsSize],
                         std::string* why = nullptr);
int ParseEarlierRoster(std::span<const uint8_t> file, EarlierEdition edition, EarlierSlotImport* out,
                       std::string* why = nullptr);
int ParseEarlierParty(std::span<const uint8_t> file, uint8_t out[kImportedSelectionSize], std::string* why = nullptr);

// What the heir rules receive of a slot: its outcomes, its roster (32 or 35
// records by edition) and its party piece.
HeirImport EarlierHeirImport(const EarlierSlotImport& pieces, EarlierEdition edition);
