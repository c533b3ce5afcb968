// The game-drawn mouse pointer, moved by a task that lives for the whole run.
//
// The system cursor is hidden; a sprite above everything else follows the
// mouse. Other code only picks one of eight shapes or hides it. In keys-only
// control it is not shown, except in the title scenes.
#pragma once

#include <cstdint>

class Sprite;

enum PointerShape : uint8_t {
    POINTER_NORMAL = 0,
    POINTER_DIRECTION0 = 1,  // the field's mouse steps 0-3
    POINTER_DIRECTION1 = 2,
    POINTER_DIRECTION2 = 3,
    POINTER_DIRECTION3 = 4,
    POINTER_WAIT_CLICK = 5,
    POINTER_SHAPE6 = 6,      // centred on the mouse
    POINTER_SHAPE7 = 7,
};

inline constexpr int kPointerDepth = 10;
inline constexpr int kPointerStartCell = 3036;

struct PointerState {
    Sprite* sprite = nullptr;
    uint8_t shape = POINTER_NORMAL;
    int visible = 0;
    int cell = 0;  // kept for the record; drawing goes by the shape
};

extern PointerState gPointer;

// Spawns the pointer task (once, at boot); its exit function destroys the
// sprite.
void StartPointerTask();

// Each picks its shape and shows the pointer.
void SetPointerNormal();
void SetPointerDirection0();
void SetPointerDirection1();
void SetPointerDirection2();
void SetPointerDirection3();
void SetPointerWaitClick();
void SetPointerShape6();
void SetPointerShape7();
void HidePointer();

// The per-frame step of the task: picture, animation and position.
void UpdatePointer();
