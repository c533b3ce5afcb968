/*
 * Places one world's special sites, towns, dungeons, capital and start point on the generated
 * terrain map, and gives each map region a level and place number. PlaceSpecialSites retries
 * PlaceSpecialSiteSet, which finds 2 x 2 blocks of a special terrain and fills the world's last
 * dungeon and town records; it restores the terrain after each failed try, then sets story flags
 * and gGame.worldPlaceFlag. PlaceTownsAndDungeons then reads those records and that flag. It
 * builds a list of group entries, reserves the entries the special sites took, and searches for
 * world 0's capital. It places every other entry on an 8 x 8 RegionPlan of 10-cell regions,
 * spreads group codes over the empty regions and writes them into the map's region cells.
 * PlaceStartPosition reads the capital record, so it runs after the capital is placed.
 */
#include "worldgen/placement.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/kingdoms.h"
#include "worldgen/land_mass.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

// Plan regions are 10 cells wide, so this grid spans 80 cells on each axis; TakePosition clamps
// larger coordinates into the last row or column.
constexpr int kPlanGrid = 8;
constexpr int kNoCode = -1;
constexpr int kSiteSetTries = 100;
constexpr int kSpecialBlockMisses = 401;
constexpr int kPairedSiteTries = 201;
// A paired dungeon must lie fewer than this many cells from the continuation dungeon's block on
// each axis.
constexpr int kPairedSiteReach = 20;
// Outer castle retries, draws in the first limit round, and draws in each later round.
constexpr int kCastleTries = 102;
constexpr int kCastleFirstRound = 501;
constexpr int kCastleRound = 202;
// Refusals one region may collect before SpreadRegionCodes rolls the plan back; each rollback
// spends one unit of kRestartBudget.
constexpr int kRefusalLimit = 100;
constexpr int kRestartBudget = 300;
// The place and start searches have no bound of their own; these end them
// long after any map that offers a site has given one.
constexpr int kMaxPlaceSiteRounds = 20000;
constexpr int kMaxStartDraws = 1000;
constexpr int kFairyTownKind = 5;

// One town or dungeon still to place. code and level come from its group, and x, y and placed are
// set only by TakePosition.
struct PlaceEntry {
    bool town = false;
    bool placed = false;
    int x = -1;
    int y = -1;
    int code = 0;
    int level = 0;
};

// Per region, indexed [ry][rx]: the group code that owns it and how many places were set in it.
// Both arrays start uninitialised until Clear runs.
struct RegionPlan {
    int code[kPlanGrid][kPlanGrid];
    int counter[kPlanGrid][kPlanGrid];
    void Clear() {
        for (auto& row : code) std::fill(std::begin(row), std::end(row), kNoCode);
        std::memset(counter, 0, sizeof counter);
    }
};

int Width() { return gWorldMap.rec.width; }
int Height() { return gWorldMap.rec.height; }
int At(int x, int y) { return gWorldMap.Terrain(x, y); }
int PerRow() { return gWorldMap.rec.regionWidth; }
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

const PerWorldEntry& Entry() { return PerWorld(gCurrentWorld); }
// The index is clamped to 0, so a world with no groups reads groups[0].
int LastGroupLevel() { return Entry().groups[std::max(0, Entry().groupCount - 1)].level; }
// Example: group 1 at level 3 gives 3 * 10 + 2 = 32. Later code recovers the level with / 10 and
// the group with % 10, which holds only while g + 1 stays below 10.
int GroupCode(int g) { return Entry().groups[g].level * 10 + g + 1; }

// True when the 2 x 2 block whose top-left cell is (x, y) is entirely code.
bool HasBlock(int code, int x, int y) {
    return At(x, y) == code && At(x + 1, y) == code && At(x, y + 1) == code && At(x + 1, y + 1) == code;
}

// Draws random cells until one starts a 2 x 2 block of code, then returns 1 with that corner. It
// returns -1 after 401 misses.
int FindSpecialBlock(int code, int* x, int* y) {
    for (int misses = 0; misses < kSpecialBlockMisses;) {
        const int cx = Rand() % Width();
        const int cy = Rand() % Height();
        if (HasBlock(code, cx, cy)) {
            *x = cx;
            *y = cy;
            return 1;
        }
        ++misses;
    }
    return -1;
}

