// Keys, mouse, double clicks and the wheel, sampled once per frame.
//
// Key states come from the asynchronous key state of the input source, not
// from key events, so a key pressed and released between two polls is never
// seen. A press is reported in exactly one frame: the first in which the key
// is seen up after having been seen held.
#pragma once

#include <cstdint>

#include "platform/own_list.h"

class InputSource;
struct PlatformEvent;

struct KeyState {
    int virtualKey = 0;
    int state = 0;  // 0 up, 1 released this frame after being held, 2 held
    int reset = 0;
};

class InputManager {
public:
    explicit InputManager(InputSource* source);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    void AddKey(int virtualKey);
    void ClearKeys();
    void Poll();
    void OnClickMessage(const PlatformEvent& event);
    void OnWheelMessage(const PlatformEvent& event);
    void Enable(bool live);
    KeyState* FindKey(int virtualKey) const;
    void ResetAll();

    int mouseX = 0;
    int mouseY = 0;
    uint8_t pendingDoubleClick = 0;  // 0x10 left, 0x20 right; each message overwrites it
    int leftDoubleClick = 0;
    int rightDoubleClick = 0;
    int pendingWheelDelta = 0;       // the last wheel message since the poll
    int wheelDirection = 0;          // 1 up, -1 down, 0 none
    int mouseSpeedLevel = -1;        // the last level asked for (-1: the system's own)

private:
    InputSource* source_;
    OwnList keys_;
    bool live_ = true;
};

// The 76 virtual keys the game reads, in registration order.
inline constexpr int kGameKeyCount = 76;
extern const int kGameKeys[kGameKeyCount];

void PublishInputManager(InputManager* manager);
InputManager* GetInputManager();

// Every function below does nothing and answers 0 while no manager is published.
void PollInput();
bool IsKeyPressed(int virtualKey);
bool IsKeyDown(int virtualKey);
int GetMouseX();
int GetMouseY();
bool WasLeftDoubleClick();
bool WasRightDoubleClick();
bool IsWheelUp();
bool IsWheelDown();
void ResetAllKeys();
void ClickMessageHook(const PlatformEvent& event);
void WheelMessageHook(const PlatformEvent& event);
void EnableInput(int flag);
// The pointer speed cannot be changed on the desktop from here: the level is
// recorded (0-6; any other level stands for the system's own speed) and the
// system is left alone.
void SetMouseSpeed(int level);
void RestoreMouseSpeed();
