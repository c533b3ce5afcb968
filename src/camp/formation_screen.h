// The tactics screen's state that the menu toolkit touches: the sprite
// marking the selected member on the formation grid.
#pragma once

class Sprite;

// Null while the tactics screen is not open.
extern Sprite* gFormationSelectionSprite;
