/*
 * Builds the floors of every dungeon in the world. SetUpDungeonFloors sizes and resets one
 * dungeon's floors. BuildFloorLayout then draws a route that visits each middle floor once or
 * twice, turns it into a per-floor table, carves the floors in index order with their locked
 * doors, barrier pockets and stairs, numbers the keys, and finishes with chests, traps, pits and
 * warps. The calls must run in order: BeginDungeonGeneration, then GenerateNextDungeon once per
 * step until it returns 1, then FinishDungeons. FinishDungeons builds every dungeon not yet built
 * as a fixed one-floor dungeon and joins paired dungeons. gDungeonBuildCounter and
 * gWorld.head.keyCount carry the progress between calls; keyCount is the first key number handed
 * to the next dungeon.
 */
#include "worldgen/dungeon_generator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/game_rand.h"
#include "worldgen/dungeon_carving.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

namespace {

// Index of the next dungeon to build. Only a successful build advances it, so the next
// GenerateNextDungeon call retries a failed dungeon, and FinishDungeons starts from here.
int gDungeonBuildCounter = 0;

// Width and height of the one-floor dungeons that FinishDungeons builds.
constexpr int kFixedFloorSize = 40;
constexpr int kMinReservedFloors = 5;  // floors d and d + 1 need a floor before them
// A floor whose carving or door keeps failing is rebuilt from its start;
// past this many attempts the dungeon is built anew (it never comes close).
constexpr int kMaxFloorAttempts = 1000;

// One floor's place on the route. position holds the route slots of its first and second visit (-1
// when absent) and state counts those visits. doorFlag marks a floor whose two areas are joined by
// a locked door. prevFloor/prevOcc and nextFloor/nextOcc name the floor and visit in the slot just
// before and just after each visit.
struct RouteEntry {
    int state = 0;
    int position[2] = {-1, -1};
    int doorFlag = 0;
    int gateFlag = 0;
    int prevFloor[2] = {-1, -1};
    int prevOcc[2] = {-1, -1};
    int nextFloor[2] = {-1, -1};
    int nextOcc[2] = {-1, -1};
};

// A cell position. It counts as unset while x is kNone16; Set looks only at x.
struct Point {
    int x = kNone16;
    int y = kNone16;
    bool Set() const { return x != kNone16; }
};

// The first cell of a carve: plain floor, with both tags in area 1.
DungeonCell FloorCell() {
    DungeonCell c{};
    c.code = DCELL_FLOOR;
    c.areaTag = AREA_ONE;
    c.secondTag = AREA_ONE;
    return c;
}

// Unlike ClearFloorForBuild, this also clears the key number and the route position, so it is used
// only when a dungeon is set up anew.
void ResetDoorRecord(DoorRecord* d) {
    d->keyNumber = kNone16;
    d->routePosition = 0;
    d->reserved = 0;
    d->state = BARRIER_OPEN;
    d->chestX = d->chestY = d->doorX = d->doorY = kNone16;
}

void ResetGateRecord(GateRecord* g) {
    g->state = BARRIER_OPEN;
    g->chestX = g->chestY = g->gateX = g->gateY = kNone16;
}

void ClearStairs(DungeonFloor* rec) {
    for (StairsRecord& s : rec->stairs) {
        s.x = s.y = kNone16;
        s.targetFloor = s.targetOccurrence = -1;
    }
}

// A floor about to be carved: barriers open, no stairs, every cell rock.
void ClearFloorForBuild(int dungeon, int floor) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f) return;
    for (DoorRecord& d : f->rec.doors) {
        d.state = BARRIER_OPEN;
        d.chestX = d.chestY = d.doorX = d.doorY = kNone16;
    }
    for (GateRecord& g : f->rec.gates) ResetGateRecord(&g);
    ClearStairs(&f->rec);
    // After the byte-wise zeroing every cell reads as rock (code 0), so each build attempt carves
    // from nothing.
    std::memset(static_cast<void*>(f->cells.data()), 0, f->cells.size() * sizeof(DungeonCell));
}

// The outer ring is excluded, so an interior cell has all four neighbours on the floor. Every
// random draw below uses the range 1..size-2 for the same reason.
bool IsInterior(const DungeonFloorData& f, int x, int y) {
    return x >= 1 && y >= 1 && x < f.rec.width - 1 && y < f.rec.height - 1;
}

// Off-floor cells read as rock, so tests on neighbours at the edge need no bounds check of their
// own.
int CellCode(const DungeonFloorData& f, int x, int y) {
    if (x < 0 || y < 0 || x >= f.rec.width || y >= f.rec.height) return DCELL_ROCK;
    return f.cells[static_cast<size_t>(y) * f.rec.width + x].code;
}

// Off-floor cells have no area, so the door search never treats the edge as a second area.
int CellTag(const DungeonFloorData& f, int x, int y) {
    if (x < 0 || y < 0 || x >= f.rec.width || y >= f.rec.height) return AREA_NONE;
    return f.cells[static_cast<size_t>(y) * f.rec.width + x].areaTag;
}

