/*
 * Carves the cells of dungeon floors and then places their barriers, links and contents, with
 * every random choice taken from the shared Rand() sequence. Each exported function opens its
 * floor through Open, which binds the floor's cell data and the dungeon record and drops data
 * whose cell count does not match width times height; the helpers then read codes through Code and
 * Tag, where anything outside reads as rock and AREA_NONE, and write a code with both tags through
 * Set. The carvers dig rock into tagged floor. PlaceBarrierPocket digs a marked tunnel from a
 * solid-rock chest site out to a door or gate. The finishing passes link the reserved floors and
 * set chests, traps, pits and warps. Where a loop's outcome is already fixed, gGameRand.Skip
 * consumes exactly the draws that loop would have made.
 */
#include "worldgen/dungeon_carving.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/game_rand.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

namespace {

// Direction d moves by (kDx[d], kDy[d]): 0 is +y, 1 is -x, 2 is -y and 3 is +x, so a single Rand()
// & 3 selects a direction directly.
constexpr int kDx[4] = {0, -1, 0, 1};
constexpr int kDy[4] = {1, 0, -1, 0};

// One floor being carved: fast cell access for the loops below.
struct Floor {
    // Dungeon number and floor index as passed to Open; both stay -1 only in a default Floor.
    int dungeon = -1;
    int index = -1;
    // Open nulls this when the cell vector's size differs from w * h, so Valid then fails and no
    // loop indexes a short vector.
    DungeonFloorData* data = nullptr;
    DungeonRecord* record = nullptr;
    // cells is w * h, which is the length every loop over data->cells and every row-major index (y
    // * w + x) relies on.
    int w = 0, h = 0, cells = 0;

    // Every exported function checks Valid first. At has no bounds check, so coordinates that may
    // lie outside must go through Code or Tag instead.
    bool Valid() const { return data && record && w > 0 && h > 0; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    DungeonCell& At(int x, int y) { return data->cells[static_cast<size_t>(y) * w + x]; }
    const DungeonCell& At(int x, int y) const { return data->cells[static_cast<size_t>(y) * w + x]; }
    // The code; rock outside the floor.
    int Code(int x, int y) const { return Inside(x, y) ? static_cast<int>(At(x, y).code) : DCELL_ROCK; }
    // Area tag of a cell, AREA_NONE outside; pocket cells carry their area plus 10.
    int Tag(int x, int y) const { return Inside(x, y) ? static_cast<int>(At(x, y).areaTag) : AREA_NONE; }
    // Writes the code and both tags together. Passes that write through At(...).code change only
    // the code and leave the tags as they were.
    void Set(int x, int y, int code, int tag) {
        DungeonCell& c = At(x, y);
        c.code = code;
        c.areaTag = tag;
        c.secondTag = tag;
    }
    // Each floor keeps its locked door and its sealed gate in slot 0 of these arrays: a state, the
    // barrier cell and the chest cell.
    DoorRecord& Door() { return data->rec.doors[0]; }
    GateRecord& Gate() { return data->rec.gates[0]; }
};

// The record is fetched even when the floor data is missing; Valid needs both to be present.
Floor Open(int dungeon, int floor) {
    Floor f;
    f.dungeon = dungeon;
    f.index = floor;
    f.data = GetDungeonFloorData(dungeon, floor);
    f.record = GetDungeonRecord(dungeon);
    if (f.data) {
        f.w = f.data->rec.width;
        f.h = f.data->rec.height;
        f.cells = f.w * f.h;
        if (static_cast<int>(f.data->cells.size()) != f.cells) f.data = nullptr;
    }
    return f;
}

// Two draws, x first: x lies in 1..w-2 and y in 1..h-2, so the border is never chosen; w = 10
// gives x in 1..8. This needs w and h above 2 so the divisor stays positive.
void RandomInteriorCell(const Floor& f, int* x, int* y) {
    *x = Rand() % (f.w - 2) + 1;
    *y = Rand() % (f.h - 2) + 1;
}

// Relies on the open codes forming one contiguous run, from DCELL_FLOOR up to DCELL_ENTRANCE.
bool IsOpenCode(int code) { return code >= DCELL_FLOOR && code <= DCELL_ENTRANCE; }

bool IsBarrierCode(int code) {
    return code == DCELL_LOCKED_DOOR || code == DCELL_SEALED_GATE || code == DCELL_CLOSED_GATE ||
           code == DCELL_OPEN_GATE;
}

// Geometry only: the cell `distance` ahead lies at least `margin` cells inside every edge. With
// margin 1 and w = 10, nx must be in 1..8. Cell codes are not read.
bool StepTest(const Floor& f, int dir, int distance, int x, int y, int margin) {
    const int nx = x + kDx[dir] * distance, ny = y + kDy[dir] * distance;
    return nx >= margin && ny >= margin && nx < f.w - margin && ny < f.h - margin;
}

// The cell `distance` ahead is inside and the `width` cells across the way
// there (width / 2 either side) all hold `code` (outside cells read as rock).
bool StripTest(const Floor& f, int dir, int distance, int x, int y, int width, int code) {
    const int cx = x + kDx[dir] * distance, cy = y + kDy[dir] * distance;
    if (!f.Inside(cx, cy)) return false;
    // Unit offset across the direction of travel: moving along y spreads along x, and the reverse.
    // With width 3, k runs from -1 to 1.
    const int px = kDy[dir] != 0 ? 1 : 0, py = kDx[dir] != 0 ? 1 : 0;  // across the way
    for (int k = -width / 2; k <= width / 2; ++k)
        if (f.Code(cx + px * k, cy + py * k) != code) return false;
    return true;
}

// Gate tunnels and the walk: the next cell is inside, and it is floor or the
// three cells two ahead are rock.
bool CanStep(const Floor& f, int dir, int x, int y) {
    const int nx = x + kDx[dir], ny = y + kDy[dir];
    if (!f.Inside(nx, ny)) return false;
    // Stepping onto existing floor is always allowed. A rock cell may be dug only if the three
    // cells two ahead are rock, so the new cell opens nothing ahead of it.
    return f.Code(nx, ny) == DCELL_FLOOR || StripTest(f, dir, 2, x, y, 3, DCELL_ROCK);
}

// Door tunnels: two cells ahead is inside and none of the three cells across
// the way there is open (codes 1-6).
bool FarFromOpen(const Floor& f, int dir, int x, int y) {
    const int cx = x + kDx[dir] * 2, cy = y + kDy[dir] * 2;
    if (!f.Inside(cx, cy)) return false;
    const int px = kDy[dir] != 0 ? 1 : 0, py = kDx[dir] != 0 ? 1 : 0;
    for (int k = -1; k <= 1; ++k) {
        const int c = f.Code(cx + px * k, cy + py * k);
        if (c >= DCELL_FLOOR && c <= DCELL_SEALED_GATE) return false;
    }
    return true;
}

// Passes when the floor has no guard (guardValue 0) or when guardValue is at most this floor's
// index. Otherwise the cell must lie outside the 3x3 block centred on (guardX, guardY): with the
// guard at (5,5), (6,6) fails and (7,5) passes.
bool GuardTest(const Floor& f, int x, int y) {
    const int guard = f.record->guardValue;
    if (guard == 0 || guard <= f.index) return true;
    return std::abs(x - f.data->rec.guardX) > 1 || std::abs(y - f.data->rec.guardY) > 1;
}

// Only the four orthogonal neighbours are checked; a barrier on a diagonal does not count.
bool BesideBarrier(const Floor& f, int x, int y) {
    for (int d = 0; d < 4; ++d)
        if (IsBarrierCode(f.Code(x + kDx[d], y + kDy[d]))) return true;
    return false;
}

// True only for a floor cell, not beside a barrier, whose open 4-neighbours are two to four in a
// connected run around it, with every corner between two adjacent open neighbours also open. A
// cell with one open neighbour, or with only two opposite ones, fails. For example, T and L open
// with TL open passes; with TL rock it fails. Placing an object here therefore leaves its
// neighbours joined through the corners.
bool NonCutting(const Floor& f, int x, int y) {
    if (f.Code(x, y) != DCELL_FLOOR || BesideBarrier(f, x, y)) return false;
    auto open = [&](int dx, int dy) { return IsOpenCode(f.Code(x + dx, y + dy)); };
    const bool T = open(0, -1), L = open(-1, 0), R = open(1, 0), B = open(0, 1);
    const bool TL = open(-1, -1), TR = open(1, -1), BL = open(-1, 1), BR = open(1, 1);
    if (!T) {
        return (L && !R && B && BL) || (L && R && B && BL && BR) || (!L && R && B && BR);
    }
    return (L && !R && !B && TL) || (!L && R && !B && TR) || (L && R && !B && TL && TR) ||
           (L && !R && B && TL && BL) || (!L && R && B && TR && BR) || (L && R && B && TL && TR && BL && BR);
}

// The four alternatives together cover every pair of neighbours, so this amounts to a floor cell,
// not beside a barrier, with at least two of its four neighbours open.
bool Passage(const Floor& f, int x, int y) {
    if (f.Code(x, y) != DCELL_FLOOR || BesideBarrier(f, x, y)) return false;
    auto open = [&](int dx, int dy) { return IsOpenCode(f.Code(x + dx, y + dy)); };
    const bool T = open(0, -1), L = open(-1, 0), R = open(1, 0), B = open(0, 1);
    return (T && B) || (L && R) || (B && (L || R)) || (T && (L || R));
}

// True when the cell is the recorded chest of this floor's placed door or sealed gate; a barrier
// in any other state contributes nothing.
bool BarrierChest(Floor& f, int x, int y) {
    const DoorRecord& door = f.Door();
    const GateRecord& gate = f.Gate();
    return (door.state == DOOR_PLACED && door.chestX == x && door.chestY == y) ||
           (gate.state == GATE_SEALED && gate.chestX == x && gate.chestY == y);
}

// Where a walk ended: its cell, or when that is the start, the first floor
// cell around the start (row by row from the top-left).
void EndPosition(const Floor& f, int sx, int sy, int x, int y, int* endX, int* endY) {
    *endX = x;
    *endY = y;
    if (x != sx || y != sy) return;
    // Scans dy before dx, so if both (sx-1, sy-1) and (sx+1, sy) are floor, the top-left one wins.
    // If no neighbour is floor, the end stays at the start.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx || dy) && f.Code(sx + dx, sy + dy) == DCELL_FLOOR) {
                *endX = sx + dx;
                *endY = sy + dy;
                return;
            }
        }
}

