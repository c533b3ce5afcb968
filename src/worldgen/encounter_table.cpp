/*
 * Keeps one encounter table in memory and draws wandering monsters from it. AllocEncounterTable
 * must size the table first, because ReadEncounterTable copies no more rows than the table holds.
 * SelectEncounterRow sets the shared row index that every later pick reads. The once-only bits
 * start empty and block nothing until ResetEncounterOnceFlags gives them their 50 bytes.
 */
#include "worldgen/encounter_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gamedata/game_record.h"
#include "meta/slot_directory.h"
#include "platform/file_io.h"
#include "platform/game_rand.h"

std::vector<EncounterRow> gEncounterTable;
int gEncounterRow = 0;
EncounterOnceFlags gEncounterOnceFlags;

namespace {

constexpr int kPickDraws = 25;
constexpr int kOnceFlagBits = 400;

}  // namespace

void AllocEncounterTable(int count) { gEncounterTable.assign(static_cast<size_t>(std::max(count, 0)), EncounterRow{}); }

void FreeEncounterTable() {
    gEncounterTable.clear();
    gEncounterTable.shrink_to_fit();
}

void ClearEncounterTable() { std::fill(gEncounterTable.begin(), gEncounterTable.end(), EncounterRow{}); }

int ReadEncounterTable(std::string_view gamePath, int count, int firstRow, std::string* why) {
    std::string reason;
    if (!why) why = &reason;
    if (count < 0 || firstRow < 0) {
        *why = "no such rows";
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(gamePath, &bytes, 1u << 20, why)) return 0;
    // Worked example: firstRow 0 and count 322 with a 7,728-byte file give 322 available rows, so
    // 322 rows are copied and the call returns 1. A file shorter than the first row's offset gives
    // 0 available rows.
    const size_t first = static_cast<size_t>(firstRow) * sizeof(EncounterRow);
    const size_t available = bytes.size() > first ? (bytes.size() - first) / sizeof(EncounterRow) : 0;
    const size_t rows = std::min({static_cast<size_t>(count), available, gEncounterTable.size()});
    if (rows) std::memcpy(static_cast<void*>(gEncounterTable.data()), bytes.data() + first, rows * sizeof(EncounterRow));
    // Success means every requested row was copied. A table allocated smaller than count also
    // fails here, even when the file is long enough.
    if (rows == static_cast<size_t>(count)) return 1;
    *why = std::to_string(bytes.size()) + " bytes, " +
           std::to_string((static_cast<size_t>(firstRow) + static_cast<size_t>(count)) * sizeof(EncounterRow)) +
           " expected";
    return 0;
}

void SelectEncounterRow(int placeClass, int level) {
    placeClass = std::clamp(placeClass, 0, kEncounterClasses - 1);
    level = std::clamp(level, 1, kEncounterLevels);
    // Worked example: class 2 and level 5 give row 2 * 23 + 5 - 1 = 50.
    gEncounterRow = placeClass * kEncounterLevels + level - 1;
}

int PickEncounterCandidateFor(int difficulty, int dayPhase, uint16_t* type, uint8_t* kind) {
    // Only candidates below `allowed` may be taken: difficulty 1 allows the first three and
    // difficulty 3 allows all five. A refused draw still uses up one of the 25 draws.
    const int allowed = std::clamp(difficulty, 1, 3) + 2;
    const bool rowKnown = gEncounterRow >= 0 && gEncounterRow < static_cast<int>(gEncounterTable.size());
    for (int draw = 0; draw < kPickDraws; ++draw) {
        const int e = Rand() % kEncounterCandidates;
        // When no valid row is selected, every draw is refused and the pick returns 0.
        if (e >= allowed || !rowKnown) continue;
        const EncounterCandidate& c = gEncounterTable[static_cast<size_t>(gEncounterRow)].candidates[e];
        // Night candidates are taken only in day phases 2 and 3.
        if (c.kind == ENCOUNTER_NIGHT && dayPhase < 2) continue;
        if (c.kind == ENCOUNTER_ONCE && TestEncounterOnceFlag(c.type)) continue;
        if (type) *type = c.type;
        if (kind) *kind = c.kind;
        return 1;
    }
    return 0;
}

int PickEncounterCandidate(uint16_t* type, uint8_t* kind) {
    return PickEncounterCandidateFor(CurrentSlotDifficulty(), gGame.phase, type, kind);
}

void ResetEncounterOnceFlags() {
    gEncounterOnceFlags.counter0 = 0;
    gEncounterOnceFlags.counter1 = 0;
    gEncounterOnceFlags.bitCount = kOnceFlagBits;
    gEncounterOnceFlags.bits.assign(kOnceFlagBits / 8, 0);
}

void FreeEncounterOnceFlags() { gEncounterOnceFlags = EncounterOnceFlags{}; }

void SetEncounterOnceFlag(int type) {
    // The bound is the byte count, so calls made before the reset, or after the free, do nothing.
    if (type < 0 || static_cast<size_t>(type / 8) >= gEncounterOnceFlags.bits.size()) return;
    gEncounterOnceFlags.bits[static_cast<size_t>(type / 8)] |= static_cast<uint8_t>(1u << (type % 8));
}

int TestEncounterOnceFlag(int type) {
    if (type < 0 || static_cast<size_t>(type / 8) >= gEncounterOnceFlags.bits.size()) return 0;
    return (gEncounterOnceFlags.bits[static_cast<size_t>(type / 8)] >> (type % 8)) & 1;
}
