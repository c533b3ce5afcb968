#include "meta/slot_directory.h"


#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "meta/save_slots.h"
#include "meta/slot_commit.h"
#include "meta/slot_recovery.h"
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
// written until some entry holds a slot again (a rebuilt entry, or a save
// writing its own).
bool gMissingWhileSlotsSaved = false;
// Set while a folder stands where the file goes and could not be moved: a
// save then leaves the list out rather than fail.
bool gFolderInTheWay = false;
// The list on disk when the last write of it failed: while the same file
// stands there (the same path, size and time), the entries in memory are
// newer than it, and a read keeps them.
struct FailedWrite {
    bool set = false;
    std::string path;
    FileStamp stamp;
};
FailedWrite gFailedWrite;
// What the reads found lost, until the title takes it.
SlotListLoss gLoss;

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

std::string SlotNames(const std::vector<int>& indexes) {
    std::string names;
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i) names += i + 1 == indexes.size() ? " and " : ", ";
        names += "slot " + std::to_string(indexes[i] % kSlotsPerPlayer + 1) + " of player " +
                 std::to_string(indexes[i] / kSlotsPerPlayer + 1);
    }
    return names;
}

void AddOnce(std::vector<int>* to, int index) {
    for (int had : *to)
        if (had == index) return;
    to->push_back(index);
}

// After the list was read or lost: the entries its slots' copies give back,
// said in one line after `lost` (what became of the list, empty when it was
// read), with the slots whose entry could not be rebuilt.
void RebuildAndSay(const std::string& lost) {
    const EntryRebuild rebuild = RebuildEntries();
    for (int index : rebuild.rebuilt) AddOnce(&gLoss.rebuilt, index);
    for (int index : rebuild.replaced) AddOnce(&gLoss.replaced, index);
    // The screen tells of a list lost once; an entry that a list read does
    // not hold and that cannot be rebuilt is said on each start below, and
    // its row shows the game held back.
    if (!lost.empty()) {
        gLoss.listLost = true;
        for (int index : rebuild.kept) AddOnce(&gLoss.kept, index);
    }
    std::vector<int> filled;  // empty entries rebuilt
    for (int index : rebuild.rebuilt)
        if (std::find(rebuild.replaced.begin(), rebuild.replaced.end(), index) == rebuild.replaced.end())
            filled.push_back(index);
    const std::string list = "the save slot list " + ResolveGamePath(kSlotDirectoryPath);
    std::string said = lost;
    auto add = [&said](const std::string& what) { said += (said.empty() ? "" : "; ") + what; };
    if (!filled.empty())
        said += (lost.empty() ? list + " held no entry for " : "; the entries of ") + SlotNames(filled) +
                (lost.empty() ? ", whose files are saved: rebuilt" : " are rebuilt") + " from the slots' own copies";
    std::vector<int> differed;  // entries of the slot's own game that differ from its copy's
    for (int index : rebuild.replaced)
        if (std::find(rebuild.otherGame.begin(), rebuild.otherGame.end(), index) == rebuild.otherGame.end())
            differed.push_back(index);
    if (!rebuild.otherGame.empty())
        add((said.empty() ? list + " held" : std::string("it held")) + " for " + SlotNames(rebuild.otherGame) + " " +
            (rebuild.otherGame.size() > 1 ? "entries that are not the games" : "an entry that is not the game") +
            " of the slot's part 02c: taken from the slot's own cop" + (rebuild.otherGame.size() > 1 ? "ies" : "y"));
    if (!differed.empty())
        add((said.empty() ? list + " held" : std::string("it held")) + " for " + SlotNames(differed) + " " +
            (differed.size() > 1 ? "entries that differ from the slots' own copies, which prove themselves: taken "
                                   "from those copies"
                                 : "an entry that differs from the slot's own copy, which proves itself: taken from "
                                   "that copy"));
    if (!rebuild.kept.empty()) {
        std::string why;
        for (const std::string& reason : rebuild.why) why += (why.empty() ? "" : "; ") + reason;
        // Held back, not free: nothing promises the list comes back, as a
        // list written in this run no longer holds the entry.
        const bool more = rebuild.kept.size() > 1;
        add((said.empty() ? list + " held no entry for " + SlotNames(rebuild.kept) + ", whose files are saved, and " +
                                (more ? "they cannot" : "it cannot")
                          : SlotNames(rebuild.kept) + " cannot") +
            " be rebuilt (no usable copy of the entry in the slot's files: " + why +
            "): not loaded, and no new game is made over " + (more ? "them" : "it"));
    }
    if (!said.empty()) ReportOnce(said);
}

