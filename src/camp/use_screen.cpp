/*
 * Runs the camp's use screen for spells and tools. A top menu picks magic or tools. A step loop
 * then goes from whose stock, through either the party's list or one member's own slots, to who
 * uses the item and on whom, and ends in UseItemInCamp. Each step function draws its own buttons
 * and polls until it has a next step, then tears its widgets down and returns that step, which
 * GroupLoop stores in gSubScreenStep. gSubScreenState selects menu or group, gChosen carries the
 * picked use between steps, and gItemListResume carries a list row back into the party list.
 */
#include "camp/use_screen.h"

#include <cstdio>
#include <cstring>

#include "camp/camp_lists.h"
#include "camp/camp_menu.h"
#include "camp/camp_sleep.h"
#include "camp/equipment_moves.h"
#include "camp/item_use.h"
#include "camp/possessions_screen.h"
#include "field/field_state.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "gamedata/time_steps.h"
#include "ui/command_buttons.h"
#include "ui/facility_rules.h"
#include "ui/hud_bars.h"
#include "ui/list_pages.h"
#include "ui/menu_checks.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/prompt_window.h"
#include "worldgen/place_records.h"

// Key (1-5) of the member whose own slots are listed. Switching member from any step also makes
// that member the user.
int32_t gUseMember = 0;

