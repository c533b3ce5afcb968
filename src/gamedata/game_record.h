// The game record: the one block that describes the running adventure apart
// from the roster, the party and the generated places.
//
// This is its saved head, the first 401 bytes, written raw into every save
// slot. The item-instance list, the stored world maps, the stored items and
// the per-world block that follow it in the game join as they are built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/codec.h"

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
};


inline constexpr size_t kGameRecordSavedSize = 401;
VM5_CHECK_RECORD(GameRecord, kGameRecordSavedSize);
VM5_CHECK_OFFSET(GameRecord, worldSeeds, 43);
VM5_CHECK_OFFSET(GameRecord, clock, 154);
VM5_CHECK_OFFSET(GameRecord, eraName, 199);
VM5_CHECK_OFFSET(GameRecord, monthColours, 217);
VM5_CHECK_OFFSET(GameRecord, animationSpeed, 236);
VM5_CHECK_OFFSET(GameRecord, commandTable1, 244);
VM5_CHECK_OFFSET(GameRecord, autoSave, 261);
VM5_CHECK_OFFSET(GameRecord, registeredEvents, 273);
VM5_CHECK_OFFSET(GameRecord, nextGoalTown, 353);
VM5_CHECK_OFFSET(GameRecord, hint373, 373);
VM5_CHECK_OFFSET(GameRecord, sideEventHints, 389);

extern GameRecord gGame;
