/*
 * Keeps the live world map in gWorldMap and a stored copy of each world. The fixed-size record
 * sits in the game record's slot bytes, the cell and region arrays in gSlotArrays, and the Copy,
 * Put and Load functions move both together. Queries and predicates read the raw terrain layer of
 * the live map. Tiling turns a cell's terrain or overlay code into a tile number from its 3x3
 * neighbourhood, after GetWorldTerrainForTiling has replaced special codes and hidden town and
 * dungeon blocks. TileWorldMap tiles everything once and raises gate sides; the retile functions
 * change one cell and retile the block around it.
 */
#include "worldgen/world_map.h"

#include <cstring>
#include <new>
#include <utility>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "platform/game_rand.h"
#include "worldgen/place_records.h"

// The live map that every query, tiling and placement pass reads and writes; the slots hold each
// world's stored copy.
WorldMap gWorldMap;

// SlotRecord lays a WorldMapRecord over the slot bytes of the game record, so the record's size
// has to equal kWorldMapRecordSize.
static_assert(sizeof(WorldMapRecord) == kWorldMapRecordSize);
static_assert(kWorldSlotCount == kWorldCount);

namespace {

// The cell and region arrays of each stored world, which have no room in the fixed-size record;
// the record's own array slot fields are zeroed on every store.
struct SlotArrays {
    std::vector<WorldCell> cells;
    std::vector<RegionCell> regions;
};
SlotArrays gSlotArrays[kWorldCount];

bool IsWorld(int w) { return w >= 0 && w < kWorldCount; }

// The stored record inside the game record (its bytes are the record).
WorldMapRecord& SlotRecord(int w) {
    // Writes through this reference change the bytes of gGame directly.
    return *std::launder(reinterpret_cast<WorldMapRecord*>(gGame.worldMapSlots[w]));
}

void ClearArraySlots(WorldMapRecord* rec) {
    std::memset(rec->cellArraySlot, 0, sizeof rec->cellArraySlot);
    std::memset(rec->regionArraySlot, 0, sizeof rec->regionArraySlot);
}

// Both ends inclusive.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The terrain of (x, y) on the current map for the predicates.
int TerrainAt(int x, int y) { return gWorldMap.Terrain(x, y); }

// Neighbourhood of a cell read by `read`, with off-map cells as `outside`.
template <typename Read>
void ReadNeighbourhood(int x, int y, int outside, Read read, Neighbourhood& n) {
    // n is indexed [row][column], so n[0][1] is the cell above and n[1][1] the cell itself.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            n[dy + 1][dx + 1] = gWorldMap.OnMap(x + dx, y + dy) ? read(x + dx, y + dy) : outside;
}

// Edge and corner bits of the sea set: U 1, L 2, R 4, D 8; ul 1, ur 2, dl 4, dr 8.
struct SeaShape {
    // Edges form the low nibble and corners the high nibble of the lookup key.
    uint8_t edges;
    uint8_t corners;
};
constexpr uint8_t U = 1, L = 2, R = 4, D = 8;
constexpr uint8_t ul = 1, ur = 2, dl = 4, dr = 8;
// A shape's position is its tile offset. Example: sea above and to the left plus sea at the
// upper-left corner is key 3 | 1 << 4 = 19, which is shape 20, so the tile is base + 20.
constexpr SeaShape kSeaShapes[47] = {
    {U | L | R | D, ul | ur | dl}, {U | L | R, ul | ur}, {U | L | R | D, ul | ur | dr}, {U | L | R | D, ul | ur},
    {U | L | R | D, ul | dl}, {U | L | D, ul | dl}, {U | R | D, ur | dr}, {U | L | R | D, dl | dr},
    {U | L | R | D, ur | dr}, {U | L | R | D, ul | dl | dr}, {L | R | D, dl | dr}, {U | L | R | D, ur | dl | dr},
    {U | L | R | D, dr}, {U | L | R | D, dl}, {R | D, dr}, {L | D, dl},
    {0, 0}, {U | L | R | D, ur}, {U | L | R | D, ul}, {U | R, ur},
    {U | L, ul}, {D, 0}, {U | R | D, ur}, {U | L | D, ul},
    {R | D, 0}, {L | D, 0}, {U | D, 0}, {U | R | D, dr},
    {U | L | D, dl}, {U | R, 0}, {U | L, 0}, {U, 0},
    {L | R | D, dl}, {L | R | D, dr}, {R, 0}, {L | R, 0},
    {L, 0}, {U | L | R, ul}, {U | L | R, ur}, {U | L | R | D, ul | ur | dl | dr},
    {U | L | R | D, 0}, {U | L | R | D, ul | dr}, {U | L | R | D, ur | dl}, {L | R | D, 0},
    {U | L | D, 0}, {U | L | R, 0}, {U | R | D, 0},
};

// The offset of each of the 256 edge and corner combinations (the valid 47
// filled from the table).
struct SeaOffsets {
    int8_t offset[256];
    // Filled at compile time; keys not listed stay -1.
    constexpr SeaOffsets() : offset() {
        for (int i = 0; i < 256; ++i) offset[i] = -1;
        for (int k = 0; k < 47; ++k) offset[kSeaShapes[k].edges | kSeaShapes[k].corners << 4] = static_cast<int8_t>(k);
    }
};
constexpr SeaOffsets kSeaOffsets;

// The town or dungeon of the current world whose hidden block holds (x, y);
// its hidden terrain for the cell's quarter, or `code` when none is hidden.
int HiddenBlockTerrain(int x, int y, int code, bool town) {
    // Towns and world-map dungeons each cover a 2x2 block whose top-left is their (x, y), and the
    // first whose block holds the cell decides. Example: cell (11, 6) of a town at (10, 5) has dx
    // = 1, dy = 1 and reads hiddenTerrain[3]. A record not hidden leaves the block code itself to
    // be tiled.
    const int first = town ? FirstTownOfWorld() : FirstDungeonOfWorld();
    const int last = town ? LastTownOfWorld() : LastDungeonOfWorld();
    for (int i = first; i <= last; ++i) {
        int px, py, hidden;
        const LeI32* terrains;
        if (town) {
            const TownRecord* t = GetTownRecord(i);
            if (!t) continue;
            px = t->x, py = t->y, hidden = t->hidden, terrains = t->hiddenTerrain;
        } else {
            const DungeonRecord* d = GetDungeonRecord(i);
            if (!d || d->place != kOnWorldMap) continue;
            px = d->x, py = d->y, hidden = d->hidden, terrains = d->hiddenTerrain;
        }
        const int dx = x - px, dy = y - py;
        if (dx < 0 || dx > 1 || dy < 0 || dy > 1) continue;
        return hidden ? static_cast<int>(terrains[dy * 2 + dx]) : code;
    }
    return code;
}

// The codes HiddenBlockTerrain may replace: town blocks here, dungeon blocks below.
bool IsTownBlockCode(int c) { return c == 39 || c == 40 || c == 45 || InRange(c, 59, 67); }
bool IsDungeonBlockCode(int c) { return InRange(c, 41, 43) || InRange(c, 50, 58); }

// The tile of a cell whose code c is drawn, with the neighbourhood n read the
// same way; variant draws only when `variants`.
int TileFor(int c, const Neighbourhood& n, int rightNeighbour, bool variants) {
    // draw is only reached when variants is true, so tiling without variants takes nothing from
    // the random stream.
    auto draw = [&](int m) { return Rand() % m; };
    switch (c) {
    case TERRAIN_SEA: return ChooseWorldTileFromNeighbours(n, 65);
    case TERRAIN_MOUNTAIN: {
        // Block parts 68-71 count as mountain neighbours, so a block joins the ridge around it; 59
        // is base 49 with mountain on all four sides.
        Neighbourhood m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = InRange(n[i][j], 68, 71) ? TERRAIN_MOUNTAIN : n[i][j];
        int t = FourSideTile(m, TERRAIN_MOUNTAIN, 49);
        if (!variants) return t;
        if (t == 59) {
            // The all-sides tile splits 20 % kept as 59, 2 % 1081, 1 % 1083, 20 % 1084 and 57 %
            // 1082.
            const int r = draw(100);
            if (r < 20) t = 59;
            else if (r < 22) t = 1081;
            else if (r == 22) t = 1083;
            else if (r < 43) t = 1084;
            else t = 1082;
        }
        // draw(2) is taken even when t is already 1000 or more; half the tiles under 1000 move by
        // 1016, so 49-64 become 1065-1080.
        if (draw(2) == 0 && t < 1000) t += 1016;
        return t;
    }
    case TERRAIN_PLAIN:
        if (!variants) return 0;
        // 95 % give 0; the rest give 1000-1004, with a second draw only then.
        return draw(100) > 4 ? 0 : 1000 + draw(5);
    case TERRAIN_FOREST:
    case TERRAIN_SEA_FEATURE_A: {
        int t = FourSideTile(n, c, 1);
        if (!variants) return t;
        // 11 is base 1 with all four sides alike. One in ten of those becomes 1021-1024, then half
        // the tiles under 1000 shift to 1005-1020.
        if (t == 11 && draw(100) <= 9) t = 1021 + draw(4);
        if (draw(2) == 0 && t < 1000) t += 1004;
        return t;
    }
    case TERRAIN_MOUNTAIN_FEATURE_A: {
        int t = FourSideTile(n, c, 1);
        if (variants && t == 11 && draw(100) <= 9) t = 1021 + draw(4);
        return t;
    }
    case TERRAIN_PATCH:
    // Mountain feature B joins with patch neighbours, not with its own code. Both give 1134-1149,
    // which SetUpperTile keeps.
    case TERRAIN_MOUNTAIN_FEATURE_B: return FourSideTile(n, TERRAIN_PATCH, 134) + 1000;
    case TERRAIN_SEA_FEATURE_B: return FourSideTile(n, TERRAIN_SEA_FEATURE_B, 134) + 1000;
    case TERRAIN_FOOTHILL: {
        int t = FourSideTile(n, c, 33);
        if (!variants) return t;
        // 43 and 27 are the all-sides tiles of bases 33 and 17; they follow the forest pattern
        // with shifts of 1012 and 1008.
        if (t == 43 && draw(100) < 10) t = 1061 + draw(4);
        if (draw(2) == 0 && t < 1000) t += 1012;
        return t;
    }
    case TERRAIN_DESERT: {
        int t = FourSideTile(n, c, 17);
        if (!variants) return t;
        if (t == 27 && draw(100) < 10) t = 1041 + draw(4);
        if (draw(2) == 0 && t < 1000) t += 1008;
        return t;
    }
    case TERRAIN_WATER_PATH: return 127;
    case TERRAIN_BRIDGE: return 125;
    case TERRAIN_CAPITAL: return 1100;
    // A town whose right neighbour has code 62 shows 1104, any other 121.
    case TERRAIN_TOWN: return rightNeighbour == 62 ? 1104 : 121;
    case TERRAIN_DUNGEON: return 1108;
    case TERRAIN_RUINS: return 1124;
    case TERRAIN_TOWER: return 1112;
    case TERRAIN_OPENED: return 126;
    case TERRAIN_FAIRY_TOWN: return 1116;
    case TERRAIN_GATE_WE: return 4130;
    case TERRAIN_GATE_NS: return 6132;
    default: break;
    }
    struct Run {
        int first, last, tile;
    };
    // Codes in a run map to consecutive tiles: code 60 gives 1101 + 1 = 1102, code 70 gives 1085 +
    // 2 = 1087. Codes in no run give 0.
    static constexpr Run kRuns[] = {
        {50, 52, 1109}, {53, 55, 1125}, {56, 58, 1113}, {59, 61, 1101}, {62, 64, 1105}, {65, 67, 1117},
        {68, 71, 1085}, {72, 72, 1129}, {73, 76, 1120}, {77, 77, 1128}, {78, 78, 1132}, {79, 79, 1133},
        {80, 80, 1130}, {81, 81, 1131}, {82, 82, 1152}, {83, 83, 1153}, {84, 84, 1150}, {85, 85, 1151},
    };
    for (const Run& run : kRuns)
        if (InRange(c, run.first, run.last)) return run.tile + c - run.first;
    return 0;
}

int TileCell(int x, int y, int layer, bool variants) {
    const int c = GetWorldTerrainForTiling(x, y, layer);
    // Around a border mountain the world beyond counts as something else.
    const int outside = c == TERRAIN_MOUNTAIN ? -1 : c;
    // Any other code counts off-map neighbours as itself, so its tiles run on past the border.
    Neighbourhood n;
    // On the overlay layer, water-path neighbours count as sea so sea edges run on past them; the
    // cell's own code is put back below.
    ReadNeighbourhood(x, y, outside, [&](int nx, int ny) {
        const int v = GetWorldTerrainForTiling(nx, ny, layer);
        return layer == 1 && v == TERRAIN_WATER_PATH ? TERRAIN_SEA : v;
    }, n);
    n[1][1] = c;
    // -1 off the map, so a town on the right border always shows 121.
    const int right = gWorldMap.OnMap(x + 1, y) ? GetWorldTerrainForTiling(x + 1, y, layer) : -1;
    return TileFor(c, n, right, variants);
}

void SetUpperTile(WorldCell& cell) {
    const int t = cell.tile;
    // Only tile 124 and the patch tiles 1134-1149 are kept as the upper tile; any other cell gets
    // 0.
    cell.upperTile = (t == 124 || InRange(t, 1134, 1149)) ? t : 0;
}

void RetileAround(int x, int y, bool variants, bool skipWaterPath) {
    // A cell's tile depends on its neighbours, so a change at (x, y) retiles the 3x3 block around
    // it from the overlay layer.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (!gWorldMap.OnMap(nx, ny)) continue;
            WorldCell& cell = gWorldMap.Cell(nx, ny);
            if (skipWaterPath && cell.overlay == TERRAIN_WATER_PATH) continue;
            // A gate side keeps its raised base tile: no rule tiles it anew.
            if (cell.overlay == TERRAIN_GATE_WE_TOP || cell.overlay == TERRAIN_GATE_NS_LEFT ||
                cell.overlay == TERRAIN_GATE_NS_RIGHT)
                continue;
            cell.tile = TileWorldCellOverlay(nx, ny, variants);
        }
}

}  // namespace

