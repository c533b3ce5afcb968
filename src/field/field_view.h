// The field view: one task that draws the field around the party for the
// current field kind (the overland map, a town, a dungeon floor), the
// party's own figure and the field markers, steered by a single state:
// shown (drawn every frame), hidden (while a menu, facility, event or battle
// covers the field), rebuilding (the one-cell scroll after a move) and
// stopped. It also asks for the field music every shown frame, and writes
// a line naming the place and position to the text log whenever it changes.
#pragma once

enum FieldViewState : int { VIEW_SHOW = 0, VIEW_HIDE = 1, VIEW_REBUILD = 2, VIEW_STOP = 255 };

extern int gFieldViewState;
// The view origins: the overland map cell of view cell (0, 0) of the 23 x 13
// window (the party at column 11, row 6), the dungeon floor cell of the
// 13 x 9 window (the party at 6, 4), the town scroll of the 21 x 12 window.
extern int gOverlandOriginX, gOverlandOriginY;
extern int gDungeonOriginX, gDungeonOriginY;
extern int gTownScrollX, gTownScrollY;
// Set when a rebuilding scroll has finished.
extern int gFieldGlideDone;

void StartFieldView();
void ShowFieldView();
void HideFieldView();
void RebuildFieldView();
void StopFieldView();
int IsFieldViewHidden();
int IsFieldViewRebuilding();
// Recomputes the three origins from gFieldState.
void UpdateFieldViewOrigin();
// Forces the next shown frame to switch the layers (after a load).
void ResetShownKind();
// The kind the view shows: 0 overland, 1 town, 2 dungeon; 255 before the
// first frame, -1 after ResetShownKind.
int GetShownFieldKind();
// How many times the view has switched its layers to a kind (for tests).
int FieldViewSwitchCount();
// The town scroll (column, row) of a party cell by the town's layout type.
void TownScrollFor(int layoutType, int x, int y, int* scrollX, int* scrollY);
// The line naming the place and the position, as the text log shows it.
void ComposeFieldPlaceLine(char* out, int size);
