/*
 * Builds a game world from a seed code and difficulty by calling the game's own generators, then
 * renders what they stored as text or as RGB565 pictures for inspection. GenerateRequestedWorlds
 * clears any earlier build, seeds the random stream and generates the world maps.
 * BuildRequestedPlaces must follow it: it adds dungeons, town maps, keys and items into the same
 * global state. DumpWorlds reads that shared state (gWorld, gWorldPlan, gKingdoms, gGame, the item
 * lists) section by section, and each section prints only what has been built so far. The Draw
 * functions paint one world, floor or town at 8x8 pixels a cell, using the glyph and colour tables
 * for each cell code.
 */
#include "world/world_dump.h"

#include <cctype>
#include <cstdio>

#include "field/field_state.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_distribution.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/story_flags.h"
#include "meta/new_game.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "world/dump_text.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/dungeon_generator.h"
#include "worldgen/kingdoms.h"
#include "worldgen/place_names.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/town_tables.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

// Prints one line per kingdom with its link pairs as partner:kind, then the groups of its
// per-world entry. Group g reads both PerWorld(w).groups[g] and the kingdom's own groups[g] (for
// the encounter file name), so the two arrays are taken to line up by index; the loop stops at the
// per-world entry's groupCount.
void DumpKingdoms(std::string& out) {
    out += "== kingdoms\n";
    for (int w = 0; w < kWorldCount; ++w) {
        const KingdomRecord& k = gKingdoms[w];
        out += Format("kingdom %d: \"%s\" / \"%s\" size %d group-flag %d names-character %d special %d site %d "
                      "pocket %d groups %d links",
                      w, Text(k.name, sizeof k.name).c_str(), Text(k.secondName, sizeof k.secondName).c_str(),
                      static_cast<int>(k.mapSize), k.sizeGroupFlag, k.namesCharacterFlag, k.specialKind,
                      k.specialSite, static_cast<int>(k.pocketFlag), k.groupCount);
        // Each link is appended as " partner:kind" on the kingdom's line, e.g. " 2:1 3:0".
        for (const KingdomLinkEntry& link : k.links) out += Format(" %d:%d", link.partner, link.kind);
        out += "\n";
        const PerWorldEntry& e = PerWorld(w);
        out += Format("  special area %d story flag %d\n", e.specialAreaType, e.storyFlagToSet);
        for (int g = 0; g < e.groupCount; ++g) {
            const PlaceGroup& pg = e.groups[g];
            out += Format("  group %d: place %d level %d towns %d town-kind %d table \"%s\" dungeons", g + 1,
                          pg.placeNumber, pg.level, pg.townCount, static_cast<int>(pg.townKind),
                          Text(k.groups[g].encounterFile, kEncounterFileNameSize).c_str());
            for (int d = 0; d < pg.dungeonCount; ++d) {
                const DungeonDefinition& def = pg.dungeons[d];
                out += Format(" [kind %d floors %d size %d time %d in-town %d/%d]", static_cast<int>(def.kind),
                              def.floorCount, static_cast<int>(def.floorSize), static_cast<int>(def.timeMode),
                              def.inTown, def.townPlace);
            }
            out += "\n";
        }
    }
}

// Prints the plan header, then for each world its grid cell, size, goal dungeon and floor and its
// linked neighbours, then the layout grid as one character per cell.
void DumpPlan(std::string& out) {
    out += "== world plan\n";
    out += Format("title \"%s\" worlds %d in-town dungeon %d special-dungeon world %d door budget %d\n",
                  Text(gWorldPlan.title, sizeof gWorldPlan.title).c_str(), static_cast<int>(gWorldPlan.worldCount),
                  static_cast<int>(gWorldPlan.inTownDungeon), gWorldPlan.specialDungeonWorld, gWorldPlan.doorBudget);
    // The slot order of WorldPlanEntry::links; index s of the loop below names the side.
    static const char* const kSlotNames[4] = {"north", "south", "west", "east"};
    for (int w = 0; w < kWorldCount; ++w) {
        const WorldPlanEntry& e = gWorldPlan.worlds[w];
        out += Format("world %d: grid (%d, %d) size %d dungeons %d towns %d goal dungeon %d goal floors %d\n", w,
                      static_cast<int>(e.gridColumn), static_cast<int>(e.gridRow), PlanMapSize(w),
                      static_cast<int>(e.dungeonCount), static_cast<int>(e.townCount), gGoalDungeon[w], gGoalFloor[w]);
        for (int s = 0; s < 4; ++s) {
            const WorldLink& l = e.links[s];
            // A zero partner marks an unused slot, so only real links are listed.
            if (!l.partner) continue;
            out += Format("  link %s: partner %d kind %d at (%d, %d) flag %d origin %d arrival %d\n", kSlotNames[s],
                          static_cast<int>(l.partner), static_cast<int>(l.kind), static_cast<int>(l.x),
                          static_cast<int>(l.y), static_cast<int>(l.flag), static_cast<int>(l.originMark),
                          static_cast<int>(l.arrivalMark));
        }
    }
    out += "layout:\n";
    for (const auto& row : gLayoutGrid) {
        out += "  ";
        // A nonzero cell prints as the digit '0' + value (3 gives '3') and zero prints '.'. Values
        // above 9 run past the digits into other ASCII characters, e.g. 10 gives ':'.
        for (int cell : row) out += cell ? static_cast<char>('0' + cell) : '.';
        out += "\n";
    }
}

