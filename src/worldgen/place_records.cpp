/*
 * Owns the world record and the world plan, and the functions that size, fill and index them.
 * AllocatePlaceRecords must run before any Fill call. It sizes the dungeon, body, town and
 * town-cell arrays from the plan's per-world counts, with one extra dungeon for the joining
 * dungeon. The Fill functions copy plan and definition data into a record and stamp its entrance
 * block on the world map. The queries turn world and place numbers into array indexes from the
 * same counts. LoadPlaceEncounterTable remembers the last table name, so repeated calls for one
 * place read the file once.
 */
#include "worldgen/place_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "worldgen/encounter_table.h"
#include "worldgen/kingdoms.h"
#include "worldgen/world_map.h"

WorldRecord gWorld;
WorldPlan gWorldPlan;

namespace {

// This is the byte offset of world 0's map-size pair. World w's pair starts 8 w bytes later, so
// world 3's pair ends at byte 622, where specialDungeonWorld begins.
constexpr size_t kMapSizeOffset = 590;
constexpr size_t kHeadClearedBytes = 45;
constexpr int kDefaultFloorSize = 40;
constexpr int kDefaultFloorCount = 3;
// World w's naming character is roster entry 37 + w.
constexpr int kNameRosterBase = 37;
constexpr size_t kCharacterNameCut = 12;

bool IsWorld(int w) { return w >= 0 && w < kWorldCount; }

// The encounter table loaded last: its world, file number and name.
struct LoadedTable {
    // -1 and an empty name mean nothing is loaded. Only the name decides whether a read is
    // skipped.
    int world = -1;
    int file = -1;
    std::string name;
};
LoadedTable gLoadedTable;

// The index-th dungeon definition over all worlds and groups; null beyond.
const DungeonDefinition* DefinitionAt(int index) {
    // Counts index down through worlds, then their groups, then each group's dungeons, capped at
    // kGroupSlots and kGroupDungeons. Example: world 0 groups with 3 and 2 dungeons put index 4 at
    // group 1, dungeon 1.
    if (index < 0) return nullptr;
    for (int w = 0; w < kWorldCount; ++w) {
        const PerWorldEntry& entry = PerWorld(w);
        for (int g = 0; g < entry.groupCount && g < kGroupSlots; ++g) {
            const PlaceGroup& group = entry.groups[g];
            for (int d = 0; d < group.dungeonCount && d < kGroupDungeons; ++d)
                if (index-- == 0) return &group.dungeons[d];
        }
    }
    return nullptr;
}

int EntranceKind(int kind, int siteTerrain) {
    // Kinds 0-3 and 255 pass through, and 4 becomes 1. Any other kind takes the site terrain.
    if (kind >= 0 && kind <= 3) return kind;
    if (kind == 4) return 1;
    if (kind == 255) return 255;
    return siteTerrain;
}

void PutBlock(int x, int y, const int codes[4]) {
    // Bit 0 of i picks the column and bit 1 the row: codes[0] is top-left, [1] top-right, [2]
    // bottom-left and [3] bottom-right. Off-map cells are skipped.
    for (int i = 0; i < 4; ++i) {
        const int cx = x + (i & 1), cy = y + (i >> 1);
        if (gWorldMap.OnMap(cx, cy)) gWorldMap.SetTerrain(cx, cy, codes[i]);
    }
}

// The place number of where the party is: the overland region under it, its
// dungeon or its town; 0 when none is known.
int PartyPlaceNumber() {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON: {
        const DungeonRecord* d = GetDungeonRecord(gFieldState.dungeonIndex);
        return d ? static_cast<int>(d->placeNumber) : 0;
    }
    case FIELD_TOWN: {
        const TownRecord* t = GetTownRecord(gFieldState.townIndex);
        return t ? static_cast<int>(t->placeNumber) : 0;
    }
    default: {
        const int r = RegionIndexAt(gFieldState.overlandX, gFieldState.overlandY);
        // A negative or too-large region index gives 0.
        if (r < 0 || static_cast<size_t>(r) >= gWorldMap.regions.size()) return 0;
        return gWorldMap.regions[static_cast<size_t>(r)].placeNumber;
    }
    }
}

}  // namespace

