// Start-up, the frame loop and shut-down of the game.
#pragma once

#include <cstdint>
#include <string>

class FontRasterizer;
class MovieDecoderFactory;
class PlatformBackend;

// A new game built at start-up instead of the logo and title (a test hook:
// the build the new-game set-up starts, for player 0, slot 0).
struct NewGameLaunch {
    bool requested = false;
    int scenario = 0;
    int difficulty = 1;
    uint8_t seeds[5] = {};
    std::string dumpPath;                 // empty: no dump
    std::string (*dump)() = nullptr;      // the text written to dumpPath
};

struct LaunchOptions {
    std::string lockFolder;     // empty: the default lock folder
    bool fullscreen = true;
    uint32_t stopAfterFrames = 0;  // 0: run until the game quits
    FontRasterizer* fonts = nullptr;  // null: text layers are sized but show no glyphs
    MovieDecoderFactory* movies = nullptr;  // null: the backend's (which may open nothing)
    NewGameLaunch newGame;
};

inline constexpr int kFramesPerSecond = 60;

// The exit code when the single-instance lock cannot be taken because its
// folder is unusable (not the -1 of another instance running).
inline constexpr int kExitLockFolderUnusable = 3;
inline constexpr int kExitNewGameFailed = 1;

// Runs the game on a backend until it quits. Returns the exit code: -1 when
// another instance holds the lock or no window could be opened,
// kExitLockFolderUnusable when the lock folder cannot be used,
// kExitNewGameFailed when a requested new game could not be built or dumped,
// else the quit message's code (0).
int RunGame(const LaunchOptions& options, PlatformBackend& backend);
