/*
 * Gives every region of the world map's region grid a type from the terrain cells it holds, then
 * refines those types in passes that must run in this order: capes, a shore re-check, isolated
 * shores, and sea joined to the border. Types live in workingType while the passes run, with
 * REGION_MARK and REGION_NAMED as temporary states, and BuildRegions derives each region's kind
 * from the result. NameRegions copies the types to keptType, because naming overwrites them. It
 * then floods each connected area of one type, writes a random katakana name plus a suffix chosen
 * by type and area size into the land-name table, and stores that entry's index in the regions.
 */
#include "worldgen/regions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/katakana_names.h"
#include "worldgen/land_mass.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kCounterCount = 6;
constexpr int kAreaSweeps = 16;
constexpr int kBorderRounds = 10;
constexpr int kBorderRings = 3;
// Two names clash when their first 12 bytes agree.
constexpr size_t kClashBytes = 12;  // six characters
// Redrawing a clashing name ends after this many tries (a clash is rare).
constexpr int kMaxNameRedraws = 1000;

// Tallies of terrain codes in one region. c[5] holds the sea cells that Classify tests, and
// c[0]-c[4] are the land counters compared by IsLargestCount.
struct Counters {
    int c[kCounterCount] = {};
};

int PerRow() { return gWorldMap.rec.regionWidth; }
bool OnGrid(int rx, int ry) { return rx >= 0 && ry >= 0 && rx < PerRow() && ry < PerRow(); }
RegionCell& Region(int rx, int ry) { return gWorldMap.Region(rx, ry); }
// Off the grid counts as open sea, so edge regions treat the world beyond the border as sea.
int Type(int rx, int ry) { return OnGrid(rx, ry) ? static_cast<int>(Region(rx, ry).workingType) : REGION_OPEN_SEA; }

// Counts the 100 terrain cells of one region into the six counters. Codes not listed add to none
// of them.
Counters CountRegionTerrain(int rx, int ry) {
    Counters n;
    for (int y = ry * kRegionSize; y < (ry + 1) * kRegionSize; ++y)
        for (int x = rx * kRegionSize; x < (rx + 1) * kRegionSize; ++x) {
            switch (gWorldMap.Terrain(x, y)) {
            case 1:
            case 5: ++n.c[0]; break;
            case 4:
            case 31:
            case 35: ++n.c[1]; break;
            case 33: ++n.c[2]; break;
            case 2:
            case 36: ++n.c[3]; break;
            case 32:
            case 34: ++n.c[4]; break;
            case 3:
            case 30: ++n.c[5]; break;
            default: break;
            }
        }
    return n;
}

bool IsLargestCount(const Counters& n, int k) {
    // Ties count as largest, and the sea counter c[5] is not compared.
    for (int i = 0; i < 5; ++i)
        if (n.c[k] < n.c[i]) return false;
    return true;
}

// The land type of a region with fewer than 50 sea cells. The re-check of an
// isolated shore lowers mountains less and leaves out the last two overrides.
int LandType(Counters n, bool recheck) {
    int type = REGION_MOUNTAINS;
    if (recheck) {
        // For example, outside a re-check, c[1] = 30 and c[2] = 14 lower c[1] to 14. Both the
        // mountain and the forest tests then pass, and forest wins because its test comes later.
        if (n.c[1] > 16) n.c[1] -= 8;
    } else if (n.c[1] > 20) {
        n.c[1] -= 16;
    }
    // Each passing test overrides the one before it, so ties resolve in order: pocket, then plain,
    // inland water, forest, mountains.
    if (IsLargestCount(n, 1)) type = REGION_MOUNTAINS;
    if (IsLargestCount(n, 2)) type = REGION_FOREST;
    if (IsLargestCount(n, 0)) type = REGION_INLAND_WATER;
    if (IsLargestCount(n, 4)) type = REGION_PLAIN;
    if (IsLargestCount(n, 3)) type = REGION_POCKET;
    if (!recheck) {
        if (n.c[3] > 15) type = REGION_POCKET;
        if (n.c[0] > 15) type = REGION_INLAND_WATER;
    }
    return type;
}

