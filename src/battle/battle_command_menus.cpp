/*
 * Runs the command-phase order menus. Each handler draws button rows, panel entries and unit
 * markers, then polls through RunMenuPoll until a row is chosen or gCommandPhaseFlags.stopRequest
 * is set. It then clears everything with ClearMenuWidgets, writes commands, targets and exit sides
 * into the units, and sets gCommandPhaseFlags.state to the next menu. A -1 from a poll means stop,
 * and the handler returns without changing the state. Party orders pass through the party,
 * attack-method, concentrated-target and retreat menus; member orders lead from choosing a member
 * to that member's target, retreat, move, magic or item menus.
 */
#include "battle/battle_command_menus.h"

#include <algorithm>
#include <string>

#include "battle/battle_actions.h"
#include "battle/battle_command_bar.h"
#include "battle/battle_command_phase.h"
#include "battle/battle_decisions.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_reactions.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "battle/battle_use_screens.h"
#include "events/battle_story_hooks.h"
#include "field/field_state.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "ui/hud_bars.h"
#include "ui/menu_keys.h"
#include "ui/sound_effects.h"
#include "ui/speech_marks.h"
#include "worldgen/place_records.h"

namespace {

// True once gCommandPhaseFlags.stopRequest is set; every poll loop checks it each frame and then
// answers -1 or gives up.
bool Stopping() { return gCommandPhaseFlags.stopRequest != 0; }
// Handlers never return their successor; each writes it here instead.
void SetState(int state) { gCommandPhaseFlags.state = state; }


// Indexed by order code 1-8 from the game's command tables. Entry 0 has no label and is never
// shown, because the party menu keeps only codes 1-3 and the member menu only codes 1-8. group is
// the panel entry group passed to SetPanelEntry.
struct OrderCode {
    const char* label;
    int group;
};
// Codes 1-8: party menu labels are the first three.
constexpr OrderCode kOrders[9] = {{nullptr, 0}, {"攻撃", 4},  {"防御", 5},  {"撤退", 6}, {"魔法", 13},
                                  {"移動", 14}, {"防衛", 15}, {"持替", 16}, {"道具", 17}};

// Directions of the retreat menus in row order: label, key slot, exit
// side, panel group.
struct DirectionRow {
    const char* label;
    int keySlot;
    // side is what IsExitOpen tests and what a retreat writes into exitSide; keySlot is the button
    // key, replaced by -1 when that side is closed.
    int side;
    int group;
};
// The row order fixes the answer: RunDirectionMenu's 0-3 indexes this table directly, so answer 2
// is the 東 row with exit side 2.
constexpr DirectionRow kDirections[4] = {{"南", 2, 3, 12}, {"西", 4, 1, 10}, {"東", 6, 2, 11}, {"北", 8, 0, 9}};

// Both member frames go, including the A frame that MarkActor opens.
void HideMemberFrames() {
    HideMemberFrameA();
    HideMemberFrame();
}

// The listed units of a side (positions 0-4 party, 5-9 opponents).
int ListedSlot(int position) { return SlotAtPosition(position); }

// Calls fn for each party list position 0-4 that holds a unit, skipping empty ones, and passes
// value through; capture-less lambdas convert to this pointer.
void ForEachListedMember(void (*fn)(int slot, int value), int value) {
    for (int p = 0; p < 5; ++p) {
        const int slot = ListedSlot(p);
        if (slot != kNoUnit) fn(slot, value);
    }
}

// Both command fields get the same code.
void Order(int slot, int command) {
    Unit(slot).command = static_cast<uint8_t>(command);
    Unit(slot).shownCommand = static_cast<uint8_t>(command);
}

// Opponents taking part, and the one when there is exactly one.
int CountOpponentsTakingPart(int* only) {
    // *only ends up holding the last opponent counted, so it names the sole one only when the
    // return is 1. With 0 it keeps the caller's initial value.
    int count = 0;
    for (int p = 5; p < 10; ++p) {
        const int slot = ListedSlot(p);
        if (slot == kNoUnit || !TakesPart(slot)) continue;
        if (only) *only = slot;
        ++count;
    }
    return count;
}

// Roles 5, 6 and 7 count as locked: ShowUnitButtons gives them key -1 and sets their dim bit.
int IsLockedOpponent(int slot) {
    const int role = Unit(slot).role;
    return role == 5 || role == 6 || role == 7;
}

int BeastQuestNamesTarget() { return IsBeastQuestRunning(); }

// A retreat is refused while the beast quest names the target: the menu
// stays where it was.
void ChooseRetreat(int refusedState, int retreatState) {
    // On refusal, the line is shown and the messages are waited out before refusedState is set.
    // Callers pass the menu they came from, so the player picks again.
    if (BeastQuestNamesTarget()) {
        ShowRetreatRefusal();
        SetState(refusedState);
    } else {
        SetState(retreatState);
    }
}

// The waits for the player's confirmation of a refusal in the strip.
void WaitForStripConfirm() {
    // Loops until Enter or the key in slot 0 is released, or a left or right click arrives. Each
    // input is checked only in the modes that accept it, and a stop request also ends the wait.
    WaitFrames(1);
    while (!Stopping()) {
        const int mode = GetInputMode();
        const bool keys = mode != INPUT_MOUSE && (IsMenuKeyReleased(MENU_KEY_ENTER) || IsMenuKeyReleased(0));
        const bool mouse = mode != INPUT_KEYS && (IsLeftClick() || IsRightClick());
        if (keys || mouse) break;
        WaitFrames(1);
    }
}

// Shows the queued message(s) now, between turns, and waits until they are
// done.
void ShowQueuedMessagesNow() {
    // turnReady is raised only while the queue drains and lowered again before returning. The wait
    // also ends when the message task is not running or a stop arrives.
    gBattleKind.turnReady = 1;
    while (!Stopping() && IsBattleMessageTaskRunning() && !IsBattleMessageQueueIdle()) WaitFrames(1);
    gBattleKind.turnReady = 0;
    WaitFrames(1);
}

// The direction rows and the cross panel; open sides by the field's flags.
void ShowDirectionRows(const char* caption) {
    // Row 0 is the caption, rows 1-4 follow kDirections, and row 5 is cancel with key 9. A closed
    // side still shows, but with key -1, the disabled flag and cross style 2.
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, caption, 0);
    for (int i = 0; i < 4; ++i) {
        const DirectionRow& d = kDirections[i];
        const int open = IsExitOpen(d.side);
        SetBattleButtonRow(i + 1, BUTTON_NORMAL, open ? d.keySlot : -1, BUTTON_FONT_NORMAL, d.label, open ? 0 : 1);
        SetPanelCrossEntry(i, open ? 0 : 2, d.group, open ? 0 : 1);
    }
    SetBattleButtonRow(5, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    // The panel is placed only when the popup panel is already open.
    if (GetPopupPanel().open) PlacePanel(4, 1);
    ShowTitleStrip("方角は？", 0);
}

// 0-3 the direction row chosen, 4 cancel, -1 stopped.
int RunDirectionMenu(const char* caption) {
    ShowDirectionRows(caption);
    MenuPoll poll;
    poll.first = 1;
    poll.last = 5;
    poll.cancel = 5;
    poll.mouse = MOUSE_BUTTONS;
    poll.panelCount = 4;
    const int row = RunMenuPoll(poll, nullptr);
    ClearMenuWidgets();
    if (row < 0) return -1;
    PlaySe72();
    // Rows 1-4 map to kDirections indices 0-3; row 5 or any other row counts as cancel (4).
    return row >= 1 && row <= 4 ? row - 1 : 4;
}

// Puts the actor cursor on the unit's cell and opens member frame A at its list position.
void MarkActor(int slot, int position) {
    SetCellCursorActor(CURSOR_ACTOR, Unit(slot).cell);
    ShowMemberFrameA(0, position);
}

}  // namespace