// The 3x3 block includes the cell itself.
bool NearMark(const Floor& f, int x, int y, int mark) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (f.Code(x + dx, y + dy) == mark) return true;
    return false;
}

// The random walk of the walk carver: runs of a drawn direction and length
// until `target` is dug. `limit` >= 0 keeps it within that distance of the
// start; `avoidMark` refuses cells beside the first area's mark.
void Walk(Floor& f, int* px, int* py, int target, int tag, int limit, bool avoidMark) {
    const int sx = *px, sy = *py;
    int x = sx, y = sy;
    int dug = 0;
    while (dug < target) {
        // Each run costs two draws, direction then a length of 1..4, plus one more draw per step
        // for the one-in-ten test below.
        const int dir = Rand() & 3;
        const int length = (Rand() & 3) + 1;
        int dugInRun = 0;
        for (int s = 0; s < length; ++s) {
            const int nx = x + kDx[dir], ny = y + kDy[dir];
            if (!GuardTest(f, nx, ny)) break;
            // One step in ten uses the stricter CanStep, and a failure ends the run. Every other
            // step only needs the target to lie one cell inside the border, and a failure there
            // spends the step without moving.
            if (Rand() % 100 < 10) {
                if (!CanStep(f, dir, x, y)) break;
            } else if (!StepTest(f, dir, 1, x, y, 1)) {
                continue;
            }
            // The limit compares the truncated Euclidean distance from the start: an offset of
            // (3,4) gives 5, so with a limit of 4 that step is spent without moving.
            if (limit >= 0) {
                const int dx = nx - sx, dy = ny - sy;
                if (static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) > limit) continue;
            }
            if (avoidMark && NearMark(f, nx, ny, DCELL_MARK_TUNNEL)) continue;
            x = nx;
            y = ny;
            // Only rock counts as dug; walking over floor that already exists digs nothing.
            if (f.Code(x, y) == DCELL_ROCK) {
                f.Set(x, y, DCELL_FLOOR, tag);
                ++dugInRun;
            }
        }
        // Each run adds at least 1 even when it digs nothing, so the walk ends after at most
        // `target` runs even on a floor that has no rock left. With a target of 60 and runs that
        // dig 2 cells each, it takes 20 runs.
        dug += 1 + dugInRun;
    }
    *px = x;
    *py = y;
}

// Labels the 4-connected rock regions of the floor; sizes[label] their cells.
// A flood of the rock around a cell counts exactly its region.
void LabelRock(const Floor& f, std::vector<int>* labels, std::vector<int>* sizes) {
    // -1 marks a cell not yet reached. Labels are indexes into sizes, given in row-major order of
    // each region's first cell.
    labels->assign(static_cast<size_t>(f.cells), -1);
    sizes->clear();
    std::vector<int> stack;
    for (int start = 0; start < f.cells; ++start) {
        if ((*labels)[static_cast<size_t>(start)] != -1 || f.data->cells[static_cast<size_t>(start)].code != DCELL_ROCK)
            continue;
        const int label = static_cast<int>(sizes->size());
        int count = 0;
        stack.assign(1, start);
        (*labels)[static_cast<size_t>(start)] = label;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++count;
            const int cx = i % f.w, cy = i / f.w;
            for (int d = 0; d < 4; ++d) {
                const int nx = cx + kDx[d], ny = cy + kDy[d];
                // The flood stays inside the floor, so regions never join across the edge.
                if (!f.Inside(nx, ny)) continue;
                const int j = ny * f.w + nx;
                if ((*labels)[static_cast<size_t>(j)] != -1 || f.data->cells[static_cast<size_t>(j)].code != DCELL_ROCK)
                    continue;
                (*labels)[static_cast<size_t>(j)] = label;
                stack.push_back(j);
            }
        }
        sizes->push_back(count);
    }
}

// Writes codes only; tags stay as they were. CarveWalkFloor uses it to take the border out of the
// rock regions and then to turn it back into rock.
void SetBorder(Floor& f, int code) {
    for (int x = 0; x < f.w; ++x) {
        f.At(x, 0).code = code;
        f.At(x, f.h - 1).code = code;
    }
    for (int y = 0; y < f.h; ++y) {
        f.At(0, y).code = code;
        f.At(f.w - 1, y).code = code;
    }
}

// A tag of -1 changes the codes and keeps each cell's tags.
void ReplaceCodes(Floor& f, int from, int to, int tag) {
    for (DungeonCell& c : f.data->cells) {
        if (c.code != from) continue;
        c.code = to;
        if (tag != -1) {
            c.areaTag = tag;
            c.secondTag = tag;
        }
    }
}

