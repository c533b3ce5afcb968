// What a lost slot list or player record is rebuilt from, and what the
// title does when one was lost.
//
// Every save of slots 0-5 writes, in the same commit as the slot's parts and
// the slot list, the slot's own copy of its list entry and of its player's
// record: save\vel1PPSSent. So the slot's files say what the list said of it
// (seeds, cleared flag, difficulty, options, level, titles, save count) and
// whose it is. A copy proves itself: it names the player and slot it was
// written for and the hero of the game as that save left it, and ends with
// the CRC-32 of everything before it. A copy is taken only when it is whole
// (its checksum holds), names the slot it stands in, every field holds a
// value the game can write, and the slot's part 02c holds the same game
// (its seeds) of the same player and slot; anything else counts as no copy,
// and a save never writes one its own check would refuse. Copies written
// before they carried a checksum count as none too: a lost list or record
// does not come back from them (the next save of the slot writes a new
// one). A copy that is not in today's layout never tells that a slot is
// free, save the one an old deletion left (below).
//
// What proves itself decides. The files around a slot that carry no
// checksum (the hero of part 05c, the list's entry, the record's mask, name,
// gender and counts) are witnesses: where the slot's copy proves itself they
// never overrule it; where none does, they may show the game the player's.
// Where a slot's copy proves itself, the slot's entry in the list is that
// copy's, byte for byte: a slot list that is missing, a folder or
// unreadable, that lacks the entry of a slot whose files are there, or
// holds one that differs from the copy in any byte, gets the entry back from
// that copy; a player record that is missing, a folder, unreadable or free
// while slots of that player are on disk gets the player back from the
// copies that prove themselves, before any hero; a record its copies hold
// more endings, events done or weapon records than gets them back (they
// only grow), and one that holds what no game writes is mended to what a
// save can copy (RecoverLostGames). A slot whose files are on disk and whose
// entry cannot be rebuilt is shown as holding a game that cannot be read: it
// is not loaded, and no new game is made over it.
//
// Slots saved before the copies were written, or whose copies are lost with
// the record, still hold their hero (roster entry 0 of part 05c), who is the
// player: the player is made again from the hero's name and gender, with
// every slot of that player whose files are on disk; what only the record
// held (endings, events done, weapon records, mastery) starts again. Where
// no hero can be read either, the player stays free, and a player made again
// in that entry takes those slots as games that cannot be read.
//
// Deleting a player turns the copies of the games it showed into copies of
// no player (the parts stay, as the title leaves them), in one commit with
// its emptied record: a deleted player is not made again from them, nor from
// its heroes, and a player made in its entry starts with no slot. While
// that commit stands unfinished the player stays deleted. A deletion before
// the checksums left the old layout with a record of zeros: that still
// keeps the player deleted. Any other copy of that size (one of today's cut
// short there holds its player's name where the zeros would be) is no copy:
// the slot stays its player's, and shows as a game that cannot be read where
// its entry cannot be rebuilt.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "meta/player_records.h"
#include "meta/slot_directory.h"

inline constexpr const char* kSlotCopySuffix = "ent";
inline constexpr uint32_t kSlotCopyMagic = 0x45354D56;  // "VM5E"

// The hero of a slot's game, the player whose game it is.
struct SlotHero {
    char name[21];   // as a player record holds it, NUL-ended
    uint8_t gender;  // kPlayerMale or kPlayerFemale
};
static_assert(sizeof(SlotHero) == 22);

// The copy's layout: the magic, the player and slot it was written for (one
// byte each), the 64-byte entry, the 460-byte record, the hero (22 bytes),
// then the CRC-32 of the 552 bytes before it.
inline constexpr size_t kSlotCopyCheckedSize = 4 + 2 + sizeof(SlotDirEntry) + sizeof(PlayerRecord) + sizeof(SlotHero);
inline constexpr size_t kSlotCopySize = kSlotCopyCheckedSize + 4;
static_assert(kSlotCopySize == 556);
// A copy as written before copies carried a checksum (the magic, the entry
// and the record): counted as none, but for a deletion's (a record of zeros).
inline constexpr size_t kUncheckedSlotCopySize = 528;

