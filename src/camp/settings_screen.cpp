/*
 * Runs the settings screen as a state machine: SettingsTask calls one state function at a time and
 * stores the state it returns. The grid edits a copy of the options, which StoreSettings writes
 * back into gGame and applies when the grid is left with "戻る". Choosing "変更" on the control setup
 * row parks that copy in gSettingsWork. The grid can then hand over to the speed and command-key
 * states and pick up the unsaved edits on its return. The speed rows and the command keys are
 * written to gGame by their own states. ChoiceGrid draws and edits the option rows and the speed
 * rows.
 */
#include "camp/settings_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gamedata/game_record.h"
#include "platform/input_manager.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/command_buttons.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/prompt_window.h"
#include "ui/sound_effects.h"

// flag 1 means record holds the grid's unsaved edits for its next opening. The task start and the
// grid's "戻る" set it to -1.
SettingsWork gSettingsWork;

namespace {

constexpr int kCellSettingsRight = 48038;
constexpr int kVkLeftButton = 1;

// Row r is drawn at y = 138 + 32 × r; for example row 3 is at 234.
constexpr int kRowY0 = 138;
constexpr int kRowStep = 32;
constexpr int kHeaderX = 202;
constexpr int kChoiceDepth = 5002;
constexpr int kChosenDepth = 5001;
constexpr int kCursorDepth = 5001;
constexpr int kChoiceLabelX = 38;
constexpr int kChoiceLabelY = 6;
constexpr int kChoiceHeight = 28;
constexpr int kFontPlain = 0;
constexpr int kFontCursor = 1;
constexpr int kFontChosen = 6;

// No function handles STATE_END; it falls to SettingsTask's default and ends the task.
enum SettingsState : int32_t {
    STATE_GRID = 0,
    STATE_SETUP_MENU = 1,
    STATE_SPEED_MOUSE = 2,
    STATE_SPEED_KEYS = 3,
    STATE_COMMAND_MENU = 4,
    STATE_PARTY_KEYS = 5,
    STATE_MEMBER_KEYS = 6,
    STATE_SPEED_BOTH = 7,
    STATE_END = 9,
};

// --- The rows ----------------------------------------------------------------------

const char* const kSpeeds[] = {"遅い", "普通", "速い", "最速"};
// Message speeds have a fifth choice in front, "待ち", so their indices are one above the animation
// speeds'.
const char* const kMessageSpeeds[] = {"待ち", "遅い", "普通", "速い", "最速"};
const char* const kVolumes[] = {"消音", "小", "中", "大", "最大"};
const char* const kControls[] = {"キー", "マウス", "キー＆マウス"};
const char* const kSetup[] = {"維持", "変更"};
const char* const kMusic[] = {"ＢＧＭ１", "ＢＧＭ２", "ＢＧＭ３"};
// Five columns 88 apart for most rows. The three music choices are spread 132 apart.
constexpr int kFiveXs[] = {426, 514, 602, 690, 778};
constexpr int kMusicXs[] = {426, 558, 690};

struct GridRow {
    const char* header;
    const char* const* labels;
    int count;
    const int* xs;
};

// Row i edits record.choice[i], so this order must match the SETTINGS_* indices used by
// LoadSettings, StoreSettings and the locked row. Rows with fewer choices use the leading xs.
constexpr GridRow kSettingsRows[kSettingsRowCount] = {
    {"アニメーション速度", kSpeeds, 4, kFiveXs}, {"通常メッセージ速度", kMessageSpeeds, 5, kFiveXs},
    {"戦闘メッセージ速度", kMessageSpeeds, 5, kFiveXs}, {"ＢＧＭ設定", kVolumes, 5, kFiveXs},
    {"ＳＥ設定", kVolumes, 5, kFiveXs}, {"操作切り替え", kControls, 3, kFiveXs},
    {"操作設定", kSetup, 2, kFiveXs}, {"ＢＧＭ切り替え", kMusic, 3, kMusicXs},
};
// With keys only, SpeedSettings shows just the first row.
constexpr GridRow kSpeedRows[2] = {{"移動速度", kSpeeds, 4, kFiveXs}, {"カーソル移動速度", kSpeeds, 4, kFiveXs}};

// The arrows and "戻る" beside the grid.
constexpr MenuLayout kArrowLayout = {{{-1, -1},
                                      {-1, -1},
                                      {842, 370},
                                      {-1, -1},
                                      {794, 338},
                                      {-1, -1},
                                      {890, 338},
                                      {-1, -1},
                                      {842, 306},
                                      {450, 410}}};
const char* const kArrowLabels[kMenuSlotCount] = {"", "", "下", "", "左", "", "右", "", "上", "戻る"};

constexpr MenuLayout kSetupLayout = MenuColumn("129");
const char* const kSetupLabels[kMenuSlotCount] = {"", "移動速度変更", "戦闘コマンドキー変更", "", "", "", "", "", "",
                                                  "戻る"};
const char* const kCommandMenuLabels[kMenuSlotCount] = {"", "全体命令メニュー", "個別命令メニュー", "", "", "", "",
                                                        "", "", "戻る"};

// The eight commands in a column; "設定しない" (0) and "初期設定" (9) to their right.
constexpr MenuLayout kCommandLayout =
    MenuColumn("123456789", {.x = 642, .firstY = 154, .back = {810, 378}}).With(0, {810, 346});
const char* const kCommandLabels[kMenuSlotCount] = {"設定しない", "攻撃", "防御", "撤退", "魔法",
                                                    "移動",       "防衛", "持替", "道具", "初期設定"};
constexpr MenuLayout kConfirmLayout = MenuColumn("19", {.x = 810, .firstY = 346, .back = {810, 378}});
const char* const kConfirmLabels[kMenuSlotCount] = {"", "変更する", "", "", "", "", "", "", "", "取消"};

// The party table has three commands, and keys 4-8 default to 0 ("設定しない"). The member table maps
// key k to command k.
constexpr uint8_t kPartyKeyDefaults[8] = {1, 2, 3, 0, 0, 0, 0, 0};
constexpr uint8_t kMemberKeyDefaults[8] = {1, 2, 3, 4, 5, 6, 7, 8};

int RowY(int row) { return kRowY0 + kRowStep * row; }

// Clamps into 0..highest; for example 7 with highest 4 gives 4, and -1 gives 0.
uint8_t ClampChoice(int value, int highest) { return static_cast<uint8_t>(std::clamp(value, 0, highest)); }

// --- The grid on screen -------------------------------------------------------------

// Rows of choices with the chosen one of each marked, a key cursor on a
// row's chosen choice and a mouse hover on any choice. The key cursor and the
// hover are one mark, which follows whichever moved last: a key, or the
// pointer moving onto a choice, which takes the keys' cursor to that row (a
// pointer at rest over a choice does not take the mark back from the keys).
// So the row that 4 and 6 change, and the row 8 and 2 move from, is always
// the marked one. A locked row keeps its texts but has no buttons, no mark,
// no cursor and takes no clicks.
class ChoiceGrid {
public:
    // Creates a header and one button per choice for each row. rowCount must not exceed
    // kSettingsRowCount, and no row may have more than five choices. With keys, the cursor starts
    // on the first row that is not locked. Mouse-only creates the cursor sprite but leaves it
    // blank.
    ChoiceGrid(const GridRow* rows, int rowCount, uint8_t* choices, int lockedRow, bool keys, bool mouse)
        : rows_(rows), rowCount_(rowCount), choices_(choices), locked_(lockedRow), keys_(keys), mouse_(mouse) {
        for (int r = 0; r < rowCount_; ++r) {
            if (CreateSprite(&headers_[r])) {
                headers_[r]->SetDepth(kChoiceDepth);
                ShowMenuLabel(headers_[r], kFontPlain, rows_[r].header, kHeaderX, RowY(r));
            }
            for (int c = 0; c < rows_[r].count; ++c) CreateSprite(&buttons_[r][c]);
            DrawRow(r);
        }
        if (keys_) {
            cursorRow_ = NextRow(-1, 1);
            if (CreateSprite(&cursor_)) ShowCursorAt(cursorRow_, choices_[cursorRow_]);
        } else if (mouse_) {
            CreateSprite(&cursor_);
        }
        // Where the pointer rests when the grid opens is not a move.
        pointerX_ = GetMouseX();
        pointerY_ = GetMouseY();
    }
    ~ChoiceGrid() {
        for (int r = 0; r < rowCount_; ++r) {
            DestroySprite(&headers_[r]);
            for (Sprite*& button : buttons_[r]) DestroySprite(&button);
        }
        DestroySprite(&cursor_);
    }
    ChoiceGrid(const ChoiceGrid&) = delete;
    ChoiceGrid& operator=(const ChoiceGrid&) = delete;

