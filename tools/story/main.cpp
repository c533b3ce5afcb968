// vm5-story: plays the sample stories in the real game and tells where they
// end.
//
//   vm5-story --root DIR --scenario S --difficulty D --codes FIRST:COUNT
//             [--answers first|second|each] [--log DIR] [--first-road]
//
// Plays the new game of each of COUNT codes from FIRST (each next code has
// every two-digit seed one higher: 0123456789, 0224466890, ...) headless
// in the game itself, frame by frame on its virtual clock, with a player of
// its own that presses the keys: the adventure's own line from the goddess
// through the ending back to the title, with the wandering groups about,
// every battle fought by the party's own orders (one lost before, with the
// hero no stronger, fled), and after a fall the slot loaded again and a rest
// before going on. Prints one line a code:
//   code NNNNNNNNNN finished|lost|stuck <leg> day D level L battles B deaths K longest-battle T
// (finished: the ending played to its cards and the title; K counts
// different defeats: five of them, or fifteen falls, on the way to one step
// lose the code; a code that cannot go on is stuck at the step it waited
// for, or in the ending), then "S of N finished". Standard error gets each
// leg's battles, deaths and falls, the ending's frames and cards, and why a
// code stopped. --answers chooses the answer of every question (each: every
// answer of a question once, the later ones first); the same answer to the
// same question a third time with nothing changed is a stuck code. --log
// writes each code's text log, as the game's --text-log writes it, to
// DIR/NNNNNNNNNN.log. --first-road instead walks the lone new hero (he takes
// no gift and no companion) out of the capital and prints the outcome of his
// first three meetings with the wandering groups, then "W of M won".
// Nothing is written under the root: each game runs on a copy of it in a
// temporary folder. --help prints the usage. Exits 0 with the summary, 2
// for bad arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "story/story_rules.h"
#include "story/story_runs.h"
#include "tool_numbers.h"

namespace {

constexpr const char* kUsage =
    "vm5-story --root DIR --scenario S --difficulty D --codes FIRST:COUNT "
    "[--answers first|second|each] [--log DIR] [--first-road]";

int Usage(const std::string& why) {
    std::fprintf(stderr, "vm5-story: %s (usage: %s)\n", why.c_str(), kUsage);
    return 2;
}

int Help() {
    std::printf("usage: %s\n"
                "Plays the story of the new game of each of COUNT codes from FIRST (each next code has every\n"
                "two-digit seed one higher) in the game itself, scenario S (0-99) at difficulty D (1-3), and\n"
                "prints one line a code (finished, lost or stuck, and where), then how many finished.\n"
                "  --root DIR        the game's data folder (the one that holds Data); each game runs on a copy\n"
                "  --codes FIRST:COUNT\n"
                "                    the first code (ten digits) and how many codes to play (1-100)\n"
                "  --answers A       the answer of every question: first, second, or each (every answer once)\n"
                "  --log DIR         write each code's text log to DIR/NNNNNNNNNN.log\n"
                "  --first-road      walk the lone new hero out of the capital and tell his first three meetings\n"
                "  --help            this text\n"
                "Nothing is written under the game's root.\n",
                kUsage);
    return 0;
}

// "FIRST:COUNT": ten digits and a count of 1-100.
bool ParseCodes(const std::string& text, std::string* first, long* count) {
    const size_t colon = text.find(':');
    if (colon != 10) return false;
    for (size_t i = 0; i < colon; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    *first = text.substr(0, colon);
    return ParseBoundedNumber(text.substr(colon + 1), 1, 100, count);
}

}  // namespace

int main(int argc, char** argv) {
    StoryRunRequest request;
    std::string logFolder;
    bool haveScenario = false, haveDifficulty = false, haveCodes = false;
    std::string first;
    long count = 0;
    // --help anywhere is the usage, whatever else the line holds.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") return Help();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--first-road") {
            request.options.run = RUN_FIRST_ROAD;
            continue;
        }
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        const std::string value = argv[++i];
        long n = 0;
        if (arg == "--root") {
            request.root = value;
        } else if (arg == "--log") {
            logFolder = value;
        } else if (arg == "--scenario") {
            if (!ParseBoundedNumber(value, 0, 99, &n)) return Usage("the scenario is a number 0-99: " + value);
            request.scenario = static_cast<int>(n);
            haveScenario = true;
        } else if (arg == "--difficulty") {
            if (!ParseBoundedNumber(value, 1, 3, &n)) return Usage("the difficulty is 1, 2 or 3: " + value);
            request.difficulty = static_cast<int>(n);
            haveDifficulty = true;
        } else if (arg == "--codes") {
            if (!ParseCodes(value, &first, &count)) return Usage("the codes are FIRST:COUNT, ten digits and 1-100: " + value);
            haveCodes = true;
        } else if (arg == "--answers") {
            if (value == "first")
                request.options.answers = ANSWER_FIRST;
            else if (value == "second")
                request.options.answers = ANSWER_SECOND;
            else if (value == "each")
                request.options.answers = ANSWER_EACH;
            else
                return Usage("the answers are first, second or each: " + value);
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (request.root.empty() || !haveScenario || !haveDifficulty || !haveCodes)
        return Usage("--root, --scenario, --difficulty and --codes are needed");
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(request.root) / "Data", error))
        return Usage("no game data (a Data folder) under " + request.root);
    if (!logFolder.empty()) {
        std::filesystem::create_directories(logFolder, error);
        if (!std::filesystem::is_directory(logFolder, error)) return Usage("cannot make the log folder " + logFolder);
    }
    // The runs' roots live in a temporary folder of this process.
    const char* tmp = std::getenv("TMPDIR");
    std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/vm5-story-XXXXXX";
    if (!mkdtemp(work.data())) {
        std::fprintf(stderr, "vm5-story: cannot make a temporary folder in %s\n", tmp && *tmp ? tmp : "/tmp");
        return 1;
    }

    int finished = 0, won = 0, met = 0;
    for (long k = 0; k < count; ++k) {
        const std::string code = CodeText(first, k);
        for (int s = 0; s < 5; ++s)
            request.seeds[s] = static_cast<uint8_t>((code[2 * s] - '0') * 10 + (code[2 * s + 1] - '0'));
        request.logPath = logFolder.empty() ? std::string() : logFolder + "/" + code + ".log";
        const StoryResult result = PlayCode(request, work + "/run");
        if (request.options.run == RUN_FIRST_ROAD) {
            for (MeetingOutcome m : result.meetings) {
                ++met;
                won += m == MEETING_WON ? 1 : 0;
            }
            std::printf("%s\n", FirstRoadLine(code, result).c_str());
        } else {
            finished += result.end == END_FINISHED ? 1 : 0;
            std::printf("%s\n", StoryResultLine(code, result).c_str());
        }
        std::fflush(stdout);
        std::fputs(StoryLegLines(code, result).c_str(), stderr);
    }
    if (request.options.run == RUN_FIRST_ROAD)
        std::printf("%d of %d won\n", won, met);
    else
        std::printf("%d of %ld finished\n", finished, count);
    std::filesystem::remove_all(work, error);
    return 0;
}
