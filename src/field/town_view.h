// The town view: the town's large background pieces with the building
// pictures of its slots placed on them, scrolled so the party stays in view;
// day or night and the town's ruined state choose the pictures. Markers show
// an item cell and a shown dungeon entrance; a highlight marks a door or an
// exit for the mouse and key control.
#pragma once

inline constexpr int kTownViewColumns = 21;
inline constexpr int kTownViewRows = 12;
inline constexpr int kTownCellSize = 48;

// The scroll in pixels of a party cell: X = 48 x (x - 10) limited to 0-1008
// for layouts 22 and 23, 0 for 13; Y = 48 x (y - 5) limited to 0-480 for
// layout 22 and 0-960 for 13 and 23.
void TownScrollPixels(int layoutType, int x, int y, int* scrollX, int* scrollY);
// The party anchor of cell (x, y) under a scroll in pixels.
void TownPartyAnchor(int x, int y, int scrollX, int scrollY, int* ax, int* ay);
// The corner of slot s on the whole town picture.
void TownSlotPosition(int layoutType, int slot, int* x, int* y);
// 1 at night (day phases 2 and 3).
int IsTownNight();

void CreateTownView();
void DestroyTownView();
void HideTownView();
// Background, buildings and markers for the current town and scroll.
void DrawTownView();
// The scroll after a step in `facing`; the town's layers glide from the
// scroll of the cell the party came from.
void StartTownGlide(int facing, int step);
int StepTownGlide();

// The highlight of a door (type 1, flag 1 lit) or an exit (type 2, flag 2
// lit), measured from the party anchor.
void ShowTownHighlight(int type, int flag);
void HideTownHighlight();
const class Sprite* TownHighlightSprite();
// The door picture of a building slot while the party walks into it, and
// its removal when the visit ends.
void RedrawBuilding(int slot);
void ClearBuilding(int slot);
