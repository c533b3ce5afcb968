/*
 * Builds every world in turn into the live map, stores each in its slot and finally reloads world
 * 0. For each world GenerateWorlds rounds the planned size up and calls BuildWorld until it
 * succeeds. BuildWorld reallocates the map and sweeps land-mass parameters until one passes the
 * sea-share and edge-link checks. It then runs the placement passes in a fixed order. All draws
 * come from the one random stream, so reordering any call changes every later world.
 */
#include "worldgen/world_generator.h"

#include <cstring>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"
#include "platform/game_rand.h"
#include "worldgen/kingdoms.h"
#include "worldgen/land_mass.h"
#include "worldgen/place_names.h"
#include "worldgen/placement.h"
#include "worldgen/regions.h"
#include "worldgen/world_links.h"
#include "worldgen/world_map.h"

int gGoalDungeon[kWorldCount];
int gGoalFloor[kWorldCount];

namespace {

// Cleared at the start of each generation and set only when a bound is hit.
std::string gGenerationError;

constexpr int kSweepPhase = 19;
constexpr int kSweepStep = 10;
constexpr int kSweepReach = 1500;
constexpr int kMaxSeaShare = 40;
// The sweep and the retries have no bound of their own: a land mass is
// accepted after a few dozen attempts and a world within a few retries.
// These bounds only end a build that could never succeed.
constexpr int kMaxLandMasses = 20000;
constexpr int kMaxWorldRetries = 2000;

// One attempt at world i from its retry point; 1 accepted, 0 retry, -1 the
// land-mass sweep gave up.
int BuildWorld(int difficulty, int size, int* result) {
    AllocateCurrentWorldMap();
    PerWorldEntry& entry = PerWorld(gCurrentWorld);
    const int pocketFlag = entry.pocketFlag;

    // For a 60-cell map base is 2100. e climbs 2110, 2120 and so on; on reaching 3600 it restarts
    // at 2100 and falls by 10 down to 600, where it turns upward again. Every call starts the
    // sweep over from base.
    const int base = size * 3500 / 100;
    int e = base;
    int direction = 1;
    for (int attempt = 0;; ++attempt) {
        if (attempt == kMaxLandMasses) return -1;
        e += direction * kSweepStep;
        if (direction > 0 && e >= base + kSweepReach) {
            e = base;
            direction = -1;
        } else if (direction < 0 && e <= base - kSweepReach) {
            e = base;
            direction = 1;
        }
        BuildLandMass(e);
        // A land mass with more than 40 per cent sea is rejected before any link is placed.
        if (TerrainSharePercent(TERRAIN_SEA) > kMaxSeaShare) continue;
        // The mountain and plain shares are reckoned and decide nothing.
        TerrainSharePercent(TERRAIN_MOUNTAIN);
        TerrainSharePercent(TERRAIN_PLAIN);
        // Edge links are tried on each candidate, so a land mass whose borders cannot meet the
        // partner worlds' links is replaced, not the whole world.
        if (PlaceEdgeLinks() == -1) continue;
        break;
    }
    MarkInlandPocket();
    gGame.worldPlaceFlag = 0;
    const bool special = entry.isSpecial != 0;
    // From here any failed pass returns 0, and GenerateWorlds calls BuildWorld again, which
    // reallocates the map and starts a new land mass.
    if (special && PlaceSpecialArea(difficulty, entry.specialAreaType) != 1) return 0;
    // For size 60 the two passes get difficulty + 3 with 150, then difficulty + 7 with 240.
    if (AddTerrainPatches(difficulty + size / 20, (size / 10) * 25, TERRAIN_PATCH) != 1) return 0;
    if (AddTerrainPatches(difficulty + size / 8, (size / 10) * 40, TERRAIN_FOREST) != 1) return 0;
    AddFoothills(difficulty);
    BuildRegions(pocketFlag);
    if (NameRegions(pocketFlag) != 1) return 0;
    if (special && PlaceSpecialSites(difficulty, entry.groupCount, static_cast<int8_t>(entry.specialSite),
                                     entry.storyFlagToSet) != 1)
        return 0;
    if (PlaceTownsAndDungeons() != 1) return 0;
    if (PlaceInnerLinks() == -1) return 0;
    *result = 1;

    // The passes from here on have no result checked, so the world counts as built once inner
    // links succeed.
    NamePlaces();
    PlaceTownDetails();
    PlaceTownDungeon();
    if (gCurrentWorld == 0) PlaceStartPosition();
    NoteRegionKinds();
    ClearDungeonField77();
    FindConjunctionCell();
    AddFeatureAreas();
    AddMountainBlocks();
    MarkTownsOnMap();
    MarkDungeonsOnMap();
    RevealHiddenPlaces(difficulty);
    return 1;
}

}  // namespace

int GenerateWorlds(int difficulty) {
    gGenerationError.clear();
    AdvanceRandomStream(kSweepPhase);
    BuildKingdomRecords(difficulty);
    AllocatePlaceRecords();
    // Drawn before any world, so it always takes the same place in the random stream.
    gChosenTownKind = Rand() % 4;
    // The special-area flags are cleared once for all worlds: a world's pass
    // must not erase the flag an earlier special world set.
    ClearAreaFlags();
    int result = 0;
    for (int i = 0; i < kWorldCount; ++i) {
        // Must be set before BuildWorld: the map allocation and the link passes read the current
        // world.
        gCurrentWorld = i;
        const int planned = PlanMapSize(i);
        // Rounds up to a multiple of 10: a plan of 57 becomes 60, and 60 stays 60.
        const int size = (planned + 9) / 10 * 10;
        // Stored back because AllocateCurrentWorldMap sizes the map from the plan.
        SetPlanMapSize(i, size);
        int built = 0;
        for (int retry = 0; built != 1; ++retry) {
            if (retry == kMaxWorldRetries) {
                gGenerationError = "world " + std::to_string(i) + " could not be built in " +
                                   std::to_string(kMaxWorldRetries) + " attempts";
                return 0;
            }
            built = BuildWorld(difficulty, size, &result);
            if (built == -1) {
                gGenerationError = "world " + std::to_string(i) + " found no land mass with its links in " +
                                   std::to_string(kMaxLandMasses) + " tries";
                return 0;
            }
        }
        gGoalDungeon[i] = LastDungeonOfWorld();
        const PerWorldEntry& entry = PerWorld(i);
        // With no groups, group 0 is read; a last group without dungeons gives goal floor 0.
        const PlaceGroup& last = entry.groups[entry.groupCount > 0 ? entry.groupCount - 1 : 0];
        gGoalFloor[i] = last.dungeonCount > 0 ? last.dungeons[last.dungeonCount - 1].floorCount : 0;
        // Stored before the next world reuses gWorldMap.
        CopyWorldMapToSlot(i);
    }
    gCurrentWorld = 0;
    CopyWorldMapFromSlot(0);
    return result;
}

const std::string& GenerationError() { return gGenerationError; }

void FreeGeneratedWorlds() {
    FreeWorldMaps();
    FreePlaceRecords();
    // The head of gWorld and the plan are cleared by zeroing their bytes.
    std::memset(&gWorld.head, 0, sizeof gWorld.head);
    std::memset(&gWorldPlan, 0, sizeof gWorldPlan);
    ClearKingdomRecords();
}
