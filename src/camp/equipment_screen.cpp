/*
 * Runs the equipment sub-screen as a task-driven state machine. gSubScreenState selects the member
 * menu, the remove-all prompt, the group menu, or the slot loop of one group. Inside a slot loop,
 * gSubScreenStep selects the slot menu, the remove-one menu or the item list. Each routine shows
 * its buttons, polls once per frame until a choice, takes the menu down and writes the next state,
 * and EquipmentTask then dispatches again. Choosing another member while no button is hovered
 * switches gEquipMember without leaving the current level. All item moves go through the
 * equipment_moves functions.
 */
#include "camp/equipment_screen.h"

#include <cstring>

#include "camp/camp_lists.h"
#include "camp/equipment_moves.h"
#include "events/story_quest.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "platform/sprite.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/list_pages.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/menu_checks.h"
#include "ui/prompt_window.h"

// The chosen member as menu key 1-5; Member() turns it into a party slot, 0-4.
int32_t gEquipMember = 0;
// The chosen slot as menu key 1-8, used as index gEquipSlot-1 for the slot accessors. It is set to
// kBestSlot after the best-equipment command.
int32_t gEquipSlot = 0;

namespace {

constexpr int kCellEquipmentRight = 48034;

enum EquipState : int32_t {
    EQUIP_STATE_MEMBER = 0,
    EQUIP_STATE_REMOVE_ALL = 1,
    EQUIP_STATE_GROUP = 2,
    // The state is the group state plus the group number, so arms, magic and tools are states 3, 4
    // and 5. EquipmentTask subtracts EQUIP_STATE_GROUP to get the group back.
    EQUIP_STATE_ARMS = 3,   // 2 + the group
    // Not matched by any case in EquipmentTask, so it falls to the default there and ends the
    // task.
    EQUIP_STATE_LEAVE = 9,
};
// The values that SlotMenu, RemoveOneMenu and ItemList return, read by SlotLoop. STEP_BACK lies
// outside 0-2, so it sends SlotLoop back to the group menu.
enum SlotStep : int32_t { STEP_SLOT_MENU = 0, STEP_REMOVE_ONE = 1, STEP_ITEM_LIST = 2, STEP_BACK = 3 };

constexpr int kBestSlot = 8;

constexpr MenuLayout kMenuLayout = MenuColumn("1234567809");
// The slot menu of arms: the slots in the left column, "最強装備" (8) and
// "装備解除" (0) left in the right one.
constexpr MenuLayout kSlotLayout = MenuColumn("12345679", {.x = 56}).With(8, {450, 346}).With(0, {450, 378});
// The slot menu of magic and tools: eight slots in the column.
constexpr MenuLayout kSlotLayout8 = MenuColumn("123456789", {.x = 56}).With(0, {450, 378});
constexpr MenuLayout kListLayout = MenuColumn("123456789", {.x = 402}).With(0, {210, 378});

const char* const kArmsLabels[kMenuSlotCount] = {"装備解除", "武器１", "武器２", "鎧", "盾", "装具", "", "", "最強装備", "戻る"};
const char* const kMagicLabels[kMenuSlotCount] = {"装備解除", "呪文１", "呪文２", "呪文３", "巻物１",
                                                  "巻物２",   "巻物３", "巻物４", "巻物５", "戻る"};
const char* const kToolLabels[kMenuSlotCount] = {"装備解除", "道具１", "道具２", "道具３", "道具４",
                                                 "道具５",   "道具６", "道具７", "道具８", "戻る"};
const char* const kGroupLabels[kMenuSlotCount] = {"", "武装", "魔法", "道具", "", "", "", "", "", "戻る"};
const char* const kListLabels[kMenuSlotCount] = {"装備する", "", "", "", "", "", "", "", "", "戻る"};

constexpr int kCellBetter = 3085;
constexpr int kCellWorse = 3086;
constexpr int kCellEqual = 3087;

int Member() { return gEquipMember - 1; }

MenuLabels SlotLabels(int group) {
    return group == EQUIP_GROUP_ARMS ? kArmsLabels : group == EQUIP_GROUP_MAGIC ? kMagicLabels : kToolLabels;
}
const MenuLayout* SlotLayout(int group) { return group == EQUIP_GROUP_ARMS ? &kSlotLayout : &kSlotLayout8; }

// The member's name labels (rows) with "戻る", and the keys of used slots.
struct MemberLabels {
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    const char* pointers[kMenuSlotCount] = {};
    // keys receives the keys of the used member slots. Row 0 is replaced by label0, or left blank
    // when label0 is null, and row 9 is always "戻る".
    void Fill(char* keys, const char* label0) {
        GetMemberNameLabels(rows, keys);
        std::memset(rows[0], 0, kMenuLabelRowSize);
        if (label0) std::strncpy(rows[0], label0, kMenuLabelRowSize - 1);
        std::strncpy(rows[9], "戻る", kMenuLabelRowSize - 1);
        for (int i = 0; i < kMenuSlotCount; ++i) pointers[i] = rows[i];
    }
};

// Runs a menu to its choice and takes it down.
MenuSlotCode AskMenu(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    const MenuSlotCode choice = RunMenuPoll(keys, layout, labels);
    LeaveMenu();
    return choice;
}

void MemberMenu() {
    // Key 0 removes everything, keys 1-5 pick a member and key 9 leaves. Fill may narrow keys to
    // the used member slots.
    char keys[kMenuKeySetSize] = "0123459";
    MemberLabels labels;
    labels.Fill(keys, "全装備品解除");
    const MenuSlotCode choice = AskMenu(keys, &kMenuLayout, labels.pointers);
    if (choice == MENU_SLOT_9) {
        gSubScreenState = EQUIP_STATE_LEAVE;
    } else if (choice == MENU_SLOT_0) {
        gSubScreenState = EQUIP_STATE_REMOVE_ALL;
    } else if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) {
        gEquipMember = choice;
        gSubScreenState = EQUIP_STATE_GROUP;
    }
}

