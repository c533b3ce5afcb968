// Starting the real game binary (or a tool) as a child process and waiting
// for it, for the end-to-end tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

inline constexpr int kTimedOut = -1000;

struct GameProcess {
    pid_t pid = -1;
    std::string output;  // stdout and stderr together
    std::string outputPath;
};

// The game binary and the world tool of this build.
std::string GameBinary();
std::string WorldToolBinary();

// Starts `binary` with `args`, stdout and stderr into `outputPath`, in
// `folder` when one is named, with `extraEnvironment` ("NAME=value") added
// to the environment.
GameProcess Start(const std::vector<std::string>& args, const std::string& outputPath,
                  std::string binary = GameBinary(), const std::string& folder = "", const std::vector<std::string>& extraEnvironment = {});

// Waits for the process; its exit status, minus the signal that ended it,
// or kTimedOut (it is then killed). The output is read into run->output.
int Wait(GameProcess* run, int seconds = 60);