namespace {

constexpr int kCellUseRight = 48036;
constexpr int kRuleNoMagic = 1;
constexpr int kTransformItem = 324;

// Values of gSubScreenState. Menu sets it to its choice plus one, so 魔法 (1) gives USE_MAGIC (2)
// and 戻る (9) gives 10, which UseTask's default case treats as leaving.
enum UseState : int32_t { USE_MENU = 0, USE_MAGIC = 2, USE_TOOLS = 3 };
// Values of gSubScreenStep. Each step function returns one of these, and GroupLoop maps any other
// value to STEP_BACK.
enum UseStep : int32_t {
    STEP_WHOSE = 0,
    STEP_PARTY_LIST = 1,
    STEP_WHO_USES = 2,
    STEP_ON_WHOM_PARTY = 3,
    STEP_MEMBER_SLOTS = 4,
    STEP_ON_WHOM_MEMBER = 6,
    STEP_BACK = 9,
};

constexpr MenuLayout kMenuLayout = MenuColumn("129");
const char* const kMenuLabels[kMenuSlotCount] = {"", "魔法", "道具", "", "", "", "", "", "", "戻る"};

constexpr MenuLayout kWhoseLayout = MenuColumn("0123459", {.x = 178});
constexpr MenuLayout kListLayout = MenuColumn("123456789", {.x = 402}).With(0, {210, 378});
constexpr MenuLayout kUserLayout = MenuColumn("123459", {.x = 178});
constexpr MenuLayout kTargetLayout = MenuColumn("123459");
constexpr MenuLayout kSlotLayout = MenuColumn("123456789", {.x = 330}).With(0, {210, 378});

// What the steps use: the item, how it is used and from which slot.
struct Chosen {
    // use.number below 0 means nothing is chosen. slotIndex stays -1 for the party's stock and
    // holds the member's slot index on the member path; both are passed to UseItemInCamp.
    ItemUse use{kNoItem, 0, -1};
    int slotIndex = -1;
};
Chosen gChosen;

// Both follow gSubScreenState, so they mean something only while the state is USE_MAGIC or
// USE_TOOLS.
int Group() { return gSubScreenState == USE_MAGIC ? EQUIP_GROUP_MAGIC : EQUIP_GROUP_TOOLS; }
bool Magic() { return gSubScreenState == USE_MAGIC; }

// Member names as labels (rows copied into pointers), label 0 and "戻る".
struct Names {
    // labels points into this object's own rows, so a copy would still point at the original's
    // rows. Each instance is used only in the scope that builds it.
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    const char* labels[kMenuSlotCount] = {};
    Names(char* keys, const char* label0) {
        GetMemberNameLabels(rows, keys);
        // Row 0 is cleared whatever GetMemberNameLabels put there, so without label0 that slot
        // shows empty.
        std::memset(rows[0], 0, kMenuLabelRowSize);
        if (label0) std::strncpy(rows[0], label0, kMenuLabelRowSize - 1);
        std::strncpy(rows[9], "戻る", kMenuLabelRowSize - 1);
        for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    }
};

// The whose-stock labels: 0 the party's stock, 1-5 the members one row lower.
struct Whose {
    char keys[kMenuKeySetSize] = "0123459";
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    const char* labels[kMenuSlotCount] = {};
    Whose() {
        GetMemberNameLabels(rows, keys);
        // Members that fail the group's class-flag or condition filter lose their keys, so only
        // they can't be picked as a stock owner.
        FilterMemberKeysByClassFlag(Group(), keys);
        FilterMemberKeysByCondition(Group(), keys);
        std::snprintf(rows[0], kMenuLabelRowSize, "%s", Magic() ? "パーティー所持魔法" : "パーティー所持道具");
        std::strncpy(rows[9], "戻る", kMenuLabelRowSize - 1);
        for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    }
};

// Keys of members who may use the use number `number`. Empty slots are removed. For magic, the
// cost and condition filters apply, and a single-target spell also needs the class flag. Key 9
// stays for 戻る.
void UserKeys(char* keys, int number) {
    std::strcpy(keys, "123459");
    RemoveEmptyMemberKeys(keys);
    if (Magic()) {
        FilterMemberKeysByCost(number, keys);
        FilterMemberKeysByCondition(Group(), keys);
    }
    if (IsSingleTargetSpell(number)) {
        FilterMemberKeysByClassFlag(Group(), keys);
        FilterMemberKeysByCondition(Group(), keys);
    }
}

void Menu() {
    const char* refusal = nullptr;
    if (gCurrentWorld == kOtherWorld)
        refusal = "この世界では、魔法と道具が使えない！";
    else if (CurrentRestRule() == kRuleNoMagic)
        refusal = "ここでは、魔法と道具が使えない！";
    // A refusal shows its message and sets the state to -1, which makes UseTask return without
    // showing the menu.
    if (refusal) {
        ShowMessageAndWait(refusal);
        gSubScreenState = -1;
        return;
    }
    const MenuSlotCode choice = RunMenuPoll("129", &kMenuLayout, kMenuLabels);
    LeaveMenu();
    gSubScreenState = choice + 1;
    gSubScreenStep = 0;
    // Each new group starts its party list with no row chosen.
    gItemListResume = -1;
}

int WhoseStock() {
    Whose whose;
    gItemListResume = -1;
    const MenuSlotCode choice = RunMenuPoll(whose.keys, &kWhoseLayout, whose.labels);
    LeaveMenu();
    // Choosing a member sets both the stock owner and the user, since a member uses its own slots.
    if (choice == MENU_SLOT_0) return STEP_PARTY_LIST;
    if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) {
        gUseMember = gUseUser = choice;
        return STEP_MEMBER_SLOTS;
    }
    return STEP_BACK;
}

