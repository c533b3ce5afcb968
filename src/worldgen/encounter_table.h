// Encounter tables: which monsters a wandering group of a place draws.
//
// A table file under Data\ holds 322 rows of 24 bytes, row = class * 23 +
// level - 1 for place classes 0-13 and levels 1-23, no header. Each row
// offers five candidate monsters with a condition. One table is in memory at
// a time; the place the party is in decides which (LoadPlaceEncounterTable).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"

inline constexpr int kEncounterClasses = 14;
inline constexpr int kEncounterLevels = 23;
inline constexpr int kEncounterRowCount = kEncounterClasses * kEncounterLevels;  // 322
inline constexpr int kEncounterCandidates = 5;
inline constexpr size_t kEncounterFileSize = kEncounterRowCount * 24;  // 7,728

// Candidate kinds.
enum EncounterKind : uint8_t {
    ENCOUNTER_ANY = 0,
    ENCOUNTER_NIGHT = 2,  // only in day phases 2 and 3
    ENCOUNTER_ONCE = 3,   // not while its template's once-only flag is set
};

struct EncounterCandidate {
    LeU16 type;    // character template
    uint8_t kind;  // EncounterKind
};
VM5_CHECK_RECORD(EncounterCandidate, 3);

struct EncounterRow {
    uint8_t unused0[2];
    EncounterCandidate candidates[kEncounterCandidates];
    uint8_t unused17[7];
};
VM5_CHECK_RECORD(EncounterRow, 24);

// The table in use: 322 rows, zeroed until a place loads its file.
extern std::vector<EncounterRow> gEncounterTable;
// The row SelectEncounterRow chose last.
extern int gEncounterRow;

void AllocEncounterTable(int count);
void FreeEncounterTable();
// Reads `count` rows from row `firstRow` of the file into the table. 1 when
// all were read; 0 when the file is missing or short (rows not read keep what
// they held), with `why` (when given) telling which in a few words.
int ReadEncounterTable(std::string_view gamePath, int count, int firstRow, std::string* why = nullptr);
// Zeroes every row.
void ClearEncounterTable();
// Selects class * 23 + level - 1, with the class clamped to 0-13 and the
// level to 1-23 (both come from data).
void SelectEncounterRow(int placeClass, int level);
// Draws a candidate of the selected row for the difficulty of the running
// slot: up to 25 draws of rand() % 5; 1 with the template and kind, 0 when
// every draw was refused.
int PickEncounterCandidate(uint16_t* type, uint8_t* kind);
// The same for a given difficulty (1-3) and day phase (0-3).
int PickEncounterCandidateFor(int difficulty, int dayPhase, uint16_t* type, uint8_t* kind);

// --- Once-only flags ------------------------------------------------------------

// One bit per character template, saved with the game: two counters, the
// bit count and the byte size, then the bits.
struct EncounterOnceFlags {
    int32_t counter0 = 0;
    int32_t counter1 = 0;
    int32_t bitCount = 0;
    std::vector<uint8_t> bits;  // byteSize = bits.size()
};
extern EncounterOnceFlags gEncounterOnceFlags;

// A new game: the counters 0, 400 bits in 50 zeroed bytes.
void ResetEncounterOnceFlags();
void FreeEncounterOnceFlags();
// Ids beyond the bits are never set and test as clear.
void SetEncounterOnceFlag(int type);
int TestEncounterOnceFlag(int type);
