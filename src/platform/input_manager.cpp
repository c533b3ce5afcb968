#include "platform/input_manager.h"

#include "platform/platform.h"

const int kGameKeys[kGameKeyCount] = {
    27, 13, 8, 46, 32, 38, 40, 37, 39,                 // Escape Enter Backspace Delete Space arrows
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105,      // keypad 0-9
    1, 4, 2,                                           // left, middle, right button
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,            // digits 0-9
    107, 109,                                          // keypad plus, minus
    73, 74, 75, 76, 77, 79, 85,                        // I J K L M O U
    187, 189,                                          // main-keyboard plus, minus
    36,                                                // Home
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,  // F1-F12
    65, 66,                                            // A B
    67, 68, 69, 70, 71, 72,                            // C-H
    78, 80, 81, 82, 83, 84,                            // N P Q R S T
    86, 87, 88, 89, 90,                                // V W X Y Z
    16,                                                // Shift
};

InputManager::InputManager(InputSource* source) : source_(source) {}

InputManager::~InputManager() { ClearKeys(); }

void InputManager::AddKey(int virtualKey) {
    auto* key = new KeyState;
    key->virtualKey = virtualKey;
    keys_.Append(key);
}

void InputManager::ClearKeys() {
    for (ListNode* n = keys_.head; n; n = n->next) delete static_cast<KeyState*>(n->payload);
    keys_.Clear();
}

void InputManager::Poll() {
    for (ListNode* n = keys_.head; n; n = n->next) static_cast<KeyState*>(n->payload)->asked = false;
    if (!live_) {
        // What happens while the window is inactive never reaches the game.
        DropEdges();
        return;
    }
    if (source_) source_->TakeKeyEdges(&pending_);
    if (pending_.size() > kMaxPendingEdges) pending_.clear();
    ApplyEdges();
    for (ListNode* n = keys_.head; n; n = n->next) {
        auto* key = static_cast<KeyState*>(n->payload);
        bool down;
        if (key->edgeMoved || HasPendingEdge(key->virtualKey))
            down = key->edgeDown;
        else
            down = source_ && source_->IsVirtualKeyDown(key->virtualKey);
        key->edgeDown = down;
        if (down) {
            key->state = 2;
            continue;
        }
        if (key->reset) {
            key->state = 0;
            key->reset = 0;
        } else {
            key->state = key->state == 2 ? 1 : 0;
        }
    }
    if (source_) source_->GetMousePosition(&mouseX, &mouseY);
    // A double click belongs to the release of its button: while that
    // release still waits among the edges, so does the double click.
    uint8_t code = pendingDoubleClick;
    const bool waiting = ((code & 0x10) && HasPendingEdge(1)) || ((code & 0x20) && HasPendingEdge(2));
    if (waiting) code = 0;
    else pendingDoubleClick = 0;
    leftDoubleClick = (code & 0x10) ? 1 : 0;
    rightDoubleClick = (code & 0x20) ? 1 : 0;
    wheelDirection = pendingWheelDelta > 0 ? 1 : pendingWheelDelta < 0 ? -1 : 0;
    pendingWheelDelta = 0;
}

