// The dungeons of a new world: for each regular dungeon a route (the order in
// which the party meets its floors), then floor by floor the open space,
// locked doors between two areas, pockets behind sealed gates and locked
// doors, stairs along the route, key numbers and the finishing passes; then
// the single fixed floor of the dungeon that joins two worlds and the links
// between paired dungeons.
//
// The world record's key count counts the locked doors of the dungeons built
// so far; each door's key number is taken from it, so the key numbers of all
// dungeons run 0, 1, 2, ... in dungeon order.
#pragma once

// Frees the dungeon's floors and lists and allocates them anew for its record
// (floor count floors of floor size cells a side, two link lists of 50),
// zeroed; current floor 1, guard 0, the reserved floor (floor count - 3 when
// the world plan flags the dungeon and it has at least five floors, else 30);
// then the door and gate records of every floor as the build expects them.
void SetUpDungeonFloors(int difficulty, int dungeon);
// Builds every floor of a regular dungeon. 1 with the number of locked doors
// placed in *doors; -1 when the dungeon failed (set it up and build it again).
int BuildFloorLayout(int dungeon, int* doors);
// The joining dungeon's single floor: a column of floor with up stairs at
// both ends, tiled at once. 1, no doors.
int BuildFixedDungeonFloor(int dungeon, int* doors);
// The links between the deepest floors of paired dungeons (types 16, 17).
void LinkPairedDungeons();
// At difficulty 1 every sealed gate becomes a closed gate that can be opened
// (state 1, code 7); at 2 and 3 they stay sealed.
void SealMarkedGates(int difficulty);

// The build steps: the counter of the next dungeon and the key count := 0;
// one regular dungeon per call (1 once all are built, else 0; a failed build
// is repeated by the next call); the joining dungeon and the pair links.
void BeginDungeonGeneration();
int GenerateNextDungeon(int difficulty);
void FinishDungeons(int difficulty);
// The index of the next dungeon GenerateNextDungeon builds.
int DungeonBuildCounter();