int Classify(const Counters& n, bool recheck) {
    // Regions with 90 or more sea cells are open sea, and 50-89 are shore. Below that the land
    // counters decide.
    if (n.c[5] >= 90) return REGION_OPEN_SEA;
    if (n.c[5] >= 50) return REGION_SHORE;
    return LandType(n, recheck);
}

bool AllOpenSea(std::initializer_list<std::pair<int, int>> regions) {
    for (const auto& [rx, ry] : regions)
        if (Type(rx, ry) != REGION_OPEN_SEA) return false;
    return true;
}

// Each 2 x 2 block with no open sea inside is tested against four neighbour sets. Each set covers
// most of three sides of the block's surrounding ring, so a block that has open sea there on three
// sides becomes four cape regions. The loops stop one short, so the block stays on the grid. Cape
// marks written earlier in the loop are seen by later blocks.
void MarkCapes() {
    const int per = PerRow();
    for (int y = 0; y < per - 1; ++y)
        for (int x = 0; x < per - 1; ++x) {
            if (Type(x, y) == REGION_OPEN_SEA || Type(x + 1, y) == REGION_OPEN_SEA ||
                Type(x, y + 1) == REGION_OPEN_SEA || Type(x + 1, y + 1) == REGION_OPEN_SEA)
                continue;
            const std::pair<int, int> t1{x, y - 1}, t2{x + 1, y - 1}, b2{x + 1, y + 2}, l1{x - 1, y},
                l2{x - 1, y + 1}, r1{x + 2, y}, r2{x + 2, y + 1}, tl{x - 1, y - 1}, tr{x + 2, y - 1},
                bl{x - 1, y + 2}, br{x + 2, y + 2};
            if (AllOpenSea({t1, t2, tr, r1, r2, br, b2}) || AllOpenSea({l2, l1, tl, t1, t2, tr, r1, r2}) ||
                AllOpenSea({br, b2, bl, l2, l1, tl, t1, t2}) || AllOpenSea({r1, r2, br, b2, bl, l2, l1})) {
                Region(x, y).workingType = REGION_CAPE;
                Region(x + 1, y).workingType = REGION_CAPE;
                Region(x, y + 1).workingType = REGION_CAPE;
                Region(x + 1, y + 1).workingType = REGION_CAPE;
            }
        }
}

void RecheckShores() {
    const int per = PerRow();
    for (int y = 0; y < per; ++y)
        for (int x = 0; x < per; ++x) {
            if (Type(x, y) != REGION_SHORE) continue;
            bool landBeside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!dx && !dy) continue;
                    const int t = Type(x + dx, y + dy);
                    // Types 0, 1, 2, 4 and 6 are mountains, inland water, pocket, forest and
                    // plain. Only a shore with none of these among its eight neighbours is
                    // re-checked.
                    landBeside = landBeside || t == 0 || t == 1 || t == 2 || t == 4 || t == 6;
                }
            if (landBeside) continue;
            const std::pair<int, int> above{x, y - 1}, aboveRight{x + 1, y - 1}, right{x + 1, y},
                belowLeft{x - 1, y + 1}, below{x, y + 1}, left{x - 1, y}, aboveLeft{x - 1, y - 1},
                belowRight{x + 1, y + 1};
            // Each window is a run of five neighbours round one side. Open sea across any run,
            // together with fewer than 40 sea cells, makes the shore a cape. The count is taken
            // before BuildRegions replaces terrain.
            const bool window = AllOpenSea({above, aboveRight, right, belowLeft, below}) ||
                                AllOpenSea({left, aboveLeft, above, aboveRight, right}) ||
                                AllOpenSea({below, belowRight, left, aboveLeft, above}) ||
                                AllOpenSea({right, belowLeft, below, belowRight, left});
            if (window && CountRegionTerrain(x, y).c[5] < 40) Region(x, y).workingType = REGION_CAPE;
        }
}

