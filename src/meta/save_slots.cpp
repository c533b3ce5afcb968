#include "meta/save_slots.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "field/field_state.h"
#include "field/field_view.h"
#include "field/party_footing.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/player_records.h"
#include "meta/save_notice.h"
#include "meta/slot_commit.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "meta/slot_recovery.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "worldgen/game_texts.h"
#include "worldgen/world_map.h"
#include "worldgen/place_records.h"

uint8_t gEndingFlags[4];

namespace {

bool gShutdownBegun = false;

// The second name of a stored WorldMap is the name of the world.
constexpr size_t kWorldNameOffset = offsetof(WorldMapRecord, secondName);
static_assert(sizeof(WorldMapRecord::secondName) == kWorldNameSize);
static_assert(kWorldNameOffset + kWorldNameSize <= kWorldMapRecordSize);
constexpr size_t kPriorityEventBytes = 32;

char* CurrentWorldName() {
    const int w = CurrentPlacesWorld();
    if (w < 0 || w >= kWorldSlotCount) return nullptr;
    return reinterpret_cast<char*>(gGame.worldMapSlots[w] + kWorldNameOffset);
}

void UpdateEntryAfterSave(SlotDirEntry& entry) {
    if (entry.saveCount < 0) entry.saveCount = 0;
    if (entry.saveCount < INT_MAX) ++entry.saveCount;
    // A name or a level that no game holds (a world name that is no text, a
    // hero of level 0: a damaged part) is not taken: the entry keeps the
    // last it had, so that the slot's own copy of it still proves itself.
    if (const char* name = CurrentWorldName()) {
        const std::string_view world = Cp932FieldText(name, kWorldNameSize);
        if (IsCp932Text(world)) StoreCp932Field(entry.worldName, sizeof entry.worldName, world);
    }
    if (const int level = GetRosterChara(kHeroRosterIndex)->templ.level; level >= 1) entry.level = level;
}

// The files of the last save, kept for the next. A slot's parts come to
// megabytes; freed after every save, buffers that large go back to the system
// and the next save maps and faults them in again, page by page. Each part
// keeps its buffer (cleared, its capacity grown as the part needs); the
// members after the parts (the player's record, a new game's texts, the
// chronicle) are made anew each time.
std::vector<FileSetMember>& SaveMembers() {
    static std::vector<FileSetMember> members;
    return members;
}

// What stands at a game path where a file should be and is not.
std::string NotAFile(const std::string& gamePath) {
    const std::string path = ResolveGamePath(gamePath);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return path + (errno == ENOENT || errno == ENOTDIR ? " is missing" : " cannot be looked at: " +
                                                                                 std::string(std::strerror(errno)));
    if (S_ISDIR(st.st_mode)) return path + " is a folder, not a file";
    return path + " is not a plain file";
}

// Where part 02c, the game record, stands among the parts.
int GameRecordPartIndex() {
    for (int index = 0; index < kSlotPartCount; ++index)
        if (std::strcmp(kSlotParts[index].suffix, "02c") == 0) return index;
    return 0;
}

// How the reports name a slot: its files' common beginning.
std::string SlotOnDisk(int player, int slot) { return ResolveGamePath(SlotPartPath(player, slot, "")) + "*"; }

}  // namespace

bool IsSaveSlot(int player, int slot) {
    if (player < 0 || player >= kPlayerCount) return false;
    return (slot >= 0 && slot < kSlotsPerPlayer) ||
           (slot >= kHiddenSlotOffset && slot < kHiddenSlotOffset + kSlotsPerPlayer);
}

std::string SlotFileName(int player, int slot, const char* suffix) {
    char name[32];
    std::snprintf(name, sizeof name, "vel1%02d%02d%s", player, slot, suffix);
    return name;
}

std::string SlotPartPath(int player, int slot, const char* suffix) {
    return "save\\" + SlotFileName(player, slot, suffix);
}

