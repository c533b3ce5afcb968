// vm5-story, run as a maintainer runs it: the sample stories played in the
// game by the tool's player, one line a code in its form and the summary;
// codes that once ended short of the ending (the foe no blow could reach, two
// lines' scripts run at once) played to the end cards; each code's text log;
// nothing written under the root; and a story that cannot go on (the king's
// mage never answers) reported stuck at his step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/game_process.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "gendata/scenario_data.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kStoryLine = 8;
constexpr int kMageStep = 4;
constexpr int kLairStep = 5;

class StoryToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CopyGeneratedGameRoot(root_)); }
    // The tool's exit status; its standard output in *out, its standard
    // error in *err.
    int Run(std::vector<std::string> args, std::string* out, int seconds) {
        const std::string errPath = dir_ / ("err" + std::to_string(runs_) + ".txt");
        const std::string outPath = dir_ / ("out" + std::to_string(runs_) + ".txt");
        ++runs_;
        // The tool's standard error goes to a file of its own: the shell's
        // redirection is the simplest way to part the two streams.
        // exec: a time limit's kill reaches the tool itself.
        std::string command = "exec " + std::string(VM5_STORY_TOOL);
        for (const std::string& a : args) command += " '" + a + "'";
        command += " > '" + outPath + "' 2> '" + errPath + "'";
        GameProcess run = Start({"-c", command}, dir_ / ("shell" + std::to_string(runs_) + ".txt"), "/bin/sh");
        const int status = Wait(&run, seconds);
        *out = ReadFileText(outPath);
        if (err_) *err_ = ReadFileText(errPath);
        return status;
    }
    std::vector<std::string> Codes(const std::string& codes) {
        return {"--root", root_, "--scenario", "0", "--difficulty", "2", "--codes", codes, "--answers", "each"};
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir_;
    std::string root_ = dir_ / "game";
    std::string* err_ = nullptr;
    int runs_ = 0;
};

const std::regex kCodeLine(
    "code [0-9]{10} (finished|lost|stuck) (ending|step[0-9]+) day [0-9]+ level [0-9]+ battles [0-9]+ deaths [0-9]+ "
    "longest-battle [0-9]+");

// Scenario 0, every answer of every question each once: the mage's "まだだ"
// leads back to him, and the foe at her tower is fought to the end. The
// second code's final audience once ran beside a line whose camp-sleep step
// was left waiting, and the ninth line went back to its first step.
TEST_F(StoryToolTest, KnownCodesPlayToTheEndingAndEachLineHasItsForm) {
#ifdef VM5_SANITIZE_BUILD
    const std::vector<std::string> codes = {"7182818284"};
#else
    const std::vector<std::string> codes = {"7182818284", "2123252729"};
#endif
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        std::vector<std::string> args = Codes(code + ":1");
        const std::string logs = dir_ / ("logs" + code);
        args.insert(args.end(), {"--log", logs});
        std::string out, err;
        err_ = &err;
        ASSERT_EQ(Run(args, &out, 900), 0) << out << err;
        const std::vector<std::string> lines = Lines(out);
        ASSERT_EQ(lines.size(), 2u) << out;
        EXPECT_TRUE(std::regex_match(lines[0], kCodeLine)) << lines[0];
        EXPECT_EQ(lines[0].rfind("code " + code + " finished ending ", 0), 0u) << out << err;
        // No battle of the story past 300 turns.
        const int longest = std::atoi(lines[0].substr(lines[0].rfind(' ') + 1).c_str());
        EXPECT_LE(longest, 300) << lines[0];
        EXPECT_EQ(lines[1], "1 of 1 finished");
        // The game's own text log of what the player was shown, to the end:
        // the line's last words, then the ending played through (the hero's
        // fate card, the staff roll, the completed scenario saved) and the
        // title's menu again.
        const std::string log = ReadFileText(logs + "/" + code + ".log");
        EXPECT_TRUE(std::regex_search(log, std::regex("\n[0-9]+ message: ")));
        EXPECT_NE(log.find("まだだ"), std::string::npos);
        size_t at = 0;
        for (const char* shown : {"こうして、旅は終わりを迎えた", " ending: ゆうしゃ / ", " title: そして、平和がおとずれた。",
                                  " title: このシナリオをセーブしますか？", " ending: しばらくお持ちください。",
                                  " title: メインメニュー"}) {
            at = log.find(shown, at);
            ASSERT_NE(at, std::string::npos) << shown << "\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        }
        EXPECT_NE(err.find("code " + code + " leg step5 battles "), std::string::npos) << err;
        EXPECT_TRUE(std::regex_search(err, std::regex("code " + code + " ending frames [0-9]+ cards [1-9]"))) << err;
        // The audience's answers lead back to the mage as the scenario
        // means: nothing went wrong there.
        EXPECT_EQ(err.find("the line went back"), std::string::npos) << err;
    }
    // A tool never writes into the root's saves.
    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_empty(root_ + "/save", error));
}