void SettleIsolatedShores() {
    const int per = PerRow();
    for (int y = 0; y < per; ++y)
        for (int x = 0; x < per; ++x) {
            if (Type(x, y) != REGION_SHORE) continue;
            // A shore with another shore directly above, below or beside it is left as it is.
            if ((OnGrid(x, y - 1) && Type(x, y - 1) == REGION_SHORE) ||
                (OnGrid(x, y + 1) && Type(x, y + 1) == REGION_SHORE) ||
                (OnGrid(x - 1, y) && Type(x - 1, y) == REGION_SHORE) ||
                (OnGrid(x + 1, y) && Type(x + 1, y) == REGION_SHORE))
                continue;
            const Counters n = CountRegionTerrain(x, y);
            int type;
            // With 60 or more sea cells, a region next to open sea (off the grid counts as open
            // sea) joins it, and otherwise it becomes enclosed sea. With 50-59 sea cells, Classify
            // returns shore again.
            if (n.c[5] >= 60) {
                const bool openBeside = Type(x, y - 1) == REGION_OPEN_SEA || Type(x, y + 1) == REGION_OPEN_SEA ||
                                        Type(x - 1, y) == REGION_OPEN_SEA || Type(x + 1, y) == REGION_OPEN_SEA;
                type = openBeside ? REGION_OPEN_SEA : REGION_ENCLOSED_SEA;
            } else {
                type = Classify(n, true);
            }
            Region(x, y).workingType = type;
        }
}

// Open sea joined to the map's border stays open sea; the rest is enclosed.
void SpreadBorderSea() {
    const int per = PerRow();
    auto mark = [&](int x, int y) {
        if (Type(x, y) == REGION_OPEN_SEA) Region(x, y).workingType = REGION_MARK;
    };
    // Seeds the outermost ring of the grid. Only open-sea regions are marked.
    for (int i = 0; i < per; ++i) {
        mark(i, 0);
        mark(i, per - 1);
        mark(0, i);
        mark(per - 1, i);
    }
    auto marked = [&](int x, int y) { return OnGrid(x, y) && Region(x, y).workingType == REGION_MARK; };
    auto spread = [&](int x, int y, int ox, int oy, int ax, int ay) {
        // (ox, oy): towards the border; (ax, ay): along the ring.
        if (Type(x, y) != REGION_OPEN_SEA || !OnGrid(x, y)) return;
        if (marked(x + ox, y + oy) || marked(x + ax, y + ay) || marked(x - ax, y - ay))
            Region(x, y).workingType = REGION_MARK;
    };
    // Only rings 1 to 3 inside the border are spread into, 10 times over. A region is marked when
    // its outward neighbour or either neighbour along the ring is marked, so open sea deeper
    // inside stays unmarked. With 10 regions per row, ring 1 runs k = 1 to 8.
    for (int round = 0; round < kBorderRounds; ++round)
        for (int ring = 1; ring <= kBorderRings; ++ring) {
            const int far = per - 1 - ring;
            for (int k = ring; k <= far; ++k) {
                spread(k, ring, 0, -1, 1, 0);
                spread(k, far, 0, 1, 1, 0);
                spread(ring, k, -1, 0, 0, 1);
                spread(far, k, 1, 0, 0, 1);
            }
        }
    // Unreached open sea becomes enclosed sea, and the marks become open sea again.
    for (RegionCell& r : gWorldMap.regions) {
        if (r.workingType == REGION_OPEN_SEA) r.workingType = REGION_ENCLOSED_SEA;
        else if (r.workingType == REGION_MARK) r.workingType = REGION_OPEN_SEA;
    }
}