// Draws cells in a square around (cx, cy) whose half-width r starts at 5. It accepts the first
// cell whose own cell and the cells to its right and lower right are all in 32..36. terrain
// receives the cell's own code when that is 33 or 34, else 41.
int FindDungeonSite(int cx, int cy, int* x, int* y, int* terrain) {
    const int width = Width(), height = Height();
    int counted = 0;
    for (int r = 5; r < 40;) {
        // Rand() % (2 * r) spans 0..2r-1, so nx runs from cx - r to cx + r - 1.
        const int nx = Rand() % (2 * r) + cx - r;
        const int ny = cy + Rand() % (2 * r) - r;
        // Off-map draws skip the counter below, so only on-map misses widen the search.
        if (nx < 1 || nx >= width - 1 || ny <= 0 || ny >= height - 1) continue;
        if (InRange(At(nx + 1, ny), 32, 36) && InRange(At(nx + 1, ny + 1), 32, 36) && InRange(At(nx, ny), 32, 36)) {
            *x = nx;
            *y = ny;
            const int c = At(nx, ny);
            *terrain = c == 33 || c == 34 ? c : 41;
            return 1;
        }
        // Every 21 on-map misses widen r by one, up to r = 39, so at most 35 * 21 misses occur
        // before -1.
        if (++counted == 21) {
            counted = 0;
            ++r;
        }
    }
    return -1;
}

bool DungeonOfWorld(int index) { return index >= FirstDungeonOfWorld() && index <= LastDungeonOfWorld(); }
bool TownOfWorld(int index) { return index >= FirstTownOfWorld() && index <= LastTownOfWorld(); }

// Picks one special terrain present on the map and records a shown code of 33 or 34 for it. It
// then finds four blocks of that terrain: block 0 holds the last dungeon for type 2 or 3, and
// block 1 the last town for type 1 or 3. For variant 1, block 2 holds a continuation dungeon and
// block 3 a paired dungeon found near it. Returns 1 on success or when no special terrain exists,
// and -1 when any block search fails.
int PlaceSpecialSiteSet(int variant, int* chosen, int type) {
    bool present[3];
    for (int i = 0; i < 3; ++i) {
        present[i] = TerrainExists(TERRAIN_SPECIAL_SEA + i) != 0;
        // Every slot is reset first, so only the picked terrain keeps a shown code after this
        // call.
        gWorldMap.rec.shownCodes[i] = kNoShownCode;
    }
    // With no special terrain, *chosen is left unwritten, and the caller's code stays 0.
    if (!present[0] && !present[1] && !present[2]) return 1;
    int pick;
    do {
        pick = Rand() % 3;
    } while (!present[pick]);
    const int code = TERRAIN_SPECIAL_SEA + pick;
    const int shown = Rand() % 2 + 33;
    gWorldMap.rec.shownCodes[pick] = shown;
    *chosen = code;

    const int level = LastGroupLevel();
    const int lastDungeon = LastDungeonOfWorld();
    const int lastTown = LastTownOfWorld();
    int filled0 = lastDungeon;
    int e = -1;
    int ex = 0, ey = 0;
    for (int b = 0; b < 4; ++b) {
        int x, y;
        // Each block is searched before its type or variant is checked, so a failed search fails
        // the whole set even for a block that then goes unused.
        if (FindSpecialBlock(code, &x, &y) != 1) return -1;
        if (b == 0) {
            const int kind = DungeonKindBySurroundings(x, y);
            if ((type == 2 || type == 3) && DungeonOfWorld(lastDungeon)) {
                // gWorldPlan.specialDungeonWorld is compared against gCurrentWorld + 1, so it
                // counts worlds from 1.
                const int flags = gWorldPlan.specialDungeonWorld == gCurrentWorld + 1 ? DUNGEON_SPECIAL : DUNGEON_PLAIN;
                FillDungeonRecord(lastDungeon, level, flags, kNoPartner, kind, kOnWorldMap, x, y, shown,
                                  TERRAIN_DUNGEON);
            }
            filled0 = lastDungeon;
        } else if (b == 1) {
            if ((type == 1 || type == 3) && TownOfWorld(lastTown)) {
                const bool fairy = lastTown < kPlanTownRows && gWorldPlan.townPlan[lastTown].kind == kFairyTownKind;
                FillTownRecord(lastTown, level, TOWN_SPECIAL_SITE, kNoPartner, x, y, shown,
                               fairy ? TERRAIN_FAIRY_TOWN : TERRAIN_TOWN);
                if (fairy) NameFairyKingdom(lastTown);
            }
        } else if (b == 2) {
            if (variant != 1) continue;
            // Block 0 filled the last dungeon unless type is 1, so this takes the next free index.
            // With lastDungeon 12, type 1 gives e = 12, and other types give e = 11.
            e = type == 1 ? lastDungeon : filled0 - 1;
            if (DungeonOfWorld(e))
                FillDungeonRecord(e, level, DUNGEON_CONTINUES_FROM, e - 1, DungeonKindBySurroundings(x, y),
                                  kOnWorldMap, x, y, shown, TERRAIN_DUNGEON);
            // Block 3 measures its paired site against this position.
            ex = x, ey = y;
        } else {
            if (variant != 1) continue;
            bool placed = false;
            // Each try runs a full widening search around block 3. A site found too far from block
            // 2's position costs one try of the 201.
            for (int t = 0; t < kPairedSiteTries && !placed; ++t) {
                int sx, sy, terrain;
                if (FindDungeonSite(x, y, &sx, &sy, &terrain) != 1) continue;
                if (std::abs(sx - ex) >= kPairedSiteReach || std::abs(sy - ey) >= kPairedSiteReach) continue;
                placed = true;
                // The paired record sits one index before e and names e as its partner; the world
                // header notes the pairing and that first index.
                if (DungeonOfWorld(e - 1)) {
                    FillDungeonRecord(e - 1, level, DUNGEON_CONTINUES_BELOW, e, DungeonKindBySurroundings(sx, sy),
                                      kOnWorldMap, sx, sy, terrain, TERRAIN_DUNGEON);
                    gWorld.head.pairedSpecial[gCurrentWorld] = 1;
                    gWorld.head.pairedFirstDungeon[gCurrentWorld] = e - 1;
                }
            }
            if (!placed) return -1;
        }
    }
    return 1;
}

