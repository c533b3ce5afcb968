/*
 * Runs the player's battle menus as a state machine inside one task that lives beside the battle
 * loop. StartCommandPhase resets the shared gCommandPhaseFlags and spawns CommandPhaseTask. Each
 * pass of the task runs the handler of f.state; the handler polls input once a frame until a
 * choice or a stop, then writes the next state. The battle loop reads the flags through
 * TakeMenuRequest and IsMenuActive. StopCommandPhase only sets stopRequest, which every wait loop
 * checks; EndCommandPhase clears the flags once the task is gone. gMember carries the chosen party
 * position from one state to the next.
 */
#include "battle/battle_command_phase.h"

#include "battle/battle_command_bar.h"
#include "battle/battle_command_menus.h"
#include "battle/battle_pacing.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_use_screens.h"
#include "camp/settings_screen.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/hud_bars.h"
#include "ui/menu_keys.h"
#include "ui/sound_effects.h"

CommandPhaseFlags gCommandPhaseFlags;

namespace {

// 1 only between a successful SpawnTask and EndCommandPhase, so IsMenuActive stays 0 when no task
// runs.
int gTaskRunning = 0;
// Party-list position read by the member states; set by the top menu's grid click, the belongings
// picker or SetCommandPhaseMember.
int gMember = 0;

// Every handler's wait loop checks this, so any state returns within a frame of StopCommandPhase.
bool Stopping() { return gCommandPhaseFlags.stopRequest != 0; }

// One call runs one handler until it returns; the member states read their member from gMember
// rather than taking an argument.
void RunState(int state) {
    switch (state) {
    case PHASE_RUNNING: RunBattleRunningState(); break;
    case PHASE_TOP_MENU: RunTopMenu(); break;
    case PHASE_PARTY_ORDER: RunPartyOrderMenu(); break;
    case PHASE_PARTY_ATTACK_METHOD: RunPartyAttackMethodMenu(); break;
    case PHASE_CONCENTRATED_TARGET: RunConcentratedTargetMenu(); break;
    case PHASE_PARTY_RETREAT: RunPartyRetreatMenu(); break;
    case PHASE_CHOOSE_MEMBER: RunChooseMemberMenu(); break;
    case PHASE_MEMBER_ORDERS: RunMemberOrderMenu(gMember); break;
    case PHASE_ATTACK_TARGET: RunAttackTargetMenu(gMember); break;
    case PHASE_MEMBER_RETREAT: RunMemberRetreatMenu(gMember); break;
    case PHASE_MEMBER_MOVE: RunMemberMoveMenu(gMember); break;
    case PHASE_MEMBER_MAGIC: RunMagicOrder(gMember); break;
    case PHASE_MEMBER_ITEM: RunItemOrder(gMember); break;
    case PHASE_SETTINGS: RunSettingsState(); break;
    case PHASE_WHOSE_BELONGINGS: RunWhoseBelongingsMenu(); break;
    case PHASE_BELONGINGS: RunBelongingsState(); break;
    default: WaitFrames(1); break;  // a state no handler knows runs nothing
    }
}

void CommandPhaseTask(void*) {
    CreateCommandBarSprites();
    CommandPhaseFlags& f = gCommandPhaseFlags;
    // The task starts at the top menu with the request and menus flagged, so the loop stops the
    // turns before the first menu is drawn.
    f.stopRequest = 0;
    f.state = PHASE_TOP_MENU;
    f.paused = 0;
    f.menuRequest = 1;
    f.menuActive = 1;
    for (;;) {
        // While paused, only the stop request is watched; TakeMenuRequest clears paused once the
        // loop has taken the request.
        if (f.paused) {
            if (Stopping()) break;
            WaitFrames(1);
            continue;
        }
        const int before = f.state;
        RunState(f.state);
        if (Stopping()) break;
        // Back from the battle to the menus: wait until the loop has stopped
        // the turns and given the screen.
        if (before == PHASE_RUNNING && f.state == PHASE_TOP_MENU) {
            f.menuActive = 1;
            f.paused = 1;
            f.menuRequest = 1;
        } else if (f.state != before && (IsLeftClick() || IsRightClick())) {
            // The click that left this screen is not read again by the next
            // (a key counts only once it was seen held there).
            WaitFrames(1);
        }
    }
    // Reached only through a stop; EndCommandPhase destroys the sprites again when the task ends.
    DestroyCommandBarSprites();
}

// The end callback given to SpawnTask. It clears every flag the loop waits on, so a task that ends
// early cannot leave the turns held.
void EndCommandPhase(void*) {
    gCommandPhaseFlags.paused = 0;
    gCommandPhaseFlags.menuRequest = 0;
    gCommandPhaseFlags.menuActive = 0;
    DestroyCommandBarSprites();
    gTaskRunning = 0;
}

void HideMemberFrames() {
    HideMemberFrameA();
    HideMemberFrame();
}

// The bars while a screen lies over the battle, and back.
void RaiseBarsForScreen() {
    CloseTitleStrip();
    SetTopBarInfo();
    SetPartyBarStats();
    RequestBattleViewHide();
    // The one-frame wait lets the bar and view changes show before the screen starts.
    WaitFrames(1);
}

void LowerBarsAfterScreen() {
    SetTopBarParty();
    SetPartyBarNormal();
    RequestBattleViewRedraw();
    WaitFrames(1);
}

}  // namespace

