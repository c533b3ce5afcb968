// Characters: the 128-byte kind template of Chara.dat and the 442-byte record
// of every person and creature, with the enumerations all character code
// shares.
//
// A CharaRecord begins with a whole copy of its CharaTemplate and is copied
// by value between the roster, party display copies, enemy groups and battle
// units; it is written raw into the save files inside a 504-byte roster
// entry, so both layouts are binding byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedata/item_tables.h"  // Element, shared with the items
#include "platform/codec.h"

inline constexpr int kCharaTemplateCount = 400;
inline constexpr size_t kCharaTemplateSize = 128;
inline constexpr size_t kCharaRecordSize = 442;
inline constexpr size_t kCharaDatSize = kCharaTemplateCount * kCharaTemplateSize;  // 51,200
inline constexpr const char* kCharaDatPath = ".\\Data\\Chara.dat";

inline constexpr int kCharaNameSize = 19;        // 9 two-byte characters and a NUL
inline constexpr int kCharaAffinityCount = 41;   // one byte per roster entry
inline constexpr int kStatBlockSize = 12;        // values of a StatIndex block
inline constexpr int kStatKindCount = 8;         // rolled stats of a template
inline constexpr uint16_t kStatCap = 999;        // no stat value goes above it
inline constexpr uint16_t kNoCharaType = 0xFFFF; // follower, disliked type: none
inline constexpr uint16_t kNoSpell = 0xFFFF;     // template spell slots: none
inline constexpr int32_t kEmptySlot = -1;        // an item slot that holds nothing

// The kind name written into a template copy whose name is empty.
inline constexpr const char* kDefaultKindName = "ダーナ・オシー";

// Types that other rules recognise by number.
inline constexpr uint16_t kHeroCharaType = 237;     // the player character, male
inline constexpr uint16_t kHeroineCharaType = 383;  // the player character, female
inline constexpr uint16_t kZukanBit401Type = 120;   // seen under bit 401 whatever it looks like
inline constexpr uint16_t kZukanBit402Type = 202;   // seen under bit 402
inline constexpr int kZukanBitCount = 400;          // one bit per appearance number
inline constexpr int kZukanByteSize = 51;           // room for the bits 401 and 402

// The order of the twelve values of every stat block.
enum StatIndex : int {
    STAT_MAX_HP = 0,
    STAT_MAX_MP = 1,
    STAT_HP = 2,
    STAT_MP = 3,
    STAT_INTELLIGENCE = 4,
    STAT_STRENGTH = 5,
    STAT_CHARM = 6,
    STAT_AGILITY = 7,
    STAT_DEXTERITY = 8,
    STAT_INSIGHT = 9,
    STAT_ATTACK = 10,
    STAT_DEFENCE = 11,
};

// The order of the eight rolled stats in a template's growth, fixed flags and
// fixed values.
enum StatKind : int {
    STAT_KIND_MAX_HP = 0,
    STAT_KIND_MAX_MP = 1,
    STAT_KIND_INTELLIGENCE = 2,
    STAT_KIND_STRENGTH = 3,
    STAT_KIND_CHARM = 4,
    STAT_KIND_AGILITY = 5,
    STAT_KIND_DEXTERITY = 6,
    STAT_KIND_INSIGHT = 7,
};

// The block position of a rolled stat: the two maxima keep their place, the
// six others skip the current HP and MP.
constexpr int StatKindToIndex(int kind) { return kind < 2 ? kind : kind + 2; }

// Bits of `conditions`. The eight timed bits have a counter in `condTurns`,
// in bit order; dying and dead have none.
enum ConditionFlag : uint16_t {
    COND_NORMAL = 0,
    COND_SEAL = 0x001,
    COND_POISON = 0x002,
    COND_CHARM = 0x004,
    COND_DRUNK = 0x008,
    COND_PANIC = 0x010,
    COND_PARALYSIS = 0x020,
    COND_SLEEP = 0x040,
    COND_STONE = 0x080,
    COND_DYING = 0x100,
    COND_DEAD = 0x200,
};
inline constexpr int kTimedConditionCount = 8;

// The `condTurns` index of one timed bit (0-7); -1 for dying, dead, 0 and
// any mask of several bits.
int ConditionTurnIndex(uint16_t bit);
// The status text of COND_NORMAL or of one single bit; null otherwise.
const char* ConditionName(uint16_t bit);

