// The save-slot directory: one 64-byte entry per player (4) and slot (6),
// kept in memory for the whole run and on disk in save\vel10000c.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/codec.h"

inline constexpr int kPlayerCount = 4;
inline constexpr int kSlotsPerPlayer = 6;
inline constexpr int kSlotDirEntryCount = kPlayerCount * kSlotsPerPlayer;
inline constexpr uint16_t kSlotDirectoryMagic = 450;
inline constexpr const char* kSlotDirectoryFileName = "vel10000c";
inline constexpr const char* kSlotDirectoryPath = "save\\vel10000c";

struct SlotDirEntry {
    uint8_t seeds[5];        // all 255: empty entry
    uint8_t cleared;         // 1 once the game in the slot reached the ending
    LeI32 difficulty;      // 1 easy, 2 normal, 3 hard
    LeI32 optionBits;      // 4 double experience and gold, 8 exploration scrolls, 16 unseen events first
    LeI32 level;           // the hero's level at the last save
    char scenarioTitle[21];
    char worldName[21];
    LeI32 saveCount;
};

VM5_CHECK_RECORD(SlotDirEntry, 64);
VM5_CHECK_OFFSET(SlotDirEntry, difficulty, 6);
VM5_CHECK_OFFSET(SlotDirEntry, optionBits, 10);
VM5_CHECK_OFFSET(SlotDirEntry, scenarioTitle, 18);
VM5_CHECK_OFFSET(SlotDirEntry, worldName, 39);
VM5_CHECK_OFFSET(SlotDirEntry, saveCount, 60);

inline constexpr size_t kSlotDirectoryFileSize = 2 + kSlotDirEntryCount * sizeof(SlotDirEntry);
static_assert(kSlotDirectoryFileSize == 1538);

extern SlotDirEntry gSlotDirectory[kSlotDirEntryCount];
// The 16 priority event ids a new game draws first (not part of the file).
extern uint16_t gPriorityEvents[16];

void ClearSlotDirEntry(int player, int slot);
// The difficulty (1-3) of the running game's slot (the game record's player
// and slot); 1 when they name no entry or the entry holds none.
int CurrentSlotDifficulty();
// 1 when read. Otherwise (0) the list was lost: a missing file is a first
// start, unless slots are saved on disk (said); a folder where the file goes
// is moved aside (said) and counts as missing; a file that cannot be read (a
// wrong magic, too short, too large, unreadable) is said once on standard
// error and left on disk as it is. Either way, every empty entry of a slot
// whose parts are on disk is then rebuilt from the slot's own copy, and every
// entry read that differs from that copy, where it proves itself, is taken
// from it byte for byte (slot_recovery.h), said with the slots rebuilt and
// those that could not be; the other entries are empty. After a write of the
// list failed in this run, the entries in memory are newer than the file:
// they are kept (1) while the same file stands there.
int ReadSlotDirectory();
// What the reads of the list found lost since the title last asked: whether
// the list itself was lost, the entries rebuilt (player × 6 + slot), those of
// them that differed from the slot's own copy (taken from it), and the slots
// on disk whose entry could not be rebuilt. Taking it empties it.
struct SlotListLoss {
    bool listLost = false;
    std::vector<int> rebuilt;
    std::vector<int> replaced;  // of the rebuilt: entries that differed from the slot's copy, taken from it
    std::vector<int> kept;
};
SlotListLoss TakeSlotListLoss();
// Writes the directory crash-safely; 0 when it cannot be written (said on
// standard error). While the file on disk is one that could not be read, or
// is missing though slots are saved, it is only written once some entry
// holds a slot (an unread file is then kept aside first,
// KeepDamagedFileAside). Until then nothing is written (1).
int WriteSlotDirectory();
// An entry with all five seeds 255: no game.
bool IsSlotDirEntryEmpty(const SlotDirEntry& entry);

// The bytes of the directory file for these entries.
std::vector<uint8_t> EncodeSlotDirectory(const SlotDirEntry (&entries)[kSlotDirEntryCount]);
// The entries in a file's bytes: the magic 450 and 24 entries (bytes after
// them are not looked at).
// False (with the reason in `why`) otherwise; `out` is then left as it was.
bool DecodeSlotDirectory(std::span<const uint8_t> bytes, SlotDirEntry (&out)[kSlotDirEntryCount], std::string* why);
// For a writer that puts the file in place itself (a save, with its slot):
// 1 when the file may be replaced now, after a file on disk that could not
// be read was kept aside (as WriteSlotDirectory does); 0 when it must stay
// (it could not be kept aside, or a folder stands there that cannot be moved,
// said). After the replacement the writer calls NoteSlotDirectoryWritten.
int PrepareSlotDirectoryReplacement();
void NoteSlotDirectoryWritten();
