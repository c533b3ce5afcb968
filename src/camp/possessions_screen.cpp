/*
 * Runs the possessions screen as a sub-screen task that dispatches on gSubScreenState until a camp
 * action is pending: the menu state picks a list, and the arms, scrolls and tools states hand over
 * to ListLoop. ListLoop runs one step function at a time; each step returns the next step number,
 * which ListLoop stores in gSubScreenStep. The list step records its chosen item in gSelected for
 * the action steps that follow. gEquipMember and gUseUser carry the chosen member (party slot + 1)
 * from one step to the next. gItemListResume lets the list pick its row again when an action is
 * backed out of. RunBagItemList enters the same loop from another screen's task.
 */
#include "camp/possessions_screen.h"

#include <cstdio>
#include <cstring>

#include "camp/camp_lists.h"
#include "camp/camp_menu.h"
#include "camp/camp_sleep.h"
#include "camp/sub_screen.h"
#include "camp/equipment_moves.h"
#include "camp/equipment_screen.h"
#include "camp/item_use.h"
#include "camp/keys_calendar.h"
#include "camp/kept_letters.h"
#include "events/story_quest.h"
#include "field/field_state.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/list_pages.h"
#include "ui/menu_checks.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/prompt_window.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"

// Set from the pager's selection just before the list hands over to an action step. Reset to -1 by
// each completed equip, use or discard, and by Menu and RunBagItemList.
int32_t gItemListResume = -1;
// Set by WhoUses. OnWhom changes it when another user is picked from its second set.
int32_t gUseUser = 0;

