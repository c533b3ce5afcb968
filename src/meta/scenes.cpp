#include "meta/scenes.h"

#include <cstdio>

#include "field/field_state.h"
#include "platform/input_manager.h"
#include "platform/task.h"

namespace {

constexpr int kVirtualKeyEscape = 27;

// The opening movies come with the movie players; until then the logo scene
// goes straight on to the title.
void LogoScene(void*) { gGameMode = MODE_TITLE; }

// Until the title menu is built, the title waits for Escape and quits.
void TitleScene(void*) {
    std::printf("vm5: title (press Escape to quit)\n");
    std::fflush(stdout);
    while (!IsKeyPressed(kVirtualKeyEscape)) WaitFrames(1);
    gGameMode = MODE_QUIT;
}

void EndingScene(void*) { gGameMode = MODE_TITLE; }
void GameOverScene(void*) { gGameMode = MODE_TITLE; }

}  // namespace

void ClearRunFlag(void* flag) {
    if (flag) *static_cast<int*>(flag) = 0;
}

void StartLogoScene(int* runningFlag) { SpawnTask(LogoScene, nullptr, ClearRunFlag, runningFlag); }

void StartTitleScene(int* runningFlag) { SpawnTask(TitleScene, runningFlag, ClearRunFlag, runningFlag); }

void StartEndingScene(int* runningFlag) { SpawnTask(EndingScene, nullptr, ClearRunFlag, runningFlag); }

void StartGameOverScene() { SpawnTask(GameOverScene, nullptr, nullptr, nullptr); }
