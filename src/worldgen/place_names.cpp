/*
 * Names the current world's kingdom map, towns and dungeons, then sets the towns' kinds, facility
 * flags and layout types and marks town, capital and ruins cells on the world map. NamePlaces
 * draws each name from the random stream and redraws while IsPlaceNameUnique finds a clash.
 * PlaceTownDetails reads the plan's town rows and gChosenTownKind, and the two Mark functions
 * change terrain only. Every Rand draw here advances the shared stream, so the number of redraws
 * shapes everything generated after it.
 */
#include "worldgen/place_names.h"

#include <cstring>
#include <string>

#include "field/field_state.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "worldgen/katakana_names.h"
#include "worldgen/kingdoms.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

// Only its low two bits are used: PlaceTownDetails maps them to place number 3, 8, 13 or 17.
int gChosenTownKind = 0;

namespace {

constexpr int kRandomMapNameLength = 7;
// A clash of four or three characters with all other names is rare; past this
// many redraws the name is kept as it is.
constexpr int kMaxNameDraws = 10000;
constexpr int kFairyTownKind = 5;

std::string_view Field(const char* field, size_t width) { return Cp932FieldText(field, width); }

void Store(char* field, size_t width, const std::string& text) { StoreCp932Field(field, width, text); }

// The first 2n bytes of a name against another name.
bool SamePrefix(const char* name, const char* other, int n) {
    // Names hold two bytes per character, so n characters compare as 2n bytes. strncmp stops at a
    // shared terminator, so equal names shorter than n also match.
    return std::strncmp(name, other, static_cast<size_t>(2 * n)) == 0;
}

// The listed place numbers get fixed flags. Every other town draws one of three values and may
// then be overridden by matching a, b or c, so it consumes one Rand value even when overridden.
int Flags(int p, int a, int b, int c) {
    switch (p) {
    case 1: return 246;
    case 3:
    case 13: return 58;
    case 8:
    case 17: return 54;
    case 6:
    case 11:
    case 16: return 121;
    default: break;
    }
    static constexpr int kDrawn[3] = {2, 18, 1};
    int flags = kDrawn[Rand() % 3];
    if (p == c) flags = 121;
    else if (p == b) flags = 114;
    else if (p == a) flags = 73;
    return flags;
}

// 13 is the one-cell layout. Among 3, 8, 13 and 17 only the chosen place gets 22, and in each
// later set only the town recorded as a, b or c gets the larger type.
int LayoutType(int p, int chosen, int a, int b, int c) {
    switch (p) {
    case 1:
    case 6:
    case 11:
    case 16: return 23;
    case 3:
    case 8:
    case 13:
    case 17: return p == chosen ? 22 : 13;
    case 7:
    case 9:
    case 10: return p == a ? 22 : 13;
    case 12:
    case 14:
    case 15: return p == b ? 22 : 13;
    case 18:
    case 19:
    case 20: return p == c ? 23 : 13;
    default: return 13;
    }
}

}  // namespace

// The place's own slot is skipped, so it never clashes with itself. The map's second name must
// already be stored, as NamePlaces does first.
int IsPlaceNameUnique(int kind, int index, int n) {
    const char* name = kind == PLACE_NAME_TOWN ? GetTownRecord(index)->name : GetDungeonRecord(index)->name;
    if (SamePrefix(name, gWorldMap.rec.secondName, n)) return -1;
    if (kind == PLACE_NAME_TOWN) {
        for (size_t t = 0; t < gWorld.towns.size(); ++t)
            if (static_cast<int>(t) != index && SamePrefix(name, gWorld.towns[t].name, n)) return -1;
    } else {
        for (size_t d = 0; d < gWorld.dungeons.size(); ++d)
            if (static_cast<int>(d) != index && SamePrefix(name, gWorld.dungeons[d].name, n)) return -1;
    }
    for (const char* land : gWorldMap.rec.landNames)
        if (SamePrefix(name, land, n)) return -1;
    // A name that reads as an everyday word is drawn again as a clash is.
    if (ReadsAsCommonWord(Field(name, kPlaceNameSize))) return -1;
    return 1;
}

