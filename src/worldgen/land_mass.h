// The terrain passes of a world map: the land mass dug by a random walk and
// the sea around it, the inland pocket, the special area of a special world,
// forest and patch terrain, foothills, and after the places the feature areas
// and the 2 x 2 mountain blocks. All work on gWorldMap's terrain codes and
// draw from the game's stream in a fixed order.
//
// Directions: 0 down (y + 1), 1 left (x - 1), 2 up (y - 1), 3 right (x + 1).
// The inner band is 5 <= coordinate <= size - 6 (rand() % (size - 10) + 5).
#pragma once

// Draws and discards perm[phase] + seed2 values: perm is the seed block of
// the game record (bytes 0-17 the permutation of 1-18, 18-22 the five seeds).
void AdvanceRandomStream(int phase);

int TerrainCount(int code);
// TerrainCount / (cells / 100), truncated.
int TerrainSharePercent(int code);
int TerrainExists(int code);
void ReplaceTerrain(int from, int to);
// Every cell holding `from` joined to (x, y) through orthogonal neighbours
// gets `to`; nothing when (x, y) does not hold `from`.
void FloodFillTerrain(int x, int y, int from, int to);

void BuildLandMass(int steps);
void MarkInlandPocket();
int FloodRandomCell(int code, int to, int needBlock);
int GrowArea(int onCode, int newCode, int steps, int anchorX, int anchorY);
int CanGrow(int x, int y, int dir, int onCode, int newCode);
int PlaceSpecialArea(int difficulty, int type);
int AddTerrainPatches(int count, int steps, int code);
void AddFoothills(int difficulty);
void FindConjunctionCell();
void AddFeatureAreas();
void AddMountainBlocks();
