// vm5-battle: fights automatic battles of a new game and tells how they went.
//
//   vm5-battle --root DIR --scenario S --difficulty D --code NNNNNNNNNN
//              [--group N | --dungeon D] [--hero-level L] [--seed K] [--count M]
//              [--log FILE]
//
// Builds the new game as the game does (player 0, slot 0; nothing is
// written under the root), takes its N-th wandering group or, without
// --group, a group drawn for the party's start place (with --dungeon D, for
// the entrance of dungeon D's first floor instead), and fights it with
// every unit on its automatic decisions, no frame passing. One battle
// prints every act (actor, what it did, target, amount) and every message
// line, then the outcome: the result, the turns, the experience and gold,
// and each member's and opponent's fate. --count M fights M battles with
// the seeds K, K + 1, ... from the same start and prints one summary line
// (victories, retreats, defeats, mean turns, and the gold the field pays for
// them at the difficulty: a lost battle pays nothing); the median processor time of
// one battle goes to standard error. --log writes the text log of what a
// player would have been shown. The same arguments give the same output.
// A fight is the game's own, the story's hooks included; the root is opened
// for reading only. --help prints the usage.
// Exits 2 with one line for bad arguments (a root without game data, a
// group the game does not have), 1 when the game cannot be built.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_messages.h"
#include "battle/battle_pacing.h"
#include "battle/battle_request.h"
#include "battle/battle_runs.h"
#include "battle/battle_state.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/treasure.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "meta/slot_directory.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/path_resolver.h"
#include "platform/text_log.h"
#include "tool_numbers.h"
#include "world/game_dump.h"
#include "worldgen/encounter_table.h"
#include "worldgen/game_tables.h"
#include "worldgen/scenario.h"

namespace {

constexpr const char* kUsage =
    "vm5-battle --root DIR --scenario S --difficulty D --code NNNNNNNNNN "
    "[--group N | --dungeon D] [--hero-level L] [--seed K] [--count M] [--log FILE]";

int Usage(const std::string& why) {
    std::fprintf(stderr, "vm5-battle: %s (usage: %s)\n", why.c_str(), kUsage);
    return 2;
}

int Help() {
    std::printf("usage: %s\n"
                "Builds the new game of scenario S (0-99) at difficulty D (1-3) from the ten-digit code and\n"
                "fights a wandering group with every unit on its automatic decisions.\n"
                "  --root DIR        the game's data folder (the one that holds Data); opened for reading only\n"
                "  --group N         fight the game's N-th wandering group (default: a group drawn for the\n"
                "                    party's start place)\n"
                "  --dungeon D       a group drawn for the entrance of dungeon D's first floor instead\n"
                "  --hero-level L    raise the hero to level L first\n"
                "  --seed K          the seed of the first battle (default 1)\n"
                "  --count M         fight M battles with the seeds K, K + 1, ... and print one summary line\n"
                "  --log FILE        write the text log of what a player would have been shown\n"
                "  --help            this text\n"
                "One battle prints every act and message line and the outcome. The same arguments give the\n"
                "same output.\n",
                kUsage);
    return 0;
}

std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932); }

std::string NameOf(const CharaRecord& rec) {
    const char* name = rec.personalName[0] ? rec.personalName : rec.templ.name;
    return Utf8(std::string(name, strnlen(name, kCharaNameSize)));
}

const char* ResultName(int result) {
    switch (result) {
    case RESULT_VICTORY: return "victory";
    case RESULT_RETREAT: return "retreat";
    case RESULT_STORY_TARGET: return "victory over the story's foe";
    case RESULT_STORY_TARGET2: return "victory over the story's second foe";
    case RESULT_DEFEAT: return "defeat";
    default: return "?";
    }
}

const char* OutcomeName(int outcome) {
    switch (outcome) {
    case OUTCOME_NONE: return "none";
    case OUTCOME_PRESENT: return "present";
    case OUTCOME_LEFT_BEHIND: return "left behind";
    case OUTCOME_SEPARATED: return "separated";
    case OUTCOME_RETREATED: return "retreated";
    case OUTCOME_LEFT_PARTY: return "leaves the party";
    case OUTCOME_LOST: return "lost";
    case OUTCOME_FALLEN: return "fallen";
    default: return "?";
    }
}