int PlanMapSize(int w) {
    if (!IsWorld(w)) return 0;
    int32_t size;
    // The pair sits at a raw byte offset rather than in a named field, so memcpy reads the int. A
    // world outside 0-3 gives 0.
    std::memcpy(&size, reinterpret_cast<const uint8_t*>(&gWorldPlan) + kMapSizeOffset + 8 * w, sizeof size);
    return size;
}

void SetPlanMapSize(int w, int size) {
    if (!IsWorld(w)) return;
    const int32_t pair[2] = {size, size};
    std::memcpy(reinterpret_cast<uint8_t*>(&gWorldPlan) + kMapSizeOffset + 8 * w, pair, sizeof pair);
}

// --- Allocation and filling ------------------------------------------------------

void AllocatePlaceRecords() {
    // Freeing first also forgets the loaded encounter table.
    FreePlaceRecords();
    // The + 1 is the joining dungeon, so there is always at least one record and the door budget
    // below never divides by zero.
    const int dungeons = TotalDungeonCount() + 1;
    const int towns = TotalTownCount();
    DungeonRecord blank{};
    // A world of -1 marks a record that no Fill call has reached.
    blank.world = -1;
    blank.world2 = -1;
    gWorld.dungeons.assign(static_cast<size_t>(dungeons), blank);
    gWorld.towns.assign(static_cast<size_t>(towns), TownRecord{});
    gWorld.bodies.assign(static_cast<size_t>(dungeons), DungeonBody{});
    gWorld.townCells.assign(static_cast<size_t>(towns), std::vector<TownCell>{});
    gWorld.head.dungeonCount = dungeons;
    gWorld.head.dungeonBytes = dungeons * static_cast<int>(sizeof(DungeonRecord));
    gWorld.head.townCount = towns;
    gWorld.head.townBytes = towns * static_cast<int>(sizeof(TownRecord));
    gWorld.head.keyCount = 0;
    // Example: 24 regular dungeons make 25 records and a budget of 100 / 25 = 4. Integer division
    // rounds down, and 101 or more records give 0.
    gWorldPlan.doorBudget = static_cast<uint8_t>(100 / dungeons);
    // This runs after the counts are set but leaves them intact. The 45 bytes end where
    // pairedSpecial starts, so they cover only zero0, capitalLevel, zero8, capitalTown, the castle
    // name and zero37.
    std::memset(&gWorld.head, 0, kHeadClearedBytes);
}

void FreePlaceRecords() {
    // The table loaded for a place of these records goes with them: a next
    // game (whose tables are read afresh, zeroed until a place loads its
    // own) loads its first place's table even under the same name.
    gLoadedTable = LoadedTable{};
    gWorld.dungeons.clear();
    gWorld.towns.clear();
    gWorld.bodies.clear();
    gWorld.townCells.clear();
    gWorld.head.dungeonCount = 0;
    gWorld.head.dungeonBytes = 0;
    gWorld.head.townCount = 0;
    gWorld.head.townBytes = 0;
}

void FillDungeonRecord(int index, int level, int type, int partner, int defaultKind, int place, int x, int y,
                       int siteTerrain, int blockCode) {
    DungeonRecord* d = GetDungeonRecord(index);
    if (!d) return;
    d->id = index + 1;
    d->level = level;
    d->type = type;
    d->partner = partner;
    // Without a definition for this index, the record takes the caller's kind, 40 squares per
    // floor, three floors and place number 0.
    if (const DungeonDefinition* def = DefinitionAt(index)) {
        d->kind = def->kind;
        d->floorSize = def->floorSize;
        d->floorCount = def->floorCount;
        d->placeNumber = def->placeNumber;
    } else {
        d->kind = defaultKind;
        d->floorSize = kDefaultFloorSize;
        d->floorCount = kDefaultFloorCount;
        d->placeNumber = 0;
    }
    // The plan keeps 80 definition copies; later indexes get time mode 0.
    d->timeMode = index < kPlanDungeonCopies ? static_cast<int>(gWorldPlan.dungeonCopies[index].timeMode) : 0;
    d->entranceKind = EntranceKind(d->kind, siteTerrain);
    d->place = place;
    d->x = x;
    d->y = y;
    // The entrance counts as hidden when it sits on nonzero terrain other than its own block code.
    d->hidden = siteTerrain != 0 && siteTerrain != blockCode ? 1 : 0;
    for (LeI32& t : d->hiddenTerrain) t = siteTerrain;
    d->world = gCurrentWorld;
    d->world2 = gCurrentWorld;
    // Kind 4 overrides the type passed in.
    if (d->kind == 4) d->type = DUNGEON_SPECIAL;
    // A zero block code, or an x or y of 0, leaves the map as it is. Dungeons inside a town (place
    // not 255) never stamp a block.
    if (place == kOnWorldMap && blockCode != 0 && x != 0 && y != 0) {
        static constexpr int kRuins[4] = {42, 53, 54, 55};
        static constexpr int kTower[4] = {43, 56, 57, 58};
        static constexpr int kDungeon[4] = {41, 50, 51, 52};
        PutBlock(x, y, d->kind == 1 ? kRuins : d->kind == 4 ? kTower : kDungeon);
    }
}

