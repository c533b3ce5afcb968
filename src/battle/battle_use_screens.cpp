/*
 * Runs two battle screens as spawned tasks that share their request struct with the caller, which
 * polls `running` and sets `quit` or `refresh`. The belongings screen is a small state machine in
 * BelongingsTask: state 0 is the group menu, states 1-3 are a group's list, each step returns the
 * next state, and -1 ends it. The use screen fills the spell/scroll or tool rows once. It enables
 * the use button only for a row that CanUseRowNow accepts, then asks UseRefusal before writing the
 * chosen item and slot. Every list exit tears down through LeaveList, and each task's Backdrop
 * frees its two sprites when the task function returns.
 */
#include "battle/battle_use_screens.h"

#include <cstring>

#include "battle/battle_actions.h"
#include "battle/battle_state.h"
#include "gamedata/chara.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/spell_rules.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/list_pager.h"
#include "ui/list_pages.h"
#include "ui/menu_checks.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/menu_keys.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"

namespace {

// The left cell is the same on both screens; the right cell is chosen per screen and placed at x
// 416, and both go at kBackdropDepth.
constexpr int kBackdropLeft = 2948;
constexpr int kBackdropBelongings = 48047;
constexpr int kBackdropMagic = 48049;
constexpr int kBackdropItems = 48048;
constexpr int kBackdropDepth = 6000;

constexpr int kRowsX = 472;  // the slot rows: icon, then the name
constexpr int kRowsY = 120;
// Row n (1-8) sits at kRowsY + kRowStep*(n-1), so row 8 is at y 344; the 0 and 9 buttons are at
// 120+256+16 = 392 and 424.
constexpr int kRowStep = 32;

// Group 1 arms, 2 spells and scrolls, 3 tools.
constexpr const char* kArmLabels[10] = {"", "武器１", "武器２", "鎧", "盾", "装具", "", "", "", "戻る"};
// Entries 1-3 are the innate spell rows and 4-8 the scroll rows, the same split DetailKind and
// FillRows use (row < 3).
constexpr const char* kMagicLabels[10] = {"",       "呪文１", "呪文２", "呪文３", "巻物１",
                                          "巻物２", "巻物３", "巻物４", "巻物５", "戻る"};
// Entry 0 stays empty here; the use screen puts its verb there.
constexpr const char* kToolLabels[10] = {"",       "道具１", "道具２", "道具３", "道具４",
                                         "道具５", "道具６", "道具７", "道具８", "戻る"};
constexpr const char* kGroupLabels[10] = {"", "武装", "魔法", "道具", "", "", "", "", "", "戻る"};

// The list buttons beside the rows; "0" and "9" below them.
MenuLayout ListLayout() {
    // The value-initialised layout leaves every unset position at zero; index n is the position of
    // the button for key digit n.
    MenuLayout l{};
    for (int n = 1; n <= 8; ++n) l.pos[n] = {352, kRowsY + kRowStep * (n - 1)};
    l.pos[0] = {352, kRowsY + kRowStep * 8 + 16};
    l.pos[9] = {352, kRowsY + kRowStep * 9 + 16};
    return l;
}

// The group buttons on the left.
MenuLayout GroupLayout() {
    // Only keys 1-3 and 9 get positions; the group menu has no 0 button.
    MenuLayout l{};
    for (int n = 1; n <= 3; ++n) l.pos[n] = {32, kRowsY + kRowStep * (n - 1)};
    l.pos[9] = {32, kRowsY + kRowStep * 9 + 16};
    return l;
}

// Owned by a task function, so both sprites are destroyed on every return path of the task, after
// LeaveList has run.
struct Backdrop {
    Sprite* left = nullptr;
    Sprite* right = nullptr;
    void Show(int rightCell) {
        if (CreateSprite(&left)) left->Place(kBackdropLeft, 0, 32, kBackdropDepth);
        if (CreateSprite(&right)) right->Place(rightCell, 416, 32, kBackdropDepth);
    }
    ~Backdrop() {
        DestroySprite(&left);
        DestroySprite(&right);
    }
};

// Both markers count as an empty slot; FillRows rewrites the 0xFFFF form to kEmptySlot.
bool EmptyRef(int32_t ref) { return ref == kEmptySlot || ref == 0xFFFF; }

// Group 2 is allowed with either the spells or the scrolls flag; any group outside 1-3 is refused.
bool GroupAllowed(const CharaRecord* rec, int group) {
    switch (group) {
    case 1: return CharaHasClassFlag(rec, CLASS_FLAG_EQUIPMENT, 0) != 0;
    case 2: return CharaHasClassFlag(rec, CLASS_FLAG_SPELLS, 0) || CharaHasClassFlag(rec, CLASS_FLAG_SCROLLS, 0);
    case 3: return CharaHasClassFlag(rec, CLASS_FLAG_SCROLLS, 0) != 0;
    default: return false;
    }
}

// Any group other than 1 or 2 gets the tool labels.
const char* const* LabelsOf(int group) {
    return group == 1 ? kArmLabels : group == 2 ? kMagicLabels : kToolLabels;
}

// The group's slots as table numbers (-1 empty) and the rows' keys.
void FillRows(const CharaRecord* rec, int group, int32_t refs[kListPageRows], int16_t numbers[kListPageRows],
              char* keys) {
    // The key set starts with one digit per row the group can have: 5 for arms, 8 otherwise; key 9
    // is always added at the end.
    GetCharaSlotRefs(rec, group, refs);
    std::strcpy(keys, group == 1 ? "12345" : "12345678");
    for (int i = 0; i < kListPageRows; ++i) {
        numbers[i] = -1;
        // Arms rows 5-7 keep number -1 and never had a key, so nothing is removed for them.
        if (group == 1 && i >= 5) continue;
        if (EmptyRef(refs[i])) {
            refs[i] = kEmptySlot;
            RemoveMenuKey(keys, i + 1, kMenuKeySetSize);
            continue;
        }
        // The first three magic rows hold a spell number directly; every other row maps its
        // instance through GetItemNumber, with kNoItemNumber becoming -1.
        if (group == 2 && i < 3)
            numbers[i] = static_cast<int16_t>(refs[i]);
        else if (group == 1)
            numbers[i] = static_cast<int16_t>(GetItemNumber(refs[i]) == kNoItemNumber ? -1 : GetItemNumber(refs[i]));
        else
            numbers[i] = static_cast<int16_t>(GetItemNumber(refs[i]) == kNoItemNumber ? -1 : GetItemNumber(refs[i]));
        // A row whose slot is filled but has no table number loses its key, so it cannot be
        // chosen.
        if (numbers[i] < 0) RemoveMenuKey(keys, i + 1, kMenuKeySetSize);
    }
    AddMenuKey(keys, 9, kMenuKeySetSize);
}

int DetailKind(int group, int row) {
    if (group == 1) return ROW_KIND_EQUIPMENT;
    if (group == 2 && row < 3) return ROW_KIND_SPELL;
    return ROW_KIND_ITEM;
}

// Undoes everything a list or the use screen shows; the group menu only needs its own two calls.
void LeaveList() {
    DestroyItemDetailPanel();
    DestroyItemSlotRows();
    DestroyCommandButtons();
    DestroyAltCommandButtons();
    ClearMenuHover();
    HideListCursor();
    ClearCompareItem();
}

// --- The belongings screen ------------------------------------------------------------

// The group menu: the group chosen (1-3), or 0 to end the screen.
int RunGroupMenu(BelongingsRequest* request) {
    // Groups the member's class does not allow lose their buttons; 9 (back) always stays.
    const MenuLayout layout = GroupLayout();
    char keys[kMenuKeySetSize] = "1239";
    for (int g = 1; g <= 3; ++g)
        if (!GroupAllowed(request->chara, g)) RemoveMenuKey(keys, g, kMenuKeySetSize);
    ShowCommandButtons(keys, &layout, kGroupLabels);
    int result = 0;
    while (!request->quit) {
        // Another member was set: the keys are rebuilt for that member's class flags.
        if (request->refresh) {
            request->refresh = 0;
            std::strcpy(keys, "1239");
            for (int g = 1; g <= 3; ++g)
                if (!GroupAllowed(request->chara, g)) RemoveMenuKey(keys, g, kMenuKeySetSize);
            ShowCommandButtons(keys, &layout, kGroupLabels);
        }
        const int hovered = PollMenuHover(keys, &layout, kGroupLabels, nullptr, 0);
        const int code = DecodeMenuChoice(keys, hovered, 0, 0);
        if (code >= 1 && code <= 3) {
            result = code;
            break;
        }
        if (code == 9) break;
        WaitFrames(1);
    }
    DestroyCommandButtons();
    ClearMenuHover();
    // A quit wins over a choice made in the same frame, so the task ends instead of opening a
    // list.
    return request->quit ? 0 : result;
}

// One group's list: the next group to show (1-3), 0 for the group menu, -1
// to end the screen.
int RunGroupList(BelongingsRequest* request, int group) {
    // For a member who lost the group (for example after a refresh), control goes back to the
    // group menu.
    if (!GroupAllowed(request->chara, group)) return 0;
    const MenuLayout layout = ListLayout();
    const MenuLayout groups = GroupLayout();
    const char* const* labels = LabelsOf(group);
    int32_t refs[kListPageRows];
    int16_t numbers[kListPageRows];
    char keys[kMenuKeySetSize];
    char groupKeys[kMenuKeySetSize] = "123";
    // Rebuilt on each entry; refs and numbers are what later selections index into.
    auto build = [&] {
        FillRows(request->chara, group, refs, numbers, keys);
        std::strcpy(groupKeys, "123");
        for (int g = 1; g <= 3; ++g)
            if (!GroupAllowed(request->chara, g)) RemoveMenuKey(groupKeys, g, kMenuKeySetSize);
        ShowAltCommandButtons(groupKeys, &groups, kGroupLabels, group);
        ShowCommandButtons(keys, &layout, labels);
        ShowItemSlotRows(numbers, group == 1 ? 1 : group, kRowsX, kRowsY);
    };
    build();
    int32_t selection = -1;
    int next = -1;
    while (!request->quit) {
        // After a refresh, returning the same group makes the task call this again for the new
        // member; if that member cannot use the group, it falls back to 0.
        if (request->refresh) {
            request->refresh = 0;
            LeaveList();
            next = group;
            break;
        }
        const int hovered = PollMenuHover(keys, &layout, labels, nullptr, 0);
        // In key input, moving onto a row button hides the cursor left by an earlier choice.
        if (GetInputMode() == INPUT_KEYS && hovered != MENU_NONE && hovered != 0 && hovered != 9) HideListCursor();
        const int code = DecodeMenuChoice(keys, hovered, 0, 0);
        if (code >= 1 && code <= 8) {
            selection = code - 1;
            ShowListCursor(code, &layout);
            ShowItemDetailPanel(numbers[selection], DetailKind(group, selection));
            // Only arms set a compare item, using the slot's instance ref, not its table number.
            if (group == 1) SetCompareItem(refs[selection]);
        } else if (code == 9) {
            // The first 9 clears the current selection; a 9 with nothing selected goes back to the
            // group menu.
            if (selection >= 0) {
                ResetItemList(keys, &selection);
            } else {
                next = 0;
                break;
            }
        } else if (hovered == MENU_NONE && GetInputMode() != INPUT_KEYS) {
            // Another group's button opens that group at once.
            const int other = PollMenuHover(groupKeys, &groups, kGroupLabels, nullptr, 1);
            const int picked = DecodeMenuChoice(groupKeys, other, 0, 1);
            if (picked >= 1 && picked <= 3 && picked != group) {
                next = picked;
                break;
            }
        }
        WaitFrames(1);
    }
    LeaveList();
    return request->quit ? -1 : next;
}

void BelongingsTask(void* argument) {
    auto* request = static_cast<BelongingsRequest*>(argument);
    Backdrop backdrop;
    backdrop.Show(kBackdropBelongings);
    // A refresh set before the screen was up would otherwise rebuild the first list at once.
    request->refresh = 0;
    int state = 0;
    // Example: the menu returns 2, and list 2 runs; 9 gives 0, and the menu runs again; 9 there
    // gives 0, which becomes -1 and ends the task.
    while (!request->quit && state >= 0 && state <= 3) {
        if (state == 0) {
            state = RunGroupMenu(request);
            if (state == 0) state = -1;
        } else {
            state = RunGroupList(request, state);
        }
        // The key that left one menu is released in this frame: the next
        // menu reads the keys from the next frame on.
        if (state >= 0) WaitFrames(1);
    }
}

// Passed to SpawnTask as the exit callback, so `running` drops only when the task has finished.
void ClearBelongingsRunning(void* argument) { static_cast<BelongingsRequest*>(argument)->running = 0; }

// --- The use screen ------------------------------------------------------------------------

int UseKind(int mode) { return mode == USE_MAGIC ? 5 : 6; }
int GroupOfMode(int mode) { return mode == USE_MAGIC ? 2 : 3; }

void UseTask(void* argument) {
    auto* request = static_cast<UseRequest*>(argument);
    // An exit without a choice (quit, or 9 with nothing selected) leaves both at -1.
    request->item = -1;
    request->slot = -1;
    Backdrop backdrop;
    backdrop.Show(request->mode == USE_MAGIC ? kBackdropMagic : kBackdropItems);
    const int group = GroupOfMode(request->mode);
    const MenuLayout layout = ListLayout();
    int32_t refs[kListPageRows];
    int16_t numbers[kListPageRows];
    char keys[kMenuKeySetSize];
    FillRows(request->chara, group, refs, numbers, keys);
    // A mutable copy, so label 0 can show the verb of the selected item.
    const char* labels[10];
    for (int n = 0; n < 10; ++n) labels[n] = LabelsOf(group)[n];
    const char* const verb0 = request->mode == USE_MAGIC ? "唱える" : "使う";
    labels[0] = verb0;
    // FillRows never adds key 0, so the use button stays off until a usable row is chosen.
    ShowCommandButtons(keys, &layout, labels);
    ShowItemSlotRows(numbers, group, kRowsX, kRowsY);
    int32_t selection = -1;
    ItemRecord record{};
    while (!request->quit) {
        const int hovered = PollMenuHover(keys, &layout, labels, nullptr, 0);
        if (GetInputMode() == INPUT_KEYS && hovered != MENU_NONE && hovered != 0 && hovered != 9 &&
            hovered != MENU_PAGE_NEXT && hovered != MENU_PAGE_PREV)
            HideListCursor();
        int code = DecodeMenuChoice(keys, hovered, 1, 0);
        if (code == MENU_NONE) {
            WaitFrames(1);
            continue;
        }
        // A double click arrives as MENU_DOUBLE_CLICK plus the row digit; for example
        // MENU_DOUBLE_CLICK+3 selects row 2.
        const bool doubleClick = code > MENU_DOUBLE_CLICK && code <= MENU_DOUBLE_CLICK + 8;
        if ((code >= 1 && code <= 8) || doubleClick) {
            const int row = (doubleClick ? code - MENU_DOUBLE_CLICK : code) - 1;
            selection = row;
            ShowListCursor(row + 1, &layout);
            ShowItemDetailPanel(numbers[row], DetailKind(group, row));
            // A usable row turns on key 0 and shows the item's own verb when it has one; a double
            // click on it then acts as pressing 0 in the same pass.
            if (CanUseRowNow(request->chara, request->mode, row) && GetItemRecord(&record, numbers[row])) {
                AddMenuKey(keys, 0, kMenuKeySetSize);
                const char* verb = GetItemUseVerb(&record);
                labels[0] = verb && verb[0] ? verb : verb0;
                RefreshCommandButtons(keys, &layout, labels);
                if (doubleClick) code = 0;
            } else {
                // An unusable row turns key 0 off again, and the click, single or double, ends
                // here.
                RemoveMenuKey(keys, 0, kMenuKeySetSize);
                labels[0] = verb0;
                RefreshCommandButtons(keys, &layout, labels);
                code = MENU_NONE;
            }
        }
        // Key 0 must still be allowed, so a row that stopped being usable cannot be used. A
        // refusal shows its message and the screen stays open.
        if (code == 0 && selection >= 0 && IsMenuKeyAllowed(keys, '0')) {
            const char* refusal = UseRefusal(request->chara, request->mode, selection);
            if (refusal) {
                OpenPromptWindow(refusal, kPromptLow, 0);
                WaitForConfirm(GetMessageWaitFrames(), PROMPT_WINDOW, 0, nullptr);
                ClosePromptWindow();
            } else {
                // For an innate spell row this is the spell number, as the header describes.
                request->item = refs[selection];
                request->slot = selection;
                break;
            }
        } else if (code == 9) {
            if (selection >= 0) {
                ResetItemList(keys, &selection);
                labels[0] = verb0;
                RefreshCommandButtons(keys, &layout, labels);
            } else {
                break;
            }
        }
        WaitFrames(1);
    }
    LeaveList();
}

void ClearUseRunning(void* argument) { static_cast<UseRequest*>(argument)->running = 0; }

}  // namespace

