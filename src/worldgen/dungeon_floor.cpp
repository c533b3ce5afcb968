/*
 * Keeps each dungeon floor's grid of cells. It reads, tests, swaps and floods cell codes and area
 * tags, finds the open cell beside a placed door or sealed gate, and turns codes into base and
 * object tiles. Reads that miss a floor or fall off the grid give DCELL_ROCK, so callers can probe
 * neighbours without bounds checks. Writing a code does not retile it; SetDungeonCellAndRetile and
 * the gate calls do both. Tiling with variants draws from Rand(), so the order of tiling calls
 * shapes the rest of the stream.
 */
#include "worldgen/dungeon_floor.h"

#include <vector>

#include "platform/game_rand.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

// Indexed by the header's direction codes; floods visit neighbours in this order.
constexpr int kDirections[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};  // 0 y+1, 1 x-1, 2 y-1, 3 x+1

bool OnFloor(const DungeonFloorData& f, int x, int y) { return x >= 0 && y >= 0 && x < f.rec.width && y < f.rec.height; }

// Row-major with no bounds check, so callers test OnFloor first. The size_t cast makes the
// multiply happen in size_t rather than int.
DungeonCell& CellOf(DungeonFloorData& f, int x, int y) { return f.cells[static_cast<size_t>(y) * f.rec.width + x]; }

int CodeAt(const DungeonFloorData& f, int x, int y) {
    // Off-grid cells read as rock, so floods stop at the border and pattern tests see the outside
    // as solid.
    return OnFloor(f, x, y) ? static_cast<int>(f.cells[static_cast<size_t>(y) * f.rec.width + x].code) : DCELL_ROCK;
}

// An open gate counts as open, while sealed and closed gates tile like rock.
bool IsSolidForTiling(int code) { return code == DCELL_ROCK || code == DCELL_SEALED_GATE || code == DCELL_CLOSED_GATE; }

// The 47 edge patterns in the order they are tried: `.` open, `#` solid,
// `?` either; three rows of three from the top-left.
struct EdgePattern {
    int tile;
    const char* cells;
};
// The first matching pattern wins, so the order matters. An all-open neighbourhood fails every
// earlier pattern, because each needs some solid cell, and reaches tile 14 at "........." .
constexpr EdgePattern kEdgePatterns[47] = {
    {2, "?#?#..?.."},  {3, "#.#......"},  {4, "?#?..#..?"},  {5, "?#?#..?.#"},  {6, "#.#...?#?"},
    {7, "?#?..##.?"},  {8, "?#?#.#?.?"},  {9, "?#?#..?#?"},  {10, "?#?...?#?"}, {11, "?#?..#?#?"},
    {12, "?..#..?.."}, {13, "..?..#..?"}, {14, "........."}, {15, "#.....#.."}, {16, "#.#...#.#"},
    {17, "..#.....#"}, {18, "#.?..##.?"}, {19, "?#?#.#?#?"}, {20, "?.##..?.#"}, {21, "?.?#.#?.?"},
    {22, "?#?......"}, {23, "#........"}, {24, "..#......"}, {25, "........#"}, {26, "......#.."},
    {27, "?..#..?#?"}, {28, "......#.#"}, {29, "..?..#?#?"}, {30, "?.##..?#?"}, {31, "?#?...#.#"},
    {32, "#.?..#?#?"}, {33, "?.?#.#?#?"}, {34, "......?#?"}, {35, "#.#...#.."}, {36, "#.#.....#"},
    {37, "..#...#.#"}, {38, "#.....#.#"}, {39, "?.##..?.."}, {40, "?..#..?.#"}, {41, "#.?..#..?"},
    {42, "..?..##.?"}, {43, "?#?...#.."}, {44, "?#?.....#"}, {45, "#.....?#?"}, {46, "..#...?#?"},
    {47, "#.......#"}, {48, "..#...#.."},
};
// Used when no pattern matches, and the same tile as the all-open pattern.
constexpr int kDefaultEdgeTile = 14;

bool Matches(const EdgePattern& p, const int codes[9]) {
    for (int i = 0; i < 9; ++i) {
        const char c = p.cells[i];
        if (c == '?') continue;
        // '#' needs a solid code and '.' needs a non-solid one.
        if ((c == '#') != IsSolidForTiling(codes[i])) return false;
    }
    return true;
}

