#include "app/scene_dispatcher.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/app_window.h"
#include "events/event_slots.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "meta/new_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/input_manager.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "support/test_support.h"
#include "ui/hud_bars.h"
#include "ui/menu_fixture.h"

namespace {

int Mode() { return gGameMode; }
int Scene() { return gCurrentScene; }

class SceneDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        KillAllTasks();
        ResetTasks();
        std::memset(&gFieldState, 0, sizeof gFieldState);
        std::memset(&gGame, 0, sizeof gGame);
        gGame.statusNumbersShown = 1;  // the goddess has spoken: no first-step scene
        gNewGameBuildStep = 0;
        PublishSoundManager(&sound_);
        for (int key : kGameKeys) input_.AddKey(key);
        PublishInputManager(&input_);
    }

    void TearDown() override {
        KillAllTasks();
        ResetTasks();
        PublishSoundManager(nullptr);
        PublishInputManager(nullptr);
    }

    SoundManager sound_{nullptr};
    FakeMenuInput keys_;
    InputManager input_{&keys_};
};

TEST_F(SceneDispatcherTest, BootRunsLogoThenTitle) {
    for (SideEventSlot& slot : gSideEventSlots) slot.request = slot.hold = slot.spare = slot.memberIndex = 7;
    gGameMode = MODE_BOOT;
    const int before = LiveTaskCount();

    SceneDispatcher(nullptr);  // frame 1: the pointer and the three side-event slots
    EXPECT_EQ(LiveTaskCount(), before + 4);
    EXPECT_EQ(Mode(), MODE_LOGO);
    for (const SideEventSlot& slot : gSideEventSlots) {
        EXPECT_EQ(slot.request, 0);
        EXPECT_EQ(slot.hold, 0);
        EXPECT_EQ(slot.spare, 0);
        EXPECT_EQ(slot.memberIndex, -1);
    }

    SceneDispatcher(nullptr);  // frame 2: the logo, whose movie cannot open without a renderer
    EXPECT_EQ(Scene(), SCENE_LOGO);
    // A movie that cannot be opened counts as played: the title is asked for
    // within a few frames instead of never.
    for (int frame = 0; frame < 5 && Mode() != MODE_TITLE; ++frame) SceneDispatcher(nullptr);
    EXPECT_EQ(Mode(), MODE_TITLE);

    gGameOverFlag = 1;
    SceneDispatcher(nullptr);  // the title, which stays at its main menu
    EXPECT_EQ(Scene(), SCENE_TITLE);
    EXPECT_EQ(static_cast<int>(gGameOverFlag), 0);
    EXPECT_EQ(Mode(), MODE_NONE);
    const int title = LiveTaskCount();
    for (int frame = 0; frame < 10; ++frame) SceneDispatcher(nullptr);
    EXPECT_EQ(Scene(), SCENE_TITLE);
    EXPECT_EQ(Mode(), MODE_NONE);
    EXPECT_EQ(LiveTaskCount(), title);
}

TEST_F(SceneDispatcherTest, EndingPlaysAndGameOverWaitsForTheConfirm) {
    gGameMode = MODE_ENDING;
    SceneDispatcher(nullptr);
    EXPECT_EQ(Scene(), SCENE_ENDING);
    for (int frame = 0; frame < 30; ++frame) SceneDispatcher(nullptr);
    EXPECT_EQ(Mode(), MODE_NONE);  // the ending plays its movie and rolls
    KillAllTasks();

    gGameMode = MODE_GAMEOVER;
    SceneDispatcher(nullptr);
    EXPECT_EQ(Scene(), SCENE_GAMEOVER);
    for (int frame = 0; frame < 30; ++frame) SceneDispatcher(nullptr);
    EXPECT_EQ(Mode(), MODE_NONE);  // its text stays until Enter or a click
    // Enter: the scene ends and asks for the title (its task ends on its
    // own, leaving nothing it holds to a kill).
    keys_.down = {13};
    PollInput();
    keys_.down.clear();
    for (int frame = 0; frame < 5 && LiveTaskCount() > 0; ++frame) {
        PollInput();
        RunTaskRound();
    }
    EXPECT_EQ(Mode(), MODE_TITLE);
    EXPECT_EQ(LiveTaskCount(), 0);
}

