// The two read-only tables every item of the game points into: Weapon.dat
// (500 weapons and the three armour classes) and item.dat (400 spells,
// scrolls and other usable items). Item instances name their entry by table
// number; the character rules, the list screens, the battle, the shops and
// the item distribution read the fields.
//
// Both files are plain arrays of 176-byte little-endian records without a
// header: record n starts at byte n * 176. Texts are Shift-JIS, NUL-ended
// within their field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <memory>

#include "platform/codec.h"

inline constexpr int kWeaponCount = 500;
inline constexpr int kItemCount = 400;
inline constexpr size_t kItemTableRecordSize = 176;

inline constexpr const char* kWeaponDatPath = ".\\Data\\Weapon.dat";
inline constexpr const char* kItemDatPath = ".\\Data\\item.dat";

// Weapon type byte (WeaponRecord::type): 0-19 weapons, below 13 or 19 close
// combat, 13-18 ranged; 20-22 the armour worn in equipment slots 2, 3, 4.
enum WeaponType : uint8_t {
    WEAPON_TYPE_KNUCKLE = 0,
    WEAPON_TYPE_CLAW,
    WEAPON_TYPE_DAGGER,
    WEAPON_TYPE_SWORD,
    WEAPON_TYPE_GREAT_SWORD,
    WEAPON_TYPE_HAMMER,
    WEAPON_TYPE_AXE,
    WEAPON_TYPE_SPEAR,
    WEAPON_TYPE_HALBERD,
    WEAPON_TYPE_ROD,
    WEAPON_TYPE_STAFF,
    WEAPON_TYPE_MACE,
    WEAPON_TYPE_FLAIL,
    WEAPON_TYPE_BOOMERANG,  // 13: the first ranged type
    WEAPON_TYPE_NEEDLE,
    WEAPON_TYPE_BLOWPIPE,
    WEAPON_TYPE_SLING,
    WEAPON_TYPE_BOW,
    WEAPON_TYPE_CROSSBOW,   // 18: the last ranged type
    WEAPON_TYPE_WHIP,
    WEAPON_TYPE_ARMOUR,     // 20: equipment slot 2
    WEAPON_TYPE_SHIELD,     // 21: equipment slot 3
    WEAPON_TYPE_GEAR,       // 22: equipment slot 4
    WEAPON_TYPE_COUNT
};

// Element byte of a weapon (and the element of a spell): 4 on an armour item
// stands for all three.
enum Element : uint8_t {
    ELEMENT_NONE = 0,
    ELEMENT_FIRE = 1,
    ELEMENT_COLD = 2,
    ELEMENT_LIGHTNING = 3,
    ELEMENT_ALL = 4,
};

// Sale byte of both records.
enum ItemSale : uint8_t {
    SALE_NEVER = 0,     // cannot be sold; vanishes when its owner leaves
    SALE_RETURNS = 1,   // sellable; returns to a town's shop when its owner leaves
    SALE_NO_TOWN_CHANCE = 2,  // as 1, and kept out of the chance placement in towns
};

// One equipment effect {code, value}; code 0 = none.
struct WeaponEffect {
    uint8_t code;
    LeU16 value;
};
VM5_CHECK_RECORD(WeaponEffect, 3);

struct WeaponRecord {
    LeU16 number;              // its own index; special pieces are known by it
    char name[19];
    uint8_t type;              // WeaponType
    uint8_t level;             // a wearer of lower level gets a third of the values
    uint8_t qualification;     // 0-7: which kinds of character may use it
    uint8_t genderRule;        // 0 any, 1 male or unset, 2 female
    uint8_t statRequirement;   // 1-9: the stat (or the lower of two) that scales it; 0/255 none
    uint8_t attack;
    uint8_t defence;
    uint8_t baneFamily;        // b in 1-16 names creature family b - 1; 0/255 none
    uint8_t futileFamily;      // coded as baneFamily: the weapon fails against it
    uint8_t material;
    uint8_t element;           // Element
    LeU16 spell;               // spell number the battle releases with the main weapon; 0xFFFF none
    LeI32 price;               // gold
    uint8_t effectPlace;       // 0-10: where its effects apply
    WeaponEffect effects[3];
    uint8_t discard;           // 0: can be neither thrown away nor deposited
    uint8_t sale;              // ItemSale
    char description[126];
};
VM5_CHECK_RECORD(WeaponRecord, kItemTableRecordSize);
VM5_CHECK_OFFSET(WeaponRecord, name, 2);
VM5_CHECK_OFFSET(WeaponRecord, type, 21);
VM5_CHECK_OFFSET(WeaponRecord, statRequirement, 25);
VM5_CHECK_OFFSET(WeaponRecord, baneFamily, 28);
VM5_CHECK_OFFSET(WeaponRecord, element, 31);
VM5_CHECK_OFFSET(WeaponRecord, spell, 32);
VM5_CHECK_OFFSET(WeaponRecord, price, 34);
VM5_CHECK_OFFSET(WeaponRecord, effectPlace, 38);
VM5_CHECK_OFFSET(WeaponRecord, effects, 39);
VM5_CHECK_OFFSET(WeaponRecord, discard, 48);
VM5_CHECK_OFFSET(WeaponRecord, sale, 49);
VM5_CHECK_OFFSET(WeaponRecord, description, 50);

