/*
 * Lays out where side and scenario events happen once a slot takes an event. For each script step
 * it fills the slot record with an area code, a dungeon, an overland region, a marker cell and the
 * actors' names. Places are found by searching the area codes collected from the worlds' region
 * tables for one whose town or dungeon suits the step's location kind and occurrence. Cells are
 * found by random tries first and then an ordered scan, so every choice depends on Rand.
 * SetUpSideEvent fills stepDungeons before its marker pass, which reads it.
 */
#include "events/event_placement.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "events/event_conditions.h"
#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/script_language.h"
#include "events/side_slots.h"
#include "gamedata/chara_create.h"
#include "gamedata/item_lists.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

// The most codes CollectAreaCodes gathers; it stops at 20.
constexpr int kMaxAreaCodes = 20;
// Random tries of a marker search before it scans the candidates in order.
constexpr int kMarkerRegionPicks = 64;
// Random cells tried in a town before the ordered scan.
constexpr int kMarkerTownTries = 2000;
// Random cells tried in each picked region or floor.
constexpr int kCellTries = 10;

// --- Places -------------------------------------------------------------------------

bool IsAreaCollected(const int* codes, int count, int code) {
    // A linear search, since the codes are kept in collection order, not sorted.
    return std::find(codes, codes + count, code) != codes + count;
}

// Whether the town's facility bits give what the occurrence needs.
bool TownHasFacilityFor(const TownRecord& town, int occurrence) {
    // An occurrence that is not listed needs no facility. Example: occurrence 15 needs bit 2, so a
    // town with flags 1 fails.
    const int bits = town.flags;
    switch (occurrence) {
    case 5: return (bits & (4 | 8)) != 0;
    case 6:
    case 12:
    case 17: return (bits & (1 | 2)) != 0;
    case 15:
    case 16: return (bits & 2) != 0;
    case 7:
    case 13:
    case 14: return (bits & 16) != 0;
    case 8: return (bits & 32) != 0;
    case 9: return (bits & 64) != 0;
    case 19: return (bits & (256 | 512 | 1024)) != 0;
    default: return true;
    }
}

bool Fits(const int* codes, int count, int code, int kind, int occurrence) {
    // The code must have been collected from some world, and its place must also suit the step.
    return IsAreaCollected(codes, count, code) && PlaceAcceptsStep(code, kind, occurrence);
}

// The upward search that ends both lookups: from the code up, below the
// last code collected.
int SearchUpward(const int* codes, int count, int code, int kind, int occurrence) {
    // Example: collected codes [3, 1, 7] and code 2: the scan tries 2 through 6. The bound is the
    // last code collected, not the largest.
    if (count == 0) return -1;
    const int last = codes[count - 1];
    for (int c = code; c < last; ++c)
        if (Fits(codes, count, c, kind, occurrence)) return c;
    return -1;
}

// --- Cells --------------------------------------------------------------------------

bool IsWalkableTerrain(int terrain) { return (terrain >= 3 && terrain <= 5) || (terrain >= 32 && terrain <= 36); }

// The regions of world w whose place number is the area.
std::vector<int> RegionsOfArea(int w, int area) {
    // Indices into WorldRegions(w), in table order.
    std::vector<int> out;
    const std::vector<RegionCell>& regions = WorldRegions(w);
    for (size_t i = 0; i < regions.size(); ++i)
        if (regions[i].placeNumber == area) out.push_back(static_cast<int>(i));
    return out;
}

