// The per-game texts beside a save slot and the prologue: file names, the
// length-prefixed layout, the name marks, texts longer than any fixed buffer,
// damaged files, and the prologue's draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "worldgen/game_texts.h"
#include "worldgen/prologue.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

class GameTextsTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::make_unique<ScopedGameRoot>(dir_.Path());
        gGame.player = 2;
        gGame.saveSlot = 5;
        AllocRoster();
    }
    void TearDown() override {
        DiscardPendingGameTexts();
        FreeRoster();
        FreeGeneratedWorlds();
    }
    // Writes text `index` as a new game would, the texts before it empty.
    static int WriteText(const std::string& text, int index) {
        std::vector<std::string> table(static_cast<size_t>(index) + 1);
        table.back() = text + '\0';
        StageScenarioTexts(table);
        return WritePendingGameTexts();
    }
    static void Name(int index, const std::string& name) {
        StoreCp932Field(GetRosterChara(index)->personalName, kCharaNameSize, name);
    }
    TempDir dir_;
    std::unique_ptr<ScopedGameRoot> root_;
};

TEST_F(GameTextsTest, FileNamesCarryPlayerSlotAndTheTextIndexAsItIs) {
    EXPECT_EQ(ScenarioTextPath(12), "save\\vel10205312c");
    EXPECT_EQ(ScenarioTextPath(0), "save\\vel1020530c");
    EXPECT_EQ(ScenarioTextPath(10), "save\\vel10205310c");  // "10", not "010"
    EXPECT_EQ(ProloguePath(), "save\\vel1020519c");
}

TEST_F(GameTextsTest, ATextIsStoredWithItsLengthPlusOneAndReadBack) {
    ASSERT_EQ(WriteText("まっすぐな文", 3), 1);
    const std::vector<uint8_t> bytes = ReadFileBytes(dir_ / "save/vel1020533c");
    ByteReader in(bytes);
    EXPECT_EQ(in.ReadI32(), static_cast<int32_t>(std::strlen("まっすぐな文") + 1));
    EXPECT_EQ(bytes.back(), 0);
    EXPECT_EQ(bytes.size(), 4 + std::strlen("まっすぐな文") + 1);
    int length = 0;
    ASSERT_EQ(ReadScenarioTextLength(&length, 3), 1);
    std::string text;
    ASSERT_EQ(ReadScenarioText(&text, length, 3), 1);
    EXPECT_EQ(text, std::string("まっすぐな文") + '\0');
    ASSERT_EQ(ReadWholeScenarioText(3, &text), 1);
    EXPECT_EQ(text, "まっすぐな文");
}