int EntranceKindOf(int dungeon) {
    const DungeonRecord* d = GetDungeonRecord(dungeon);
    // A missing record counts as entrance kind 0, which allows the second variant pass.
    return d ? static_cast<int>(d->entranceKind) : 0;
}

// 61/62 (and 71/72 for an open gate), 49/50 for a door: by whether the cell
// above or below is open.
bool AboveOrBelowOpen(const int n[9]) { return n[1] != DCELL_ROCK || n[7] != DCELL_ROCK; }

}  // namespace

// --- Floors ---------------------------------------------------------------------

DungeonFloorData* GetDungeonFloorData(int dungeon, int floor) {
    DungeonBody* body = GetDungeonBody(dungeon);
    // Returns a pointer into the floors vector. It stays valid only while that vector is not
    // resized.
    if (!body || floor < 0 || static_cast<size_t>(floor) >= body->floors.size()) return nullptr;
    return &body->floors[static_cast<size_t>(floor)];
}

DungeonFloor* GetDungeonFloor(int dungeon, int floor) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    return f ? &f->rec : nullptr;
}

DungeonCell* GetDungeonCellRecord(int dungeon, int floor, int x, int y) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    return f && OnFloor(*f, x, y) ? &CellOf(*f, x, y) : nullptr;
}

// --- Cell access ------------------------------------------------------------------

int GetDungeonCell(int dungeon, int floor, int x, int y) { return ReadDungeonCellSafe(dungeon, floor, x, y); }

int ReadDungeonCellSafe(int dungeon, int floor, int x, int y) {
    const DungeonCell* c = GetDungeonCellRecord(dungeon, floor, x, y);
    // A missing floor and an off-grid cell both read as rock.
    return c ? static_cast<int>(c->code) : DCELL_ROCK;
}

int SwapDungeonCell(int code, int dungeon, int floor, int x, int y) {
    DungeonCell* c = GetDungeonCellRecord(dungeon, floor, x, y);
    if (!c) return DCELL_ROCK;
    // Returns the old code and changes no tiles, so the cell's tiles stay stale until it is
    // retiled. Off the grid it returns rock and writes nothing.
    const int old = c->code;
    c->code = code;
    return old;
}

void SetDungeonCellAndRetile(int dungeon, int floor, int x, int y, int code, int variants) {
    DungeonCell* c = GetDungeonCellRecord(dungeon, floor, x, y);
    if (!c) return;
    // The code is written first because TileDungeonCell reads it back from the grid.
    c->code = code;
    int base = 0, object = 0;
    TileDungeonCell(dungeon, floor, x, y, &base, &object, variants);
    c->baseTile = base;
    c->objectTile = object;
    // A zero overlay stays zero, and a set overlay follows the new object tile.
    if (c->overlay != 0) c->overlay = object;
}

void CloseDungeonGate(int dungeon, int floor, int x, int y) {
    // Only the gate's own cell is retiled here.
    SetDungeonCellAndRetile(dungeon, floor, x, y, DCELL_CLOSED_GATE, 1);
}

void OpenDungeonGate(int dungeon, int floor, int x, int y) {
    SetDungeonCellAndRetile(dungeon, floor, x, y, DCELL_OPEN_GATE, 1);
    // An open gate no longer counts as solid, so each neighbour's edge pattern can change.
    // Neighbours are rewritten with their own code just to retile them, in this order. Floor
    // neighbours may draw Rand() for variants, and off-grid neighbours are skipped.
    static constexpr int kOrder[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};  // left, above, right, below
    for (const auto& d : kOrder) {
        const int nx = x + d[0], ny = y + d[1];
        if (GetDungeonCellRecord(dungeon, floor, nx, ny))
            SetDungeonCellAndRetile(dungeon, floor, nx, ny, GetDungeonCell(dungeon, floor, nx, ny), 1);
    }
}

void SetDungeonCellTreasure96(int dungeon, int floor, int x, int y) {
    // Sets only the code and leaves the tiles as they were.
    if (DungeonCell* c = GetDungeonCellRecord(dungeon, floor, x, y)) c->code = DCELL_PLACED_CHEST;
}