void FillTownRecord(int index, int level, int type, int /*partner*/, int x, int y, int siteTerrain, int blockCode) {
    TownRecord* t = GetTownRecord(index);
    if (!t) return;
    t->id = index + 1;
    t->level = level;
    t->type = type;
    t->value255 = 255;
    t->x = x;
    t->y = y;
    t->hidden = siteTerrain != 0 && siteTerrain != blockCode ? 1 : 0;
    for (LeI32& h : t->hiddenTerrain) h = siteTerrain;
    t->changed = 0;
    t->world = gCurrentWorld;
    t->world2 = gCurrentWorld;
    // Indexes past the plan's 40 town rows get place number 0.
    t->placeNumber = index < kPlanTownRows ? static_cast<int>(gWorldPlan.townPlan[index].placeNumber) : 0;
    // The record is fully filled before this exit, so off-map or unblocked towns still get their
    // data.
    if (blockCode == 0 || !gWorldMap.OnMap(x, y)) return;
    gWorldMap.SetTerrain(x, y, blockCode);
    // The other three block cells take consecutive codes from this first value. Any other block
    // code sets only the top-left cell.
    const int first = blockCode == TERRAIN_CAPITAL ? 59 : blockCode == TERRAIN_TOWN ? 62 : blockCode == TERRAIN_FAIRY_TOWN ? 65 : 0;
    if (first == 0) return;
    // Example: TERRAIN_TOWN gives {TERRAIN_TOWN, 62, 63, 64}, from top-left to bottom-right.
    const int codes[4] = {blockCode, first, first + 1, first + 2};
    PutBlock(x, y, codes);
}

// --- Queries ---------------------------------------------------------------------

static_assert(kMaxWorldDungeons == kGroupSlots * kGroupDungeons && kMaxWorldTowns == kGroupSlots);

int WorldDungeonCount(int w) {
    return IsWorld(w) ? std::clamp(static_cast<int>(gWorldPlan.worlds[w].dungeonCount), 0, kMaxWorldDungeons) : 0;
}
int WorldTownCount(int w) {
    return IsWorld(w) ? std::clamp(static_cast<int>(gWorldPlan.worlds[w].townCount), 0, kMaxWorldTowns) : 0;
}

int FirstDungeonOf(int w) {
    int first = 0;
    // Sums the counts of the worlds before w. Example with counts 8, 7, 6 and 5: FirstDungeonOf(2)
    // = 15, LastDungeonOf(2) = 20, and FirstDungeonOf(4) = 26 is the joining dungeon's index.
    for (int i = 0; i < w && i < kWorldCount; ++i) first += WorldDungeonCount(i);
    return first;
}
// A world with no dungeons gets last = first - 1, so loops from first to last run zero times.
int LastDungeonOf(int w) { return w < 0 ? -1 : FirstDungeonOf(w) + WorldDungeonCount(w) - 1; }
int FirstTownOf(int w) {
    int first = 0;
    for (int i = 0; i < w && i < kWorldCount; ++i) first += WorldTownCount(i);
    return first;
}
int LastTownOf(int w) { return w < 0 ? -1 : FirstTownOf(w) + WorldTownCount(w) - 1; }