int PartyList() {
    CampItemList list;
    // The list holds scrolls for magic and items for tools. An empty list shows a message and
    // returns to the whose-stock step.
    const int count = OpenCampItemList(&list, Magic() ? SELECT_LIST_SCROLLS : SELECT_LIST_ITEMS, 2, -1);
    if (count == 0) {
        CloseCampItemList(&list);
        ShowPromptForMessageTime(Magic() ? "巻物を持っていない！" : "道具を持っていない！");
        return STEP_WHOSE;
    }
    char keys[kMenuKeySetSize];
    ShowCampItemPage(&list, 1, "9", keys, &kListLayout);
    const char* labels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};
    // Slot 0's label follows the selected item's kind, or the group's generic label (-1) when no
    // row is selected.
    auto relabel = [&] {
        const char* kindLabels[kUseMenuLabelCount];
        const int32_t item = CampSelectedItem(&list);
        GetItemKindLabel(Group(), item == kNoItem ? -1 : GetItemNumber(item), 0, kindLabels);
        labels[0] = kindLabels[0];
    };
    // A row kept from an earlier choice is selected again.
    if (gItemListResume >= 0) SelectCampListRow(&list, gItemListResume, "9", keys, &kListLayout);
    relabel();
    ShowCommandButtons(keys, &kListLayout, labels);
    Whose whose;
    ShowAltCommandButtons(whose.keys, &kWhoseLayout, whose.labels, 0);
    int next = -1;
    while (next < 0) {
        WaitFrames(1);
        // While a list row is hovered, polling stops there. Only when nothing is hovered is the
        // whose-stock set polled, where a member switches to that member's slots.
        const MenuSlotCode hovered = PollMenuHover(keys, &kListLayout, labels, &list.rects, 0);
        MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 1, 0);
        if (choice == MENU_NONE) {
            if (hovered != MENU_NONE) continue;
            const MenuSlotCode other = PollSecondSet(whose.keys, &kWhoseLayout, whose.labels);
            if (other >= MENU_SLOT_1 && other <= MENU_SLOT_5) {
                gUseMember = gUseUser = other;
                next = STEP_MEMBER_SLOTS;
            }
            continue;
        }
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            // Turning the page keeps the selection index across the redraw. Key 0 is added again
            // while a row stays selected, so the use button stays live on the other page.
            const int32_t selection = list.pager.selection;
            ShowCampItemPage(&list, list.pager.page + (choice == MENU_PAGE_NEXT ? 1 : -1), "9", keys, &kListLayout);
            list.pager.selection = selection;
            if (selection >= 0) AddMenuKey(keys, 0, kMenuKeySetSize);
            HideListCursor();
            RefreshCommandButtons(keys, &kListLayout, labels);
            continue;
        }
        bool goOn = false;
        // A double click on row n arrives as MENU_DOUBLE_CLICK + n. It selects that row and then
        // acts as slot 0, choosing in one step.
        if (choice >= MENU_DOUBLE_CLICK + 1 && choice <= MENU_DOUBLE_CLICK + 8) {
            choice = static_cast<MenuSlotCode>(choice - MENU_DOUBLE_CLICK);
            goOn = true;
        }
        if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8) {
            // The row index counts across pages, e.g. the third row of page 2 is kListPageRows +
            // 2.
            SelectCampListRow(&list, (list.pager.page - 1) * kListPageRows + choice - 1, "9", keys, &kListLayout);
            relabel();
            RefreshCommandButtons(keys, &kListLayout, labels);
            if (!goOn) continue;
            choice = MENU_SLOT_0;
        }
        // Slot 0 proceeds only with a selected item. The row is kept for the return, and slotIndex
        // -1 marks the party's stock.
        if (choice == MENU_SLOT_0 && CampSelectedItem(&list) != kNoItem) {
            gItemListResume = list.pager.selection;
            gChosen = Chosen{ItemUseOf(CampSelectedItem(&list)), -1};
            next = STEP_WHO_USES;
        } else if (choice == MENU_SLOT_9) {
            if (list.pager.selection < 0) {
                next = STEP_WHOSE;
            } else {
                ResetItemList(keys, &list.pager.selection);
                relabel();
                RefreshCommandButtons(keys, &kListLayout, labels);
            }
        }
    }
    LeaveMenu();
    DestroyAltCommandButtons();
    CloseCampItemList(&list);
    return next;
}

