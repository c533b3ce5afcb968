// What happens on the field is told in two ways: narration in the low title
// strip or the message window, and lines spoken by a party member in a
// balloon over that member, in the member's own manner of speech. This holds
// the narration and speech primitives of the field, the rules by which the
// field picks the member who speaks, and one small operation per field line.
// Members who cannot speak babble five to ten symbols instead, the line's
// own symbol first where it has one that means something (a chest, a
// direction); leaving the party, they show "×××××××".
//
// Everything here that shows something waits frame by frame: call it from a
// cooperative task.
#pragma once

#include <cstdint>

struct CharaRecord;

// --- Narration and speech --------------------------------------------------------

// 1 when this frame's input confirms a message, by the control mode: the
// left button (mouse only), Enter (keys only) or either.
int IsMessageConfirmKey();
// The text in the low title strip for 90, 60, 30 or 15 frames by the message
// speed 1-4, or until confirmed at speed 0 or when forced; a confirmation
// ends it early.
void ShowFieldNarration(const char* text, int forceWait);
// The text with every ● replaced by the name.
void ShowNamedNarration(const char* text, const char* name);
void ShowNumberNarration(const char* before, const char* after, int number, const char* name);
void ShowDamageLine(const CharaRecord* member, int amount);
void ShowConditionLine(const CharaRecord* member, int conditionBit);
void ShowRejoinLine(const CharaRecord* member, int brokeThrough);
void ShowLetterArrivalLine();
// A balloon over the member of party slot 0-4 (5 and up: below the top
// bar); timed lines stay by the message speed, speed 0 waits for a confirm.
void ShowMemberSpeech(const char* text, int partySlot, int timed);
void ShowStoryNarration(const char* text);
// The text in the low title strip, waiting by the message speed (360, 240,
// 120, 60 frames) or until confirmed at speed 0.
void WaitMessageBySpeed(const char* text);

// --- Who speaks: a party slot, or -1 when nobody qualifies -------------------------

// Without stone, sleep, panic, drunkenness or charm.
int IsAbleMember(const CharaRecord* member);
int PickSturdySpeaker();
int PickSturdyTalker();
int PickInsightfulSpeaker();
int PickMostInsightful();
int PickAnySpeaker();
int PickAnyTalker();

// --- Field lines, each by the member of a party slot ---------------------------------

void SaySomethingNear(int slot, int direction);
void SayFoundSite(int slot, int siteKind);
// The site kind SayFoundSite tells for a dungeon of `dungeonKind`: the word
// of the dungeon's own name (遺跡 1, 塔 4, 洞窟 2 and 3, 迷宮 any other).
int FoundSiteKindOfDungeon(int dungeonKind);
void SayFoundPit(int slot);
void SayFoundTrap(int slot);
void SayLabyrinthEntrance(int slot);
void SayFoundChest(int slot);
void SayFellInPit(int slot);
void SayWentDownHole(int slot, int byChoice);
void SayTrapSprung(int slot);
void SayTrapKind(int slot, int kind);
void SayNoHarm(int slot);
void SayWarpPoint(int slot);
void SayWarpToTake(int slot);
void SayWarpToAvoid(int slot);
void SayWarpOnward(int slot);
void SayWarpBack(int slot);
void SayEnemyRevealed(int slot);
void SayWayOpened(int slot, int road);
void SaySleepAmbush(int slot);
void SaySurprise(int slot);
void SayEnemy(int slot);
void SaySameOnesAgain(int slot, int memberCount);
void SayPursuer(int slot);
void SayEncounter(int slot);
void SayWakeUp(int slot);
void SayLeaving(int slot);
void SayLeavingBecauseOf(int slot, const char* name);
void AskCompanionAlong(int slot, const char* name);
void SayGoingAlong(int slot);
void SayRefusingToGo(int slot);

// At a locked door, by a random able member who speaks (nobody: nothing):
// the key's name with "の錠が下りている②。", or "の鍵で扉が開いた②！" once
// it opened. Before the locked line, presses waiting in the mouse modes
// are dropped, so that a click does not walk on at once.
void SayLockedDoor(const char* keyName);
void SayDoorOpened(const char* keyName);

// Story narrations, with ● the hero's name.
void NarrateTearThrown();
void NarrateRainbowBridge();
void NarrateHiddenTownGate();
