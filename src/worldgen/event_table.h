// The side-event table: the 300 event records of ".\Data\Event.dat" that the
// three side event slots draw from, shared by every scenario.
//
// File format. The records follow each other with no header and no gaps;
// integers are little-endian. One record:
//
//   header   12 bytes   EventRecordHead
//     +0  u16  random-message record (0-299) whose lines tell of the event
//     +2  byte condition kind a slot tests before it takes the record
//              (1 level at least, 2 level at most, 3 gold at least, 4 gold
//              at most, 0 none)
//     +3  int  condition value
//     +7  u16  start chance: per mille, the chance at each field step
//              that a drawn event starts
//     +9  byte kept, 0
//     +10 byte kept, 0
//     +11 byte steps in use, 1-16
//   steps    16 x variable, always sixteen whether in use or not
//   trailer  4 bytes    kept, 0
//
// One step:
//   +0   54 bytes  EventStepFields
//     +0  byte kept
//     +1  u16  area value: 1-20 an area code (area (code - 1) mod 5 + 1
//              of world (code - 1) / 5), 0 any area of any world, 21-24
//              any area of world 0-3, chosen when the event is placed
//     +3  byte location kind (1 area place, 2 dungeon, 3, 5 and 6 town,
//              4 the world's capital, 7 the place of the step before)
//     +4  byte occurrence code 0-39 (18: reached only from linked steps)
//     +5  byte condition kind (1 level at least, 2 level at most, 3 gold at
//              least, 4 gold at most, 5 and 6 party-member tests)
//     +6  int  condition value
//     +10 byte deadline days of the step
//     +11 byte timed flag of the step (0: the step has a deadline)
//     +12 byte effect kind (1 town mark, 2 prices doubled, 4 town-wide,
//              5 facility closed)
//     +13 u16  mask: town kinds or facility bits
//     +15 5 x 6 bytes actor entries {byte kind, u16 a, u16 b, byte extra}
//     +45 byte second-script flag
//     +46 int  N1, script 1 length
//     +50 int  N2, script 2 length
//   +54  N1 bytes  script 1 (none when N1 is 0)
//   then N2 bytes  script 2, only when the flag is set and N2 is not 0
//   then 2 bytes   kept
//
// A script is a text of the event script language whose terminating NUL
// lies inside its stored length. The data generator writes the file with
// EncodeEventRecord from these same definitions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"

inline constexpr int kEventRecordCount = 300;
inline constexpr int kEventStepCount = 16;
inline constexpr const char* kEventTablePath = ".\\Data\\Event.dat";

struct EventRecordHead {
    LeU16 randMsg;
    uint8_t conditionKind;
    LeI32 conditionValue;
    LeU16 startChance;  // per mille
    uint8_t kept9;
    uint8_t kept10;
    uint8_t stepCount;
};
VM5_CHECK_RECORD(EventRecordHead, 12);
VM5_CHECK_OFFSET(EventRecordHead, conditionKind, 2);
VM5_CHECK_OFFSET(EventRecordHead, conditionValue, 3);
VM5_CHECK_OFFSET(EventRecordHead, startChance, 7);
VM5_CHECK_OFFSET(EventRecordHead, stepCount, 11);

struct EventActorEntry {
    uint8_t kind;
    LeU16 a;
    LeU16 b;
    uint8_t extra;
};
VM5_CHECK_RECORD(EventActorEntry, 6);

struct EventStepFields {
    uint8_t kept0;
    LeU16 areaNumber;
    uint8_t locationKind;
    uint8_t occurrence;
    uint8_t conditionKind;
    LeI32 conditionValue;
    uint8_t deadlineDays;
    uint8_t timedFlag;
    uint8_t effectKind;
    LeU16 mask;
    EventActorEntry actors[5];
    uint8_t secondScript;
    LeI32 script1Length;
    LeI32 script2Length;
};
VM5_CHECK_RECORD(EventStepFields, 54);
VM5_CHECK_OFFSET(EventStepFields, locationKind, 3);
VM5_CHECK_OFFSET(EventStepFields, occurrence, 4);
VM5_CHECK_OFFSET(EventStepFields, conditionKind, 5);
VM5_CHECK_OFFSET(EventStepFields, conditionValue, 6);
VM5_CHECK_OFFSET(EventStepFields, effectKind, 12);
VM5_CHECK_OFFSET(EventStepFields, mask, 13);
VM5_CHECK_OFFSET(EventStepFields, actors, 15);
VM5_CHECK_OFFSET(EventStepFields, secondScript, 45);
VM5_CHECK_OFFSET(EventStepFields, script1Length, 46);
VM5_CHECK_OFFSET(EventStepFields, script2Length, 50);

// One step in memory: the scripts hold exactly their stored bytes (their NUL
// included); script2 is empty when the step has none.
struct EventEntry {
    EventStepFields fields{};
    std::string script1;
    std::string script2;
    uint8_t tail[2] = {};
};

struct EventRecord {
    EventRecordHead head{};
    std::array<EventEntry, kEventStepCount> steps;
    uint8_t trailer[4] = {};
};

struct EventTable {
    int32_t count = 0;
    std::vector<EventRecord> records;
};
extern EventTable gEventTable;

// Room for `count` zeroed records (an earlier table is dropped).
void AllocEventTable(EventTable* table, int count);

// Reads up to the table's count of records from the file image into the
// table. 1 when every record was read whole; 0 at the first record that is
// short or whose lengths cannot be right (negative, or beyond the bytes
// left): the records before it stay complete, it and the rest stay zeroed,
// and `why`, when given, names the record and what was wrong.
int ParseEventTable(std::span<const uint8_t> bytes, EventTable* table, std::string* why = nullptr);

// Reads ".\Data\Event.dat" into the table (count records). 1 on success; 0
// when the file is missing or short, said on standard error once.
int ReadEventTable(EventTable* table, int count);

// Record n of gEventTable; null when n names no record of the loaded table.
const EventRecord* GetEventRecord(int n);

// Frees every script and the records; the count becomes 0.
void FreeEventTable(EventTable* table);

// The file image of one record (the data generator's writer). Script 2 is
// written only when the flag is set and its length is not 0; the lengths
// stored are the fields', which must match the scripts' sizes.
void EncodeEventRecord(const EventRecord& record, ByteWriter* out);

// Puts the two script texts (given without their NUL) into a step with a
// NUL behind each and the lengths to match; an empty text is no script
// (length 0). The second-script flag is set as given, even without a text.
void SetEventScripts(EventEntry* entry, std::string_view script1, std::string_view script2, bool secondFlag);
