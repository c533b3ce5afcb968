// The kingdoms of the four worlds, the per-world block of the game record and
// the world layout, built from the scenario before any map is drawn.
//
// BuildKingdomRecords turns the scenario's four places into the four
// KingdomRecords, the per-world block (gGame.perWorldBlock), the town plan,
// dungeon copies, counts and sizes of the world plan, and lays the worlds
// out on a 7 x 7 grid joined by their links. The kingdom records are kept in
// the scenario block that saves carry (the encounter table names are needed
// after a load).
#pragma once

#include <cstdint>

#include "platform/codec.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"

inline constexpr int kMaxGroups = 5;
inline constexpr int kGroupSlots = 10;
inline constexpr int kGroupDungeons = 3;
inline constexpr int kKingdomNameSize = 21;
inline constexpr int kLayoutGrid = 7;
inline constexpr uint8_t kNoStoryFlag = 255;
inline constexpr uint8_t kNoSpecialArea = 255;

// A dungeon definition as the kingdom keeps it from the scenario.
// One item a scenario lays in a town or at the bottom of a dungeon: present
// (nonzero), is-item (1 an item.dat number, else a Weapon.dat one), the
// number, and four bytes kept.
inline constexpr int kScenarioItemEntrySize = 8;
inline constexpr int kTownItemEntries = 10;
inline constexpr int kDungeonItemEntries = 5;
struct ScenarioItemEntry {
    uint8_t present;
    uint8_t isItem;
    LeU16 number;
    uint8_t kept[4];
};
VM5_CHECK_RECORD(ScenarioItemEntry, kScenarioItemEntrySize);

// A dungeon definition as the kingdom keeps it from the scenario.
struct KingdomDungeonDef {
    uint8_t kind;        // scenario code 0-4
    uint8_t timeMode;
    uint8_t floorSize;
    uint8_t floorCount;
    uint8_t inTown;
    uint8_t townPlace;
    LeI32 value;
    uint8_t floorEntryCount;
    // The first five per-floor entries: the items laid at its bottom.
    ScenarioItemEntry floorEntries[kDungeonItemEntries];
    uint8_t tail[3];
    uint8_t unused54[3];
};
VM5_CHECK_RECORD(KingdomDungeonDef, 57);

struct KingdomTownDef {
    uint8_t kind;        // 1 the fairy town
    ScenarioItemEntry entries[kTownItemEntries];  // the town's items
    uint8_t unused81[4];
};
VM5_CHECK_RECORD(KingdomTownDef, 85);

struct KingdomGroup {
    uint8_t dungeonCount;
    LeI32 level;
    char encounterFile[kEncounterFileNameSize];
    KingdomDungeonDef dungeons[kGroupDungeons];
    KingdomTownDef town;
};
VM5_CHECK_RECORD(KingdomGroup, 293);

struct KingdomLinkEntry {
    uint8_t partner;  // world number 1-4
    uint8_t kind;     // 0-5
};

struct KingdomRecord {
    char name[kKingdomNameSize];        // may hold ①-④ until renamed
    char secondName[kKingdomNameSize];  // may hold ⑤-⑧
    uint8_t sizeGroupFlag;
    LeI32 mapSize;                      // 40, 60 or 80
    uint8_t namesCharacterFlag;
    KingdomLinkEntry links[3];
    uint8_t specialKind;
    int8_t specialSite;
    uint8_t groupCount;
    LeI32 pocketFlag;
    KingdomGroup groups[kMaxGroups];
};
VM5_CHECK_RECORD(KingdomRecord, 1526);
VM5_CHECK_OFFSET(KingdomRecord, mapSize, 43);
VM5_CHECK_OFFSET(KingdomRecord, groups, 61);

// The scenario block that saves carry whole: the title copy the save screens
// show, the preset character table of the new-game roster, the kingdoms and
// two ints of the kingdom builder.
struct ScenarioCharacter {
    LeU16 type;
    uint8_t nameGiven;
    char name[21];
    uint8_t placement;
    uint8_t secondCode;
};
VM5_CHECK_RECORD(ScenarioCharacter, 26);

struct ScenarioBlock {
    uint8_t firstByte;
    char title[kScenarioTitleSize];
    ScenarioCharacter characters[kScenarioRosterPresetCount];
    KingdomRecord kingdoms[kWorldCount];
    LeI32 worldCount;            // 4
    LeI32 specialDungeonWorld;   // the plan's 1-based special-dungeon world
};
VM5_CHECK_RECORD(ScenarioBlock, 6472);
VM5_CHECK_OFFSET(ScenarioBlock, kingdoms, 360);
VM5_CHECK_OFFSET(ScenarioBlock, worldCount, 6464);

extern ScenarioBlock gScenarioBlock;
inline KingdomRecord* const gKingdoms = gScenarioBlock.kingdoms;

// --- The per-world block of the game record -----------------------------------------

struct PerWorldLink {
    uint8_t partner;
    uint8_t kind;
    uint8_t unused[8];
};

struct PlaceGroup {
    uint8_t placeNumber;   // world x 5 + group + 1
    uint8_t level;
    uint8_t townCount;     // 1; 0 for the last group of world 3
    LeI32 townKind;        // 5 the fairy town, 1 the capital, else 0
    uint8_t unused7[12];
    uint8_t dungeonCount;  // 0-3
    DungeonDefinition dungeons[kGroupDungeons];
};
VM5_CHECK_RECORD(PlaceGroup, 389);

struct PerWorldEntry {
    uint8_t mapSize;
    uint8_t sizeGroupFlag;
    PerWorldLink links[3];
    uint8_t groupCount;
    LeI32 isSpecial;          // 1 when the special kind is above 0
    uint8_t specialAreaType;  // 0 sea island, 1 lake island, 2 mountain land, 255 none
    uint8_t specialSite;
    uint8_t storyFlagToSet;   // 52, 54-58, or 255
    LeI32 hasSpecialSite;
    uint8_t specialKind;
    LeI32 pocketFlag;
    LeI32 groupCountInt;
    LeI32 namesCharacterFlag;
    PlaceGroup groups[kGroupSlots];
};
VM5_CHECK_RECORD(PerWorldEntry, 3947);
VM5_CHECK_OFFSET(PerWorldEntry, groupCount, 32);
VM5_CHECK_OFFSET(PerWorldEntry, groups, 57);

struct PerWorldBlock {
    uint8_t worldCount;
    PerWorldEntry worlds[kWorldCount];
    uint8_t unused[8];
};
VM5_CHECK_RECORD(PerWorldBlock, 15797);

// The block inside the game record.
PerWorldBlock& GamePerWorld();
PerWorldEntry& PerWorld(int w);

// The world of a place number 1-20 and its group 0-4.
inline int PlaceWorld(int placeNumber) { return (placeNumber - 1) / 5; }
inline int PlaceGroupIndex(int placeNumber) { return (placeNumber - 1) % 5; }

// --- Building --------------------------------------------------------------------

// The layout grid of world numbers (0 empty), kept while the records are built.
extern int gLayoutGrid[kLayoutGrid][kLayoutGrid];

void BuildKingdomRecords(int difficulty);
void RenameMarkedKingdoms();
void RenameMarkedCapitals();
// Clears the kingdoms, the scenario block and the per-world block.
void ClearKingdomRecords();

// The kingdom record as saves carry it (inside the scenario block).
void WriteScenarioBlock(ByteWriter* out);
int ReadScenarioBlock(ByteReader* in);
