#include "gendata/scenario_data.h"

#include "gendata/chara_data.h"
#include "gendata/output_files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/cp932.h"
#include "support/test_support.h"

namespace {

// The commands the samples' scripts use, and whether they take arguments.
const std::map<std::string, bool> kCommands = {
    {"\\ms", true}, {"\\wk", false}, {"\\ev", true}, {"\\fn", false}, {"\\fset", true},
};

// A script of the event language: every line a known command, arguments in
// parentheses, message texts without ASCII commas and with "@" only in "@n".
void ExpectValidScript(const std::string& script, const std::string& where) {
    ASSERT_FALSE(script.empty()) << where;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find_first_of("\r\n", start);
        if (end == std::string::npos) end = script.size();
        const std::string line = script.substr(start, end - start);
        start = script.find_first_not_of("\r\n", end);
        if (start == std::string::npos) start = script.size();
        if (line.empty()) continue;
        const size_t paren = line.find('(');
        const std::string name = line.substr(0, paren);
        auto known = kCommands.find(name);
        ASSERT_NE(known, kCommands.end()) << where << ": " << Cp932ToUtf8(line);
        if (!known->second) {
            EXPECT_EQ(paren, std::string::npos) << where << ": " << Cp932ToUtf8(line);
            continue;
        }
        ASSERT_NE(paren, std::string::npos) << where << ": " << Cp932ToUtf8(line);
        EXPECT_EQ(line.back(), ')') << where << ": " << Cp932ToUtf8(line);
        if (name == "\\ms") {
            const std::string text = line.substr(line.find(',') + 1);
            for (size_t i = 0; i < text.size(); ++i) {
                if (IsCp932LeadByte(static_cast<uint8_t>(text[i]))) {
                    ++i;
                    continue;
                }
                if (text[i] == '@') {
                    EXPECT_EQ(text[i + 1], 'n') << where;
                }
            }
        }
    }
}

TEST(SampleScenarios, ReadBackAndCoverWhatTheWorldBuildOffers) {
    std::set<int> genders, groupCounts, linkKinds, specialKinds;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        SCOPED_TRACE("scenario " + std::to_string(n));
        const Scenario sample = BuildSampleScenario(n);
        Scenario read;
        std::string reason;
        ASSERT_EQ(ParseScenario(EncodeScenario(sample), &read, &reason), 1) << reason;
        EXPECT_FALSE(Cp932FieldText(read.title, kScenarioTitleSize).empty());
        EXPECT_FALSE(read.intro.empty());
        genders.insert(read.heroGender);

        int fairyGroups = 0, inTownDungeons = 0;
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
                EXPECT_EQ(w, 3) << "the special world is world 3";
                specialKinds.insert(place.head.specialKind == 1 ? 1 : 2);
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

        for (int k = 0; k < kScenarioEventListCount; ++k)
            for (const SinaGroup& event : read.events.lists[k])
                for (size_t s = 0; s < event.steps.size(); ++s) {
                    const std::string where = "line " + std::to_string(k) + " step " + std::to_string(s + 1);
                    ExpectValidScript(event.steps[s].script1, where);
                    if (!event.steps[s].script2.empty()) ExpectValidScript(event.steps[s].script2, where);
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