TEST_F(SceneDispatcherTest, GameAppliesTheVolumeOptions) {
    struct Case {
        int step;
        int mute;
        int volume;  // hundredths of a decibel; kUnchanged when muted
    };
    constexpr int kUnchanged = 12345;
    const Case cases[] = {
        {0, 1, kUnchanged}, {1, 0, -3700}, {2, 0, -2500}, {3, 0, -1300},
        {4, 0, 0},          {5, 0, -10000}, {7, 0, -10000}, {255, 0, -10000},
    };
    const int count = static_cast<int>(std::size(cases));
    for (int i = 0; i < count; ++i) {
        // Music and effects get different steps, so a mix-up of the two shows.
        const Case& music = cases[i];
        const Case& effects = cases[(i + 3) % count];
        SCOPED_TRACE(testing::Message() << "music step " << music.step << ", effect step " << effects.step);
        sound_.musicMute = sound_.effectMute = 9;
        sound_.musicVolume = sound_.effectVolume = kUnchanged;
        gGame.musicVolumeStep = static_cast<uint8_t>(music.step);
        gGame.effectVolumeStep = static_cast<uint8_t>(effects.step);
        gGameMode = MODE_GAME;
        SceneDispatcher(nullptr);
        EXPECT_EQ(sound_.musicMute, music.mute);
        EXPECT_EQ(sound_.musicVolume, music.volume);
        EXPECT_EQ(sound_.effectMute, effects.mute);
        EXPECT_EQ(sound_.effectVolume, effects.volume);
    }
}