    // One frame's menu choice (after the caller's poll and decode): the
    // arrows move the cursor or change its row's choice; with nothing chosen
    // the mouse is looked at. The row whose choice changed, else -1.
    int Handle(MenuSlotCode choice, MenuSlotCode hovered) {
        // A move is measured against the previous frame, so a pointer at rest never counts as
        // moved.
        const int x = GetMouseX(), y = GetMouseY();
        const bool pointerMoved = x != pointerX_ || y != pointerY_;
        pointerX_ = x;
        pointerY_ = y;
        switch (choice) {
        case MENU_SLOT_8: pointerLeads_ = false; MoveCursor(-1); return -1;
        case MENU_SLOT_2: pointerLeads_ = false; MoveCursor(1); return -1;
        case MENU_SLOT_6: pointerLeads_ = false; return Step(1);
        case MENU_SLOT_4: pointerLeads_ = false; return Step(-1);
        default: break;
        }
        // Any other decoded choice, or a grid without the mouse, ends the frame here.
        if (choice != MENU_NONE || !mouse_) return -1;
        int row = -1, column = -1;
        // A pointer over an arrow button never hits a choice, even where the two overlap.
        const bool onChoice = hovered == MENU_NONE && HitChoice(x, y, &row, &column);
        if (pointerMoved) {
            pointerLeads_ = onChoice;
            // The mark is the keys' cursor: where the pointer puts it, the
            // next 8, 2, 4 or 6 goes on from.
            if (onChoice && keys_) cursorRow_ = row;
        }
        // A click both sets the choice and hands the mark to the pointer. The row changed is
        // returned even when the choice was already chosen.
        if (onChoice && IsKeyPressed(kVkLeftButton)) {
            PlaySe72();
            if (keys_) cursorRow_ = row;
            pointerLeads_ = true;
            const int changed = Set(row, column);
            ShowCursorAt(row, column);
            return changed;
        }
        // The pointer's hover shows when it leads, or when there are no keys. Otherwise the key
        // cursor is shown, and a mouse-only grid with nothing under the pointer shows no mark.
        if (onChoice && (pointerLeads_ || !keys_)) {
            ShowCursorAt(row, column);
        } else if (keys_) {
            ShowCursorAt(cursorRow_, choices_[cursorRow_]);
        } else if (cursor_) {
            cursor_->ClearImage();
            cursor_->ClearText();
        }
        return -1;
    }