// A random walkable cell of a random region of the area on world w's map.
bool PickOverlandCell(int area, int* x, int* y) {
    const int w = AreaWorld(area);
    const std::vector<int> regions = RegionsOfArea(w, area);
    // Regions tile the map row by row in squares of kRegionSize. Example: side 64 and size 16 give
    // 4 per row, and region 6 is column 2, row 1, covering x 32-47 and y 16-31.
    const int perRow = WorldMapSideIn(w) / kRegionSize;
    // Stops before the modulo by regions.size() and the division by perRow, which need nonzero
    // values.
    if (regions.empty() || perRow <= 0) return false;
    // Up to 64 region picks of 10 cells each are tried before the ordered scan.
    for (int pick = 0; pick < kMarkerRegionPicks; ++pick) {
        const int region = regions[static_cast<size_t>(Rand()) % regions.size()];
        const int column = region % perRow, row = region / perRow;
        for (int t = 0; t < kCellTries; ++t) {
            const int cx = column * kRegionSize + Rand() % kRegionSize;
            const int cy = row * kRegionSize + Rand() % kRegionSize;
            if (IsWalkableTerrain(WorldTerrainIn(w, cx, cy))) {
                *x = cx;
                *y = cy;
                return true;
            }
        }
    }
    // The scan goes through the regions in list order, each from its top row, and returns the
    // first walkable cell. It fails only when no cell of any region is walkable.
    for (int region : regions)
        for (int cy = (region / perRow) * kRegionSize; cy < (region / perRow + 1) * kRegionSize; ++cy)
            for (int cx = (region % perRow) * kRegionSize; cx < (region % perRow + 1) * kRegionSize; ++cx)
                if (IsWalkableTerrain(WorldTerrainIn(w, cx, cy))) {
                    *x = cx;
                    *y = cy;
                    return true;
                }
    return false;
}

const DungeonFloor* FloorOf(int dungeon, int floor) {
    const DungeonBody* body = GetDungeonBody(dungeon);
    // Null for an unknown dungeon or a floor outside the body's floors.
    if (!body || floor < 0 || static_cast<size_t>(floor) >= body->floors.size()) return nullptr;
    return &body->floors[static_cast<size_t>(floor)].rec;
}

// A random cell of code 1 on a random floor of the dungeon.
bool PickDungeonCell(int dungeon, int* x, int* y, int* floorValue) {
    const DungeonBody* body = GetDungeonBody(dungeon);
    if (!body || body->floors.empty()) return false;
    const int floors = static_cast<int>(body->floors.size());
    for (int pick = 0; pick < kMarkerRegionPicks; ++pick) {
        const int f = Rand() % floors;
        const DungeonFloor& rec = body->floors[static_cast<size_t>(f)].rec;
        // Floors narrower or shorter than 2 are skipped. Coordinates run from 1 to size-1, so row
        // and column 0 are never picked; for example, width 10 gives x 1-9.
        if (rec.width < 2 || rec.height < 2) continue;
        for (int t = 0; t < kCellTries; ++t) {
            const int cx = Rand() % (rec.width - 1) + 1;
            const int cy = Rand() % (rec.height - 1) + 1;
            if (ReadDungeonCellSafe(dungeon, f, cx, cy) == 1) {
                *x = cx;
                *y = cy;
                *floorValue = f + 1;
                return true;
            }
        }
    }
    // Scans every floor in order from 1, using the same bounds as the random tries.
    for (int f = 0; f < floors; ++f) {
        const DungeonFloor& rec = body->floors[static_cast<size_t>(f)].rec;
        for (int cy = 1; cy < rec.height; ++cy)
            for (int cx = 1; cx < rec.width; ++cx)
                if (ReadDungeonCellSafe(dungeon, f, cx, cy) == 1) {
                    *x = cx;
                    *y = cy;
                    *floorValue = f + 1;
                    return true;
                }
    }
    return false;
}

bool IsOpenTownCell(int town, int x, int y) {
    // The cell and its four neighbours must all read 1, so a marker placed here has open cells on
    // every side.
    return ReadTownCellSafe(town, x, y) == 1 && ReadTownCellSafe(town, x - 1, y) == 1 &&
           ReadTownCellSafe(town, x + 1, y) == 1 && ReadTownCellSafe(town, x, y - 1) == 1 &&
           ReadTownCellSafe(town, x, y + 1) == 1;
}

}  // namespace