// Counts by area tag alone, whatever the code of the cell is.
int CountTag(const Floor& f, int tag) {
    int n = 0;
    for (const DungeonCell& c : f.data->cells) n += c.areaTag == tag;
    return n;
}

}  // namespace

// --- Cell tests ---------------------------------------------------------------------

int DungeonStepTest(int dungeon, int floor, int direction, int distance, int x, int y, int margin) {
    // The direction is range-checked here because StepTest indexes kDx and kDy with it.
    const Floor f = Open(dungeon, floor);
    return f.Valid() && direction >= 0 && direction < 4 && StepTest(f, direction, distance, x, y, margin) ? 1 : 0;
}

// Each of these wrappers opens the floor again on every call and answers 0 for a floor that fails
// Valid, otherwise 1 or 0 from the test.
int DungeonNonCuttingTest(int dungeon, int floor, int x, int y) {
    const Floor f = Open(dungeon, floor);
    return f.Valid() && NonCutting(f, x, y) ? 1 : 0;
}

int DungeonPassageTest(int dungeon, int floor, int x, int y) {
    const Floor f = Open(dungeon, floor);
    return f.Valid() && Passage(f, x, y) ? 1 : 0;
}

int IsBarrierChestCell(int dungeon, int floor, int x, int y) {
    Floor f = Open(dungeon, floor);
    return f.Valid() && BarrierChest(f, x, y) ? 1 : 0;
}

// --- Carvers ----------------------------------------------------------------------------

int CarveWalkFloor(int dungeon, int floor, int x, int y, int* endX, int* endY, int routeState) {
    // Returns -1 for an invalid floor or a failed second area, and 1 otherwise; *endX and *endY
    // are written whenever the first walk has run.
    Floor f = Open(dungeon, floor);
    if (!f.Valid()) return -1;
    // Route state 2 digs 40% of the cells for each of two areas; any other state digs 60% for one
    // area. A 20x20 floor gives 160 or 240. Because Walk also counts each run, fewer cells than
    // that actually become floor.
    const int target = routeState == 2 ? f.cells * 4 / 10 : f.cells * 3 / 5;
    // With route state 2 the first walk stays within half the diagonal of an h by h square: h = 20
    // gives sqrt(800) = 28.28, truncated to 28, then halved to 14.
    const int limit =
        routeState == 2 ? static_cast<int>(std::sqrt(2.0 * static_cast<double>(f.h) * f.h)) / 2 : -1;
    int wx = x, wy = y;
    Walk(f, &wx, &wy, target, AREA_ONE, limit, false);
    EndPosition(f, x, y, wx, wy, endX, endY);
    // Only route state 2 carves a second area.
    if (routeState != 2) return 1;

    // The second area: in the quarter opposite the start, in the largest
    // stretch of rock, never beside the first.
    std::vector<int> labels, sizes;
    for (int k = 0;; ++k) {
        // The flood from the first walk's end is given DCELL_FLOOR as the code to replace and
        // DCELL_MARK_TUNNEL as its replacement. The second walk's avoidMark keeps away from that
        // mark, and a success turns it back into floor.
        FloodReplaceFloorCells(dungeon, floor, *endX, *endY, DCELL_FLOOR, DCELL_MARK_TUNNEL, -1);
        // While the regions are labelled the border holds the link code, so border rock joins no
        // region. The border is reset to rock further down, whatever it held before.
        SetBorder(f, DCELL_LINK);
        LabelRock(f, &labels, &sizes);
        int best = -1, bx = 0, by = 0;
        // 101 candidates. Each throws away two draws and then draws a centre in the half opposite
        // the start on both axes. With w = 20 and x = 15, cx lies in 1..8. This needs w / 2 and h
        // / 2 above 2.
        for (int t = 0; t < 101; ++t) {
            Rand();
            Rand();
            const int cx = x > f.w / 2 ? Rand() % (f.w / 2 - 2) + 1 : Rand() % (f.w / 2 - 2) + f.w / 2 + 1;
            const int cy = y > f.h / 2 ? Rand() % (f.h / 2 - 2) + 1 : Rand() % (f.h / 2 - 2) + f.h / 2 + 1;
            bool rock = true;
            for (int dy = -1; dy <= 1 && rock; ++dy)
                for (int dx = -1; dx <= 1 && rock; ++dx) rock = f.Code(cx + dx, cy + dy) == DCELL_ROCK;
            // A candidate needs its whole 3x3 block to be rock, and its region size is read from
            // the labels of the centre cell.
            if (!rock) continue;
            const int size = sizes[static_cast<size_t>(labels[static_cast<size_t>(cy * f.w + cx)])];
            // The largest region wins; on equal sizes the earlier draw is kept.
            if (size > best) {
                best = size;
                bx = cx;
                by = cy;
            }
        }
        SetBorder(f, DCELL_ROCK);
        // None of the 101 candidates had a 3x3 block of rock.
        if (best < 0) return -1;
        const int g = best;
        int ax = bx, ay = by;
        // The second walk has the same target, no distance limit, and refuses cells beside the
        // marked first area.
        Walk(f, &ax, &ay, target, AREA_TWO, -1, true);
        // Accepts when the second area holds at least (g - k) / 5 cells: with g = 150 the first
        // attempt needs 30, and the sixth attempt (k = 5) needs 29.
        if (CountTag(f, AREA_TWO) >= (g - k) / 5) {
            ReplaceCodes(f, DCELL_MARK_TUNNEL, DCELL_FLOOR, -1);
            return 1;
        }
        // After a failure, every cell still coded as floor (the second area's, since the first
        // area is marked) goes back to rock with AREA_NONE before the next attempt.
        ReplaceCodes(f, DCELL_FLOOR, DCELL_ROCK, AREA_NONE);
        // Gives up after g / 2 attempts: with g = 40, attempt k = 19 is the last. With g below 2,
        // the first failure ends it.
        if (k + 1 >= g / 2) return -1;
    }
}

// Returns 1 even for a floor that fails Valid, in which case *endX and *endY are not written.
int CarveMirroredCave(int dungeon, int floor, int x, int y, int* endX, int* endY) {
    Floor f = Open(dungeon, floor);
    if (!f.Valid()) return 1;
    const bool startLeft = x < f.w / 2, startTop = y < f.h / 2;
    bool crossedX = false, crossedY = false;
    int steps = 0;
    int wx = x, wy = y;
    // Walks until more than cells / 4 steps have been taken and the walker has been in the other
    // half on both axes. Steps count moves, whether or not they dig. A run stops at its first step
    // that would come within one cell of the edge.
    while (!(steps > f.cells / 4 && crossedX && crossedY)) {
        const int dir = Rand() & 3;
        const int length = (Rand() & 3) + 1;
        for (int s = 0; s < length; ++s) {
            if (!StepTest(f, dir, 1, wx, wy, 1)) break;
            wx += kDx[dir];
            wy += kDy[dir];
            ++steps;
            if (f.Code(wx, wy) == DCELL_ROCK) f.Set(wx, wy, DCELL_FLOOR, AREA_ONE);
            if ((wx < f.w / 2) != startLeft) crossedX = true;
            if ((wy < f.h / 2) != startTop) crossedY = true;
        }
    }
    // Open here means anything but rock. Only cells that are not open are set, so codes such as an
    // entrance keep their code.
    auto open = [&](int cx, int cy) { return f.Code(cx, cy) != DCELL_ROCK; };
    // First pass: whenever either of a cell and its left-right mirror is open, both become open.
    // With w = 10, column 2 pairs with column 7; with an odd width the middle column pairs with
    // itself and is skipped.
    for (int cy = 0; cy < f.h; ++cy)
        for (int cx = 0; cx < f.w / 2; ++cx) {
            const int mx = f.w - 1 - cx;
            if (open(cx, cy) && !open(mx, cy)) f.Set(mx, cy, DCELL_FLOOR, AREA_ONE);
            if (open(mx, cy) && !open(cx, cy)) f.Set(cx, cy, DCELL_FLOOR, AREA_ONE);
        }
    // Second pass: the same for top and bottom. Mirrored columns enter this pass identical and get
    // the same changes, so the cave ends symmetric about both axes.
    for (int cx = 0; cx < f.w; ++cx)
        for (int cy = 0; cy < f.h / 2; ++cy) {
            const int my = f.h - 1 - cy;
            if (open(cx, cy) && !open(cx, my)) f.Set(cx, my, DCELL_FLOOR, AREA_ONE);
            if (open(cx, my) && !open(cx, cy)) f.Set(cx, cy, DCELL_FLOOR, AREA_ONE);
        }
    EndPosition(f, x, y, wx, wy, endX, endY);
    return 1;
}

