// Opening the camp from the field by numpad 9 until its menu is drawn: the
// field's hand-over, the camp's auto-save of the whole slot (switched on),
// its backdrop, the tall party bar, the music and the menu's buttons, each
// frame composed and presented. Over the field of a new game of the first sample scenario, in a
// game root on the disk the tests use (VM5_TEST_TMP, else /tmp).
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter=BM_CampMenu
//       --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// BM_CampMenuNoSave opens it with the auto-save off, which shows what the
// save costs.
#include <benchmark/benchmark.h>

#include <set>

#include "field_scene.h"
#include "measured_runs.h"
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

// The field of a built game with the benchmark's keys published.
struct CampScene {
    FieldScene scene;
    HeldKeys keys;
    InputManager input{&keys};
    int64_t frames = 0;

    bool Open(int autoSave, std::string* error) {
        if (!scene.Open(error)) return false;
        for (int key : kGameKeys) input.AddKey(key);
        PublishInputManager(&input);
        gGame.autoSave = autoSave;
        gGame.inputMode = 1;
        return true;
    }
    ~CampScene() { PublishInputManager(nullptr); }

    // A key held for one frame and let go in the next, where the game reads
    // it as pressed.
    void Press(int vk) {
        keys.down = {vk};
        PollInput();
        RunTaskRound();
        keys.down.clear();
    }
    // Numpad 9 on the field, until the menu's frame is drawn.
    void OpenMenu() {
        Press(kVkNum9);
        while (!gMenuWidgets.buttons[9]) {
            PollInput();
            RunTaskRound();
            RenderFrame(scene.renderer.get());
            ++frames;
        }
    }
    // "キャンプ終了", until the field walks again; false when it does not.
    bool CloseMenu() {
        Press(kVkNum9);
        for (int i = 0; i < 600 && (gCurrentScene == SCENE_SUBSCREEN || gMenuWidgets.buttons[9]); ++i) {
            PollInput();
            RunTaskRound();
        }
        if (gCurrentScene == SCENE_SUBSCREEN) return false;
        scene.Frames(4);
        return true;
    }
};

void OpenCamp(benchmark::State& state, int autoSave) {
    CampScene camp;
    std::string error;
    if (!camp.Open(autoSave, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        camp.OpenMenu();
        state.PauseTiming();
        if (!camp.CloseMenu()) {
            state.SkipWithError("the camp did not close");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(camp.frames), benchmark::Counter::kAvgIterations);
}

// The first opening of a game's camp, the pictures read from disk and the
// auto-save on: a measured run of one opening whatever the count.
int MeasureFirstCampOpening(int, std::string* error) {
    CampScene camp;
    if (!camp.Open(1, error)) return 0;
    RunMeasuredPart([&] { camp.OpenMenu(); });
    if (!camp.CloseMenu()) return *error = "the camp did not close", 0;
    return 1;
}
VM5_MEASURED_RUN("camp-open", MeasureFirstCampOpening);

void BM_CampMenuWithAutoSave(benchmark::State& state) { OpenCamp(state, 1); }
void BM_CampMenuNoSave(benchmark::State& state) { OpenCamp(state, 0); }
BENCHMARK(BM_CampMenuWithAutoSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CampMenuNoSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
