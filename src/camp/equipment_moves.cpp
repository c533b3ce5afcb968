/*
 * Moves items between the party's bag and a member's slots through the party-slot accessors. The
 * Get/Set/Take trio maps a group and index to a slot kind, and gives kNoItem or does nothing for
 * an unknown index or an empty party slot. UnequipToBag and EquipFromBag are the single-slot
 * moves; UnequipAllToBag and BestEquipment are built from them. Candidates asks the
 * selectable-stock lists which bag items fit an arms slot, and BestEquipment and CanEquipAnything
 * rely on the first candidate being the best. SayEquipComment turns BestEquipment's answer into a
 * spoken line.
 */
#include "camp/equipment_moves.h"

#include <string>
#include <string_view>
#include <vector>

#include "camp/sub_screen.h"
#include "events/story_quest.h"
#include "gamedata/chara.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "platform/game_rand.h"
#include "ui/list_pager.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/speech_marks.h"

namespace {

constexpr int kArmsSlotCount = 5;
constexpr int kGroupSlotCount = 8;
constexpr int kSlotWeapon1 = 0;
constexpr int kSlotWeapon2 = 1;

// The arms slots whose changes the quests follow: weapon 1, armour, gear.
bool QuestWatchesSlot(int group, int index) { return group == EQUIP_GROUP_ARMS && (index == 0 || index == 2 || index == 4); }

// The bag's items for an arms slot of the member, best first.
std::vector<int32_t> Candidates(int armsIndex, int partySlot) {
    ListRow* rows = nullptr;
    ListPager pager;
    // The stock filter takes the arms slot as a 1-based number, so weapon 1 is filter 1. The item
    // list screen passes its 1-based slot in the same way.
    const int filter = armsIndex + 1;
    const int count = CountSelectableStock(&rows, &pager, SELECT_LIST_EQUIPMENT, filter, partySlot);
    std::vector<int32_t> ids;
    // The rows are filled only when the count is positive, and they are freed in every case. The
    // result is empty when nothing fits or the fill fails.
    if (count > 0 && FillSelectableStock(rows, count, &pager, SELECT_LIST_EQUIPMENT, filter, partySlot))
        for (int i = 0; i < count; ++i) ids.push_back(static_cast<int32_t>(rows[i].reference));
    FreeRows(&rows);
    return ids;
}

int Attack(const CharaRecord* rec, int32_t item) { return CalcAttackWith(rec, item); }

// How good the item is in its slot: defence for armour, shield and gear,
// attack for weapons.
int Worth(const CharaRecord* rec, int32_t item) {
    WeaponRecord record{};
    GetInstanceWeaponRecord(item, &record);
    // Item types at or above WEAPON_TYPE_ARMOUR are weighed by defence; everything below is
    // weighed by attack.
    return record.type >= WEAPON_TYPE_ARMOUR ? CalcDefenceWith(rec, item, 0) : CalcAttackWith(rec, item);
}

}  // namespace

int EquipGroupSize(int group) {
    switch (group) {
    case EQUIP_GROUP_ARMS: return kArmsSlotCount;
    case EQUIP_GROUP_MAGIC:
    case EQUIP_GROUP_TOOLS: return kGroupSlotCount;
    default: return 0;
    }
}

int EquipGroupSlotKind(int group, int index) {
    if (index < 0 || index >= EquipGroupSize(group)) return -1;
    switch (group) {
    case EQUIP_GROUP_ARMS: return SLOT_WEAPON1 + index;
    case EQUIP_GROUP_MAGIC: return SLOT_SPELL1 + index;
    default: return SLOT_TOOL1 + index;
    }
}

int32_t GetGroupSlot(int group, int partySlot, int index) {
    const int kind = EquipGroupSlotKind(group, index);
    if (kind < 0 || !IsPartySlotUsed(partySlot)) return kNoItem;
    return GetPartySlot(partySlot, kind);
}

void SetGroupSlot(int group, int partySlot, int index, int32_t item) {
    const int kind = EquipGroupSlotKind(group, index);
    if (kind < 0 || !IsPartySlotUsed(partySlot)) return;
    PutPartySlot(partySlot, kind, item);
}

