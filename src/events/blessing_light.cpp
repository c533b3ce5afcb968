#include "events/blessing_light.h"

#include "battle/battle_state.h"
#include "battle/battle_visuals.h"
#include "events/story_stage.h"
#include "platform/game_rand.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/menu_choice.h"
#include "ui/sound_effects.h"

namespace {

// Over the figures and the field, under the message window.
constexpr int kLightDepth = 5001;
constexpr int kAnimOnce = 1;
constexpr int kAnimLoop = 3;
constexpr int kFadeLevels = 32;
constexpr int kFadeStep = 2;
constexpr int kHeroUnit = 0;

// Where the hero stands on the stage; the middle of the field when nothing
// is staged.
void HeroPoint(int* x, int* y) {
    if (IsStoryStageStanding() && !IsUnitSlotEmpty(kHeroUnit)) {
        UnitEffectPoint(kHeroUnit, x, y);
        return;
    }
    *x = 488;
    *y = 328;
}

Sprite* Picture(int cell, int x, int y, int frames, int delay, int mode) {
    Sprite* sprite = nullptr;
    if (!CreateSprite(&sprite)) return nullptr;
    sprite->Place(cell, x, y, kLightDepth);
    sprite->Animate(frames, delay, mode, 0, 0);
    return sprite;
}

// A picture on the hero for that many frames.
void OnHero(int cell, int frames, int mode) {
    int x = 0, y = 0;
    HeroPoint(&x, &y);
    Sprite* sprite = Picture(cell, x, y, 4, frames / 4, mode);
    WaitFrames(static_cast<unsigned>(frames));
    DestroySprite(&sprite);
}

void Sparkles() {
    Sprite* sparks[kBlessingSparkleCount] = {};
    int left[kBlessingSparkleCount] = {};
    int started = 0;
    for (;;) {
        if (started < kBlessingSparkleCount && (started == 0 || Rand() % 3 == 0)) {
            const int x = Rand() % 864;
            const int y = Rand() % 320 + 150;
            sparks[started] = Picture(kBlessingSparkleCell, x, y, 4, kBlessingSparkleFrames / 4, kAnimOnce);
            left[started] = kBlessingSparkleFrames;
            if (started % 4 == 0) PlaySe40();
            ++started;
        }
        WaitFrames(1);
        bool alive = false;
        for (int i = 0; i < started; ++i) {
            if (left[i] > 0 && --left[i] == 0) DestroySprite(&sparks[i]);
            alive = alive || left[i] > 0;
        }
        if (started == kBlessingSparkleCount && !alive) return;
    }
}

// Runs a fade of 32 levels two a frame; a key finishes it at once.
void RunFade(Renderer* renderer, int toWhite) {
    renderer->StartFade(toWhite, 1, kFadeLevels, kFadeStep);
    while (!renderer->IsFadeDone()) {
        WaitFrames(1);
        if (IsConfirmInput(1)) renderer->FinishFade();
    }
}

}  // namespace

void RunBlessingLight() {
    if (!IsInsideTask()) return;
    OnHero(kBlessingShineCell, kBlessingShineFrames, kAnimLoop);
    PlaySe52();
    Sparkles();
    OnHero(kBlessingGlowCell, kBlessingGlowFrames, kAnimOnce);
    Renderer* renderer = GetRenderer();
    if (renderer && renderer->BeginFade()) RunFade(renderer, 1);
}

void FadeBackFromWhite() {
    Renderer* renderer = GetRenderer();
    if (!IsInsideTask() || !renderer || !renderer->FadeActive()) return;
    RunFade(renderer, 0);
    // The last level shows the picture itself; from the next frame on it is
    // composed plainly again.
    WaitFrames(1);
    renderer->EndFade();
}
