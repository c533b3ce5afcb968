#include "meta/save_notice.h"

#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/prompt_window.h"

namespace {

// Where the game's one-line notices stand.
constexpr int kNoticeX = 336;
constexpr int kNoticeY = 216;
// Above every screen, battle and scene; only the pointer (10) is higher.
constexpr int kNoticeDepth = 20;

Sprite* gBox = nullptr;
[[maybe_unused]] const int kBoxKept = KeepSpriteHandles(&gBox, 1);
int gFramesLeft = 0;
bool gTaskRunning = false;

// The box stands in the frame it was made in and the frames after it, one
// count each.
void NoticeTask(void*) {
    do WaitFrames(1);
    while (--gFramesLeft > 0);
}

void NoticeExit(void*) {
    gTaskRunning = false;
    gFramesLeft = 0;
    DestroySprite(&gBox);
}

}  // namespace

void ShowSaveFailedNotice() {
    ShowCaptionBox(&gBox, kNoticeX, kNoticeY, kSaveFailedText);
    if (gBox) gBox->SetDepth(kNoticeDepth);
    gFramesLeft = kSaveFailedNoticeFrames;
    if (gTaskRunning) return;
    gTaskRunning = SpawnTask(NoticeTask, nullptr, NoticeExit, nullptr) != 0;
    // Without a task to take it down the box would stand for good.
    if (!gTaskRunning) DestroySprite(&gBox);
}

int IsSaveFailedNoticeShown() { return gBox && gBox->Element() ? 1 : 0; }
