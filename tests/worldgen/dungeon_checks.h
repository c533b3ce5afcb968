// Invariants of built dungeons, shared by the dungeon tests and the sweep of
// seed codes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "worldgen/dungeon_carving.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

namespace dungeon_checks {

inline const DungeonCell& Cell(const DungeonFloorData& f, int x, int y) {
    return f.cells[static_cast<size_t>(y) * f.rec.width + x];
}

inline bool Inside(const DungeonFloorData& f, int x, int y) {
    return x >= 0 && y >= 0 && x < f.rec.width && y < f.rec.height;
}

// The cells reached from (x, y) over open cells (not rock), the cell
// (bx, by) stopping the way.
inline std::vector<int> Reach(const DungeonFloorData& f, int x, int y, int bx, int by) {
    std::vector<int> seen(f.cells.size(), 0), out;
    std::vector<int> stack{y * f.rec.width + x};
    seen[static_cast<size_t>(stack[0])] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        out.push_back(i);
        const int cx = i % f.rec.width, cy = i / f.rec.width;
        static constexpr int kD[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        for (const auto& d : kD) {
            const int nx = cx + d[0], ny = cy + d[1];
            if (!Inside(f, nx, ny) || (nx == bx && ny == by)) continue;
            const int j = ny * f.rec.width + nx;
            if (seen[static_cast<size_t>(j)] || Cell(f, nx, ny).code == DCELL_ROCK) continue;
            seen[static_cast<size_t>(j)] = 1;
            stack.push_back(j);
        }
    }
    return out;
}

// A pocket's cells are reached from its chest only up to its barrier.
inline void ExpectPocketClosed(const DungeonFloorData& f, int chestX, int chestY, int bx, int by,
                               const std::string& where) {
    if (!Inside(f, chestX, chestY) || Cell(f, chestX, chestY).areaTag < AREA_POCKET_ONE) return;
    for (int i : Reach(f, chestX, chestY, bx, by)) {
        const DungeonCell& c = f.cells[static_cast<size_t>(i)];
        ASSERT_GE(c.areaTag, AREA_POCKET_ONE) << where << ": pocket open at (" << i % f.rec.width << ", "
                                              << i / f.rec.width << ")";
    }
}

// Every floor met on the route can be walked to from the way out of floor
// 0, over every cell but rock (a sealed gate opens when the party walks into
// it; locked doors are taken as opened), stairs, the dungeon's own links and
// pits; a floor met twice in both its areas. The two floors of a labyrinth
// are islands joined only by its links, and the stairs from the floor above
// can land on the island of its way out: then the deepest floor is reached
// straight away and the labyrinth's other islands (the second floor with
// them) never are. That is kept; the labyrinth's floors are not asked for.
inline void ExpectAllFloorsReached(int dungeon, const std::string& where) {
    DungeonBody* body = GetDungeonBody(dungeon);
    const int n = static_cast<int>(body->floors.size());
    const DungeonFloorData& first = body->floors[0];
    int sx = -1, sy = -1;
    for (const StairsRecord& s : first.rec.stairs)
        if (s.x != kNone16 && s.targetFloor == -1) sx = s.x, sy = s.y;
    ASSERT_GE(sx, 0) << where << ": floor 0 has no way out";
    std::vector<std::vector<char>> seen(static_cast<size_t>(n));
    for (int f = 0; f < n; ++f) seen[static_cast<size_t>(f)].assign(body->floors[static_cast<size_t>(f)].cells.size(), 0);
    struct At {
        int f, x, y;
    };
    std::vector<At> stack{{0, sx, sy}};
    seen[0][static_cast<size_t>(sy * first.rec.width + sx)] = 1;
    auto push = [&](int f, int x, int y) {
        const DungeonFloorData& fd = body->floors[static_cast<size_t>(f)];
        if (!Inside(fd, x, y)) return;
        const int code = Cell(fd, x, y).code;
        if (code == DCELL_ROCK) return;
        char& s = seen[static_cast<size_t>(f)][static_cast<size_t>(y * fd.rec.width + x)];
        if (s) return;
        s = 1;
        stack.push_back({f, x, y});
    };
    while (!stack.empty()) {
        const At a = stack.back();
        stack.pop_back();
        const DungeonFloorData& fd = body->floors[static_cast<size_t>(a.f)];
        static constexpr int kD[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        for (const auto& d : kD) push(a.f, a.x + d[0], a.y + d[1]);
        for (int slot = 0; slot < 8; ++slot) {
            const StairsRecord& s = fd.rec.stairs[slot];
            if (s.x != a.x || s.y != a.y || s.targetFloor < 0) continue;
            ASSERT_LT(s.targetFloor, n);
            const DungeonFloorData& to = body->floors[static_cast<size_t>(s.targetFloor)];
            bool back = false;
            for (int t = 0; t < 8; ++t) {
                const StairsRecord& r = to.rec.stairs[t];
                if (r.x == kNone16 || r.targetFloor != a.f || r.targetOccurrence != slot % 2 ||
                    t % 2 != s.targetOccurrence)
                    continue;
                back = true;
                push(s.targetFloor, r.x, r.y);
            }
            ASSERT_TRUE(back) << where << ": stairs of floor " << a.f << " slot " << slot << " to floor "
                              << s.targetFloor << " have no stairs back";
        }
        for (const auto* list : {&body->links1, &body->links2})
            for (const DungeonLink& l : *list)
                if (l.type != LINK_FREE && l.floor == a.f && l.x == a.x && l.y == a.y && l.targetDungeon == dungeon)
                    push(l.targetFloor, l.targetX, l.targetY);
    }
    for (int f = 0; f < n; ++f) {
        const DungeonFloorData& fd = body->floors[static_cast<size_t>(f)];
        bool areas[3] = {};
        for (size_t i = 0; i < fd.cells.size(); ++i)
            if (seen[static_cast<size_t>(f)][i] && fd.cells[i].areaTag >= 1 && fd.cells[i].areaTag <= 2)
                areas[fd.cells[i].areaTag] = true;
        const int reserved = GetDungeonRecord(dungeon)->reservedFloor;
        if (reserved != kNoReservedFloor && (f == reserved || f == reserved + 1)) continue;
        EXPECT_TRUE(areas[1]) << where << ": floor " << f << " is never reached";
        if (fd.rec.routeState == 2) {
            EXPECT_TRUE(areas[2]) << where << ": area 2 of floor " << f << " is never reached";
        }
    }
}

// The invariants of every regular dungeon and of the joining one. Returns
// the number of locked doors seen.
inline int ExpectDungeonInvariants(int difficulty, const std::string& where) {
    std::set<int> keys;
    const int joining = JoiningDungeonIndex();
    for (int d = 0; d < joining; ++d) {
        const std::string at = where + " dungeon " + std::to_string(d);
        SCOPED_TRACE(at);
        const DungeonRecord* rec = GetDungeonRecord(d);
        DungeonBody* body = GetDungeonBody(d);
        const int n = static_cast<int>(body->floors.size());
        EXPECT_EQ(n, rec->floorCount);
        EXPECT_EQ(rec->floorBytes, n * 432);
        EXPECT_EQ(body->links1.size(), 50u);
        EXPECT_EQ(rec->links1Bytes, 50 * 36);
        const bool tower = rec->kind == 4;
        int maxPosition = 0;
        std::set<int> positions;
        for (int f = 0; f < n; ++f) {
            const DungeonFloor& fr = body->floors[static_cast<size_t>(f)].rec;
            EXPECT_GE(fr.routeState, 1) << "floor " << f;
            for (int p : {static_cast<int>(fr.area1Position), static_cast<int>(fr.area2Position)}) {
                if (p < 0) continue;
                EXPECT_TRUE(positions.insert(p).second) << "route position " << p << " twice";
                maxPosition = std::max(maxPosition, p);
            }
        }
        const DungeonFloor& deepest = body->floors[static_cast<size_t>(n - 1)].rec;
        if (rec->type != DUNGEON_CONTINUES_FROM) {
            EXPECT_EQ(body->floors[0].rec.area1Position, 0);
            EXPECT_EQ(deepest.area1Position, maxPosition);
        } else {
            EXPECT_EQ(deepest.area1Position, 0);
        }
        for (int f = 0; f < n; ++f) {
            const DungeonFloorData& fd = body->floors[static_cast<size_t>(f)];
            const std::string onFloor = at + " floor " + std::to_string(f);
            for (int slot = 0; slot < 8; ++slot) {
                const StairsRecord& s = fd.rec.stairs[slot];
                if (s.x == kNone16) continue;
                const int code = Cell(fd, s.x, s.y).code;
                EXPECT_EQ(code, slot < 4 ? DCELL_STAIRS_UP : DCELL_STAIRS_DOWN) << onFloor << " slot " << slot;
                if (s.targetFloor == -1) {
                    EXPECT_EQ(f, 0) << onFloor << ": a way out below floor 0";
                }
            }
            if (f == n - 1 && !tower) {
                for (const DungeonCell& c : fd.cells) EXPECT_NE(c.code, DCELL_STAIRS_DOWN) << onFloor;
            }
            const DoorRecord& door = fd.rec.doors[0];
            if (door.state == DOOR_PLACED) {
                EXPECT_EQ(Cell(fd, door.doorX, door.doorY).code, DCELL_LOCKED_DOOR) << onFloor;
                EXPECT_TRUE(keys.insert(door.keyNumber).second) << onFloor << " key " << door.keyNumber;
                ExpectPocketClosed(fd, door.chestX, door.chestY, door.doorX, door.doorY, onFloor + " door");
            }
            const GateRecord& gate = fd.rec.gates[0];
            if (gate.state == GATE_SEALED || gate.state == GATE_CLOSED) {
                EXPECT_EQ(gate.state, difficulty == 1 ? GATE_CLOSED : GATE_SEALED) << onFloor;
                EXPECT_EQ(Cell(fd, gate.gateX, gate.gateY).code,
                          difficulty == 1 ? DCELL_CLOSED_GATE : DCELL_SEALED_GATE)
                    << onFloor;
                ExpectPocketClosed(fd, gate.chestX, gate.chestY, gate.gateX, gate.gateY, onFloor + " gate");
            }
            // The two areas of a floor met twice never touch but at the door.
            for (int y = 0; y < fd.rec.height; ++y)
                for (int x = 0; x + 1 < fd.rec.width; ++x)
                    for (const auto& o : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                        if (!Inside(fd, o.first, o.second)) continue;
                        const DungeonCell &a = Cell(fd, x, y), &b = Cell(fd, o.first, o.second);
                        auto barrier = [](const DungeonCell& c) {
                            return c.code == DCELL_LOCKED_DOOR || c.code == DCELL_SEALED_GATE ||
                                   c.code == DCELL_CLOSED_GATE;
                        };
                        if (barrier(a) || barrier(b)) continue;
                        const bool apart = (a.areaTag == 1 && b.areaTag == 2) || (a.areaTag == 2 && b.areaTag == 1);
                        EXPECT_FALSE(apart) << onFloor << " areas meet at (" << x << ", " << y << ")";
                    }
        }
        ExpectAllFloorsReached(d, at);
        if (::testing::Test::HasFailure()) return static_cast<int>(keys.size());
    }
    // Key numbers run 0, 1, 2, ... over all dungeons.
    int expect = 0;
    for (int k : keys) EXPECT_EQ(k, expect++) << where;
    EXPECT_EQ(static_cast<int>(keys.size()), static_cast<int>(gWorld.head.keyCount)) << where;
    EXPECT_LT(static_cast<int>(keys.size()), 100) << where;
    // The joining dungeon: one floor, a column with up stairs at both ends.
    DungeonBody* last = GetDungeonBody(joining);
    EXPECT_EQ(last->floors.size(), 1u) << where;
    if (last->floors.size() == 1) {
        const DungeonFloorData& f = last->floors[0];
        EXPECT_EQ(f.rec.width, 40);
        for (int y = 1; y <= 38; ++y)
            EXPECT_EQ(Cell(f, 20, y).code, y == 1 || y == 38 ? DCELL_STAIRS_UP : DCELL_FLOOR) << where << " row " << y;
        EXPECT_EQ(f.rec.stairs[STAIRS_PREV_UP].y, 38);
        EXPECT_EQ(f.rec.stairs[STAIRS_PREV_UP + 1].y, 1);
    }
    return static_cast<int>(keys.size());
}

}  // namespace dungeon_checks