// --- The common frame ----------------------------------------------------------------

namespace {

// With markerFrom set, rows from that one on are polled as unit markers; otherwise plain key
// buttons cover first..last.
int KeyPoll(const MenuPoll& p, int previous, int* out) {
    if (p.markerFrom >= 0) return PollCommandButtons(previous, out, p.first, p.last, p.markerFrom);
    return PollButtonsByKey(previous, out, p.first, p.last);
}

// Dispatches on poll.mouse. Only MOUSE_PANEL_UNIT can write *position, and any other value falls
// back to buttons plus panel.
int MousePoll(const MenuPoll& p, int previous, int* out, int* position) {
    switch (p.mouse) {
    case MOUSE_TARGETS:
        return PollTargetChoice(p.opponents, previous, out, p.first, p.last, p.cancel, p.dimMask);
    case MOUSE_PANEL_UNIT:
        return PollMenuWithPanelAndUnit(previous, out, p.first, p.last, p.panelCount, p.cancel, p.unitValue, position);
    default: return PollMenuWithPanel(previous, out, p.first, p.last, p.panelCount, p.cancel);
    }
}

}  // namespace

// In the combined input mode keys are polled first, and the mouse only when no key chose and no
// row is highlighted. previous carries the row highlighted in the last frame into the next poll.
// Only a chosen flag together with a real row returns.
int RunMenuPoll(const MenuPoll& p, int* position) {
    int previous = kNoButtonRow;
    while (!Stopping()) {
        int out = kNoButtonRow;
        int chosen = 0;
        switch (GetInputMode()) {
        case INPUT_MOUSE: chosen = MousePoll(p, previous, &out, position); break;
        case INPUT_KEYS: chosen = KeyPoll(p, previous, &out); break;
        default:
            chosen = KeyPoll(p, previous, &out);
            if (!chosen && out == kNoButtonRow) chosen = MousePoll(p, previous, &out, position);
            break;
        }
        if (chosen && out != kNoButtonRow) return out;
        previous = out;
        WaitFrames(1);
    }
    return -1;
}

void ClearMenuWidgets() {
    // Every button row from 0 to kBattleButtonRowCount - 1 is cleared, not only those the menu
    // set.
    ClearBattleButtonRows(0, kBattleButtonRowCount - 1);
    ClearUnitMarkers();
    ClearPanelEntries();
    ClearCellCursors();
    ClearUnitCross();
    HideMemberFrames();
}

