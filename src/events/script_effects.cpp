/*
 * Plays the sound and pictures an event script asks for with an action code, between two units of
 * the battle grid. `ScriptEffectUnit` turns a script's "who" number into a unit index.
 * `PlayScriptEffect` uses `UnitsNeeded` to check which units must be on the grid, then turns the
 * first unit toward the second. It calls `PlayPresentation` and afterwards restores the first
 * unit's saved target and facing. Every picture goes through `Await`, so each step blocks until
 * its picture is done and the steps always run in the order written.
 */
#include "events/script_effects.h"

#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_pacing.h"
#include "battle/battle_state.h"
#include "battle/battle_visuals.h"
#include "platform/game_rand.h"
#include "ui/sound_effects.h"

namespace {

// The picture every "restoring" presentation ends with.
constexpr int kGlowPicture = 3292;
// The shot that goes out for action codes 48 and 64; what it drew comes
// back as the picture it struck with.
constexpr int kOrbPicture = 3236;

// A unit counts as standing when its index is valid and its slot is not empty.
bool Standing(int u) { return IsValidUnit(u) && !IsUnitSlotEmpty(u); }
// Standing, or lying where it fell.
bool OnGrid(int u) { return Standing(u) || (IsValidUnit(u) && IsUnitFallen(u) && Unit(u).chara); }

// The request lives on this frame and `BattleWaitFlag` blocks until the effect sets
// `request.done`, so the request outlives the effect and the next step cannot start early.
void Await(void (*starter)(EffectRequest*), int picture, int unit, int source) {
    EffectRequest request{picture, 0, unit, source, 0};
    starter(&request);
    BattleWaitFlag(&request.done);
}

// A picture played on a unit: at its offset point, the way the effect
// table plays them unless it names the effect point.
void OnUnit(int picture, int unit) { Await(StartUnitEffectOffset, picture, unit, 0); }

// What a code needs: 0 nothing (a burst over the field), 1 the second unit,
// 2 both, -1 the code has no presentation.
int UnitsNeeded(int code) {
    // These cases must match the ones `PlayPresentation` handles: a code listed here but missing
    // there plays nothing, and a code missing here is skipped before anyone turns. Code 48 returns
    // 2 because its shot travels from the first unit to the second and back.
    switch (code) {
    case 0:
    case 16:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 129:
    case 135:
    case 130:
    case 131:
    case 132:
    case 133:
    case 136:
    case 137:
    case 138:
    case 139:
    case 80:
    case 81:
    case 82:
    case 83:
    case 85:
    case 86:
    case 87:
    case 88:
    case 134:
    case 140:
    case 240:
    case 242:
    case 144:
    case 145:
    case 146:
    case 147:
    case 148:
    case 149:
    case 150:
    case 181:
    case 243:
    case 96:
    case 98:
    case 112:
    case 113:
    case 97: return 1;
    case 48:
    case 64:
    case 176:
    case 177:
    case 178:
    case 179:
    case 180: return 2;
    // Bursts cover the field, so they need no unit: `PlayScriptEffect` plays them even when both
    // units are -1.
    case 160:
    case 161:
    case 162:
    case 163:
    case 164:
    case 165: return 0;
    // For example, code 1 gives -1, and `PlayPresentation` is never reached for it.
    default: return -1;
    }
}

// Most codes play one sound, then one awaited picture at the second unit's offset point; the first
// unit is used only by the shot codes.
void PlayPresentation(int code, int first, int second) {
    switch (code) {
    case 0:
    case 16:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
        PlaySe52();
        OnUnit(kGlowPicture, second);
        break;
    case 129:
    case 135:
        PlaySe51();
        OnUnit(kGlowPicture, second);
        break;
    case 130:
    case 131:
    case 132:
    case 133:
    case 136:
    case 137:
    case 138:
    case 139:
        PlaySe50();
        OnUnit(kGlowPicture, second);
        break;
    case 80:
    case 81:
    case 85:
    case 86:
    case 87:
    case 88: {
        PlaySe46();
        // For example, code 85 picks 3336, and codes 80 and 81 both fall through to 3340.
        const int picture = code == 85 ? 3336 : code == 86 ? 3344 : code == 87 ? 3328 : code == 88 ? 3332 : 3340;
        OnUnit(picture, second);
        break;
    }
    case 82:
    case 83:
        PlaySe42();
        OnUnit(3348, second);
        break;
    case 134:
    case 140:
    case 240:
        PlaySe42();
        OnUnit(3316, second);
        break;
    case 242:
        PlaySe43();
        OnUnit(3316, second);
        break;
    case 144:
    case 145:
    case 146:
    case 147:
    case 148:
    case 149:
    case 150:
        PlaySe47();
        OnUnit(code == 150 ? 3324 : 3320, second);
        break;
    // Code 181 plays its picture without any sound.
    case 181: OnUnit(3320, second); break;
    case 243:
        PlaySe48();
        OnUnit(3364, second);
        break;
    case 48:
    case 64: {
        const int impact = code == 48 ? 3240 : 3244;
        // These four steps run in order: a shot from the first unit to the second, the impact on
        // the second, the impact picture sent back to the first, and the glow on the first.
        Await(StartProjectileEffect, kOrbPicture, second, first);
        Await(StartUnitEffect, impact, second, 0);
        Await(StartProjectileEffect, impact, first, second);
        Await(StartUnitEffect, kGlowPicture, first, 0);
        break;
    }
    case 96:
    case 98:
    case 112:
    case 113: {
        // Codes 112 and 113 share the same rising picture and the same ward picture.
        const int rising = code == 96 ? 3248 : code == 98 ? 3256 : 3252;
        const int ward = code == 96 ? 3296 : code == 98 ? 3360 : 3356;
        PlaySe29();
        Await(StartRisingEffect, rising, second, 0);
        PlaySe49();
        OnUnit(ward, second);
        break;
    }
    case 97:
        PlaySe49();
        OnUnit(3352, second);
        break;
    case 160: Await(StartBurstEffect, 3372, 0, 0); break;
    case 161: Await(StartBurstEffect, 3388, 0, 0); break;
    case 162: Await(StartBurstEffect, 3380, 0, 0); break;
    case 163: Await(StartBurstEffect, 3404, 0, 0); break;
    case 164: Await(StartBurstEffect, 3396, 0, 0); break;
    case 165: Await(StartBurstEffect, 3412, 0, 0); break;
    case 176:
    case 177:
    case 178:
    case 179:
    case 180: {
        static const int kShots[4] = {3216, 3232, 3228, 3220};        // 176-179
        static const int kRandomShots[4] = {3216, 3228, 3232, 3220};  // 180, by rand() mod 4
        // Code 177 gives `kShots[1]`, 3232. Code 180 indexes a table in a different order with
        // `Rand() % 4`.
        const int picture = code == 180 ? kRandomShots[Rand() % 4] : kShots[code - 176];
        PlaySe30();
        Await(StartProjectileEffect, picture, second, first);
        break;
    }
    default: break;
    }
}

}  // namespace