enum CreatureFamily : uint8_t {
    FAMILY_HUMANOID = 0,
    FAMILY_FAIRY = 1,
    FAMILY_JAM = 2,
    FAMILY_INSECT = 3,
    FAMILY_LOWER = 4,
    FAMILY_BEAST = 5,
    FAMILY_MAGIC_BEAST = 6,
    FAMILY_INORGANIC = 7,
    FAMILY_UNDEAD = 8,
    FAMILY_SPIRIT = 9,
    FAMILY_PLANT = 10,
    FAMILY_DEMON = 11,
    FAMILY_DRAGON = 12,
    FAMILY_HERO_FAIRY = 13,
    FAMILY_ROYAL = 14,
    FAMILY_SMALL_FAIRY = 15,
    FAMILY_UNSET = 16,
};
inline constexpr int kCreatureFamilyCount = 17;

// The family table's name of a family; null beyond FAMILY_UNSET.
const char* CreatureFamilyName(int family);

enum Gender : uint8_t {
    GENDER_UNSET = 0,
    GENDER_RANDOM = 1,  // templates only: decided at creation
    GENDER_MALE = 2,
    GENDER_FEMALE = 3,
};

enum SpeechKind : uint8_t {
    SPEECH_SPEAKS = 1,
    SPEECH_BABBLES = 2,  // may learn to speak on a level gained
};

enum ImmunityKind : uint8_t {
    IMMUNITY_NONE = 0,
    IMMUNITY_PARALYSIS = 1,
    IMMUNITY_POISON = 2,
    IMMUNITY_DRUNK = 3,
};

// Bits of the template `flags`. Regeneration is read by the recovery rules;
// the others by the field and the battle.
enum CharaFlag : uint8_t {
    CHARA_FLAG_SPLITS = 0x01,
    CHARA_FLAG_PACK = 0x02,        // rallies its kin; the group leaves when it falls
    CHARA_FLAG_CALLS_HELP = 0x04,
    CHARA_FLAG_HP_REGEN = 0x08,    // regains HP every battle turn
    CHARA_FLAG_MP_REGEN = 0x10,    // regains MP on time steps and battle turns
    CHARA_FLAG_HIT_AND_RUN = 0x20,
    CHARA_FLAG_LEAVES = 0x40,      // leaves the battle at once
    CHARA_FLAG_COPIES_LOOK = 0x80, // takes an opponent's appearance
};
// Bits of the template `secondFlags`.
enum CharaFlag2 : uint8_t {
    CHARA_FLAG2_CALLS_CREATURE = 0x01,  // calls the kind of the next type number
};

// Bits of the template `traits`. Bit 0x01 marks a creature that never talks
// to the party: it may fall on a sleeping camp, and a one-of-a-kind type
// without it is an adventurer the party can meet. The others choose the
// manner of speech and the starting age.
enum CharaTrait : uint8_t {
    TRAIT_MONSTER = 0x01,
    TRAIT_FIERCE = 0x02,
    TRAIT_TAKES_WEAKEST = 0x04,
    TRAIT_TAKES_OTHER_SEX = 0x08,
    TRAIT_SPEECH_10 = 0x10,  // read only by the choice of the manner of speech
    TRAIT_YOUTH = 0x20,
    TRAIT_ELDER = 0x40,
    TRAIT_SPEECH_80 = 0x80,  // likewise
};

// The item-slot numbering shared by equipment, possessions and battle.
enum SlotKind : int {
    SLOT_WEAPON1 = 0,  // the weapon in hand
    SLOT_WEAPON2 = 1,  // the spare weapon: never counts for stats or effects
    SLOT_ARMOUR_A = 2,
    SLOT_ARMOUR_B = 3,
    SLOT_ARMOUR_C = 4,
    SLOT_SPELL1 = 16,
    SLOT_SPELL2 = 17,
    SLOT_SPELL3 = 18,
    SLOT_SCROLL1 = 19,
    SLOT_SCROLL2 = 20,
    SLOT_SCROLL3 = 21,
    SLOT_SCROLL4 = 22,
    SLOT_SCROLL5 = 23,
    SLOT_TOOL1 = 32,
    SLOT_TOOL2 = 33,
    SLOT_TOOL3 = 34,
    SLOT_TOOL4 = 35,
    SLOT_TOOL5 = 36,
    SLOT_TOOL6 = 37,
    SLOT_TOOL7 = 38,
    SLOT_TOOL8 = 39,
};
inline constexpr int kEquipSlotCount = 5;
inline constexpr int kSpellScrollSlotCount = 8;
inline constexpr int kSpellSlotCount = 3;
inline constexpr int kToolSlotCount = 8;

