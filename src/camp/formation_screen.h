// Stand-in for the tactics screen's state that the menu toolkit touches:
// the sprite marking the selected member on the formation grid. The camp
// subsystem replaces it with the screen itself.
#pragma once

class Sprite;

// Null while the tactics screen is not open.
extern Sprite* gFormationSelectionSprite;
