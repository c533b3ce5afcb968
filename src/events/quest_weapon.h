// What the story quests have to say about a member's equipment: the quest
// of the spirits' staff moves its spell as the staff goes between the hand
// and the spare slot or leaves the member; the quest items mark their
// bearer when worn; the transformed forms keep the weapon they hold; and a
// quest takes its item back from a character who leaves the party or the
// roster.
//
// The story quests are not built yet: the hooks that follow a quest item
// are stand-ins that change nothing until the quest code gives them its
// rules. The fixed weapon of the transformed forms needs no quest and is
// kept already.
#pragma once

#include <cstdint>

struct CharaRecord;

// After SwapWeapons exchanged the hand and the spare weapon.
void StoryWeaponSwapHook(CharaRecord* rec);
// After RestoreMainWeapon (whether or not it swapped back).
void StoryWeaponRestoreHook(CharaRecord* rec);
// A member of a party slot put an item on (equipment screen, shop).
void NotifyQuestItemEquip(int partySlot, int32_t item);
// An item left a character's slot.
void NotifyQuestEquipChange(CharaRecord* rec, int32_t item);

// The transformed forms (types 243, 244 and 245) keep their first weapon.
int HasFixedWeapon(int partySlot);
// For such a member: "武器１の変更はできません！" is said over any open
// prompt, which comes back after the confirmation; 1 (the caller gives the
// change up). 0 for any other member, with nothing shown.
int RefuseWeaponChange(int partySlot);
// A character leaves: the running quest takes its item out of the
// character's slots into the stored items; the item id taken, or -1.
int32_t ReclaimQuestItem(CharaRecord* rec);