    int CursorRow() const { return cursorRow_; }

private:
    // A locked row's buttons lose their image and keep plain text, even for the chosen choice.
    // Other rows draw the chosen choice with the selected cell, its own depth and the chosen font.
    void DrawRow(int r) {
        const GridRow& row = rows_[r];
        for (int c = 0; c < row.count; ++c) {
            Sprite* button = buttons_[r][c];
            if (!button) continue;
            const bool chosen = c == choices_[r];
            if (r == locked_) {
                button->ClearImage();
                button->SetPosition(row.xs[c], RowY(r));
                button->SetDepth(kChoiceDepth);
            } else {
                button->Place(chosen ? kCellSelectedPlain : kCellButtonPlain, row.xs[c], RowY(r),
                              chosen ? kChosenDepth : kChoiceDepth);
            }
            ShowMenuLabel(button, chosen && r != locked_ ? kFontChosen : kFontPlain, row.labels[c],
                          row.xs[c] + kChoiceLabelX, RowY(r) + kChoiceLabelY);
        }
    }
    void ShowCursorAt(int r, int c) {
        // Ignores any row or column out of range, such as cursorRow_ -1 before keys.
        if (!cursor_ || r < 0 || r >= rowCount_ || c < 0 || c >= rows_[r].count) return;
        cursor_->Place(kCellHoverPlain, rows_[r].xs[c], RowY(r), kCursorDepth);
        SetTextOrClear(cursor_, kFontCursor, rows_[r].labels[c], rows_[r].xs[c] + kChoiceLabelX,
                       RowY(r) + kChoiceLabelY);
    }
    // The next row from `from` in direction `delta`, round the grid, passing
    // over the locked row.
    int NextRow(int from, int delta) const {
        // Steps round with wraparound and passes over the locked row. For example, with 8 rows and
        // row 5 locked, from 4 going down gives 6, and from 0 going up gives 7. From -1 going down
        // gives 0. If every row it tries is locked, `from` comes back.
        int r = from;
        for (int n = 0; n < rowCount_; ++n) {
            r = (r + delta + rowCount_) % rowCount_;
            if (r != locked_) return r;
        }
        return from;
    }
    void MoveCursor(int delta) {
        if (!keys_) return;
        cursorRow_ = NextRow(cursorRow_, delta);
        ShowCursorAt(cursorRow_, choices_[cursorRow_]);
    }
    // Left and right clamp rather than wrap. For example, choice 4 of 5 pushed right stays 4 and
    // returns -1, so nothing is redrawn.
    int Step(int delta) {
        if (!keys_ || cursorRow_ < 0) return -1;
        const int next = std::clamp(choices_[cursorRow_] + delta, 0, rows_[cursorRow_].count - 1);
        if (next == choices_[cursorRow_]) return -1;
        const int changed = Set(cursorRow_, next);
        ShowCursorAt(cursorRow_, choices_[cursorRow_]);
        return changed;
    }
    int Set(int r, int c) {
        choices_[r] = static_cast<uint8_t>(c);
        DrawRow(r);
        return r;
    }
    // The hit box of choice c is 28 high from the row's y and 46 + 8 × the label's byte length
    // wide from its x. For example, a three-byte label is hit over 70 pixels. Locked rows are
    // never hit.
    bool HitChoice(int x, int y, int* row, int* column) const {
        for (int r = 0; r < rowCount_; ++r) {
            if (r == locked_ || y < RowY(r) || y >= RowY(r) + kChoiceHeight) continue;
            for (int c = 0; c < rows_[r].count; ++c) {
                const int left = rows_[r].xs[c];
                const int width = 46 + 8 * static_cast<int>(std::strlen(rows_[r].labels[c]));
                if (x >= left && x < left + width) {
                    *row = r;
                    *column = c;
                    return true;
                }
            }
        }
        return false;
    }