// Dumps world w's stored map: names, size and the three shown codes, the non-empty land names, the
// region grid, then the terrain as one glyph per cell.
void DumpMap(std::string& out, int w) {
    const WorldMap map = WorldMapSlot(w);
    const WorldMapRecord& rec = map.rec;
    out += Format("== world %d map \"%s\" / \"%s\" %dx%d shown %d %d %d\n", w,
                  Text(rec.mapName, sizeof rec.mapName).c_str(), Text(rec.secondName, sizeof rec.secondName).c_str(),
                  static_cast<int>(rec.width), static_cast<int>(rec.height), static_cast<int>(rec.shownCodes[0]),
                  static_cast<int>(rec.shownCodes[1]), static_cast<int>(rec.shownCodes[2]));
    // Land names with no text are skipped, so the printed indices can have gaps.
    for (int k = 0; k < kLandNameCount; ++k) {
        const std::string name = Text(rec.landNames[k], kLandNameSize);
        if (!name.empty()) out += Format("  land %d: %s\n", k, name.c_str());
    }
    out += "  regions (type kind level place name):\n";
    for (int ry = 0; ry < rec.regionHeight; ++ry) {
        out += "   ";
        for (int rx = 0; rx < rec.regionWidth; ++rx) {
            // Regions are stored row-major, regionWidth to a row; for example, with regionWidth 4,
            // region (1, 2) is element 2*4+1 = 9.
            const RegionCell& r = map.regions[static_cast<size_t>(ry) * rec.regionWidth + rx];
            out += Format(" %d/%d/%d/%d/%d", static_cast<int>(r.keptType), static_cast<int>(r.kind),
                          static_cast<int>(r.level), static_cast<int>(r.placeNumber), static_cast<int>(r.nameIndex));
        }
        out += "\n";
    }
    for (int y = 0; y < rec.height; ++y) {
        out += "  ";
        // Terrain cells are row-major with width cells a row, and each one is turned into a
        // character by TerrainGlyph.
        for (int x = 0; x < rec.width; ++x) out += TerrainGlyph(map.cells[static_cast<size_t>(y) * rec.width + x].terrain);
        out += "\n";
    }
}

// Lists the place records held in gWorld: the capital and castle, the worlds with paired special
// dungeons, then every town and every dungeon with its index, position, level and hidden state.
void DumpPlaces(std::string& out) {
    // The capital town is masked to its low byte, so it always prints in 0..255 whatever the width
    // or sign of the field.
    out += Format("== places (capital town %d level %d castle \"%s\")\n",
                  static_cast<int>(gWorld.head.capitalTown) & 0xFF, static_cast<int>(gWorld.head.capitalLevel),
                  Text(gWorld.head.castleName, kPlaceNameSize).c_str());
    // Only worlds whose pairedSpecial entry is nonzero get a line.
    for (int w = 0; w < kWorldCount; ++w)
        if (gWorld.head.pairedSpecial[w])
            out += Format("paired special dungeons of world %d from %d\n", w,
                          static_cast<int>(gWorld.head.pairedFirstDungeon[w]));
    for (size_t i = 0; i < gWorld.towns.size(); ++i) {
        const TownRecord& t = gWorld.towns[i];
        out += Format("town %zu: \"%s\" world %d place %d level %d type %d at (%d, %d) hidden %d/%d flags %d "
                      "layout %d\n",
                      i, Text(t.name, sizeof t.name).c_str(), static_cast<int>(t.world), static_cast<int>(t.placeNumber),
                      static_cast<int>(t.level), static_cast<int>(t.type), static_cast<int>(t.x), static_cast<int>(t.y),
                      static_cast<int>(t.hidden), static_cast<int>(t.hiddenTerrain[0]), static_cast<int>(t.flags),
                      static_cast<int>(t.layoutType));
    }
    for (size_t i = 0; i < gWorld.dungeons.size(); ++i) {
        const DungeonRecord& d = gWorld.dungeons[i];
        out += Format("dungeon %zu: \"%s\" world %d place %d level %d type %d partner %d kind %d entrance %d at "
                      "(%d, %d) in %d hidden %d/%d floors %dx%d time %d\n",
                      i, Text(d.name, sizeof d.name).c_str(), static_cast<int>(d.world),
                      static_cast<int>(d.placeNumber), static_cast<int>(d.level), static_cast<int>(d.type),
                      static_cast<int>(d.partner), static_cast<int>(d.kind), static_cast<int>(d.entranceKind),
                      static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.place),
                      static_cast<int>(d.hidden), static_cast<int>(d.hiddenTerrain[0]), static_cast<int>(d.floorCount),
                      static_cast<int>(d.floorSize), static_cast<int>(d.timeMode));
    }
}