namespace {

// A save of the slot; for the final save of a completed scenario
// (`endingFlags`, the endings reached with the slot's own), the flags go in
// the same commit, and the slot's own copy must go with them.
int SaveSlot(int player, int slot, int keepEntry, const uint8_t* endingFlags) {
    if (!IsSaveSlot(player, slot)) return 0;
    SlotDirEntry* entry = slot < kSlotsPerPlayer ? &gSlotDirectory[player * kSlotsPerPlayer + slot] : nullptr;
    if (entry && keepEntry != 0) {
        // The map being played takes the name too: part 03c stores it over
        // its slot, which would otherwise lose the name again.
        if (char* name = CurrentWorldName()) {
            StoreCp932Field(name, kWorldNameSize, Cp932FieldText(entry->worldName, sizeof entry->worldName));
            std::memcpy(gWorldMap.rec.secondName, name, kWorldNameSize);
        }
    }
    const std::string record = SlotFileName(player, slot, "commit");
    // Whatever an earlier save left half done is finished first: its
    // temporaries must not be mistaken for this save's.
    if (!RecoverSaveFolder() && IsCommitPending(record)) {
        ReportOnce("cannot save " + SlotOnDisk(player, slot) +
                   " (an earlier save of it could not be finished); the slot on disk stays as it was");
        return 0;
    }
    std::vector<FileSetMember>& members = SaveMembers();
    members.resize(kSlotPartCount);
    members.reserve(kSlotPartCount + 4 + PendingGameTexts().size());
    for (int index = 0; index < kSlotPartCount; ++index) {
        FileSetMember& member = members[static_cast<size_t>(index)];
        ByteWriter out(std::move(member.bytes));
        kSlotParts[index].write(&out);
        member.name = SlotFileName(player, slot, kSlotParts[index].suffix);
        member.bytes = out.TakeBytes();
    }
    // The slot list goes with the slot, holding the entry as this save leaves
    // it: a crash after the save cannot leave the list telling of the one
    // before. (A list on disk that could not be read and cannot be kept aside
    // stays as it is; the entry then waits in memory for the next write.)
    SlotDirEntry updated{};
    bool listed = false;
    if (entry) {
        updated = *entry;
        if (keepEntry == 0) UpdateEntryAfterSave(updated);
        if (PrepareSlotDirectoryReplacement()) {
            SlotDirEntry entries[kSlotDirEntryCount];
            std::memcpy(entries, gSlotDirectory, sizeof entries);
            entries[player * kSlotsPerPlayer + slot] = updated;
            members.push_back({kSlotDirectoryFileName, EncodeSlotDirectory(entries)});
            listed = true;
        }
    }
    // The player's record (events done, weapon mastery) goes with the slot
    // it was played in; a free player has none to write. A folder where it
    // goes, or where the slot's copy goes, is moved aside: it would fail
    // every save of the slot. (One that cannot be moved is said, and the
    // file left out: the game is saved all the same.)
    // A record file held for this run (one that could not be read, or that
    // its games contradict, and could not be moved aside) stays as it is:
    // the slot's own copy carries the record all the same.
    const bool recordWritten = gGame.player < kPlayerCount && gPlayers[gGame.player].gender != kPlayerFree &&
                               !IsPlayerRecordFileHeld(gGame.player) && ClearFolderAt(PlayerRecordPath(gGame.player));
    if (recordWritten) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&gPlayers[gGame.player]);
        members.push_back({PlayerRecordFileName(gGame.player), {bytes, bytes + sizeof(PlayerRecord)}});
    }
    // A new game's texts, until its first save has written them, go with
    // its parts: the slot never holds the parts of one game and the texts
    // of another.
    for (const PendingGameText& text : PendingGameTexts())
        members.push_back({SlotFileName(player, slot, text.suffix.c_str()), text.bytes});
    // The slot's own copy of its entry and of its player's record, after the
    // parts (a damaged commit record is finished from the parts' order): what
    // a lost list or record is rebuilt from.
    // The copy goes only as one its own check takes, with the entry of the
    // game the parts hold: any other would tell a later start what is not
    // so, and the copy there before (of the same game) stays.
    if (entry) {
        const SlotCopy copy{static_cast<uint8_t>(player), static_cast<uint8_t>(slot), updated, gPlayers[player],
                            RunningGameHero()};
        std::string unfit;
        SlotCopyFitsGame(copy, player, slot, members[static_cast<size_t>(GameRecordPartIndex())].bytes, &unfit);
        const bool copyFolder = unfit.empty() && !ClearFolderAt(SlotPartPath(player, slot, kSlotCopySuffix));
        // The ending's save is all or nothing with its copy: a later start
        // takes the slot's entry from the copy, and one left as it was would
        // open the ended game again, to be counted a second time.
        if (endingFlags && (!unfit.empty() || copyFolder)) {
            members.resize(kSlotPartCount);
            ReportOnce("cannot save " + SlotOnDisk(player, slot) + " as completed (its own copy of the record " +
                       (copyFolder ? std::string("cannot be written, as a folder stands there")
                                   : "would prove nothing: " + unfit) +
                       "); the slot on disk stays as it was");
            return 0;
        }
        if (!unfit.empty())
            ReportOnce("saving " + SlotOnDisk(player, slot) + ": its own copy of the record is left as it was, as the "
                       "one this save would write proves nothing (" + unfit + ")");
        else if (!copyFolder)
            members.push_back({SlotFileName(player, slot, kSlotCopySuffix), EncodeSlotCopy(copy)});
    }
    // The endings reached, with the ending this save records: what they
    // unlock stands exactly when the slot's ending does.
    if (endingFlags) {
        if (!ClearFolderAt(kEndingFlagsPath)) {
            members.resize(kSlotPartCount);
            ReportOnce("cannot save " + SlotOnDisk(player, slot) + " as completed (a folder stands where the endings "
                       "reached go, " + ResolveGamePath(kEndingFlagsPath) + "); the slot on disk stays as it was");
            return 0;
        }
        members.push_back({kEndingFlagsFileName, {endingFlags, endingFlags + sizeof gEndingFlags}});
    }
    AddChronicleCommit(&members);
    std::string why;
    bool decided = false;
    const int committed = CommitFileSet(record, members, &why, &decided);
    members.resize(kSlotPartCount);  // only the parts' buffers are kept
    // Decided, the save stands: its record is on disk, and the next start
    // (or an earlier save or load) puts the rest of its files in place. It
    // is a save, not a failure to undo: what it holds is what the game goes
    // on from.
    const int saved = committed || decided ? 1 : 0;
    if (saved) DiscardPendingGameTexts();
    if (!saved)
        ReportOnce("cannot save " + SlotOnDisk(player, slot) + " (" + why + "); the slot on disk stays as it was");
    else if (!committed)
        ReportOnce("saved " + SlotOnDisk(player, slot) + ", but " + why + "; the save is finished at the next start");
    else if (!why.empty())
        ReportOnce("saved " + SlotOnDisk(player, slot) + ", but " + why);
    if (committed) ClearSlotSaveDamage(record);
    if (!saved) return 0;
    if (entry) {
        *entry = updated;
        if (listed) NoteSlotDirectoryWritten();
    }
    if (endingFlags) std::memcpy(gEndingFlags, endingFlags, sizeof gEndingFlags);
    if (recordWritten) NotePlayerRecordWritten(gGame.player);
    RetakeSlotEvidence(player, slot);
    return 1;
}

}  // namespace

