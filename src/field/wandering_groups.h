// Wandering groups on the field and the hand-over to battle: after every
// step of the party the field asks whether the party stepped onto a group
// and, once the groups have vanished, wandered or pursued, whether a group
// stepped onto the party; a meeting with an ordinary group becomes a battle
// through a BattleRequest, whose outcome is then applied: the clock, the
// step back after a retreat, the members lost, the group's fate, experience,
// gold, the drops and the auto-save. New groups appear beside the party, and
// the camp's sleep may be ambushed.
//
// The meetings wait frame by frame: call them from the field task.
#pragma once

#include <cstdint>

struct BattleRequest;
struct EnemyGroup;

// --- Cell queries on the map of the current field kind --------------------------------

void GetFieldMapSize(int* width, int* height);
// 1 when the cell lies on the map of the current field kind.
int IsOnFieldMap(int x, int y);
// The place level + 1.
int GetEncounterPlaceLevel();
void StepCell(int direction, int* x, int* y);
int IsCellBlockedForGroups(int x, int y);
// 1 when a group other than exceptIndex (-1 none) stands on the cell.
int IsGroupAt(int x, int y, int exceptIndex);
int IsCellFreeForGroup(int x, int y, int checkBlocking);
int FindGroupAt(int x, int y, int* index);

// --- Per step -----------------------------------------------------------------------

// StepResult bytes: 0 none, 1, 2 retreat, 240 game over.
int CheckMeetingAfterPartyMove();
int CheckMeetingAfterGroupsMove();
void RemoveNightGroups();
void ClearFieldEnemyGroups();
// The camp's sleep: 1 when an ambush group was made (pending until run).
int CheckSleepAmbush();
int IsSleepAmbushPending();
int RunSleepAmbushBattle();
int RunFieldBattle(int surprised, int group, int groupMoved, int removeAfter, int noLines, int inSleep);
int RunEncounterWithTalk(int group);

// Parts of the checks, for the events and the tests.
void MoveEnemyGroups();
void TrySpawnWanderingGroup();
// 1 and gCurrentEnemyGroup set when a group on the party's cell meets it.
int FindMeetingAtParty();
int CheckSurprise(const EnemyGroup* group);
void StepBackAfterRetreat(const BattleRequest* request);
void ApplyBattleLosses(const BattleRequest* request);
void ReleaseOrKeepEnemyGroup(const BattleRequest* request);
// A roster adventurer who fell in the fight after a talk goes travelling
// toward the current place.
void ReleaseDefeatedAdventurer(const BattleRequest* request);
int PickWanderingAdventurer(const EnemyGroup* group);
void MakeLoneAdventurerGroup(EnemyGroup* group, int rosterIndex);
void RebuildAsAdventurerGroup(EnemyGroup* group, int type, int kind);
// A unique type whose traits lack bit 0x01.
int IsAdventurerType(int type);

// 1 while the sleep ambush waits to be fought.
extern int gSleepAmbushPending;
// Set by the headless test option: no group meets the party by chance, on
// a step, in its sleep or at an alarm (scripted meetings still come).
extern int gWanderingGroupsOff;