// --- Record and copies ------------------------------------------------------------

void AllocateWorldCells(WorldMap* map, int size) {
    // A negative size gives an empty map. The map is square: 60 gives 3600 cells.
    if (size < 0) size = 0;
    map->rec.width = size;
    map->rec.height = size;
    map->rec.cellCount = size * size;
    map->rec.cellBytes = size * size * static_cast<int>(sizeof(WorldCell));
    map->cells.assign(static_cast<size_t>(size) * size, WorldCell{});
}

void AllocateRegionCells(WorldMap* map) {
    // Reads rec.width, so AllocateWorldCells must run first; the count per row rounds down.
    const int per = map->rec.width / kRegionSize;
    map->rec.regionWidth = per;
    map->rec.regionHeight = per;
    map->rec.regionCount = per * per;
    map->rec.regionBytes = per * per * static_cast<int>(sizeof(RegionCell));
    map->regions.assign(static_cast<size_t>(per) * per, RegionCell{});
}

int CurrentWorldPlanSize() { return IsWorld(gCurrentWorld) ? PlanMapSize(gCurrentWorld) : 0; }

void AllocateCurrentWorldMap() {
    // Replaces both arrays with default cells, discarding whatever the previous attempt left.
    AllocateWorldCells(&gWorldMap, CurrentWorldPlanSize());
    AllocateRegionCells(&gWorldMap);
}

