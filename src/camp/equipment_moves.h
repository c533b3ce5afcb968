// Moving items between the party's bag and a member's slots: one slot, all
// of them, or the member's own pick of the best arms in the bag. The
// equipment and possessions screens, the dismissal and the shops' hand-over
// use these. The bag holds at most 99 items: an item only leaves a slot
// while the bag has room, unless the move puts another item in its place.
#pragma once

#include <cstdint>

// The slot groups of a member.
enum EquipGroup : int {
    EQUIP_GROUP_ARMS = 1,   // 5 slots: weapons 1 and 2, armour, shield, gear
    EQUIP_GROUP_MAGIC = 2,  // 8 slots: spells 1-3, scrolls 1-5
    EQUIP_GROUP_TOOLS = 3,  // 8 tool slots
};
inline constexpr int kBagLimit = 99;

// The number of slots of a group (0 for an unknown one).
int EquipGroupSize(int group);
// The slot kind (SlotKind) of a group's slot index; -1 outside the group.
int EquipGroupSlotKind(int group, int index);
// A member's slot of a group: the item (-1 empty or no such slot), a store,
// and a take that empties it and answers what it held.
int32_t GetGroupSlot(int group, int partySlot, int index);
void SetGroupSlot(int group, int partySlot, int index, int32_t item);
int32_t TakeGroupSlot(int group, int partySlot, int index);

// Takes the slot's item into the bag. Without force, an item stays when the
// bag holds 99 or more ("持物がいっぱいです！！" when showMessage) and the
// answer is 0. A fixed first weapon stays where it is (answer 1). Else 1.
int UnequipToBag(int group, int partySlot, int index, int force, int showMessage);
// Whatever the slot held goes to the bag (even a full one), the item comes
// out of the bag into the slot.
void EquipFromBag(int group, int partySlot, int index, int32_t item);
// Arms, scrolls and tools go to the bag slot by slot; a group stops at its
// first refusal. Learned spells stay.
void UnequipAllToBag(int partySlot, int showMessage);
// The member takes the best arms of the bag for weapons 1 and 2, armour and
// shield (never the gear): 1 when something was put on, 2 when nothing
// better was found, 0 when nothing fits and nothing is worn.
int BestEquipment(int partySlot);
// 1 when the member wears any arms, or the bag holds something for the
// first weapon, the armour or the shield, or two things for the second
// weapon.
int CanEquipAnything(int partySlot);
// The member says how BestEquipment went, in its own manner, and the
// screen waits until the window closes. Only members who speak say it.
void SayEquipComment(int partySlot, int result);