int KindOfType(int type, int pocketFlag) {
    switch (type) {
    case REGION_MOUNTAINS: return 6;
    case REGION_INLAND_WATER: return 3;
    // With pocketFlag 1, pocket regions get kind 5 (AreaSuffix calls them "砂漠"), and otherwise
    // kind 4.
    case REGION_POCKET: return pocketFlag == 1 ? 5 : 4;
    case REGION_FOREST: return 1;
    case REGION_PLAIN: return 0;
    case REGION_CAPE:
    case REGION_OPEN_SEA:
    case REGION_SHORE: return 2;
    default: return 0;
    }
}

// Marks the region and every region of its type joined to it, in 16 sweeps;
// the number marked.
int GrowNamedArea(int rx, int ry, int index) {
    RegionCell& seed = Region(rx, ry);
    // An open-sea region takes land-name entry 3, the sea name, and returns 0, so it never starts
    // a named area.
    if (seed.workingType == REGION_OPEN_SEA) {
        seed.nameIndex = 3;
        return 0;
    }
    // Marked or already named regions (10 and above) start nothing. Enclosed sea (8) is still
    // grown.
    if (seed.workingType >= REGION_MARK) return 0;
    const int type = seed.workingType;
    seed.workingType = REGION_MARK;
    const int per = PerRow();
    // Each sweep scans rows top to bottom, so marks travel down and right within one sweep, but a
    // path bending back up needs further sweeps. Regions not reached within 16 sweeps stay
    // unmarked and start their own area later.
    for (int sweep = 0; sweep < kAreaSweeps; ++sweep)
        for (int y = 0; y < per; ++y)
            for (int x = 0; x < per; ++x) {
                if (Region(x, y).workingType != REGION_MARK) continue;
                static constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
                for (const auto& s : kSteps)
                    if (OnGrid(x + s[0], y + s[1]) && Region(x + s[0], y + s[1]).workingType == type)
                        Region(x + s[0], y + s[1]).workingType = REGION_MARK;
            }
    int count = 0;
    // Only the current area carries REGION_MARK here, because the caller turns each area's marks
    // into REGION_NAMED before growing the next.
    for (RegionCell& r : gWorldMap.regions)
        if (r.workingType == REGION_MARK) {
            r.nameIndex = index;
            ++count;
        }
    return count;
}

std::string AreaSuffix(int pocketFlag, int type, int size) {
    switch (type) {
    // For example, mountains in 5 regions give "山塊", and plain in 3 regions gives "の草原".
    case REGION_MOUNTAINS: return size >= 4 ? "山塊" : size >= 2 ? "山地" : "山";
    case REGION_INLAND_WATER: return "湖畔";
    case REGION_POCKET:
        if (pocketFlag == 1) return "砂漠";
        if (size != 1) return "湿地帯";
        // Rand is drawn only for a one-region pocket, so whether this case occurs shifts every
        // later draw.
        return Rand() % 100 < 50 ? "の沼" : "湖畔";
    case REGION_CAPE: return "半島";
    case REGION_FOREST: return "の森";
    case REGION_PLAIN: return size == 1 ? "の地" : size == 2 ? "の原" : size == 3 ? "の草原" : "の平原";
    case REGION_SHORE: return "海岸";
    case REGION_ENCLOSED_SEA: return "湾";
    default: return "";
    }
}

char* LandName(int k) { return gWorldMap.rec.landNames[k]; }

bool NameClashes(int k) {
    for (int j = 0; j < kLandNameCount; ++j)
        if (j != k && std::strncmp(LandName(j), LandName(k), kClashBytes) == 0) return true;
    return false;
}

void WriteLandName(int k, const std::string& katakana, const std::string& suffix) {
    StoreCp932Field(LandName(k), kLandNameSize, katakana + suffix);
}

}  // namespace

int RegionTypeAt(int rx, int ry) { return Type(rx, ry); }