const WorldMapRecord& WorldMapSlotRecord(int w) {
    static const WorldMapRecord kEmpty{};
    // Outside 0 to kWorldCount - 1, callers get a zeroed record, so width and height read 0.
    return IsWorld(w) ? SlotRecord(w) : kEmpty;
}

WorldMap WorldMapSlot(int w) {
    // A copy: changes reach the slot only through PutWorldMapSlot.
    WorldMap map;
    if (!IsWorld(w)) return map;
    map.rec = SlotRecord(w);
    map.cells = gSlotArrays[w].cells;
    map.regions = gSlotArrays[w].regions;
    return map;
}

WorldCell* WorldMapSlotCell(int w, int x, int y) {
    if (!IsWorld(w)) return nullptr;
    const WorldMapRecord& rec = SlotRecord(w);
    // Bounds come from the stored record, and the index is checked again against the array because
    // record and arrays are stored apart. The pointer can be invalidated when the slot's arrays
    // are replaced.
    if (x < 0 || y < 0 || x >= rec.width || y >= rec.height) return nullptr;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(static_cast<int>(rec.width)) + static_cast<size_t>(x);
    std::vector<WorldCell>& cells = gSlotArrays[w].cells;
    return index < cells.size() ? &cells[index] : nullptr;
}

const std::vector<RegionCell>& WorldRegions(int w) {
    static const std::vector<RegionCell> kNone;
    if (!IsWorld(w)) return kNone;
    // The world loaded as the places world is read live from gWorldMap and the others from their
    // stored copies, so changes not yet stored are seen only for the loaded one.
    return w == CurrentPlacesWorld() ? gWorldMap.regions : gSlotArrays[w].regions;
}

