// Taking a member out of the party: who may be chosen, the member's answer
// by its affinity and the party's gold, what it takes with it, and the
// organise screen a full bag opens.
#include <gtest/gtest.h>

#include <algorithm>

#include "camp/camp_fixture.h"
#include "camp/party_dismissal.h"

namespace {

constexpr int kLeaver = 12;  // roster entry of the member sent away

class DismissalTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        Member(0, "アレン");
        story_ = Member(1, "ガルド", 5, 100, 3);  // entry 3: one of the story's people
        leaver_ = Member(2, "ルカ", 5, 100, kLeaver);
        for (CharaRecord* c : {story_, leaver_}) c->affinity[0] = 100;
        leaver_->wages = 300;
        gParty.gold = 1000;
    }
    void Start(int mode) {
        state_ = -1;
        roster_ = -1;
        slot_ = 7;
        request_ = DismissRequest{&state_, &roster_, &slot_, 0, mode, nullptr};
        StartDismissScreen(&request_);
        Frames(3);
    }
    void Key(int n) {
        Press(NumKey(n));
        Frames(3);
    }
    // The member is chosen (its key is 3: party slot 2) and confirmed; the
    // answer is confirmed in turn.
    void SendAway() {
        Key(3);
        ASSERT_EQ(state_, DISMISS_CONFIRM);
        Key(1);  // はい
        for (int i = 0; i < 20 && state_ == DISMISS_CARRY_OUT; ++i) {
            Press(kVkEnter);
            Frames(2);
        }
    }
    bool InBag(int32_t item) {
        for (int n = 0, count = BeginBagList(); n < count; ++n)
            if (BagListAt(n) == item) return true;
        return false;
    }

    CharaRecord* story_ = nullptr;
    CharaRecord* leaver_ = nullptr;
    int32_t state_ = -1, roster_ = -1, slot_ = -1;
    DismissRequest request_{};
    ScopedGameRoot root_{dir_.Path()};  // the chronicle notes a parting
};

TEST_F(DismissalTest, TheAnswerFollowsAffinityGoldAndWhatTheBagHolds) {
    struct Case {
        int affinity;
        uint32_t gold;
        bool weaponInBag;
        int outcome;
    };
    const Case cases[] = {
        {170, 1000, false, DISMISS_REFUSES},       {169, 1000, false, DISMISS_PAID},
        {169, 300, false, DISMISS_PAID},           {0, 299, true, DISMISS_TAKES_EQUIPMENT},
        {0, 299, false, DISMISS_NOTHING},
    };
    for (const Case& c : cases) {
        ClearItemList(&gBag);
        if (c.weaponInBag) AddBagItem(NewWeapon(WEAPON_TYPE_SWORD, 20));
        leaver_->affinity[0] = static_cast<uint8_t>(c.affinity);
        gParty.gold = c.gold;
        EXPECT_EQ(DismissOutcome(2), c.outcome) << c.affinity << " " << c.gold;
    }
}

TEST_F(DismissalTest, APaidMemberLeavesWithItsReward) {
    Start(0);
    ASSERT_EQ(state_, DISMISS_CHOOSE);
    EXPECT_TRUE(Shown("誰をパーティーから外しますか？"));
    EXPECT_TRUE(Shown("   300Ｇ"));
    Key(2);  // the story's member has no key
    EXPECT_EQ(state_, DISMISS_CHOOSE);
    SendAway();
    EXPECT_EQ(state_, DISMISS_DONE);
    EXPECT_EQ(roster_, kLeaver);
    EXPECT_EQ(slot_, 2);
    EXPECT_EQ(gParty.gold, 700u);
    EXPECT_EQ(leaver_->wages, 0);
    EXPECT_EQ(FindPartySlot(kLeaver), kPartySlotEmpty);
    EXPECT_EQ(CountPartyMembers(), 2);
    EXPECT_EQ(GetRosterAffinity(kLeaver, 0), 90) << "asked to leave: 10 less";
}