TEST_F(GameTextsTest, MissingAndCutFilesAreRefused) {
    int length = 7;
    EXPECT_EQ(ReadScenarioTextLength(&length, 4), 0);
    EXPECT_EQ(length, -1);
    ASSERT_EQ(WriteText("abcdef", 4), 1);
    const std::vector<uint8_t> whole = ReadFileBytes(dir_ / "save/vel1020534c");
    std::string text = "old";
    for (size_t cut : {size_t{0}, size_t{3}, size_t{4}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        WriteFileBytes(dir_ / "save/vel1020534c", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        EXPECT_EQ(ReadWholeScenarioText(4, &text), 0);
        EXPECT_EQ(ReadScenarioText(&text, 7, 4), 0);
        EXPECT_EQ(text, "old");
    }
    // A length field beyond the bytes there.
    std::vector<uint8_t> lying = whole;
    lying[0] = 0xFF;
    WriteFileBytes(dir_ / "save/vel1020534c", lying);
    EXPECT_EQ(ReadWholeScenarioText(4, &text), 0);
    EXPECT_EQ(ReadPrologueText(10, &text), 0);  // never written
}

TEST_F(GameTextsTest, EveryNameMarkIsReplacedAndTheHeroOnlyOutsideThePrologue) {
    Name(0, "勇者");
    Name(2, "二番");
    Name(40, "四十番");
    GetRosterEntry(3)->state = ROSTER_PENDING;  // a disguised newcomer: its header name
    StoreCp932Field(GetRosterEntry(3)->trueName, kCharaNameSize, "本当の名");
    Name(3, "仮の名");
    StoreCp932Field(const_cast<WorldMapRecord&>(WorldMapSlotRecord(1)).mapName, kWorldNameSize, "第二王国");
    StoreCp932Field(const_cast<WorldMapRecord&>(WorldMapSlotRecord(3)).secondName, kWorldNameSize, "裏の名");
    StoreCp932Field(gWorld.head.castleName, kPlaceNameSize, "白亜城");
    const std::string text = "★と①と②と⑬が○２から□４の■へ。★";
    EXPECT_EQ(ExpandTextMarks(text), "勇者と二番と本当の名と四十番が第二王国から裏の名の白亜城へ。勇者");
    EXPECT_EQ(ExpandTextMarks(text, true), "★と二番と本当の名と四十番が第二王国から裏の名の白亜城へ。★");
    EXPECT_EQ(ExpandTextMarks("印のない文"), "印のない文");
    // A mark is read only at character boundaries: the trail byte of one
    // character and the lead byte of the next never spell one.
    EXPECT_EQ(ExpandTextMarks("a★"), "a★");
}

TEST_F(GameTextsTest, TextsGrowPastAnyFixedBufferAndAreWrittenWhole) {
    Name(0, "とても長い勇者の名");  // a full name field
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "★";  // 6,000 bytes that expand to 54,000
    const std::vector<std::string> table = {text + '\0', std::string("短い") + '\0'};
    StageScenarioTexts(table);
    ASSERT_EQ(WritePendingGameTexts(), 1);
    std::string got;
    ASSERT_EQ(ReadWholeScenarioText(0, &got), 1);
    EXPECT_EQ(got.size(), 3000 * std::strlen("とても長い勇者の名"));
    ASSERT_EQ(ReadWholeScenarioText(1, &got), 1);
    EXPECT_EQ(got, "短い");
}

TEST_F(GameTextsTest, ATextThatCannotBeWrittenIsSaid) {
    WriteFileBytes(dir_ / "save", {1, 2, 3});  // a file where the folder should be
    StderrCapture err;
    StageScenarioTexts({std::string("一") + '\0', std::string("二") + '\0'});
    EXPECT_EQ(WritePendingGameTexts(), 0);
    EXPECT_NE(err.Take().find("vm5: cannot save the texts of the new game"), std::string::npos);
    EXPECT_TRUE(PendingGameTexts().empty());
    std::string text;
    EXPECT_EQ(ReadWholeScenarioText(0, &text), 0);
}

// --- The prologue ---------------------------------------------------------------------------

// A seed whose first draws (each % 2) are the ones given.
uint32_t SeedFor(std::vector<int> draws) {
    for (uint32_t seed = 0; seed < 100000; ++seed) {
        SRand(seed);
        bool ok = true;
        for (int d : draws) ok = ok && Rand() % 2 == d;
        if (ok) return seed;
    }
    ADD_FAILURE() << "no seed";
    return 0;
}

class PrologueTest : public GameTextsTest {
protected:
    void SetUp() override {
        GameTextsTest::SetUp();
        SetUpTestWorld(TestWorld{.name = "アルム王国", .mapSize = 40});
        StoreCp932Field(gWorld.head.castleName, kPlaceNameSize, "アルム城");
    }
};

TEST_F(PrologueTest, TheMorningFollowsItsFirstDraws) {
    struct Case {
        std::vector<int> draws;
        bool tower;
        bool confused;
        const char* opening;
    };
    const Case cases[] = {
        {{1}, true, true, "　朝霧の切れ間から、姿を現したアルム城の"},
        {{0, 0}, true, false, "　ようやく、長く冷たかった夜が明けた。\r\n朝霧の切れ間から、姿を現したアルム城の"},
        {{0, 1}, false, false, "　まるで、深い夢から目覚めるように、朝霧の切れ間から、アルム城は姿を現した。\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        SRand(SeedFor(c.draws));
        std::string text;
        int confused = -1;
        PrologueMorningText(&text, &confused);
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << Cp932ToUtf8(text);
        EXPECT_EQ(text.find("の尖塔に、") != std::string::npos || text.find("の鐘楼は、") != std::string::npos,
                  c.tower);
        EXPECT_EQ(confused, c.confused ? 1 : 0);
        EXPECT_EQ(text.find("★は混乱していた。") != std::string::npos, c.confused);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
}

TEST_F(PrologueTest, StatisticsPickTheCommonKindsNamesAndTheirCompassCells) {
    // 4 x 4 regions. Rivers (kind 1) are most common, mostly "北の大河帯" in
    // the north-west; peaks (kind 6) second, "南の連峰" in the south; kind 2
    // would outnumber both but never counts.
    StoreCp932Field(gWorldMap.rec.landNames[5], kLandNameSize, "北の大河帯");
    StoreCp932Field(gWorldMap.rec.landNames[7], kLandNameSize, "南の連峰");
    auto set = [](int rx, int ry, int kind, int name) {
        gWorldMap.Region(rx, ry).kind = kind;
        gWorldMap.Region(rx, ry).nameIndex = name;
    };
    for (int i = 0; i < 16; ++i) set(i % 4, i / 4, 2, 9);
    set(0, 0, 1, 5);
    set(1, 0, 1, 5);
    set(0, 1, 1, 5);
    set(2, 0, 1, 6);
    set(3, 3, 6, 7);
    set(1, 3, 6, 7);
    const PrologueStats s = ComputePrologueStats();
    EXPECT_EQ(s.kind1, 1);
    EXPECT_EQ(s.kind2, 6);
    EXPECT_EQ(s.name1, 5);
    EXPECT_EQ(s.name2, 7);
    EXPECT_EQ(s.cell1, 0);  // columns and rows 0-2: north-west
    EXPECT_EQ(s.cell2, 3);  // row band 1 (row 3), column bands 0 and 1: the first, west
    std::string text;
    PrologueGeography(&text, s);
    // "帯" is dropped; rivers then peaks: "を育み" whole, "の峰を頂き" as "の峰を頂く".
    EXPECT_EQ(Cp932ToUtf8(text), Cp932ToUtf8("　北西に北の大河を育み、西に南の連峰の峰を頂くこの地の名は、アルム王国。"));
}

TEST_F(PrologueTest, TheRunnerUpKindIsTheOneTheFirstPassDidNotClear) {
    // Peaks come first in kind order with more regions than the lakes after
    // them: the lakes keep their count. Plains (kind 0) first and fewest are
    // cleared on the way, so they never come second.
    auto set = [](int i, int kind) { gWorldMap.regions[static_cast<size_t>(i)].kind = kind; };
    for (int i = 0; i < 16; ++i) set(i, 2);
    set(0, 0);
    set(1, 3);
    set(2, 3);
    for (int i = 3; i < 9; ++i) set(i, 1);
    const PrologueStats s = ComputePrologueStats();
    EXPECT_EQ(s.kind1, 1);
    EXPECT_EQ(s.kind2, 3);
    std::string text;
    PrologueGeography(&text, s);
    EXPECT_NE(text.find("を育み、"), std::string::npos);
    EXPECT_NE(text.find("を湛えるこの地"), std::string::npos);
}

TEST_F(PrologueTest, TheIslandSentenceTakesTheSeaNameUpToItsSea) {
    StoreCp932Field(gWorldMap.rec.landNames[3], kLandNameSize, "紺碧海の果て");
    SRand(SeedFor({0}));
    std::string text;
    PrologueIsland(&text);
    EXPECT_EQ(Cp932ToUtf8(text), Cp932ToUtf8("　ここは、紺碧海に浮かぶ幻の島アルム王国。"));
    StoreCp932Field(gWorldMap.rec.landNames[3], kLandNameSize, "大洋");
    text.clear();
    PrologueIsland(&text);
    EXPECT_EQ(text.rfind("　ここは、大洋海に浮かぶ幻の", 0), 0u);
}

TEST_F(PrologueTest, TheIslandSentenceDrawsAnIslandOrACountry) {
    // One draw, rand() % 2: 0 an island, 1 a country, whatever the land's
    // own name says. Seeded with 0 the stream's first state is
    // 0 * 214013 + 2531011 = 2531011, whose draw (2531011 >> 16) & 0x7FFF is
    // 38, even; seeded with 1 it is 2745024, whose draw is 41, odd.
    StoreCp932Field(gWorldMap.rec.landNames[3], kLandNameSize, "紺碧海の果て");
    StoreCp932Field(gWorldMap.rec.secondName, kWorldNameSize, "ノルディア大陸");
    const struct {
        uint32_t seed;
        const char* text;
    } kCases[] = {
        {0, "　ここは、紺碧海に浮かぶ幻の島アルム王国。"},
        {1, "　ここは、紺碧海に浮かぶ幻の国アルム王国。"},
    };
    for (const auto& c : kCases) {
        SRand(c.seed);
        std::string text;
        PrologueIsland(&text);
        EXPECT_EQ(Cp932ToUtf8(text), Cp932ToUtf8(c.text)) << c.seed;
    }
}

TEST_F(PrologueTest, TheFileKeepsTheValueAndTheHeroMark) {
    Name(0, "勇者");
    Name(2, "仲間");
    gScenario.intro = std::string("★と①は旅立った。") + '\0';
    for (int value : {0, 1, 2}) {
        SRand(7);
        ComposePrologue(value);  // read back from the pending file
        int got = -1, length = 0;
        ASSERT_EQ(ReadPrologueValue(&got), 1);
        EXPECT_EQ(got, value);
        ASSERT_EQ(ReadPrologueLength(&length), 1);
        std::string text;
        ASSERT_EQ(ReadPrologueText(length, &text), 1);
        EXPECT_EQ(text.back(), '\0');
        text.pop_back();
        EXPECT_EQ(static_cast<size_t>(length), text.size() + 1);
        EXPECT_NE(text.find("\r\n\r\n★と仲間は旅立った。"), std::string::npos) << Cp932ToUtf8(text);
        EXPECT_EQ(text.find("勇者"), std::string::npos);
    }
    gScenario = Scenario{};
}

}  // namespace