// Slots 0, 2, 3 and 4: what a character wears.
constexpr bool IsWornSlot(int kind) { return kind == SLOT_WEAPON1 || (kind >= SLOT_ARMOUR_A && kind <= SLOT_ARMOUR_C); }

// The three timed protections; the ward value is the spell effect code that
// set it (shield 41-43, spell screen 44, levitation 39).
enum WardKind : int {
    WARD_SHIELD = 0,
    WARD_SPELL_SCREEN = 1,
    WARD_LEVITATION = 2,
};
inline constexpr int kWardCount = 3;

// One record of Chara.dat. Every integer is little-endian; the names are
// NUL-terminated Shift-JIS inside their fields.
struct CharaTemplate {
    LeU16 type;                 // its own number 0-399, by which all rules know the kind
    char name[kCharaNameSize];  // the kind's name
    uint8_t randomName;         // non-zero: characters of the kind get a generated name
    LeU16 appearance;           // picture and encyclopedia number 0-399
    uint8_t gender;             // Gender
    LeU16 followerTypes[2];     // kinds a group led by this kind adds; 0xFFFF none
    uint8_t reserved29;
    uint8_t family;             // CreatureFamily
    uint8_t flags;              // CharaFlag
    uint8_t secondFlags;        // CharaFlag2
    uint8_t immunity;           // ImmunityKind; also the condition its close blows carry
    uint8_t battleTrait;        // 1 breath, 2-5 special strikes, 6 metamorphosis, 7 pack leader
    uint8_t resistKind;         // resistance kind it resists
    uint8_t weakKind;           // resistance kind it is weak against
    LeU16 resistType;           // attacker type resisted when resistKind is 12
    LeU16 weakType;             // attacker type feared when weakKind is 12
    uint8_t speechKind;         // SpeechKind
    uint8_t traits;             // CharaTrait bits (the "trait flags")
    uint8_t battleFlags;        // 0x01, 0x02 (the "second trait flags"); both: may pursue
    uint8_t moveKind;           // 1 flies
    uint8_t level;              // fixed level; 0 chosen at creation
    uint8_t growth[kStatKindCount];       // per StatKind
    LeU16 spells[kSpellSlotCount];        // item.dat spell numbers; 0xFFFF none
    LeU32 equipMask;            // bit t: may use items of weapon type t
    uint8_t kinGroup;           // kin group (the "attribute byte"); 0 none
    LeU16 dislikedType;         // 0xFFFF none
    uint8_t expFactor;          // experience factor of the battle's reward
    uint8_t goldFactor;         // gold factor of the battle's reward
    uint8_t keyFlag;            // 1: defeating it may yield the floor's key
    uint8_t chestFlag;          // 1: defeating it may leave a chest
    uint8_t actionChance;       // percent chance of casting a spell in battle
    uint8_t reserved72;
    uint8_t fixedStat[kStatKindCount];    // per StatKind: non-zero = fixed
    LeU16 statValue[kStatKindCount];      // per StatKind: the fixed value
    uint8_t joinGold;           // × level: gold a tavern recruit brings
    uint8_t chestChance;        // percent chance of the chest
    LeU16 evolvedSpell[kSpellSlotCount];  // per spell slot: what it evolves into; 0xFFFF none
    LeU16 evolveNeed[kSpellSlotCount * 3];  // per slot: uses, intelligence, maximum MP required
    uint8_t reserved123[5];
};

