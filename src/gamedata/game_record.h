// The game record: the one block that describes the running adventure apart
// from the roster, the party and the generated places, with the world clock
// and the calendar that it carries.
//
// The first 401 bytes are the saved head, written raw into every save slot;
// the item instances, the four stored world maps, the stored items and the
// per-world block after it go into other parts of the slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codec.h"

inline constexpr size_t kGameRecordSavedSize = 401;
inline constexpr size_t kGameRecordSize = 19149;
inline constexpr int kWorldSlotCount = 4;
// A stored WorldMap: names, sizes, shown codes, the 30 land names and two
// 4-byte placeholders where the live map keeps its cell and region arrays.
inline constexpr size_t kWorldMapRecordSize = 728;
inline constexpr size_t kPerWorldBlockSize = 15797;

// Time units: a day of four phases.
inline constexpr uint32_t kDayLength = 800;
inline constexpr uint32_t kPhaseLength = 200;

inline constexpr int kMonthColourCount = 25;
inline constexpr uint8_t kNoMonthColour = 255;
// A month text: colour, "と", colour, "の月" at the most, and a NUL.
inline constexpr size_t kMonthTextSize = 11;
// Bytes of the world map's name that make the era name.
inline constexpr size_t kEraNameBytes = 6;

struct RegisteredEvent {
    LeU16 used;     // 1 once the side-event choice has taken it
    LeU16 eventId;  // Event.dat number, 0xFFFF none
};

struct GameRecord {
    LeI32 saveSlot;              // 0-5 of the running game
    uint8_t player;                // 0-3
    uint8_t storyFlags[20];        // 160 bits; flag n is bit n % 8 of byte n / 8
    uint8_t phaseOffsets[18];      // permutation of 1-18 drawn at a new game
    uint8_t worldSeeds[5];         // each 0-99, shown as a ten-digit code
    uint8_t battleDrawOffset;
    LeI32 worldPlaceFlag;
    LeI32 startX;
    LeI32 startY;
    LeI32 startFacing;
    LeI32 regionKind5;
    LeI32 regionKind3;
    LeI32 regionKind4;
    uint8_t unused77[12];
    LeI32 conjunctionX;
    LeI32 conjunctionY;
    uint8_t unused97[12];
    LeI32 specialSceneKind5Done;
    uint8_t unused113[4];
    LeI32 specialSceneKind241Done;
    uint8_t unused121[4];
    LeI32 storyQuestClosed;
    uint8_t storyQuestType;
    LeI32 storyQuestAccepted;
    LeI32 partyCopyBattleDone;
    uint8_t unused138[4];
    uint8_t specialTreasureNoted;
    LeI32 specialTreasurePending;
    LeI32 specialTreasureItemId;
    uint8_t unused151[3];
    LeU32 clock;                // time units since the start of the adventure
    LeU32 dayLength;            // always 800
    LeU32 nextDayStart;
    LeU32 nextPhase200;
    LeU32 nextPhase400;
    LeU32 nextPhase600;
    uint8_t phase;                 // 0-3
    LeU16 monthsPerYear;
    LeU16 daysPerMonth;
    LeU16 startYear;
    LeU16 startMonth;
    LeU16 startDay;
    LeU16 startDoubleMonth;
    LeU16 year;
    LeU16 month;
    LeU16 day;
    LeU16 doubleMonth;
    char eraName[6];
    uint8_t eraNameEnd;
    char monthText[11];
    uint8_t monthColours[13];
    uint8_t monthColoursEnd;
    uint8_t secondColour;
    LeI32 sleptToday;
    // Options, edited by the settings screen.
    uint8_t animationSpeed;        // 1-4
    uint8_t messageSpeed;          // 0-4
    uint8_t battleMessageSpeed;    // 0-4
    uint8_t musicVolumeStep;       // 0-4, 0 mutes
    uint8_t effectVolumeStep;      // 0-4, 0 mutes
    uint8_t inputMode;             // 0 mouse only, 1 keys only, 2 both
    uint8_t movementSpeed;         // 1-4
    uint8_t cursorSpeed;           // 1-4
    uint8_t commandTable1[8];
    uint8_t commandTable2[8];
    uint8_t musicChoice;           // 0-2
    LeI32 autoSave;              // 1 on
    uint8_t unused265[4];
    LeI32 statusNumbersShown;
    RegisteredEvent registeredEvents[16];
    uint8_t unused337[8];
    LeI32 hintState;
    LeI32 hintState2;
    LeI32 nextGoalTown;
    LeI32 nextGoalDungeon;
    LeI32 goalTownReached;
    uint8_t unused365[4];
    LeI32 hintKind1Given;
    LeI32 hint373;
    LeI32 hintKind4Place;
    LeI32 hintKind4Value2;
    LeI32 hintKind4Value3;
    LeI32 sideEventHints[3];
    // End of the saved head.
    uint8_t unused401[7];
    LeI32 itemInstanceCount;       // also the next instance id
    // The item-instance list and the stored-item list are owning lists of heap
    // entries. The in-memory lists live beside the record (with the item
    // instances); these 12 bytes only keep the record's layout.
    uint8_t itemInstanceListSlot[12];
    uint8_t worldMapSlots[kWorldSlotCount][kWorldMapRecordSize];  // one stored WorldMap per world
    LeI32 storedItemCount;
    uint8_t storedItemListSlot[12];
    uint8_t perWorldBlock[kPerWorldBlockSize];  // written by the world build from the scenario
};

