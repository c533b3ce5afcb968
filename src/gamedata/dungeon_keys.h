// Dungeon keys and the locked doors they open.
//
// When a new world is built, every locked door the dungeon builder placed
// becomes a LockRecord, every lock gets a KeyRecord with a distinct name
// drawn from .\Data\Vel1004b, every key becomes an item instance of kind 7,
// and the key is laid on a floor the party reaches before its door: in a
// chest there or among the loot of that floor. During play the party picks
// keys up into the held-key list, and a used key marks its locks opened.
//
// Both records keep their stored layouts (41 and 17 bytes, saved raw). Key
// ids, door key numbers and dungeon and floor numbers come from saves, so
// every lookup checks them: one that names nothing gives 0xFFFF or leaves the
// out-parameters untouched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec.h"

inline constexpr const char* kKeyNamePath = ".\\Data\\Vel1004b";
inline constexpr int kKeyNameCount = 100;
inline constexpr int kKeyNameBytes = 20;                           // per name in the file
inline constexpr int kKeyNameFileSize = kKeyNameCount * kKeyNameBytes;  // 2,000
inline constexpr int kKeyNameFieldSize = 21;                       // the name and a NUL
// The dungeon keys of one world: as many as there are key names.
inline constexpr int kMaxDungeonKeys = 100;
inline constexpr uint16_t kNoKey = 0xFFFF;

// How a key lies where it was placed.
enum KeyLie : uint8_t {
    KEY_IN_GATE_CHEST = 1,    // the chest behind the floor's sealed gate
    KEY_IN_DOOR_CHEST = 2,    // the chest behind the floor's locked door
    KEY_FLOOR_LOOT = ' ',     // handed out after a won battle on the floor
    KEY_FINAL_LOOT = '!',     // the same, on the deepest floor of the final dungeon
};

// Pairing of a lock with its key.
enum KeyPairing : uint8_t {
    KEY_PAIR_FIRST = 0,   // the first of two doors one key opens
    KEY_OWN = 1,          // a door with a key of its own
    KEY_PAIR_SECOND = 2,  // the second of the two
};

enum KeyHeldState : uint8_t {
    KEY_NOT_FOUND = 0,
    KEY_HELD = 1,
    KEY_USED = 2,
};

struct KeyRecord {
    LeU16 id;          // its index
    LeU16 nameNumber;  // 0-99, distinct among the keys; 0xFFFF when the names ran out
    LeU16 nameLength;  // the name field's length, 21
    char name[kKeyNameFieldSize];
    LeU16 placed;      // 1 once the key lies somewhere
    LeU16 dungeon;
    LeU16 floor;
    uint8_t lie;       // KeyLie
    uint8_t area;      // 1 or 2
    uint8_t reserved;
    uint8_t pairing;   // KeyPairing, copied from its lock
    uint8_t held;      // KeyHeldState
    uint8_t unused38[3];
};
VM5_CHECK_RECORD(KeyRecord, 41);
VM5_CHECK_OFFSET(KeyRecord, name, 6);
VM5_CHECK_OFFSET(KeyRecord, placed, 27);
VM5_CHECK_OFFSET(KeyRecord, lie, 33);
VM5_CHECK_OFFSET(KeyRecord, held, 37);

struct LockRecord {
    LeU16 doorKey;     // the key number of the floor's door record
    LeU16 key;         // the key id that opens it; 0xFFFF until assigned
    LeU16 placed;      // 1
    LeU16 dungeon;
    LeU16 floor;
    uint8_t reserved[3];
    uint8_t pairing;   // KeyPairing
    uint8_t opened;    // 0; 255 once opened by its key
    uint8_t routePosition;  // the door's position on the dungeon's route
    uint8_t unused16;
};
VM5_CHECK_RECORD(LockRecord, 17);
VM5_CHECK_OFFSET(LockRecord, pairing, 13);
VM5_CHECK_OFFSET(LockRecord, routePosition, 15);