void RemoveAllMenu() {
    char keys[kMenuKeySetSize] = "123459";
    MemberLabels labels;
    labels.Fill(keys, nullptr);
    OpenPromptWindow("誰の装備を全て外しますか？", 0, 0);
    const MenuSlotCode choice = AskMenu(keys, &kMenuLayout, labels.pointers);
    // choice - 1 is the party slot. Any other choice simply closes the prompt and returns to the
    // member menu.
    if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) UnequipAllToBag(choice - 1, 1);
    ClosePromptWindow();
    gSubScreenState = EQUIP_STATE_MEMBER;
}

void GroupMenu() {
    char keys[kMenuKeySetSize] = "1239";
    // A group the member's class flags do not allow loses its key, so it cannot be chosen.
    for (int group = EQUIP_GROUP_ARMS; group <= EQUIP_GROUP_TOOLS; ++group)
        if (!MemberHasClassFlag(Member(), group, 0)) RemoveMenuKey(keys, group, kMenuKeySetSize);
    ShowMemberFrameA(kMarkFrameStyle, Member());
    ShowCommandButtons(keys, &kMenuLayout, kGroupLabels);
    MenuSlotCode choice = MENU_NONE;
    MenuSlotCode other = MENU_NONE;
    while (choice == MENU_NONE && other == MENU_NONE) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kMenuLayout, kGroupLabels, nullptr, 0);
        choice = DecodeMenuChoice(keys, hovered, 0, 0);
        // Another member is polled only when no button is hovered, so a click on a menu button
        // always wins.
        if (choice == MENU_NONE && hovered == MENU_NONE) other = PollOtherMember(gEquipMember);
    }
    LeaveMenu();
    // The state stays EQUIP_STATE_GROUP, and the next pass redraws the menu for the new member.
    if (other != MENU_NONE) {
        gEquipMember = other;
        gSubScreenState = EQUIP_STATE_GROUP;
        return;
    }
    HideMemberFrameA();
    if (choice == MENU_SLOT_9)
        gSubScreenState = EQUIP_STATE_MEMBER;
    else if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_3)
        gSubScreenState = static_cast<int32_t>(EQUIP_STATE_GROUP) + choice;
}

// The slot menu's keys: arms "01234589" less the slots the member may not
// use, magic "0456789" (spell slots are shown, not chosen), tools all.
void SlotMenuKeys(int group, char* keys, char* shown) {
    // Keys 1-5 are the arms slots, 0 removes one item, 8 is the best-equipment command and 9 goes
    // back. Keys 6 and 7 have empty labels and are never offered. Slots the member's class forbids
    // are dropped.
    if (group == EQUIP_GROUP_ARMS) {
        std::strcpy(keys, "01234589");
        for (int slot = 1; slot <= 5; ++slot)
            if (!MemberHasClassFlag(Member(), EQUIP_GROUP_ARMS, slot)) RemoveMenuKey(keys, slot, kMenuKeySetSize);
    } else {
        // In magic, keys 1-3 are the learned spell slots. They are left out of the choosable keys
        // but still shown, and come out greyed.
        std::strcpy(keys, group == EQUIP_GROUP_MAGIC ? "0456789" : "0123456789");
    }
    std::strcpy(shown, "0123456789");
}