// Builds twenty crosses over floors d and d + 1. Each cross is a centre cell with two equal arms,
// and each arm ends in a link cell. Link entries 0-39 lead from the arm ends to the centres of
// crosses, and entry 11 is then sent on to floor d + 2.
int BuildLabyrinthFloors(int dungeon, int floorD, int x, int y, int* exitX, int* exitY) {
    constexpr int kCrosses = 20;
    constexpr int kFreshCrosses = 12;
    // A cross that cannot stretch both arms to their length is drawn again;
    // past this bound the dungeon is built anew.
    constexpr int kMaxCrossDraws = 4000;
    struct Cross {
        int floor, cx, cy;
        int endX[2], endY[2];
    };
    Cross crosses[kCrosses] = {};
    DungeonBody* body = GetDungeonBody(dungeon);
    Floor first = Open(dungeon, floorD);
    Floor second = Open(dungeon, floorD + 1);
    // Entries 0-39 are written here and entry 40 by LinkReservedFloors, so at least 41 entries are
    // needed.
    if (!body || !first.Valid() || !second.Valid() || body->links1.size() < 41) return -1;
    for (int i = 0; i < kCrosses; ++i) {
        Cross& c = crosses[i];
        bool carved = false;
        for (int draw = 0; !carved; ++draw) {
            if (draw == kMaxCrossDraws) return -1;
            // Cross 0 is centred on the given start on floor d.
            if (i == 0) {
                c.floor = floorD;
                c.cx = x;
                c.cy = y;
            } else {
                // The others go on floor d or d + 1 at random, centred on a cell whose 3x3 block
                // is rock.
                c.floor = floorD + Rand() % 2;
                Floor f = Open(dungeon, c.floor);
                for (;;) {
                    RandomInteriorCell(f, &c.cx, &c.cy);
                    bool rock = true;
                    for (int dy = -1; dy <= 1 && rock; ++dy)
                        for (int dx = -1; dx <= 1 && rock; ++dx) rock = f.Code(c.cx + dx, c.cy + dy) == DCELL_ROCK;
                    if (rock) break;
                }
                // From cross 12 on, 70 draws in 100 (values 0..69) reuse the centre of an earlier
                // cross. Picks of 8-11 shift down by 4, so for example j = 10 becomes 6; the fresh
                // centre has already spent its draws.
                if (i >= kFreshCrosses && !(Rand() % 100 > 69)) {
                    int j = Rand() % i;
                    if (j >= 8 && j <= 11) j -= 4;
                    c.floor = crosses[j].floor;
                    c.cx = crosses[j].cx;
                    c.cy = crosses[j].cy;
                }
            }
            int d1, d2;
            // Two different directions; they may be opposite or at a right angle to each other.
            do {
                d1 = Rand() % 4;
                d2 = Rand() % 4;
            } while (d1 == d2);
            // Arm length 2..4; both arms share it.
            const int length = Rand() % 3 + 2;
            Floor f = Open(dungeon, c.floor);
            const int dirs[2] = {d1, d2};
            int reach[2] = {0, 0};
            for (int a = 0; a < 2; ++a) {
                const int d = dirs[a];
                int px = c.cx, py = c.cy;
                // An arm grows while the 3-wide strip two ahead is rock and the next cell stays
                // two cells inside the edge. Both arms are measured before either is dug.
                while (reach[a] < length && StripTest(f, d, 2, px, py, 3, DCELL_ROCK) && StepTest(f, d, 1, px, py, 2)) {
                    px += kDx[d];
                    py += kDy[d];
                    ++reach[a];
                }
                c.endX[a] = px;
                c.endY[a] = py;
            }
            // Both arms must reach full length; otherwise the whole cross is drawn again and
            // counts against kMaxCrossDraws.
            if (reach[0] < length || reach[1] < length) continue;
            f.Set(c.cx, c.cy, DCELL_FLOOR, AREA_ONE);
            for (int a = 0; a < 2; ++a)
                for (int s = 1; s <= length; ++s) {
                    const int px = c.cx + kDx[dirs[a]] * s, py = c.cy + kDy[dirs[a]] * s;
                    // The last cell of each arm becomes DCELL_LINK, the rest floor, all tagged
                    // AREA_ONE. Because reach equals length, endX and endY are exactly these link
                    // cells.
                    f.Set(px, py, s == length ? DCELL_LINK : DCELL_FLOOR, AREA_ONE);
                }
            carved = true;
        }
    }
    // Fills one links1 entry from the chosen arm's end of `from` to the centre of `to`; all stay
    // within this dungeon.
    auto link = [&](int entry, int type, const Cross& from, int arm, const Cross& to) {
        DungeonLink& l = body->links1[static_cast<size_t>(entry)];
        l.type = type;
        l.dungeon = dungeon;
        l.floor = from.floor;
        l.x = from.endX[arm];
        l.y = from.endY[arm];
        l.targetDungeon = dungeon;
        l.targetFloor = to.floor;
        l.targetX = to.cx;
        l.targetY = to.cy;
    };
    // Entries 0-19 join arm 0 of each cross to the centre of the next, and cross 19 wraps to 0.
    // Entries 0-11 have type LINK_LABYRINTH and 12-19 LINK_LABYRINTH_OTHER.
    for (int j = 0; j < 2 * kCrosses; ++j) {
        if (j < kCrosses) {
            link(j, j < kFreshCrosses ? LINK_LABYRINTH : LINK_LABYRINTH_OTHER, crosses[j], 0,
                 crosses[(j + 1) % kCrosses]);
        } else {
            // Entries 20-39 join arm 1 of cross j - 20 to a random centre: entries 20-31 can reach
            // any of the 20 crosses, and entries 32-39 only crosses 0-7.
            const int target = j < 32 ? Rand() % 20 : Rand() % 8;
            link(j, LINK_LABYRINTH_OTHER, crosses[j - kCrosses], 1, crosses[target]);
        }
    }
    // Entry 11 leads on to floor d + 2.
    Floor exit = Open(dungeon, floorD + 2);
    if (!exit.Valid()) return -1;
    // Any interior cell of floor d + 2 is chosen, whatever its code; LinkReservedFloors later
    // moves it onto the nearest floor cell if needed.
    RandomInteriorCell(exit, exitX, exitY);
    // Entry 11 keeps its type and its source, arm 0 of cross 11; only its target changes, so the
    // ring no longer runs from cross 11 to cross 12.
    DungeonLink& out = body->links1[11];
    out.targetFloor = floorD + 2;
    out.targetX = *exitX;
    out.targetY = *exitY;
    return 1;
}