// A stairs cell: interior floor of the area with no locked door beside it.
bool StairsCandidate(const DungeonFloorData& f, int x, int y, int tag) {
    // A locked door beside the stairs is ruled out by the four-side check below.
    if (!IsInterior(f, x, y) || CellCode(f, x, y) != DCELL_FLOOR || CellTag(f, x, y) != tag) return false;
    static constexpr int kSides[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (const auto& s : kSides)
        if (CellCode(f, x + s[0], y + s[1]) == DCELL_LOCKED_DOOR) return false;
    return true;
}

// Draws random interior cells until one is a stairs cell of the area other
// than `not`. False, with nothing drawn, when the floor holds none (the
// dungeon is then built anew rather than drawing for ever).
bool DrawStairsCell(DungeonFloorData& f, int tag, Point exclude, Point* out) {
    // The scan only proves that one candidate exists, so that the rejection loop below ends; it
    // stops early once it has seen two.
    int candidates = 0;
    for (int y = 1; y < f.rec.height - 1 && candidates < 2; ++y)
        for (int x = 1; x < f.rec.width - 1 && candidates < 2; ++x)
            if (StairsCandidate(f, x, y, tag) && !(x == exclude.x && y == exclude.y)) ++candidates;
    if (candidates == 0) return false;
    // Rejection sampling. Each interior cell is equally likely, and the loop ends because the scan
    // found at least one qualifying cell and nothing changes the floor in between.
    for (;;) {
        const int x = Rand() % (f.rec.width - 2) + 1;
        const int y = Rand() % (f.rec.height - 2) + 1;
        if (StairsCandidate(f, x, y, tag) && !(x == exclude.x && y == exclude.y)) {
            out->x = x;
            out->y = y;
            return true;
        }
    }
}

// --- The route -------------------------------------------------------------------

std::vector<int> DrawRoute(int n, int d) {
    // The route is 2n slots of floor indices, with -1 for unused slots. Slot 0 is floor 0, slot L
    // is the deepest floor, and the floors between fill slots 1.. in draw order, each at most
    // twice.
    const bool reserved = d != kNoReservedFloor;
    std::vector<int> route(static_cast<size_t>(2 * n));
    std::vector<int> visits(static_cast<size_t>(n));
    for (;;) {
        std::fill(route.begin(), route.end(), -1);
        // L is drawn from n-2..2n-3 and raised to at least n. For example, n = 4 with a draw of 3
        // gives L = 5: route 0,_,_,_,_,3, and four slots left for floors 1 and 2.
        int L = Rand() % n + n - 2;
        if (L < n) L = n;
        route[0] = 0;
        route[static_cast<size_t>(L)] = n - 1;
        if (reserved) {
            // The reserved pair d, d+1 takes the slots just before L-1. The fill then stops when
            // it reaches slot L-3.
            route[static_cast<size_t>(L - 3)] = d;
            route[static_cast<size_t>(L - 2)] = d + 1;
            L -= 2;
        }
        int next = 1;
        for (;;) {
            int f;
            // The reserved pair is on the route already and built together.
            do {
                f = Rand() % n;
            } while (f == 0 || f == n - 1 || (reserved && (f == d || f == d + 1)));
            // Visits are counted again before each placement, so the test below sees the route as
            // it stands.
            std::fill(visits.begin(), visits.end(), 0);
            for (int v : route)
                if (v >= 0) ++visits[static_cast<size_t>(v)];
            // The way to the deepest floor is filled: the route stands when
            // it meets every floor (the last draw goes unused).
            if (route[static_cast<size_t>(next)] != -1) {
                bool all = true;
                for (int v : visits) all = all && v > 0;
                if (all) return route;
                break;
            }
            // A third visit would be needed, so the whole route is drawn again. Example for n = 4,
            // L = 5: draws 1,2,1,2 fill slots 1-4; at slot 5 both floors are visited and the route
            // is returned.
            if (visits[static_cast<size_t>(f)] >= 2) break;  // a new route
            route[static_cast<size_t>(next++)] = f;
        }
    }
}

// Turns the route into one entry per floor. For route 0,1,2,1,2,3: floor 1 sits at slots 1 and 3,
// with prev 0/0 and next 2/0 for visit 0, and prev 2/0 and next 2/1 for visit 1.
std::vector<RouteEntry> BuildRouteTable(const std::vector<int>& route, int n) {
    std::vector<RouteEntry> table(static_cast<size_t>(n));
    for (size_t p = 0; p < route.size(); ++p) {
        const int f = route[p];
        if (f < 0) continue;
        RouteEntry& e = table[static_cast<size_t>(f)];
        if (e.position[0] == -1) e.position[0] = static_cast<int>(p);
        else e.position[1] = static_cast<int>(p);
    }
    for (RouteEntry& e : table) {
        // State 2 = met twice, 1 = once, 0 = never.
        e.state = e.position[1] != -1 ? 2 : e.position[0] != -1 ? 1 : 0;
        // A floor met in two adjacent slots (route ...,1,1,...) has no floor between its visits,
        // so its two areas can only be joined by a door.
        e.doorFlag = e.position[1] != -1 && e.position[1] == e.position[0] + 1 ? 1 : 0;
    }
    // Each visit is matched against every visit of every floor; slots pb + 1 and pb - 1 give its
    // neighbours on the route.
    for (int f = 0; f < n; ++f)
        for (int a = 0; a < 2; ++a) {
            const int pa = table[static_cast<size_t>(f)].position[a];
            if (pa < 0) continue;
            for (int g = 0; g < n; ++g)
                for (int b = 0; b < 2; ++b) {
                    const int pb = table[static_cast<size_t>(g)].position[b];
                    if (pb < 0) continue;
                    RouteEntry& e = table[static_cast<size_t>(f)];
                    if (pa == pb + 1) {
                        e.prevFloor[a] = g;
                        e.prevOcc[a] = b;
                    }
                    if (pa + 1 == pb) {
                        e.nextFloor[a] = g;
                        e.nextOcc[a] = b;
                    }
                }
        }
    return table;
}

// --- One build ----------------------------------------------------------------------

struct Build {
    // State shared by the steps of one BuildFloorLayout call. d is the reserved floor or
    // kNoReservedFloor, kind 4 reverses the stairs directions in WriteStairs, and doorsLeft is the
    // locked-door budget still free.
    int dungeon;
    int n;
    int d;
    int kind;
    int type;
    bool firstDungeon;
    bool lastRegular;
    std::vector<RouteEntry> route;
    int doorsLeft;
    // Stairs onwards dropped because the next floor was to be crossed by its
    // door between areas; written after all when that door found no place.
    struct Dropped {
        int floor, occ;
        Point cell;
    };
    std::vector<Dropped> dropped;
};

// Clears floor f, seeds (x, y) as floor and carves from there. Reserved floor d is built together
// with d+1 by BuildLabyrinthFloors. The result of the carver is returned; -1 makes the caller try
// again.
int BuildOneFloor(Build& b, int f, int x, int y) {
    const int last = b.n - 1;
    if (b.d != kNoReservedFloor && f == b.d) {
        ClearFloorForBuild(b.dungeon, f);
        ClearFloorForBuild(b.dungeon, f + 1);
        DungeonFloorData* data = GetDungeonFloorData(b.dungeon, f);
        data->cells[static_cast<size_t>(y) * data->rec.width + x] = FloorCell();
        int ex, ey;
        return BuildLabyrinthFloors(b.dungeon, f, x, y, &ex, &ey);
    }
    ClearFloorForBuild(b.dungeon, f);
    DungeonFloorData* data = GetDungeonFloorData(b.dungeon, f);
    data->cells[static_cast<size_t>(y) * data->rec.width + x] = FloorCell();
    bool cave;
    // The deepest floor is a cave for the last regular dungeon and 70% of the time otherwise; any
    // other floor is a cave 30% of the time.
    if (f == last && !b.lastRegular) cave = Rand() % 100 < 70;
    else if (f == last) cave = true;
    else cave = Rand() % 100 < 30;
    const int state = b.route[static_cast<size_t>(f)].state;
    int ex, ey;
    // The mirrored cave is used only for floors met once; a floor met twice goes to
    // CarveWalkFloor, which is given the visit count.
    if (cave && state == 1) return CarveMirroredCave(b.dungeon, f, x, y, &ex, &ey);
    return CarveWalkFloor(b.dungeon, f, x, y, &ex, &ey, state);
}

// The door between the two areas of a floor met twice: a rock cell with area
// 1 on one side and area 2 on the other. 1 placed (and its chest in area 2),
// 0 none found, -1 no chest (the dungeon fails).
int PlaceDoorBetweenAreas(Build& b, int f) {
    // Up to 256 random cells are tried; the loop condition ends the search as soon as a door is
    // placed.
    DungeonFloorData* data = GetDungeonFloorData(b.dungeon, f);
    DoorRecord& door = data->rec.doors[0];
    for (int draw = 0; draw < 256 && door.state == BARRIER_OPEN; ++draw) {
        const int x = Rand() % (data->rec.width - 2) + 1;
        const int y = Rand() % (data->rec.height - 2) + 1;
        // The door goes on a cell of neither area that lies between areas 1 and 2 in a straight
        // line, with no area on the other two sides. This makes the door the one cell that joins
        // them.
        if (CellTag(*data, x, y) != AREA_NONE) continue;
        const int up = CellTag(*data, x, y - 1), down = CellTag(*data, x, y + 1);
        const int left = CellTag(*data, x - 1, y), right = CellTag(*data, x + 1, y);
        auto twoAreas = [](int a, int c) { return (a == AREA_ONE && c == AREA_TWO) || (a == AREA_TWO && c == AREA_ONE); };
        const bool across = up == AREA_NONE && down == AREA_NONE && twoAreas(left, right);
        const bool along = left == AREA_NONE && right == AREA_NONE && twoAreas(up, down);
        if (!across && !along) continue;
        door.state = DOOR_PLACED;
        DungeonCell& c = data->cells[static_cast<size_t>(y) * data->rec.width + x];
        c.code = DCELL_LOCKED_DOOR;
        // The door cell is tagged area 1 like the start cell, so it is not rock of no area any
        // more.
        c.areaTag = AREA_ONE;
        c.secondTag = AREA_ONE;
        door.doorX = x;
        door.doorY = y;
    }
    if (door.state != DOOR_PLACED) return 0;
    // The chest is searched for in area 2, on a cell accepted by DungeonNonCuttingTest, with up to
    // 100 draws.
    for (int draw = 0; draw < 100; ++draw) {
        const int x = Rand() % (data->rec.width - 2) + 1;
        const int y = Rand() % (data->rec.height - 2) + 1;
        if (CellTag(*data, x, y) != AREA_TWO || !DungeonNonCuttingTest(b.dungeon, f, x, y)) continue;
        door.chestX = x;
        door.chestY = y;
        return 1;
    }
    // The door stays recorded as placed here, but the caller gives up the whole dungeon on -1.
    return -1;
}

// The area of a pocket from the tag at its chest (11 -> 1, 12 -> 2), 0 none.
int PocketArea(const DungeonFloorData& f, int chestX, int chestY) {
    // Example: a chest cell tagged 12 gives area 2; a tag outside 11-12 gives 0.
    if (chestX == kNone16) return 0;
    const int area = CellTag(f, chestX, chestY) - 10;
    return area == AREA_ONE || area == AREA_TWO ? area : 0;
}

// Writes the stairs back to (prev, prevOcc) at from and onward to (next, nextOcc) at to, for visit
// occ of floor f. It stores both the stairs record and the cell code; an unset point writes
// nothing.
void WriteStairs(Build& b, int f, int occ, Point from, int prev, int prevOcc, Point to, int next, int nextOcc) {
    DungeonFloorData* data = GetDungeonFloorData(b.dungeon, f);
    const bool tower = b.kind == 4;
    const bool deepest = f == b.n - 1;
    auto code = [&](int target) {
        // Stairs to a lower index go up and to a higher index go down, and a tower (kind 4) swaps
        // the two. On floor 2, stairs to floor 1 are up and use slot STAIRS_NEXT_UP + occ.
        const bool up = target < f;
        return (up != tower) ? DCELL_STAIRS_UP : DCELL_STAIRS_DOWN;
    };
    auto put = [&](Point p, int target, int targetOcc, int upSlot, int downSlot) {
        if (!p.Set()) return;
        // Apart from floor 0 and towers, stairs without a target are not written.
        if (!tower && f != 0 && (target == -1 || targetOcc == -1)) return;
        const int c = code(target);
        // The deepest floor gets no stairs pointing to a deeper index.
        if (deepest && c == (tower ? DCELL_STAIRS_UP : DCELL_STAIRS_DOWN)) return;
        const int slot = (c == DCELL_STAIRS_UP ? upSlot : downSlot) + occ;
        StairsRecord& s = data->rec.stairs[slot];
        s.x = p.x;
        s.y = p.y;
        s.targetFloor = target;
        s.targetOccurrence = targetOcc;
        data->cells[static_cast<size_t>(p.y) * data->rec.width + p.x].code = c;
    };
    put(from, prev, prevOcc, STAIRS_PREV_UP, STAIRS_PREV_DOWN);
    put(to, next, nextOcc, STAIRS_NEXT_UP, STAIRS_NEXT_DOWN);
}

// Step 4.6: the stairs of floor f. False when a stairs cell cannot exist.
bool PlaceStairs(Build& b, int f) {
    // Chooses the stairs cells of both visits of floor f. The onward stairs of an area may go on
    // the chest cell of that area's door or gate pocket.
    DungeonFloorData* data = GetDungeonFloorData(b.dungeon, f);
    const RouteEntry& e = b.route[static_cast<size_t>(f)];
    const int last = b.n - 1;
    const DoorRecord& door = data->rec.doors[0];
    const GateRecord& gate = data->rec.gates[0];
    int doorArea = PocketArea(*data, door.chestX, door.chestY);
    int gateArea = PocketArea(*data, gate.chestX, gate.chestY);
    // No onward stairs on a door chest on floor 0 of the first dungeon, on the first and deepest
    // floors of the last regular dungeon, or on a floor whose door joins its own two areas.
    if ((b.firstDungeon && f == 0) || (b.lastRegular && (f == 0 || f == last)) ||
        (e.doorFlag && door.chestX != kNone16))
        doorArea = 0;
    if ((f == 0 && !b.firstDungeon && !b.lastRegular) || (e.gateFlag && gate.chestX != kNone16)) gateArea = 0;
    int onwardArea = 0;
    Point onward;
    // When both pockets lie in the same area, the door's chest is chosen 80% of the time.
    if (doorArea == gateArea && doorArea != 0) {
        onwardArea = doorArea;
        onward = Rand() % 100 < 80 ? Point{door.chestX, door.chestY} : Point{gate.chestX, gate.chestY};
    } else if (doorArea != 0) {
        onwardArea = doorArea;
        onward = {door.chestX, door.chestY};
    } else if (gateArea != 0) {
        onwardArea = gateArea;
        onward = {gate.chestX, gate.chestY};
    }
    // True for a next floor whose door joins two visits that are not adjacent. Its second visit is
    // then entered through that door instead of by stairs.
    auto nextFloorSplitByDoor = [&](int g) {
        if (g < 0) return false;
        const RouteEntry& n = b.route[static_cast<size_t>(g)];
        return n.doorFlag && n.position[1] != n.position[0] + 1;
    };

    // Occurrence 0, in area 1.
    Point from, to;
    // Visit 0 always has a back-stairs cell drawn in area 1, even when the stairs are later not
    // written.
    if (!DrawStairsCell(*data, AREA_ONE, Point{}, &from)) return false;
    if (f != last) {
        if (onwardArea == AREA_ONE) to = onward;
        else if (!DrawStairsCell(*data, AREA_ONE, from, &to)) return false;
        const int g = e.nextFloor[0];
        if (g == -1) {
            to = Point{};
        } else if (nextFloorSplitByDoor(g) && e.position[0] + 1 == b.route[static_cast<size_t>(g)].position[1]) {
            b.dropped.push_back({f, 0, to});
            to = Point{};
        }
    }
    // With a reserved pair, the deepest floor's area 1 gets no stairs back; the pair is linked by
    // LinkReservedFloors.
    if (b.d != kNoReservedFloor && f == last) from = Point{};
    WriteStairs(b, f, 0, from, e.prevFloor[0], e.prevOcc[0], to, e.nextFloor[0], e.nextOcc[0]);

    // Occurrence 1, in area 2.
    if (e.position[1] == -1 || e.state != 2) return true;
    Point from1, to1;
    // On this floor the second visit is entered through its own door, so area 2 gets no back
    // stairs.
    const bool splitHere = e.doorFlag && e.position[1] != e.position[0] + 1;
    if (!splitHere) {
        if (!DrawStairsCell(*data, AREA_TWO, Point{}, &from1)) return false;
        // The back stairs are dropped after the draw when the visit has no previous floor. This is
        // the case for an adjacent door pair, whose prev link BuildFloorLayout cleared.
        if (e.prevFloor[1] == -1) from1 = Point{};
    }
    if (f != last) {
        if (onwardArea == AREA_TWO) to1 = onward;
        else if (!DrawStairsCell(*data, AREA_TWO, from1, &to1)) return false;
        const int g = e.nextFloor[1];
        if (nextFloorSplitByDoor(g) && e.position[1] + 1 == b.route[static_cast<size_t>(g)].position[1]) {
            b.dropped.push_back({f, 1, to1});
            to1 = Point{};
        }
    }
    WriteStairs(b, f, 1, from1, e.prevFloor[1], e.prevOcc[1], to1, e.nextFloor[1], e.nextOcc[1]);
    return true;
}

// Step 5: key numbers in route order and the route kept in the floors.
int NumberDoors(Build& b) {
    // Gives each placed door a key number in route order, then stores each floor's visit count and
    // route positions in its record. Returns the number of doors.
    struct Door {
        int floor;
        int value;
    };
    std::vector<Door> doors;
    int z = 0;
    for (int f = 0; f < b.n; ++f) {
        const RouteEntry& e = b.route[static_cast<size_t>(f)];
        // z becomes the largest route slot used by any floor.
        z = std::max({z, e.position[0], e.position[1]});
        DungeonFloorData* data = GetDungeonFloorData(b.dungeon, f);
        const DoorRecord& door = data->rec.doors[0];
        if (door.state != DOOR_PLACED) continue;
        int value;
        // A door between areas counts at its later visit. A pocket door counts at the visit of the
        // area its cell is tagged with.
        if (e.doorFlag) value = std::max(e.position[0], e.position[1]);
        else value = CellTag(*data, door.doorX, door.doorY) == AREA_ONE ? e.position[0] : e.position[1];
        doors.push_back({f, value});
    }
    // Selection sort by route position, ascending.
    for (size_t i = 0; i < doors.size(); ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < doors.size(); ++j)
            if (doors[j].value < doors[m].value) m = j;
        std::swap(doors[i], doors[m]);
    }
    // Keys continue from those handed out to the dungeons built before.
    const int keyBase = gWorld.head.keyCount;
    const bool fromDeepEnd = b.type == DUNGEON_CONTINUES_FROM;
    const int count = static_cast<int>(doors.size());
    for (int k = 0; k < count; ++k) {
        // A dungeon of type DUNGEON_CONTINUES_FROM numbers its doors from the deep end and stores
        // positions as distances from z. Example: z = 5 and a door at slot 2 is stored as 3.
        const Door& door = doors[static_cast<size_t>(fromDeepEnd ? count - 1 - k : k)];
        DoorRecord& rec = GetDungeonFloor(b.dungeon, door.floor)->doors[0];
        rec.keyNumber = keyBase + k;
        rec.routePosition = fromDeepEnd ? std::abs(door.value - z) : door.value;
    }
    for (int f = 0; f < b.n; ++f) {
        const RouteEntry& e = b.route[static_cast<size_t>(f)];
        DungeonFloor* rec = GetDungeonFloor(b.dungeon, f);
        rec->routeState = e.state;
        // A missing position stays -1 in both orders.
        auto stored = [&](int p) { return p == -1 || !fromDeepEnd ? p : std::abs(p - z); };
        rec->area1Position = stored(e.position[0]);
        rec->area2Position = stored(e.position[1]);
    }
    return count;
}

}  // namespace

