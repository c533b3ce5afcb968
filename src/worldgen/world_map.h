// The overland map of a world: a square grid of cells (40, 60 or 80 a side)
// with its 10 x 10-cell regions and the names of its lands.
//
// gWorldMap is the map of the world being played (gCurrentWorld) and the
// working map of the world generator. The game record keeps one stored map
// per world: its 728-byte record lives in gGame.worldMapSlots, its cell and
// region arrays beside it here. Coordinates are (x, y) = (column, row);
// cell (x, y) is element y * width + x.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/codec.h"

enum Terrain : int32_t {
    TERRAIN_WORK = 0,                // temporary mark of an area being tested
    TERRAIN_INLAND_SEA = 1,          // becomes sea when regions are built
    TERRAIN_POCKET_MARK = 2,         // a small enclosed pocket
    TERRAIN_SPECIAL_SEA = 3,         // the special area: an island in the sea,
    TERRAIN_SPECIAL_MOUNTAIN = 4,    // a hidden land in the mountains,
    TERRAIN_SPECIAL_WATER = 5,       // an island in an inland sea
    TERRAIN_SEA = 30,
    TERRAIN_MOUNTAIN = 31,
    TERRAIN_PLAIN = 32,
    TERRAIN_FOREST = 33,
    TERRAIN_PATCH = 34,
    TERRAIN_FOOTHILL = 35,
    TERRAIN_DESERT = 36,
    TERRAIN_WATER_PATH = 37,
    TERRAIN_BRIDGE = 38,
    TERRAIN_CAPITAL = 39,            // top-left; 59, 60, 61 the rest of the block
    TERRAIN_TOWN = 40,               // top-left; 62, 63, 64; alone a one-cell town
    TERRAIN_DUNGEON = 41,            // 50, 51, 52
    TERRAIN_RUINS = 42,              // 53, 54, 55
    TERRAIN_TOWER = 43,              // 56, 57, 58
    TERRAIN_OPENED = 44,
    TERRAIN_FAIRY_TOWN = 45,         // 65, 66, 67
    TERRAIN_SEA_FEATURE_A = 46,
    TERRAIN_SEA_FEATURE_B = 47,
    TERRAIN_MOUNTAIN_FEATURE_A = 48,
    TERRAIN_MOUNTAIN_FEATURE_B = 49,
    TERRAIN_DUNGEON_BLOCK = 50,
    TERRAIN_RUINS_BLOCK = 53,
    TERRAIN_TOWER_BLOCK = 56,
    TERRAIN_CAPITAL_BLOCK = 59,
    TERRAIN_TOWN_BLOCK = 62,
    TERRAIN_FAIRY_TOWN_BLOCK = 65,
    TERRAIN_MOUNTAIN_BLOCK_NW = 68,
    TERRAIN_MOUNTAIN_BLOCK_NE = 69,
    TERRAIN_MOUNTAIN_BLOCK_SW = 70,
    TERRAIN_MOUNTAIN_BLOCK_SE = 71,
    TERRAIN_TOWN_CHANGED_SMALL = 72,
    TERRAIN_TOWN_CHANGED = 73,       // 73-76
    TERRAIN_LINK_OPEN = 77,
    TERRAIN_LINK_OPEN_E = 78,
    TERRAIN_LINK_OPEN_W = 79,
    TERRAIN_LINK_OPEN_S = 80,
    TERRAIN_LINK_OPEN_N = 81,
    TERRAIN_LINK_MARK_E = 82,
    TERRAIN_LINK_MARK_W = 83,
    TERRAIN_LINK_MARK_S = 84,
    TERRAIN_LINK_MARK_N = 85,
    TERRAIN_GATE_WE_TOP = 86,
    TERRAIN_GATE_WE = 87,
    TERRAIN_GATE_NS_LEFT = 88,
    TERRAIN_GATE_NS = 89,
    TERRAIN_GATE_NS_RIGHT = 90,
    TERRAIN_PATH_MARK = 255,
};

inline constexpr int kRegionSize = 10;
inline constexpr int kLandNameCount = 30;
inline constexpr int kLandNameSize = 21;
inline constexpr int kWorldNameSize = 21;
inline constexpr int kNoShownCode = 255;

struct WorldCell {
    LeI32 terrain;
    LeI32 overlay;     // a copy of the terrain made by tiling, then changed by field actions
    LeI32 unused8;
    LeI32 tile;        // what the renderer draws
    LeI32 upperTile;   // the tile again for the patch set (124, 1134-1149), else 0
    LeI32 unused20;
};
VM5_CHECK_RECORD(WorldCell, 24);

struct RegionCell {
    LeI32 known;        // 1 once the party has stood in it (the map screen lists its land)
    LeI32 kind;
    LeI32 level;
    LeI32 placeNumber;  // 1-20, chooses the encounter table
    LeI32 nameIndex;    // into the map's land names
    LeI32 workingType;
    LeI32 keptType;
};
VM5_CHECK_RECORD(RegionCell, 28);