namespace {

constexpr int kCellPossessionsRight = 48035;
// Compared with CurrentRestRule() in WhoUses to refuse magic and items where the party rests.
constexpr int kRuleNoMagic = 1;

// Menu stores the chosen menu slot directly as the state, so these values have to follow the
// menu's keys 1-6.
enum PossessionsState : int32_t {
    POSSESSIONS_MENU = 0,
    POSSESSIONS_ARMS = 1,
    POSSESSIONS_SCROLLS = 2,
    POSSESSIONS_TOOLS = 3,
    POSSESSIONS_LETTERS = 4,
    POSSESSIONS_KEYS = 5,
    POSSESSIONS_VALUABLES = 6,
};
// The three list steps all run ItemListStep; which one is used only follows the input mode.
// STEP_LEAVE_LIST, or any negative step, ends ListLoop.
enum ListStep : int32_t {
    STEP_LIST_KEYS = 0,
    STEP_ACTIONS = 1,
    STEP_WHO_EQUIPS = 2,
    STEP_WHERE = 3,
    STEP_DISCARD = 4,
    STEP_WHO_USES = 5,
    STEP_ON_WHOM = 6,
    STEP_LIST_MOUSE = 7,
    STEP_LIST_BOTH = 8,
    STEP_LEAVE_LIST = 9,
};

// Keys 7 and 8 are absent, so only six lists and "戻る" can be chosen.
constexpr MenuLayout kMenuLayout = MenuColumn("1234569");
const char* const kMenuLabels[kMenuSlotCount] = {"", "武装", "巻物", "道具", "手紙", "鍵", "貴重品", "", "", "戻る"};

// Slots 1-8 are the list rows. Slot 0 ("決定") is moved to its own position under the actions.
constexpr MenuLayout kListLayout = MenuColumn("123456789", {.x = 402}).With(0, {210, 378});
const char* const kListLabels[kMenuSlotCount] = {"決定", "", "", "", "", "", "", "", "", "戻る"};

// The arms actions have no key 2, because ActionKeys never adds "使う" there. Their column therefore
// starts lower than the item actions'.
constexpr MenuLayout kArmsActionLayout = MenuColumn("139", {.x = 210, .firstY = 346});
constexpr MenuLayout kItemActionLayout = MenuColumn("1239", {.x = 210, .firstY = 314});
const char* const kActionLabels[kMenuSlotCount] = {"", "装備する", "使う", "捨てる", "", "", "", "", "", "戻る"};

constexpr MenuLayout kUserLayout = MenuColumn("123459", {.x = 178});
constexpr MenuLayout kTargetLayout = MenuColumn("123459");
constexpr MenuLayout kOtherMemberLayout = MenuColumn("123459", {.x = 90});

constexpr MenuLayout kWhereLayout = MenuColumn("123456789", {.x = 330});
const char* const kWhereArms[kMenuSlotCount] = {"", "武器１", "武器２", "", "", "", "", "", "", "戻る"};
const char* const kWhereMagic[kMenuSlotCount] = {"", "呪文１", "呪文２", "呪文３", "巻物１", "巻物２", "巻物３", "巻物４",
                                                 "巻物５", "戻る"};
const char* const kWhereTools[kMenuSlotCount] = {"", "道具１", "道具２", "道具３", "道具４", "道具５", "道具６", "道具７",
                                                 "道具８", "戻る"};

constexpr MenuLayout kDiscardLayout = MenuColumn("19", {.x = 210, .firstY = 378});
const char* const kDiscardLabels[kMenuSlotCount] = {"", "捨てる", "", "", "", "", "", "", "", "取消"};

// The item the action steps are about, taken from the list.
struct Selected {
    int32_t item = kNoItem;
    int16_t kind = 0;    // ListRowKind
    int16_t number = -1;
};
Selected gSelected;

// The control option's list step.
int ListStep() {
    // Mouse-only and keys-only get their own list step; any other mode (keys and mouse) gets
    // STEP_LIST_BOTH.
    switch (GetInputMode()) {
    case INPUT_MOUSE: return STEP_LIST_MOUSE;
    case INPUT_KEYS: return STEP_LIST_KEYS;
    default: return STEP_LIST_BOTH;
    }
}
// Back from an action step to where the list came from.
int BackStep() { return GetInputMode() == INPUT_KEYS ? STEP_ACTIONS : ListStep(); }

int ListTypeOf(int state) {
    return state == POSSESSIONS_ARMS ? SELECT_LIST_EQUIPMENT : state == POSSESSIONS_SCROLLS ? SELECT_LIST_SCROLLS
                                                                                            : SELECT_LIST_ITEMS;
}

// The member names as pointer labels with "戻る".
struct Names {
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    const char* labels[kMenuSlotCount] = {};
    explicit Names(char* keys) {
        GetMemberNameLabels(rows, keys);
        std::memset(rows[0], 0, kMenuLabelRowSize);
        std::strncpy(rows[9], "戻る", kMenuLabelRowSize - 1);
        for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    }
};

// The actions the item offers: 1 equip, 2 use (scrolls and tools), 3 throw.
void ActionKeys(int state, char* keys) {
    // Throw (3) and back (9) are always offered. Equip is added when IsNotUnequippable is true.
    // Use is added only outside the arms list, for an item that is not sealed and that
    // IsUsableInCampHere accepts.
    std::strcpy(keys, "39");
    if (IsNotUnequippable(gSelected.item, gSelected.kind == ROW_KIND_EQUIPMENT ? 1 : 0, gSelected.number))
        AddMenuKey(keys, 1, kMenuKeySetSize);
    if (state != POSSESSIONS_ARMS && GetItemState(gSelected.item) != ITEM_STATE_SEALED &&
        IsUsableInCampHere(gSelected.number))
        AddMenuKey(keys, 2, kMenuKeySetSize);
}

// Any other slot gives -1. ItemListStep then keeps polling, while ActionMenu passes it to
// ListLoop, which leaves the list.
int ActionStep(MenuSlotCode choice) {
    switch (choice) {
    case MENU_SLOT_1: return STEP_WHO_EQUIPS;
    case MENU_SLOT_2: return STEP_WHO_USES;
    case MENU_SLOT_3: return STEP_DISCARD;
    default: return -1;
    }
}

void ShowDetail() {
    // Nothing is shown while gSelected holds no item.
    if (gSelected.item == kNoItem) return;
    ShowItemDetailPanel(gSelected.number, gSelected.kind);
}

// Opens the list for the state on page 1 and picks the resumed row if there is one. It then polls
// until an action or a leave is chosen. In mouse-only mode "決定" is removed and the selected item's
// actions are offered beside the list as a second button set. Whatever happens, the list, its
// count and the compare item are released before the step is returned.
int ItemListStep(int state) {
    const int step = ListStep();
    const bool mouseOnly = step == STEP_LIST_MOUSE;
    const char* base = "9";
    CampItemList list;
    OpenCampItemList(&list, ListTypeOf(state), 0, -1);
    char keys[kMenuKeySetSize];
    ShowCampItemPage(&list, 1, base, keys, &kListLayout);
    ShowListCount(0);
    if (gItemListResume >= 0) SelectCampListRow(&list, gItemListResume, base, keys, &kListLayout);
    if (mouseOnly) RemoveMenuKey(keys, 0, kMenuKeySetSize);
    ShowCommandButtons(keys, &kListLayout, kListLabels);
    const MenuLayout* actionLayout = state == POSSESSIONS_ARMS ? &kArmsActionLayout : &kItemActionLayout;
    char actionKeys[kMenuKeySetSize] = "";
    auto showActions = [&] {
        DestroyAltCommandButtons();
        // Action buttons exist only in mouse-only mode and only while a row is selected. Otherwise
        // the old ones are just removed.
        if (!mouseOnly || CampSelectedItem(&list) == kNoItem) return;
        ActionKeys(state, actionKeys);
        // The list itself already carries "戻る", so the action set drops its own.
        RemoveMenuKey(actionKeys, 9, kMenuKeySetSize);
        ShowAltCommandButtons(actionKeys, actionLayout, kActionLabels, -1);
    };
    auto select = [&](int index) {
        SelectCampListRow(&list, index, base, keys, &kListLayout);
        if (mouseOnly) RemoveMenuKey(keys, 0, kMenuKeySetSize);
        const int32_t item = CampSelectedItem(&list);
        // For arms, the selected piece is compared with the equipment. SetCompareItem gets the
        // item even when none is selected.
        if (state == POSSESSIONS_ARMS) SetCompareItem(item);
        RefreshCommandButtons(keys, &kListLayout, kListLabels);
        showActions();
    };
    if (gItemListResume >= 0) select(gItemListResume);

    int next = STEP_LEAVE_LIST;
    for (;;) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kListLayout, kListLabels, &list.rects, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice == MENU_NONE) {
            // The action set is looked at only when nothing on the list is hovered, in mouse-only
            // mode, with an item selected.
            if (hovered != MENU_NONE || !mouseOnly || CampSelectedItem(&list) == kNoItem) continue;
            const int action = ActionStep(PollSecondSet(actionKeys, actionLayout, kActionLabels));
            if (action < 0) continue;
            gItemListResume = list.pager.selection;
            next = action;
            break;
        }
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            // Paging redraws the page and loses the selection, so the index is saved and put back.
            // Key 0 is put back too, except in mouse-only mode.
            const int32_t selection = list.pager.selection;
            ShowCampItemPage(&list, list.pager.page + (choice == MENU_PAGE_NEXT ? 1 : -1), base, keys, &kListLayout);
            list.pager.selection = selection;
            if (selection >= 0 && !mouseOnly) AddMenuKey(keys, 0, kMenuKeySetSize);
            HideListCursor();
            RefreshCommandButtons(keys, &kListLayout, kListLabels);
            continue;
        }
        if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8) {
            // Slot 1 is the page's first row. For example, slot 3 on page 2 is index kListPageRows
            // + 2.
            select((list.pager.page - 1) * kListPageRows + choice - 1);
            continue;
        }
        // "決定" without a selected item does nothing and the loop goes on.
        if (choice == MENU_SLOT_0 && CampSelectedItem(&list) != kNoItem) {
            gItemListResume = list.pager.selection;
            next = STEP_ACTIONS;
            break;
        }
        if (choice == MENU_SLOT_9) {
            // "戻る" with no selection leaves the list, with next still STEP_LEAVE_LIST. With a
            // selection it only clears the selection and its action buttons.
            if (list.pager.selection < 0) break;
            ResetItemList(keys, &list.pager.selection);
            RefreshCommandButtons(keys, &kListLayout, kListLabels);
            DestroyAltCommandButtons();
        }
    }
    // gSelected is refreshed only when an action step follows, so a leave keeps the old one.
    if (next != STEP_LEAVE_LIST) {
        const int32_t item = CampSelectedItem(&list);
        gSelected = Selected{item, CampRowKind(item), static_cast<int16_t>(GetItemNumber(item))};
    }
    LeaveMenu();
    DestroyAltCommandButtons();
    HideListCount();
    CloseCampItemList(&list);
    ClearCompareItem();
    return next;
}

