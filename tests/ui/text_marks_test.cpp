#include "ui/text_marks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/epilogue_links.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_world.h"

namespace {

std::string Shown(const std::string& text) { return Cp932ToUtf8(text); }

// Runs one of the char** functions on a heap copy and answers the result.
template <typename Expand>
std::string OnHeap(const std::string& text, Expand expand) {
    char* heap = NewHeapText(text);
    expand(&heap);
    std::string out = heap;
    delete[] heap;
    return out;
}

std::string Replaced(const std::string& text, const char* mark, const char* replacement, size_t length) {
    return OnHeap(text, [&](char** t) { ReplaceMarkInText(length, t, mark, replacement); });
}

// A full-width 'a' (82 81) then 廖 (9C 40): the bytes at offset 1 spell ●.
const std::string kDotAcrossCharacters = "ａ廖";
// ａ then 咫 (9A 40): ★ at offset 1.
const std::string kStarAcrossCharacters = "ａ咫";

struct ReplaceCase {
    const char* what;
    std::string text;
    const char* mark;
    const char* replacement;
    size_t length;  // 0: the text's strlen
    std::string expected;
};

TEST(ReplaceMarkInText, ReplacesMarksAtCharacterBoundariesOnly) {
    const ReplaceCase cases[] = {
        {"both marks", "●と●", "●", "太郎", 0, "太郎と太郎"},
        {"after a single-byte character", "a●b", "●", "太郎", 0, "a●b"},
        {"trail byte and next lead byte", kDotAcrossCharacters, "●", "太郎", 0, kDotAcrossCharacters},
        {"a four-byte mark is passed whole", "★⑥と★⑥★", "★⑥", "町", 0, "町と町★"},
        {"empty replacement removes", "あ●い", "●", "", 0, "あい"},
        {"null replacement removes", "あ●い", "●", nullptr, 0, "あい"},
        {"empty mark matches nothing", "あ●い", "", "x", 0, "あ●い"},
        {"odd tail byte is kept", "●x", "●", "名", 0, "名x"},
        {"bytes past the length are kept as they are", "●あ●", "●", "太郎", 2, "太郎あ●"},
        {"a length past the end stops at the terminator", "●", "●", "太郎", 100, "太郎"},
        {"no marks", "そのまま", "●", "太郎", 0, "そのまま"},
        {"empty text", "", "●", "太郎", 0, ""},
    };
    for (const ReplaceCase& c : cases) {
        const size_t length = c.length ? c.length : c.text.size();
        EXPECT_EQ(Replaced(c.text, c.mark, c.replacement, length), c.expected) << c.what;
    }
}

TEST(ReplaceMarkInText, TextIsReallocatedAndNullIsLeftAlone) {
    char* text = NewHeapText("そのまま");
    const char* before = text;
    ReplaceMarkInText(std::strlen(text), &text, "●", "x");
    EXPECT_NE(text, before);
    EXPECT_STREQ(text, "そのまま");
    delete[] text;

    char* none = nullptr;
    ReplaceMarkInText(10, &none, "●", "x");
    EXPECT_EQ(none, nullptr);
}

// Ten replacements' worth of room was once all a text could grow by.
TEST(ReplaceMarkInText, ManyAndLongReplacementsAllFit) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "●";
    const std::string name = "あいうえおかきくけ";  // 18 bytes
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += name;
    EXPECT_EQ(Replaced(text, "●", name.c_str(), text.size()), expected);

    const std::string longName(600, 'L');
    const std::string eleven = "●●●●●●●●●●●";
    EXPECT_EQ(Replaced(eleven, "●", longName.c_str(), eleven.size()).size(), 11 * longName.size());
}

// --- Roster-based expansions ------------------------------------------------

struct World {
    static constexpr const char* kTowns[] = {"北町", "南町", "東町", "西町"};
    static constexpr int kFlags[] = {0x02, 0x40, 0x40, 0x02};
    static constexpr const char* kDungeons[] = {"洞窟", "塔", "迷宮"};
    static constexpr const char* kLands[] = {"草原", "砂漠", "雪原", "湖畔"};
};

// World 0 of four towns, three dungeons and a 20-cell map of four regions.
void SetUpWorld() {
    SetUpTestWorld({.name = "アルカ",
                    .towns = {World::kTowns, World::kTowns + 4},
                    .townFlags = {World::kFlags, World::kFlags + 4},
                    .dungeons = {World::kDungeons, World::kDungeons + 3},
                    .mapSize = 20,
                    .lands = {World::kLands, World::kLands + 4}});
}

void TurnTownFlagsOff() {
    for (TownRecord& t : gWorld.towns) t.flags = 0;
}

class TextMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocRoster();
        ResetParty();
        FreeGeneratedWorlds();
        ClearEpilogueLinks();
        const char* names[] = {"勇者", "王女", "", "戦士", "騎士", "魔女", "僧侶", "賢者", "盗賊"};
        for (int i = 0; i < 9; ++i) StoreCp932Field(GetRosterChara(i)->personalName, kCharaNameSize, names[i]);
        StoreCp932Field(GetRosterEntry(4)->trueName, kCharaNameSize, "従者");
        StoreCp932Field(GetRosterEntry(5)->trueName, kCharaNameSize, "少女");
        StoreCp932Field(GetRosterEntry(7)->trueName, kCharaNameSize, "老人");
        StoreCp932Field(GetRosterEntry(8)->trueName, kCharaNameSize, "子供");
        GetRosterEntry(5)->subState = 3;
        GetRosterEntry(7)->subState = 3;
        SetPartySlot(0, 0);
    }
    void TearDown() override {
        ClearEpilogueLinks();
        FreeGeneratedWorlds();
        ResetParty();
        FreeRoster();
    }

    static std::string Party(const std::string& text) {
        return OnHeap(text, [&](char** t) { ExpandPartyNameMarks(text.size(), t); });
    }
    static std::string Epilogue(const std::string& text, int index) {
        return OnHeap(text, [&](char** t) { ExpandEpilogueMarks(text.size(), t, index); });
    }
    static void Place(int index, uint8_t kind, uint8_t place) {
        GetRosterEntry(index)->locationKind = kind;
        GetRosterEntry(index)->town = place;
    }
};

TEST_F(TextMarksTest, PartyNameMarks) {
    EXPECT_EQ(Party("★と●と△"), "勇者と王女と騎士");
    EXPECT_EQ(Party("★○は旅立った。"), "勇者は旅立った。");
    EXPECT_EQ(Party(kStarAcrossCharacters), kStarAcrossCharacters);
    EXPECT_EQ(Party("a★"), "a★");
    EXPECT_EQ(Party("★x"), "勇者x");
    SetPartySlot(1, 3);
    EXPECT_EQ(Party("★○は旅立った。"), "勇者達は旅立った。");

    // A name field that fills all its bytes ends with the field.
    std::memset(GetRosterChara(1)->personalName, 'N', kCharaNameSize);
    GetRosterChara(1)->startAge = 'X';
    EXPECT_EQ(Party("●"), std::string(kCharaNameSize, 'N'));
}

TEST_F(TextMarksTest, PartyNameMarksWithManyLongNames) {
    StoreCp932Field(GetRosterChara(0)->personalName, kCharaNameSize, "あいうえおかきくけ");
    std::string text, expected;
    for (int i = 0; i < 100; ++i) {
        text += "★";
        expected += "あいうえおかきくけ";
    }
    EXPECT_EQ(Party(text), expected);
}

struct EpilogueCase {
    const char* text;
    int index;
    const char* expected;
};

TEST_F(TextMarksTest, EpilogueMarksOfNamesAndPlaces) {
    SetUpWorld();
    Place(3, 1, 2);  // overland, region 2
    Place(4, 2, 1);  // in dungeon 1
    Place(6, 2, 7);  // a dungeon number without a record
    gEpilogueLinks.firstPartner[3] = 6;
    gEpilogueLinks.secondPartner[3] = 8;
    const EpilogueCase cases[] = {
        {"①と④は⑤へ", 3, "勇者と王女はアルカへ"},
        {"②③⑫⑬", 3, "騎士少女老人盗賊"},  // the header name while the cause is 3
        {"⑧と⑪", 3, "僧侶と盗賊"},
        {"⑧と⑪", 4, "と"},  // no partners
        {"⑩", 3, "迷宮"},
        {"★⑦、★⑨", 3, "雪原、迷宮"},
        {"★⑦、★⑨", 4, "塔、塔"},
        {"★⑦★⑨", 6, ""},
        {"★あ★①", 3, "★あ★勇者"},
        {"a①b⑭", 3, "a①b⑭"},
        {"①x", 3, "勇者x"},
    };
    for (const EpilogueCase& c : cases)
        EXPECT_EQ(Epilogue(c.text, c.index), c.expected) << Shown(c.text) << " for entry " << c.index;
}

