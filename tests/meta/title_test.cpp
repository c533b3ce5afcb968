// The title's rules that stand apart from its screens: player records on
// disk, name entry, the scenario code, the seeds rolled from the clock, the
// scenario list, and the texts of the prologue and the game over. And the
// slot screen's choice of a slot for a new game.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "meta/meta_test_fixture.h"
#include "meta/name_entry.h"
#include "meta/new_game_setup.h"
#include "meta/opening.h"
#include "meta/player_records.h"
#include "meta/slot_recovery.h"
#include "meta/title.h"
#include "meta/title_common.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "ui/menu_fixture.h"

namespace {

std::string Line(const NameLine& line) { return std::string(line.text, static_cast<size_t>(line.length)); }

TEST(NameEntryTest, OnlyWholeFullWidthTextIsAccepted) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"", true},
        {"ゆうしゃ", true},
        {"ＡＢ１", true},
        {"abc", false},        // half width
        {"ab", false},         // even, but half width
        {"ゆ\xB1", false},     // a half-width katakana after a full-width character
        {"\x82", false},       // a lone lead byte
        {"\x82\x20", false},   // a trail byte out of range
    };
    for (const auto& c : cases) EXPECT_EQ(ValidateFullWidthText(c.text), c.ok) << c.text;
}

TEST(NameEntryTest, TextGoesInAtTheCursorAndIsCutToNineCharacters) {
    NameLine line;
    EXPECT_EQ(line.Insert("abc"), 0);
    EXPECT_EQ(line.length, 0);
    EXPECT_EQ(line.Insert("ゆうしゃ"), 1);
    line.Left();
    line.Left();
    EXPECT_EQ(line.Insert("アイウエオカキ"), 1);  // 7 more would make 11: five fit
    EXPECT_EQ(Line(line), "ゆうアイウエオしゃ");
    EXPECT_EQ(line.length, kNameMaxBytes);
    EXPECT_EQ(line.cursor, 7);
    line.Space();  // no room
    EXPECT_EQ(line.length, kNameMaxBytes);
}

TEST(NameEntryTest, EditingKeysStayWithinTheText) {
    NameLine line;
    line.Insert("あいう");
    line.Right();  // already at the end
    EXPECT_EQ(line.cursor, 3);
    line.Delete();  // nothing under the cursor
    line.Backspace();
    EXPECT_EQ(Line(line), "あい");
    line.Left();
    line.Left();
    line.Left();  // not past the start
    EXPECT_EQ(line.cursor, 0);
    line.Backspace();  // nothing before
    line.Delete();
    EXPECT_EQ(Line(line), "い");
    line.Space();
    EXPECT_EQ(Line(line), "　い");
    EXPECT_EQ(line.cursor, 1);
    EXPECT_EQ(line.text[line.length], '\0');
}

std::string Digits(const CodeEntry& entry) {
    std::string text;
    for (int16_t d : entry.digits) text += d < 0 ? '_' : static_cast<char>('0' + d);
    return text;
}

CodeEntry Typed(const char* digits) {
    CodeEntry entry;
    for (const char* p = digits; *p; ++p) entry.Key(*p - '0');
    return entry;
}

TEST(CodeEntryTest, EnterNeedsAllTenDigits) {
    CodeEntry entry = Typed("123456789");
    EXPECT_EQ(entry.Key(TITLE_KEY_ENTER), 0);
    entry.Key(0);
    entry.Key(7);  // the cursor is past the last digit: nothing is written
    EXPECT_EQ(Digits(entry), "1234567890");
    entry.Key(TITLE_KEY_UP);
    entry.Key(TITLE_KEY_DOWN);
    EXPECT_EQ(entry.Key(TITLE_KEY_ENTER), 1);
}

TEST(CodeEntryTest, DeleteClosesTheGapAndBackspaceClearsBehind) {
    CodeEntry entry = Typed("1234567890");
    for (int i = 0; i < 7; ++i) entry.Key(TITLE_KEY_LEFT);
    EXPECT_EQ(entry.cursor, 3);
    entry.Key(TITLE_KEY_DELETE);  // the fourth digit goes, the six after it move left
    EXPECT_EQ(Digits(entry), "123567890_");
    EXPECT_FALSE(entry.Complete());
    entry.Key(TITLE_KEY_BACKSPACE);
    EXPECT_EQ(Digits(entry), "12_567890_");
    EXPECT_EQ(entry.cursor, 2);
    entry.Key(TITLE_KEY_DELETE);  // on an empty place too, the digits behind it close up
    EXPECT_EQ(Digits(entry), "12567890__");
    for (int i = 0; i < 12; ++i) entry.Key(TITLE_KEY_RIGHT);
    EXPECT_EQ(entry.cursor, 10);
    entry.Key(TITLE_KEY_DELETE);  // past the end: nothing
    EXPECT_EQ(Digits(entry), "12567890__");
}