// The keys of `shown` that are not in `keys`.
void GreyKeys(const char* shown, const char* keys, char* grey) {
    std::strcpy(grey, FilterMenuKeys(shown, keys, '!'));
}

void ShowMemberSlots(int group) {
    int16_t slots[kListPageRows];
    GetMemberSlotItems(Member(), group, slots);
    ShowEquipSlotRows(slots, group);
}

int SlotMenu(int group) {
    char keys[kMenuKeySetSize], shown[kMenuKeySetSize], grey[kMenuKeySetSize];
    SlotMenuKeys(group, keys, shown);
    GreyKeys(shown, keys, grey);
    const MenuLabels labels = SlotLabels(group);
    const MenuLayout* layout = SlotLayout(group);
    ShowMemberFrameA(kMarkFrameStyle, Member());
    ShowCommandButtonsGrey(shown, grey, layout, labels);
    ShowMemberSlots(group);
    MenuSlotCode choice = MENU_NONE;
    MenuSlotCode other = MENU_NONE;
    while (choice == MENU_NONE && other == MENU_NONE) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, layout, labels, nullptr, 0);
        choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice == MENU_NONE && hovered == MENU_NONE) other = PollOtherMember(gEquipMember);
    }
    LeaveMenu();
    DestroyItemSlotRows();
    if (other != MENU_NONE) {
        gEquipMember = other;
        return STEP_SLOT_MENU;
    }
    if (choice == MENU_SLOT_9) return STEP_BACK;
    if (choice == MENU_SLOT_0) return STEP_REMOVE_ONE;
    // The best-equipment command exists only for arms. After the member's comment the slot menu is
    // shown again, with the new items.
    if (group == EQUIP_GROUP_ARMS && choice == kBestSlot) {
        gEquipSlot = kBestSlot;
        SayEquipComment(Member(), BestEquipment(Member()));
        return STEP_SLOT_MENU;
    }
    gEquipSlot = choice;
    return STEP_ITEM_LIST;
}

int RemoveOneMenu(int group) {
    char keys[kMenuKeySetSize];
    // Arms offer slots 1-5 and back, other groups offer slots 1-8 and back. RemoveEmptySlotKeys
    // then drops the keys of slots that hold nothing.
    std::strcpy(keys, group == EQUIP_GROUP_ARMS ? "123459" : "123456789");
    RemoveEmptySlotKeys(Member(), group, keys);
    const MenuLabels labels = SlotLabels(group);
    const MenuLayout* layout = SlotLayout(group);
    OpenPromptWindow("どれを外しますか？", 0, 0);
    ShowMemberSlots(group);
    ShowCommandButtons(keys, layout, labels);
    for (;;) {
        const MenuSlotCode choice = RunMenuPoll(keys, layout, labels);
        if (choice == MENU_SLOT_9) break;
        // A refused first-weapon change keeps the menu open for another choice instead of leaving.
        if (group == EQUIP_GROUP_ARMS && choice == MENU_SLOT_1 && RefuseWeaponChange(Member())) continue;
        // A full bag shows its notice and removes nothing, yet the menu still closes.
        UnequipToBag(group, Member(), choice - 1, 0, 1);
        break;
    }
    LeaveMenu();
    DestroyItemSlotRows();
    ClosePromptWindow();
    return STEP_SLOT_MENU;
}

// The value a compare marker weighs for arms slot 1-4 with `item` (-1: the
// slot as it stands).
int SlotWorth(const CharaRecord* rec, int slot, int32_t item) {
    // Slots 3 and 4 (armour, shield) are weighed by defence. An empty slot falls back to the
    // member's effective defence.
    if (slot >= 3) {
        if (item == kNoItem) item = GetEquipSlot(rec, slot - 1);
        return item != kNoItem ? CalcDefenceWith(rec, item, 0) : rec->effStats[STAT_DEFENCE];
    }
    if (slot == 1) {
        if (item == kNoItem) item = GetEquipSlot(rec, SLOT_WEAPON1);
        return item != kNoItem ? CalcAttackWith(rec, item) : rec->effStats[STAT_ATTACK];
    }
    if (item == kNoItem) item = GetEquipSlot(rec, SLOT_WEAPON2);
    if (item != kNoItem) return CalcAttackWith(rec, item);
    // With weapon 2 empty but weapon 1 held, the worth is CalcAttackWith with no item, not the raw
    // attack stat.
    if (GetEquipSlot(rec, SLOT_WEAPON1) != kNoItem) return CalcAttackWith(rec, kNoItem);
    return rec->effStats[STAT_ATTACK];
}

