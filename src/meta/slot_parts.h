// The parts of a save slot, one row each in file order, and the staging area
// a load reads them into.
//
// Each part has a writer (the records of the running game into the part's
// bytes), a reader (the part's bytes into staging, checking every count and
// size, and consuming every byte) and a commit (staging into the running
// game; it cannot fail). A load replaces nothing until every part has been
// read into staging.
//
// Parts whose records are not built yet travel as blocks: the bytes read are
// kept and written back as they are; a new game starts them from the empty
// form of their layout, until their owners take the rows over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "gamedata/chara.h"
#include "gamedata/dungeon_keys.h"
#include "platform/codec.h"
#include "worldgen/encounter_table.h"
#include "worldgen/kingdoms.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

inline constexpr int kSlotPartCount = 24;
// The largest part file a load reads; a world of four kingdoms stays far
// below it.
inline constexpr size_t kMaxSlotPartBytes = 64u << 20;

inline constexpr size_t kSideEventBlockSize = 79349;   // 01c
inline constexpr size_t kStoryStateSize = 574;         // 02c after the record head
inline constexpr size_t kStoryQuestSize = 607;         // 18c
inline constexpr size_t kWorldPlanSize = 11104;        // 23c
inline constexpr size_t kScenarioBlockSize = 6472;     // 25c
inline constexpr size_t kEventSlotBlockSize = 258473;  // 27c
inline constexpr size_t kEnemyGroupSize = 2251;        // 06c, after the party block
inline constexpr uint32_t kMaxEnemyGroups = 1024;

struct SlotStaging {
    uint8_t head[kGameRecordSavedSize] = {};
    RosterBlockImage roster;
    PartyBlockImage party;
    std::vector<ItemInstance> instances;
    ItemIdList bag;
    ItemIdList stored;
    uint8_t zukan[kZukanByteSize] = {};
    FieldState field{};
    int32_t world = 0;
    HeardLog heard;
    // 01c
    SideEventSlot sideSlots[kSideEventSlots]{};
    int32_t usedSideEvents[kUsedSideEventCount] = {};
    uint8_t sideEventHeroLevel = 0;
    StoryState story{};                   // 02c
    std::array<WorldMap, kWorldCount> maps;  // 03c
    WorldRecord worldRecord;              // 04c
    KeyTables keys;                       // 08c
    int32_t currentEnemyGroup = 0;        // 06c
    std::vector<EnemyGroup> enemyGroups;
    LetterBook letters;                   // 07c
    std::vector<TreasureSpot> townTreasure;                // 10c
    std::vector<std::vector<TreasureSpot>> floorTreasure;
    std::array<ItemIdList, kPlaceLevelCount> placeDrops;   // 11c
    std::vector<std::vector<ItemIdList>> floorDrops;
    std::vector<std::array<ItemIdList, 2>> townStock;      // 12c
    EncounterOnceFlags onceFlags;         // 15c
    StoryQuest quest{};                   // 18c
    WorldPlan plan{};                     // 23c
    ScenarioBlock scenarioBlock{};        // 25c
    ScenarioEvents events;                // 26c
    EventSlot eventSlots[kScenarioEventSlots]{};  // 27c
    uint8_t epilogueTextNumber = 0;
    int32_t evidenceStates[kEvidenceStateCount] = {};
    // Per part: the bytes of a part that travels as a block.
    std::vector<uint8_t> blocks[kSlotPartCount];
};

struct SlotPart {
    const char* suffix;   // "01c"
    size_t fixedSize;     // the exact size of a part of fixed size; 0 for a counted one
    void (*write)(ByteWriter* out);
    // 0 with `why` when the part is refused.
    int (*read)(ByteReader* in, SlotStaging* staging, std::string* why);
    void (*commit)(SlotStaging* staging);
};

// In file order: 01c-18c, 20c, 23c-27c.
extern const SlotPart kSlotParts[kSlotPartCount];
// The order in which a load commits the parts (indexes into kSlotParts):
// the party's guests after the event slots they may stand for, the bag last.
extern const int kSlotCommitOrder[kSlotPartCount];

// Every block part back to its initial image and the event records to a
// new game's state (a new game).
void ResetSlotBlocks();
// The bytes a block part holds now (for the tests); empty for a part that is
// not a block.
const std::vector<uint8_t>& SlotBlockBytes(int part);