void StartCommandPhase() {
    // A full reset on each call, so a phase from an earlier battle leaves no state, member or stop
    // request behind.
    gCommandPhaseFlags = CommandPhaseFlags{};
    gMember = 0;
    // Without a task (a battle run at once, or no free slot) the loop takes
    // one request and the units go on with the commands they hold.
    if (IsBattleInstant() || !IsInsideTask() || !SpawnTask(CommandPhaseTask, nullptr, EndCommandPhase, nullptr)) {
        // Only menuRequest is set here. The loop's first TakeMenuRequest returns 1 once, but
        // IsMenuActive stays 0 because gTaskRunning is 0.
        gCommandPhaseFlags.menuRequest = 1;
        LogShownText("battle", "行動");
        return;
    }
    // These match what the task sets on its first run, so the loop sees the request even before
    // the task has run a frame.
    gTaskRunning = 1;
    gCommandPhaseFlags.state = PHASE_TOP_MENU;
    gCommandPhaseFlags.menuRequest = 1;
    gCommandPhaseFlags.menuActive = 1;
}

void StopCommandPhase() { gCommandPhaseFlags.stopRequest = 1; }

int TakeMenuRequest() {
    const int request = gCommandPhaseFlags.menuRequest;
    // paused is cleared only when a request was pending; the request itself is always cleared.
    if (request) gCommandPhaseFlags.paused = 0;
    gCommandPhaseFlags.menuRequest = 0;
    return request;
}

int IsMenuActive() { return gTaskRunning && gCommandPhaseFlags.menuActive; }
int IsCommandPhaseRunning() { return gTaskRunning; }
int CommandPhaseMember() { return gMember; }
void SetCommandPhaseMember(int position) { gMember = position; }

// --- State 0: the battle runs ---------------------------------------------------------

void RunBattleRunningState() {
    // Clearing menuActive lets the loop run turn steps while this state waits for its single
    // button.
    CommandPhaseFlags& f = gCommandPhaseFlags;
    f.menuActive = 0;
    SetTopMenuPanelMapping(0);
    SetBattleButtonRow(0, BUTTON_NORMAL, 0, BUTTON_FONT_NORMAL, "再指令", 0);
    ClosePanel();
    CloseTitleStrip();
    int chosen = 0;
    int previous = kNoButtonRow;
    while (!Stopping()) {
        int out = kNoButtonRow;
        const int mode = GetInputMode();
        // Keys are polled unless the mode is mouse only. The mouse is polled only when keys chose
        // nothing, the mode is not keys only, and the key poll left no row under its cursor.
        if (mode != INPUT_MOUSE) chosen = PollButtonsByKey(previous, &out, 0, 0);
        if (!chosen && mode != INPUT_KEYS && out == kNoButtonRow) {
            // A right click anywhere counts as the button.
            chosen = PollButtonsByMouse(previous, &out, 0, 0) || IsRightClick();
        }
        if (chosen) break;
        // The row of this frame is passed back as the next poll's previous row.
        previous = out;
        WaitFrames(1);
    }
    ClearBattleButtonRow(0);
    // With no choice the loop ended on a stop; the state is left as it is and the task loop
    // breaks.
    if (!chosen) return;
    PlaySe72();
    f.state = PHASE_TOP_MENU;
}

