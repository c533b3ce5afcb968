// The moving pictures of a battle that are not a unit's own pose: damage
// and recovery numbers rising over a unit, shots and projectiles between
// units, pictures played on a unit or a cell, pictures that sink onto a
// unit or rise from it, the thrown weapon out and back, a monster's breath,
// the burst of sparks over the field, and the smoke that spreads and then
// covers the field. Every timing follows the animation speed option.
//
// Each effect is a short task started with a caller-owned EffectRequest
// whose done flag it sets as its last act; the caller keeps the request
// alive until then. A battle run at once shows nothing and every effect is
// done as it starts.
#pragma once

#include <cstdint>

struct EffectRequest {
    int32_t picture = 0;  // base image cell; the value of a number
    int32_t flag = 0;     // backward (unit effect), release (two-phase effect)
    int32_t unit = 0;     // the unit it is on or flies to; a cell for the cell effect
    int32_t source = 0;   // the unit it comes from
    int32_t done = 0;
};

// The derived timings of the animation speed (1-4).
struct EffectTimings {
    int frameTime;   // frames per picture frame
    int flightStep;  // pixels per frame of shots and projectiles
    int breathStep;
    int glideStep;   // 2^speed
    int numberRise;
};
EffectTimings GetEffectTimings();
// ceil(distance / step).
int FlightFrames(int x0, int y0, int x1, int y1, int step);

// The unit's effect point (E), offset point (O) and number point (N) on
// its cell.
void UnitEffectPoint(int unit, int* x, int* y);
void UnitOffsetPoint(int unit, int* x, int* y);
void UnitNumberPoint(int unit, int* x, int* y);

// Starters. The number starters answer the frames the number lasts.
int StartDamageNumber(EffectRequest* request);
int StartRecoveryNumber(EffectRequest* request);
void StartShotEffect(EffectRequest* request);
// A shot from the source (aimed as the source's aimFacing) through the unit
// and on beyond the field's edge.
void StartPiercingShotEffect(EffectRequest* request);
void StartProjectileEffect(EffectRequest* request);
void StartDescendingEffect(EffectRequest* request);
void StartCellDescendingEffect(EffectRequest* request);
// The descending effect's pictures moving upward from the unit.
void StartRisingEffect(EffectRequest* request);
void StartBoomerangEffect(EffectRequest* request);
void StartUnitEffect(EffectRequest* request);
void StartUnitEffectOffset(EffectRequest* request);
void StartTwoPhaseEffect(EffectRequest* request);
void StartBurstEffect(EffectRequest* request);
void StartSmokeSpread(EffectRequest* request);
// A breath from the breather (source) toward the target (unit): the mouth
// picture, and for a far target six puffs that fly to it.
void StartBreathEffect(EffectRequest* request);
int BreathFrames(int breather, int target);

int ShotFrames(int source, int target);
// The flight of a piercing shot to beyond the field's edge; an aim outside
// 0-3 is taken toward the target.
int PiercingShotFrames(int source, int target, int aim);
// Where that shot leaves the screen.
void PiercingShotEndPoint(int source, int aim, int* x, int* y);
int ArcFrames();

// The lasting smoke over the field.
void StartSmokeCover();
void RequestSmokeCoverShow();
void RequestSmokeCoverHide();
void EndSmokeCover();
int IsSmokeCoverShown();

// The battle's calls: each starts its effect and waits until it is done.
void PlayUnitPicture(int picture, int unit);
void PlayProjectile(int picture, int from, int to);
void PlayShot(int picture, int from, int to);
// Starts a piercing shot without waiting: the blows land while it flies.
void StartPiercingShot(EffectRequest* request, int picture, int from, int to);
void PlayThrownWeapon(int picture, int from, int to);
void PlayRisingPicture(int picture, int unit);
void PlayBurstPicture(int picture);
void PlayCellPicture(int picture, int cell);
void PlayBreath(int breather, int target);
// A damage (kind 0) or recovery (kind 1) number over the unit. After a
// damage number the unit may drop its orders (one in five): its command
// becomes automatic unless it is leaving the field.
void PlayNumber(int unit, int amount, int kind);
// The smoke spreading from the unit, then the lasting cover.
void StartSmokeDisplay(int unit);
// Every lasting effect ends (smoke cleared, battle over).
void EndBattleEffects();
// The battle view hidden under a screen and shown again.
void HideBattleEffects();
void ShowBattleEffects();