namespace {
// Off the grid this reads rock, so IsDungeonCellRock gives 1 there.
int Is(int code, int dungeon, int floor, int x, int y) { return GetDungeonCell(dungeon, floor, x, y) == code ? 1 : 0; }
}  // namespace

int IsDungeonCellRock(int d, int f, int x, int y) { return Is(DCELL_ROCK, d, f, x, y); }
int IsDungeonCellStairsUp(int d, int f, int x, int y) {
    const int c = GetDungeonCell(d, f, x, y);
    // A two-way stair counts as both up and down.
    return c == DCELL_STAIRS_UP || c == DCELL_STAIRS_BOTH ? 1 : 0;
}
int IsDungeonCellStairsDown(int d, int f, int x, int y) {
    const int c = GetDungeonCell(d, f, x, y);
    return c == DCELL_STAIRS_DOWN || c == DCELL_STAIRS_BOTH ? 1 : 0;
}
int IsDungeonCellEntrance(int d, int f, int x, int y) { return Is(DCELL_ENTRANCE, d, f, x, y); }
int IsDungeonCellSolid6(int d, int f, int x, int y) { return Is(DCELL_SEALED_GATE, d, f, x, y); }
int IsDungeonCellClosedGate(int d, int f, int x, int y) { return Is(DCELL_CLOSED_GATE, d, f, x, y); }
int IsDungeonCellLink(int d, int f, int x, int y) { return Is(DCELL_LINK, d, f, x, y); }
int IsDungeonCellWarpUnseen(int d, int f, int x, int y) { return Is(DCELL_WARP, d, f, x, y); }
int IsDungeonCellWarpSeen(int d, int f, int x, int y) { return Is(DCELL_WARP_KNOWN, d, f, x, y); }
int IsDungeonCellTrapUnseen(int kind, int d, int f, int x, int y) {
    // Trap kinds 1 to 5 map to five consecutive codes; kind 3 tests DCELL_TRAP_HIDDEN + 2. Any
    // other kind gives 0.
    return kind >= 1 && kind <= 5 ? Is(DCELL_TRAP_HIDDEN + kind - 1, d, f, x, y) : 0;
}
int IsDungeonCellTrapSeen(int kind, int d, int f, int x, int y) {
    return kind >= 1 && kind <= 5 ? Is(DCELL_TRAP_SEEN + kind - 1, d, f, x, y) : 0;
}
int IsDungeonCellLockedDoor(int d, int f, int x, int y) { return Is(DCELL_LOCKED_DOOR, d, f, x, y); }
int IsDungeonCellPitUnseen(int d, int f, int x, int y) { return Is(DCELL_PIT_HIDDEN, d, f, x, y); }
int IsDungeonCellPit(int d, int f, int x, int y) { return Is(DCELL_PIT, d, f, x, y); }
int IsDungeonCellTreasure64(int d, int f, int x, int y) { return Is(DCELL_CHEST, d, f, x, y); }
int IsDungeonCellTreasure80(int d, int f, int x, int y) { return Is(DCELL_BARRIER_CHEST, d, f, x, y); }
int IsDungeonCellTreasure96(int d, int f, int x, int y) { return Is(DCELL_PLACED_CHEST, d, f, x, y); }

void GetDungeonNeighbourhood(int out[9], int dungeon, int floor, int x, int y) {
    const DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    // With no floor, every entry is rock.
    const int centre = f ? CodeAt(*f, x, y) : DCELL_ROCK;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            out[(dy + 1) * 3 + dx + 1] = f && OnFloor(*f, x + dx, y + dy) ? CodeAt(*f, x + dx, y + dy) : centre;
}

// --- Counts and floods ----------------------------------------------------------------

int CountFloorCellsByCode(int dungeon, int floor, int code, int countFlag) {
    const DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f || f->cells.empty()) return 0;
    int n = 0;
    for (const DungeonCell& c : f->cells) n += c.code == code;
    // With countFlag zero, the count is divided by the cell total in integer arithmetic. That
    // gives 1 when every cell matches and 0 otherwise.
    return countFlag ? n : n / static_cast<int>(f->cells.size());
}