// Resets one dungeon for a build: floor and cell arrays sized from its record, stairs, links and
// barriers cleared, and the reserved floor chosen. The difficulty is not used.
void SetUpDungeonFloors(int /*difficulty*/, int dungeon) {
    DungeonRecord* rec = GetDungeonRecord(dungeon);
    DungeonBody* body = GetDungeonBody(dungeon);
    if (!rec || !body) return;
    // Count and size are clamped to 0..255, so a bad record cannot ask for an unbounded
    // allocation.
    const int n = std::clamp(static_cast<int>(rec->floorCount), 0, 255);
    const int size = std::clamp(static_cast<int>(rec->floorSize), 0, 255);
    // A dungeon built again keeps its cell arrays: only their contents go.
    body->floors.resize(static_cast<size_t>(n));
    for (DungeonFloorData& f : body->floors) {
        f.rec = DungeonFloor{};
        f.rec.height = size;
        f.rec.width = size;
        f.rec.cellCount = size * size;
        f.rec.cellBytes = size * size * static_cast<int>(sizeof(DungeonCell));
        f.cells.resize(static_cast<size_t>(size) * size);
        std::memset(static_cast<void*>(f.cells.data()), 0, f.cells.size() * sizeof(DungeonCell));
        ClearStairs(&f.rec);
    }
    // Both link tables are refilled with default entries at full capacity; LinkPairedDungeons
    // takes the first entry whose type is LINK_FREE.
    body->links1.assign(kDungeonLinkCapacity, DungeonLink{});
    body->links2.assign(kDungeonLinkCapacity, DungeonLink{});
    rec->floorBytes = n * static_cast<int>(sizeof(DungeonFloor));
    rec->links1Capacity = kDungeonLinkCapacity;
    rec->links1Bytes = kDungeonLinkCapacity * static_cast<int>(sizeof(DungeonLink));
    rec->links2Capacity = kDungeonLinkCapacity;
    rec->links2Bytes = kDungeonLinkCapacity * static_cast<int>(sizeof(DungeonLink));
    rec->currentFloor = 1;
    rec->guardValue = 0;
    const bool flagged = dungeon >= 0 && dungeon < kPlanDungeonCopies && gWorldPlan.dungeonCopies[dungeon].value == 1;
    // A flagged dungeon with at least 5 floors reserves d = n-3. For example, n = 8 gives the pair
    // 5 and 6, with floor 7 deepest.
    const int d = flagged && n >= kMinReservedFloors ? n - 3 : kNoReservedFloor;
    rec->reservedFloor = d;

    for (int f = 0; f < n; ++f) {
        DungeonFloor& fr = body->floors[static_cast<size_t>(f)].rec;
        for (DoorRecord& door : fr.doors) {
            ResetDoorRecord(&door);
            if (dungeon == 0 && f == 0) door.state = BARRIER_NONE;
        }
        for (GateRecord& gate : fr.gates) {
            ResetGateRecord(&gate);
            // Floors d-1 and d get no gate.
            if (f + 1 == d || f + 1 == d + 1) gate.state = BARRIER_NONE;
        }
    }
    if (n > 0 && (dungeon == LastRegularDungeonIndex() || rec->type == DUNGEON_IN_TOWN))
        for (GateRecord& gate : body->floors[0].rec.gates) gate.state = BARRIER_NONE;
}

