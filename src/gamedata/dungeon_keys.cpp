/*
 * Builds, after the dungeons exist, the table of locks on each floor's door and the keys that open
 * them, names the keys, creates one key item each and lays every key somewhere the party reaches
 * before its door. SetUpKeys runs the steps in their needed order: CollectLocks gives the key
 * count for AllocKeys, NameKeys and CreateKeyItems fill the records, and PlaceKeys finds the
 * created items and writes each key's place. All state lives in gKeys, plus two pieces of query
 * state: the cursor of BeginLocksOfKey / FindNextLockOfKey and the list of CollectDungeonKeys.
 * During play keys are taken and used, which opens their locks; the three tables are written to a
 * save, and ParseKeyTables checks a saved copy before ApplyKeyTables puts it in place.
 */
#include "gamedata/dungeon_keys.h"

#include <algorithm>
#include <cstring>

#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "platform/file_io.h"
#include "platform/game_rand.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

// The keys (indexed by their id), the locks in dungeon and floor order, and the ids of the held
// keys in taking order.
KeyTables gKeys;

namespace {

// The cursor of BeginLocksOfKey / FindNextLockOfKey.
int gLockCursorKey = kNoKey;
// Index of the next lock FindNextLockOfKey looks at; there is one cursor for the whole program, so
// two lock walks cannot run interleaved.
size_t gLockCursor = 0;
// The table of CollectDungeonKeys.
std::vector<uint16_t> gDungeonKeys;

// Key numbers are indices into gKeys.keys; kNoKey and any number past the table fail here.
bool ValidKey(int key) { return key >= 0 && key < static_cast<int>(gKeys.keys.size()); }

// A linear search that answers the first lock with this door number.
const LockRecord* LockOfDoor(int doorKey) {
    for (const LockRecord& lock : gKeys.locks)
        if (lock.doorKey == doorKey) return &lock;
    return nullptr;
}

// Reserved 0 is the door's own key, 1 the second of a pair, and any other value the first of a
// pair.
uint8_t PairingOfDoor(int reserved) {
    if (reserved == 0) return KEY_OWN;
    if (reserved == 1) return KEY_PAIR_SECOND;
    return KEY_PAIR_FIRST;
}

// The floors as built; a dungeon without floors has none to read.
int BuiltFloors(int dungeon) {
    const DungeonBody* body = GetDungeonBody(dungeon);
    return body ? static_cast<int>(body->floors.size()) : 0;
}

int DeepestFloor(int dungeon) { return BuiltFloors(dungeon) - 1; }

// A missing floor reads as a value-initialised static floor, so the callers can look at its first
// gate and door without a null test.
const DungeonFloor& Floor(int dungeon, int floor) {
    static const DungeonFloor kNoFloor{};
    const DungeonFloor* f = GetDungeonFloor(dungeon, floor);
    return f ? *f : kNoFloor;
}

// The chest cell of a barrier is a chest behind a barrier (code 80) lying in
// a pocket of the wanted area (pocket tags 11 and 12).
bool ChestOfArea(int dungeon, int floor, int x, int y, int area) {
    DungeonCell* cell = GetDungeonCellRecord(dungeon, floor, x, y);
    // Only the last decimal digit of the area tag is compared with the area.
    return cell && cell->code == DCELL_BARRIER_CHEST && cell->areaTag % 10 == area;
}

// Where a key is to be laid; PlaceKeysOfDungeon carries one from key to key.
struct Target {
    int dungeon = 0;
    int floor = 0;
    int area = AREA_ONE;
};

void PlaceKey(const LockRecord& lock, KeyRecord* key, int32_t instance, const Target& at, bool lootOnly) {
    key->placed = 1;
    key->dungeon = static_cast<uint16_t>(at.dungeon);
    key->floor = static_cast<uint16_t>(at.floor);
    key->area = static_cast<uint8_t>(at.area);
    // The deepest floor of the last regular dungeon takes precedence over lootOnly: its keys are
    // always the final loot.
    if (at.dungeon == LastRegularDungeonIndex() && at.floor == DeepestFloor(at.dungeon)) {
        AddFloorDropItem(at.dungeon, at.floor, instance);
        key->lie = KEY_FINAL_LOOT;
    } else if (lootOnly) {
        AddFloorDropItem(at.dungeon, at.floor, instance);
        key->lie = KEY_FLOOR_LOOT;
    } else {
        const GateRecord& gate = Floor(at.dungeon, at.floor).gates[0];
        const DoorRecord& door = Floor(at.dungeon, at.floor).doors[0];
        const bool inGateChest =
            gate.state == GATE_SEALED && ChestOfArea(at.dungeon, at.floor, gate.chestX, gate.chestY, at.area);
        // The door chest counts only on the dungeon's deepest floor, while the gate chest counts
        // on any floor whose first gate is sealed.
        const bool inDoorChest = at.floor == DeepestFloor(at.dungeon) && door.state == DOOR_PLACED &&
                                 ChestOfArea(at.dungeon, at.floor, door.chestX, door.chestY, at.area);
        // A floor where both chests qualify gets the key once; it is said to
        // lie behind the door, the later of the two tests.
        if (inGateChest || inDoorChest) {
            AddFloorTreasureItem(at.dungeon, at.floor, instance);
            key->lie = inDoorChest ? KEY_IN_DOOR_CHEST : KEY_IN_GATE_CHEST;
        } else {
            AddFloorDropItem(at.dungeon, at.floor, instance);
            key->lie = KEY_FLOOR_LOOT;
        }
    }
    // The key always starts out not found, wherever it lies.
    key->pairing = lock.pairing;
    key->held = KEY_NOT_FOUND;
}

// The pass of PlaceKeys a dungeon type belongs to.
enum KeyPass { PASS_OTHERS, PASS_SPECIAL, PASS_CONTINUES_BELOW, PASS_CONTINUES_FROM };

bool InPass(int type, KeyPass pass) {
    switch (pass) {
    case PASS_OTHERS:
        // Every dungeon type falls in exactly one pass, so PlaceKeys visits each dungeon once.
        return type != DUNGEON_CONTINUES_BELOW && type != DUNGEON_CONTINUES_FROM && type != DUNGEON_SPECIAL;
    case PASS_SPECIAL: return type == DUNGEON_SPECIAL;
    case PASS_CONTINUES_BELOW: return type == DUNGEON_CONTINUES_BELOW;
    case PASS_CONTINUES_FROM: return type == DUNGEON_CONTINUES_FROM;
    }
    return false;
}

// The floor and area where the party reaches route position p - 1 of the
// dungeon: the floor met just before the door at position p. A labyrinth
// leaves the position before the deepest floor empty (the party goes on
// through the labyrinth's exit): then the nearest earlier position holds
// the floor met last before the door.
bool FloorBeforePosition(int dungeon, int p, Target* t) {
    // Position 0 has no earlier floor: the key lies at the entrance, floor 0 area one.
    if (p == 0) {
        t->floor = 0;
        t->area = AREA_ONE;
        return true;
    }
    const int floors = BuiltFloors(dungeon);
    int best = -1;
    for (int f = 0; f < floors; ++f) {
        const DungeonFloor* fr = &Floor(dungeon, f);
        const int positions[2] = {fr->area1Position, fr->area2Position};
        for (int a = 0; a < 2; ++a) {
            const int at = positions[a];
            // Takes the highest position below p; the at <= best test keeps a later floor with a
            // lower position from replacing it. Example: positions 0 on floor 0 and 1 and 2 on
            // floor 1 with p = 4 stop at floor 1, area two.
            if (at < 0 || at >= p || at <= best) continue;
            best = at;
            t->floor = f;
            t->area = a == 0 ? AREA_ONE : AREA_TWO;
            // The exact position p - 1 ends the search at once.
            if (at + 1 == p) return true;
        }
    }
    // False when no area of any floor is below p, which leaves the caller's fallback in force.
    return best >= 0;
}

void PlaceKeysOfDungeon(int d, KeyPass pass, Target* previous) {
    const int floors = BuiltFloors(d);
    // The type-17 dungeon is entered from its deep end: the lock met first
    // there is the deepest one.
    int firstFromDeepEnd = -1;
    // Scans from the deepest floor up and stops at the first door with its own key.
    if (pass == PASS_CONTINUES_FROM)
        for (int f = floors - 1; f >= 0 && firstFromDeepEnd < 0; --f) {
            const DoorRecord& door = Floor(d, f).doors[0];
            if (door.state == DOOR_PLACED && door.reserved == 0) firstFromDeepEnd = f;
        }
    for (int f = 0; f < floors; ++f) {
        const DoorRecord& door = Floor(d, f).doors[0];
        // Only doors with reserved 0 have a key laid here.
        if (door.state != DOOR_PLACED || door.reserved != 0) continue;
        const LockRecord* lock = LockOfDoor(door.keyNumber);
        if (!lock || !ValidKey(lock->key)) continue;
        KeyRecord* key = &gKeys.keys[lock->key];
        // Finds the item created for this key by CreateKeyItems, which must have run first.
        const int32_t instance = FindItemInstance(ITEM_KIND_KEY, lock->key);

        // Starts from the previous key's target, so a fallback keeps the floor and area the last
        // key got.
        Target t = *previous;
        t.dungeon = d;
        if (!FloorBeforePosition(d, lock->routePosition, &t)) {
            // No floor comes before it: the floor chosen for the previous key.
            t.floor = previous->floor;
            t.area = previous->area;
        }
        // In a special dungeon the key of the last floor's door lies on that same floor, area one.
        if (pass == PASS_SPECIAL && f == floors - 1) {
            t.floor = f;
            t.area = AREA_ONE;
        }

        // The first door the party meets sends its key back to the dungeon
        // before this one.
        const bool firstDoor = pass == PASS_CONTINUES_FROM ? f == firstFromDeepEnd : f == 0;
        if (firstDoor) {
            int before = d - 1;
            while (before >= 0 && GetDungeonRecord(before)->type == 10) --before;
            if (before >= 0) {
                t.dungeon = before;
                // In the first pass, a dungeon before of the continues-from type gets the key on
                // its floor 0; any other gets it on its deepest floor.
                t.floor = pass == PASS_OTHERS && GetDungeonRecord(before)->type == DUNGEON_CONTINUES_FROM
                              ? 0
                              : DeepestFloor(before);
                t.area = AREA_ONE;
            } else {
                // With no dungeon before, the key stays in the previous key's dungeon, and its
                // floor is checked against that dungeon just below.
                t.dungeon = previous->dungeon;
                t.area = AREA_ONE;
            }
        }
        // Any floor outside the target dungeon's floors becomes 0, e.g. for a target with no
        // floors at all.
        if (t.floor < 0 || t.floor >= BuiltFloors(t.dungeon)) t.floor = 0;
        // Keys of the special pass are only ever floor loot, never chest treasure.
        PlaceKey(*lock, key, instance, t, pass == PASS_SPECIAL);
        *previous = t;
    }
}

}  // namespace