// Dungeons and towns: nothing until the places of the worlds are built.
void DumpDungeonFloors(std::string& out) {
    // Nothing is printed while every dungeon body has no floors; that is the state after
    // GenerateRequestedWorlds alone, before BuildRequestedPlaces.
    bool any = false;
    for (const DungeonBody& b : gWorld.bodies) any |= !b.floors.empty();
    if (!any) return;
    out += Format("== dungeon floors (keys %d)\n", static_cast<int>(gWorld.head.keyCount));
    // Bounded by both vectors so a dungeon record without a body, or the reverse, is never read.
    for (size_t i = 0; i < gWorld.dungeons.size() && i < gWorld.bodies.size(); ++i) {
        const DungeonRecord& d = gWorld.dungeons[i];
        const DungeonBody& body = gWorld.bodies[i];
        out += Format("dungeon %zu: floors %d size %d guard %d reserved %d\n", i, static_cast<int>(d.floorCount),
                      static_cast<int>(d.floorSize), static_cast<int>(d.guardValue),
                      static_cast<int>(d.reservedFloor));
        // links1 is printed as "link" and links2 as "pit". Entries of type LINK_FREE are unused
        // and are skipped.
        for (const auto* list : {&body.links1, &body.links2})
            for (const DungeonLink& l : *list)
                if (l.type != LINK_FREE)
                    out += Format("  %s %d: floor %d (%d, %d) to dungeon %d floor %d (%d, %d)\n",
                                  list == &body.links1 ? "link" : "pit", static_cast<int>(l.type),
                                  static_cast<int>(l.floor), static_cast<int>(l.x), static_cast<int>(l.y),
                                  static_cast<int>(l.targetDungeon), static_cast<int>(l.targetFloor),
                                  static_cast<int>(l.targetX), static_cast<int>(l.targetY));
        for (size_t f = 0; f < body.floors.size(); ++f) {
            const DungeonFloorData& fd = body.floors[f];
            const DungeonFloor& r = fd.rec;
            out += Format("  floor %zu: %dx%d route %d areas %d %d guard (%d, %d) stairs", f,
                          static_cast<int>(r.width), static_cast<int>(r.height), static_cast<int>(r.routeState),
                          static_cast<int>(r.area1Position), static_cast<int>(r.area2Position),
                          static_cast<int>(r.guardX), static_cast<int>(r.guardY));
            // Each floor has eight stairs slots. A slot whose x is kNone16 is empty and is not
            // printed; a used one prints as slot:(x, y)>targetFloor/targetOccurrence.
            for (int s = 0; s < 8; ++s) {
                const StairsRecord& st = r.stairs[s];
                if (st.x != kNone16)
                    out += Format(" %d:(%d, %d)>%d/%d", s, static_cast<int>(st.x), static_cast<int>(st.y),
                                  static_cast<int>(st.targetFloor), static_cast<int>(st.targetOccurrence));
            }
            // Only the first door and the first gate record of the floor are shown.
            const DoorRecord& door = r.doors[0];
            const GateRecord& gate = r.gates[0];
            out += Format("\n    door %d key %d at (%d, %d) chest (%d, %d); gate %d at (%d, %d) chest (%d, %d)\n",
                          static_cast<int>(door.state), static_cast<int>(door.keyNumber),
                          static_cast<int>(door.doorX), static_cast<int>(door.doorY),
                          static_cast<int>(door.chestX), static_cast<int>(door.chestY),
                          static_cast<int>(gate.state), static_cast<int>(gate.gateX), static_cast<int>(gate.gateY),
                          static_cast<int>(gate.chestX), static_cast<int>(gate.chestY));
            for (int y = 0; y < r.height; ++y) {
                out += "    ";
                for (int x = 0; x < r.width; ++x)
                    out += DungeonGlyph(fd.cells[static_cast<size_t>(y) * r.width + x].code);
                out += "\n";
            }
        }
    }
}