// List index i gets row i + 2, drawn along the top for opponents and at unit positions for the
// party. For example, a locked opponent at position 7 is i 2: row 4, key -1 and dim bit 1 << 7 =
// 128. An unlocked one there gets key 3.
int ShowUnitButtons(int opponents) {
    int dim = 0;
    for (int i = 0; i < 5; ++i) {
        const int position = opponents ? i + 5 : i;
        const int slot = ListedSlot(position);
        if (slot == kNoUnit) continue;
        const int locked = opponents && IsLockedOpponent(slot);
        if (locked) dim |= 1 << position;
        const int key = locked ? -1 : i + 1;
        if (opponents)
            SetBattleButtonRowTop(i + 2, BUTTON_NORMAL, key, i, locked);
        else
            SetBattleButtonRowAt(i + 2, BUTTON_NORMAL, key, i, locked);
        SetUnitMarker(i, BUTTON_NORMAL, key, slot);
    }
    return dim;
}

// --- State 2: party order ---------------------------------------------------------------

void RunPartyOrderMenu() {
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, "全体", 0);
    // Collects up to three codes in 1-3 in table order. A table starting 3, 0, 1 gives codes {3,
    // 1} and n 2: retreat on row 1, attack on row 2, cancel on row 3.
    int codes[3] = {0, 0, 0};
    int n = 0;
    for (int i = 0; i < 8 && n < 3; ++i) {
        const int code = gGame.commandTable1[i];
        if (code >= 1 && code <= 3) codes[n++] = code;
    }
    for (int i = 0; i < n; ++i) {
        SetBattleButtonRow(i + 1, BUTTON_NORMAL, i + 1, BUTTON_FONT_NORMAL, kOrders[codes[i]].label, 0);
        SetPanelEntry(i, 0, kOrders[codes[i]].group, -1);
    }
    // Cancel always follows the last order row, and a right click answers it.
    SetBattleButtonRow(n + 1, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    if (GetPopupPanel().open) PlacePanel(n, 0);
    ShowTitleStrip("全員への命令は？", 0);
    MenuPoll poll;
    poll.first = 1;
    poll.last = n + 1;
    poll.cancel = n + 1;
    poll.panelCount = n;
    const int row = RunMenuPoll(poll, nullptr);
    ClearMenuWidgets();
    if (row < 0) return;
    PlaySe72();
    // Cancel and stray rows map to code 0, which returns to the top menu.
    const int code = row >= 1 && row <= n ? codes[row - 1] : 0;
    switch (code) {
    case 1: {
        int only = kNoUnit;
        // With exactly one opponent taking part, every listed member attacks it and the method
        // menu is skipped. Otherwise the player picks the method.
        if (CountOpponentsTakingPart(&only) == 1) {
            for (int p = 0; p < 5; ++p) {
                const int slot = ListedSlot(p);
                if (slot == kNoUnit) continue;
                Unit(slot).target = only;
                Order(slot, CMD_ATTACK);
            }
            SetState(PHASE_TOP_MENU);
        } else {
            SetState(PHASE_PARTY_ATTACK_METHOD);
        }
        break;
    }
    case 2:
        ForEachListedMember([](int slot, int) { Order(slot, CMD_DEFEND); }, 0);
        SetState(PHASE_TOP_MENU);
        break;
    case 3:
        // A refusal comes back to this menu; an accepted retreat goes on to the direction menu.
        ChooseRetreat(PHASE_PARTY_ORDER, PHASE_PARTY_RETREAT);
        break;
    default: SetState(PHASE_TOP_MENU); break;
    }
}

// --- State 3: attack method ---------------------------------------------------------------

void RunPartyAttackMethodMenu() {
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, "全体攻撃", 0);
    SetBattleButtonRow(1, BUTTON_NORMAL, 1, BUTTON_FONT_NORMAL, "自主判断", 0);
    SetBattleButtonRow(2, BUTTON_NORMAL, 2, BUTTON_FONT_NORMAL, "集中攻撃", 0);
    SetBattleButtonRow(3, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    SetPanelEntry(0, 0, 7, -1);
    SetPanelEntry(1, 0, 8, -1);
    if (GetPopupPanel().open) PlacePanel(2, 0);
    ShowTitleStrip("攻撃方法は？", 0);
    MenuPoll poll;
    poll.first = 1;
    poll.last = 3;
    poll.cancel = 3;
    poll.panelCount = 2;
    const int row = RunMenuPoll(poll, nullptr);
    ClearMenuWidgets();
    if (row < 0) return;
    PlaySe72();
    switch (row) {
    case 1:
        // 自主判断: each listed member gets its target through EnsureTarget, then the attack order.
        ForEachListedMember(
            [](int slot, int) {
                EnsureTarget(slot);
                Order(slot, CMD_ATTACK);
            },
            0);
        SetState(PHASE_TOP_MENU);
        break;
    // 集中攻撃 asks for one opponent that every member attacks.
    case 2: SetState(PHASE_CONCENTRATED_TARGET); break;
    default: SetState(PHASE_PARTY_ORDER); break;
    }
}