int SaveSlotAll(int player, int slot, int keepEntry) { return SaveSlot(player, slot, keepEntry, nullptr); }

int SaveCompletedSlot(int player, int slot) {
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return 0;
    uint8_t flags[sizeof gEndingFlags];
    std::memcpy(flags, gEndingFlags, sizeof flags);
    const int difficulty = gSlotDirectory[player * kSlotsPerPlayer + slot].difficulty;
    if (difficulty >= 1 && difficulty <= 3) flags[difficulty - 1] = 1;
    return SaveSlot(player, slot, 0, flags);
}

std::unique_ptr<SlotStaging> ReadSlotAside(int player, int slot) {
    if (!IsSaveSlot(player, slot)) return nullptr;
    const std::string record = SlotFileName(player, slot, "commit");
    if (!RecoverSaveFolder() && IsCommitPending(record)) {
        ReportOnce("cannot load " + SlotOnDisk(player, slot) +
                   " (an interrupted save of it could not be finished); the game is left as it was");
        return nullptr;
    }
    if (IsSlotSaveDamaged(record)) {
        ReportOnce("cannot load " + SlotOnDisk(player, slot) +
                   " (an interrupted save left its files mixed, and its record cannot be read); the game is left "
                   "as it was");
        return nullptr;
    }
    auto staging = std::make_unique<SlotStaging>();
    std::vector<uint8_t> bytes;
    for (const SlotPart& part : kSlotParts) {
        const std::string path = SlotPartPath(player, slot, part.suffix);
        std::string why;
        if (ReadWholeFile(path, &bytes, part.fixedSize ? part.fixedSize : kMaxSlotPartBytes, &why)) {
            ByteReader in(bytes);
            if (part.fixedSize && bytes.size() != part.fixedSize)
                why = std::to_string(bytes.size()) + " bytes, " + std::to_string(part.fixedSize) + " expected";
            else if (!part.read(&in, staging.get(), &why))
                why = why.empty() ? "damaged" : why;
            else if (!in.Ok())
                why = "cut short";
            else if (!in.AtEnd())
                why = std::to_string(in.Remaining()) + " bytes beyond its contents";
            else
                continue;
        }
        ReportOnce("cannot load " + ResolveGamePath(path) + " (" + why + "); the game is left as it was");
        return nullptr;
    }
    return staging;
}

