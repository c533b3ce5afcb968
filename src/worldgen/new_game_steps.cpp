#include "worldgen/new_game_steps.h"

#include <cstring>

#include "events/event_placement.h"
#include "events/event_slots.h"
#include "events/side_slots.h"
#include "events/story_sage.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_distribution.h"
#include "gamedata/item_lists.h"
#include "gamedata/new_game_roster.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/dungeon_generator.h"
#include "worldgen/encounter_table.h"
#include "worldgen/game_texts.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"
#include "worldgen/prologue.h"
#include "worldgen/scenario.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

int gChosenScenario = 0;
std::string gStepError;

// Step 4's count of failed attempts at the dungeon it is building.
int gAttemptDungeon = -1;
int gAttempts = 0;

int Fail(std::string why) {
    gStepError = std::move(why);
    return NEW_GAME_STEP_FAILED;
}

void ResetFieldLocation() {
    gFieldState.siteKind = 0;
    gFieldState.townIndex = 0;
    gFieldState.dungeonIndex = 0;
}

// Each world's stored map in turn becomes the current one, is tiled and is
// stored again; world 0's is the current map afterwards.
void TileWorldMaps() {
    const int current = gCurrentWorld;
    const int worlds = static_cast<int>(gWorldPlan.worldCount);
    for (int w = 0; w < worlds && w < kWorldCount; ++w) {
        CopyWorldMapFromSlot(w);
        gCurrentWorld = w;
        TileWorldMap();
        CopyWorldMapToSlot(w);
    }
    gCurrentWorld = current;
    CopyWorldMapFromSlot(0);
}

}  // namespace

void SetChosenScenario(int number) { gChosenScenario = number; }
int GetChosenScenario() { return gChosenScenario; }
const std::string& NewGameBuildStepError() { return gStepError; }

void FreeWorldData() {
    FreeGeneratedWorlds();  // the maps, the place records with floors and town maps, the plan
    std::memset(&gWorldMap.rec, 0, sizeof gWorldMap.rec);
    FreeRoster();
    FreeEncounterOnceFlags();
    // The bits may be a loaded game's; the next game starts with none seen.
    if (gGameZukanBits.bits) std::memset(gGameZukanBits.bits, 0, kZukanByteSize);
    FreeKeyTables();
    FreeItemWorld();
    ResetLetters();
    DiscardPendingGameTexts();
}

int NewGameStep1(int) {
    FreeWorldData();
    std::memset(&gWorldMap.rec, 0, sizeof gWorldMap.rec);
    std::memset(&gWorld.head, 0, sizeof gWorld.head);
    ResetFieldLocation();
    // A scenario that cannot be read stops the build here: everything after
    // it would work on an empty scenario.
    if (!ReadScenario(gChosenScenario)) return Fail(ScenarioError());
    return NEW_GAME_STEP_DONE;
}

int NewGameStep2(int difficulty) {
    // The generator retries a failed world itself, within bounds no real
    // scenario comes near; past them it says why instead of looping for ever.
    if (!GenerateWorlds(difficulty)) return Fail(GenerationError());
    InitCalendar(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize));
    return NEW_GAME_STEP_DONE;
}

int NewGameStep3(int) {
    BeginDungeonGeneration();
    gAttemptDungeon = -1;
    gAttempts = 0;
    return NEW_GAME_STEP_DONE;
}

int NewGameStep4(int difficulty) {
    const int dungeon = DungeonBuildCounter();
    if (GenerateNextDungeon(difficulty)) return NEW_GAME_STEP_DONE;
    if (DungeonBuildCounter() != dungeon) {
        gAttemptDungeon = -1;
        gAttempts = 0;
        return NEW_GAME_STEP_AGAIN;
    }
    if (dungeon != gAttemptDungeon) {
        gAttemptDungeon = dungeon;
        gAttempts = 0;
    }
    if (++gAttempts >= kMaxDungeonAttempts)
        return Fail("dungeon " + std::to_string(dungeon) + " could not be built in " +
                    std::to_string(kMaxDungeonAttempts) + " attempts");
    return NEW_GAME_STEP_AGAIN;
}

int NewGameStep5(int difficulty) {
    FinishDungeons(difficulty);
    return NEW_GAME_STEP_DONE;
}

int NewGameStep6(int difficulty) {
    BuildAllTownMaps(difficulty);
    return NEW_GAME_STEP_DONE;
}

int NewGameStep7(int difficulty) {
    // The roster's draws come between the item world's reset and the keys:
    // the order is part of what a seed code means.
    ResetKeyTables();
    ResetItemWorld();
    InitCharaTablesForNewGame(difficulty);  // difficulty 1 sees every encyclopedia entry
    SetUpKeys();
    DistributeNewGameItems(difficulty);
    return NEW_GAME_STEP_DONE;
}

int NewGameStep8(int difficulty) {
    NameDungeons();
    SealMarkedGates(difficulty);
    ComposePrologue(gScenario.prologueValue);
    StageScenarioTexts(gScenario.texts);
    AddPartyMember(0, kHeroRosterIndex);
    StartSideEventsForNewGame();
    ResetStoryQuest();
    PlaceSageForNewGame();
    ResetHeardLog();
    StartEventsForNewGame();
    TileWorldMaps();
    return NEW_GAME_STEP_DONE;
}

int NewGameStep9(int) {
    TileAllDungeons();
    TileAllTownMaps();
    return NEW_GAME_STEP_DONE;
}

int RunNewGameStep(int step, int difficulty) {
    switch (step) {
    case 1: return NewGameStep1(difficulty);
    case 2: return NewGameStep2(difficulty);
    case 3: return NewGameStep3(difficulty);
    case 4: return NewGameStep4(difficulty);
    case 5: return NewGameStep5(difficulty);
    case 6: return NewGameStep6(difficulty);
    case 7: return NewGameStep7(difficulty);
    case 8: return NewGameStep8(difficulty);
    case 9: return NewGameStep9(difficulty);
    default: return Fail("no build step " + std::to_string(step));
    }
}