struct SlotCopy {
    uint8_t player;
    uint8_t slot;
    SlotDirEntry entry;
    PlayerRecord record;
    SlotHero hero;
};

std::vector<uint8_t> EncodeSlotCopy(const SlotCopy& copy);
// The copy in a file's bytes: exactly the copy's size, its magic and its
// checksum. False (with the reason in `why`) otherwise; `out` is then left
// as it was.
bool DecodeSlotCopy(std::span<const uint8_t> bytes, SlotCopy* out, std::string* why);
// Whether a decoded copy can stand for the entry of `player`'s `slot`: it
// names that player and slot; its entry holds a game (seeds 0-99), cleared
// 0 or 1, difficulty 1-3, options among 4, 8 and 16, a level of 1-255,
// titles that are text, a save count not below 0; its record is free or a
// player the game can write (gender 2 or 3, a name of at most nine
// characters, counters not below 0, only bits the game sets); its hero is
// male or female with a name of at most nine characters, of its player's
// gender (or, in a copy of no player, all zeros: a deletion that could read
// no hero); and the slot's part 02c (`head`, its first 401 bytes or more)
// holds the same seeds, player and slot.
bool SlotCopyFitsGame(const SlotCopy& copy, int player, int slot, std::span<const uint8_t> head, std::string* why);
// Reads the slot's copy and checks it against the slot's part 02c.
bool ReadSlotCopy(int player, int slot, SlotCopy* out, std::string* why);
// The hero of the running game (roster entry 0), as a copy keeps it.
SlotHero RunningGameHero();

// Called by a load of the player's slot 0-5 once its parts are in memory:
// where the slot's own copy proves itself and names the player whose record
// stands in the entry, the game's hero is the one that copy was saved with.
// A hero of part 05c that differs (a bit of the part lost) would go on in
// the game, and every save of it would write a copy that proves nothing:
// the copy's name and gender go into roster entry 0, said in one line that
// names the part, and the next save writes both whole again. So does a hero
// of level 0, which no game holds: it takes the level of the copy's entry
// (the hero's at that save). True when anything was taken from the copy.
bool TakeHeroOfProvingCopy(int player, int slot);

// The hero in the bytes of a part 05c, read as a load reads the part: the
// part whole (its exact size, the roster's size word), roster entry 0 male
// or female and named. False (with the reason in `why`) otherwise; `out` is
// then left as it was.
bool DecodeSlotHero(std::span<const uint8_t> roster, SlotHero* out, std::string* why);
// Reads the slot's part 05c and decodes its hero.
bool ReadSlotHero(int player, int slot, SlotHero* out, std::string* why);

// Whether the slot's copy tells of a game of no player: the copy a player's
// deletion leaves, or that of a game made while its player was free: one
// whole, of this slot, whose entry is empty or one the game writes that
// holds the game of the slot's part 02c, and whose hero is one the game
// writes or none; of the copies before the checksums,
// only one whose record is all zeros.
bool SlotCopyNamesNoPlayer(int player, int slot);
// The player's slots (bit s for slot s) whose files are on disk, at least in
// part, less those proven to be no one's (SLOT_CLAIM_NO_ONES): the games
// that are the player's, whatever its record says.
uint16_t PlayerSlotsOnDisk(int player);

// Slots 0-5 as a report names them: "1", "1 and 2", "1, 2 and 3".
std::string SlotNumberList(const std::vector<int>& slots);