// Asks which member uses the chosen party item. Cancelling returns to the list with no row
// selected. A use that is not a single-target spell happens at once with no target and no slot,
// and the list then starts afresh.
int WhoUses() {
    char keys[kMenuKeySetSize];
    UserKeys(keys, gChosen.use.number);
    Names names(keys, nullptr);
    OpenPromptWindow("誰が使用しますか？", 0, 0);
    ShowItemDetailPanel(gChosen.use.number, gChosen.use.kind);
    const MenuSlotCode choice = RunMenuPoll(keys, &kUserLayout, names.labels);
    LeaveMenu();
    ClosePromptWindow();
    DestroyItemDetailPanel();
    if (choice < MENU_SLOT_1 || choice > MENU_SLOT_5) {
        gItemListResume = -1;
        return STEP_PARTY_LIST;
    }
    gUseUser = choice;
    // A single-target spell still needs a target, so the user is kept in gUseUser for OnWhom.
    if (IsSingleTargetSpell(gChosen.use.number)) return STEP_ON_WHOM_PARTY;
    UseItemInCamp(choice - 1, -1, -1, gChosen.use);
    gItemListResume = -1;
    return STEP_PARTY_LIST;
}

// The target step of both paths. fromSlots: the member's own slots (the
// second set is the whose-stock set), else the party's stock (the second
// set is the possible users).
int OnWhom(bool fromSlots) {
    // Every member key may be a target; only the users set is filtered.
    char keys[kMenuKeySetSize] = "123459";
    Names targets(keys, nullptr);
    char users[kMenuKeySetSize];
    UserKeys(users, gChosen.use.number);
    // The users set drops 戻る, which the target set already offers.
    RemoveMenuKey(users, 9, kMenuKeySetSize);
    Names userNames(users, nullptr);
    Whose whose;
    OpenPromptWindow("誰に使用しますか？", 0, 0);
    ShowMemberFrameA(kMarkFrameStyle, gUseUser - 1);
    ShowCommandButtonsModal(keys, &kTargetLayout, targets.labels);
    if (fromSlots)
        ShowAltCommandButtons(whose.keys, &kWhoseLayout, whose.labels, gUseMember);
    else
        ShowAltCommandButtons(users, &kUserLayout, userNames.labels, gUseUser);
    int next = -1;
    while (next < 0) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kTargetLayout, targets.labels, nullptr, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice == MENU_NONE) {
            if (hovered != MENU_NONE) continue;
            if (fromSlots) {
                const MenuSlotCode other = PollSecondSet(whose.keys, &kWhoseLayout, whose.labels);
                if (other == MENU_SLOT_0) {
                    gItemListResume = -1;
                    next = STEP_PARTY_LIST;
                } else if (other >= MENU_SLOT_1 && other <= MENU_SLOT_5 && other != gUseMember) {
                    gUseMember = gUseUser = other;
                    gItemListResume = -1;
                    next = STEP_MEMBER_SLOTS;
                }
            } else {
                const MenuSlotCode other = PollSecondSet(users, &kUserLayout, userNames.labels);
                // Picking a different user reruns this step, so the frame and the marked button
                // follow the new user.
                if (other >= MENU_SLOT_1 && other <= MENU_SLOT_5 && other != gUseUser) {
                    gUseUser = other;
                    next = STEP_ON_WHOM_PARTY;
                }
            }
            continue;
        }
        // 戻る breaks out so that the cleanup below runs, returning to the step this one came from.
        if (choice == MENU_SLOT_9) {
            next = fromSlots ? STEP_MEMBER_SLOTS : STEP_WHO_USES;
            break;
        }
        // The use path tears down its widgets here and returns directly, skipping the cleanup at
        // the end.
        LeaveMenu();
        DestroyAltCommandButtons();
        HideMemberFrameA();
        ClosePromptWindow();
        const int fell = UseItemInCamp(gUseUser - 1, choice - 1, gChosen.slotIndex, gChosen.use);
        // The list is rebuilt without a choice: a spent item's row now holds
        // the next item, which was never chosen.
        gItemListResume = -1;
        if (!fromSlots) return STEP_PARTY_LIST;
        // On the member path, a nonzero result from UseItemInCamp returns to the whose-stock step
        // instead of the member's slots.
        return fell ? STEP_WHOSE : STEP_MEMBER_SLOTS;
    }
    LeaveMenu();
    DestroyAltCommandButtons();
    HideMemberFrameA();
    ClosePromptWindow();
    return next;
}

