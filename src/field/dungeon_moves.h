// Movement on a dungeon floor: steps, gates and locked doors, stairs to
// other floors and out of the dungeon, link cells, pits and the random
// warp, and the cell changes the step events and the gate opening use.
// Every rule reads the dungeon, floor and position of gFieldState.
#pragma once

// Places the party on the dungeon's entry stairs (facing south) and marks
// the dungeon visited. 0, with nothing changed, when the dungeon or the
// stairs record is missing.
int EnterDungeon(int index);

// One step in a StepDirection (command codes 0-3): a move, a gate that
// opens, a door opened with its key, or nothing.
void RunDungeonMove(int direction);
// Act, ascend or descend (codes 16, 17, 18) on stairs: another floor or the
// way out. 1 when a change of place was set.
int RunDungeonStairs(int code);

// 1 when a step can end on cell (x, y) of a floor: on the floor, and
// neither rock, a sealed or closed gate nor a locked door.
int IsDungeonCellWalkable(int dungeon, int floor, int x, int y);

// Through the link, pit or warp at the party's cell; 1 when the party was
// moved, 0 (nothing changed) when no entry or target matches.
int FollowLinkCell();
int FallThroughPit();
int WarpAtRandom();
// The kind of the link cell at the party's cell (the entry's type), 0 none.
int LinkCellKind(int x, int y);

// Cell changes on the current floor, each re-tiling the cell.
void RevealDungeonTraps(int x, int y);   // 16-20 become 21-25
void RevealDungeonWarp(int x, int y);    // 10 becomes 11
void RevealDungeonPit(int x, int y);     // 48 becomes 49
void OpenDungeonChest(int x, int y);     // 64, 80, 96 become 65, 81, 97
void ClearDungeonChest(int x, int y);    // 64, 80, 96 become floor
void CloseFloorGate(int x, int y);       // closed gate, gate state 1
void OpenFloorGate(int x, int y);        // open gate, gate state 0
