// What spells and items used in the camp do to the field: a search that
// may reveal hidden places, traps, pits, warps and chests around the party;
// a locator that tells where the locks of a key or the key of a lock lie;
// items that mark mountains open or lay bridges and paths over water; the
// rainbow bridge toward the special site and the hidden town's gate; and
// the calling whistle. The camp asks the checks and runs the immediate
// effects; the field runs the rest after the camp has closed.
#pragma once

#include <string>

struct CharaRecord;

// The search of the field kind the party is in, with power against draws
// of 600 (500 in a dungeon) for each hidden thing in the view's window; the
// caster (found in the party by its serial) says what is found.
void SearchSurroundings(int power, const CharaRecord* caster);

// The locator's lines.
std::string ExplainNoTarget();
std::string DescribeLocksOfKey(int key);
std::string DescribeKeyOfLock(int doorKey);
// In a dungeon: 1 when the cell in front of the party is a locked door on
// the floor; *doorKey := the floor's door key number.
int CheckDungeonCellAhead(int* doorKey);
// After the camp: the member speaks what the locator tells of the value
// (-1 nothing, above 999 the lock value - 1000, else a key).
void RunCampKeyUse(int member, int value);

// Every cell of the current dungeon floor shows its second layer.
void ShowFloorMapMarks();
// Overland: the four neighbours of mountain tiles (49-64) marked open; the
// four neighbours of water bridged; the 3 x 3 cells around the party paved.
// 1 when any cell changed.
int MarkNeighbourTiles49To64();
int BridgeNeighbourWater();
int PavePathAround();

// The hidden town's key: overland, the town not placed yet, on open land.
int CanPlaceHiddenTownHere();
void RevealHiddenTownGate();
// The goddess's tear: water one cell ahead and the site or the last
// dungeon's block two cells ahead (inside the map).
int CanLayRainbowBridge();
// The dragon's horn: the same, or from the site itself toward open land.
int CanLayRainbowBridgeFromSite();
// The old tablet: overland, the field's dungeon index the third from last.
int IsAtThirdLastDungeonSite();
void LayRainbowBridge();
// The party moves one cell on in its facing; the view follows.
void StepForwardOverland();
// The calling whistle: an adventurer is made ready to come; 1 when one is.
int PrepareCalledAdventurerFromCamp();
// The member of the party slot says, in the battle's balloon, that nothing
// happens here (nobody came), and the player confirms it. From a task.
void SayNobodyCame(int member);