bool PickTownCell(int town, int* x, int* y) {
    const TownRecord* rec = GetTownRecord(town);
    // The same random-then-scan pattern as the dungeon pick, with 2000 tries because only one map
    // is searched.
    if (!rec || rec->mapWidth < 2 || rec->mapHeight < 2) return false;
    const int width = rec->mapWidth, height = rec->mapHeight;
    for (int t = 0; t < kMarkerTownTries; ++t) {
        const int cx = Rand() % (width - 1) + 1;
        const int cy = Rand() % (height - 1) + 1;
        if (IsOpenTownCell(town, cx, cy)) {
            *x = cx;
            *y = cy;
            return true;
        }
    }
    for (int cy = 1; cy < height; ++cy)
        for (int cx = 1; cx < width; ++cx)
            if (IsOpenTownCell(town, cx, cy)) {
                *x = cx;
                *y = cy;
                return true;
            }
    return false;
}

namespace {

// The most common region kind among the area's regions of world w (the
// smaller kind on a tie), then a random one of them of that kind; -1 none.
int ChooseRegionOfArea(int area) {
    const int w = AreaWorld(area);
    const std::vector<RegionCell>& regions = WorldRegions(w);
    const std::vector<int> ofArea = RegionsOfArea(w, area);
    if (ofArea.empty()) return -1;
    // Kinds outside 0-9 are not counted.
    int counts[10] = {};
    for (int r : ofArea) {
        const int kind = regions[static_cast<size_t>(r)].kind;
        if (kind >= 0 && kind < 10) ++counts[kind];
    }
    int best = 0;
    // best starts at 0 and moves only on a strictly larger count, so a tie goes to the smaller
    // kind.
    for (int k = 1; k < 10; ++k)
        if (counts[k] > counts[best]) best = k;
    std::vector<int> ofKind;
    for (int r : ofArea)
        if (regions[static_cast<size_t>(r)].kind == best) ofKind.push_back(r);
    // Reached when every region's kind lies outside 0-9, since best then stays 0 with no region of
    // that kind.
    if (ofKind.empty()) return -1;
    return ofKind[static_cast<size_t>(Rand()) % ofKind.size()];
}

// --- Names --------------------------------------------------------------------------

std::string CharaName(const CharaRecord& rec) {
    // The personal name is used when its first byte is set, otherwise the template's name.
    const char* name = rec.personalName[0] ? rec.personalName : rec.templ.name;
    return std::string(Cp932FieldText(name, kCharaNameSize));
}

const char* DefaultActorName(int kind) {
    static const char* const kNames[] = {"店主",   "店主の娘", "店主の息子", "医師",    "神官",
                                         "占い師", "小妖精の女王", "酒場の客", "ウェイトレス", "ファルコン"};
    // Kinds 2-11 index the table in order; any other kind gets "----".
    return kind >= 2 && kind <= 11 ? kNames[kind - 2] : "----";
}

void PutName(char* field, size_t width, const std::string& name) {
    // Zero-filled first, and at most width-1 bytes are copied, so the field always ends in a zero
    // and longer names are cut short.
    std::memset(field, 0, width);
    std::memcpy(field, name.data(), std::min(name.size(), width - 1));
}

std::string TemplateName(int type) {
    // A throwaway character of that type is built only to read its name.
    CharaRecord scratch{};
    CreateChara(type, ORIGIN_ROSTER, &scratch, 0, 0);
    return CharaName(scratch);
}

// The roster's story characters of actor kinds 14-26.
int StoryActorRosterIndex(int kind) {
    // Kinds 14-26 index this table in order.
    static const int kEntries[] = {2, 3, 6, 4, 5, 7, 8, 9, 1, 37, 38, 39, 40};
    return kind >= 14 && kind <= 26 ? kEntries[kind - 14] : -1;
}

}  // namespace

// --- Places -------------------------------------------------------------------------

void CollectAreaCodes(int* codes, int* count) {
    *count = 0;
    // Codes are gathered in world order and then region order, each code once.
    for (int w = 0; w < kWorldCount; ++w)
        for (const RegionCell& region : WorldRegions(w)) {
            const int code = region.placeNumber;
            // Checked before each insert, so codes past the 20th are dropped.
            if (*count >= kMaxAreaCodes) return;
            if (!IsAreaCollected(codes, *count, code)) codes[(*count)++] = code;
        }
}

