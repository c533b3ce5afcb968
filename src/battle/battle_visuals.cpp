#include "battle/battle_visuals.h"

#include "battle/battle_grid.h"
#include "battle/battle_pacing.h"
#include "battle/battle_state.h"
#include "platform/sprite.h"

namespace {

constexpr int kEffectDepth = 1500;

// Shows the picture at the point for the frames, then removes it.
void ShowFor(int picture, int x, int y, int frames) {
    if (!BattleDraws()) return;
    Sprite* sprite = nullptr;
    if (CreateSprite(&sprite)) sprite->Place(picture, x, y, kEffectDepth);
    BattleWait(frames);
    DestroySprite(&sprite);
}

ScreenPoint UnitPoint(int unit) { return *GetCellPointRaised60(Unit(unit).cell); }

}  // namespace

void PlayUnitPicture(int picture, int unit) {
    const ScreenPoint p = UnitPoint(unit);
    ShowFor(picture, p.x, p.y, 2 * AnimationStep());
}

void PlayProjectile(int picture, int from, int to) {
    if (!BattleDraws()) return;
    Sprite* sprite = nullptr;
    const ScreenPoint a = UnitPoint(from), b = UnitPoint(to);
    if (CreateSprite(&sprite)) {
        sprite->Place(picture, a.x, a.y, kEffectDepth);
        sprite->SetGlide(b.x, b.y, 64 / AnimationStep());
    }
    for (int i = 0; i < 60 && sprite && !sprite->StepGlide(); ++i) BattleWait(1);
    DestroySprite(&sprite);
}

void PlayRisingPicture(int picture, int unit) {
    const ScreenPoint p = UnitPoint(unit);
    ShowFor(picture, p.x, p.y - 16, 2 * AnimationStep());
}

void PlayBurstPicture(int picture) { ShowFor(picture, 384, 300, 3 * AnimationStep()); }

void PlayCellPicture(int picture, int cell) {
    const ScreenPoint p = CellOverlayCorner(cell);
    ShowFor(picture, p.x, p.y, 2 * AnimationStep());
}

void PlayNumber(int, int, int) { BattleWait(AnimationStep()); }

void StartSmokeDisplay() { BattleWait(2 * AnimationStep()); }

void EndBattleEffects() {}
