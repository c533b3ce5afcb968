/*
 * Finds saved games of an earlier title in the folder given to SetEarlierTitleFolder and loads
 * them into one global ImportState. ImportEarlierData tries the extended edition first, then the
 * plain one, freeing the buffers between attempts, and keeps the edition that succeeded in kind.
 * ReadEdition reads the edition's directory file. Then, for each slot whose three part files
 * exist, it reads the directory entry and the three pieces into a slot array allocated on first
 * need. Only slots read whole whose entry says cleared == 1 are offered, counted or turned into
 * heir records.
 */
#include "meta/earlier_title.h"

#include <sys/stat.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

namespace {

// The largest file the import reads: the extended roster and then some (a
// party file has no fixed size, but only its head is wanted).
constexpr size_t kMaxEarlierFileBytes = 1u << 16;

// kind is the edition the last import settled on. buffered is the edition the slot pieces came
// from, and it goes with each slot to EarlierHeirImport.
struct ImportState {
    std::string folder;
    uint8_t kind = EARLIER_NONE;
    EarlierEdition buffered = EARLIER_NONE;  // the edition the buffers hold
    std::unique_ptr<std::array<EarlierSlotImport, kEarlierSlotCount>> slots;
    // complete[j] is true only when all four pieces of slot j parsed. A slot that failed part way
    // keeps what was parsed but is never offered.
    std::array<bool, kEarlierSlotCount> complete{};
};
ImportState gImport;

std::string EarlierPath(const EarlierEditionFiles& files, const std::string& name) {
    return ResolvePathUnder(gImport.folder, std::string(files.folder) + "\\" + name);
}

// Anything by that name: a folder or a device in its place is refused when
// read, and said.
bool Exists(const std::string& path) {
    // Only stat's success is checked, so any kind of entry counts as present.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void Refuse(const std::string& path, const std::string& why) {
    ReportOnce("the earlier title's " + path + " is refused (" + why + "); its game is not offered");
}

// Reads one file and hands its bytes to the parser; said when refused.
template <typename Parse>
bool ReadPiece(const std::string& path, Parse parse) {
    std::vector<uint8_t> bytes;
    std::string why;
    // A failed read and a failed parse both end in the same report, carrying the reason from
    // whichever failed.
    if (!ReadPlainFile(path, &bytes, kMaxEarlierFileBytes, &why) || !parse(bytes, &why)) {
        Refuse(path, why);
        return false;
    }
    return true;
}

// The directory entry, the outcomes, the roster and the party piece of slot
// j, in that order, up to the first that fails.
bool ReadEarlierSlot(EarlierEdition edition, const std::vector<uint8_t>& directory, const std::string& directoryPath,
                     int j, EarlierSlotImport* pieces) {
    const EarlierEditionFiles& files = EarlierFilesOf(edition);
    std::string why;
    if (!ParseEarlierDirEntry(directory, edition, j, &pieces->entry, &why)) {
        Refuse(directoryPath, why);
        return false;
    }
    // The && chain stops at the first failing piece, so later files are not read and only one
    // refusal is reported per slot.
    return ReadPiece(EarlierPath(files, EarlierSlotFileName(j, "02c")),
                     [&](const std::vector<uint8_t>& b, std::string* w) {
                         return ParseEarlierOutcomes(b, edition, pieces->outcomes, w) != 0;
                     }) &&
           ReadPiece(EarlierPath(files, EarlierSlotFileName(j, "05c")),
                     [&](const std::vector<uint8_t>& b, std::string* w) {
                         return ParseEarlierRoster(b, edition, pieces, w) != 0;
                     }) &&
           ReadPiece(EarlierPath(files, EarlierSlotFileName(j, "06c")),
                     [&](const std::vector<uint8_t>& b, std::string* w) {
                         return ParseEarlierParty(b, pieces->party, w) != 0;
                     });
}

// Reads every slot of the edition whose three files are there. True when a
// slot read whole holds a completed game.
bool ReadEdition(EarlierEdition edition) {
    const EarlierEditionFiles& files = EarlierFilesOf(edition);
    const std::string directoryPath = EarlierPath(files, kEarlierDirectoryName);
    if (!Exists(directoryPath)) return false;
    std::vector<uint8_t> directory;
    std::string why;
    if (!ReadPlainFile(directoryPath, &directory, kMaxEarlierFileBytes, &why)) {
        Refuse(directoryPath, why);
        return false;
    }
    bool found = false;
    for (int j = 0; j < kEarlierSlotCount; ++j) {
        bool present = true;
        // A slot missing any part file is skipped without a report; only files that exist but
        // cannot be read or parsed are reported.
        for (const char* part : {"02c", "05c", "06c"})
            present = present && Exists(EarlierPath(files, EarlierSlotFileName(j, part)));
        if (!present) continue;
        // The array is allocated only once a slot is present, so an edition with no slots leaves
        // slots null and every slot query returns none.
        if (!gImport.slots) gImport.slots = std::make_unique<std::array<EarlierSlotImport, kEarlierSlotCount>>();
        gImport.buffered = edition;
        EarlierSlotImport& pieces = (*gImport.slots)[static_cast<size_t>(j)];
        gImport.complete[static_cast<size_t>(j)] = ReadEarlierSlot(edition, directory, directoryPath, j, &pieces);
        // This reads gImport.complete[j], which was set just above, together with the entry's
        // cleared flag.
        found = found || IsEarlierSlotCompleted(j);
    }
    return found;
}

// Every slot accessor relies on this: the buffers must exist and the index must be in range.
bool Slot(int slot) { return gImport.slots && slot >= 0 && slot < kEarlierSlotCount; }

}  // namespace

