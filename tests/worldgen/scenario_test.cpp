/*
 * Tests the scenario file format by building a small Scenario, writing it with EncodeScenario and
 * reading it back with ParseScenario. A good read must re-encode to the same bytes. Cut or damaged
 * bytes and scenarios that break the build rules must each fail with a reason that names the
 * fault. ReadScenario is then tried against a temporary game root, checking how it fills gScenario
 * and gScenarioSummary, what a failed read leaves behind, and what FreeScenario clears.
 */
#include "worldgen/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/path_resolver.h"
#include "support/test_support.h"

namespace {

// A small scenario that uses every variable part of the format once.
Scenario Fixture() {
    // Each part is given a value that the round-trip test can tell apart from a default, so a
    // field the reader skips or misplaces shows up as a mismatch.
    Scenario s;
    StoreCp932Field(s.title, sizeof s.title, "試しの物語");
    s.heroGender = 2;
    s.prologueValue = 7;
    s.intro = "はじまり";
    s.texts = {"一", "", "三つ目"};
    s.roster[3].type = 240;
    StoreCp932Field(s.roster[3].name, sizeof s.roster[3].name, "王様");
    for (int w = 0; w < kScenarioPlaceCount; ++w) {
        SinaPlace& place = s.places[w];
        StoreCp932Field(place.head.name, sizeof place.head.name, "国");
        place.head.specialSite = -1;
        // World 1 gets four groups and the others three, which shows that the group count is
        // stored per world rather than fixed.
        for (int g = 0; g < 3 + (w == 1); ++g) {
            SinaPlaceMember m;
            // The levels differ in every group of every world, for example world 1, group 2 gives
            // 1 * 5 + 2 + 1 = 8.
            m.level = static_cast<uint8_t>(w * 5 + g + 1);
            StoreCp932Field(m.encounterFile, sizeof m.encounterFile, "Enc.dat");
            SinaDungeonDef d;
            d.floors.push_back({1, 2, 3, 4, 5, 6, 7, 8});
            m.dungeons.push_back(d);
            // Group 0 gets a town of kind 0, group 1 a town of kind 1 and group 2 none, so both a
            // present and an absent town list are encoded.
            if (g != 2) m.towns.push_back(SinaTownDef{g == 1 ? 1 : 0, {}, {}});
            place.members.push_back(m);
        }
    }
    // These are the three ints (1, 0, 0) that the damage test searches for to find the event
    // block.
    s.events.ints[0] = 1;
    SinaGroup event;
    event.startChance = 250;
    SinaEventEntry step;
    step.fields.worldNumber = 2;
    step.script1 = "SCRIPT-ONE";
    step.script2 = "S2";
    step.fields.secondScript = 1;
    event.steps.push_back(step);
    SinaEventEntry flaggedWithoutScript;
    flaggedWithoutScript.fields.secondScript = 1;  // the lengths alone decide what follows
    event.steps.push_back(flaggedWithoutScript);
    s.events.lists[0].push_back(event);
    s.events.lists[8].push_back(SinaGroup{});  // an event without steps
    s.events.evidence.push_back(SinaEvidence{});
    StoreCp932Field(s.events.evidence[0].name, kEvidenceNameSize, "王家の護符");
    return s;
}

// Kept as a named helper so each test encodes through the same call.
std::vector<uint8_t> Encoded(const Scenario& s) { return EncodeScenario(s); }

// Five groups per world and `total` dungeons dealt out at most three a group.
void SpreadDungeons(Scenario* s, int total) {
    for (SinaPlace& place : s->places) {
        // Resizing keeps the fixture's first groups and adds empty ones, and every group's
        // dungeons are then cleared so that only the dealt ones count.
        place.members.resize(5);
        for (SinaPlaceMember& m : place.members) m.dungeons.clear();
    }
    // Dungeon i goes to world i % 4 and group (i / 4) % 5. With 40 each world gets 10 and each
    // group 2. With 41 the extra dungeon (i = 40) lands in world 0, group 0 beside i = 0 and i =
    // 20, which makes three, still within a group's limit, so only the total can be refused.
    for (int i = 0; i < total; ++i) s->places[i % 4].members[(i / 4) % 5].dungeons.push_back(SinaDungeonDef{});
}

// Returns the offset of the first match. When there is none it records a test failure and returns
// the vector's size.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& what) {
    const std::vector<uint8_t> needle(what.begin(), what.end());
    auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    EXPECT_NE(it, bytes.end()) << what;
    return static_cast<size_t>(it - bytes.begin());
}

// Writes v in host byte order over four bytes at `at`, and at + 4 must lie within the vector.
void PutI32(std::vector<uint8_t>* bytes, size_t at, int32_t v) { std::memcpy(bytes->data() + at, &v, 4); }

