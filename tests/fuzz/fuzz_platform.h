// The engine a harness that runs scripts stands on: no window, a renderer
// that draws nothing, and input that holds no key and keeps the pointer off
// the screen unless the harness presses something.
#pragma once

#include <bitset>
#include <initializer_list>

#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite.h"

// The keys held: the input manager asks after every game key each frame, so
// a bit a key rather than a tree.
class HeldKeys {
public:
    HeldKeys& operator=(std::initializer_list<int> keys) {
        clear();
        for (int key : keys) insert(key);
        return *this;
    }
    void insert(int vk) {
        if (vk >= 0 && vk < 256) bits_.set(static_cast<size_t>(vk));
    }
    void clear() { bits_.reset(); }
    int count(int vk) const { return vk >= 0 && vk < 256 && bits_.test(static_cast<size_t>(vk)) ? 1 : 0; }

private:
    std::bitset<256> bits_;
};

class FakeInput : public InputSource {
public:
    bool IsVirtualKeyDown(int vk) override { return down.count(vk) > 0; }
    void GetMousePosition(int* x, int* y) override {
        *x = 1000;
        *y = 1000;
    }
    HeldKeys down;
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
