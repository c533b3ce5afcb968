/*
 * The player's rules as plain functions, with the player itself feeding in what it saw. The
 * DefeatBook remembers each distinct defeat so the player can count a leg's losses and pick the
 * battles to flee. The threshold tests turn counts, percentages and frame spans into yes or no.
 * The question helpers pick an answer and notice a question answered alike round after round. The
 * rest check the line's script, judge the ending by its stages and its log, and derive the codes.
 */
#include "story/story_rules.h"

#include <algorithm>
#include <sstream>

#include "events/script_language.h"
#include "meta/ending.h"
#include "platform/cp932.h"

namespace {

// Steps about the land after each fall on a leg, before going on.
constexpr int kDetourStepsPerFall = 20;
// Below half his HP the hero rests; after a fall until he has this much.
constexpr int kWornPercent = 50;
constexpr int kRestedPercent = 90;
// The exits of a battle field (ExitSide order: north, west, east, south).
constexpr int kExitSides = 4;
// A question given the same answer this often, with the story as it was at
// the first, is a loop.
constexpr int kSameAnswers = 3;
// The goal's place reached this often without the step answering.
constexpr int kArrivalsBeforeStuck = 6;
// Frames the game may ask for nothing (a movie, a long scene, the goddess's
// light) before the player gives up.
constexpr uint32_t kSilenceFrames = 30000;

}  // namespace

// Every fall raises falls. Deaths rise only when no noted fall equals this one in step, kinds,
// place and level, so the same foes met on another cell count as a new defeat.
bool DefeatBook::NoteFall(const BattleSight& fall, StoryLeg* leg) {
    ++leg->falls;
    if (std::find(defeats_.begin(), defeats_.end(), fall) != defeats_.end()) return false;
    defeats_.push_back(fall);
    ++leg->deaths;
    return true;
}

// Matching ignores the place. Empty kinds, a fall outside battle, never match. After a defeat at
// level 4, a level 4 battle is fled but not a level 5 one.
bool DefeatBook::Flees(const BattleSight& battle) const {
    for (const BattleSight& d : defeats_)
        if (d.step == battle.step && !d.kinds.empty() && d.kinds == battle.kinds && battle.level <= d.level)
            return true;
    return false;
}

bool LegLost(const StoryLeg& leg, const StoryOptions& options) {
    // Reaching either bound loses the leg: with the default options, 5 deaths or 15 falls.
    return leg.deaths >= options.deathsPerLeg || leg.falls >= options.fallsPerLeg;
}

// The third fall gives 60 steps starting in way 3; the fourth starts in way 0 again.
int DetourSteps(int fallsOnLeg) { return kDetourStepsPerFall * fallsOnLeg; }
int DetourWay(int fallsOnLeg) { return fallsOnLeg % 4; }

bool HeroWorn(int hpPercent) { return hpPercent < kWornPercent; }
bool HeroRested(int hpPercent) { return hpPercent >= kRestedPercent; }

// On the 16-wide grid, cell 37 is row 2, column 5, giving distances north 2, west 5, east 10,
// south 13. Ties go to the lower side index, since only a strictly smaller distance replaces the
// best.
int NearestOpenSide(int heroCell, unsigned openSides) {
    const int row = heroCell / 16, column = heroCell % 16;
    const int distance[kExitSides] = {row, column, 15 - column, 15 - row};  // north, west, east, south
    int best = -1;
    for (int side = 0; side < kExitSides; ++side)
        if ((openSides & (1u << side)) && (best < 0 || distance[side] < distance[best])) best = side;
    return best;
}

size_t AnswerIndex(AnswerRule rule, size_t choices, int timesBefore) {
    switch (rule) {
    case ANSWER_FIRST: return 0;
    case ANSWER_SECOND: return choices > 1 ? 1 : 0;
    // With 3 choices, timesBefore 0 gives 1, 1 gives 2, and 2 or more gives 0, which then stays.
    // With one choice it is always 0.
    case ANSWER_EACH: {
        const size_t next = static_cast<size_t>(timesBefore) + 1;
        return next < choices ? next : 0;
    }
    }
    return 0;
}

bool AnswersInCircles(SameAnswer* same, int answer, const std::vector<int>& story, uint32_t frame) {
    // A matching answer and story raise the count, and it stays true from the third time on. Any
    // difference restarts the count at 1 from this frame.
    if (same->times > 0 && same->answer == answer && same->story == story) return ++same->times >= kSameAnswers;
    *same = SameAnswer{answer, story, 1, frame};
    return false;
}