// Builds the layout of one set-up dungeon. Returns 1, or -1 with nothing kept when any step fails.
// *doors receives the number of keys used.
int BuildFloorLayout(int dungeon, int* doors) {
    *doors = 0;
    DungeonRecord* rec = GetDungeonRecord(dungeon);
    DungeonBody* body = GetDungeonBody(dungeon);
    if (!rec || !body) return -1;
    Build b;
    b.dungeon = dungeon;
    b.n = static_cast<int>(body->floors.size());
    b.d = rec->reservedFloor;
    b.kind = rec->kind;
    b.type = rec->type;
    b.firstDungeon = dungeon == 0;
    b.lastRegular = dungeon == LastRegularDungeonIndex();
    // The route needs a floor between the first and the last; a floor needs
    // room for a start in its top-left quarter and for its pockets.
    if (b.n < 3 || body->floors[0].rec.width < 8) return -1;
    // A reserved pair must sit just above the deepest floor and below floor 0; otherwise it is
    // ignored.
    if (b.d != kNoReservedFloor && (b.d < 1 || b.d + 2 != b.n - 1)) b.d = kNoReservedFloor;

    // 1-2. The route and its table.
    b.route = BuildRouteTable(DrawRoute(b.n, b.d), b.n);

    // 3. The door budget.
    const int remaining = gWorld.head.dungeonCount - dungeon;
    // The keys left out of 100 are shared evenly over this dungeon and those after it. With 20
    // keys used and 8 dungeons left, B = 10 and 9 doors remain for pockets. A key count over 100
    // gives 0.
    const int budget = remaining > 0 ? std::max(0, (100 - static_cast<int>(gWorld.head.keyCount)) / remaining) : 0;
    const uint8_t B = static_cast<uint8_t>(std::min(budget, 255));
    gWorldPlan.doorBudget = B;
    b.doorsLeft = B - 1;
    if (b.doorsLeft > 1) {
        // Each pass gives every floor met twice, with no door yet, a 1-in-n chance of a door
        // between its areas. The first pass that sets any door ends the passes, and at most 2B-2
        // passes are run.
        for (int pass = 0; pass < 2 * B - 2; ++pass) {
            bool set = false;
            for (int f = 0; f < b.n && b.doorsLeft >= 2; ++f) {
                RouteEntry& e = b.route[static_cast<size_t>(f)];
                if (e.position[1] == -1 || e.doorFlag || e.gateFlag) continue;
                if (Rand() % b.n == 1) {
                    e.doorFlag = 1;
                    --b.doorsLeft;
                    set = true;
                }
            }
            if (set) break;
        }
    }
    // Between adjacent visits there is no stairs link; the door stands in for it.
    for (RouteEntry& e : b.route) {
        if (!e.doorFlag) continue;
        e.state = 2;
        if (e.position[1] == e.position[0] + 1) {
            e.nextFloor[0] = e.nextOcc[0] = -1;
            e.prevFloor[1] = e.prevOcc[1] = -1;
        }
    }

    // 4. The floors in index order.
    for (int f = 0; f < b.n; ++f) {
        RouteEntry& e = b.route[static_cast<size_t>(f)];
        const DungeonFloorData& data = body->floors[static_cast<size_t>(f)];
        const int w = data.rec.width, h = data.rec.height;
        // Floor d+1 was carved with floor d and is not rebuilt here.
        if (!(b.d != kNoReservedFloor && f == b.d + 1)) {
            for (int attempt = 0;; ++attempt) {
                if (attempt == kMaxFloorAttempts) return -1;
                // The start is drawn in the top-left quarter. With width 40, x is drawn from
                // 1..18.
                const int x = Rand() % (w / 2 - 2) + 1;
                const int y = Rand() % (h / 2 - 2) + 1;
                // A failed carve is retried with a fresh start, up to kMaxFloorAttempts in all.
                if (BuildOneFloor(b, f, x, y) == -1) continue;
                if (!e.doorFlag) break;
                const int door = PlaceDoorBetweenAreas(b, f);
                if (door == -1) return -1;
                // When no door fits, a floor whose visits are not adjacent loses its door flag,
                // and the next attempt rebuilds it without one.
                if (door == 1) break;
                // No door fits. A floor met twice in a row keeps its door:
                // its two areas meet nowhere else.
                if (e.position[1] != e.position[0] + 1) e.doorFlag = 0;
            }
        }
        // Pocket behind a sealed gate.
        if (f != b.n - 1 && !(b.type == DUNGEON_IN_TOWN && f == 0) && Rand() % 100 < 80)
            PlaceBarrierPocket(kBarrierGate, dungeon, f, AREA_ONE);
        // Pocket behind a locked door.
        if (f >= 1) {
            // A pocket door is offered only on floors whose visits both come before the deepest
            // floor on the route.
            const int deepestFirst = b.route[static_cast<size_t>(b.n - 1)].position[0];
            // The last regular dungeon needs a door pocket on its deepest floor; without one the
            // build fails.
            if (b.lastRegular && f == b.n - 1) {
                if (PlaceBarrierPocket(kBarrierDoor, dungeon, f, AREA_TWO) != 1) return -1;
            } else if (b.type == DUNGEON_SPECIAL || f != b.n - 1) {
                // 80% chance (0..79), and only while the budget keeps at least one door for the
                // deepest floor.
                if (e.position[0] < deepestFirst && e.position[1] < deepestFirst && b.doorsLeft >= 2 && !e.doorFlag &&
                    Rand() % 100 <= 79 && PlaceBarrierPocket(kBarrierDoor, dungeon, f, AREA_TWO) == 1)
                    --b.doorsLeft;
            } else {
                // The deepest floor of any other dungeon that is not special needs a door pocket
                // and a door from the budget, or the build fails.
                if (b.doorsLeft < 1) return -1;
                if (PlaceBarrierPocket(kBarrierDoor, dungeon, f, AREA_TWO) != 1) return -1;
                --b.doorsLeft;
            }
        }
        // Stairs come after the pockets, so that onward stairs can use their chest cells.
        if (!PlaceStairs(b, f)) return -1;
    }

    // A floor built after the one before it on the route may have given up
    // its door between areas: its second area is then reached by stairs,
    // and the stairs dropped for the door lead there after all (their cells
    // were drawn and nothing has been put on them since).
    for (const Build::Dropped& d : b.dropped) {
        const RouteEntry& e = b.route[static_cast<size_t>(d.floor)];
        const RouteEntry& next = b.route[static_cast<size_t>(e.nextFloor[d.occ])];
        // That door was placed, so the stairs stay dropped.
        if (next.doorFlag) continue;
        WriteStairs(b, d.floor, d.occ, Point{}, -1, -1, d.cell, e.nextFloor[d.occ], e.nextOcc[d.occ]);
    }

    // 5. Key numbers.
    *doors = NumberDoors(b);

    // 6. Finishing.
    if (b.d != kNoReservedFloor && LinkReservedFloors(dungeon) != 1) {
        *doors = 0;
        // Doors are reported as 0 so that the caller adds no keys.
        return -1;
    }
    // Chests, traps, pits and warps go in this order on the finished layout.
    PlaceBarrierChests(dungeon);
    PlaceTreasureChests(dungeon);
    PlaceTraps(dungeon);
    PlacePits(dungeon);
    PlaceWarps(dungeon);
    PlaceSecondBarrierChest(dungeon);
    return 1;
}

