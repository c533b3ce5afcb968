// The cost of saving and loading a whole slot, with every flush to disk the
// save makes, in a game root on the disk the tests use (VM5_TEST_TMP, else
// /tmp):
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter=SlotAll --benchmark_repetitions=10
//
// The game is a journey well under way in the world of the largest sample
// scenario (the most place groups and dungeons): the built world with its
// maps, dungeons, towns and item lists, the full roster, a party with a
// guest, 3,000 item instances, a full bag and store, this game's
// encyclopedia bits and 200 heard messages.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "field/field_state.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "gendata/scenario_data.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "meta/system_data.h"
#include "support/test_support.h"
#include "world/world_dump.h"
#include "worldgen/encounter_table.h"
#include "worldgen/scenario.h"

namespace {

int LargestSampleScenario() {
    int best = 0, bestSize = -1;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario scenario = BuildSampleScenario(n);
        int size = 0;
        for (const SinaPlace& place : scenario.places)
            for (const SinaPlaceMember& member : place.members) size += 1 + static_cast<int>(member.dungeons.size());
        if (size > bestSize) best = n, bestSize = size;
    }
    return best;
}

bool BuildLargestWorld() {
    const int scenario = LargestSampleScenario();
    std::string reason;
    if (!ParseScenario(EncodeScenario(BuildSampleScenario(scenario)), &gScenario, &reason)) return false;
    gScenarioSummary = gScenario.events;
    WorldBuildRequest request;
    request.scenario = scenario;
    request.difficulty = 3;
    if (!ParseSeedCode("2718281828", request.seeds)) return false;
    if (!BuildRequestedWorld(request, &reason)) return false;
    ResetEncounterOnceFlags();
    return true;
}

class BenchGame {
public:
    BenchGame() {
        ResetGameRecordDefaults();
        const GameRecord defaults = gGame;
        ResetSlotBlocks();
        built_ = BuildLargestWorld();  // the game record starts anew there
        // The settings a game starts with: a load checks them.
        std::memcpy(&gGame.animationSpeed, &defaults.animationSpeed,
                    offsetof(GameRecord, musicChoice) + 1 - offsetof(GameRecord, animationSpeed));
        gGame.player = 0;
        gGame.saveSlot = 0;
        AllocRoster();
        for (int i = 0; i < kRosterCount; ++i) GetRosterChara(i)->templ.level = static_cast<uint8_t>(1 + i);
        ResetParty();
        AddPartyMember(0, 0);
        AddPartyMember(1, 4);
        RegisterRosterRef(9);
        ClearItemInstances();
        for (int i = 0; i < 3000; ++i) CreateItemInstance(1 + i % 6, i % 500, 32, i % 3);
        for (int i = 0; i < 99; ++i) {
            AddBagItem(i);
            AddStoredItem(1000 + i);
        }
        gGameZukanBits.bits = zukan_;
        ResetHeardLog();
        for (int i = 0; i < 200; ++i) AddHeardMessage(i % 256, 5 + i % 3, std::string(120, 'x'));
        // On the overland map of the first world, where a load expects a party.
        gFieldState = FieldState{};
        gFieldState.currentScene = SCENE_FIELD;
        gFieldState.fieldKind = FIELD_OVERLAND;
    }
    ~BenchGame() {
        gGameZukanBits.bits = nullptr;
        FreeRoster();
        ClearPartyRecord();
        ClearItemInstances();
        ResetHeardLog();
    }

    bool Built() const { return built_; }

private:
    bool built_ = false;
    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
    uint8_t zukan_[kZukanByteSize] = {};
};

void BM_SaveSlotAll(benchmark::State& state) {
    BenchGame game;
    if (!game.Built()) state.SkipWithError("the world could not be built");
    for (auto _ : state) {
        if (!SaveSlotAll(0, 0, 0)) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveSlotAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSlotAll(benchmark::State& state) {
    BenchGame game;
    if (!game.Built()) state.SkipWithError("the world could not be built");
    if (!SaveSlotAll(0, 0, 0)) state.SkipWithError("the save failed");
    for (auto _ : state) {
        if (!LoadSlotAll(0, 0)) state.SkipWithError("the load failed");
    }
}
BENCHMARK(BM_LoadSlotAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
