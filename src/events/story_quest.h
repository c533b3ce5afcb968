// The story quest: early in a game a stranger in the first town offers the
// hero one of six pieces of equipment, and the choice starts one of six
// quests bound to that item and to the member who carries it. This file
// keeps the quest's record (gStoryQuest, saved whole), the gift scene that
// starts a quest, and the rules that tie the quest items to the characters
// who equip, swap, drop or lose them; the field and the battle ask for the
// quests' scenes through story_triggers.h.
#pragma once

#include <cstdint>

struct CharaRecord;

// The quest items by choice 1-6 of the gift: sword, staff, blade, gear,
// robe, chain (Weapon.dat numbers).
inline constexpr int kQuestItems[7] = {0, 462, 461, 460, 464, 478, 479};
inline constexpr int kSpiritSpell = 289;
inline constexpr int kGiverTemplate = 287;
inline constexpr int32_t kNoQuestMember = -1;
inline constexpr int32_t kNoFairyMember = 0xFFFF;

// --- The gift --------------------------------------------------------------

// No quest given or closed, the hero at level 4 or below, the party in the
// first town (town 0).
int IsGiftSceneOpen();
// And the party stands on the giver's cell.
int IsGiftDue();
// The giver's cell and character for the field marker.
void GetGiftGiverMarker(int* x, int* y, CharaRecord** chara);
// What choice 1-6 or 9 of the gift does once the item is (given = 1) or is
// not (0) in the stored items: a quest begins, or the quests close for the
// game.
void ApplyGiftChoice(int choice, int given);
// Gives an item (kind 0 Weapon.dat, 1 item.dat; room is made first through
// the sort screen, and the player may decline: 0, nothing given) or gold
// (kind 2, saturating), with its line in the prompt window. 1 when given.
int GiveStoryItem(int context, int subcontext, int kind, int value);
// The gift scene's task body (scene kind 0).
void RunGiftScene();

// --- The quest items --------------------------------------------------------

// A member of a party slot put an item on (equipment screen, shop).
void NotifyQuestItemEquip(int partySlot, int32_t item);
// An item left a character's slot.
void NotifyQuestEquipChange(CharaRecord* rec, int32_t item);
// After SwapWeapons exchanged the hand and the spare weapon, and after
// RestoreMainWeapon: the spirits' spell follows their staff.
void StoryWeaponSwapHook(CharaRecord* rec);
void StoryWeaponRestoreHook(CharaRecord* rec);
// A character leaves the party or the roster: the running quest takes its
// item out of the character's slots into the stored items (when they hold at
// most 98); the item id taken, or -1.
int32_t ReclaimQuestItem(CharaRecord* rec);
// After a transformation: what the new form may not hold leaves it.
void TakeQuestItems(int rosterIndex, int questType);

// The transformed forms (types 243, 244 and 245) keep their first weapon.
int HasFixedWeapon(int partySlot);
// For such a member: "武器１の変更はできません！" is said over any open
// prompt, which comes back after the confirmation; 1 (the caller gives the
// change up). 0 for any other member, with nothing shown.
int RefuseWeaponChange(int partySlot);

// --- Queries ------------------------------------------------------------------

// The trainee of quest 1 and its stages are asked through event_queries.h
// (IsTrainingQuestChara, IsTrainingQuestRecruitStage).
int IsUndeadForm(int rosterIndex);
int IsBeastForm(int rosterIndex);
// The item id of the quest item of that Weapon.dat number; -1 none.
int32_t GetQuestItemId(int number);
// The quest runs: given, not finished, and the game's story stage still 0.
int IsStoryQuestRunning();
