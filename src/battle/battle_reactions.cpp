#include "battle/battle_reactions.h"

void UrgeDefenderToFight(int) {}
void UrgeDyingToFlee(int) {}
void SpeakWhileGuarding(int) {}
void SpeakWhenDisheartened(int) {}
void SpeakWhenDisheartenedAlt(int) {}
void SpeakLeftUnguarded(int, int) {}
void ProtestFriendlyHit(int) {}
int ShouldCallForHelp(int) { return 0; }
void CallForHelp(int) {}
int OfferAvengerThanks(int, int) { return 0; }
int OfferRescue(int) { return 0; }
void SpeakThanksForAid(int) {}
int AnswerHelpCallWithAid(int, int) { return 0; }
void SpeakNotHealed(int, int) {}
void CreditHelpCallByStrike(int, int) {}
void VowToAvengeFriend(int, int) {}
void LamentFallenFriend(int, int) {}
void SayLoreLine(int, int, const char*) {}
void SayRallyingLine(int) {}
void RunOpeningChatter() {}
void SayCastingLine(int) {}
void SayRearComplaint(int) {}
void SayWoundedAttackComplaint(int, int) {}
void SayUnwantedDefenceComplaint(int, int) {}
int IsBattleSpeechBusy() { return 0; }
const void* BattleSpeechSpeaker() { return nullptr; }
void StopBattleSpeech() {}
void ResetBattleSpeech() {}
void RunMourningScene() {}