// Expects the parse to fail and hands back its reason for the caller to match.
std::string ParseError(const std::vector<uint8_t>& bytes) {
    Scenario out;
    std::string reason;
    EXPECT_EQ(ParseScenario(bytes, &out, &reason), 0);
    return reason;
}

TEST(ScenarioReader, ReadsBackWhatTheWriterWrote) {
    const std::vector<uint8_t> bytes = Encoded(Fixture());
    Scenario s;
    std::string reason;
    ASSERT_EQ(ParseScenario(bytes, &s, &reason), 1) << reason;
    // Re-encoding what was read must give byte-for-byte the same file, so no field is dropped or
    // reordered.
    EXPECT_EQ(Encoded(s), bytes);
    EXPECT_EQ(Cp932FieldText(s.title, sizeof s.title), "試しの物語");
    EXPECT_EQ(s.intro, "はじまり");
    ASSERT_EQ(s.texts.size(), 3u);
    EXPECT_EQ(s.texts[1], "");
    EXPECT_EQ(s.places[1].members.size(), 4u);
    EXPECT_EQ(s.places[0].members[1].towns[0].kind, 1);
    EXPECT_TRUE(s.places[0].members[2].towns.empty());
    ASSERT_EQ(s.events.lists[0][0].steps.size(), 2u);
    const SinaEventEntry& step = s.events.lists[0][0].steps[0];
    EXPECT_EQ(step.script1, "SCRIPT-ONE");
    EXPECT_EQ(step.script1.c_str()[step.script1.size()], '\0');  // a script is usable as a C string
    EXPECT_EQ(step.script2, "S2");
    // The second step sets its secondScript flag but has no script, and it still reads back as
    // empty because only the stored lengths decide the bytes.
    EXPECT_EQ(s.events.lists[0][0].steps[1].script2, "");
    EXPECT_TRUE(s.events.lists[8][0].steps.empty());
    EXPECT_EQ(Cp932FieldText(s.events.evidence[0].name, kEvidenceNameSize), "王家の護符");
}

TEST(ScenarioReader, ReadsAScenarioWithoutIntroTextsOrEvents) {
    Scenario bare = Fixture();
    bare.intro.clear();
    bare.texts.clear();
    // Every event list is emptied, not just the first, so the event block holds no events at all.
    for (auto& list : bare.events.lists) list.clear();
    bare.events.evidence.clear();
    Scenario s;
    std::string reason;
    ASSERT_EQ(ParseScenario(Encoded(bare), &s, &reason), 1) << reason;
    EXPECT_TRUE(s.intro.empty());
    EXPECT_TRUE(s.texts.empty());
}

// Every prefix of a good file is refused with a reason, never read past.
TEST(ScenarioReader, RefusesEveryTruncation) {
    const std::vector<uint8_t> bytes = Encoded(Fixture());
    // Every length from 0 up to one byte short of the file is tried, including the empty file.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_FALSE(ParseError(cut).empty()) << "cut at " << n;
    }
}

