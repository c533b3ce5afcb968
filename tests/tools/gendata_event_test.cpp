// The generated Data/Event.dat: the layout the game reads back whole, every
// step count, second-script flags with and without a script, deadlines long
// enough to be met, occasions where each step's place offers them, and
// scripts that the game's own parser reads without a fault, using every
// command of the side events.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "events/script_check.h"
#include "events/script_language.h"
#include "gendata/event_data.h"
#include "gendata/output_files.h"
#include "platform/cp932.h"
#include "support/test_support.h"
#include "worldgen/event_table.h"

namespace {

TEST(GeneratedEvents, EveryStepCountAndEveryScriptIsValid) {
    const std::vector<EventRecord> table = BuildEventTable();
    ASSERT_EQ(table.size(), size_t{kEventRecordCount});
    std::set<int> stepCounts;
    std::set<ScriptCommand> commands;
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
            for (const std::string* script : {&step.script1, &step.script2}) {
                ScriptLines lines;
                lines.Load(*script, kSideScriptPolicy);
                for (int i = 0; i < lines.Count(); ++i) commands.insert(lines.Command(i));
                // Stored with its NUL, and nothing after it.
                if (!script->empty()) {
                    EXPECT_EQ(script->find('\0'), script->size() - 1);
                }
            }
            if (step.fields.secondScript) {
                if (step.script2.empty()) ++flaggedWithout;
                else ++flaggedWith;
                // An empty second script ends its event when it runs: the
                // flag alone stands only where no step follows.
                if (step.script2.empty()) {
                    EXPECT_EQ(k + 1, r.head.stepCount) << "step " << k + 1;
                }
            }
            // A timed step (flag 0) gives days enough to reach the next
            // one; the others wait.
            if (step.fields.timedFlag == 0) {
                EXPECT_GE(step.fields.deadlineDays, 10) << "step " << k + 1;
            } else {
                EXPECT_EQ(step.fields.deadlineDays, 0) << "step " << k + 1;
            }
            // Every step waits on its own occasion: a chance per step never
            // in a town, whose streets the party walks while it waits for
            // the night; a marked cell only for an event of one step. A
            // linked step (the answer to the question before it, 18) runs
            // at once where that one ran.
            const bool linked = step.fields.locationKind == 7 && step.fields.occurrence == 18;
            if (step.fields.occurrence == 1) {
                EXPECT_LE(step.fields.locationKind, 2) << "step " << k + 1;
            }
            if (step.fields.occurrence == 3) {
                EXPECT_EQ(r.head.stepCount, 1);
            }
            EXPECT_LE(step.fields.occurrence, 39);
            EXPECT_EQ(linked, step.fields.occurrence == 18) << "step " << k + 1;
            if (k == 0) {
                EXPECT_FALSE(linked);
            }
        }
    }
    EXPECT_EQ(stepCounts.size(), 16u);
    EventTable whole;
    whole.count = kEventRecordCount;
    whole.records = table;
    std::vector<std::string> faults;
    EXPECT_GT(CheckEventTableScripts(whole, &faults), 300);
    for (const std::string& fault : faults) ADD_FAILURE() << Cp932ToUtf8(fault);
    for (int c = 0; c < kSideCommandCount; ++c)
        EXPECT_TRUE(commands.count(static_cast<ScriptCommand>(c))) << kScriptCommands[c].keyword;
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