// Keys path for the actions. The detail panel is shown while the menu polls. "戻る" returns a list
// step, and any slot without an action gives -1, which ends the list.
int ActionMenu(int state) {
    char keys[kMenuKeySetSize];
    ActionKeys(state, keys);
    const MenuLayout* layout = state == POSSESSIONS_ARMS ? &kArmsActionLayout : &kItemActionLayout;
    ShowDetail();
    const MenuSlotCode choice = RunMenuPoll(keys, layout, kActionLabels);
    LeaveMenu();
    DestroyItemDetailPanel();
    if (choice == MENU_SLOT_9) return STEP_LIST_KEYS;
    return ActionStep(choice);
}

// The equipment slot a piece of armour, a shield or gear goes into.
int ArmourSlotOf(int number) {
    switch (EquipTypeClass(number)) {
    case 3: return SLOT_ARMOUR_A;
    case 4: return SLOT_ARMOUR_B;
    case 5: return SLOT_ARMOUR_C;
    default: return -1;
    }
}

// Offers the members FilterMemberKeysByEquip leaves for this item. Armour goes straight into its
// fixed slot and returns to the list. Anything else records the member as slot + 1 in gEquipMember
// and moves on to the slot choice. Scrolls and tools always move on, because ArmourSlotOf is only
// asked in the arms list.
int WhoEquips(int state) {
    char keys[kMenuKeySetSize] = "123459";
    Names names(keys);
    FilterMemberKeysByEquip(keys, gSelected.number, gSelected.kind);
    OpenPromptWindow("誰が装備しますか？", 0, 0);
    ShowDetail();
    if (state == POSSESSIONS_ARMS) SetCompareItem(gSelected.item);
    const MenuSlotCode choice = RunMenuPoll(keys, &kUserLayout, names.labels);
    LeaveMenu();
    ClosePromptWindow();
    DestroyItemDetailPanel();
    ClearCompareItem();
    // Only slots 1-5 are members; "戻る" or any other result backs out.
    if (choice < MENU_SLOT_1 || choice > MENU_SLOT_5) return BackStep();
    const int armour = state == POSSESSIONS_ARMS ? ArmourSlotOf(gSelected.number) : -1;
    if (armour >= 0) {
        EquipFromBag(EQUIP_GROUP_ARMS, choice - 1, armour, gSelected.item);
        gItemListResume = -1;
        return ListStep();
    }
    gEquipMember = choice;
    return STEP_WHERE;
}

