// What the facility screens share beyond the visit itself: the background
// with its centred title, the message window the keepers speak in, the
// door-shut notice of a facility an event keeps closed, and the auto-save
// of every facility's exit.
#pragma once

#include <string>

struct FacilityRequest;
class Sprite;

// The background picture at (0, 32), depth 6000, 1,024 x 424, with the
// title centred at y 60. Hide takes it down.
void DrawFacilityBackground(int cell, const char* title);
void HideFacilityBackground();
// The room's sprite (its title is printed on it); null while it is down.
Sprite* GetFacilityBackgroundSprite();

// The text in the message window (layout 7, the given size), kept open
// until the player confirms; CloseFacilityMessage closes it. closeNow closes
// it at once after the confirmation.
void ShowFacilityMessage(const char* text, int size, bool closeNow);
void CloseFacilityMessage();

// The facility an event keeps shut: the field's notice, then the visit
// ends (auto-save, running flag 0). From a task.
void ShowFacilityDoorShut(FacilityRequest* request);
void AutoSaveFacility();

// The current town's level (0 without a town), kind and facility words.
int CurrentTownLevel();
int CurrentTownKind();
int GetTownWord(int word);
void SetTownWord(int word, int value);
bool InFairyTown();
bool PricesRaisedHere();

// Replaces every occurrence of the mark by the text.
void ReplaceMark(std::string* text, const char* mark, const std::string& with);
