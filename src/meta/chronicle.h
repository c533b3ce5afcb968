// The adventure chronicle: a dated sentence for every memorable moment of
// the journey, kept as Shift-JIS text beside the save slot, which the ending
// scrolls whole.
//
// New entries go to the slot's working file (save\vel1PPSStmp, for the game
// record's player PP and slot SS); a save moves them to the end of the
// committed file (save\vel1PPSSadv) together with the slot's parts, so a load
// forgets what was written since the last save. An entry is the date header,
// CR LF, the template with its marks replaced by names, CR LF CR LF, all
// wrapped at 48 bytes a line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "meta/slot_commit.h"

inline constexpr int kChronicleWrapBytes = 48;
inline constexpr int kChronicleTemplateCount = 32;
extern const char* const kChronicleTemplates[kChronicleTemplateCount];

// The two files of the game record's player and slot (game paths); empty
// when the record names no slot.
std::string ChronicleWorkingPath();
std::string ChronicleCommittedPath();

// The working or committed file becomes empty (created when missing). 1 on
// success; 0 when it cannot be written (said on standard error) or the game
// record names no slot.
int ClearChronicleWorking();
int ClearChronicleCommitted();

// Committed size plus working size; 0 when either file cannot be read (a
// missing file counts as a failure, as the ending then has no roll).
int GetChronicleSize(size_t* size);
// The committed text followed by the working text; 0 as above.
int ReadChronicle(std::string* text);

// Moves the working text to the end of the committed file and empties the
// working file, both in one step (see slot_commit.h). 1 when something was
// moved; 0 when the working file is empty or missing, or when it cannot be
// done (said; the working text then stays for the next save).
int ChronicleCommit();
// The same commit as members of a larger set: adds the new committed file and
// the emptied working file to `members`. 1 when they were added; 0 when there
// is nothing to move or the files cannot be read (said), and nothing is added.
int AddChronicleCommit(std::vector<FileSetMember>* members);

// The calendar's name, then "暦%4d年 %s %2d日" with the year, month text and day.
std::string ChronicleDateHeader();

// The entry writers. Each builds one entry from its template and appends it
// to the working file; an append that fails is said on standard error and
// the entry is lost. Names are Shift-JIS texts; `form` 0 or 1 picks the first
// or second template of a pair. A roster index outside the roster writes
// nothing.
void ChronicleCaptiveFound(const char* place, const char* name, int form);
void ChronicleRescued(const char* name, int form);
void ChronicleSacrifice(const char* name, int form);
void ChronicleDiedInConfusion(const char* enemy, const char* name);
void ChronicleDiedByScheme(const char* enemy, const char* name, int form);
void ChronicleLegendItem(const char* place, const char* item);
void ChronicleRoyalAmulet(const char* place);
// Kinds 2-5: the rock vanished, the wall removed, the shrine found, the
// bridge of light. Any other kind writes nothing.
void ChroniclePassage(const char* placeA, const char* placeB, int kind);
void ChronicleFinalRoad(const char* place, const char* enemy);
// Nothing for the entries 27-34 met on the way.
void ChronicleJoined(const char* place, int rosterIndex);
void ChronicleParted(int rosterIndex);
void ChronicleHighlander(const char* place, int rosterIndex);
void ChronicleElementalist(int rosterIndex);
void ChronicleRevenant(int rosterIndex);
void ChronicleKingDragon();
void ChronicleAerial(const char* place, int rosterIndex);
void ChronicleLugart(int rosterIndex);
void ChronicleFenrir();
void ChronicleHellDragon();
void ChronicleHighlanderRejoined(int rosterIndex);
void ChronicleFlowerRejoined(int rosterIndex);
void ChronicleTownRuined(const char* town);
void ChronicleTownRevived(const char* town);
void ChronicleDiscovered(const char* place);
void ChronicleFinalBattle(const char* place, const char* enemy);