int DungeonExistsForArea(int area) {
    int index = -1;
    // Only whether the lookup succeeds matters; the index is thrown away.
    return DungeonIndexByKey(area, &index) ? 1 : 0;
}

bool PlaceAcceptsStep(int area, int placeKind, int occurrence) {
    // Kind 2 asks for a dungeon in the area and kinds 3-5 for a town. Any other kind fits every
    // area. Kind 4 needs town type 1 and kind 5 needs type 5; both must then also pass the
    // facility test.
    if (placeKind == 2) return DungeonExistsForArea(area) != 0;
    if (placeKind < 3 || placeKind > 5) return true;
    const TownRecord* town = GetTownRecord(TownIndexById(area));
    if (!town) return false;
    if (placeKind == 4 && town->type != 1) return false;
    if (placeKind == 5 && town->type != 5) return false;
    return TownHasFacilityFor(*town, occurrence);
}

int FindNearestPlace(int area, int placeKind, int occurrence) {
    int codes[kMaxAreaCodes];
    int count = 0;
    CollectAreaCodes(codes, &count);
    // Order: the area itself, area-1, area+1, then downward from the area to 1, then upward.
    // Example: if 7 and 6 fail and 8 fits, area 7 returns 8 before any downward scan.
    if (Fits(codes, count, area, placeKind, occurrence)) return area;
    if (Fits(codes, count, area - 1, placeKind, occurrence)) return area - 1;
    if (Fits(codes, count, area + 1, placeKind, occurrence)) return area + 1;
    for (int c = area; c >= 1; --c)
        if (Fits(codes, count, c, placeKind, occurrence)) return c;
    return SearchUpward(codes, count, area, placeKind, occurrence);
}

int FindNearestPlaceInRange(int area, int placeKind, int occurrence, int low, int high) {
    int codes[kMaxAreaCodes];
    int count = 0;
    CollectAreaCodes(codes, &count);
    if (Fits(codes, count, area, placeKind, occurrence)) return area;
    // The neighbours are tried only inside low-high, and the scan then goes up from low.
    if (area - 1 >= low && Fits(codes, count, area - 1, placeKind, occurrence)) return area - 1;
    if (area + 1 <= high && Fits(codes, count, area + 1, placeKind, occurrence)) return area + 1;
    for (int c = low; c <= high; ++c)
        if (Fits(codes, count, c, placeKind, occurrence)) return c;
    // The last resort ignores the range, so the result can fall outside low-high.
    return SearchUpward(codes, count, area, placeKind, occurrence);
}

// --- Side events ------------------------------------------------------------------------

