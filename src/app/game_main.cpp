#include "app/game_main.h"

#include <cstdio>

#include "app/app_window.h"
#include "app/scene_dispatcher.h"
#include "field/field_state.h"
#include "gamedata/party.h"
#include "meta/save_slots.h"
#include "meta/system_data.h"
#include "platform/clock.h"
#include "platform/frame_timer.h"
#include "platform/ime.h"
#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sound_manager.h"
#include "platform/sound_tables.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "worldgen/game_tables.h"

namespace {

// One frame, in the fixed order: input, input method, scenes and tasks,
// queued input-method text, display, sound.
void RunFrame(AppWindow* window, Renderer* renderer, SoundManager* sound) {
    PollInput();
    if (gImeRequestState == 1) {
        if (GetImeControl()) GetImeControl()->Open();
        gImeRequestState = 2;
    }
    SceneDispatcher(window);
    ApplyQueuedImeText();
    if (gImeRequestState == 3) {
        if (GetImeControl()) GetImeControl()->Close();
        gImeRequestState = 0;
    }
    RenderFrame(renderer);
    UpdateSound(sound);
}

}  // namespace

int RunGame(const LaunchOptions& options, PlatformBackend& backend) {
    AppWindow window(&backend, options.lockFolder, options.fullscreen);
    if (!window.Create()) {
        bool lockFolderUnusable = window.LockFolderUnusable();
        window.Destroy();
        return lockFolderUnusable ? kExitLockFolderUnusable : -1;
    }
    StartTextLog();
    PublishClock(&backend.GetClock());

    InputManager input(&backend.GetInput());
    for (int key : kGameKeys) input.AddKey(key);
    PublishInputManager(&input);

    ImeControl ime(&backend.GetTextInput());
    PublishImeControl(&ime);

    Renderer renderer(&backend.GetVideo());
    PublishRenderer(&renderer);
    ImageTables imageTables;
    if (!LoadImageTables(&imageTables))
        std::fprintf(stderr, "vm5: the picture tables (Data/ImgPath.dat, Data/ImgCell.dat) are missing or damaged; "
                             "no picture can be shown\n");
    renderer.SetImageTables(std::move(imageTables));
    renderer.SetFontRasterizer(options.fonts);
    renderer.SetMovieDecoders(options.movies ? options.movies : &backend.GetMovies());
    SetSpriteRenderer(&renderer);

    SoundManager sound(&backend.GetAudio());
    sound.Init();  // without a device the sounds run silent on the game clock
    sound.SetWaveTables(SoundPathTable(), SoundInfoTable());
    PublishSoundManager(&sound);

    ResetTasks();
    ClearShutdownMark();
    LoadSystemData();
    LoadGameTables();
    gGameMode = MODE_BOOT;
    gFieldState.firstWord = 0;
    gCurrentWorld = 0;
    ResetParty();

    FrameTimer timer;
    timer.Init(kFramesPerSecond);

    int exitCode = 0;
    backend.SetNextFrame(1);
    for (;;) {
        WindowMessage message;
        if (window.PeekMessage(&message)) {
            if (message.kind == WMSG_QUIT) {
                exitCode = message.exitCode;
                break;
            }
            MainWindowProc(&window, message);
            continue;
        }
        if (timer.ShouldWait()) {
            SleepMs(1);
            continue;
        }
        SetCurrentFrame(timer.FrameCount() + 1);
        RunFrame(&window, &renderer, &sound);
        timer.EndFrame();
        backend.SetNextFrame(timer.FrameCount() + 1);
        if (options.stopAfterFrames != 0 && timer.FrameCount() == options.stopAfterFrames) window.PostDestroy();
    }

    // Nothing may auto-save from here on: the party is cleared before the
    // tasks' exit functions run.
    MarkShutdownBegun();
    ClearPartyRecord();
    KillAllTasks();
    FreeGameTables();
    SaveSystemData();
    ReleaseSoundManager();
    ReleaseSpriteRenderer();
    renderer.Shutdown();
    PublishRenderer(nullptr);
    ime.Close();
    PublishImeControl(nullptr);
    PublishInputManager(nullptr);
    input.ClearKeys();
    window.Destroy();
    PublishClock(nullptr);
    return exitCode;
}
