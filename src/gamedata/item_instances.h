// Item instances: every concrete item of an adventure (a sword in a chest, a
// scroll in a character's slot, a key in the bag) is a 13-byte ItemInstance
// that names its Weapon.dat or item.dat entry, its state and its uses left,
// and is known everywhere by its 32-bit id. Instances are made while the
// world is built and during play and are never deleted until the world data
// is freed: a spent item keeps its instance with state 0. Ids are the running
// count (gGame.itemInstanceCount), so the first instance of a game is 0.
//
// Also here: the questions the screens and the battle ask of an instance or
// of its table record (kinds, equipment class, where an item may be used and
// where a weapon's effects apply, spell element, action code, use verb).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamedata/item_tables.h"
#include "platform/codec.h"

inline constexpr int32_t kNoItem = -1;
inline constexpr uint16_t kNoItemNumber = 0xFFFF;  // GetItemNumber of an unknown id
inline constexpr uint8_t kNoItemByte = 255;        // state, uses and class of an unknown id

enum ItemKind : uint8_t {
    ITEM_KIND_NONE = 0,
    ITEM_KIND_WEAPON = 1,  // Weapon.dat, equipment slots 0 and 1
    ITEM_KIND_ARMOUR = 2,  // Weapon.dat, equipment slot 2
    ITEM_KIND_SHIELD = 3,  // Weapon.dat, equipment slot 3
    ITEM_KIND_GEAR = 4,    // Weapon.dat, equipment slot 4
    ITEM_KIND_SCROLL = 5,  // item.dat, scroll slots
    ITEM_KIND_ITEM = 6,    // item.dat, tool slots
    ITEM_KIND_KEY = 7,     // a dungeon key; the number is the key id
};

enum ItemState : uint8_t {
    ITEM_STATE_SPENT = 0,
    ITEM_STATE_SCROLL = 16,
    ITEM_STATE_SEALED = 17,  // a scroll the temple has not opened yet: cannot be read
    ITEM_STATE_EQUIPMENT = 32,
    ITEM_STATE_ITEM = 48,
    ITEM_STATE_KEY = 64,
};

// One instance, stored raw in a save slot.
struct ItemInstance {
    LeU32 id;
    uint8_t kind;      // ItemKind
    LeU16 number;      // WeaponRecord or ItemRecord number, or the key id
    uint8_t state;     // ItemState
    LeU32 limited;     // 1 when made with uses
    uint8_t usesLeft;
};
VM5_CHECK_RECORD(ItemInstance, 13);
VM5_CHECK_OFFSET(ItemInstance, kind, 4);
VM5_CHECK_OFFSET(ItemInstance, number, 5);
VM5_CHECK_OFFSET(ItemInstance, state, 7);
VM5_CHECK_OFFSET(ItemInstance, limited, 8);
VM5_CHECK_OFFSET(ItemInstance, usesLeft, 12);

// --- The instance list ------------------------------------------------------

// A zeroed instance with id = the instance count and limited = (uses != 0),
// appended; the count rises by one. Returns the id.
int32_t CreateItemInstance(int kind, int number, int state, int uses);
// Kinds 1-4: state 32, no uses; 5: state 16 and 6: state 48, each with the
// record's uses; 7: state 64. Any other kind makes nothing and gives -1.
int32_t CreateStockItemInstance(int kind, int number);
// The first instance of that kind and number in creation order, or -1.
int32_t FindItemInstance(int kind, int number);

// Number of instances in the list (equal to gGame.itemInstanceCount).
int32_t CountItemInstances();
// The instance of that id, or null. The pointer stays valid until the next
// instance is made or the list is freed.
const ItemInstance* FindInstanceById(int32_t id);
// The load: appends a copy of a saved 13-byte image as it is (the count is
// the loader's business).
void AppendItemInstanceCopy(const ItemInstance& image);
// Frees every instance; the count becomes 0.
void ClearItemInstances();

