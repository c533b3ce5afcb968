// A small built world for tests of the code that reads the world's towns,
// dungeons and regions (the world generator's own tests build real ones).
#pragma once

#include <string>
#include <vector>

#include "field/field_state.h"
#include "platform/cp932.h"
#include "worldgen/place_records.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

struct TestWorld {
    std::string name{};                   // the current map's name
    std::vector<std::string> towns{};     // names of world 0's towns
    std::vector<int> townFlags{};         // their flag words (missing: 0)
    std::vector<std::string> dungeons{};  // names of world 0's dungeons
    std::vector<int> dungeonFloors{};     // their floor counts (missing: 0)
    int mapSize = 0;                  // 0: no map
    std::vector<std::string> lands{};     // the land name of each region in order
};

// Replaces whatever world there was by world 0 holding these places; the
// dungeon array has its final dungeon after them, as a built world has.
inline void SetUpTestWorld(const TestWorld& world) {
    FreeGeneratedWorlds();
    gCurrentWorld = 0;
    gWorldPlan.worlds[0].townCount = static_cast<int>(world.towns.size());
    gWorldPlan.worlds[0].dungeonCount = static_cast<int>(world.dungeons.size());
    SetPlanMapSize(0, world.mapSize);
    AllocatePlaceRecords();
    for (size_t t = 0; t < world.towns.size(); ++t) {
        StoreCp932Field(gWorld.towns[t].name, kPlaceNameSize, world.towns[t]);
        if (t < world.townFlags.size()) gWorld.towns[t].flags = world.townFlags[t];
    }
    for (size_t d = 0; d < world.dungeons.size(); ++d) {
        StoreCp932Field(gWorld.dungeons[d].name, kPlaceNameSize, world.dungeons[d]);
        if (d < world.dungeonFloors.size()) gWorld.dungeons[d].floorCount = world.dungeonFloors[d];
    }
    AllocateWorldCells(&gWorldMap, world.mapSize);
    AllocateRegionCells(&gWorldMap);
    StoreCp932Field(gWorldMap.rec.mapName, kWorldNameSize, world.name);
    for (size_t r = 0; r < world.lands.size() && r < gWorldMap.regions.size(); ++r) {
        StoreCp932Field(gWorldMap.rec.landNames[4 + r], kLandNameSize, world.lands[r]);
        gWorldMap.regions[r].nameIndex = static_cast<int>(4 + r);
    }
}

// The town's general store as the town builder records it.
inline void SetTestTownStore(int town, int word) {
    if (TownRecord* t = GetTownRecord(town)) t->facilityWords[kTownStoreWord] = word;
}
