/*
 * Opens a gate as a task of its own on a GateOpenRequest that the caller keeps until done is set,
 * which the end routine SetDone does. The task closes the gate cell, waits a frame, then by the
 * dungeon kind plays the sound and either opens the way before the animation or after it. It then
 * merges the area tag of the chest behind the first gate into the gate's tag and has a member say
 * the way opened.
 */
#include "field/gate_opening.h"

#include "field/dungeon_moves.h"
#include "field/dungeon_view.h"
#include "field/field_lines.h"
#include "field/field_sounds.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "worldgen/dungeon_floor.h"

namespace {

constexpr int kDepth = 5001;
constexpr int kAnimationWait = 32;
constexpr int kAcrossCode = 67;  // facing west or east
constexpr int kAlongCode = 63;   // facing north or south

void OpenGateTask(void* arg) {
    auto* r = static_cast<GateOpenRequest*>(arg);
    // Read once at the start and used for the retag after the frame waits.
    const int dungeon = gFieldState.dungeonIndex, floor = gFieldState.floor;
    CloseFloorGate(r->x, r->y);
    WaitFrames(1);
    const int entranceKind = CurrentDungeonEntranceKind();
    const bool caveLook = IsCaveEntranceKind(entranceKind);
    Sprite* sprite = nullptr;
    CreateSprite(&sprite);
    int px = 0, py = 0;
    DungeonViewCellPosition(r->x - gDungeonOriginX, r->y - gDungeonOriginY, &px, &py);
    // Outside cave looks the animation stands 8 pixels higher.
    if (!caveLook) py -= 8;
    const bool validFacing = r->facing >= 0 && r->facing <= 3;
    auto animate = [&] {
        if (!validFacing) return;
        // Facings 0 and 2 take the across picture, 1 and 3 the along one; a facing outside 0..3
        // skips the animation and its wait.
        const int code = r->facing % 2 == 0 ? kAcrossCode : kAlongCode;
        if (sprite) {
            sprite->Place(DungeonImages(entranceKind).base + code, px, py, kDepth);
            sprite->Animate(4, 8, 1, 0, -1);
        }
        WaitFrames(kAnimationWait);
    };
    bool cave = false;
    switch (r->dungeonKind) {
    // Kinds 0, 1 and 4 open the way first, so it stands open while the animation plays.
    case 0:
    case 1:
    case 4:
        PlayGateSound();
        OpenFloorGate(r->x, r->y);
        animate();
        break;
    case 2:
    case 3:
        // In a cave the way opens only after the animation.
        cave = true;
        PlayCaveGateSound();
        animate();
        OpenFloorGate(r->x, r->y);
        WaitFrames(1);
        break;
    default:
        break;  // no sound, no animation: the gate stays closed
    }
    // The pocket behind the gate joins the area before it.
    const DungeonFloor* rec = GetDungeonFloor(dungeon, floor);
    const DungeonCell* gate = GetDungeonCellRecord(dungeon, floor, r->x, r->y);
    // Only gates[0]'s chest is looked at; when its cell has another area tag, every cell of that
    // tag takes the gate's tag.
    if (rec && gate && rec->gates[0].chestX != kNone16) {
        const DungeonCell* chest = GetDungeonCellRecord(dungeon, floor, rec->gates[0].chestX, rec->gates[0].chestY);
        if (chest && chest->areaTag != gate->areaTag) RetagFloorCells(dungeon, floor, chest->areaTag, gate->areaTag);
    }
    DestroySprite(&sprite);
    // Any able member may comment, whether or not it talks.
    const int speaker = PickAnySpeaker();
    // A negative speaker means no one says anything.
    if (speaker >= 0) SayWayOpened(speaker, cave);
}

void SetDone(void* arg) { static_cast<GateOpenRequest*>(arg)->done = 1; }

}  // namespace

void StartGateOpening(GateOpenRequest* request) {
    if (!request) return;
    request->done = 0;
    if (!SpawnTask(OpenGateTask, request, SetDone, request)) request->done = 1;
}
