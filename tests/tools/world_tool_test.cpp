// vm5-world run as a program: its refusals and its output files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "gendata/chara_data.h"
#include "gendata/event_data.h"
#include "gendata/item_data.h"
#include "gendata/key_name_data.h"
#include "gendata/output_files.h"
#include "gendata/rand_msg_data.h"
#include "gendata/scenario_data.h"
#include "platform/cp932.h"
#include "support/test_support.h"

namespace {

struct ToolRun {
    int status;
    std::string errors;
    std::string output;
};

// Runs the tool named by VM5_WORLD_TOOL through the shell, with args written into the command line
// as it stands, so one string can carry several options. Stdout and stderr go to two files in dir,
// which are read back after the run ends.
ToolRun RunWorldTool(const TempDir& dir, const std::string& args) {
    // Both files are overwritten on each run, so a ToolRun holds only the text of its own call.
    const std::string errors = dir / "errors.txt", output = dir / "output.txt";
    const std::string command = std::string(VM5_WORLD_TOOL) + " " + args + " >" + output + " 2>" + errors;
    const int raw = std::system(command.c_str());
    // WIFEXITED is false when a signal ended the tool; -1 then tells that apart from any real exit
    // code.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFileText(errors), ReadFileText(output)};
}

// Every file under a folder, by its path inside it, with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    // Keys are paths relative to folder. A folder maps to "(folder)", so comparing two maps also
    // catches a folder that was added, even an empty one.
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        out[std::filesystem::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? ReadFileText(entry.path().string()) : "(folder)";
    return out;
}

// Each test gets its own TempDir holding a Data folder and the scenario data. root_ ends with a
// space so that further options can be appended to it directly.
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

// Every refusal must start with "vm5-world: " and fit on one line. Bad arguments exit with 2, and
// scenarios that cannot be loaded exit with 1.
TEST_F(WorldToolTest, RefusesBadArgumentsAndScenariosInOneLine) {
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    // Sina05.dat is the first half of Sina01.dat, so scenario 5 has a file that fails to load,
    // while scenario 7 has no file at all.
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
        // rfind with position 0 only matches at the start, so this checks a prefix.
        EXPECT_EQ(run.errors.rfind("vm5-world: ", 0), 0u) << run.errors;
        // Exactly one newline: the whole message, its end included, is one line.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    }
}

TEST_F(WorldToolTest, ChecksTheScriptsOfTheSamplesAndNamesEachFault) {
    std::string error;
    // With the event data written, a check with no scenario given passes silently.
    ASSERT_TRUE(WriteEventData(dir_.Path(), &error)) << error;
    ToolRun run = RunWorldTool(dir_, root_ + "--check-scripts");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    run = RunWorldTool(dir_, root_ + "--check-scripts --scenario 2");
    EXPECT_EQ(run.status, 0) << run.output;
    // A missing scenario is reported on stdout, not stderr, and the run exits with 1.
    run = RunWorldTool(dir_, root_ + "--check-scripts --scenario 7");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Sina07.dat: missing"), std::string::npos) << run.output;
    // A side event with a mistyped command and a jump to nowhere.
    std::vector<EventRecord> table = BuildEventTable();
    SetEventScripts(&table[3].steps[0], "\\wk\r\n\\mss(0,x)\r\n\\goto(none)", "", false);
    WriteFileBytes(dir_ / "Data/Event.dat", EncodeEventDat(table));
    run = RunWorldTool(dir_, root_ + "--check-scripts --scenario 0");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              ".\\Data\\Event.dat: event 3 step 1 script 1: line 2: unknown command '\\mss'\n"
              ".\\Data\\Event.dat: event 3 step 1 script 1: line 3: label 'none' not found\n");
}

// Help is not an error: it exits with 0, prints nothing on stderr and writes the usage on stdout.
TEST_F(WorldToolTest, HelpPrintsTheUsage) {
    const ToolRun run = RunWorldTool(dir_, "--help");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.rfind("usage: vm5-world --root DIR", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("--png DIR"), std::string::npos) << run.output;
}

