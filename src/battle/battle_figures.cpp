/*
 * Keeps a body sprite and an overlay sprite for each battle unit and drives them: picking a pose
 * from the unit's conditions, placing or gliding both at a cell anchor whose height depends on
 * body kind, and ordering sprite depth across obstacles and occupants. CreateUnitSpriteSlots must
 * run before any pose or placement has sprites to work on. A glide is begun with
 * StartUnitSpriteMove and advanced by calling StepUnitSpriteMove until it returns nonzero.
 * KnockOutUnit performs a unit's fall and records fallen party members in gLastFallenUnit, which
 * GetFallenMemberUnit reads and resets.
 */
#include "battle/battle_figures.h"

#include <algorithm>

#include "battle/battle_field.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_pacing.h"
#include "battle/battle_reactions.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/system_data.h"
#include "platform/game_rand.h"
#include "platform/sprite.h"
#include "worldgen/encounter_table.h"

// -1 means no pending fall; set by KnockOutUnit for members and by SetBattleMarkedUnit.
int32_t gLastFallenUnit = -1;
// A copy of the fallen member's record, taken at the moment of the fall.
CharaRecord gFallenSnapshot{};

namespace {

// bodyKind is cached from the unit's appearance and chooses the anchor height used for both
// sprites.
struct UnitSprites {
    uint8_t bodyKind = 0;
    Sprite* body = nullptr;
    Sprite* overlay = nullptr;
};
UnitSprites gSprites[kBattleUnitCount];

constexpr int kFallPicture = 3368;
// How far the body sprite is raised in screen y above its overlay while levitating by ward.
constexpr int kLevitationLift = 20;

// Large bodies anchor 104 above the cell, medium 60 and all others 30; bodyKind must be refreshed
// first, as ShowUnitSprite, UnitAnchor and UnitBodyKind do.
ScreenPoint AnchorFor(int u, int cell) {
    switch (gSprites[u].bodyKind) {
    case BODY_LARGE: return *GetCellPointRaised104(cell);
    case BODY_MEDIUM: return *GetCellPointRaised60(cell);
    default: return *GetCellPointRaised30(cell);
    }
}

// Only levitation from a ward lifts the body; units that fly by nature are not lifted.
bool Levitating(int u) {
    const CharaRecord* rec = UnitChara(u);
    return rec && !UnitFliesByNature(u) && HasWard(rec, WARD_LEVITATION);
}

// While the unit stands on any obstacle cell its overlay image is cleared, so no shadow is drawn
// over the obstacle.
void ApplyObstacleRule(int u) {
    int index = 0;
    if (gSprites[u].overlay && FindObstacleAtCell(Unit(u).cell, &index)) gSprites[u].overlay->ClearImage();
}

// Animation speed 2 gives 16 per step, 3 or 4 give 32, and any other value gives 4.
int GlideStep() {
    switch (gGame.animationSpeed) {
    case 2: return 16;
    case 3:
    case 4: return 32;
    default: return 4;
    }
}

}  // namespace

// Reading clears the value, so each fall is handed out once.
int GetFallenMemberUnit() {
    const int u = gLastFallenUnit;
    gLastFallenUnit = -1;
    return u;
}

void SetBattleMarkedUnit(int unit) { gLastFallenUnit = unit; }

// Destroying first lets a second call replace the slots rather than stack them; when the battle
// does not draw, no sprites are made.
void CreateUnitSpriteSlots() {
    DestroyUnitSpriteSlots();
    if (!BattleDraws()) return;
    for (UnitSprites& s : gSprites) {
        CreateSprite(&s.body);
        CreateSprite(&s.overlay);
    }
}

void DestroyUnitSpriteSlots() {
    for (UnitSprites& s : gSprites) {
        DestroySprite(&s.body);
        DestroySprite(&s.overlay);
    }
}