VM5_CHECK_RECORD(CharaTemplate, kCharaTemplateSize);
VM5_CHECK_OFFSET(CharaTemplate, name, 2);
VM5_CHECK_OFFSET(CharaTemplate, appearance, 22);
VM5_CHECK_OFFSET(CharaTemplate, followerTypes, 25);
VM5_CHECK_OFFSET(CharaTemplate, family, 30);
VM5_CHECK_OFFSET(CharaTemplate, secondFlags, 32);
VM5_CHECK_OFFSET(CharaTemplate, resistType, 37);
VM5_CHECK_OFFSET(CharaTemplate, weakType, 39);
VM5_CHECK_OFFSET(CharaTemplate, traits, 42);
VM5_CHECK_OFFSET(CharaTemplate, level, 45);
VM5_CHECK_OFFSET(CharaTemplate, growth, 46);
VM5_CHECK_OFFSET(CharaTemplate, spells, 54);
VM5_CHECK_OFFSET(CharaTemplate, equipMask, 60);
VM5_CHECK_OFFSET(CharaTemplate, kinGroup, 64);
VM5_CHECK_OFFSET(CharaTemplate, dislikedType, 65);
VM5_CHECK_OFFSET(CharaTemplate, expFactor, 67);
VM5_CHECK_OFFSET(CharaTemplate, chestFlag, 70);
VM5_CHECK_OFFSET(CharaTemplate, actionChance, 71);
VM5_CHECK_OFFSET(CharaTemplate, fixedStat, 73);
VM5_CHECK_OFFSET(CharaTemplate, statValue, 81);
VM5_CHECK_OFFSET(CharaTemplate, joinGold, 97);
VM5_CHECK_OFFSET(CharaTemplate, chestChance, 98);
VM5_CHECK_OFFSET(CharaTemplate, evolvedSpell, 99);
VM5_CHECK_OFFSET(CharaTemplate, evolveNeed, 105);
VM5_CHECK_OFFSET(CharaTemplate, reserved123, 123);

// One character. Inside a roster entry it begins at entry offset 62.
struct CharaRecord {
    LeI32 serial;                          // from the roster's serial counter
    CharaTemplate templ;                   // the kind, copied whole
    char personalName[kCharaNameSize];
    uint8_t startAge;
    uint8_t age;
    uint8_t ageKnown;                      // 0: the status screen shows "？？"
    LeI32 birthTime;                       // time units into the year at which it ages
    uint8_t affinity[kCharaAffinityCount]; // toward each roster entry, 0-200, 100 neutral
    LeU16 conditions;                      // ConditionFlag bits
    LeI32 exp;
    LeI32 expNext;                         // experience total of the next level
    LeU16 baseStats[kStatBlockSize];       // StatIndex order
    uint8_t morale;                        // 100 at creation, at most 200
    LeU16 effStats[kStatBlockSize];        // base block with equipment applied, each <= 999
    LeU16 curStats[kStatBlockSize];        // the values in play
    LeI32 wages;
    LeI32 equip[kEquipSlotCount];          // slots 0-4: item instance ids, -1 empty
    LeI32 mainWeaponMemo;                  // main weapon before a weapon swap
    LeI32 spellScroll[kSpellScrollSlotCount];  // 16-18 spell numbers, 19-23 scroll ids
    LeU16 spellUses[kSpellSlotCount];
    LeI32 tools[kToolSlotCount];           // slots 32-39
    LeU16 condTurns[kTimedConditionCount]; // seal .. stone, in bit order
    LeU16 wardTurns[kWardCount];
    uint8_t wardValue[kWardCount];
    LeI32 formState;                       // 0 normal, 1 changed form
    LeI32 formEndTime;
    uint8_t savedLevel;
    uint8_t savedStartAge;
    uint8_t savedAge;
    LeU16 savedBaseStats[kStatBlockSize];
    LeI16 reserved440;
};

VM5_CHECK_RECORD(CharaRecord, kCharaRecordSize);
VM5_CHECK_OFFSET(CharaRecord, templ, 4);
VM5_CHECK_OFFSET(CharaRecord, personalName, 132);
VM5_CHECK_OFFSET(CharaRecord, birthTime, 154);
VM5_CHECK_OFFSET(CharaRecord, affinity, 158);
VM5_CHECK_OFFSET(CharaRecord, conditions, 199);
VM5_CHECK_OFFSET(CharaRecord, exp, 201);
VM5_CHECK_OFFSET(CharaRecord, expNext, 205);
VM5_CHECK_OFFSET(CharaRecord, baseStats, 209);
VM5_CHECK_OFFSET(CharaRecord, morale, 233);
VM5_CHECK_OFFSET(CharaRecord, effStats, 234);
VM5_CHECK_OFFSET(CharaRecord, curStats, 258);
VM5_CHECK_OFFSET(CharaRecord, wages, 282);
VM5_CHECK_OFFSET(CharaRecord, equip, 286);
VM5_CHECK_OFFSET(CharaRecord, mainWeaponMemo, 306);
VM5_CHECK_OFFSET(CharaRecord, spellScroll, 310);
VM5_CHECK_OFFSET(CharaRecord, spellUses, 342);
VM5_CHECK_OFFSET(CharaRecord, tools, 348);
VM5_CHECK_OFFSET(CharaRecord, condTurns, 380);
VM5_CHECK_OFFSET(CharaRecord, wardTurns, 396);
VM5_CHECK_OFFSET(CharaRecord, wardValue, 402);
VM5_CHECK_OFFSET(CharaRecord, formState, 405);
VM5_CHECK_OFFSET(CharaRecord, formEndTime, 409);
VM5_CHECK_OFFSET(CharaRecord, savedLevel, 413);
VM5_CHECK_OFFSET(CharaRecord, savedBaseStats, 416);
VM5_CHECK_OFFSET(CharaRecord, reserved440, 440);

