/*
 * Generates the terrain of gWorldMap, drawing every random choice from the shared game stream
 * through Rand, so the order of calls and draws decides the map a seed yields. BuildLandMass goes
 * first: it resets every cell to mountain, carves plain with a random walk and turns the mountain
 * reachable from the corner into sea. The later passes work over that result: growing special and
 * feature areas with GrowArea, marking an inland pocket, laying patches, foothills and 2 x 2
 * mountain blocks, and storing a conjunction cell in gGame. TerrainCount, ReplaceTerrain and
 * FloodFillTerrain are the shared tools, and TERRAIN_WORK is a scratch code that its users turn
 * into a final code before returning.
 */
#include "worldgen/land_mass.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"
#include "platform/game_rand.h"
#include "worldgen/world_map.h"

namespace {

// Step directions shared by the walks: 0 is y+1, 1 is x-1, 2 is y-1 and 3 is x+1; BuildLandMass,
// CanGrow and AddTerrainPatches test their edge limits in this order.
constexpr int kDirX[4] = {0, -1, 0, 1};
constexpr int kDirY[4] = {1, 0, -1, 0};

// FloodRandomCell samples this many cells before giving up with -1.
constexpr int kFloodRandomTries = 101;
constexpr int kGrowAttempts = 200;
constexpr int kAnchoredAttempts = 99;
// If none of these samples is plain, the patch walk still starts from the last one.
constexpr int kPatchSiteTries = 200;
constexpr int kPocketRounds = 15;
constexpr int kSpecialAreaAttempts = 6;
// Failed growths allowed per restart of the lake search; retries reach -1 after 101 failures.
constexpr int kLakeRetries = 100;
// The lake search restarts its retry counter while its need stays at 20 or
// more; past this many restarts it gives up like a search that ran dry.
constexpr int kLakeRestarts = 50;
// The counter runs down from this value to -1, so a pass makes 1001 mountain hits.
constexpr int kMountainBlockRounds = 1000;
// Rounds that miss the mountains are not counted by the pass itself.
constexpr int kMountainBlockMisses = 1000000;

WorldMap& Map() { return gWorldMap; }
int Width() { return gWorldMap.rec.width; }
int Height() { return gWorldMap.rec.height; }
int At(int x, int y) { return gWorldMap.Terrain(x, y); }
// Writes off the map are dropped, so callers may stamp cells next to an edge without checking.
void Set(int x, int y, int code) {
    if (gWorldMap.OnMap(x, y)) gWorldMap.SetTerrain(x, y, code);
}

// Draws from 5 to Width() - 6, keeping 5 cells from each edge; for width 40 that is 5-34. Both
// axes use the width, and Width() must exceed 10 for the modulo.
int InnerBand() { return Rand() % (Width() - 10) + 5; }

// The count is one byte of the 23-byte seed block plus worldSeeds[1]; the static_assert keeps
// worldSeeds right after the 18 permutation bytes, so phases 18-22 read worldSeeds[0..4]. Example:
// phaseOffsets[2] = 7 and worldSeeds[1] = 3 give 10 for phase 2. Phases outside 0-22 skip nothing.
int DiscardCount(int phase) {
    const uint8_t* seedBlock = gGame.phaseOffsets;  // permutation, then the five seeds
    static_assert(offsetof(GameRecord, worldSeeds) == offsetof(GameRecord, phaseOffsets) + 18);
    if (phase < 0 || phase > 22) return 0;
    const uint8_t perm = phase < 18 ? seedBlock[phase] : gGame.worldSeeds[phase - 18];
    return perm + gGame.worldSeeds[1];
}

// The empty box starts inverted, so the first Add sets all four bounds.
struct Box {
    int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    void Add(int x, int y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// Anchors 5 cells in from both edges of a random corner, corners 1 and 3 on the far x side and 2
// and 3 on the far y side, then grows special sea for 300 steps over sea; returns GrowArea's 1 or
// -1.
int PlaceSpecialSea() {
    const int size = Width();
    static constexpr int kNear = 5;
    const int corner = Rand() % 4;
    const int ax = corner == 1 || corner == 3 ? size - kNear : kNear;
    const int ay = corner >= 2 ? size - kNear : kNear;
    return GrowArea(TERRAIN_SEA, TERRAIN_SPECIAL_SEA, 300, ax, ay);
}

// Negative anchor offsets count back from the far edge: on a 60 map corner 1 anchors at (50, 5).
// Each pass floods one mountain region starting at a 2 x 2 block into TERRAIN_WORK; a region
// smaller than need is turned back and need drops by one, so the wanted size shrinks from 100
// until some region fits.
int PlaceSpecialLake(int kind) {
    const int size = Width();
    const int corner = Rand() % 4;
    static const int kAnchors[4][2] = {{10, 10}, {-10, 5}, {5, -10}, {-10, -10}};
    const int ax = kAnchors[corner][0] < 0 ? size + kAnchors[corner][0] : kAnchors[corner][0];
    const int ay = kAnchors[corner][1] < 0 ? size + kAnchors[corner][1] : kAnchors[corner][1];
    int need = 100;
    int retries = kLakeRetries;
    int restarts = 0;
    for (;;) {
        // Retries fall only on failed growth; once need is under 20 or restarts pass kLakeRestarts
        // the search returns -1, with every work cell already turned back.
        if (retries < 0) {
            if (need < 20 || ++restarts > kLakeRestarts) return -1;
            retries = kLakeRetries;
        }
        FloodRandomCell(TERRAIN_MOUNTAIN, TERRAIN_WORK, 1);
        // A flood that found no start leaves no work cells, so it too lowers need.
        if (TerrainCount(TERRAIN_WORK) < need) {
            ReplaceTerrain(TERRAIN_WORK, TERRAIN_MOUNTAIN);
            --need;
            continue;
        }
        const int special = kind == TERRAIN_MOUNTAIN ? TERRAIN_SPECIAL_MOUNTAIN : TERRAIN_SPECIAL_WATER;
        // On success the rest of the work region becomes inland sea for a lake, or mountain again
        // for a mountain area, so the special area sits inside it.
        if (GrowArea(TERRAIN_WORK, special, 100, ax, ay) == 1) {
            ReplaceTerrain(TERRAIN_WORK, kind == TERRAIN_MOUNTAIN ? TERRAIN_MOUNTAIN : TERRAIN_INLAND_SEA);
            return 1;
        }
        ReplaceTerrain(TERRAIN_WORK, TERRAIN_MOUNTAIN);
        --retries;
    }
}

// The codes FindConjunctionCell accepts opposite the special water.
bool IsLandCode(int c) { return (c >= 32 && c <= 36) || c == 40 || c == 41; }

// The 4 x 4 square around a 2 x 2 block at (x, y) is mountain, or holds the
// facing cells of a neighbouring block where it touches one.
bool MountainBlockFits(int x, int y) {
    // Scans the square from (x-1, y-1) to (x+2, y+2).
    for (int dy = -1; dy <= 2; ++dy)
        for (int dx = -1; dx <= 2; ++dx) {
            const int c = At(x + dx, y + dy);
            if (c == TERRAIN_MOUNTAIN) continue;
            // allowed stays -1 for the block's own four cells and the four corners, so these must
            // be plain mountain; an edge cell may instead hold the quadrant an aligned
            // neighbouring block shows on that side, letting blocks sit edge to edge.
            int allowed = -1;
            if (dx == -1 && dy == 0) allowed = TERRAIN_MOUNTAIN_BLOCK_NE;
            else if (dx == -1 && dy == 1) allowed = TERRAIN_MOUNTAIN_BLOCK_SE;
            else if (dx == 0 && dy == -1) allowed = TERRAIN_MOUNTAIN_BLOCK_SW;
            else if (dx == 1 && dy == -1) allowed = TERRAIN_MOUNTAIN_BLOCK_SE;
            else if (dx == 2 && dy == 0) allowed = TERRAIN_MOUNTAIN_BLOCK_NW;
            else if (dx == 2 && dy == 1) allowed = TERRAIN_MOUNTAIN_BLOCK_SW;
            else if (dx == 0 && dy == 2) allowed = TERRAIN_MOUNTAIN_BLOCK_NW;
            else if (dx == 1 && dy == 2) allowed = TERRAIN_MOUNTAIN_BLOCK_NE;
            if (c != allowed) return false;
        }
    return true;
}

}  // namespace

void AdvanceRandomStream(int phase) {
    // The values are discarded: jumping over them leaves the stream where
    // drawing them would.
    gGameRand.Skip(static_cast<uint64_t>(DiscardCount(phase)));
}

int TerrainCount(int code) {
    int count = 0;
    for (const WorldCell& cell : Map().cells) count += cell.terrain == code;
    return count;
}

// Share in whole percent, truncated: a 40 x 40 map has 16 cells per percent, so 31 cells give 1.
// Maps under 100 cells always give 0.
int TerrainSharePercent(int code) {
    const int hundredth = Width() * Height() / 100;
    return hundredth > 0 ? TerrainCount(code) / hundredth : 0;
}

int TerrainExists(int code) {
    for (const WorldCell& cell : Map().cells)
        if (cell.terrain == code) return 1;
    return 0;
}

void ReplaceTerrain(int from, int to) {
    for (WorldCell& cell : Map().cells)
        if (cell.terrain == from) cell.terrain = to;
}

// Colours four-connected cells of from into to. Each cell is recoloured when pushed, so it is
// pushed once; the from == to guard stops a fill that would change nothing. The explicit stack
// keeps large regions off the call stack.
void FloodFillTerrain(int x, int y, int from, int to) {
    if (from == to || !Map().OnMap(x, y) || At(x, y) != from) return;
    std::vector<std::pair<int, int>> stack;
    Set(x, y, to);
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + kDirX[d], ny = cy + kDirY[d];
            if (Map().OnMap(nx, ny) && At(nx, ny) == from) {
                Set(nx, ny, to);
                stack.emplace_back(nx, ny);
            }
        }
    }
}