VM5_CHECK_RECORD(GameRecord, kGameRecordSize);
VM5_CHECK_OFFSET(GameRecord, storyFlags, 5);
VM5_CHECK_OFFSET(GameRecord, phaseOffsets, 25);
VM5_CHECK_OFFSET(GameRecord, worldSeeds, 43);
VM5_CHECK_OFFSET(GameRecord, battleDrawOffset, 48);
VM5_CHECK_OFFSET(GameRecord, regionKind5, 65);
VM5_CHECK_OFFSET(GameRecord, conjunctionX, 89);
VM5_CHECK_OFFSET(GameRecord, specialSceneKind5Done, 109);
VM5_CHECK_OFFSET(GameRecord, storyQuestClosed, 125);
VM5_CHECK_OFFSET(GameRecord, storyQuestAccepted, 130);
VM5_CHECK_OFFSET(GameRecord, specialTreasureNoted, 142);
VM5_CHECK_OFFSET(GameRecord, specialTreasureItemId, 147);
VM5_CHECK_OFFSET(GameRecord, clock, 154);
VM5_CHECK_OFFSET(GameRecord, nextPhase600, 174);
VM5_CHECK_OFFSET(GameRecord, phase, 178);
VM5_CHECK_OFFSET(GameRecord, monthsPerYear, 179);
VM5_CHECK_OFFSET(GameRecord, startDoubleMonth, 189);
VM5_CHECK_OFFSET(GameRecord, year, 191);
VM5_CHECK_OFFSET(GameRecord, doubleMonth, 197);
VM5_CHECK_OFFSET(GameRecord, eraName, 199);
VM5_CHECK_OFFSET(GameRecord, eraNameEnd, 205);
VM5_CHECK_OFFSET(GameRecord, monthText, 206);
VM5_CHECK_OFFSET(GameRecord, monthColours, 217);
VM5_CHECK_OFFSET(GameRecord, monthColoursEnd, 230);
VM5_CHECK_OFFSET(GameRecord, secondColour, 231);
VM5_CHECK_OFFSET(GameRecord, sleptToday, 232);
VM5_CHECK_OFFSET(GameRecord, animationSpeed, 236);
VM5_CHECK_OFFSET(GameRecord, commandTable1, 244);
VM5_CHECK_OFFSET(GameRecord, autoSave, 261);
VM5_CHECK_OFFSET(GameRecord, registeredEvents, 273);
VM5_CHECK_OFFSET(GameRecord, nextGoalTown, 353);
VM5_CHECK_OFFSET(GameRecord, hint373, 373);
VM5_CHECK_OFFSET(GameRecord, sideEventHints, 389);
VM5_CHECK_OFFSET(GameRecord, itemInstanceCount, 408);
VM5_CHECK_OFFSET(GameRecord, itemInstanceListSlot, 412);
VM5_CHECK_OFFSET(GameRecord, worldMapSlots, 424);
VM5_CHECK_OFFSET(GameRecord, storedItemCount, 3336);
VM5_CHECK_OFFSET(GameRecord, storedItemListSlot, 3340);
VM5_CHECK_OFFSET(GameRecord, perWorldBlock, 3352);

extern GameRecord gGame;

// 1 after the AdvanceTime call in which the party effect ran out; every call
// overwrites it, so ShowEffectExpired must run before the next one.
extern int gEffectExpired;

// Colour names of the months, Shift-JIS, by colour index 0-24.
extern const char* const kMonthColourNames[kMonthColourCount];

// Sets up the calendar of a new adventure from the shared random stream: day
// length, phase boundaries and clock, then months per year, days per month,
// start year, month, day and double-name month, then the month colours.
// The era name is the first six bytes of the current world map's name, cut
// at a character boundary: the world build passes that name (the live map's
// 21-byte name field) when it calls this after the worlds stand.
void InitCalendar(std::string_view worldMapName);

// Recomputes the phase boundaries, phase, year, month, day and double-name
// month from the clock; rebuilds the month text and returns 1 when the month
// changed. Returns 0 with the date untouched while no calendar is set up.
int UpdateCalendar();

// Calendar time of a clock value: the units since the first day of the start
// year (unsigned 32-bit, as the game counts it).
uint32_t CalendarTime(uint32_t clock);

// Moves the world clock by `units` and fires what depends on days and
// months; `regen` (movement steps) runs the party's recovery step. Returns 1
// when the party effect ran out during this call (also kept in gEffectExpired).
// In a dungeon where time stands still (IsTimeStandingStill of the field) the
// clock and what hangs on it stay; the recovery and the party effect run on.
int AdvanceTime(uint32_t units, int regen);

// Text of month 1-13 as the current year names it (the double-name month
// carries its second colour). Empty for a month without a colour. The result
// lives in a shared buffer, valid until the next calendar text.
const char* GetMonthText(int month);

// Whether a saved head (the first kGameRecordSavedSize bytes of a record, as
// a slot holds them) can be played: a day of 800 units, 10-13 months of
// 20-29 days, the start and current dates, the double-name months, the
// phase and the month colours within the calendar, the era name and the
// month text ending inside their fields, and every option within its
// settings. 1 when it can; 0 with `why` naming the first field that cannot.
int CheckSavedGameHead(const uint8_t* head, std::string* why);

// Month text of calendar time T, with the double-name month of T's year.
// Shared buffer, as GetMonthText.
const char* GetCalendarText(uint32_t calendarTime);

// Right after AdvanceTime: when the party effect ran out, clears
// gEffectExpired, shows "ディナドの効力が切れました!!" in a caption box, lets go
// of the Enter key or left button still held from the step, waits for the
// confirmation and closes the box; 1 then. 0 (nothing shown) when the flag
// was not set. It waits: call it from a task.
int ShowEffectExpired();

