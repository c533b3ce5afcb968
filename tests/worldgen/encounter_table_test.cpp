#include "worldgen/encounter_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/path_resolver.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "worldgen/kingdoms.h"

namespace {

// A table file whose row r offers the templates r * 10 + 0..4, all plain.
std::vector<uint8_t> TableFile(int rows = kEncounterRowCount, int bias = 0) {
    std::vector<EncounterRow> table(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kEncounterCandidates; ++c) table[static_cast<size_t>(r)].candidates[c].type = r * 10 + c + bias;
    std::vector<uint8_t> bytes(table.size() * sizeof(EncounterRow));
    if (!bytes.empty()) std::memcpy(bytes.data(), table.data(), bytes.size());
    return bytes;
}

class EncounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocEncounterTable(kEncounterRowCount);
        ResetEncounterOnceFlags();
    }
    void TearDown() override {
        FreeEncounterTable();
        FreeEncounterOnceFlags();
        FreeGeneratedWorlds();
        gFieldState = FieldState{};
    }
    // Row 0 with the given candidate kinds; templates 100 + c.
    static void SetRow(std::initializer_list<uint8_t> kinds) {
        int c = 0;
        for (uint8_t kind : kinds) {
            gEncounterTable[0].candidates[c].type = 100 + c;
            gEncounterTable[0].candidates[c].kind = kind;
            ++c;
        }
        SelectEncounterRow(0, 1);
    }
    static std::set<int> Picks(int difficulty, int phase, int draws = 300) {
        std::set<int> seen;
        for (int i = 0; i < draws; ++i) {
            uint16_t type = 0;
            uint8_t kind = 0;
            if (PickEncounterCandidateFor(difficulty, phase, &type, &kind)) seen.insert(type);
        }
        return seen;
    }
};

TEST_F(EncounterTest, RowsAreClampedToTheTable) {
    struct Case {
        int placeClass, level, row;
    };
    const Case cases[] = {{0, 1, 0}, {13, 23, 321}, {2, 5, 50}, {-4, 0, 0}, {99, 99, 321}, {3, 40, 91}};
    for (const Case& c : cases) {
        SelectEncounterRow(c.placeClass, c.level);
        EXPECT_EQ(gEncounterRow, c.row) << c.placeClass << ", " << c.level;
    }
}

TEST_F(EncounterTest, TheDifficultyNightAndOnceRulesChooseTheCandidates) {
    SRand(9);
    SetRow({0, 0, 0, 0, 0});
    EXPECT_EQ(Picks(1, 0), (std::set<int>{100, 101, 102}));
    EXPECT_EQ(Picks(3, 0), (std::set<int>{100, 101, 102, 103, 104}));

    SetRow({ENCOUNTER_NIGHT, ENCOUNTER_NIGHT, ENCOUNTER_NIGHT, 0, 0});
    const uint32_t before = gGameRand.State();
    EXPECT_TRUE(Picks(1, 1, 20).empty());
    GameRand probe(before);
    for (int i = 0; i < 20 * 25; ++i) probe.Next();
    EXPECT_EQ(gGameRand.State(), probe.State());  // 25 refused draws each
    EXPECT_EQ(Picks(1, 2).size(), 3u);

    SetRow({ENCOUNTER_ONCE, 0, 0});
    EXPECT_TRUE(Picks(1, 0).count(100));
    SetEncounterOnceFlag(100);
    EXPECT_EQ(TestEncounterOnceFlag(100), 1);
    EXPECT_FALSE(Picks(1, 0).count(100));
    // Template ids beyond the 400 bits are never set.
    SetEncounterOnceFlag(65000);
    EXPECT_EQ(TestEncounterOnceFlag(65000), 0);
    EXPECT_EQ(TestEncounterOnceFlag(-1), 0);
}

TEST_F(EncounterTest, ReadsWholeTablesAndKeepsRowsAShortFileDidNotReach) {
    TempDir dir;
    WriteFileBytes(dir / "full.dat", TableFile());
    ASSERT_EQ(ReadEncounterTable(dir / "full.dat", kEncounterRowCount, 0), 1);
    EXPECT_EQ(gEncounterTable[321].candidates[4].type, 3214);
    WriteFileBytes(dir / "short.dat", TableFile(10, 7));
    EXPECT_EQ(ReadEncounterTable(dir / "short.dat", kEncounterRowCount, 0), 0);
    EXPECT_EQ(gEncounterTable[9].candidates[0].type, 97);
    EXPECT_EQ(gEncounterTable[10].candidates[0].type, 100);  // the old row
    EXPECT_EQ(ReadEncounterTable(dir / "missing.dat", kEncounterRowCount, 0), 0);
}