int CountFloorCellsByTag(int dungeon, int floor, int tag, int countFlag) {
    const DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f || f->cells.empty()) return 0;
    int n = 0;
    for (const DungeonCell& c : f->cells) n += c.areaTag == tag;
    return countFlag ? n : n / static_cast<int>(f->cells.size());
}

void FloodReplaceFloorCells(int dungeon, int floor, int x, int y, int from, int to, int tag) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    // The from == to guard is needed because replaced cells would still match and the flood would
    // never end.
    if (!f || !OnFloor(*f, x, y) || CodeAt(*f, x, y) != from || from == to) return;
    std::vector<int> stack{y * f->rec.width + x};
    auto replace = [&](DungeonCell& c) {
        // A tag of -1 keeps both tags; any other tag sets areaTag and secondTag together.
        c.code = to;
        if (tag != -1) {
            c.areaTag = tag;
            c.secondTag = tag;
        }
    };
    // Each cell is replaced before it is pushed, so its code no longer matches and it cannot be
    // pushed twice. The flood is 4-connected.
    replace(CellOf(*f, x, y));
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int cx = i % f->rec.width, cy = i / f->rec.width;
        for (const auto& d : kDirections) {
            const int nx = cx + d[0], ny = cy + d[1];
            if (!OnFloor(*f, nx, ny) || CodeAt(*f, nx, ny) != from) continue;
            replace(CellOf(*f, nx, ny));
            stack.push_back(ny * f->rec.width + nx);
        }
    }
}

// Replaces every matching cell on the floor, connected or not.
void ReplaceFloorCellCode(int dungeon, int floor, int from, int to, int tag) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f) return;
    for (DungeonCell& c : f->cells) {
        if (c.code != from) continue;
        c.code = to;
        if (tag != -1) {
            c.areaTag = tag;
            c.secondTag = tag;
        }
    }
}

void RetagFloorCells(int dungeon, int floor, int from, int to) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f) return;
    // Changes only areaTag and leaves secondTag, unlike the replace calls.
    for (DungeonCell& c : f->cells)
        if (c.areaTag == from) c.areaTag = to;
}

int IsOutsideBarrier(int kind, int dungeon, int floor, int x, int y) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    // Returns -1 with no floor or no placed barrier. Kind 1 is the door; any other kind is treated
    // as the gate.
    if (!f) return -1;
    int chestX, chestY, barrierX, barrierY;
    if (kind == 1) {
        const DoorRecord& door = f->rec.doors[0];
        if (door.state != DOOR_PLACED) return -1;
        chestX = door.chestX, chestY = door.chestY, barrierX = door.doorX, barrierY = door.doorY;
    } else {
        const GateRecord& gate = f->rec.gates[0];
        if (gate.state != GATE_SEALED) return -1;
        chestX = gate.chestX, chestY = gate.chestY, barrierX = gate.gateX, barrierY = gate.gateY;
    }
    // With the chest off the grid or on rock, every cell counts as outside.
    if (!OnFloor(*f, chestX, chestY) || CodeAt(*f, chestX, chestY) == DCELL_ROCK) return 1;
    // The open cells reached from the chest, the barrier cell stopping the way.
    const int w = f->rec.width;
    std::vector<uint8_t> seen(f->cells.size(), 0);
    std::vector<int> stack{chestY * w + chestX};
    // Cells are marked when pushed and the target is checked when popped. The barrier cell and
    // rock are never crossed, but other doors and gates are. A rock target or the barrier cell
    // itself is never reached and gives 1.
    seen[static_cast<size_t>(chestY * w + chestX)] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int cx = i % w, cy = i / w;
        if (cx == x && cy == y) return 0;
        for (const auto& d : kDirections) {
            const int nx = cx + d[0], ny = cy + d[1];
            if (!OnFloor(*f, nx, ny) || (nx == barrierX && ny == barrierY)) continue;
            const int j = ny * w + nx;
            if (seen[static_cast<size_t>(j)] || CodeAt(*f, nx, ny) == DCELL_ROCK) continue;
            seen[static_cast<size_t>(j)] = 1;
            stack.push_back(j);
        }
    }
    return 1;
}

