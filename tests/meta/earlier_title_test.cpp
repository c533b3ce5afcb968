// The import of the earlier title from hand-made save folders of both
// editions: which edition and slots are offered, the exact sizes each file
// must have, the widening of the plain edition's roster entries, and the
// heirs a new game built with them holds.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/heirs.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/earlier_title.h"
#include "meta/new_game.h"
#include "meta/new_game_setup.h"
#include "meta/player_records.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/earlier_title_folder.h"
#include "support/test_support.h"
#include "worldgen/game_tables.h"
#include "worldgen/game_texts.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

class EarlierTitleTest : public ::testing::Test {
protected:
    void SetUp() override { SetEarlierTitleFolder(folder_); }
    void TearDown() override {
        FreeImportBuffers();
        ResetImportKind();
        FreeHeirRecords();
        SetEarlierTitleFolder("");
    }
    std::string Save(EarlierEdition edition, const std::string& name) const {
        return folder_ + "/" + EarlierFilesOf(edition).folder + "/" + name;
    }
    std::vector<int> Completed() const {
        std::vector<int> slots;
        for (int j = 0; j < kEarlierSlotCount; ++j)
            if (IsEarlierSlotCompleted(j)) slots.push_back(j);
        return slots;
    }

    TempDir dir_;
    std::string folder_ = dir_ / "Earlier Title";
};

TEST_F(EarlierTitleTest, WithoutAFolderOrSavesNothingIsOffered) {
    SetEarlierTitleFolder("");
    EXPECT_EQ(ImportEarlierData(), 0);
    EXPECT_EQ(GetImportKind(), EARLIER_NONE);
    SetEarlierTitleFolder(folder_);  // named, but holding no saves
    std::filesystem::create_directories(folder_);
    EXPECT_EQ(ImportEarlierData(), 0);
    EXPECT_EQ(GetEarlierSlot(0), nullptr);
}

TEST_F(EarlierTitleTest, TheExtendedEditionComesFirstAndDecliningItOffersThePlainOne) {
    WriteEarlierFolder(folder_, EARLIER_EXTENDED, {EarlierGameWithHeirs(2, "EX")});
    WriteEarlierFolder(folder_, EARLIER_PLAIN, {EarlierGameWithHeirs(5, "II")});
    ASSERT_EQ(ImportEarlierData(), 1);
    EXPECT_EQ(GetImportKind(), EARLIER_EXTENDED);
    EXPECT_EQ(Completed(), (std::vector<int>{2}));
    EXPECT_EQ(CountEarlierSlotHeirs(2), 2);
    EXPECT_EQ(GetEarlierSlot(2)->entry.level, 30);
    ASSERT_EQ(ImportPlainEditionData(), 1);
    EXPECT_EQ(GetImportKind(), EARLIER_PLAIN);
    EXPECT_EQ(Completed(), (std::vector<int>{5}));
    EXPECT_EQ(CountEarlierSlotHeirs(5), 2);
}

TEST_F(EarlierTitleTest, AnExtendedEditionWithoutACompletedGameGivesWayToThePlainOne) {
    EarlierGame unfinished = EarlierGameWithHeirs(1, "EX");
    unfinished.cleared = 0;
    WriteEarlierFolder(folder_, EARLIER_EXTENDED, {unfinished});
    WriteEarlierFolder(folder_, EARLIER_PLAIN, {EarlierGameWithHeirs(0, "II"), EarlierGameWithHeirs(7, "II")});
    ASSERT_EQ(ImportEarlierData(), 1);
    EXPECT_EQ(GetImportKind(), EARLIER_PLAIN);
    EXPECT_EQ(Completed(), (std::vector<int>{0, 7}));
}

TEST_F(EarlierTitleTest, NamesAreMatchedWithoutRegardToCaseAndATrailingSlashIsFine) {
    WriteEarlierFolder(folder_, EARLIER_EXTENDED, {EarlierGameWithHeirs(3, "EX")});
    std::filesystem::rename(folder_ + "/save_p", folder_ + "/SAVE_P");
    std::filesystem::rename(folder_ + "/SAVE_P/vel10305c", folder_ + "/SAVE_P/VEL10305C");
    SetEarlierTitleFolder(folder_ + "/");
    ASSERT_EQ(ImportEarlierData(), 1);
    EXPECT_EQ(Completed(), (std::vector<int>{3}));
}

