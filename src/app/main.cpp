// vm5: the game's entry point. Reads the command line, picks the window or
// the headless backend, finds the game's data and runs the game.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "events/event_triggers.h"
#include "field/wandering_groups.h"
#include "meta/earlier_title.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/file_io.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/input_script.h"
#include "platform/path_resolver.h"
#include "platform/quit_signals.h"
#include "platform/text_log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/ttf_fonts.h"
#include "world/game_dump.h"

namespace {

// Exit statuses besides 0 (README lists them all): a refused start, an
// output of the run that could not be written, and RunGame's own (-1, that
// is 255, for another copy running; kExitLockFolderUnusable).
constexpr int kExitOutputFailed = 1;
constexpr int kExitRefused = 2;

// Input scripts are small; anything larger is not one.
constexpr size_t kMaxInputScriptBytes = 8u << 20;

const char kUsage[] =
    "usage: vm5 [options]\n"
    "  --root DIR          the game's data folder (default: the current folder when it\n"
    "                      holds the game's data, else the data generated beside vm5)\n"
    "  --window            play in a window instead of full screen\n"
    "  --headless          run without window or sound, on a virtual clock\n"
    "  --input FILE        headless: the input script (see README)\n"
    "  --frames N          stop after N frames, through the normal shut-down\n"
    "  --dump-frame N:FILE headless: write frame N as a picture (.png or .bmp); repeatable\n"
    "  --lock-dir DIR      folder of the single-instance lock (default: the runtime folder)\n"
    "  --text-log FILE     write every text shown to the player to FILE, one line each\n"
    "  --new-game S,D,CODE build a new game of scenario S, difficulty D (1-3) and the\n"
    "                      ten-digit code at start-up (player 0, slot 0) and begin it\n"
    "  --dump-game FILE    with --new-game: write every record of the built game to FILE\n"
    "  --no-encounters     headless: no group meets the party by chance (walk tests)\n"
    "  --no-events         headless: no event or story scene takes a step of the field (walk tests)\n"
    "  --earlier-title DIR the install folder of the earlier title, whose completed games\n"
    "                      a new game may take heirs from\n"
    "  --help              this text\n";

struct CommandLine {
    std::string root;
    bool rootGiven = false;
    bool headless = false;
    std::string inputPath;
    std::vector<FrameDumpRequest> dumps;
    std::string textLogPath;
    std::string dumpGamePath;
    bool noEncounters = false;
    bool noEvents = false;
    std::string earlierTitle;
    LaunchOptions launch;
};

// "S,D,CODE": scenario 0-99, difficulty 1-3, ten digits (dashes allowed).
bool ParseNewGame(const std::string& text, NewGameLaunch* out) {
    const size_t first = text.find(','), second = text.find(',', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    auto number = [](const std::string& digits, int lo, int hi, int* v) {
        if (digits.empty() || digits.size() > 2) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        *v = std::atoi(digits.c_str());
        return *v >= lo && *v <= hi;
    };
    if (!number(text.substr(0, first), 0, 99, &out->scenario) ||
        !number(text.substr(first + 1, second - first - 1), 1, 3, &out->difficulty) ||
        !ParseSeedCode(text.substr(second + 1), out->seeds))
        return false;
    out->requested = true;
    return true;
}

bool ParseFrameCount(const std::string& text, uint32_t* out) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v == 0 || v > 0xFFFFFFFFul) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// Returns 0 to run, or the exit code to leave with.
int ParseCommandLine(int argc, char** argv, CommandLine* cl) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return -2;
        } else if (arg == "--window") {
            cl->launch.fullscreen = false;
        } else if (arg == "--headless") {
            cl->headless = true;
        } else if (arg == "--root" && value(&v)) {
            if (v.empty()) {
                std::fprintf(stderr, "vm5: --root takes the name of the game's data folder\n");
                return kExitRefused;
            }
            cl->root = v;
            cl->rootGiven = true;
        } else if (arg == "--input" && value(&v)) {
            cl->inputPath = v;
        } else if (arg == "--text-log" && value(&v)) {
            cl->textLogPath = v;
        } else if (arg == "--lock-dir" && value(&v)) {
            cl->launch.lockFolder = v;
        } else if (arg == "--frames" && value(&v)) {
            if (!ParseFrameCount(v, &cl->launch.stopAfterFrames)) {
                std::fprintf(stderr, "vm5: --frames takes a number of frames from 1 up\n");
                return kExitRefused;
            }
        } else if (arg == "--new-game" && value(&v)) {
            if (!ParseNewGame(v, &cl->launch.newGame)) {
                std::fprintf(stderr, "vm5: --new-game takes SCENARIO,DIFFICULTY,CODE: 0-99, 1-3 and ten digits\n");
                return kExitRefused;
            }
        } else if (arg == "--earlier-title" && value(&v)) {
            if (v.empty()) {
                std::fprintf(stderr, "vm5: --earlier-title takes the earlier title's install folder\n");
                return kExitRefused;
            }
            cl->earlierTitle = v;
        } else if (arg == "--no-encounters") {
            cl->noEncounters = true;
        } else if (arg == "--no-events") {
            cl->noEvents = true;
        } else if (arg == "--dump-game" && value(&v)) {
            cl->dumpGamePath = v;
        } else if (arg == "--dump-frame" && value(&v)) {
            size_t colon = v.find(':');
            FrameDumpRequest dump;
            if (colon == std::string::npos || colon + 1 == v.size() ||
                !ParseFrameCount(v.substr(0, colon), &dump.frame)) {
                std::fprintf(stderr, "vm5: --dump-frame takes N:FILE, N from 1 up\n");
                return kExitRefused;
            }
            dump.path = v.substr(colon + 1);
            cl->dumps.push_back(dump);
        } else {
            std::fprintf(stderr, "vm5: unknown or incomplete option '%s'\n%s", arg.c_str(), kUsage);
            return kExitRefused;
        }
    }
    if (!cl->dumpGamePath.empty() && !cl->launch.newGame.requested) {
        std::fprintf(stderr, "vm5: --dump-game goes with --new-game\n");
        return kExitRefused;
    }
    cl->launch.newGame.dumpPath = cl->dumpGamePath;
    cl->launch.newGame.dump = DumpBuiltGame;
    if (!cl->headless && (!cl->inputPath.empty() || !cl->dumps.empty() || cl->noEncounters || cl->noEvents)) {
        std::fprintf(stderr, "vm5: --input, --dump-frame, --no-encounters and --no-events go with --headless\n");
        return kExitRefused;
    }
    return 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder beside the executable where the build writes the game's data.
