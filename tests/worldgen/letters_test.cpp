// Letters: bounded fields, the journey with the world clock, returns to a
// sender whose addressee has gone, the kept list and the field messenger.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/letters.h"

namespace {

constexpr uint32_t kDay = 800;

class LettersTest : public testing::Test {
protected:
    void SetUp() override {
        ResetLetters();
        // A reset keeps the id counter (a new game goes on counting): each
        // test starts it afresh, whatever the test before left.
        gLetterBook.nextId = 0;
        gGame.clock = 0;
        gGame.dayLength = kDay;
        gGame.daysPerMonth = 30;
        gGame.monthsPerYear = 12;
        gGame.startYear = 100;
        gGame.startMonth = 1;
        gGame.startDay = 1;
        AllocRoster();
        // Entry 5 (serial 500) lives in a town.
        GetRosterChara(5)->serial = 500;
        GetRosterEntry(5)->state = ROSTER_ACTIVE;
    }
    void TearDown() override {
        ResetLetters();
        gLetterBook.nextId = 0;
        FreeRoster();
    }
};

std::string Field(const char* field, size_t width) { return std::string(Cp932FieldText(field, width)); }

TEST_F(LettersTest, OverlongTextsAreCutAtACharacterBoundaryWithinTheirFields) {
    // 10 two-byte characters = 20 bytes: a 19-byte name field keeps 9 of them.
    const std::string name = "ああああああああああ";
    std::string kanji;
    for (int i = 0; i < 250; ++i) kanji += "漢";
    // "xx" + kanji: the 399th byte would be the lead byte of a character.
    const int id = CreateLetter(500, name, name, "様様様様様様", "xx" + kanji);
    const LetterRecord* letter = FindLetter(id);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(Field(letter->sender, kLetterNameSize), "あああああああああ");
    EXPECT_EQ(Field(letter->addressee, kLetterNameSize), "あああああああああ");
    EXPECT_EQ(Field(letter->honorific, kLetterHonorificSize), "様様様様様");
    EXPECT_EQ(Field(letter->body, kLetterBodySize), "xx" + kanji.substr(0, 396));
    EXPECT_EQ(letter->zero478, 0);
    // A plain text fills its field up to the NUL.
    const int id2 = CreateLetter(500, "a", "b", "c", std::string(600, 'y'));
    EXPECT_EQ(Field(FindLetter(id2)->body, kLetterBodySize), std::string(kLetterBodySize - 1, 'y'));
    EXPECT_EQ(id2, id + 1);
}

TEST_F(LettersTest, AccessorsAnswerOnlyForLettersThatExist) {
    const int id = CreateLetter(500, "送り主", "宛先", "様", "本文");
    const char* text = nullptr;
    ASSERT_EQ(GetLetterBody(id, &text), 1);
    EXPECT_STREQ(text, "本文");
    const char* untouched = "keep";
    text = untouched;
    EXPECT_EQ(GetLetterSender(id + 1, &text), 0);
    EXPECT_EQ(text, untouched);
    const LeI32* serial = nullptr;
    EXPECT_EQ(GetLetterRecipient(-1, &serial), 0);
    EXPECT_EQ(serial, nullptr);
}

TEST_F(LettersTest, ALetterTravelsItsDaysArrivesDatedAndIsReadyADayLater) {
    gGame.clock = 5 * kDay;
    const int id = CreateLetter(500, "送り主", "宛先", "様", "本文");
    SendLetter(id, 2 * kDay);
    gGame.clock += kDay;
    AgeArrivedLetters(kDay);
    AdvanceLetterDelivery(kDay);
    EXPECT_EQ(GetLetterInTransitCountdown(id), static_cast<int>(kDay));
    EXPECT_EQ(FindArrivedLetter(id), nullptr);
    gGame.clock += kDay;
    AgeArrivedLetters(kDay);
    AdvanceLetterDelivery(kDay);
    EXPECT_EQ(FindLetterInTransit(id), nullptr);
    ASSERT_NE(FindArrivedLetter(id), nullptr);
    EXPECT_EQ(FindArrivedLetter(id)->state, LETTER_ARRIVED);
    const LetterRecord* letter = FindLetter(id);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->deliveryTime, static_cast<int32_t>(7 * kDay));
    EXPECT_EQ(letter->deliveryDay, 8);
    EXPECT_EQ(letter->deliveryMonth, 1);
    EXPECT_EQ(letter->deliveryYear, 100);
    EXPECT_EQ(letter->returned, 0);
    EXPECT_EQ(TakeFirstArrivedLetter(), -1);  // not ready on the day it arrived
    AgeArrivedLetters(kDay);
    EXPECT_EQ(TakeFirstArrivedLetter(), id);
}