// --- Set-up ---------------------------------------------------------------------------

void ResetKeyTables() {
    // The two pieces of query state go as well, since they refer to the old tables.
    gKeys = KeyTables{};
    gDungeonKeys.clear();
    gLockCursorKey = kNoKey;
}

void FreeKeyTables() { ResetKeyTables(); }

void SetUpKeys() {
    AllocKeys(CollectLocks());
    NameKeys();
    CreateKeyItems();
    PlaceKeys();
}

// Returns the number of keys needed, which can be fewer than the locks because a pair shares one
// key.
int CollectLocks() {
    gKeys.locks.clear();
    const int dungeons = static_cast<int>(gWorld.dungeons.size());
    for (int d = 0; d < dungeons; ++d) {
        const int floors = BuiltFloors(d);
        for (int f = 0; f < floors; ++f) {
            // Only the first door of each floor makes a lock, in dungeon order and then floor
            // order.
            const DoorRecord& door = Floor(d, f).doors[0];
            if (door.state != DOOR_PLACED) continue;
            LockRecord lock{};
            lock.doorKey = static_cast<uint16_t>(door.keyNumber);
            lock.key = kNoKey;
            lock.placed = 1;
            lock.dungeon = static_cast<uint16_t>(d);
            lock.floor = static_cast<uint16_t>(f);
            lock.pairing = PairingOfDoor(door.reserved);
            lock.routePosition = static_cast<uint8_t>(door.routePosition);
            gKeys.locks.push_back(lock);
        }
    }
    int keys = 0;
    for (size_t i = 0; i < gKeys.locks.size(); ++i) {
        LockRecord& lock = gKeys.locks[i];
        // A lock that already got its key as the second of a pair is skipped.
        if (lock.key != kNoKey || lock.placed != 1) continue;
        lock.key = static_cast<uint16_t>(keys);
        if (lock.pairing != KEY_OWN)
            for (size_t j = i + 1; j < gKeys.locks.size() && gKeys.locks[j].dungeon == lock.dungeon; ++j)
                if (gKeys.locks[j].pairing == KEY_PAIR_SECOND) {
                    if (gKeys.locks[j].key == kNoKey) gKeys.locks[j].key = static_cast<uint16_t>(keys);
                    break;
                }
        // Example: locks own, first, second in one dungeon get keys 0, 1, 1 and 2 is returned.
        ++keys;
    }
    return keys;
}