int WorldTerrainIn(int w, int x, int y) {
    // An invalid world, or an off-map cell of a stored world, reads as sea.
    if (!IsWorld(w)) return TERRAIN_SEA;
    if (w == CurrentPlacesWorld()) return gWorldMap.Terrain(x, y);
    const WorldCell* cell = WorldMapSlotCell(w, x, y);
    return cell ? static_cast<int>(cell->terrain) : TERRAIN_SEA;
}

int WorldMapSideIn(int w) {
    if (!IsWorld(w)) return 0;
    return w == CurrentPlacesWorld() ? static_cast<int>(gWorldMap.rec.width) : static_cast<int>(SlotRecord(w).width);
}

void PutWorldMapSlot(int w, WorldMap map) {
    if (!IsWorld(w)) return;
    SlotRecord(w) = map.rec;
    ClearArraySlots(&SlotRecord(w));
    // Moves the arrays in, leaving the argument's arrays empty.
    gSlotArrays[w].cells = std::move(map.cells);
    gSlotArrays[w].regions = std::move(map.regions);
}

void CopyWorldMapToSlot(int w) {
    if (!IsWorld(w)) return;
    SlotRecord(w) = gWorldMap.rec;
    ClearArraySlots(&SlotRecord(w));
    // Copies, so gWorldMap stays usable afterwards.
    gSlotArrays[w].cells = gWorldMap.cells;
    gSlotArrays[w].regions = gWorldMap.regions;
}