int PlacesWorldOf(int w) { return w == kOtherWorld ? 0 : w; }
int CurrentPlacesWorld() { return PlacesWorldOf(gCurrentWorld); }

int FirstDungeonOfWorld() { return FirstDungeonOf(CurrentPlacesWorld()); }
int LastDungeonOfWorld() { return LastDungeonOf(CurrentPlacesWorld()); }
int FirstTownOfWorld() { return FirstTownOf(CurrentPlacesWorld()); }
int LastTownOfWorld() { return LastTownOf(CurrentPlacesWorld()); }

int DungeonIndexBeforeWorld(int n) { return FirstDungeonOf(n) - 1; }
int TotalDungeonCount() { return FirstDungeonOf(kWorldCount); }
int TotalTownCount() { return FirstTownOf(kWorldCount); }

int SumWorldGroupCounts() {
    int sum = 0;
    for (int w = 0; w < kWorldCount; ++w) sum += PerWorld(w).groupCount;
    return sum;
}

int TownIndexById(int n) {
    if (n < 1) return -1;  // place numbers start at 1; a town not yet filled holds 0
    for (size_t t = 0; t < gWorld.towns.size(); ++t)
        if (gWorld.towns[t].placeNumber == n) return static_cast<int>(t);
    return -1;
}

int CapitalTownIndex() {
    for (size_t t = 0; t < gWorld.towns.size(); ++t)
        if (gWorld.towns[t].type == TOWN_CAPITAL) return static_cast<int>(t);
    return -1;
}

// Each world owns five consecutive place numbers. World number 2 with n = 3 looks up place 8.
int TownIndexByWorldNumber(int worldNumber, int n) { return TownIndexById(n + 5 * worldNumber - 5); }

int DungeonIndexById(int worldNumber, int n, int extra) {
    const int w = worldNumber - 1;
    if (!IsWorld(w)) return -1;
    for (int i = FirstDungeonOf(w); i <= LastDungeonOf(w); ++i) {
        const DungeonRecord* d = GetDungeonRecord(i);
        // With extra = 1 the match itself is returned; larger values step past it.
        if (d && d->placeNumber == n + 5 * worldNumber - 5) return i + extra - 1;
    }
    // For world number 4 this is TotalDungeonCount(), the joining dungeon's index.
    return FirstDungeonOf(w + 1);
}

int DungeonIndexByKey(int k, int* index) {
    for (size_t i = 0; i < gWorld.dungeons.size(); ++i)
        if (gWorld.dungeons[i].placeNumber == k) {
            if (index) *index = static_cast<int>(i);
            return 1;
        }
    return 0;
}

int FindMapPlaceValue(int k) {
    int value = -1;
    for (int w = 0; w < kWorldCount; ++w) {
        // Each world's map is held by value for the scan. The break leaves only the region loop,
        // so a later world's match replaces an earlier one.
        const WorldMap map = WorldMapSlot(w);
        for (const RegionCell& r : map.regions)
            if (r.placeNumber == k) {
                value = r.level;
                break;
            }
    }
    return value;
}

int GetPlaceNumberCount() { return kPlaceNumberCount; }

DungeonRecord* GetDungeonRecord(int index) {
    if (index < 0 || static_cast<size_t>(index) >= gWorld.dungeons.size()) return nullptr;
    return &gWorld.dungeons[static_cast<size_t>(index)];
}

TownRecord* GetTownRecord(int index) {
    if (index < 0 || static_cast<size_t>(index) >= gWorld.towns.size()) return nullptr;
    return &gWorld.towns[static_cast<size_t>(index)];
}

std::string_view DungeonName(int index) {
    const DungeonRecord* d = GetDungeonRecord(index);
    return d ? Cp932FieldText(d->name, kPlaceNameSize) : std::string_view();
}

std::string_view TownName(int index) {
    const TownRecord* t = GetTownRecord(index);
    return t ? Cp932FieldText(t->name, kPlaceNameSize) : std::string_view();
}

int DungeonFloorCount(int index) {
    const DungeonRecord* d = GetDungeonRecord(index);
    if (!d) return 0;
    const DungeonBody* body = GetDungeonBody(index);
    // Floors already built by the dungeon builder take precedence over the planned count.
    if (body && !body->floors.empty()) return static_cast<int>(body->floors.size());
    return d->floorCount;
}