void AllocKeys(int count) {
    // A negative count gives an empty table; each id equals its index and stays without a name
    // until NameKeys.
    gKeys.keys.assign(static_cast<size_t>(std::max(0, count)), KeyRecord{});
    for (size_t k = 0; k < gKeys.keys.size(); ++k) {
        gKeys.keys[k].id = static_cast<uint16_t>(k);
        gKeys.keys[k].nameNumber = kNoKey;
    }
}

int ReadKeyNameFile(std::vector<uint8_t>* out, std::string* why) {
    std::vector<uint8_t> bytes;
    std::string reason;
    // Asks for one byte more than the file size, so a file that is too long reads back as the
    // wrong size instead of being cut to fit.
    if (ReadWholeFile(kKeyNamePath, &bytes, kKeyNameFileSize + 1, &reason)) {
        if (bytes.size() == static_cast<size_t>(kKeyNameFileSize)) {
            *out = std::move(bytes);
            return 1;
        }
        reason = std::to_string(bytes.size()) + " bytes, " + std::to_string(kKeyNameFileSize) + " expected";
    }
    if (why) *why = reason;
    // On failure the buffer is zero-filled, so NameKeys still copies whole names, all of them NUL
    // bytes; *why is only written on failure.
    out->assign(kKeyNameFileSize, 0);
    return 0;
}