void CopyWorldMapFromSlot(int w) {
    if (!IsWorld(w)) return;
    gWorldMap.rec = SlotRecord(w);
    gWorldMap.cells = gSlotArrays[w].cells;
    gWorldMap.regions = gSlotArrays[w].regions;
}

// The other world's map is a copy of world 0's: what the party changes there
// never reaches world 0's slot.
void StoreCurrentWorldMap() {
    if (gCurrentWorld != kOtherWorld) CopyWorldMapToSlot(gCurrentWorld);
}

void LoadWorldMap(int w) {
    // Loads the slot of PlacesWorldOf(w), not w itself, over gWorldMap. Changes not first stored
    // with StoreCurrentWorldMap are lost.
    CopyWorldMapFromSlot(PlacesWorldOf(w));
    LoadPlaceEncounterTable(PlacesWorldOf(w), 1);
}

void FreeWorldMaps() {
    // Empties the live map, each slot's arrays and each stored record.
    gWorldMap = WorldMap{};
    for (int w = 0; w < kWorldCount; ++w) {
        gSlotArrays[w] = SlotArrays{};
        SlotRecord(w) = WorldMapRecord{};
    }
}

// --- Queries -------------------------------------------------------------------------

int GetWorldTerrain(int x, int y) { return TerrainAt(x, y); }
int ReadWorldTerrainSafe(int x, int y) { return TerrainAt(x, y); }
int GetWorldMapSize() { return gWorldMap.rec.width; }
int GetWorldCellCount() { return gWorldMap.rec.cellCount; }
int GetWorldRegionCount() { return gWorldMap.rec.regionCount; }
int GetRegionsPerRow() { return gWorldMap.rec.regionWidth; }
int GetRegionSize() { return kRegionSize; }

int RegionIndexAt(int x, int y) {
    if (!gWorldMap.OnMap(x, y)) return -1;
    // Region rows are rec.regionWidth long, so the index is the region column plus the region row
    // times that width.
    return x / kRegionSize + (y / kRegionSize) * gWorldMap.rec.regionWidth;
}

const char* WorldLandNameAt(int x, int y) {
    if (!gWorldMap.OnMap(x, y)) return nullptr;
    // In the order left, up, right, down, the first side neighbour with a special terrain names
    // the cell before its region does. The cell's own code is not looked at.
    static constexpr int kSides[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& s : kSides) {
        const int t = gWorldMap.Terrain(x + s[0], y + s[1]);
        if (t >= TERRAIN_SPECIAL_SEA && t <= TERRAIN_SPECIAL_WATER) return gWorldMap.rec.landNames[t - TERRAIN_SPECIAL_SEA];
    }
    const int r = RegionIndexAt(x, y);
    if (r < 0 || static_cast<size_t>(r) >= gWorldMap.regions.size()) return nullptr;
    const int name = gWorldMap.regions[static_cast<size_t>(r)].nameIndex;
    // A name index outside the land-name table gives null.
    return name >= 0 && name < kLandNameCount ? gWorldMap.rec.landNames[name] : nullptr;
}

