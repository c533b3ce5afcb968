// Save slots, the auto-save, the ending flags and the priority events.
//
// A slot is a set of 24 part files under save\, named "vel1" + player
// (00-03) + slot (00-05, hidden slots 50-55) + a part suffix: 01c-18c, 20c
// and 23c-27c, each the records of one group in a fixed layout. A save
// replaces the whole set at once, with the slot's new chronicle entries (see
// slot_commit.h): a crash leaves the old slot or the new one, never a mix. A
// load reads every part aside and replaces the game's records only when all
// of them read cleanly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SlotStaging;

inline constexpr int kHiddenSlotOffset = 50;  // hidden slot of slot s: s + 50
inline constexpr const char* kEndingFlagsFileName = "vel10000e";
inline constexpr const char* kEndingFlagsPath = "save\\vel10000e";

// Player 0-3 with slot 0-5 or a hidden slot 50-55.
bool IsSaveSlot(int player, int slot);

// "vel1" + player + slot + suffix, the file name inside save\.
std::string SlotFileName(int player, int slot, const char* suffix);
// "save\vel1" + player + slot + suffix.
std::string SlotPartPath(int player, int slot, const char* suffix);

// Writes every part of the slot, the record of the game record's player, and
// moves the chronicle's new entries into its committed file, all in one
// commit; for slots 0-5 the slot list goes with them, holding the slot's
// entry as the save leaves it. keepEntry 1 first copies the entry's world
// name into the current world's stored map (the first save of a new game);
// keepEntry 0 updates the entry: the save count (negative restarts at 0,
// then one more, stopping at the largest int), the current world's name and
// the hero's level. A slot 0-5 also writes its own copy of the entry and of
// the player's record (slot_recovery.h). 1 when the slot was written, or
// when its commit was decided (its record stands) but a rename or the last
// flush of the folder failed: the save stands, said as saved with what was
// left, and the next start (or the next save or load) puts its files in
// place; the game goes on from what it holds. 0 when nothing was decided,
// said once on standard error: the slot on disk is the old one. A list on
// disk that could not be read is kept aside before it is replaced (a folder
// there moved aside); when that fails the list stays as it is (said) and
// the slot is saved without it.
int SaveSlotAll(int player, int slot, int keepEntry);
// The final save of a completed scenario (its entry already marked
// cleared): SaveSlotAll with keepEntry 0, and in the same commit the endings
// reached (save\vel10000e) with the slot's difficulty marked, so that the
// files hold the ending and what it unlocks, or neither. A save that could
// not write the slot's own copy is refused before anything is written (0,
// said): a later start takes the slot's entry from that copy, and one left
// as it was would open the ended game again. 1 as SaveSlotAll, and then
// gEndingFlags holds what was saved.
int SaveCompletedSlot(int player, int slot);

// Reads every part of the slot aside, checking each against the bytes
// present, then replaces the game's records with them and empties the
// chronicle's working file. The game then goes on in that player's slot
// (a hidden slot: in the slot it belongs to), whatever its record says. 1 when loaded; 0 when a part is missing or
// refused (said once on standard error, with the part and the reason), and
// then nothing in the game has changed.
int LoadSlotAll(int player, int slot);
// The two halves of LoadSlotAll, for a caller that must tear its game down
// between them: every part read aside and checked (null when a part is
// missing or refused, said once, and nothing has changed), then the game's
// records replaced by what was read (it cannot fail), the field view told to
// draw the loaded place anew.
std::unique_ptr<SlotStaging> ReadSlotAside(int player, int slot);
void CommitSlotRead(int player, int slot, SlotStaging* staging);

// Writes the running game's slot, unless the ending runs, the game is lost,
// the auto-save option is off, or shut-down has begun. 1 when written; a
// save tried and failed is said on the screen (ShowSaveFailedNotice) and
// the game goes on.
int AutoSave();
// Whether AutoSave would write the slot now.
bool AutoSaveApplies();

// Whether any part file of a slot 0-5 of any player is on disk.
bool AnySlotFileOnDisk();
// 1 when all 24 parts of the slot exist as files. (The slot list is not
// asked for: an entry it lost is rebuilt from the slot's own copy.)
int SlotFilesExist(int player, int slot);
// The first of those files that is not there as a file, said with its path
// on disk and what stands there instead: "<path> is missing", "<path> is a
// folder, not a file"; empty when every one is there.
std::string SlotFileTrouble(int player, int slot);

// Part 99c: 16 Event.dat ids that a new game in the slot draws first. When
// the file exists and holds exactly 32 bytes they go to gPriorityEvents and
// into the game record's priority pairs (1); a missing file reads nothing
// (0), a damaged one is said (0). Nothing writes it.
int ReadSlotPart99c(int player, int slot);

// The endings reached: byte 0 easy, 1 normal, 2 hard (1 = reached), byte 3 0.
extern uint8_t gEndingFlags[4];
// Marks the difficulty of the running game's slot entry as reached, then
// writes save\vel10000e. 0 when it cannot be written (said).
int SaveEndingFlags();
// Clears the flags, then reads them. 0 when the file is missing or not 4
// bytes (the latter said); the flags then stay clear.
int LoadEndingFlags();

// From the start of shut-down on, AutoSave writes nothing: the party is
// already cleared then, and the exit functions that auto-save would write an
// empty party over the player's slot.
void MarkShutdownBegun();
void ClearShutdownMark();
bool IsShutdownBegun();
