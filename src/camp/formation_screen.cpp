#include "camp/formation_screen.h"

Sprite* gFormationSelectionSprite = nullptr;
