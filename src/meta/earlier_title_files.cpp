/*
 * Reads the earlier title's save pieces from bytes that are already in memory. Each parser first
 * clears its output. It then checks that the edition is known and that the file has its exact
 * size, and uses ByteReader to skip to its piece and copy it. EarlierFilesOf supplies the
 * per-edition folder, sizes and roster layout that the checks use. EarlierHeirImport then bundles
 * one slot's parsed pieces for the heir rules. A failure returns 0 and, when a why string is
 * given, writes the reason into it.
 */
#include "meta/earlier_title_files.h"

#include <cstdio>
#include <cstring>

namespace {

// Plain edition: folder save, a 512-byte directory with no head bytes, a 260-byte game record, and
// roster entries of the plain size.
constexpr EarlierEditionFiles kPlainFiles = {"save", 512, 0, 260, kImportedCharaCountPlain, kEarlierPlainEntrySize};
constexpr EarlierEditionFiles kExtendedFiles = {"save_p", 514, 2, 823, kImportedCharaCount, kImportedCharaSize};
// Roster files are an 8-byte head plus the entries. 8 + 32 × 398 = 12744 and 8 + 35 × 401 = 14043,
// so any change to a count or entry size must keep these totals.
static_assert(kPlainFiles.RosterSize() == 12744 && kExtendedFiles.RosterSize() == 14043);

// Only an exact match passes. A wrong size names both the actual and the expected byte counts.
bool Sized(std::span<const uint8_t> file, size_t size, std::string* why) {
    if (file.size() == size) return true;
    if (why) *why = std::to_string(file.size()) + " bytes, " + std::to_string(size) + " expected";
    return false;
}

// EARLIER_NONE, and any value outside the enum, is rejected before any per-edition table is used.
bool KnownEdition(EarlierEdition edition, std::string* why) {
    if (edition == EARLIER_PLAIN || edition == EARLIER_EXTENDED) return true;
    if (why) *why = "no edition";
    return false;
}

}  // namespace

// Any edition other than extended, including EARLIER_NONE, gets the plain table. Parsers call
// KnownEdition first, so NONE never reaches this for sizing.
const EarlierEditionFiles& EarlierFilesOf(EarlierEdition edition) {
    return edition == EARLIER_EXTENDED ? kExtendedFiles : kPlainFiles;
}

// For example, slot 2 with part "05c" gives "vel10205c". The slot is printed as at least two
// digits.
std::string EarlierSlotFileName(int slot, const char* part) {
    char name[32];
    std::snprintf(name, sizeof name, "vel1%02d%s", slot, part);
    return name;
}

int ParseEarlierDirEntry(std::span<const uint8_t> file, EarlierEdition edition, int slot, SlotDirEntry* out,
                         std::string* why) {
    *out = SlotDirEntry{};
    // The entry was zeroed just above, so every early return leaves an empty entry.
    if (!KnownEdition(edition, why)) return 0;
    if (slot < 0 || slot >= kEarlierSlotCount) {
        if (why) *why = "no slot " + std::to_string(slot);
        return 0;
    }
    const EarlierEditionFiles& files = EarlierFilesOf(edition);
    if (!Sized(file, files.directorySize, why)) return 0;
    ByteReader reader(file);
    // The entry's offset is the head plus slot whole entries; for the extended edition, slot 3
    // starts at 2 + 3 × sizeof(SlotDirEntry). A failed skip short-circuits, so nothing is read.
    return reader.Skip(files.directoryHead + sizeof(SlotDirEntry) * static_cast<size_t>(slot)) &&
           reader.ReadRecord(out);
}

int ParseEarlierOutcomes(std::span<const uint8_t> file, EarlierEdition edition, uint8_t out[kImportedFlagsSize],
                         std::string* why) {
    std::memset(out, 0, kImportedFlagsSize);
    // Outcomes are taken only from a game record of the edition's exact size. The flags start 4
    // bytes in.
    if (!KnownEdition(edition, why) || !Sized(file, EarlierFilesOf(edition).gameRecordSize, why)) return 0;
    ByteReader reader(file);
    return reader.Skip(kEarlierFlagsOffset) && reader.ReadBytes(out, kImportedFlagsSize);
}

int ParseEarlierRoster(std::span<const uint8_t> file, EarlierEdition edition, EarlierSlotImport* out,
                       std::string* why) {
    // Head and roster are both cleared before any check, so a rejected file leaves zeros.
    std::memset(out->rosterHead, 0, sizeof out->rosterHead);
    std::memset(static_cast<void*>(out->roster), 0, sizeof out->roster);
    if (!KnownEdition(edition, why)) return 0;
    const EarlierEditionFiles& files = EarlierFilesOf(edition);
    if (!Sized(file, files.RosterSize(), why)) return 0;
    ByteReader reader(file);
    bool ok = reader.ReadBytes(out->rosterHead, sizeof out->rosterHead);
    // The head is read first, then rosterCount entries in order. The loop stops at the first short
    // read.
    for (int i = 0; ok && i < files.rosterCount; ++i) {
        auto* entry = reinterpret_cast<uint8_t*>(&out->roster[i]);
        if (edition == EARLIER_EXTENDED) {
            ok = reader.ReadRecord(&out->roster[i]);
        } else {
            // Bytes 196-198 stay zero.
            ok = reader.ReadBytes(entry, kEarlierWidenAt) &&
                 reader.ReadBytes(entry + kEarlierWidenAt + kEarlierWidenBy, kEarlierPlainEntrySize - kEarlierWidenAt);
        }
    }
    // Only the roster entries are cleared again on failure. The head keeps whatever bytes were
    // read.
    if (!ok) {
        std::memset(static_cast<void*>(out->roster), 0, sizeof out->roster);
        if (why) *why = "short roster";
    }
    return ok ? 1 : 0;
}

// Unlike the other pieces, the party file needs only a minimum size: the party offset 29 plus the
// selection size. Longer files are accepted.
int ParseEarlierParty(std::span<const uint8_t> file, uint8_t out[kImportedSelectionSize], std::string* why) {
    std::memset(out, 0, kImportedSelectionSize);
    constexpr size_t kAtLeast = kEarlierPartyOffset + kImportedSelectionSize;
    if (file.size() < kAtLeast) {
        if (why) *why = std::to_string(file.size()) + " bytes, at least " + std::to_string(kAtLeast) + " expected";
        return 0;
    }
    ByteReader reader(file);
    return reader.Skip(kEarlierPartyOffset) && reader.ReadBytes(out, kImportedSelectionSize);
}

HeirImport EarlierHeirImport(const EarlierSlotImport& pieces, EarlierEdition edition) {
    HeirImport import;
    import.outcomes = pieces.outcomes;
    // EARLIER_NONE yields an empty record span. The span views pieces.roster, so pieces must
    // outlive the returned HeirImport.
    const size_t count = edition == EARLIER_NONE ? 0 : static_cast<size_t>(EarlierFilesOf(edition).rosterCount);
    import.records = std::span<const ImportedCharaRecord>(pieces.roster, count);
    import.selection = pieces.party;
    return import;
}
