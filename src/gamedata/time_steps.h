// What the characters do as the world clock moves (AdvanceTime calls these):
// the daily wages and the kin's fondness, ageing by the calendar, the forms
// that change with time, and the recovery of the party on its steps. Also the
// three form changes, which rebuild a character as another kind while it
// keeps its items, spells, affinities, experience and conditions.
//
// Form pairs (normal kind <-> changed kind):
//   286 <-> 342  started by the player (the camp), back after half a day,
//                then not again for two days;
//   284 <-> 343  toggled by the player;
//   345 <-> 344  by the time of day: changed in day periods 2 and 3, normal
//                in 0 and 1; the changed form shows picture 389.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

inline constexpr uint16_t kTimedFormType = 286;
inline constexpr uint16_t kTimedFormChangedType = 342;
inline constexpr uint16_t kToggleFormType = 284;
inline constexpr uint16_t kToggleFormChangedType = 343;
inline constexpr uint16_t kNightFormType = 345;
inline constexpr uint16_t kNightFormChangedType = 344;
inline constexpr uint16_t kNightFormAppearance = 389;
// The kinds that feed on the player character as they walk.
inline constexpr uint16_t kHpLeechTypes[] = {190, 332};

// formState values.
inline constexpr int32_t kFormNormal = 0;
inline constexpr int32_t kFormChanged = 1;

// --- Per clock move ---------------------------------------------------------------

// Once in a clock move that crosses a day boundary: every party member but
// the leader (slot 0) earns its level squared in wages.
void PayWages();
// Once a day, for every ordered pair of party members (m, c): m grows cooler
// (-1) toward c when c is of the kind m dislikes, else fonder (+1) when they
// share m's kin group. A member with neither a disliked kind nor a kin group
// feels nothing. Affinities stay within 0-200.
void DailyKinAffinity();
// On every clock move: each roster entry but entry 1 that is neither unused
// (state 0), travelling nor empty is startAge + the years passed, plus one
// once its birthday in the year is behind it. Ages stop at 255.
void AgeRoster();
// On every clock move, for all 41 roster entries whatever their state: a
// changed 342 whose time is up changes back; a 344 or 345 takes the form the
// day period asks for.
void TickTransformations();
// On movement steps, for each party member in slot order: HP and MP come
// back by themselves (normal or dying members only), wards and conditions
// count down, and a kind of kHpLeechTypes below its maximum HP takes one HP
// from the player character while that one has at least 2.
void StepRecovery();
// The party effect timer falls by `units`, not below 0; 1 when it went from
// above 0 to 0 in this call.
int CountDownPartyEffect(uint32_t units);

// --- Form changes -------------------------------------------------------------------

// 286 into 342: refused (0) when the record is already changed; the new form
// gets its own ages and may change back after half a day. 1 when it changed.
int TransformInto342(CharaRecord* rec);
// 342 back into 286: the ages come back; no new change for two days. 1.
int RevertFrom342(CharaRecord* rec);
// 284 <-> 343: 1 when it changed into 343, 0 when it went back (or when its
// form state is neither 0 nor 1, in which case nothing happens).
int ToggleForm343(CharaRecord* rec);
// 345 <-> 344 when the day period asks for it (into 344 in periods 2 and 3,
// back in 0 and 1; otherwise nothing). 1 when the record now has the changed
// form because of this call, else 0.
int ToggleNightForm(CharaRecord* rec);
// The party member is in its normal form and the clock has reached its
// formEndTime (the time from which it may change again). 0 for an empty slot.
int IsTransformOver(int partySlot);
// The share of HP (and MP) lost in the old block is lost in the new one too:
// HP = newMax - newMax * L / 100 with L = 100 - oldHP * 100 / oldMax.
void RescaleHpMpOnTransform(const LeU16 (&oldBlock)[kStatBlockSize], LeU16 (&newBlock)[kStatBlockSize]);
