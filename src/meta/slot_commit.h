// Files of the save folder that change together: the parts of a save slot
// and the chronicle files that move with them. A crash or power cut at any
// moment leaves either every old file or every new one, once
// RecoverSaveFolder has run (start-up, and every save and load, run it).
//
// A commit writes each member to "<name>.new" and a small commit record
// listing the members to "<record>.new"; flushes them all at once (their
// flushes issued together, one wait for the disk); renames the record into place and
// flushes the folder; renames every "<name>.new" over "<name>"; flushes the
// folder; removes the record and flushes the folder: four waits for the
// disk in all, however many members. Until the record stands, nothing has changed and the
// temporaries are litter; from then on the new set is decided, and recovery
// finishes the renames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FileSetMember {
    std::string name;  // a file name inside save\, such as "vel1010305c"
    std::vector<uint8_t> bytes;
};

// A slot's parts with its chronicle and player record, and a new game's
// first save adds up to 255 scenario texts and the prologue.
inline constexpr size_t kMaxFileSetMembers = 320;
inline constexpr const char* kTemporarySuffix = ".new";

// 1 for a name a commit record may carry: "vel1" and then only digits and
// lower-case letters, at most 32 characters in all.
bool IsSaveFileName(const std::string& name);

// Replaces the members' files together under the commit record `recordName`
// (a name of the same form). 1 when every file is in place; `why` is then
// empty, or says what was left for the next start when only the last flush
// of the folder or the removal of the record failed (*decided is then true:
// the record is still on disk, and the next RecoverSaveFolder removes it;
// should the machine stop before the folder reaches the disk, it puts the
// members in place again). 0 when anything else failed (a folder standing
// where a member goes is found before anything is written), with `why`
// telling what; *decided (when given) then says whether the new set was
// already decided: false, nothing changed and the temporaries are gone;
// true, the record stays on disk and the next RecoverSaveFolder puts the
// rest in place.
int CommitFileSet(const std::string& recordName, const std::vector<FileSetMember>& members, std::string* why,
                  bool* decided = nullptr);

// Finishes every commit whose record is still in the save folder, then
// removes every temporary (".new", ".tmp") that no unfinished record lists.
// A folder standing where a temporary or a record goes would fail every
// save that writes there: an empty one is removed, another moved aside as
// "<name>.folder", and one that cannot be moved is said.
// A slot's record that cannot be read is said; the save is finished from the
// files it left when they show where its renames stopped (the parts not yet
// renamed are a tail of the part order). Otherwise the record is kept aside
// as "<record>.bad" with the slot's temporaries, and the slot is not loaded
// (IsSlotSaveDamaged) until a save of it succeeds. Any other record that
// cannot be read is said, kept aside, and its temporaries go. 1 when no
// record is left; 0 when a record's renames cannot be finished (said on
// standard error, but for a deletion's: UnfinishedCommitTrouble).
int RecoverSaveFolder();

// Whether a folder itself (not a link to one) stands at `path`, a path on
// disk.
bool IsFolder(const std::string& path);
// A folder where a save puts a file (a temporary, a record, the slot list, a
// player's record, a slot's copy, the chronicle's files) fails that save, or
// loses what goes there, until it goes: an empty one is removed, any other
// moved aside under the first of "<path>.folder", "<path>.folder2" …
// "<path>.folder<kFolderAsideNames>" that nothing stands at (nothing in it,
// nor in those moved before, is lost; not ".bad", which marks a slot's
// damaged record), said. `path` is a path on disk. True when it is gone;
// false when it stays (said).
inline constexpr int kFolderAsideNames = 10;
std::string FolderAsideName(const std::string& path, int n);  // n 1 to kFolderAsideNames
bool ClearFolderInTheWay(const std::string& path);
// The same for a game path, when a folder stands there (the folder then
// flushed): true when none stands there any longer.
bool ClearFolderAt(const std::string& gamePath);

// 1 while a slot's save left files that are neither the old set nor the new
// one: its damaged record lies aside as "<record>.bad" (or, where one lay
// there already, ".bad2" …).
int IsSlotSaveDamaged(const std::string& recordName);
// Whether a damaged record of that name, kept aside, still names `member`
// legibly: its member names are read up to the first that is damaged. A new
// game's first save alone carries the game's prologue text, so a record
// naming it tells of a first save that never finished: what it left of the
// slot is no one's game.
bool DamagedRecordNames(const std::string& recordName, const std::string& member);
// A save of the slot wrote it whole: the damaged records go.
void ClearSlotSaveDamage(const std::string& recordName);

// 1 while the commit record of that name is in the save folder.
int IsCommitPending(const std::string& recordName);
// Why the last RecoverSaveFolder could not finish the renames of that record
// (empty when it did, or did not look). A deletion's record (a player's
// record committed alone) is not said there: its player's recovery says it.
std::string UnfinishedCommitTrouble(const std::string& recordName);

// For the crash tests: called after each step of CommitFileSet with the
// step's number (from 1: each member's temporary written, the record's
// temporary written, all of them flushed, the record in place, each member
// renamed, the folder flushed, the record removed). Null: none.
void SetCommitStepHook(void (*hook)(int step));
// For the tests: the commits' flush of the folder number `flush` (1 after the
// record is placed, 2 after the members are, 3 after the record is removed)
// fails as a failing disk's would; 0, none.
void SetFolderFlushFailure(int flush);
