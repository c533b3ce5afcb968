/*
 * Plays the battle's transient pictures, such as rising numbers, shots, projectiles, glides, a
 * thrown weapon's arcs, bursts, breath and smoke, each as a task driven by a caller-owned
 * EffectRequest. Each Start function hands the request to Launch, which either spawns the matching
 * task or marks the request done at once. Each task builds its sprites, moves them one frame at a
 * time with WaitFrames, destroys them and sets done, which Await and PlayNumber wait on through
 * BattleWaitFlag. Frame counts and pixel steps all come from GetEffectTimings. The smoke cover is
 * instead a long-lived task that polls the shared gCover flags once per frame.
 */
#include "battle/battle_visuals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_pacing.h"
#include "battle/battle_state.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/game_record.h"
#include "platform/game_rand.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/sound_effects.h"

namespace {

// First image cell of the damage digits: digit d uses cell base + 2d, and its alternate blink
// image is the next cell.
constexpr int kDamageDigits = 2098;
constexpr int kRecoveryDigits = 2118;
constexpr int kSmokeSquare = 3260;
// Side in pixels of one smoke square in the smoke composites.
constexpr int kSquare = 28;
// Fixed depths: projectiles and sparks use 5001, the smoke 5000, and cell effects 4999.
constexpr int kProjectileDepth = 5001;
constexpr int kSmokeDepth = 5000;
constexpr int kCellEffectDepth = 4999;
constexpr int kSparkCount = 24;
constexpr int kAnimOnce = 1;
constexpr int kAnimLoop = 3;
constexpr int kAnimOnceBackward = 4;

// The animation speed option clamped to 1-4; every table below is indexed by this value.
int Speed() { return std::clamp<int>(gGame.animationSpeed, 1, 4); }

// A task for the request; without frames (at once, outside a task, no free
// slot) the effect is done as it starts.
void Launch(TaskFunction entry, EffectRequest* request) {
    if (!request) return;
    request->done = 0;
    // The done flag is set here whenever no task will run, so a waiting caller never blocks on an
    // effect that never started.
    if (!BattleDraws() || !IsInsideTask() || !SpawnTask(entry, request, nullptr, nullptr)) {
        request->done = 1;
        return;
    }
    NoteBattleTaskCount();
}

// Answers null when no sprite could be created; every task checks for that and still runs its
// frames and sets done.
Sprite* NewSprite(int cell, int x, int y, int depth) {
    Sprite* sprite = nullptr;
    if (!CreateSprite(&sprite)) return nullptr;
    sprite->Place(cell, x, y, depth);
    return sprite;
}

void Wait(int frames) {
    if (frames > 0) WaitFrames(static_cast<unsigned>(frames));
}

// Pictures in this set loop over four image cells while they fly.
bool IsAnimatedShot(int picture) { return picture == 3192 || picture == 3232 || picture == 3256; }
// Directional pictures hold one image cell per aim, so picture + aim (0-3) selects the cell.
bool IsDirectional(int picture) {
    switch (picture) {
    case 3196:
    case 3208:
    case 3212:
    case 3216:
    case 3220:
    case 3224:
    case 3228: return true;
    default: return false;
    }
}

int AimOf(int unit) {
    const int aim = Unit(unit).aimFacing;
    // An aimFacing of 0-3 wins; any other value falls back to the low two bits of the unit's
    // facing.
    return aim <= 3 ? aim : Unit(unit).facing & 3;
}

// A straight flight, one step along the line per frame.
void FlyStraight(Sprite* sprite, int x0, int y0, int x1, int y1, int frames) {
    for (int f = 1; f <= frames; ++f) {
        // Integer interpolation reaches the end point exactly on the last frame: from x 0 to 100
        // in 4 frames gives 25, 50, 75 and 100. With zero frames the sprite stays at its start and
        // no frame is waited.
        if (sprite) sprite->SetPosition(x0 + (x1 - x0) * f / frames, y0 + (y1 - y0) * f / frames);
        WaitFrames(1);
    }
}

// --- Numbers ---------------------------------------------------------------------------

int NumberLifetime() {
    const int s = Speed();
    const int rise = 40 / (s == 1 ? 10 : 20);
    const int blink = s == 1 ? 4 : s == 4 ? 1 : 2;
    const int blinks = s <= 2 ? 2 : 1;
    const int wait = s == 4 ? 1 : 4;
    return rise + blink * blinks + wait;
}

void RunNumber(EffectRequest* r, int base, int damage) {
    const int s = Speed();
    const EffectTimings t = GetEffectTimings();
    const int unit = r->unit;
    // The shown value is clamped to 0-999 so it fits the three digit slots.
    const int value = std::clamp<int>(r->picture, 0, 999);
    int x = 0, y = 0;
    UnitNumberPoint(unit, &x, &y);
    // While smoke lies on the field the number takes depth 4999 instead of the unit's figure
    // depth.
    const int depth = GetSmokeTurns() > 0 ? 4999 : UnitFigureDepth(unit);
    const int digits[3] = {value / 100, value / 10 % 10, value % 10};
    Sprite* sprites[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Leading zeros stay hidden: for 47 only the tens and units sprites exist, at x + 11 and x
        // + 22.
        const bool shown = i == 2 || (i == 1 && value >= 10) || (i == 0 && value >= 100);
        if (shown) sprites[i] = NewSprite(base + 2 * digits[i], x + 11 * i, y, depth);
    }
    // The number rises 40 px at numberRise px per frame, the last step capped at 40, for example
    // 10, 20, 30, 40 at speed 1.
    for (int risen = 0; risen < 40;) {
        risen = std::min(40, risen + t.numberRise);
        for (int i = 0; i < 3; ++i)
            if (sprites[i]) sprites[i]->SetPosition(x + 11 * i, y - risen);
        WaitFrames(1);
    }
    Wait(s == 4 ? 1 : 4);
    const int blink = s == 1 ? 4 : s == 4 ? 1 : 2;
    // Speeds 1-2 blink twice, to the alternate cells and back to the normal ones. Speeds 3-4 make
    // only the first pass, so the number ends on its alternate cells.
    for (int pass = 0; pass < (s <= 2 ? 2 : 1); ++pass) {
        const int offset = pass == 0 ? 1 : 0;  // the alternate digits, then the normal ones
        for (int i = 0; i < 3; ++i)
            if (sprites[i]) sprites[i]->SetCell(base + 2 * digits[i] + offset);
        Wait(blink);
    }
    for (Sprite*& sprite : sprites) DestroySprite(&sprite);
    (void)damage;
    r->done = 1;
}

void DamageNumberTask(void* a) { RunNumber(static_cast<EffectRequest*>(a), kDamageDigits, 1); }
void RecoveryNumberTask(void* a) { RunNumber(static_cast<EffectRequest*>(a), kRecoveryDigits, 0); }

// A hit unit may drop its orders.
void MayDropOrders(int unit) {
    if (!IsValidUnit(unit) || IsUnitSlotEmpty(unit)) return;
    // Only Rand() % 100 below 20, one roll in five, goes on to change the orders.
    if (Rand() % 100 >= 20) return;
    BattleUnit& u = Unit(unit);
    // A unit whose command is CMD_LEAVE keeps it; any other command becomes CMD_AUTO both in
    // effect and as shown.
    if (u.command == CMD_LEAVE) return;
    u.command = CMD_AUTO;
    u.shownCommand = CMD_AUTO;
}

// --- Flights -------------------------------------------------------------------------------

// The unit's effect point as if it stood on the cell.
void EffectPointOn(int unit, int cell, int* x, int* y) {
    // Lift by body kind (clamped to 0-2), added to both coordinates; a ward-levitated unit is
    // raised a further 20 px.
    static constexpr int kLift[3] = {0, 16, 40};
    const ScreenPoint a = UnitAnchor(unit, cell);
    const int body = std::clamp(UnitBodyKind(unit), 0, 2);
    *x = a.x + kLift[body];
    *y = a.y + kLift[body] - (UnitLevitatesByWard(unit) ? 20 : 0);
}

// Where a piercing shot of the unit aimed `aim` leaves the screen: its
// effect point as if it stood on the edge cell of its line, carried on
// along that line (the row, or the column in perspective) to x = -48, y =
// 80, x = 1024 or y = 608.
void PiercingShotEnd(int source, int aim, int* x, int* y) {
    // Cells form a 16 × 16 grid, with row = cell / 16 and column = cell % 16.
    const int cell = Unit(source).cell, row = cell / 16, column = cell % 16;
    int nearX = 0, nearY = 0, farX = 0, farY = 0;  // the line's two ends, the edge last
    // Any aim other than west, north or east is taken as the remaining direction along the column,
    // from row 0 to row 15.
    switch (aim & 3) {
    case DIR_WEST:
        EffectPointOn(source, row * 16 + 15, &nearX, &nearY);
        EffectPointOn(source, row * 16, &farX, &farY);
        break;
    case DIR_NORTH:
        EffectPointOn(source, 15 * 16 + column, &nearX, &nearY);
        EffectPointOn(source, column, &farX, &farY);
        break;
    case DIR_EAST:
        EffectPointOn(source, row * 16, &nearX, &nearY);
        EffectPointOn(source, row * 16 + 15, &farX, &farY);
        break;
    default:
        EffectPointOn(source, column, &nearX, &nearY);
        EffectPointOn(source, 15 * 16 + column, &farX, &farY);
        break;
    }
    // The edge point is found by extending the near-to-far line: for west, x = -48 and y = farY +
    // dy × (-48 - farX) / dx. A zero run keeps the far end's other coordinate instead of dividing
    // by zero.
    const double dx = farX - nearX, dy = farY - nearY;
    if ((aim & 3) == DIR_WEST || (aim & 3) == DIR_EAST) {
        *x = (aim & 3) == DIR_WEST ? -48 : 1024;
        *y = dx == 0 ? farY : static_cast<int>(std::lround(farY + dy * (*x - farX) / dx));
    } else {
        *y = (aim & 3) == DIR_NORTH ? 80 : 608;
        *x = dy == 0 ? farX : static_cast<int>(std::lround(farX + dx * (*y - farY) / dy));
    }
}

// Declared ahead because PiercingShotTask needs it before its definition in the breath section.
int PiercingDepth(int unit);

void ShotTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    UnitEffectPoint(r->source, &x0, &y0);
    UnitEffectPoint(r->unit, &x1, &y1);
    const int frames = FlightFrames(x0, y0, x1, y1, t.flightStep);
    const int aim = AimOf(r->source);
    Sprite* sprite = nullptr;
    if (r->picture >= 0) {
        // The sprite sits one step above whichever figure is nearer the viewer on its path: the
        // source when aiming west or north, the target otherwise.
        const int depth = (aim == DIR_WEST || aim == DIR_NORTH ? UnitFigureDepth(r->source) : UnitFigureDepth(r->unit)) + 1;
        const int cell = IsDirectional(r->picture) ? r->picture + aim : r->picture;
        sprite = NewSprite(cell, x0, y0, depth);
        if (sprite && IsAnimatedShot(r->picture)) sprite->Animate(4, t.frameTime, kAnimLoop, 0, 0);
    }
    // Horizontal shots use the sprite's glide, stepped once per frame and cut off after frames + 2
    // frames even if StepGlide never reports arrival. Other aims are interpolated by FlyStraight.
    if (sprite && (aim == DIR_WEST || aim == DIR_EAST)) {
        sprite->SetGlide(x1, y1, t.flightStep);
        for (int f = 0; f < frames + 2 && !sprite->StepGlide(); ++f) WaitFrames(1);
    } else {
        FlyStraight(sprite, x0, y0, x1, y1, frames);
    }
    // The sprite pointer is cleared through its address; DestroySprite is called even when
    // creation failed and the pointer is still null.
    DestroySprite(&sprite);
    r->done = 1;
}