void DumpTownMaps(std::string& out) {
    // As with dungeon floors, the section is left out until some town has cells.
    bool any = false;
    for (const auto& cells : gWorld.townCells) any |= !cells.empty();
    if (!any) return;
    out += "== town maps\n";
    for (size_t i = 0; i < gWorld.towns.size() && i < gWorld.townCells.size(); ++i) {
        const TownRecord& t = gWorld.towns[i];
        out += Format("town %zu: layout %d variant %d %dx%d entrance (%d, %d) flags %d buildings", i,
                      static_cast<int>(t.layoutType), static_cast<int>(t.layoutVariant), static_cast<int>(t.mapWidth),
                      static_cast<int>(t.mapHeight), static_cast<int>(t.entranceX), static_cast<int>(t.entranceY),
                      static_cast<int>(t.flags));
        // All kTownMaxSlots building entries are printed, including unused ones, so every town
        // line has the same number of fields.
        for (int s = 0; s < kTownMaxSlots; ++s) out += Format(" %d", static_cast<int>(t.buildings[s]));
        out += " words";
        for (int k = 0; k < kTownFacilityWords; ++k) out += Format(" %d", static_cast<int>(t.facilityWords[k]));
        out += "\n";
        const std::vector<TownCell>& cells = gWorld.townCells[i];
        for (int y = 0; y < t.mapHeight; ++y) {
            out += "  ";
            for (int x = 0; x < t.mapWidth; ++x) {
                const size_t k = static_cast<size_t>(y) * t.mapWidth + x;
                // A cell vector shorter than width x height prints a space for each missing cell
                // rather than reading past its end.
                out += k < cells.size() ? TownGlyph(cells[k].code) : ' ';
            }
            out += "\n";
        }
    }
}

// Prints the new game's start position and facing, the region kinds, the chosen town kind, the
// numbers of every story flag that is set, and the random stream's state. Two builds with the same
// code should print the same state.
void DumpGame(std::string& out) {
    out += "== game\n";
    out += Format("start (%d, %d) facing %d\n", static_cast<int>(gGame.startX), static_cast<int>(gGame.startY),
                  static_cast<int>(gGame.startFacing));
    out += Format("region kinds 5:%d 3:%d 4:%d conjunction (%d, %d) place flag %d chosen town kind %d\n",
                  static_cast<int>(gGame.regionKind5), static_cast<int>(gGame.regionKind3),
                  static_cast<int>(gGame.regionKind4), static_cast<int>(gGame.conjunctionX),
                  static_cast<int>(gGame.conjunctionY), static_cast<int>(gGame.worldPlaceFlag), gChosenTownKind);
    out += "story flags set:";
    for (int n = 0; n < kStoryFlagCount; ++n)
        if (TestStoryFlag(n)) out += Format(" %d", n);
    out += "\n";
    out += Format("random state %u\n", gGameRand.State());
}

// An 8-bit-per-channel colour, packed into RGB565 only when a pixel is written.
struct Colour {
    uint8_t r, g, b;
};

// Keeps the top 5, 6 and 5 bits of red, green and blue. For example {120, 190, 90} gives 15<<11 |
// 47<<5 | 11 = 32235.
uint16_t Rgb565(Colour c) { return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }

// Fill colour of a world map cell. Mountain blocks share one colour, and so do the sea features,
// the mountain features and the three special terrains.
Colour TerrainColour(int code) {
    switch (code) {
    case TERRAIN_SEA: return {30, 70, 150};
    case TERRAIN_MOUNTAIN:
    case TERRAIN_MOUNTAIN_BLOCK_NW:
    case TERRAIN_MOUNTAIN_BLOCK_NE:
    case TERRAIN_MOUNTAIN_BLOCK_SW:
    case TERRAIN_MOUNTAIN_BLOCK_SE: return {120, 100, 80};
    case TERRAIN_PLAIN: return {120, 190, 90};
    case TERRAIN_FOREST: return {30, 110, 40};
    case TERRAIN_PATCH: return {160, 170, 70};
    case TERRAIN_FOOTHILL: return {150, 150, 100};
    case TERRAIN_DESERT: return {220, 200, 130};
    case TERRAIN_SEA_FEATURE_A:
    case TERRAIN_SEA_FEATURE_B: return {60, 110, 180};
    case TERRAIN_MOUNTAIN_FEATURE_A:
    case TERRAIN_MOUNTAIN_FEATURE_B: return {90, 80, 70};
    case TERRAIN_SPECIAL_SEA:
    case TERRAIN_SPECIAL_MOUNTAIN:
    case TERRAIN_SPECIAL_WATER: return {190, 120, 200};
    default: return {120, 190, 90};  // places stand on plain ground
    }
}

// Paints a w x h rectangle at (x0, y0) and skips every pixel outside the picture, so marks at the
// map's edge are clipped instead of writing out of range. Both axes are checked against width
// alone, so the picture is taken to be square.
void Fill(std::vector<uint16_t>& px, int width, int x0, int y0, int w, int h, Colour c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < width && y < width) px[static_cast<size_t>(y) * width + x] = Rgb565(c);
}

}  // namespace

// Non-digit characters other than '-' reject the code. The digits that remain must number exactly
// ten, and they are read in pairs: "01-23-45-67-89" gives seeds {1, 23, 45, 67, 89}. Each seed is
// in 0..99.
bool ParseSeedCode(const std::string& code, uint8_t seeds[5]) {
    std::string digits;
    for (char c : code) {
        if (c == '-') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        digits += c;
    }
    if (digits.size() != 10) return false;
    // Pair k is digits 2k and 2k+1, read as a two-digit decimal number.
    for (int k = 0; k < 5; ++k) seeds[k] = static_cast<uint8_t>((digits[2 * k] - '0') * 10 + digits[2 * k + 1] - '0');
    return true;
}