// --- Barriers ---------------------------------------------------------------------------

namespace {

// Where squares of rock lie on a floor whose cells do not change: counts of
// rock cells (clear of the guard block) over every rectangle from the top-left.
struct RockSquares {
    int w = 0, h = 0;
    std::vector<int> sums;  // (w + 1) x (h + 1)

    // Prefix sums: At(x + 1, y + 1) counts the good cells with column at most x and row at most y.
    // Row and column 0 stay zero, so no index goes negative.
    explicit RockSquares(const Floor& f) : w(f.w), h(f.h), sums(static_cast<size_t>(w + 1) * (h + 1), 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int good = f.Code(x, y) == DCELL_ROCK && GuardTest(f, x, y) ? 1 : 0;
                At(x + 1, y + 1) = good + At(x, y + 1) + At(x + 1, y) - At(x, y);
            }
    }
    int& At(int x, int y) { return sums[static_cast<size_t>(y) * (w + 1) + x]; }
    // The side x side square centred on (cx, cy) lies inside and is all rock.
    bool Fits(int cx, int cy, int side) {
        const int r = side / 2;
        const int x0 = cx - r, y0 = cy - r, x1 = cx + r + 1, y1 = cy + r + 1;
        if (x0 < 0 || y0 < 0 || x1 > w || y1 > h) return false;
        return At(x1, y1) - At(x0, y1) - At(x1, y0) + At(x0, y0) == side * side;
    }
    // Some centre that the draw can give holds such a square.
    bool AnyFits(int side) {
        // The same span, w minus the even part of side, bounds the centres on both axes: w = 20
        // and side 7 give a span of 14, so centres 3..16.
        const int span = w - (side & ~1);
        for (int cy = side / 2; cy < side / 2 + span; ++cy)
            for (int cx = side / 2; cx < side / 2 + span; ++cx)
                if (Fits(cx, cy, side)) return true;
        return false;
    }
};

// The chest site of a pocket: the centre of a square of rock (11, else 7 a
// side), shrunk by 2 after more than cells / 2 failed draws. False when even
// a side of 3 finds none. A side that no square fits only spends its draws.
bool FindChestSite(const Floor& f, RockSquares& squares, const bool fits[12], int* sx, int* sy) {
    // Sides go 11, 9, 7, 5, 3 when the floor is wider than 20, otherwise 7, 5, 3; fits[] is
    // indexed by side.
    for (int side = f.w > 20 ? 11 : 7;; side -= 2) {
        // Each side gets cells / 2 + 1 draws of two Rand() calls each, one for x and one for y.
        const int drawsPerSide = f.cells / 2 + 1;
        if (!fits[side]) {
            // A side that fits nowhere skips exactly the draws its failing loop would have made.
            gGameRand.Skip(2 * static_cast<uint64_t>(drawsPerSide));
        } else {
            for (int failed = 0; failed < drawsPerSide; ++failed) {
                // Centres lie from side / 2 to side / 2 + w - (side & ~1) - 1: with w = 30 and
                // side 11 that is 5..24, so a square at 24 ends exactly at column 29.
                const int cx = Rand() % (f.w - (side & ~1)) + side / 2;
                const int cy = Rand() % (f.h - (side & ~1)) + side / 2;
                if (squares.Fits(cx, cy, side)) {
                    *sx = cx;
                    *sy = cy;
                    return true;
                }
            }
        }
        // After side 3 has failed, no site is found.
        if (side <= 3) return false;
    }
}

// The area a barrier at (x, y) opens onto: `tag` when a 4-neighbour carries
// it, else the other area; 0 when it touches neither.
int BarrierArea(const Floor& f, int x, int y, int tag) {
    // For example, a barrier with only AREA_TWO neighbours asked for AREA_ONE returns AREA_TWO;
    // pocket tags (area plus 10) match neither area.
    const int other = tag == AREA_ONE ? AREA_TWO : AREA_ONE;
    bool touchesTag = false, touchesOther = false;
    for (int d = 0; d < 4; ++d) {
        const int t = f.Tag(x + kDx[d], y + kDy[d]);
        touchesTag |= t == tag;
        touchesOther |= t == other;
    }
    return touchesTag ? tag : touchesOther ? other : AREA_NONE;
}

// The area of the other barrier's pocket on this floor, when its chest and
// its barrier lie in the same area; 0 otherwise.
int OtherPocketArea(Floor& f, int kind) {
    int chestX, chestY, bx, by;
    // For a door it looks at the gate, and for a gate at the door; the other barrier counts only
    // once it has been placed or sealed.
    if (kind == kBarrierDoor) {
        const GateRecord& g = f.Gate();
        if (g.state != GATE_SEALED) return 0;
        chestX = g.chestX, chestY = g.chestY, bx = g.gateX, by = g.gateY;
    } else {
        const DoorRecord& d = f.Door();
        if (d.state != DOOR_PLACED) return 0;
        chestX = d.chestX, chestY = d.chestY, bx = d.doorX, by = d.doorY;
    }
    // The % 10 drops the pocket offset of 10, so a pocket cell tagged 11 and a barrier tagged 1
    // compare as the same area.
    const int chestArea = f.Tag(chestX, chestY) % 10, barrierArea = f.Tag(bx, by) % 10;
    return chestArea == barrierArea ? chestArea : 0;
}

// No pocket cell touches an open cell but through the barrier.
bool PocketClosed(const Floor& f, int bx, int by) {
    // Scans the whole floor for marked cells; outside reads as rock, so edge cells pass.
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            if (f.At(x, y).code != DCELL_MARK_TUNNEL) continue;
            for (int d = 0; d < 4; ++d) {
                const int nx = x + kDx[d], ny = y + kDy[d];
                if (nx == bx && ny == by) continue;
                const int c = f.Code(nx, ny);
                if (c != DCELL_ROCK && c != DCELL_MARK_TUNNEL) return false;
            }
        }
    return true;
}

// A straight way out of the tunnel's head in direction d: the neighbour
// becomes the barrier when it is rock, lies inside with the cell after it,
// and `length` floor cells follow it in a line. The barrier opens onto the
// pocket's area (or else the other one, never onto the area of the floor's
// other pocket), and the pocket stays closed but for the barrier.
int ExtensionArea(const Floor& f, Floor& mutableFloor, int kind, int tag, int hx, int hy, int length, int d) {
    // The barrier cell and the cell after it must both lie at least one cell inside the edge.
    if (!StepTest(f, d, 1, hx, hy, 1) || !StepTest(f, d, 2, hx, hy, 1)) return AREA_NONE;
    const int bx = hx + kDx[d], by = hy + kDy[d];
    if (f.Code(bx, by) != DCELL_ROCK) return AREA_NONE;
    // With length 3, the cells 2, 3 and 4 ahead must all be floor.
    for (int s = 2; s <= length + 1; ++s)
        if (f.Code(hx + kDx[d] * s, hy + kDy[d] * s) != DCELL_FLOOR) return AREA_NONE;
    const int area = BarrierArea(f, bx, by, tag);
    // ExtensionArea takes the floor twice because OtherPocketArea needs non-const access to the
    // door and gate records. A barrier may not open onto the area where the other pocket lies.
    if (area == AREA_NONE || area == OtherPocketArea(mutableFloor, kind)) return AREA_NONE;
    if (!PocketClosed(f, bx, by)) return AREA_NONE;
    return area;
}

// Checks all four directions without drawing, so DigTunnel can decide a stuck head's outcome
// without spending draws.
bool AnyExtension(Floor& f, int kind, int tag, int hx, int hy, int length) {
    for (int d = 0; d < 4; ++d)
        if (ExtensionArea(f, f, kind, tag, hx, hy, length, d) != AREA_NONE) return true;
    return false;
}

