// The tactics screen: formation places and their overlaps, standing orders,
// the marching order, the talks and the information log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "camp/camp_fixture.h"
#include "camp/camp_talk_texts.h"
#include "camp/tactics_screen.h"
#include "gamedata/rand_msg.h"

namespace {

class TacticsTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        ResetHeardLog();
        hero_ = Member(0, "アレン");
        second_ = Member(1, "リナ");
        third_ = Member(2, "ボルド");
        for (CharaRecord* c : {hero_, second_, third_}) std::fill(std::begin(c->affinity), std::end(c->affinity), 100);
    }
    void TearDown() override {
        ResetHeardLog();
        CampTest::TearDown();
    }
    void Open() {
        request_ = ScreenRequest{};
        request_.running = 1;
        StartTacticsScreen(&request_);
        Frames(3);
    }
    void Key(int n) {
        Press(NumKey(n));
        Frames(2);
    }
    static RosterTactics* Tactics(int slot) {
        RosterTactics* t = nullptr;
        GetPartyTactics(slot, &t);
        return t;
    }
    static void Place(int slot, uint32_t x, uint32_t y) {
        Tactics(slot)->value1 = x;
        Tactics(slot)->value2 = y;
    }
    CharaRecord* hero_ = nullptr;
    CharaRecord* second_ = nullptr;
    CharaRecord* third_ = nullptr;
};

TEST_F(TacticsTest, OverlappingPlacesMoveToTheFirstFreeCandidate) {
    struct Case {
        uint32_t x0, y0, x1, y1, x2, y2;  // in
        uint32_t ex1, ey1, ex2, ey2;      // out for slots 1 and 2
    };
    const Case cases[] = {
        {4, 4, 4, 4, 0, 7, 4, 3, 0, 7},                  // one row up
        {2, 0, 2, 0, 0, 7, 2, 1, 0, 7},                  // at row 0: one row down
        {4, 4, 4, 4, 4, 4, 4, 3, 4, 5},                  // the third takes the next candidate
        {0xFFFF, 0xFFFF, 3, 3, 5, 5, 3, 2, 5, 5},        // unset is (3, 3), and then taken
        {7, 0, 7, 0, 7, 1, 7, 2, 7, 1},                  // (7, 1) is the third's: on to (7, 2)
    };
    for (const Case& c : cases) {
        Place(0, c.x0, c.y0);
        Place(1, c.x1, c.y1);
        Place(2, c.x2, c.y2);
        ResolveFormationOverlaps();
        EXPECT_EQ(Tactics(1)->value1, c.ex1);
        EXPECT_EQ(Tactics(1)->value2, c.ey1);
        EXPECT_EQ(Tactics(2)->value1, c.ex2) << c.x0 << "," << c.y0;
        EXPECT_EQ(Tactics(2)->value2, c.ey2);
    }
    EXPECT_EQ(Tactics(0)->value1, 7u) << "the first keeps its place";
}

TEST_F(TacticsTest, TheMenuGreysWhatThePartyCannotDo) {
    struct Case {
        int members;
        bool heard;
        bool march, talk, log;
    };
    for (const Case c : {Case{3, true, true, true, true}, Case{2, true, false, true, true},
                         Case{1, false, false, false, false}}) {
        ResetParty();
        Member(0, "アレン");
        if (c.members >= 2) Member(1, "リナ");
        if (c.members >= 3) Member(2, "ボルド");
        ResetHeardLog();
        if (c.heard) AddHeardMessage(1, 5, "町人\r\n北に塔がある。");
        Open();
        EXPECT_EQ(Cell(gMenuWidgets.buttons[2]) != -1, c.march) << c.members;
        EXPECT_EQ(Cell(gMenuWidgets.buttons[3]) != -1, c.talk) << c.members;
        EXPECT_EQ(Cell(gMenuWidgets.buttons[4]) != -1, c.log) << c.members;
        Key(2);
        EXPECT_EQ(gSubScreenState, c.march ? 2 : 0);
        if (c.march) Key(9);
        Key(9);
        ASSERT_EQ(request_.running, 0);
    }
}