// --- Towns and dungeons ---------------------------------------------------------

std::vector<PlaceEntry> BuildPlaceList() {
    std::vector<PlaceEntry> list;
    const PerWorldEntry& e = Entry();
    // Groups beyond kGroupSlots are dropped. Each group adds townCount town entries and
    // dungeonCount dungeon entries, all with the group's code and level.
    for (int g = 0; g < e.groupCount && g < kGroupSlots; ++g) {
        const PlaceGroup& group = e.groups[g];
        PlaceEntry town{true, false, -1, -1, GroupCode(g), group.level};
        PlaceEntry dungeon{false, false, -1, -1, GroupCode(g), group.level};
        // Example: a world-1 group with 2 towns and 3 dungeons lists D D D T T, while world 0's
        // first group always lists its towns first.
        const bool townsFirst = group.townCount >= group.dungeonCount || (gCurrentWorld == 0 && g == 0);
        for (int pass = 0; pass < 2; ++pass) {
            const bool towns = (pass == 0) == townsFirst;
            const int count = towns ? group.townCount : group.dungeonCount;
            for (int i = 0; i < count; ++i) list.push_back(towns ? town : dungeon);
        }
    }
    return list;
}

// Sizes of the joined areas of `code`, one per cell; a cell outside the code
// has size 0. The castle search asks it for many cells of an unchanging map.
std::vector<int> JoinedAreaSizes(int code) {
    const int width = Width(), height = Height();
    std::vector<int> label(static_cast<size_t>(width) * height, -1);
    std::vector<int> sizes;
    std::vector<int> stack;
    // Each unlabelled cell of code starts a new area id. The stack fill over four neighbours
    // labels that whole area before the scan moves on, and count ends as its size.
    for (int start = 0; start < width * height; ++start) {
        if (label[start] >= 0 || gWorldMap.cells[start].terrain != code) continue;
        const int id = static_cast<int>(sizes.size());
        int count = 0;
        label[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++count;
            const int x = i % width, y = i / width;
            const int next[4][2] = {{x, y + 1}, {x - 1, y}, {x, y - 1}, {x + 1, y}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                const int j = n[1] * width + n[0];
                if (label[j] < 0 && gWorldMap.cells[j].terrain == code) {
                    label[j] = id;
                    stack.push_back(j);
                }
            }
        }
        sizes.push_back(count);
    }
    // Cells of any other code keep label -1 and map to size 0.
    std::vector<int> out(label.size(), 0);
    for (size_t i = 0; i < label.size(); ++i) out[i] = label[i] >= 0 ? sizes[static_cast<size_t>(label[i])] : 0;
    return out;
}

