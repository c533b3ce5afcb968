// The records of the two collections kept across games: the encyclopedia of
// met characters (Data\Zukan.dat, 400 records) and the event footprints
// (Data\EvFtMk.dat, one record per side event of Event.dat). Both files are
// read-only data; what the player has seen lives in the seen bits of the
// system data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"

inline constexpr int kZukanRecordCount = 400;
inline constexpr int kEvFtMkRecordCount = 300;
inline constexpr const char* kZukanDataPath = ".\\Data\\Zukan.dat";
inline constexpr const char* kEvFtMkDataPath = ".\\Data\\EvFtMk.dat";

inline constexpr int kZukanLineCount = 5;
inline constexpr int kZukanLineSize = 61;
inline constexpr int kEvFtMkLineCount = 6;
inline constexpr int kEvFtMkLineSize = 77;
inline constexpr int kEvFtMkPictureCount = 5;

// One character of the encyclopedia. Texts are CP932, NUL-padded.
struct ZukanRecord {
    uint8_t unused0[2];
    char name[19];             // empty: no entry
    LeI16 templateId;          // the Chara.dat template it describes
    char lines[kZukanLineCount][kZukanLineSize];
    LeU16 number;              // its seen bit and the number of its portrait movie
    char place[19];            // shown under "出現場所"
    char activity[21];         // shown under "行性"
};
VM5_CHECK_RECORD(ZukanRecord, 370);
VM5_CHECK_OFFSET(ZukanRecord, name, 2);
VM5_CHECK_OFFSET(ZukanRecord, templateId, 21);
VM5_CHECK_OFFSET(ZukanRecord, lines, 23);
VM5_CHECK_OFFSET(ZukanRecord, number, 328);
VM5_CHECK_OFFSET(ZukanRecord, place, 330);
VM5_CHECK_OFFSET(ZukanRecord, activity, 349);

// One side event's footprint: record n describes event n of Event.dat.
struct EvFtMkRecord {
    uint8_t unused0[2];
    char name[33];             // empty: no entry
    char lines[kEvFtMkLineCount][kEvFtMkLineSize];
    LeI16 pictures[kEvFtMkPictureCount];  // appearance numbers of its characters; -1 none
};
VM5_CHECK_RECORD(EvFtMkRecord, 507);
VM5_CHECK_OFFSET(EvFtMkRecord, name, 2);
VM5_CHECK_OFFSET(EvFtMkRecord, lines, 35);
VM5_CHECK_OFFSET(EvFtMkRecord, pictures, 497);

// Reads `count` records from record `first` into `buffer` (which holds that
// many). 1 when all of them came; 0 when the file is missing or holds fewer
// (said once on standard error), and the buffer is then all zero: the
// screen lists nothing rather than half a file.
int ReadZukanRecords(ZukanRecord* buffer, int count, int first);
int ReadEvFtMkRecords(EvFtMkRecord* buffer, int count, int first);

// A record's texts, cut at the first NUL and never ending in half a
// character.
std::string_view RecordText(const char* field, size_t width);
template <size_t N>
std::string_view RecordText(const char (&field)[N]) {
    return RecordText(field, N);
}

// The indexes of the records that hold an entry (a non-empty name), in
// record order: what the collection screens page over.
std::vector<int> NamedZukanRecords(std::span<const ZukanRecord> records);
std::vector<int> NamedEvFtMkRecords(std::span<const EvFtMkRecord> records);