void BuildLandMass(int steps) {
    for (WorldCell& cell : Map().cells) cell.terrain = TERRAIN_MOUNTAIN;
    const int width = Width(), height = Height();
    int16_t x = static_cast<int16_t>(Rand() % (width - 4) + 2);
    int16_t y = static_cast<int16_t>(Rand() % (height - 4) + 2);
    // Quadrant budgets start at steps and lose one per cell carved in that quadrant; when one
    // falls below a fresh draw the walk is turned away from it.
    int16_t nw = static_cast<int16_t>(steps), ne = nw, sw = nw, se = nw;
    const int hx = width / 2, hy = height / 2;
    for (int16_t i = 0; i < steps; ++i) {
        int dir = Rand() % 4;
        AdvanceRandomStream(dir);
        // Each test may override the one above; a low sw picks y-1 or x+1, out of the x < hx, y >=
        // hy quadrant.
        if (sw < Rand() % steps) dir = Rand() % 2 ? 2 : 3;
        if (nw < Rand() % steps) dir = Rand() % 2 ? 0 : 3;
        if (ne < Rand() % steps) dir = Rand() % 2 == 0 ? 1 : 0;
        if (se < Rand() % steps) dir = Rand() % 2 ? 1 : 2;
        auto push = [&](bool position, int d) {
            if (position && Rand() % 100 < 50) dir = d;
        };
        // Half the time the walk is pushed away from the 5-cell bands beside the centre lines,
        // then from the 7-cell margins; later pushes win, so the margins have the last say.
        push(hy - 5 < y && y < hy, 2);
        push(hx < x && x < hx + 5, 3);
        push(hy < y && y < hy + 5, 0);
        push(hx - 5 < x && x < hx, 1);
        push(y > height - 8, 2);
        push(x < 7, 3);
        push(y < 7, 0);
        push(x > width - 8, 1);
        // Runs of 1-3 cells while i % 100 is below the width, else 1-5: on a 40 map steps 40-99 of
        // each hundred take the long runs.
        const int run = i % 100 < width ? Rand() % 3 + 1 : Rand() % 5 + 1;
        for (int r = 0; r < run; ++r) {
            // Moves stop 2 cells from each edge, so the two outer rows and columns are never
            // carved; a blocked move still re-marks the current cell and spends quadrant budget.
            if (dir == 0 && y < height - 3) ++y;
            else if (dir == 1 && x > 2) --x;
            else if (dir == 2 && y > 2) --y;
            else if (dir == 3 && x < width - 3) ++x;
            x = std::max<int16_t>(x, 2);
            Set(x, y, TERRAIN_PLAIN);
            if (x >= hx && y < hy) --ne;
            else if (x >= hx) --se;
            else if (y >= hy) --sw;
            else --nw;
        }
    }
    // That untouched border ring is connected mountain, so filling from (0, 0) turns all mountain
    // reaching the edge into sea; mountain enclosed by plain stays.
    FloodFillTerrain(0, 0, TERRAIN_MOUNTAIN, TERRAIN_SEA);
}