// Shows the member's slots of the item's group and takes a slot to equip into. The other members
// able to equip it are offered as a second set. Picking one of them returns STEP_WHERE, so
// ListLoop runs this step again and redraws everything for that member.
int WhereToEquip(int state) {
    const int group = state == POSSESSIONS_ARMS ? EQUIP_GROUP_ARMS : state == POSSESSIONS_SCROLLS ? EQUIP_GROUP_MAGIC
                                                                                                  : EQUIP_GROUP_TOOLS;
    const char* const* labels = group == EQUIP_GROUP_ARMS ? kWhereArms : group == EQUIP_GROUP_MAGIC ? kWhereMagic
                                                                                                    : kWhereTools;
    char keys[kMenuKeySetSize];
    // Arms offer weapon slots 1-2. Magic offers only scroll keys 4-8, and slots 1-3 (the spells)
    // are drawn grey. Tools offer all eight.
    std::strcpy(keys, group == EQUIP_GROUP_ARMS ? "129" : group == EQUIP_GROUP_MAGIC ? "456789" : "123456789");
    const int member = gEquipMember - 1;
    OpenPromptWindow(group == EQUIP_GROUP_ARMS ? "どちらに装備しますか？" : "どこに装備しますか？", 0, 0);
    int16_t slots[kListPageRows];
    GetMemberSlotItems(member, group, slots);
    ShowItemSlotRows(slots, group, 448, 120);
    ShowMemberFrameA(kMarkFrameStyle, member);
    if (group == EQUIP_GROUP_MAGIC)
        ShowCommandButtonsGrey("123456789", "123", &kWhereLayout, labels);
    else
        ShowCommandButtons(keys, &kWhereLayout, labels);
    // The other members who may equip it, as the second set.
    char others[kMenuKeySetSize] = "12345";
    Names names(others);
    FilterMemberKeysByEquip(others, gSelected.number, gSelected.kind);
    ShowAltCommandButtons(others, &kOtherMemberLayout, names.labels, gEquipMember);
    int next = -1;
    while (next < 0) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kWhereLayout, labels, nullptr, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice == MENU_NONE) {
            if (hovered != MENU_NONE) continue;
            const MenuSlotCode other = PollSecondSet(others, &kOtherMemberLayout, names.labels);
            // Picking the member already shown changes nothing.
            if (other >= MENU_SLOT_1 && other <= MENU_SLOT_5 && other != gEquipMember) {
                gEquipMember = other;
                next = STEP_WHERE;
            }
            continue;
        }
        if (choice == MENU_SLOT_9) {
            next = STEP_WHO_EQUIPS;
        } else if (group == EQUIP_GROUP_ARMS && choice == MENU_SLOT_1 && RefuseWeaponChange(member)) {
            continue;
        } else {
            // choice - 1 is the slot index inside the group: "武器２" is slot 1, "巻物１" is slot 3.
            EquipFromBag(group, member, choice - 1, gSelected.item);
            gItemListResume = -1;
            next = ListStep();
        }
    }
    LeaveMenu();
    DestroyAltCommandButtons();
    DestroyItemSlotRows();
    HideMemberFrameA();
    ClosePromptWindow();
    return next;
}

