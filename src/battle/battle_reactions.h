// What the party's members say and do of their own accord during a battle:
// the reactions to a friend's plight, the calls for help and their answers,
// the mourning of a fallen friend, the chatter at the start and the lines
// of a turn.
//
// Stand-in: the reactions, the chatter and the mourning scene come with the
// battle's third part. Until then nobody speaks, no reaction fires (every
// question answers 0) and nothing here draws a random number, so the battle
// around them runs its own rules unchanged.
#pragma once

// Reactions at the start of a unit's turn.
void UrgeDefenderToFight(int unit);
void UrgeDyingToFlee(int unit);
void SpeakWhileGuarding(int unit);
// A unit that loses heart (goes on the defensive, leaves).
void SpeakWhenDisheartened(int unit);
void SpeakWhenDisheartenedAlt(int unit);
// After an action: a member left to an enemy, a friend hit by a friend.
void SpeakLeftUnguarded(int member, int actor);
void ProtestFriendlyHit(int target);
// Calls for help and their answers; 1 when the reaction took place.
int ShouldCallForHelp(int unit);
void CallForHelp(int unit);
int OfferAvengerThanks(int actor, int fallen);
int OfferRescue(int unit);
// Healing between friends.
void SpeakThanksForAid(int target);
int AnswerHelpCallWithAid(int target, int actor);
void SpeakNotHealed(int member, int actor);
void CreditHelpCallByStrike(int actor, int victim);
// A friend falls.
void VowToAvengeFriend(int speaker, int fallen);
void LamentFallenFriend(int speaker, int fallen);
// Chatter at the start of a battle.
void SayLoreLine(int speaker, int topic, const char* name);
void SayRallyingLine(int speaker);
void RunOpeningChatter();
void SayCastingLine(int unit);
void SayRearComplaint(int member);
// A member ordered to attack while wounded, or to defend while sound.
void SayWoundedAttackComplaint(int member, int anchor);
void SayUnwantedDefenceComplaint(int member, int anchor);
// The battle speech that may be running: busy, its speaker's record, and
// the request that it stop.
int IsBattleSpeechBusy();
const void* BattleSpeechSpeaker();
void StopBattleSpeech();
void ResetBattleSpeech();
// After a battle: a companion mourns the fallen.
void RunMourningScene();