// Codes of every sample that once ended short: the party of level 1, sent
// on by the mage, fell five times on the road to the foe's lair (scenarios
// 0 and 2) or on the way home from it (scenario 1), a side event accepted
// in the capital kept the party in it until a facility was entered
// (scenario 1), and after a fall to the foe the player loaded the game and
// walked the same keys into the same group at the same frame, four falls
// of five one battle (scenario 2, 6817191331): he now rests and walks
// another way first. And the lone new hero, unarmed as he starts, survives
// the groups the field brings beside the capital: he once lost two of three
// of his first meetings.
TEST_F(StoryToolTest, EverySampleFinishesAndTheFirstRoadIsSurvived) {
#ifdef VM5_SANITIZE_BUILD
    GTEST_SKIP() << "whole stories are played in the normal build";
#endif
    const struct {
        const char* scenario;
        const char* code;
    } stories[] = {{"0", "0325476991"}, {"1", "0729517395"}, {"1", "1234567800"}, {"2", "1032547698"},
                   {"2", "6817191331"}};
    for (const auto& story : stories) {
        SCOPED_TRACE(std::string("scenario ") + story.scenario + " code " + story.code);
        std::vector<std::string> args = Codes(std::string(story.code) + ":1");
        args[3] = story.scenario;
        std::string out, err;
        err_ = &err;
        ASSERT_EQ(Run(args, &out, 900), 0) << out << err;
        EXPECT_EQ(out.rfind("code " + std::string(story.code) + " finished ending ", 0), 0u) << out << err;
    }
    std::vector<std::string> road = Codes("0123456789:5");
    road.resize(8);
    road.push_back("--first-road");
    std::string out, err;
    err_ = &err;
    ASSERT_EQ(Run(road, &out, 900), 0) << out << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(lines[5], "15 of 15 won") << out;
}

// The mage waits for a party of six, which no party is: the story cannot
// go on, and the tool says so at his step, then plays the next code.
TEST_F(StoryToolTest, AStepThatNeverAnswersIsStuckAtThatStep) {
    Scenario sample = BuildSampleScenario(0);
    SinaEventEntry& mage = sample.events.lists[kStoryLine][0].steps[kMageStep - 1];
    mage.fields.conditionKind = 12;  // at least this many members
    mage.fields.conditionValue = 6;
    const std::vector<uint8_t> bytes = EncodeScenario(sample);
    ASSERT_EQ(WriteFileAtomically(root_ + "/Data/Sina00.dat", bytes.data(), bytes.size()), 1);
    std::string out, err;
    err_ = &err;
    ASSERT_EQ(Run(Codes("7182818284:2"), &out, 900), 0) << out << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::regex_match(lines[i], kCodeLine)) << lines[i];
    EXPECT_EQ(lines[0].rfind("code 7182818284 stuck step4 ", 0), 0u) << lines[0] << "\n" << err;
    // The next code has every seed one higher; it cannot finish either.
    EXPECT_EQ(lines[1].rfind("code 7283828385 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "0 of 2 finished");
    EXPECT_NE(err.find("step4: the step never answers on its cell"), std::string::npos) << err;
}

// An ending that does not come back to the title (here a staff roll so long
// that it would take hours) is no finished story: the code is stuck in the
// ending, at the stage that stood still.
TEST_F(StoryToolTest, AnEndingThatNeverEndsIsNoFinishedStory) {
#ifdef VM5_SANITIZE_BUILD
    GTEST_SKIP() << "whole stories are played in the normal build";
#endif
    std::string staff;
    for (int i = 0; i < 1000; ++i) staff += "staff " + std::to_string(i) + "\r\n";
    ASSERT_EQ(WriteFileAtomically(root_ + "/Data/Stuff.dat", staff.data(), staff.size()), 1);
    std::string out, err;
    err_ = &err;
    ASSERT_EQ(Run(Codes("7182818284:1"), &out, 300), 0) << out << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0].rfind("code 7182818284 stuck ending ", 0), 0u) << out << err;
    EXPECT_EQ(lines[1], "0 of 1 finished");
    EXPECT_NE(err.find("ending: the ending stood at its staff roll for "), std::string::npos) << err;
}

