// The import of the earlier title: a new game may inherit characters from a
// completed game of the earlier title installed on the same machine. Its
// install folder is named on the command line (--earlier-title DIR); without
// it nothing is offered. From each of the edition's eight slots the import
// keeps the directory entry, the story outcomes, the roster and the party
// piece, and the new-game setup offers the completed games that leave heirs.
//
// The extended edition (save_p\) is looked for first, then the plain one
// (save\). A file of the wrong size, or one that cannot be read, fails its
// slot only: said once on standard error with the file and the reason, and
// the other slots are still read.
#pragma once

#include <cstdint>
#include <string>

#include "meta/earlier_title_files.h"

// The install folder (a path of this machine); empty: none.
void SetEarlierTitleFolder(std::string folder);
// 1 with the folder in *out; 0 when none was named.
int FindEarlierTitlePath(std::string* out);

// Sets the edition kind to none, then reads the extended edition's slots
// and, when none of them holds a completed game, the plain edition's. 1
// when an edition with a completed game was found (the kind says which).
int ImportEarlierData();
// The plain edition alone (after declining the extended one's games).
int ImportPlainEditionData();
// 1 when a buffered slot read whole holds a completed game.
int HasImportableGame();
// EarlierEdition of the buffered slots.
uint8_t GetImportKind();
void ResetImportKind();
// Frees the slot buffers (the kind stays).
void FreeImportBuffers();

// Buffered slot 0-7; null when nothing is buffered or for another number.
const EarlierSlotImport* GetEarlierSlot(int slot);
// 1 when the slot was read whole and its game reached the ending.
int IsEarlierSlotCompleted(int slot);
// The heirs the slot's game leaves (PrepareHeirCouples); 0 for a slot not
// completed.
int CountEarlierSlotHeirs(int slot);
// Builds the heir records of the slot (the new game's roster takes them);
// their number.
int ImportEarlierSlotHeirs(int slot);
