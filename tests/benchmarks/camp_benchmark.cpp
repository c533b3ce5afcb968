// Opening the camp from the field by numpad 9 until its menu is drawn: the
// field's hand-over, the camp's auto-save of the whole slot (switched on),
// its backdrop, the tall party bar, the music and the menu's buttons, each
// frame composed and presented. Over the field of a new game of the first sample scenario, in a
// game root on the disk the tests use (VM5_TEST_TMP, else /tmp).
//
//   build/tests/benchmarks/camp_benchmark --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true
// BM_CampMenuNoSave opens it with the auto-save off, which shows what the
// save costs.
#include <benchmark/benchmark.h>

#include <set>

#include "field_scene.h"
#include "platform/input_manager.h"
#include "platform/platform.h"
#include "ui/hud_bars.h"
#include "ui/menu_widgets.h"

namespace {

// Keys the benchmark holds, read by the game's input manager.
class HeldKeys : public InputSource {
public:
    bool IsVirtualKeyDown(int vk) override { return down.count(vk) > 0; }
    void GetMousePosition(int* x, int* y) override { *x = *y = 1000; }
    std::set<int> down;
};

constexpr int kVkNum9 = 105;

void OpenCamp(benchmark::State& state, int autoSave) {
    FieldScene scene;
    std::string error;
    if (!scene.Open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    HeldKeys keys;
    InputManager input{&keys};
    for (int key : kGameKeys) input.AddKey(key);
    PublishInputManager(&input);
    gGame.autoSave = autoSave;
    gGame.inputMode = 1;
    int64_t frames = 0;
    // A key held for one frame and let go in the next, where the game reads
    // it as pressed.
    auto press = [&](int vk) {
        keys.down = {vk};
        PollInput();
        RunTaskRound();
        keys.down.clear();
    };
    for (auto _ : state) {
        // Numpad 9 on the field, until the menu's frame is drawn.
        press(kVkNum9);
        while (!gMenuWidgets.buttons[9]) {
            PollInput();
            RunTaskRound();
            RenderFrame(scene.renderer.get());
            ++frames;
        }
        state.PauseTiming();
        // "キャンプ終了", until the field walks again.
        press(kVkNum9);
        for (int i = 0; i < 600 && (gCurrentScene == SCENE_SUBSCREEN || gMenuWidgets.buttons[9]); ++i) {
            PollInput();
            RunTaskRound();
        }
        if (gCurrentScene == SCENE_SUBSCREEN) {
            state.SkipWithError("the camp did not close");
            break;
        }
        scene.Frames(4);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    PublishInputManager(nullptr);
}

void BM_CampMenuWithAutoSave(benchmark::State& state) { OpenCamp(state, 1); }
void BM_CampMenuNoSave(benchmark::State& state) { OpenCamp(state, 0); }
BENCHMARK(BM_CampMenuWithAutoSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CampMenuNoSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
