// The mini-map: on the overland map the player can lay a small map of the
// whole current world over the field, one 2 x 2 dot per cell coloured by
// terrain and site, with a blinking dot for the party. Menu key 3 (keypad 3
// or L) or a click on the strip at the top left toggles it while the field
// itself runs on the overland map.
#pragma once

// The colour cell (42-50) of world map cell (x, y) of the current map.
int MiniMapDotCell(int x, int y);

// Spawns the mini-map task unless it runs already; it ends when *exitFlag
// becomes 1, destroying its sprites.
void StartMiniMap(int* exitFlag);
// 1 while the map is shown (for tests).
int IsMiniMapShown();