// --- State 1: the top menu ------------------------------------------------------------

namespace {

// The buttons, the panel (rows 1, 2, 4, 5) and a party member clicked on
// the grid (row 3 with its position).
int PollTopMenuByMouse(int previous, int* out, int* member) {
    // The buttons (rows 1 to 5) come first. A row that is reported without a click ends the
    // search, so the panel and the grid are not read through a button.
    if (PollButtonsByMouse(previous, out, 1, 5)) return 1;
    if (*out != kNoButtonRow) return 0;
    if (GetPopupPanel().open) {
        if (PollPanelByMouse(previous, out, 4)) return 1;
        if (*out != kNoButtonRow) return 0;
    }
    // A party unit clicked on the grid reports row 3 and writes its position to member.
    return PollUnitClick(0, out, 3, member);
}

}  // namespace

void RunTopMenu() {
    CommandPhaseFlags& f = gCommandPhaseFlags;
    // The panel mapping is 1 only while the top menu is up; it is reset to 0 after the loop.
    SetTopMenuPanelMapping(1);
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, "再指令", 0);
    static constexpr const char* kLabels[5] = {"行動", "全体命令", "個別命令", "環境設定", "持物確認"};
    // Each row r reports r; the switch after the loop maps rows 1 to 5 to their states.
    for (int r = 1; r <= 5; ++r) SetBattleButtonRow(r, BUTTON_NORMAL, r, BUTTON_FONT_NORMAL, kLabels[r - 1], 0);
    for (int e = 0; e < 4; ++e) SetPanelEntry(e, 0, e, -1);
    // A panel that was already open is placed again so it keeps its entries.
    if (GetPopupPanel().open) PlacePanel(4, 0);
    ShowTitleStrip("どうしますか？", 0);

    int chosen = 0, row = kNoButtonRow, member = -1, previous = kNoButtonRow;
    while (!Stopping()) {
        const int mode = GetInputMode();
        int out = kNoButtonRow;
        if (mode == INPUT_MOUSE) {
            chosen = PollTopMenuByMouse(previous, &out, &member);
        } else {
            chosen = PollButtonsByKey(previous, &out, 1, 5);
            if (!chosen && mode == INPUT_KEYS_MOUSE && out == kNoButtonRow)
                chosen = PollTopMenuByMouse(previous, &out, &member);
        }
        if (chosen) {
            row = out;
            break;
        }
        // The panel opens at the mouse or closes only on frames where nothing was chosen.
        if (WantsPanelOpen()) {
            OpenPanelAtMouse();
            PlacePanel(4, 0);
        } else if (WantsPanelClose()) {
            ClosePanel();
        }
        previous = out;
        WaitFrames(1);
    }
    // The teardown also runs on a stop, so no buttons or cursors stay on screen.
    ClearBattleButtonRows(0, 5);
    for (int e = 0; e < 4; ++e) ClearPanelEntry(e);
    ClearCellCursors();
    HideMemberFrames();
    SetTopMenuPanelMapping(0);
    if (!chosen) return;
    PlaySe72();
    switch (row) {
    case 1: f.state = PHASE_RUNNING; break;
    case 2: f.state = PHASE_PARTY_ORDER; break;
    // A grid click gives member >= 0 and goes straight to that member's orders. The button gives
    // -1 and goes to the member picker first.
    case 3:
        if (member >= 0) {
            gMember = member;
            f.state = PHASE_MEMBER_ORDERS;
        } else {
            f.state = PHASE_CHOOSE_MEMBER;
        }
        break;
    case 4: f.state = PHASE_SETTINGS; break;
    case 5: f.state = PHASE_WHOSE_BELONGINGS; break;
    default: break;
    }
}

