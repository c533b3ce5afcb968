// The 10 x 10-cell regions of a world map: their types from the terrain they
// hold, their kinds, and the named areas that join neighbouring regions of
// one type ("…山地", "…の森", "…湖畔").
#pragma once

enum RegionType : int {
    REGION_MOUNTAINS = 0,
    REGION_INLAND_WATER = 1,
    REGION_POCKET = 2,
    REGION_CAPE = 3,
    REGION_FOREST = 4,
    REGION_OPEN_SEA = 5,
    REGION_PLAIN = 6,
    REGION_SHORE = 7,
    REGION_ENCLOSED_SEA = 8,
    REGION_MARK = 10,   // border sea while spreading; an area being named
    REGION_NAMED = 11,
};

// The first land name of the named areas, and the last entry a world may
// name: writing this one fails the world.
inline constexpr int kFirstAreaName = 4;
inline constexpr int kAreaNameLimit = 29;

void BuildRegions(int pocketFlag);
// 1, or -1 once a 26th area would be named.
int NameRegions(int pocketFlag);
// Notes in the game record whether the world has regions of kinds 5, 3, 4.
void NoteRegionKinds();
// The region type at a region position; open sea off the grid.
int RegionTypeAt(int rx, int ry);