TEST(CodeEntryTest, SeedsAreTheDigitPairs) {
    const int16_t digits[10] = {0, 7, 9, 9, 1, 0, 4, 2, 0, 0};
    uint8_t seeds[5];
    SeedsFromDigits(digits, seeds);
    EXPECT_EQ(std::vector<int>(seeds, seeds + 5), (std::vector<int>{7, 99, 10, 42, 0}));
}

// The expected code: the stream seeded, `drops` values dropped, then five.
std::vector<int> ExpectedCode(uint32_t seed, int drops) {
    SRand(seed);
    for (int i = 0; i < drops; ++i) Rand();
    std::vector<int> digits;
    for (int k = 0; k < 5; ++k) {
        const int v = Rand() % 100;
        digits.push_back(v / 10);
        digits.push_back(v % 10);
    }
    return digits;
}

TEST(RollWorldSeedsTest, TheClockSeedsTheStreamAndTheDayOfTheYearDropsValues) {
    const struct {
        int second, minute, hour, day;
        uint32_t seed;
        int drops;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},                  // midnight on 1 January: seed 0, nothing dropped
        {5, 2, 1, 40, 3725, 40},
        {16, 12, 18, 0, 0, 1},               // 65536 wraps to 0 and drops one more
        {59, 59, 23, 365, 86399 - 65536, 366},
    };
    for (const auto& c : cases) {
        RollWorldSeedsAt(c.second, c.minute, c.hour, c.day);
        std::vector<int> rolled(gNewGameChoices.digits, gNewGameChoices.digits + 10);
        EXPECT_EQ(rolled, ExpectedCode(c.seed, c.drops)) << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(OpeningTextsTest, TheGameOverNameLosesTwoCharactersAndNeverUnderflows) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"アルヴァ王国", "アルヴァ"},
        {"王国", ""},
        {"国", ""},  // shorter than the cut: nothing, not a wrap-around
        {"", ""},
    };
    for (const auto& c : cases) {
        char field[21] = {};
        std::strncpy(field, c.name, sizeof field - 1);
        const std::string text = GameOverText(field, sizeof field);
        EXPECT_EQ(text, std::string("希望の光は倒れ、\r\n\r\nヴェルモラン　”") + c.expected +
                            "”は、\r\n\r\n混沌の渦に飲み込まれた……。\r\n\r\n");
    }
    // A field without its NUL is read to its end only.
    char full[4] = {'\x82', '\xA0', '\x82', '\xA2'};
    EXPECT_EQ(GameOverText(full, sizeof full).find("”は"), GameOverText("", 1).find("”は"));
}