    const GridRow* rows_;
    int rowCount_;
    uint8_t* choices_;
    int locked_;
    bool keys_;
    bool mouse_;
    // Stays -1 in a grid without keys.
    int cursorRow_ = -1;
    int pointerX_ = 0, pointerY_ = 0;  // where the pointer was last frame
    // Cleared by every arrow key. Set again by a move onto a choice or a click.
    bool pointerLeads_ = false;         // the pointer moved onto a choice after the last key
    Sprite* headers_[kSettingsRowCount] = {};
    Sprite* buttons_[kSettingsRowCount][5] = {};
    Sprite* cursor_ = nullptr;
};

// With keys and mouse, both of these hold.
bool KeysEnabled() { return GetInputMode() != INPUT_MOUSE; }
bool MouseEnabled() { return GetInputMode() != INPUT_KEYS; }

// --- State 0: the grid --------------------------------------------------------------

int32_t SettingsGrid(bool fromBattle) {
    SettingsRecord record{};
    if (gSettingsWork.flag == 1)
        record = gSettingsWork.record;
    else
        LoadSettings(&record);
    record.choice[SETTINGS_CONTROL_SETUP] = 0;
    const bool keys = KeysEnabled();
    const char* buttonKeys = keys ? "24689" : "9";
    int32_t next = STATE_GRID;
    {
        ChoiceGrid grid(kSettingsRows, kSettingsRowCount, record.choice, fromBattle ? SETTINGS_CONTROL : -1, keys,
                        MouseEnabled());
        ShowCommandButtons(buttonKeys, &kArrowLayout, kArrowLabels);
        for (;;) {
            WaitFrames(1);
            const MenuSlotCode hovered = PollMenuHover(buttonKeys, &kArrowLayout, kArrowLabels, nullptr, 0);
            const MenuSlotCode choice = DecodeMenuChoice(buttonKeys, hovered, 0, 0);
            if (choice == MENU_SLOT_9) {
                // Only here are the grid's edits written to gGame and the volumes applied.
                StoreSettings(&record);
                gSettingsWork.flag = -1;
                next = STATE_END;
                break;
            }
            const int changed = grid.Handle(choice, hovered);
            // Moving the setup row to "変更" leaves the grid at once with the edits parked.
            // Mouse-only skips the setup menu and goes straight to the mouse speeds, which return
            // to the grid.
            if (changed == SETTINGS_CONTROL_SETUP && record.choice[SETTINGS_CONTROL_SETUP] == 1) {
                // The options wait until the grid is left with "戻る".
                gSettingsWork.record = record;
                gSettingsWork.flag = 1;
                next = GetInputMode() == INPUT_MOUSE ? STATE_SPEED_MOUSE : STATE_SETUP_MENU;
                break;
            }
        }
        LeaveMenu();
    }
    return next;
}

// --- States 1 and 4: the two small menus --------------------------------------------

int32_t SetupMenu() {
    const MenuSlotCode choice = RunMenuPoll("129", &kSetupLayout, kSetupLabels);
    LeaveMenu();
    switch (choice) {
    case MENU_SLOT_1: return GetInputMode() == INPUT_KEYS ? STATE_SPEED_KEYS : STATE_SPEED_BOTH;
    case MENU_SLOT_2: return STATE_COMMAND_MENU;
    default: return STATE_GRID;
    }
}

// Both key tables return here afterwards. "戻る" goes back to the setup menu.
int32_t CommandMenu() {
    const MenuSlotCode choice = RunMenuPoll("129", &kSetupLayout, kCommandMenuLabels);
    LeaveMenu();
    switch (choice) {
    case MENU_SLOT_1: return STATE_PARTY_KEYS;
    case MENU_SLOT_2: return STATE_MEMBER_KEYS;
    default: return STATE_SETUP_MENU;
    }
}

// --- States 2, 3 and 7: the speeds ----------------------------------------------------

int32_t SpeedSettings(int32_t state) {
    const int mode = state == STATE_SPEED_MOUSE ? INPUT_MOUSE : state == STATE_SPEED_KEYS ? INPUT_KEYS
                                                                                           : INPUT_KEYS_MOUSE;
    uint8_t speeds[2] = {};
    LoadSpeedSettings(speeds, mode);
    const bool keys = mode != INPUT_MOUSE;
    const char* buttonKeys = mode == INPUT_KEYS ? "469" : mode == INPUT_KEYS_MOUSE ? "24689" : "9";
    {
        ChoiceGrid grid(kSpeedRows, mode == INPUT_KEYS ? 1 : 2, speeds, -1, keys, mode != INPUT_KEYS);
        ShowCommandButtons(buttonKeys, &kArrowLayout, kArrowLabels);
        for (;;) {
            WaitFrames(1);
            const MenuSlotCode hovered = PollMenuHover(buttonKeys, &kArrowLayout, kArrowLabels, nullptr, 0);
            const MenuSlotCode choice = DecodeMenuChoice(buttonKeys, hovered, 0, 0);
            if (choice == MENU_SLOT_9) break;
            grid.Handle(choice, hovered);
        }
        LeaveMenu();
    }
    StoreSpeedSettings(speeds, mode);
    return state == STATE_SPEED_MOUSE ? STATE_GRID : STATE_SETUP_MENU;
}

// --- States 5 and 6: the command keys -------------------------------------------------

const char* const kCircledDigits[8] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧"};
const char* const kWideDigits[8] = {"１", "２", "３", "４", "５", "６", "７", "８"};

constexpr int kKeyListX = 450;
constexpr int kKeyListY = 160;

// The eight keys with their commands, left of the command buttons.
class KeyList {
public:
    KeyList() {
        for (Sprite*& row : rows_)
            if (CreateSprite(&row)) row->SetDepth(kChoiceDepth);
    }
    ~KeyList() {
        for (Sprite*& row : rows_) DestroySprite(&row);
    }
    KeyList(const KeyList&) = delete;
    KeyList& operator=(const KeyList&) = delete;
    void Show(const uint8_t values[8]) {
        for (int k = 0; k < 8; ++k) {
            const int v = values[k] <= 8 ? values[k] : 0;
            const std::string text = std::string(kWideDigits[k]) + "　" + (v == 0 ? "－－－－" : kCommandLabels[v]);
            ShowMenuLabel(rows_[k], kFontPlain, text, kKeyListX, kKeyListY + kRowStep * k);
        }
    }

private:
    Sprite* rows_[8] = {};
};

// Shows the stored keys, then asks for one key at a time until the assignment is done. After each
// choice the list shows assignment.Values(). The new table is stored only when "変更する" is chosen;
// either way the command menu follows.
int32_t CommandKeys(int which) {
    uint8_t current[8] = {};
    LoadCommandKeys(current, which);
    KeyList list;
    list.Show(current);
    CommandKeyAssignment assignment(which);
    while (!assignment.Done()) {
        char prompt[96];
        std::snprintf(prompt, sizeof prompt, "%sにはどのコマンドを割り当てますか？", kCircledDigits[assignment.Key() - 1]);
        OpenPromptWindow(prompt, 0, 0);
        char keys[kMenuKeySetSize];
        assignment.OfferedKeys(keys);
        ShowCommandButtons(keys, &kCommandLayout, kCommandLabels);
        const MenuSlotCode choice = RunMenuPoll(keys, &kCommandLayout, kCommandLabels);
        LeaveMenu();
        // A right click counts as "初期設定", as 9 does.
        assignment.Choose(choice <= MENU_SLOT_9 ? choice : MENU_SLOT_9);
        list.Show(assignment.Values());
    }
    OpenPromptWindow("この設定に変更しますか？", 0, 0);
    const MenuSlotCode confirm = RunMenuPoll("19", &kConfirmLayout, kConfirmLabels);
    LeaveMenu();
    ClosePromptWindow();
    if (confirm == MENU_SLOT_1) StoreCommandKeys(assignment.Values(), which);
    return STATE_COMMAND_MENU;
}

// Battle is told from request->quitRequest == 1, and a null request counts as not from battle.
// Each state function returns the next state, and the step is reset for it. STATE_END or an
// unknown state returns, which ends the task.
void SettingsTask(void* argument) {
    const auto* request = static_cast<ScreenRequest*>(argument);
    const bool fromBattle = request && request->quitRequest == 1;
    ShowScreenBackdrop(kCellCampBackdropLeft, kCellSettingsRight);
    gSettingsWork.flag = -1;
    for (;;) {
        int32_t next;
        switch (gSubScreenState) {
        case STATE_GRID: next = SettingsGrid(fromBattle); break;
        case STATE_SETUP_MENU: next = SetupMenu(); break;
        case STATE_SPEED_MOUSE:
        case STATE_SPEED_KEYS:
        case STATE_SPEED_BOTH: next = SpeedSettings(gSubScreenState); break;
        case STATE_COMMAND_MENU: next = CommandMenu(); break;
        case STATE_PARTY_KEYS: next = CommandKeys(COMMAND_KEYS_PARTY); break;
        case STATE_MEMBER_KEYS: next = CommandKeys(COMMAND_KEYS_MEMBER); break;
        default: return;
        }
        gSubScreenState = next;
        gSubScreenStep = 0;
    }
}

}  // namespace