// Tries the four directions from a drawn one; sets the barrier on success.
bool TryExtension(Floor& f, int kind, int tag, int hx, int hy, int length) {
    // One draw picks the first direction and the rest follow in turn: a start of 2 tries 2, 3, 0,
    // 1.
    const int start = Rand() & 3;
    for (int k = 0; k < 4; ++k) {
        const int d = (start + k) & 3;
        const int area = ExtensionArea(f, f, kind, tag, hx, hy, length, d);
        if (area == AREA_NONE) continue;
        const int bx = hx + kDx[d], by = hy + kDy[d];
        if (kind == kBarrierDoor) {
            DoorRecord& door = f.Door();
            door.state = DOOR_PLACED;
            door.doorX = bx;
            door.doorY = by;
            // The barrier cell takes the area it opens onto, not the pocket's tag plus 10.
            f.Set(bx, by, DCELL_LOCKED_DOOR, area);
        } else {
            GateRecord& gate = f.Gate();
            gate.state = GATE_SEALED;
            gate.gateX = bx;
            gate.gateY = by;
            f.Set(bx, by, DCELL_SEALED_GATE, area);
        }
        return true;
    }
    return false;
}

// Whether the tunnel's head may step in that direction (and so move: it only
// moves into rock).
bool TunnelCanMove(const Floor& f, int kind, int x, int y, int dir) {
    const int nx = x + kDx[dir], ny = y + kDy[dir];
    if (!GuardTest(f, nx, ny)) return false;
    if (kind == kBarrierDoor ? !FarFromOpen(f, dir, x, y) : !CanStep(f, dir, x, y)) return false;
    if (!StepTest(f, dir, 1, x, y, 2)) return false;
    return f.Code(nx, ny) == DCELL_ROCK;
}

// The extension length tried after run r (0 none).
int ExtensionAfterRun(const Floor& f, int r) {
    // On a 400-cell floor runs 1-100 give 0, runs 101-200 give 3, runs 201-399 give 2, and run 400
    // or later gives 0.
    if (r >= f.cells) return 0;
    return r > f.cells / 2 ? 2 : r > f.cells / 4 ? 3 : 0;
}

// Digs a tunnel from the chest site through rock, marking its cells (kept in
// *dug); true when a barrier was set.
bool DigTunnel(Floor& f, int kind, int tag, int sx, int sy, std::vector<int>* dug) {
    int x = sx, y = sy;
    for (int runs = 1;; ++runs) {
        // A head that can no longer move stays where it is: its runs only
        // draw, and its extensions are decided by the floor alone. Jump over
        // the draws of the runs that cannot succeed.
        bool stuck = true;
        // The head is stuck when none of the four directions can move it.
        for (int d = 0; d < 4 && stuck; ++d) stuck = !TunnelCanMove(f, kind, x, y, d);
        if (stuck) {
            // While the head is stuck nothing on the floor changes, so whether an extension of 3
            // or of 2 can succeed is fixed for every later run.
            const bool three = AnyExtension(f, kind, tag, x, y, 3);
            const bool two = AnyExtension(f, kind, tag, x, y, 2);
            int target = f.cells;  // the run that succeeds, none when it reaches cells
            for (int r = runs; r < f.cells; ++r) {
                const int e = ExtensionAfterRun(f, r);
                if ((e == 3 && three) || (e == 2 && two)) {
                    target = r;
                    break;
                }
                // Jumps past the runs with no extension; the loop's ++r then lands on cells / 4 +
                // 1, the first run that tries length 3.
                if (e == 0 && r <= f.cells / 4) r = f.cells / 4;  // straight to the first extension
            }
            uint64_t skipped = 0;
            // Each skipped run costs 2 draws, plus one more when it tries an extension, for
            // TryExtension's starting direction. On 400 cells, stuck at run 50 with only length 2
            // possible, runs 50-100 cost 102 and runs 101-200 cost 300, 402 in all; run 201 then
            // draws normally.
            for (int r = runs; r < target; ++r) skipped += 2 + (ExtensionAfterRun(f, r) != 0 ? 1 : 0);
            if (target >= f.cells) {
                gGameRand.Skip(skipped + 2);  // and the last run's own draws
                return false;
            }
            gGameRand.Skip(skipped);
            runs = target;
        }
        // Direction first, then a length of 1..4, as in the skipped count above.
        const int dir = Rand() & 3;
        const int length = (Rand() & 3) + 1;
        for (int s = 0; s < length; ++s) {
            const int nx = x + kDx[dir], ny = y + kDy[dir];
            if (!GuardTest(f, nx, ny)) break;
            if (kind == kBarrierDoor ? !FarFromOpen(f, dir, x, y) : !CanStep(f, dir, x, y)) break;
            if (!StepTest(f, dir, 1, x, y, 2)) break;
            if (f.Code(nx, ny) != DCELL_ROCK) continue;  // the walker steps back
            x = nx;
            y = ny;
            // Tunnel cells carry the pocket tag (tag plus 10), and their indexes are kept so that
            // a failure can undo them.
            f.Set(x, y, DCELL_MARK_TUNNEL, tag + 10);
            dug->push_back(y * f.w + x);
        }
        // The extension is taken before the check below, but run cells never tries one, since
        // ExtensionAfterRun gives 0 there.
        const int e = ExtensionAfterRun(f, runs);
        if (runs >= f.cells) return false;
        if (e != 0 && TryExtension(f, kind, tag, x, y, e)) return true;
    }
}

}  // namespace

// Returns 1 once the door or gate is set and its pocket turned into floor, and -1 when the floor
// is smaller than 8x8, the barrier is not in the open state, or every try fails.
int PlaceBarrierPocket(int kind, int dungeon, int floor, int tag) {
    constexpr int kTries = 10;
    constexpr int kTunnels = 31;
    constexpr int kSiteSearches = 501;
    Floor f = Open(dungeon, floor);
    if (!f.Valid() || f.w < 8 || f.h < 8) return -1;
    // References into this floor's door or gate record, whichever `kind` selects; the record must
    // start in BARRIER_OPEN.
    LeI32& state = kind == kBarrierDoor ? f.Door().state : f.Gate().state;
    LeI32& chestX = kind == kBarrierDoor ? f.Door().chestX : f.Gate().chestX;
    LeI32& chestY = kind == kBarrierDoor ? f.Door().chestY : f.Gate().chestY;
    if (state != BARRIER_OPEN) return -1;
    // Failed tunnels leave no trace, so every try searches the same floor.
    RockSquares squares(f);
    bool fits[12] = {};
    bool anySite = false;
    // Whether each side fits anywhere is worked out once, since the rock does not change between
    // tries.
    for (int side = 3; side <= 11; side += 2) anySite |= fits[side] = squares.AnyFits(side);
    const int firstSide = f.w > 20 ? 11 : 7;
    uint64_t searchDraws = 0;
    // The draws of one FindChestSite call that fails on every side: wider than 20 with 900 cells,
    // that is 5 sides of 2 * 451, or 4510.
    for (int side = firstSide; side >= 3; side -= 2) searchDraws += 2 * static_cast<uint64_t>(f.cells / 2 + 1);
    for (int t = 0; t < kTries; ++t) {
        state = BARRIER_OPEN;
        int sx = 0, sy = 0;
        bool site = false;
        // With no side fitting anywhere, all 501 searches of this try are skipped at once.
        if (!anySite) gGameRand.Skip(searchDraws * kSiteSearches);
        for (int search = 0; anySite && search < kSiteSearches && !site; ++search)
            site = FindChestSite(f, squares, fits, &sx, &sy);
        // A try without a site leaves the record as none with no chest, and the next try searches
        // again.
        if (!site) {
            state = BARRIER_NONE;
            chestX = kNone16;
            chestY = kNone16;
            continue;
        }
        chestX = sx;
        chestY = sy;
        std::vector<int> dug;
        for (int n = 0; n < kTunnels; ++n) {
            // The chest cell is marked again for every tunnel, and the list of dug cells starts
            // with it.
            f.Set(sx, sy, DCELL_MARK_TUNNEL, tag + 10);
            dug.assign(1, sy * f.w + sx);
            if (DigTunnel(f, kind, tag, sx, sy, &dug)) {
                const int bx = kind == kBarrierDoor ? f.Door().doorX : f.Gate().gateX;
                const int by = kind == kBarrierDoor ? f.Door().doorY : f.Gate().gateY;
                // The pocket takes the barrier's area plus 10, so the cells behind the barrier
                // read as a pocket of that area.
                const int pocketTag = f.Tag(bx, by) + 10;
                // Every tunnel cell, the chest site included, becomes floor with the pocket tag.
                for (int i : dug) f.Set(i % f.w, i / f.w, DCELL_FLOOR, pocketTag);
                return 1;
            }
            // A failed tunnel, chest cell included, goes back to rock with AREA_NONE.
            for (int i : dug) f.Set(i % f.w, i / f.w, DCELL_ROCK, AREA_NONE);
        }
        // After 31 failed tunnels from one site, this try ends with no barrier.
        state = BARRIER_NONE;
        chestX = kNone16;
        chestY = kNone16;
    }
    return -1;
}

