#include "story/story_runs.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/game_main.h"
#include "meta/player_records.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/text_log.h"
#include "story/story_backend.h"
#include "story/story_rules.h"
#include "worldgen/scenario.h"

namespace fs = std::filesystem;

namespace {

// Folders larger than this are linked into a run's root, not copied: the
// pictures and the sounds, which the game only reads.
constexpr uintmax_t kLinkFolderBytes = 8u << 20;
// The byte of a scenario file that says whom it is written for (1 a heroine).
constexpr size_t kScenarioGenderOffset = 21;
// A code whose process gives no word for this long hangs.
constexpr int kCodeSeconds = 3600;

bool EqualsFolded(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

uintmax_t FolderBytes(const fs::path& folder) {
    uintmax_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder, error))
        if (e.is_regular_file(error)) total += e.file_size(error);
    return total;
}

// The result as lines of text, through the pipe from the child.
std::string Encode(const StoryResult& r) {
    std::ostringstream out;
    out << "end " << r.end << "\n";
    out << "leg " << r.leg << "\n";
    out << "why " << r.why << "\n";
    out << "numbers " << r.day << " " << r.level << " " << r.battles << " " << r.deaths << " " << r.longestBattle
        << " " << r.endingFrames << " " << r.cards << "\n";
    for (const StoryLeg& leg : r.legs)
        out << "legrec " << leg.step << " " << leg.battles << " " << leg.deaths << " " << leg.falls << " " << leg.frames
            << "\n";
    for (MeetingOutcome m : r.meetings) out << "meeting " << static_cast<int>(m) << "\n";
    for (const std::string& note : r.notes) out << "note " << note << "\n";
    return out.str();
}

bool Decode(const std::string& text, StoryResult* r) {
    std::istringstream in(text);
    bool ended = false;
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::istringstream values(rest);
        if (word == "end") {
            int end = 0;
            values >> end;
            r->end = static_cast<StoryEnd>(end);
            ended = true;
        } else if (word == "leg") {
            r->leg = rest;
        } else if (word == "why") {
            r->why = rest;
        } else if (word == "numbers") {
            values >> r->day >> r->level >> r->battles >> r->deaths >> r->longestBattle >> r->endingFrames >> r->cards;
        } else if (word == "legrec") {
            StoryLeg leg;
            values >> leg.step >> leg.battles >> leg.deaths >> leg.falls >> leg.frames;
            r->legs.push_back(leg);
        } else if (word == "note") {
            r->notes.push_back(rest);
        } else if (word == "meeting") {
            int m = 0;
            values >> m;
            r->meetings.push_back(static_cast<MeetingOutcome>(m));
        }
    }
    return ended;
}

// The name of the player, which the hero takes.
constexpr const char* kHeroName = "ゆうしゃ";

}  // namespace

// What the log shows of an ending the player saw through to the title: its
// fate cards (a line with the name, the title and the age of each character
// the party came to know, but the foe, who has no age), the hero's last. A
// code whose log holds no card for the hero, or lost lines, did not finish.
void CheckEndingLog(const std::string& logPath, StoryResult* result) {
    if (TextLogFailed()) {
        result->end = END_STUCK;
        result->why = "the text log lost lines, so it cannot show the ending";
        return;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadPlainFile(logPath, &bytes, 256u << 20, &why)) {
        result->end = END_STUCK;
        result->why = "the text log cannot be read (" + why + ")";
        return;
    }
    const std::string shortOf =
        FateCardsShortOf(std::string(bytes.begin(), bytes.end()), Cp932ToUtf8(kHeroName), &result->cards);
    if (!shortOf.empty()) {
        result->end = END_STUCK;
        result->why = shortOf;
    }
}