// --- Options --------------------------------------------------------------------------

void LoadSettings(SettingsRecord* record) {
    uint8_t* c = record->choice;
    c[SETTINGS_ANIMATION] = ClampChoice(gGame.animationSpeed - 1, kSettingsHighest[SETTINGS_ANIMATION]);
    c[SETTINGS_MESSAGE] = ClampChoice(gGame.messageSpeed, kSettingsHighest[SETTINGS_MESSAGE]);
    c[SETTINGS_BATTLE_MESSAGE] = ClampChoice(gGame.battleMessageSpeed, kSettingsHighest[SETTINGS_BATTLE_MESSAGE]);
    c[SETTINGS_MUSIC_VOLUME] = ClampChoice(gGame.musicVolumeStep, kSettingsHighest[SETTINGS_MUSIC_VOLUME]);
    c[SETTINGS_EFFECT_VOLUME] = ClampChoice(gGame.effectVolumeStep, kSettingsHighest[SETTINGS_EFFECT_VOLUME]);
    switch (gGame.inputMode) {
    case INPUT_KEYS: c[SETTINGS_CONTROL] = 0; break;
    case INPUT_MOUSE: c[SETTINGS_CONTROL] = 1; break;
    default: c[SETTINGS_CONTROL] = 2; break;
    }
    c[SETTINGS_CONTROL_SETUP] = 0;
    c[SETTINGS_MUSIC] = ClampChoice(gGame.musicChoice, kSettingsHighest[SETTINGS_MUSIC]);
}

