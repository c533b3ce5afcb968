// The parts of a save slot, one row each in file order, and the staging area
// a load reads them into.
//
// Each part has a writer (the records of the running game into the part's
// bytes), a reader (the part's bytes into staging, checking every count and
// size, and consuming every byte) and a commit (staging into the running
// game; it cannot fail). A load replaces nothing until every part has been
// read into staging.
//
// Parts whose records have no owner yet travel as blocks: the bytes read are
// kept and written back as they are; a new game starts them from an initial
// image (zeroed blocks, or the empty form of a counted layout), until their
// owners take the rows over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "gamedata/chara.h"
#include "platform/codec.h"

inline constexpr int kSlotPartCount = 24;
// The largest part file a load reads; a world of four kingdoms stays far
// below it.
inline constexpr size_t kMaxSlotPartBytes = 64u << 20;

// Sizes of the blocks whose owners come later.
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
    // Per part: the bytes of a part (or of the piece of a part) that travels
    // as a block.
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

// Every block part and piece back to its initial image (a new game).
void ResetSlotBlocks();
// The bytes a block part holds now (for the tests); empty for a part that is
// not a block.
const std::vector<uint8_t>& SlotBlockBytes(int part);