namespace {

// The player whose game it is, as a newcomer makes one at the title before
// the first game: a name, and the gender the scenario is written for (the
// title offers a scenario only to that gender; the hero is the player's).
// Without it the command line's game would belong to nobody, and the title
// could not load it again after a lost battle.
void MakeThePlayer(int scenario) {
    std::vector<uint8_t> bytes;
    std::string why;
    const bool heroine = ReadPlainFile(ResolveGamePath(ScenarioFileName(scenario)), &bytes, 64u << 20, &why) &&
                         bytes.size() > kScenarioGenderOffset && bytes[kScenarioGenderOffset] == 1;
    PlayerRecord& player = gPlayers[0];
    player = PlayerRecord{};
    player.gender = heroine ? kPlayerFemale : kPlayerMale;
    StoreCp932Field(player.name, sizeof player.name, kHeroName);
    if (!SavePlayerRecord(0)) std::fprintf(stderr, "vm5-story: the player's record could not be written\n");
}

// The child's part: the game, played, on the run's root.
[[noreturn]] void PlayInChild(const StoryRunRequest& request, const std::string& runRoot, int out) {
    SetGameRoot(runRoot);
    MakeThePlayer(request.scenario);
    StoryPlayer player(request.options);
    StoryBackend backend(&player);
    // The log is kept whether asked for or not: it shows what the ending
    // showed.
    const std::string logPath = request.logPath.empty() ? runRoot + "/story.log" : request.logPath;
    if (!OpenTextLog(logPath))
        std::fprintf(stderr, "vm5-story: cannot write the log %s (%s)\n", logPath.c_str(), std::strerror(errno));
    LaunchOptions launch;
    launch.lockFolder = runRoot;
    launch.fullscreen = false;
    launch.newGame.requested = true;
    launch.newGame.scenario = request.scenario;
    launch.newGame.difficulty = request.difficulty;
    std::memcpy(launch.newGame.seeds, request.seeds, sizeof request.seeds);
    const int status = RunGame(launch, backend);
    CloseTextLog();
    StoryResult result = player.Result();
    if (result.end == END_FINISHED && request.options.run == RUN_WHOLE_STORY) CheckEndingLog(logPath, &result);
    if (result.end == END_NONE) {
        result.end = END_STUCK;
        result.why = "the game ended by itself (status " + std::to_string(status) + ")";
        if (result.leg.empty()) result.leg = "step0";
    }
    const std::string text = Encode(result);
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(out, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(out);
    _exit(0);
}

StoryResult Stuck(const std::string& why) {
    StoryResult r;
    r.end = END_STUCK;
    r.leg = "step0";
    r.why = why;
    return r;
}

}  // namespace

bool MakeRunRoot(const std::string& root, const std::string& work, std::string* why) {
    std::error_code error;
    fs::remove_all(work, error);
    fs::create_directories(fs::path(work) / "save", error);
    if (error) {
        *why = "cannot make " + work + ": " + error.message();
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        if (EqualsFolded(name, "save")) continue;
        const fs::path to = fs::path(work) / name;
        if (entry.is_directory(error) && FolderBytes(entry.path()) > kLinkFolderBytes)
            fs::create_directory_symlink(fs::absolute(entry.path()), to, error);
        else
            fs::copy(entry.path(), to, fs::copy_options::recursive, error);
        if (error) {
            *why = "cannot copy " + entry.path().string() + " to " + to.string() + ": " + error.message();
            return false;
        }
    }
    if (error) {
        *why = "cannot read " + root + ": " + error.message();
        return false;
    }
    return true;
}

StoryResult PlayCode(const StoryRunRequest& request, const std::string& workFolder) {
    std::string why;
    if (!MakeRunRoot(request.root, workFolder, &why)) return Stuck(why);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return Stuck(std::string("no pipe: ") + std::strerror(errno));
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return Stuck(std::string("cannot start the game's process: ") + std::strerror(errno));
    }
    if (child == 0) {
        // A game never outlives the tool that plays it (a tool killed by a
        // test's time limit would leave it playing its leg to the end).
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
        close(pipeFds[0]);
        PlayInChild(request, workFolder, pipeFds[1]);
    }
    close(pipeFds[1]);
    std::string text;
    bool hung = false;
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = poll(&p, 1, kCodeSeconds * 1000);
        if (ready == 0) {
            hung = true;
            kill(child, SIGKILL);
            break;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code error;
    fs::remove_all(workFolder, error);
    StoryResult result;
    if (hung) return Stuck("the game hung (no word for " + std::to_string(kCodeSeconds) + " seconds)");
    if (!Decode(text, &result)) {
        if (WIFSIGNALED(status)) return Stuck("the game crashed (signal " + std::to_string(WTERMSIG(status)) + ")");
        return Stuck("the game's process ended without a result (status " + std::to_string(WEXITSTATUS(status)) + ")");
    }
    return result;
}

std::string StoryResultLine(const std::string& code, const StoryResult& r) {
    const char* end = r.end == END_FINISHED ? "finished" : r.end == END_LOST ? "lost" : "stuck";
    return "code " + code + " " + end + " " + r.leg + " day " + std::to_string(r.day) + " level " +
           std::to_string(r.level) + " battles " + std::to_string(r.battles) + " deaths " + std::to_string(r.deaths) +
           " longest-battle " + std::to_string(r.longestBattle);
}

std::string FirstRoadLine(const std::string& code, const StoryResult& r) {
    std::string line = "code " + code;
    for (MeetingOutcome m : r.meetings) line += m == MEETING_WON ? " won" : m == MEETING_LOST ? " lost" : " fled";
    if (r.end == END_STUCK) line += " stuck " + r.leg;
    return line;
}

std::string StoryLegLines(const std::string& code, const StoryResult& r) {
    std::string text;
    for (const StoryLeg& leg : r.legs)
        text += "code " + code + " leg step" + std::to_string(leg.step) + " battles " + std::to_string(leg.battles) +
                " deaths " + std::to_string(leg.deaths) + " falls " + std::to_string(leg.falls) + " frames " +
                std::to_string(leg.frames) + "\n";
    if (r.endingFrames > 0)
        text += "code " + code + " ending frames " + std::to_string(r.endingFrames) + " cards " +
                std::to_string(r.cards) + "\n";
    for (const std::string& note : r.notes) text += "code " + code + " note: " + note + "\n";
    if (r.end != END_FINISHED && !r.why.empty()) text += "code " + code + " " + r.leg + ": " + r.why + "\n";
    return text;
}