void NamePlaces() {
    const int w = gCurrentWorld;
    const KingdomRecord& kingdom = gKingdoms[w];
    const KingdomRecord& first = gKingdoms[0];
    WorldMapRecord& rec = gWorldMap.rec;
    // The map and second names are rewritten on every town pass. The castle name and the random
    // fallbacks happen only for town index 0, the first town of world 0.
    for (int i = FirstTownOfWorld(); i <= LastTownOfWorld(); ++i) {
        std::memset(rec.mapName, 0, sizeof rec.mapName);
        std::memset(rec.secondName, 0, sizeof rec.secondName);
        std::string mapName;
        if (i == 0) {
            std::memset(gWorld.head.castleName, 0, sizeof gWorld.head.castleName);
            mapName = Field(kingdom.name, kKingdomNameSize);
            if (mapName.empty()) mapName = MakeRandomKatakanaName(KATAKANA_MODE_PERSON, kRandomMapNameLength);
            std::string second(Field(kingdom.secondName, kKingdomNameSize));
            if (second.empty()) second = MakeRandomKatakanaName(KATAKANA_MODE_PERSON, kRandomMapNameLength);
            Store(rec.secondName, sizeof rec.secondName, second);
            Store(gWorld.head.castleName, sizeof gWorld.head.castleName, mapName + "城");
        } else {
            // Later worlds fall back to the first kingdom's names when their own fields are empty.
            mapName = Field(kingdom.name, kKingdomNameSize);
            if (mapName.empty()) mapName = Field(first.name, kKingdomNameSize);
            std::string second(Field(kingdom.secondName, kKingdomNameSize));
            if (second.empty()) second = Field(first.secondName, kKingdomNameSize);
            Store(rec.secondName, sizeof rec.secondName, second);
        }
        Store(rec.mapName, sizeof rec.mapName, mapName + "王国");

        TownRecord* town = GetTownRecord(i);
        if (!town) continue;
        for (int draw = 0; draw < kMaxNameDraws; ++draw) {
            std::memset(town->name, 0, sizeof town->name);
            // Four to seven characters: a Rand value of 9 gives 9 % 4 + 4 = 5. After kMaxNameDraws
            // clashes the last draw is kept.
            const int length = Rand() % 4 + 4;
            BuildRandomKatakanaName(town->name, KATAKANA_MODE_PERSON, length);
            if (IsPlaceNameUnique(PLACE_NAME_TOWN, i, 4) == 1) break;
        }
        // The suffix is added after the check, and names are at least four characters long, so
        // later towns compare against the same first four characters.
        Store(town->name, sizeof town->name, std::string(Field(town->name, sizeof town->name)) + "の町");
    }
    for (int j = FirstDungeonOfWorld(); j <= LastDungeonOfWorld(); ++j) {
        DungeonRecord* d = GetDungeonRecord(j);
        if (!d) continue;
        for (int draw = 0; draw < kMaxNameDraws; ++draw) {
            std::memset(d->name, 0, sizeof d->name);
            // Three to six characters, unique over the first three, then "の" and the kind word.
            const int length = Rand() % 4 + 3;
            BuildRandomKatakanaName(d->name, KATAKANA_MODE_PLACE, length);
            if (IsPlaceNameUnique(PLACE_NAME_DUNGEON, j, 3) == 1) break;
        }
        Store(d->name, sizeof d->name,
              std::string(Field(d->name, sizeof d->name)) + "の" + std::string(DungeonKindWord(d->kind)));
    }
}

void PlaceTownDetails() {
    const int towns = static_cast<int>(gWorld.towns.size());
    int a = 255, b = 255, c = 255;
    // a and b keep the last town in plan order whose place number falls in their set. 255 matches
    // no place number, so Flags and LayoutType treat it as none.
    for (int t = 0; t < towns && t < kPlanTownRows; ++t) {
        const int p = gWorldPlan.townPlan[t].placeNumber;
        if (p == 7 || p == 9 || p == 10) a = p;
        if (p == 12 || p == 14 || p == 15) b = p;
        if (p >= 18 && p <= 20) c = 18;
    }
    for (int t = 0; t < towns; ++t) {
        TownRecord& town = gWorld.towns[static_cast<size_t>(t)];
        const int kind = t < kPlanTownRows ? static_cast<int>(gWorldPlan.townPlan[t].kind) : 0;
        // The capital keeps TOWN_CAPITAL. Other towns take the plan's kind, and towns past the
        // plan's rows take 0.
        if (town.type != TOWN_CAPITAL) town.type = kind;
        if (kind == kFairyTownKind) StoreCp932Field(town.name, kPlaceNameSize, "小妖精の国");
        town.flags = Flags(town.placeNumber, a, b, c);
    }
    static constexpr int kChosen[4] = {3, 8, 13, 17};
    const int chosen = kChosen[gChosenTownKind & 3];
    for (int t = FirstTownOfWorld(); t <= LastTownOfWorld(); ++t) {
        TownRecord* town = GetTownRecord(t);
        if (!town) continue;
        town->layoutType = LayoutType(town->placeNumber, chosen, a, b, c);
        // Only one-cell towns are stamped here. The top-left cell becomes a town, and the other
        // block cells k = 1 (x+1, y), 2 (x, y+1) and 3 (x+1, y+1) become plain; off-map cells are
        // skipped.
        if (town->layoutType != 13) continue;
        const int x = town->x, y = town->y;
        if (!gWorldMap.OnMap(x, y)) continue;
        gWorldMap.SetTerrain(x, y, TERRAIN_TOWN);
        for (int k = 1; k < 4; ++k)
            if (gWorldMap.OnMap(x + (k & 1), y + (k >> 1))) gWorldMap.SetTerrain(x + (k & 1), y + (k >> 1), TERRAIN_PLAIN);
    }
}

void MarkTownsOnMap() {
    for (int t = FirstTownOfWorld(); t <= LastTownOfWorld(); ++t) {
        const TownRecord* town = GetTownRecord(t);
        if (town && town->type == TOWN_CAPITAL && gWorldMap.OnMap(town->x, town->y))
            gWorldMap.SetTerrain(town->x, town->y, TERRAIN_CAPITAL);
    }
}

void MarkDungeonsOnMap() {
    for (int d = FirstDungeonOfWorld(); d <= LastDungeonOfWorld(); ++d) {
        const DungeonRecord* dungeon = GetDungeonRecord(d);
        // Only ruins (kind 1) with their entrance on the world map get a ruins cell, at the
        // top-left corner.
        if (dungeon && dungeon->kind == 1 && dungeon->place == kOnWorldMap && gWorldMap.OnMap(dungeon->x, dungeon->y))
            gWorldMap.SetTerrain(dungeon->x, dungeon->y, TERRAIN_RUINS);
    }
}
