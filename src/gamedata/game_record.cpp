#include "gamedata/game_record.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "field/field_state.h"
#include "gamedata/time_steps.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/menu_keys.h"
#include "ui/prompt_window.h"
#include "worldgen/letters.h"
#include "worldgen/town_maps.h"

GameRecord gGame;
int gEffectExpired = 0;

const char* const kMonthColourNames[kMonthColourCount] = {
    "赤", "青", "白", "黄", "緑", "紫", "灰", "銀", "金", "朱", "紅", "黒", "茜",
    "銅", "水", "炎", "蒼", "碧", "翠", "緋", "氷", "萌", "丹", "香", "鉛",
};

namespace {

constexpr int kMaxMonths = 13;
// The next cursor's offset at the lower right of the medium window frame.
constexpr int kCaptionCursorOffset = 2;

// GetMonthText and GetCalendarText answer in this one buffer.
char gCalendarTextBuffer[kMonthTextSize];

// The text of `month` when `doubleMonth` is the month that carries the second
// colour. A month without a colour of its own (beyond the months of the year,
// or a damaged index) gives an empty text rather than a read past the names.
void BuildMonthText(char* out, int month, int doubleMonth) {
    out[0] = '\0';
    if (month < 1 || month > kMaxMonths) return;
    uint8_t colour = gGame.monthColours[month - 1];
    if (colour >= kMonthColourCount) return;
    std::string text = kMonthColourNames[colour];
    if (month == doubleMonth && gGame.secondColour < kMonthColourCount) {
        text += "と";
        text += kMonthColourNames[gGame.secondColour];
    }
    text += "の月";
    StoreCp932Field(out, kMonthTextSize, text);
}

// The double-name month moves on by two each year, wrapping past the end of
// the year.
uint32_t MoveDoubleMonth(uint32_t doubleMonth, uint32_t years, uint32_t monthsPerYear) {
    // After monthsPerYear years it is back where it started.
    for (uint32_t i = 0; i < years % monthsPerYear; ++i) {
        doubleMonth += 2;
        if (doubleMonth > monthsPerYear) doubleMonth -= monthsPerYear;
    }
    return doubleMonth;
}

// The first boundary at or after the clock, moved on by whole days. Computed
// rather than stepped, so a long jump of the clock costs nothing.
uint32_t NextBoundary(uint32_t boundary, uint32_t clock) {
    if (boundary >= clock) return boundary;
    uint32_t days = (clock - boundary + kDayLength - 1) / kDayLength;
    return boundary + days * kDayLength;
}

// Draws an index 0-24 not yet in `taken` (at most 14 of the 25 ever are).
uint8_t DrawFreeColour(bool (&taken)[kMonthColourCount]) {
    int colour;
    do {
        colour = Rand() % kMonthColourCount;
    } while (taken[colour]);
    taken[colour] = true;
    return static_cast<uint8_t>(colour);
}


}  // namespace

uint32_t CalendarTime(uint32_t clock) {
    uint32_t daysBefore = uint32_t(gGame.daysPerMonth) * (uint32_t(gGame.startMonth) - 1) + gGame.startDay - 1;
    return clock + kDayLength * daysBefore;
}