// A shot that flies from the source through its target and on beyond the
// field's edge.
void PiercingShotTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    const int aim = AimOf(r->source);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    UnitEffectPoint(r->source, &x0, &y0);
    PiercingShotEnd(r->source, aim, &x1, &y1);
    const int frames = FlightFrames(x0, y0, x1, y1, t.flightStep);
    Sprite* sprite = nullptr;
    if (r->picture >= 0) {
        // Aiming east or south the shot passes further figures, so its depth comes from
        // PiercingDepth's scan of the line instead of the source alone.
        const int depth = aim == DIR_WEST || aim == DIR_NORTH ? UnitFigureDepth(r->source) + 1 : PiercingDepth(r->source);
        const int cell = IsDirectional(r->picture) ? r->picture + aim : r->picture;
        sprite = NewSprite(cell, x0, y0, depth);
        if (sprite && IsAnimatedShot(r->picture)) sprite->Animate(4, t.frameTime, kAnimLoop, 0, 0);
    }
    if (sprite && (aim == DIR_WEST || aim == DIR_EAST)) {
        sprite->SetGlide(x1, y1, t.flightStep);
        for (int f = 0; f < frames + 2 && !sprite->StepGlide(); ++f) WaitFrames(1);
    } else {
        FlyStraight(sprite, x0, y0, x1, y1, frames);
    }
    DestroySprite(&sprite);
    r->done = 1;
}

void ProjectileTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    UnitEffectPoint(r->source, &x0, &y0);
    UnitEffectPoint(r->unit, &x1, &y1);
    // Only these four pictures turn with the aim here; any other projectile animates its four
    // cells in place of turning.
    const int directional = r->picture == 3216 || r->picture == 3220 || r->picture == 3224 || r->picture == 3228;
    Sprite* sprite = NewSprite(directional ? r->picture + AimOf(r->source) : r->picture, x0, y0, kProjectileDepth);
    if (sprite && !directional) sprite->Animate(4, t.frameTime, kAnimLoop, 0, 0);
    FlyStraight(sprite, x0, y0, x1, y1, FlightFrames(x0, y0, x1, y1, t.flightStep));
    DestroySprite(&sprite);
    r->done = 1;
}

// A picture gliding 32 px from one point to another at the glide step.
void GlidePicture(EffectRequest* r, int x0, int y0, int y1, int depth) {
    const EffectTimings t = GetEffectTimings();
    Sprite* sprite = NewSprite(r->picture, x0, y0, depth);
    if (sprite) {
        sprite->Animate(4, t.frameTime, kAnimLoop, 0, 0);
        sprite->SetGlide(x0, y1, t.glideStep);
        for (int f = 0; f < 64 && !sprite->StepGlide(); ++f) WaitFrames(1);
    }
    DestroySprite(&sprite);
    r->done = 1;
}

void DescendingTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    int x = 0, y = 0;
    UnitEffectPoint(r->unit, &x, &y);
    GlidePicture(r, x, y - 32, y, UnitFigureDepth(r->unit));
}

void RisingTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    int x = 0, y = 0;
    UnitEffectPoint(r->unit, &x, &y);
    GlidePicture(r, x, y, y - 32, UnitFigureDepth(r->unit));
}

void CellDescendingTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    // Here the request's unit field holds a cell, clamped into the grid before the lookup; the
    // picture sinks from 16 px above the point to 16 px below it.
    const ScreenPoint p = *GetCellPointRaised60(std::clamp(r->unit, 0, kBattleGridCellCount - 1));
    GlidePicture(r, p.x + 16, p.y - 16, p.y + 16, kCellEffectDepth);
}

void BoomerangTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    UnitEffectPoint(r->source, &x0, &y0);
    UnitEffectPoint(r->unit, &x1, &y1);
    Sprite* sprite = NewSprite(r->picture, x0, y0, kProjectileDepth);
    if (sprite) sprite->Animate(4, t.frameTime, kAnimLoop, 0, 0);
    // The chord subtends 90 degrees: the centre lies half the chord's
    // length off its middle; out on one side, back on the other.
    const double mx = (x0 + x1) / 2.0, my = (y0 + y1) / 2.0;
    const double dx = x1 - x0, dy = y1 - y0;
    for (int leg = 0; leg < 2; ++leg) {
        const double side = leg == 0 ? 1.0 : -1.0;
        // The centre sits half a chord off the midpoint, perpendicular to it, on the side chosen
        // for this leg, so the radius is the chord length divided by √2.
        const double cx = mx - side * dy / 2.0, cy = my + side * dx / 2.0;
        const double ax = leg == 0 ? x0 : x1, ay = leg == 0 ? y0 : y1;
        const double start = std::atan2(ay - cy, ax - cx);
        const double radius = std::hypot(ax - cx, ay - cy);
        const double turn = leg == 0 ? -side : side;
        // Each leg turns glideStep degrees per frame with the last angle clamped to 90. At
        // glideStep 16 the angles are 16, 32, 48, 64, 80 and 90, six frames per leg.
        for (int deg = t.glideStep; deg < 90 + t.glideStep; deg += t.glideStep) {
            const double angle = start + turn * std::min(deg, 90) * 3.14159265358979 / 180.0;
            if (sprite)
                sprite->SetPosition(static_cast<int>(std::lround(cx + radius * std::cos(angle))),
                                    static_cast<int>(std::lround(cy + radius * std::sin(angle))));
            WaitFrames(1);
        }
    }
    DestroySprite(&sprite);
    r->done = 1;
}

// --- Pictures on a unit ----------------------------------------------------------------------

void UnitEffectTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    int x = 0, y = 0;
    UnitEffectPoint(r->unit, &x, &y);
    Sprite* sprite = NewSprite(r->picture, x, y, UnitFigureDepth(r->unit));
    // When flag is set the four cells play backward starting from cell 3; otherwise they play
    // forward from cell 0.
    if (sprite) sprite->Animate(4, t.frameTime, r->flag ? kAnimOnceBackward : kAnimOnce, 0, r->flag ? 3 : 0);
    // The sprite lasts the four-cell animation's length, 4 × frameTime frames.
    Wait(4 * t.frameTime);
    DestroySprite(&sprite);
    r->done = 1;
}

void UnitEffectOffsetTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    int x = 0, y = 0;
    UnitOffsetPoint(r->unit, &x, &y);
    Sprite* sprite = NewSprite(r->picture, x, y, UnitFigureDepth(r->unit));
    if (sprite) sprite->Animate(4, t.frameTime, kAnimOnce, 0, 0);
    Wait(4 * t.frameTime);
    DestroySprite(&sprite);
    r->done = 1;
}

void TwoPhaseTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    int x = 0, y = 0;
    UnitOffsetPoint(r->unit, &x, &y);
    Sprite* sprite = NewSprite(r->picture, x, y, UnitFigureDepth(r->unit));
    if (sprite) sprite->Animate(4, t.frameTime, kAnimLoop, 0, 0);
    // The first phase loops for 7 × frameTime frames; then the image is cleared and done is set so
    // the caller can go on while the task still holds its sprite.
    Wait(7 * t.frameTime);
    if (sprite) sprite->ClearImage();
    r->done = 1;
    // The caller releases the second phase; a caller that never does
    // leaves no task behind for long.
    for (int f = 0; f < 600 && !r->flag; ++f) WaitFrames(1);
    if (r->flag && sprite) {
        // The second phase shows the image cell three past the base for one frameTime at the same
        // point.
        sprite->Place(r->picture + 3, x, y, UnitFigureDepth(r->unit));
        Wait(t.frameTime);
    }
    DestroySprite(&sprite);
    r->done = 1;
}

// --- The burst ------------------------------------------------------------------------------------