// The use of the member's slot index: a learned spell by its number, a
// scroll or tool by its instance.
ItemUse SlotUse(int member, int index) {
    // For magic, slot indices below kSpellSlotCount hold learned spells and the rest hold scrolls.
    // For tools, every slot holds an instance.
    const int32_t value = GetGroupSlot(Group(), member, index);
    if (value == kNoItem) return ItemUse{kNoItem, 0, -1};
    if (Magic() && index < kSpellSlotCount) return SpellUseOf(value);
    return ItemUseOf(value);
}

// Gates key 0. An empty use, one not allowed in camp here, or one the member can't pay is refused.
// kTransformItem further needs IsTransformOver for that member.
bool MayUse(int member, const ItemUse& use) {
    if (use.number < 0) return false;
    if (!IsUsableInCampHere(use.number) || !CanMemberPayCost(use.number, member)) return false;
    return use.number != kTransformItem || IsTransformOver(member);
}

int MemberSlots() {
    const int member = gUseMember - 1;
    const int group = Group();
    char keys[kMenuKeySetSize] = "123456789";
    // Only filled slots keep their keys. If only "9" remains, the member has nothing of this group
    // and the step returns to the whose-stock step.
    for (int index = 0; index < kListPageRows; ++index)
        if (GetGroupSlot(group, member, index) == kNoItem) RemoveMenuKey(keys, index + 1, kMenuKeySetSize);
    if (std::strcmp(keys, "9") == 0) {
        ShowPromptForMessageTime(Magic() ? "巻物を持たず、呪文もしらない！" : "道具を持っていない！");
        return STEP_WHOSE;
    }
    const char* labels[kUseMenuLabelCount];
    GetItemKindLabel(group, -1, 1, labels);
    labels[0] = Magic() ? "唱える" : "使う";
    int16_t slots[kListPageRows];
    GetMemberSlotItems(member, group, slots);
    ShowItemSlotRows(slots, group, 448, 120);
    ShowMemberFrameA(kMarkFrameStyle, member);
    ShowCommandButtons(keys, &kSlotLayout, labels);
    Whose whose;
    ShowAltCommandButtons(whose.keys, &kWhoseLayout, whose.labels, gUseMember);
    int selected = -1;
    int next = -1;
    // Records the row in gChosen with its slot index and enables key 0 only when MayUse allows it.
    // A refused row can therefore be viewed but not used.
    auto select = [&](int index) {
        selected = index;
        gChosen = Chosen{SlotUse(member, index), index};
        GetItemKindLabel(group, gChosen.use.number, 0, labels);
        if (gChosen.use.number >= 0) ShowItemDetailPanel(gChosen.use.number, gChosen.use.kind);
        ShowListCursor(index + 1, &kSlotLayout);
        if (MayUse(member, gChosen.use))
            AddMenuKey(keys, 0, kMenuKeySetSize);
        else
            RemoveMenuKey(keys, 0, kMenuKeySetSize);
        RefreshCommandButtons(keys, &kSlotLayout, labels);
    };
    // Undoes select, restoring the plain verb on slot 0.
    auto clear = [&] {
        selected = -1;
        RemoveMenuKey(keys, 0, kMenuKeySetSize);
        labels[0] = Magic() ? "唱える" : "使う";
        HideListCursor();
        DestroyItemDetailPanel();
        RefreshCommandButtons(keys, &kSlotLayout, labels);
    };
    while (next < 0) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kSlotLayout, labels, nullptr, 0);
        MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 1, 0);
        if (choice == MENU_NONE) {
            if (hovered != MENU_NONE) continue;
            const MenuSlotCode other = PollSecondSet(whose.keys, &kWhoseLayout, whose.labels);
            if (other == MENU_SLOT_0) {
                next = STEP_PARTY_LIST;
            } else if (other >= MENU_SLOT_1 && other <= MENU_SLOT_5 && other != gUseMember) {
                gUseMember = gUseUser = other;
                next = STEP_MEMBER_SLOTS;
            }
            continue;
        }
        bool goOn = false;
        if (choice >= MENU_DOUBLE_CLICK + 1 && choice <= MENU_DOUBLE_CLICK + 8) {
            choice = static_cast<MenuSlotCode>(choice - MENU_DOUBLE_CLICK);
            goOn = true;
        }
        if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8) {
            select(choice - 1);
            // A double click on a row that MayUse refuses only selects it.
            if (!goOn || !IsMenuKeyAllowed(keys, '0')) continue;
            choice = MENU_SLOT_0;
        }
        if (choice == MENU_SLOT_0 && selected >= 0) {
            // A member's own slots are always used by that member.
            gUseUser = gUseMember;
            if (IsSingleTargetSpell(gChosen.use.number)) {
                // break keeps the member frame on for the target step, as the check before the
                // return shows.
                next = STEP_ON_WHOM_MEMBER;
                break;
            }
            LeaveMenu();
            DestroyAltCommandButtons();
            DestroyItemSlotRows();
            DestroyItemDetailPanel();
            HideListCursor();
            // Used with no target. A nonzero result sends the loop back to the whose-stock step;
            // otherwise the slots are rebuilt.
            const int fell = UseItemInCamp(member, -1, gChosen.slotIndex, gChosen.use);
            return fell ? STEP_WHOSE : STEP_MEMBER_SLOTS;
        }
        if (choice == MENU_SLOT_9) {
            if (selected < 0)
                next = STEP_WHOSE;
            else
                clear();
        }
    }
    LeaveMenu();
    DestroyAltCommandButtons();
    DestroyItemSlotRows();
    DestroyItemDetailPanel();
    HideListCursor();
    // The target step shows the member frame again, so it is left on only when going there.
    if (next != STEP_ON_WHOM_MEMBER) HideMemberFrameA();
    return next;
}

