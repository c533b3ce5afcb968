// The temple (purifying, unsealing, the way to the next town or dungeon of
// the land), the castle's audience chamber and the private houses: three
// facilities that sell nothing and where events take place.
#pragma once

#include <string>

// The 16-point compass word index from the town's world-map position to
// (x, y): 0 "東", 4 "南", 8 "西", 12 "北" and the points between.
int CompassDirection16(int town, int x, int y);
// The same rule from any point (fromX, fromY) of a world map to (x, y).
int CompassDirectionFrom(int fromX, int fromY, int x, int y);
const char* DirectionWord(int index);

// 0 nothing to do, 1 a petrified member and a sealed scroll in the bag, 2
// a petrified member only, 3 a sealed scroll only.
int TempleNeedCheck();
// Clears petrification (unless an event holds the member's ailment) and
// unseals the bag's scrolls, as the need says.
void TemplePurify(int need);

// The temple's directions: the text and the town (dungeon) told, or -1 and
// an empty text.
int TownDirections(std::string* text);
int DungeonDirections(std::string* text);
// The next town (dungeon) of the current town's land the party has not
// visited, with far (1 unless both coordinates are within 9) and cover (0
// open, 2 hidden in mist, 3 hidden otherwise); 0 when there is none.
int FindNextTown(int* index, int* far, int* cover);
int FindNextDungeon(int* index, int* far, int* cover);
