// vm5: the game's entry point. Reads the command line, picks the window or
// the headless backend, finds the game's data and runs the game.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/input_script.h"
#include "platform/path_resolver.h"
#include "platform/text_log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/ttf_fonts.h"

namespace {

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
    "  --help              this text\n";

struct CommandLine {
    std::string root;
    bool headless = false;
    std::string inputPath;
    std::vector<FrameDumpRequest> dumps;
    std::string textLogPath;
    LaunchOptions launch;
};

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
            cl->root = v;
        } else if (arg == "--input" && value(&v)) {
            cl->inputPath = v;
        } else if (arg == "--text-log" && value(&v)) {
            cl->textLogPath = v;
        } else if (arg == "--lock-dir" && value(&v)) {
            cl->launch.lockFolder = v;
        } else if (arg == "--frames" && value(&v)) {
            if (!ParseFrameCount(v, &cl->launch.stopAfterFrames)) {
                std::fprintf(stderr, "vm5: --frames takes a number of frames from 1 up\n");
                return 2;
            }
        } else if (arg == "--dump-frame" && value(&v)) {
            size_t colon = v.find(':');
            FrameDumpRequest dump;
            if (colon == std::string::npos || colon + 1 == v.size() ||
                !ParseFrameCount(v.substr(0, colon), &dump.frame)) {
                std::fprintf(stderr, "vm5: --dump-frame takes N:FILE, N from 1 up\n");
                return 2;
            }
            dump.path = v.substr(colon + 1);
            cl->dumps.push_back(dump);
        } else {
            std::fprintf(stderr, "vm5: unknown or incomplete option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (!cl->headless && (!cl->inputPath.empty() || !cl->dumps.empty())) {
        std::fprintf(stderr, "vm5: --input and --dump-frame go with --headless\n");
        return 2;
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

// --root when given; else the current folder when it holds the game's data;
// else the data generated beside the executable.
std::string ChooseGameRoot(const std::string& requested) {
    if (!requested.empty()) return requested;
    SetGameRoot(".");
    if (IsFolder(ResolveGamePath("Data"))) return ".";
    std::string generated = GeneratedRootBesideExecutable();
    if (!generated.empty() && IsFolder(generated)) return generated;
    return ".";
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    int parsed = ParseCommandLine(argc, argv, &cl);
    if (parsed == -2) return 0;
    if (parsed != 0) return parsed;

    SetGameRoot(ChooseGameRoot(cl.root));
    if (!cl.textLogPath.empty() && !OpenTextLog(cl.textLogPath)) {
        std::fprintf(stderr, "vm5: cannot write the text log '%s'\n", cl.textLogPath.c_str());
        return 2;
    }
    if (!IsFolder(ResolveGamePath("Data")))
        std::fprintf(stderr,
                     "vm5: no game data in '%s' (its Data folder is missing); build the project to generate "
                     "it, or name the folder with --root. Going on without it.\n",
                     GetGameRoot().c_str());

    std::unique_ptr<PlatformBackend> backend;
    if (cl.headless) {
        HeadlessOptions headless;
        if (!cl.inputPath.empty()) {
            std::ifstream in(cl.inputPath, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "vm5: cannot read the input script '%s'\n", cl.inputPath.c_str());
                return 2;
            }
            std::ostringstream text;
            text << in.rdbuf();
            headless.inputScript = text.str();
            std::vector<InputScriptCommand> commands;
            std::string error;
            if (!ParseInputScript(headless.inputScript, &commands, &error)) {
                std::fprintf(stderr, "vm5: %s, %s\n", cl.inputPath.c_str(), error.c_str());
                return 2;
            }
        }
        headless.frameDumps = cl.dumps;
        InstallHeadlessQuitSignals();
        backend = std::make_unique<HeadlessBackend>(std::move(headless));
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
    return exitCode;
}