TEST_F(TextMarksTest, EpilogueRandomPlaces) {
    SetUpWorld();
    Place(3, 1, 0);
    Place(4, 2, 0);
    // The first draw after SRand(1) is 41.
    struct Draw {
        const char* text;
        int index;
        const char* expected;
    };
    const Draw draws[] = {
        {"⑥", 3, "東町"},    // 41 % (4 towns - 1)
        {"⑨", 3, "迷宮"},    // 41 % (4 regions - 1)
        {"⑦", 3, "雪原"},    // overland: the region's land
        {"⑦", 4, "迷宮"},    // elsewhere: the dungeon of that number
        {"☆⑥", 3, "西町"},  // the second of the towns with bit 0x02
        {"◎⑥", 3, "東町"},  // the second of the towns with bit 0x40
    };
    for (const Draw& d : draws) {
        SRand(1);
        EXPECT_EQ(Epilogue(d.text, d.index), d.expected) << Shown(d.text);
    }

    // The last town is never drawn for ⑥.
    std::set<std::string> towns;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SRand(seed);
        towns.insert(Epilogue("⑥", 3));
    }
    EXPECT_EQ(towns, (std::set<std::string>{"北町", "南町", "東町"}));

    // No town with the bit: nothing is inserted and nothing drawn.
    TurnTownFlagsOff();
    SRand(5);
    EXPECT_EQ(Epilogue("☆⑥◎⑥！", 3), "！");
    EXPECT_EQ(gGameRand.State(), 5u);
}

TEST_F(TextMarksTest, PartnersShareTheirRememberedTown) {
    SetUpWorld();
    gEpilogueLinks.firstPartner[3] = 6;
    gEpilogueLinks.firstPartner[6] = 3;
    std::set<std::string> differentDraws;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::memset(gEpilogueLinks.rememberedTown, kNoRememberedTown, kRosterCount);
        SRand(seed);
        const std::string first = Epilogue("★⑥", 3);  // the earlier of the pair draws
        const std::string second = Epilogue("★⑥", 6);  // the later takes its town
        EXPECT_EQ(first, second);
        EXPECT_NE(gEpilogueLinks.rememberedTown[3], kNoRememberedTown);
        EXPECT_EQ(gEpilogueLinks.rememberedTown[6], gEpilogueLinks.rememberedTown[3]);
        differentDraws.insert(first);
    }
    EXPECT_GT(differentDraws.size(), 1u);

    // The player character takes the partner's town, drawing it for the
    // partner when it has none.
    gEpilogueLinks.firstPartner[0] = 5;
    SRand(1);
    EXPECT_EQ(Epilogue("★⑥", 0), "東町");
    EXPECT_EQ(gEpilogueLinks.rememberedTown[5], 2);
    EXPECT_EQ(gEpilogueLinks.rememberedTown[0], 2);

    // Without a partner a character draws a town of its own.
    SRand(1);
    EXPECT_EQ(Epilogue("★⑥", 9), "東町");
    EXPECT_EQ(gEpilogueLinks.rememberedTown[9], 2);
}

TEST_F(TextMarksTest, EpilogueWithoutAWorldInsertsNothing) {
    // Also no division by the town or region count.
    SRand(3);
    EXPECT_EQ(Epilogue("⑤⑥⑦⑨⑩★⑥☆⑥◎⑥★⑦★⑨⑧⑪。", 3), "。");
    EXPECT_EQ(Epilogue("①", -1), "勇者");  // a bad index reads no links
    SetUpTestWorld({.towns = {""}, .mapSize = 10});  // one town, one region
    EXPECT_EQ(Epilogue("⑥⑦⑨", 3), "");
    EXPECT_EQ(gGameRand.State(), 3u);
}

TEST_F(TextMarksTest, EpilogueWithManyLongNames) {
    StoreCp932Field(GetRosterChara(0)->personalName, kCharaNameSize, "あいうえおかきくけ");
    std::string text, expected;
    for (int i = 0; i < 100; ++i) {
        text += "①";
        expected += "あいうえおかきくけ";
    }
    EXPECT_EQ(Epilogue(text, 3), expected);
}

// --- Numbers and lines --------------------------------------------------------

TEST(FormatNumberText, PlainAndFullWidth) {
    struct Case {
        int16_t value;
        int fullWidth;
        const char* expected;
    };
    const Case cases[] = {
        {7, 0, " 7"}, {42, 0, "42"}, {123, 0, " 123"}, {-5, 0, "-5"}, {-32768, 0, "-32768"},
        {0, 1, "０"}, {-5, 1, "５"}, {1990, 1, "１９９０"}, {-32768, 1, "３２７６８"},
    };
    for (const Case& c : cases) {
        char out[kNumberTextSize];
        std::memset(out, '#', sizeof out);
        FormatNumberText(c.value, out, c.fullWidth);
        EXPECT_STREQ(out, c.expected) << c.value << (c.fullWidth ? " full width" : "");
    }
}

TEST(LineCounts, WideLinesCountOnlyEvenOffsets) {
    struct Case {
        const char* text;
        uint16_t wide, any;
    };
    const Case cases[] = {
        {"あ\r\nい\r\nう", 2, 2},
        {"a\r\nb", 0, 1},  // the pair starts at offset 1
        {"あい\r", 0, 0},  // a CR before the terminator
        {"\r\n", 1, 1},
        {"", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountWideTextLines(c.text), c.wide);
        EXPECT_EQ(CountTextCrLf(c.text), c.any);
    }
}

}  // namespace