// --- Finishing passes of a dungeon ----------------------------------------------------

namespace {

// The number of floor entries in the dungeon body; the body is not null-checked here.
int FloorCountOf(int dungeon) { return static_cast<int>(GetDungeonBody(dungeon)->floors.size()); }

// kNoReservedFloor means the dungeon has no labyrinth pair.
int ReservedOf(int dungeon) { return GetDungeonRecord(dungeon)->reservedFloor; }

// Floors whose 1-based number is d or d + 1 (the reserved pair counted the
// way these passes always have).
bool OneBasedReserved(int floor, int d) { return floor + 1 == d || floor + 1 == d + 1; }
// Zero-based: with d = 3, Reserved matches floors 3 and 4, while OneBasedReserved matches floor
// indexes 2 and 3.
bool Reserved(int floor, int d) { return floor == d || floor == d + 1; }

// The nearest floor cell (code 1) to (x, y), scanning rings outwards; false
// when the floor has none.
bool NearestFloorCell(const Floor& f, int* x, int* y) {
    // Rings of Chebyshev radius r, starting at the cell itself (r = 0) and scanned top-left first
    // within each ring. A radius up to w + h - 1 reaches every cell of the floor from any start
    // inside it.
    for (int r = 0; r < f.w + f.h; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                if (f.Code(*x + dx, *y + dy) == DCELL_FLOOR) {
                    *x += dx;
                    *y += dy;
                    return true;
                }
            }
    return false;
}

}  // namespace

int LinkReservedFloors(int dungeon) {
    const int d = ReservedOf(dungeon);
    // A dungeon without a reserved pair needs nothing and succeeds.
    if (d == kNoReservedFloor) return 1;
    DungeonBody* body = GetDungeonBody(dungeon);
    Floor deep = Open(dungeon, d + 2);
    Floor lab = Open(dungeon, d);
    if (!body || !deep.Valid() || !lab.Valid() || body->links1.size() < 41) return -1;
    // The labyrinth's exit was drawn before floor d + 2 was carved: a cell
    // that ended in rock leads to the nearest floor cell instead.
    DungeonLink& exit = body->links1[11];
    if (deep.Code(exit.targetX, exit.targetY) != DCELL_FLOOR) {
        int ex = exit.targetX, ey = exit.targetY;
        if (!NearestFloorCell(deep, &ex, &ey)) return -1;
        exit.targetX = ex;
        exit.targetY = ey;
    }
    // Up to 39 draws for the way back on floor d + 2: a cell that is not a barrier chest, passes
    // NonCutting, and for which IsOutsideBarrier does not answer 1 for either barrier.
    for (int draw = 0; draw < 39; ++draw) {
        int x, y;
        RandomInteriorCell(deep, &x, &y);
        if (BarrierChest(deep, x, y) || !NonCutting(deep, x, y)) continue;
        if (IsOutsideBarrier(kBarrierGate, dungeon, d + 2, x, y) == 1) continue;
        if (IsOutsideBarrier(kBarrierDoor, dungeon, d + 2, x, y) == 1) continue;
        // The way back lands on a stair of floor d.
        bool stair = false;
        // Checked before the redraw loop below, which could only end on a floor that has a stair;
        // without one the link fails with -1.
        for (const DungeonCell& c : lab.data->cells)
            stair |= c.code >= DCELL_STAIRS_UP && c.code <= DCELL_STAIRS_BOTH;
        if (!stair) return -1;
        int tx, ty;
        do {
            // Redraws interior cells until one has a code in the stair range, DCELL_STAIRS_UP to
            // DCELL_STAIRS_BOTH.
            RandomInteriorCell(lab, &tx, &ty);
        } while (lab.Code(tx, ty) < DCELL_STAIRS_UP || lab.Code(tx, ty) > DCELL_STAIRS_BOTH);
        // The link cell keeps its area tag.
        deep.Set(x, y, DCELL_LINK, deep.Tag(x, y));
        DungeonLink& back = body->links1[40];
        back.type = LINK_BACK_TO_LABYRINTH;
        back.dungeon = dungeon;
        back.floor = d + 2;
        back.x = x;
        back.y = y;
        back.targetDungeon = dungeon;
        back.targetFloor = d;
        back.targetX = tx;
        back.targetY = ty;
        return 1;
    }
    // All 39 draws were refused.
    return -1;
}

// On every floor outside the reserved pair d and d + 1 (zero-based), at most one chest: the door's
// if its cell is still plain floor, else the gate's. Only the code changes, so tags stay.
void PlaceBarrierChests(int dungeon) {
    const int d = ReservedOf(dungeon);
    for (int fi = 0; fi < FloorCountOf(dungeon); ++fi) {
        if (Reserved(fi, d)) continue;
        Floor f = Open(dungeon, fi);
        const DoorRecord& door = f.Door();
        const GateRecord& gate = f.Gate();
        if (door.state != BARRIER_NONE && f.Code(door.chestX, door.chestY) == DCELL_FLOOR)
            f.At(door.chestX, door.chestY).code = DCELL_BARRIER_CHEST;
        else if (gate.state != BARRIER_NONE && f.Code(gate.chestX, gate.chestY) == DCELL_FLOOR)
            f.At(gate.chestX, gate.chestY).code = DCELL_BARRIER_CHEST;
    }
}