std::string GeneratedRootBesideExecutable() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash) + "/game";
}

// A game root is a folder that holds the game's Data folder (in any case).
bool HoldsGameData(const std::string& root) {
    SetGameRoot(root);
    return IsFolder(ResolveGamePath("Data"));
}

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// --root when given; else the current folder when it holds the game's data;
// else the data generated beside the executable. Empty, said on standard
// error, when the folder chosen holds no game data: the game writes its
// saves under its root, and must not strew them into whatever folder it was
// started from.
std::string ChooseGameRoot(const CommandLine& cl) {
    if (cl.rootGiven) {
        if (HoldsGameData(cl.root)) return cl.root;
        std::fprintf(stderr, "vm5: no game data in '%s' (it has no Data folder); name the folder that holds it\n",
                     cl.root.c_str());
        return {};
    }
    if (HoldsGameData(".")) return ".";
    std::string generated = GeneratedRootBesideExecutable();
    if (!generated.empty() && HoldsGameData(generated)) return generated;
    std::fprintf(stderr,
                 "vm5: no game data found: neither the current folder '%s' nor '%s' beside the game has a Data "
                 "folder; build the project to generate it, or name the folder with --root\n",
                 CurrentFolder().c_str(), generated.empty() ? "game" : generated.c_str());
    return {};
}

// The device and inode of an existing file; false when there is none.
bool FileIdentity(const std::string& path, dev_t* device, ino_t* inode) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