void PlayBurstSound(int picture) {
    // Pictures outside these six play no sound.
    switch (picture) {
    case 3372: PlaySe36(); break;
    case 3380: PlaySe38(); break;
    case 3388: PlaySe37(); break;
    case 3396: PlaySe39(); break;
    case 3404: PlaySe40(); break;
    case 3412: PlaySe41(); break;
    default: break;
    }
}

void BurstTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    const EffectTimings t = GetEffectTimings();
    PlayBurstSound(r->picture);
    Sprite* sparks[kSparkCount] = {};
    int life[kSparkCount] = {};
    int started = 0;
    int untilNext = 0;
    for (;;) {
        // Sparks start one per loop turn, since untilNext is at least 1 after each start; the gap
        // is 1 to frameTime frames, drawn from Rand.
        while (started < kSparkCount && untilNext <= 0) {
            // Sparks land at x 0-863 and y 128-447.
            const int x = Rand() % 864, y = Rand() % 320 + 128;
            sparks[started] = NewSprite(r->picture, x, y, kProjectileDepth);
            if (sparks[started]) sparks[started]->Animate(8, t.frameTime, kAnimOnce, 0, 0);
            // A spark lives for its eight-cell animation, 8 × frameTime frames, before it is
            // destroyed.
            life[started] = 8 * t.frameTime;
            ++started;
            untilNext = Rand() % t.frameTime + 1;
        }
        bool alive = false;
        for (int i = 0; i < started; ++i) {
            if (!sparks[i]) continue;
            if (--life[i] < 0)
                DestroySprite(&sparks[i]);
            else
                alive = true;
        }
        // The burst ends only once all 24 sparks have started and none remains; a spark whose
        // sprite failed to create counts as gone.
        if (started == kSparkCount && !alive) break;
        --untilNext;
        WaitFrames(1);
    }
    r->done = 1;
}

// --- Breath ------------------------------------------------------------------------------------

int VariantIndex(int unit) {
    const int v = Unit(unit).attackVariant;
    // Maps attackVariant 1 to 1, 4 to 2 and any other value to 0, which selects the row of mouth
    // and puff pictures.
    return v == 1 ? 1 : v == 4 ? 2 : 0;
}

// The depth of a piercing shot of the unit: in front of it aiming west or
// north; aiming east or south, that of the first obstacle or unit on its
// line scanned from the far edge back (its own depth when there is none).
int PiercingDepth(int unit) {
    const int aim = AimOf(unit);
    const int own = UnitFigureDepth(unit);
    if (aim == DIR_WEST || aim == DIR_NORTH) return own + 1;
    const int cell = Unit(unit).cell, row = cell / 16, column = cell % 16;
    // The scan runs from the far edge (k = 15) back toward the unit and stops at its own cell. For
    // aim east in row 3 with the unit at column 5, it checks cells 63 down to 54.
    for (int k = 15; k >= 0; --k) {
        const int c = aim == DIR_EAST ? row * 16 + k : k * 16 + column;
        if (c == cell) break;
        int index = 0, occupant = 0;
        if (FindObstacleAtCell(c, &index)) return GetObstacleSpriteDepth(index);
        if (GetOccupantAt(c, &occupant)) return UnitFigureDepth(occupant);
    }
    return own;
}

// The flight state of one breath puff: its ends, its frame count, its age in frames, and whether
// it has started and arrived.
struct Puff {
    Sprite* sprite = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, frames = 0, age = 0, started = 0, arrived = 0;
};

void BreathTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    static constexpr int kMouth[3] = {3436, 3466, 3496};
    static constexpr int kPuff[3] = {3460, 3490, 3520};
    static constexpr int kMouthOffset[4][2] = {{-112, 8}, {0, -40}, {112, 8}, {0, 60}};
    static constexpr int kPuffFrom[4][2] = {{-160, 56}, {0, -56}, {160, 56}, {0, 96}};
    const EffectTimings t = GetEffectTimings();
    const int breather = r->source, target = r->unit;
    const int aim = AimOf(breather), v = VariantIndex(breather);
    const ScreenPoint anchor = UnitAnchor(breather, Unit(breather).cell);
    const int depth = PiercingDepth(breather);
    // The mouth image set has six cells per aim, so aim selects its block of six, placed at an
    // aim-dependent offset from the breather's anchor.
    Sprite* mouth = NewSprite(kMouth[v] + 6 * aim, anchor.x + kMouthOffset[aim][0], anchor.y + kMouthOffset[aim][1], depth);
    if (mouth) mouth->Animate(6, t.frameTime, kAnimOnce, 0, 0);
    const int mouthLife = 6 * t.frameTime;
    const int from = Unit(breather).cell, to = Unit(target).cell;
    // A target more than three cells away in column or row gets flying puffs; a nearer one sees
    // only the mouth.
    const bool far = std::abs(from % 16 - to % 16) > 3 || std::abs(from / 16 - to / 16) > 3;
    Puff puffs[6];
    if (far) {
        const ScreenPoint end = UnitAnchor(breather, to);
        for (int k = 0; k < 6; ++k) {
            Puff& p = puffs[k];
            p.x0 = anchor.x + kPuffFrom[aim][0];
            p.y0 = anchor.y + kPuffFrom[aim][1];
            p.x1 = end.x;
            p.y1 = end.y + (aim == DIR_WEST || aim == DIR_EAST ? 56 : 0);
            // Each puff flies at least one frame, so the division by frames below never meets
            // zero.
            p.frames = std::max(1, FlightFrames(p.x0, p.y0, p.x1, p.y1, t.breathStep));
        }
    }
    for (int f = 0;; ++f) {
        if (f == mouthLife) DestroySprite(&mouth);
        // Without puffs the loop lasts exactly the mouth's life. With puffs it runs until every
        // puff has arrived.
        bool busy = f < mouthLife && !far;
        if (far) {
            for (int k = 0; k < 6; ++k) {
                Puff& p = puffs[k];
                // Puff k starts at frame (2 + k) × frameTime, so at speed 1 the six puffs leave at
                // frames 8, 12, …, 28.
                if (!p.started && f >= 2 * t.frameTime + k * t.frameTime) {
                    p.started = 1;
                    p.sprite = NewSprite(kPuff[v], p.x0, p.y0, depth);
                    if (p.sprite) p.sprite->Animate(6, t.frameTime, 6, 0, 5);
                }
                if (p.started && !p.arrived) {
                    ++p.age;
                    if (p.sprite)
                        p.sprite->SetPosition(p.x0 + (p.x1 - p.x0) * std::min(p.age, p.frames) / p.frames,
                                              p.y0 + (p.y1 - p.y0) * std::min(p.age, p.frames) / p.frames);
                    // A puff is removed one frame after reaching its end point, when its age
                    // passes its frame count.
                    if (p.age > p.frames) {
                        p.arrived = 1;
                        DestroySprite(&p.sprite);
                    }
                }
                if (!p.arrived) busy = true;
            }
        }
        if (!busy) break;
        WaitFrames(1);
    }
    DestroySprite(&mouth);
    for (Puff& p : puffs) DestroySprite(&p.sprite);
    r->done = 1;
}

// --- Smoke --------------------------------------------------------------------------------------------

void SmokeSpreadTask(void* a) {
    auto* r = static_cast<EffectRequest*>(a);
    int x = 0, y = 0;
    UnitEffectPoint(r->source, &x, &y);
    Sprite* sprite = nullptr;
    if (CreateSprite(&sprite)) {
        // The 252 px square composite is offset so that the grid is placed relative to the
        // source's effect point.
        sprite->SetPosition(x - 112, y - 144);
        sprite->SetDepth(kSmokeDepth);
    }
    for (int k = 0; k < 7; ++k) {
        std::vector<CompositePart> parts;
        // Step k draws the squares whose Manhattan distance d from the centre square lies in
        // [max(1, k - 2), min(k + 1, 4)]. Step 0 draws d = 1, step 3 draws 1-4 and step 6 draws
        // only 4, so the smoke grows outward and then hollows. The centre square is never drawn.
        const int lo = std::max(1, k - 2), hi = std::min(k + 1, 4);
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 9; ++column) {
                const int d = std::abs(row - 4) + std::abs(column - 4);
                if (d >= lo && d <= hi) parts.push_back({kSmokeSquare, column * kSquare, row * kSquare});
            }
        if (sprite) sprite->SetComposite(9 * kSquare, 9 * kSquare, static_cast<int>(parts.size()), parts.data());
        // Seven steps of 6 frames plus a final wait of 5 make the spread last 47 frames.
        WaitFrames(6);
    }
    Wait(5);
    DestroySprite(&sprite);
    r->done = 1;
}

// State shared between the cover task and the request functions: the callers only set flags, and
// the task acts on them once per frame.
struct SmokeCover {
    int running = 0;
    int ended = 0;
    int showRequest = 0;
    int hideRequest = 0;
    int shown = 0;
    Sprite* sprite = nullptr;
};
SmokeCover gCover;

void SmokeCoverTask(void*) {
    while (!gCover.ended) {
        if (gCover.showRequest) {
            gCover.showRequest = 0;
            if (!gCover.sprite) CreateSprite(&gCover.sprite);
            if (gCover.sprite) {
                std::vector<CompositePart> parts;
                // 37 columns and 18 rows of 28 px squares make 1036 × 504 px, more than the 1024 ×
                // 480 composite placed at y 128.
                for (int row = 0; row < 18; ++row)
                    for (int column = 0; column < 37; ++column)
                        parts.push_back({kSmokeSquare, column * kSquare, row * kSquare});
                gCover.sprite->SetComposite(1024, 480, static_cast<int>(parts.size()), parts.data());
                gCover.sprite->SetPosition(0, 128);
                gCover.sprite->SetDepth(kSmokeDepth);
            }
            // shown follows the last request the task handled, even when no sprite exists.
            gCover.shown = 1;
        }
        if (gCover.hideRequest) {
            gCover.hideRequest = 0;
            if (gCover.sprite) gCover.sprite->ClearImage();
            gCover.shown = 0;
        }
        WaitFrames(1);
    }
}