// A number from 1 to 10 gives w - 1, so 3 gives unit 2. Above 10 it gives w - 6, so 12 gives unit
// 6. Any result at or past `kBattleUnitCount` gives -1.
int ScriptEffectUnit(int who, const CharaRecord* mainActor) {
    if (who == -1) {
        if (!mainActor) return -1;
        for (int u = 0; u < kFirstOpponentUnit; ++u)
            if (IsUnitFallen(u) && Unit(u).chara == mainActor) return u;
        return -1;
    }
    // Any negative number other than -1 names no unit.
    if (who < 0) return -1;
    if (who == 0) return 0;
    const int unit = who > 10 ? who - 6 : who - 1;
    return unit < kBattleUnitCount ? unit : -1;
}

// Checks come before any change to the actor, so a rejected code or a missing unit leaves the grid
// untouched.
void PlayScriptEffect(int actionCode, int first, int second) {
    const int needed = UnitsNeeded(actionCode);
    if (needed < 0) return;
    if (needed >= 1 && !OnGrid(second)) return;
    if (needed == 2 && !OnGrid(first)) return;
    // The actor looks at whom its effect is for while it plays: its target
    // and facing are the second unit's, and its own again afterwards. A
    // fallen actor turns unseen: its figure stays hidden.
    const bool turns = OnGrid(first) && OnGrid(second) && second != first;
    int32_t target = kNoUnit;
    uint8_t facing = 0, aim = kNoUnit;
    if (turns) {
        BattleUnit& actor = Unit(first);
        target = actor.target;
        facing = actor.facing;
        aim = actor.aimFacing;
        int toward = actor.facing;
        // `FacingTowardUnit` starts from the current facing and writes the new facing into
        // `toward`; the same value goes into both `facing` and `aimFacing`.
        FacingTowardUnit(first, second, &toward);
        actor.target = second;
        actor.facing = static_cast<uint8_t>(toward);
        actor.aimFacing = static_cast<uint8_t>(toward);
        // Only a standing actor's pose is redrawn, so a fallen actor's figure stays hidden while
        // its fields change.
        if (Standing(first)) ShowConditionPose(first);
    }
    PlayPresentation(actionCode, first, second);
    // The presentation has been fully awaited by this point, so the actor returns to its own
    // target and facing only after its last picture.
    if (turns) {
        BattleUnit& actor = Unit(first);
        actor.target = target;
        actor.facing = facing;
        actor.aimFacing = aim;
        if (Standing(first)) ShowConditionPose(first);
    }
}
