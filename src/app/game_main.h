// Start-up, the frame loop and shut-down of the game.
#pragma once

#include <cstdint>
#include <string>

class FontRasterizer;
class MovieDecoderFactory;
class PlatformBackend;

struct LaunchOptions {
    std::string lockFolder;     // empty: the default lock folder
    bool fullscreen = true;
    uint32_t stopAfterFrames = 0;  // 0: run until the game quits
    FontRasterizer* fonts = nullptr;  // null: text layers are sized but show no glyphs
    MovieDecoderFactory* movies = nullptr;  // null: the backend's (which may open nothing)
};

inline constexpr int kFramesPerSecond = 60;

// The exit code when the single-instance lock cannot be taken because its
// folder is unusable (not the -1 of another instance running).
inline constexpr int kExitLockFolderUnusable = 3;

// Runs the game on a backend until it quits. Returns the exit code: -1 when
// another instance holds the lock or no window could be opened,
// kExitLockFolderUnusable when the lock folder cannot be used, else the quit
// message's code (0).
int RunGame(const LaunchOptions& options, PlatformBackend& backend);