// The record as the game record stores it; the two array slots stand where
// the original kept its pointers and are always zero.
struct WorldMapRecord {
    LeI32 unused0;
    char mapName[kWorldNameSize];      // kingdom name + "王国"
    char secondName[kWorldNameSize];
    LeI32 width;
    LeI32 height;
    LeI32 cellCount;
    LeI32 shownCodes[3];              // special terrains 3, 4, 5: 33 or 34, else 255
    LeI32 cellBytes;
    uint8_t cellArraySlot[4];
    char landNames[kLandNameCount][kLandNameSize];  // 0-2 the special areas, 3 the open sea
    LeI32 regionWidth;
    LeI32 regionHeight;
    LeI32 regionCount;
    LeI32 regionBytes;
    uint8_t regionArraySlot[4];
};
VM5_CHECK_RECORD(WorldMapRecord, 728);
VM5_CHECK_OFFSET(WorldMapRecord, width, 46);
VM5_CHECK_OFFSET(WorldMapRecord, shownCodes, 58);
VM5_CHECK_OFFSET(WorldMapRecord, landNames, 78);
VM5_CHECK_OFFSET(WorldMapRecord, regionWidth, 708);

struct WorldMap {
    WorldMapRecord rec{};
    std::vector<WorldCell> cells;
    std::vector<RegionCell> regions;

    int Size() const { return rec.width; }
    bool OnMap(int x, int y) const { return x >= 0 && y >= 0 && x < rec.width && y < rec.height; }
    WorldCell& Cell(int x, int y) { return cells[static_cast<size_t>(y) * rec.width + x]; }
    const WorldCell& Cell(int x, int y) const { return cells[static_cast<size_t>(y) * rec.width + x]; }
    // The terrain code; TERRAIN_SEA off the map.
    int Terrain(int x, int y) const { return OnMap(x, y) ? static_cast<int>(Cell(x, y).terrain) : TERRAIN_SEA; }
    void SetTerrain(int x, int y, int code) { Cell(x, y).terrain = code; }
    int RegionsPerRow() const { return rec.regionWidth; }
    RegionCell& Region(int rx, int ry) { return regions[static_cast<size_t>(ry) * rec.regionWidth + rx]; }
    const RegionCell& Region(int rx, int ry) const { return regions[static_cast<size_t>(ry) * rec.regionWidth + rx]; }
};

extern WorldMap gWorldMap;

// --- Record and copies --------------------------------------------------------

// Sets the map's size to `size` and gives it zeroed cells (size x size) and
// regions ((size / 10)^2).
void AllocateWorldCells(WorldMap* map, int size);
void AllocateRegionCells(WorldMap* map);
// The current world's side from the world plan (its first map-size int).
int CurrentWorldPlanSize();
// AllocateWorldCells and AllocateRegionCells for gWorldMap at the current
// world's planned size.
void AllocateCurrentWorldMap();

// The stored map of world w (0-3): its record in the game record and its
// arrays here. Out-of-range worlds answer an empty map.
const WorldMapRecord& WorldMapSlotRecord(int w);
WorldMap WorldMapSlot(int w);
// A cell of world w's stored map, to change in place; null for a world out
// of range or a cell off that map (or beyond the arrays a slot holds).
WorldCell* WorldMapSlotCell(int w, int x, int y);
// The region records of world w's map: the current map's for the world
// whose map is being played (CurrentPlacesWorld), else its stored slot's;
// empty for a world out of range.
const std::vector<RegionCell>& WorldRegions(int w);
// The terrain of a cell of world w's map, read the same way; TERRAIN_SEA off
// the map.
int WorldTerrainIn(int w, int x, int y);
// The side of world w's map, read the same way (0 out of range).
int WorldMapSideIn(int w);
// Replaces slot w with the map (a saved game's).
void PutWorldMapSlot(int w, WorldMap map);
// gWorldMap into slot w, and slot w into gWorldMap; each copy owns its arrays.
void CopyWorldMapToSlot(int w);
void CopyWorldMapFromSlot(int w);
// CopyWorldMapToSlot(gCurrentWorld); nothing in the other world, whose map
// is a copy of world 0's.
void StoreCurrentWorldMap();
// Makes world w's map current and loads its place's encounter table; the
// other world gets a copy of world 0's map.
void LoadWorldMap(int w);
// Frees gWorldMap's and every slot's arrays (records cleared).
void FreeWorldMaps();

// --- Queries of the current map ------------------------------------------------

