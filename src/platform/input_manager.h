// Keys, mouse, double clicks and the wheel, sampled once per frame.
//
// Key states come from the input source's key state and from the edges
// (downs and ups) it queued since the last poll. The edges are taken in the
// order they came, with at most one change of a key and at most one release
// of any key in a frame; the rest wait for the next frames. So a key that
// went down and up between two polls is held for one frame and released in
// the next, two quick taps stay two presses, and releases that came
// together are seen one frame after the other. A press is reported in
// exactly one frame: the first in which the key is seen up after having
// been seen held.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/own_list.h"

#include "platform/platform.h"

struct KeyState {
    int virtualKey = 0;
    int state = 0;  // 0 up, 1 released this frame after being held, 2 held
    int reset = 0;
    bool edgeDown = false;  // where this poll's edges left the key
    bool edgeMoved = false; // an edge changed the key in this poll
    bool asked = false;     // the game read the key since the last poll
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
    void ResetAllThroughNextPoll();
    // Whether the game read the key (pressed or held) since the last poll:
    // what a frame listened for, for a player that is a program.
    bool WasKeyAsked(int virtualKey) const;

    int mouseX = 0;
    int mouseY = 0;
    uint8_t pendingDoubleClick = 0;  // 0x10 left, 0x20 right; each message overwrites it
    int leftDoubleClick = 0;
    int rightDoubleClick = 0;
    int pendingWheelDelta = 0;       // the last wheel message since the poll
    int wheelDirection = 0;          // 1 up, -1 down, 0 none
    int mouseSpeedLevel = -1;        // the last level asked for (-1: the system's own)

    // More edges than this waiting (a flood, or a game that stopped polling)
    // are dropped, and the keys read as they stand.
    static constexpr size_t kMaxPendingEdges = 256;

private:
    void ApplyEdges();
    bool HasPendingEdge(int virtualKey) const;
    void DropEdges();

    InputSource* source_;
    OwnList keys_;
    bool live_ = true;
    std::vector<KeyEdge> pending_;  // taken from the source, not yet applied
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
// Drops the presses under way: a key held now reports no press when it is
// released.
void ResetAllKeys();
// As ResetAllKeys, and a key that is down at the next poll (pressed while
// this frame runs, as a key held on from the screen before may be) reports
// no press either: for a new screen whose keys would otherwise answer what
// was meant for the one before. A key first seen up is free again.
void ResetAllKeysThroughNextPoll();
void ClickMessageHook(const PlatformEvent& event);
void WheelMessageHook(const PlatformEvent& event);
void EnableInput(int flag);
// The pointer speed cannot be changed on the desktop from here: the level is
// recorded (0-6; any other level stands for the system's own speed) and the
// system is left alone.
void SetMouseSpeed(int level);
void RestoreMouseSpeed();
