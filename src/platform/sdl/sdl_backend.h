// The SDL2 backend: a real window, the system clock, keyboard and mouse.
//
// Only platform types appear here, so the game can create the backend
// without seeing SDL headers.
#pragma once

#include <memory>

#include <vector>

#include "platform/platform.h"

struct SdlBackendOptions {
    // Borderless desktop-sized window (no display-mode switch); otherwise a
    // resizable 1024 x 768 window. Either way the picture is scaled to fit
    // and letterboxed.
    bool fullscreen = true;
};

// Nothing touches SDL until Open().
std::unique_ptr<PlatformBackend> CreateSdlBackend(const SdlBackendOptions& options);

// The SDL scancodes (by physical key position) that stand for one of the
// game's virtual keys; empty for a key the game does not know.
std::vector<int> ScancodesForVirtualKey(int virtualKey);
// The game's virtual keys an SDL scancode stands for; empty for a key the
// game does not read.
std::vector<int> VirtualKeysForScancode(int scancode);
