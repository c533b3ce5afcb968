// What the events cost a field step when nothing happens: the upkeep of the
// side slots and the scans of trigger 101 over the nine scenario slots and
// the three side slots, with each slot's marker refresh, on a new game of
// the largest sample scenario with the party on its first overland map.
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter=BM_IdleFieldStepTriggers --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include <string>

#include "events/event_records.h"
#include "events/event_slots.h"
#include "events/field_triggers.h"
#include "events/side_slots.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "meta/system_data.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/world_fixture.h"

namespace {

void BM_IdleFieldStepTriggers(benchmark::State& state) {
    TempDir dir;
    if (!CopyGeneratedGameRoot(dir.Path())) {
        state.SkipWithError("no generated game data");
        return;
    }
    ScopedGameRoot root(dir.Path());
    LoadGameTables();
    std::string error;
    if (!BuildRequestedNewGame(Request(2, 2, "4242424242"), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    gFieldState.fieldKind = FIELD_OVERLAND;
    int taken = 0;
    for (auto _ : state) {
        StepSideEventSlots();
        taken += RaiseEventTrigger(101, 0);
        taken += RaiseSideEventTrigger(101, 0);
        for (int slot = 0; slot < kEventSlotCount; ++slot) RefreshEventMarkers(slot);
        for (int slot = 0; slot < kSideEventSlots; ++slot) RefreshSideEventMarkers(slot);
        // A step that a chance let through is not an idle step: undo it.
        for (EventSlot& s : gEventSlots) s.request = s.go = 0;
        for (SideEventSlot& s : gSideEventSlots) s.request = s.hold = 0;
    }
    state.counters["taken"] = taken;
    FreeGameTables();
}
BENCHMARK(BM_IdleFieldStepTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace
