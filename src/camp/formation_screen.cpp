/*
 * Defines the tactics screen's selection sprite pointer and passes its address to
 * KeepSpriteHandles.
 */
#include "camp/formation_screen.h"

#include "platform/sprite.h"

Sprite* gFormationSelectionSprite = nullptr;
[[maybe_unused]] const int kFormationSelectionSpriteKept = KeepSpriteHandles(&gFormationSelectionSprite, 1);
