// Save slots and the auto-save.
//
// A slot is a set of small part files under save\, named "vel1" + player
// (00-03) + slot (00-05, hidden slots 50-55) + a part suffix such as "02c".
// Every part is written crash-safely: a crash leaves the old part or the new
// one, never a torn one.
#pragma once

#include <string>

// "save\vel1" + player + slot + suffix.
std::string SlotPartPath(int player, int slot, const char* suffix);

// Writes every part of a slot whose records exist so far, and (keepEntry 0,
// slot below 6) updates its directory entry. 1 when every part was written.
int SaveSlotAll(int player, int slot, int keepEntry);

// Writes the running game's slot, unless the ending runs, the game is lost,
// the auto-save option is off, or shut-down has begun. 1 when written.
int AutoSave();

// From the start of shut-down on, AutoSave writes nothing: the party is
// already cleared then, and the exit functions that auto-save would write an
// empty party over the player's slot.
void MarkShutdownBegun();
void ClearShutdownMark();
bool IsShutdownBegun();