void MarkInlandPocket() {
    for (int round = 0; round < kPocketRounds; ++round) {
        // Stops once the mark covers 1% or more. A region under 2% becomes the mark, a larger one
        // reverts; one under 1% is kept yet doesn't stop the loop, so small pockets may add up. On
        // a 40 x 40 map a 20-cell region gives share 1 and ends the search next round.
        if (TerrainSharePercent(TERRAIN_POCKET_MARK) > 0) return;
        if (FloodRandomCell(TERRAIN_MOUNTAIN, TERRAIN_WORK, 0) == 1)
            ReplaceTerrain(TERRAIN_WORK,
                           TerrainSharePercent(TERRAIN_WORK) < 2 ? TERRAIN_POCKET_MARK : TERRAIN_MOUNTAIN);
    }
}

int FloodRandomCell(int code, int to, int needBlock) {
    for (int t = 0; t < kFloodRandomTries; ++t) {
        const int x = InnerBand();
        const int y = InnerBand();
        bool hit = At(x, y) == code;
        // With needBlock the cell and its x+1, y+1 and diagonal neighbours must all match, so the
        // flood starts in a 2 x 2 block; only the first hit is flooded.
        if (needBlock) hit = hit && At(x + 1, y) == code && At(x, y + 1) == code && At(x + 1, y + 1) == code;
        if (hit) {
            FloodFillTerrain(x, y, code, to);
            return 1;
        }
    }
    return -1;
}