// Runs one step at a time, storing each returned step in gSubScreenStep. A pending camp action,
// STEP_BACK or a negative step ends the group: the state goes back to USE_MENU at step 0 and the
// member frame is hidden.
void GroupLoop() {
    for (;;) {
        int next;
        switch (gSubScreenStep) {
        case STEP_WHOSE: next = WhoseStock(); break;
        case STEP_PARTY_LIST: next = PartyList(); break;
        case STEP_WHO_USES: next = WhoUses(); break;
        case STEP_ON_WHOM_PARTY: next = OnWhom(false); break;
        case STEP_MEMBER_SLOTS: next = MemberSlots(); break;
        case STEP_ON_WHOM_MEMBER: next = OnWhom(true); break;
        default: next = STEP_BACK; break;
        }
        if (IsCampActionPending() || next == STEP_BACK || next < 0) {
            gSubScreenState = USE_MENU;
            gSubScreenStep = 0;
            HideMemberFrameA();
            return;
        }
        gSubScreenStep = next;
    }
}

// Task body for the screen. It alternates between menu and group until a camp action is pending.
// Any state other than menu, magic or tools ends the task, which covers both a refusal and 戻る.
void UseTask(void*) {
    ClearCampGlobals();
    ShowScreenBackdrop(kCellCampBackdropLeft, kCellUseRight);
    gItemListResume = -1;
    while (!IsCampActionPending()) {
        switch (gSubScreenState) {
        case USE_MENU: Menu(); break;
        case USE_MAGIC:
        case USE_TOOLS: GroupLoop(); break;
        default: return;
        }
    }
}

}  // namespace

// UseTask takes no argument, so nullptr is passed with the request.
void StartUseScreen(ScreenRequest* request) { StartSubScreenTask(UseTask, nullptr, request); }