// A completed game whose party leaves no heir is listed, but cannot be
// chosen.
TEST_F(EarlierTitleTest, ACompletedGameWithoutHeirsLeavesNone) {
    EarlierGame lonely = EarlierGameWithHeirs(4, "EX");
    lonely.roster = EmptyEarlierRoster();
    lonely.party = {0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // the hero alone
    WriteEarlierFolder(folder_, EARLIER_EXTENDED, {lonely});
    ASSERT_EQ(ImportEarlierData(), 1);
    EXPECT_EQ(IsEarlierSlotCompleted(4), 1);
    EXPECT_EQ(CountEarlierSlotHeirs(4), 0);
}

// The plain edition's 398-byte entry: its bytes 0-195 stay where they are,
// 196-397 move to 199-400, and 196-198 are zero.
TEST_F(EarlierTitleTest, APlainRosterEntryIsWidenedByThreeZeroBytes) {
    std::vector<uint8_t> file(8 + 32 * 398);
    for (size_t k = 0; k < file.size(); ++k) file[k] = static_cast<uint8_t>(1 + k % 251);
    EarlierSlotImport pieces;
    ASSERT_EQ(ParseEarlierRoster(file, EARLIER_PLAIN, &pieces), 1);
    EXPECT_EQ(pieces.rosterHead[7], file[7]);
    for (int i : {0, 1, 31}) {
        const auto* entry = reinterpret_cast<const uint8_t*>(&pieces.roster[i]);
        const uint8_t* plain = &file[8 + 398 * static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(entry[0], plain[0]);
        EXPECT_EQ(entry[195], plain[195]);
        EXPECT_EQ(entry[196], 0);
        EXPECT_EQ(entry[197], 0);
        EXPECT_EQ(entry[198], 0);
        EXPECT_EQ(entry[199], plain[196]);
        EXPECT_EQ(entry[400], plain[397]);
    }
    // The spell slots at 310 in the widened entry come from 307 in the file.
    int32_t slot;
    std::memcpy(&slot, &file[8 + 398 * 5 + 307], sizeof slot);
    EXPECT_EQ(pieces.roster[5].chara.spellSlots[0], slot);
    // The three records the plain edition does not have stay empty.
    for (int i = 32; i < kImportedCharaCount; ++i) EXPECT_EQ(pieces.roster[i].chara.serial, 0);
}

// Every file of a slot must have the size its edition writes: anything else
// fails that slot only, said once with the file, and its other pieces stay
// zero; the directory fails the whole edition.
TEST_F(EarlierTitleTest, AFileOfTheWrongSizeFailsItsSlotOnly) {
    const struct {
        const char* file;
        long sizeChange;  // bytes added or cut
        bool folder;      // a folder where the file should be
    } cases[] = {
        {"vel10302c", -1, false}, {"vel10302c", +1, false}, {"vel10305c", -1, false}, {"vel10305c", +1, false},
        {"vel10305c", -14043, false}, {"vel10306c", -16, false}, {"vel10305c", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.sizeChange) + (c.folder ? " folder" : ""));
        std::filesystem::remove_all(folder_);
        WriteEarlierFolder(folder_, EARLIER_EXTENDED, {EarlierGameWithHeirs(3, "EX"), EarlierGameWithHeirs(4, "EX")});
        const std::string path = Save(EARLIER_EXTENDED, c.file);
        if (c.folder) {
            std::filesystem::remove(path);
            std::filesystem::create_directories(path);
        } else {
            std::vector<uint8_t> bytes = ReadFileBytes(path);
            bytes.resize(static_cast<size_t>(static_cast<long>(bytes.size()) + c.sizeChange), 0x44);
            WriteFileBytes(path, bytes);
        }
        StderrCapture err;
        ASSERT_EQ(ImportEarlierData(), 1);
        EXPECT_EQ(Completed(), (std::vector<int>{4}));
        EXPECT_EQ(CountEarlierSlotHeirs(3), 0);
        const std::string said = err.Take();
        EXPECT_NE(said.find(c.file), std::string::npos) << said;
        EXPECT_EQ(said.find("vel104"), std::string::npos) << said;
    }
    // A directory of the plain edition's size in save_p fails every slot of
    // the extended edition.
    std::filesystem::remove_all(folder_);
    WriteEarlierFolder(folder_, EARLIER_EXTENDED, {EarlierGameWithHeirs(3, "EX")});
    WriteFileBytes(Save(EARLIER_EXTENDED, "vel10000c"), std::vector<uint8_t>(512, 0));
    StderrCapture err;
    EXPECT_EQ(ImportEarlierData(), 0);
    EXPECT_NE(err.Take().find("512 bytes, 514 expected"), std::string::npos);
}

// ---- A new game with the heirs ---------------------------------------------

class EarlierHeirsNewGameTest : public EarlierTitleTest {
protected:
    void SetUp() override {
        EarlierTitleTest::SetUp();
        std::error_code error;
        std::filesystem::copy(VM5_GENERATED_DATA, rootDir_ / "Data", std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        std::memset(gPlayers, 0, sizeof gPlayers);
        gPlayers[0].gender = kPlayerMale;
        LoadGameTables();
    }
    void TearDown() override {
        DiscardPendingGameTexts();
        FreeWorldData();
        FreeScenario();
        FreeGameTables();
        std::memset(gPlayers, 0, sizeof gPlayers);
        EarlierTitleTest::TearDown();
    }

    // The new game as the setup makes it, with the heirs of earlier slot j.
    void BuildWithHeirsOf(int j) {
        static const uint8_t kSeeds[5] = {10, 20, 30, 40, 50};
        ResetGameRecordDefaults();
        ResetParty();
        gGame.player = 0;
        gGame.saveSlot = 0;
        BeginNewGameSlot(0, 0, kSeeds, 2, 0);
        ImportEarlierSlotHeirs(j);
        StartNewGameBuild(0, 2, kSeeds);
        for (long calls = 0; gNewGameBuildStep != 0 && calls < 100000; ++calls) RunNewGameBuildStep();
        ASSERT_EQ(gNewGameBuildDone, 1) << NewGameBuildError();
    }

    std::set<std::string> HeirEntryNames() const {
        std::set<std::string> names;
        for (int entry = 23; entry <= 26; ++entry) {
            const CharaRecord& rec = GetRosterEntry(entry)->chara;
            names.insert(std::string(Cp932FieldText(rec.personalName, sizeof rec.personalName)));
        }
        return names;
    }

    TempDir rootDir_;
    std::string root_ = rootDir_.Path();
    ScopedGameRoot scoped_{root_};
};

TEST_F(EarlierHeirsNewGameTest, TheHeirsOfEitherEditionStandInEntries23To26) {
    for (EarlierEdition edition : {EARLIER_EXTENDED, EARLIER_PLAIN}) {
        SCOPED_TRACE(static_cast<int>(edition));
        std::filesystem::remove_all(folder_);
        WriteEarlierFolder(folder_, edition, {EarlierGameWithHeirs(6, "X")});
        ASSERT_EQ(ImportEarlierData(), 1);
        ASSERT_EQ(GetImportKind(), edition);
        ASSERT_EQ(CountEarlierSlotHeirs(6), 2);
        BuildWithHeirsOf(6);
        const std::set<std::string> names = HeirEntryNames();
        EXPECT_TRUE(names.count("HeirC")) << "the single who came along";
        EXPECT_TRUE(names.count("HeirA") || names.count("HeirB")) << "the couple's child";
        EXPECT_EQ(GetHeirCount(), 0);  // all taken by the roster
        FreeWorldData();
        FreeScenario();
    }
}

// An earlier roster of random bytes (any type, appearance, spell or index)
// builds a game all the same.
TEST_F(EarlierHeirsNewGameTest, ARosterOfNoiseBuildsAGameAllTheSame) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        EarlierGame noise = EarlierGameWithHeirs(1, "X");
        GameRand rand;
        rand.Seed(seed);
        for (ImportedCharaRecord& record : noise.roster) {
            auto* bytes = reinterpret_cast<uint8_t*>(&record);
            for (size_t k = 0; k < sizeof record; ++k) bytes[k] = static_cast<uint8_t>(rand.Next());
            record.header[kImportedStateOffset] = 4;
        }
        for (int32_t& member : noise.party) member = static_cast<int32_t>(rand.Next() % 40);
        std::filesystem::remove_all(folder_);
        WriteEarlierFolder(folder_, EARLIER_EXTENDED, {noise});
        ASSERT_EQ(ImportEarlierData(), 1);
        BuildWithHeirsOf(1);
        FreeWorldData();
        FreeScenario();
    }
}

}  // namespace