// Every one of the slot's 24 parts is there as a file.
bool SlotPartsThere(int player, int slot);
// Something stands where one of the slot's parts goes.
bool AnySlotPartThere(int player, int slot);
// For each slot 0-5 of each player (player × 6 + slot), whether something
// stands where one of its parts goes, from one look through the save folder
// (whatever the names' case, as the game finds its files): looked up name by
// name, every name that is not there costs a look through the whole folder.
std::array<bool, kSlotDirEntryCount> SlotsWithPartsOnDisk();

// The player's record as its slots' copies tell it (`copies[s]` null for a
// slot that gives none): the name and gender of the first, the endings and
// weapon uses at their highest, the events done and the mastery of them all,
// each slot's mastery from its own copy; the slot mask holds the slots that
// gave a copy. False when no copy names a player in use (a free record, as
// a deletion leaves).
bool MergePlayerRecordCopies(const SlotCopy* const (&copies)[kSlotsPerPlayer], PlayerRecord* out);

// Called by ReadSlotDirectory: every entry of slots 0-5 whose files are on
// disk and that is empty, or that differs in any byte from the entry of the
// slot's own copy where that copy proves itself, gets the copy's entry.
// Answers the indexes (player × 6 + slot) rebuilt, those whose entry was
// there and differed among them (of those, the entries of another game), and
// the empty ones whose copy is missing or unusable (a game of no player, as
// a deletion or a first save that never finished leaves it, is not among
// them).
struct EntryRebuild {
    std::vector<int> rebuilt;
    std::vector<int> replaced;     // of the rebuilt: the entry was there, and differed from the copy's
    std::vector<int> otherGame;    // of the replaced: the entry held another game
    std::vector<int> kept;         // files there, no copy to rebuild from
    std::vector<std::string> why;  // for each kept: the copy's path and why it was not taken
};
EntryRebuild RebuildEntries();

// At each title start, after the player records are read: the players lost
// (free, unreadable, or in use but contradicted by every copy of their games
// that proves itself, all naming one other player) while slots of theirs are
// on disk are made again from the copies that prove themselves, or, where
// none does, from the first hero that can be read, their slot mask holding
// every one of those slots; a folder where a player's record goes is moved
// aside, a record that is no record of its games kept aside (one that cannot
// be moved is held for the run, and the player made again from memory); a
// player in use gets back in its mask the slots on disk that its games' own
// copies or heroes show to be its own, and from those copies what its record
// lost of the endings reached, the events done and the weapon records (these
// only grow); a record in use is held to the rule a copy's record is held
// to, so that every save can copy it: endings below 0 go to 0, bits of no
// event, slot or weapon type and its last four bytes are cleared, a slot of
// its mask of which nothing is on disk, in the list or in its copies is let
// go, and each game's mastery is the one its own copy holds; the slots that
// are another player's are said, and so are the heroes that differ from what
// a copy that proves itself was saved with; a player whose deletion is
// decided but not finished stays deleted; the slot list rebuilt by
// ReadSlotDirectory is written. Each of these is said in one line on
// standard error. The lines to show on the screen, one prompt each, apart by
// '\n': what was lost and what was kept; the records made again because the
// copies contradicted them; the records that got a slot or their counts
// back; the records mended of what no game writes; the players made again
// from another player's games left in a deleted player's entry; the records
// whose games another player's copies name; the deletions not finished;
// what was rebuilt but could not be written (it then holds for this run
// only). Empty when nothing was lost or mended.
// Reads what every slot's files tell once (see ClaimOfSlot).
std::string RecoverLostGames();
// After a deletion: the same for the deleted player's entry alone (another
// player's games left in it make that player again, a deletion not finished
// is held), with the lines of that entry alone: what the start said of the
// other entries is not said again.
std::string RecoverEntryAfterDeletion(int player);