void NameKeys() {
    std::vector<uint8_t> names;
    std::string why;
    if (!ReadKeyNameFile(&names, &why))
        ReportOnce("cannot read the key names " + ResolveGamePath(kKeyNamePath) + " (" + why +
                   "); the keys have no names");
    bool taken[kKeyNameCount] = {};
    int used = 0;
    for (KeyRecord& key : gKeys.keys) {
        key.nameLength = kKeyNameFieldSize;
        std::memset(key.name, 0, sizeof key.name);
        key.nameNumber = kNoKey;
        // Once every name number is taken, the remaining keys keep a zeroed name and no name
        // number.
        if (used == kKeyNameCount) continue;
        int n;
        do {
            // Redraws until it hits a free number; it ends because at least one number is still
            // free.
            n = Rand() % kKeyNameCount;
        } while (taken[n]);
        taken[n] = true;
        ++used;
        key.nameNumber = static_cast<uint16_t>(n);
        std::memcpy(key.name, names.data() + static_cast<size_t>(n) * kKeyNameBytes, kKeyNameBytes);
    }
}

void CreateKeyItems() {
    // One key item per key, with the key's id as the item's number.
    for (const KeyRecord& key : gKeys.keys) CreateItemInstance(ITEM_KIND_KEY, key.id, ITEM_STATE_KEY, 0);
}

void PlaceKeys() {
    // Four passes by dungeon type: the others, the special dungeons, those
    // that continue into their partner, those that continue from it. The
    // final dungeon is meant to be the special one; when it is not, its keys
    // are laid in the pass of its type like any other dungeon's, rather than
    // left nowhere with doors no key could open. Nothing here draws.
    const int dungeons = static_cast<int>(gWorld.dungeons.size());
    // One target for all four passes, so a key with no earlier floor can fall back to the last
    // place chosen in an earlier pass.
    Target previous;
    for (KeyPass pass : {PASS_OTHERS, PASS_SPECIAL, PASS_CONTINUES_BELOW, PASS_CONTINUES_FROM})
        for (int d = 0; d < dungeons; ++d)
            if (InPass(GetDungeonRecord(d)->type, pass)) PlaceKeysOfDungeon(d, pass, &previous);
}