// The pictures go into a folder that did not exist, made with its parent.
TEST_F(WorldToolTest, DumpsAndDrawsTheWorlds) {
    const std::string dump = dir_ / "dump.txt";
    const std::string pictures = dir_ / "pictures/new";
    const ToolRun run = RunWorldTool(
        dir_, root_ + "--scenario 1 --difficulty 2 --code 12-34-56-78-90 --dump " + dump + " --png " + pictures);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<uint8_t> text = ReadFileBytes(dump);
    // The first 44 bytes are the 40-byte header line with its newline, then the start of the first
    // section heading.
    EXPECT_EQ(std::string(text.begin(), text.begin() + 44), "scenario 1 difficulty 2 code 1234567890\n== k");
    const std::string body(text.begin(), text.end());
    EXPECT_NE(body.find("\n== dungeon floors"), std::string::npos);
    EXPECT_NE(body.find("\n== town maps\ntown 0: layout 23 variant 0 "), std::string::npos);
    // The four worlds, every floor of every dungeon and every town map, as
    // the dump lists them.
    std::vector<std::string> names = {"world0", "world1", "world2", "world3"};
    // The expected picture names come from the dump itself. For example, "dungeon 3: floors 2"
    // adds dungeon03-floor0 and dungeon03-floor1, and "town 0: layout 23 ..." adds town00.
    std::istringstream lines(body);
    int towns = 0;
    char name[32];
    for (std::string line; std::getline(lines, line);) {
        int index = 0, floors = 0, layout = 0;
        if (std::sscanf(line.c_str(), "dungeon %d: floors %d", &index, &floors) == 2) {
            for (int f = 0; f < floors; ++f) {
                std::snprintf(name, sizeof name, "dungeon%02d-floor%d", index, f);
                names.push_back(name);
            }
        } else if (std::sscanf(line.c_str(), "town %d: layout %d", &index, &layout) == 2) {
            std::snprintf(name, sizeof name, "town%02d", index);
            names.push_back(name);
            ++towns;
        }
    }
    EXPECT_GT(towns, 3);
    // The names are the 4 worlds, then the towns, then every dungeon floor, so this requires more
    // than 10 floors in all.
    EXPECT_GT(names.size(), 4u + towns + 10);
    for (const std::string& name : names) {
        const std::vector<uint8_t> png = ReadFileBytes(pictures + "/" + name + ".png");
        // Only bytes 1 and 2 of the PNG signature are checked, not the whole picture.
        ASSERT_GT(png.size(), 8u) << name;
        EXPECT_EQ(png[1], 'P') << name;
        EXPECT_EQ(png[2], 'N') << name;
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures))
        files += entry.path().extension() == ".png";
    // The folder holds no .png beyond the listed names.
    EXPECT_EQ(files, names.size());

    // A folder that cannot be made is said in one line.
    WriteFileBytes(dir_ / "plain", {1});
    const ToolRun refused =
        RunWorldTool(dir_, root_ + "--scenario 1 --difficulty 2 --code 1234567890 --dump " + dump + " --png " +
                               (dir_ / "plain/sub"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("vm5-world: cannot make the folder "), std::string::npos) << refused.errors;
}

// A dump of a new game leaves the game's saves alone: the slot it is built
// for may hold another game, whose texts it must not replace. The texts the
// game would save are in the dump.
TEST_F(WorldToolTest, ANewGameDumpWritesNothingIntoTheSaves) {
    std::string error;
    // These write the data that building a new game reads.
    ASSERT_TRUE(WriteCharaData(dir_.Path(), &error) && WriteItemTables(dir_.Path(), &error) &&
                WriteRandMsgData(dir_.Path(), &error) && WriteEventData(dir_.Path(), &error) &&
                WriteKeyNameData(dir_.Path(), &error))
        << error;
    // Slot 0 of player 0 holds another game: its prologue, a text, a part.
    ASSERT_TRUE(MakeFolder(dir_ / "save", &error)) << error;
    for (const char* name : {"vel1000019c", "vel1000030c", "vel1000001c", "vel10000c"})
        WriteFileBytes(dir_ / (std::string("save/") + name), {'o', 'l', 'd', static_cast<uint8_t>(name[8])});
    const std::map<std::string, std::string> before = FolderContents(dir_ / "save");

    const std::string dump = dir_ / "game.txt";
    const ToolRun run =
        RunWorldTool(dir_, root_ + "--scenario 2 --difficulty 2 --code 4242424242 --new-game --dump " + dump);
    ASSERT_EQ(run.status, 0) << run.errors;
    // The save folder must match byte for byte: no file added, removed or changed.
    EXPECT_EQ(FolderContents(dir_ / "save"), before);
    const std::string text = ReadFileText(dump);
    EXPECT_NE(text.find("\n== texts\nprologue value 2 length "), std::string::npos);
    // The prologue value and the first text appear in the dump instead of in the saves.
    EXPECT_NE(text.find("\ntext 0:\n    " + Cp932ToUtf8("砂の海に、新しい王国の歌が響く。")), std::string::npos) << text;
}

}  // namespace
