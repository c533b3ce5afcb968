// The units' figures on the field and their fall: every slot owns a body
// sprite and its pose overlay, whose picture follows the unit's pose and
// facing, whose place follows its cell and whose depth follows its row, so
// that units further down the grid cover those above. A unit whose HP
// reaches 0 is knocked out: it collapses, leaves the field for the fallen
// lists, and its side's morale and the party's affinities change.
#pragma once

#include <cstdint>

#include "battle/battle_grid.h"
#include "gamedata/chara.h"

class Sprite;

enum UnitPose : int {
    POSE_WALK = 0,
    POSE_ATTACK = 1,
    POSE_CAST = 2,
    POSE_COLLAPSED = 3,
    POSE_STONE = 4,
    POSE_PARALYSED = 5,
    POSE_STANDING = 6,
};

// The slot of the last party member (not the hero) knocked out, -1 none;
// and a copy of that character taken at the fall. The event checks read
// them.
extern int32_t gLastFallenUnit;
extern CharaRecord gFallenSnapshot;
// Reads gLastFallenUnit and clears it.
int GetFallenMemberUnit();
void SetBattleMarkedUnit(int unit);

void CreateUnitSpriteSlots();
void DestroyUnitSpriteSlots();
void ShowUnitSprite(int u);
void RefreshUnitSprite(int u);
void ShowAllUnitSprites();
void HideUnitSprites(int u);
void HideAllUnitSprites();

void SetUnitPose(int u, int pose, int facing);
void SetUnitCollapsedPose(int u);
void SetUnitParalysedPose(int u);
void SetUnitPetrifiedPose(int u);
void ShowUnitStanding(int u);
// The pose of the strongest condition now held: stone, sleep, paralysis,
// else standing.
void ShowConditionPose(int u);
// The attack (cast) pose toward the aim, then (16 >> speed) * 3 - k frames;
// skipped when the unit has no target.
void ShowAttackPoseAndWait(int u, int k);
void ShowCastPoseAndWait(int u);

void PlaceUnitSprites(int u, int cell);
void StartUnitSpriteMove(int u, int cell);
int StepUnitSpriteMove(int u);
void SortUnitSpriteDepth();
// The body and overlay sprites of a slot (null when none), for tests and
// the frame benchmark.
void GetUnitSprites(int u, Sprite** body, Sprite** overlay);
// Where the unit's picture stands: the raised-30, raised-60 or raised-104
// point of the cell by its body kind (small, medium, large); the body kind;
// the depth of its figure (5000 when it has none).
ScreenPoint UnitAnchor(int u, int cell);
int UnitBodyKind(int u);
int UnitFigureDepth(int u);
// Lifted by the levitation ward, not by its movement kind.
int UnitLevitatesByWard(int u);

// Knocks the unit out (vanish: it disappears instead of falling). Answers
// 0xFFFF for the hero, 0 for a unit that is not a party member, otherwise
// what the mourning line answered.
int KnockOutUnit(int u, int vanish);
// Every other present party member that takes part loses 2 affinity
// toward the unit.
void LowerAlliesAffinityToward(int u);
