// The engine a harness that runs scripts stands on: no window, a renderer
// that draws nothing, and input that holds no key and keeps the pointer off
// the screen unless the harness presses something.
#pragma once

#include <set>

#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite.h"

class FakeInput : public InputSource {
public:
    bool IsVirtualKeyDown(int vk) override { return down.count(vk) > 0; }
    void GetMousePosition(int* x, int* y) override {
        *x = 1000;
        *y = 1000;
    }
    std::set<int> down;
};

struct FuzzPlatform {
    FakeInput input;
    InputManager manager{&input};
    Renderer renderer{nullptr};
    FuzzPlatform() {
        for (int key : kGameKeys) manager.AddKey(key);
        SetSpriteRenderer(&renderer);
        PublishInputManager(&manager);
    }
};

// Made on first use and kept for the whole run.
inline FuzzPlatform& ThePlatform() {
    static FuzzPlatform platform;
    return platform;
}
