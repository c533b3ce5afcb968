#include "ui/mouse_pointer.h"

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"

PointerState gPointer;

namespace {

struct ShapeLook {
    int firstCell;
    int frames;  // 0: a still picture
    int offsetX;
    int offsetY;
};

// Shapes 0-5 are 16 x 16 animations of CSR_ICON with the hot spot at the
// top-left; 6 and 7 are 28 x 28 BUTTON00 pictures held by an inner point.
constexpr ShapeLook kShapes[8] = {
    {3036, 6, 0, 0}, {2996, 8, 0, 0}, {3004, 8, 0, 0}, {3012, 8, 0, 0},
    {3020, 8, 0, 0}, {3028, 8, 0, 0}, {2943, 0, 14, 14}, {2941, 0, 14, 21},
};

constexpr int kAnimationDelay = 8;
constexpr int kAnimationLoop = 3;

bool gPointerTaskRunning = false;

// The opening, the ending and the title menus are played by mouse or keys
// alike, so there the control option never hides the pointer.
bool InTitleScenes() {
    switch (static_cast<int>(gCurrentScene)) {
    case 1000:
    case 1999:
    case 2000:
    case 2999:
    case 3000:
    case 11000:
    case 12000:
        return true;
    default:
        return false;
    }
}

bool HiddenByControlOption() {
    if (InTitleScenes()) return false;
    return gGame.inputMode != 0 && gGame.inputMode != 2;  // keys only
}

void CreatePointerSprite() {
    if (CreateSprite(&gPointer.sprite)) gPointer.sprite->SetDepth(kPointerDepth);
}

void PointerTask(void*) {
    CreatePointerSprite();
    gPointer.cell = kPointerStartCell;
    gPointer.shape = POINTER_NORMAL;
    gPointer.visible = 1;
    for (;;) {
        // Without a display at boot the sprite comes with the first one.
        if (!gPointer.sprite) CreatePointerSprite();
        UpdatePointer();
        WaitFrames(1);
    }
}

void PointerTaskExit(void*) {
    DestroySprite(&gPointer.sprite);
    gPointerTaskRunning = false;
}

void ShowShape(PointerShape shape) {
    gPointer.shape = shape;
    gPointer.visible = 1;
}

}  // namespace

void StartPointerTask() {
    if (gPointerTaskRunning) return;
    gPointerTaskRunning = SpawnTask(PointerTask, nullptr, PointerTaskExit, nullptr) == 1;
}

void SetPointerNormal() { ShowShape(POINTER_NORMAL); }
void SetPointerDirection0() { ShowShape(POINTER_DIRECTION0); }
void SetPointerDirection1() { ShowShape(POINTER_DIRECTION1); }
void SetPointerDirection2() { ShowShape(POINTER_DIRECTION2); }
void SetPointerDirection3() { ShowShape(POINTER_DIRECTION3); }
void SetPointerWaitClick() { ShowShape(POINTER_WAIT_CLICK); }
void SetPointerShape6() { ShowShape(POINTER_SHAPE6); }
void SetPointerShape7() { ShowShape(POINTER_SHAPE7); }
void HidePointer() { gPointer.visible = 0; }

void UpdatePointer() {
    Sprite* sprite = gPointer.sprite;
    if (!sprite) return;
    if (!gPointer.visible || HiddenByControlOption()) {
        sprite->ClearImage();
        return;
    }
    const ShapeLook& look = kShapes[gPointer.shape & 7];
    // Both are no-ops while the shape is unchanged, so a running loop goes
    // on; a new shape (or a return from hiding) starts at its first frame.
    sprite->SetCell(look.firstCell);
    if (look.frames > 0) sprite->Animate(look.frames, kAnimationDelay, kAnimationLoop, 0, -1);
    sprite->SetPosition(GetMouseX() - look.offsetX, GetMouseY() - look.offsetY);
}