// Stone outranks sleep, which outranks paralysis; a unit without any of these walks.
void ShowUnitSprite(int u) {
    if (!IsValidUnit(u) || IsUnitSlotEmpty(u) || !UnitChara(u)) return;
    gSprites[u].bodyKind = GetAppearanceBodyKind(UnitChara(u));
    int pose = POSE_WALK;
    if (UnitHasCondition(u, COND_STONE))
        pose = POSE_STONE;
    else if (UnitHasCondition(u, COND_SLEEP))
        pose = POSE_COLLAPSED;
    else if (UnitHasCondition(u, COND_PARALYSIS))
        pose = POSE_PARALYSED;
    // In a director battle a unit both dying and dead collapses, overriding even stone.
    if (gBattleKind.kind == kBattleKindDirector && UnitHasCondition(u, COND_DYING) && UnitHasCondition(u, COND_DEAD))
        pose = POSE_COLLAPSED;
    SetUnitPose(u, pose, Unit(u).facing);
    PlaceUnitSprites(u, Unit(u).cell);
    ApplyObstacleRule(u);
}

void RefreshUnitSprite(int u) { ShowUnitSprite(u); }

void ShowAllUnitSprites() {
    for (int u = 0; u < kBattleUnitCount; ++u) ShowUnitSprite(u);
    SortUnitSpriteDepth();
}

void HideUnitSprites(int u) {
    if (!IsValidUnit(u)) return;
    HidePoseSprites(gSprites[u].body, gSprites[u].overlay);
}

void HideAllUnitSprites() {
    for (int u = 0; u < kBattleUnitCount; ++u) HideUnitSprites(u);
}

void SetUnitPose(int u, int pose, int facing) {
    if (!IsValidUnit(u) || !BattleDraws()) return;
    UnitSprites& s = gSprites[u];
    int32_t image = 0;
    // A record without a usable field image hides both sprites instead of drawing a pose.
    if (!UnitChara(u) || !GetCharaFieldImage(UnitChara(u), &image, 1) || image < 0) {
        HidePoseSprites(s.body, s.overlay);
        return;
    }
    // Only four facings exist, so 5 becomes 1.
    facing &= 3;
    switch (pose) {
    case POSE_ATTACK: SetPoseSpritesTimed(s.body, AddPoseOffsetMid(image, facing), s.overlay, s.bodyKind); break;
    case POSE_CAST: SetPoseSpritesTimed2(s.body, AddPoseOffsetHigh(image, facing), s.overlay, s.bodyKind); break;
    case POSE_COLLAPSED: SetPoseSprites(s.body, AddPose12Offset(image), s.overlay, s.bodyKind); break;
    case POSE_STONE: SetPoseSprites2(s.body, AddPose13Offset(image), s.overlay, s.bodyKind); break;
    case POSE_PARALYSED: SetPoseSprites3(s.body, AddPose14Offset(image), s.overlay, s.bodyKind); break;
    default: SetPoseSpritesAnimated(s.body, AddPoseOffset(image, facing), s.overlay, s.bodyKind); break;
    }
    // Walking skips the obstacle rule here; callers such as ShowUnitSprite and StepUnitSpriteMove
    // apply it themselves.
    if (pose != POSE_WALK) ApplyObstacleRule(u);
}

void SetUnitCollapsedPose(int u) { SetUnitPose(u, POSE_COLLAPSED, Unit(u).facing); }
void SetUnitParalysedPose(int u) { SetUnitPose(u, POSE_PARALYSED, Unit(u).facing); }
void SetUnitPetrifiedPose(int u) { SetUnitPose(u, POSE_STONE, Unit(u).facing); }
void ShowUnitStanding(int u) { SetUnitPose(u, POSE_STANDING, Unit(u).facing); }

void ShowConditionPose(int u) {
    if (UnitHasCondition(u, COND_STONE))
        SetUnitPetrifiedPose(u);
    else if (UnitHasCondition(u, COND_SLEEP))
        SetUnitCollapsedPose(u);
    else if (UnitHasCondition(u, COND_PARALYSIS))
        SetUnitParalysedPose(u);
    else
        ShowUnitStanding(u);
}

void ShowAttackPoseAndWait(int u, int k) {
    if (Unit(u).target == kNoUnit) return;
    SetUnitPose(u, POSE_ATTACK, Unit(u).aimFacing);
    // Waits three animation steps less k; nothing happens when the unit has no target.
    BattleWait(AnimationStep() * 3 - k);
}

void ShowCastPoseAndWait(int u) {
    if (Unit(u).target == kNoUnit) return;
    SetUnitPose(u, POSE_CAST, Unit(u).aimFacing);
    BattleWait(AnimationStep() * 3);
}

