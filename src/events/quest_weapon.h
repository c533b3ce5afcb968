// What the story quests do when a character swaps its weapons: the quest of
// the spirits' staff moves its spell between the first spell slot and
// nowhere as the staff goes between the hand and the spare slot.
//
// Stand-in: the story quests are not built yet, and until they are these
// change nothing. The quest code replaces the bodies with its own rules.
#pragma once

struct CharaRecord;

// After SwapWeapons exchanged the hand and the spare weapon.
void StoryWeaponSwapHook(CharaRecord* rec);
// After RestoreMainWeapon (whether or not it swapped back).
void StoryWeaponRestoreHook(CharaRecord* rec);
