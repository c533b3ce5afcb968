#include "events/quest_weapon.h"

void StoryWeaponSwapHook(CharaRecord*) {}
void StoryWeaponRestoreHook(CharaRecord*) {}