void SmokeCoverExit(void*) {
    DestroySprite(&gCover.sprite);
    // The reset also clears running, so a later StartSmokeCover can spawn the task again.
    gCover = SmokeCover{};
}

// Starts the effect and waits until it is done.
void Await(void (*starter)(EffectRequest*), EffectRequest request) {
    starter(&request);
    BattleWaitFlag(&request.done);
}

}  // namespace

EffectTimings GetEffectTimings() {
    switch (Speed()) {
    // The fields are frame time, flight step, breath step, glide step and number rise. Any speed
    // past 3 uses the last row; Speed never answers anything but 1-4.
    case 1: return {4, 16, 8, 2, 10};
    case 2: return {2, 16, 16, 4, 20};
    case 3: return {1, 32, 32, 8, 20};
    default: return {1, 64, 32, 16, 20};
    }
}

int FlightFrames(int x0, int y0, int x1, int y1, int step) {
    // A zero or negative step answers zero frames. Otherwise (0, 0) to (30, 40) at step 16 gives a
    // distance of 50 and ceil(3.125) = 4 frames.
    if (step <= 0) return 0;
    const double distance = std::hypot(static_cast<double>(x1 - x0), static_cast<double>(y1 - y0));
    return static_cast<int>(std::ceil(distance / step));
}

void UnitEffectPoint(int unit, int* x, int* y) {
    static constexpr int kLift[3] = {0, 16, 40};
    const ScreenPoint a = UnitAnchor(unit, Unit(unit).cell);
    const int body = std::clamp(UnitBodyKind(unit), 0, 2);
    *x = a.x + kLift[body];
    *y = a.y + kLift[body] - (UnitLevitatesByWard(unit) ? 20 : 0);
}

void UnitOffsetPoint(int unit, int* x, int* y) {
    static constexpr int kOffset[3] = {-8, 8, 32};
    const ScreenPoint a = UnitAnchor(unit, Unit(unit).cell);
    const int body = std::clamp(UnitBodyKind(unit), 0, 2);
    *x = a.x + kOffset[body];
    *y = a.y + kOffset[body];
}

void UnitNumberPoint(int unit, int* x, int* y) {
    // Per body kind the number point sits 6-46 px right and 15-55 px down from the anchor, so
    // numbers from RunNumber start below and right of the other points and rise 40 px from there.
    static constexpr int kDx[3] = {6, 22, 46}, kDy[3] = {15, 31, 55};
    const ScreenPoint a = UnitAnchor(unit, Unit(unit).cell);
    const int body = std::clamp(UnitBodyKind(unit), 0, 2);
    *x = a.x + kDx[body];
    *y = a.y + kDy[body];
}

int StartDamageNumber(EffectRequest* r) {
    Launch(DamageNumberTask, r);
    // The lifetime is answered even when Launch marked the request done at once.
    return NumberLifetime();
}

int StartRecoveryNumber(EffectRequest* r) {
    Launch(RecoveryNumberTask, r);
    return NumberLifetime();
}

void StartShotEffect(EffectRequest* r) { Launch(ShotTask, r); }
void StartPiercingShotEffect(EffectRequest* r) { Launch(PiercingShotTask, r); }
void StartProjectileEffect(EffectRequest* r) { Launch(ProjectileTask, r); }
void StartDescendingEffect(EffectRequest* r) { Launch(DescendingTask, r); }
void StartCellDescendingEffect(EffectRequest* r) { Launch(CellDescendingTask, r); }
void StartRisingEffect(EffectRequest* r) { Launch(RisingTask, r); }
void StartBoomerangEffect(EffectRequest* r) { Launch(BoomerangTask, r); }
void StartUnitEffect(EffectRequest* r) { Launch(UnitEffectTask, r); }
void StartUnitEffectOffset(EffectRequest* r) { Launch(UnitEffectOffsetTask, r); }
void StartTwoPhaseEffect(EffectRequest* r) { Launch(TwoPhaseTask, r); }
void StartBurstEffect(EffectRequest* r) { Launch(BurstTask, r); }
void StartSmokeSpread(EffectRequest* r) { Launch(SmokeSpreadTask, r); }
void StartBreathEffect(EffectRequest* r) { Launch(BreathTask, r); }

int BreathFrames(int breather, int target) {
    static constexpr int kPoint[3][2] = {{-40, -16}, {-24, 0}, {0, 24}};
    static constexpr int kAimStep[4][2] = {{-128, 0}, {0, -128}, {128, 0}, {0, 128}};
    auto point = [](int unit, int* x, int* y) {
        const ScreenPoint a = UnitAnchor(unit, Unit(unit).cell);
        const int body = std::clamp(UnitBodyKind(unit), 0, 2);
        *x = a.x + kPoint[body][0];
        *y = a.y + kPoint[body][1] - (UnitLevitatesByWard(unit) ? 20 : 0);
    };
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    point(breather, &x0, &y0);
    point(target, &x1, &y1);
    const int from = Unit(breather).cell, to = Unit(target).cell;
    // A target more than two cells away in column or row moves the starting point 128 px along the
    // breather's aim.
    if (std::abs(from % 16 - to % 16) > 2 || std::abs(from / 16 - to / 16) > 2) {
        const int aim = AimOf(breather);
        x0 += kAimStep[aim][0];
        y0 += kAimStep[aim][1];
    }
    return FlightFrames(x0, y0, x1, y1, GetEffectTimings().breathStep);
}

