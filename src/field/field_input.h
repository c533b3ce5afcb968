// Field input: a small task beside the field task turns the keys or the
// mouse into one field command in every frame in which the field waits for
// one. The control option chooses the decoder; F12 cycles it.
#pragma once

#include "field/field_task.h"

void StartFieldInputTask(FieldInputRecord* record);
// F12 steps the control option: mouse only -> keys and mouse -> keys only
// -> mouse only.
void CycleInputModeKey();
// One frame's command into the record (has-command 1 unless it is none).
void ReadFieldInput(FieldInputRecord* record);
int DecodeFieldKeys();
int DecodeFieldMouse();

// The screen geometry of the mouse decoder for the current field kind: the
// party's anchor and centre points and the view cell of the pointer.
struct FieldMouseFrame {
    int anchorX, anchorY;   // A
    int centreX, centreY;   // Q
    int range;              // direct steps reach this many cells (0: no limit)
    int partyColumn, partyRow;
};
FieldMouseFrame CurrentFieldMouseFrame();
// The view cell under a screen point: column (x - 8) / 48 + 1 (in a town
// without the + 1), row (y - 32) / 48.
void PointerViewCell(int x, int y, int* column, int* row);
// 1 inside the map area x 9-1015, y 33-607.
int IsInFieldMapArea(int x, int y);
