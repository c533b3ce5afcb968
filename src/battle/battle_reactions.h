// What the party's members do of their own accord during a battle: a
// wounded member calls for help and friends who like it turn on its
// attacker; a member comes to a wounded friend's rescue with a blow or a
// spell; members thank their helpers, protest at a friendly hit, vow to
// avenge a fallen friend, urge an idle friend to fight or a dying one to
// flee; a guarded member sends its guard to fight. Each act may change the
// affinities between the members (they outlast the battle), a member's
// target, prepared spell or command, and says its line in a balloon.
//
// Only party members (slots 0-4) act or speak here. A speaker must be
// listed on the party's side and free of stone, sleep, panic, drunkenness
// and charm; every act returns 0 (or does nothing) when a test fails.
#pragma once

#include "battle/battle_speech.h"

// At the start of a unit's turn.
void UrgeDefenderToFight(int unit);
void UrgeDyingToFlee(int unit);
void SpeakWhileGuarding(int unit);
int ShouldUrgeDefender(int speaker, int member);
int ShouldUrgeDying(int speaker, int member);
// A unit that loses heart: leaves the field, or goes on the defensive.
void SpeakWhenDisheartened(int unit);
void SpeakWhenDisheartenedAlt(int unit);
// After an action: a member left to an enemy, a friend hit by a friend.
void SpeakLeftUnguarded(int member, int actor);
void ProtestFriendlyHit(int member);
// Calls for help and their answers; the Offer forms 1 when a member
// qualified.
int ShouldCallForHelp(int unit);
void CallForHelp(int unit);
int CanThankAvenger(int member, int fallen);
void ThankAvenger(int member, int actor);
int OfferAvengerThanks(int actor, int fallen);
int CanRescue(int rescuer, int wounded);
void RescueMember(int rescuer, int wounded);
int OfferRescue(int wounded);
// The first of the unit's spells and scrolls it can cast now at a single
// companion (heal 1) or a single opponent (heal 0): its slot 0-7 and
// action code; 0 when it holds none.
int FindSingleTargetSpell(int unit, int heal, int* slot, int* code);
// Healing between friends.
void SpeakThanksForAid(int member);
int AnswerHelpCallWithAid(int healed, int healer);
void SpeakNotHealed(int member, int actor);
void CreditHelpCall(int member, int striker);
void CreditHelpCallByStrike(int actor, int victim);
// A friend falls.
void VowToAvengeFriend(int speaker, int fallen);
void LamentFallenFriend(int speaker, int fallen);
// The two opening passes at the start of a battle.
void RunOpeningChatter();