TEST_F(SceneDispatcherTest, GameAppliesTheCursorSpeed) {
    // Level -1 leaves the system's own speed.
    const int cases[][2] = {{1, 0}, {2, 2}, {3, 4}, {4, 6}, {0, -1}, {5, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor speed " << c[0]);
        input_.mouseSpeedLevel = 99;
        gGame.cursorSpeed = static_cast<uint8_t>(c[0]);
        gGameMode = MODE_GAME;
        SceneDispatcher(nullptr);
        EXPECT_EQ(input_.mouseSpeedLevel, c[1]);
        EXPECT_EQ(Scene(), SCENE_FIELD);
        EXPECT_EQ(Mode(), MODE_NONE);
    }
}

TEST_F(SceneDispatcherTest, TitleRestoresFullSoundAndTheSystemCursor) {
    sound_.musicMute = sound_.effectMute = 1;
    sound_.musicVolume = -5000;
    sound_.effectVolume = -7000;
    input_.mouseSpeedLevel = 4;
    gGameMode = MODE_TITLE;
    SceneDispatcher(nullptr);
    EXPECT_EQ(sound_.musicMute, 0);
    EXPECT_EQ(sound_.effectMute, 0);
    EXPECT_EQ(sound_.musicVolume, 0);
    EXPECT_EQ(sound_.effectVolume, 0);
    EXPECT_EQ(input_.mouseSpeedLevel, -1);
}

TEST_F(SceneDispatcherTest, ReenteringTheGameStartsOnlyTheField) {
    // Two bars, nine event slots, and the field with its view, input,
    // route and mini-map tasks.
    constexpr int kGameTasks = 2 + 9 + 5;
    const int before = LiveTaskCount();
    gGameMode = MODE_GAME;
    SceneDispatcher(nullptr);
    EXPECT_EQ(LiveTaskCount(), before + kGameTasks);
    EXPECT_TRUE(IsTopBarRunning());
    EXPECT_TRUE(IsPartyBarRunning());
    EXPECT_TRUE(AreEventSlotTasksRunning());
    EXPECT_EQ(gHudState.topBarMode, HUD_TOP_INFO);
    EXPECT_EQ(gHudState.partyBarMode, HUD_PARTY_NORMAL);

    for (int again = 0; again < 3; ++again) {
        // Back to the title: the field ends, and with it the bars and slots.
        gCurrentScene = SCENE_TITLE;
        for (int frame = 0; frame < 4; ++frame) SceneDispatcher(nullptr);
        EXPECT_EQ(LiveTaskCount(), before);
        gGameMode = MODE_GAME;
        SceneDispatcher(nullptr);
        EXPECT_EQ(LiveTaskCount(), before + kGameTasks);
        EXPECT_TRUE(IsTopBarRunning());
        EXPECT_TRUE(AreEventSlotTasksRunning());
    }
}

// A field that ends asks the event slots to stop and may ask for the game
// again at once (a new field). The slots run before it in the task list, so
// they have not seen the stop when the dispatcher enters the game again: the
// new field must keep its event slots.
void FieldEndsAndAsksForTheGame(void*) {
    StopEventSlotTasks();
    gGameMode = MODE_GAME;
}

TEST_F(SceneDispatcherTest, ReenteringTheGameCancelsAPendingStopOfTheEventSlots) {
    gGameMode = MODE_GAME;
    SceneDispatcher(nullptr);
    ASSERT_TRUE(AreEventSlotTasksRunning());
    const int running = LiveTaskCount();

    ASSERT_EQ(SpawnTask(FieldEndsAndAsksForTheGame, nullptr, nullptr, nullptr), 1);
    SceneDispatcher(nullptr);
    ASSERT_EQ(Mode(), MODE_GAME);

    SceneDispatcher(nullptr);
    SceneDispatcher(nullptr);
    EXPECT_TRUE(AreEventSlotTasksRunning());
    // The new field's four tasks stand beside the first field's, which this
    // test never ends.
    EXPECT_EQ(LiveTaskCount(), running + 4);
}

TEST_F(SceneDispatcherTest, QuitPostsTheDestroyMessage) {
    TempDir lockFolder;
    HeadlessBackend backend(HeadlessOptions{});
    AppWindow window(&backend, lockFolder.Path(), false);
    ASSERT_EQ(window.Create(), 1);

    gGameMode = MODE_QUIT;
    SceneDispatcher(&window);
    EXPECT_EQ(Mode(), MODE_NONE);
    WindowMessage message;
    ASSERT_TRUE(window.PeekMessage(&message));
    EXPECT_EQ(message.kind, WMSG_DESTROY);
    EXPECT_FALSE(window.PeekMessage(&message));
    window.Destroy();

    // Without a window the request is simply taken.
    gGameMode = MODE_QUIT;
    SceneDispatcher(nullptr);
    EXPECT_EQ(Mode(), MODE_NONE);
}

int gRounds = 0;
void CountRounds(void*) {
    for (;;) {
        ++gRounds;
        WaitFrames(1);
    }
}

TEST_F(SceneDispatcherTest, UnknownModeOnlyRunsTheTasks) {
    ASSERT_EQ(SpawnTask(CountRounds, nullptr, nullptr, nullptr), 1);
    gRounds = 0;
    for (int mode : {1234, static_cast<int>(MODE_NONE), 1, 6001}) {
        SCOPED_TRACE(mode);
        const int rounds = gRounds;
        gGameMode = mode;
        gCurrentScene = 42;
        sound_.musicMute = 3;
        sound_.musicVolume = 777;
        input_.mouseSpeedLevel = 5;
        const int tasks = LiveTaskCount();
        SceneDispatcher(nullptr);
        EXPECT_EQ(gRounds, rounds + 1);
        EXPECT_EQ(Mode(), mode);
        EXPECT_EQ(Scene(), 42);
        EXPECT_EQ(LiveTaskCount(), tasks);
        EXPECT_EQ(sound_.musicMute, 3);
        EXPECT_EQ(sound_.musicVolume, 777);
        EXPECT_EQ(input_.mouseSpeedLevel, 5);
    }
}

TEST_F(SceneDispatcherTest, PendingBuildStepRunsOneStepAFrame) {
    gNewGameBuildStep = 3;  // the dungeon counter's reset: it needs no world
    gGameMode = MODE_NONE;
    SceneDispatcher(nullptr);
    EXPECT_EQ(gNewGameBuildStep, 4);
    EXPECT_EQ(Mode(), MODE_NONE);
    gNewGameBuildStep = 0;
}

TEST(VolumeStepPercentTest, MapsTheOptionSteps) {
    const int cases[][2] = {{4, 100}, {3, 87}, {2, 75}, {1, 63}, {0, 0}, {5, 0}, {-1, 0}, {255, 0}};
    for (const auto& c : cases) EXPECT_EQ(VolumeStepPercent(c[0]), c[1]) << "step " << c[0];
}

}  // namespace
