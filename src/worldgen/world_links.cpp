#include "worldgen/world_links.h"

#include <algorithm>

#include "field/field_state.h"
#include "platform/game_rand.h"
#include "worldgen/land_mass.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kFreeScanCells = 55;
constexpr int kMaxBorderDepth = 5;
constexpr int kPathHalfWidth = 4;  // the path keeps within 3 cells of its line
// The path walk reaches its target in a few dozen steps; a walk this long
// means the target cannot be reached and the land mass is tried anew.
constexpr int kMaxPathSteps = 200000;

int Opposite(int slot) {
    switch (slot) {
    case LINK_NORTH: return LINK_SOUTH;
    case LINK_SOUTH: return LINK_NORTH;
    case LINK_WEST: return LINK_EAST;
    default: return LINK_WEST;
    }
}

bool IsVertical(int slot) { return slot == LINK_NORTH || slot == LINK_SOUTH; }

// The cell at distance `depth` from the slot's border on line `c` (a column
// for north and south, a row for west and east).
void CellOnLine(int slot, int size, int c, int depth, int* x, int* y) {
    switch (slot) {
    case LINK_NORTH: *x = c, *y = depth; break;
    case LINK_SOUTH: *x = c, *y = size - 1 - depth; break;
    case LINK_WEST: *x = depth, *y = c; break;
    default: *x = size - 1 - depth, *y = c; break;
    }
}

// The line's coordinate and the plain cell for a freely chosen link: the
// first line from the border with a plain cell among its first 55 cells,
// the last such cell of that line. False when no line has one.
bool ChooseFreely(int slot, int size, int* c, int* tx, int* ty) {
    const int reach = std::min(size, kFreeScanCells);
    for (int depth = 0; depth < size; ++depth) {
        int last = -1;
        for (int p = 0; p < reach; ++p) {
            int x, y;
            CellOnLine(slot, size, p, depth, &x, &y);
            if (gWorldMap.Terrain(x, y) == TERRAIN_PLAIN) last = p;
        }
        if (last < 0) continue;
        Rand();  // drawn and not used
        *c = last;
        CellOnLine(slot, size, last, depth, tx, ty);
        return true;
    }
    return false;
}

// The first plain cell walking inward from the border along line c.
bool FindAlongLine(int slot, int size, int c, int* tx, int* ty) {
    if (c < 0 || c >= size) return false;
    for (int depth = 0; depth < size; ++depth) {
        int x, y;
        CellOnLine(slot, size, c, depth, &x, &y);
        if (gWorldMap.Terrain(x, y) == TERRAIN_PLAIN) {
            *tx = x;
            *ty = y;
            return true;
        }
    }
    return false;
}

// The walk of the path from the cell inside the border cell to the target.
bool CutPath(int slot, int size, int c, int bx, int by, int tx, int ty) {
    int wx, wy;
    CellOnLine(slot, size, c, 1, &wx, &wy);
    gWorldMap.SetTerrain(bx, by, TERRAIN_PATH_MARK);
    gWorldMap.SetTerrain(wx, wy, TERRAIN_PATH_MARK);
    // A plain cell on the border itself is reached by the two marks.
    if ((IsVertical(slot) ? ty : tx) == (IsVertical(slot) ? by : bx)) tx = wx, ty = wy;
    // Outward, inward, lower and higher coordinate along the border.
    int ox, oy, ix, iy, lx, ly;
    switch (slot) {
    case LINK_NORTH: ox = 0, oy = -1, lx = -1, ly = 0; break;
    case LINK_SOUTH: ox = 0, oy = 1, lx = -1, ly = 0; break;
    case LINK_WEST: ox = -1, oy = 0, lx = 0, ly = -1; break;
    default: ox = 1, oy = 0, lx = 0, ly = -1; break;
    }
    ix = -ox, iy = -oy;
    for (int steps = 0; wx != tx || wy != ty; ++steps) {
        if (steps > kMaxPathSteps) return false;
        const int r = Rand() % 100;
        int nx = wx, ny = wy;
        if (r < 10) nx += ox, ny += oy;
        else if (r < 30) nx += ix, ny += iy;
        else if (r <= 64) nx += lx, ny += ly;
        else nx -= lx, ny -= ly;
        const int along = IsVertical(slot) ? nx : ny;
        bool ok = nx >= 1 && nx <= size - 2 && ny >= 1 && ny <= size - 2 && along > c - kPathHalfWidth &&
                  along < c + kPathHalfWidth;
        switch (slot) {
        case LINK_NORTH: ok = ok && ny < ty + 2; break;
        case LINK_SOUTH: ok = ok && ny > ty - 2; break;
        case LINK_WEST: ok = ok && nx < tx + 2; break;
        default: ok = ok && nx > tx - 2; break;
        }
        if (!ok) continue;
        wx = nx, wy = ny;
        gWorldMap.SetTerrain(wx, wy, TERRAIN_PATH_MARK);
    }
    return true;
}

