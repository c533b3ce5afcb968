// A text dump and pictures of the generated worlds, for vm5-world and the
// golden tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WorldBuildRequest {
    int scenario = 0;
    int difficulty = 1;
    uint8_t seeds[5] = {};
};

// Reads a ten-digit code ("0123456789", dashes allowed) into five seeds.
bool ParseSeedCode(const std::string& code, uint8_t seeds[5]);

// Seeds the stream from the request and generates the worlds from the
// scenario already in gScenario, with the calendar (the second step of a new
// game's build). False with a reason when generation fails.
bool GenerateRequestedWorlds(const WorldBuildRequest& request, std::string* error);

// After GenerateRequestedWorlds: the rest of the world build in the game's
// order (the dungeons one at a time, the joining dungeon and the pair links,
// ...). The steps of the build that other parts of the game own are left out;
// their draws come between these in the game. False with a reason when a
// dungeon cannot be built within a bound no real build comes near.
bool BuildRequestedPlaces(const WorldBuildRequest& request, std::string* error);

// Both of the above.
bool BuildRequestedWorld(const WorldBuildRequest& request, std::string* error);

// Every generated record as UTF-8 text: kingdoms, the world plan with its
// links, each world's map, regions and land names, towns and dungeons, and
// once they are built, every dungeon floor and town map.
std::string DumpWorlds(const WorldBuildRequest& request);

// The character a terrain code is drawn with in the dump's maps.
char TerrainGlyph(int code);

// The characters of dungeon and town cell codes in the dump's maps.
char DungeonGlyph(int code);
char TownGlyph(int code);

// A picture of one dungeon floor or one town map: 8 x 8 pixels a cell, one
// colour per cell code; empty when there is no such floor or map. RGB565.
std::vector<uint16_t> DrawDungeonFloor(int dungeon, int floor, int* width, int* height);
std::vector<uint16_t> DrawTownMap(int town, int* width, int* height);

// A picture of world w's stored map: 8 x 8 pixels a cell, one colour per
// terrain, marks for towns, dungeons, links and the start. RGB565 pixels.
std::vector<uint16_t> DrawWorld(int w, int* width, int* height);
