/*
 * Runs the game from the window's creation to shut-down. RunGame takes the single-instance lock
 * and window, builds the input, input-method, renderer and sound managers, and publishes each one
 * globally. It loads the system data and tables, then pumps a loop that drains window messages
 * before it advances frames on a fixed timer. RunFrame does one frame of work in a set order;
 * NewGameWatch, checked after each frame, turns a command-line new-game build into a saved slot
 * and the game mode, or into a failed run. Shut-down unpublishes the managers, and a failed
 * command-line game turns an otherwise clean exit into kExitNewGameFailed.
 */
#include "app/game_main.h"

#include <cstdio>

#include "app/app_window.h"
#include "app/scene_dispatcher.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "meta/new_game.h"
#include "meta/new_game_setup.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/system_data.h"
#include "platform/clock.h"
#include "platform/file_io.h"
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
    // gImeRequestState is a handshake: 1 asks for the input method to open before the scenes run
    // and becomes 2; 3 asks for it to close after the scenes and the queued text, and goes back to
    // 0. The state moves on even when no control is published.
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

// The command line's new game (player 0, slot 0, as a player's first game
// in a fresh folder would be): once built, its dump is written, the slot is
// saved and recorded as the title's new-game setup does, and the game
// begins; a build or a first save that failed ends the run.
struct NewGameWatch {
    static constexpr int kPlayer = 0;
    static constexpr int kSlot = 0;
    const NewGameLaunch* launch;
    bool handled = false;
    bool failed = false;

    // Runs after every frame but acts only once, since handled latches on the first frame that
    // finds the build done or failed.
    void AfterFrame(AppWindow* window) {
        if (!launch->requested || handled) return;
        if (gNewGameBuildDone) {
            handled = true;
            // The dump needs both a path and a dump function. A failed write marks the run failed,
            // but the slot is still saved and the game still begins.
            if (!launch->dumpPath.empty() && launch->dump) {
                const std::string text = launch->dump();
                std::string why;
                if (!WritePlainFileDurably(launch->dumpPath, text.data(), text.size(), &why)) {
                    std::fprintf(stderr, "vm5: cannot write the game dump '%s' (%s)\n", launch->dumpPath.c_str(),
                                 why.c_str());
                    failed = true;
                }
            }
            // The message prints 1-based numbers, so slot 0 of player 0 reads as slot 1 of player
            // 1.
            if (!RecordNewGameSlot(kPlayer, kSlot)) {
                std::fprintf(stderr, "vm5: the new game's first save failed; slot %d of player %d stays as it was\n",
                             kSlot + 1, kPlayer + 1);
                failed = true;
                window->PostDestroy();
                return;
            }
            gGameMode = MODE_GAME;
        } else if (NewGameBuildFailed()) {
            handled = true;
            failed = true;
            // The slot begun in RunGame before the loop is given up, so nothing half-built is
            // kept.
            AbandonNewGameSlot(kPlayer, kSlot);
            window->PostDestroy();
        }
    }
};

}  // namespace

int RunGame(const LaunchOptions& options, PlatformBackend& backend) {
    AppWindow window(&backend, options.lockFolder, options.fullscreen);
    // Destroy runs even after a failed Create so that a lock which was taken is released. The
    // unusable-folder flag picks exit code 3 over -1.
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
    // Decoders named in the options take precedence over the backend's own.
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
    // MODE_BOOT makes the first frame's dispatch start the pointer task and then choose between
    // the logo and a pending new game.
    gGameMode = MODE_BOOT;
    gFieldState.firstWord = 0;
    gCurrentWorld = 0;
    ResetParty();
    NewGameWatch newGame{&options.newGame};
    const std::string refused =
        options.newGame.requested ? ClaimPlayerForCommandLineGame(NewGameWatch::kPlayer, NewGameWatch::kSlot) : std::string();
    // A refusal marks the watch handled and failed, so AfterFrame never acts. The queued destroy,
    // and the quit it posts, are both taken before any frame runs.
    if (!refused.empty()) {
        std::fprintf(stderr, "vm5: %s\n", refused.c_str());
        newGame.handled = true;
        newGame.failed = true;
        window.PostDestroy();
    } else if (options.newGame.requested) {
        // The player's record takes the slot, as the title's setup would.
        gGame.player = NewGameWatch::kPlayer;
        gGame.saveSlot = NewGameWatch::kSlot;
        BeginNewGameSlot(NewGameWatch::kPlayer, NewGameWatch::kSlot, options.newGame.seeds,
                         options.newGame.difficulty, 0);
        StartNewGameBuild(options.newGame.scenario, options.newGame.difficulty, options.newGame.seeds);
    }

    FrameTimer timer;
    timer.Init(kFramesPerSecond);

    int exitCode = 0;
    backend.SetNextFrame(1);
    for (;;) {
        WindowMessage message;
        // Any waiting message wins over a frame, and a quit leaves the loop with its code.
        if (window.PeekMessage(&message)) {
            if (message.kind == WMSG_QUIT) {
                exitCode = message.exitCode;
                break;
            }
            MainWindowProc(&window, message);
            continue;
        }
        // Until the next frame is due, the loop sleeps 1 ms and checks for messages again.
        if (timer.ShouldWait()) {
            SleepMs(1);
            continue;
        }
        SetCurrentFrame(timer.FrameCount() + 1);
        RunFrame(&window, &renderer, &sound);
        newGame.AfterFrame(&window);
        timer.EndFrame();
        backend.SetNextFrame(timer.FrameCount() + 1);
        // The limit posts a destroy, so the run ends through the normal close path. Example: with
        // a limit of 3, the destroy is posted after the third frame, and its quit is taken before
        // a fourth frame starts.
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
    // A non-zero quit code takes precedence over the new-game failure.
    if (exitCode == 0 && newGame.failed) return kExitNewGameFailed;
    return exitCode;
}