struct Markers {
    Sprite* sprites[kListPageRows] = {};
    ~Markers() {
        for (Sprite*& s : sprites) DestroySprite(&s);
    }
    void Show(const CampItemList& list, int group, int slot) {
        for (Sprite*& s : sprites) DestroySprite(&s);
        // Markers appear only for arms slots 1-4; the gear slot and other groups get none. Earlier
        // markers are always cleared first.
        if (group != EQUIP_GROUP_ARMS || slot < 1 || slot > 4) return;
        const CharaRecord* rec = GetPartyChara(Member());
        const int now = SlotWorth(rec, slot, kNoItem);
        const int first = (list.pager.page - 1) * kListPageRows;
        for (int row = 0; row < kListPageRows; ++row) {
            const int32_t item = CampListItem(&list, first + row);
            if (item == kNoItem || !CreateSprite(&sprites[row])) continue;
            const int worth = SlotWorth(rec, slot, item);
            // Each row's worth is compared with the slot as it stands. For example, a current
            // attack of 20 against a row at 25 gives kCellBetter, and 20 gives kCellEqual.
            const int cell = worth > now ? kCellBetter : worth < now ? kCellWorse : kCellEqual;
            // Markers sit 32 pixels apart, so row 2 is placed at y = 128 + 64 = 192.
            sprites[row]->Place(cell, 432, 128 + 32 * row, 5000);
        }
    }
};

int ListTypeOf(int group) {
    return group == EQUIP_GROUP_ARMS ? SELECT_LIST_EQUIPMENT : group == EQUIP_GROUP_MAGIC ? SELECT_LIST_SCROLLS
                                                                                         : SELECT_LIST_ITEMS;
}

