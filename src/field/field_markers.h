// Field markers: characters standing on the field who are not wandering
// groups (a roaming quest character, the giver of a story gift, persons the
// event scripts place), each shown as its character's field figure on a
// cell of the current field kind. They live in four lists, one per kind of
// caller; the field view draws, hides and scrolls them with the map.
#pragma once

#include <cstdint>

struct CharaRecord;
class Sprite;

enum FieldMarkerList : int {
    MARKER_LIST_FIRST = 0,   // only cleared, drawn and scrolled
    MARKER_LIST_FIELD = 1,   // AddFieldMarker / RemoveFieldMarker
    MARKER_LIST_GIFT = 2,    // AddGiftMarker / ClearGiftMarkers
    MARKER_LIST_SCRIPT = 3,  // AddScriptMarker / RemoveFieldMarkerB
    MARKER_LIST_COUNT = 4,
};

// A record of the running game only (never saved): plainly aligned, so
// that its sprite handles can be passed by address.
struct FieldMarker {
    uint8_t kind;        // always 2
    int32_t key;         // the caller's, unique in its list
    Sprite* body;        // the figure's two layers
    Sprite* overlay;
    int32_t pose;        // the facing
    int32_t x;           // cell of the current field kind
    int32_t y;
    CharaRecord* chara;  // the character shown
    uint8_t poseStyle;   // 1 a fixed pose, else walking
};

// Adding a key already in the list only updates its character (answer 1);
// otherwise a new marker is appended and the answer is the new count.
int AddFieldMarker(int key, int x, int y, int pose, CharaRecord* chara);
int AddGiftMarker(int key, int x, int y, int pose, CharaRecord* chara);
int AddScriptMarker(int key, int x, int y, int pose, CharaRecord* chara, int poseStyle);
// The first marker with the key goes; a missing key does nothing.
void RemoveFieldMarker(int key);
void RemoveFieldMarkerB(int key);
void ClearGiftMarkers();
// Destroys every marker's sprites and empties the list (count 0).
void ClearFieldMarkerList(int list);
void ClearAllFieldMarkers();
int FieldMarkerCount(int list);
// The marker of a key in a list; null when there is none.
const FieldMarker* FindFieldMarker(int list, int key);

// Where a figure of that body kind (0-2, 48, 80 or 128 pixels) stands from
// the top-left of its cell's picture, so that its feet are on the cell:
// dungeons (FIELD_DUNGEON) place it differently from the overland map and
// towns.
void FieldFigureOffset(int fieldKind, int bodyKind, int* dx, int* dy);

// The screen position of a marker's figure on cell (x, y) of the current
// field kind with the body kind of its character; 0 when the cell lies
// outside the view window.
int FieldMarkerScreenPosition(int x, int y, int bodyKind, int* sx, int* sy);
// The depth of a marker's body (its overlay one deeper): 5000 on a row
// below the party's, else 5002.
int FieldMarkerDepth(int y);

// The view's calls: every frame it is shown, when it is hidden, and the
// glide of a scroll (every marker in the window moves back by the shift and
// glides to its place).
void UpdateFieldMarkers();
void HideFieldMarkers();
void StartFieldMarkerGlides(int shiftX, int shiftY, int step);
int StepFieldMarkerGlides();
