// Where the steps of an event happen. A side event names its places loosely
// (an area of any world, a town of some kind, a cell to be chosen); when
// it is put into a slot every step gets its area, dungeon, region, marker
// cell and actor names once, and keeps them for the rest of the game. A
// scenario event line gets its regions, markers and names at the start of
// a game.
//
// Every cell search is bounded: after a fixed number of random tries it
// scans the candidates in order, and leaves the marker unset (-1) when no
// cell qualifies.
#pragma once

// The area codes that exist (the place numbers of the regions of the four
// worlds' maps, without repeats, in world and region order).
void CollectAreaCodes(int* codes, int* count);
// Whether the place of an area code can hold a step of that place kind and
// occurrence (a dungeon there, a town of the kind with the facility).
bool PlaceAcceptsStep(int area, int placeKind, int occurrence);
// The area code itself when it exists and accepts the step, else the
// nearest that does; -1 when none.
int FindNearestPlace(int area, int placeKind, int occurrence);
int FindNearestPlaceInRange(int area, int placeKind, int occurrence, int low, int high);
// 1 when some dungeon lies in that area.
int DungeonExistsForArea(int area);

// Fixes every step's places and names for the event written into the side
// slot.
void SetUpSideEvent(int slot);
// The same for scenario event slot `slot`'s line: regions, markers, names.
void SetUpEventSlot(int slot);

// The first walkable, unoccupied cell beside the stairs (x, y) of a
// dungeon floor, looked for north, west, east, south; the stairs' own cell
// when none is. *kind the side it lies on (1 north, 0 west, 2 east, 3
// south or the stairs).
void FindFreeCellBesideStairs(int dungeon, int floor, int x, int y, int* outX, int* outY, int* kind);

// A random street cell of the town whose four neighbours are streets too
// (never on the border); false when the town has no such cell.
bool PickTownCell(int town, int* x, int* y);

// A new game's story quest: no quest, the giver's cell a street cell of the
// first town with four street neighbours, and the giver built.
void ResetStoryQuest();