void StoreSettings(const SettingsRecord* record) {
    const uint8_t* c = record->choice;
    // Every row is clamped again on the way out, so an out-of-range choice can never reach gGame.
    auto at = [&](int row) { return ClampChoice(c[row], kSettingsHighest[row]); };
    gGame.animationSpeed = static_cast<uint8_t>(at(SETTINGS_ANIMATION) + 1);
    gGame.messageSpeed = at(SETTINGS_MESSAGE);
    gGame.battleMessageSpeed = at(SETTINGS_BATTLE_MESSAGE);
    gGame.musicVolumeStep = at(SETTINGS_MUSIC_VOLUME);
    gGame.effectVolumeStep = at(SETTINGS_EFFECT_VOLUME);
    // The inverse of LoadSettings' control mapping, indexed by the row's choice. The setup row is
    // not stored at all.
    static constexpr uint8_t kControlOption[3] = {INPUT_KEYS, INPUT_MOUSE, INPUT_KEYS_MOUSE};
    gGame.inputMode = kControlOption[at(SETTINGS_CONTROL)];
    gGame.musicChoice = at(SETTINGS_MUSIC);
    ApplyOptionVolumes();
}

// Steps 1-4 give 63, 75, 87 and 100 percent. Step 0, or any other value, gives 0, though
// ApplyOptionVolumes mutes at 0 instead of asking.
int OptionVolumePercent(int step) {
    switch (step) {
    case 4: return 100;
    case 3: return 87;
    case 2: return 75;
    case 1: return 63;
    default: return 0;
    }
}