// The 400 loaded templates; null until LoadCharaTemplates. When set it always
// holds kCharaTemplateCount records.
extern CharaTemplate* gCharaTemplates;

// The roster's character-serial counter: the serial of the next new record.
// Saved with the roster.
extern uint32_t gCharaSerialCounter;

// This game's encyclopedia seen-bits (bit n for appearance n), saved with the
// game; bits stays null until the new-game set-up allocates it.
struct GameZukanBits {
    uint32_t count;     // kZukanBitCount
    uint32_t byteSize;  // kZukanByteSize
    uint8_t* bits;
};
extern GameZukanBits gGameZukanBits;

// --- The template table -----------------------------------------------------

// Allocates count zeroed templates into *out.
void AllocCharaTemplates(CharaTemplate** out, int count);
// Reads count records of Chara.dat starting at record `first` into buffer.
// 1 on success; 0 when the file is missing or holds too few records, and the
// buffer is then left all zero, never half filled (`why`, when given, says
// what was wrong).
int ReadCharaTemplates(CharaTemplate* buffer, int count, int first, std::string* why = nullptr);
// Allocates gCharaTemplates and reads the whole file into it (a missing or
// short file leaves the table zeroed, and is said on standard error). Frees
// an earlier table first.
int LoadCharaTemplates();
void FreeCharaTemplates();

// Template `type`. A number outside 0-399 (0xFFFF and -1 from data included)
// or a table not loaded gives a zeroed template, never a read out of bounds.
const CharaTemplate* GetCharaTemplate(int type);
const CharaTemplate* GetCharaTemplate(const CharaTemplate** out, int type);

// --- Records ----------------------------------------------------------------

// With keep 0: zeroes the record and gives it the next serial. Always copies
// template `type` whole into templ (an empty kind name becomes
// kDefaultKindName). With keep 0 every item slot then becomes -1. With keep
// set the rest of the record stays as it was (form changes rely on it).
// Returns keep.
int InitCharaFromTemplate(CharaRecord* rec, int type, int keep);

// One template field of the record compared with the argument: 1 or 0.
int IsCreatureFamily(const CharaRecord* rec, int family);
int HasImmunityKind(const CharaRecord* rec, int kind);
int HasBattleTrait(const CharaRecord* rec, int trait);
int IsMoveKind(const CharaRecord* rec, int kind);
int IsCharaAttr68(const CharaRecord* rec, int value);  // kinGroup == value
// The flags bits of the record that are also in mask.
int TestCharaFlags(const CharaRecord* rec, int mask);
int IsCharaType243(const CharaRecord* rec);
int IsCharaType244(const CharaRecord* rec);
int IsCharaType245(const CharaRecord* rec);
int IsCharaType246(const CharaRecord* rec);
int IsCharaType380(const CharaRecord* rec);
int IsCharaType381(const CharaRecord* rec);
int IsCharaType382(const CharaRecord* rec);

// 1 for the 71 one-of-a-kind persons and monsters.
int IsUniqueCharaType(int type);
inline constexpr int kUniqueCharaTypeCount = 71;
extern const uint16_t kUniqueCharaTypes[kUniqueCharaTypeCount];

// This game's encyclopedia bit of a character: its appearance, except bit 401
// for type 120 and 402 for type 202. Bits beyond the allocated bytes (an
// appearance out of range) are neither set nor seen.
void MarkGameZukanSeen(int type, int appearance);
int IsGameZukanSeen(int type, int appearance);

// Slot getters. Kinds outside the getter's range give -1.
int32_t GetEquipSlot(const CharaRecord* rec, int kind);       // 0-4
int32_t GetSpellScrollSlot(const CharaRecord* rec, int kind); // 16-23; 0xFFFF in 16-18 reads -1
int32_t GetToolSlot(const CharaRecord* rec, int kind);        // 32-39