int RegionIndexInWorld(int w, int x, int y) {
    // Reads the stored record for every world, the current one included.
    const WorldMapRecord& rec = WorldMapSlotRecord(w);
    if (x < 0 || y < 0 || x >= rec.width || y >= rec.height) return -1;
    return x / kRegionSize + (y / kRegionSize) * rec.regionWidth;
}

int RegionTypeForView(int x, int y) {
    const int r = RegionIndexAt(x, y);
    // 5 for a cell off the map or past the region array.
    if (r < 0 || static_cast<size_t>(r) >= gWorldMap.regions.size()) return 5;
    return gWorldMap.regions[static_cast<size_t>(r)].keptType;
}

int MiniMapCellImage(int x, int y) {
    // Reads the raw terrain layer. Every non-sea cell gives 48050; a sea cell gives 48115 plus its
    // sea shape, with off-map cells counted as sea.
    if (TerrainAt(x, y) != TERRAIN_SEA) return 48050;
    Neighbourhood n;
    ReadNeighbourhood(x, y, TERRAIN_SEA, TerrainAt, n);
    return ChooseWorldTileFromNeighbours(n, 48115);
}

int WorldTileCell(int x, int y, int* out) {
    // *out is left untouched when the cell is off the map.
    if (!gWorldMap.OnMap(x, y)) return 0;
    *out = MiniMapCellImage(x, y);
    return 1;
}

int RegionIconKind(int rx, int ry) {
    const int perRow = gWorldMap.rec.regionWidth;
    if (rx < 0 || ry < 0 || rx >= perRow || ry >= gWorldMap.rec.regionHeight) return 5;
    const size_t r = static_cast<size_t>(ry) * perRow + rx;
    return r < gWorldMap.regions.size() ? static_cast<int>(gWorldMap.regions[r].keptType) : 5;
}

// These read the raw terrain layer, so hidden blocks and special codes are not translated as they
// are in tiling.
bool IsWorldSea(int x, int y) { return TerrainAt(x, y) == 30; }
// Counts the 2x2 block parts 68-71 together with 31.
bool IsWorldTerrain31(int x, int y) { const int c = TerrainAt(x, y); return c == 31 || InRange(c, 68, 71); }
bool IsWorldPlain(int x, int y) { return TerrainAt(x, y) == 32; }
bool IsWorldTerrain33(int x, int y) { return TerrainAt(x, y) == 33; }
bool IsWorldTerrain34(int x, int y) { return TerrainAt(x, y) == 34; }
bool IsWorldTerrain35(int x, int y) { return TerrainAt(x, y) == 35; }
bool IsWorldTerrain36(int x, int y) { return TerrainAt(x, y) == 36; }
bool IsWorldTownBlockA(int x, int y) { const int c = TerrainAt(x, y); return c == 39 || InRange(c, 59, 61); }
bool IsWorldTownBlockB(int x, int y) { const int c = TerrainAt(x, y); return c == 40 || InRange(c, 62, 64); }
bool IsWorldDungeonBlockA(int x, int y) { const int c = TerrainAt(x, y); return c == 41 || InRange(c, 50, 52); }
bool IsWorldDungeonBlockB(int x, int y) { const int c = TerrainAt(x, y); return c == 42 || InRange(c, 53, 55); }
bool IsWorldDungeonBlockC(int x, int y) { const int c = TerrainAt(x, y); return c == 43 || InRange(c, 56, 58); }
bool IsWorldSpecialTerrain3(int x, int y) { return TerrainAt(x, y) == 3; }
bool IsWorldSpecialTerrain5(int x, int y) { return TerrainAt(x, y) == 5; }
bool IsWorldTerrain46(int x, int y) { return TerrainAt(x, y) == 46; }
bool IsWorldTerrain47(int x, int y) { return TerrainAt(x, y) == 47; }
bool IsWorldTerrain48(int x, int y) { return TerrainAt(x, y) == 48; }
bool IsWorldTerrain49(int x, int y) { return TerrainAt(x, y) == 49; }