// --- Queries --------------------------------------------------------------------------

int KeyCount() { return static_cast<int>(gKeys.keys.size()); }
int LockCount() { return static_cast<int>(gKeys.locks.size()); }

const KeyRecord* GetKeyRecord(int key) { return ValidKey(key) ? &gKeys.keys[static_cast<size_t>(key)] : nullptr; }

const LockRecord* GetLockRecord(int index) {
    return index >= 0 && index < LockCount() ? &gKeys.locks[static_cast<size_t>(index)] : nullptr;
}

// Copies the whole field and forces its last byte to NUL, so the caller always gets an ended text.
int GetKeyName(int key, char name[kKeyNameFieldSize]) {
    if (!ValidKey(key)) return 0;
    std::memcpy(name, gKeys.keys[static_cast<size_t>(key)].name, kKeyNameFieldSize);
    name[kKeyNameFieldSize - 1] = '\0';
    return 1;
}

int GetKeyPlace(int key, int* dungeon, int* floor) {
    if (!ValidKey(key)) return 0;
    *dungeon = gKeys.keys[static_cast<size_t>(key)].dungeon;
    *floor = gKeys.keys[static_cast<size_t>(key)].floor;
    return 1;
}

int GetLockKey(int doorKey) {
    const LockRecord* lock = LockOfDoor(doorKey);
    // A lock that exists can still answer kNoKey when it was never given a key.
    return lock ? static_cast<int>(lock->key) : kNoKey;
}

int GetLockPosition(int doorKey, int* dungeon, int* floor) {
    const LockRecord* lock = LockOfDoor(doorKey);
    if (!lock) return 0;
    *dungeon = lock->dungeon;
    *floor = lock->floor;
    return 1;
}

int GetLockKeyName(int doorKey, char name[kKeyNameFieldSize]) {
    const LockRecord* lock = LockOfDoor(doorKey);
    return lock ? GetKeyName(lock->key, name) : 0;
}

// Resets the shared cursor; for kNoKey the count is 0 and FindNextLockOfKey finds nothing.
int BeginLocksOfKey(int key) {
    gLockCursorKey = key;
    gLockCursor = 0;
    int count = 0;
    for (const LockRecord& lock : gKeys.locks) count += lock.key == key && key != kNoKey;
    return count;
}

int FindNextLockOfKey() {
    while (gLockCursor < gKeys.locks.size()) {
        // The cursor moves past the lock before it is tested, so the next call goes on after the
        // one answered.
        const LockRecord& lock = gKeys.locks[gLockCursor++];
        if (gLockCursorKey != kNoKey && lock.key == gLockCursorKey) return lock.doorKey;
    }
    return kNoKey;
}

// --- Play -------------------------------------------------------------------------------

void TakeKey(int key) {
    if (!ValidKey(key)) return;
    // Appends in taking order; the held list is what BeginHeldKeyList and HeldKeyAt walk.
    gKeys.held.push_back(static_cast<uint16_t>(key));
    gKeys.keys[static_cast<size_t>(key)].held = KEY_HELD;
}

int IsKeyHeld(int key) { return ValidKey(key) && gKeys.keys[static_cast<size_t>(key)].held == KEY_HELD ? 1 : 0; }

void UseKey(int key) {
    if (!ValidKey(key)) return;
    const auto it = std::find(gKeys.held.begin(), gKeys.held.end(), static_cast<uint16_t>(key));
    // Only the first copy of the id is removed from the held list.
    if (it != gKeys.held.end()) gKeys.held.erase(it);
    gKeys.keys[static_cast<size_t>(key)].held = KEY_USED;
    for (LockRecord& lock : gKeys.locks)
        if (lock.key == key) lock.opened = kLockOpened;
}

int BeginHeldKeyList() { return static_cast<int>(gKeys.held.size()); }