// Samples cells 2 or more from each edge whose eight neighbours are all code. Without an anchor it
// takes the last such cell of the first round that has one, with a joined area above 0. With an
// anchor it keeps the farthest cell beyond 3 * PerRow from (ax, ay) whose area reaches the round's
// limit. Returns 1 with the cell, or -1.
int FindCastleSite(const std::vector<int>& area, int* outX, int* outY, int code, int ax, int ay) {
    const int width = Width(), height = Height();
    const bool anchored = ax != -1 && ay != -1;
    bool answered = false;
    int bestX = 0, bestY = 0, bestDistance = -1;
    // The limit falls 100, 95 ... 15 over 18 rounds. The farthest distance found persists across
    // rounds, so a later, laxer round replaces the pick only with a farther cell.
    for (int limit = 100, round = 0; limit >= 15; limit -= 5, ++round) {
        const int tries = round == 0 ? kCastleFirstRound : kCastleRound;
        if (round > 0 && !anchored && answered) break;
        for (int t = 0; t < tries; ++t) {
            const int x = Rand() % (width - 4) + 2;
            const int y = Rand() % (height - 4) + 2;
            bool around = true;
            for (int dy = -1; dy <= 1 && around; ++dy)
                for (int dx = -1; dx <= 1 && around; ++dx)
                    if (dx || dy) around = At(x + dx, y + dy) == code;
            if (!around) continue;
            // The eight neighbours were checked but not the centre; a size above 0 means the
            // centre is code too.
            const int joined = area[static_cast<size_t>(y) * width + x];
            if (!anchored) {
                if (joined > 0) {
                    answered = true;
                    bestX = x, bestY = y;
                }
                continue;
            }
            const int distance = std::abs(x - ax) + std::abs(y - ay);
            // Example: with PerRow 8 a site must lie more than 24 cells, counted along both axes,
            // from the anchor.
            if (distance > 3 * PerRow() && joined >= limit && distance > bestDistance) {
                bestDistance = distance;
                bestX = x, bestY = y;
                answered = true;
            }
        }
        if (!anchored && answered) break;
    }
    if (!answered) return -1;
    *outX = bestX;
    *outY = bestY;
    return 1;
}

// Tests the 2 x 2 block at (x, y). Its top-left and bottom-right cells need 32..36; the other two
// need 32..36 when strict, or 30..36 otherwise.
bool SiteTerrain(int x, int y, bool strict) {
    if (!(InRange(At(x, y), 32, 36) && InRange(At(x + 1, y + 1), 32, 36))) return false;
    if (strict) return InRange(At(x + 1, y), 32, 36) && InRange(At(x, y + 1), 32, 36);
    return InRange(At(x + 1, y), 30, 36) && InRange(At(x, y + 1), 30, 36);
}

// If the entry's code already holds regions, sites are drawn just beside a random held region.
// Otherwise random strict sites go into uncoded regions. Either search returns -1 after
// kMaxPlaceSiteRounds draws.
int FindPlaceSite(const RegionPlan& plan, const PlaceEntry& entry, int* outX, int* outY) {
    const int per = PerRow();
    const int v = entry.code;
    std::vector<std::pair<int, int>> holding;
    for (int ry = 0; ry < per; ++ry)
        for (int rx = 0; rx < per; ++rx)
            if (plan.code[ry][rx] == v) holding.emplace_back(rx, ry);
    // Cells outside the per x per grid read as kNoCode, so the map edge counts as free.
    auto codeAt = [&](int rx, int ry) {
        return rx >= 0 && ry >= 0 && rx < per && ry < per ? plan.code[ry][rx] : kNoCode;
    };
    const int width = Width(), height = Height();
    if (!holding.empty()) {
        for (int round = 0; round < kMaxPlaceSiteRounds; ++round) {
            const auto [rx, ry] = holding[static_cast<size_t>(Rand() % static_cast<int>(holding.size()))];
            int x = 10 * rx, y = 10 * ry;
            const bool mainX = Rand() % 100 % 2 == 0;
            int& main = mainX ? x : y;
            int& other = mainX ? y : x;
            // One axis moves by +10..19 or -0..9 and the other by +0..9. From region (2, 3),
            // adding on x gives x 30..39 and y 30..39, the region to the right.
            if (Rand() % 100 % 2 == 0) main += Rand() % 10 + 10;
            else main -= Rand() % 10;
            other += Rand() % 10;
            if (!(4 < x && x < width - 5 && 4 < y && y < height - 5)) continue;
            if (!SiteTerrain(x, y, false)) continue;
            const int sx = x / 10, sy = y / 10;
            // Rand() % 100 > 89 holds for 10 of 100 values, so a site inside a region already
            // holding the code is kept about one time in ten.
            if (codeAt(sx, sy) == v && !(Rand() % 100 > 89)) continue;
            // The site's region must border a region holding the code, which keeps each group's
            // regions joined.
            if (codeAt(sx - 1, sy) != v && codeAt(sx + 1, sy) != v && codeAt(sx, sy - 1) != v && codeAt(sx, sy + 1) != v)
                continue;
            *outX = x;
            *outY = y;
            return 1;
        }
        return -1;
    }
    // The first 100 draws that pass the terrain test also need all four neighbouring regions
    // uncoded; later ones need only their own region free.
    int budget = 100;
    for (int round = 0; round < kMaxPlaceSiteRounds; ++round) {
        const int x = Rand() % (width - 10) + 5;
        const int y = Rand() % (height - 10) + 5;
        if (!SiteTerrain(x, y, true)) continue;
        const int sx = x / 10, sy = y / 10;
        const bool freeAround = codeAt(sx - 1, sy) == kNoCode && codeAt(sx + 1, sy) == kNoCode &&
                                codeAt(sx, sy - 1) == kNoCode && codeAt(sx, sy + 1) == kNoCode;
        const bool budgetLeft = budget > 0;
        --budget;
        if (codeAt(sx, sy) != kNoCode) continue;
        if (budgetLeft && !freeAround) continue;
        *outX = x;
        *outY = y;
        return 1;
    }
    return -1;
}

