// The possessions screen's kept letters and valuables: reading, keeping and
// throwing letters away, and the held special items page by page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "camp/camp_fixture.h"
#include "camp/kept_letters.h"
#include "camp/possessions_screen.h"
#include "events/event_records.h"
#include "worldgen/letters.h"
#include "worldgen/scenario.h"

namespace {

// Virtual-key code of the keypad's +, pressed below to turn the valuables list to its next page.
constexpr int kVkNumPlus = 107;

// Each test starts with member 0 named アレン, an empty letter book and no scenario items; TearDown
// clears the same globals again so no letters or item states reach the next test.
class KeptListsTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        Member(0, "アレン");
        gLetterBook = LetterBook{};
        gScenarioSummary.evidence.clear();
        std::memset(gEvidenceStates, 0, sizeof gEvidenceStates);
    }
    void TearDown() override {
        gLetterBook = LetterBook{};
        gScenarioSummary.evidence.clear();
        std::memset(gEvidenceStates, 0, sizeof gEvidenceStates);
        CampTest::TearDown();
    }
    // Creates a letter to アレン, sets its returned flag and a fixed delivery date, and keeps it,
    // returning the letter's id for later lookups.
    int Letter(const char* sender, bool returned) {
        const int id = CreateLetter(1, sender, "アレン", "様", "お元気ですか。");
        LetterRecord* letter = FindLetter(id);
        letter->returned = returned ? 1 : 0;
        letter->deliveryYear = 301;
        letter->deliveryMonth = 2;
        letter->deliveryDay = 14;
        KeepLetter(id);
        return id;
    }
    void OpenPossessions() {
        request_ = ScreenRequest{};
        request_.running = 1;
        StartPossessionsScreen(&request_);
        Frames(3);
    }
    // Two frames after the key press let the screen redraw before a test checks what is shown.
    void Key(int n) {
        Press(NumKey(n));
        Frames(2);
    }
    // Names "宝物１" … for the scenario's items, with these states.
    void Valuables(std::initializer_list<int> states) {
        static const char* const kNames[] = {"宝物１", "宝物２", "宝物３", "宝物４", "宝物５", "宝物６",
                                             "宝物７", "宝物８", "宝物９", "宝物１０", "宝物１１", "宝物１２"};
        int i = 0;
        // i indexes both kNames and gEvidenceStates, so the nth item's state sits at index n of
        // the states array.
        for (int state : states) {
            SinaEvidence item{};
            StoreCp932Field(item.name, sizeof item.name, kNames[i]);
            gScenarioSummary.evidence.push_back(item);
            gEvidenceStates[i++] = state;
        }
    }
};

TEST_F(KeptListsTest, ALetterIsKeptReadOrThrownAwayAndAReturnedOneHasNoSender) {
    const int kept = Letter("ボルド", false);
    const int returned = Letter("ミナ", true);
    OpenPossessions();
    Key(4);  // 手紙
    EXPECT_TRUE(Shown("手紙の所持数  2/80"));
    EXPECT_EQ(CountShown("未読"), 2);

    Key(1);
    EXPECT_TRUE(Shown("アレン様へ"));
    EXPECT_TRUE(Shown("ボルドより"));
    Key(9);  // 閉じる
    ASSERT_NE(GetKeptLetterFlag(kept), nullptr);
    EXPECT_EQ(*GetKeptLetterFlag(kept), 1) << "read, and kept";
    EXPECT_TRUE(Shown("既読"));

    // The second kept row is the returned letter from ミナ, opened the same way as the first.
    Key(2);
    EXPECT_FALSE(Shown("ミナより")) << "a returned letter names no sender";
    Key(1);  // 捨てる
    EXPECT_EQ(FindKeptLetter(returned), nullptr);
    EXPECT_EQ(BeginKeptLetters(), 1);
    EXPECT_TRUE(Shown("手紙の所持数  1/80"));
    Key(9);
    EXPECT_EQ(gSubScreenState, 0) << "back to the possessions menu";
    EXPECT_TRUE(CampRunning());
}

TEST_F(KeptListsTest, TheHeldValuablesInTheirOrder) {
    // Only state 1 counts as held here: with states 1, 2, 0, 1 the list keeps items 1 and 4, in
    // scenario order.
    Valuables({1, 2, 0, 1});
    const std::vector<std::string> names = HeldValuableNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "宝物１");
    EXPECT_EQ(names[1], "宝物４");
}

// Eight names fit one page: a ninth brings the next-page key and arrow.
TEST_F(KeptListsTest, ValuablesTurnAPageOnlyBeyondEight) {
    struct Case {
        int held;
        bool next;
    };
    for (const Case c : {Case{0, false}, Case{8, false}, Case{9, true}}) {
        gScenarioSummary.evidence.clear();
        std::memset(gEvidenceStates, 0, sizeof gEvidenceStates);
        // All nine items are made held, then every state from index c.held on is cleared, leaving
        // exactly c.held held; for example, held 8 clears only index 8.
        Valuables({1, 1, 1, 1, 1, 1, 1, 1, 1});
        for (int i = c.held; i < 9; ++i) gEvidenceStates[i] = 0;
        OpenPossessions();
        Key(6);  // 貴重品
        EXPECT_EQ(gMenuWidgets.arrowNext != nullptr, c.next) << c.held;
        EXPECT_EQ(gMenuWidgets.arrowPrev, nullptr);
        if (c.next) {
            EXPECT_FALSE(Shown("宝物９"));
            Press(kVkNumPlus);
            Frames(2);
            EXPECT_TRUE(Shown("宝物９"));
            EXPECT_NE(gMenuWidgets.arrowPrev, nullptr);
        }
        // The first 9 goes back to the possessions menu and the second closes the screen, so the
        // next case opens it afresh.
        Key(9);
        EXPECT_EQ(gSubScreenState, 0);
        Key(9);
        ASSERT_FALSE(request_.running);
    }
}

}  // namespace