inline constexpr uint8_t kLockOpened = 255;

struct KeyTables {
    std::vector<KeyRecord> keys;   // the key count is its size
    std::vector<LockRecord> locks;  // the lock count is its size
    std::vector<uint16_t> held;    // key ids held by the party, in pick-up order
};
extern KeyTables gKeys;

// --- Set-up of a new world ------------------------------------------------------

// Counts 0, no keys, no locks, nothing held.
void ResetKeyTables();
void FreeKeyTables();
// The whole set-up after the dungeons are built: the locks, their keys, the
// names, the key items and where the keys lie.
void SetUpKeys();

// The steps of SetUpKeys, in its order.
// A lock for every placed door of every dungeon (dungeon and floor order),
// then key ids in lock order (a first-of-pair lock shares its id with the
// next second-of-pair lock of its dungeon). Returns the key count.
int CollectLocks();
// The keys of those ids, unnamed and not placed.
void AllocKeys(int count);
// A distinct name number drawn with Rand() % 100 per key, and its name. Once
// all 100 names are taken the keys left get none (0xFFFF, an empty name) and
// no draw: a world never has that many, and the draw could never end.
void NameKeys();
// One item instance of kind 7 per key (state 64).
void CreateKeyItems();
// Lays every key on the floor the party reaches before its door.
void PlaceKeys();

// The key-name file: 100 names of 20 bytes. 1 with the 2,000 bytes in *out;
// 0 with 2,000 zero bytes when the file is missing or not exactly that size
// (`why` says which).
int ReadKeyNameFile(std::vector<uint8_t>* out, std::string* why = nullptr);

// --- Queries ----------------------------------------------------------------------

int KeyCount();
int LockCount();
const KeyRecord* GetKeyRecord(int key);
const LockRecord* GetLockRecord(int index);
// The key's name (a NUL-ended field of 21 bytes); 0 and untouched for no key.
int GetKeyName(int key, char name[kKeyNameFieldSize]);
int GetKeyPlace(int key, int* dungeon, int* floor);
// The key id of the first lock with that door key number, or 0xFFFF.
int GetLockKey(int doorKey);
// The dungeon and floor of the lock with that door key number.
int GetLockPosition(int doorKey, int* dungeon, int* floor);
int GetLockKeyName(int doorKey, char name[kKeyNameFieldSize]);
// The locks a key opens: their number, then their door key numbers one by
// one (0xFFFF after the last).
int BeginLocksOfKey(int key);
int FindNextLockOfKey();

// --- Play -------------------------------------------------------------------------

// The party finds the key: it joins the held list, held state 1.
void TakeKey(int key);
int IsKeyHeld(int key);
// The key opens its doors: it leaves the held list (the held count falls only
// when it was there), held state 2, and every lock of it is marked opened.
void UseKey(int key);
int BeginHeldKeyList();
// The key id at position n of the held list, or 0xFFFF.
int HeldKeyAt(int n);

// The placed keys lying in a dungeon with that pairing (0 any) and held state
// (-1 any), in ascending floor order and within a floor in id order; at most
// 100. Returns the count; DungeonKeyAt reads them (0xFFFF
// past the end).
int CollectDungeonKeys(int dungeon, int pairing, int held);
int DungeonKeyAt(int n);
// Every key id in order, for callers that walk all keys.
int BeginKeyIteration();
int KeyIdAt(int n);

// --- Saves --------------------------------------------------------------------------

// uint16 key, lock and held counts, the 41-byte keys, the 17-byte locks and
// the held ids (uint16 each).
void WriteKeyTables(ByteWriter* out);
// Reads that layout aside, every count checked against the bytes present
// first; 0 (nothing changed, `why` says what) when it is short, a key's name
// has no NUL or a held id names no key.
int ParseKeyTables(ByteReader* in, KeyTables* out, std::string* why = nullptr);
void ApplyKeyTables(KeyTables&& from);
