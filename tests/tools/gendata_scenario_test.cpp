#include "gendata/scenario_data.h"

#include "gendata/chara_data.h"
#include "gendata/output_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "events/script_check.h"
#include "events/script_language.h"
#include "platform/cp932.h"
#include "support/test_support.h"

namespace {

TEST(SampleScenarios, ReadBackAndCoverWhatTheWorldBuildOffers) {
    std::set<int> genders, groupCounts, linkKinds, specialKinds;
    std::set<ScriptCommand> commands;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        SCOPED_TRACE("scenario " + std::to_string(n));
        const Scenario sample = BuildSampleScenario(n);
        Scenario read;
        std::string reason;
        ASSERT_EQ(ParseScenario(EncodeScenario(sample), &read, &reason), 1) << reason;
        EXPECT_FALSE(Cp932FieldText(read.title, kScenarioTitleSize).empty());
        EXPECT_FALSE(read.intro.empty());
        genders.insert(read.heroGender);

        int fairyGroups = 0, inTownDungeons = 0, specialWorlds = 0;
        // The effective kind of each pair: the lower world's entry, else the higher's.
        int pairKind[4][4] = {};
        for (int w = 0; w < kScenarioPlaceCount; ++w) {
            const SinaPlace& place = read.places[w];
            groupCounts.insert(static_cast<int>(place.members.size()));
            for (int e = 0; e < 3; ++e) {
                const int t = place.head.links[2 * e] - 1;
                const int kind = place.head.links[2 * e + 1];
                const int a = std::min(w, t), b = std::max(w, t);
                if (kind >= 1 && kind <= 5 && (pairKind[a][b] == 0 || w == a)) pairKind[a][b] = kind;
            }
            if (place.head.specialKind > 0) {
                ++specialWorlds;
                specialKinds.insert(place.head.specialKind == 1 ? 1 : 2);
                // The last world's special site holds a town, never the last
                // dungeon, which the story's walk must reach.
                if (w == kScenarioPlaceCount - 1) {
                    EXPECT_EQ(place.head.specialSite, 1);
                    EXPECT_TRUE(place.head.specialKind == 1 || place.members.back().dungeons.size() != 3)
                        << "a last group of three dungeons pairs them on the site";
                }
            }
            for (const SinaPlaceMember& m : place.members) {
                for (const SinaTownDef& t : m.towns) fairyGroups += t.kind == 1;
                for (const SinaDungeonDef& d : m.dungeons) {
                    EXPECT_GE(d.floorCount, 3);
                    inTownDungeons += d.inTown;
                }
            }
        }
        EXPECT_EQ(fairyGroups, 1);
        EXPECT_EQ(inTownDungeons, 1);
        EXPECT_EQ(specialWorlds, 1);
        // The links form a tree over the four worlds: three of them, all joined.
        int links = 0;
        int reached = 1;  // world 0
        for (int round = 0; round < 4; ++round)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    if (pairKind[a][b] && ((reached >> a) & 1) != ((reached >> b) & 1)) reached |= (1 << a) | (1 << b);
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                if (pairKind[a][b]) {
                    ++links;
                    linkKinds.insert(pairKind[a][b]);
                }
        EXPECT_EQ(links, 3);
        EXPECT_EQ(reached, 15);

        // The ninth line, the adventure's own, waits at every step for as
        // long as the player likes (a passed deadline at its first step
        // would start the ending), and its last step names the epilogue
        // and ends the line. Elsewhere a deadline gives days enough, and a
        // second script stands only where the party comes back on purpose
        // (a place entered, the castle gate), never at a chance of a step.
        for (int k = 0; k < kScenarioEventListCount; ++k) {
            SCOPED_TRACE("line " + std::to_string(k));
            ASSERT_EQ(read.events.lists[k].size(), 1u);
            const std::vector<SinaEventEntry>& steps = read.events.lists[k][0].steps;
            ASSERT_FALSE(steps.empty());
            for (size_t i = 0; i < steps.size(); ++i) {
                const SinaStepFields& f = steps[i].fields;
                if (k == kScenarioEventListCount - 1) {
                    EXPECT_NE(f.timedFlag, 0) << "step " << i + 1;
                }
                if (f.timedFlag == 0) {
                    EXPECT_GE(f.deadlineDays, 10) << "step " << i + 1;
                }
                if (f.secondScript) {
                    EXPECT_TRUE(f.occurrence == 4 || f.occurrence == 35) << "step " << i + 1;
                    EXPECT_FALSE(steps[i].script2.empty());
                }
            }
            if (k == kScenarioEventListCount - 1) {
                ScriptLines last;
                last.Load(steps.back().script1, kEventScriptPolicy);
                std::set<ScriptCommand> used;
                for (int i = 0; i < last.Count(); ++i) used.insert(last.Command(i));
                EXPECT_TRUE(used.count(CMD_EPI_MSG) && used.count(CMD_FN));
            }
        }

        // Every script reads cleanly with the game's own parser.
        std::vector<std::string> faults;
        EXPECT_GT(CheckScenarioScripts(read.events, &faults), 0);
        for (const std::string& fault : faults) ADD_FAILURE() << Cp932ToUtf8(fault);
        for (int k = 0; k < kScenarioEventListCount; ++k)
            for (const SinaGroup& event : read.events.lists[k])
                for (const SinaEventEntry& step : event.steps)
                    for (const std::string* script : {&step.script1, &step.script2}) {
                        ScriptLines lines;
                        lines.Load(*script, kEventScriptPolicy);
                        for (int i = 0; i < lines.Count(); ++i) commands.insert(lines.Command(i));
                    }
    }
    // The samples use every command of the scenario events.
    for (int c = 0; c < kScriptCommandCount; ++c) {
        if (c >= kSideCommandCount || c == CMD_MS || c == CMD_WK || c == CMD_EV || c == CMD_FN || c == CMD_IF) {
            EXPECT_TRUE(commands.count(static_cast<ScriptCommand>(c))) << kScriptCommands[c].keyword;
        }
    }
    EXPECT_EQ(genders, (std::set<int>{0, 1}));
    EXPECT_EQ(groupCounts, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(linkKinds, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(specialKinds, (std::set<int>{1, 2}));
}

TEST(SampleScenarios, AreWrittenWhereTheGameReadsThem) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(MakeFolder(dir / "Data", &error)) << error;
    ASSERT_TRUE(WriteScenarioData(dir.Path(), &error)) << error;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Data/Sina%02d.dat", n);
        EXPECT_EQ(ReadFileBytes(dir / name), EncodeScenario(BuildSampleScenario(n))) << name;
    }
    // Every table a scenario names is there, whole, read as the game reads it.
    int night = 0, once = 0;
    AllocEncounterTable(kEncounterRowCount);
    for (const std::string& table : SampleEncounterFileNames()) {
        ASSERT_EQ(ReadFileBytes(dir / ("Data/" + table)).size(), kEncounterFileSize) << table;
        ASSERT_EQ(ReadEncounterTable(dir / ("Data/" + table), kEncounterRowCount, 0), 1) << table;
        for (const EncounterRow& row : gEncounterTable)
            for (int c = 0; c < kEncounterCandidates; ++c) {
                const EncounterCandidate& e = row.candidates[c];
                EXPECT_GT(CharaMonsterTier(e.type), 0) << table << " template " << e.type;
                if (c < 3) {
                    EXPECT_EQ(e.kind, ENCOUNTER_ANY) << table;
                }
                night += e.kind == ENCOUNTER_NIGHT;
                once += e.kind == ENCOUNTER_ONCE;
            }
    }
    FreeEncounterTable();
    EXPECT_GT(night, 0);
    EXPECT_GT(once, 0);
}

}  // namespace