void PlaceUnitSprites(int u, int cell) {
    if (!IsValidUnit(u) || !BattleDraws()) return;
    const ScreenPoint p = AnchorFor(u, cell);
    if (gSprites[u].body) gSprites[u].body->SetPosition(p.x, p.y - (Levitating(u) ? kLevitationLift : 0));
    if (gSprites[u].overlay) gSprites[u].overlay->SetPosition(p.x, p.y);
}

// Both sprites glide toward the same anchor at the same step size, the body offset upward when
// levitating.
void StartUnitSpriteMove(int u, int cell) {
    if (!IsValidUnit(u) || !BattleDraws()) return;
    const ScreenPoint p = AnchorFor(u, cell);
    const int step = GlideStep();
    if (gSprites[u].body) gSprites[u].body->SetGlide(p.x, p.y - (Levitating(u) ? kLevitationLift : 0), step);
    if (gSprites[u].overlay) gSprites[u].overlay->SetGlide(p.x, p.y, step);
}

// Arrival is judged by the overlay alone; with nothing to move it reports 1 at once so a caller's
// loop ends.
int StepUnitSpriteMove(int u) {
    if (!IsValidUnit(u) || !BattleDraws() || !gSprites[u].overlay) return 1;
    if (gSprites[u].body) gSprites[u].body->StepGlide();
    const int arrived = gSprites[u].overlay->StepGlide();
    ApplyObstacleRule(u);
    return arrived;
}

// Cells are walked in row-major order, handing out falling depths from 5999; obstacle k counts 241
// and 242 cells in that same order. For example, an obstacle at cell 3 and a unit at cell 5 get
// 5999 and 5998.
void SortUnitSpriteDepth() {
    if (!BattleDraws()) return;
    int depth = 5999;
    int obstacle = 0;
    for (int cell = 0; cell < kBattleGridCellCount; ++cell) {
        const int code = GetObstacleCodeAt(cell);
        if (code == GRID_OBSTACLE || code == GRID_BLOCK_CORNER) SetObstacleSpriteDepth(obstacle++, depth--);
        int u = 0;
        if (GetOccupantAt(cell, &u)) {
            // One depth for both; the body, set last, lies over its shadow.
            if (gSprites[u].overlay) gSprites[u].overlay->SetDepth(depth);
            if (gSprites[u].body) gSprites[u].body->SetDepth(depth);
            --depth;
        }
    }
}

void GetUnitSprites(int u, Sprite** body, Sprite** overlay) {
    if (body) *body = IsValidUnit(u) ? gSprites[u].body : nullptr;
    if (overlay) *overlay = IsValidUnit(u) ? gSprites[u].overlay : nullptr;
}

ScreenPoint UnitAnchor(int u, int cell) {
    // An invalid unit falls back to the medium anchor.
    if (!IsValidUnit(u)) return *GetCellPointRaised60(cell);
    if (UnitChara(u)) gSprites[u].bodyKind = GetAppearanceBodyKind(UnitChara(u));
    return AnchorFor(u, cell);
}

int UnitBodyKind(int u) {
    if (!IsValidUnit(u)) return BODY_MEDIUM;
    if (UnitChara(u)) gSprites[u].bodyKind = GetAppearanceBodyKind(UnitChara(u));
    return gSprites[u].bodyKind;
}

int UnitFigureDepth(int u) {
    int depth = 5000;
    // 5000 is returned when the unit has no body sprite.
    if (IsValidUnit(u) && gSprites[u].body) gSprites[u].body->GetDepth(&depth);
    return depth;
}

int UnitLevitatesByWard(int u) { return IsValidUnit(u) && Levitating(u) ? 1 : 0; }

// Each active unit below kFirstOpponentUnit other than u lowers its affinity toward u's roster
// index by 2; a unit without a roster index changes nothing.
void LowerAlliesAffinityToward(int u) {
    const int target = UnitRosterIndex(u);
    if (target < 0) return;
    for (int m = 0; m < kFirstOpponentUnit; ++m) {
        if (m == u || !IsActiveTarget(m)) continue;
        const int index = UnitRosterIndex(m);
        if (index >= 0) AdjustRosterAffinity(index, target, -2);
    }
}

