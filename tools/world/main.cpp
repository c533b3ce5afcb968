// vm5-world: builds the worlds of a scenario from a seed code and shows them.
//
//   vm5-world --root DIR --scenario N --difficulty D --code NNNNNNNNNN
//             [--new-game] [--dump FILE] [--png DIR]
//   vm5-world --root DIR --check-scripts [--scenario N]
//
// Builds the worlds and every dungeon and town in them. Without --dump the
// text dump goes to standard output. --png writes world0.png ... world3.png,
// one dungeonDD-floorF.png per dungeon floor and one townTT.png per town map
// into DIR, made when missing. --new-game builds the whole new game instead,
// through the game's own per-frame driver (player 0, slot 0), and dumps
// every record of it with the texts the game would save beside the slot;
// nothing is written under the root. --help prints this usage. Exits 1 with
// a one-line reason when the scenario cannot be read, the worlds cannot be
// built or an output cannot be written, 2 for bad arguments.
// --check-scripts reads every event script of Data\Event.dat and of
// scenario N (without it, of every scenario file) with the game's own parser
// and prints one line per fault; it exits 1 when there is any.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cp932.h"
#include "platform/image_file.h"
#include "platform/path_resolver.h"
#include "world/game_dump.h"
#include "world/script_check_tool.h"
#include "world/world_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/game_texts.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"

namespace {

constexpr const char* kUsage =
    "vm5-world --root DIR --scenario N --difficulty D --code NNNNNNNNNN [--new-game] [--dump FILE] [--png DIR]"
    " | vm5-world --root DIR --check-scripts [--scenario N]";

int Usage(const std::string& why) {
    std::fprintf(stderr, "vm5-world: %s (usage: %s)\n", why.c_str(), kUsage);
    return 2;
}

int Help() {
    std::printf("usage: %s\n"
                "Builds the four worlds of scenario N (0-99) at difficulty D (1-3) from the ten-digit code\n"
                "and dumps every generated record as text.\n"
                "  --root DIR        the game's data folder (the one that holds Data)\n"
                "  --new-game        build the whole new game (roster, items, letters, texts) and dump it\n"
                "  --dump FILE       write the dump to FILE instead of standard output\n"
                "  --png DIR         draw every world map, dungeon floor and town map into DIR (made when missing)\n"
                "  --check-scripts   read every event script of Data\\Event.dat and of scenario N (all when\n"
                "                    no --scenario is given) and print one line per fault; exit 1 when any\n"
                "  --help            this text\n"
                "Nothing is written under the game's root.\n",
                kUsage);
    return 0;
}

bool ParseInt(const std::string& text, int lo, int hi, int* out) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *out = std::atoi(text.c_str());
    return *out >= lo && *out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root, code, dump, png;
    WorldBuildRequest request;
    bool haveScenario = false, haveDifficulty = false, newGame = false, checkScripts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return Help();
        if (arg == "--new-game") {
            newGame = true;
            continue;
        }
        if (arg == "--check-scripts") {
            checkScripts = true;
            continue;
        }
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--root") root = value;
        else if (arg == "--code") code = value;
        else if (arg == "--dump") dump = value;
        else if (arg == "--png") png = value;
        else if (arg == "--scenario") {
            if (!ParseInt(value, 0, 99, &request.scenario)) return Usage("the scenario is a number 0-99: " + value);
            haveScenario = true;
        } else if (arg == "--difficulty") {
            if (!ParseInt(value, 1, 3, &request.difficulty)) return Usage("the difficulty is 1, 2 or 3: " + value);
            haveDifficulty = true;
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (checkScripts) {
        if (root.empty()) return Usage("--check-scripts needs --root");
        std::vector<std::string> faults;
        int checked = 0;
        const int clean = CheckRootScripts(root, haveScenario ? request.scenario : -1, &faults, &checked);
        for (const std::string& fault : faults) std::printf("%s\n", Cp932ToUtf8(fault).c_str());
        std::fprintf(stderr, "vm5-world: %d scripts checked, %zu faults\n", checked, faults.size());
        return clean ? 0 : 1;
    }
    if (root.empty() || !haveScenario || !haveDifficulty || code.empty())
        return Usage("--root, --scenario, --difficulty and --code are needed");
    if (!ParseSeedCode(code, request.seeds)) return Usage("the code is ten digits: " + code);

    SetGameRoot(root);
    std::string error, text;
    if (newGame) {
        // The tables the game loads at start-up: the build reads them.
        LoadGameTables();
        if (!BuildRequestedNewGame(request, &error)) {
            std::fprintf(stderr, "vm5-world: %s\n", error.c_str());
            return 1;
        }
        // The texts the first save would write beside the slot are in the
        // dump; the tool saves nothing, so they are dropped with the game.
        text = DumpNewGame(request);
        DiscardPendingGameTexts();
    } else {
        if (!ReadScenario(request.scenario)) {
            std::fprintf(stderr, "vm5-world: %s\n", ScenarioError().c_str());
            return 1;
        }
        if (!BuildRequestedWorld(request, &error)) {
            std::fprintf(stderr, "vm5-world: %s\n", error.c_str());
            return 1;
        }
        text = DumpWorlds(request);
    }
    if (dump.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        std::ofstream out(dump, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "vm5-world: cannot write %s\n", dump.c_str());
            return 1;
        }
    }
    if (!png.empty()) {
        std::error_code made;
        std::filesystem::create_directories(png, made);
        if (made) {
            std::fprintf(stderr, "vm5-world: cannot make the folder %s (%s)\n", png.c_str(), made.message().c_str());
            return 1;
        }
        auto write = [&](const std::string& name, const std::vector<uint16_t>& pixels, int width, int height) {
            const std::string path = png + "/" + name + ".png";
            if (WriteFrameImage(path, pixels.data(), width, height, width)) return true;
            std::fprintf(stderr, "vm5-world: cannot write %s\n", path.c_str());
            return false;
        };
        char name[64];
        int width, height;
        for (int w = 0; w < 4; ++w) {
            const std::vector<uint16_t> pixels = DrawWorld(w, &width, &height);
            if (!write("world" + std::to_string(w), pixels, width, height)) return 1;
        }
        for (int d = 0; d < static_cast<int>(gWorld.dungeons.size()); ++d)
            for (int f = 0;; ++f) {
                const std::vector<uint16_t> pixels = DrawDungeonFloor(d, f, &width, &height);
                if (pixels.empty()) break;
                std::snprintf(name, sizeof name, "dungeon%02d-floor%d", d, f);
                if (!write(name, pixels, width, height)) return 1;
            }
        for (int t = 0; t < static_cast<int>(gWorld.towns.size()); ++t) {
            const std::vector<uint16_t> pixels = DrawTownMap(t, &width, &height);
            if (pixels.empty()) continue;
            std::snprintf(name, sizeof name, "town%02d", t);
            if (!write(name, pixels, width, height)) return 1;
        }
    }
    return 0;
}