int32_t TakeGroupSlot(int group, int partySlot, int index) {
    const int kind = EquipGroupSlotKind(group, index);
    if (kind < 0 || !IsPartySlotUsed(partySlot)) return kNoItem;
    return TakePartySlot(partySlot, kind);
}

int UnequipToBag(int group, int partySlot, int index, int force, int showMessage) {
    // The bag limit is checked only when the slot actually holds something, so an empty slot
    // always answers 1. force skips the check entirely, and that is how EquipFromBag can push into
    // a full bag.
    if (!force && GetGroupSlot(group, partySlot, index) != kNoItem && BeginBagList() >= kBagLimit) {
        if (showMessage) ShowPromptNotice("持物がいっぱいです！！");
        return 0;
    }
    // A fixed first weapon answers 1 without moving anything, so UnequipAllToBag goes on to the
    // next slot instead of stopping.
    if (group == EQUIP_GROUP_ARMS && index == kSlotWeapon1 && HasFixedWeapon(partySlot)) return 1;
    const int32_t item = TakeGroupSlot(group, partySlot, index);
    if (item != kNoItem) AddBagItem(item);
    // The quest code is notified even when the slot was empty, with item kNoItem.
    if (QuestWatchesSlot(group, index) && IsPartySlotUsed(partySlot))
        NotifyQuestEquipChange(GetPartyChara(partySlot), item);
    return 1;
}

void EquipFromBag(int group, int partySlot, int index, int32_t item) {
    // The old item is taken out first, forced, so the bag may briefly exceed the limit. The new
    // item goes in afterwards, and RemoveBagItem then brings the count back down by one.
    UnequipToBag(group, partySlot, index, 1, 1);
    SetGroupSlot(group, partySlot, index, item);
    if (QuestWatchesSlot(group, index)) NotifyQuestItemEquip(partySlot, item);
    RemoveBagItem(item);
}

void UnequipAllToBag(int partySlot, int showMessage) {
    struct Range {
        int group, first, last;
    };
    // Learned spells (magic 0-2) never leave.
    for (const Range r : {Range{EQUIP_GROUP_ARMS, 0, 4}, Range{EQUIP_GROUP_MAGIC, 3, 7}, Range{EQUIP_GROUP_TOOLS, 0, 7}})
        for (int index = r.first; index <= r.last; ++index)
            if (!UnequipToBag(r.group, partySlot, index, 0, showMessage)) break;
}