// Confirms with "捨てる" or "取消". Cancelling, or a refusal from DiscardFromBag (which returns 1),
// backs out and keeps the resume row. A throw returns to the list with no row picked.
int Discard() {
    OpenPromptWindow("捨てますか？", 0, 0);
    ShowDetail();
    const MenuSlotCode choice = RunMenuPoll("19", &kDiscardLayout, kDiscardLabels);
    LeaveMenu();
    DestroyItemDetailPanel();
    ClosePromptWindow();
    if (choice != MENU_SLOT_1 || DiscardFromBag(gSelected.item)) return BackStep();
    gItemListResume = -1;
    return ListStep();
}

// The users' keys of an item: members able to pay and act for a scroll,
// with the class flag and able to act for an item of one target.
void UserKeys(int state, char* keys) {
    std::strcpy(keys, "123459");
    RemoveEmptyMemberKeys(keys);
    const int group = state == POSSESSIONS_SCROLLS ? EQUIP_GROUP_MAGIC : EQUIP_GROUP_TOOLS;
    if (state == POSSESSIONS_SCROLLS) {
        FilterMemberKeysByCost(gSelected.number, keys);
        FilterMemberKeysByCondition(group, keys);
    }
    if (IsSingleTargetSpell(gSelected.number)) {
        FilterMemberKeysByClassFlag(group, keys);
        FilterMemberKeysByCondition(group, keys);
    }
}

// Refuses any use in the other world, or under the no-magic rest rule, with a message, then
// returns to the action step. Otherwise it takes the user. A single-target item goes on to choose
// its target, and any other item is used at once with no target.
int WhoUses(int state) {
    const bool scroll = state == POSSESSIONS_SCROLLS;
    const char* refusal = nullptr;
    // The world is checked first, so its message wins when both conditions hold.
    if (gCurrentWorld == kOtherWorld)
        refusal = scroll ? "この世界では、魔法は使えない！" : "この世界では、道具は使えない！";
    else if (CurrentRestRule() == kRuleNoMagic)
        refusal = scroll ? "ここでは、魔法は使えない！" : "ここでは、道具は使えない！";
    if (refusal) {
        ShowMessageAndWait(refusal);
        return STEP_ACTIONS;
    }
    char keys[kMenuKeySetSize];
    UserKeys(state, keys);
    Names names(keys);
    OpenPromptWindow("誰が使用しますか？", 0, 0);
    ShowDetail();
    const MenuSlotCode choice = RunMenuPoll(keys, &kUserLayout, names.labels);
    LeaveMenu();
    ClosePromptWindow();
    DestroyItemDetailPanel();
    if (choice < MENU_SLOT_1 || choice > MENU_SLOT_5) return BackStep();
    gUseUser = choice;
    if (IsSingleTargetSpell(gSelected.number)) return STEP_ON_WHOM;
    UseItemInCamp(choice - 1, -1, -1, ItemUseOf(gSelected.item));
    gItemListResume = -1;
    return ListStep();
}

