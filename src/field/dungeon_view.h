// The dungeon view: 13 x 9 cells of 80 pixels around the party on a floor,
// four sprites a cell (ground, tile, animation, top), in the picture set of
// the dungeon's entrance kind. Only cells the party has once lit show what
// they are; the top layer hangs over the party except in caves.
#pragma once

inline constexpr int kDungeonViewColumns = 13;
inline constexpr int kDungeonViewRows = 9;
inline constexpr int kDungeonCellSize = 80;
inline constexpr int kDungeonPartyX = 472;
inline constexpr int kDungeonPartyY = 274;
inline constexpr int kCaveLift = 32;

struct DungeonImageSet {
    int base;            // B1: tiles and objects by code
    int unlitTop;        // B2
    int litTop;          // B3
    int object;          // O: the variant objects, code 1000 on
    int objectUnlitTop;
    int objectLitTop;
};

// Entrance kind 0-3 (anything else reads as 0).
DungeonImageSet DungeonImages(int entranceKind);
int IsCaveEntranceKind(int entranceKind);

inline constexpr int kDungeonNoChange = -2;  // the sprite keeps what it shows
struct DungeonCellPictures {
    int ground = -1;       // -1 cleared, kDungeonNoChange kept
    int groundDepth = 6000;
    int tile = -1;
    int top = -1;
    bool water = false;    // the cave water animation (seen cave cells)
};
// The pictures of a floor cell with tile t and shown overlay o.
DungeonCellPictures DungeonCellImages(int entranceKind, int tile, int shownOverlay, int lit);

// The reveal radius: 2 with a far-sighted member in the party, else 1.
int DungeonRevealRadius();
// Cells around the party in its area (or without a second area tag) get
// their shown overlay from their object layer.
void RevealAroundParty(int dungeon, int floor, int x, int y, int radius);

// The current dungeon's entrance kind (0 when there is none).
int CurrentDungeonEntranceKind();

void CreateDungeonView();
void DestroyDungeonView();
void HideDungeonView();
// Reveals around the party, then draws every view cell from the origin.
void DrawDungeonView();
void StartDungeonGlide(int facing, int step);
int StepDungeonGlide();
// The screen position of view cell (c, r) (the animation and top layers).
void DungeonViewCellPosition(int c, int r, int* x, int* y);

// The stair buttons of the mouse control: stairs bit 1 up, bit 2 down;
// highlight 0 none, 1 up, 2 down.
void ShowStairButtons(int stairs, int highlight);
void HideStairButtons();
const class Sprite* UpStairButton();
const class Sprite* DownStairButton();