// Each tile test covers a base range and the variant tiles TileFor derives from it.
bool IsWorldTile65to111(int t) { return InRange(t, 65, 111); }
// 49-64 plus the shifted 1065-1080, the variants 1081-1084 and the block tiles 1085-1088.
bool IsWorldTile49to64(int t) { return InRange(t, 49, 64) || InRange(t, 1065, 1088); }
// Base 1-16, their shift by 1004 to 1005-1020, and the variants 1021-1024.
bool IsWorldTile1to16(int t) { return InRange(t, 1, 16) || InRange(t, 1005, 1024); }
bool IsWorldTile1to16Alt(int t) { return IsWorldTile1to16(t); }
bool IsWorldTile33to48(int t) { return InRange(t, 33, 48) || InRange(t, 1045, 1064); }
bool IsWorldTile17to32(int t) { return InRange(t, 17, 32) || InRange(t, 1025, 1044); }
bool IsWorldTile127(int t) { return t == 127; }
bool IsWorldTile125(int t) { return t == 125; }
// The raised gate sides: TileWorldMap adds 3000, 5000 or 7000 to their tile.
bool IsWorldTile3000to7999(int t) { return InRange(t, 3000, 7999); }
bool IsWorldTownTile120(int t) { return t == 120 || InRange(t, 1100, 1103); }
bool IsWorldTownTile121(int t) { return t == 121 || InRange(t, 1104, 1107); }
bool IsWorldTownTileChanged(int t) { return InRange(t, 1120, 1123) || t == 1129; }
bool IsWorldDungeonTile122(int t) { return t == 122 || InRange(t, 1108, 1111); }
bool IsWorldDungeonTile129(int t) { return t == 129 || InRange(t, 1124, 1127); }
bool IsWorldDungeonTile123(int t) { return t == 123 || InRange(t, 1112, 1115); }
bool IsWorldTile112to119(int t) { return InRange(t, 112, 119); }
bool IsWorldTile126(int t) { return t == 126; }
bool IsWorldTownTile128(int t) { return t == 128 || InRange(t, 1116, 1119); }
bool IsWorldTile124(int t) { return t == 124 || InRange(t, 1134, 1149); }
bool IsWorldTile1130to1133(int t) { return InRange(t, 1130, 1133); }
bool IsWorldTile1128(int t) { return t == 1128; }

// --- Tiling -------------------------------------------------------------------------

int FourSideTile(const Neighbourhood& n, int c, int base) {
    // Example: like neighbours above and below only give bits 8 | 2 = 10 and offset 8. All four
    // give offset 10, which for base 1 is the tile 11 that TileFor checks.
    const bool t = n[0][1] == c, r = n[1][2] == c, b = n[2][1] == c, l = n[1][0] == c;
    // Indexed by T R B L as bits 8 4 2 1.
    static constexpr int kOffsets[16] = {
        0,   // none
        3,   // L
        4,   // B
        7,   // B L
        1,   // R
        2,   // R L
        5,   // R B
        6,   // R B L
        12,  // T
        15,  // T L
        8,   // T B
        11,  // T B L
        13,  // T R
        14,  // T R L
        9,   // T R B
        10,  // all four
    };
    return base + kOffsets[(t ? 8 : 0) | (r ? 4 : 0) | (b ? 2 : 0) | (l ? 1 : 0)];
}

int ChooseWorldTileFromNeighbours(const Neighbourhood& n, int base) {
    auto sea = [&](int row, int col) { return n[row][col] == TERRAIN_SEA; };
    const bool up = sea(0, 1), left = sea(1, 0), right = sea(1, 2), down = sea(2, 1);
    uint8_t edges = (up ? U : 0) | (left ? L : 0) | (right ? R : 0) | (down ? D : 0);
    uint8_t corners = 0;
    // A corner counts only when both edges beside it are sea, so diagonal sea alone never changes
    // the tile.
    if (up && left && sea(0, 0)) corners |= ul;
    if (up && right && sea(0, 2)) corners |= ur;
    if (down && left && sea(2, 0)) corners |= dl;
    if (down && right && sea(2, 2)) corners |= dr;
    return base + kSeaOffsets.offset[edges | corners << 4];
}

int GetWorldTerrainForTiling(int x, int y, int layer) {
    // Off the map reads as sea.
    if (!gWorldMap.OnMap(x, y)) return TERRAIN_SEA;
    const WorldCell& cell = gWorldMap.Cell(x, y);
    const int c = layer == 0 ? cell.terrain : cell.overlay;
    // Special codes show as the code the record stores for them; hidden town and dungeon blocks
    // show as their hidden terrain.
    if (InRange(c, TERRAIN_SPECIAL_SEA, TERRAIN_SPECIAL_WATER)) return gWorldMap.rec.shownCodes[c - 3];
    if (IsTownBlockCode(c)) return HiddenBlockTerrain(x, y, c, true);
    if (IsDungeonBlockCode(c)) return HiddenBlockTerrain(x, y, c, false);
    return c;
}