void InputManager::ApplyEdges() {
    for (ListNode* n = keys_.head; n; n = n->next) {
        auto* key = static_cast<KeyState*>(n->payload);
        key->edgeMoved = false;
        key->edgeDown = key->state == 2;
    }
    bool released = false;
    size_t used = 0;
    for (; used < pending_.size(); ++used) {
        const KeyEdge& edge = pending_[used];
        KeyState* key = FindKey(edge.virtualKey);
        if (!key || key->edgeDown == edge.down) continue;  // not the game's, or no change
        // A key's second change, or a second release, waits for the next
        // poll, and so does everything after it.
        if (key->edgeMoved || (!edge.down && released)) break;
        key->edgeDown = edge.down;
        key->edgeMoved = true;
        if (!edge.down) released = true;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

bool InputManager::HasPendingEdge(int virtualKey) const {
    for (const KeyEdge& edge : pending_)
        if (edge.virtualKey == virtualKey) return true;
    return false;
}

void InputManager::DropEdges() {
    pending_.clear();
    if (source_) source_->TakeKeyEdges(&pending_);
    pending_.clear();
}

void InputManager::OnClickMessage(const PlatformEvent& event) {
    if (!live_) return;
    if (event.kind == PEVENT_LEFT_DOUBLE_CLICK) pendingDoubleClick = 0x10;
    if (event.kind == PEVENT_RIGHT_DOUBLE_CLICK) pendingDoubleClick = 0x20;
}

void InputManager::OnWheelMessage(const PlatformEvent& event) {
    if (!live_ || event.kind != PEVENT_WHEEL) return;
    pendingWheelDelta = static_cast<int16_t>(event.value);
}

void InputManager::Enable(bool live) {
    live_ = live;
    DropEdges();
    pendingDoubleClick = 0;
    leftDoubleClick = rightDoubleClick = 0;
    pendingWheelDelta = 0;
    wheelDirection = 0;
    mouseX = mouseY = 0;
}

KeyState* InputManager::FindKey(int virtualKey) const {
    for (ListNode* n = keys_.head; n; n = n->next) {
        auto* key = static_cast<KeyState*>(n->payload);
        if (key->virtualKey == virtualKey) return key;
    }
    return nullptr;
}

bool InputManager::WasKeyAsked(int virtualKey) const {
    const KeyState* key = FindKey(virtualKey);
    return key && key->asked;
}

void InputManager::ResetAll() {
    // Only a key held now has a press under way; a key that goes down after
    // the call (even before the next poll sees it) is a new press.
    for (ListNode* n = keys_.head; n; n = n->next) {
        auto* key = static_cast<KeyState*>(n->payload);
        if (key->state == 2) key->reset = 1;
    }
}

void InputManager::ResetAllThroughNextPoll() {
    // Every key: one down at the next poll keeps its mark until it is let go.
    for (ListNode* n = keys_.head; n; n = n->next) static_cast<KeyState*>(n->payload)->reset = 1;
}

namespace {
InputManager* gInputManager = nullptr;
}

void PublishInputManager(InputManager* manager) { gInputManager = manager; }
InputManager* GetInputManager() { return gInputManager; }

void PollInput() {
    if (gInputManager) gInputManager->Poll();
}

bool IsKeyPressed(int virtualKey) {
    KeyState* key = gInputManager ? gInputManager->FindKey(virtualKey) : nullptr;
    if (key) key->asked = true;
    return key && key->state == 1;
}

bool IsKeyDown(int virtualKey) {
    KeyState* key = gInputManager ? gInputManager->FindKey(virtualKey) : nullptr;
    if (key) key->asked = true;
    return key && key->state == 2;
}

int GetMouseX() { return gInputManager ? gInputManager->mouseX : 0; }
int GetMouseY() { return gInputManager ? gInputManager->mouseY : 0; }
bool WasLeftDoubleClick() { return gInputManager && gInputManager->leftDoubleClick; }
bool WasRightDoubleClick() { return gInputManager && gInputManager->rightDoubleClick; }
bool IsWheelUp() { return gInputManager && gInputManager->wheelDirection == 1; }
bool IsWheelDown() { return gInputManager && gInputManager->wheelDirection == -1; }

void ResetAllKeys() {
    if (gInputManager) gInputManager->ResetAll();
}

void ResetAllKeysThroughNextPoll() {
    if (gInputManager) gInputManager->ResetAllThroughNextPoll();
}

void ClickMessageHook(const PlatformEvent& event) {
    if (gInputManager) gInputManager->OnClickMessage(event);
}

void WheelMessageHook(const PlatformEvent& event) {
    if (gInputManager) gInputManager->OnWheelMessage(event);
}

void EnableInput(int flag) {
    if (gInputManager) gInputManager->Enable(flag != 0);
}

void SetMouseSpeed(int level) {
    if (gInputManager) gInputManager->mouseSpeedLevel = (level >= 0 && level <= 6) ? level : -1;
}

void RestoreMouseSpeed() {
    if (gInputManager) gInputManager->mouseSpeedLevel = -1;
}
