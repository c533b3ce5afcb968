#include "meta/save_slots.h"

#include <climits>
#include <cstdio>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "meta/slot_directory.h"
#include "platform/codec.h"
#include "platform/file_io.h"

namespace {

bool gShutdownBegun = false;

constexpr size_t kStoryStateSize = 574;

bool IsSlotNumber(int slot) { return (slot >= 0 && slot < kSlotsPerPlayer) || (slot >= 50 && slot < 56); }

// Slot part 02c: the game record's saved head, then the story-state block.
int WriteSlotPart02c(int player, int slot) {
    ByteWriter writer;
    writer.WriteBytes(&gGame, kGameRecordSavedSize);  // the head only; the rest goes into other parts
    writer.WriteZeros(kStoryStateSize);  // the story state joins with the story scenes
    return WriteFileOrReport(SlotPartPath(player, slot, "02c"), writer.Bytes());
}

}  // namespace

std::string SlotPartPath(int player, int slot, const char* suffix) {
    char name[32];
    std::snprintf(name, sizeof name, "save\\vel1%02d%02d%s", player, slot, suffix);
    return name;
}

int SaveSlotAll(int player, int slot, int keepEntry) {
    if (player < 0 || player >= kPlayerCount || !IsSlotNumber(slot)) return 0;
    if (keepEntry == 0 && slot < kSlotsPerPlayer) {
        SlotDirEntry& entry = gSlotDirectory[player * kSlotsPerPlayer + slot];
        if (entry.saveCount < 0) entry.saveCount = 0;
        if (entry.saveCount < INT_MAX) ++entry.saveCount;
    }
    return WriteSlotPart02c(player, slot);
}

int AutoSave() {
    if (gShutdownBegun) return 0;
    if (gCurrentScene == SCENE_ENDING || gGameOverFlag != 0 || gGame.autoSave != 1) return 0;
    return SaveSlotAll(gGame.player, gGame.saveSlot, 0);
}

void MarkShutdownBegun() { gShutdownBegun = true; }
void ClearShutdownMark() { gShutdownBegun = false; }
bool IsShutdownBegun() { return gShutdownBegun; }