bool ScriptLeadsTo(const std::string& script, int step) {
    ScriptLines lines;
    // A script that fails to load leads nowhere.
    if (!lines.Load(script, kEventScriptPolicy)) return false;
    for (int i = 0; i < lines.Count(); ++i) {
        const ScriptCommand c = lines.Command(i);
        if (c == CMD_FN) break;
        if (c != CMD_EV && c != CMD_YN && c != CMD_BT && c != CMD_PT) continue;
        ScriptCommandArgs a;
        if (!ParseScriptCommandArgs(kEventScriptPolicy, 0, c, lines.Line(i), &a)) continue;
        // \pt names its actor first, \ev one step, the others two.
        const int first = c == CMD_PT ? 1 : 0, last = c == CMD_EV ? 0 : first + 1;
        for (int k = first; k <= last; ++k)
            if (a.value[k] == step) return true;
    }
    return false;
}

// Strictly more than the bound, so the seventh arrival is the one that counts.
bool StepNeverAnswers(int arrivals) { return arrivals > kArrivalsBeforeStuck; }
bool GameSilent(uint32_t framesSinceAsked) { return framesSinceAsked > kSilenceFrames; }
bool LegTooLong(uint32_t legFrames, const StoryOptions& options) { return legFrames > options.legFrames; }
bool BattleTooLong(int turns, const StoryOptions& options) {
    // A negative turn count is never too long.
    return turns >= 0 && static_cast<uint32_t>(turns) > options.battleTurns;
}
bool EndingStageStands(uint32_t stageFrames) { return stageFrames > kEndingStageFrames; }

const char* EndingStageName(int stage) {
    switch (stage) {
    case ENDING_EPILOGUE_MOVIE: return "epilogue movie";
    case ENDING_TEXT: return "ending text";
    case ENDING_CHRONICLE: return "chronicle roll";
    case ENDING_FATES: return "fate cards";
    case ENDING_STAFF_ROLL: return "staff roll";
    case ENDING_CONFIRM: return "save confirmation";
    case ENDING_FINAL_SAVE: return "final save";
    case ENDING_CLOSING_MOVIE: return "closing movie";
    default: return "start";
    }
}

std::string EndingShortOf(uint32_t stagesSeen, bool slotCleared) {
    std::string missing;
    for (int stage : {ENDING_EPILOGUE_MOVIE, ENDING_TEXT, ENDING_CHRONICLE, ENDING_FATES, ENDING_STAFF_ROLL,
                      ENDING_CONFIRM, ENDING_FINAL_SAVE, ENDING_CLOSING_MOVIE})
        if (!(stagesSeen & (1u << stage))) missing += " " + std::string(EndingStageName(stage));
    if (!missing.empty()) return "the ending went back to the title without its" + missing;
    if (!slotCleared) return "the ending's save of the completed scenario did not mark the slot cleared";
    return "";
}

std::string FateCardsShortOf(const std::string& log, const std::string& heroName, int* cards) {
    const std::string card = " ending: ", age = Cp932ToUtf8("歳"), hero = card + heroName + " / ";
    bool heroCard = false;
    *cards = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(card);
        // A card is any line that holds " ending: ", ends with the age character, and has " / "
        // after the marker.
        if (at == std::string::npos || line.size() < age.size() ||
            line.compare(line.size() - age.size(), age.size(), age) != 0 || line.find(" / ", at) == std::string::npos)
            continue;
        ++*cards;
        // The hero's card must carry " ending: <name> / " at the same place the marker was found.
        heroCard = heroCard || line.compare(at, hero.size(), hero) == 0;
    }
    if (heroCard) return "";
    return "the ending went back to the title, but the log holds no fate card of the hero (" + std::to_string(*cards) +
           " cards)";
}

std::string CodeText(const std::string& first, long k) {
    std::string code = first;
    for (int s = 0; s < 5; ++s) {
        // Each digit pair of the first ten characters gets k mod 100 added, mod 100: 05 with k 3
        // gives 08, and 99 with k 1 gives 00. Characters after the tenth stay as they were.
        const int seed = ((first[2 * s] - '0') * 10 + (first[2 * s + 1] - '0') + static_cast<int>(k % 100)) % 100;
        code[2 * s] = static_cast<char>('0' + seed / 10);
        code[2 * s + 1] = static_cast<char>('0' + seed % 10);
    }
    return code;
}