int HeldKeyAt(int n) {
    return n >= 0 && n < static_cast<int>(gKeys.held.size()) ? gKeys.held[static_cast<size_t>(n)] : kNoKey;
}

int CollectDungeonKeys(int dungeon, int pairing, int held) {
    gDungeonKeys.clear();
    std::vector<const KeyRecord*> found;
    // pairing 0 and held -1 each mean any; only placed keys count.
    for (const KeyRecord& key : gKeys.keys)
        if (key.placed == 1 && key.dungeon == dungeon && (pairing == 0 || key.pairing == pairing) &&
            (held == -1 || key.held == held))
            found.push_back(&key);
    // The stable sort keeps key-id order among the keys of one floor.
    std::stable_sort(found.begin(), found.end(),
                     [](const KeyRecord* a, const KeyRecord* b) { return a->floor < b->floor; });
    for (const KeyRecord* key : found) {
        // The list stops at kMaxDungeonKeys and replaces the one built by the previous call.
        if (static_cast<int>(gDungeonKeys.size()) == kMaxDungeonKeys) break;
        gDungeonKeys.push_back(key->id);
    }
    return static_cast<int>(gDungeonKeys.size());
}

int DungeonKeyAt(int n) {
    return n >= 0 && n < static_cast<int>(gDungeonKeys.size()) ? gDungeonKeys[static_cast<size_t>(n)] : kNoKey;
}

int BeginKeyIteration() { return KeyCount(); }

int KeyIdAt(int n) { return ValidKey(n) ? static_cast<int>(gKeys.keys[static_cast<size_t>(n)].id) : kNoKey; }

// --- Saves ---------------------------------------------------------------------------------

void WriteKeyTables(ByteWriter* out) {
    // The order here (three counts, then keys, locks and held ids) is what ParseKeyTables reads
    // back.
    out->WriteU16(static_cast<uint16_t>(gKeys.keys.size()));
    out->WriteU16(static_cast<uint16_t>(gKeys.locks.size()));
    out->WriteU16(static_cast<uint16_t>(gKeys.held.size()));
    for (const KeyRecord& key : gKeys.keys) out->WriteRecord(key);
    for (const LockRecord& lock : gKeys.locks) out->WriteRecord(lock);
    for (uint16_t id : gKeys.held) out->WriteU16(id);
}

int ParseKeyTables(ByteReader* in, KeyTables* out, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return 0;
    };
    const uint16_t keys = in->ReadU16();
    const uint16_t locks = in->ReadU16();
    const uint16_t held = in->ReadU16();
    if (!in->Ok()) return refuse("the key counts are cut short");
    // The whole size is checked before any resize, so counts from a damaged save cannot make
    // tables larger than the bytes present.
    const size_t need = keys * sizeof(KeyRecord) + locks * sizeof(LockRecord) + held * size_t{2};
    if (need > in->Remaining())
        return refuse(std::to_string(keys) + " keys, " + std::to_string(locks) + " locks and " + std::to_string(held) +
                      " held keys need " + std::to_string(need) + " bytes, " + std::to_string(in->Remaining()) +
                      " present");
    KeyTables t;
    t.keys.resize(keys);
    t.locks.resize(locks);
    for (KeyRecord& key : t.keys) {
        in->ReadRecord(&key);
        // Names are read as NUL-ended texts.
        if (std::memchr(key.name, 0, sizeof key.name) == nullptr)
            return refuse("key " + std::to_string(&key - t.keys.data()) + " has a name without its end");
    }
    for (LockRecord& lock : t.locks) in->ReadRecord(&lock);
    for (uint16_t k = 0; k < held; ++k) {
        const uint16_t id = in->ReadU16();
        // Every held id must name a key in the table read, so HeldKeyAt never answers a key that
        // does not exist.
        if (id >= keys) return refuse("held key " + std::to_string(id) + " does not exist");
        t.held.push_back(id);
    }
    if (!in->Ok()) return refuse("the key tables are cut short");
    *out = std::move(t);
    return 1;
}

void ApplyKeyTables(KeyTables&& from) {
    gKeys = std::move(from);
    // The list and cursor refer to the replaced tables, so they are emptied.
    gDungeonKeys.clear();
    gLockCursorKey = kNoKey;
}
