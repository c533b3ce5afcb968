/*
 * Tests the game record's byte layout and the calendar code. InitCalendar draws a calendar from
 * the seeded generator. UpdateCalendar derives the date, phase and month text from the clock.
 * AdvanceTime moves the clock and drives day, month and letter work. GetMonthText, GetCalendarText
 * and CalendarTime name months and moments. Most tests use the CalendarTest fixture, which clears
 * the global record, party and field state, builds a world of one town and one dungeon, and lets
 * SetCalendar install a fixed calendar of 20-day months. Month texts are compared as Shift-JIS
 * bytes built by Single and Double, and letter tests reset the letter store before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "platform/game_rand.h"
#include "support/test_world.h"
#include "worldgen/letters.h"

namespace {

// Expected texts as raw Shift-JIS bytes, so that a change of the compiler's
// character set cannot slip through.
const std::string kTsukiText = "\x82\xcc\x8c\x8e";  // "の月"
const std::string kToText = "\x82\xc6";              // "と"
const std::string kAka = "\x90\xd4";                 // colour 0
const std::string kShiro = "\x94\x92";               // colour 2
const std::string kKin = "\x8b\xe0";                 // colour 8
const std::string kKuro = "\x8d\x95";                // colour 11
const std::string kDou = "\x93\xba";                 // colour 13
const std::string kNamari = "\x89\x94";              // colour 24

// Colour 0 gives two colour bytes plus the four bytes of kTsukiText, six bytes in all.
std::string Single(const std::string& colour) { return colour + kTsukiText; }
// Two colour bytes, two of kToText, two more colour bytes and four of kTsukiText make ten bytes.
std::string Double(const std::string& colour, const std::string& second) {
    return colour + kToText + second + kTsukiText;
}

// With a start date of month 1, day 1, the clock value kMonth20 * k is the first unit of month k +
// 1; for example, 160,005 lies in month 11.
constexpr uint32_t kMonth20 = 800 * 20;  // a month of the fixed calendar below

class CalendarTest : public ::testing::Test {
protected:
    // The globals outlive each test, so every case starts from a zeroed record and field state, a
    // fresh party and an empty log. The record has no calendar until a test calls SetCalendar,
    // which NoCalendarYetIsHarmless relies on.
    void SetUp() override {
        std::memset(&gGame, 0, sizeof gGame);
        ResetParty();
        std::memset(static_cast<void*>(&gFieldState), 0, sizeof gFieldState);
        gEffectExpired = 0;
        gLog.clear();
        // One town, whose tavern stock (word 9) a new month fills again, and
        // one dungeon, where the party is not.
        TestWorld world;
        world.towns = {"t"};
        world.dungeons = {"d"};
        SetUpTestWorld(world);
        // Word 9 is zeroed after the world is built, so NoteTowns reports only a reset that
        // AdvanceTime makes later.
        gWorld.towns[0].facilityWords[9] = 0;
    }
    // The field state is cleared again because one test points it at the dungeon, and the world
    // built in SetUp is freed.
    void TearDown() override {
        std::memset(static_cast<void*>(&gFieldState), 0, sizeof gFieldState);
        FreeGeneratedWorlds();
    }

    // Logs "towns" when the town's tavern was reset since the last look.
    static void NoteTowns() {
        // Putting the word back to 0 lets a later reset be seen again; one look after a step
        // cannot tell how many resets happened in it.
        if (gWorld.towns.empty() || gWorld.towns[0].facilityWords[9] != 3) return;
        gLog.push_back("towns");
        gWorld.towns[0].facilityWords[9] = 0;
    }

    // A calendar of 20-day months: month m has colour m - 1 (month 12 is
    // "黒", month 13 "茜"), the second name is colour 13 ("銅"). The clock is
    // set to `clock` and the date, boundaries and text follow from it.
    static void SetCalendar(int monthsPerYear, int startMonth, int startDay, int doubleMonth, uint32_t clock = 0) {
        // The boundaries start at 0, 200, 400 and 600, and the UpdateCalendar call at the end
        // moves each to the first point of its series at or after `clock`. For clock 300 that
        // gives 800, 1000, 400 and 600.
        gGame.dayLength = kDayLength;
        gGame.nextDayStart = 0;
        gGame.nextPhase200 = 200;
        gGame.nextPhase400 = 400;
        gGame.nextPhase600 = 600;
        gGame.monthsPerYear = static_cast<uint16_t>(monthsPerYear);
        gGame.daysPerMonth = 20;
        gGame.startYear = 500;
        gGame.startMonth = static_cast<uint16_t>(startMonth);
        gGame.startDay = static_cast<uint16_t>(startDay);
        gGame.startDoubleMonth = static_cast<uint16_t>(doubleMonth);
        // Both fields are set: GetCalendarText counts the naming from startDoubleMonth, while the
        // current month text uses doubleMonth.
        gGame.doubleMonth = static_cast<uint16_t>(doubleMonth);
        gGame.year = 500;
        gGame.month = static_cast<uint16_t>(startMonth);
        gGame.day = static_cast<uint16_t>(startDay);
        // Unused slots and monthColoursEnd hold kNoMonthColour, as InitCalendar leaves them, so a
        // month past monthsPerYear has no colour.
        std::memset(gGame.monthColours, kNoMonthColour, sizeof gGame.monthColours);
        for (int m = 1; m <= monthsPerYear; ++m) gGame.monthColours[m - 1] = static_cast<uint8_t>(m - 1);
        gGame.monthColoursEnd = kNoMonthColour;
        gGame.secondColour = 13;
        gGame.clock = clock;
        // The date fields set above are then rebuilt from the clock, so `clock` decides the year,
        // month, day and text.
        UpdateCalendar();
    }

    static std::string MonthText() { return std::string(gGame.monthText); }

    // An inline static member, so the static NoteTowns can append to it and every test reads the
    // same log.
    static inline std::vector<std::string> gLog;
};

// --- The record -------------------------------------------------------------

// Writes through the named fields and finds the bytes where the saves and the
// other subsystems expect them.
TEST(GameRecordLayout, FieldsLieAtTheirOffsets) {
    // 19,149 bytes, so the last byte is at offset 19148, the final byte of perWorldBlock.
    EXPECT_EQ(sizeof(GameRecord), 19149u);
    struct Field {
        const char* name;
        size_t offset;
        std::vector<uint8_t> bytes;
        std::function<void(GameRecord&)> write;
    };
    // Multi-byte values are little-endian: 0x11223344 shows as 44 33 22 11 at 154, and -2 shows as
    // FE FF FF FF. The world maps are 728 bytes each, since [3][727] sits at 424 + 3 × 728 + 727 =
    // 3335, and the stored-item count follows at 3336. perWorldBlock runs from 3352 to 19148, so
    // its size is 15,797.
    const std::vector<Field> fields = {
        {"clock", 154, {0x44, 0x33, 0x22, 0x11}, [](GameRecord& g) { g.clock = 0x11223344u; }},
        {"next 600 boundary", 174, {0x58, 0x02, 0, 0}, [](GameRecord& g) { g.nextPhase600 = 600; }},
        {"phase", 178, {3}, [](GameRecord& g) { g.phase = 3; }},
        {"months per year", 179, {13, 0}, [](GameRecord& g) { g.monthsPerYear = 13; }},
        {"days per month", 181, {29, 0}, [](GameRecord& g) { g.daysPerMonth = 29; }},
        {"start year", 183, {0x1F, 0x03}, [](GameRecord& g) { g.startYear = 799; }},
        {"start double month", 189, {7, 0}, [](GameRecord& g) { g.startDoubleMonth = 7; }},
        {"year", 191, {0x2C, 0x01}, [](GameRecord& g) { g.year = 300; }},
        {"day", 195, {20, 0}, [](GameRecord& g) { g.day = 20; }},
        {"double month", 197, {12, 0}, [](GameRecord& g) { g.doubleMonth = 12; }},
        {"era name", 199, {'A', 'B'}, [](GameRecord& g) { g.eraName[0] = 'A'; g.eraName[1] = 'B'; }},
        {"month text", 206, {'x'}, [](GameRecord& g) { g.monthText[0] = 'x'; }},
        {"colour of month 13", 229, {24}, [](GameRecord& g) { g.monthColours[12] = 24; }},
        {"second colour", 231, {5}, [](GameRecord& g) { g.secondColour = 5; }},
        {"slept today", 232, {1, 0, 0, 0}, [](GameRecord& g) { g.sleptToday = 1; }},
        {"item-instance count", 408, {0xFE, 0xFF, 0xFF, 0xFF}, [](GameRecord& g) { g.itemInstanceCount = -2; }},
        {"item-instance list", 412, {0xA1}, [](GameRecord& g) { g.itemInstanceListSlot[0] = 0xA1; }},
        {"first world map", 424, {0xB0}, [](GameRecord& g) { g.worldMapSlots[0][0] = 0xB0; }},
        {"end of the fourth world map", 3335, {0xB3}, [](GameRecord& g) { g.worldMapSlots[3][727] = 0xB3; }},
        {"stored-item count", 3336, {7, 0, 0, 0}, [](GameRecord& g) { g.storedItemCount = 7; }},
        {"stored-item list", 3340, {0xC1}, [](GameRecord& g) { g.storedItemListSlot[0] = 0xC1; }},
        {"per-world block", 3352, {0xD0}, [](GameRecord& g) { g.perWorldBlock[0] = 0xD0; }},
        {"last byte", 19148, {0xDF}, [](GameRecord& g) { g.perWorldBlock[kPerWorldBlockSize - 1] = 0xDF; }},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        // Being static keeps the 19,149-byte record off the stack, and the memset clears whatever
        // the previous field wrote.
        static GameRecord record;
        std::memset(&record, 0, sizeof record);
        field.write(record);
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        // Every byte is checked, not only the field's own, so a write that is too wide or in the
        // wrong place also fails. The break reports only the first wrong byte for each field.
        for (size_t i = 0; i < sizeof record; ++i) {
            bool inField = i >= field.offset && i < field.offset + field.bytes.size();
            uint8_t expected = inField ? field.bytes[i - field.offset] : 0;
            if (raw[i] != expected) {
                ADD_FAILURE() << "byte " << i << " is " << int(raw[i]) << ", expected " << int(expected);
                break;
            }
        }
    }
}

TEST(GameRecordLayout, MonthColourNamesAreTheShiftJisBytes) {
    std::string all;
    // Each name must be one double-byte character. The index printed is all.size() / 2, the number
    // of names appended before this one.
    for (const char* name : kMonthColourNames) {
        EXPECT_EQ(std::strlen(name), 2u) << "colour " << all.size() / 2;
        all += name;
    }
    EXPECT_EQ(all,
              "\x90\xd4\x90\xc2\x94\x92\x89\xa9\x97\xce\x8e\x87\x8a\x44\x8b\xe2\x8b\xe0\x8e\xe9\x8d\x67\x8d\x95\x88"
              "\xa9\x93\xba\x90\x85\x89\x8a\x91\x93\x95\xc9\x90\x89\x94\xea\x95\x58\x96\x47\x92\x4f\x8d\x81\x89\x94");
}

// --- A new calendar ---------------------------------------------------------

TEST_F(CalendarTest, NewCalendarFollowsTheSeededDraws) {
    struct Pinned {
        uint32_t seed;
        int monthsPerYear, daysPerMonth, startYear, startMonth, startDay, doubleMonth;
        std::vector<uint8_t> colours;
        uint8_t second;
        std::string text;
        int nextDraw;  // the stream is left exactly after the calendar's draws
    };
    // Seed 1 starts in month 2, whose colour is 8 (kKin), and its double-name month is 6, so the
    // text is single. Seed 12345 starts in month 6, which is also its double-name month, so that
    // month's colour 0 (kAka) is joined by the second colour 24 (kNamari).
    const Pinned cases[] = {
        {1, 11, 27, 634, 2, 27, 6, {3, 8, 12, 14, 5, 20, 6, 2, 11, 16, 17}, 4, Single(kKin), 3902},
        {12345, 10, 24, 595, 6, 21, 6, {2, 13, 22, 4, 9, 0, 18, 7, 1, 16}, 24, Double(kAka, kNamari), 10218},
    };
    for (const Pinned& c : cases) {
        SCOPED_TRACE(c.seed);
        // The record is filled with 0xCC first, so any checked field that InitCalendar leaves
        // unset shows 0xCC instead of a zero that might pass.
        std::memset(&gGame, 0xCC, sizeof gGame);
        SRand(c.seed);
        InitCalendar("");
        EXPECT_EQ(gGame.dayLength, 800u);
        EXPECT_EQ(gGame.clock, 0u);
        EXPECT_EQ(gGame.phase, 0);
        EXPECT_EQ(gGame.nextDayStart, 0u);
        EXPECT_EQ(gGame.nextPhase200, 200u);
        EXPECT_EQ(gGame.nextPhase400, 400u);
        EXPECT_EQ(gGame.nextPhase600, 600u);
        EXPECT_EQ(gGame.monthsPerYear, c.monthsPerYear);
        EXPECT_EQ(gGame.daysPerMonth, c.daysPerMonth);
        EXPECT_EQ(gGame.startYear, c.startYear);
        EXPECT_EQ(gGame.startMonth, c.startMonth);
        EXPECT_EQ(gGame.startDay, c.startDay);
        EXPECT_EQ(gGame.startDoubleMonth, c.doubleMonth);
        EXPECT_EQ(gGame.doubleMonth, c.doubleMonth);
        EXPECT_EQ(gGame.year, c.startYear);
        EXPECT_EQ(gGame.month, c.startMonth);
        EXPECT_EQ(gGame.day, c.startDay);
        EXPECT_EQ(std::vector<uint8_t>(gGame.monthColours, gGame.monthColours + c.colours.size()), c.colours);
        EXPECT_EQ(gGame.secondColour, c.second);
        EXPECT_EQ(MonthText(), c.text);
        // The next draw must equal the pinned value, which fails if the calendar takes one draw
        // more or fewer.
        EXPECT_EQ(Rand(), c.nextDraw);
        // The calendar already stands where the clock says.
        EXPECT_EQ(UpdateCalendar(), 0);
        EXPECT_EQ(gGame.day, c.startDay);
    }
}

TEST_F(CalendarTest, NewCalendarsStayInRangeAndNameEveryMonthApart) {
    std::set<int> monthCounts, dayCounts;
    // Across 500 seeds every month count from 10 to 13 and all ten day counts from 20 to 29 must
    // appear, so a narrowed range fails at the end even when each calendar is in range.
    for (uint32_t seed = 0; seed < 500; ++seed) {
        SCOPED_TRACE(seed);
        std::memset(&gGame, 0xCC, sizeof gGame);
        SRand(seed);
        InitCalendar("");
        const int months = gGame.monthsPerYear;
        ASSERT_GE(months, 10);
        ASSERT_LE(months, 13);
        ASSERT_GE(gGame.daysPerMonth, 20);
        ASSERT_LE(gGame.daysPerMonth, 29);
        ASSERT_GE(gGame.startYear, 300);
        ASSERT_LE(gGame.startYear, 799);
        ASSERT_GE(gGame.startMonth, 1);
        ASSERT_LE(gGame.startMonth, months);
        ASSERT_GE(gGame.startDay, 1);
        ASSERT_LE(gGame.startDay, gGame.daysPerMonth);
        ASSERT_GE(gGame.doubleMonth, 1);
        ASSERT_LE(gGame.doubleMonth, months);
        monthCounts.insert(months);
        dayCounts.insert(gGame.daysPerMonth);

        std::set<int> colours;
        for (int m = 0; m < months; ++m) {
            ASSERT_LT(gGame.monthColours[m], kMonthColourCount);
            colours.insert(gGame.monthColours[m]);
        }
        EXPECT_EQ(colours.size(), size_t(months)) << "two months share a colour";
        ASSERT_LT(gGame.secondColour, kMonthColourCount);
        EXPECT_EQ(colours.count(gGame.secondColour), 0u) << "the second name repeats a month's";
        // Slots past the year's last month must keep kNoMonthColour, and GetMonthText gives no
        // text for those months.
        for (int m = months; m < 13; ++m) EXPECT_EQ(gGame.monthColours[m], kNoMonthColour);
        EXPECT_EQ(gGame.monthColoursEnd, kNoMonthColour);
        // monthText must hold a zero byte inside its array, so reading it as a C string stops
        // within the buffer.
        EXPECT_NE(std::memchr(gGame.monthText, 0, sizeof gGame.monthText), nullptr);
    }
    EXPECT_EQ(monthCounts, (std::set<int>{10, 11, 12, 13}));
    EXPECT_EQ(dayCounts.size(), 10u);
}

TEST_F(CalendarTest, EraNameIsTheMapNameCutAtACharacterBoundary) {
    struct Case {
        std::string mapName;
        std::string era;
    };
    // Seven bytes are compared: up to six of name, the zero fill and the end byte. Five
    // double-byte characters are cut to six bytes. "ABCDE" plus a two-byte character would need
    // seven bytes, so the cut falls at five. A four-byte name fits whole, and an empty map name
    // leaves all seven bytes zero.
    const Case cases[] = {
        {"\x83\x41\x83\x8b\x83\x58\x89\xa4\x8d\x91", "\x83\x41\x83\x8b\x83\x58"},  // three of five characters
        {"ABCDE\x89\xa4\x8d\x91", "ABCDE"},  // a lead byte at byte 6 would split a character
        {"AB\x89\xa4", "AB\x89\xa4"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.era);
        std::memset(&gGame, 0xCC, sizeof gGame);
        SRand(1);
        InitCalendar(c.mapName);
        std::string expected = c.era;
        expected.resize(7, '\0');  // the name, zero-filled, and the end byte
        EXPECT_EQ(std::string(gGame.eraName, 7), expected);
    }
}

// --- Month texts ------------------------------------------------------------

TEST_F(CalendarTest, MonthTextsOfSingleAndDoubleNameMonths) {
    SetCalendar(13, 1, 1, 12);
    struct Case {
        int month;
        std::string text;
    };
    const Case cases[] = {
        {1, Single(kAka)},
        {3, Single(kShiro)},
        {12, Double(kKuro, kDou)},  // ten bytes, the most a month text holds
        {0, ""},
        {14, ""},
        {-1, ""},
    };
    // Month numbers outside 1 to monthsPerYear, including 0 and negatives, give an empty text
    // rather than an index into the colour table.
    for (const Case& c : cases) EXPECT_EQ(std::string(GetMonthText(c.month)), c.text) << "month " << c.month;

    // A month the year does not have has no colour and no text.
    SetCalendar(10, 1, 1, 3);
    EXPECT_STREQ(GetMonthText(11), "");
    gGame.secondColour = kNoMonthColour;
    EXPECT_EQ(std::string(GetMonthText(3)), Single(kShiro));
}

TEST_F(CalendarTest, FirstDateIsTheStartDate) {
    // The date is blanked after setup, so UpdateCalendar must rebuild it from the start date, and
    // it returns 1 because the date changed.
    SetCalendar(13, 5, 20, 12);
    gGame.month = 0;
    gGame.day = 0;
    gGame.monthText[0] = '\0';
    EXPECT_EQ(UpdateCalendar(), 1);
    EXPECT_EQ(gGame.year, 500);
    EXPECT_EQ(gGame.month, 5);
    EXPECT_EQ(gGame.day, 20);
    EXPECT_EQ(MonthText(), Single("\x97\xce"));  // colour 4
    // CalendarTime adds the start date's offset to the clock: (5 - 1) × 20 + (20 - 1) = 99 days,
    // and 99 × 800 = 79,200 units at clock 0.
    EXPECT_EQ(CalendarTime(0), 800u * (20 * 4 + 19));

    // The 20th is the last day: one day on is the first of month 6.
    EXPECT_EQ(AdvanceTime(800, 0), 0);
    EXPECT_EQ(gGame.month, 6);
    EXPECT_EQ(gGame.day, 1);
    EXPECT_EQ(MonthText(), Single("\x8e\x87"));  // colour 5
}

// --- The clock --------------------------------------------------------------

TEST_F(CalendarTest, AdvanceTimeCrossesDayAndPhaseBoundaries) {
    struct Case {
        uint32_t from, units, clock;
        int phase;
        bool newDay;
        uint32_t nextDay, next200, next400, next600;
    };
    // The phase is (clock % 800) / 200, so 250 is phase 1 and 805 is phase 0. Each boundary moves
    // to the first point of its series (multiples of 800, plus 200, 400 or 600) at or after the
    // new clock. So 805 gives 1600, 1000, 1200 and 1400, while a clock sitting exactly on 600 or
    // 800 leaves that boundary there.
    const Case cases[] = {
        {795, 10, 805, 0, true, 1600, 1000, 1200, 1400},
        {150, 100, 250, 1, false, 800, 1000, 400, 600},
        {0, 799, 799, 3, false, 800, 1000, 1200, 1400},
        {0, 800, 800, 0, true, 800, 1000, 1200, 1400},
        {100, 2400, 2500, 0, true, 3200, 2600, 2800, 3000},  // three days, one daily update
        {599, 1, 600, 3, false, 800, 1000, 1200, 600},
        {300, 0, 300, 1, false, 800, 1000, 400, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.units);
        SetCalendar(13, 1, 1, 12, c.from);
        // sleptToday starts at 1 so each row shows whether the step cleared it, which happens only
        // when a day start is reached.
        gGame.sleptToday = 1;
        AdvanceTime(c.units, 0);
        EXPECT_EQ(gGame.clock, c.clock);
        EXPECT_EQ(gGame.phase, c.phase);
        EXPECT_EQ(gGame.sleptToday, c.newDay ? 0 : 1);
        EXPECT_EQ(gGame.nextDayStart, c.nextDay);
        EXPECT_EQ(gGame.nextPhase200, c.next200);
        EXPECT_EQ(gGame.nextPhase400, c.next400);
        EXPECT_EQ(gGame.nextPhase600, c.next600);
        // With the start date at month 1, day 1, the day is clock / 800 % 20 + 1; for example,
        // 2500 / 800 = 3 gives day 4.
        EXPECT_EQ(gGame.day, c.clock / 800 % 20 + 1);
    }
}

TEST_F(CalendarTest, YearEndMovesTheDoubleNameMonthByTwo) {
    struct Case {
        int monthsPerYear, doubleBefore, doubleAfter;
    };
    // At each year end the double-name month moves two on and wraps past monthsPerYear. With 13
    // months, 12 becomes 14 - 13 = 1 and 13 becomes 2. With 10 months, 9 becomes 1, and with 11
    // months, 1 becomes 3.
    const Case cases[] = {{13, 12, 1}, {13, 13, 2}, {13, 10, 12}, {10, 9, 1}, {11, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.monthsPerYear << " months, double " << c.doubleBefore);
        const uint32_t yearLength = kMonth20 * c.monthsPerYear;
        // The clock stands ten units before the year's end, on day 20 of the last month, so the
        // 10-unit step lands exactly on the first unit of the new year.
        SetCalendar(c.monthsPerYear, 1, 1, c.doubleBefore, yearLength - 10);
        ASSERT_EQ(gGame.month, c.monthsPerYear);
        ASSERT_EQ(gGame.day, 20);
        gLog.clear();

        AdvanceTime(10, 0);
        NoteTowns();
        EXPECT_EQ(gGame.year, 501);
        EXPECT_EQ(gGame.month, 1);
        EXPECT_EQ(gGame.day, 1);
        EXPECT_EQ(gGame.doubleMonth, c.doubleAfter);
        EXPECT_EQ(gLog, std::vector<std::string>{"towns"});
        // The new year's naming: month 1 carries the second name only when
        // the double-name month moved onto it.
        EXPECT_EQ(MonthText(), c.doubleAfter == 1 ? Double(kAka, kDou) : Single(kAka));
        // GetCalendarText works the naming out from the time alone, and it must agree with the
        // text AdvanceTime built.
        EXPECT_EQ(std::string(GetCalendarText(CalendarTime(gGame.clock))), MonthText());
    }
}

TEST_F(CalendarTest, MonthChangeRebuildsTheTextOnlyThen) {
    // The first step stops 5 units short of month 12, which starts at 16,000 × 11, so the month
    // and text stay. The second step crosses into month 12.
    SetCalendar(13, 1, 1, 12, kMonth20 * 10 + 5);  // month 11
    ASSERT_EQ(MonthText(), Single("\x8d\x67"));      // colour 10
    EXPECT_EQ(UpdateCalendar(), 0);
    AdvanceTime(kMonth20 - 10, 0);
    EXPECT_EQ(gGame.month, 11);
    AdvanceTime(10, 0);
    EXPECT_EQ(gGame.month, 12);
    // Month 12 is the double-name month, so the rebuilt text pairs colour 11 with the second
    // colour 13.
    EXPECT_EQ(MonthText(), Double(kKuro, kDou));
}

// A step over whole years names the months as GetCalendarText does: the
// double-name month moves once per year passed, and the same month number a
// year on is a new month.
TEST_F(CalendarTest, StepsOverWholeYearsKeepTheNamingRight) {
    struct Case {
        uint32_t years;
        int doubleAfter;
        std::string text;
    };
    // Starting from double-name month 12, one year moves it to 1 and two years to 3. Thirteen
    // years add 26, and (12 + 26 - 1) % 13 + 1 = 12, so only then is month 12 double again.
    const Case cases[] = {
        {1, 1, Single(kKuro)},
        {2, 3, Single(kKuro)},
        {13, 12, Double(kKuro, kDou)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.years);
        SetCalendar(13, 1, 1, 12, kMonth20 * 11);  // month 12, the double-name month
        ASSERT_EQ(MonthText(), Double(kKuro, kDou));
        gLog.clear();

        AdvanceTime(kMonth20 * 13 * c.years, 0);
        NoteTowns();
        EXPECT_EQ(gGame.year, 500 + c.years);
        EXPECT_EQ(gGame.month, 12);
        EXPECT_EQ(gGame.doubleMonth, c.doubleAfter);
        EXPECT_EQ(MonthText(), c.text);
        EXPECT_EQ(std::string(GetCalendarText(CalendarTime(gGame.clock))), c.text);
        // NoteTowns looks once after the whole step, so this shows that a reset happened, not how
        // many.
        EXPECT_EQ(gLog, std::vector<std::string>{"towns"});
    }
}

TEST_F(CalendarTest, PartyEffectRunsOut) {
    struct Case {
        uint32_t timer, units, left;
        int expired;
    };
    // The timer falls by the units but never below zero: 30 - 45 gives 0, and 1 - 0xFFFFFFFF gives
    // 0 with no wrap. A call returns 1 only when a running timer reaches zero during it; a timer
    // already at 0, or a step of 0 units, gives 0.
    const Case cases[] = {
        {30, 10, 20, 0}, {30, 30, 0, 1}, {30, 45, 0, 1}, {0, 10, 0, 0}, {5, 0, 5, 0}, {1, 0xFFFFFFFFu, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timer << " - " << c.units);
        SetCalendar(13, 1, 1, 12);
        gParty.effectTimer = c.timer;
        // The flag is preset to the opposite of the expected result, so the test sees AdvanceTime
        // write it either way.
        gEffectExpired = 1 - c.expired;
        EXPECT_EQ(AdvanceTime(c.units, 0), c.expired);
        EXPECT_EQ(gEffectExpired, c.expired);
        EXPECT_EQ(gParty.effectTimer, c.left);
    }
    // The flag tells of one call only.
    SetCalendar(13, 1, 1, 12);
    gParty.effectTimer = 15;
    // With 15 units left and 20 passing, the timer runs out in the first call. The second call
    // finds it at 0 and clears the flag.
    EXPECT_EQ(AdvanceTime(20, 0), 1);
    EXPECT_EQ(AdvanceTime(20, 0), 0);
    EXPECT_EQ(gEffectExpired, 0);
}

TEST_F(CalendarTest, TimeStandsStillInATimelessDungeonButTheEffectRunsOut) {
    // The clock is 16,000 - 5 with the start at month 1, so a 10-unit step would cross into month
    // 2 and a new day.
    SetCalendar(13, 1, 1, 12, kMonth20 - 5);  // five units before a new month
    gGame.sleptToday = 1;
    gParty.effectTimer = 10;
    ResetLetters();
    const int letter = CreateLetter(0, "a", "b", "c", "d");
    // Five units in transit is less than the step, so the letter would arrive if time ran.
    SendLetter(letter, 5);
    // The party in the dungeon, of the kind where time stands still.
    gWorld.dungeons[0].kind = 2;
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = 0;

    // The call still returns 1 because the 10-unit effect timer runs out, even though nothing tied
    // to the clock moves.
    EXPECT_EQ(AdvanceTime(10, 1), 1);
    NoteTowns();
    EXPECT_EQ(gGame.clock, kMonth20 - 5);
    EXPECT_EQ(gGame.month, 1);
    EXPECT_EQ(gGame.sleptToday, 1);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(gParty.effectTimer, 0u);
    EXPECT_EQ(GetLetterInTransitCountdown(letter), 5);

    gWorld.dungeons[0].kind = 1;  // any other kind: time runs
    AdvanceTime(10, 1);
    NoteTowns();
    // Now the step runs: 16,000 - 5 + 10 = 16,005 lies in month 2, so sleptToday clears, the
    // tavern resets and the letter arrives.
    EXPECT_EQ(gGame.clock, kMonth20 + 5);
    EXPECT_EQ(gGame.sleptToday, 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"towns"}));
    EXPECT_NE(FindArrivedLetter(letter), nullptr);
    ResetLetters();
}

TEST_F(CalendarTest, LettersAgeByTheStepBeforeTheNewOnesArriveAndTownsResetOnlyAtANewMonth) {
    SetCalendar(13, 1, 1, 12, 100);
    ResetLetters();
    const int waiting = CreateLetter(0, "a", "b", "c", "d");
    MarkLetterArrived(waiting);  // ready a day after it arrived
    const int sent = CreateLetter(0, "a", "b", "c", "d");
    SendLetter(sent, 500);

    // 100 + 600 = 700 stays in month 1, so there is no town reset. The waiting letter ages by all
    // 600 units, and the sent letter, due after 500, arrives during the step.
    AdvanceTime(600, 0);  // the same month
    NoteTowns();
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(FindArrivedLetter(waiting)->countdown, 800 - 600);
    ASSERT_NE(FindArrivedLetter(sent), nullptr);
    // Arrived in this step, after the ageing: a whole day still to wait.
    EXPECT_EQ(FindArrivedLetter(sent)->countdown, 800);
    EXPECT_EQ(FindArrivedLetter(sent)->state, LETTER_ARRIVED);
    // 16,000 more units reach 16,700, past month 2's start at 16,000, so the towns reset and the
    // sent letter's 800-unit wait runs out.
    AdvanceTime(kMonth20, 1);
    NoteTowns();
    EXPECT_EQ(gLog, (std::vector<std::string>{"towns"}));
    EXPECT_EQ(FindArrivedLetter(sent)->state, LETTER_READY);
    ResetLetters();
}

// --- Texts of other moments -------------------------------------------------

TEST_F(CalendarTest, CalendarTextOfAGivenTime) {
    SetCalendar(13, 1, 1, 12);
    gGame.doubleMonth = 5;  // the current year's naming plays no part
    const uint32_t year = kMonth20 * 13;
    struct Case {
        uint32_t t;
        std::string text;
    };
    // The month within a year is (t mod year) / 16,000 + 1, so 2 × year + 32,799 is month 3 of
    // year 2. By then the double-name month has moved 12, then 1, then 3.
    const Case cases[] = {
        {0, Single(kAka)},
        {kMonth20 * 11, Double(kKuro, kDou)},              // year 0: month 12 is the double one
        {kMonth20 * 12 - 1, Double(kKuro, kDou)},          // last unit of that month
        {year, Double(kAka, kDou)},                        // year 1: 12 + 2 wraps to 1
        {year + kMonth20 * 11, Single(kKuro)},
        {2 * year + kMonth20 * 2 + 799, Double(kShiro, kDou)},  // year 2: month 3
        {13 * year + kMonth20 * 11, Double(kKuro, kDou)},  // thirteen years on it is back
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(GetCalendarText(c.t)), c.text) << "T " << c.t;
}

// A record without a calendar (before a new game sets one up, or a damaged
// one) gives empty texts instead of dividing by zero.
TEST_F(CalendarTest, NoCalendarYetIsHarmless) {
    // The record is all zero from SetUp, so no months, days or day length are set. Phase 2 still
    // fits the clock, since 1234 % 800 = 434 and 434 / 200 = 2, and the 800 units are still added.
    gGame.clock = 1234;
    EXPECT_EQ(UpdateCalendar(), 0);
    EXPECT_EQ(gGame.phase, 2);
    EXPECT_EQ(AdvanceTime(800, 1), 0);
    EXPECT_EQ(gGame.clock, 2034u);
    EXPECT_STREQ(GetCalendarText(99999), "");
    // Colour values of 200 must give an empty text rather than an index into kMonthColourNames.
    std::memset(gGame.monthColours, 200, sizeof gGame.monthColours);
    EXPECT_STREQ(GetMonthText(1), "");
    // A damaged save whose calendar sizes multiply to 2^32 must not divide by
    // zero when time passes.
    gGame.monthsPerYear = 32768;
    gGame.daysPerMonth = 32768;
    AdvanceTime(800, 1);
    // No result is checked: the test needs only that both calls return.
    GetCalendarText(123456789);
}

}  // namespace