void SetTerrainAndOverlay(int x, int y, int code) {
    if (!gWorldMap.OnMap(x, y)) return;
    gWorldMap.Cell(x, y).terrain = code;
    gWorldMap.Cell(x, y).overlay = code;
}

}  // namespace

int PlaceEdgeLinks() {
    const int w = gCurrentWorld;
    const int size = gWorldMap.Size();
    WorldPlanEntry& entry = gWorldPlan.worlds[w];
    for (WorldLink& link : entry.links) link.x = link.y = 0;
    for (int s = 0; s < 4; ++s) {
        WorldLink& link = entry.links[s];
        const int partner = link.partner - 1;
        if (partner < 0 || partner >= kWorldCount || link.kind < 1 || link.kind > 3) continue;
        const WorldLink& theirs = gWorldPlan.worlds[partner].links[Opposite(s)];
        int c, tx, ty;
        if (theirs.x != 0 || theirs.y != 0) {
            c = IsVertical(s) ? theirs.x : theirs.y;
            if (!FindAlongLine(s, size, c, &tx, &ty)) return -1;
        } else if (!ChooseFreely(s, size, &c, &tx, &ty)) {
            return -1;
        }
        const int d = IsVertical(s) ? ty : tx;
        const bool close = (s == LINK_NORTH || s == LINK_WEST) ? d <= kMaxBorderDepth : size - d <= kMaxBorderDepth;
        if (!close) return -1;
        int bx, by;
        CellOnLine(s, size, c, 0, &bx, &by);
        if (!CutPath(s, size, c, bx, by, tx, ty)) return -1;
        FloodFillTerrain(bx, by, TERRAIN_PATH_MARK, TERRAIN_PLAIN);
        link.x = bx;
        link.y = by;
        if (link.originMark && link.kind == 3)
            SetTerrainAndOverlay(bx, by, IsVertical(s) ? TERRAIN_GATE_NS : TERRAIN_GATE_WE);
        else if (link.originMark && link.kind == 2)
            SetTerrainAndOverlay(bx, by, TERRAIN_MOUNTAIN);
    }
    return 1;
}

int PlaceInnerLinks() {
    const int w = gCurrentWorld;
    const int size = gWorldMap.Size();
    static constexpr int kMarks[4] = {TERRAIN_LINK_MARK_N, TERRAIN_LINK_MARK_S, TERRAIN_LINK_MARK_W,
                                      TERRAIN_LINK_MARK_E};
    for (int s = 0; s < 4; ++s) {
        WorldLink& link = gWorldPlan.worlds[w].links[s];
        if (link.partner == 0 || (link.kind != 4 && link.kind != 5)) continue;
        int found = -1, row = -1;
        for (int y = 1; y < size - 1 && found < 0; ++y) {
            for (int x = 1; x < size - 1; ++x) {
                bool plain = true;
                for (int dy = -1; dy <= 1 && plain; ++dy)
                    for (int dx = -1; dx <= 1 && plain; ++dx) plain = gWorldMap.Terrain(x + dx, y + dy) == TERRAIN_PLAIN;
                if (plain) found = x;
            }
            if (found >= 0) row = y;
        }
        if (found < 0) return -1;
        Rand();  // drawn and not used
        link.x = found;
        link.y = row;
        if (link.kind == 5) SetTerrainAndOverlay(found, row, kMarks[s]);
    }
    return 1;
}
