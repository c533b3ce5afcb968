// The sage who sends the party into another world in search of what opens
// the closed road (a horn, a box with its tool, or a scroll of lost magic),
// and the two ways back: with the thing found, or after the hero fell there,
// when the game saved on departure comes back.
//
// The sage's state (gStoryState.sageState): 1 not yet talked to, 2 talked,
// 3 came back without success, 4 in the other world, 5 came back with it.
// The sage stands on its cell of its town (sageTownX, sageTownY) once its
// record holds a character; the party comes back onto that cell.
#pragma once

#include "worldgen/place_records.h"

struct CharaRecord;

inline constexpr int kSageTemplate = 287;
inline constexpr int kHiddenSlotStep = 50;

enum SageState : int {
    SAGE_NOT_MET = 1,
    SAGE_TALKED = 2,
    SAGE_BACK_EMPTY = 3,
    SAGE_IN_OTHER_WORLD = 4,
    SAGE_BACK_WITH_IT = 5,
};

// What the sage's offer names, from the story flags of the closed roads:
// 1 the horn (57, 58, 55 first in that order decide... see the table in
// the source), 2 the box with its tool, 3 the scroll; 0 when no road is
// closed.
int SageOfferKind();

// A new game's story state: nobody remembered and the sage not met; when
// the scenario closes a road, the sage built and standing on a street cell
// of the last ordinary town of world 0 (never the first town, a castle town
// or a special one; a hidden town only when no other is left), and the
// other world's start at the entrance of world 0's last dungeon.
void PlaceSageForNewGame();
// The goal of the other world: world 0's last dungeon, its deepest floor
// (that floor's chest behind its locked door sends the party home).
void GetOtherWorldGoal(int* dungeon, int* floor);
// 1 on the goal floor of the first world, in either world: the deepest
// floor of world 0's last dungeon, read from the saved dungeon records (no
// wandering group walks there and its alarm calls nobody).
int IsFirstWorldGoalFloor(int dungeon, int floor);
// 1 while the party is in the other world on that dungeon's goal floor.
int IsOnOtherWorldGoalFloor(int dungeon, int floor);

// In a town while the sage's state is 1-4, it stands in this town and has
// a character.
int IsSageTownVisit();
// The sage's cell and character for the field marker; 0 when it shows
// nowhere here.
int GetSageMarker(int* x, int* y, CharaRecord** chara);
// The party stands on the sage.
int IsPartyOnSage();

// The talk (a task body): the offer, and on "go" the departure.
// On "go" the party's figures sparkle and vanish and the screen turns white,
// and stays white for FadeBackAfterSageScene.
void PlaySageTalk();
// Brings the picture back out of the white the departure left (nothing
// when no fade stands); inside a task.
void FadeBackAfterSageScene();
// The departure: the party list remembered, the whole game saved into the
// hidden slot (this slot + 50), state 4. 1 when the game was saved; without
// that save there is no way back, and nobody leaves.
int DepartForOtherWorld();
// The goal of the other world reached: back in the sage's town with the
// party gathered again, the sage's words, state 5, auto-save.
void ReturnFromOtherWorldSuccess();
// 1 while the party is in the other world (state 4).
int IsInOtherWorld();
// The chest at the other world's goal was opened: the way home, with the
// field hidden, ending in an auto-save.
void RunChestStoryScene();
// The game saved on departure read back from the hidden slot the way the
// journey record loads a slot (every part read aside and checked, then the
// tables reloaded and the party reset, then the records replaced), with the
// options (speeds, volumes, controls, the auto-save switch) as they are now.
enum DepartureRestore : int {
    DEPARTURE_REFUSED = 0,   // a part refused (said): nothing changed
    DEPARTURE_RESTORED = 1,
    DEPARTURE_MISSING = 2,   // a part missing (said): nothing changed
};
int RestoreGameSavedOnDeparture();
// The hero fell in the other world: the game saved on departure comes back
// (with the options as they are now), the party wakes at the sage's, state
// 3, auto-save; 1. Without the hidden slot's files the party only wakes
// there. A hidden slot that is there but refused is said in the message
// window and nothing more happens, nothing is saved: 0, and the caller ends
// the game as a fall does anywhere else.
int ReturnFromOtherWorldFailure();
