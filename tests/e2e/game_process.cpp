/*
 * Launches a binary as a child process with posix_spawn and later waits for it with a time limit.
 * Start sends stdout and stderr to one output file, feeds stdin from /dev/null, can change the
 * working directory, and puts extra environment entries ahead of the inherited ones. Wait polls
 * for the child to exit, kills it at the deadline, and otherwise reads the file into output.
 */
#include "e2e/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

std::string GameBinary() { return VM5_BINARY; }
std::string WorldToolBinary() { return VM5_WORLD_TOOL; }

GameProcess Start(const std::vector<std::string>& args, const std::string& outputPath, std::string binary,
                  const std::string& folder, const std::vector<std::string>& extraEnvironment) {
    GameProcess run;
    run.outputPath = outputPath;
    std::vector<char*> argv;
    argv.push_back(binary.data());
    // argv needs mutable char* into strings that stay alive until posix_spawn returns, so args is
    // copied first.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This runs after the open, so fd 2 shares the same truncated file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> extra = extraEnvironment;
    std::vector<char*> envp;
    for (std::string& e : extra) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    if (posix_spawn(&run.pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

int Wait(GameProcess* run, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(run->pid, &status, WNOHANG);
        if (r == run->pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(run->pid, SIGKILL);
            // The killed child is reaped so no zombie remains. Its output is not read on timeout.
            waitpid(run->pid, &status, 0);
            return kTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(run->outputPath);
    run->output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by signal returns the negated signal number, for example -9 for SIGKILL.
    return -WTERMSIG(status);
}