int BestEquipment(int partySlot) {
    CharaRecord* rec = nullptr;
    if (TryGetPartyChara(partySlot, &rec) == kPartySlotEmpty || !rec) return 0;
    int32_t worn[kArmsSlotCount];
    bool anyWorn = false;
    for (int i = 0; i < kArmsSlotCount; ++i) {
        worn[i] = GetGroupSlot(EQUIP_GROUP_ARMS, partySlot, i);
        anyWorn = anyWorn || worn[i] != kNoItem;
    }

    const bool fixed = HasFixedWeapon(partySlot) != 0;
    // There are four picks, for weapon 1, weapon 2, armour and shield. The gear slot (index 4) is
    // never chosen here.
    int32_t pick[4] = {kNoItem, kNoItem, kNoItem, kNoItem};
    const std::vector<int32_t> weapons1 = Candidates(0, partySlot);
    // With a fixed weapon, the first hand gets no pick, and the second hand may take the best
    // candidate itself.
    if (!fixed && !weapons1.empty()) pick[0] = weapons1[0];
    const std::vector<int32_t> weapons2 = Candidates(1, partySlot);
    if (fixed) {
        if (!weapons2.empty()) pick[1] = weapons2[0];
    } else {
        // A second weapon of another kind than the first: never the very
        // first candidate, which the first hand takes.
        for (size_t i = 1; i < weapons2.size(); ++i)
            if (GetItemNumber(weapons2[i]) != GetItemNumber(pick[0])) {
                pick[1] = weapons2[i];
                break;
            }
    }
    for (int slot = 2; slot <= 3; ++slot) {
        const std::vector<int32_t> c = Candidates(slot, partySlot);
        if (!c.empty()) pick[slot] = c[0];
    }
    // Answers 2 when nothing fits but something is worn, and 0 when the member has neither.
    if (pick[0] == kNoItem && pick[1] == kNoItem && pick[2] == kNoItem && pick[3] == kNoItem) return anyWorn ? 2 : 0;

    for (int slot = 0; slot < 4; ++slot) {
        if (pick[slot] == kNoItem || worn[slot] == kNoItem) continue;
        // A tie keeps the worn item. For example, a worn sword at attack 12 against a candidate at
        // 12 drops the candidate.
        if (Worth(rec, worn[slot]) >= Worth(rec, pick[slot])) {
            const int32_t dropped = pick[slot];
            pick[slot] = kNoItem;
            // The first hand keeps its weapon; the one it passed over may
            // still suit the second.
            if (slot == kSlotWeapon1 && GetItemNumber(worn[slot]) != GetItemNumber(dropped))
                pick[kSlotWeapon2] = dropped;
        }
    }

    // Slot 0 is handled before slot 1 in this loop. That order lets the step below change pick[1]
    // before the second hand is equipped.
    bool equipped = false;
    for (int slot = 0; slot < 4; ++slot) {
        if (pick[slot] != kNoItem) {
            EquipFromBag(EQUIP_GROUP_ARMS, partySlot, slot, pick[slot]);
            equipped = true;
        }
        if (slot != kSlotWeapon1 || pick[slot] == kNoItem) continue;
        // The weapon the first hand gave up may go to the second.
        const int32_t replaced = worn[kSlotWeapon1];
        // worn[0] is now in the bag, because EquipFromBag unequipped it. It becomes the second
        // pick when the second hand is empty or weaker, or when it beats the pick the second hand
        // already had.
        const int replacedAttack = Attack(rec, replaced);
        const int32_t held2 = GetGroupSlot(EQUIP_GROUP_ARMS, partySlot, kSlotWeapon2);
        if (pick[kSlotWeapon2] == kNoItem) {
            if (held2 == kNoItem || Attack(rec, held2) < replacedAttack) pick[kSlotWeapon2] = replaced;
        } else if (Attack(rec, pick[kSlotWeapon2]) < replacedAttack) {
            pick[kSlotWeapon2] = replaced;
        }
    }
    return equipped ? 1 : 2;
}

int CanEquipAnything(int partySlot) {
    for (int i = 0; i < kArmsSlotCount; ++i)
        if (GetGroupSlot(EQUIP_GROUP_ARMS, partySlot, i) != kNoItem) return 1;
    if (!Candidates(0, partySlot).empty() || !Candidates(2, partySlot).empty() || !Candidates(3, partySlot).empty())
        return 1;
    // Weapon 2 needs two candidates, because BestEquipment skips the first, which goes to the
    // first hand.
    return Candidates(1, partySlot).size() >= 2 ? 1 : 0;
}

void SayEquipComment(int partySlot, int result) {
    CharaRecord* rec = nullptr;
    if (TryGetPartyChara(partySlot, &rec) == kPartySlotEmpty || !rec) return;
    // Members of any other speech kind stay silent, and the screen goes on without a window.
    if (rec->templ.speechKind != SPEECH_SPEAKS) return;
    const char* line = nullptr;
    if (result == 1) {
        // A lone member gets its own line. Otherwise one of two lines is chosen by coin flip.
        if (CountPartyMembers() == 1)
            line = "これにしよう！！";
        else
            line = Rand() % 2 == 0 ? "どれがいいかな？やっぱりこれ④！！" : "①は、これをもらう②！";
    } else if (result == 2) {
        line = "①はこのままでいい②。";
    } else {
        line = "①に合う装備が一つもない②！";
    }
    const char* spoken = SpeechTextForMember(partySlot, line);
    if (!spoken) return;
    // Broken at its phrases where the member's words would make the balloon
    // cut a word; a line they did not change is left to the balloon's wrap.
    const std::string laidOut =
        std::string_view(spoken) == line
            ? std::string(spoken)
            : LaidOutForMessage(spoken, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(partySlot))});
    MessageRequest request;
    int done = 0;
    // The window is shown and done is polled frame by frame, so this call blocks its task until
    // the window closes.
    InitMessageRequest(&request, 0, partySlot + 1, MESSAGE_SIZE_AUTO, laidOut.c_str(), MESSAGE_WAIT_CONFIRM, 0, 0, &done);
    ShowMessage(&request);
    while (done != 0) WaitFrames(1);
}