void ApplyOptionVolumes() {
    if (gGame.musicVolumeStep == 0) {
        MuteMusic(1);
    } else {
        MuteMusic(0);
        SetMusicVolume(OptionVolumePercent(gGame.musicVolumeStep));
    }
    if (gGame.effectVolumeStep == 0) {
        MuteEffects(1);
    } else {
        MuteEffects(0);
        SetEffectVolume(OptionVolumePercent(gGame.effectVolumeStep));
    }
}

// gGame's speeds count from 1 and the rows from 0, clamped to 0-3. With keys only, out[1] keeps
// whatever the caller put there.
void LoadSpeedSettings(uint8_t out[2], int mode) {
    out[0] = ClampChoice(gGame.movementSpeed - 1, 3);
    if (mode != INPUT_KEYS) out[1] = ClampChoice(gGame.cursorSpeed - 1, 3);
}

void StoreSpeedSettings(const uint8_t in[2], int mode) {
    // The cursor choice also sets the mouse speed to twice its index. For example, choice 2 stores
    // 3 and sets the mouse speed to 4. Keys only stores the movement speed alone.
    gGame.movementSpeed = static_cast<uint8_t>(ClampChoice(in[0], 3) + 1);
    if (mode == INPUT_KEYS) return;
    const uint8_t cursor = ClampChoice(in[1], 3);
    gGame.cursorSpeed = static_cast<uint8_t>(cursor + 1);
    SetMouseSpeed(2 * cursor);
}