// --- States 4 and 8: a target among the opponents -------------------------------------------

namespace {

// The chosen opponent's slot; kNoUnit for "取消"; -1 when stopped.
int RunOpponentChoice(const char* caption, int actorPosition) {
    // Cancel is row 1 here, and rows 2-6 are opponent positions 5-9, polled as markers. Locked
    // opponents are passed to the mouse poll as dimmed.
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, caption, 0);
    SetBattleButtonRow(1, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    const int dim = ShowUnitButtons(1);
    if (actorPosition >= 0) MarkActor(ListedSlot(actorPosition), actorPosition);
    ShowTitleStrip("攻撃目標は？", 0);
    MenuPoll poll;
    poll.first = 1;
    poll.last = 6;
    poll.cancel = 1;
    poll.markerFrom = 2;
    poll.mouse = MOUSE_TARGETS;
    poll.opponents = 1;
    poll.dimMask = dim;
    const int row = RunMenuPoll(poll, nullptr);
    ClearMenuWidgets();
    if (row < 0) return -1;
    PlaySe72();
    // Row 4 maps to position 4 - 2 + 5 = 7. Cancel, or a position with no unit, answers kNoUnit.
    if (row < 2 || row > 6) return kNoUnit;
    return ListedSlot(row - 2 + 5);
}

}  // namespace

void RunConcentratedTargetMenu() {
    const int target = RunOpponentChoice("集中攻撃", -1);
    if (target < 0) return;
    // Cancel returns to the method menu, not the party menu.
    if (target == kNoUnit) {
        SetState(PHASE_PARTY_ATTACK_METHOD);
        return;
    }
    for (int p = 0; p < 5; ++p) {
        const int slot = ListedSlot(p);
        if (slot == kNoUnit) continue;
        Unit(slot).target = target;
        Order(slot, CMD_ATTACK);
    }
    SetState(PHASE_TOP_MENU);
}

void RunAttackTargetMenu(int position) {
    const int slot = ListedSlot(position);
    if (slot == kNoUnit) {
        SetState(PHASE_TOP_MENU);
        return;
    }
    const int target = RunOpponentChoice("攻撃", position);
    // A stop leaves the state as it is; cancel returns to this member's order menu.
    if (target < 0) return;
    if (target == kNoUnit) {
        SetState(PHASE_MEMBER_ORDERS);
        return;
    }
    Unit(slot).target = target;
    Order(slot, CMD_ATTACK);
    SetState(PHASE_TOP_MENU);
    // The complaint check runs after the order is written, with defence 0 for an attack.
    ApplyOrderComplaint(position, 0);
}

// --- States 5 and 9: retreat ---------------------------------------------------------------

void RunPartyRetreatMenu() {
    const int d = RunDirectionMenu("全体撤退");
    if (d < 0) return;
    // Cancel (4) orders nobody but still returns to the top menu.
    if (d < 4) {
        for (int p = 0; p < 5; ++p) {
            const int slot = ListedSlot(p);
            if (slot == kNoUnit) continue;
            Unit(slot).exitSide = static_cast<uint8_t>(kDirections[d].side);
            Order(slot, CMD_LEAVE);
        }
    }
    SetState(PHASE_TOP_MENU);
}

void RunMemberRetreatMenu(int position) {
    const int slot = ListedSlot(position);
    const int d = RunDirectionMenu("撤退");
    if (d < 0) return;
    // Cancel, or an empty position, returns to the member's order menu.
    if (d < 4 && slot != kNoUnit) {
        Unit(slot).exitSide = static_cast<uint8_t>(kDirections[d].side);
        Order(slot, CMD_LEAVE);
        SetState(PHASE_TOP_MENU);
        return;
    }
    SetState(PHASE_MEMBER_ORDERS);
}

// --- State 6: whom to order ---------------------------------------------------------------

void RunChooseMemberMenu() {
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, "個別", 0);
    SetBattleButtonRow(1, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    ShowUnitButtons(0);
    ShowTitleStrip("誰に命令しますか？", 0);
    MenuPoll poll;
    poll.first = 1;
    poll.last = 6;
    poll.cancel = 1;
    poll.markerFrom = 2;
    poll.mouse = MOUSE_TARGETS;
    poll.opponents = 0;
    const int row = RunMenuPoll(poll, nullptr);
    ClearMenuWidgets();
    if (row < 0) return;
    PlaySe72();
    // Rows 2-6 are party positions 0-4. The position becomes the command-phase member only when it
    // holds a unit; anything else returns to the top menu.
    if (row >= 2 && row <= 6 && ListedSlot(row - 2) != kNoUnit) {
        SetCommandPhaseMember(row - 2);
        SetState(PHASE_MEMBER_ORDERS);
        return;
    }
    SetState(PHASE_TOP_MENU);
}

// --- State 7: member orders ---------------------------------------------------------------