// A folder where the list goes is moved aside (said); false when it stays.
bool ClearListFolder() { return ClearFolderAt(kSlotDirectoryPath); }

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
    if (gFailedWrite.set && gFailedWrite.path == ResolveGamePath(kSlotDirectoryPath) &&
        gFailedWrite.stamp == GameFileStamp(kSlotDirectoryPath))
        return 1;
    gFailedWrite = FailedWrite{};
    // Whatever goes wrong below, no entry keeps what it held before: zeroed
    // entries would show as 24 occupied slots.
    ClearAllEntries();
    gUnreadFileOnDisk = false;
    gMissingWhileSlotsSaved = false;
    gFolderInTheWay = false;
    const std::string path = ResolveGamePath(kSlotDirectoryPath);
    std::string lost;
    if (IsFolder(path)) {
        // Said as what it is (moved aside, or said that it cannot be); the
        // list counts as missing.
        gFolderInTheWay = !ClearListFolder();
        lost = "the save slot list " + path + (gFolderInTheWay ? " is" : " was") + " a folder, not a file";
    }
    if (!GameFileExists(kSlotDirectoryPath)) {
        // A first start has no slots either; a list lost beside saved slots
        // is rebuilt from the slots' copies where they have them.
        if (!AnySlotFileOnDisk()) return 0;
        gMissingWhileSlotsSaved = true;
        if (lost.empty()) lost = "the save slot list " + path + " is missing while slots are saved";
        RebuildAndSay(lost);
        return 0;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(kSlotDirectoryPath, &bytes, 1u << 20, &why) && DecodeSlotDirectory(bytes, gSlotDirectory, &why)) {
        RebuildAndSay("");
        return 1;
    }
    gUnreadFileOnDisk = true;
    RebuildAndSay("cannot read the save slot list " + path + " (" + why + "); the file is left as it is");
    return 0;
}

SlotListLoss TakeSlotListLoss() {
    SlotListLoss taken = std::move(gLoss);
    gLoss = SlotListLoss{};
    return taken;
}

bool DecodeSlotDirectory(std::span<const uint8_t> bytes, SlotDirEntry (&out)[kSlotDirEntryCount], std::string* why) {
    ByteReader reader(bytes);
    if (reader.ReadU16() != kSlotDirectoryMagic) {
        if (why) *why = bytes.size() < 2 ? "too short" : "not a slot directory";
        return false;
    }
    SlotDirEntry entries[kSlotDirEntryCount];
    for (SlotDirEntry& entry : entries) reader.ReadRecord(&entry);
    // Bytes after the 24 entries are not looked at, as the original reader
    // reads the entries field by field and stops.
    if (!reader.Ok()) {
        if (why) *why = std::to_string(bytes.size()) + " bytes, " + std::to_string(kSlotDirectoryFileSize) + " expected";
        return false;
    }
    std::memcpy(out, entries, sizeof entries);
    return true;
}

std::vector<uint8_t> EncodeSlotDirectory(const SlotDirEntry (&entries)[kSlotDirEntryCount]) {
    ByteWriter writer;
    writer.WriteU16(kSlotDirectoryMagic);
    for (const SlotDirEntry& entry : entries) writer.WriteRecord(entry);
    return writer.TakeBytes();
}

int PrepareSlotDirectoryReplacement() {
    if (gFolderInTheWay) {
        if (!ClearListFolder()) return 0;
        gFolderInTheWay = false;
    }
    if (!gUnreadFileOnDisk) return 1;
    if (!KeepDamagedFileAside(kSlotDirectoryPath)) return 0;
    gUnreadFileOnDisk = false;
    return 1;
}

void NoteSlotDirectoryWritten() {
    gUnreadFileOnDisk = false;
    gMissingWhileSlotsSaved = false;
    gFailedWrite = FailedWrite{};
}

int WriteSlotDirectory() {
    if ((gUnreadFileOnDisk || gMissingWhileSlotsSaved) && AllEntriesEmpty()) return 1;
    if (!PrepareSlotDirectoryReplacement() ||
        !WriteFileOrReport(kSlotDirectoryPath, EncodeSlotDirectory(gSlotDirectory))) {
        gFailedWrite = FailedWrite{true, ResolveGamePath(kSlotDirectoryPath), GameFileStamp(kSlotDirectoryPath)};
        return 0;
    }
    NoteSlotDirectoryWritten();
    return 1;
}

bool IsSlotDirEntryEmpty(const SlotDirEntry& entry) {
    for (uint8_t seed : entry.seeds)
        if (seed != 0xFF) return false;
    return true;
}