void SetUpSideEvent(int slot) {
    // Out-of-range slots change nothing.
    if (slot < 0 || slot >= kSideEventSlots) return;
    SideEventSlot& s = gSideEventSlots[slot];
    const int count = ScriptStepCount(kSideScriptPolicy, slot);
    const int event = s.eventNumber;

    // Areas.
    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kSideScriptPolicy, slot, i, &step);
        const int kind = GetStepLocationKind(kSideScriptPolicy, slot, i);
        const int o = step.occurrence;
        int chosen = -1;
        switch (step.area) {
        // Area code 0 draws from all 20 codes, and 21-24 draw within one block of five codes. Any
        // other area code leaves -1 in stepAreas.
        case 0: chosen = FindNearestPlaceInRange(Rand() % 20 + 1, kind, o, 1, 20); break;
        case 21: chosen = FindNearestPlaceInRange(Rand() % 5 + 1, kind, o, 1, 5); break;
        case 22: chosen = FindNearestPlaceInRange(Rand() % 5 + 6, kind, o, 6, 10); break;
        case 23: chosen = FindNearestPlaceInRange(Rand() % 5 + 11, kind, o, 11, 15); break;
        case 24: chosen = FindNearestPlaceInRange(Rand() % 5 + 16, kind, o, 16, 20); break;
        default: break;
        }
        s.stepAreas[i - 1] = chosen;
    }
    // Dungeons: among the regular dungeons of the step's area.
    const int dungeons = static_cast<int>(gWorld.dungeons.size());
    // The last entry of gWorld.dungeons is never chosen, and with fewer than two dungeons this
    // pass does nothing. A step with no match keeps its earlier stepDungeons value.
    for (int i = 1; i <= count && dungeons >= 2; ++i) {
        ScriptStep step;
        GetScriptStep(kSideScriptPolicy, slot, i, &step);
        if (step.locationKind != 2) continue;
        const int area = GetSideStepAreaCode(i, slot);
        std::vector<int> found;
        for (int d = 0; d + 1 < dungeons; ++d)
            if (gWorld.dungeons[static_cast<size_t>(d)].placeNumber == area) found.push_back(d);
        if (!found.empty()) s.stepDungeons[i - 1] = found[static_cast<size_t>(Rand()) % found.size()];
    }
    // Regions.
    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kSideScriptPolicy, slot, i, &step);
        if (step.locationKind != 1) continue;
        s.stepRegions[i - 1] = ChooseRegionOfArea(GetSideStepAreaCode(i, slot));
    }
    // Markers.
    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kSideScriptPolicy, slot, i, &step);
        // In side events only occurrence 3 gets a marker.
        if (step.occurrence != 3) continue;
        SideStepMarker& m = s.markers[i - 1];
        int x = -1, y = -1, floorValue = -1, fieldKind = -1;
        bool placed = false;
        switch (GetStepLocationKind(kSideScriptPolicy, slot, i)) {
        case 1:
            placed = PickOverlandCell(GetSideStepAreaCode(i, slot), &x, &y);
            // The field kind records which picker placed the cell: 6000 overland, 7000 dungeon,
            // 8000 town.
            fieldKind = 6000;
            break;
        case 2:
            placed = PickDungeonCell(s.stepDungeons[i - 1], &x, &y, &floorValue);
            fieldKind = 7000;
            break;
        case 3:
        case 5:
        case 6:
            placed = PickTownCell(TownIndexById(GetSideStepAreaCode(i, slot)), &x, &y);
            fieldKind = 8000;
            break;
        default: break;
        }
        // A marker that finds no cell is left as it was, key included.
        if (!placed) continue;
        // Example: event 12, step 3 gives key 12003.
        m.key = i + event * 1000;
        m.fieldKind = fieldKind;
        m.x = x;
        m.y = y;
        m.floor = floorValue;
    }
    // Actor names, then the names of the actors that stand for earlier ones.
    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kSideScriptPolicy, slot, i, &step);
        for (int a = 0; a < kCastSize; ++a) {
            const EventActorEntry& actor = step.actors[a];
            // The cast list ends at the first kind of 0 or 255.
            if (actor.kind == 0 || actor.kind == 255) break;
            // Kind 1 is named from template a. Every other kind takes the default table, so kind
            // 12 gets "----" here until the next pass.
            const std::string name = actor.kind == 1 ? TemplateName(actor.a) : DefaultActorName(actor.kind);
            PutName(s.actorNames[i - 1][a], sizeof s.actorNames[0][0], name);
        }
    }
    // Run after every step is named, so kind 12 can copy from any step. It takes the name of actor
    // b of step a; for example, a=2 and b=1 copy the first actor of step 2.
    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kSideScriptPolicy, slot, i, &step);
        for (int a = 0; a < kCastSize; ++a) {
            const EventActorEntry& actor = step.actors[a];
            if (actor.kind == 0 || actor.kind == 255) break;
            if (actor.kind != 12 || actor.a < 1 || actor.a > kSideEventSteps || actor.b < 1 || actor.b > kCastSize) continue;
            std::memcpy(s.actorNames[i - 1][a], s.actorNames[actor.a - 1][actor.b - 1], sizeof s.actorNames[0][0]);
        }
    }
    // The special town.
    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kSideScriptPolicy, slot, i, &step);
        // Set to 1 when any step uses location kind 5 or 6; it is never cleared here.
        if (step.locationKind == 5 || step.locationKind == 6) s.specialTown = 1;
    }
}