void RunMemberOrderMenu(int position) {
    const int slot = ListedSlot(position);
    if (slot == kNoUnit || !UnitChara(slot)) {
        SetState(PHASE_TOP_MENU);
        return;
    }
    const uint16_t word = UnitConditions(slot);
    // Any condition bit other than COND_DYING posts the condition message and shows it before the
    // menu. A stop during that wait leaves the state unchanged.
    if (word != 0 && !(word & COND_DYING)) {
        PostBattleMessage(MSG_CONDITION_SET, slot, 0);
        ShowQueuedMessagesNow();
        if (Stopping()) return;
    }
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, "個別", 0);
    int codes[9] = {};
    int attackRow = -1;
    // Table entry i with a code in 1-8 becomes row i + 1, so codes[] is indexed by row and invalid
    // entries leave gaps holding 0. attackRow remembers the row of code 1.
    for (int i = 0; i < 8; ++i) {
        const int code = gGame.commandTable2[i];
        if (code < 1 || code > 8) continue;
        codes[i + 1] = code;
        if (code == 1) attackRow = i + 1;
        SetBattleButtonRow(i + 1, BUTTON_NORMAL, i + 1, BUTTON_FONT_NORMAL, kOrders[code].label, 0);
        SetPanelEntry(i, 0, kOrders[code].group, -1);
    }
    SetBattleButtonRow(9, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    int only = kNoUnit;
    const int opponents = CountOpponentsTakingPart(&only);
    MarkActor(slot, position);
    ShowUnitCross(Unit(slot).cell);
    // Outside keys-only mode the panel opens 74 to the right of the unit's anchor, or 74 to the
    // left when that passes 992. Anchor x 950 gives 1024, so the panel goes at 876.
    if (GetInputMode() != INPUT_KEYS) {
        const ScreenPoint anchor = UnitAnchor(slot, Unit(slot).cell);
        int x = anchor.x + 74;
        if (x > 992) x = anchor.x - 74;
        OpenPanelAt(x, anchor.y);
        PlacePanel(8, 0);
    }
    {
        // The ● mark in the title is replaced by the unit's name.
        std::string title = "●への命令は？";
        std::string name = BattleUnitName(slot);
        title.replace(title.find("●"), std::string("●").size(), name);
        ShowTitleStrip(title.c_str(), 0);
    }
    MenuPoll poll;
    poll.first = 1;
    poll.last = 9;
    poll.cancel = 9;
    poll.mouse = MOUSE_PANEL_UNIT;
    poll.panelCount = 8;
    // A click on an opponent answers the attack row; without one, such a click answers no row.
    poll.unitValue = attackRow >= 0 ? attackRow : kNoButtonRow;
    int clicked = -1;
    const int row = RunMenuPoll(poll, &clicked);
    ClearMenuWidgets();
    if (row < 0) return;
    PlaySe72();
    const int code = row >= 1 && row <= 8 ? codes[row] : 0;
    switch (code) {
    case 1: {
        int target = kNoUnit;
        // The target is a clicked opponent at position 5-9, otherwise the only opponent taking
        // part. Failing both, the attack-target menu asks.
        if (clicked >= 5) target = ListedSlot(clicked);
        if (target == kNoUnit && opponents == 1) target = only;
        if (target == kNoUnit) {
            SetState(PHASE_ATTACK_TARGET);
            break;
        }
        Unit(slot).target = target;
        Order(slot, CMD_ATTACK);
        SetState(PHASE_TOP_MENU);
        ApplyOrderComplaint(position, 0);
        break;
    }
    case 2:
        // The complaint check runs before the defend order, with defence 1.
        ApplyOrderComplaint(position, 1);
        Order(slot, CMD_DEFEND);
        SetState(PHASE_TOP_MENU);
        break;
    case 3:
        ChooseRetreat(PHASE_MEMBER_ORDERS, PHASE_MEMBER_RETREAT);
        break;
    case 4: SetState(PHASE_MEMBER_MAGIC); break;
    case 5: SetState(PHASE_MEMBER_MOVE); break;
    case 6:
        Order(slot, CMD_GUARD);
        SetState(PHASE_TOP_MENU);
        break;
    case 7:
        Order(slot, CMD_SWAP_WEAPONS);
        SetState(PHASE_TOP_MENU);
        break;
    case 8: SetState(PHASE_MEMBER_ITEM); break;
    // Cancel and empty rows return to choosing a member.
    default: SetState(PHASE_CHOOSE_MEMBER); break;
    }
}

void ApplyOrderComplaint(int position, int defence) {
    const int slot = ListedSlot(position);
    if (slot == kNoUnit) return;
    const int index = UnitRosterIndex(slot);
    if (index <= 0) return;  // the hero, or no roster entry
    const CharaRecord* rec = UnitChara(slot);
    if (!rec) return;
    // Bit 0x01 of UnitTraits2 and HP below 33 percent pick the case. An attack order to a unit
    // without the bit under 33 percent, or a defend order to one with the bit at 33 or more, costs
    // 4 affinity and plays the matching line. Other pairs do nothing.
    const bool combative = (UnitTraits2(slot) & 0x01) != 0;
    const bool wounded = GetHpPercent(rec) < 33;
    if (!defence && !combative && wounded) {
        AdjustRosterAffinity(index, 0, -4);
        SayWoundedAttackComplaint(slot, slot);
    } else if (defence && combative && !wounded) {
        AdjustRosterAffinity(index, 0, -4);
        SayUnwantedDefenceComplaint(slot, slot);
    }
}

