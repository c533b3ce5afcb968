// Groups made on the party's own cell and met at once: the group an alarm
// trap calls, the monster in a chest, the adventurer a camp item calls, the
// falcon that brings a letter and the copies of the party a cursed chest
// sets free; and the quarrel after a step, by which a member who cannot
// bear the others leaves the party.
//
// Everything here that meets or speaks waits frame by frame: call it from
// the field task.
#pragma once

#include <cstdint>

// --- Groups on the party's cell (each 1 with the group's index, 0 when none
// could be made) --------------------------------------------------------------

// An ordinary group from the encounter table; a one-of-a-kind leader is
// rolled again, five times at most.
int SpawnAmbushGroupAtParty(int* index);
// The chest monster and its kind.
int SpawnTemplate298GroupAtParty(int* index);
int SpawnLeaderGroupAtParty(int type, int* index);
int SpawnRosterAdventurerAtParty(int rosterIndex, int* index);
int SpawnPartyCopyGroupAtParty(int type, int* index);

// --- Meetings: 1 when one took place; *out the StepResult (2 a retreat, 240
// the game lost, else 0) ---------------------------------------------------------

int FightAlarmGroup(int* out);
int FightChestMonster(int* out);
// The camp's calling item: an adventurer group waits on the party's cell
// until the field meets it; 1 when one waits.
int PrepareCalledAdventurer();
int IsCalledAdventurerReady();
// Meets the waiting adventurer (only the group the call made); the call is
// spent either way.
int MeetCalledAdventurer(int* out);
// The chest that sets copies of the party free (once a game); 1 when the
// battle was won.
int RunScriptedFieldBattle(int* out);

// --- Letters ----------------------------------------------------------------------

// On the overland map a falcon may bring an arrived letter; 1 when it did.
int CheckLetterDelivery();
void DeliverLetterScene(int letterId);

// --- The quarrel ------------------------------------------------------------------

// The first member (never the hero nor the royal family) whose average
// affinity toward the others is 50 or less in a party of three or more, or
// whose affinity toward another member is 10 or less, leaves, perhaps with
// a companion of the other sex; 1 when somebody left.
int CheckMemberQuarrel();

extern int gCalledAdventurerReady;