// Targets are every member slot plus "戻る", while the users beside them are filtered as in WhoUses.
// Picking another user returns STEP_ON_WHOM so the member frame is redrawn for them.
int OnWhom(int state) {
    char keys[kMenuKeySetSize] = "123459";
    Names targets(keys);
    char users[kMenuKeySetSize];
    UserKeys(state, users);
    // The target set already has "戻る", so the user set drops its own.
    RemoveMenuKey(users, 9, kMenuKeySetSize);
    Names userNames(users);
    OpenPromptWindow("誰に使用しますか？", 0, 0);
    ShowMemberFrameA(kMarkFrameStyle, gUseUser - 1);
    ShowCommandButtonsModal(keys, &kTargetLayout, targets.labels);
    ShowAltCommandButtons(users, &kUserLayout, userNames.labels, gUseUser);
    int next = -1;
    while (next < 0) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kTargetLayout, targets.labels, nullptr, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice == MENU_NONE) {
            if (hovered != MENU_NONE) continue;
            const MenuSlotCode other = PollSecondSet(users, &kUserLayout, userNames.labels);
            if (other >= MENU_SLOT_1 && other <= MENU_SLOT_5 && other != gUseUser) {
                gUseUser = other;
                next = STEP_ON_WHOM;
            }
            continue;
        }
        // Any decoded choice ends the step. The screen is torn down before the item is used or the
        // step backs out.
        LeaveMenu();
        DestroyAltCommandButtons();
        HideMemberFrameA();
        ClosePromptWindow();
        if (choice == MENU_SLOT_9) return STEP_WHO_USES;
        gItemListResume = -1;
        // The user and the target are both party slots: the stored slot + 1 values less one.
        UseItemInCamp(gUseUser - 1, choice - 1, -1, ItemUseOf(gSelected.item));
        return ListStep();
    }
    LeaveMenu();
    DestroyAltCommandButtons();
    HideMemberFrameA();
    ClosePromptWindow();
    return next;
}

// Runs the step functions until one gives a negative step or STEP_LEAVE_LIST, or a camp action is
// pending. It then resets state and step to 0, so PossessionsTask shows the menu next. Called from
// RunBagItemList, it gives the caller zeros.
void ListLoop(int state) {
    for (;;) {
        int next;
        switch (gSubScreenStep) {
        case STEP_LIST_KEYS:
        case STEP_LIST_MOUSE:
        case STEP_LIST_BOTH: next = ItemListStep(state); break;
        case STEP_ACTIONS: next = ActionMenu(state); break;
        case STEP_WHO_EQUIPS: next = WhoEquips(state); break;
        case STEP_WHERE: next = WhereToEquip(state); break;
        case STEP_DISCARD: next = Discard(); break;
        case STEP_WHO_USES: next = WhoUses(state); break;
        case STEP_ON_WHOM: next = OnWhom(state); break;
        default: next = -1; break;
        }
        if (next < 0 || next == STEP_LEAVE_LIST || IsCampActionPending()) {
            gSubScreenState = POSSESSIONS_MENU;
            gSubScreenStep = 0;
            return;
        }
        gSubScreenStep = next;
    }
}

// "戻る" sets state -1, which PossessionsTask's default case treats as the end. Lists 1-3 start at
// the input mode's list step. Letters, keys and valuables start at step 0.
void Menu() {
    const MenuSlotCode choice = RunMenuPoll("1234569", &kMenuLayout, kMenuLabels);
    LeaveMenu();
    gItemListResume = -1;
    gSubScreenState = choice == MENU_SLOT_9 ? -1 : choice;
    gSubScreenStep = choice >= MENU_SLOT_1 && choice <= MENU_SLOT_3 ? ListStep() : 0;
}

