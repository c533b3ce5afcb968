// Heirs of an earlier game: a new game may take over the characters of a
// finished adventure of the earlier title. Couples among them, formed by
// mutual affinity, have one child each, record 0's spouse and a few named
// characters come along as they are, and the new-game roster takes up to
// four of these heirs into entries 23-26.
//
// The earlier title's records reach here as the import read them; nothing
// in them is trusted: indexes are checked against the records given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gamedata/chara.h"
#include "platform/codec.h"

inline constexpr int kImportedCharaCount = 35;       // the extended edition's roster
inline constexpr int kImportedCharaCountPlain = 32;  // the plain edition's: no records 32-34
inline constexpr size_t kImportedCharaSize = 401;
inline constexpr size_t kImportedKindBlockSize = 72;  // the template's first 72 bytes
inline constexpr size_t kImportedFlagsSize = 20;
inline constexpr size_t kImportedSelectionSize = 20;
inline constexpr int kMaxHeirs = 4;

// The character part of an earlier record.
struct ImportedCharaPart {
    LeI32 serial;
    uint8_t kind[kImportedKindBlockSize];  // laid out as CharaTemplate's first 72 bytes
    char personalName[kCharaNameSize];
    uint8_t unused95[7];
    uint8_t affinity[kImportedCharaCount];  // toward record k
    uint8_t unused137[111];
    LeI32 spellSlots[kSpellSlotCount];
    uint8_t unused260[79];
};
VM5_CHECK_RECORD(ImportedCharaPart, 339);
VM5_CHECK_OFFSET(ImportedCharaPart, personalName, 76);
VM5_CHECK_OFFSET(ImportedCharaPart, affinity, 102);
VM5_CHECK_OFFSET(ImportedCharaPart, spellSlots, 248);

// One roster entry of the earlier title: a header laid out as a RosterEntry
// header, then the character part.
struct ImportedCharaRecord {
    uint8_t header[62];
    ImportedCharaPart chara;
};
VM5_CHECK_RECORD(ImportedCharaRecord, kImportedCharaSize);
inline constexpr size_t kImportedStateOffset = 24;
inline constexpr size_t kImportedCauseOffset = 25;

// What the import hands over: the earlier game's story outcomes (20 bytes;
// bits 16 and 17 read), its roster (35 records, or 32 from the plain
// edition) and the earlier party (20 bytes; the int32 at 4, 8, 12 and 16
// name the members to take along, 0xFFFF ends the list).
struct HeirImport {
    const uint8_t* outcomes = nullptr;
    std::span<const ImportedCharaRecord> records;
    const uint8_t* selection = nullptr;
};

// The heir records the roster takes its heirs from: `count` of the records
// allocated are heirs.
struct HeirRecords {
    int32_t count = 0;
    std::vector<CharaRecord> records;
};
extern HeirRecords gHeirRecords;

// The couples, record 0's spouse and the singles of an import: the number of
// heirs planned (0 when none). The import lists an earlier game only when it
// has one.
int PrepareHeirCouples(const HeirImport& import);
// Builds the heir records of an import (called once by the new-game set-up
// when an import is chosen, before the roster is made). Returns their count.
int BuildHeirRecords(const HeirImport& import);
inline int ImportEarlierHeirs(const HeirImport& import) { return BuildHeirRecords(import); }

// Pairs the records whose affinity is mutual and highest (the working tables
// of the preparation): the number of couples planned, with the couples
// already fixed and record 0's spouse.
int FindCouples(std::span<const ImportedCharaRecord> records);
// Whether the earlier story had already matched record 0.
int IsRecord0Spoken(std::span<const ImportedCharaRecord> records);
// The child of records a and b into *out; 0 when they cannot have one.
// The story's own characters (records 0-6 and 32-34) never have a child;
// they are told apart here by their place in the earlier roster, as the
// couple and single checks tell them, not by the serial inside the record:
// that is the earlier game's own count, which the import does not vouch
// for, and a damaged one must not give a story character a child.
int MakeHeir(std::span<const ImportedCharaRecord> records, int a, int b, CharaRecord* out);
void InheritSpells(std::span<const ImportedCharaRecord> records, int a, int b, CharaRecord* out);

void AllocHeirRecords(int count);
int GetHeirCount();
void FreeHeirRecords();
void DropHeirRecord();
// Heir n (0 to count - 1); null outside.
CharaRecord* GetHeirRecord(int n);
// Takes heir n out; the ones behind it close up. 0 when there is no heir n.
int TakeHeirRecord(int n, CharaRecord* out);

// The working tables the preparation leaves, for tests and the build.
struct HeirPlan {
    int32_t partner[kImportedCharaCount];
    int32_t spouse;
    int32_t singles[kMaxHeirs];
    int32_t singleCount;
    uint8_t used[kImportedCharaCount];
};
const HeirPlan& GetHeirPlan();