// The place the party is in names the table; a name loaded last is not read
// again unless asked, and a table that cannot be read leaves no other
// place's rows behind.
TEST_F(EncounterTest, APlaceLoadsItsKingdomsTableOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    ScopedGameRoot root(dir.Path());
    SetUpTestWorld({.towns = {"", ""}});
    gWorld.towns[1].placeNumber = 2;
    StoreCp932Field(gKingdoms[0].groups[1].encounterFile, kEncounterFileNameSize, "Enc_b.dat");
    gFieldState.fieldKind = FIELD_TOWN;
    gFieldState.townIndex = 1;

    WriteFileBytes(dir / "Data/Enc_b.dat", TableFile(kEncounterRowCount, 1));
    LoadPlaceEncounterTable(0, 0);
    EXPECT_EQ(gEncounterTable[0].candidates[0].type, 1);
    WriteFileBytes(dir / "Data/Enc_b.dat", TableFile(kEncounterRowCount, 2));
    LoadPlaceEncounterTable(0, 0);
    EXPECT_EQ(gEncounterTable[0].candidates[0].type, 1);  // the same name: not read again
    LoadPlaceEncounterTable(0, 1);
    EXPECT_EQ(gEncounterTable[0].candidates[0].type, 2);  // asked to

    std::filesystem::remove(dir / "Data/Enc_b.dat");
    LoadPlaceEncounterTable(0, 1);
    for (const EncounterRow& row : gEncounterTable) ASSERT_EQ(row.candidates[0].type, 0);
    // The failed name is forgotten: the table is tried again when it is back.
    WriteFileBytes(dir / "Data/Enc_b.dat", TableFile(kEncounterRowCount, 3));
    LoadPlaceEncounterTable(0, 0);
    EXPECT_EQ(gEncounterTable[0].candidates[0].type, 3);

    // A next game: its worlds are built afresh and its tables read again
    // (zeroed rows until a place loads its own). Its first place loads the
    // table even under the name the last game loaded; before, every group
    // of that place was drawn from the zeroed rows, of the weakest kind.
    FreeGeneratedWorlds();
    AllocEncounterTable(kEncounterRowCount);
    SetUpTestWorld({.towns = {"", ""}});
    gWorld.towns[1].placeNumber = 2;
    StoreCp932Field(gKingdoms[0].groups[1].encounterFile, kEncounterFileNameSize, "Enc_b.dat");
    LoadPlaceEncounterTable(0, 0);
    EXPECT_EQ(gEncounterTable[0].candidates[0].type, 3);
}

// A table that cannot be read is said once, naming the file and why, however
// often the party comes back to its places.
TEST_F(EncounterTest, UnreadableTablesAreSaidOnceNamingTheFile) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    ScopedGameRoot root(dir.Path());
    SetUpTestWorld({.towns = {"", ""}});
    gFieldState.fieldKind = FIELD_TOWN;
    gFieldState.townIndex = 1;
    gWorld.towns[1].placeNumber = 2;
    const struct {
        const char* name;
        int rows;  // -1: no file
        const char* why;
    } cases[] = {
        {"Enc_m.dat", -1, "missing"},
        {"Enc_e.dat", 0, "0 bytes, 7728 expected"},
        {"Enc_s.dat", 10, "240 bytes, 7728 expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreCp932Field(gKingdoms[0].groups[1].encounterFile, kEncounterFileNameSize, c.name);
        const std::string path = dir / (std::string("Data/") + c.name);
        if (c.rows >= 0) WriteFileBytes(path, TableFile(c.rows, 1));
        StderrCapture capture;
        LoadPlaceEncounterTable(0, 1);
        LoadPlaceEncounterTable(0, 1);
        EXPECT_EQ(capture.Take(), "vm5: cannot read the encounter table " + path + " (" + c.why +
                                      "); every wandering group there is of the weakest kind\n");
        for (const EncounterRow& row : gEncounterTable) ASSERT_EQ(row.candidates[0].type, 0);
    }
}

}  // namespace