// Entries heard A, B, C, then A forgotten and D heard: D takes C's serial.
// Deleting the third entry shown (D) leaves B and C.
TEST_F(TacticsTest, TheLogDeletesTheEntryShownEvenWhenSerialsRepeat) {
    AddHeardMessage(1, 5, "Ａ\r\nいち");
    AddHeardMessage(1, 6, "Ｂ\r\nに");
    AddHeardMessage(1, 7, "Ｃ\r\nさん");
    ASSERT_EQ(RemoveHeardMessageAt(0), 1);
    AddHeardMessage(2, 5, "Ｄ\r\nよん");
    ASSERT_EQ(gHeardMessages.entries[1].serial, gHeardMessages.entries[2].serial);
    gInfoLogIndex = 0;
    Open();
    Key(4);
    EXPECT_TRUE(Shown(" 1/ 3"));
    Press(NumKey(0) + 11);  // keypad plus
    Frames(2);
    Press(NumKey(0) + 11);
    Frames(2);
    EXPECT_TRUE(Shown(" 3/ 3"));
    Key(1);  // 削除
    EXPECT_TRUE(Shown("この情報を削除しますか？"));
    Key(1);  // はい
    ASSERT_EQ(gHeardMessages.entries.size(), 2u);
    EXPECT_EQ(gHeardMessages.entries[0].text, "Ｂ\r\nに");
    EXPECT_EQ(gHeardMessages.entries[1].text, "Ｃ\r\nさん");
    EXPECT_EQ(gInfoLogIndex, 1) << "the new last entry";
    EXPECT_TRUE(Shown(" 2/ 2"));
    Key(9);
    EXPECT_EQ(gSubScreenState, 0);
}

TEST_F(TacticsTest, DeletingTheOnlyEntryLeavesNoMessageAndNoDelete) {
    AddHeardMessage(1, 5, "Ａ\r\nいち");
    Open();
    Key(4);
    Key(1);
    Key(1);
    EXPECT_TRUE(gHeardMessages.entries.empty());
    EXPECT_TRUE(Shown("メッセージは有りません。"));
    EXPECT_EQ(Cell(gMenuWidgets.buttons[1]), -1) << "no 削除";
    EXPECT_EQ(gInfoLogIndex, 0);
}

TEST_F(TacticsTest, GuardChosenThenCancelledLeavesTheOrderAsItWas) {
    Tactics(1)->mode = TACTICS_DEFEND;
    Open();
    Key(1);  // 戦闘隊形
    Key(2);  // リナ
    Key(4);  // 防衛
    EXPECT_TRUE(Shown("誰を守りますか？"));
    Key(9);
    EXPECT_EQ(Tactics(1)->mode, TACTICS_DEFEND);
    Key(4);
    Key(3);  // guard ボルド
    EXPECT_EQ(Tactics(1)->mode, TACTICS_GUARD);
    EXPECT_EQ(Tactics(1)->target, 2u);
    Key(1);  // 攻撃, then back: written on leaving the orders
    Key(9);
    EXPECT_EQ(Tactics(1)->mode, TACTICS_ATTACK);
}

TEST_F(TacticsTest, TheMarchingOrderTakesEffectOnlyWhenComplete) {
    Open();
    Key(2);
    Key(3);  // ボルド second
    Key(9);  // cancelled: nothing changes
    EXPECT_EQ(GetPartyMember(1), 1u);
    EXPECT_EQ(GetPartyMember(2), 2u);
    Key(2);
    Key(3);
    Key(2);
    EXPECT_EQ(GetPartyMember(0), 0u);
    EXPECT_EQ(GetPartyMember(1), 2u);
    EXPECT_EQ(GetPartyMember(2), 1u);
    EXPECT_EQ(gSubScreenState, 0);
}