// Overwrites any code the region had and counts one more place in it.
void TakePosition(RegionPlan& plan, PlaceEntry& entry, int x, int y, int code) {
    entry.placed = true;
    entry.x = x;
    entry.y = y;
    const int rx = std::clamp(x / 10, 0, kPlanGrid - 1), ry = std::clamp(y / 10, 0, kPlanGrid - 1);
    ++plan.counter[ry][rx];
    plan.code[ry][rx] = code;
}

// Spreads the group codes over the regions left without one.
void SpreadRegionCodes(RegionPlan& plan) {
    const int per = PerRow();
    const int groups = Entry().groupCount;
    auto countUncoded = [&] {
        int n = 0;
        for (int ry = 0; ry < per; ++ry)
            for (int rx = 0; rx < per; ++rx) n += plan.code[ry][rx] == kNoCode;
        return n;
    };
    int uncoded = countUncoded();
    // With no coded region, the pick loop below could never end.
    if (uncoded == per * per) return;  // nothing to spread from
    const int firstCode = GroupCode(0), lastCode = GroupCode(std::max(0, groups - 1));
    int copy[kPlanGrid][kPlanGrid];
    std::memcpy(copy, plan.code, sizeof copy);
    const int copyUncoded = uncoded;
    int refusals[kPlanGrid][kPlanGrid] = {};
    int budget = kRestartBudget;
    static constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    while (uncoded > 0) {
        int rx, ry;
        do {
            rx = Rand() % per;
            ry = Rand() % per;
        } while (plan.code[ry][rx] == kNoCode);
        const int d = Rand() % 4;
        const int nx = rx + kSteps[d][0], ny = ry + kSteps[d][1];
        if (nx < 0 || ny < 0 || nx >= per || ny >= per || plan.code[ny][nx] != kNoCode) continue;
        const int code = plan.code[ry][rx];
        // The first group's area may not reach the last group's, nor the
        // reverse: the regions around the neighbour are looked at, and the
        // first of the other group decides.
        const int other = groups <= 2 ? kNoCode : code == firstCode ? lastCode : code == lastCode ? firstCode : kNoCode;
        bool ended = false;
        for (int dy = -1; dy <= 1 && !ended && other != kNoCode; ++dy)
            for (int dx = -1; dx <= 1 && !ended; ++dx) {
                const int ax = nx + dx, ay = ny + dy;
                if ((!dx && !dy) || ax < 0 || ay < 0 || ax >= per || ay >= per || plan.code[ay][ax] != other) continue;
                if (refusals[ny][nx] < kRefusalLimit) {
                    ++refusals[ny][nx];
                    ended = true;
                } else if (budget > 0) {
                    std::memcpy(plan.code, copy, sizeof copy);
                    uncoded = copyUncoded;
                    std::memset(refusals, 0, sizeof refusals);
                    --budget;
                    ended = true;
                }
            }
        if (ended) continue;
        plan.code[ny][nx] = code;
        --uncoded;
        std::memset(refusals, 0, sizeof refusals);
    }
}

}  // namespace