// Reads the slots from the record itself rather than from the screen's rows. Magic mode is closed
// as a whole while magic is sealed. Only rows 0-2 in magic mode go through CanCastSpell; every
// other row, tools included, goes through CanReadScroll.
int CanUseRowNow(const CharaRecord* rec, int mode, int row) {
    if (!rec || row < 0 || row >= kListPageRows) return 0;
    int32_t refs[kListPageRows];
    GetCharaSlotRefs(rec, GroupOfMode(mode), refs);
    if (EmptyRef(refs[row])) return 0;
    if (mode == USE_MAGIC && IsMagicSealed()) return 0;
    if (mode == USE_MAGIC && row < 3) return CanCastSpell(refs[row], rec) ? 1 : 0;
    return CanReadScroll(refs[row], rec) ? 1 : 0;
}

// The checks run in this order and the first match gives the message: clone, then summon, then
// marked cell.
const char* UseRefusal(const CharaRecord* rec, int mode, int row) {
    if (!rec || row < 0 || row >= kListPageRows) return nullptr;
    int32_t refs[kListPageRows];
    GetCharaSlotRefs(rec, GroupOfMode(mode), refs);
    const int32_t item = refs[row];
    const int kind = UseKind(mode);
    if (HasCloneAlready(item, row, kind, rec)) return "既に分身しています！";
    if (IsSummonBlocked(item, row, kind)) return "既に召喚しています！";
    if (IsMarkCellUsedFor(item, row, kind)) return "既に使用しています！";
    return nullptr;
}

void StartBattleBelongingsScreen(BelongingsRequest* request) {
    if (!request) return;
    // Set before spawning, since the exit callback clears it; a failed spawn clears it at once.
    request->running = 1;
    if (!SpawnTask(BelongingsTask, request, ClearBelongingsRunning, request)) request->running = 0;
}

void StartBattleUseScreen(UseRequest* request) {
    if (!request) return;
    request->running = 1;
    // A failed spawn also resets the choice, because UseTask never ran to reset it.
    if (!SpawnTask(UseTask, request, ClearUseRunning, request)) {
        request->item = -1;
        request->slot = -1;
        request->running = 0;
    }
}