// Builds one fixed floor: a corridor down the middle column with up-stairs at both ends, leading
// out of the dungeon (target -1). It returns 1 and reports no doors, also when the floor is
// missing or too small.
int BuildFixedDungeonFloor(int dungeon, int* doors) {
    *doors = 0;
    DungeonFloorData* f = GetDungeonFloorData(dungeon, 0);
    if (!f || f->rec.width < 3 || f->rec.height < 3) return 1;
    ClearFloorForBuild(dungeon, 0);
    const int size = f->rec.width;
    const int mid = size / 2;
    // With size 40, mid is 20: the corridor runs down rows 1-38, with stairs at (20, 1) and (20,
    // 38).
    for (int y = 1; y <= size - 2; ++y)
        f->cells[static_cast<size_t>(y) * size + mid] = FloorCell();
    f->cells[static_cast<size_t>(size) + mid].code = DCELL_STAIRS_UP;
    f->cells[static_cast<size_t>(size - 2) * size + mid].code = DCELL_STAIRS_UP;
    f->rec.stairs[STAIRS_PREV_UP + 0] = StairsRecord{LeI32(mid), LeI32(size - 2), LeI32(-1), LeI32(0)};
    f->rec.stairs[STAIRS_PREV_UP + 1] = StairsRecord{LeI32(mid), LeI32(1), LeI32(-1), LeI32(1)};
    TileDungeonFloor(dungeon, 0);
    // After tiling, each row's three centre cells copy their object tile into the overlay.
    for (int y = 0; y < size; ++y)
        for (int x = mid - 1; x <= mid + 1; ++x) {
            DungeonCell& c = f->cells[static_cast<size_t>(y) * size + x];
            c.overlay = c.objectTile;
        }
    return 1;
}