// The first on-map sea or mountain among the eight neighbours, scanned row by row from top-left,
// gives 0 or 1 half the time and otherwise 2 for sea or 3 for mountain. With neither present, the
// result is 1 for 30 of 100 draws, else 0.
int DungeonKindBySurroundings(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if ((!dx && !dy) || !gWorldMap.OnMap(x + dx, y + dy)) continue;
            const int c = At(x + dx, y + dy);
            if (c == TERRAIN_SEA || c == TERRAIN_MOUNTAIN) {
                const int r = Rand() % 4;
                return r < 2 ? r : (c == TERRAIN_SEA ? 2 : 3);
            }
        }
    return Rand() % 100 >= 70 ? 1 : 0;
}

// A null record leaves nothing changed; otherwise the name is stored in CP932 within
// kPlaceNameSize and the type set.
void NameFairyKingdom(int town) {
    TownRecord* t = GetTownRecord(town);
    if (!t) return;
    StoreCp932Field(t->name, kPlaceNameSize, "小妖精の国");
    t->type = TOWN_FAIRY;
}

int PlaceSpecialSites(int /*difficulty*/, int /*groupCount*/, int specialSite, int storyFlagToSet) {
    // The terrain is copied once, before any try, so each failed try restarts from the same map.
    std::vector<int> saved(gWorldMap.cells.size());
    for (size_t i = 0; i < saved.size(); ++i) saved[i] = gWorldMap.cells[i].terrain;
    // This flag becomes PlaceSpecialSiteSet's variant and later selects which entries
    // PlaceTownsAndDungeons reserves.
    gGame.worldPlaceFlag = storyFlagToSet == 56 || storyFlagToSet == 58 ? 1 : 0;
    int code = 0;
    int result = -1;
    for (int t = 0; t < kSiteSetTries && result != 1; ++t) {
        result = PlaceSpecialSiteSet(gGame.worldPlaceFlag, &code, specialSite);
        if (result != 1)
            for (size_t i = 0; i < saved.size(); ++i) gWorldMap.cells[i].terrain = saved[i];
    }
    if (result != 1) return -1;
    // No special area on the map leaves both area flags clear.
    if (code == TERRAIN_SPECIAL_MOUNTAIN || code == 0) ClearStoryFlag(46);
    else SetStoryFlag(46);
    if (code == TERRAIN_SPECIAL_SEA) SetStoryFlag(STORYFLAG_AREA_SEA);
    else ClearStoryFlag(STORYFLAG_AREA_SEA);
    // Only flags 52 through 58 are set; other values set none.
    if (storyFlagToSet >= 52 && storyFlagToSet <= 58) SetStoryFlag(storyFlagToSet);
    return 1;
}