// The foe at her lair made stronger than any party of the story (999 HP,
// strength, agility and dexterity): the party falls to her. Meeting her
// again with the hero no stronger, the player orders the party off the
// field, and grows a level before trying again. A fall to the same foe on
// the same cell with the hero at the same level is one defeat: the deaths
// count each defeat once, the falls every lost game.
TEST_F(StoryToolTest, ABattleLostBeforeIsFledAndDefeatsAreCountedOnce) {
#ifdef VM5_SANITIZE_BUILD
    GTEST_SKIP() << "whole stories are played in the normal build";
#endif
    Scenario sample = BuildSampleScenario(0);
    std::string& lair = sample.events.lists[kStoryLine][0].steps[kLairStep - 1].script1;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"\\prm_set(8,6,3)", "\\prm_set(999,6,0)\r\n\\prm_set(999,6,3)"},
          {"\\prm_set(2,6,5)", "\\prm_set(999,6,5)"},
          {"\\prm_set(7,6,6)", "\\prm_set(999,6,6)"}}) {
        const size_t at = lair.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        lair.replace(at, from.size(), to);
    }
    const std::vector<uint8_t> bytes = EncodeScenario(sample);
    ASSERT_EQ(WriteFileAtomically(root_ + "/Data/Sina00.dat", bytes.data(), bytes.size()), 1);
    std::vector<std::string> args = Codes("4533314789:1");
    const std::string logs = dir_ / "logs";
    args.insert(args.end(), {"--log", logs});
    std::string out, err;
    err_ = &err;
    ASSERT_EQ(Run(args, &out, 600), 0) << out << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    ASSERT_EQ(lines[0].rfind("code 4533314789 lost step5 ", 0), 0u) << out << err;
    std::smatch leg;
    ASSERT_TRUE(std::regex_search(err, leg, std::regex("leg step5 battles [0-9]+ deaths ([0-9]+) falls ([0-9]+) ")))
        << err;
    const int deaths = std::stoi(leg[1]), falls = std::stoi(leg[2]);
    EXPECT_GE(deaths, 1);
    // One of the defeats came twice on this code (the load brings back the
    // same moment): counted once among the deaths, twice among the falls.
    EXPECT_LT(deaths, falls);
    EXPECT_NE(lines[0].find(" deaths " + std::to_string(deaths) + " "), std::string::npos) << lines[0];
    EXPECT_NE(err.find("the party fell " + std::to_string(falls) + " times, " + std::to_string(deaths) +
                       " different defeats, on the way to step 5"),
              std::string::npos)
        << err;
    // After the first fall, a battle in which the party is ordered off the
    // field.
    const std::string log = ReadFileText(logs + "/4533314789.log");
    const size_t fell = log.find(" gameover: ");
    ASSERT_NE(fell, std::string::npos) << log;
    EXPECT_NE(log.find(" battle: 全体撤退", fell), std::string::npos) << log.substr(fell);
}