// Starts again from nothing: earlier generated worlds are freed and gGame is reset before seeding,
// so state from an earlier call cannot leak into this build.
bool GenerateRequestedWorlds(const WorldBuildRequest& request, std::string* error) {
    FreeGeneratedWorlds();
    gGame = GameRecord{};
    SeedNewGameRandom(request.seeds);
    // On failure the generator's own message is passed to the caller, when the caller asked for
    // one, and the calendar is not set up.
    if (!GenerateWorlds(request.difficulty)) {
        if (error) *error = GenerationError();
        return false;
    }
    // The calendar is started from the first world's map name, which exists only once
    // GenerateWorlds has succeeded.
    InitCalendar(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize));
    return true;
}

bool BuildRequestedPlaces(const WorldBuildRequest& request, std::string* error) {
    // A dungeon is built again after a failure; a few failures in a row
    // happen, a thousand never do.
    constexpr int kMaxDungeonAttempts = 1000;
    // The loop ends only when GenerateNextDungeon returns true. Each false return counts against
    // the dungeon that DungeonBuildCounter names at that moment.
    BeginDungeonGeneration();
    int attempts = 0, dungeon = -1;
    while (!GenerateNextDungeon(request.difficulty)) {
        // The count restarts whenever the counter moves to another dungeon, so the bound applies
        // to consecutive failures of one dungeon and not to the whole build.
        if (DungeonBuildCounter() != dungeon) {
            dungeon = DungeonBuildCounter();
            attempts = 0;
        }
        // The 1001st false return for the same dungeon stops the build and names that dungeon in
        // the error.
        if (++attempts > kMaxDungeonAttempts) {
            if (error) *error = "dungeon " + std::to_string(dungeon) + " could not be built";
            return false;
        }
    }
    // Dungeons are finished and town maps built only after every dungeon exists.
    FinishDungeons(request.difficulty);
    BuildAllTownMaps(request.difficulty);
    // The keys and items of the new game (its roster is built between the
    // item world's reset and the keys).
    ResetKeyTables();
    ResetItemWorld();
    // Keys are set up after both tables are reset; items are then distributed and marked gates
    // sealed, in that order, matching the game's sequence for a new game.
    SetUpKeys();
    DistributeNewGameItems(request.difficulty);
    SealMarkedGates(request.difficulty);
    return true;
}

bool BuildRequestedWorld(const WorldBuildRequest& request, std::string* error) {
    // Short-circuits: places are not built when world generation fails, and the error then comes
    // from GenerateRequestedWorlds.
    return GenerateRequestedWorlds(request, error) && BuildRequestedPlaces(request, error);
}

// The keys and locks, and every list of items with what it holds (kind:number
// per item, a trailing "*" for a sealed scroll).
static void DumpKeysAndItems(std::string& out) {
    // Every key is printed with its name converted from CP932 to UTF-8, then every lock with the
    // door key, key, dungeon, floor and route position it is tied to.
    out += Format("keys %d locks %d\n", KeyCount(), LockCount());
    for (int k = 0; k < KeyCount(); ++k) {
        const KeyRecord* key = GetKeyRecord(k);
        out += Format("  key %d name %d \"%s\" placed %d dungeon %d floor %d lie %d area %d\n", k,
                      static_cast<int>(key->nameNumber),
                      Cp932ToUtf8(Cp932FieldText(key->name, kKeyNameFieldSize)).c_str(), static_cast<int>(key->placed),
                      static_cast<int>(key->dungeon), static_cast<int>(key->floor), key->lie, key->area);
    }
    for (int i = 0; i < LockCount(); ++i) {
        const LockRecord* lock = GetLockRecord(i);
        out += Format("  lock door %d key %d dungeon %d floor %d position %d\n", static_cast<int>(lock->doorKey),
                      static_cast<int>(lock->key), static_cast<int>(lock->dungeon), static_cast<int>(lock->floor),
                      lock->routePosition);
    }
    // Prints one named list as kind:number per item, with "*" after each sealed one. An empty list
    // prints nothing, not even its name.
    auto list = [&](const std::string& name, const ItemIdList& items) {
        if (items.ids.empty()) return;
        out += "  " + name + ":";
        for (int32_t id : items.ids)
            out += Format(" %d:%d%s", GetItemKind(id), GetItemNumber(id),
                          GetItemState(id) == ITEM_STATE_SEALED ? "*" : "");
        out += "\n";
    };
    // The total count of item instances comes first, then the lists grouped by where they lie.
    out += Format("items %d\n", CountItemInstances());
    // Each town has a chest and two stock lists: index 0 is printed as the store and index 1 as
    // magic.
    for (size_t t = 0; t < gTownTreasure.size(); ++t) {
        const std::string town = "town " + std::to_string(t);
        list(town + Format(" chest (%d, %d)", static_cast<int>(gTownTreasure[t].x), static_cast<int>(gTownTreasure[t].y)),
             gTownTreasure[t].items);
        list(town + " store", gTownStock[t][0]);
        list(town + " magic", gTownStock[t][1]);
    }
    // Chests and loot share the same dungeon and floor indices, so gFloorDrops[d][f] is read for
    // every chest spot that gFloorTreasure holds.
    for (size_t d = 0; d < gFloorTreasure.size(); ++d)
        for (size_t f = 0; f < gFloorTreasure[d].size(); ++f) {
            const std::string at = "dungeon " + std::to_string(d) + " floor " + std::to_string(f);
            const TreasureSpot& spot = gFloorTreasure[d][f];
            list(at + Format(" chest (%d, %d)", static_cast<int>(spot.x), static_cast<int>(spot.y)), spot.items);
            list(at + " loot", gFloorDrops[d][f]);
        }
    // Place drop lists are labelled by their index as the place level. The bag comes last.
    for (size_t p = 0; p < gPlaceDrops.size(); ++p) list("place level " + std::to_string(p), gPlaceDrops[p]);
    list("bag", gBag);
}

