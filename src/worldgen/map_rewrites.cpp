#include "worldgen/map_rewrites.h"

#include <cstddef>

#include "field/field_state.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kOneCellLayout = 13;
constexpr int kTownTileSmall = 121;
constexpr int kTownTileSmallChanged = 1129;
constexpr int kTownTileBlock = 1104;         // 1104-1107
constexpr int kTownTileBlockChanged = 1120;  // 1120-1123
constexpr int kInnerLinkTile = 1128;
constexpr int kPlainTile = 0;
constexpr int kGateTileWE = 4130;
constexpr int kGateTileNS = 6132;
constexpr int kMountainPassTile = 49;
// The tiles of a gate's side pieces are their ground's tile raised by these.
constexpr int kGateTopRaise = 3000;
constexpr int kGateLeftRaise = 5000;
constexpr int kGateRightRaise = 7000;
constexpr int kGatePieceTiles = 3000;  // a tile at or above it is a raised piece

enum LinkKind : int { LINK_KIND_PASS = 2, LINK_KIND_GATE = 3, LINK_KIND_INNER = 4, LINK_KIND_MARKED = 5 };

// Codes and tiles of the kind-5 links by slot (north, south, west, east).
struct MarkCell {
    int code;
    int tile;
};
constexpr MarkCell kMarkedOpen[4] = {{81, 1131}, {80, 1130}, {79, 1133}, {78, 1132}};
constexpr MarkCell kMarkedClosed[4] = {{85, 1151}, {84, 1150}, {83, 1153}, {82, 1152}};

bool IsWorldNumber(int n) { return n >= 1 && n <= kWorldCount; }

// A cell of world w (0-3): the live map's when w's map is the one being
// played, else its stored map's. Null off the map.
WorldCell* CellOf(int w, int x, int y) {
    if (w != CurrentPlacesWorld()) return WorldMapSlotCell(w, x, y);
    if (!gWorldMap.OnMap(x, y)) return nullptr;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(gWorldMap.Size()) + static_cast<size_t>(x);
    return index < gWorldMap.cells.size() ? &gWorldMap.cells[index] : nullptr;
}

void SetCode(WorldCell* cell, int code) {
    cell->terrain = code;
    cell->overlay = code;
}

void Write(WorldCell* cell, int code, int tile) {
    if (!cell) return;
    SetCode(cell, code);
    cell->tile = tile;
}

// The world (0-3) whose towns include index t; -1 none.
int WorldOfTown(int t) {
    for (int w = 0; w < kWorldCount; ++w)
        if (t >= FirstTownOf(w) && t <= LastTownOf(w)) return w;
    return -1;
}

// World a's link slot (0-3) toward partner b of that kind, the last of the
// four that matches; with `origin` only a slot carrying the origin mark.
// -1 none. a and b are 1-based.
int FindLinkSlot(int a, int b, int kind, bool origin) {
    const WorldPlanEntry& plan = gWorldPlan.worlds[a - 1];
    int found = -1;
    for (int slot = LINK_NORTH; slot <= LINK_EAST; ++slot) {
        const WorldLink& link = plan.links[slot];
        if (link.partner == b && link.kind == kind && (!origin || link.originMark != 0)) found = slot;
    }
    return found;
}

WorldCell* LinkCell(int a, int slot) {
    const WorldLink& link = gWorldPlan.worlds[a - 1].links[slot];
    return CellOf(a - 1, link.x, link.y);
}

// A side piece of a gate: the ground's tile raised, or lowered back.
void RaisePiece(WorldCell* cell, int code, int raise) {
    if (!cell) return;
    SetCode(cell, code);
    cell->tile = cell->tile + raise;
}
void LowerPiece(WorldCell* cell, int raise) {
    if (!cell) return;
    SetCode(cell, TERRAIN_SEA);
    // Only a piece that carries the raise gives it back: a side that was
    // never raised keeps its tile rather than going below zero.
    if (cell->tile >= raise) cell->tile = cell->tile - raise;
}

bool IsRaised(const WorldCell* cell) { return cell && cell->tile >= kGatePieceTiles; }

}  // namespace

