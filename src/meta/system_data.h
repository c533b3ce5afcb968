// The system data: what the program keeps outside any save slot. Loaded at
// start-up, written at shut-down (and as a pair around every slot load).
#pragma once

#include <cstdint>

inline constexpr int kZukanEntryCount = 400;
inline constexpr int kEventFootprintCount = 300;
// The encyclopedia's bits reach 407, so that the two special entries 401 and
// 402 fit: (n + 9) / 8 bytes. The footprints take (n + 7) / 8.
inline constexpr int kZukanSeenBytes = (kZukanEntryCount + 9) / 8;
inline constexpr int kEventSeenBytes = (kEventFootprintCount + 7) / 8;
static_assert(kZukanSeenBytes == 51 && kEventSeenBytes == 38);

inline constexpr const char* kZukanSeenPath = ".\\Data\\ZukanDsb.dat";
inline constexpr const char* kEventSeenPath = ".\\Data\\EvFtMkDsb.dat";

// The system-wide seen bits: allocated by the first LoadSystemData and kept
// for the whole run (null before it).
extern uint8_t* gZukanSeenBits;
extern uint8_t* gEventSeenBits;

// Zeroes the game record head, then sets the defaults a new game starts
// with (options, command tables, auto-save off), and empties the priority ids.
void ResetGameRecordDefaults();
// The same clearing without the options and command tables (program end).
void ClearGameRecord();

// ResetGameRecordDefaults, then the seen bits, then any save a crash cut
// short is finished or dropped (RecoverSaveFolder), then the slot directory.
// A seen-bit file that is missing, shorter than its bits, oversized or
// unreadable leaves its bits zero (all but a missing one said on standard
// error). After a failed write of a seen-bit file its bits are kept as they
// are in memory rather than read back from the older file.
void LoadSystemData();
// ClearGameRecord, then writes the seen bits (they stay in memory), then
// writes the slot directory; returns the directory write's result. A
// seen-bit file that could not be read is left on disk while its bits are
// still all zero, and kept aside (KeepDamagedFileAside) before the first bits
// of this run replace it.
int SaveSystemData();
// Before a slot is read or a new game is built: the party record cleared,
// the day of the last random letter forgotten, the game tables freed, the
// system data written and read back (the game record back to its defaults),
// the tables loaded anew and the party reset.
void ReloadGameState();

// The seen bit of an encyclopedia entry: `number`, but 401 for template 120
// and 402 for template 202. Mark sets it and returns its byte index; a bit
// beyond the array (or before the first LoadSystemData) is ignored (-1).
int MarkZukanSeen(int templateId, int number);
int IsZukanSeen(int templateId, int number);
// Bit `event` of the event footprints (0-299); the same rules.
int MarkEventFootprintSeen(int event);
int IsEventFootprintSeen(int event);