int CanGrow(int x, int y, int dir, int onCode, int newCode) {
    const int width = Width(), height = Height();
    // This edge test comes before the draw, so a move from the last allowed row or column takes no
    // random number; past it half the moves are refused, then moves from within 5 cells of that
    // edge.
    if ((dir == 0 && y == height - 3) || (dir == 1 && x == 2) || (dir == 2 && y == 2) || (dir == 3 && x == width - 3))
        return 0;
    if (Rand() % 100 >= 50) return 0;
    if ((dir == 0 && y > height - 6) || (dir == 1 && x < 5) || (dir == 2 && y < 5) || (dir == 3 && x > width - 6))
        return 0;
    // The three cells two steps ahead, as (x-1, y+2), (x, y+2), (x+1, y+2) for direction 0, must
    // be the base or the new code.
    for (int k = -1; k <= 1; ++k) {
        int cx, cy;
        switch (dir) {
        case 0: cx = x + k, cy = y + 2; break;
        case 1: cx = x - 2, cy = y + k; break;
        case 2: cx = x + k, cy = y - 2; break;
        default: cx = x + 2, cy = y + k; break;
        }
        const int c = At(cx, cy);
        if (c != onCode && c != newCode) return 0;
    }
    return 1;
}

int GrowArea(int onCode, int newCode, int steps, int ax, int ay) {
    const int width = Width(), height = Height();
    int x = 0, y = 0;
    bool found = false;
    // A seed needs a 3 x 3 square of onCode and plain two cells away on some side, so the area
    // touches land.
    for (int attempt = 1; attempt <= kGrowAttempts && !found; ++attempt) {
        x = InnerBand();
        y = InnerBand();
        if (ax != -1 && ay != -1 && attempt <= kAnchoredAttempts) {
            const int hx = width / 2;
            const int spread = std::max(1, width / 4 - 10);
            // low() gives 5 to 4 + spread and high() adds three quarters of the width: on an 80
            // map 5-14 and 65-74; on a 40 map spread is 1, so low() is always 5.
            auto low = [&] { return 5 + Rand() % spread; };
            auto high = [&] { return 5 + Rand() % spread + 3 * width / 4; };
            if (ax >= hx && ay >= hx) {
                x = low();
                y = low();
            } else if (ax >= hx) {
                x = low();
                y = high();
                x = high();
                y = high();
            } else if (ay >= hx) {
                x = high();
                y = low();
            }
        }
        bool block = true;
        for (int dy = -1; dy <= 1 && block; ++dy)
            for (int dx = -1; dx <= 1 && block; ++dx) block = At(x + dx, y + dy) == onCode;
        found = block && (At(x, y + 2) == TERRAIN_PLAIN || At(x, y - 2) == TERRAIN_PLAIN ||
                          At(x + 2, y) == TERRAIN_PLAIN || At(x - 2, y) == TERRAIN_PLAIN);
    }
    if (!found) return -1;

    Box box;
    auto put = [&](int px, int py) {
        Set(px, py, newCode);
        box.Add(px, py);
    };
    // The seed 2 x 2 is laid cell by cell with a growth test between puts; each test may draw from
    // the stream, so this order fixes later draws.
    put(x, y);
    const int a = CanGrow(x, y, 0, onCode, newCode);
    put(x, y + 1);
    const int b = CanGrow(x, y + 1, 3, onCode, newCode);
    put(x + 1, y + 1);
    const int c = CanGrow(x + 1, y + 1, 2, onCode, newCode);
    put(x + 1, y);
    if (!a || !b || !c) {
        // Clears every cell of newCode on the map, not only this area.
        ReplaceTerrain(newCode, onCode);
        return -1;
    }
    int wx = x + 1, wy = y;
    // A step moves only when CanGrow allows, so at most steps cells are added beyond the seed.
    for (int s = 0; s < steps; ++s) {
        const int dir = Rand() % 4;
        if (CanGrow(wx, wy, dir, onCode, newCode)) {
            wx += kDirX[dir];
            wy += kDirY[dir];
            put(wx, wy);
        }
    }
    // Clamping keeps the scan's bx + 1 and by + 1 inside the two-cell border.
    box.maxX = std::min(box.maxX, width - 3);
    box.maxY = std::min(box.maxY, height - 3);
    // Whole 2 x 2 blocks of the new area, each cell counted once.
    constexpr int kCounted = -1;
    int blocks = 0;
    // Counted blocks are masked with -1 so overlapping blocks aren't counted twice; scanning row
    // by row, the first block found wins.
    for (int by = box.minY; by < box.maxY; ++by)
        for (int bx = box.minX; bx < box.maxX; ++bx)
            if (At(bx, by) == newCode && At(bx + 1, by) == newCode && At(bx, by + 1) == newCode &&
                At(bx + 1, by + 1) == newCode) {
                ++blocks;
                Set(bx, by, kCounted);
                Set(bx + 1, by, kCounted);
                Set(bx, by + 1, kCounted);
                Set(bx + 1, by + 1, kCounted);
            }
    ReplaceTerrain(kCounted, newCode);
    // Needs more than 3 disjoint blocks and more than 9 cells of newCode on the map: 4 blocks (16
    // cells) pass, 3 blocks fail however many cells; on failure the area is erased.
    if (blocks > 3 && TerrainCount(newCode) > 9) return 1;
    ReplaceTerrain(newCode, onCode);
    return -1;
}

