// vm5-battle, run as a player or a maintainer would: the same arguments give
// the same battle, --count gives one summary line, bad arguments one line
// and status 2, and nothing is written under the game root.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "support/test_support.h"

namespace {

// Each test gets its own temporary directory holding a copy of the generated game root; `runs_`
// numbers the output files so that successive runs in one test never share a file.
class BattleToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CopyGeneratedGameRoot(root_)); }
    // The tool's exit status; its output (stdout and stderr) in *output.
    int Run(std::vector<std::string> args, std::string* output) {
        // The post-increment names the first run's file out0.txt, the second's out1.txt, and so
        // on.
        GameProcess run = Start(args, dir_ / ("out" + std::to_string(runs_++) + ".txt"), VM5_BATTLE_TOOL);
        // The same wait limit holds for every run; the status returned is the tool's exit status.
        const int status = Wait(&run, 120);
        *output = run.output;
        return status;
    }
    // The arguments that pick one game; each test appends its own options after them.
    std::vector<std::string> Game() { return {"--root", root_, "--scenario", "1", "--difficulty", "2", "--code", "0123456789"}; }
    TempDir dir_;
    // This works because `dir_` is declared before `root_`, so the directory exists when this
    // initialiser runs.
    std::string root_ = dir_ / "game";
    int runs_ = 0;
};

TEST_F(BattleToolTest, OneBattleTellsEveryActAndTheSameArgumentsTellItAgain) {
    std::vector<std::string> args = Game();
    // A fixed seed lets the two runs be compared byte for byte.
    args.insert(args.end(), {"--seed", "7"});
    std::string first, second;
    ASSERT_EQ(Run(args, &first), 0) << first;
    ASSERT_EQ(Run(args, &second), 0) << second;
    EXPECT_EQ(first, second);
    // `rfind` from position 0 can only match at the start, so this checks that the output begins
    // with the line.
    EXPECT_EQ(first.rfind("battle: seed 7, group ", 0), 0u) << first;
    EXPECT_NE(first.find("turn "), std::string::npos) << first;
    EXPECT_NE(first.find("\nresult "), std::string::npos) << first;
    EXPECT_NE(first.find("\nmember 0 "), std::string::npos) << first;
    EXPECT_NE(first.find("\nopponent 0 "), std::string::npos) << first;
    // A tool never writes into the root's saves.
    std::error_code error;
    // The error_code overload of `is_empty` does not throw for a missing directory, so the
    // `exists` check covers the case where no save directory was made.
    EXPECT_TRUE(std::filesystem::is_empty(root_ + "/save", error) || !std::filesystem::exists(root_ + "/save"));
}

TEST_F(BattleToolTest, ManyBattlesGiveOneSummaryLine) {
    std::vector<std::string> args = Game();
    args.insert(args.end(), {"--count", "20", "--seed", "3"});
    std::string output;
    ASSERT_EQ(Run(args, &output), 0) << output;
    // `--count 20` from `--seed 3` covers seeds 3 to 22, that is 3 + 20 - 1.
    const size_t summary = output.find("20 battles, seeds 3-22: ");
    ASSERT_NE(summary, std::string::npos) << output;
    EXPECT_NE(output.find(" victories, ", summary), std::string::npos) << output;
    EXPECT_NE(output.find(", mean turns ", summary), std::string::npos) << output;
    EXPECT_NE(output.find(", gold ", summary), std::string::npos) << output;
    EXPECT_NE(output.find("median processor time of one battle: "), std::string::npos) << output;
}

TEST_F(BattleToolTest, BadArgumentsAreOneLineAndStatusTwo) {
    // Each case breaks a good call in one place: no code, difficulty 4, a five-digit code, count
    // 0, group 9, a root that does not exist, an unknown option, or `--seed` with no value.
    const std::vector<std::vector<std::string>> cases = {
        {"--root", root_, "--scenario", "1", "--difficulty", "2"},
        {"--root", root_, "--scenario", "1", "--difficulty", "4", "--code", "0123456789"},
        {"--root", root_, "--scenario", "1", "--difficulty", "2", "--code", "01234"},
        {"--root", root_, "--scenario", "1", "--difficulty", "2", "--code", "0123456789", "--count", "0"},
        {"--root", root_, "--scenario", "1", "--difficulty", "2", "--code", "0123456789", "--group", "9"},
        {"--root", dir_ / "nowhere", "--scenario", "1", "--difficulty", "2", "--code", "0123456789"},
        {"--frobnicate", "1"},
        {"--seed"},
    };
    for (const auto& args : cases) {
        std::string output;
        EXPECT_EQ(Run(args, &output), 2) << output;
        // Exactly one newline means the whole complaint is one line.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

// --help anywhere on the line is the usage on standard output and status 0,
// as the game's and vm5-world's are: never "needs a value".
TEST_F(BattleToolTest, HelpAnywherePrintsTheUsage) {
    // `--help` comes last, after other options and even where `--seed` expects a value.
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--root", root_, "--scenario", "1", "--help"},
        {"--frobnicate", "--help"},
        {"--seed", "--help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " ... " + args.back());
        const std::string out = dir_ / ("help" + std::to_string(runs_) + ".txt");
        const std::string err = dir_ / ("help-err" + std::to_string(runs_) + ".txt");
        // The shell sends standard output and standard error to separate files; `exec` makes the
        // exit status the tool's own, and quoting keeps each argument one word.
        std::string command = "exec " + std::string(VM5_BATTLE_TOOL);
        for (const std::string& a : args) command += " '" + a + "'";
        command += " > '" + out + "' 2> '" + err + "'";
        GameProcess run = Start({"-c", command}, dir_ / ("shell" + std::to_string(runs_++) + ".txt"), "/bin/sh");
        EXPECT_EQ(Wait(&run, 60), 0);
        const std::string usage = ReadFileText(out);
        EXPECT_EQ(usage.rfind("usage: vm5-battle --root DIR --scenario S", 0), 0u) << usage;
        EXPECT_NE(usage.find("--hero-level L"), std::string::npos) << usage;
        // An empty standard error shows the usage went only to standard output.
        EXPECT_EQ(ReadFileText(err), "");
    }
}

}  // namespace
