// What the party finds: the contents of a chest or a found item cell, the
// items and keys left after a battle on the field, the gold of a gold chest
// or of a victory, and the acquisition dialog that shows each find with its
// icon, flies the icon out of the box and waits for the player. A full bag
// makes the player sort the possessions before a find can be kept.
//
// The scenes are tasks; the caller waits on the done flag frame by frame.
// AwardGold and WaitMessageBySpeed wait themselves: call them from a task.
#pragma once

#include <cstdint>

struct RegionCell;

enum TreasureKind : int {
    TREASURE_NONE = 0,
    TREASURE_ITEMS = 1,
    TREASURE_GOLD = 2,
    TREASURE_MONSTER = 3,
};

struct FindDialogRequest {
    int32_t itemId;
    int32_t done;     // set by the dialog's exit
    uint8_t boxStyle; // 0 plain box, 1 ornate box
    uint8_t refused;  // the player gave the find up because the bag stayed full
    uint8_t more;     // another find follows at once: the box stays open
};

struct ChestSceneRequest {
    int32_t done;
};

struct DropSceneRequest {
    uint8_t itemsAllowed;
    uint8_t keysAllowed;
    int32_t done;
};

// The items the bag holds before a find needs the sort screen.
inline constexpr int kBagFullCount = 99;

// What the cell under the party holds (draws for a kind-64 chest).
int ClassifyTreasureHere();
// The gold of a gold chest, by the level of the dungeon in the field state
// (at least 1), five times for a placed chest.
int RollChestGold();
void StartChestTreasureScene(ChestSceneRequest* request);
// 1 when a scene was started; 0 with done set when there is nothing to give.
int StartBattleDropScene(DropSceneRequest* request);
void StartFindDialog(FindDialogRequest* request);
// Scales the amount by the slot's difficulty and option, says it and adds it.
void AwardGold(int amount);
uint32_t ScaleGoldAward(uint32_t amount);

// The region of the overland map under the party; null off the map.
const RegionCell* RegionUnderParty();