// The header prints each seed as two digits, so seeds {1, 23, 45, 67, 89} show as code 0123456789,
// the form ParseSeedCode reads back. The sections then follow in a fixed order: definitions, plan,
// maps, places, built bodies, keys and items, and game state.
std::string DumpWorlds(const WorldBuildRequest& request) {
    std::string out;
    out += Format("scenario %d difficulty %d code %02d%02d%02d%02d%02d\n", request.scenario, request.difficulty,
                  request.seeds[0], request.seeds[1], request.seeds[2], request.seeds[3], request.seeds[4]);
    DumpKingdoms(out);
    DumpPlan(out);
    for (int w = 0; w < kWorldCount; ++w) DumpMap(out, w);
    DumpPlaces(out);
    DumpDungeonFloors(out);
    DumpTownMaps(out);
    DumpKeysAndItems(out);
    DumpGame(out);
    return out;
}

// Named terrain codes map to single characters. The switch runs first, so a named code wins over
// the numeric ranges below, and any code in neither gives '?'.
char TerrainGlyph(int code) {
    switch (code) {
    case TERRAIN_SPECIAL_SEA: return '3';
    case TERRAIN_SPECIAL_MOUNTAIN: return '4';
    case TERRAIN_SPECIAL_WATER: return '5';
    case TERRAIN_SEA: return '~';
    case TERRAIN_MOUNTAIN: return '^';
    case TERRAIN_PLAIN: return '.';
    case TERRAIN_FOREST: return 'f';
    case TERRAIN_PATCH: return 'p';
    case TERRAIN_FOOTHILL: return 'h';
    case TERRAIN_DESERT: return 'd';
    case TERRAIN_CAPITAL: return 'C';
    case TERRAIN_TOWN: return 'T';
    case TERRAIN_FAIRY_TOWN: return 'F';
    case TERRAIN_DUNGEON: return 'D';
    case TERRAIN_RUINS: return 'R';
    case TERRAIN_TOWER: return 'W';
    case TERRAIN_SEA_FEATURE_A: return 's';
    case TERRAIN_SEA_FEATURE_B: return 'z';
    case TERRAIN_MOUNTAIN_FEATURE_A: return 'm';
    case TERRAIN_MOUNTAIN_FEATURE_B: return 'n';
    case TERRAIN_GATE_NS:
    case TERRAIN_GATE_WE: return 'G';
    default: break;
    }
    if (code >= 50 && code <= 58) return 'x';  // rest of a dungeon block
    if (code >= 59 && code <= 67) return 't';  // rest of a town block
    // Codes 68..71 print 'M' and 78..85 print 'L'. Codes 72..77 match no range and fall through to
    // '?'.
    if (code >= 68 && code <= 71) return 'M';
    if (code >= 78 && code <= 85) return 'L';
    return '?';
}

