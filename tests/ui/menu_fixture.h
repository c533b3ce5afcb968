// A headless frame for the menu toolkit: a renderer without output, an input
// manager over a fake key and mouse source, a sound manager without a device
// (started sounds stay listed until an update), and clean widget state.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/hud_bars.h"
#include "ui/menu_keys.h"
#include "ui/menu_widgets.h"
#include "ui/mouse_pointer.h"
#include "ui/prompt_window.h"

class FakeMenuInput : public InputSource {
public:
    bool IsVirtualKeyDown(int vk) override { return down.count(vk) > 0; }
    void TakeKeyEdges(std::vector<KeyEdge>* out) override {
        out->insert(out->end(), edges.begin(), edges.end());
        edges.clear();
    }
    void GetMousePosition(int* x, int* y) override {
        *x = mx;
        *y = my;
    }
    std::set<int> down;
    std::vector<KeyEdge> edges;  // downs and ups since the last sample
    int mx = 0, my = 0;
};

inline constexpr int kVkLeftButton = 1;
inline constexpr int kVkRightButton = 2;
inline constexpr int kVkEnter = 13;

// The headless frame and its input, for any fixture: AttachMenus publishes
// them and puts the widgets' state back to its start, DetachMenus ends every
// task and releases them.
class HeadlessMenus {
protected:
    void AttachMenus() {
        ResetTasks();
        savedInputMode_ = gGame.inputMode;
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        gPointer = PointerState{};
        gPromptKind = 0;
        for (int key : kGameKeys) input_.AddKey(key);
        SetSpriteRenderer(&renderer_);
        PublishInputManager(&input_);
        PublishSoundManager(&sound_);
        source_.mx = source_.my = 1000;  // away from every widget
    }
    void DetachMenus() {
        KillAllTasks();
        ResetTasks();
        ReleaseSpriteRenderer();
        PublishInputManager(nullptr);
        ReleaseSoundManager();
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        gPointer = PointerState{};
        gPromptKind = 0;
        gGame.inputMode = savedInputMode_;
    }

    void SetMode(int mode) { gGame.inputMode = static_cast<uint8_t>(mode); }
    void MouseAt(int x, int y) {
        source_.mx = x;
        source_.my = y;
    }
    // One input sample with these keys and buttons held.
    void Hold(std::set<int> keys) {
        source_.down = std::move(keys);
        PollInput();
    }
    // Samples in which the keys are held, then let go: they read as released
    // in the frame now sampled. A double click arrives with the release.
    void Release(std::set<int> keys, bool doubleClick = false) {
        Hold(std::move(keys));
        source_.down.clear();
        if (doubleClick) ClickMessageHook({PEVENT_LEFT_DOUBLE_CLICK, 0});
        PollInput();
    }
    void Wheel(int delta) {
        source_.down.clear();
        WheelMessageHook({PEVENT_WHEEL, delta});
        PollInput();
    }
    // Nothing held, nothing turned.
    void Idle() {
        source_.down.clear();
        PollInput();
    }
    // One frame of the game: input, then every task once.
    void Frame() {
        PollInput();
        RunTaskRound();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // The sound ids started since the last call.
    std::vector<int> TakeSounds() {
        std::vector<int> ids;
        for (int handle = 0; handle < nextHandle_ + 64; ++handle) {
            SoundChannelState state;
            if (sound_.GetChannelState(handle, &state)) {
                ids.push_back(state.soundId);
                nextHandle_ = handle + 1;
            }
        }
        sound_.StopAll();
        return ids;
    }

    static const SpriteElement* Element(const Sprite* sprite) { return sprite ? sprite->Element() : nullptr; }
    static int Depth(const Sprite* sprite) {
        int depth = -2;
        if (sprite) sprite->GetDepth(&depth);
        return depth;
    }
    // The shown cell, -1 when the sprite shows no picture or is missing.
    static int Cell(const Sprite* sprite) {
        const SpriteElement* e = Element(sprite);
        return e && e->state == 0 ? e->cell : -1;
    }
    static std::string Text(const Sprite* sprite) {
        const SpriteElement* e = Element(sprite);
        return e && e->text.on ? std::string(e->text.text.c_str()) : std::string();
    }

    FakeMenuInput source_;
    InputManager input_{&source_};
    Renderer renderer_{nullptr};
    SoundManager sound_{nullptr};
    uint8_t savedInputMode_ = 0;
    int nextHandle_ = 0;
};

class MenuTest : public ::testing::Test, protected HeadlessMenus {
protected:
    void SetUp() override { AttachMenus(); }
    void TearDown() override { DetachMenus(); }
};