void InitCalendar(std::string_view worldMapName) {
    gGame.dayLength = kDayLength;
    gGame.nextDayStart = 0;
    gGame.nextPhase200 = kPhaseLength;
    gGame.nextPhase400 = 2 * kPhaseLength;
    gGame.nextPhase600 = 3 * kPhaseLength;
    gGame.clock = 0;
    gGame.phase = 0;

    // One draw per statement: the order is part of every seeded world.
    uint16_t monthsPerYear = static_cast<uint16_t>(Rand() % 4 + 10);
    gGame.monthsPerYear = monthsPerYear;
    uint16_t daysPerMonth = static_cast<uint16_t>(Rand() % 10 + 20);
    gGame.daysPerMonth = daysPerMonth;
    gGame.startYear = static_cast<uint16_t>(Rand() % 500 + 300);
    gGame.startMonth = static_cast<uint16_t>(Rand() % monthsPerYear + 1);
    gGame.startDay = static_cast<uint16_t>(Rand() % daysPerMonth + 1);
    gGame.startDoubleMonth = static_cast<uint16_t>(Rand() % monthsPerYear + 1);
    gGame.doubleMonth = gGame.startDoubleMonth;

    gGame.year = gGame.startYear;
    gGame.month = gGame.startMonth;
    gGame.day = gGame.startDay;
    std::memset(gGame.eraName, 0, sizeof gGame.eraName);
    const size_t eraBytes = Cp932PrefixLength(worldMapName, kEraNameBytes);
    if (eraBytes > 0) std::memcpy(gGame.eraName, worldMapName.data(), eraBytes);
    gGame.eraNameEnd = 0;

    std::memset(gGame.monthColours, kNoMonthColour, sizeof gGame.monthColours);
    gGame.monthColoursEnd = kNoMonthColour;
    gGame.secondColour = kNoMonthColour;
    bool taken[kMonthColourCount] = {};
    for (int i = 0; i < monthsPerYear; ++i) gGame.monthColours[i] = DrawFreeColour(taken);
    gGame.secondColour = DrawFreeColour(taken);

    BuildMonthText(gGame.monthText, gGame.month, gGame.doubleMonth);
}

int UpdateCalendar() {
    const uint32_t clock = gGame.clock;
    gGame.nextDayStart = NextBoundary(gGame.nextDayStart, clock);
    gGame.nextPhase200 = NextBoundary(gGame.nextPhase200, clock);
    gGame.nextPhase400 = NextBoundary(gGame.nextPhase400, clock);
    gGame.nextPhase600 = NextBoundary(gGame.nextPhase600, clock);
    gGame.phase = static_cast<uint8_t>(clock % kDayLength / kPhaseLength);

    const uint32_t monthsPerYear = gGame.monthsPerYear;
    const uint32_t daysPerMonth = gGame.daysPerMonth;
    if (monthsPerYear == 0 || daysPerMonth == 0) return 0;  // no calendar set up yet

    const uint32_t t = CalendarTime(clock);
    const uint32_t monthLength = kDayLength * daysPerMonth;
    // The year's length in 64 bits: a damaged record's sizes must not wrap
    // it to zero.
    const auto year = static_cast<uint16_t>(gGame.startYear + t / (uint64_t{monthLength} * monthsPerYear));
    const auto month = static_cast<uint16_t>(t / monthLength % monthsPerYear + 1);
    const auto day = static_cast<uint16_t>(t / kDayLength % daysPerMonth + 1);

    const uint16_t oldYear = gGame.year;
    const uint16_t oldMonth = gGame.month;
    // Once per year passed, so that a step over several years names the
    // months as GetCalendarText does.
    if (year > oldYear)
        gGame.doubleMonth = static_cast<uint16_t>(MoveDoubleMonth(gGame.doubleMonth, year - oldYear, monthsPerYear));
    gGame.year = year;
    gGame.month = month;
    gGame.day = day;

    // The same month number in another year is another month (its double
    // name may have moved).
    if (month == oldMonth && year == oldYear) return 0;
    BuildMonthText(gGame.monthText, month, gGame.doubleMonth);
    return 1;
}

int AdvanceTime(uint32_t units, int regen) {
    if (!IsTimeStandingStill()) {
        // Measured before the clock moves; written so that no sum can wrap.
        const bool newDay = units >= kDayLength - gGame.clock % kDayLength;
        gGame.clock += units;
        if (UpdateCalendar()) ResetAllTownsState2();
        if (newDay) {
            // Once per call, however many days the step spans.
            gGame.sleptToday = 0;
            PayWages();
            DailyKinAffinity();
        }
        AgeArrivedLetters(units);
        AdvanceLetterDelivery(units);
        AgeRoster();
        TickTransformations();
    }
    if (regen) StepRecovery();
    gEffectExpired = 0;
    gEffectExpired = CountDownPartyEffect(units);
    return gEffectExpired;
}

const char* GetMonthText(int month) {
    BuildMonthText(gCalendarTextBuffer, month, gGame.doubleMonth);
    return gCalendarTextBuffer;
}