// An output that is the input script (by any name: a link, another path)
// would wipe the script, or write a picture over it. False, said, then.
bool OutputsSpareTheInput(const CommandLine& cl) {
    dev_t inputDevice;
    ino_t inputInode;
    if (cl.inputPath.empty() || !FileIdentity(cl.inputPath, &inputDevice, &inputInode)) return true;
    auto sameAsInput = [&](const std::string& output, const char* what) {
        dev_t device;
        ino_t inode;
        if (!FileIdentity(output, &device, &inode) || device != inputDevice || inode != inputInode) return false;
        std::fprintf(stderr, "vm5: %s '%s' is the input script '%s'; name another file\n", what, output.c_str(),
                     cl.inputPath.c_str());
        return true;
    };
    if (!cl.textLogPath.empty() && sameAsInput(cl.textLogPath, "the text log")) return false;
    if (!cl.dumpGamePath.empty() && sameAsInput(cl.dumpGamePath, "the game dump")) return false;
    for (const FrameDumpRequest& dump : cl.dumps)
        if (sameAsInput(dump.path, "the frame dump")) return false;
    return true;
}

// Reads and checks the input script; false (said) when it cannot be used.
bool ReadInputScript(const std::string& path, std::string* text) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadPlainFile(path, &bytes, kMaxInputScriptBytes, &why)) {
        std::fprintf(stderr, "vm5: cannot read the input script '%s' (%s)\n", path.c_str(), why.c_str());
        return false;
    }
    text->assign(bytes.begin(), bytes.end());
    std::vector<InputScriptCommand> commands;
    std::string error;
    if (!ParseInputScript(*text, &commands, &error)) {
        std::fprintf(stderr, "vm5: %s, %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    int parsed = ParseCommandLine(argc, argv, &cl);
    if (parsed == -2) return 0;
    if (parsed != 0) return parsed;

    std::string root = ChooseGameRoot(cl);
    if (root.empty()) return kExitRefused;
    SetGameRoot(root);
    if (!cl.earlierTitle.empty()) {
        if (!IsFolder(cl.earlierTitle)) {
            std::fprintf(stderr, "vm5: --earlier-title: '%s' is not a folder; name the earlier title's install folder\n",
                         cl.earlierTitle.c_str());
            return kExitRefused;
        }
        SetEarlierTitleFolder(cl.earlierTitle);
    }

    HeadlessOptions headless;
    if (!cl.inputPath.empty() && !ReadInputScript(cl.inputPath, &headless.inputScript)) return kExitRefused;
    if (!OutputsSpareTheInput(cl)) return kExitRefused;
    if (!cl.textLogPath.empty() && !OpenTextLog(cl.textLogPath)) {
        std::fprintf(stderr, "vm5: cannot write the text log '%s' (%s)\n", cl.textLogPath.c_str(),
                     std::strerror(errno));
        return kExitRefused;
    }

    // Before the backend opens, so that SDL keeps these handlers.
    InstallQuitSignals();
    std::unique_ptr<PlatformBackend> backend;
    HeadlessBackend* headlessBackend = nullptr;
    if (cl.headless) {
        headless.frameDumps = cl.dumps;
        gWanderingGroupsOff = cl.noEncounters ? 1 : 0;
        gEventTriggersOff = cl.noEvents ? 1 : 0;
        auto made = std::make_unique<HeadlessBackend>(std::move(headless));
        headlessBackend = made.get();
        backend = std::move(made);
    } else {
        SdlBackendOptions sdl;
        sdl.fullscreen = cl.launch.fullscreen;
        backend = CreateSdlBackend(sdl);
    }
    // The same fonts serve the window and the headless mode; without them
    // the game still runs, its texts just show no glyphs.
    std::unique_ptr<FontRasterizer> fonts = CreateTtfFontRasterizer();
    std::string fontError;
    if (fonts->Open(&fontError)) {
        cl.launch.fonts = fonts.get();
    } else {
        std::fprintf(stderr, "vm5: %s; going on without text\n", fontError.c_str());
    }
    // The same movie decoders serve both too.
    std::unique_ptr<MovieDecoderFactory> movies = CreateFfmpegMovieDecoderFactory();
    cl.launch.movies = movies.get();
    int exitCode = RunGame(cl.launch, *backend);
    CloseTextLog();
    // What the run was asked to write and could not (already said) makes
    // it fail, even though the game itself ended normally.
    bool outputFailed = (headlessBackend && headlessBackend->DumpFailed()) || TextLogFailed();
    if (exitCode == 0 && outputFailed) return kExitOutputFailed;
    return exitCode;
}
