// Towns and dungeons put on a world map: the special sites of a special
// world, the capital of world 0, then every town and dungeon of the world's
// place groups, each group kept together in neighbouring regions whose group
// code and level are written into the region grid. Afterwards the in-town
// dungeon moves into its town, the start position is chosen beside the
// capital and, at difficulty 1, hidden places are revealed.
#pragma once

// The special sites of a special world; 1, or -1 after 100 failed tries.
int PlaceSpecialSites(int difficulty, int groupCount, int specialSite, int storyFlagToSet);
// 1, or -1 when a place finds no site (the world is then built anew).
int PlaceTownsAndDungeons();
int PlaceTownDungeon();
void PlaceStartPosition();
void RevealHiddenPlaces(int difficulty);

// The kind of a dungeon by what lies around its entrance: near the sea 0, 1
// or 2, near mountains 0, 1 or 3, else 1 (ruins) or 0.
int DungeonKindBySurroundings(int x, int y);
// The town becomes the fairy town "小妖精の国" (type 5).
void NameFairyKingdom(int town);