struct ItemRecord {
    LeU16 number;              // its own index; decides the item's action code
    char name[19];
    uint8_t level;             // placement level class, and the spells' duration base
    uint8_t effect;            // spell effect code 0-74
    uint8_t environment;       // 0-6: where it may be used
    uint8_t useVerb;           // 1-9; 0 cannot be used outside battle
    uint8_t target;            // 0-6: the first effect's target
    uint8_t secondTarget;      // the second effect's target (battle)
    uint8_t costKind;          // 0 none, 1 magic points, 2 hit points
    uint8_t cost;
    uint8_t duration;          // 0-4
    uint8_t power;
    LeI32 price;               // gold
    uint8_t discard;           // as WeaponRecord::discard
    uint8_t sale;              // ItemSale
    uint8_t qualification;     // 0 none, 1 only the hero's fairy kind, 2 cannot be equipped
    uint8_t uses;              // of a new instance; 0 unlimited
    uint8_t scroll;            // 1: a scroll (ItemKind 5); else an item for tool slots (6)
    char description[123];     // a summoning record keeps its creature's type in the last two bytes
    uint8_t battleWeight;      // 1-8: 1 + the initiative weight of using it in battle
    uint8_t icon;              // 0-7: the list screens' icon
    uint8_t unused165[11];
};
VM5_CHECK_RECORD(ItemRecord, kItemTableRecordSize);
VM5_CHECK_OFFSET(ItemRecord, name, 2);
VM5_CHECK_OFFSET(ItemRecord, level, 21);
VM5_CHECK_OFFSET(ItemRecord, effect, 22);
VM5_CHECK_OFFSET(ItemRecord, useVerb, 24);
VM5_CHECK_OFFSET(ItemRecord, costKind, 27);
VM5_CHECK_OFFSET(ItemRecord, power, 30);
VM5_CHECK_OFFSET(ItemRecord, price, 31);
VM5_CHECK_OFFSET(ItemRecord, discard, 35);
VM5_CHECK_OFFSET(ItemRecord, sale, 36);
VM5_CHECK_OFFSET(ItemRecord, uses, 38);
VM5_CHECK_OFFSET(ItemRecord, scroll, 39);
VM5_CHECK_OFFSET(ItemRecord, description, 40);
VM5_CHECK_OFFSET(ItemRecord, battleWeight, 163);
VM5_CHECK_OFFSET(ItemRecord, icon, 164);

// A table in memory: its record count and the zeroed-then-read records.
template <typename Record>
struct RecordTable {
    int32_t count = 0;
    std::unique_ptr<Record[]> records;
};
using WeaponTable = RecordTable<WeaponRecord>;
using ItemTable = RecordTable<ItemRecord>;

extern WeaponTable gWeaponTable;
extern ItemTable gItemTable;

// Gives the table `count` zeroed records (a negative count gives none),
// dropping what it held.
template <typename Record>
void AllocRecordTable(RecordTable<Record>* table, int32_t count) {
    if (count < 0) count = 0;
    table->records.reset(count ? new Record[static_cast<size_t>(count)]() : nullptr);
    table->count = count;
}

// Frees the records (nothing when there are none); the count becomes 0.
template <typename Record>
void FreeIfNotNull(RecordTable<Record>* table) {
    table->records.reset();
    table->count = 0;
}

// Read `count` records from record `first` of Weapon.dat or item.dat into
// table[0 .. count - 1], which must hold that many. 1 when all of them came
// back; 0 when the file is missing or holds fewer. The whole records present
// are copied even then, and the rest of the table is left as it was: a torn
// last record is never copied, so a record is either read whole or untouched.
// `why`, when given, says what was wrong on a 0.
int ReadWeaponDat(WeaponRecord* table, int count, int first, std::string* why = nullptr);
int ReadItemDat(ItemRecord* table, int count, int first, std::string* why = nullptr);

// Copies the record of that number. Numbers come from data and saves, so
// they are range-checked: a number outside the loaded table (0xFFFF, -1,
// beyond the count, or no table loaded) gives a zeroed record and 0; a
// number inside gives 1.
int GetWeaponRecord(WeaponRecord* out, int number);
int GetItemRecord(ItemRecord* out, int number);

// Start-up part of LoadGameTables: allocates both tables zeroed and reads
// both files whole. A missing file leaves its table zero, a short one the
// records it lacks; either is said on standard error and the game goes on.
void LoadItemTables();
void FreeItemTables();

// The fixed action code of an item.dat number (the high four bits are the
// category the battle and the camp dispatch on); numbers outside every
// listed range give 0xF0. The table belongs to the numbering of item.dat,
// so it lives beside the table; GetItemActionCode of the item instances
// asks it with the record's number.
uint8_t ItemActionCodeOfNumber(int number);
