// The camp: the menu the player opens on the field to look after the party
// (status, equipment, possessions, use, sleep, tactics, settings, journey
// record). It runs as a task over the hidden field while the scene is
// SCENE_SUBSCREEN, starts the chosen screen and waits for it, and after it
// closes opens at most one follow-up screen (the keys screen after the key
// crystal, the map after a map item) and lets the events it raised run.
#pragma once

#include <cstdint>

#include "camp/sub_screen.h"

// What the camp's screens leave for it; cleared when the camp starts and
// again when it ends.
extern int32_t gCampSideEventPending;  // an action raised a side event
extern int32_t gCampEventPending;      // an action raised a scenario event
extern int32_t gCampLeaveRequest;      // an item use felled the hero
extern int32_t gCampItemCode;          // item number left by an item use, -1 none
extern int32_t gCampItemArg;           // party slot of its user, -1 none

// The flags 0 and the item code and argument -1.
void ClearCampGlobals();
// Whether a screen must close so that the camp can act: a flag is set or
// an item code waits.
bool IsCampActionPending();

// Camp states (gSubScreenState while the camp runs).
enum CampState : int32_t {
    CAMP_MENU = 0,
    CAMP_LEAVE = 2,
    CAMP_LEAVE_AMBUSHED = 3,
    CAMP_SLEEP = 5,
    CAMP_LEAVE_SIDE_EVENT = 10,
    CAMP_LEAVE_EVENT = 20,
};

// The item numbers the camp hands on or acts on itself.
enum CampItem : int32_t {
    CAMP_ITEM_NONE = -1,
    CAMP_ITEM_KEY_CRYSTAL = 220,
    CAMP_ITEM_CALENDAR = 255,
    CAMP_ITEM_CALLING_WHISTLE = 261,
    CAMP_ITEM_MAP = 273,
    CAMP_ITEM_MAGIC_MAP = 331,
};

// Starts the camp's task over the field with the request; returns at once.
// The field zeroes the request and sets its item code to -1 first.
void StartCamp(ScreenRequest* request);

// One pass of the camp menu: the handler index (slot - 1) of the chosen
// screen, or -1 (sleep chosen, or the camp ends).
int PollCampMenu();

// The camp's task body (StartCamp spawns it).
void CampMenuTask(void* request);
