/*
 * Tests the story-flag bit array held in the global game record gGame. Flag n is bit n%8 of byte
 * n/8 of storyFlags, and numbers outside 0-159 are ignored. The tests also cover how area kinds
 * map onto flags 50-58 and which flag each named set and test operation uses. SetUp zeroes the
 * whole record before each test, and the helpers snapshot the record's bytes or list the set
 * flags, so a test can prove a call changed nothing else.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"

namespace {

class StoryFlagsTest : public ::testing::Test {
protected:
    // Zeroing the whole record gives each test a clear flag set and a known baseline for
    // RecordBytes comparisons.
    void SetUp() override { std::memset(&gGame, 0, sizeof gGame); }

    // Copies all of gGame, not just the flag bytes, so out-of-range writes into neighbouring
    // fields would also show.
    static std::vector<uint8_t> RecordBytes() {
        const auto* p = reinterpret_cast<const uint8_t*>(&gGame);
        return {p, p + sizeof gGame};
    }

    // The numbers of the set flags.
    static std::vector<int> SetFlags() {
        std::vector<int> set;
        for (int n = 0; n < kStoryFlagCount; ++n)
            if (TestStoryFlag(n)) set.push_back(n);
        return set;
    }
};

TEST_F(StoryFlagsTest, FlagNIsBitNMod8OfByteNDiv8) {
    for (int n = 0; n < kStoryFlagCount; ++n) {
        SCOPED_TRACE(n);
        SetStoryFlag(n);
        // Twenty bytes hold 160 flags; for example, n = 45 expects byte 5 to be 1 << 5 = 0x20.
        uint8_t expected[20] = {};
        expected[n / 8] = static_cast<uint8_t>(1u << (n % 8));
        EXPECT_EQ(std::memcmp(gGame.storyFlags, expected, sizeof expected), 0);
        EXPECT_EQ(SetFlags(), std::vector<int>{n});
        ClearStoryFlag(n);
        EXPECT_EQ(TestStoryFlag(n), 0);
    }
}

TEST_F(StoryFlagsTest, SetAndClearLeaveTheOtherBitsOfTheByte) {
    std::memset(gGame.storyFlags, 0xFF, sizeof gGame.storyFlags);
    ClearStoryFlag(45);
    // Clearing flag 45 removes bit 5 of byte 5: 0xFF & ~0x20 = 0xDF, with bits 44 and 46
    // untouched.
    EXPECT_EQ(gGame.storyFlags[5], 0xDF);
    EXPECT_EQ(TestStoryFlag(44), 1);
    EXPECT_EQ(TestStoryFlag(46), 1);
    SetStoryFlag(45);
    // Setting the same flag twice must leave the byte as if it had been set once.
    SetStoryFlag(45);
    EXPECT_EQ(gGame.storyFlags[5], 0xFF);
}

// Flag numbers from data or a marker character may be anything: outside 0-159
// nothing is written (the neighbours of the flag bytes included) and the flag
// tests as clear.
TEST_F(StoryFlagsTest, NumbersOutsideTheRangeTouchNothing) {
    // 160 is the first number past the array, 167 is the last bit of a would-be byte 20 and 168
    // starts byte 21; INT_MIN and INT_MAX catch overflow or negative division in n/8.
    const int outside[] = {-1, -8, 160, 167, 168, 1000, INT_MIN, INT_MAX};
    for (const bool allSet : {false, true}) {
        // Running with an all-zero and an all-ones record makes both a stray set and a stray clear
        // visible.
        std::memset(&gGame, allSet ? 0xFF : 0x00, sizeof gGame);
        const std::vector<uint8_t> before = RecordBytes();
        for (int n : outside) {
            SCOPED_TRACE(n);
            SetStoryFlag(n);
            ClearStoryFlag(n);
            SetStoryFlagIfPositive(n);
            EXPECT_EQ(TestStoryFlag(n), 0);
            EXPECT_EQ(TestStoryFlagByKind(n), 0);
        }
        EXPECT_EQ(RecordBytes(), before);
    }
}

TEST_F(StoryFlagsTest, ByKindMapsTheSpecialAreaKinds) {
    struct KindFlag {
        int kind;
        int flag;
    };
    // The mapping is not in order: kinds 0-6 go to flags 50-56 in a shuffled order, and 240 and
    // 241 go to 57 and 58.
    const KindFlag table[] = {{0, 52}, {1, 53}, {2, 50}, {3, 51}, {4, 54}, {5, 56},
                              {6, 55}, {240, 57}, {241, 58}};
    for (const KindFlag& kf : table) {
        SCOPED_TRACE(kf.kind);
        std::memset(gGame.storyFlags, 0, sizeof gGame.storyFlags);
        SetStoryFlag(kf.flag);
        for (const KindFlag& other : table)
            EXPECT_EQ(TestStoryFlagByKind(other.kind), other.kind == kf.kind ? 1 : 0) << other.kind;
        // The kind's own number is not its flag.
        EXPECT_EQ(TestStoryFlag(kf.kind), 0);
    }
}

TEST_F(StoryFlagsTest, OtherKindsTestTheFlagOfTheirNumber) {
    SetStoryFlag(7);
    SetStoryFlag(52);
    EXPECT_EQ(TestStoryFlagByKind(7), 1);
    EXPECT_EQ(TestStoryFlagByKind(52), 1);
    EXPECT_EQ(TestStoryFlagByKind(8), 0);
    ClearStoryFlag(7);
    EXPECT_EQ(TestStoryFlagByKind(7), 0);
    // Flag 52 is still set from above, so kind 0 reads true through its mapping.
    EXPECT_EQ(TestStoryFlagByKind(0), 1);  // kind 0 is flag 52
}

TEST_F(StoryFlagsTest, MarkerCharacterSetsItsAreaFlag) {
    // In ASCII, '2' is 50 and ':' is 58; the zero and negative calls below set nothing.
    SetStoryFlagIfPositive('2');
    SetStoryFlagIfPositive(':');
    SetStoryFlagIfPositive(0);
    SetStoryFlagIfPositive(-3);
    EXPECT_EQ(SetFlags(), (std::vector<int>{50, 58}));
}

TEST_F(StoryFlagsTest, ClearAreaFlagsClearsOnly50To59) {
    std::memset(gGame.storyFlags, 0xFF, sizeof gGame.storyFlags);
    ClearAreaFlags();
    for (int n = 0; n < kStoryFlagCount; ++n)
        EXPECT_EQ(TestStoryFlag(n), n >= 50 && n <= 59 ? 0 : 1) << n;
}

TEST_F(StoryFlagsTest, NamedOperationsUseTheirFlags) {
    struct Named {
        const char* what;
        void (*set)();
        int (*test)();
        int flag;
    };
    const Named named[] = {
        {"castle gate", SetStoryFlag0, IsStoryFlag0Set, 0},
        {"sphinx", SetSphinxSolved, IsSphinxSolved, 60},
        {"grail", SetGrailTaken, IsGrailTaken, 61},
        {"strait", SetStraitCrossed, IsStraitCrossed, 62},
        {"tavern 63", SetTavernTalk63Done, IsTavernTalk63Done, 63},
        {"tavern 64", SetTavernTalk64Done, IsTavernTalk64Done, 64},
        {"tavern 65", SetTavernTalk65Done, IsTavernTalk65Done, 65},
        {"tavern 67", SetTavernTalk67Done, IsTavernTalk67Done, 67},
    };
    for (const Named& op : named) {
        SCOPED_TRACE(op.what);
        // Clearing before each entry means the only set flag afterwards is the one op.set wrote.
        std::memset(gGame.storyFlags, 0, sizeof gGame.storyFlags);
        EXPECT_EQ(op.test(), 0);
        op.set();
        EXPECT_EQ(op.test(), 1);
        EXPECT_EQ(SetFlags(), std::vector<int>{op.flag});
    }

    std::memset(gGame.storyFlags, 0, sizeof gGame.storyFlags);
    EXPECT_EQ(IsStoryFlag47Set(), 0);
    // IsStoryFlag47Set has no named setter, so the generic setter drives it.
    SetStoryFlag(47);
    EXPECT_EQ(IsStoryFlag47Set(), 1);
}

TEST_F(StoryFlagsTest, ConjunctionCellKeepsExactlyOneOfItsPair) {
    EXPECT_EQ(IsConjunctionCellOn(), 0);
    EXPECT_EQ(IsConjunctionCellOff(), 0);
    MarkConjunctionCellOn();
    EXPECT_EQ(IsConjunctionCellOn(), 1);
    EXPECT_EQ(IsConjunctionCellOff(), 0);
    MarkConjunctionCellOff();
    EXPECT_EQ(IsConjunctionCellOn(), 0);
    EXPECT_EQ(IsConjunctionCellOff(), 1);
    MarkConjunctionCellOn();
    // After marking on again only flag 70 remains, so marking on also clears whatever flag the off
    // mark used.
    EXPECT_EQ(SetFlags(), std::vector<int>{70});
}

}  // namespace