int FindFreeCellBesideBarrier(int kind, int dungeon, int floor, int* x, int* y, int* facing) {
    const DungeonFloor* rec = GetDungeonFloor(dungeon, floor);
    if (!rec) return -1;
    int bx, by;
    if (kind == 1) {
        if (rec->doors[0].state != DOOR_PLACED) return -1;
        bx = rec->doors[0].doorX, by = rec->doors[0].doorY;
    } else {
        if (rec->gates[0].state != GATE_SEALED) return -1;
        bx = rec->gates[0].gateX, by = rec->gates[0].gateY;
    }
    const DungeonRecord* d = GetDungeonRecord(dungeon);
    // Kind 4 with the last floor: the tower-top case below.
    const bool towerTop = d && d->kind == 4 && floor == DungeonFloorCount(dungeon) - 1;
    struct Side {
        int dx, dy, facing;
    };
    // Sides are tried in this order, and the first usable one wins. Its facing value is returned
    // even when the tower case moves the cell.
    static constexpr Side kSides[4] = {{0, -1, 1}, {0, 1, 3}, {-1, 0, 0}, {1, 0, 2}};  // above, below, left, right
    for (const Side& s : kSides) {
        int nx = bx + s.dx, ny = by + s.dy;
        if (!GetDungeonCellRecord(dungeon, floor, nx, ny)) continue;
        // A side must be on the grid, not rock, and outside the pocket.
        if (IsDungeonCellRock(dungeon, floor, nx, ny) || IsOutsideBarrier(kind, dungeon, floor, nx, ny) != 1) continue;
        if (towerTop && IsDungeonCellStairsDown(dungeon, floor, nx, ny)) {
            // A tower's top floor: step off the stairs onto a free neighbour.
            const int sx = nx, sy = ny;
            // Stops at the first neighbour of the stairs that is floor, a chest or a hidden trap.
            // The result is whichever cell the loop stopped on.
            for (const Side& t : kSides) {
                nx = sx + t.dx, ny = sy + t.dy;
                const int c = GetDungeonCell(dungeon, floor, nx, ny);
                if (c == DCELL_FLOOR || c == DCELL_CHEST || (c >= DCELL_TRAP_HIDDEN && c < DCELL_TRAP_SEEN)) break;
            }
        }
        *x = nx;
        *y = ny;
        *facing = s.facing;
        return 1;
    }
    return -1;
}

const char* GetDungeonEntranceLandName(int dungeon) {
    const DungeonRecord* d = GetDungeonRecord(dungeon);
    if (!d) return nullptr;
    int x = d->x, y = d->y;
    // A dungeon in a town is named by the town's world position.
    if (d->type == DUNGEON_IN_TOWN) {
        const TownRecord* t = GetTownRecord(d->place);
        if (!t) return nullptr;
        x = t->x, y = t->y;
    }
    return WorldLandNameAt(x, y);
}

// --- Tiling ---------------------------------------------------------------------------

int ChooseDungeonEdgeTile(const int codes[9], int dungeon, int variants) {
    // Tries each pattern in order, falling back to 14. Without variants, with a negative dungeon,
    // or with any gate in the neighbourhood, it returns the plain tile and draws nothing.
    int tile = kDefaultEdgeTile;
    for (const EdgePattern& p : kEdgePatterns)
        if (Matches(p, codes)) {
            tile = p.tile;
            break;
        }
    if (dungeon < 0 || !variants) return tile;
    for (int i = 0; i < 9; ++i)
        if (codes[i] == DCELL_SEALED_GATE || codes[i] == DCELL_CLOSED_GATE || codes[i] == DCELL_OPEN_GATE) return tile;
    // This roll is always drawn. Tiles 14, 10 and 21 draw once more. For example, tile 14 with a
    // roll of 12 and an odd second draw becomes 1001.
    if (Rand() % 100 < 30) {
        switch (tile) {
        case 14: tile = 1000 + Rand() % 2; break;
        case 2: tile = 1002; break;
        case 22: tile = 1003; break;
        case 4: tile = 1004; break;
        case 12: tile = 1005; break;
        case 13: tile = 1006; break;
        case 27: tile = 1007; break;
        case 34: tile = 1008; break;
        case 29: tile = 1009; break;
        case 10: tile = Rand() % 2 == 1 ? 1016 : 1011; break;
        case 21: tile = 1013 + Rand() % 2; break;
        default: break;
        }
    }
    // The entrance kind is checked first, so this roll is drawn only for kinds below 2. Its four
    // tiles never appear in the first switch, so at most one pass changes a tile.
    if (EntranceKindOf(dungeon) < 2 && Rand() % 100 < 60) {
        switch (tile) {
        case 5: tile = 1010; break;
        case 7: tile = 1012; break;
        case 30: tile = 1015; break;
        case 32: tile = 1017; break;
        default: break;
        }
    }
    return tile;
}

