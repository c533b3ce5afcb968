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

#pragma pack(push, 1)

struct RegisteredEvent {
    uint16_t used;     // 1 once the side-event choice has taken it
    uint16_t eventId;  // Event.dat number, 0xFFFF none
};

struct GameRecord {
    int32_t saveSlot;              // 0-5 of the running game
    uint8_t player;                // 0-3
    uint8_t storyFlags[20];        // 160 bits; flag n is bit n % 8 of byte n / 8
    uint8_t phaseOffsets[18];      // permutation of 1-18 drawn at a new game
    uint8_t worldSeeds[5];         // each 0-99, shown as a ten-digit code
    uint8_t battleDrawOffset;
    int32_t worldPlaceFlag;
    int32_t startX;
    int32_t startY;
    int32_t startFacing;
    int32_t regionKind5;
    int32_t regionKind3;
    int32_t regionKind4;
    uint8_t unused77[12];
    int32_t conjunctionX;
    int32_t conjunctionY;
    uint8_t unused97[12];
    int32_t specialSceneKind5Done;
    uint8_t unused113[4];
    int32_t specialSceneKind241Done;
    uint8_t unused121[4];
    int32_t storyQuestClosed;
    uint8_t storyQuestType;
    int32_t storyQuestAccepted;
    int32_t partyCopyBattleDone;
    uint8_t unused138[4];
    uint8_t specialTreasureNoted;
    int32_t specialTreasurePending;
    int32_t specialTreasureItemId;
    uint8_t unused151[3];
    uint32_t clock;                // time units since the start of the adventure
    uint32_t dayLength;            // always 800
    uint32_t nextDayStart;
    uint32_t nextPhase200;
    uint32_t nextPhase400;
    uint32_t nextPhase600;
    uint8_t phase;                 // 0-3
    uint16_t monthsPerYear;
    uint16_t daysPerMonth;
    uint16_t startYear;
    uint16_t startMonth;
    uint16_t startDay;
    uint16_t startDoubleMonth;
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t doubleMonth;
    char eraName[6];
    uint8_t eraNameEnd;
    char monthText[11];
    uint8_t monthColours[13];
    uint8_t monthColoursEnd;
    uint8_t secondColour;
    int32_t sleptToday;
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
    int32_t autoSave;              // 1 on
    uint8_t unused265[4];
    int32_t statusNumbersShown;
    RegisteredEvent registeredEvents[16];
    uint8_t unused337[8];
    int32_t hintState;
    int32_t hintState2;
    int32_t nextGoalTown;
    int32_t nextGoalDungeon;
    int32_t goalTownReached;
    uint8_t unused365[4];
    int32_t hintKind1Given;
    int32_t hint373;
    int32_t hintKind4Place;
    int32_t hintKind4Value2;
    int32_t hintKind4Value3;
    int32_t sideEventHints[3];
};

#pragma pack(pop)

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
