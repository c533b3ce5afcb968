// The order menus of the command phase: orders to the whole party (attack
// on their own judgement or all on one target, defend, retreat to a side)
// and to one member (attack, defend, retreat, spell, move, guard, swap
// weapons, item). A menu only writes the unit commands and their data into
// the units; the turn steps carry them out.
#pragma once

#include <cstdint>

// --- The frame every menu polls in ------------------------------------------------------

enum MenuMousePoll : int {
    MOUSE_BUTTONS = 0,    // the buttons, and the panel when it is open
    MOUSE_TARGETS = 1,    // the buttons, then the units of a side
    MOUSE_PANEL_UNIT = 2, // the buttons and panel, then a click on an opponent
};

struct MenuPoll {
    int first = 1;
    int last = 1;
    int cancel = 9;          // the row a right click answers
    int markerFrom = -1;     // key poll with unit markers from this row (-1: none)
    int mouse = MOUSE_BUTTONS;
    int panelCount = 0;
    int opponents = 0;       // for the unit polls
    int dimMask = 0;
    int unitValue = 0;       // MOUSE_PANEL_UNIT: the row a clicked opponent answers
};

// Polls frame by frame until a row is chosen; -1 when the command phase is
// told to stop. *position gets the list position of a clicked unit.
int RunMenuPoll(const MenuPoll& poll, int* position);
// Everything a menu showed goes: rows, markers, panel entries, cursors,
// the cross and the member frames.
void ClearMenuWidgets();
// Buttons and markers for the units of a side's list, from row 2, key slot
// position + 1 (party) or position - 4 (opponents); locked opponents of
// roles 5-7. Answers the dim mask of the locked ones.
int ShowUnitButtons(int opponents);

// --- Handlers (each sets the next state) ---------------------------------------------------

void RunPartyOrderMenu();
void RunPartyAttackMethodMenu();
void RunConcentratedTargetMenu();
void RunPartyRetreatMenu();
void RunChooseMemberMenu();
void RunMemberOrderMenu(int position);
void RunAttackTargetMenu(int position);
void RunMemberRetreatMenu(int position);
void RunMemberMoveMenu(int position);
void RunMagicOrder(int position);
void RunItemOrder(int position);

// 1 cancelled, 2-6 the chosen list position + 2 (within the side).
int ChooseEffectTarget(int position, int isItem, int opponents);
int ChooseEffectSource(int position, int isItem, int opponents);
// 0 with the cell, 1 cancelled.
int ChooseMoveCell(int position, int* cell);
int ChoosePlacementCell(int position, int* cell);
void ShowRetreatRefusal();

// The complaint of a member ordered to attack while wounded (defence 0) or
// to defend while sound (defence 1): 4 affinity toward the hero and a line.
void ApplyOrderComplaint(int position, int defence);