// Up to kSpecialAreaAttempts tries: 0 special sea, 1 lake, 2 mountain area; any other type, as
// 255, counts as placed without change.
int PlaceSpecialArea(int /*difficulty*/, int type) {
    for (int attempt = 0; attempt < kSpecialAreaAttempts; ++attempt) {
        int result;
        switch (type) {
        case 0: result = PlaceSpecialSea(); break;
        case 1: result = PlaceSpecialLake(TERRAIN_SEA); break;
        case 2: result = PlaceSpecialLake(TERRAIN_MOUNTAIN); break;
        default: result = 1; break;
        }
        if (result != -1) return 1;
    }
    return -1;
}

// A walk paints only plain cells, so it crosses earlier patches without repainting them; it steps
// onto anything but sea or mountain and stays 2 cells from the edges. A refused step still paints
// the current cell if plain.
int AddTerrainPatches(int count, int steps, int code) {
    const int width = Width(), height = Height();
    for (int walk = 0; walk < count; ++walk) {
        int x = 0, y = 0;
        for (int t = 0; t < kPatchSiteTries; ++t) {
            x = InnerBand();
            y = InnerBand();
            if (At(x, y) == TERRAIN_PLAIN) break;
        }
        for (int s = 0; s < steps; ++s) {
            const int dir = Rand() % 4;
            const int nx = x + kDirX[dir], ny = y + kDirY[dir];
            const bool inside = (dir == 0 && ny < height - 2) || (dir == 1 && nx > 1) || (dir == 2 && ny > 1) ||
                                (dir == 3 && nx < width - 2);
            if (inside && At(nx, ny) != TERRAIN_SEA && At(nx, ny) != TERRAIN_MOUNTAIN) {
                x = nx;
                y = ny;
            }
            if (At(x, y) == TERRAIN_PLAIN) Set(x, y, code);
        }
    }
    return 1;
}

