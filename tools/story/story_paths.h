// The ways of the story's player on the three maps of the field: the first
// step of a shortest walk from where the party stands, over the cells the
// field's own step rules let it stand on, to a cell a goal names. A goal
// cell need not be one to stand on: the last step into it is what the field
// makes of a step there (a door, the castle gate, the way out of a town).
#pragma once

#include <functional>

// Directions of a step (the field's StepDirection): 0 west, 1 north, 2 east,
// 3 south.
inline constexpr int kWayWest = 0;
inline constexpr int kWayNorth = 1;
inline constexpr int kWayEast = 2;
inline constexpr int kWaySouth = 3;
inline constexpr int kNoWay = -1;

using CellTest = std::function<bool(int x, int y)>;

// The first step toward a goal cell on a w x h grid from (x, y); kNoWay when
// none is reachable (or the party stands on one). *length, when given, gets
// the walk's number of steps.
int FirstStepOnGrid(int w, int h, int x, int y, const CellTest& standable, const CellTest& goal, int* length);

// On the overland map of the current world. Towns and dungeon entrances other
// than the goal are walked around where there is another way (a step onto a
// site of a hidden town or dungeon would only find it).
int OverlandStepToward(const CellTest& goal, int* length = nullptr);
// On the current town's map, over the cells a step can end on.
int TownStepToward(const CellTest& goal, int* length = nullptr);
// On the current dungeon floor.
int DungeonStepToward(const CellTest& goal, int* length = nullptr);

// Any cell of a site on the current overland map.
bool IsOverlandSite(int x, int y);