// The base layer always takes variants.
int TileWorldCellBase(int x, int y) { return TileCell(x, y, 0, true); }
int TileWorldCellOverlay(int x, int y, bool variants) { return TileCell(x, y, 1, variants); }

// Scans in row order, and the variant draws follow that order, so it decides which random number
// each cell gets.
void TileWorldMap() {
    const int size = gWorldMap.Size();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            WorldCell& cell = gWorldMap.Cell(x, y);
            // The overlay starts equal to the terrain.
            cell.overlay = cell.terrain;
            cell.tile = TileWorldCellBase(x, y);
        }
    // All tiles are set before any gate side is raised. The raised sides keep their computed tile
    // plus an offset and are not retiled later.
    for (WorldCell& cell : gWorldMap.cells) SetUpperTile(cell);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int c = gWorldMap.Cell(x, y).terrain;
            auto raise = [&](int nx, int ny, int code, int by) {
                if (!gWorldMap.OnMap(nx, ny)) return;
                WorldCell& side = gWorldMap.Cell(nx, ny);
                side.terrain = code;
                side.overlay = code;
                side.tile += by;
            };
            // A west-east gate raises the cell above it, a north-south gate the cells on either
            // side; sides off the map are skipped.
            if (c == TERRAIN_GATE_WE) raise(x, y - 1, TERRAIN_GATE_WE_TOP, 3000);
            if (c == TERRAIN_GATE_NS) {
                raise(x - 1, y, TERRAIN_GATE_NS_LEFT, 5000);
                raise(x + 1, y, TERRAIN_GATE_NS_RIGHT, 7000);
            }
        }
}

void SetWorldOverlay(int x, int y, int code) {
    // Only the code changes; the tile stays until something retiles the cell.
    if (gWorldMap.OnMap(x, y)) gWorldMap.Cell(x, y).overlay = code;
}

void SetWorldOverlayAndRetile(int x, int y, int code) {
    if (!gWorldMap.OnMap(x, y)) return;
    WorldCell& cell = gWorldMap.Cell(x, y);
    // Opening one part of a 68-71 block sets the overlay of the other three parts to plain
    // mountain; their terrain keeps the block codes.
    if (code == TERRAIN_OPENED && InRange(cell.overlay, 68, 71)) {
        // The other three parts of the mountain block become plain mountains.
        static constexpr int kPartners[4][3][2] = {
            {{1, 0}, {0, 1}, {1, 1}}, {{-1, 0}, {0, 1}, {-1, 1}}, {{0, -1}, {1, -1}, {1, 0}}, {{0, -1}, {-1, -1}, {-1, 0}}};
        // The part code picks its partners: 68 is the top-left part, 69 top-right, 70 bottom-left
        // and 71 bottom-right.
        for (const auto& d : kPartners[cell.overlay - 68])
            if (gWorldMap.OnMap(x + d[0], y + d[1])) gWorldMap.Cell(x + d[0], y + d[1]).overlay = TERRAIN_MOUNTAIN;
    }
    cell.overlay = code;
    // Retiles with variants, so this draws random numbers.
    RetileAround(x, y, true, false);
}

void ClearWorldCellAndRetile(int x, int y) {
    if (!gWorldMap.OnMap(x, y)) return;
    WorldCell& cell = gWorldMap.Cell(x, y);
    if (InRange(cell.terrain, 68, 71)) {
        // 68 and 69 head a block that lies to their right or left and below;
        // 70 and 71 its lower half.
        const int part = cell.terrain - 68;
        // Example: code 71 at (11, 6) is part 3, so the block runs from (10, 5) to (11, 6).
        const int left = x - (part % 2);
        const int top = y - (part / 2);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (gWorldMap.OnMap(left + dx, top + dy)) {
                    WorldCell& c = gWorldMap.Cell(left + dx, top + dy);
                    c.terrain = TERRAIN_MOUNTAIN;
                    c.overlay = TERRAIN_MOUNTAIN;
                }
    }
    // After a block reset the cell's terrain is mountain, so its overlay becomes mountain too.
    cell.overlay = cell.terrain;
    // Without variants and skipping water-path overlays, so no random numbers are drawn.
    RetileAround(x, y, false, true);
}
