// Using an item, a scroll or a learned spell outside battle: an event may
// claim the use first, the use is announced, its effect applies by the
// item's action code or number, the item and its cost are spent, the item
// numbers the camp and the field act on are left behind, and a user whose
// HP the cost took to 0 falls: the hero ends the game, another member stays
// behind where the party is.
#pragma once

#include <cstdint>
#include <string>

struct CharaRecord;

// What is used: the instance id (a learned spell: its number), the row kind
// it came as (ROW_KIND_SPELL a learned spell, ROW_KIND_SCROLL a scroll, any
// other a tool) and the item.dat number.
struct ItemUse {
    int32_t reference;
    int16_t kind;
    int16_t number;
};
// The use of a bag item or of a member's slot item by its instance id, and
// of a learned spell by its number.
ItemUse ItemUseOf(int32_t instance);
ItemUse SpellUseOf(int number);

// The use by the member of party slot `user` on `target` (-1: the user);
// slotIndex is the member's slot it came from (0-7 of its magic or tool
// slots) or -1 for the bag. 1 when the user fell (the hero, or a member who
// left the party), else 0.
int UseItemInCamp(int user, int target, int slotIndex, ItemUse use);
// The dispatcher: 1 when the use took effect. Spends the item and the cost
// whatever the result.
int ApplyItemEffect(ItemUse use, int user, int target, int slotIndex);
// Restoration and cures on one member; 1 when it took effect. Without
// `silent` a use without effect says so.
int ApplyStandardEffect(ItemUse use, int member, int silent);
void ConsumeUsedItem(ItemUse use, int user, int slotIndex);
void PayItemCost(ItemUse use, int user);
// 0 the user stands; 1 the hero fell (the game is over); 2 the user left
// the party (or the other world gave the hero back).
int CheckUserFallen(int user);

// The result lines, each in the prompt window over any prompt that was open.
void AnnounceItemUse(ItemUse use);
void ShowNoEffect();
void ShowRecoveryLine(int amount, int mp, int member);
void ShowCureLine(int conditionsBefore, int cureCode, int member);
// The text ShowCureLine says for a condition word before the cure; "●"
// stands for the member.
const char* CureLineText(int conditionsBefore, int cureCode);
