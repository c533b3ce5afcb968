// The overland view: 23 x 13 cells of 48 pixels around the party, three
// sprites a cell (front, tile, back), in the palette of the time of day.
// Beyond the map border it shows the neighbouring world's stored map where
// an open edge passage joins the two, and open sea (tile 104) elsewhere.
#pragma once

inline constexpr int kOverlandViewColumns = 23;
inline constexpr int kOverlandViewRows = 13;
inline constexpr int kOverlandCellSize = 48;
inline constexpr int kOverlandPartyX = 471;
inline constexpr int kOverlandPartyY = 276;
// Depths: the front layer, or over the party while it shows an upper tile.
inline constexpr int kOverlandFrontDepth = 6000;
inline constexpr int kOverlandUpperDepth = 4999;
inline constexpr int kOverlandTileDepth = 6001;
inline constexpr int kOverlandBackDepth = 6002;
// A picture that clears its sprite.
inline constexpr int kNoViewCell = -1;

// The pictures of one view cell. animateBack: the back shows the water
// animation (8 cells, 8 frames each, looping, all in one phase).
struct OverlandCellPictures {
    int front = kNoViewCell;
    int frontDepth = kOverlandFrontDepth;
    int tile = kNoViewCell;
    int back = kNoViewCell;
    bool animateBack = false;
};

// The palette base by day phase 0-3, in a special world the second set; and
// the base of the codes from 1000 up.
int OverlandPaletteBase(int phase, int specialWorld);
int OverlandSecondBase(int phase, int specialWorld);
// Tile t, upper tile u, overlay v with the two bases.
OverlandCellPictures OverlandCellImages(int tile, int upper, int overlay, int palette, int second);
// What the view reads at map cell (x, y), inside or beyond the border.
void ReadOverlandViewCell(int x, int y, int* tile, int* upper, int* overlay);
// The screen position of view cell (c, r).
void OverlandViewCellPosition(int c, int r, int* x, int* y);
// 1 when the current world is a special world (its palettes differ).
int IsCurrentWorldSpecial();

void CreateOverlandView();
void DestroyOverlandView();
void HideOverlandView();
// Every cell from the overland origin, in the current day phase.
void DrawOverlandView();
// The scroll after a step in `facing`; StepOverlandGlide answers 1 when done.
void StartOverlandGlide(int facing, int step);
int StepOverlandGlide();

// The site hint of the key and mouse control: cell 2939 + (flag != 0).
void ShowSiteHint(int flag);
void HideSiteHint();
const class Sprite* SiteHintSprite();