void AddFoothills(int difficulty) {
    const int width = Width(), height = Height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (At(x, y) != TERRAIN_PLAIN) continue;
            // Chance per plain cell is difficulty x 16 + 70 percent: 70 at 0, 86 at 1, certain
            // from 2. The draw is taken before the neighbour test.
            if (Rand() % 100 >= difficulty * 16 + 70) continue;
            bool mountain = false;
            for (int dy = -1; dy <= 1 && !mountain; ++dy)
                for (int dx = -1; dx <= 1 && !mountain; ++dx)
                    mountain = (dx || dy) && Map().OnMap(x + dx, y + dy) && At(x + dx, y + dy) == TERRAIN_MOUNTAIN;
            // Only true mountain counts, so new foothills don't spread along the row.
            if (mountain) Set(x, y, TERRAIN_FOOTHILL);
        }
}

void FindConjunctionCell() {
    // Runs only with story flag 57 set; keeps the first sea cell, row by row, with the chosen
    // special code on one side and a land code opposite, leaving gGame unchanged if none is found.
    if (!TestStoryFlag(57)) return;
    const int special = TestStoryFlag(STORYFLAG_AREA_SEA) ? TERRAIN_SPECIAL_SEA : TERRAIN_SPECIAL_WATER;
    constexpr int kOff = 255;
    // Off-map neighbours read 255, which IsLandCode rejects.
    auto read = [](int x, int y) { return gWorldMap.OnMap(x, y) ? At(x, y) : kOff; };
    const int width = Width(), height = Height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (At(x, y) != TERRAIN_SEA) continue;
            const int pairs[4][2] = {{read(x - 1, y), read(x + 1, y)},
                                     {read(x + 1, y), read(x - 1, y)},
                                     {read(x, y - 1), read(x, y + 1)},
                                     {read(x, y + 1), read(x, y - 1)}};
            for (const auto& p : pairs)
                if (p[0] == special && IsLandCode(p[1])) {
                    gGame.conjunctionX = x;
                    gGame.conjunctionY = y;
                    return;
                }
        }
}

// Four unanchored 100-step areas, sea features then mountain features; a failed growth is dropped
// and the next still runs.
void AddFeatureAreas() {
    GrowArea(TERRAIN_SEA, TERRAIN_SEA_FEATURE_B, 100, -1, -1);
    GrowArea(TERRAIN_SEA, TERRAIN_SEA_FEATURE_A, 100, -1, -1);
    GrowArea(TERRAIN_MOUNTAIN, TERRAIN_MOUNTAIN_FEATURE_B, 100, -1, -1);
    GrowArea(TERRAIN_MOUNTAIN, TERRAIN_MOUNTAIN_FEATURE_A, 100, -1, -1);
}

void AddMountainBlocks() {
    // Without a mountain cell in the inner band no round would ever count.
    const int lo = 5, hi = Width() - 6;
    bool anyMountain = false;
    for (int y = lo; y <= hi && !anyMountain; ++y)
        for (int x = lo; x <= hi && !anyMountain; ++x) anyMountain = At(x, y) == TERRAIN_MOUNTAIN;
    if (!anyMountain) return;
    // Only draws landing on mountain use up the counter; misses are capped, which ends the pass
    // once blocks hold every inner-band mountain cell.
    int counter = kMountainBlockRounds;
    int misses = 0;
    while (counter >= 0 && misses < kMountainBlockMisses) {
        const int x = InnerBand();
        const int y = InnerBand();
        if (At(x, y) != TERRAIN_MOUNTAIN) {
            ++misses;
            continue;
        }
        --counter;
        // A fitting cell becomes the NW corner; its cells leave TERRAIN_MOUNTAIN, so later samples
        // cannot pick them.
        if (!MountainBlockFits(x, y)) continue;
        Set(x, y, TERRAIN_MOUNTAIN_BLOCK_NW);
        Set(x + 1, y, TERRAIN_MOUNTAIN_BLOCK_NE);
        Set(x, y + 1, TERRAIN_MOUNTAIN_BLOCK_SW);
        Set(x + 1, y + 1, TERRAIN_MOUNTAIN_BLOCK_SE);
    }
}