int ItemList(int group) {
    const int slot = gEquipSlot;
    const int member = Member();
    CampItemList list;
    // Only arms filter the list by the slot; magic and tools list every item of their type.
    OpenCampItemList(&list, ListTypeOf(group), group == EQUIP_GROUP_ARMS ? slot : 0, member);
    char keys[kMenuKeySetSize];
    ShowCampItemPage(&list, 1, "9", keys, &kListLayout);
    const int32_t current = GetGroupSlot(group, member, slot - 1);
    if (current != kNoItem) ShowItemDetailPanel(GetItemNumber(current), CampRowKind(current));

    // The other slots of the group become a second set of buttons, used to jump straight to
    // another slot's list. Remove, back and best are taken out of that set.
    char slotKeys[kMenuKeySetSize], shown[kMenuKeySetSize];
    SlotMenuKeys(group, slotKeys, shown);
    RemoveMenuKey(slotKeys, 0, kMenuKeySetSize);
    RemoveMenuKey(slotKeys, 9, kMenuKeySetSize);
    if (group == EQUIP_GROUP_ARMS) RemoveMenuKey(slotKeys, kBestSlot, kMenuKeySetSize);
    const MenuLabels slotLabels = SlotLabels(group);
    const MenuLayout* slotLayout = SlotLayout(group);
    ShowAltCommandButtons(slotKeys, slotLayout, slotLabels, slot);
    ShowMemberFrameA(kMarkFrameStyle, member);
    ShowCommandButtons(keys, &kListLayout, kListLabels);
    Markers markers;
    markers.Show(list, group, slot);

    int next = STEP_SLOT_MENU;
    for (;;) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kListLayout, kListLabels, &list.rects, 0);
        MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 1, 0);
        if (choice == MENU_NONE && hovered == MENU_NONE) {
            const MenuSlotCode other = PollSecondSet(slotKeys, slotLayout, slotLabels);
            // Picking the slot already shown does nothing. Any other slot restarts ItemList with
            // that slot through STEP_ITEM_LIST.
            if (other != MENU_NONE && other != slot) {
                gEquipSlot = other;
                next = STEP_ITEM_LIST;
                break;
            }
            continue;
        }
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            // A page change keeps the selection. Key 0 ("装備する") is added back when a row is still
            // selected, and the markers are redrawn for the new page.
            const int32_t selection = list.pager.selection;
            ShowCampItemPage(&list, list.pager.page + (choice == MENU_PAGE_NEXT ? 1 : -1), "9", keys, &kListLayout);
            list.pager.selection = selection;
            if (selection >= 0) AddMenuKey(keys, 0, kMenuKeySetSize);
            HideListCursor();
            RefreshCommandButtons(keys, &kListLayout, kListLabels);
            markers.Show(list, group, slot);
            continue;
        }
        bool equipNow = false;
        // A double click on rows 1-8 selects that row and then equips it at once, continuing as
        // key 0.
        if (choice >= MENU_DOUBLE_CLICK + 1 && choice <= MENU_DOUBLE_CLICK + 8) {
            choice = static_cast<MenuSlotCode>(choice - MENU_DOUBLE_CLICK);
            equipNow = true;
        }
        if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8) {
            SelectCampListRow(&list, (list.pager.page - 1) * kListPageRows + choice - 1, "9", keys, &kListLayout);
            if (group == EQUIP_GROUP_ARMS) SetCompareItem(CampSelectedItem(&list));
            RefreshCommandButtons(keys, &kListLayout, kListLabels);
            if (!equipNow) continue;
            choice = MENU_SLOT_0;
        }
        if (choice == MENU_SLOT_0 && CampSelectedItem(&list) != kNoItem) {
            // A refused first-weapon change keeps the list open.
            if (group == EQUIP_GROUP_ARMS && slot == 1 && RefuseWeaponChange(member)) continue;
            EquipFromBag(group, member, slot - 1, CampSelectedItem(&list));
            next = STEP_SLOT_MENU;
            break;
        }
        if (choice == MENU_SLOT_9) {
            // The first "戻る" only clears a selection; the next one leaves the list.
            if (list.pager.selection < 0) {
                next = STEP_SLOT_MENU;
                break;
            }
            ResetItemList(keys, &list.pager.selection);
            RefreshCommandButtons(keys, &kListLayout, kListLabels);
        }
    }
    // The Markers destructor frees the marker sprites when the function returns, after this
    // teardown.
    LeaveMenu();
    DestroyAltCommandButtons();
    CloseCampItemList(&list);
    ClearCompareItem();
    return next;
}

void SlotLoop(int group) {
    // The member is captured on entry so that a switch made inside a step can be detected after it
    // returns.
    const int32_t member = gEquipMember;
    for (;;) {
        int next;
        switch (gSubScreenStep) {
        case STEP_SLOT_MENU: next = SlotMenu(group); break;
        case STEP_REMOVE_ONE: next = RemoveOneMenu(group); break;
        case STEP_ITEM_LIST: next = ItemList(group); break;
        default: next = -1; break;
        }
        // Any step outside 0-2, including STEP_BACK, returns to the group menu and resets the step
        // for the next slot loop.
        if (next < STEP_SLOT_MENU || next > STEP_ITEM_LIST) {
            gSubScreenState = EQUIP_STATE_GROUP;
            gSubScreenStep = 0;
            HideMemberFrameA();
            return;
        }
        gSubScreenStep = next;
        // Another member chosen: the loop starts again with that member's
        // slots.
        if (gEquipMember != member) {
            gSubScreenStep = STEP_SLOT_MENU;
            return;
        }
    }
}

void EquipmentTask(void*) {
    ShowScreenBackdrop(kCellCampBackdropLeft, kCellEquipmentRight);
    for (;;) {
        switch (gSubScreenState) {
        case EQUIP_STATE_MEMBER: MemberMenu(); break;
        case EQUIP_STATE_REMOVE_ALL: RemoveAllMenu(); break;
        case EQUIP_STATE_GROUP: GroupMenu(); break;
        case EQUIP_STATE_ARMS:
        case EQUIP_STATE_ARMS + 1:
        // State minus EQUIP_STATE_GROUP gives group 1, 2 or 3 for arms, magic or tools.
        case EQUIP_STATE_ARMS + 2: SlotLoop(gSubScreenState - EQUIP_STATE_GROUP); break;
        default:
            // Reached for EQUIP_STATE_LEAVE and any other unknown state; the task then ends.
            HideMemberFrameA();
            return;
        }
    }
}

}  // namespace

void StartEquipmentScreen(ScreenRequest* request) { StartSubScreenTask(EquipmentTask, nullptr, request); }
