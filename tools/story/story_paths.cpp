/*
 * Finds the first step of a shortest walk with a breadth-first search over a grid. The three map
 * wrappers read the party's cell and the map's size from the field's globals and give the search
 * the test of which cells may be stood on. The overland search runs twice: first around every
 * site, then over them. A result of 0-3 indexes kDx and kDy; otherwise it is kNoWay.
 */
#include "story/story_paths.h"

#include <deque>
#include <vector>

#include "field/dungeon_moves.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "field/town_moves.h"
#include "field/wandering_groups.h"
#include "worldgen/world_map.h"

namespace {

// Indexed in the order west, north, east, south, the same order as the kWay constants, so the
// search's result is already a step direction.
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDy[4] = {0, -1, 0, 1};

}  // namespace

int FirstStepOnGrid(int w, int h, int x, int y, const CellTest& standable, const CellTest& goal, int* length) {
    // Cleared first, so a search that finds nothing leaves a length of 0.
    if (length) *length = 0;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return kNoWay;
    // The first step of the walk that reached each cell.
    std::vector<int> first(static_cast<size_t>(w) * h, -1);
    std::vector<int> depth(static_cast<size_t>(w) * h, 0);
    std::deque<int> open{y * w + x};
    // The start cell gets 4, a value no direction has. Its neighbours then take their own
    // direction as the first step, and because 4 is not negative the start is never queued again.
    // The start itself is never tested as a goal.
    first[static_cast<size_t>(y) * w + x] = 4;
    while (!open.empty()) {
        const int at = open.front();
        open.pop_front();
        const int ax = at % w, ay = at / w;
        for (int d = 0; d < 4; ++d) {
            const int nx = ax + kDx[d], ny = ay + kDy[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t n = static_cast<size_t>(ny) * w + nx;
            // A cell is claimed by the first walk to reach it. In breadth-first order that walk is
            // a shortest one.
            if (first[n] >= 0) continue;
            const int step = first[static_cast<size_t>(at)] == 4 ? d : first[static_cast<size_t>(at)];
            // The goal is tested before standability, so a door or a gate that cannot be stood on
            // can still end a walk. For example, a goal next to the start gives depth 0 + 1, a
            // length of 1.
            if (goal(nx, ny)) {
                if (length) *length = depth[static_cast<size_t>(at)] + 1;
                return step;
            }
            // A cell that is neither the goal nor standable is not expanded, so no walk passes
            // through it.
            if (!standable(nx, ny)) continue;
            first[n] = step;
            depth[n] = depth[static_cast<size_t>(at)] + 1;
            open.push_back(static_cast<int>(n));
        }
    }
    return kNoWay;
}

bool IsOverlandSite(int x, int y) {
    int index = 0;
    return FindTownAt(x, y, &index) || FindDungeonEntranceAt(x, y, &index) || FindFinalDungeonLinkAt(x, y, &index) ||
           FindInnerWorldLinkAt(x, y, &index);
}

int OverlandStepToward(const CellTest& goal, int* length) {
    const int w = gWorldMap.rec.width, h = gWorldMap.rec.height;
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    // The first search leaves out every site cell. The second search lets the party cross sites,
    // but only when the first one finds no way.
    auto plain = [](int cx, int cy) { return IsOverlandCellPassable(cx, cy) && !IsOverlandSite(cx, cy); };
    const int way = FirstStepOnGrid(w, h, x, y, plain, goal, length);
    if (way != kNoWay) return way;
    return FirstStepOnGrid(
        w, h, x, y, [](int cx, int cy) { return IsOverlandCellPassable(cx, cy) != 0; }, goal, length);
}

int TownStepToward(const CellTest& goal, int* length) {
    int w = 0, h = 0;
    GetFieldMapSize(&w, &h);
    const int town = gFieldState.townIndex;
    // Only cells that are walkable in the current town count; the town's index is captured for the
    // test.
    return FirstStepOnGrid(
        w, h, gFieldState.townX, gFieldState.townY,
        [town](int cx, int cy) { return IsTownCellWalkable(town, cx, cy) != 0; }, goal, length);
}

int DungeonStepToward(const CellTest& goal, int* length) {
    int w = 0, h = 0;
    GetFieldMapSize(&w, &h);
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    // Captures the dungeon index and the floor, so the test reads only the floor the party is on.
    return FirstStepOnGrid(
        w, h, gFieldState.dungeonX, gFieldState.dungeonY,
        [d, f](int cx, int cy) { return IsDungeonCellWalkable(d, f, cx, cy) != 0; }, goal, length);
}