void TileDungeonCell(int dungeon, int floor, int x, int y, int* baseTile, int* objectTile, int variants) {
    int n[9];
    GetDungeonNeighbourhood(n, dungeon, floor, x, y);
    const int code = n[4];
    // Only plain floor gets variants; every other code's base tile uses edge(0). Centre codes
    // other than rock and gates count as open in the patterns.
    auto edge = [&](int withVariants) { return ChooseDungeonEdgeTile(n, dungeon, withVariants); };
    int base, object;
    switch (code) {
    case DCELL_ROCK:
    case DCELL_SEALED_GATE: base = object = 1; break;
    case DCELL_FLOOR: base = object = edge(variants); break;
    case DCELL_STAIRS_UP: base = edge(0), object = 51; break;
    case DCELL_STAIRS_DOWN: base = edge(0), object = 52; break;
    case DCELL_STAIRS_BOTH: base = edge(0), object = 53; break;
    case DCELL_ENTRANCE: {
        base = edge(0);
        const DungeonRecord* d = GetDungeonRecord(dungeon);
        // Floor 0 always shows 52; deeper floors compare guardValue with floor + 1.
        if (floor == 0) object = 52;
        else object = d && d->guardValue == floor + 1 ? 51 : 53;
        break;
    }
    // A closed gate keeps a solid base with the gate drawn on top.
    case DCELL_CLOSED_GATE: base = 1, object = AboveOrBelowOpen(n) ? 61 : 62; break;
    case DCELL_OPEN_GATE: base = object = AboveOrBelowOpen(n) ? 71 : 72; break;
    case DCELL_LINK:
    case DCELL_WARP_KNOWN: base = edge(0), object = 60; break;
    case DCELL_LOCKED_DOOR: base = edge(0), object = AboveOrBelowOpen(n) ? 49 : 50; break;
    case DCELL_PIT: base = edge(0), object = 58; break;
    case DCELL_CHEST:
    case DCELL_BARRIER_CHEST: base = edge(0), object = 54; break;
    case DCELL_CHEST_OPENED:
    case DCELL_BARRIER_CHEST_OPENED: base = edge(0), object = 55; break;
    case DCELL_PLACED_CHEST: base = edge(0), object = 56; break;
    case DCELL_PLACED_CHEST_OPENED: base = edge(0), object = 57; break;
    // Seen traps show 59. Codes with no case of their own, such as the hidden pit and unseen warp,
    // show their base tile as the object.
    default:
        base = edge(0);
        object = code >= DCELL_TRAP_SEEN && code < DCELL_TRAP_SEEN + 5 ? 59 : base;
        break;
    }
    *baseTile = base;
    *objectTile = object;
}

void TileDungeonFloor(int dungeon, int floor) {
    DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f) return;
    // Goes row by row with variants on and clears overlays. Patterns depend only on codes, but
    // this order fixes the sequence of Rand() draws.
    for (int y = 0; y < f->rec.height; ++y)
        for (int x = 0; x < f->rec.width; ++x) {
            int base = 0, object = 0;
            TileDungeonCell(dungeon, floor, x, y, &base, &object, 1);
            DungeonCell& c = CellOf(*f, x, y);
            c.baseTile = base;
            c.objectTile = object;
            c.overlay = 0;
        }
}

void TileAllDungeons() {
    const int count = static_cast<int>(gWorld.dungeons.size());
    // Tiles dungeons 0 through count − 2, each floor in order. With fewer than two dungeons it
    // does nothing.
    if (count < 2) return;
    for (int d = 0; d < count - 1; ++d)
        for (int f = 0; f < DungeonFloorCount(d); ++f) TileDungeonFloor(d, f);
}