// Clears the camp globals once and draws the backdrop. It then dispatches on the state until a
// camp action is pending or the state is unknown.
void PossessionsTask(void*) {
    ClearCampGlobals();
    ShowScreenBackdrop(kCellCampBackdropLeft, kCellPossessionsRight);
    while (!IsCampActionPending()) {
        switch (gSubScreenState) {
        case POSSESSIONS_MENU: Menu(); break;
        case POSSESSIONS_ARMS:
        case POSSESSIONS_SCROLLS:
        case POSSESSIONS_TOOLS: ListLoop(gSubScreenState); break;
        case POSSESSIONS_LETTERS: RunKeptLettersList(); break;
        case POSSESSIONS_KEYS: RunKeysList(); break;
        case POSSESSIONS_VALUABLES: RunValuablesList(); break;
        default: return;
        }
    }
}

// Four sprites: the label, the count, the slash and the maximum. They are created by ShowListCount
// on demand and destroyed by HideListCount.
Sprite* gCount[4] = {};
[[maybe_unused]] const int kCountKept = KeepSpriteHandles(gCount);

}  // namespace

// Draws "label count/max" above the list chosen by 0-2, and returns for any other value. Each
// sprite is created on first use and reused afterwards, and a part whose sprite cannot be created
// is skipped. For example, 7 bag items print " 7" and "99" (both "%2d"), and the log line is
// "所持品の総数  7/99".
void ShowListCount(int list) {
    struct Count {
        const char* label;
        int countX, slashX, maxX, max;
    };
    static constexpr Count kCounts[3] = {{"所持品の総数", 800, 825, 840, 99},
                                         {"預けている総数", 820, 845, 860, 250},
                                         {"手紙の所持数", 800, 825, 840, 80}};
    if (list < 0 || list > 2) return;
    const Count& c = kCounts[list];
    const int count = list == 0 ? BeginBagList() : list == 1 ? BeginStoredList() : BeginKeptLetters();
    char number[16], max[16];
    std::snprintf(number, sizeof number, "%2d", count);
    std::snprintf(max, sizeof max, "%2d", c.max);
    const char* texts[4] = {c.label, number, "/", max};
    const int xs[4] = {688, c.countX, c.slashX, c.maxX};
    for (int i = 0; i < 4; ++i) {
        if (!gCount[i] && !CreateSprite(&gCount[i])) continue;
        gCount[i]->SetDepth(5000);
        gCount[i]->PrintText(0, texts[i], static_cast<int>(std::strlen(texts[i])), xs[i], 96);
    }
    char line[64];
    std::snprintf(line, sizeof line, "%s %s/%s", c.label, number, max);
    LogShownText("count", line);
}

void HideListCount() {
    // Destroys all four, so the next ShowListCount creates them again.
    for (Sprite*& sprite : gCount) DestroySprite(&sprite);
}

int DiscardFromBag(int32_t item) {
    // Items whose equip class is from weapon to gear count as arms for the type check. Everything
    // else is checked as an item.
    const int weapon = GetItemEquipClass(item) >= ITEM_KIND_WEAPON && GetItemEquipClass(item) <= ITEM_KIND_GEAR;
    if (IsItemTypeFree(GetItemNumber(item), weapon ? 1 : 0)) {
        ShowPromptNotice("捨てられないアイテムです！！");
        return 1;
    }
    RemoveBagItem(item);
    return 0;
}

// The task gets no argument; the request goes only to the sub-screen machinery.
void StartPossessionsScreen(ScreenRequest* request) { StartSubScreenTask(PossessionsTask, nullptr, request); }

// Only lists 1-3 are accepted. Picking the row again is disabled, and the step follows the input
// mode as it does from Menu.
void RunBagItemList(int list) {
    if (list < POSSESSIONS_ARMS || list > POSSESSIONS_TOOLS) return;
    gItemListResume = -1;
    gSubScreenState = list;
    gSubScreenStep = ListStep();
    ListLoop(list);
}
