// Random messages and the heard-message log.
//
// Each side event of Event.dat names a record of .\Data\RandMsg.dat: what
// people in taverns and on the road say about it. Texts 0-4 are ordinary
// lines (one drawn at random), 5-7 the story lines told one after another,
// 8 the line of the event's character met on the road, 9 a line of a town
// facility. The story lines a player has heard go into the heard-message
// log, which the journal lists by date and which is saved with the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"

inline constexpr int kRandMsgCount = 300;
inline constexpr int kRandMsgTexts = 10;
inline constexpr size_t kRandMsgTextSize = 401;
inline constexpr const char* kRandMsgPath = ".\\Data\\RandMsg.dat";

struct RandMsgRecord {
    uint8_t sourceId;                              // the number its lines are logged under
    char texts[kRandMsgTexts][kRandMsgTextSize];   // Shift-JIS, NUL-terminated within the field
    uint8_t unused[5];
};
VM5_CHECK_RECORD(RandMsgRecord, 4016);
VM5_CHECK_OFFSET(RandMsgRecord, texts, 1);
VM5_CHECK_OFFSET(RandMsgRecord, unused, 4011);

struct RandMsgTable {
    int32_t count = 0;
    std::unique_ptr<RandMsgRecord[]> records;  // count zeroed records
};
extern RandMsgTable gRandMsgTable;

// Room for count zeroed records (none for a count below 1).
void AllocRandMsgTable(RandMsgTable* table, int count);
// Reads `count` records from record `first` on into the table. 1 on success;
// 0 when the file is missing, the range lies outside the table or the file
// holds too few records: the table is then left all zero, never half filled
// (`why`, when given, says what was wrong). Every text read is cut at the end
// of its field, so a text without its NUL cannot run into the next.
int ReadRandMsgDat(RandMsgTable* table, int count, int first, std::string* why = nullptr);
void FreeRandMsgTable(RandMsgTable* table);
// Allocates gRandMsgTable and reads the whole file; a missing or short file
// leaves the table zeroed and is said on standard error. Frees an earlier
// table first.
int LoadRandMsgTable();

// Record n; a number outside the loaded table gives a zeroed record and 0.
int GetRandMsgRecord(int n, const RandMsgRecord** record);

// --- The heard-message log ------------------------------------------------------

struct HeardMessage {
    uint32_t serial = 0;  // the log's count when it was added
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    uint8_t sourceId = 0;
    uint8_t line = 0;      // the text index, 5-7 for story lines
    std::string text;      // without its NUL
};

struct HeardLog {
    uint32_t count = 0;     // rises with each entry, falls with each removal
    uint32_t position = 0;  // the journal's reading position
    std::vector<HeardMessage> entries;  // in the order heard
};
extern HeardLog gHeardMessages;

// 1 when the log holds an entry of that source and line.
int IsMessageHeard(int sourceId, int line);
// A new entry dated today, serial = the count before it; the count rises.
// Returns the serial.
uint32_t AddHeardMessage(int sourceId, int line, std::string_view text);
// Entry n in the order heard; 0 when n is not below the number of entries.
int GetHeardMessage(int n, const HeardMessage** entry);
// Removes the first entry of that serial; the count falls. 0 when none had it.
// Serials repeat once an entry was removed (a new one takes the count): a
// screen that shows the log removes by position instead.
int RemoveHeardMessage(uint32_t serial);
// Removes the entry at that position in the order heard; the count falls.
// 0 when there is no such entry.
int RemoveHeardMessageAt(size_t index);
// Every entry goes; the count becomes 0 (the position stays).
void ClearHeardMessages();
// A new game: no entries, count 0, position 0.
void ResetHeardLog();
// The load: appends an entry as read; the count rises.
void AppendHeardMessageEntry(HeardMessage entry);
// The story-quest type byte of the game record is t.
int StoryQuestTypeIs(int t);

// --- Saves --------------------------------------------------------------------

// int32 entry count, int32 reading position; per entry uint32 serial, int16
// year, month and day, uint8 source, uint8 line, uint16 text length with its
// NUL, the text and its NUL.
inline constexpr uint32_t kMaxHeardMessages = 65535;
inline constexpr size_t kMaxHeardTextBytes = 4096;
void WriteHeardLog(ByteWriter* out);
// Reads that layout aside: 0 when a count is beyond its cap or the bytes
// present, a text is empty, longer than its cap or not NUL-ended. The
// position read is lowered to the last entry when it lies beyond it.
int ParseHeardLog(ByteReader* in, HeardLog* out);
void ApplyHeardLog(HeardLog* log);