// Returns 0xFFFF when kHeroUnit falls and 0 otherwise; the message, sound, collapse and fall
// picture come before the sprites are hidden.
int KnockOutUnit(int u, int vanish) {
    if (!IsValidUnit(u)) return 0;
    BattleUnit& unit = Unit(u);
    CharaRecord* rec = unit.chara;
    PostBattleMessage(MSG_FALL, u, vanish ? 1 : 0);
    PlayBattleSe(11);
    SetUnitCollapsedPose(u);
    PlayUnitPicture(kFallPicture, u);
    HideUnitSprites(u);

    int first = -1;
    if (unit.origin == ORIGIN_MEMBER) first = kFirstPartyUnit;
    if (unit.origin == ORIGIN_GROUP) first = kFirstOpponentUnit;
    // On the fallen unit's side, active units with no conditions gain 10 morale if fierce and lose
    // 10 otherwise.
    if (first >= 0)
        for (int o = first; o < first + kSideUnitCount; ++o) {
            if (o == u || !IsActiveTarget(o) || UnitConditions(o) != 0) continue;
            AdjustUnitMorale(o, (UnitTraits(o) & TRAIT_FIERCE) ? 10 : -10);
        }
    if (unit.origin == ORIGIN_MEMBER)
        for (int m = 1; m < kFirstOpponentUnit; ++m) {
            if (m == u || !IsActiveTarget(m)) continue;
            const int index = UnitRosterIndex(m);
            if (index >= 0) AdjustRosterAffinity(index, 0, -5);
        }
    if (rec) {
        SetEncounterOnceFlag(rec->templ.type);
        MarkGameZukanSeen(rec->templ.type, rec->templ.appearance);
        MarkZukanSeen(rec->templ.type, rec->templ.appearance);
    }
    // When a pack opponent falls, active opponents below kFirstExtraUnit whose type matches one of
    // its follower types are ordered to leave; kNoCharaType entries match nothing.
    if (u >= kFirstOpponentUnit && u < kFirstExtraUnit && (UnitFlags(u) & CHARA_FLAG_PACK) && rec) {
        const uint16_t kin0 = rec->templ.followerTypes[0], kin1 = rec->templ.followerTypes[1];
        for (int o = kFirstOpponentUnit; o < kFirstExtraUnit; ++o) {
            if (o == u || !IsActiveTarget(o)) continue;
            const uint16_t type = UnitType(o);
            if ((kin0 != kNoCharaType && type == kin0) || (kin1 != kNoCharaType && type == kin1))
                Unit(o).command = CMD_LEAVE;
        }
    }
    // Speech by the fallen member is cut off, with one wait so the stop takes effect.
    if (unit.origin == ORIGIN_MEMBER && IsBattleSpeechBusy() && BattleSpeechSpeaker() == rec) {
        StopBattleSpeech();
        BattleWait(1);
    }
    RemoveDamageTally(u);
    AddFallenUnit(u, rec);
    AddMournedUnit(u, rec);
    MarkUnitGone(u);
    // The figure is gone: its cell is free for the living.
    int occupant = 0;
    // The cell is freed only if this unit is still its occupant.
    if (GetOccupantAt(unit.cell, &occupant) && occupant == u) SetOccupant(kNoOccupant, unit.cell);

    if (u == kHeroUnit) return 0xFFFF;
    if (unit.origin != ORIGIN_MEMBER) return 0;
    gLastFallenUnit = u;
    if (rec) gFallenSnapshot = *rec;
    // One active, condition-free member that speaks is chosen at random; a fierce one vows
    // revenge, any other laments, and with none the fall passes silently.
    int speakers[kSideUnitCount];
    int count = 0;
    for (int m = 0; m < kFirstOpponentUnit; ++m) {
        if (m == u || !IsActiveTarget(m) || UnitConditions(m) != 0) continue;
        const CharaRecord* r = UnitChara(m);
        if (r && r->templ.speechKind == SPEECH_SPEAKS) speakers[count++] = m;
    }
    if (count == 0) return 0;
    const int speaker = speakers[Rand() % count];
    if (UnitTraits(speaker) & TRAIT_FIERCE)
        VowToAvengeFriend(speaker, u);
    else
        LamentFallenFriend(speaker, u);
    return 0;
}