// Seed 1 draws 41, 18467: 41 mod 6 is 5, the general self talk, and
// 18467 mod 13 is 7, its eighth line. Seed 0 draws 38, 7719, 21238: 38 mod 5
// is 3, the least liked member (7719 picks among the one such); talking to
// that member itself gives the general companion talk, 21238 mod 15 = 13,
// its fourteenth line; talking to the hero names that member in the
// unpopular talk, 21238 mod 9 = 7, its eighth line.
TEST_F(TacticsTest, TalksFollowTheirDraws) {
    SRand(1);
    EXPECT_NE(CampTalkText(1, 1).find("次の町に着いたら、ゆっくり休みたい"), std::string::npos);

    hero_->affinity[1] = 20;
    third_->affinity[1] = 30;
    SRand(0);
    EXPECT_NE(CampTalkText(1, 2).find("仲間の好き嫌いなんて、考えたこともない"), std::string::npos);
    SRand(0);
    const std::string about = CampTalkText(0, 2);
    EXPECT_NE(about.find("リナを連れて行くのは、考え直した方がいい"), std::string::npos) << Cp932ToUtf8(about);
}

// Each group holds as many lines as the talk draws over (the group's size
// in the talk's table); the lines are two-byte text throughout, as speech
// marks need, and a group that names someone or somewhere names it in
// every line.
TEST_F(TacticsTest, EveryTalkGroupHoldsItsLines) {
    struct Case {
        const TalkGroup* group;
        int size;
        const char* marks;
    };
    const Case cases[] = {
        {&kHighMorale, 5, ""},        {&kLowMorale, 5, ""},           {&kGeneralSelf, 13, ""},
        {&kMutualFondness, 8, "■"},   {&kFondness, 9, "■"},           {&kCompanionDislike, 9, "■"},
        {&kUnpopular, 9, "■"},        {&kPopular, 10, "■"},           {&kGeneralCompanion, 15, ""},
        {&kPeaceable, 7, ""},         {&kFighter, 7, ""},             {&kSelfWilled, 8, ""},
        {&kConsiderate, 5, ""},       {&kBrave, 8, ""},               {&kTimid, 7, ""},
        {&kFearedCreature, 7, "■"},   {&kFire, 4, ""},                {&kCold, 4, ""},
        {&kThunder, 5, ""},           {&kDislike, 9, "■"},            {&kAptitude[0], 5, ""},
        {&kAptitude[1], 7, ""},       {&kAptitude[2], 5, ""},         {&kAptitude[3], 5, ""},
        {&kAptitude[4], 6, ""},       {&kAptitude[5], 7, ""},         {&kAptitude[6], 5, ""},
        {&kAptitude[7], 5, ""},       {&kFinalBattle, 6, "■"},        {&kLair, 6, "▲"},
        {&kTownHint, 7, "■●"},        {&kDungeonHint, 5, "■●"},       {&kFairyLand, 5, ""},
        {&kMistTown, 5, ""},          {&kMirageTown, 5, ""},          {&kFortune, 9, "■"},
        {&kGeneralAdventure, 21, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.group->size, c.size) << Cp932ToUtf8(c.group->texts[0]);
        for (int i = 0; i < c.size; ++i) {
            const std::string text = c.group->texts[i];
            ASSERT_EQ(text.size() % 2, 0u) << Cp932ToUtf8(text);
            for (size_t at = 0; at < text.size(); at += 2) {
                const auto lead = static_cast<unsigned char>(text[at]);
                EXPECT_TRUE((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) << Cp932ToUtf8(text);
            }
            for (size_t m = 0; m < std::strlen(c.marks); m += 2)
                EXPECT_NE(text.find(std::string(c.marks + m, 2)), std::string::npos) << Cp932ToUtf8(text);
        }
    }
}

TEST_F(TacticsTest, ATalkRaisesTheCampTalkTriggerAndRemembersThePartner) {
    Open();
    Key(3);
    EXPECT_TRUE(Shown("誰に話しかけますか？"));
    Key(3);
    EXPECT_EQ(GetCampTalkChoice(), 2);
    EXPECT_TRUE(Shown("何を話しますか？"));
    Key(9);
    Key(9);
    Key(9);
    EXPECT_EQ(request_.running, 0);
    EXPECT_NE(request_.resultCode, SCREEN_RESULT_EVENT) << "no event took the talk";
}

}  // namespace
