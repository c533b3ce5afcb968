#include "meta/scenes.h"

#include <cstdio>

#include "field/field_state.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "platform/task.h"
#include "ui/message_window.h"

namespace {

constexpr int kVirtualKeyEscape = 27;

// The opening movies come with the movie players; until then the logo scene
// goes straight on to the title.
void LogoScene(void*) { gGameMode = MODE_TITLE; }

constexpr int kTitleBackgroundCell = 15;
constexpr int kBackgroundDepth = 6000;
constexpr int kCaptionDepth = 4000;
constexpr int kFadeLevels = 32;
constexpr int kFadeStep = 2;
constexpr int kTitleMusic = 1;     // BGM03, the title tune (it loops)
constexpr int kMusicChannel = 0;

// The stand-in title's greeting: two pages in a box in the middle of the
// screen, turned and closed with the confirm input.
constexpr int kGreetingLayout = 5;
const char kGreeting[] =
    "ようこそ、ＶＭ５の世界へ。\r\n"
    "剣と魔法の国々が、旅人の訪れを待っています。\r\n"
    "ただいま冒険の準備を進めているところです。\r\n"
    "この画面は、タイトルができるまでの仮のものです。\r\n"
    "エンターキーを押すと、次のページへ進みます。\r\n"
    "Ｅｓｃキーを押せば、いつでもゲームを終了できます。\r\n"
    "それでは、またお会いしましょう。";
// The request outlives the title: a quit while the greeting is up leaves the
// window to the shut-down.
MessageRequest gGreeting;
int gGreetingDone = 0;

// ShowMessage waits for the pages to be turned; in a task of its own it
// leaves the title free to watch for Escape meanwhile.
void GreetingTask(void*) {
    InitMessageRequest(&gGreeting, kGreetingLayout, 1, MESSAGE_SIZE_AUTO, kGreeting, MESSAGE_WAIT_CONFIRM, 0, 0,
                       &gGreetingDone);
    ShowMessage(&gGreeting);
}

// Until the title menu is built, the title shows its background and a
// caption, comes in from white, greets the player, and waits for Escape to
// quit (during the greeting too).
void TitleScene(void*) {
    std::printf("vm5: title (press Escape to quit)\n");
    std::fflush(stdout);
    Sprite* background = nullptr;
    Sprite* caption = nullptr;
    if (CreateSprite(&background)) background->Place(kTitleBackgroundCell, 0, 0, kBackgroundDepth);
    if (CreateSprite(&caption)) {
        static const char kCaption[] = "ＶＭ５　　Ｅｓｃキーで終了します";
        // 32 bytes at 7.5 pixels each, centred.
        caption->PrintText(0, kCaption, static_cast<int>(sizeof kCaption - 1), 392, 600);
        LogShownText("title", kCaption);
        caption->SetDepth(kCaptionDepth);
    }
    StartSound(kTitleMusic, nullptr, kMusicChannel);
    Renderer* renderer = GetRenderer();
    if (renderer && renderer->BeginFade()) {
        renderer->StartFade(0, 1, kFadeLevels, kFadeStep);
        while (!renderer->IsFadeDone()) {
            if (IsKeyPressed(kVirtualKeyEscape)) renderer->FinishFade();
            WaitFrames(1);
        }
        renderer->EndFade();
    }
    if (IsMessageWindowClosed()) SpawnTask(GreetingTask, nullptr, nullptr, nullptr);
    while (!IsKeyPressed(kVirtualKeyEscape)) WaitFrames(1);
    StopAllSounds();
    DestroySprite(&caption);
    DestroySprite(&background);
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