TEST_F(LettersTest, ADelayOfZeroArrivesAtTheNextAdvance) {
    const int id = CreateLetter(500, "a", "b", "c", "d");
    SendLetter(id, 0);
    AdvanceLetterDelivery(0);
    EXPECT_NE(FindArrivedLetter(id), nullptr);
    EXPECT_EQ(BeginLettersInTransit(), 0);
}

TEST_F(LettersTest, TheDateRollsOverMonthsAndYears) {
    int32_t d, m, y;
    LetterDateOf(kDay * (30 * 12 + 30 + 4), &d, &m, &y);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(y, 101);
}

TEST_F(LettersTest, AnAddresseeWhoLeftBeforeTheWritingGetsItReturned) {
    struct Case {
        int state;
        uint32_t stamp;  // when the addressee's state last changed
        bool returned;
    };
    const Case cases[] = {
        {ROSTER_GONE, 10, true},     // left before the letter was written (at 100)
        {ROSTER_TRAVEL, 10, true},
        {0, 10, true},
        {ROSTER_EMPTY, 10, true},
        {ROSTER_GONE, 200, false},   // left after it was written
        {ROSTER_ACTIVE, 10, false},
        {ROSTER_WAITING, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ResetLetters();
        GetRosterEntry(5)->state = static_cast<uint8_t>(c.state);
        GetRosterEntry(5)->stamp = c.stamp;
        GetRosterEntry(5)->outOfReach = 0;
        gGame.clock = 100;
        const int id = CreateLetter(500, "送り主", "宛先の人", "殿", "元の本文");
        SendLetter(id, 1);
        AdvanceLetterDelivery(1);
        const LetterRecord* letter = FindLetter(id);
        EXPECT_EQ(letter->returned, c.returned ? 1 : 0);
        EXPECT_EQ(GetRosterEntry(5)->outOfReach, c.returned ? 1 : 0);
        if (c.returned) {
            EXPECT_EQ(Field(letter->honorific, kLetterHonorificSize), "様");
            EXPECT_EQ(Field(letter->body, kLetterBodySize),
                      "宛先の人様宛の手紙ですが、受取人が消息不明でしたので、お届けする事が出来ませんでした。");
            EXPECT_EQ(letter->addressee[0], '\0');
        } else {
            EXPECT_EQ(Field(letter->body, kLetterBodySize), "元の本文");
        }
    }
    // Nobody with that serial: returned too.
    const int id = CreateLetter(12345, "a", "b", "c", "d");
    EXPECT_EQ(IsLetterRecipientReachable(id), 0);
}

TEST_F(LettersTest, TheKeptListDropsTheOldestOnlyWhenFull) {
    for (int i = 0; i < kMaxKeptLetters - 1; ++i) {
        gGame.clock = static_cast<uint32_t>(100 + i);
        KeepLetter(i);
    }
    EXPECT_EQ(DropOldestKeptLetter(), -1);
    gGame.clock = 100;  // kept as early as letter 0, which was found first
    KeepLetter(500);
    EXPECT_EQ(BeginKeptLetters(), kMaxKeptLetters);
    EXPECT_EQ(DropOldestKeptLetter(), 0);
    EXPECT_EQ(BeginKeptLetters(), kMaxKeptLetters - 1);
    EXPECT_EQ(DropOldestKeptLetter(), -1);
    EXPECT_EQ(GetKeptLetterId(0), 1);
    EXPECT_EQ(GetKeptLetterId(kMaxKeptLetters - 2), 500);
    EXPECT_EQ(GetKeptLetterId(kMaxKeptLetters - 1), -1);
    EXPECT_EQ(GetKeptLetterId(-1), -1);
    ASSERT_NE(GetKeptLetterFlag(500), nullptr);
    *GetKeptLetterFlag(500) = 1;
    EXPECT_EQ(FindKeptLetter(500)->readMark, 1);
    EXPECT_EQ(GetKeptLetterFlag(4242), nullptr);
    DiscardKeptLetter(500);
    EXPECT_EQ(FindKeptLetter(500), nullptr);
}

TEST_F(LettersTest, TheMessengerHandsOverOnlyWithRoomAndOnAOneInAHundredDraw) {
    const int id = CreateLetter(500, "a", "b", "c", "d");
    MarkLetterArrived(id);
    int got = -7;
    // Find a seed whose next draw is 0 mod 100, and one whose is not.
    int hit = -1, miss = -1;
    for (int seed = 0; seed < 5000 && (hit < 0 || miss < 0); ++seed) {
        SRand(static_cast<uint32_t>(seed));
        (Rand() % 100 == 0 ? hit : miss) = seed;
    }
    ASSERT_GE(hit, 0);
    SRand(static_cast<uint32_t>(miss));
    EXPECT_EQ(TryReceiveRandomLetter(&got), 0);
    EXPECT_EQ(FindArrivedLetter(id)->state, LETTER_READY);
    SRand(static_cast<uint32_t>(hit));
    EXPECT_EQ(TryReceiveRandomLetter(&got), 1);
    EXPECT_EQ(got, id);
    // With 80 kept, nothing is handed over whatever the draw.
    for (int i = 0; i < kMaxKeptLetters; ++i) KeepLetter(1000 + i);
    SRand(static_cast<uint32_t>(hit));
    got = -7;
    EXPECT_EQ(TryReceiveRandomLetter(&got), 0);
    EXPECT_EQ(got, -7);
}

TEST_F(LettersTest, ResetEmptiesEverythingButKeepsTheIdCounter) {
    const int id = CreateLetter(500, "a", "b", "c", "d");
    SendLetter(id, 5);
    KeepLetter(id);
    MarkLetterArrived(id);
    ResetLetters();
    EXPECT_EQ(FindLetter(id), nullptr);
    EXPECT_EQ(BeginKeptLetters() + BeginLettersInTransit() + BeginArrivedLetters(), 0);
    EXPECT_EQ(CreateLetter(500, "a", "b", "c", "d"), id + 1);
}

TEST_F(LettersTest, LettersLoadedFromASaveKeepTheirIdsFromNewOnes) {
    ResetLetters();
    LetterRecord loaded{};
    loaded.id = gLetterBook.nextId + 40;
    AppendLetterCopy(loaded);
    const int fresh = CreateLetter(500, "a", "b", "c", "d");
    EXPECT_EQ(fresh, loaded.id + 1);
    EXPECT_EQ(FindLetter(loaded.id), &gLetterBook.letters[0]);
}

// The next id never reaches the largest int, which no load takes: the last
// letter takes the id two below it, after which nothing is written, and the
// -1 of a letter not written is never kept.
TEST_F(LettersTest, TheLastIdStopsTheBookBelowTheLargestInt) {
    gLetterBook.nextId = 2147483645;
    EXPECT_EQ(CreateLetter(500, "a", "b", "c", "d"), 2147483645);
    EXPECT_EQ(gLetterBook.nextId, 2147483646);
    EXPECT_EQ(CreateLetter(500, "a", "b", "c", "d"), -1);
    EXPECT_EQ(gLetterBook.nextId, 2147483646);
    EXPECT_EQ(gLetterBook.letters.size(), 1u);
    KeepLetter(-1);
    EXPECT_EQ(BeginKeptLetters(), 0);

    // A loaded letter at the last id raises the next id to the stop, no
    // further.
    ResetLetters();
    gLetterBook.nextId = 0;
    LetterRecord loaded{};
    loaded.id = 2147483645;
    AppendLetterCopy(loaded);
    EXPECT_EQ(gLetterBook.nextId, 2147483646);
    EXPECT_EQ(CreateLetter(500, "a", "b", "c", "d"), -1);
}

}  // namespace