// The number stands in full-width digits in the full-width line.
TEST(OpeningTextsTest, TheTimePassedLineTakesTheLargestWholeUnit) {
    const uint32_t day = 800, days = 30, months = 12;
    const struct {
        uint32_t clock;
        const char* line;
    } cases[] = {
        {0, ""},
        {799, ""},
        {800, "あれから、１日が過ぎた。"},
        {800 * 30 * 3 + 5, "あれから、３ヶ月が過ぎた。"},
        {800 * 30 * 12 * 12, "あれから、１２年が過ぎた。"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimePassedLine(c.clock, day, days, months), c.line) << c.clock;
    EXPECT_EQ(TimePassedLine(5000, 0, 0, 0), "");  // an empty calendar divides by nothing
}

class PlayerRecordTest : public GameRootTest {};

TEST_F(PlayerRecordTest, RecordsRoundTripAndBadFilesLeaveThePlayerFree) {
    std::memset(gPlayers, 0, sizeof gPlayers);
    EXPECT_EQ(LoadPlayerRecord(0), 0);  // no save folder yet
    gPlayers[2].gender = kPlayerFemale;
    std::strcpy(gPlayers[2].name, "ミラ");
    gPlayers[2].slotMask = 0x21;
    ASSERT_EQ(SavePlayerRecord(2), 1);
    EXPECT_EQ(ReadFileBytes(OnDisk("save/vel1c02")).size(), 460u);
    const PlayerRecord saved = gPlayers[2];
    std::memset(&gPlayers[2], 0, sizeof gPlayers[2]);
    ASSERT_EQ(LoadPlayerRecord(2), 1);
    EXPECT_EQ(std::memcmp(&gPlayers[2], &saved, sizeof saved), 0);

    for (size_t size : {459u, 461u, 0u}) {
        PutFile("save/vel1c01", std::vector<uint8_t>(size, 2));
        gPlayers[1] = PlayerRecord{};
        EXPECT_EQ(LoadPlayerRecord(1), 0) << size;
        EXPECT_EQ(gPlayers[1].gender, kPlayerFree) << size;
    }
    EXPECT_EQ(LoadPlayerRecord(4), 0);
    EXPECT_EQ(SavePlayerRecord(-1), 0);
}

TEST_F(PlayerRecordTest, CompletedEventsAreTheCurrentPlayersBits) {
    std::memset(gPlayers, 0, sizeof gPlayers);
    gGame.player = 1;
    for (int event : {0, 7, 8, 299, 299, 300, -1}) MarkEventCompleted(event);
    EXPECT_EQ(CountCompletedEvents(), 4);
    EXPECT_EQ(static_cast<int32_t>(gPlayers[1].eventsDone[0]), 0x81);
    EXPECT_EQ(static_cast<int32_t>(gPlayers[1].eventsDone[37]), 0x08);
    gPlayers[1].eventsDone[37] = 0x7FFFFF00;  // bits beyond the 300 events do not count
    EXPECT_EQ(CountCompletedEvents(), 3);
    gGame.player = 0;
    EXPECT_EQ(CountCompletedEvents(), 0);
}

class ScenarioListTest : public GameRootTest {};

TEST_F(ScenarioListTest, OnlyWholeFilesForThePlayersGenderAreListedInFileOrder) {
    auto head = [](const char* title, uint8_t gender, size_t size) {
        std::vector<uint8_t> bytes(size, 0);
        std::memcpy(bytes.data(), title, std::min(std::strlen(title), size));
        if (size > 21) bytes[21] = gender;
        return bytes;
    };
    PutFile("Data/Sina00.dat", head("はじまり", 0, 40));
    PutFile("Data/Sina02.dat", head("少女の旅", 1, 22));
    PutFile("Data/Sina03.dat", head("短い", 0, 21));  // too short
    PutFile("Data/Sina07.dat", head("王の道", 0, 22));
    PutFile("Data/Sina10.dat", head("範囲外", 0, 40));  // beyond the ten files
    const std::vector<ScenarioListEntry> male = ListScenarios(kPlayerMale);
    ASSERT_EQ(male.size(), 2u);
    EXPECT_EQ(male[0].number, 0);
    EXPECT_EQ(male[0].title, "はじまり");
    EXPECT_EQ(male[1].number, 7);
    const std::vector<ScenarioListEntry> female = ListScenarios(kPlayerFemale);
    ASSERT_EQ(female.size(), 1u);
    EXPECT_EQ(female[0].number, 2);
    std::filesystem::remove_all(OnDisk("Data"));
    EXPECT_TRUE(ListScenarios(kPlayerMale).empty());
}

// The slot screen in a game root of its own, run in a task the way the
// new-game setup runs it.
class SlotScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::memset(gPlayers, 0, sizeof gPlayers);
        for (int player = 0; player < kPlayerCount; ++player)
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
        gTitle = TitleState{};
    }
    void TearDown() override {
        MenuTest::TearDown();
        std::memset(gPlayers, 0, sizeof gPlayers);
    }

    // The screen's answer after the keys, each pressed and let go in turn;
    // -1 while it still waits (it is then left with 9, "戻る").
    int ChoiceAfter(int mode, std::initializer_list<int> keys) {
        struct Run {
            int mode;
            int choice = -1;
            TitleMenuRequest request{};
        } run{mode};
        if (!SpawnTask([](void* r) {
                Run* run = static_cast<Run*>(r);
                run->choice = RunSlotScreen(run->mode, &run->request);
            }, &run, nullptr, nullptr))
            return -2;
        Frames(3);
        for (int key : keys) {
            Release({key});
            RunTaskRound();
            Frames(3);
        }
        const int choice = run.choice;
        for (int i = 0; i < 10 && run.choice < 0; ++i) {
            Release({kKeypad + 9});
            RunTaskRound();
            Frames(3);
        }
        EXPECT_EQ(LiveTaskCount(), 0);
        return choice;
    }

    static constexpr int kKeypad = 96;

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

// Slot 3 of the player holds a game that cannot be read (part of its files
// on disk, no entry in the slot list): a new game is not made over it (its
// key chooses nothing), while the free slot 4 is chosen.
TEST_F(SlotScreenTest, ANewGameIsNotMadeOverAGameThatCannotBeRead) {
    constexpr int kPlayer = 1, kUnreadable = 2;
    PlayerRecord& record = gPlayers[kPlayer];
    StoreCp932Field(record.name, sizeof record.name, "ゆうしゃ");
    record.gender = kPlayerMale;
    record.slotMask = 1 << kUnreadable;
    std::filesystem::create_directories(dir_ / "save");
    WriteFileBytes(dir_ / ("save/" + SlotFileName(kPlayer, kUnreadable, "05c")), {1, 2, 3});
    TakeSlotEvidence();  // as the title's start reads the slots
    ASSERT_TRUE(SlotHoldsUnreadableGame(kPlayer, kUnreadable));
    gTitle.player = kPlayer;
    EXPECT_EQ(ChoiceAfter(SLOT_SCREEN_NEW_GAME, {kKeypad + kUnreadable + 1}), -1);
    EXPECT_EQ(ChoiceAfter(SLOT_SCREEN_NEW_GAME, {kKeypad + kUnreadable + 1, kKeypad + kUnreadable + 2}),
              kUnreadable + 2);
    // A free slot with no files is chosen at once.
    std::filesystem::remove(dir_ / ("save/" + SlotFileName(kPlayer, kUnreadable, "05c")));
    TakeSlotEvidence();
    EXPECT_EQ(ChoiceAfter(SLOT_SCREEN_NEW_GAME, {kKeypad + kUnreadable + 1}), kUnreadable + 1);
}

}  // namespace