TEST(ScenarioReader, RefusesLengthsAndCountsTheFileCannotHold) {
    const std::vector<uint8_t> good = Encoded(Fixture());
    // The intro length sits at this fixed offset in the fixture's encoding.
    const size_t introLength = 23;
    // The text count's offset depends on the intro's length, so a change to the fixture's intro
    // moves it. The count is one byte here, and the first text's length follows it at textCount +
    // 1.
    const size_t textCount = 27 + Fixture().intro.size() + 7;
    // A script's length field lies eight bytes before the script's text.
    const size_t script1Length = Find(good, "SCRIPT-ONE") - 8;
    // The event block: three ints (1, 0, 0), line 0's event count, the start chance 250.
    const size_t eventCount = Find(good, std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0\xFA\0", 18)) + 12;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>*)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"an intro length that wraps", [&](auto* b) { PutI32(b, introLength, -1); }, "intro text"},
        {"an intro longer than the file", [&](auto* b) { PutI32(b, introLength, 1 << 20); }, "runs past the end"},
        {"a negative text length", [&](auto* b) { PutI32(b, textCount + 1, -5); }, "negative length"},
        {"a text count beyond the bytes", [&](auto* b) { (*b)[textCount] = 255; }, ""},
        {"a negative script length", [&](auto* b) { PutI32(b, script1Length, -2); }, "negative length"},
        {"a script longer than the file", [&](auto* b) { PutI32(b, script1Length, 0x7FFFFFFF); }, "runs past the end"},
        {"a negative event count", [&](auto* b) { PutI32(b, eventCount, -1); }, "negative count"},
        {"an event count beyond the bytes", [&](auto* b) { PutI32(b, eventCount, 1 << 28); }, "more than the file holds"},
        {"bytes after the end", [&](auto* b) { b->push_back(0); }, "after the end"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of the good bytes, so the faults never combine.
        std::vector<uint8_t> bytes = good;
        c.damage(&bytes);
        const std::string reason = ParseError(bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
}

TEST(ScenarioReader, RefusesScenariosTheBuildCannotUse) {
    struct Case {
        const char* what;
        std::function<void(Scenario*)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"two groups", [](Scenario* s) { s->places[2].members.resize(2); }, "world 2 has 2 place groups"},
        {"six groups", [](Scenario* s) { s->places[0].members.resize(6); }, "world 0 has 6 place groups"},
        {"four dungeons in a group",
         [](Scenario* s) { s->places[1].members[0].dungeons.resize(4); }, "at most 3"},
        {"two town definitions", [](Scenario* s) { s->places[1].members[0].towns.resize(2); }, "town definitions"},
        {"a dungeon of two floors",
         [](Scenario* s) { s->places[3].members[1].dungeons[0].floorCount = 2; }, "at least 3"},
        {"floors of ten cells", [](Scenario* s) { s->places[0].members[0].dungeons[0].floorSize = 10; }, "20 to 80"},
        {"41 dungeons", [](Scenario* s) { SpreadDungeons(s, 41); }, "41 dungeons"},
        {"33 steps", [](Scenario* s) { s->events.lists[4].push_back(SinaGroup{}), s->events.lists[4][0].steps.resize(33); },
         "33 steps"},
        {"17 evidence names", [](Scenario* s) { s->events.evidence.resize(17); }, "17 evidence"},
        {"a border link between maps of two sizes",
         [](Scenario* s) {
             s->places[2].head.sizeGroupFlag = 1;       // alone in its set: 3 groups, 40 cells
             s->places[0].head.links[2 * 1 + 1] = 2;    // world 0 to world 2: a mountain pass
         },
         "worlds 0 and 2 meet at their borders (link kind 2)"},
    };
    // Each change is made to a fresh fixture and passed through the encoder, so the parser's own
    // validation produces the reason.
    for (const Case& c : cases) {
        Scenario s = Fixture();
        c.change(&s);
        const std::string reason = ParseError(Encoded(s));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    // The same worlds joined inside the land are fine.
    Scenario inner = Fixture();
    inner.places[2].head.sizeGroupFlag = 1;
    inner.places[0].head.links[3] = 5;
    std::string why;
    EXPECT_EQ(ValidateScenario(inner, &why), 1) << why;
    // 40 dungeons are fine.
    Scenario forty = Fixture();
    // Spread this way each world holds 10 and each group 2, the most the total allows.
    SpreadDungeons(&forty, 40);
    std::string reason;
    EXPECT_EQ(ValidateScenario(forty, &reason), 1) << reason;
}

TEST(ScenarioReader, ReadsTheChosenFileIntoTheGameAndFreesIt) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    // With no file under the temporary root the read fails, and the error names the file it looked
    // for.
    EXPECT_EQ(ReadScenario(3), 0);
    EXPECT_NE(ScenarioError().find("Sina03.dat"), std::string::npos) << ScenarioError();

    // A three-byte file at the root would fail to parse, so the read that succeeds must have taken
    // the copy under Data.
    WriteFileBytes(dir / "Sina03.dat", {1, 2, 3});
    std::vector<uint8_t> bytes = Encoded(Fixture());
    std::filesystem::create_directories(dir / "Data");
    WriteFileBytes(dir / "Data/Sina03.dat", bytes);
    ASSERT_EQ(ReadScenario(3), 1) << ScenarioError();
    EXPECT_EQ(gScenario.events.lists[0][0].steps[0].script1, "SCRIPT-ONE");
    // A successful read also fills the summary from the events.
    EXPECT_EQ(gScenarioSummary.ints[0], 1);
    EXPECT_EQ(gScenarioSummary.lists[0].size(), 1u);

    // A damaged file leaves no half-read scenario behind and says why.
    bytes.resize(bytes.size() - 1);
    WriteFileBytes(dir / "Data/Sina03.dat", bytes);
    EXPECT_EQ(ReadScenario(3), 0);
    EXPECT_NE(ScenarioError().find("ends early"), std::string::npos) << ScenarioError();
    // The failed read empties gScenario but keeps the summary copied from the previous good read.
    EXPECT_TRUE(gScenario.places[0].members.empty());
    EXPECT_EQ(gScenarioSummary.lists[0].size(), 1u);  // the copy of the last good read stays

    FreeScenario();
    // FreeScenario clears the summary too.
    EXPECT_EQ(gScenarioSummary.ints[0], 0);
    EXPECT_TRUE(gScenarioSummary.lists[0].empty());
}

}  // namespace