void ShowRetreatRefusal() {
    RosterEntry* hero = GetRosterEntry(0);
    // The singular line is used when the party has one member. SpeechTextFor fills it from the
    // hero's chara, and the raw text is used when there is no hero entry or no result.
    const char* text = CountPartyMembers() == 1 ? "⑳は撤退することができなかった。" : "⑳達は撤退することができなかった。";
    const char* line = hero ? SpeechTextFor(&hero->chara, text) : text;
    PostBattleLine(line ? line : text);
    ShowQueuedMessagesNow();
}

// --- State 10 and the cell prompts ----------------------------------------------------------

namespace {

// 0 with the cell, 1 cancelled, -1 stopped. testUnit 255 takes the
// obstacle test alone (a placement).
int RunCellPrompt(int testUnit, int startCell, int actorSlot, const char* caption, const char* keysTitle,
                  const char* mouseTitle, int startAcceptable, int* cellOut) {
    const int mode = GetInputMode();
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, caption, 0);
    // Keys modes get four step rows, 決定 on row 5 and cancel on row 6. Mouse-only mode has just
    // cancel on row 1, so cancelRow tracks which layout is shown.
    int cancelRow = 1;
    if (mode != INPUT_MOUSE) {
        SetBattleButtonRow(1, BUTTON_NORMAL, 2, BUTTON_FONT_NORMAL, "下へ", 0);
        SetBattleButtonRow(2, BUTTON_NORMAL, 4, BUTTON_FONT_NORMAL, "左へ", 0);
        SetBattleButtonRow(3, BUTTON_NORMAL, 6, BUTTON_FONT_NORMAL, "右へ", 0);
        SetBattleButtonRow(4, BUTTON_NORMAL, 8, BUTTON_FONT_NORMAL, "上へ", 0);
        SetBattleButtonRow(5, BUTTON_NORMAL, 0, BUTTON_FONT_NORMAL, "決定", 0);
        SetBattleButtonRow(6, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
        cancelRow = 6;
        ShowTitleStrip(keysTitle, 0);
    } else {
        SetBattleButtonRow(1, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
        ShowTitleStrip(mouseTitle, 0);
    }
    if (actorSlot != kNoUnit) SetCellCursorActor(CURSOR_ACTOR, Unit(actorSlot).cell);
    int cell = startCell;
    // With startAcceptable 0, the start cell counts as refused until the cursor moves, so 決定 on it
    // does nothing. Placement passes 1, and the start cell is tested.
    int acceptable = startAcceptable && IsAcceptableDestination(testUnit, cell);
    int lastMouseCell = -1;
    int previous = kNoButtonRow;
    int result = -1;
    while (!Stopping()) {
        int out = kNoButtonRow;
        int chosen = 0;
        if (mode != INPUT_MOUSE) chosen = PollButtonsByKey(previous, &out, 1, cancelRow);
        if (!chosen && mode != INPUT_KEYS && out == kNoButtonRow) {
            // A right click cancels at once, before any button poll.
            if (IsRightClick()) {
                result = 1;
                break;
            }
            chosen = PollButtonsByMouse(previous, &out, 1, cancelRow);
            int mouseCell = 0;
            if (!chosen && out == kNoButtonRow && GetGridCellUnderMouse(&mouseCell)) {
                const bool click = IsLeftClick();
                // The cursor is redrawn only when the cell under the mouse changes or on a click.
                // A click confirms only an acceptable cell; on a refused cell it just marks it.
                if (click || mouseCell != lastMouseCell) {
                    cell = mouseCell;
                    lastMouseCell = mouseCell;
                    acceptable = IsAcceptableDestination(testUnit, cell);
                    if (acceptable)
                        SetCellCursorNeutral(CURSOR_MOVING, cell);
                    else
                        SetCellCursorRefused(CURSOR_MOVING, cell);
                }
                if (click && acceptable) {
                    result = 0;
                    break;
                }
            } else if (!chosen && out == kNoButtonRow) {
                // Leaving the grid forgets the last cell, so hovering the same cell again redraws
                // it.
                lastMouseCell = -1;
            }
            // In mouse-only mode the one button is "取消".
            if (chosen && mode == INPUT_MOUSE) out = cancelRow;
        }
        if (chosen && out == cancelRow) {
            result = 1;
            break;
        }
        if (chosen && mode != INPUT_MOUSE && out >= 1 && out <= 4) {
            // The grid is 16 by 16 with cell = row * 16 + column. Rows 1-4 step down, left, right
            // and up, clamped at the edges. Cell 37 is row 2, column 5: 下へ gives 53, while 左へ at
            // column 0 stays put.
            const int row = cell / 16, column = cell % 16;
            int r = row, c = column;
            switch (out) {
            case 1: r = std::min(15, row + 1); break;
            case 2: c = std::max(0, column - 1); break;
            case 3: c = std::min(15, column + 1); break;
            default: r = std::max(0, row - 1); break;
            }
            cell = r * 16 + c;
            acceptable = IsAcceptableDestination(testUnit, cell);
            if (acceptable)
                SetCellCursorNeutral(CURSOR_MOVING, cell);
            else
                SetCellCursorRefused(CURSOR_MOVING, cell);
            PlaySe72();
            chosen = 0;
            out = kNoButtonRow;
        } else if (chosen && out == 5 && mode != INPUT_MOUSE) {
            // 決定 ends the prompt only on an acceptable cell; otherwise the press is dropped and
            // polling goes on.
            if (acceptable) {
                result = 0;
                break;
            }
            chosen = 0;
            out = kNoButtonRow;
        }
        previous = out;
        WaitFrames(1);
    }
    ClearMenuWidgets();
    // A stop answers -1 with no sound. Cancel and confirm both play the sound, and only confirm
    // writes *cellOut.
    if (result < 0) return -1;
    PlaySe72();
    if (result == 0 && cellOut) *cellOut = cell;
    return result;
}

}  // namespace

void RunMemberMoveMenu(int position) {
    const int slot = ListedSlot(position);
    if (slot == kNoUnit) {
        SetState(PHASE_TOP_MENU);
        return;
    }
    int cell = 0;
    const int r = ChooseMoveCell(position, &cell);
    if (r < 0) return;
    if (r == 1) {
        SetState(PHASE_MEMBER_ORDERS);
        return;
    }
    Unit(slot).moveTarget = cell;
    Order(slot, CMD_MOVE);
    SetState(PHASE_TOP_MENU);
}

int ChooseMoveCell(int position, int* cell) {
    const int slot = ListedSlot(position);
    if (slot == kNoUnit) return 1;
    // The unit is both the destination test and the actor, starting on its own cell.
    const int r = RunCellPrompt(slot, Unit(slot).cell, slot, "移動", "カーソルを移動先に合わせて決定してください。",
                                "移動先をクリックしてください。", 0, cell);
    // A stop answers 1, the same as cancel, so callers get only 0 or 1.
    return r < 0 ? 1 : r;
}

int ChoosePlacementCell(int position, int* cell) {
    const int slot = ListedSlot(position);
    const int start = slot != kNoUnit ? Unit(slot).cell : 0;
    // Tests with kNoUnit and accepts the start cell if it passes. An empty position starts at cell
    // 0 with no actor cursor.
    const int r = RunCellPrompt(kNoUnit, start, slot, "移動", "カーソルを配置先に合わせて決定してください。",
                                "配置先をクリックしてください。", 1, cell);
    return r < 0 ? 1 : r;
}

// --- States 11 and 12: magic and items --------------------------------------------------------

namespace {

// With one candidate, its row is answered without showing a menu: the only opponent at position 8
// is i 3, answer 5. With none, the answer is 1, cancel. Opponents count only when taking part;
// party members count whenever listed.
int ChooseEffectUnit(int position, int isItem, int opponents, const char* title) {
    // One candidate answers itself.
    int count = 0, onlyPosition = -1;
    for (int i = 0; i < 5; ++i) {
        const int p = opponents ? i + 5 : i;
        const int slot = ListedSlot(p);
        if (slot == kNoUnit || (opponents && !TakesPart(slot))) continue;
        ++count;
        onlyPosition = i;
    }
    if (count == 1) return onlyPosition + 2;
    if (count == 0) return 1;
    const int actor = ListedSlot(position);
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, isItem ? "道具" : "魔法", 0);
    SetBattleButtonRow(1, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    const int dim = ShowUnitButtons(opponents);
    if (actor != kNoUnit) MarkActor(actor, position);
    ShowTitleStrip(title, 0);
    MenuPoll poll;
    poll.first = 1;
    poll.last = 6;
    poll.cancel = 1;
    poll.markerFrom = 2;
    poll.mouse = MOUSE_TARGETS;
    poll.opponents = opponents;
    poll.dimMask = dim;
    const int row = RunMenuPoll(poll, nullptr);
    ClearMenuWidgets();
    if (row < 0) return 1;
    // The sound plays in every mode except the combined keys-and-mouse one.
    if (GetInputMode() != INPUT_KEYS_MOUSE) PlaySe72();
    return row >= 2 && row <= 6 ? row : 1;
}

// The refusal of magic and items where they do not work; 1 when refused.
int RefusedHere(int isItem) {
    const char* text = nullptr;
    // Items and magic are refused everywhere in kOtherWorld, and in a dungeon whose record has
    // timeMode 1.
    if (gCurrentWorld == kOtherWorld) {
        text = isItem ? "この世界では、道具が使えない！" : "この世界では、魔法が使えない！";
    } else {
        const DungeonRecord* d = GetDungeonRecord(gFieldState.dungeonIndex);
        if (d && d->timeMode == 1) text = isItem ? "ここでは、道具が使えない！" : "ここでは、魔法が使えない！";
    }
    if (!text) return 0;
    ShowTitleStrip(text, 1);
    WaitForStripConfirm();
    CloseTitleStrip();
    return 1;
}

// The slot of the answered list position within the side; 255 none.
int AnsweredSlot(int answer, int opponents) {
    // Answers 2-6 become list positions 0-4, or 5-9 on the opponent side, where answer 3 is
    // position 6.
    if (answer < 2 || answer > 6) return kNoUnit;
    return ListedSlot(answer - 2 + (opponents ? 5 : 0));
}

void RunActionOrder(int position, int isItem) {
    const int slot = ListedSlot(position);
    CharaRecord* rec = slot != kNoUnit ? UnitChara(slot) : nullptr;
    if (!rec) {
        SetState(PHASE_TOP_MENU);
        return;
    }
    if (RefusedHere(isItem)) {
        SetState(PHASE_MEMBER_ORDERS);
        return;
    }
    // The use screen runs with the battle view hidden and the bars switched. The loop waits for
    // use.running to clear, and a stop meanwhile sets use.quit.
    CloseTitleStrip();
    SetTopBarInfo();
    SetPartyBarStats();
    RequestBattleViewHide();
    WaitFrames(1);
    ShowMemberFrameA(0, position);
    UseRequest use{};
    use.item = -1;
    use.slot = -1;
    use.chara = rec;
    use.running = 1;
    use.mode = isItem ? 3 : 2;
    StartBattleUseScreen(&use);
    while (use.running) {
        if (Stopping()) use.quit = 1;
        WaitFrames(1);
    }
    // Bars and view are restored before any check, so every later exit leaves the normal screen.
    SetTopBarParty();
    SetPartyBarNormal();
    RequestBattleViewRedraw();
    WaitFrames(1);
    HideMemberFrameA();
    if (Stopping()) return;
    // No item or a negative slot means nothing was chosen.
    if (use.item == -1 || use.slot < 0) {
        SetState(PHASE_MEMBER_ORDERS);
        return;
    }
    ItemRecord record{};
    int number = -1;
    // A spell in use slot 0-2 carries its record number in use.item. Other spells and all items
    // look it up with GetItemNumber, where kNoItemNumber means none.
    if (!isItem && use.slot < 3)
        number = use.item;
    else
        number = GetItemNumber(use.item) == kNoItemNumber ? -1 : GetItemNumber(use.item);
    if (number < 0 || !GetItemRecord(&record, number)) {
        SetState(PHASE_MEMBER_ORDERS);
        return;
    }
    const uint8_t code = GetItemActionCode(&record);
    const int sourceCode = record.secondTarget;
    const int targetCode = record.target;
    int target1 = kNoUnit, target2 = kNoUnit, cell = 0;
    int firstAnswer = -1;
    // The second target is asked first.
    if (sourceCode > 6) {
        SetState(PHASE_MEMBER_ORDERS);
        return;
    }
    if (sourceCode == 1) {
        target2 = slot;
    } else if (sourceCode == 2 || sourceCode == 4) {
        const int opp = sourceCode == 4;
        const int a = ChooseEffectSource(position, isItem, opp);
        if (a == 1) {
            SetState(PHASE_MEMBER_ORDERS);
            return;
        }
        target2 = AnsweredSlot(a, opp);
    }
    if (targetCode == 1) {
        target1 = slot;
        firstAnswer = position;
    } else if (targetCode == 2 || targetCode == 4) {
        const int opp = targetCode == 4;
        const int a = ChooseEffectTarget(position, isItem, opp);
        if (a == 1) {
            SetState(PHASE_MEMBER_ORDERS);
            return;
        }
        target1 = AnsweredSlot(a, opp);
        // firstAnswer is a list position across both sides: opponent answer 4 gives 4 - 2 + 5 = 7.
        // It stays -1 when no target is asked.
        firstAnswer = a - 2 + (opp ? 5 : 0);
    }
    // Action code 0xD2 asks for a placement cell from the actor's position; 0xF2 asks for a move
    // cell for the first target, and needs one. Any cancel returns to the member menu with nothing
    // stored.
    if (code == 0xD2) {
        if (ChoosePlacementCell(position, &cell) != 0) {
            SetState(PHASE_MEMBER_ORDERS);
            return;
        }
    } else if (code == 0xF2) {
        if (firstAnswer < 0 || ChooseMoveCell(firstAnswer, &cell) != 0) {
            SetState(PHASE_MEMBER_ORDERS);
            return;
        }
    }
    // The block is stored and the command written only after every question is answered.
    UnitActionBlock block;
    block.code = code;
    block.slot = use.slot;
    block.target1 = target1;
    block.target2 = target2;
    block.cell = cell;
    SetUnitActionBlock(slot, isItem ? SOURCE_TOOL : SOURCE_SPELL, block);
    Order(slot, isItem ? CMD_ITEM : CMD_SPELL);
    SetState(PHASE_TOP_MENU);
}

}  // namespace

// Same chooser as the source, captioned 誰に？.
int ChooseEffectTarget(int position, int isItem, int opponents) {
    return ChooseEffectUnit(position, isItem, opponents, "誰に？");
}

// Same chooser as the target, captioned 誰から？, and asked before the target in RunActionOrder.
int ChooseEffectSource(int position, int isItem, int opponents) {
    return ChooseEffectUnit(position, isItem, opponents, "誰から？");
}

void RunMagicOrder(int position) { RunActionOrder(position, 0); }
void RunItemOrder(int position) { RunActionOrder(position, 1); }
