// The four player records: a player is a named profile with a gender that
// owns six save slots and keeps statistics across games. Each is one
// 460-byte file, save\vel1c00 .. save\vel1c03.
//
// The title loads them at each start; they are written when a player is
// made or deleted, when a new game is made and at the ending.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "meta/slot_directory.h"
#include "platform/codec.h"

inline constexpr int kWeaponMasteryTypes = 20;  // weapon types 0-19

struct PlayerRecord {
    char name[21];                  // at most 9 full-width characters, NUL-ended
    uint8_t gender;                 // 0 free, 2 male, 3 female
    LeI32 endings[3];               // endings reached on easy, normal, hard
    LeI32 eventsDone[38];           // Event.dat event n: bit n % 8 of word n / 8
    LeU16 slotMask;                 // bit s: a game was made in slot s
    LeU16 weaponUses[kSlotsPerPlayer][kWeaponMasteryTypes];
    LeI32 mastery;                  // bit t: weapon type t mastered at an ending
    LeI32 slotMastery[kSlotsPerPlayer];  // the mastery in force when the slot's game was made
    uint8_t reserved456[4];
};
VM5_CHECK_RECORD(PlayerRecord, 460);
VM5_CHECK_OFFSET(PlayerRecord, gender, 21);
VM5_CHECK_OFFSET(PlayerRecord, eventsDone, 34);
VM5_CHECK_OFFSET(PlayerRecord, slotMask, 186);
VM5_CHECK_OFFSET(PlayerRecord, weaponUses, 188);
VM5_CHECK_OFFSET(PlayerRecord, mastery, 428);
VM5_CHECK_OFFSET(PlayerRecord, slotMastery, 432);

extern PlayerRecord gPlayers[kPlayerCount];

inline constexpr uint8_t kPlayerFree = 0;
inline constexpr uint8_t kPlayerMale = 2;
inline constexpr uint8_t kPlayerFemale = 3;
inline constexpr int kPlayerEventCount = 300;

// "vel1c" + the two-digit player number: the file's name inside save\.
std::string PlayerRecordFileName(int player);
// "save\vel1c" + the two-digit player number.
std::string PlayerRecordPath(int player);
// What the last LoadPlayerRecord of a player found where its file goes.
enum PlayerFileFound : int {
    PLAYER_FILE_NOT_LOOKED = 0,
    PLAYER_FILE_READ,     // 460 bytes read (a free record of zeros too)
    PLAYER_FILE_MISSING,
    PLAYER_FILE_FOLDER,   // a folder stands where the file goes
    PLAYER_FILE_DAMAGED,  // unreadable, or not 460 bytes (said)
};

// Reads the player's file into gPlayers[player]. 0 when the player is out of
// range, or the file is missing, a folder, or is no record (not exactly 460
// bytes, a gender byte that is none, or a player in use without a name); the
// record is then left as it was. Nothing is said here: the title's recovery
// (RecoverLostGames) says what was found, with what it does about it, in one
// line.
int LoadPlayerRecord(int player);
PlayerFileFound PlayerRecordFound(int player);
// Why the last LoadPlayerRecord of the player found no record
// (PLAYER_FILE_DAMAGED); empty otherwise.
std::string PlayerRecordTrouble(int player);
// A record file that must stay as it is for this run: one that could not be
// read, or that its games contradict, and that could not be moved aside.
// The player plays on from memory; SavePlayerRecord and the saves of its
// slots leave the file alone. LoadPlayerRecord lets it go.
void HoldPlayerRecordFile(int player);
bool IsPlayerRecordFileHeld(int player);
// A deletion of the player was decided in this run (its record emptied on
// disk): what stands in the entry afterwards is not a record the start found
// lost. LoadPlayerRecord lets it go.
void NotePlayerDeleted(int player);
// The record was written whole where its file goes (by a save of a slot, in
// its commit): PlayerRecordFound tells PLAYER_FILE_READ from now on.
void NotePlayerRecordWritten(int player);
bool WasPlayerDeletedThisRun(int player);
// Whether a name field holds a name: not empty, ended by a NUL inside the
// field, at most 18 bytes (nine full-width characters, as the name entry
// takes them), and whole CP932 characters with no control byte
// (IsCp932Text).
bool IsPlayerNameField(const char (&name)[21]);
// The record in a file's bytes: exactly 460 of them, with a gender byte of
// 0, 2 or 3, and for 2 or 3 a name (IsPlayerNameField). False (with the
// reason in `why`) otherwise; `out` is then left as it was.
bool DecodePlayerRecord(std::span<const uint8_t> bytes, PlayerRecord* out, std::string* why);
// Writes gPlayers[player] crash-safely; a file there that is no record is
// kept aside first (KeepDamagedFileAside). 0 when it cannot be written, or
// such a file cannot be kept aside, or the file is held (said). Once
// written, the file is a record: PlayerRecordFound tells PLAYER_FILE_READ.
int SavePlayerRecord(int player);

// The current player is the game record's. Sets the bit of Event.dat event
// `event` (0-299; others are ignored).
void MarkEventCompleted(int event);
// The set bits among the 300 event bits of the current player.
int CountCompletedEvents();

// The weapon mastery of the running game: the mask its player's record kept
// for its save slot (the game record's player and slot). 0 when either is
// out of range.
uint32_t CurrentSlotWeaponMastery();