// In the make-room mode a refusal brings the list back. The answer is
// weighed before the asking costs its 10, and asking the same member again
// costs nothing more: at 160 now, it agrees.
TEST_F(DismissalTest, AMemberAtOneHundredSeventyRefusesAndIsAskedAgainForFree) {
    leaver_->affinity[0] = 170;
    Start(1);
    SendAway();
    EXPECT_EQ(state_, DISMISS_CHOOSE);
    EXPECT_EQ(GetRosterAffinity(kLeaver, 0), 160);
    EXPECT_EQ(FindPartySlot(kLeaver), 2u);
    SendAway();
    EXPECT_EQ(state_, DISMISS_DONE);
    EXPECT_EQ(GetRosterAffinity(kLeaver, 0), 160);
    EXPECT_EQ(FindPartySlot(kLeaver), kPartySlotEmpty);
}

TEST_F(DismissalTest, ACancelledChoiceNamesNoSlot) {
    Start(0);
    Key(9);
    EXPECT_EQ(state_, DISMISS_DONE);
    EXPECT_EQ(slot_, -1);
    EXPECT_EQ(CountPartyMembers(), 3);
}

// The request lives on its caller's stack, and a caller returns the frame
// it sees the screen done: by then the outputs are written, and the screen
// touches the request no more.
TEST_F(DismissalTest, TheScreenLeavesTheRequestAloneOnceItSaysDone) {
    Start(0);
    Press(NumKey(9));
    for (int i = 0; i < 20 && state_ != DISMISS_DONE; ++i) Frame();
    ASSERT_EQ(state_, DISMISS_DONE);
    EXPECT_EQ(slot_, -1) << "the slot is written before the state says done";
    int32_t reused = 77;
    request_ = DismissRequest{&reused, &reused, &reused, 0, 0, nullptr};
    Frames(10);
    EXPECT_EQ(reused, 77);
}

TEST_F(DismissalTest, ShortOfGoldTheMemberTakesTheBestArmsOfTheBag) {
    gParty.gold = 10;
    leaver_->affinity[0] = 100;
    const int32_t weak = NewWeapon(WEAPON_TYPE_SWORD, 5, 0, "木の剣");
    const int32_t strong = NewWeapon(WEAPON_TYPE_SWORD, 40, 0, "鋼の剣");
    AddBagItem(weak);
    AddBagItem(strong);
    Start(0);
    SendAway();
    EXPECT_EQ(state_, DISMISS_DONE);
    EXPECT_TRUE(Shown("代わりに装備を貰っていく"));
    EXPECT_FALSE(InBag(strong)) << "the best went with the member";
    EXPECT_FALSE(InBag(weak)) << "and the next best as its second weapon";
    EXPECT_EQ(gParty.gold, 10u);
    EXPECT_EQ(GetRosterAffinity(kLeaver, 0), 80) << "10 for the asking, 10 for the arms";
}

// A full bag: declining gives the sort up with the bag untouched; agreeing
// opens the lists, and going back from them ends the screen.
TEST_F(DismissalTest, OrganisingIsDeclinedOrRunsTheBagsLists) {
    for (int i = 0; i < 99; ++i) AddBagItem(NewWeapon(WEAPON_TYPE_DAGGER, 1));
    for (const bool agree : {false, true}) {
        SortItemsRequest sort{};
        sort.one = 1;
        sort.state = 1;
        StartSortItemsScreen(&sort);
        Frames(3);
        EXPECT_TRUE(Shown("持ち物がいっぱいです！！"));
        Press(kVkEnter);
        Frames(3);
        EXPECT_TRUE(Shown("所持品を整理しますか？"));
        Key(agree ? 1 : 9);
        if (agree) {
            EXPECT_EQ(sort.state, 2);
            EXPECT_TRUE(Shown("所持品整理"));
            Key(1);  // 武装
            Key(9);  // back from the list
            Key(9);  // 戻る
        }
        EXPECT_EQ(sort.state, 0);
        EXPECT_EQ(sort.giveUp, agree ? 0 : 1);
        EXPECT_EQ(BeginBagList(), 99);
    }
}

}  // namespace
