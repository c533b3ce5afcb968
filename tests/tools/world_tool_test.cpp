// vm5-world run as a program: its refusals and its output files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gendata/output_files.h"
#include "gendata/scenario_data.h"
#include "support/test_support.h"

namespace {

struct ToolRun {
    int status;
    std::string errors;
};

ToolRun RunWorldTool(const TempDir& dir, const std::string& args) {
    const std::string errors = dir / "errors.txt";
    const std::string command = std::string(VM5_WORLD_TOOL) + " " + args + " >/dev/null 2>" + errors;
    const int raw = std::system(command.c_str());
    const std::vector<uint8_t> bytes = ReadFileBytes(errors);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(bytes.begin(), bytes.end())};
}

class WorldToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(MakeFolder(dir_ / "Data", &error)) << error;
        ASSERT_TRUE(WriteScenarioData(dir_.Path(), &error)) << error;
        root_ = "--root " + dir_.Path() + " ";
    }
    TempDir dir_;
    std::string root_;
};

TEST_F(WorldToolTest, RefusesBadArgumentsAndScenariosInOneLine) {
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    std::vector<uint8_t> damaged = ReadFileBytes(dir_ / "Data/Sina01.dat");
    damaged.resize(damaged.size() / 2);
    WriteFileBytes(dir_ / "Data/Sina05.dat", damaged);
    const Case cases[] = {
        {"", 2, "are needed"},
        {root_ + "--scenario 0 --difficulty 4 --code 0123456789", 2, "difficulty"},
        {root_ + "--scenario 0 --difficulty 1 --code 01234", 2, "ten digits"},
        {root_ + "--scenario x --difficulty 1 --code 0123456789", 2, "scenario"},
        {root_ + "--scenario 0 --difficulty 1 --code 0123456789 --colour red", 2, "unknown option"},
        {root_ + "--scenario 7 --difficulty 1 --code 0123456789", 1, "Sina07.dat is missing"},
        {root_ + "--scenario 5 --difficulty 1 --code 0123456789", 1, "Sina05.dat: "},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunWorldTool(dir_, c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_EQ(run.errors.rfind("vm5-world: ", 0), 0u) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    }
}

TEST_F(WorldToolTest, DumpsAndDrawsTheWorlds) {
    const std::string dump = dir_ / "dump.txt";
    const ToolRun run = RunWorldTool(
        dir_, root_ + "--scenario 1 --difficulty 2 --code 12-34-56-78-90 --dump " + dump + " --png " + dir_.Path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<uint8_t> text = ReadFileBytes(dump);
    EXPECT_EQ(std::string(text.begin(), text.begin() + 44), "scenario 1 difficulty 2 code 1234567890\n== k");
    for (int w = 0; w < 4; ++w) {
        const std::vector<uint8_t> png = ReadFileBytes(dir_ / ("world" + std::to_string(w) + ".png"));
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png[1], 'P');
        EXPECT_EQ(png[2], 'N');
    }
}

}  // namespace