void RewriteTownOnMap(int townIndex, int changed) {
    TownRecord* town = GetTownRecord(townIndex);
    if (!town) return;
    town->changed = changed;
    const int world =
        townIndex >= FirstTownOfWorld() && townIndex <= LastTownOfWorld() ? CurrentPlacesWorld() : WorldOfTown(townIndex);
    if (world < 0) return;
    const bool hidden = town->hidden != 0;
    const int x = town->x;
    const int y = town->y;

    if (town->layoutType == kOneCellLayout) {
        WorldCell* cell = CellOf(world, x, y);
        if (!cell) return;
        SetCode(cell, changed ? TERRAIN_TOWN_CHANGED_SMALL : TERRAIN_TOWN);
        if (!hidden) cell->tile = changed ? kTownTileSmallChanged : kTownTileSmall;
        return;
    }
    static constexpr int kNormalBlock[4] = {TERRAIN_TOWN, TERRAIN_TOWN_BLOCK, TERRAIN_TOWN_BLOCK + 1,
                                            TERRAIN_TOWN_BLOCK + 2};
    static constexpr int kOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        WorldCell* cell = CellOf(world, x + kOffsets[i][0], y + kOffsets[i][1]);
        if (!cell) continue;
        SetCode(cell, changed ? TERRAIN_TOWN_CHANGED + i : kNormalBlock[i]);
        if (!hidden) cell->tile = (changed ? kTownTileBlockChanged : kTownTileBlock) + i;
    }
}

void SetInnerLinkOpen(int worldA, int worldB, int open) {
    if (!IsWorldNumber(worldA) || !IsWorldNumber(worldB)) return;
    const int sides[2][2] = {{worldA, worldB}, {worldB, worldA}};
    for (const auto& side : sides) {
        const int slot = FindLinkSlot(side[0], side[1], LINK_KIND_INNER, false);
        if (slot < 0) continue;
        if (open)
            Write(LinkCell(side[0], slot), TERRAIN_LINK_OPEN, kInnerLinkTile);
        else
            Write(LinkCell(side[0], slot), TERRAIN_PLAIN, kPlainTile);
    }
}

void SetMarkedLinkOpen(int worldA, int worldB, int open) {
    if (!IsWorldNumber(worldA) || !IsWorldNumber(worldB)) return;
    const int sides[2][2] = {{worldA, worldB}, {worldB, worldA}};
    for (const auto& side : sides) {
        const int slot = FindLinkSlot(side[0], side[1], LINK_KIND_MARKED, false);
        if (slot < 0) continue;
        const MarkCell& mark = open ? kMarkedOpen[slot] : kMarkedClosed[slot];
        Write(LinkCell(side[0], slot), mark.code, mark.tile);
    }
}

void SetGateClosed(int worldA, int worldB, int closed) {
    if (!IsWorldNumber(worldA) || !IsWorldNumber(worldB)) return;
    const int slot = FindLinkSlot(worldA, worldB, LINK_KIND_GATE, true);
    if (slot < 0) return;
    const WorldLink& link = gWorldPlan.worlds[worldA - 1].links[slot];
    const int w = worldA - 1;
    const int x = link.x;
    const int y = link.y;
    const bool northSouth = slot == LINK_NORTH || slot == LINK_SOUTH;
    WorldCell* gate = CellOf(w, x, y);
    if (!gate) return;

    if (closed) {
        if (northSouth) {
            Write(gate, TERRAIN_GATE_NS, kGateTileNS);
            WorldCell* left = CellOf(w, x - 1, y);
            if (IsRaised(left)) return;  // built already
            RaisePiece(left, TERRAIN_GATE_NS_LEFT, kGateLeftRaise);
            RaisePiece(CellOf(w, x + 1, y), TERRAIN_GATE_NS_RIGHT, kGateRightRaise);
        } else {
            Write(gate, TERRAIN_GATE_WE, kGateTileWE);
            WorldCell* top = CellOf(w, x, y - 1);
            if (IsRaised(top)) return;
            RaisePiece(top, TERRAIN_GATE_WE_TOP, kGateTopRaise);
        }
        return;
    }
    Write(gate, TERRAIN_PLAIN, kPlainTile);
    if (northSouth) {
        WorldCell* left = CellOf(w, x - 1, y);
        if (!IsRaised(left)) return;  // open already
        LowerPiece(left, kGateLeftRaise);
        LowerPiece(CellOf(w, x + 1, y), kGateRightRaise);
    } else {
        WorldCell* top = CellOf(w, x, y - 1);
        if (!IsRaised(top)) return;
        LowerPiece(top, kGateTopRaise);
    }
}

void SetMountainPassClosed(int worldA, int worldB, int closed) {
    if (!IsWorldNumber(worldA) || !IsWorldNumber(worldB)) return;
    const int slot = FindLinkSlot(worldA, worldB, LINK_KIND_PASS, true);
    if (slot < 0) return;
    if (closed)
        Write(LinkCell(worldA, slot), TERRAIN_MOUNTAIN, kMountainPassTile);
    else
        Write(LinkCell(worldA, slot), TERRAIN_PLAIN, kPlainTile);
}