// The hero as the level rules make one of that level (never lowered), whole
// again: how a party that has fought its way there stands.
bool RaiseHero(int level) {
    CharaRecord* hero = GetRosterChara(0);
    if (!hero || level < hero->templ.level) return false;
    RaiseCharaToLevel(1, hero, level, 1);
    return true;
}

double CpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root, code, log;
    WorldBuildRequest request;
    bool haveScenario = false, haveDifficulty = false;
    long group = -1, dungeon = -1, heroLevel = 0, seed = 1, count = 1;
    // --help anywhere is the usage, whatever else the line holds.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") return Help();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        const std::string value = argv[++i];
        long n = 0;
        if (arg == "--root") {
            root = value;
        } else if (arg == "--code") {
            code = value;
        } else if (arg == "--log") {
            log = value;
        } else if (arg == "--scenario") {
            if (!ParseBoundedNumber(value, 0, 99, &n)) return Usage("the scenario is a number 0-99: " + value);
            request.scenario = static_cast<int>(n);
            haveScenario = true;
        } else if (arg == "--difficulty") {
            if (!ParseBoundedNumber(value, 1, 3, &n)) return Usage("the difficulty is 1, 2 or 3: " + value);
            request.difficulty = static_cast<int>(n);
            haveDifficulty = true;
        } else if (arg == "--group") {
            if (!ParseBoundedNumber(value, 0, 9999, &group)) return Usage("the group is a number 0-9999: " + value);
        } else if (arg == "--dungeon") {
            if (!ParseBoundedNumber(value, 0, 9999, &dungeon)) return Usage("the dungeon is a number 0-9999: " + value);
        } else if (arg == "--hero-level") {
            if (!ParseBoundedNumber(value, 1, 99, &heroLevel)) return Usage("the hero's level is a number 1-99: " + value);
        } else if (arg == "--seed") {
            if (!ParseBoundedNumber(value, 0, 999999999, &seed)) return Usage("the seed is a number 0-999999999: " + value);
        } else if (arg == "--count") {
            if (!ParseBoundedNumber(value, 1, 100000, &count)) return Usage("the count is a number 1-100000: " + value);
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (root.empty() || !haveScenario || !haveDifficulty || code.empty())
        return Usage("--root, --scenario, --difficulty and --code are needed");
    if (!ParseSeedCode(code, request.seeds)) return Usage("the code is ten digits: " + code);
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(root) / "Data", error))
        return Usage("no game data (a Data folder) under " + root);
    if (!log.empty()) {
        if (!OpenTextLog(log)) return Usage("cannot write the log " + log);
        StartTextLog();
    }

    // The tool reads the root and never writes into it: what the game would
    // write in its fights (a story scene's chronicle entry, an auto-save) is
    // refused and said on standard error.
    SetGameRoot(root, ROOT_READ_ONLY);
    LoadGameTables();
    std::string why;
    if (!BuildRequestedNewGame(request, &why)) {
        std::fprintf(stderr, "vm5-battle: %s\n", why.c_str());
        return 1;
    }
    if (heroLevel > 0 && !RaiseHero(static_cast<int>(heroLevel)))
        return Usage("the hero cannot be raised to level " + std::to_string(heroLevel));
    if (group >= 0 && dungeon >= 0) return Usage("--group and --dungeon go apart: a group stands where it was made");
    if (dungeon >= 0 && !StandAtDungeonEntrance(static_cast<int>(dungeon)))
        return Usage("the game has no dungeon " + std::to_string(dungeon) + " with an entrance");
    if (group >= GetEnemyGroupCount())
        return Usage("the game has " + std::to_string(GetEnemyGroupCount()) + " wandering groups, no group " +
                     std::to_string(group));
    gSlotDirectory[0].difficulty = static_cast<uint8_t>(request.difficulty);
    SetBattleInstant(1);
    BattleSnapshot start;
    TakeBattleSnapshot(&start);

    int victories = 0, retreats = 0, defeats = 0, other = 0;
    long turns = 0;
    uint64_t gold = 0;
    std::vector<double> times;
    std::string out;
    for (long b = 0; b < count; ++b) {
        RestoreBattleSnapshot(start);
        SRand(static_cast<uint32_t>(seed + b));
        std::string why;
        const int index = ChooseBattleGroup(group, &why);
        if (index < 0) {
            std::fprintf(stderr, "vm5-battle: %s\n", why.c_str());
            return 1;
        }
        gCurrentEnemyGroup = index;
        EnemyGroup* g = nullptr;
        GetEnemyGroup(index, &g);
        std::string transcript;
        if (count == 1) {
            out += "battle: seed " + std::to_string(seed + b) + ", group " + std::to_string(index) + ":";
            for (uint32_t m = 0; m < std::min<uint32_t>(g->memberCount, 5); ++m)
                out += " " + NameOf(g->members[m]) + " (level " + std::to_string(g->members[m].templ.level) + ")";
            out += "\n";
            SetBattleTranscript(&transcript);
        }
        const double before = CpuMicroseconds();
        const BattleRequest battle = FightAutomaticBattle(BattleKindOfGroup(*g));
        times.push_back(CpuMicroseconds() - before);
        SetBattleTranscript(nullptr);
        switch (battle.result) {
        case RESULT_VICTORY:
        case RESULT_STORY_TARGET:
        case RESULT_STORY_TARGET2: ++victories; break;
        case RESULT_RETREAT: ++retreats; break;
        case RESULT_DEFEAT: ++defeats; break;
        default: ++other; break;
        }
        turns += battle.turnsTaken;
        // The field pays a won or fled battle's gold, scaled by the difficulty.
        const bool paid = battle.result == RESULT_VICTORY || battle.result == RESULT_RETREAT ||
                          battle.result == RESULT_STORY_TARGET || battle.result == RESULT_STORY_TARGET2;
        if (paid && battle.gold > 0) gold += ScaleGoldAward(static_cast<uint32_t>(battle.gold));
        if (count == 1) {
            out += Utf8(transcript);
            out += "result " + std::to_string(battle.result) + " (" + ResultName(battle.result) + "), turns " +
                   std::to_string(static_cast<int32_t>(battle.turnsTaken)) + ", experience " +
                   std::to_string(static_cast<int32_t>(battle.experience)) + ", gold " +
                   std::to_string(static_cast<int32_t>(battle.gold)) + ", key " +
                   std::to_string(static_cast<int32_t>(battle.keyFlag)) + ", chest " +
                   std::to_string(static_cast<int32_t>(battle.chestFlag)) + "\n";
            for (int s = 0; s < 5; ++s) {
                const uint8_t o = battle.memberOutcome[s];
                if (o == OUTCOME_NONE) continue;
                const CharaRecord* rec = GetPartyChara(s);
                out += "member " + std::to_string(s) + " " + (rec ? NameOf(*rec) : std::string("?")) + ": " +
                       std::to_string(o) + " (" + OutcomeName(o) + "), HP " +
                       std::to_string(rec ? static_cast<int>(rec->curStats[STAT_HP]) : 0) + "\n";
            }
            for (int s = 0; s < 5; ++s) {
                const uint8_t o = battle.opponentOutcome[s];
                if (o == OUTCOME_NONE) continue;
                out += "opponent " + std::to_string(s) + " " + NameOf(g->members[s]) + ": " + std::to_string(o) +
                       " (" + OutcomeName(o) + ")\n";
            }
        }
    }
    if (count > 1) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "%ld battles, seeds %ld-%ld: %d victories, %d retreats, %d defeats, %d other, mean turns %.1f, "
                      "gold %llu\n",
                      count, seed, seed + count - 1, victories, retreats, defeats, other,
                      static_cast<double>(turns) / static_cast<double>(count), static_cast<unsigned long long>(gold));
        out += line;
        std::sort(times.begin(), times.end());
        std::fprintf(stderr, "median processor time of one battle: %.1f us (peak tasks %d)\n",
                     times[times.size() / 2], PeakBattleTaskCount());
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    CloseTextLog();
    if (TextLogFailed()) return 1;
    return 0;
}
