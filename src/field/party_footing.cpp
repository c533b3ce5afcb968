/*
 * Checks that a loaded game's party stands on a cell of its current field kind's map where a step
 * could end, and moves it if not. SettlePartyFooting fills a Footing with the map's size, pointers
 * into gFieldState's coordinates for that kind and a place name, and picks the matching stands
 * test. When the current cell fails, it scans the whole map for the nearest cell that passes and
 * writes it back through the pointers. The returned line reports the outcome; an empty string
 * means nothing changed.
 */
#include "field/party_footing.h"

#include <cstdlib>

#include "field/dungeon_moves.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "field/town_moves.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

// The map the party stands on now: its size, where on it the party is, the
// rule of the cells a step can end on, and its name in a line.
struct Footing {
    int width = 0;
    int height = 0;
    // These point into gFieldState, so writing through them is what moves the party.
    LeI32* x = nullptr;
    LeI32* y = nullptr;
    std::string place;
};

int StandsOverland(int x, int y) { return IsOverlandCellPassable(x, y); }
int StandsInTown(int x, int y) { return IsTownCellWalkable(gFieldState.townIndex, x, y); }
int StandsInDungeon(int x, int y) {
    return IsDungeonCellWalkable(gFieldState.dungeonIndex, gFieldState.floor, x, y);
}

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace

std::string SettlePartyFooting() {
    Footing here;
    int (*stands)(int x, int y) = nullptr;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND:
        if (CurrentPlacesWorld() < 0 || CurrentPlacesWorld() >= kWorldCount) return {};
        here = {gWorldMap.rec.width, gWorldMap.rec.height, &gFieldState.overlandX, &gFieldState.overlandY,
                "the overland map of world " + std::to_string(gCurrentWorld)};
        stands = StandsOverland;
        break;
    case FIELD_TOWN: {
        const TownRecord* town = GetTownRecord(gFieldState.townIndex);
        // A missing town or floor record gives a 0 by 0 map, so the scan finds no cell and the "no
        // cell can hold the party" line is returned.
        here = {town ? static_cast<int>(town->mapWidth) : 0, town ? static_cast<int>(town->mapHeight) : 0,
                &gFieldState.townX, &gFieldState.townY, "town " + std::to_string(gFieldState.townIndex)};
        stands = StandsInTown;
        break;
    }
    case FIELD_DUNGEON: {
        const DungeonFloor* floor = GetDungeonFloor(gFieldState.dungeonIndex, gFieldState.floor);
        here = {floor ? static_cast<int>(floor->width) : 0, floor ? static_cast<int>(floor->height) : 0,
                &gFieldState.dungeonX, &gFieldState.dungeonY,
                "floor " + std::to_string(gFieldState.floor) + " of dungeon " +
                    std::to_string(gFieldState.dungeonIndex)};
        stands = StandsInDungeon;
        break;
    }
    default:
        return {};
    }
    const int x = *here.x, y = *here.y;
    // A party already on a cell it may stand on is left alone and gets an empty line.
    if (stands(x, y)) return {};
    const std::string stood = "the party stood on " + here.place + " at " + At(x, y) + ", where no step can end";
    int bestX = -1, bestY = -1;
    long best = -1;
    for (int row = 0; row < here.height; ++row) {
        for (int col = 0; col < here.width; ++col) {
            const long distance = std::labs(static_cast<long>(col) - x) + std::labs(static_cast<long>(row) - y);
            // The distance test runs before stands, so farther cells are never tested. Rows go
            // top-down and columns left to right, and only a strictly smaller distance replaces
            // the best, so ties go to the upper row, then the left column. From (5,5), the cells
            // (5,4) and (4,5) are both 1 away, and (5,4) wins.
            if ((best < 0 || distance < best) && stands(col, row)) {
                best = distance;
                bestX = col;
                bestY = row;
            }
        }
    }
    // best stays -1 only when no cell of the whole map passes the stands test; the party's
    // coordinates are then left unchanged.
    if (best < 0) return stood + ", and no cell of it can hold the party";
    *here.x = bestX;
    *here.y = bestY;
    return stood + "; it was moved to the nearest cell it may stand on, " + At(bestX, bestY);
}