// The terrain code of a cell; TERRAIN_SEA off the map (both names answer
// the same: no caller can read outside the map).
int GetWorldTerrain(int x, int y);
int ReadWorldTerrainSafe(int x, int y);
int GetWorldMapSize();
int GetWorldCellCount();
int GetWorldRegionCount();
int GetRegionsPerRow();
int GetRegionSize();
// x / 10 + (y / 10) * regions per row; -1 off the map.
int RegionIndexAt(int x, int y);
// The same on world w's stored map.
int RegionIndexInWorld(int w, int x, int y);
// The land name of a place at (x, y) on the current map: entry 0, 1 or 2 of
// the name table when its left, upper, right or lower neighbour (the first
// in that order) is special terrain 3, 4 or 5; else the name of its region.
// Null off the map.
const char* WorldLandNameAt(int x, int y);
// The region's kept type; 5 (open sea) off the grid.
int RegionTypeForView(int x, int y);
// The camp map's image cell of a cell: 48050 for land, the sea set from 48115.
int MiniMapCellImage(int x, int y);
// The map screen's 8-pixel tile of a cell (MiniMapCellImage): 1 with the
// cell in *out, 0 off the map.
int WorldTileCell(int x, int y, int* out);
// The icon of the region at region column rx, row ry: its kept type (the
// map screen has icons for 0 mountains, 2 desert or marsh and 4 forest);
// 5 off the region grid.
int RegionIconKind(int rx, int ry);

// Terrain predicates of a cell (false off the map unless the code is sea).
bool IsWorldSea(int x, int y);
bool IsWorldTerrain31(int x, int y);  // mountains and mountain blocks
bool IsWorldPlain(int x, int y);
bool IsWorldTerrain33(int x, int y);
bool IsWorldTerrain34(int x, int y);
bool IsWorldTerrain35(int x, int y);
bool IsWorldTerrain36(int x, int y);
bool IsWorldTownBlockA(int x, int y);     // the capital
bool IsWorldTownBlockB(int x, int y);     // a town
bool IsWorldDungeonBlockA(int x, int y);  // dungeon
bool IsWorldDungeonBlockB(int x, int y);  // ruins
bool IsWorldDungeonBlockC(int x, int y);  // tower
bool IsWorldSpecialTerrain3(int x, int y);
bool IsWorldSpecialTerrain5(int x, int y);
bool IsWorldTerrain46(int x, int y);
bool IsWorldTerrain47(int x, int y);
bool IsWorldTerrain48(int x, int y);
bool IsWorldTerrain49(int x, int y);

// Tile predicates of a tile number.
bool IsWorldTile65to111(int tile);   // the sea set
bool IsWorldTile49to64(int tile);    // mountains
bool IsWorldTile1to16(int tile);     // forest
bool IsWorldTile1to16Alt(int tile);
bool IsWorldTile33to48(int tile);    // foothills
bool IsWorldTile17to32(int tile);    // desert
bool IsWorldTile127(int tile);
bool IsWorldTile125(int tile);
bool IsWorldTile3000to7999(int tile);  // gate parts
bool IsWorldTownTile120(int tile);     // the capital
bool IsWorldTownTile121(int tile);     // a town
bool IsWorldTownTileChanged(int tile);
bool IsWorldDungeonTile122(int tile);
bool IsWorldDungeonTile129(int tile);
bool IsWorldDungeonTile123(int tile);
bool IsWorldTile112to119(int tile);
bool IsWorldTile126(int tile);
bool IsWorldTownTile128(int tile);     // the fairy town
bool IsWorldTile124(int tile);         // the patch set
bool IsWorldTile1130to1133(int tile);  // open kind-5 links
bool IsWorldTile1128(int tile);        // an open kind-4 link

// --- Tiling ------------------------------------------------------------------

// The 3 x 3 neighbourhood of a cell: n[1][1] the cell, n[0][1] above, n[1][0]
// left, n[1][2] right, n[2][1] below.
using Neighbourhood = int[3][3];

// base + the offset of the edge neighbours equal to c: none 0, R 1, R L 2,
// L 3, B 4, R B 5, R B L 6, B L 7, T B 8, T R B 9, all 10, T B L 11, T 12,
// T R 13, T R L 14, T L 15.
int FourSideTile(const Neighbourhood& n, int c, int base);
// base + the offset (0-46) of the 47-tile sea set for the sea neighbours: an
// edge counts when it is sea (30), a corner only when it and both edges
// beside it are.
int ChooseWorldTileFromNeighbours(const Neighbourhood& n, int base);

// The code a cell is drawn as: special terrains as their shown code, the
// blocks of hidden towns and dungeons of the current world as the terrain
// they hide under. layer 0 reads the terrain, 1 the overlay.
int GetWorldTerrainForTiling(int x, int y, int layer);
int TileWorldCellBase(int x, int y);
int TileWorldCellOverlay(int x, int y, bool variants);
// Tiles the whole current map: overlay := terrain, tiles, upper tiles and the
// gate parts beside every gate.
void TileWorldMap();

// Edits used by the field and the events.
void SetWorldOverlay(int x, int y, int code);
void SetWorldOverlayAndRetile(int x, int y, int code);
void ClearWorldCellAndRetile(int x, int y);
