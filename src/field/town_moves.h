// Movement on a town map: steps, the border exits, building doors (facility
// visits), the castle gate, the dungeon entrance inside the town, and
// leaving. Every rule reads the town index and position of gFieldState.
#pragma once

struct TownRecord;

// Places the party on the town's entry cell facing north and marks the town
// visited. 0, with nothing changed, for a town without a record or map.
int EnterTown(int index);

// One step in a StepDirection (command codes 0-3).
void RunTownMove(int direction);
// Act or descend (16, 18) on the dungeon entrance, or leave (31).
void RunTownAct(int code);
// The dungeon whose entrance lies on cell (x, y) of the current town (the
// last match among all dungeons but the last), or -1.
int TownDungeonAt(int x, int y);

// 1 when a step can end on cell (x, y) of a town's map: on the map, and
// neither open ground nor a building, a door or the castle gate.
int IsTownCellWalkable(int town, int x, int y);

// The building slot (0-11) whose footprint holds the cell of the current
// town, found by scanning the slots in order; 0 also when none holds it.
int FindBuildingSlot(int x, int y);
// The facility bit of a building slot of a town (of the current town).
int FacilityBitOfTown(const TownRecord& town, int slot);
int FacilityBitOfSlot(int slot);
// 1 when a step from (x, y) leaves the current town: west from column 0,
// east from the last column, south from the last row.
int IsTownExitStep(int x, int y, int direction);
// The party's town position one row below the first castle-gate cell (rows
// from the top, cells from the left); nothing when the map has none.
void PlacePartyBelowCastle();
