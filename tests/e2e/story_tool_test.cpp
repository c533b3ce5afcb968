// vm5-story, run as a maintainer runs it: the sample stories played in the
// game by the tool's player, one line a code in its form and the summary;
// codes that once ended short of the ending (the foe no blow could reach, two
// lines' scripts run at once) played to the end cards; each code's text log;
// nothing written under the root; and a story that cannot go on (the king's
// mage never answers) reported stuck at his step.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "gendata/scenario_data.h"
#include "platform/file_io.h"
#include "support/test_support.h"
#include "worldgen/scenario.h"

namespace {

constexpr int kStoryLine = 8;
constexpr int kMageStep = 4;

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
        // The game's own text log of what the player was shown, to the end.
        const std::string log = ReadFileText(logs + "/" + code + ".log");
        EXPECT_TRUE(std::regex_search(log, std::regex("\n[0-9]+ message: ")));
        EXPECT_NE(log.find("長い旅は終わりを迎えた"), std::string::npos);
        EXPECT_NE(log.find("まだだ"), std::string::npos);
        EXPECT_NE(err.find("code " + code + " leg step5 battles "), std::string::npos) << err;
    }
    // A tool never writes into the root's saves.
    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_empty(root_ + "/save", error));
}

// Codes of every sample that once ended short: the party of level 1, sent
// on by the mage, fell five times on the road to the foe's lair (scenarios
// 0 and 2) or on the way home from it (scenario 1), and a side event
// accepted in the capital kept the party in it until a facility was entered
// (scenario 1). And the
// lone new hero, unarmed as he starts, survives the groups the field brings
// beside the capital: he once lost two of three of his first meetings.
TEST_F(StoryToolTest, EverySampleFinishesAndTheFirstRoadIsSurvived) {
#ifdef VM5_SANITIZE_BUILD
    GTEST_SKIP() << "whole stories are played in the normal build";
#endif
    const struct {
        const char* scenario;
        const char* code;
    } stories[] = {{"0", "0325476991"}, {"1", "0729517395"}, {"1", "1234567800"}, {"2", "1032547698"}};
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

}  // namespace