// Paints each cell in its terrain colour, then puts marks over the places. The picture is width x
// 8 pixels on each side (a 64-wide map gives 512 x 512), and *width and *height are both set to
// that side.
std::vector<uint16_t> DrawWorld(int w, int* width, int* height) {
    constexpr int kCell = 8;
    const WorldMap map = WorldMapSlot(w);
    const int size = map.rec.width;
    const int side = size * kCell;
    *width = *height = side;
    std::vector<uint16_t> px(static_cast<size_t>(side) * side);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            Fill(px, side, x * kCell, y * kCell, kCell, kCell,
                 TerrainColour(map.cells[static_cast<size_t>(y) * size + x].terrain));
    // The places: a frame the size of their block in the colour of their kind.
    auto mark = [&](int x, int y, int cells, Colour c) {
        // The dark square starts one pixel inside the block and the colour square two pixels
        // inside, so a one-pixel dark frame shows around the colour. For a 2-cell mark at cell
        // (10, 5): dark 14x14 from pixel (81, 41), colour 12x12 from (82, 42).
        Fill(px, side, x * kCell + 1, y * kCell + 1, cells * kCell - 2, cells * kCell - 2, {20, 20, 20});
        Fill(px, side, x * kCell + 2, y * kCell + 2, cells * kCell - 4, cells * kCell - 4, c);
    };
    // Towns whose records are missing are skipped. Layout type 13 gets a one-cell mark and every
    // other town a two-cell mark; the capital is drawn gold, fairy towns pink and the rest white.
    for (int t = FirstTownOf(w); t <= LastTownOf(w); ++t) {
        const TownRecord* town = GetTownRecord(t);
        if (!town) continue;
        const Colour c = town->type == TOWN_CAPITAL ? Colour{255, 215, 0}
                         : town->type == TOWN_FAIRY ? Colour{255, 150, 220}
                                                    : Colour{250, 250, 250};
        mark(town->x, town->y, town->layoutType == 13 ? 1 : 2, c);
    }
    for (int d = FirstDungeonOf(w); d <= LastDungeonOf(w); ++d) {
        const DungeonRecord* dungeon = GetDungeonRecord(d);
        // Only dungeons placed on the world map are marked; hidden ones get a darker red.
        if (!dungeon || dungeon->place != kOnWorldMap) continue;
        mark(dungeon->x, dungeon->y, 2, dungeon->hidden ? Colour{120, 30, 60} : Colour{200, 30, 30});
    }
    for (const WorldLink& link : gWorldPlan.worlds[w].links)
        if (link.partner && (link.x || link.y)) mark(link.x, link.y, 1, {230, 40, 230});
    // The start is marked only on world 0. It is drawn last, so it covers any mark under it.
    if (w == 0) mark(gGame.startX, gGame.startY, 1, {255, 255, 0});
    return px;
}

// Named dungeon cell codes map to single characters. Trap codes not named in the switch are
// handled by the ranges below, and anything else gives '?'.
char DungeonGlyph(int code) {
    switch (code) {
    case DCELL_ROCK: return '#';
    case DCELL_FLOOR: return '.';
    case DCELL_STAIRS_UP: return '<';
    case DCELL_STAIRS_DOWN: return '>';
    case DCELL_STAIRS_BOTH: return 'X';
    case DCELL_ENTRANCE: return 'E';
    case DCELL_SEALED_GATE: return 'S';
    case DCELL_CLOSED_GATE: return 'G';
    case DCELL_OPEN_GATE: return 'g';
    case DCELL_LINK: return 'L';
    case DCELL_WARP: return 'w';
    case DCELL_WARP_KNOWN: return 'W';
    case DCELL_LOCKED_DOOR: return 'K';
    case DCELL_PIT_HIDDEN: return 'p';
    case DCELL_PIT: return 'P';
    case DCELL_CHEST: return 'c';
    case DCELL_CHEST_OPENED: return 'C';
    case DCELL_BARRIER_CHEST: return 'b';
    case DCELL_BARRIER_CHEST_OPENED: return 'B';
    case DCELL_PLACED_CHEST: return 'i';
    case DCELL_PLACED_CHEST_OPENED: return 'I';
    default: break;
    }
    // Hidden traps are numbered from '1' by their offset from DCELL_TRAP_HIDDEN, e.g.
    // DCELL_TRAP_HIDDEN + 2 gives '3'.
    if (code >= DCELL_TRAP_HIDDEN && code < DCELL_TRAP_SEEN) return static_cast<char>('1' + code - DCELL_TRAP_HIDDEN);
    // The five codes from DCELL_TRAP_SEEN onward all print 't'.
    if (code >= DCELL_TRAP_SEEN && code < DCELL_TRAP_SEEN + 5) return 't';
    return '?';
}

// Town cell codes map to characters; any code not listed gives '?'.
char TownGlyph(int code) {
    switch (code) {
    case TCELL_EMPTY: return '#';
    case TCELL_STREET: return '.';
    case TCELL_DOOR: return 'D';
    case TCELL_CASTLE_GATE: return 'G';
    case TCELL_CASTLE_DOOR: return 'C';
    case TCELL_CASTLE_FRONT: return 'F';
    case TCELL_ITEM: return 'i';
    case TCELL_ITEM_FOUND: return 'I';
    case TCELL_ITEM_TAKEN: return 'x';
    case TCELL_DUNGEON_ENTRANCE: return 'E';
    case TCELL_DUNGEON_ENTRANCE_USED: return 'e';
    default: return '?';
    }
}