int ShotFrames(int source, int target) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    UnitEffectPoint(source, &x0, &y0);
    UnitEffectPoint(target, &x1, &y1);
    return FlightFrames(x0, y0, x1, y1, GetEffectTimings().flightStep);
}

int PiercingShotFrames(int source, int target, int aim) {
    // The aim is replaced through FacingTowardUnit only when it lies outside 0-3.
    if (aim < 0 || aim > 3) FacingTowardUnit(source, target, &aim);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    UnitEffectPoint(source, &x0, &y0);
    PiercingShotEnd(source, aim, &x1, &y1);
    return FlightFrames(x0, y0, x1, y1, GetEffectTimings().flightStep);
}

void PiercingShotEndPoint(int source, int aim, int* x, int* y) { PiercingShotEnd(source, aim, x, y); }

int ArcFrames() {
    const int g = GetEffectTimings().glideStep;
    // This is (glideStep + 179) / glideStep; at glideStep 2 that is 90, the 45 + 45 frames of the
    // two legs in BoomerangTask.
    return (g + 179) / g;
}

void StartSmokeCover() {
    // A second start while the task runs, or a battle that does not draw, does nothing.
    if (gCover.running || !BattleDraws()) return;
    gCover = SmokeCover{};
    // The show request is set before spawning so the task builds the cover on its first frame.
    gCover.showRequest = 1;
    // If the spawn fails, running stays 0 and the request functions below do nothing.
    if (!SpawnTask(SmokeCoverTask, nullptr, SmokeCoverExit, nullptr)) return;
    gCover.running = 1;
}

void RequestSmokeCoverShow() {
    // These three only set flags while the task runs; the task handles them on its next frame.
    if (gCover.running) gCover.showRequest = 1;
}
void RequestSmokeCoverHide() {
    if (gCover.running) gCover.hideRequest = 1;
}
void EndSmokeCover() {
    if (gCover.running) gCover.ended = 1;
}
int IsSmokeCoverShown() { return gCover.shown; }

// --- The battle's calls ---------------------------------------------------------------------------------

void PlayUnitPicture(int picture, int unit) { Await(StartUnitEffect, EffectRequest{picture, 0, unit, 0, 0}); }

void PlayProjectile(int picture, int from, int to) {
    Await(StartProjectileEffect, EffectRequest{picture, 0, to, from, 0});
}

void PlayShot(int picture, int from, int to) { Await(StartShotEffect, EffectRequest{picture, 0, to, from, 0}); }

void StartPiercingShot(EffectRequest* request, int picture, int from, int to) {
    *request = EffectRequest{picture, 0, to, from, 0};
    StartPiercingShotEffect(request);
}

void PlayThrownWeapon(int picture, int from, int to) {
    Await(StartBoomerangEffect, EffectRequest{picture, 0, to, from, 0});
}

void PlayRisingPicture(int picture, int unit) { Await(StartRisingEffect, EffectRequest{picture, 0, unit, 0, 0}); }

void PlayBurstPicture(int picture) { Await(StartBurstEffect, EffectRequest{picture, 0, 0, 0, 0}); }

void PlayCellPicture(int picture, int cell) {
    Await(StartCellDescendingEffect, EffectRequest{picture, 0, cell, 0, 0});
}

// Any kind other than 0 shows a recovery number. Orders may drop only after a damage number has
// finished.
void PlayNumber(int unit, int amount, int kind) {
    EffectRequest request{amount, 0, unit, 0, 0};
    if (kind == 0)
        StartDamageNumber(&request);
    else
        StartRecoveryNumber(&request);
    BattleWaitFlag(&request.done);
    if (kind == 0) MayDropOrders(unit);
}

void PlayBreath(int breather, int target) {
    // The breath carries no picture of its own; BreathTask picks the mouth and puff pictures from
    // the breather's variant.
    Await(StartBreathEffect, EffectRequest{0, 0, target, breather, 0});
}

void StartSmokeDisplay(int unit) {
    // The spread picture field is filled but unused by SmokeSpreadTask. The unit is both source
    // and target, and the cover starts only after the spread ends.
    Await(StartSmokeSpread, EffectRequest{kSmokeSquare, 0, unit, unit, 0});
    StartSmokeCover();
}

void EndBattleEffects() { EndSmokeCover(); }
void HideBattleEffects() { RequestSmokeCoverHide(); }
void ShowBattleEffects() { RequestSmokeCoverShow(); }