// Accessors by id. An id that names no instance gives the "none" answer
// written beside each and changes nothing.
uint8_t GetItemKind(int32_t id);        // ITEM_KIND_NONE
uint16_t GetItemNumber(int32_t id);     // 0xFFFF
uint8_t GetItemState(int32_t id);       // 255
void SetItemState(int32_t id, int state);
int IsItemLimited(int32_t id);          // 0
uint8_t GetItemUsesLeft(int32_t id);    // 255
int IsItemPresent(int32_t id);          // found and state != 0
int HasUsesLeft(int32_t id);            // not limited, or uses left; 0 for an unknown id
// One use: the uses left fall by one (not below 0) and a limited item left
// with none gets state 0. 0 when this use spent it; 1 for an unlimited item
// or an unknown id.
int UseItemCharge(int32_t id);
// A sealed scroll (17) becomes a carried one (16); other states stay.
void UnsealScroll(int32_t id);
// 255 for an unknown id. Kinds 1-4 by the record's type: 4-19 -> 1, 20 -> 2,
// 21 -> 3, 22 -> 4, any other type -> the kind itself; kinds 5-7 -> the kind.
uint8_t GetItemEquipClass(int32_t id);
// The table record of the instance; 0 with a zeroed record when the id names
// no instance or the instance is not of the table's kinds (1-4 weapons, 5-6
// items).
int GetInstanceWeaponRecord(int32_t id, WeaponRecord* out);
int GetInstanceItemRecord(int32_t id, ItemRecord* out);

// Tests on a kind byte or a state byte.
int IsWeaponKind(int kind);   // 1-4
int IsUsableKind(int kind);   // 5 or 6
int IsShieldKind(int kind);   // 3
int IsGearKind(int kind);     // 4
int IsScrollKind(int kind);   // 5
int IsToolItemKind(int kind); // 6
int IsSealedItemState(int state);

// --- Records ------------------------------------------------------------------

int IsMeleeWeaponType(const WeaponRecord* rec);   // type below 13, or 19
int IsRangedWeaponType(const WeaponRecord* rec);  // type 13-18
// Index 0-2: whether that effect's code is `code`; above 2: whether any is.
int WeaponHasEffect(const WeaponRecord* rec, int code, int index);

// Where items are tested now: 3 field above ground, 4 battle above ground,
// 5 field in a dungeon, 6 battle in a dungeon (set by the place that runs the
// test). ItemUsableHere accepts environments 0, 1, 3 / 0, 2, 4 / 0, 1, 5 /
// 0, 2, 6 for them; any other class accepts nothing.
void SetItemLocationClass(int locationClass);
int ItemUsableHere(const ItemRecord* rec);
// Where weapon effects are tested now: 3 field in a dungeon, 7 and 9 field
// outside by day and by night, 6 battle in a dungeon, 8 and 10 battle outside
// by day and by night. Any other class lets no effect apply.
void SetWeaponLocationClass(int locationClass);
int WeaponEffectsApplyHere(const WeaponRecord* rec);

int ItemEffectIs(const ItemRecord* rec, int v);      // spell effect code (byte 22)
int ItemTargetKindIs(const ItemRecord* rec, int v);  // target kind (byte 25)
// Element of the spell effect: fire for 1, 2, 20; lightning for 3, 4; cold
// for 5, 6, 21; else none.
Element GetSpellElement(const ItemRecord* rec);
// The kin group that counts as resisting the spell: 4 for effects 1, 2, 20;
// 6 for 3, 4; 5 for 5, 6, 21; 7 for 25, 26; 3 for 27; 8 for 29; else 0.
int GetSpellResistingKinGroup(const ItemRecord* rec);
// The fixed action code of the record's number; callers dispatch on its high
// four bits.
uint8_t GetItemActionCode(const ItemRecord* rec);
// The past-tense verb of the use-verb byte 1-9 ("唱えた" ... "広げた"), null
// for any other value.
const char* GetItemUseVerb(const ItemRecord* rec);

// --- Saves --------------------------------------------------------------------

// The instance list as a save stores it: int32 count, then the 13-byte
// images in list order.
void WriteItemInstances(ByteWriter* out);
// Reads that layout and replaces the list with it; the count becomes the
// number read. 0 (list and count untouched) when the count is negative or
// more images are announced than the bytes hold.
int ReadItemInstances(ByteReader* in);
// The same read in two steps (see ParseRosterBlock).
int ParseItemInstances(ByteReader* in, std::vector<ItemInstance>* out);
void ApplyItemInstances(std::vector<ItemInstance>* images);