namespace {

// Pixels per cell side for the floor and town pictures, the 8 x 8 the header gives.
constexpr int kMapCell = 8;

// Related cells share a colour: the warps and the link, the two pits, and each chest kind with its
// opened form. Every trap code, hidden or seen, is green, and an unknown code shows in bright red.
Colour DungeonColour(int code) {
    switch (code) {
    case DCELL_ROCK: return {40, 36, 32};
    case DCELL_FLOOR: return {170, 160, 140};
    case DCELL_STAIRS_UP: return {80, 200, 255};
    case DCELL_STAIRS_DOWN: return {30, 90, 230};
    case DCELL_STAIRS_BOTH: return {140, 80, 255};
    case DCELL_ENTRANCE: return {255, 255, 255};
    case DCELL_SEALED_GATE: return {120, 20, 20};
    case DCELL_CLOSED_GATE: return {220, 60, 40};
    case DCELL_OPEN_GATE: return {240, 150, 120};
    case DCELL_LINK:
    case DCELL_WARP:
    case DCELL_WARP_KNOWN: return {230, 40, 230};
    case DCELL_LOCKED_DOOR: return {250, 140, 0};
    case DCELL_PIT_HIDDEN:
    case DCELL_PIT: return {0, 0, 0};
    case DCELL_CHEST:
    case DCELL_CHEST_OPENED: return {255, 215, 0};
    case DCELL_BARRIER_CHEST:
    case DCELL_BARRIER_CHEST_OPENED: return {255, 240, 120};
    case DCELL_PLACED_CHEST:
    case DCELL_PLACED_CHEST_OPENED: return {200, 255, 60};
    default: break;
    }
    if (code >= DCELL_TRAP_HIDDEN && code < DCELL_TRAP_SEEN + 5) return {40, 170, 60};
    return {255, 0, 0};
}

// Item cells share one colour whatever their state, as do the two dungeon entrance states. An
// unknown code is bright red.
Colour TownColour(int code) {
    switch (code) {
    case TCELL_EMPTY: return {70, 110, 60};
    case TCELL_STREET: return {200, 190, 160};
    case TCELL_DOOR: return {150, 70, 20};
    case TCELL_CASTLE_GATE: return {220, 60, 40};
    case TCELL_CASTLE_DOOR: return {120, 20, 20};
    case TCELL_CASTLE_FRONT: return {255, 215, 0};
    case TCELL_ITEM:
    case TCELL_ITEM_FOUND:
    case TCELL_ITEM_TAKEN: return {200, 255, 60};
    case TCELL_DUNGEON_ENTRANCE:
    case TCELL_DUNGEON_ENTRANCE_USED: return {230, 40, 230};
    default: return {255, 0, 0};
    }
}

// Cells as blocks of colour. Every cell but rock or building body gets a
// darker rim, so that single cells can be counted on the picture.
template <typename CodeAt, typename ColourOf>
std::vector<uint16_t> DrawCells(int w, int h, CodeAt code, ColourOf colour, int solid, int* width, int* height) {
    *width = w * kMapCell;
    *height = h * kMapCell;
    std::vector<uint16_t> px(static_cast<size_t>(*width) * *height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The code is read once per cell, and its colour is used for all 64 pixels of that
            // cell.
            const int c = code(x, y);
            const Colour base = colour(c);
            for (int py = 0; py < kMapCell; ++py)
                for (int pxl = 0; pxl < kMapCell; ++pxl) {
                    Colour p = base;
                    const bool edge = py == 0 || pxl == 0 || py == kMapCell - 1 || pxl == kMapCell - 1;
                    // Rim pixels are darkened to three quarters of each channel, with integer
                    // division: floor {170, 160, 140} gets the rim {127, 120, 105}. Cells of the
                    // solid code keep one flat colour.
                    if (c != solid && edge) p = {static_cast<uint8_t>(base.r * 3 / 4), static_cast<uint8_t>(base.g * 3 / 4),
                                                 static_cast<uint8_t>(base.b * 3 / 4)};
                    // Row index is the cell row times 8 plus the pixel row within the cell, times
                    // the picture width; the column is found the same way.
                    px[static_cast<size_t>(y * kMapCell + py) * *width + x * kMapCell + pxl] = Rgb565(p);
                }
        }
    return px;
}

}  // namespace

// Width and height are zeroed first, so a caller sees 0 x 0 with the empty vector when the floor
// is missing or has no cells. Rock is the solid code, drawn without rims.
std::vector<uint16_t> DrawDungeonFloor(int dungeon, int floor, int* width, int* height) {
    *width = *height = 0;
    const DungeonFloorData* f = GetDungeonFloorData(dungeon, floor);
    if (!f || f->cells.empty()) return {};
    return DrawCells(
        f->rec.width, f->rec.height,
        [&](int x, int y) { return static_cast<int>(f->cells[static_cast<size_t>(y) * f->rec.width + x].code); },
        DungeonColour, DCELL_ROCK, width, height);
}

// An empty picture with 0 x 0 is returned unless the town record and a non-empty cell list both
// exist. Cells are read through ReadTownCellSafe, and empty town cells are drawn without rims.
std::vector<uint16_t> DrawTownMap(int town, int* width, int* height) {
    *width = *height = 0;
    const TownRecord* t = GetTownRecord(town);
    const std::vector<TownCell>* cells = GetTownCells(town);
    if (!t || !cells || cells->empty()) return {};
    return DrawCells(t->mapWidth, t->mapHeight, [&](int x, int y) { return ReadTownCellSafe(town, x, y); },
                     TownColour, TCELL_EMPTY, width, height);
}