// Scenario 2 at NORMAL, code 4153555759, the first answer to every
// question: the party falls to the foe at the lair and, meeting the foe
// again with the hero no stronger, flees. Out of the dungeon on its cell,
// the walk about takes the party onto a nook of the mountains whose only way
// out is back over that cell. It steps over the site (a step onto one enters
// nothing) and the story goes on to the end cards; the walk once called the
// code stuck on such a nook. The nook is read from the same game built here,
// so that a change of the data that no longer leads the party there fails
// here instead of passing without it.
TEST_F(StoryToolTest, AWalkAboutStepsOverASiteWhereNoOtherLandIsBeside) {
#ifdef VM5_SANITIZE_BUILD
    GTEST_SKIP() << "whole stories are played in the normal build";
#endif
    const std::string code = "4153555759";
    std::vector<std::string> args = Codes(code + ":1");
    args[3] = "2";  // the scenario
    args[9] = "first";
    const std::string logs = dir_ / "logs";
    args.insert(args.end(), {"--log", logs});
    std::string out, err;
    err_ = &err;
    ASSERT_EQ(Run(args, &out, 600), 0) << out << err;
    EXPECT_EQ(out.rfind("code " + code + " finished ending ", 0), 0u) << out << err;

    // The lair's battle the party fled: the foe comes out of the dark to the
    // party stepping in, and the hero runs off the field before the party is
    // back on one.
    const std::vector<std::string> log = ReadLogLines(logs + "/" + code + ".log");
    const std::string kSteppingIn = "に足を踏み入れると、 / 闇の奥から";
    std::string lair;
    size_t fled = 0;
    for (size_t i = 0; i < log.size() && fled == 0; ++i) {
        const size_t at = log[i].find(kSteppingIn);
        if (log[i].find(" message: ") == std::string::npos || at == std::string::npos) continue;
        for (size_t j = i + 1; j < log.size() && log[j].find(" field: ") == std::string::npos; ++j)
            if (log[j].find(" title strip: ゆうしゃは") != std::string::npos &&
                log[j].find("へ逃げた。") != std::string::npos) {
                const size_t name = log[i].find(" message: ") + std::strlen(" message: ");
                lair = log[i].substr(name, at - name);
                fled = j;
                break;
            }
    }
    ASSERT_NE(fled, 0u) << "the party fled no battle at the lair: pick a code where it does";
    // Where the party stood from then on, once out of the dungeon: its first
    // cells on the land, and the next one after them wherever it was.
    struct Stand {
        bool land = false;
        int x = -1, y = -1;
    };
    std::vector<Stand> walk;
    for (size_t i = fled; i < log.size() && walk.size() < 4; ++i) {
        const size_t field = log[i].find(" field: ");
        if (field == std::string::npos) continue;
        Stand stand;
        const size_t land = log[i].find("　地上　(", field);
        stand.land = land != std::string::npos;
        const size_t cell = stand.land ? land + std::strlen("　地上　") : log[i].rfind('(');
        ASSERT_EQ(std::sscanf(log[i].c_str() + cell, "(%d,%d)", &stand.x, &stand.y), 2) << log[i];
        if (stand.land || !walk.empty()) walk.push_back(stand);
    }
    ASSERT_GE(walk.size(), 2u) << "the party never came out of " << lair << " onto a second cell";

    // The same game, built here: the lair's cells and the land beside them.
    ScopedGameRoot scoped(root_);
    struct BuiltHere {
        BuiltHere() { LoadGameTables(); }
        ~BuiltHere() {
            gCurrentWorld = 0;
            FreeWorldData();
            FreeGameTables();
        }
    } built;
    WorldBuildRequest request;
    request.scenario = 2;
    request.difficulty = 2;
    ASSERT_TRUE(ParseSeedCode(code, request.seeds));
    std::string error;
    ASSERT_TRUE(BuildRequestedNewGame(request, &error)) << error;
    int dungeon = -1;
    for (int d = 0; d < TotalDungeonCount(); ++d)
        if (Cp932ToUtf8(std::string(DungeonName(d))) == lair) dungeon = d;
    ASSERT_GE(dungeon, 0) << lair;
    const int world = GetDungeonRecord(dungeon)->world;
    LoadWorldMap(world);
    gCurrentWorld = world;
    auto onLair = [dungeon](int x, int y) {
        int at = -1;
        return FindDungeonEntranceAt(x, y, &at) && at == dungeon;
    };
    // Out of the dungeon on its cell, then onto the nook: land with nothing
    // beside it to stand on but the lair's own cells.
    EXPECT_TRUE(walk[0].land && onLair(walk[0].x, walk[0].y)) << walk[0].x << "," << walk[0].y;
    const int nx = walk[1].x, ny = walk[1].y;
    EXPECT_TRUE(walk[1].land && IsOverlandCellPassable(nx, ny) && !onLair(nx, ny)) << nx << "," << ny;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        EXPECT_TRUE(!IsOverlandCellPassable(nx + dx, ny + dy) || onLair(nx + dx, ny + dy))
            << "land beside the nook " << nx << "," << ny << " at " << nx + dx << "," << ny + dy;
    // Over the site and on: the step onto it entered nothing, the next one
    // is on the land again.
    ASSERT_EQ(walk.size(), 4u) << "the walk ended on the nook " << nx << "," << ny << "\n" << err;
    EXPECT_TRUE(walk[2].land && onLair(walk[2].x, walk[2].y)) << walk[2].x << "," << walk[2].y;
    EXPECT_TRUE(walk[3].land) << "entered " << lair << " from " << walk[2].x << "," << walk[2].y;
}

