#include "app/scene_dispatcher.h"

#include "app/app_window.h"
#include "camp/settings_screen.h"
#include "events/event_slots.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "gamedata/game_record.h"
#include "meta/new_game.h"
#include "meta/scenes.h"
#include "platform/input_manager.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "ui/hud_bars.h"
#include "ui/mouse_pointer.h"

namespace {

// Handed to the scenes' starters; the scenes clear them when they end. They
// outlive any scene, and the dispatcher never reads them.
int gLogoRunning = 0;
int gEndingRunning = 0;
int gTitleRunning = 0;

}  // namespace

int VolumeStepPercent(int step) { return OptionVolumePercent(step); }

void SceneDispatcher(AppWindow* window) {
    // Read before the build step, so a mode it writes acts in the next frame.
    const int mode = gGameMode;
    RunNewGameBuildStep();
    switch (mode) {
    case MODE_BOOT:
        StartPointerTask();
        ResetSideEventSlots();
        // A build pending at boot is the command line's new game, which
        // begins when it is built, without the logo and the title.
        gGameMode = gNewGameBuildStep != 0 ? MODE_NONE : MODE_LOGO;
        break;
    case MODE_LOGO:
        gCurrentScene = SCENE_LOGO;
        gLogoRunning = 1;
        StartLogoScene(&gLogoRunning);
        gGameMode = MODE_NONE;
        break;
    case MODE_ENDING:
        gCurrentScene = SCENE_ENDING;
        gEndingRunning = 1;
        StartEndingScene(&gEndingRunning);
        gGameMode = MODE_NONE;
        break;
    case MODE_TITLE:
        RestoreMouseSpeed();
        MuteMusic(0);
        MuteEffects(0);
        SetMusicVolume(100);
        SetEffectVolume(100);
        gGameOverFlag = 0;
        gCurrentScene = SCENE_TITLE;
        gTitleRunning = 1;
        StartTitleScene(&gTitleRunning);
        gGameMode = MODE_NONE;
        break;
    case MODE_GAME:
        gCurrentScene = SCENE_FIELD;
        SetMouseSpeed(2 * gGame.cursorSpeed - 2);
        ApplyOptionVolumes();
        SetTopBarInfo();
        SetPartyBarNormal();
        StartTopBar();
        StartPartyBar();
        StartFieldTask();
        StartEventSlotTasks();
        gGameMode = MODE_NONE;
        break;
    case MODE_GAMEOVER:
        gCurrentScene = SCENE_GAMEOVER;
        StartGameOverScene();
        gGameMode = MODE_NONE;
        break;
    case MODE_QUIT:
        if (window) window->PostDestroy();
        gGameMode = MODE_NONE;
        break;
    default:
        break;
    }
    RunTaskRound();
}