void BuildRegions(int pocketFlag) {
    // Clears every region, including its name index and kind, before typing.
    for (RegionCell& r : gWorldMap.regions) r = RegionCell{};
    const int per = PerRow();
    for (int y = 0; y < per; ++y)
        for (int x = 0; x < per; ++x) Region(x, y).workingType = Classify(CountRegionTerrain(x, y), false);
    MarkCapes();
    RecheckShores();
    // The terrain replacements come after RecheckShores and before SettleIsolatedShores, so the
    // second recount sees the replaced codes.
    ReplaceTerrain(TERRAIN_INLAND_SEA, TERRAIN_SEA);
    // A nonzero pocketFlag turns the pocket marks into desert, and otherwise they become sea.
    ReplaceTerrain(TERRAIN_POCKET_MARK, pocketFlag ? TERRAIN_DESERT : TERRAIN_SEA);
    SettleIsolatedShores();
    SpreadBorderSea();
    // Kinds are taken from the final types, after every pass.
    for (RegionCell& r : gWorldMap.regions) r.kind = KindOfType(r.workingType, pocketFlag);
}

int NameRegions(int pocketFlag) {
    std::memset(gWorldMap.rec.landNames, 0, sizeof gWorldMap.rec.landNames);
    // Entries 0-3 are fixed: each is a katakana name of 3-6 characters plus these words, and entry
    // 3 is the sea name that open-sea regions take.
    static const char* const kFixedWords[4] = {"島", "の秘境", "島", "海沿岸"};
    for (int k = 0; k < 4; ++k) {
        const int length = Rand() % 4 + 3;
        std::string name = MakeRandomKatakanaName(KATAKANA_MODE_PLACE, length);
        for (int redraw = 0; redraw < kMaxNameRedraws && ReadsAsCommonWord(name); ++redraw)
            name = MakeRandomKatakanaName(KATAKANA_MODE_PLACE, length);
        WriteLandName(k, name, kFixedWords[k]);
    }
    // Saved before naming, because GrowNamedArea and the naming loop overwrite workingType.
    for (RegionCell& r : gWorldMap.regions) r.keptType = r.workingType;
    int k = kFirstAreaName;
    const int per = PerRow();
    for (int y = 0; y < per; ++y)
        for (int x = 0; x < per; ++x) {
            // The type is read before GrowNamedArea replaces it with REGION_MARK.
            const int type = Region(x, y).workingType;
            const int size = GrowNamedArea(x, y, k);
            if (size == 0) continue;
            std::memset(LandName(k), 0, kLandNameSize);
            const int length = Rand() % 4 + 3;
            const std::string suffix = AreaSuffix(pocketFlag, type, size);
            // Closing this area's marks keeps the next GrowNamedArea from counting them again.
            for (RegionCell& r : gWorldMap.regions)
                if (r.workingType == REGION_MARK) r.workingType = REGION_NAMED;
            // A name that reads as an everyday word is drawn again as a
            // clash is.
            std::string name = MakeRandomKatakanaName(KATAKANA_MODE_PLACE, length);
            WriteLandName(k, name, suffix);
            // The name is written first because NameClashes reads the stored entry, not the
            // string.
            for (int redraw = 0; redraw < kMaxNameRedraws && (NameClashes(k) || ReadsAsCommonWord(name)); ++redraw) {
                name = MakeRandomKatakanaName(KATAKANA_MODE_PLACE, length);
                WriteLandName(k, name, suffix);
            }
            // The failure comes after entry 29 has been written, so a world succeeds only with at
            // most 25 areas, entries 4 to 28.
            if (k == kAreaNameLimit) return -1;
            ++k;
        }
    return 1;
}

void NoteRegionKinds() {
    // Returns 1 when any region has the kind, and 0 otherwise.
    auto any = [](int kind) {
        for (const RegionCell& r : gWorldMap.regions)
            if (r.kind == kind) return 1;
        return 0;
    };
    gGame.regionKind5 = any(5);
    gGame.regionKind3 = any(3);
    gGame.regionKind4 = any(4);
}