namespace {

// Random interior cells of the floor until `test` holds; false, with nothing
// drawn, when no cell of the floor passes it.
template <typename Test>
bool DrawCellWhere(int dungeon, int floor, Test test, int* x, int* y) {
    // Finds a random interior cell that passes test. The scan first proves that one exists, so the
    // draw loop is sure to end.
    const DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f) return false;
    bool any = false;
    for (int cy = 1; cy < f->rec.height - 1 && !any; ++cy)
        for (int cx = 1; cx < f->rec.width - 1 && !any; ++cx) any = test(cx, cy);
    if (!any) return false;
    do {
        *x = Rand() % (f->rec.width - 2) + 1;
        *y = Rand() % (f->rec.height - 2) + 1;
    } while (!test(*x, *y));
    return true;
}

}  // namespace

// For each dungeon that continues below or from its neighbour, places one link cell on its deepest
// floor that leads to a cell on the partner's deepest floor. Each dungeon of a pair writes its own
// link.
void LinkPairedDungeons() {
    for (int i = 0; i < static_cast<int>(gWorld.dungeons.size()); ++i) {
        const DungeonRecord& rec = gWorld.dungeons[static_cast<size_t>(i)];
        if (rec.type != DUNGEON_CONTINUES_BELOW && rec.type != DUNGEON_CONTINUES_FROM) continue;
        const int partner = rec.type == DUNGEON_CONTINUES_BELOW ? i + 1 : i - 1;
        const int deep = DungeonFloorCount(i) - 1;
        const int partnerDeep = DungeonFloorCount(partner) - 1;
        DungeonFloorData* f = GetDungeonFloorData(i, deep);
        DungeonBody* body = GetDungeonBody(i);
        if (!f || partnerDeep < 0 || !GetDungeonFloorData(partner, partnerDeep)) continue;
        const DoorRecord& door = f->rec.doors[0];
        const GateRecord& gate = f->rec.gates[0];
        int sx, sy;
        // The link goes on the placed door's chest cell if it is plain floor, else on the sealed
        // gate's chest, else on any cell that passes DungeonNonCuttingTest.
        if (door.state == DOOR_PLACED && CellCode(*f, door.chestX, door.chestY) == DCELL_FLOOR) {
            sx = door.chestX, sy = door.chestY;
        } else if (gate.state == GATE_SEALED && CellCode(*f, gate.chestX, gate.chestY) == DCELL_FLOOR) {
            sx = gate.chestX, sy = gate.chestY;
        } else if (!DrawCellWhere(i, deep, [&](int x, int y) { return DungeonNonCuttingTest(i, deep, x, y) == 1; },
                                  &sx, &sy)) {
            continue;
        }
        int tx, ty;
        // The arrival cell must pass DungeonPassageTest on the partner floor; when none does, no
        // link is made.
        if (!DrawCellWhere(partner, partnerDeep,
                           [&](int x, int y) { return DungeonPassageTest(partner, partnerDeep, x, y) == 1; }, &tx, &ty))
            continue;
        // Only the first free link entry is used; with none free, the link is not made.
        for (DungeonLink& l : body->links1) {
            if (l.type != LINK_FREE) continue;
            l.type = rec.type;
            l.dungeon = i;
            l.floor = deep;
            l.x = sx;
            l.y = sy;
            l.targetDungeon = partner;
            l.targetFloor = partnerDeep;
            l.targetX = tx;
            l.targetY = ty;
            f->cells[static_cast<size_t>(sy) * f->rec.width + sx].code = DCELL_LINK;
            break;
        }
    }
}