// Whose game a slot holds, as the slot's own files tell it, asked for the
// player whose record stands in the entry. The disk decides, not the
// record's slot mask: a slot with any of its files on disk is free only
// where they are proven to be no one's game. Evidence ranks by proof: the
// slot's own copy that proves itself (its checksum, and the game of the
// slot's part 02c) decides alone; the files with no checksum (the hero of
// part 05c, the slot list's entry, the record's mask) are witnesses that may
// show a slot without such a copy to be the player's, and never take one
// away from the player its copy names.
enum SlotClaim : int {
    SLOT_CLAIM_NONE,     // nothing of the slot on disk
    SLOT_CLAIM_NO_ONES,  // a deleted player's (its copy names no player), or
                         // what a first save that never finished left
    SLOT_CLAIM_PLAYERS,  // its own copy names the player; without a copy that
                         // proves itself, its hero is the player (name and
                         // gender), or the slot list's entry holds the game of
                         // the slot's part 02c in a slot the record's mask
                         // holds
    SLOT_CLAIM_OTHERS,   // its own copy names another player
    SLOT_CLAIM_UNKNOWN,  // files there, and nothing tells whose game they hold
                         // (a hero of the other gender among them: no player
                         // of the entry's is, and none can be made of it)
};
// What told it.
enum ClaimWitness : int {
    CLAIM_BY_NOTHING,
    CLAIM_BY_MARK,                  // a copy of no player
    CLAIM_BY_UNFINISHED_FIRST_SAVE,
    CLAIM_BY_COPY,                  // its own copy, which proves itself
    CLAIM_BY_HERO,                  // its hero is the player
    CLAIM_BY_ENTRY,                 // the list's entry, in a slot of the mask
    CLAIM_BY_HERO_OF_OTHER_GENDER,  // unknown: a hero no player of the entry's is
};
// What each slot's files tell (its copy, its hero, its part 02c, a deletion's
// mark) is read once a start, by RecoverLostGames, and again for a slot its
// save or a deletion writes; the claim is made of that and of the record and
// the list entry in memory.
SlotClaim ClaimOfSlot(int player, int slot, ClaimWitness* by = nullptr);
// Reads again what the slots' files tell: every slot, or the player's slot.
void TakeSlotEvidence();
void RetakeSlotEvidence(int player, int slot);
// What a first save that never finished left: the slot's save is damaged
// and its record, kept aside, names the new game's prologue text.
bool SlotHoldsUnfinishedFirstSave(int player, int slot);
// Whether the list's entry for the slot is the game of the slot's part 02c
// (its seeds, saved from that player's slot). True too where part 02c cannot
// be read (its load then says why).
bool SlotEntryIsItsGame(int player, int slot);
// Where the list's entry holds the game (the seeds) of the slot's part 02c,
// but that part was saved from another slot: the slot it names (and in
// *savedPlayer the player), as the part holds them. -1 otherwise.
int SlotPartSavedFrom(int player, int slot, int* savedPlayer);

// A slot of a player in use whose files are on disk, at least in part, and
// are not proven to be no one's, but whose game cannot be listed. Shown as
// such, never loaded, never written over by a new game.
bool SlotHoldsUnreadableGame(int player, int slot);

// The deletion of the player is decided (its commit record stands) and not
// finished: until it is, the player stays deleted and no player is made in
// its entry.
bool IsPlayerDeletionPending(int player);
// "player N is deleted, but its deletion is not finished (<its commit
// record> stands: <why>)", for the one line that says so.
std::string PendingDeletionWords(int player);

// Deletes the player: the copies of the slots it showed (its own games, and
// those held back as games nothing names: SLOT_CLAIM_PLAYERS or
// SLOT_CLAIM_UNKNOWN) come to name no player (their entries kept) and the
// record is emptied, all in one commit: either every one of them is marked
// and the record freed, or nothing changes (1 or 0, a failure said in one
// line). The slots whose own copy names another player stay as they are;
// copies left where no file of the slot is are removed. A commit decided but
// not put wholly in place (a rename failed) is finished by a later start:
// until then the player stays deleted (1, said).
int DeletePlayerAndMarkItsSlots(int player);
