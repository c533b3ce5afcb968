// The town's facilities as the visit starts them and as the event scripts
// hide and restore them around a screen of their own. Each starter writes
// gFacilityMode from the request, shows the door-shut notice when a running
// event keeps the facility closed, and otherwise spawns the facility's task
// with its exit function (which auto-saves and clears the running flag).
#pragma once

struct FacilityRequest;

void StartInnVisit(FacilityRequest* request);
void StartShopVisit(FacilityRequest* request);
void StartTavernVisit(FacilityRequest* request);
void StartMagicHouseVisit(FacilityRequest* request);
void StartTempleVisit(FacilityRequest* request);
void StartCastleVisit(FacilityRequest* request);
void StartHouseVisit(FacilityRequest* request);

// Whether a running event keeps the facility of the current town shut.
int IsInnClosedByEvent();
int IsShopClosedByEvent();
int IsTavernClosedByEvent();
int IsMagicHouseClosedByEvent();
int IsTempleClosedByEvent();
int IsHouseClosedByEvent();

// The screens, drawn again or taken down around another screen.
void ShowInnScreen();
void CloseInnScreen(int state);
void ShowShopScreen();
void CloseShopScreen();
void ShowMagicHouseScreen();
void CloseMagicHouseScreen(int state);
void ShowTavernScreen();
void CloseTavernScreen();
void ShowTempleScreen();
void CloseTempleScreen();
void ShowCastleScreen();
void CloseCastleScreen();
void ShowHouseScreen();
void CloseHouseScreen();

// Hides (restore 0) or restores (1) the facility screen that an event place
// code stands for (5 store; 6, 12, 15-17 inn; 7, 13, 14 tavern; 8 magic
// house; 9 temple; 10, 38 castle; 19 house); other codes do nothing.
void HideFacilityForPlace(int placeCode);
void RestoreFacilityForPlace(int placeCode);