// --- Scenario events ------------------------------------------------------------------------

void FindFreeCellBesideStairs(int dungeon, int floor, int x, int y, int* outX, int* outY, int* kind) {
    // Checked in the order north, west, east, south. The third value is the marker kind stored for
    // that side. When no side reads 1, the stairs cell itself is used with kind 3.
    static const int kSides[4][3] = {{0, -1, 1}, {-1, 0, 0}, {1, 0, 2}, {0, 1, 3}};  // N, W, E, S
    for (const auto& side : kSides) {
        const int cx = x + side[0], cy = y + side[1];
        if (ReadDungeonCellSafe(dungeon, floor, cx, cy) == 1) {
            *outX = cx;
            *outY = cy;
            *kind = side[2];
            return;
        }
    }
    *outX = x;
    *outY = y;
    *kind = 3;
}

void SetUpEventSlot(int slot) {
    if (slot < 0 || slot >= kScenarioEventSlots) return;
    EventSlot& s = gEventSlots[slot];
    const int count = ScriptStepCount(kEventScriptPolicy, slot);

    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kEventScriptPolicy, slot, i, &step);
        // Scenario steps use their own area code directly, with no area search.
        if (step.locationKind == 1) s.stepRegions[i - 1] = ChooseRegionOfArea(step.area);
    }

    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kEventScriptPolicy, slot, i, &step);
        const int o = step.occurrence;
        // Marker occurrences are 3, 22-34, 36 and 37. The key is written before placement, so an
        // unplaced marker still gets its key, built from the slot rather than the event number.
        const bool marker = o == 3 || (o >= 22 && o <= 34) || o == 36 || o == 37;
        if (!marker) continue;
        EventStepMarker& m = s.markers[i - 1];
        m.key = i + slot * 1000;
        int x = -1, y = -1, floorValue = -1, markerKind = 3, fieldKind = -1;
        bool placed = false;
        const int place = GetStepLocationKind(kEventScriptPolicy, slot, i);
        if (place == 1) {
            fieldKind = 6000;
            if (o == 3) {
                placed = PickOverlandCell(step.area, &x, &y);
            } else if (o >= 22 && o <= 33) {
                // Occurrences 22-33 index twelve ordered pairs of different values 1-4. The pair
                // is passed second value first.
                static const int kPairs[12][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 3}, {2, 4},
                                                  {3, 1}, {3, 2}, {3, 4}, {4, 1}, {4, 2}, {4, 3}};
                int entry = 0, linkKind = 0;
                if (FindWorldLinkPosition(kPairs[o - 22][1], kPairs[o - 22][0], 1, &x, &y, &entry, &linkKind)) {
                    static const int kKinds[4] = {3, 1, 2, 0};
                    // Link kinds 4 and 5 give marker kind 3; any other link kind maps the entry
                    // through kKinds.
                    markerKind = linkKind == 4 || linkKind == 5 ? 3 : kKinds[entry];
                } else {
                    // With no link found, the marker still counts as placed, at 0,0.
                    x = y = 0;
                }
                placed = true;
            } else if (o == 34) {
                if (const TownRecord* town = GetTownRecord(TownIndexById(step.area))) {
                    x = town->x;
                    y = town->y;
                    placed = true;
                }
            }
        } else if (place == 2) {
            fieldKind = 7000;
            // The dungeon is found from the step's world, area and dungeon numbers, not from the
            // area search.
            const int dungeon = DungeonIndexById(step.worldNumber, step.areaNumber, step.dungeonNumber);
            const int floors = DungeonFloorCount(dungeon);
            if (o == 3) {
                placed = PickDungeonCell(dungeon, &x, &y, &floorValue);
            } else if ((o == 36 || o == 37) && floors > 0) {
                const DungeonFloor* deepest = FloorOf(dungeon, floors - 1);
                // The deepest floor, stored 1-based as the floor count.
                floorValue = floors;
                if (o == 36) {
                    int32_t tx = 0xFFFF, ty = 0xFFFF;
                    GetFloorTreasurePosition(dungeon, floors - 1, &tx, &ty);
                    // When the floor reports no treasure position (both 0xFFFF), the second stairs
                    // record's position is used instead.
                    if ((tx == 0xFFFF && ty == 0xFFFF) && deepest) {
                        tx = deepest->stairs[1].x;
                        ty = deepest->stairs[1].y;
                    }
                    x = tx;
                    y = ty;
                    placed = true;
                } else if (deepest) {
                    // The first stairs record whose x is set gets the marker on a free cell beside
                    // it, and that side decides the marker kind.
                    for (const StairsRecord& stairs : deepest->stairs)
                        if (stairs.x != 0xFFFF) {
                            FindFreeCellBesideStairs(dungeon, floors - 1, stairs.x, stairs.y, &x, &y, &markerKind);
                            placed = true;
                            break;
                        }
                }
            }
        } else if (place == 3 || place == 5 || place == 6) {
            fieldKind = 8000;
            const int town = TownIndexById(step.area);
            if (o == 3) {
                placed = PickTownCell(town, &x, &y);
            } else if (o == 34) {
                if (const TownRecord* rec = GetTownRecord(town)) {
                    x = rec->x;
                    y = rec->y;
                    placed = true;
                }
            }
        }
        if (!placed) continue;
        m.fieldKind = fieldKind;
        m.x = x;
        m.y = y;
        m.floor = floorValue;
        m.markerKind = markerKind;
    }

    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kEventScriptPolicy, slot, i, &step);
        for (int a = 0; a < kCastSize; ++a) {
            const EventActorEntry& actor = step.actors[a];
            if (actor.kind == 0 || actor.kind == 255) break;
            char* field = s.actorNames[i - 1][a];
            const size_t width = sizeof s.actorNames[0][0];
            if (actor.kind == 1) {
                PutName(field, width, TemplateName(actor.a));
            } else if (actor.kind >= 2 && actor.kind <= 11) {
                PutName(field, width, DefaultActorName(actor.kind));
            } else if (actor.kind >= 14 && actor.kind <= 26) {
                const int index = StoryActorRosterIndex(actor.kind);
                // An index with no roster entry leaves the name field as it was.
                const RosterEntry* entry = GetRosterEntry(index);
                if (!entry) continue;
                // Kinds 14-21 whose entry has subState 3 are shown under trueName. Kinds 22-26
                // always use the character's own name.
                if (actor.kind <= 21 && entry->subState == 3)
                    PutName(field, width, std::string(Cp932FieldText(entry->trueName, kCharaNameSize)));
                else
                    PutName(field, width, CharaName(entry->chara));
            }
        }
    }
    for (int i = 1; i <= count; ++i) {
        ScriptStep step;
        GetScriptStep(kEventScriptPolicy, slot, i, &step);
        for (int a = 0; a < kCastSize; ++a) {
            const EventActorEntry& actor = step.actors[a];
            if (actor.kind == 0 || actor.kind == 255) break;
            // The same copying pass as for side events, bounded by the scenario step count.
            if (actor.kind != 12 || actor.a < 1 || actor.a > kScenarioEventSteps || actor.b < 1 || actor.b > kCastSize)
                continue;
            std::memcpy(s.actorNames[i - 1][a], s.actorNames[actor.a - 1][actor.b - 1], sizeof s.actorNames[0][0]);
        }
    }
}

void ResetStoryQuest() {
    ResetStoryQuestRecord();
    StoryQuest& q = gStoryQuest;
    int x = 0, y = 0;
    // If town 0 has no open cell, the giver keeps the position ResetStoryQuestRecord left.
    if (PickTownCell(0, &x, &y)) {
        q.giverX = x;
        q.giverY = y;
    }
    CreateChara(287, ORIGIN_OTHER, &q.giver, 0, 0);
}