int PlaceTownsAndDungeons() {
    const int w = gCurrentWorld;
    const PerWorldEntry& e = Entry();
    std::vector<PlaceEntry> list = BuildPlaceList();
    RegionPlan plan;
    plan.Clear();
    const int lastCode = GroupCode(std::max(0, e.groupCount - 1));

    // Special world: the entries whose sites the special places took.
    int lastDungeonEntry = -1, lastTownEntry = -1;
    // Remembers the list's last town entry and last dungeon entry, or -1 when the list has none.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) (list[i].town ? lastTownEntry : lastDungeonEntry) = i;
    if (e.isSpecial) {
        // specialSite is read as a signed byte.
        const int site = static_cast<int8_t>(e.specialSite);
        auto takeTown = [&] {
            const TownRecord* t = GetTownRecord(LastTownOfWorld());
            if (lastTownEntry >= 0 && t) TakePosition(plan, list[lastTownEntry], t->x, t->y, lastCode);
        };
        // Walks backward over dungeon entries only, skipping towns. Each of them takes the site of
        // one record counted down from the world's last dungeon, stamped with the last group's
        // code.
        auto takeDungeons = [&](int n) {
            // The last n dungeon entries take the last n dungeon records' sites.
            int entry = lastDungeonEntry;
            for (int k = 0; k < n && entry >= 0; ++k) {
                const DungeonRecord* d = GetDungeonRecord(LastDungeonOfWorld() - k);
                if (d && LastDungeonOfWorld() - k >= FirstDungeonOfWorld())
                    TakePosition(plan, list[entry], d->x, d->y, lastCode);
                do {
                    --entry;
                } while (entry >= 0 && list[entry].town);
            }
        };
        // Reserved entries are marked placed, so the loop below skips them and their regions
        // already carry the last group's code.
        if (gGame.worldPlaceFlag == 1) {
            if (site == 1) takeDungeons(2);
            if (site == 2 || site == 3) takeDungeons(3);
            if (site == 1 || site == 3) takeTown();
        } else {
            if (site == 1 || site == 3) takeTown();
            if (site == 2 || site == 3) takeDungeons(1);
        }
    }

    int nextTown = FirstTownOfWorld();
    int nextDungeon = FirstDungeonOfWorld();

    // World 0's capital: its first town.
    if (w == 0) {
        int capital = -1;
        for (int i = 0; i < static_cast<int>(list.size()) && capital < 0; ++i)
            if (list[i].town && !list[i].placed) capital = i;
        if (capital >= 0) {
            int ax = -1, ay = -1;
            if (e.isSpecial) {
                const int anchor = static_cast<int8_t>(e.specialSite) == 1 ? lastTownEntry : lastDungeonEntry;
                if (anchor >= 0 && list[anchor].placed) ax = list[anchor].x, ay = list[anchor].y;
            }
            bool found = false;
            int x = 0, y = 0;
            // Area sizes are computed once, since the terrain does not change during the castle
            // tries.
            const std::vector<int> area = JoinedAreaSizes(TERRAIN_PLAIN);
            for (int t = 0; t < kCastleTries && !found; ++t) {
                if (FindCastleSite(area, &x, &y, TERRAIN_PLAIN, ax, ay) != 1) continue;
                // A castle site counts only if no place has yet been set in its region.
                found = plan.counter[std::clamp(y / 10, 0, kPlanGrid - 1)][std::clamp(x / 10, 0, kPlanGrid - 1)] == 0;
            }
            if (!found) return -1;
            const int level = e.groups[0].level;
            FillTownRecord(nextTown, level, TOWN_CAPITAL, kNoPartner, x, y, 0, TERRAIN_CAPITAL);
            gWorld.head.zero0 = 0;
            gWorld.head.capitalLevel = level;
            gWorld.head.zero8 = 0;
            gWorld.head.capitalTown = 0x10 | (nextTown & 0xFF);
            TakePosition(plan, list[capital], x, y, GroupCode(0));
            ++nextTown;
        }
    }

    for (PlaceEntry& entry : list) {
        if (entry.placed) continue;
        int x, y;
        // A failed search aborts the whole placement with -1, and the records filled so far stay
        // as written.
        if (FindPlaceSite(plan, entry, &x, &y) != 1) return -1;
        const int rx = x / 10, ry = y / 10;
        if (rx >= kPlanGrid || ry >= kPlanGrid) return -1;
        // A site in a region owned by another group ends the placement rather than being retried.
        if (plan.code[ry][rx] != kNoCode && plan.code[ry][rx] != entry.code) return -1;
        TakePosition(plan, entry, x, y, entry.code);
        const int here = At(x, y);
        // A site standing on 33 or 34 passes that code on as its shown terrain; other sites use
        // the place's default terrain.
        const int t = here == 33 || here == 34 ? here : 0;
        if (!entry.town) {
            FillDungeonRecord(nextDungeon++, entry.level, DUNGEON_PLAIN, kNoPartner, DungeonKindBySurroundings(x, y),
                              kOnWorldMap, x, y, t ? t : TERRAIN_DUNGEON, TERRAIN_DUNGEON);
        } else if (nextTown < kPlanTownRows && gWorldPlan.townPlan[nextTown].kind == kFairyTownKind) {
            FillTownRecord(nextTown, entry.level, 0, kNoPartner, x, y, t ? t : TERRAIN_FAIRY_TOWN, TERRAIN_FAIRY_TOWN);
            NameFairyKingdom(nextTown++);
        } else {
            FillTownRecord(nextTown++, entry.level, 0, kNoPartner, x, y, t ? t : TERRAIN_TOWN, TERRAIN_TOWN);
        }
    }

    SpreadRegionCodes(plan);
    const int per = PerRow();
    for (int ry = 0; ry < per && ry < kPlanGrid; ++ry)
        for (int rx = 0; rx < per && rx < kPlanGrid; ++rx) {
            const int code = plan.code[ry][rx];
            RegionCell& r = gWorldMap.Region(rx, ry);
            r.level = code == kNoCode ? 0 : code / 10;
            // Example: code 32 in world 1 gives level 3 and place number 2 + 5 = 7. Uncoded
            // regions get 0 for both.
            r.placeNumber = code == kNoCode ? 0 : code % 10 + 5 * w;
        }
    return 1;
}

