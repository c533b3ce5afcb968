// The generated Data/Event.dat: the layout the game reads back whole, every
// step count, second-script flags without a script, deadlines long
// enough to be met, occasions where each step's place offers them, and
// scripts that the game's own parser reads without a fault, using every
// command of the side events.
#include <gtest/gtest.h>

#include <map>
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
    int flaggedWithout = 0;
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
    // The drawn events run from two steps to five (a question's two
    // answers among them); the rest have none.
    EXPECT_EQ(stepCounts, (std::set<int>{0, 2, 3, 5}));
    EventTable whole;
    whole.count = kEventRecordCount;
    whole.records = table;
    std::vector<std::string> faults;
    EXPECT_GT(CheckEventTableScripts(whole, &faults), 40);
    for (const std::string& fault : faults) ADD_FAILURE() << Cp932ToUtf8(fault);
    for (int c = 0; c < kSideCommandCount; ++c)
        EXPECT_TRUE(commands.count(static_cast<ScriptCommand>(c))) << kScriptCommands[c].keyword;
    EXPECT_GT(flaggedWithout, 0);
}

// The records a slot can draw: steps to run and a start condition that
// can hold (kinds 0-11; any other never holds).
std::vector<int> DrawnRecords(const std::vector<EventRecord>& table) {
    std::vector<int> drawn;
    for (size_t n = 0; n < table.size(); ++n)
        if (table[n].head.stepCount > 0 && table[n].head.conditionKind <= 11) drawn.push_back(static_cast<int>(n));
    return drawn;
}

// The lines the one who asks says (\ms 6) in a script.
std::vector<std::string> AskerLines(const std::string& script) {
    std::vector<std::string> out;
    for (size_t at = script.find("\\ms(6,"); at != std::string::npos; at = script.find("\\ms(6,", at + 1))
        out.push_back(script.substr(at + 6, script.find("\r\n", at) - at - 7));
    return out;
}

// No errand is offered twice in a game as if it were new, by another of
// its kind: no two events a slot can draw open with the same words, and no
// more of them can be drawn than the sixteen a game keeps as used (past
// those, a used event may be drawn again).
TEST(GeneratedEvents, NoErrandIsOfferedTwiceInAGame) {
    const std::vector<EventRecord> table = BuildEventTable();
    const std::vector<int> drawn = DrawnRecords(table);
    EXPECT_GE(drawn.size(), 10u);
    EXPECT_LE(drawn.size(), 16u);
    std::map<std::string, int> openings;
    for (int n : drawn) {
        const std::string& script = table[static_cast<size_t>(n)].steps[0].script1;
        const std::string opening = script.substr(0, script.find("\r\n"));
        const auto [at, fresh] = openings.emplace(opening, n);
        EXPECT_TRUE(fresh) << "events " << at->second << " and " << n << " open alike: " << Cp932ToUtf8(opening);
    }
}

// The one who asks says its own words: no line of an asker is said by the
// asker of another event, nor twice in one event.
TEST(GeneratedEvents, AnAskersWordsAreItsOwn) {
    const std::vector<EventRecord> table = BuildEventTable();
    std::map<std::string, int> said;  // a line, the event that says it
    for (int n : DrawnRecords(table)) {
        std::set<std::string> own;
        for (int k = 0; k < table[static_cast<size_t>(n)].head.stepCount; ++k)
            for (const std::string& line : AskerLines(table[static_cast<size_t>(n)].steps[static_cast<size_t>(k)].script1)) {
                EXPECT_TRUE(own.insert(line).second) << "event " << n << " step " << k + 1 << " says again " << Cp932ToUtf8(line);
                const auto [at, fresh] = said.emplace(line, n);
                if (!fresh && at->second != n)
                    ADD_FAILURE() << "events " << at->second << " and " << n << " both say " << Cp932ToUtf8(line);
            }
    }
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
    for (int n : {0, 5, 14, 15, 299}) {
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