// "まだだ" to the king's mage, every time (the second answer of every
// question): the story can never go on. The same answer to the same
// question with nothing changed ends the code as stuck within a minute of
// play (3,600 frames), naming the question; it once answered him for the
// whole leg, 3,008 times.
TEST_F(StoryToolTest, TheSameAnswerWithNothingChangedIsStuckAndSaysTheQuestion) {
    std::vector<std::string> args = Codes("7182818284:1");
    args[9] = "second";
    const std::string logs = dir_ / "logs";
    args.insert(args.end(), {"--log", logs});
    std::string out, err;
    err_ = &err;
    ASSERT_EQ(Run(args, &out, 120), 0) << out << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0].rfind("code 7182818284 stuck step4 ", 0), 0u) << out << err;
    EXPECT_NE(err.find("step4: the question \"支度はよいか？\" got the answer 2 "), std::string::npos) << err;
    // From his first question to the last frame of the game.
    const std::string log = ReadFileText(logs + "/7182818284.log");
    const size_t asked = log.find("支度はよいか？");
    ASSERT_NE(asked, std::string::npos) << log;
    const int first = std::atoi(log.c_str() + log.rfind('\n', asked) + 1);
    const int last = std::atoi(log.c_str() + log.rfind('\n', log.size() - 2) + 1);
    EXPECT_LE(last - first, 3600) << log.substr(log.rfind('\n', asked));
}

// The first road is the lone new hero's: the stranger in the first town
// offers him a gift on this code's way to the gate, and he takes none.
// Codes of the sample data whose first road passes the stranger who offers
// his gifts (where he stands is drawn with the world: a change of the data
// may move him off these roads, which the test then says).
TEST_F(StoryToolTest, TheFirstRoadsHeroTakesNoGift) {
    const char* const kCodes[] = {"2042648698", "2143658799", "2244668800"};
    std::vector<std::string> args = Codes(std::string(kCodes[0]) + ":3");
    args[3] = "2";
    args.resize(8);
    const std::string logs = dir_ / "logs";
    args.insert(args.end(), {"--first-road", "--log", logs});
    std::string out, err;
    err_ = &err;
    ASSERT_EQ(Run(args, &out, 300), 0) << out << err;
    int offers = 0;
    for (const char* code : kCodes) {
        const std::string log = ReadFileText(logs + "/" + code + ".log");
        const size_t offered = log.find("汝の求めしは何れか？");
        if (offered == std::string::npos) continue;
        ++offers;
        EXPECT_NE(log.find("己の力のみを信じる、それもまた汝の道なり。", offered), std::string::npos)
            << code << "\n" << log.substr(offered);
        EXPECT_EQ(log.find("汝にこの", offered), std::string::npos) << code << "\n" << log.substr(offered);
    }
    EXPECT_GT(offers, 0) << "no gift offered on these roads: pick codes whose road passes the stranger";
}

TEST_F(StoryToolTest, BadArgumentsAreOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--root", root_, "--scenario", "0", "--difficulty", "2"},
        {"--root", root_, "--scenario", "0", "--difficulty", "4", "--codes", "0123456789:1"},
        {"--root", root_, "--scenario", "0", "--difficulty", "2", "--codes", "01234:1"},
        {"--root", root_, "--scenario", "0", "--difficulty", "2", "--codes", "0123456789:0"},
        {"--root", root_, "--scenario", "0", "--difficulty", "2", "--codes", "0123456789:1", "--answers", "all"},
        {"--root", dir_ / "nowhere", "--scenario", "0", "--difficulty", "2", "--codes", "0123456789:1"},
        {"--frobnicate", "1"},
    };
    for (const auto& args : cases) {
        std::string out, err;
        err_ = &err;
        EXPECT_EQ(Run(args, &out, 60), 2) << err;
        EXPECT_EQ(out, "");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// --help anywhere on the line is the usage on standard output and status 0,
// as the game's and vm5-world's are: never "needs a value".
TEST_F(StoryToolTest, HelpAnywherePrintsTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--root", root_, "--scenario", "0", "--help"},
        {"--frobnicate", "--help"},
        {"--codes", "--help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " ... " + args.back());
        std::string out, err;
        err_ = &err;
        EXPECT_EQ(Run(args, &out, 60), 0) << err;
        EXPECT_EQ(out.rfind("usage: vm5-story --root DIR --scenario S", 0), 0u) << out;
        EXPECT_NE(out.find("--first-road"), std::string::npos) << out;
        EXPECT_EQ(err, "");
    }
}

}  // namespace
