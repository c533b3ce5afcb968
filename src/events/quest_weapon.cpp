/*
 * Tells whether the member in a party slot is of type 243, 244 or 245 and so keeps its first
 * weapon, and refuses a weapon change for such a member with a prompt notice.
 */
#include "events/quest_weapon.h"

#include "camp/sub_screen.h"
#include "gamedata/chara.h"
#include "gamedata/party.h"

void StoryWeaponSwapHook(CharaRecord*) {}
void StoryWeaponRestoreHook(CharaRecord*) {}
void NotifyQuestItemEquip(int, int32_t) {}
void NotifyQuestEquipChange(CharaRecord*, int32_t) {}

int HasFixedWeapon(int partySlot) {
    CharaRecord* rec = nullptr;
    // An empty party slot or a null record has no fixed weapon.
    if (TryGetPartyChara(partySlot, &rec) == kPartySlotEmpty || !rec) return 0;
    return IsCharaType243(rec) || IsCharaType244(rec) || IsCharaType245(rec) ? 1 : 0;
}

int RefuseWeaponChange(int partySlot) {
    if (!HasFixedWeapon(partySlot)) return 0;
    // The notice goes up and 1 tells the caller to give the change up.
    ShowPromptNotice("武器１の変更はできません！");
    return 1;
}

int32_t ReclaimQuestItem(CharaRecord*) { return -1; }