void PlaceTreasureChests(int dungeon) {
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    const int d = rec->reservedFloor;
    const int level = rec->level;
    // `most` caps chests across the whole dungeon, since `placed` is shared by all floors: 20 in a
    // town dungeon, otherwise level / 2 + 1.
    const int most = rec->type == DUNGEON_IN_TOWN ? 20 : level / 2 + 1;
    int placed = 0;
    for (int fi = 0; fi < FloorCountOf(dungeon); ++fi) {
        if (OneBasedReserved(fi, d)) continue;
        Floor f = Open(dungeon, fi);
        // One draw per floor: level 10 gives 6 / 3 = 2, plus 0..2, so 2 to 4 chests are asked for.
        const int count = (level / 2 + 1) / 3 + Rand() % 3;
        for (int c = 0; c < count; ++c)
            for (int t = 0; t < most; ++t) {
                int x, y;
                RandomInteriorCell(f, &x, &y);
                // The cell is drawn before the cap is checked, so once the cap is reached each try
                // still spends two draws and places nothing.
                if (placed >= most) continue;
                if (f.Code(x, y) != DCELL_FLOOR) continue;
                // Needs two floor neighbours on opposite sides, above and below or left and right.
                const bool upDown = f.Code(x, y - 1) == DCELL_FLOOR && f.Code(x, y + 1) == DCELL_FLOOR;
                const bool sides = f.Code(x - 1, y) == DCELL_FLOOR && f.Code(x + 1, y) == DCELL_FLOOR;
                if (!(upDown || sides) || BarrierChest(f, x, y) || !NonCutting(f, x, y)) continue;
                f.At(x, y).code = DCELL_CHEST;
                ++placed;
                break;
            }
    }
}

void PlaceTraps(int dungeon) {
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    const int d = rec->reservedFloor;
    const int level = rec->level;
    for (int fi = 0; fi < FloorCountOf(dungeon); ++fi) {
        if (OneBasedReserved(fi, d)) continue;
        Floor f = Open(dungeon, fi);
        // Same count per floor as the chests, with up to 50 tries for each trap and no overall
        // cap.
        const int count = ((level / 2) + 1) / 3 + Rand() % 3;
        for (int c = 0; c < count; ++c)
            for (int t = 0; t < 50; ++t) {
                int x, y;
                RandomInteriorCell(f, &x, &y);
                if (f.Code(x, y) != DCELL_FLOOR || BarrierChest(f, x, y) || !NonCutting(f, x, y)) continue;
                // Picks one of the contiguous trap codes starting at DCELL_TRAP_HIDDEN. Level 12
                // draws % 4, giving offsets 0..3. Level 20 draws % 6, and values 4 and 5 both
                // become 4, so offset 4 comes up twice as often.
                const int kind = Rand() % (level / 4 + 1);
                f.At(x, y).code = DCELL_TRAP_HIDDEN + std::min(kind, 4);
                break;
            }
    }
}

void PlacePits(int dungeon) {
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    // Dungeons in towns get no pits.
    if (rec->type == DUNGEON_IN_TOWN) return;
    const int d = rec->reservedFloor;
    const int level = rec->level;
    const int floors = FloorCountOf(dungeon);
    const bool upward = rec->type == DUNGEON_SPECIAL;
    DungeonBody* body = GetDungeonBody(dungeon);
    // Floors 0 to floors - 2; floor d - 1 and the reserved pair are skipped as sources, and the
    // reserved pair as targets.
    for (int fi = 0; fi <= floors - 2; ++fi) {
        if (fi == d - 1 || Reserved(fi, d)) continue;
        const DungeonFloor* from = GetDungeonFloor(dungeon, fi);
        // The first floor below it (above it in a special dungeon) that is
        // not reserved.
        int g = -1;
        if (upward) {
            for (int k = fi - 1; k >= 0 && g < 0; --k)
                if (!Reserved(k, d)) g = k;
        } else {
            for (int k = fi + 1; k <= floors - 2 && g < 0; ++k)
                if (!Reserved(k, d)) g = k;
        }
        if (g < 0) continue;
        const DungeonFloor* to = GetDungeonFloor(dungeon, g);
        int area = 0, targetArea = 0;
        // Area 1, and area 2 when the floor's route state is 2 or more, are compared with the
        // target's positions; a later match overrides an earlier one. For example, a source
        // area1Position of 5 against a target area1Position of 3 gives area 1 to area 1.
        for (int a = 1; a <= from->routeState && a <= 2; ++a) {
            const int position = a == 1 ? from->area1Position : from->area2Position;
            if (to->area1Position < position) {
                area = a;
                targetArea = 1;
            } else if (to->area2Position < position) {
                area = a;
                targetArea = 2;
            }
        }
        if (area == 0) continue;
        // Skip chance (5 - level / 4) * 10 percent: level 0 gives 50, level 8 gives 30, and level
        // 20 or more never skips.
        if (Rand() % 100 < (5 - level / 4) * 10) continue;
        Floor f = Open(dungeon, fi);
        Floor t = Open(dungeon, g);
        int x = 0, y = 0, tx = 0, ty = 0;
        bool found = false;
        for (int k = 0; k < 100 && !found; ++k) {
            RandomInteriorCell(f, &x, &y);
            // The source cell's tag must equal the area exactly, so pocket cells (tag plus 10)
            // never qualify.
            found = f.Code(x, y) == DCELL_FLOOR && f.Tag(x, y) == area && NonCutting(f, x, y);
        }
        if (!found) continue;
        found = false;
        for (int k = 0; k < 100 && !found; ++k) {
            RandomInteriorCell(t, &tx, &ty);
            found = t.Code(tx, ty) == DCELL_FLOOR && t.Tag(tx, ty) == targetArea;
        }
        if (!found) continue;
        // The first free entry of links2 takes the pit. With none free no pit is set, though its
        // draws are spent.
        for (DungeonLink& l : body->links2) {
            if (l.type != LINK_FREE) continue;
            f.At(x, y).code = DCELL_PIT_HIDDEN;
            l.type = 1;
            l.dungeon = dungeon;
            l.floor = fi;
            l.x = x;
            l.y = y;
            l.targetDungeon = dungeon;
            l.targetFloor = g;
            l.targetX = tx;
            l.targetY = ty;
            break;
        }
    }
}

void PlaceWarps(int dungeon) {
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    const int d = rec->reservedFloor;
    const int level = rec->level;
    const int floors = FloorCountOf(dungeon);
    // Zero-based floors 2 to floors - 3 that are not reserved, each with the same skip chance as
    // pits, get at most one warp from 100 tries.
    for (int fi = 2; fi <= floors - 3; ++fi) {
        if (OneBasedReserved(fi, d)) continue;
        if (Rand() % 100 < (5 - level / 4) * 10) continue;
        Floor f = Open(dungeon, fi);
        for (int k = 0; k < 100; ++k) {
            int x, y;
            RandomInteriorCell(f, &x, &y);
            if (f.Code(x, y) != DCELL_FLOOR || BarrierChest(f, x, y) || !NonCutting(f, x, y)) continue;
            f.At(x, y).code = DCELL_WARP;
            break;
        }
    }
}

// Only floors that have both a placed door and a sealed gate. The door's chest comes first if its
// cell is still plain floor, else the gate's. After PlaceBarrierChests has turned one of them into
// DCELL_BARRIER_CHEST, the other becomes an ordinary chest.
void PlaceSecondBarrierChest(int dungeon) {
    const int d = ReservedOf(dungeon);
    for (int fi = 0; fi < FloorCountOf(dungeon); ++fi) {
        if (Reserved(fi, d)) continue;
        Floor f = Open(dungeon, fi);
        const DoorRecord& door = f.Door();
        const GateRecord& gate = f.Gate();
        if (door.state != DOOR_PLACED || gate.state != GATE_SEALED) continue;
        if (f.Code(door.chestX, door.chestY) == DCELL_FLOOR)
            f.At(door.chestX, door.chestY).code = DCELL_CHEST;
        else if (f.Code(gate.chestX, gate.chestY) == DCELL_FLOOR)
            f.At(gate.chestX, gate.chestY).code = DCELL_CHEST;
    }
}