void CommitSlotRead(int player, int slot, SlotStaging* staging) {
    // The scene request is the loader's: the game saves while a scene runs,
    // so a slot holds none. One read from an edited file would start a
    // second scene beside the one the loader goes on with (a boot request:
    // the logo, then a title taking the field's keys).
    const int32_t request = gGameMode;
    for (int index : kSlotCommitOrder) kSlotParts[index].commit(staging);
    const int32_t stored = gGameMode;
    gGameMode = request;
    if (stored != MODE_NONE)
        ReportOnce("loading " + SlotOnDisk(player, slot) + ": its field state asks for game mode " +
                   std::to_string(stored) + ", which no saved game holds; the request is left aside");
    // The game goes on in the slot it was loaded from, whatever the slot and
    // player its own record name: a copied or damaged record must not make
    // the next save write over another game. A hidden slot holds its game's
    // own slot.
    gGame.player = static_cast<uint8_t>(player);
    gGame.saveSlot = slot >= kHiddenSlotOffset ? slot - kHiddenSlotOffset : slot;
    // The hero is the one the slot's own copy proves, where it differs
    // from the part's.
    if (slot < kSlotsPerPlayer) TakeHeroOfProvingCopy(player, slot);
    // The world being played becomes the current map, with its place's
    // encounter table.
    LoadWorldMap(gCurrentWorld);
    // A party saved where no step can end (a damaged or edited field state)
    // goes on from the nearest cell it may stand on.
    const std::string moved = SettlePartyFooting();
    if (!moved.empty()) ReportOnce("loading " + SlotOnDisk(player, slot) + ": " + moved);
    // What was written into the chronicle since the save is forgotten with
    // the rest of the unsaved state.
    ClearChronicleWorking();
    // The field view draws the loaded place anew, whatever kind it showed.
    ResetShownKind();
}

int LoadSlotAll(int player, int slot) {
    std::unique_ptr<SlotStaging> staging = ReadSlotAside(player, slot);
    if (!staging) return 0;
    CommitSlotRead(player, slot, staging.get());
    return 1;
}

bool AutoSaveApplies() {
    return !gShutdownBegun && gCurrentScene != SCENE_ENDING && gGameOverFlag == 0 && gGame.autoSave == 1;
}

int AutoSave() {
    if (!AutoSaveApplies()) return 0;
    const int saved = SaveSlotAll(gGame.player, gGame.saveSlot, 0);
    // The game goes on whatever happened: the player must know that what
    // was played since the last good save is not on disk.
    if (!saved) ShowSaveFailedNotice();
    return saved;
}

std::string SlotFileTrouble(int player, int slot) {
    if (!IsSaveSlot(player, slot))
        return "slot " + std::to_string(slot) + " of player " + std::to_string(player) + " does not exist";
    // The slot list is not asked for: an entry it lost is rebuilt in memory
    // from the slot's own copy, and a load reads only the parts.
    for (const SlotPart& part : kSlotParts) {
        const std::string path = SlotPartPath(player, slot, part.suffix);
        if (!GameFileExists(path)) return NotAFile(path);
    }
    return {};
}

bool AnySlotFileOnDisk() {
    for (bool there : SlotsWithPartsOnDisk())
        if (there) return true;
    return false;
}

int SlotFilesExist(int player, int slot) { return SlotFileTrouble(player, slot).empty() ? 1 : 0; }

int ReadSlotPart99c(int player, int slot) {
    if (!IsSaveSlot(player, slot)) return 0;
    const std::string path = SlotPartPath(player, slot, "99c");
    if (!GameFileExists(path)) return 0;
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(path, &bytes, kPriorityEventBytes, &why) && bytes.size() == kPriorityEventBytes) {
        ByteReader in(bytes);
        for (int i = 0; i < 16; ++i) {
            gPriorityEvents[i] = in.ReadU16();
            gGame.registeredEvents[i].eventId = gPriorityEvents[i];
        }
        return 1;
    }
    if (why.empty()) why = std::to_string(bytes.size()) + " bytes, 32 expected";
    ReportOnce("cannot read the priority events " + ResolveGamePath(path) + " (" + why + "); none are drawn first");
    return 0;
}

int SaveEndingFlags() {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (player >= 0 && player < kPlayerCount && slot >= 0 && slot < kSlotsPerPlayer) {
        const int difficulty = gSlotDirectory[player * kSlotsPerPlayer + slot].difficulty;
        if (difficulty >= 1 && difficulty <= 3) gEndingFlags[difficulty - 1] = 1;
    }
    return WriteFileOrReport(kEndingFlagsPath, gEndingFlags, sizeof gEndingFlags);
}

int LoadEndingFlags() {
    std::memset(gEndingFlags, 0, sizeof gEndingFlags);
    if (!GameFileExists(kEndingFlagsPath)) return 0;
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(kEndingFlagsPath, &bytes, sizeof gEndingFlags, &why) && bytes.size() == sizeof gEndingFlags) {
        std::memcpy(gEndingFlags, bytes.data(), sizeof gEndingFlags);
        return 1;
    }
    if (why.empty()) why = std::to_string(bytes.size()) + " bytes, 4 expected";
    ReportOnce("cannot read the endings reached " + ResolveGamePath(kEndingFlagsPath) + " (" + why +
               "); they count as none");
    return 0;
}

void MarkShutdownBegun() { gShutdownBegun = true; }
void ClearShutdownMark() { gShutdownBegun = false; }
bool IsShutdownBegun() { return gShutdownBegun; }