// --- State 13: settings -----------------------------------------------------------------

void RunSettingsState() {
    // The screen runs between the raise and the lower, and the phase then returns to the top menu
    // in every case.
    RaiseBarsForScreen();
    // From a battle the screen takes its backdrop down itself and keeps the
    // control mode as it is.
    ScreenRequest request{};
    request.backdropRelease = 1;
    request.quitRequest = 1;
    RunSubScreen(StartSettingsScreen, &request);
    LowerBarsAfterScreen();
    gCommandPhaseFlags.state = PHASE_TOP_MENU;
}

// --- State 14: whose belongings -------------------------------------------------------------

void RunWhoseBelongingsMenu() {
    CommandPhaseFlags& f = gCommandPhaseFlags;
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, "持物確認", 0);
    SetBattleButtonRow(1, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    int empty = 0;
    // With keys, rows 2 to 6 stand for positions 0 to 4 that hold a unit, and empty positions are
    // skipped. Mouse-only mode builds no rows and relies on MOUSE_TARGETS.
    if (GetInputMode() != INPUT_MOUSE) {
        for (int i = 0; i < 5; ++i) {
            const int slot = SlotAtPosition(i);
            if (slot == kNoUnit) {
                ++empty;
                continue;
            }
            SetBattleButtonRowAt(i + 2, BUTTON_NORMAL, i + 1, i, 0);
            SetUnitMarker(i, BUTTON_NORMAL, i + 1, slot);
        }
    }
    ShowTitleStrip("誰の？", 0);
    MenuPoll poll;
    poll.first = 1;
    // The last row shrinks by one for each empty position: with all five filled it is 6.
    poll.last = 6 - empty;
    poll.cancel = 1;
    poll.markerFrom = 2;
    poll.mouse = MOUSE_TARGETS;
    poll.opponents = 0;
    const int row = RunMenuPoll(poll, nullptr);
    ClearMenuWidgets();
    // A negative row means the poll ended on a stop; the state is left unchanged.
    if (row < 0) return;
    PlaySe72();
    if (row == 1) {
        f.state = PHASE_TOP_MENU;
        return;
    }
    // Rows 2 to 6 map back to positions 0 to 4, so row 4 selects position 2.
    gMember = row - 2;
    f.state = PHASE_BELONGINGS;
}

// --- State 15: one member's belongings --------------------------------------------------------

void RunBelongingsState() {
    const int slot = SlotAtPosition(gMember);
    // A position that is empty or has no character sends the player back to the picker without
    // opening a screen.
    if (slot == kNoUnit || !UnitChara(slot)) {
        gCommandPhaseFlags.state = PHASE_WHOSE_BELONGINGS;
        return;
    }
    RaiseBarsForScreen();
    // lit is the member whose belongings are shown; it starts at gMember and follows clicks.
    int lit = gMember;
    ShowMemberFrameA(0, lit);
    BelongingsRequest request{};
    request.chara = UnitChara(slot);
    request.running = 1;
    request.refresh = 1;
    StartBattleBelongingsScreen(&request);
    // The loop stays in this frame loop until the screen clears request.running.
    while (request.running) {
        if (GetInputMode() == INPUT_MOUSE) {
            int other = 0, position = 0;
            // Hovering over a raised party frame highlights it. A left click on a different member
            // that has a character swaps the record and sets refresh so the screen shows that
            // member.
            if (FindMemberFrameAtRaised(GetMouseX(), GetMouseY(), &other, &position) && IsPartyPosition(position)) {
                ShowMemberFrame(1, position);
                if (IsLeftClick() && position != lit && UnitChara(other)) {
                    request.chara = UnitChara(other);
                    request.refresh = 1;
                    lit = position;
                    ShowMemberFrameA(0, lit);
                }
            } else {
                HideMemberFrame();
            }
        }
        // A stop asks the screen to quit, and the loop then ends when it clears running.
        if (Stopping()) request.quit = 1;
        WaitFrames(1);
    }
    LowerBarsAfterScreen();
    HideMemberFrames();
    gCommandPhaseFlags.state = PHASE_WHOSE_BELONGINGS;
}