// Runs once per plan, since any index other than -1 returns at once. It takes the first dungeon
// copy marked in-town within TotalDungeonCount, and it needs a known town and a dungeon of this
// world. Its old 2 x 2 map block turns to plain, and the record is refilled to sit inside the
// town. Returns 1 on every path.
int PlaceTownDungeon() {
    if (gWorldPlan.inTownDungeon != -1) return 1;
    int index = -1;
    for (int i = 0; i < kPlanDungeonCopies && index < 0; ++i)
        if (gWorldPlan.dungeonCopies[i].inTown == 1 && i < TotalDungeonCount()) index = i;
    if (index < 0) return 1;
    const int town = TownIndexById(gWorldPlan.dungeonCopies[index].townPlace);
    if (town < 0 || !DungeonOfWorld(index)) return 1;
    gWorldPlan.inTownDungeon = index;
    const DungeonRecord* d = GetDungeonRecord(index);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (gWorldMap.OnMap(d->x + dx, d->y + dy)) gWorldMap.SetTerrain(d->x + dx, d->y + dy, TERRAIN_PLAIN);
    FillDungeonRecord(index, 20, DUNGEON_IN_TOWN, kNoPartner, 1, town, 0, 0, 0, 0);
    return 1;
}

void PlaceStartPosition() {
    const TownRecord* capital = GetTownRecord(FirstTownOfWorld());
    if (!capital) return;
    const int x = capital->x, y = capital->y;
    // Left, above, below and right of the 2 x 2 block, facing the capital.
    struct Side {
        int dx, dy, facing;
    };
    // Example: the entry (-1, 0, 2) puts the start left of the capital, and the fallback formula
    // below also gives facing 2 for that cell.
    static constexpr Side kSides[4] = {{0, 2, 1}, {-1, 0, 2}, {0, -1, 3}, {2, 0, 0}};
    // The draws repeat sides freely; a side that is not plain can be drawn again.
    for (int draw = 0; draw < kMaxStartDraws; ++draw) {
        const Side& s = kSides[Rand() % 4];
        if (At(x + s.dx, y + s.dy) == TERRAIN_PLAIN) {
            gGame.startX = x + s.dx;
            gGame.startY = y + s.dy;
            gGame.startFacing = s.facing;
            return;
        }
    }
    // Past the bound: the nearest plain cell, facing the capital.
    int best = -1, bx = x, by = y;
    for (int cy = 0; cy < Height(); ++cy)
        for (int cx = 0; cx < Width(); ++cx) {
            if (At(cx, cy) != TERRAIN_PLAIN) continue;
            const int distance = std::abs(cx - x) + std::abs(cy - y);
            // Ties keep the first cell in row order. With no plain cell at all, the start stays on
            // the capital with facing 0.
            if (best < 0 || distance < best) best = distance, bx = cx, by = cy;
        }
    gGame.startX = bx;
    gGame.startY = by;
    const int dx = x - bx, dy = y - by;
    // A horizontal offset at least as large as the vertical one faces 2 when the capital lies to
    // the right, else 0; otherwise it faces 3 when the capital lies below, else 1.
    gGame.startFacing = std::abs(dx) >= std::abs(dy) ? (dx > 0 ? 2 : 0) : (dy > 0 ? 3 : 1);
}

// Acts only for difficulty 1. Each hidden town and dungeon of the current world is unhidden, and
// every entry of its hiddenTerrain is set to the terrain now at its site.
void RevealHiddenPlaces(int difficulty) {
    if (difficulty != 1) return;
    for (int i = FirstTownOfWorld(); i <= LastTownOfWorld(); ++i) {
        TownRecord* t = GetTownRecord(i);
        if (!t || !t->hidden) continue;
        t->hidden = 0;
        for (LeI32& h : t->hiddenTerrain) h = At(t->x, t->y);
    }
    for (int i = FirstDungeonOfWorld(); i <= LastDungeonOfWorld(); ++i) {
        DungeonRecord* d = GetDungeonRecord(i);
        if (!d || !d->hidden) continue;
        d->hidden = 0;
        for (LeI32& h : d->hiddenTerrain) h = At(d->x, d->y);
    }
}
