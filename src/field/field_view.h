// The field view: one task that draws the field around the party, steered
// by a single state (shown, hidden, rebuilding after a step, stopped), and
// the view origins the input and the route measure the screen from.
//
// Until the map views are drawn, the view is a plain placeholder: a text
// map of the cells around the party and a line naming the place and the
// position, which also goes to the text log whenever it changes.
#pragma once

enum FieldViewState : int { VIEW_SHOW = 0, VIEW_HIDE = 1, VIEW_REBUILD = 2, VIEW_STOP = 255 };

extern int gFieldViewState;
// The view origins: the overland map cell of view cell (0, 0) of the 23 x 13
// window (the party at column 11, row 6), the dungeon floor cell of the
// 13 x 9 window (the party at 6, 4), the town scroll of the 21 x 12 window.
extern int gOverlandOriginX, gOverlandOriginY;
extern int gDungeonOriginX, gDungeonOriginY;
extern int gTownScrollX, gTownScrollY;

void StartFieldView();
void ShowFieldView();
void HideFieldView();
void RebuildFieldView();
void StopFieldView();
int IsFieldViewHidden();
int IsFieldViewRebuilding();
// Recomputes the three origins from gFieldState.
void UpdateFieldViewOrigin();
// Forces the next shown frame to redraw everything (after a load).
void ResetShownKind();
// The town scroll of a party cell by the town's layout type.
void TownScrollFor(int layoutType, int x, int y, int* scrollX, int* scrollY);
