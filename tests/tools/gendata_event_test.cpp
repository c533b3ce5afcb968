// The generated Data/Event.dat: the layout the game reads back whole, every
// step count, second-script flags with and without a script, and scripts
// whose every line is a command the side-event runner knows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gendata/event_data.h"
#include "gendata/output_files.h"
#include "platform/cp932.h"
#include "support/test_support.h"
#include "worldgen/event_table.h"

namespace {

// The commands of the side-event runner.
const std::set<std::string> kSideCommands = {
    "\\ms",  "\\wk",  "\\yn",   "\\bt",   "\\pt",      "\\np", "\\by",      "\\re",   "\\cb",   "\\gt",
    "\\lo",  "\\st",  "\\de",   "\\ev",   "\\lt",      "\\fn", "\\char_status", "\\fset", "\\fadd", "\\fsub",
    "\\fmul", "\\fdiv", "\\if", "\\if_scan", "\\ef", "\\eset", "\\sestart", "\\goto", "\\select",
};

// Lines cut at CR and LF, empty ones dropped, as the runner cuts them.
std::vector<std::string> Lines(std::string_view script) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : script) {
        if (c == '\r' || c == '\n' || c == '\0') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Empty when the script is valid, else what is wrong.
std::string CheckScript(const std::string& stored) {
    if (stored.empty() || stored.back() != '\0') return "no NUL inside the length";
    if (stored.find('\0') != stored.size() - 1) return "a NUL before the end";
    std::set<std::string> labels, jumps;
    const std::vector<std::string> lines = Lines(stored);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line[0] == '#') {
            if (i == 0) return "a label on the first line is never found";
            labels.insert(line.substr(line.find(' ') + 1));
            continue;
        }
        const size_t open = line.find('(');
        const std::string name = line.substr(0, open);
        if (!kSideCommands.count(name)) return "unknown command " + name;
        if (open == std::string::npos) continue;
        if (line.back() != ')') return "unclosed " + line;
        const std::string args = line.substr(open + 1, line.size() - open - 2);
        if (name == "\\goto") jumps.insert(args);
        if (name == "\\if") {
            const size_t last = args.rfind(','), before = args.rfind(',', last - 1);
            jumps.insert(args.substr(before + 1, last - before - 1));
            jumps.insert(args.substr(last + 1));
        }
        if (name == "\\ms") {
            const std::string text = args.substr(args.rfind(',') + 1);
            for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
                if (at + 1 >= text.size() || text[at + 1] != 'n') return "a stray @";
        }
    }
    for (const std::string& jump : jumps)
        if (!labels.count(jump)) return "a jump to a missing label " + jump;
    return {};
}

TEST(GeneratedEvents, EveryStepCountAndEveryScriptIsValid) {
    const std::vector<EventRecord> table = BuildEventTable();
    ASSERT_EQ(table.size(), size_t{kEventRecordCount});
    std::set<int> stepCounts;
    int flaggedWithout = 0, flaggedWith = 0;
    for (size_t n = 0; n < table.size(); ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        const EventRecord& r = table[n];
        stepCounts.insert(r.head.stepCount);
        EXPECT_LT(r.head.randMsg, 300);
        for (int k = 0; k < kEventStepCount; ++k) {
            const EventEntry& step = r.steps[static_cast<size_t>(k)];
            EXPECT_EQ(step.fields.script1Length, static_cast<int32_t>(step.script1.size()));
            EXPECT_EQ(step.fields.script2Length, static_cast<int32_t>(step.script2.size()));
            if (k >= r.head.stepCount) {
                EXPECT_TRUE(step.script1.empty());
                continue;
            }
            EXPECT_EQ(CheckScript(step.script1), "") << Cp932ToUtf8(step.script1);
            if (step.fields.secondScript) {
                if (step.script2.empty()) ++flaggedWithout;
                else {
                    ++flaggedWith;
                    EXPECT_EQ(CheckScript(step.script2), "") << Cp932ToUtf8(step.script2);
                }
            }
            EXPECT_LE(step.fields.occurrence, 39);
            EXPECT_EQ(step.fields.occurrence == 18, k > 0);
        }
    }
    EXPECT_EQ(stepCounts.size(), 16u);
    EXPECT_GT(flaggedWithout, 0);
    EXPECT_GT(flaggedWith, 0);
}

TEST(GeneratedEvents, TheGameReadsTheFileBackWhole) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    std::string error;
    ASSERT_TRUE(MakeFolder(dir / "Data", &error)) << error;
    ASSERT_TRUE(WriteEventData(dir.Path(), &error)) << error;
    const std::vector<EventRecord> built = BuildEventTable();
    EventTable table;
    AllocEventTable(&table, kEventRecordCount);
    ASSERT_EQ(ReadEventTable(&table, kEventRecordCount), 1);
    for (int n : {0, 15, 299}) {
        const EventRecord& got = table.records[static_cast<size_t>(n)];
        EXPECT_EQ(got.head.stepCount, built[static_cast<size_t>(n)].head.stepCount);
        for (int k = 0; k < kEventStepCount; ++k) {
            EXPECT_EQ(got.steps[static_cast<size_t>(k)].script1, built[static_cast<size_t>(n)].steps[static_cast<size_t>(k)].script1);
            EXPECT_EQ(got.steps[static_cast<size_t>(k)].script2, built[static_cast<size_t>(n)].steps[static_cast<size_t>(k)].script2);
        }
    }
    // The file has nothing after its last record.
    EXPECT_EQ(ReadFileBytes(dir / "Data/Event.dat"), EncodeEventDat(built));
    FreeEventTable(&table);
}

}  // namespace