void LoadCommandKeys(uint8_t values[8], int which) {
    // The party keys use commandTable1 and the member keys commandTable2, eight bytes each.
    std::memcpy(values, which == COMMAND_KEYS_PARTY ? gGame.commandTable1 : gGame.commandTable2, 8);
}

void StoreCommandKeys(const uint8_t values[8], int which) {
    std::memcpy(which == COMMAND_KEYS_PARTY ? gGame.commandTable1 : gGame.commandTable2, values, 8);
}

// --- The assignment -------------------------------------------------------------------

CommandKeyAssignment::CommandKeyAssignment(int which) : which_(which) {}

// The party table counts commands 1-3, the member table commands 1-8.
int CommandKeyAssignment::Unassigned() const {
    const int commands = which_ == COMMAND_KEYS_PARTY ? 3 : 8;
    int n = 0;
    for (int c = 1; c <= commands; ++c) n += assigned_[c] ? 0 : 1;
    return n;
}

// Only the party table offers "設定しない", and only while more keys remain than commands left
// unassigned. For example, at key 1, 8 keys > 3 commands, so it is offered. At key 6 with three
// commands unassigned, 3 > 3 fails, so a command must be chosen. Each unassigned command follows,
// then 9.
void CommandKeyAssignment::OfferedKeys(char* keys) const {
    int n = 0;
    const int commands = which_ == COMMAND_KEYS_PARTY ? 3 : 8;
    const int keysLeft = 8 - key_ + 1;
    if (which_ == COMMAND_KEYS_PARTY && keysLeft > Unassigned()) keys[n++] = '0';
    for (int c = 1; c <= commands; ++c)
        if (!assigned_[c]) keys[n++] = static_cast<char>('0' + c);
    keys[n++] = '9';
    keys[n] = '\0';
}

void CommandKeyAssignment::Choose(int choice) {
    // After the assignment is done, further choices change nothing.
    if (done_) return;
    // "初期設定" replaces all eight values with the defaults and ends at once.
    if (choice == 9) {
        std::memcpy(values_, which_ == COMMAND_KEYS_PARTY ? kPartyKeyDefaults : kMemberKeyDefaults, 8);
        done_ = true;
        return;
    }
    char keys[kMenuKeySetSize];
    OfferedKeys(keys);
    // A command already assigned, or a 0 that is no longer offered, is ignored, and the same key
    // is asked again.
    if (choice < 0 || !std::strchr(keys, '0' + choice)) return;  // not offered: the key waits
    values_[key_ - 1] = static_cast<uint8_t>(choice);
    // 0 never marks a command as assigned, so it can be given to several keys.
    if (choice > 0) assigned_[choice] = true;
    // Ends once every command has a key or key 8 is answered. Keys after that keep whatever
    // values_ already held.
    if (Unassigned() == 0 || key_ == 8)
        done_ = true;
    else
        ++key_;
}

// The request goes to the task as its argument too, so SettingsTask can read quitRequest.
void StartSettingsScreen(ScreenRequest* request) { StartSubScreenTask(SettingsTask, request, request); }