DungeonBody* GetDungeonBody(int index) {
    if (index < 0 || static_cast<size_t>(index) >= gWorld.bodies.size()) return nullptr;
    return &gWorld.bodies[static_cast<size_t>(index)];
}

std::vector<TownCell>* GetTownCells(int index) {
    if (index < 0 || static_cast<size_t>(index) >= gWorld.townCells.size()) return nullptr;
    return &gWorld.townCells[static_cast<size_t>(index)];
}

// With no records this is -1.
int JoiningDungeonIndex() { return static_cast<int>(gWorld.dungeons.size()) - 1; }
int LastRegularDungeonIndex() { return TotalDungeonCount() - 1; }

int TownStoreWord(int town) {
    const TownRecord* t = GetTownRecord(town);
    return t ? static_cast<int>(t->facilityWords[kTownStoreWord]) : 0;
}

std::string_view DungeonKindWord(int kind) {
    switch (kind) {
    case 1: return "遺跡";
    case 4: return "塔";
    case 2:
    case 3: return "洞窟";
    default: return "迷宮";
    }
}

void ClearDungeonField77() {
    for (int i = FirstDungeonOfWorld(); i <= LastDungeonOfWorld(); ++i)
        if (DungeonRecord* d = GetDungeonRecord(i)) d->field77 = 0;
}

void NameDungeons() {
    static const std::string_view kSpace = "　";
    for (int w = 0; w < kWorldCount; ++w) {
        // A world whose kingdom does not set the flag keeps its generated dungeon name.
        if (!gKingdoms[w].namesCharacterFlag) continue;
        DungeonRecord* d = GetDungeonRecord(LastDungeonOf(w));
        const CharaRecord* named = GetRosterChara(kNameRosterBase + w);
        if (!d || !named) continue;
        std::string_view name = Cp932FieldText(named->personalName, kCharaNameSize);
        // The full-width space is found at a character boundary only.
        size_t space = std::string_view::npos;
        // The loop steps two bytes past a lead byte, so a trail byte followed by the next
        // character's lead byte is never read as the space.
        for (size_t i = 0; i + 1 < name.size(); i += IsCp932LeadByte(static_cast<uint8_t>(name[i])) ? 2 : 1)
            if (name.substr(i, 2) == kSpace) {
                space = i;
                break;
            }
        if (space != std::string_view::npos)
            name = name.substr(space + kSpace.size());
        else
            name = name.substr(0, Cp932PrefixLength(name, kCharacterNameCut));
        // A character without a name (the scenario has none for that world)
        // leaves the dungeon its own name.
        if (name.empty()) continue;
        std::string full(name);
        full += "の";
        full += DungeonKindWord(d->kind);
        StoreCp932Field(d->name, kPlaceNameSize, full);
    }
}

void LoadPlaceEncounterTable(int world, int always) {
    const int p = PartyPlaceNumber();
    if (!IsWorld(world) || p < 1 || p > kPlaceNumberCount) return;
    // Place numbers 1-20 map onto the kingdom's five group files: place 8 gives (8 - 1) % 5 = 2.
    const int file = (p - 1) % 5;
    const KingdomGroup& group = gKingdoms[world].groups[file];
    const std::string name(Cp932FieldText(group.encounterFile, kEncounterFileNameSize));
    // The cache compares names only, so another world or file with the same file name is not read
    // again.
    if (!always && name == gLoadedTable.name) return;
    gLoadedTable.world = world;
    gLoadedTable.file = file;
    gLoadedTable.name = name;
    // The table is reallocated only when its row count differs.
    if (gEncounterTable.size() != static_cast<size_t>(kEncounterRowCount)) AllocEncounterTable(kEncounterRowCount);
    const std::string path = ".\\Data\\" + name;
    std::string why;
    if (name.empty() || !ReadEncounterTable(path, kEncounterRowCount, 0, &why)) {
        // No rows of another place may stand in for this one's.
        ClearEncounterTable();
        gLoadedTable = LoadedTable{};
        // An empty name clears the table without a report.
        if (!name.empty())
            ReportOnce("cannot read the encounter table " + ResolveGamePath(path) + " (" + why +
                       "); every wandering group there is of the weakest kind");
    }
}