// On difficulty 1, turns every sealed gate into a closed gate and marks its cell as one, provided
// the cell lies on the floor.
void SealMarkedGates(int difficulty) {
    if (difficulty != 1) return;
    for (DungeonBody& body : gWorld.bodies)
        for (DungeonFloorData& f : body.floors) {
            GateRecord& gate = f.rec.gates[0];
            if (gate.state != GATE_SEALED) continue;
            gate.state = GATE_CLOSED;
            if (gate.gateX >= 0 && gate.gateY >= 0 && gate.gateX < f.rec.width && gate.gateY < f.rec.height)
                f.cells[static_cast<size_t>(gate.gateY) * f.rec.width + gate.gateX].code = DCELL_CLOSED_GATE;
        }
}

// Must run before the first GenerateNextDungeon, so that counting and key numbers start from zero.
void BeginDungeonGeneration() {
    gDungeonBuildCounter = 0;
    gWorld.head.keyCount = 0;
}

// Builds at most one dungeon per call and returns 0 while work remains. A failed build leaves the
// counter where it was, so the same dungeon is set up and drawn again on the next call.
int GenerateNextDungeon(int difficulty) {
    const int n = gWorld.head.dungeonCount;
    const int i = gDungeonBuildCounter;
    // The last dungeon is never built here; FinishDungeons builds it as a fixed floor.
    if (i >= n - 1) return 1;
    SetUpDungeonFloors(difficulty, i);
    int doors = 0;
    if (BuildFloorLayout(i, &doors) == 1) {
        gDungeonBuildCounter = i + 1;
        gWorld.head.keyCount += doors;
    }
    return 0;
}

// Builds every dungeon from the counter on as a single fixed 40 x 40 floor at level 0, then places
// the links between paired dungeons.
void FinishDungeons(int difficulty) {
    for (int i = gDungeonBuildCounter; i < gWorld.head.dungeonCount; ++i) {
        DungeonRecord* rec = GetDungeonRecord(i);
        if (!rec) break;
        rec->level = 0;
        rec->floorCount = 1;
        rec->floorSize = kFixedFloorSize;
        SetUpDungeonFloors(difficulty, i);
        int doors = 0;
        BuildFixedDungeonFloor(i, &doors);
        gWorld.head.keyCount += doors;
        gDungeonBuildCounter = i + 1;
    }
    LinkPairedDungeons();
}

// The number of dungeons built so far, and the index of the next one.
int DungeonBuildCounter() { return gDungeonBuildCounter; }