const char* GetCalendarText(uint32_t calendarTime) {
    gCalendarTextBuffer[0] = '\0';
    const uint32_t monthsPerYear = gGame.monthsPerYear;
    const uint32_t daysPerMonth = gGame.daysPerMonth;
    if (monthsPerYear == 0 || daysPerMonth == 0) return gCalendarTextBuffer;
    const uint32_t monthLength = kDayLength * daysPerMonth;
    const uint32_t month = calendarTime / monthLength % monthsPerYear + 1;
    const auto years = static_cast<uint32_t>(calendarTime / (uint64_t{monthLength} * monthsPerYear));
    const uint32_t doubleMonth = MoveDoubleMonth(gGame.startDoubleMonth, years, monthsPerYear);
    BuildMonthText(gCalendarTextBuffer, static_cast<int>(month), static_cast<int>(doubleMonth));
    return gCalendarTextBuffer;
}

int ShowEffectExpired() {
    if (!gEffectExpired) return 0;
    gEffectExpired = 0;
    Sprite* box = nullptr;
    ShowCaptionBox(&box, 336, 216, "ディナドの効力が切れました!!");
    // The press that made the step must not confirm the notice at once.
    while (IsMenuKeyHeld(MENU_KEY_ENTER)) WaitFrames(1);
    // The box is the medium window frame: the hand stands at its lower right.
    WaitForConfirm(0, PROMPT_MESSAGE, kCaptionCursorOffset, box);
    DestroySprite(&box);
    return 1;
}

namespace {

// A field of a saved head, read at its offset in the record.
template <typename T>
T HeadField(const uint8_t* head, size_t offset) {
    T value;
    std::memcpy(static_cast<void*>(&value), head + offset, sizeof value);
    return value;
}

}  // namespace

int CheckSavedGameHead(const uint8_t* head, std::string* why) {
#define VM5_HEAD(field) HeadField<decltype(GameRecord::field)>(head, offsetof(GameRecord, field))
    const uint32_t months = VM5_HEAD(monthsPerYear);
    const uint32_t days = VM5_HEAD(daysPerMonth);
    struct Range {
        const char* name;
        int64_t value;
        int64_t low, high;
    };
    const Range ranges[] = {
        {"day length", VM5_HEAD(dayLength), kDayLength, kDayLength},
        {"months per year", months, 10, 13},
        {"days per month", days, 20, 29},
        {"start month", VM5_HEAD(startMonth), 1, months},
        {"start day", VM5_HEAD(startDay), 1, days},
        {"start double-name month", VM5_HEAD(startDoubleMonth), 1, months},
        {"month", VM5_HEAD(month), 1, months},
        {"day", VM5_HEAD(day), 1, days},
        {"double-name month", VM5_HEAD(doubleMonth), 1, months},
        {"phase", VM5_HEAD(phase), 0, 3},
        {"second colour", VM5_HEAD(secondColour), 0, kMonthColourCount - 1},
        {"era name end", VM5_HEAD(eraNameEnd), 0, 0},
        {"animation speed", VM5_HEAD(animationSpeed), 1, 4},
        {"message speed", VM5_HEAD(messageSpeed), 0, 4},
        {"battle message speed", VM5_HEAD(battleMessageSpeed), 0, 4},
        {"music volume", VM5_HEAD(musicVolumeStep), 0, 4},
        {"effect volume", VM5_HEAD(effectVolumeStep), 0, 4},
        {"control", VM5_HEAD(inputMode), 0, 2},
        {"movement speed", VM5_HEAD(movementSpeed), 1, 4},
        {"cursor speed", VM5_HEAD(cursorSpeed), 1, 4},
        {"music choice", VM5_HEAD(musicChoice), 0, 2},
    };
#undef VM5_HEAD
    const uint8_t* colours = head + offsetof(GameRecord, monthColours);
    const uint8_t* monthText = head + offsetof(GameRecord, monthText);
    for (const Range& r : ranges) {
        if (r.value < r.low || r.value > r.high) {
            *why = std::string("the game record's ") + r.name + " " + std::to_string(r.value) + " is out of range";
            return 0;
        }
    }
    for (uint32_t m = 0; m < months; ++m) {
        if (colours[m] >= kMonthColourCount) {
            *why = "the game record's colour of month " + std::to_string(m + 1) + " is out of range";
            return 0;
        }
    }
    if (!std::memchr(monthText, '\0', kMonthTextSize)) {
        *why = "the game record's month text does not end inside its field";
        return 0;
    }
    return 1;
}
