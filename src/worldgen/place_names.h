// Names of a finished world's map, towns and dungeons, and the towns' facility
// flags and layout types.
#pragma once

enum PlaceNameKind : int { PLACE_NAME_TOWN = 0, PLACE_NAME_DUNGEON = 1 };

// The town kind drawn once per new game (0-3 stand for place numbers 3, 8,
// 13, 17): that town gets the larger layout.
extern int gChosenTownKind;

void NamePlaces();
// 1 when the first n characters of the place's name match none of the map's
// second name, the other towns' (or dungeons') names and the land names; -1
// otherwise.
int IsPlaceNameUnique(int kind, int index, int n);
void PlaceTownDetails();
void MarkTownsOnMap();
void MarkDungeonsOnMap();