void SetEarlierTitleFolder(std::string folder) { gImport.folder = std::move(folder); }

int FindEarlierTitlePath(std::string* out) {
    // An empty folder means no earlier title. The folder itself is not checked here.
    if (gImport.folder.empty()) return 0;
    if (out) *out = gImport.folder;
    return 1;
}

int ImportEarlierData() {
    gImport.kind = EARLIER_NONE;
    // Clearing kind and the buffers first means a failed import leaves nothing from an earlier
    // one.
    FreeImportBuffers();
    if (!FindEarlierTitlePath(nullptr)) return 0;
    if (ReadEdition(EARLIER_EXTENDED)) {
        gImport.kind = EARLIER_EXTENDED;
        return 1;
    }
    // Slots read from the extended edition that held no completed game are dropped before the
    // plain edition is read, so the two never mix.
    FreeImportBuffers();
    if (ReadEdition(EARLIER_PLAIN)) {
        gImport.kind = EARLIER_PLAIN;
        return 1;
    }
    // With both editions failed, the buffers are freed, so HasImportableGame and the slot queries
    // report nothing.
    FreeImportBuffers();
    return 0;
}

int ImportPlainEditionData() {
    gImport.kind = EARLIER_NONE;
    FreeImportBuffers();
    if (!FindEarlierTitlePath(nullptr)) return 0;
    if (ReadEdition(EARLIER_PLAIN)) {
        gImport.kind = EARLIER_PLAIN;
        return 1;
    }
    FreeImportBuffers();
    return 0;
}

// This scans whatever the last import left in the buffers.
int HasImportableGame() {
    for (int j = 0; j < kEarlierSlotCount; ++j)
        if (IsEarlierSlotCompleted(j)) return 1;
    return 0;
}

uint8_t GetImportKind() { return gImport.kind; }
void ResetImportKind() { gImport.kind = EARLIER_NONE; }

void FreeImportBuffers() {
    gImport.slots.reset();
    gImport.complete.fill(false);
    gImport.buffered = EARLIER_NONE;
}

const EarlierSlotImport* GetEarlierSlot(int slot) {
    return Slot(slot) ? &(*gImport.slots)[static_cast<size_t>(slot)] : nullptr;
}

int IsEarlierSlotCompleted(int slot) {
    // A slot read whole is not enough; its directory entry must also say cleared == 1.
    return Slot(slot) && gImport.complete[static_cast<size_t>(slot)] && GetEarlierSlot(slot)->entry.cleared == 1;
}

int CountEarlierSlotHeirs(int slot) {
    if (!IsEarlierSlotCompleted(slot)) return 0;
    // Counting and importing both recheck completion and return 0 for any other slot.
    return PrepareHeirCouples(EarlierHeirImport(*GetEarlierSlot(slot), gImport.buffered));
}

int ImportEarlierSlotHeirs(int slot) {
    if (!IsEarlierSlotCompleted(slot)) return 0;
    return BuildHeirRecords(EarlierHeirImport(*GetEarlierSlot(slot), gImport.buffered));
}
